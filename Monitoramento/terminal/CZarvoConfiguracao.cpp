// The configuration blocks: 100 (general), 114 (on-line and off-line modes),
// 134 (display of the arrow-key models) and 107 (inputs accepted now). Each
// is rebuilt from the current settings at every send.
#include "terminal/CZarvo.h"

#include "comum/modGlobal.h"
#include "comum/modGlobalTabelas.h"
#include "terminal/CodigoLeitor.h"
#include "terminal/ComandosZarvo.h"
#include "terminal/ContextoTerminal.h"
#include "transport/BytesZarvo.h"

// Uses the same command as ConfigurarRecepcaoOffLine; the first byte, 1 here and 0 there, tells
// the two forms apart.
bool CZarvo::EnviaConfiguracao()
{
    QByteArray bloco = BlocoConfiguracao();
    return ZarvoEnvia(bloco, ComandoZarvo::Configuracao, ComandoZarvo::TamanhoConfiguracao);
}

bool CZarvo::EnviaConfiguracaoOnOff()
{
    QByteArray bloco = BlocoConfiguracaoOnOff();
    return ZarvoEnvia(
        bloco, ComandoZarvo::ConfiguracaoOnOff, ComandoZarvo::TamanhoConfiguracaoOnOff);
}

bool CZarvo::EnviaConfigZarvo2()
{
    // False here means that the terminal is of another kind and nothing was sent; a caller cannot
    // tell it from a failed send.
    if (!m_Configuracao.Zarvo2)
        return false;
    QByteArray bloco = BlocoConfigZarvo2();
    return ZarvoEnvia(bloco, ComandoZarvo::ConfigZarvo2, ComandoZarvo::TamanhoConfigZarvo2);
}

bool CZarvo::EnviaCfgEntrada(quint8 Tipo)
{
    QByteArray bloco = BlocoCfgEntrada(Tipo);
    // Cleared before the send, so it stays false even if the terminal does not take the block.
    m_Biometria.IdentificacaoBio = false;
    return ZarvoEnvia(bloco, ComandoZarvo::ConfigEntrada, ComandoZarvo::TamanhoConfigEntrada);
}

// The block is built by appending, so the order of the values is their position and adding or
// dropping one moves all that follow. The pieces hold 13, 6, 5, 1, 8, 11 and 6 bytes, 50 in all.
QByteArray CZarvo::BlocoConfiguracao() const
{
    const auto [rele1, rele2] = funcoesReles();
    const auto [tempo1, tempo2] = temposReles();
    const bool sensor8 = m_Configuracao.Porta1Sensor == 8 || m_Configuracao.Porta2Sensor == 8;
    const bool sensor9 = m_Configuracao.Porta1Sensor == 9 || m_Configuracao.Porta2Sensor == 9;
    const quint16 mascara = mascaraDigitos();
    QByteArray b = bytesDe({ 1, m_Configuracao.TecladoHabilitado ? 1 : 0, rele1, rele2, tempo1,
        tempo2, CodigoLeitor::codigoNoBloco(m_Modelo.TipoLeitor, m_Configuracao.NumDigitos),
        funcaoLeitor1(), funcaoLeitor2(), 1, 0, 0, 0 });
    // Positions 14 to 19. A turnstile with VersaoSedmara sends 0 for the card list even when
    // ListaOffline is 1 or 2, an exception that BlocoRecepcaoOffLine does not make.
    b += bytesDe({ (m_Configuracao.ListaOffline == 1 || m_Configuracao.ListaOffline == 2)
                && !(m_Configuracao.Catraca && m_Configuracao.VersaoSedmara)
            ? 1
            : 0,
        m_Configuracao.NumDigitos, m_Configuracao.DesabilitaWebServer ? 1 : 0, 0, 0, 0 });
    b += bytesDe({ m_Configuracao.TorniqueteZarvo2
            ? 1
            : (sensor9 ? (m_Configuracao.LogicaSensor == 1 ? 1 : 2) : 0),
        0, 0, 0, 0 });
    // Position 25. Without a bar-code reader it is 0 for every kind of terminal, while the
    // off-line form sends 10 for all but turnstiles.
    b += bytesDe(
        { CodigoLeitor::leitorCodigoBarras(m_Modelo.TipoLeitor) ? (m_Configuracao.Catraca ? 12 : 10)
                                                                : 0 });
    // Both branches must append 8 bytes, positions 26 to 33: the master card in 7 and a zero, or
    // zeros only.
    if (m_Configuracao.LumoPermiteCadastramento) {
        QString digitos;
        for (const QChar c : m_Configuracao.CartaoMaster)
            if (c.isDigit() && c.unicode() < 128)
                digitos += c;
        b += modGlobal::DecimalParaBCD(digitos.isEmpty() ? QStringLiteral("0") : digitos, 14)
                 .leftJustified(7, '\0', true);
        b += '\0';
    } else {
        b += QByteArray(8, '\0');
    }
    // Positions 34 to 44, ending with the digit mask, high byte first: 2728 goes out as 10 and
    // 168.
    b += bytesDe({ m_Configuracao.SinalizacaoSonora == 1 ? 0 : 1,
        sensor8 ? 3 : (m_Configuracao.BotaoExternoColetor != 0 ? 1 : 0), sensor9 ? 3 : 0,
        m_Configuracao.SensorViolacao == 1 ? 3 : 0, 1, m_Configuracao.TempoPorta1Aberta, 1,
        m_Configuracao.LumoPermiteCadastramento ? 0 : 1, m_Configuracao.NumDigitos <= 14 ? 1 : 0,
        mascara >> 8, mascara & 0xFF });
    // Positions 45 to 50. The first is a sum: 1 for two enabled readers of type 4 and 2 for the
    // message or two-way setting, so 3 when both hold.
    b += bytesDe({ (m_Configuracao.Leitor1Habilitado && m_Modelo.TipoLeitor == 4
                               && m_Configuracao.Leitor2Habilitado
                           ? 1
                           : 0)
            + (m_Configuracao.HabMsgVerLeitor2 || m_Configuracao.BalcaoBidirecional ? 2 : 0),
        m_Configuracao.Catraca ? ((CodigoLeitor::leitorCodigoBarras(m_Modelo.TipoLeitor)
                                      && m_Configuracao.BalcaoBidirecional)
                ? 12
                : (m_Configuracao.CatracaUnidirecional ? 10 : 12))
                               : 10,
        m_Configuracao.BotaoExternoColetor != 0 ? 1 : 0,
        m_Configuracao.TipoCriptografia == 0 ? 0 : (m_Configuracao.TipoCriptografia == 2 ? 2 : 1),
        0,
        (m_Configuracao.EquipamentoBiometria >= 5 && m_Configuracao.EquipamentoBiometria <= 8
            && m_Biometria.VersaoSuperior >= 5)
            ? 1
            : 0 });
    return b;
}

