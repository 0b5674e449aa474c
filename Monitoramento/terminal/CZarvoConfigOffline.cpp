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

// A display line is 16 bytes wide; each slot of BlocoMensagensPadraoOffline holds two of them.
constexpr int Colunas = 16;

// Positions count from 1, so position 1 is index 0. The block must already be long enough, and
// only the low byte of the value is kept: 256 would go out as 0.
void poe(QByteArray &b, int posicao, int valor)
{
    b[posicao - 1] = char(quint8(valor));
}

// The text is converted to the ANSI code page before it is padded or cut, so the 16 counts bytes
// and not characters.
QByteArray linhaFixa(const QString &texto)
{
    return platform::AnsiCodePage::fromUnicode(texto).leftJustified(Colunas, ' ', true);
}

// Relay functions (positions 3, 4), activation times (5, 6) and reader
// modes (8, 9), by the kind of terminal: turnstile, tourniquet, collector
// with card box, doors.
struct FuncoesOffline
{
    // These defaults hold for whatever the two functions below leave untouched: a reader that is
    // off keeps mode 0.
    quint8 r1 = 0, r2 = 0, t1 = 1, t2 = 1, m1 = 0, m2 = 0;
};

// True when exactly one of the two flags is set. On a one-way turnstile it picks relay function 3
// with reader mode 2; otherwise relay function 2 goes with reader mode 1.
bool condicaoRele3(const CZarvo &z)
{
    return (z.Configuracao().CatracaUrna && !z.Configuracao().CatracaInvertida)
        || (!z.Configuracao().CatracaUrna && z.Configuracao().CatracaInvertida);
}

// The first kind that matches wins, in the order turnstile, tourniquet, collector, doors; the
// first three return early, so the door settings count only when none of them is set.
void relesETempos(const CZarvo &z, FuncoesOffline &f)
{
    const bool inv = z.Configuracao().CatracaInvertida;
    // The siren's function 4 is only a starting value, which the kind of terminal may overwrite
    // below. A turnstile always replaces the one on relay 1.
    f.r1 = z.Configuracao().ReleSirene == 1 ? 4 : 0;
    f.r2 = z.Configuracao().ReleSirene == 2 ? 4 : 0;
    const quint8 sirene1 = z.Configuracao().ReleSirene == 1 ? z.Configuracao().DuracaoSirene : 1,
                 sirene2 = z.Configuracao().ReleSirene == 2 ? z.Configuracao().DuracaoSirene : 1;
    if (z.Configuracao().Catraca) {
        if (z.Configuracao().CatracaUnidirecional)
            f.r1 = condicaoRele3(z) ? 3 : 2;
        else
            f.r1 = (z.Configuracao().BalcaoBidirecional || !z.Configuracao().CatracaSaidaLib)
                ? 1
                : (inv ? 7 : 6);
        // Without a card box and without both readers enabled, relay 2 is not touched here and
        // keeps the siren's 4 or 0.
        if (z.Configuracao().CatracaUrna)
            f.r2 = (z.Configuracao().CatracaUnidirecional || z.Configuracao().BalcaoBidirecional)
                    && inv
                ? 2
                : 3;
        else if (z.Configuracao().Leitor1Habilitado && z.Configuracao().Leitor2Habilitado)
            f.r2 = inv ? 2 : 3;
        f.t1 = z.Configuracao().TempoAcionamentoCatraca;
        f.t2 = z.Configuracao().CatracaUrna
            ? 2
            : (z.Configuracao().ReleSirene == 2 ? z.Configuracao().DuracaoSirene
                                                : z.Configuracao().TempoAcionamentoCatraca);
        return;
    }
    if (z.Configuracao().IsTorniquete) {
        f.r1 = 1;
        // Clears relay 2 even if the siren was assigned to it above.
        f.r2 = 0;
        f.t1 = f.t2 = z.Configuracao().TempoAcionamentoCatraca;
        return;
    }
    if (z.Configuracao().ColetorUrna) {
        f.r1 = 1;
        f.r2 = 3;
        f.t1 = z.Configuracao().TempoAcionamentoColetorUrna;
        f.t2 = 2;
        return;
    }
    // Gives the relay of a door, or 0 for any door number but 1 and 2. The next lambda ignores
    // that 0, so a reader without a door leaves the siren values alone.
    const auto rele = [&](qint32 porta) {
        return porta == 1 ? z.Configuracao().Porta1Rele
                          : (porta == 2 ? z.Configuracao().Porta2Rele : 0);
    };
    const auto marca = [&](quint8 r, quint8 funcao) {
        if (r == 1)
            f.r1 = funcao;
        else if (r == 2)
            f.r2 = funcao;
    };
    // Both readers on one door share function 1 on its relay. Two readers with door 0 take the
    // other branch, where nothing is marked.
    if (z.Configuracao().Leitor1Porta == z.Configuracao().Leitor2Porta
        && z.Configuracao().Leitor1Porta != 0) {
        marca(rele(z.Configuracao().Leitor1Porta), 1);
    } else {
        marca(rele(z.Configuracao().Leitor1Porta), z.Configuracao().Leitor1DuploSentido ? 1 : 2);
        // Marked after reader 1, so 3 wins if both doors use the same relay. With doors 1 and 2 on
        // relays 1 and 2 and reader 1 in one direction, the result is r1 = 2 and r2 = 3.
        marca(rele(z.Configuracao().Leitor2Porta), 3);
    }
    // Times belong to relays, not doors, so crossed doors swap them: door 1 on relay 2 and door 2
    // on relay 1 give t1 the time of door 2 and t2 that of door 1. A relay without a door takes
    // the siren's duration, or 1.
    if (z.Configuracao().Porta1Rele == 1)
        f.t1 = z.Configuracao().Porta1TempoRele,
        f.t2 = z.Configuracao().Porta2Rele == 2 ? z.Configuracao().Porta2TempoRele : sirene2;
    else if (z.Configuracao().Porta1Rele == 2)
        f.t1 = z.Configuracao().Porta2Rele == 1 ? z.Configuracao().Porta2TempoRele : sirene1,
        f.t2 = z.Configuracao().Porta1TempoRele;
    else if (z.Configuracao().Porta2Rele == 1)
        f.t1 = z.Configuracao().Porta2TempoRele, f.t2 = sirene2;
    else if (z.Configuracao().Porta2Rele == 2)
        f.t1 = sirene1, f.t2 = z.Configuracao().Porta2TempoRele;
    else
        f.t1 = sirene1, f.t2 = sirene2;
}

