// What a terminal needs to work on its own besides its card list: the
// configuration in its offline form (block 100 with first byte 0), the
// texts it shows, its ten function keys, the keypad-entry settings and the
// siren times. Each block is rebuilt from the current settings at every send
// and always has its full length.
#include "CZarvo.h"

#include "ComandosZarvo.h"
#include "modGlobal.h"
#include "modGlobalTabelas.h"

#include <AnsiCodePage.h>

namespace {

constexpr quint8 CaractereDataHora = 254;
constexpr int Colunas = 16;

void poe(QByteArray &b, int posicao, int valor)
{
    b[posicao - 1] = char(quint8(valor));
}

bool leitorCodigoBarras(qint32 tipoLeitor)
{
    return tipoLeitor >= 2 && tipoLeitor <= 7;
}

quint8 codigoLeitor(qint32 tipoLeitor, quint8 numDigitos)
{
    switch (tipoLeitor) {
    case 1: return 1;
    case 2: case 3: case 6: case 7: return 2;
    case 4: return numDigitos == 8 ? 6 : 3;
    case 5: return 4;
    case 8: return 5;
    default: return 0; // 0, and any reader type the terminal does not know
    }
}

// A line in exactly 16 bytes by its alignment; an alignment the register
// never writes lays it out to the left.
QByteArray linha(const QString &texto, int alinhamento)
{
    const QString l = modGlobal::LinhaDisplay(texto, alinhamento).value_or(texto.left(Colunas));
    return platform::AnsiCodePage::fromUnicode(l).leftJustified(Colunas, ' ', true);
}

QByteArray primeiraLinha(const QString &texto, int alinhamento)
{
    if (texto == QString(QChar(char16_t(CaractereDataHora))))
        return QByteArray(1, char(CaractereDataHora)) + QByteArray(Colunas - 1, ' ');
    return linha(texto, alinhamento);
}

QByteArray mensagem(const MensagemDisplay &m)
{
    return primeiraLinha(m.Linha1, m.AlinhamentoL1) + linha(m.Linha2, m.AlinhamentoL2);
}

QByteArray linhaFixa(const QString &texto)
{
    return platform::AnsiCodePage::fromUnicode(texto).leftJustified(Colunas, ' ', true);
}

} // namespace