// Relay functions: 4 the siren; then by the kind of terminal.
std::array<quint8, 2> CZarvo::funcoesReles() const
{
    // Siren first, then the kind of terminal writes over it. A turnstile always replaces relay 1,
    // but without a card box it leaves relay 2 to the siren.
    std::array<quint8, 2> r { quint8(m_Configuracao.ReleSirene == 1 ? 4 : 0),
        quint8(m_Configuracao.ReleSirene == 2 ? 4 : 0) };
    const bool inv = m_Configuracao.CatracaInvertida;
    const auto porta = [&](qint32 numero, quint8 funcao) {
        const quint8 rele = numero == 1 ? m_Configuracao.Porta1Rele
                                        : (numero == 2 ? m_Configuracao.Porta2Rele : 0);
        // The check also protects the index: a door without a relay has 0 here and would write
        // before the array.
        if (rele == 1 || rele == 2)
            r[rele - 1] = funcao;
    };
    if (m_Configuracao.Catraca) {
        // One-way turnstiles get 3 when exactly one of box and inversion is set, else 2.
        // funcaoLeitor1 gives one less in each of the four cases, so the two must be changed
        // together.
        if (m_Configuracao.CatracaUnidirecional)
            r[0] = m_Configuracao.CatracaUrna ? (inv ? 2 : 3) : (inv ? 3 : 2);
        else if (m_Configuracao.BalcaoBidirecional || !m_Configuracao.CatracaSaidaLib)
            r[0] = 1;
        else
            r[0] = m_Modelo.ZarvoNet3 ? 6 : (inv ? 7 : 6);
        if (m_Configuracao.CatracaUrna)
            r[1] = (m_Configuracao.CatracaUnidirecional || m_Configuracao.BalcaoBidirecional) && inv
                ? 2
                : 3;
    } else if (m_Configuracao.IsTorniquete) {
        // Only relay 1 is set, so a siren on relay 2 keeps its 4; the off-line form clears it.
        r[0] = 1;
    } else if (m_Configuracao.ColetorUrna) {
        r = { 1, 3 };
    } else if (m_Configuracao.Leitor1Porta == m_Configuracao.Leitor2Porta
        && m_Configuracao.Leitor1Porta != 0) {
        porta(m_Configuracao.Leitor1Porta, 1);
    } else {
        porta(m_Configuracao.Leitor1Porta, m_Configuracao.Leitor1DuploSentido ? 1 : 2);
        // Comes after reader 1 on purpose of order: if both doors share a relay, function 3 is the
        // one that stays.
        porta(m_Configuracao.Leitor2Porta, 3);
    }
    return r;
}

