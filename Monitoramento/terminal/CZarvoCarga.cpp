// The settings load of a terminal: the system settings, the terminal's row,
// its locations, the configuration reader, the two INI switches and the
// siren times, plus the run-time fields every load starts clean.
#include "terminal/CZarvo.h"

#include "terminal/ContextoTerminal.h"

#include "comum/CConfiguracoesBD.h"
#include "terminal/ComandosZarvo.h"
#include "transport/RelogioZarvo.h"

#include "comum/RegistroDebug.h"
#include <Conexao.h>
#include <modINI.h>
#include <modInternacional.h>
#include <shared/modGlobal.h>

namespace {

using platform::database::Registros;

// A failure that ends the load where it happened.
struct FalhaCarga
{
    qint32 numero;
    QString descricao;
};

Registros consultar(
    platform::database::Conexao &conexao, const QString &sql, const QVariantList &valores)
{
    Registros r = conexao.consultar(sql, valores);
    if (!r.ok())
        throw FalhaCarga { CZarvo::ErroBanco, r.erro().mensagem };
    return r;
}

} // namespace

// Reads the columns of one row by the load's rules: a Null where the rule
// has no value for it, or a number that does not fit, ends the load.
class LinhaTabelaZarvo
{
public:
    explicit LinhaTabelaZarvo(const Registros &r)
        : m_r(r)
    { }

    bool nulo(const char *coluna) const { return m_r.nulo(nome(coluna)); }
    bool sim(const char *coluna) const { return naoNulo(coluna).m_r.booleano(nome(coluna)); }
    bool simOu(const char *coluna, bool padrao) const
    {
        return nulo(coluna) ? padrao : sim(coluna);
    }
    QString texto(const char *coluna) const { return naoNulo(coluna).m_r.texto(nome(coluna)); }
    qint64 inteiro(const char *coluna) const
    {
        naoNulo(coluna);
        bool ok = false;
        const QVariant v = m_r.valor(nome(coluna));
        const qint64 n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok)
                                                          : v.toLongLong(&ok);
        if (!ok)
            throw FalhaCarga { 13, QStringLiteral("Type mismatch: column %1").arg(nome(coluna)) };
        return n;
    }
    qint64 inteiroOu(const char *coluna, qint64 padrao) const
    {
        return nulo(coluna) ? padrao : inteiro(coluna);
    }
    template<typename T> T numero(const char *coluna) const
    {
        return cabe<T>(coluna, inteiro(coluna));
    }
    template<typename T> T numeroOu(const char *coluna, T padrao) const
    {
        return nulo(coluna) ? padrao : numero<T>(coluna);
    }
    template<typename T> static T cabe(const char *coluna, qint64 n)
    {
        if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
            throw FalhaCarga { CZarvo::ErroEstouro,
                QStringLiteral("Overflow: column %1").arg(nome(coluna)) };
        return static_cast<T>(n);
    }
    QDateTime dataHora(const char *coluna) const
    {
        return naoNulo(coluna).m_r.dataHora(nome(coluna));
    }

private:
    static QString nome(const char *coluna) { return QString::fromLatin1(coluna); }
    const LinhaTabelaZarvo &naoNulo(const char *coluna) const
    {
        if (!m_r.temCampo(nome(coluna)))
            throw FalhaCarga { CZarvo::ErroBanco,
                QStringLiteral("Column %1 is missing").arg(nome(coluna)) };
        if (nulo(coluna))
            throw FalhaCarga { CZarvo::ErroValorNulo,
                QStringLiteral("Invalid use of Null: column %1").arg(nome(coluna)) };
        return *this;
    }

    const Registros &m_r;
};

namespace {

// 1, 2 and 3 are the terminal's three sensor inputs 8, 9 and 10.
quint8 entradaSensor(qint64 sensor)
{
    return sensor >= 1 && sensor <= 3 ? quint8(7 + sensor) : 0;
}

MensagemDisplay mensagem(
    const LinhaTabelaZarvo &l, const char *l1, const char *l2, const char *al1, const char *al2)
{
    MensagemDisplay m;
    m.Linha1 = l.texto(l1);
    m.Linha2 = l.texto(l2);
    m.AlinhamentoL1 = l.numero<qint32>(al1);
    m.AlinhamentoL2 = l.numero<qint32>(al2);
    return m;
}

} // namespace

