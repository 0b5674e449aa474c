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
    if (!Zarvo2)
        return false;
    QByteArray bloco = BlocoConfigZarvo2();
    return ZarvoEnvia(bloco, ComandoZarvo::ConfigZarvo2, ComandoZarvo::TamanhoConfigZarvo2);
}

bool CZarvo::EnviaCfgEntrada(quint8 Tipo)
{
    QByteArray bloco = BlocoCfgEntrada(Tipo);
    IdentificacaoBio = false;
    return ZarvoEnvia(bloco, ComandoZarvo::ConfigEntrada, ComandoZarvo::TamanhoConfigEntrada);
}

QByteArray CZarvo::BlocoConfiguracao() const
{
    const auto [rele1, rele2] = funcoesReles();
    const auto [tempo1, tempo2] = temposReles();
    const bool sensor8 = Porta1Sensor == 8 || Porta2Sensor == 8;
    const bool sensor9 = Porta1Sensor == 9 || Porta2Sensor == 9;
    const quint16 mascara = mascaraDigitos();
    QByteArray b = bytesDe({ 1, TecladoHabilitado ? 1 : 0, rele1, rele2, tempo1, tempo2,
        CodigoLeitor::codigoNoBloco(TipoLeitor, m_NumDigitos), funcaoLeitor1(), funcaoLeitor2(), 1,
        0, 0, 0 });
    b += bytesDe(
        { (m_ListaOffline == 1 || m_ListaOffline == 2) && !(Catraca && VersaoSedmara) ? 1 : 0,
            m_NumDigitos, m_DesabilitaWebServer ? 1 : 0, 0, 0, 0 });
    b += bytesDe(
        { m_TorniqueteZarvo2 ? 1 : (sensor9 ? (m_LogicaSensor == 1 ? 1 : 2) : 0), 0, 0, 0, 0 });
    b += bytesDe({ CodigoLeitor::leitorCodigoBarras(TipoLeitor) ? (Catraca ? 12 : 10) : 0 });
    if (LumoPermiteCadastramento) {
        QString digitos;
        for (const QChar c : CartaoMaster)
            if (c.isDigit() && c.unicode() < 128)
                digitos += c;
        b += modGlobal::DecimalParaBCD(digitos.isEmpty() ? QStringLiteral("0") : digitos, 14)
                 .leftJustified(7, '\0', true);
        b += '\0';
    } else {
        b += QByteArray(8, '\0');
    }
    b += bytesDe({ SinalizacaoSonora == 1 ? 0 : 1, sensor8 ? 3 : (BotaoExternoColetor != 0 ? 1 : 0),
        sensor9 ? 3 : 0, SensorViolacao == 1 ? 3 : 0, 1, TempoPorta1Aberta, 1,
        LumoPermiteCadastramento ? 0 : 1, m_NumDigitos <= 14 ? 1 : 0, mascara >> 8,
        mascara & 0xFF });
    b += bytesDe({ (Leitor1Habilitado && TipoLeitor == 4 && Leitor2Habilitado ? 1 : 0)
            + (m_HabMsgVerLeitor2 || BalcaoBidirecional ? 2 : 0),
        Catraca ? ((CodigoLeitor::leitorCodigoBarras(TipoLeitor) && BalcaoBidirecional)
                ? 12
                : (CatracaUnidirecional ? 10 : 12))
                : 10,
        BotaoExternoColetor != 0 ? 1 : 0,
        m_TipoCriptografia == 0 ? 0 : (m_TipoCriptografia == 2 ? 2 : 1), 0,
        (EquipamentoBiometria >= 5 && EquipamentoBiometria <= 8 && VersaoSuperior >= 5) ? 1 : 0 });
    return b;
}

// Relay functions: 4 the siren; then by the kind of terminal.
std::array<quint8, 2> CZarvo::funcoesReles() const
{
    std::array<quint8, 2> r { quint8(ReleSirene == 1 ? 4 : 0), quint8(ReleSirene == 2 ? 4 : 0) };
    const bool inv = CatracaInvertida;
    const auto porta = [&](qint32 numero, quint8 funcao) {
        const quint8 rele = numero == 1 ? Porta1Rele : (numero == 2 ? Porta2Rele : 0);
        if (rele == 1 || rele == 2)
            r[rele - 1] = funcao;
    };
    if (Catraca) {
        if (CatracaUnidirecional)
            r[0] = CatracaUrna ? (inv ? 2 : 3) : (inv ? 3 : 2);
        else if (BalcaoBidirecional || !CatracaSaidaLib)
            r[0] = 1;
        else
            r[0] = ZarvoNet3 ? 6 : (inv ? 7 : 6);
        if (CatracaUrna)
            r[1] = (CatracaUnidirecional || BalcaoBidirecional) && inv ? 2 : 3;
    } else if (IsTorniquete) {
        r[0] = 1;
    } else if (ColetorUrna) {
        r = { 1, 3 };
    } else if (Leitor1Porta == Leitor2Porta && Leitor1Porta != 0) {
        porta(Leitor1Porta, 1);
    } else {
        porta(Leitor1Porta, Leitor1DuploSentido ? 1 : 2);
        porta(Leitor2Porta, 3);
    }
    return r;
}