// The times follow the same order of kinds as funcoesReles. Among doors, each relay takes the time
// of the door wired to it, and a free relay usually that of the siren: door 1 on relay 1 with time
// 5, door 2 without relay and a siren of 20 on relay 2 give 5 and 20.
std::array<quint8, 2> CZarvo::temposReles() const
{
    const quint8 sirene1 = m_Configuracao.ReleSirene == 1 ? m_Configuracao.DuracaoSirene : 1;
    const quint8 sirene2 = m_Configuracao.ReleSirene == 2 ? m_Configuracao.DuracaoSirene : 1;
    if (m_Configuracao.Catraca)
        return { m_Configuracao.TempoAcionamentoCatraca,
            m_Configuracao.CatracaUrna
                ? quint8(2)
                : (m_Configuracao.ReleSirene == 2 ? m_Configuracao.DuracaoSirene
                                                  : m_Configuracao.TempoAcionamentoCatraca) };
    if (m_Configuracao.IsTorniquete)
        return { m_Configuracao.TempoAcionamentoCatraca, m_Configuracao.TempoAcionamentoCatraca };
    if (m_Configuracao.ColetorUrna)
        return { m_Configuracao.TempoAcionamentoColetorUrna, 2 };
    if (m_Configuracao.Porta1Rele == 1)
        return { m_Configuracao.Porta1TempoRele,
            m_Configuracao.Porta2Rele == 2 ? m_Configuracao.Porta2TempoRele : sirene2 };
    // Door 1 is on relay 2, so its time goes into the second place.
    if (m_Configuracao.Porta1Rele == 2)
        return { m_Configuracao.Porta2Rele == 1 ? m_Configuracao.Porta2TempoRele : sirene1,
            m_Configuracao.Porta1TempoRele };
    // Door 1 without a relay.
    if (m_Configuracao.Porta2Rele == 1)
        return { m_Configuracao.Porta2TempoRele,
            m_Configuracao.ReleSirene == 2
                ? m_Configuracao.DuracaoSirene
                : (m_Configuracao.VersaoSedmara ? m_Configuracao.Porta1TempoRele : quint8(1)) };
    if (m_Configuracao.Porta2Rele == 2)
        return { sirene1, m_Configuracao.Porta2TempoRele };
    return { sirene1, sirene2 };
}

// 0 stands for a disabled reader; an enabled one gets 1 to 4. The turnstile is decided before the
// other kinds, as in funcoesReles.
quint8 CZarvo::funcaoLeitor1() const
{
    if (!m_Configuracao.Leitor1Habilitado)
        return 0;
    const bool inv = m_Configuracao.CatracaInvertida;
    if (m_Configuracao.Catraca) {
        if (m_Configuracao.CatracaUnidirecional)
            return m_Configuracao.CatracaUrna ? (inv ? 1 : 2) : (inv ? 2 : 1);
        // Reached only by two-way turnstiles. With both readers on and no inversion reader 1 gets
        // 1 and, without a two-way counter or box, funcaoLeitor2 answers with 2.
        if (m_Configuracao.Leitor2Habilitado)
            return inv ? (m_Configuracao.CatracaUrna ? 4 : 2) : 1;
        // A single reader gets 3, or 4 when inverted; funcaoLeitor2 ends with the same pair for
        // reader 2 alone.
        return inv ? 4 : 3;
    }
    if (m_Configuracao.IsTorniquete)
        return m_Configuracao.TorniqueteZarvo2
            ? 1
            : (m_Configuracao.ReleLeitor1Torniquete == 1 ? 3 : 4);
    if (m_Configuracao.ColetorUrna)
        return 1;
    return m_Configuracao.Leitor1DuploSentido ? 3 : 1;
}