void modosLeitores(const CZarvo &z, FuncoesOffline &f)
{
    const bool inv = z.Configuracao().CatracaInvertida;
    if (z.Configuracao().Leitor1Habilitado) {
        // These choices do not match funcaoLeitor1 in every case. An inverted turnstile without
        // box and with both readers on gets 3 here, or 4 on a ZarvoNet3, but 2 there; do not
        // replace one by the other.
        if (z.Configuracao().Catraca && z.Configuracao().CatracaUnidirecional)
            f.m1 = condicaoRele3(z) ? 2 : 1;
        else if (z.Configuracao().Catraca)
            f.m1 = z.Configuracao().Leitor2Habilitado
                ? (!inv ? 1 : (z.Configuracao().CatracaUrna || z.Modelo().ZarvoNet3 ? 4 : 3))
                : (inv ? 4 : 3);
        else if (z.Configuracao().IsTorniquete)
            f.m1 = z.Configuracao().TorniqueteZarvo2
                ? 1
                : (z.Configuracao().ReleLeitor1Torniquete == 1 ? 3 : 4);
        else if (z.Configuracao().ColetorUrna)
            f.m1 = 1;
        else
            f.m1 = z.Configuracao().Leitor1DuploSentido ? 3 : 1;
    }
    // A TorniqueteZarvo2 gets a mode for reader 2 even with that reader disabled.
    if (z.Configuracao().Leitor2Habilitado || z.Configuracao().TorniqueteZarvo2) {
        if (z.Configuracao().Catraca && z.Configuracao().CatracaUrna)
            f.m2 = (z.Configuracao().CatracaUnidirecional || z.Configuracao().BalcaoBidirecional)
                    && inv
                ? 1
                : 2;
        else if (z.Configuracao().Catraca)
            f.m2 = z.Configuracao().CatracaUnidirecional
                ? 1
                : (z.Configuracao().Leitor1Habilitado ? (inv ? 1 : 2) : (inv ? 4 : 3));
        else
            f.m2 = z.Modelo().isAcesso2Complementar || z.Configuracao().TorniqueteZarvo2 ? 1 : 2;
    }
}

} // namespace

