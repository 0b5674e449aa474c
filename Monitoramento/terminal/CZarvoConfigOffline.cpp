// What a terminal needs to work on its own besides its card list: the
// configuration in its offline form (block 100 with first byte 0), the
// texts it shows, its ten function keys, the keypad-entry settings and the
// siren times. Each block is rebuilt from the current settings at every send
// and always has its full length.
#include "terminal/CZarvo.h"

#include "terminal/ContextoTerminal.h"

#include "comum/modGlobal.h"
#include "comum/modGlobalTabelas.h"
#include "terminal/CodigoLeitor.h"
#include "terminal/ComandosZarvo.h"

#include <AnsiCodePage.h>

namespace {

constexpr int Colunas = 16;

void poe(QByteArray &b, int posicao, int valor)
{
    b[posicao - 1] = char(quint8(valor));
}

QByteArray linhaFixa(const QString &texto)
{
    return platform::AnsiCodePage::fromUnicode(texto).leftJustified(Colunas, ' ', true);
}

// Relay functions (positions 3, 4), activation times (5, 6) and reader
// modes (8, 9), by the kind of terminal: turnstile, tourniquet, collector
// with card box, doors.
struct FuncoesOffline
{
    quint8 r1 = 0, r2 = 0, t1 = 1, t2 = 1, m1 = 0, m2 = 0;
};

bool condicaoRele3(const CZarvo &z)
{
    return (z.CatracaUrna && !z.CatracaInvertida) || (!z.CatracaUrna && z.CatracaInvertida);
}

void relesETempos(const CZarvo &z, FuncoesOffline &f)
{
    const bool inv = z.CatracaInvertida;
    f.r1 = z.ReleSirene == 1 ? 4 : 0;
    f.r2 = z.ReleSirene == 2 ? 4 : 0;
    const quint8 sirene1 = z.ReleSirene == 1 ? z.DuracaoSirene : 1,
                 sirene2 = z.ReleSirene == 2 ? z.DuracaoSirene : 1;
    if (z.Catraca) {
        if (z.CatracaUnidirecional)
            f.r1 = condicaoRele3(z) ? 3 : 2;
        else
            f.r1 = (z.BalcaoBidirecional || !z.CatracaSaidaLib) ? 1 : (inv ? 7 : 6);
        if (z.CatracaUrna)
            f.r2 = (z.CatracaUnidirecional || z.BalcaoBidirecional) && inv ? 2 : 3;
        else if (z.Leitor1Habilitado && z.Leitor2Habilitado)
            f.r2 = inv ? 2 : 3;
        f.t1 = z.TempoAcionamentoCatraca;
        f.t2
            = z.CatracaUrna ? 2 : (z.ReleSirene == 2 ? z.DuracaoSirene : z.TempoAcionamentoCatraca);
        return;
    }
    if (z.IsTorniquete) {
        f.r1 = 1;
        f.r2 = 0;
        f.t1 = f.t2 = z.TempoAcionamentoCatraca;
        return;
    }
    if (z.ColetorUrna) {
        f.r1 = 1;
        f.r2 = 3;
        f.t1 = z.TempoAcionamentoColetorUrna;
        f.t2 = 2;
        return;
    }
    const auto rele = [&](qint32 porta) {
        return porta == 1 ? z.Porta1Rele : (porta == 2 ? z.Porta2Rele : 0);
    };
    const auto marca = [&](quint8 r, quint8 funcao) {
        if (r == 1)
            f.r1 = funcao;
        else if (r == 2)
            f.r2 = funcao;
    };
    if (z.Leitor1Porta == z.Leitor2Porta && z.Leitor1Porta != 0) {
        marca(rele(z.Leitor1Porta), 1);
    } else {
        marca(rele(z.Leitor1Porta), z.Leitor1DuploSentido ? 1 : 2);
        marca(rele(z.Leitor2Porta), 3);
    }
    if (z.Porta1Rele == 1)
        f.t1 = z.Porta1TempoRele, f.t2 = z.Porta2Rele == 2 ? z.Porta2TempoRele : sirene2;
    else if (z.Porta1Rele == 2)
        f.t1 = z.Porta2Rele == 1 ? z.Porta2TempoRele : sirene1, f.t2 = z.Porta1TempoRele;
    else if (z.Porta2Rele == 1)
        f.t1 = z.Porta2TempoRele, f.t2 = sirene2;
    else if (z.Porta2Rele == 2)
        f.t1 = sirene1, f.t2 = z.Porta2TempoRele;
    else
        f.t1 = sirene1, f.t2 = sirene2;
}

void modosLeitores(const CZarvo &z, FuncoesOffline &f)
{
    const bool inv = z.CatracaInvertida;
    if (z.Leitor1Habilitado) {
        if (z.Catraca && z.CatracaUnidirecional)
            f.m1 = condicaoRele3(z) ? 2 : 1;
        else if (z.Catraca)
            f.m1 = z.Leitor2Habilitado ? (!inv ? 1 : (z.CatracaUrna || z.ZarvoNet3 ? 4 : 3))
                                       : (inv ? 4 : 3);
        else if (z.IsTorniquete)
            f.m1 = z.TorniqueteZarvo2() ? 1 : (z.ReleLeitor1Torniquete == 1 ? 3 : 4);
        else if (z.ColetorUrna)
            f.m1 = 1;
        else
            f.m1 = z.Leitor1DuploSentido ? 3 : 1;
    }
    if (z.Leitor2Habilitado || z.TorniqueteZarvo2()) {
        if (z.Catraca && z.CatracaUrna)
            f.m2 = (z.CatracaUnidirecional || z.BalcaoBidirecional) && inv ? 1 : 2;
        else if (z.Catraca)
            f.m2 = z.CatracaUnidirecional ? 1
                                          : (z.Leitor1Habilitado ? (inv ? 1 : 2) : (inv ? 4 : 3));
        else
            f.m2 = z.isAcesso2Complementar || z.TorniqueteZarvo2() ? 1 : 2;
    }
}

} // namespace