quint8 CZarvo::funcaoLeitor2() const
{
    // A TorniqueteZarvo2 passes even with reader 2 disabled, and gets 1 below unless the terminal
    // is also a turnstile.
    if (!m_Configuracao.Leitor2Habilitado && !m_Configuracao.TorniqueteZarvo2)
        return 0;
    const bool inv = m_Configuracao.CatracaInvertida;
    if (!m_Configuracao.Catraca)
        return m_Modelo.isAcesso2Complementar || m_Configuracao.TorniqueteZarvo2 ? 1 : 2;
    if (m_Configuracao.CatracaUrna)
        return (m_Configuracao.CatracaUnidirecional || m_Configuracao.BalcaoBidirecional) && inv
            ? 1
            : 2;
    if (m_Configuracao.CatracaUnidirecional)
        return 1;
    // Without a box, inversion swaps the two readers: 1 and 2 become 2 and 1.
    if (m_Configuracao.Leitor1Habilitado)
        return inv ? 1 : 2;
    return inv ? 4 : 3;
}

quint16 CZarvo::mascaraDigitos() const
{
    // This table comes first and always returns, so here neither the cipher type nor
    // DigitosVariaveis counts; a card length not listed gives 0.
    if (m_Modelo.ZarvoNet3 && m_Configuracao.VersaoSedmara) {
        switch (m_Configuracao.NumDigitos) {
        case 6:
            return 40;
        case 8:
            return 168;
        case 10:
            return 680;
        case 12:
            return 2728;
        default:
            return 0;
        }
    }
    if (m_Modelo.ZarvoNet3 && m_Configuracao.TipoCriptografia == 2)
        return 43688;
    // Limited before the conversion to 16 bits, which would otherwise wrap: 70000 becomes 65535
    // and not 4464. Zero and negative values give 0.
    return m_Configuracao.DigitosVariaveis >= 1
        ? quint16(std::min(m_Configuracao.DigitosVariaveis, 0xFFFF))
        : 0;
}

// Eight setting bytes and the standard message twice, 32 bytes each time: 72 bytes. The first byte
// is 2 only if the firmware allows it and the link is the event one.
QByteArray CZarvo::BlocoConfiguracaoOnOff() const
{
    const bool modoEventos = m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib;
    const auto [a, b] = modosOnOff();
    QByteArray bloco = bytesDe({ m_Modelo.VersaoFwOKparaPingTCP && modoEventos ? 2 : 1, 20, a,
        m_Configuracao.NumDigitos, 1, b, 5, 17 });
    const QByteArray padrao = BytesMensagemDisplay(m_Configuracao.MensagemPadrao);
    return bloco + padrao + padrao;
}

// Mode bytes A and B of block 114.
std::array<quint8, 2> CZarvo::modosOnOff() const
{
    const bool r1 = m_Configuracao.Leitor1Habilitado, r2 = m_Configuracao.Leitor2Habilitado,
               inv = m_Configuracao.CatracaInvertida;
    const bool unidirecional = m_Configuracao.CatracaUnidirecional;
    int m = 0;
    // Without biometrics the turnstile values are fixed choices, while doors add up: 128, 2 or 6
    // for reader 1 and 32 for reader 2. Both readers in one direction give 162, and 163 with the
    // keypad.
    if (!m_Configuracao.UsaBiometria) {
        if (m_Configuracao.Catraca) {
            if (r1 && !r2)
                m = unidirecional ? (inv ? 132 : 130) : (inv ? 136 : 134);
            else if (r2 && !r1)
                m = unidirecional ? (inv ? 160 : 144) : (inv ? 192 : 176);
            else if (!r1 && !r2)
                m = 128;
            else if (m_Configuracao.CatracaUrna && unidirecional)
                m = inv ? 146 : 164;
            else if (!m_Configuracao.CatracaUrna || m_Configuracao.BalcaoBidirecional)
                m = inv ? 148 : 162;
            else
                m = inv ? 168 : 166;
        } else if (m_Configuracao.ColetorUrna) {
            m = 162;
        } else {
            m = 128 + (r1 ? (m_Configuracao.Leitor1DuploSentido ? 6 : 2) : 0) + (r2 ? 32 : 0);
        }
        // Every value chosen above is even, so the keypad's 1 never carries into the rest; a new
        // value must be even too.
        m += m_Configuracao.TecladoHabilitado ? 1 : 0;
        // Only mode A is replaced by 32 for these models; B still carries the computed value.
        return { quint8(m_Modelo.ZarvoAcesso2 || m_Configuracao.IsTorniquete ? 32 : m), quint8(m) };
    }
    // With biometrics the base is 64, 80, 96 or 112. Identification and verification on an
    // inverted two-way turnstile with reader 1 alone give 112 + 8 = 120, or 121 with the keypad.
    const int base = (m_Configuracao.HabilitaIdentificacao ? 96 : 64)
        + (m_Configuracao.HabilitaVerificacao ? 16 : 0);
    if (m_Configuracao.Catraca) {
        if (r1 && !r2)
            m = base + (unidirecional ? (inv ? 6 : 4) : (inv ? 8 : 4));
        else if (r1 && r2)
            m = base + (m_Modelo.ZarvoNet3 && inv ? 12 : 6);
        else
            m = base + (r2 ? 2 : 0);
    } else {
        m = base + (r1 ? 4 : 0) + (r2 ? 2 : 0);
    }
    m += m_Configuracao.TecladoHabilitado ? 1 : 0;
    // This equipment ignores the value computed above and depends on the keypad alone.
    if (m_Configuracao.EquipamentoBiometria == 2)
        return { 15, quint8(m_Configuracao.TecladoHabilitado ? 14 : 13) };
    const bool urnaBalcaoInvertida
        = r2 && inv && m_Configuracao.CatracaUrna && m_Configuracao.BalcaoBidirecional;
    return { quint8(m_Configuracao.IsTorniquete || m_Modelo.ZarvoAcesso2 || urnaBalcaoInvertida
                     ? 32
                     : m),
        quint8(m) };
}