std::array<quint8, 2> CZarvo::temposReles() const
{
    const quint8 sirene1 = ReleSirene == 1 ? DuracaoSirene : 1;
    const quint8 sirene2 = ReleSirene == 2 ? DuracaoSirene : 1;
    if (Catraca)
        return { TempoAcionamentoCatraca,
            CatracaUrna ? quint8(2) : (ReleSirene == 2 ? DuracaoSirene : TempoAcionamentoCatraca) };
    if (IsTorniquete)
        return { TempoAcionamentoCatraca, TempoAcionamentoCatraca };
    if (ColetorUrna)
        return { TempoAcionamentoColetorUrna, 2 };
    if (Porta1Rele == 1)
        return { Porta1TempoRele, Porta2Rele == 2 ? Porta2TempoRele : sirene2 };
    if (Porta1Rele == 2)
        return { Porta2Rele == 1 ? Porta2TempoRele : sirene1, Porta1TempoRele };
    // Door 1 without a relay.
    if (Porta2Rele == 1)
        return { Porta2TempoRele,
            ReleSirene == 2 ? DuracaoSirene : (VersaoSedmara ? Porta1TempoRele : quint8(1)) };
    if (Porta2Rele == 2)
        return { sirene1, Porta2TempoRele };
    return { sirene1, sirene2 };
}

quint8 CZarvo::funcaoLeitor1() const
{
    if (!Leitor1Habilitado)
        return 0;
    const bool inv = CatracaInvertida;
    if (Catraca) {
        if (CatracaUnidirecional)
            return CatracaUrna ? (inv ? 1 : 2) : (inv ? 2 : 1);
        if (Leitor2Habilitado)
            return inv ? (CatracaUrna ? 4 : 2) : 1;
        return inv ? 4 : 3;
    }
    if (IsTorniquete)
        return m_TorniqueteZarvo2 ? 1 : (ReleLeitor1Torniquete == 1 ? 3 : 4);
    if (ColetorUrna)
        return 1;
    return Leitor1DuploSentido ? 3 : 1;
}

quint8 CZarvo::funcaoLeitor2() const
{
    if (!Leitor2Habilitado && !m_TorniqueteZarvo2)
        return 0;
    const bool inv = CatracaInvertida;
    if (!Catraca)
        return isAcesso2Complementar || m_TorniqueteZarvo2 ? 1 : 2;
    if (CatracaUrna)
        return (CatracaUnidirecional || BalcaoBidirecional) && inv ? 1 : 2;
    if (CatracaUnidirecional)
        return 1;
    if (Leitor1Habilitado)
        return inv ? 1 : 2;
    return inv ? 4 : 3;
}