QByteArray CZarvo::BlocoRecepcaoOffLine() const
{
    QByteArray b(ComandoZarvo::TamanhoConfiguracao, '\0');
    const bool sensor8 = Porta1Sensor == 8 || Porta2Sensor == 8;
    const bool sensor9 = Porta1Sensor == 9 || Porta2Sensor == 9;
    FuncoesOffline f;
    relesETempos(*this, f);
    modosLeitores(*this, f);
    const quint8 r1 = f.r1, r2 = f.r2, t1 = f.t1, t2 = f.t2, m1 = f.m1, m2 = f.m2;

    poe(b, 1, 0);
    poe(b, 2, TecladoHabilitado ? 1 : 0);
    poe(b, 3, r1);
    poe(b, 4, r2);
    poe(b, 5, t1);
    poe(b, 6, t2);
    poe(b, 7, CodigoLeitor::codigoNoBloco(TipoLeitor, m_NumDigitos));
    poe(b, 8, m1);
    poe(b, 9, m2);
    poe(b, 10, 1);
    poe(b, 14, m_ListaOffline == 1 || m_ListaOffline == 2 ? 1 : 0);
    poe(b, 15, m_NumDigitos);
    poe(b, 16, m_DesabilitaWebServer ? 1 : 0);
    poe(b, 20, m_TorniqueteZarvo2 ? 1 : (sensor9 ? (m_LogicaSensor == 1 ? 1 : 2) : 0));
    poe(b, 25, Catraca ? (CodigoLeitor::leitorCodigoBarras(TipoLeitor) ? 12 : 0) : 10);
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
    poe(b, 45,
        Leitor1Habilitado && Leitor2Habilitado && TipoLeitor == 4 ? 1
                                                                  : (BalcaoBidirecional ? 2 : 0));
    poe(b, 46,
        Catraca && CodigoLeitor::leitorCodigoBarras(TipoLeitor) ? (BalcaoBidirecional ? 0 : 12)
                                                                : 10);
    poe(b, 47, BotaoExternoColetor != 0 ? 1 : 0);
    poe(b, 48, VerificaConfiguracaoCriptografiaBarras() ? 1 : 0);
    poe(b, 50,
        EquipamentoBiometria >= 5 && EquipamentoBiometria <= 8 && VersaoSuperior >= 5 ? 1 : 0);
    return b;
}

QByteArray CZarvo::BlocoConfiguracoesFuncoes() const
{
    QByteArray b;
    for (const modGlobal::DadosFuncao &f : m_contexto.Funcoes) {
        int valor = f.LiberaCatraca;
        valor += f.AcionaPorta1 ? 4 : 0;
        valor += f.AcionaPorta2 ? 8 : 0;
        valor += f.ConsultaZona || f.ConsultaAntipassback || f.ConsultaRota
                || f.ConsultaNumeroEntradas
            ? 16
            : 0;
        valor += f.FazVerificacaoBiometrica && UsaBiometria ? 32 : 0;
        b.append(char(quint8(valor)));
    }
    return b;
}

QByteArray CZarvo::BlocoMensagensPadraoOffline() const
{
    // Slots 1 and 2: the access-granted message; 3: the standard message;
    // 4 to 13: the function keys.
    const QByteArray liberado = BytesMensagemDisplay(m_MensagemLiberado);
    QByteArray b = liberado + liberado + BytesMensagemDisplay(m_MensagemPadrao);
    for (int tecla = 0; tecla < modGlobal::kFuncoes; ++tecla) {
        const modGlobal::DadosFuncao &f = m_contexto.Funcoes.at(std::size_t(tecla));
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
    if (!ZarvoRecebe(
            bloco, ComandoZarvo::RespostaConfiguracao, ComandoZarvo::TamanhoRespostaConfiguracao)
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