// Two messages of 32 bytes, 12 bytes of 0xFF and a zero: 77 bytes.
QByteArray CZarvo::BlocoConfigZarvo2() const
{
    const QByteArray padrao = BytesMensagemDisplay(m_Configuracao.MensagemPadrao);
    return padrao + padrao + QByteArray(12, char(0xFF)) + QByteArray(1, '\0');
}

bool CZarvo::ExigeBiometria() const
{
    if (!m_Configuracao.UsaBiometria)
        return false;
    // 0 to 9 is the index of the pressed key; anything above means no active key, and then
    // biometrics is required. The test also keeps at() from being called with such a value.
    const bool teclaAtiva = m_Portas.FuncaoAtivaATM <= 9;
    return !teclaAtiva || m_contexto.Funcoes.at(m_Portas.FuncaoAtivaATM).FazVerificacaoBiometrica;
}

// The keypad part of block 107 around the inputs byte: one key (function),
// keypad off, or typing a card number.
QByteArray CZarvo::formaFuncao(quint8 entradasSemTeclado, quint8 entradasComTeclado) const
{
    // Tested before the keypad-off case, so that function keys still work on a terminal whose
    // keypad is disabled for card numbers.
    if (m_Configuracao.PossuiFuncaoHabilitada
        && (m_EstadoAtual == estAguardaFuncao || !m_Configuracao.TecladoHabilitado))
        return bytesDe({ 1, 0, entradasComTeclado, 15, 17 });
    if (!m_Configuracao.TecladoHabilitado)
        return bytesDe({ 0, 0, entradasSemTeclado, 0, 0 });
    return bytesDe({ m_Configuracao.NumDigitos, 1, entradasComTeclado, 5, 17 });
}

QByteArray CZarvo::BlocoCfgEntrada(quint8 Tipo) const
{
    // Type 1 looks only at the current state and ignores biometrics and reader settings. Each path
    // of this method returns five bytes.
    if (Tipo == 1) {
        if (m_EstadoAtual == estAguardaSenha)
            return bytesDe({ 10, 2, 1, 15, 17 });
        if (m_EstadoAtual == estAguardaFuncao)
            return bytesDe({ 1, 0, 5, 15, 17 });
        return bytesDe({ 0, 0, 3, 0, 0 });
    }
    // Any other type yields a block of zeros rather than an error, and EnviaCfgEntrada still sends
    // it.
    if (Tipo != 0 && Tipo != 2)
        return QByteArray(5, '\0');
    const bool segundo = Tipo == 2; // reader 2 accepts cards too
    if (!ExigeBiometria())
        return segundo ? formaFuncao(6, 7) : formaFuncao(2, 4);
    const bool verif = m_Configuracao.HabilitaVerificacao,
               ident = m_Configuracao.HabilitaIdentificacao;
    // Both must be tested before either alone. In each pair the first value is for no keypad, the
    // second for keypad or function key: type 2 with verification only, a 6-digit keypad and no
    // function keys gives 6, 1, 87, 5, 17.
    if (verif && ident)
        return segundo ? formaFuncao(13, 14) : formaFuncao(11, 12);
    if (verif)
        return segundo ? formaFuncao(86, 87) : formaFuncao(84, 85);
    if (ident)
        return segundo ? formaFuncao(102, 103) : formaFuncao(100, 101);
    // Biometrics is required but neither mode is enabled, so the inputs are the same as without
    // it.
    return segundo ? formaFuncao(6, 7) : formaFuncao(2, 4);
}