ResultadoZarvo CZarvo::GetDadosZarvo(quint8 numeroZarvo)
{
    m_AvisosCarga.clear();
    try {
        lerConfiguracoesSistema();
        lerLinhaZarvo(numeroZarvo);
        lerListaOffline();
        lerNomesLocais();
        reiniciarPrimeiroGrupo();
        lerLeitorConfiguracoes();
        lerPrefixoCartao();
        Leitor1DuploSentido = modINI::LerDuploSentido(Numero) == QLatin1String("1");
        reiniciarSegundoGrupo();
        lerHorariosSirene();
    } catch (const FalhaCarga &falha) {
        RegistroDebug::Gravar(QStringLiteral("Zarvo %1: settings not loaded: %2")
                                  .arg(numeroZarvo)
                                  .arg(falha.descricao));
        return { false, falha.numero, falha.descricao };
    }
    return {};
}

void CZarvo::lerConfiguracoesSistema()
{
    const Registros r = consultar(conexao(),
        QStringLiteral("SELECT variacao11, LiberaSaidaVisita, QtdeTemplatesBio, PermissaoEntrada "
                       "FROM Configuracoes"),
        {});
    if (r.vazio())
        return;
    const LinhaTabelaZarvo l(r);
    VersaoSedmara = l.simOu("Variacao11", false);
    LiberaSaidaVisita = l.simOu("LiberaSaidaVisita", false);
    QtdeTemplatesBio = l.numeroOu<qint16>("QtdeTemplatesBio", 2);
    PermissaoEntrada = l.simOu("PermissaoEntrada", false);
}

namespace {

bool solicitaSenha(platform::database::Conexao &conexao, qint32 local)
{
    const Registros r = consultar(conexao,
        QStringLiteral("SELECT SolicitarSenha FROM LocaisDeAcesso WHERE COD_LOCAL = ?"), { local });
    return !r.vazio() && LinhaTabelaZarvo(r).sim("SolicitarSenha");
}

// A location column: -1 and no password when Null, else the location and its
// password rule.
std::pair<qint32, bool> local(
    platform::database::Conexao &conexao, const LinhaTabelaZarvo &l, const char *coluna)
{
    if (l.nulo(coluna))
        return { -1, false };
    const auto codigo = l.numero<qint32>(coluna);
    return { codigo, solicitaSenha(conexao, codigo) };
}

} // namespace

void CZarvo::lerLinhaZarvo(quint8 numeroZarvo)
{
    const Registros r = consultar(
        conexao(), QStringLiteral("SELECT * FROM Zarvos WHERE Numero = ?"), { numeroZarvo });
    // A terminal without its row has no settings to run with: the load fails
    // (a message box here would stop the polling of every terminal).
    if (r.vazio())
        throw FalhaCarga { ErroSemZarvo,
            QStringLiteral("%1 (Zarvo %2)")
                .arg(modInternacional::CarregarTexto(2608))
                .arg(numeroZarvo) };
    const LinhaTabelaZarvo l(r);
    Numero = l.numero<quint8>("Numero");
    Nome = l.texto("Descricao");
    Zarvo2 = l.sim("Zarvo2");
    m_LogicaSensor = !l.nulo("LogicaSensor")
            && (l.inteiro("LogicaSensor") == -1 || l.inteiro("LogicaSensor") == 1)
        ? 1
        : 0;
    AntiPassbackHabilitado = l.sim("AntiPassback");
    TempoAvaliarAntiPassback = l.nulo("TempoAvaliarAntiPassback")
        ? QTime(0, 0)
        : l.dataHora("TempoAvaliarAntiPassback").time();
    ControlarEntradas = l.sim("ControlarEntradas");
    SolicitarSenha = l.sim("Senha");
    ControleSemSenha = l.numero<qint32>("ControleSemSenha");
    ExibirFoto = l.sim("ExibirFoto");
    TecladoHabilitado = l.sim("AceitaTeclado");
    Leitor1Habilitado = l.sim("Leitor1Habilitado");
    m_AceitaLeitor[1] = Leitor1Habilitado;
    const auto verdadeiro = [&](const char *c) {
        return l.simOu(c, false);
    };
    Leitor2Habilitado = verdadeiro("Leitor2Habilitado") || verdadeiro("Urna")
        || verdadeiro("BalcaoBidirecional") || verdadeiro("ColetorUrna");
    m_AceitaLeitor[2] = Leitor2Habilitado;

    lerLocais(l);
    Leitor1Porta = l.numero<qint32>("Leitor1Porta");
    Leitor2Porta = l.numero<qint32>("Leitor2Porta");

    lerPortas(l);
    Leitor1NegaVisitante = l.sim("Leitor1NegaVisitante");
    Leitor2NegaVisitante = l.sim("Leitor2NegaVisitante");
    UsaBiometria = l.sim("UsaBiometria");
    EquipamentoBiometria = l.numero<qint32>("EquipamentoBiometria");
    LumoEnviaTemplates = l.sim("LumoEnviaTemplates");
    LumoPermiteCadastramento = l.sim("LumoPermiteCadastramento");
    LumoRecebeTemplates = l.sim("LumoRecebeTemplates");
    LumoTransmissaoDeCadastros = l.sim("LumoTransmissaoDeCadastros");
    m_HabilitaVerificacao = l.simOu("HabilitaVerificacao", false);
    m_HabilitaIdentificacao = l.simOu("HabilitaIdentificacao", false);
    m_HabMsgVerLeitor2 = l.sim("HabMsgVerLeitor2");
    SinalizacaoSonora = l.simOu("HabSinalizacaoSonora", false) ? 1 : 0;
    SensorViolacao = l.simOu("HabSensorViolacao", false) ? 1 : 0;
    BotaoExternoColetor = l.numeroOu<qint16>("BotaoExternoColetor", 0);
    CartaoMaster = LumoPermiteCadastramento && !l.nulo("CartaoMaster") ? l.texto("CartaoMaster")
                                                                       : QStringLiteral("0");
    lerCatracaEMensagens(l);
}