quint16 CZarvo::mascaraDigitos() const
{
    if (ZarvoNet3 && VersaoSedmara) {
        switch (m_NumDigitos) {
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
    if (ZarvoNet3 && m_TipoCriptografia == 2)
        return 43688;
    return DigitosVariaveis >= 1 ? quint16(std::min(DigitosVariaveis, 0xFFFF)) : 0;
}

QByteArray CZarvo::BlocoConfiguracaoOnOff() const
{
    const bool modoEventos = m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib;
    const auto [a, b] = modosOnOff();
    QByteArray bloco = bytesDe(
        { VersaoFwOKparaPingTCP && modoEventos ? 2 : 1, 20, a, m_NumDigitos, 1, b, 5, 17 });
    const QByteArray padrao = BytesMensagemDisplay(m_MensagemPadrao);
    return bloco + padrao + padrao;
}

// Mode bytes A and B of block 114.
std::array<quint8, 2> CZarvo::modosOnOff() const
{
    const bool r1 = Leitor1Habilitado, r2 = Leitor2Habilitado, inv = CatracaInvertida;
    const bool unidirecional = CatracaUnidirecional;
    int m = 0;
    if (!UsaBiometria) {
        if (Catraca) {
            if (r1 && !r2)
                m = unidirecional ? (inv ? 132 : 130) : (inv ? 136 : 134);
            else if (r2 && !r1)
                m = unidirecional ? (inv ? 160 : 144) : (inv ? 192 : 176);
            else if (!r1 && !r2)
                m = 128;
            else if (CatracaUrna && unidirecional)
                m = inv ? 146 : 164;
            else if (!CatracaUrna || BalcaoBidirecional)
                m = inv ? 148 : 162;
            else
                m = inv ? 168 : 166;
        } else if (ColetorUrna) {
            m = 162;
        } else {
            m = 128 + (r1 ? (Leitor1DuploSentido ? 6 : 2) : 0) + (r2 ? 32 : 0);
        }
        m += TecladoHabilitado ? 1 : 0;
        return { quint8(ZarvoAcesso2 || IsTorniquete ? 32 : m), quint8(m) };
    }
    const int base = (m_HabilitaIdentificacao ? 96 : 64) + (m_HabilitaVerificacao ? 16 : 0);
    if (Catraca) {
        if (r1 && !r2)
            m = base + (unidirecional ? (inv ? 6 : 4) : (inv ? 8 : 4));
        else if (r1 && r2)
            m = base + (ZarvoNet3 && inv ? 12 : 6);
        else
            m = base + (r2 ? 2 : 0);
    } else {
        m = base + (r1 ? 4 : 0) + (r2 ? 2 : 0);
    }
    m += TecladoHabilitado ? 1 : 0;
    if (EquipamentoBiometria == 2)
        return { 15, quint8(TecladoHabilitado ? 14 : 13) };
    const bool urnaBalcaoInvertida = r2 && inv && CatracaUrna && BalcaoBidirecional;
    return { quint8(IsTorniquete || ZarvoAcesso2 || urnaBalcaoInvertida ? 32 : m), quint8(m) };
}

QByteArray CZarvo::BlocoConfigZarvo2() const
{
    const QByteArray padrao = BytesMensagemDisplay(m_MensagemPadrao);
    return padrao + padrao + QByteArray(12, char(0xFF)) + QByteArray(1, '\0');
}

bool CZarvo::ExigeBiometria() const
{
    if (!UsaBiometria)
        return false;
    const bool teclaAtiva = FuncaoAtivaATM <= 9;
    return !teclaAtiva || m_contexto.Funcoes.at(FuncaoAtivaATM).FazVerificacaoBiometrica;
}

// The keypad part of block 107 around the inputs byte: one key (function),
// keypad off, or typing a card number.
QByteArray CZarvo::formaFuncao(quint8 entradasSemTeclado, quint8 entradasComTeclado) const
{
    if (PossuiFuncaoHabilitada && (m_EstadoAtual == estAguardaFuncao || !TecladoHabilitado))
        return bytesDe({ 1, 0, entradasComTeclado, 15, 17 });
    if (!TecladoHabilitado)
        return bytesDe({ 0, 0, entradasSemTeclado, 0, 0 });
    return bytesDe({ m_NumDigitos, 1, entradasComTeclado, 5, 17 });
}

QByteArray CZarvo::BlocoCfgEntrada(quint8 Tipo) const
{
    if (Tipo == 1) {
        if (m_EstadoAtual == estAguardaSenha)
            return bytesDe({ 10, 2, 1, 15, 17 });
        if (m_EstadoAtual == estAguardaFuncao)
            return bytesDe({ 1, 0, 5, 15, 17 });
        return bytesDe({ 0, 0, 3, 0, 0 });
    }
    if (Tipo != 0 && Tipo != 2)
        return QByteArray(5, '\0');
    const bool segundo = Tipo == 2; // reader 2 accepts cards too
    if (!ExigeBiometria())
        return segundo ? formaFuncao(6, 7) : formaFuncao(2, 4);
    const bool verif = m_HabilitaVerificacao, ident = m_HabilitaIdentificacao;
    if (verif && ident)
        return segundo ? formaFuncao(13, 14) : formaFuncao(11, 12);
    if (verif)
        return segundo ? formaFuncao(86, 87) : formaFuncao(84, 85);
    if (ident)
        return segundo ? formaFuncao(102, 103) : formaFuncao(100, 101);
    return segundo ? formaFuncao(6, 7) : formaFuncao(2, 4);
}