QByteArray CZarvo::BlocoRecepcaoOffLine() const
{
    // Starting from zeros fixes the length and gives a value to the positions not written below,
    // such as 11 to 13, 17 to 19 and 21 to 24.
    QByteArray b(ComandoZarvo::TamanhoConfiguracao, '\0');
    const bool sensor8 = m_Configuracao.Porta1Sensor == 8 || m_Configuracao.Porta2Sensor == 8;
    const bool sensor9 = m_Configuracao.Porta1Sensor == 9 || m_Configuracao.Porta2Sensor == 9;
    FuncoesOffline f;
    relesETempos(*this, f);
    modosLeitores(*this, f);
    const quint8 r1 = f.r1, r2 = f.r2, t1 = f.t1, t2 = f.t2, m1 = f.m1, m2 = f.m2;

    poe(b, 1, 0);
    poe(b, 2, m_Configuracao.TecladoHabilitado ? 1 : 0);
    poe(b, 3, r1);
    poe(b, 4, r2);
    poe(b, 5, t1);
    poe(b, 6, t2);
    poe(b, 7, CodigoLeitor::codigoNoBloco(m_Modelo.TipoLeitor, m_Configuracao.NumDigitos));
    poe(b, 8, m1);
    poe(b, 9, m2);
    poe(b, 10, 1);
    poe(b, 14, m_Configuracao.ListaOffline == 1 || m_Configuracao.ListaOffline == 2 ? 1 : 0);
    poe(b, 15, m_Configuracao.NumDigitos);
    poe(b, 16, m_Configuracao.DesabilitaWebServer ? 1 : 0);
    // A TorniqueteZarvo2 sends 1 whatever its sensors are. Otherwise the byte depends on a door
    // using sensor 9: 1 or 2 by LogicaSensor, and 0 without that sensor.
    poe(b, 20,
        m_Configuracao.TorniqueteZarvo2
            ? 1
            : (sensor9 ? (m_Configuracao.LogicaSensor == 1 ? 1 : 2) : 0));
    poe(b, 25,
        m_Configuracao.Catraca ? (CodigoLeitor::leitorCodigoBarras(m_Modelo.TipoLeitor) ? 12 : 0)
                               : 10);
    if (m_Configuracao.LumoPermiteCadastramento) {
        QString digitos;
        for (const QChar c : m_Configuracao.CartaoMaster)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digitos += c;
        // Index 25 is position 26, so the master card fills positions 26 to 32. Padding and
        // cutting to exactly 7 bytes keeps the replacement from changing the block's length and
        // moving every later position.
        b.replace(25, 7, modGlobal::DecimalParaBCD(digitos, 14).leftJustified(7, '\0', true));
    }
    poe(b, 34, m_Configuracao.SinalizacaoSonora == 1 ? 0 : 1);
    poe(b, 35, sensor8 ? 3 : (m_Configuracao.BotaoExternoColetor != 0 ? 1 : 0));
    poe(b, 36, sensor9 ? 3 : 0);
    poe(b, 37, m_Configuracao.SensorViolacao == 1 ? 3 : 0);
    poe(b, 38, 1);
    poe(b, 39, m_Configuracao.TempoPorta1Aberta);
    poe(b, 40, 1);
    poe(b, 41, m_Configuracao.LumoPermiteCadastramento ? 0 : 1);
    poe(b, 42, 1);
    // The mask is capped at 65535 so that it fits two bytes, high byte first: 43688 goes out as
    // 170 and 168. Zero or a negative value gives 0 and 0.
    const qint32 mascara = std::min<qint32>(m_Configuracao.DigitosVariaveis, 65535);
    poe(b, 43, mascara > 0 ? mascara / 256 : 0);
    poe(b, 44, mascara > 0 ? mascara % 256 : 0);
    // The two conditions exclude each other here, the first one winning; BlocoConfiguracao adds
    // them up instead and can send 3.
    poe(b, 45,
        m_Configuracao.Leitor1Habilitado && m_Configuracao.Leitor2Habilitado
                && m_Modelo.TipoLeitor == 4
            ? 1
            : (m_Configuracao.BalcaoBidirecional ? 2 : 0));
    poe(b, 46,
        m_Configuracao.Catraca && CodigoLeitor::leitorCodigoBarras(m_Modelo.TipoLeitor)
            ? (m_Configuracao.BalcaoBidirecional ? 0 : 12)
            : 10);
    poe(b, 47, m_Configuracao.BotaoExternoColetor != 0 ? 1 : 0);
    // Cipher type 2 gives 0 here, while BlocoConfiguracao sends it as 2.
    poe(b, 48, VerificaConfiguracaoCriptografiaBarras() ? 1 : 0);
    poe(b, 50,
        m_Configuracao.EquipamentoBiometria >= 5 && m_Configuracao.EquipamentoBiometria <= 8
                && m_Biometria.VersaoSuperior >= 5
            ? 1
            : 0);
    return b;
}