// Reader 1 from its columns; reader 2 by the kind of terminal (Null counts as
// false in these tests).
void CZarvo::lerLocais(const LinhaTabelaZarvo &l)
{
    std::tie(Leitor1Local, Leitor1LocalSolicitarSenha) = local(conexao(), l, "Leitor1Local");
    std::tie(Leitor1AcessoA, Leitor1AcessoASolicitarSenha) = local(conexao(), l, "Leitor1AcessoA");
    if ((l.simOu("Urna", false) || l.simOu("BalcaoBidirecional", false))
        && l.simOu("CatUnidirecional", false)) {
        // Reader 2 leads the same way as reader 1.
        Leitor2Local = Leitor1Local;
        Leitor2LocalSolicitarSenha = Leitor1LocalSolicitarSenha;
        Leitor2AcessoA = Leitor1AcessoA;
        Leitor2AcessoASolicitarSenha = Leitor1AcessoASolicitarSenha;
    } else if (l.simOu("Urna", false) || l.simOu("BalcaoBidirecional", false)
        || l.simOu("ColetorUrna", false)) {
        // Reader 2 leads the opposite way.
        Leitor2Local = Leitor1AcessoA;
        Leitor2LocalSolicitarSenha = Leitor1AcessoASolicitarSenha;
        Leitor2AcessoA = Leitor1Local;
        Leitor2AcessoASolicitarSenha = Leitor1LocalSolicitarSenha;
    } else {
        std::tie(Leitor2Local, Leitor2LocalSolicitarSenha) = local(conexao(), l, "Leitor2Local");
        std::tie(Leitor2AcessoA, Leitor2AcessoASolicitarSenha)
            = local(conexao(), l, "Leitor2AcessoA");
    }
}

void CZarvo::lerPortas(const LinhaTabelaZarvo &l)
{
    if (Leitor1Porta == 1 || Leitor2Porta == 1) {
        Porta1Sensor = entradaSensor(l.inteiro("Sensor1"));
        Porta1Rele = l.numero<quint8>("Rele1");
        TempoPorta1Aberta = l.numero<quint8>("TempoPorta1Aberta");
        AcionaBipPorta1 = l.sim("AcionaBipPorta1");
        Porta1TempoRele = l.numero<quint8>("TempoPorta1");
    } else {
        Porta1Sensor = Porta1Rele = TempoPorta1Aberta = Porta1TempoRele = 0;
        AcionaBipPorta1 = false;
        if (VersaoSedmara) {
            // With that variant a terminal without a configured door drives
            // door 1 on relay 1 from reader 1.
            Porta1Rele = 1;
            Porta1TempoRele = 1;
            Leitor1Porta = 1;
        }
    }
    if (Leitor1Porta == 2 || Leitor2Porta == 2) {
        Porta2Sensor = entradaSensor(l.inteiro("Sensor2"));
        Porta2Rele = l.numero<quint8>("Rele2");
        TempoPorta2Aberta = l.numero<quint8>("TempoPorta2Aberta");
        AcionaBipPorta2 = l.sim("AcionaBipPorta2");
        Porta2TempoRele = l.numero<quint8>("TempoPorta2");
    } else {
        Porta2Sensor = Porta2Rele = TempoPorta2Aberta = Porta2TempoRele = 0;
        AcionaBipPorta2 = false;
    }
}