QByteArray CZarvo::BlocoRecepcaoOffLine() const
{
    QByteArray b(ComandoZarvo::TamanhoConfiguracao, '\0');
    const bool sensor8 = Porta1Sensor == 8 || Porta2Sensor == 8;
    const bool sensor9 = Porta1Sensor == 9 || Porta2Sensor == 9;

    // Relay functions and times, reader modes: by the kind of terminal.
    const bool invertida = CatracaInvertida;
    const bool cond3 = (CatracaUrna && !invertida) || (!CatracaUrna && invertida);
    quint8 r1 = ReleSirene == 1 ? 4 : 0, r2 = ReleSirene == 2 ? 4 : 0;
    quint8 t1 = 1, t2 = 1, m1 = 0, m2 = 0;
    const quint8 sirene1 = ReleSirene == 1 ? DuracaoSirene : 1, sirene2 = ReleSirene == 2 ? DuracaoSirene : 1;
    if (Catraca) {
        if (CatracaUnidirecional)
            r1 = cond3 ? 3 : 2;
        else
            r1 = (BalcaoBidirecional || !CatracaSaidaLib) ? 1 : (invertida ? 7 : 6);
        if (CatracaUrna)
            r2 = (CatracaUnidirecional || BalcaoBidirecional) && invertida ? 2 : 3;
        else if (Leitor1Habilitado && Leitor2Habilitado)
            r2 = invertida ? 2 : 3;
        t1 = TempoAcionamentoCatraca;
        t2 = CatracaUrna ? 2 : (ReleSirene == 2 ? DuracaoSirene : TempoAcionamentoCatraca);
    } else if (IsTorniquete) {
        r1 = 1;
        r2 = 0;
        t1 = t2 = TempoAcionamentoCatraca;
    } else if (ColetorUrna) {
        r1 = 1;
        r2 = 3;
        t1 = TempoAcionamentoColetorUrna;
        t2 = 2;
    } else {
        const auto rele = [&](qint32 porta) { return porta == 1 ? Porta1Rele : (porta == 2 ? Porta2Rele : 0); };
        const auto marca = [&](quint8 r, quint8 funcao) {
            if (r == 1)
                r1 = funcao;
            else if (r == 2)
                r2 = funcao;
        };
        if (Leitor1Porta == Leitor2Porta && Leitor1Porta != 0) {
            marca(rele(Leitor1Porta), 1);
        } else {
            marca(rele(Leitor1Porta), Leitor1DuploSentido ? 1 : 2);
            marca(rele(Leitor2Porta), 3);
        }
        if (Porta1Rele == 1)
            t1 = Porta1TempoRele, t2 = Porta2Rele == 2 ? Porta2TempoRele : sirene2;
        else if (Porta1Rele == 2)
            t1 = Porta2Rele == 1 ? Porta2TempoRele : sirene1, t2 = Porta1TempoRele;
        else if (Porta2Rele == 1)
            t1 = Porta2TempoRele, t2 = sirene2;
        else if (Porta2Rele == 2)
            t1 = sirene1, t2 = Porta2TempoRele;
        else
            t1 = sirene1, t2 = sirene2;
    }
    if (Leitor1Habilitado) {
        if (Catraca && CatracaUnidirecional)
            m1 = cond3 ? 2 : 1;
        else if (Catraca)
            m1 = Leitor2Habilitado ? (!invertida ? 1 : (CatracaUrna || ZarvoNet3 ? 4 : 3)) : (invertida ? 4 : 3);
        else if (IsTorniquete)
            m1 = m_TorniqueteZarvo2 ? 1 : (ReleLeitor1Torniquete == 1 ? 3 : 4);
        else if (ColetorUrna)
            m1 = 1;
        else
            m1 = Leitor1DuploSentido ? 3 : 1;
    }
    if (Leitor2Habilitado || m_TorniqueteZarvo2) {
        if (Catraca && CatracaUrna)
            m2 = (CatracaUnidirecional || BalcaoBidirecional) && invertida ? 1 : 2;
        else if (Catraca)
            m2 = CatracaUnidirecional ? 1 : (Leitor1Habilitado ? (invertida ? 1 : 2) : (invertida ? 4 : 3));
        else
            m2 = isAcesso2Complementar || m_TorniqueteZarvo2 ? 1 : 2;
    }

    poe(b, 1, 0);
    poe(b, 2, TecladoHabilitado ? 1 : 0);
    poe(b, 3, r1);
    poe(b, 4, r2);
    poe(b, 5, t1);
    poe(b, 6, t2);
    poe(b, 7, codigoLeitor(TipoLeitor, m_NumDigitos));
    poe(b, 8, m1);
    poe(b, 9, m2);
    poe(b, 10, 1);
    poe(b, 14, m_ListaOffline == 1 || m_ListaOffline == 2 ? 1 : 0);
    poe(b, 15, m_NumDigitos);
    poe(b, 16, m_DesabilitaWebServer ? 1 : 0);
    poe(b, 20, m_TorniqueteZarvo2 ? 1 : (sensor9 ? (m_LogicaSensor == 1 ? 1 : 2) : 0));
    poe(b, 25, Catraca ? (leitorCodigoBarras(TipoLeitor) ? 12 : 0) : 10);
    if (LumoPermiteCadastramento) {
        QString digitos;
        for (const QChar c : CartaoMaster)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digitos += c;
        b.replace(25, 7, modGlobal::DecimalParaBCD(digitos, 14).leftJustified(7, '\0', true));
    }
    poe(b, 34, SinalizacaoSonora == 1 ? 0 : 1);
    poe(b, 35, sensor8 ? 3 : (BotaoExternoColetor != 0 ? 1 : 0));
    poe(b, 36, sensor9 ? 3 : 0);
    poe(b, 37, SensorViolacao == 1 ? 3 : 0);
    poe(b, 38, 1);
    poe(b, 39, TempoPorta1Aberta);
    poe(b, 40, 1);
    poe(b, 41, LumoPermiteCadastramento ? 0 : 1);
    poe(b, 42, 1);
    const qint32 mascara = std::min<qint32>(DigitosVariaveis, 65535);
    poe(b, 43, mascara > 0 ? mascara / 256 : 0);
    poe(b, 44, mascara > 0 ? mascara % 256 : 0);
    poe(b, 45, Leitor1Habilitado && Leitor2Habilitado && TipoLeitor == 4 ? 1 : (BalcaoBidirecional ? 2 : 0));
    poe(b, 46, Catraca && leitorCodigoBarras(TipoLeitor) ? (BalcaoBidirecional ? 0 : 12) : 10);
    poe(b, 47, BotaoExternoColetor != 0 ? 1 : 0);
    poe(b, 48, VerificaConfiguracaoCriptografiaBarras() ? 1 : 0);
    poe(b, 50, EquipamentoBiometria >= 5 && EquipamentoBiometria <= 8 && VersaoSuperior >= 5 ? 1 : 0);
    return b;
}