// One byte for each function, in the order of the list. LiberaCatraca has the low two bits and the
// flags add 4, 8, 16 and 32: LiberaCatraca 1 with door 1 and biometric verification gives 1 + 4 +
// 32 = 37.
QByteArray CZarvo::BlocoConfiguracoesFuncoes() const
{
    QByteArray b;
    for (const modGlobal::DadosFuncao &f : m_contexto.Funcoes) {
        int valor = f.LiberaCatraca;
        valor += f.AcionaPorta1 ? 4 : 0;
        valor += f.AcionaPorta2 ? 8 : 0;
        // Any of the four checks sets the same 16, so the terminal is not told which one applies.
        valor += f.ConsultaZona || f.ConsultaAntipassback || f.ConsultaRota
                || f.ConsultaNumeroEntradas
            ? 16
            : 0;
        // The key's own setting counts only on a terminal that uses biometrics.
        valor += f.FazVerificacaoBiometrica && m_Configuracao.UsaBiometria ? 32 : 0;
        b.append(char(quint8(valor)));
    }
    return b;
}

QByteArray CZarvo::BlocoMensagensPadraoOffline() const
{
    // Slots 1 and 2: the access-granted message; 3: the standard message;
    // 4 to 13: the function keys.
    const QByteArray liberado = BytesMensagemDisplay(m_Configuracao.MensagemLiberado);
    QByteArray b = liberado + liberado + BytesMensagemDisplay(m_Configuracao.MensagemPadrao);
    // A key needs to be enabled both for this terminal and in the function itself. Otherwise its
    // slot is 0xFF and 31 blanks, still 32 bytes, so that the keys after it stay in their places.
    for (int tecla = 0; tecla < modGlobal::kFuncoes; ++tecla) {
        const modGlobal::DadosFuncao &f = m_contexto.Funcoes.at(std::size_t(tecla));
        if (m_Configuracao.FuncoesHabilitadas.at(std::size_t(tecla)) && f.Habilitada)
            b += linhaFixa(f.Linha1) + linhaFixa(f.Linha2);
        else
            b += QByteArray(1, char(0xFF)) + QByteArray(2 * Colunas - 1, ' ');
    }
    return b;
}

QByteArray CZarvo::BlocoHabilitaTeclado()
{
    // No copy is made: the array points at the literal. The five bytes are those BlocoCfgEntrada
    // gives for type 1 while a password is awaited.
    return QByteArray::fromRawData("\x0A\x02\x01\x0F\x11", 5);
}

QByteArray CZarvo::BlocoHabilitaTecladoFuncao() const
{
    // The explicit length is needed because the second byte is zero and would end the string
    // there.
    QByteArray b("\x01\x00\x01\x0F\x11", 5);
    b[2] = char(m_AceitaLeitor[2] ? 5 : 1);
    return b;
}

bool CZarvo::ConfigurarRecepcaoOffLine()
{
    QByteArray bloco = BlocoRecepcaoOffLine();
    return ZarvoEnvia(bloco, ComandoZarvo::Configuracao, ComandoZarvo::TamanhoConfiguracao);
}

// Unlike the other sends, this one does not use the current settings: it takes the configuration
// the terminal reports and returns it with the first byte set to 0, the off-line form. A failed or
// short reply gives false and nothing is sent.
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
    // ZarvoEnvia takes the buffer by writable reference, so it is given its own copy instead of
    // the literal's bytes.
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
    // Without a time table or a siren relay there is nothing to send, and that counts as success;
    // true therefore does not prove that the terminal received anything.
    if (m_Configuracao.BufferSirene.isEmpty() || m_Configuracao.ReleSirene == 0)
        return true;
    QByteArray bloco = m_Configuracao.BufferSirene;
    return ZarvoEnvia(bloco, ComandoZarvo::HorariosSirene, ComandoZarvo::TamanhoHorariosSirene);
}