void CZarvo::lerCatracaEMensagens(const LinhaTabelaZarvo &l)
{
    Catraca = l.sim("Catraca");
    TempoAcionamentoCatraca = l.numero<quint8>("TempoAcionamentoCatraca");
    CatracaInvertida = l.sim("CatracaInvertida");
    CatracaSaidaLib = l.sim("CatracaSaidaLib");
    CatracaUrna = l.sim("Urna");
    CatracaUnidirecional = l.sim("CatUnidirecional");
    BalcaoBidirecional = l.sim("BalcaoBidirecional");
    IsTorniquete = l.simOu("Torniquete", false);
    ReleLeitor1Torniquete = l.nulo("ReleLeitor1")
        ? 0
        : LinhaTabelaZarvo::cabe<qint16>("ReleLeitor1", l.inteiro("ReleLeitor1") + 1);
    ReleLeitor2Torniquete = l.nulo("ReleLeitor2")
        ? 0
        : LinhaTabelaZarvo::cabe<qint16>("ReleLeitor2", l.inteiro("ReleLeitor2") + 1);
    m_TorniqueteZarvo2 = l.simOu("TorniqueteZarvo2", false);
    ColetorUrna = l.sim("ColetorUrna");
    TempoAcionamentoColetorUrna = l.numero<quint8>("TempoAcionamentoColetorUrna");
    m_MensagemPadrao = mensagem(l, "MsgPadraoL1", "MsgPadraoL2", "AlPadraoL1", "AlPadraoL2");
    m_MensagemLiberado
        = mensagem(l, "MsgLiberadoL1", "MsgLiberadoL2", "AlLiberadoL1", "AlLiberadoL2");
    m_MensagemNegado = mensagem(l, "MsgNegadoL1", "MsgNegadoL2", "AlNegadoL1", "AlNegadoL2");

    // Key i is bit i + 1; bit 0 is not used. Null enables no key.
    const qint64 funcoes = l.inteiroOu("FuncoesHabilitadas", 0);
    PossuiFuncaoHabilitada = false;
    for (int i = 0; i < 10; ++i) {
        const qint64 bit = qint64(1) << (i + 1);
        m_FuncoesHabilitadas[std::size_t(i)] = (funcoes & bit) == bit;
        PossuiFuncaoHabilitada = PossuiFuncaoHabilitada || m_FuncoesHabilitadas[std::size_t(i)];
    }
    ReleSirene = l.numero<quint8>("ReleSirene");
    DuracaoSirene = l.numero<quint8>("DuracaoSirene");
    EfetuaBaixaAutomatica[1] = l.sim("Leitor1BaixaAutomatica");
    EfetuaBaixaAutomatica[2] = l.sim("Leitor2BaixaAutomatica");
    DigitosVariaveis = l.nulo("DigitosVariaveis") || l.texto("DigitosVariaveis").trimmed().isEmpty()
        ? 0
        : l.numero<qint32>("DigitosVariaveis");
    m_NumDigitos = l.numeroOu<quint8>("NumDigitos", 10);
    TipoLeitor = l.numeroOu<qint32>("TipoLeitor", 10);
    m_TipoCriptografia = l.numeroOu<qint32>("TipoCriptografia", 10);
    m_LocalArquivo = l.nulo("LocalArquivo") ? QStringLiteral("10") : l.texto("LocalArquivo");
    NaoValidaSentidoCartao = l.simOu("NaoValidaSentidoCartao", false);
}

void CZarvo::lerListaOffline()
{
    const Registros r
        = consultar(conexao(), QStringLiteral("SELECT ListaOffline FROM Configuracoes"), {});
    if (r.vazio())
        throw FalhaCarga { ErroConfiguracoesSistema, modInternacional::CarregarTexto(2609) };
    m_ListaOffline = LinhaTabelaZarvo(r).numero<qint32>("ListaOffline");
}