QByteArray CZarvo::BlocoConfiguracoesFuncoes() const
{
    QByteArray b;
    for (const modGlobal::DadosFuncao &f : modGlobal::Funcoes) {
        int valor = f.LiberaCatraca;
        valor += f.AcionaPorta1 ? 4 : 0;
        valor += f.AcionaPorta2 ? 8 : 0;
        valor += f.ConsultaZona || f.ConsultaAntipassback || f.ConsultaRota || f.ConsultaNumeroEntradas ? 16 : 0;
        valor += f.FazVerificacaoBiometrica && UsaBiometria ? 32 : 0;
        b.append(char(quint8(valor)));
    }
    return b;
}

QByteArray CZarvo::BlocoMensagensPadraoOffline() const
{
    // Slots 1 and 2: the access-granted message; 3: the standard message;
    // 4 to 13: the function keys.
    QByteArray b = mensagem(m_MensagemLiberado) + mensagem(m_MensagemLiberado) + mensagem(m_MensagemPadrao);
    for (int tecla = 0; tecla < modGlobal::kFuncoes; ++tecla) {
        const modGlobal::DadosFuncao &f = modGlobal::Funcoes.at(std::size_t(tecla));
        if (m_FuncoesHabilitadas.at(std::size_t(tecla)) && f.Habilitada)
            b += linhaFixa(f.Linha1) + linhaFixa(f.Linha2);
        else
            b += QByteArray(1, char(0xFF)) + QByteArray(2 * Colunas - 1, ' ');
    }
    return b;
}

QByteArray CZarvo::BlocoHabilitaTeclado()
{
    return QByteArray::fromRawData("\x0A\x02\x01\x0F\x11", 5);
}

QByteArray CZarvo::BlocoHabilitaTecladoFuncao() const
{
    QByteArray b("\x01\x00\x01\x0F\x11", 5);
    b[2] = char(m_AceitaLeitor[2] ? 5 : 1);
    return b;
}

bool CZarvo::ConfigurarRecepcaoOffLine()
{
    QByteArray bloco = BlocoRecepcaoOffLine();
    return ZarvoEnvia(bloco, ComandoZarvo::Configuracao, ComandoZarvo::TamanhoConfiguracao);
}

bool CZarvo::ReenviaConfiguracaoOffline()
{
    QByteArray bloco(ComandoZarvo::TamanhoRespostaConfiguracao, ' ');
    if (!ZarvoRecebe(bloco, ComandoZarvo::RespostaConfiguracao, ComandoZarvo::TamanhoRespostaConfiguracao)
        || bloco.size() < ComandoZarvo::TamanhoConfiguracao)
        return false;
    bloco[0] = '\0';
    return ZarvoEnvia(bloco, ComandoZarvo::Configuracao, ComandoZarvo::TamanhoConfiguracao);
}

bool CZarvo::EnviaConfiguracoesFuncoes()
{
    QByteArray bloco = BlocoConfiguracoesFuncoes();
    return ZarvoEnvia(bloco, ComandoZarvo::Funcoes, ComandoZarvo::TamanhoFuncoes);
}

bool CZarvo::EnviaMensagensPadraoOffline()
{
    QByteArray bloco = BlocoMensagensPadraoOffline();
    return ZarvoEnvia(bloco, ComandoZarvo::MensagensOffline, ComandoZarvo::TamanhoMensagensOffline);
}

bool CZarvo::HabilitaTeclado()
{
    QByteArray bloco = BlocoHabilitaTeclado();
    bloco.detach();
    return ZarvoEnvia(bloco, ComandoZarvo::ConfigEntrada, ComandoZarvo::TamanhoConfigEntrada);
}

bool CZarvo::HabilitaTecladoFuncao()
{
    QByteArray bloco = BlocoHabilitaTecladoFuncao();
    return ZarvoEnvia(bloco, ComandoZarvo::ConfigEntrada, ComandoZarvo::TamanhoConfigEntrada);
}

bool CZarvo::EnviaHorariosSirene()
{
    if (m_BufferSirene.isEmpty() || ReleSirene == 0)
        return true;
    QByteArray bloco = m_BufferSirene;
    return ZarvoEnvia(bloco, ComandoZarvo::HorariosSirene, ComandoZarvo::TamanhoHorariosSirene);
}