void CZarvo::lerNomesLocais()
{
    const auto nome = [&](qint32 local) {
        const Registros r = consultar(conexao(),
            QStringLiteral("SELECT Descricao FROM LocaisDeAcesso WHERE COD_LOCAL = ?"), { local });
        return r.vazio() ? TextoForaAreaControle() : LinhaTabelaZarvo(r).texto("Descricao");
    };
    Leitor1NomeLocal = nome(Leitor1Local);
    Leitor2NomeLocal = nome(Leitor2Local);
}

void CZarvo::reiniciarPrimeiroGrupo()
{
    ZarvoBloqueado[1] = ZarvoBloqueado[2] = false;
    Pessoa[1].reset();
    Pessoa[2].reset();
    EstadoPorta[1] = Leitor1Porta != 0 ? 0 : 2;
    EstadoPorta[2] = Leitor2Porta != 0 ? 0 : 2;
    Bipando = false;
    JaRecolheuBilhetesOFF = false;
}

// The reader's getters fail without a settings row or on a Null: the load
// ends there, with the reader's error.
void CZarvo::lerLeitorConfiguracoes()
{
    CConfiguracoesBD leitor;
    leitor.SetConexao(&conexao());
    const bool lido = leitor.LerConfiguracoes();
    const auto falhou = [&] {
        return FalhaCarga { ErroValorNulo,
            QStringLiteral("Configuracoes: %1").arg(leitor.Erro().mensagem) };
    };
    if (!lido)
        throw falhou();
    const std::optional<bool> segundos = leitor.GetHabilitarRelogioSegundos();
    if (!segundos)
        throw falhou();
    m_HabilitarRelogioSegundos = *segundos;
    const std::optional<bool> cadastro = leitor.GetHabilitarCadastroDigitaisBio();
    if (!cadastro)
        throw falhou();
    EfetuaPollingHamster = *cadastro;
    const std::optional<bool> sobrescrever = leitor.GetSobrescreverDigitaisBio();
    if (!sobrescrever)
        throw falhou();
    SobrescreverTemplate = *sobrescrever;
    const std::optional<quint8> intervalo = leitor.GetIntervaloBuscaTemplate();
    if (!intervalo)
        throw falhou();
    IntervaloTemplate = *intervalo;
    const std::optional<bool> webServer = leitor.GetDesabilitaWebServer();
    if (!webServer)
        throw falhou();
    m_DesabilitaWebServer = *webServer;
}

// The prefix and the card digits must stay within 17 digits; a longer prefix
// is dropped with a warning (the text speaks of 15, the test allows 17).
void CZarvo::lerPrefixoCartao()
{
    m_PrefixoCartao
        = NumeroDecimal::deTexto(modINI::LerConcatenar(Numero)).value_or(NumeroDecimal());
    if (m_PrefixoCartao.texto().size() + m_NumDigitos > 17) {
        const QString aviso = modInternacional::CarregarTextoParametros(
            2610, { QStringLiteral("|1"), QString::number(Numero) });
        RegistroDebug::Gravar(aviso);
        m_AvisosCarga << aviso;
        m_PrefixoCartao = NumeroDecimal();
    }
}

void CZarvo::reiniciarSegundoGrupo()
{
    UltimoEnvioTemplate = m_contexto.Relogio().tick();
    BioPossuiListaSemDigital = false;
    m_AceitaLeitor[1] = Leitor1Habilitado;
    m_AceitaLeitor[2] = Leitor2Habilitado;
    VeioDaFila = false;
    RecebeuTicketTCP = false;
    m_Fila.clear();
    m_CartaoSemDecisao.reset();
}

// Up to 100 active siren times, three bytes each (hour, minute, days), then
// zeros up to 300 bytes.
void CZarvo::lerHorariosSirene()
{
    const Registros r = consultar(conexao(),
        QStringLiteral("SELECT Horario, DiasHabilitados FROM HorariosSirene WHERE NumZarvo = ? AND "
                       "Desativada = ?"),
        { Numero, false });
    QByteArray buffer;
    Registros linhas = r;
    for (linhas.primeiro(); !linhas.eof() && buffer.size() < ComandoZarvo::TamanhoHorariosSirene;
         linhas.proximo()) {
        const LinhaTabelaZarvo l(linhas);
        const QTime hora = l.dataHora("Horario").time();
        buffer.append(char(hora.hour()));
        buffer.append(char(hora.minute()));
        buffer.append(char(l.numero<quint8>("DiasHabilitados")));
    }
    m_BufferSirene = buffer.leftJustified(ComandoZarvo::TamanhoHorariosSirene, '\0', true);
}
