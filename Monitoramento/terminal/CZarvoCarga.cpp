// The settings load of a terminal: the system settings, the terminal's row,
// its locations, the configuration reader, the two INI switches and the
// siren times, plus the run-time fields every load starts clean.
#include "terminal/CZarvo.h"

#include "terminal/ContextoTerminal.h"
#include "terminal/LeiturasCarga.h"

#include "comum/CConfiguracoesBD.h"
#include "terminal/ComandosZarvo.h"
#include "transport/RelogioZarvo.h"

#include "comum/RegistroDebug.h"
#include <Conexao.h>
#include <modINI.h>
#include <modInternacional.h>
#include <shared/modGlobal.h>

#include <algorithm>

namespace {

using platform::database::Registros;

// A failure that ends the load where it happened.
struct FalhaCarga
{
    // Handed to the caller unchanged as the error number of the ResultadoZarvo, so it has to be
    // one of the codes callers know, such as ErroBanco or ErroValorNulo.
    qint32 numero;
    QString descricao;
};

// Turns a failed read into a FalhaCarga, so callers handle good results alone. No rows is not a
// failure here: the caller decides what an empty result means.
Registros consultar(LeiturasCarga &lidas, const QString &sql, const QVariantList &valores = {})
{
    Registros r = lidas.consultar(sql, valores);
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
    // Keeps a reference, not a copy: the Registros must outlive this object, and the values come
    // from the row it stands on at the time of the read.
    explicit LinhaTabelaZarvo(const Registros &r)
        : m_r(r)
    { }

    bool nulo(const char *coluna) const { return m_r.nulo(nome(coluna)); }
    // naoNulo throws before the value is touched and returns the same object, which lets the check
    // and the read sit in one expression.
    bool sim(const char *coluna) const { return naoNulo(coluna).m_r.booleano(nome(coluna)); }
    // The default covers Null alone; a value that is present goes through sim and its checks.
    bool simOu(const char *coluna, bool padrao) const
    {
        return nulo(coluna) ? padrao : sim(coluna);
    }
    QString texto(const char *coluna) const { return naoNulo(coluna).m_r.texto(nome(coluna)); }
    // Text is trimmed before conversion, so " 12 " gives 12, while blank text or "abc" ends the
    // load with error 13. A column that may hold blank text has to be tested before it is read
    // with this.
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
    // Reads the column as a qint64 first and narrows afterwards, so a value out of range is
    // caught: 300 read as a quint8 ends the load with ErroEstouro instead of wrapping to 44.
    template<typename T> T numero(const char *coluna) const
    {
        return cabe<T>(coluna, inteiro(coluna));
    }
    template<typename T> T numeroOu(const char *coluna, T padrao) const
    {
        return nulo(coluna) ? padrao : numero<T>(coluna);
    }
    // Public and static so that a value computed from a column, such as a relay number plus one,
    // passes the same range check. The column name serves the error text alone.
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
    // The missing column is tested first, to be reported as ErroBanco; a column that exists but is
    // Null gives ErroValorNulo.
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
    // A number outside the range, 0 or 4 for example, gives 0, the same value lerPortas stores for
    // a door not in use.
    return sensor >= 1 && sensor <= 3 ? quint8(7 + sensor) : 0;
}

// The two lines and the two alignments are required: a Null in one of the four columns ends the
// load.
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

// Loads one terminal on its own, with a LeiturasCarga made for this call. A caller that already
// holds one uses the other overload directly.
ResultadoZarvo CZarvo::GetDadosZarvo(quint8 numeroZarvo)
{
    LeiturasCarga lidas(conexao());
    lidas.antecipar({ numeroZarvo });
    return GetDadosZarvo(numeroZarvo, lidas);
}

// The steps depend on each other: the system settings give VersaoSedmara to lerPortas, and the
// terminal's row gives the number, the readers' doors and locations and the card digits to the
// steps after it. A FalhaCarga from a step skips those that follow and becomes the returned
// result.
ResultadoZarvo CZarvo::GetDadosZarvo(quint8 numeroZarvo, LeiturasCarga &lidas)
{
    // Warnings belong to one load; without this, those of an earlier load would be reported again.
    m_AvisosCarga.clear();
    // Loaded into a copy and put back whole, also when the load fails: a
    // failed load leaves what it read up to the failure, as it always did.
    ConfiguracaoZarvo c = m_Configuracao;
    ResultadoZarvo resultado;
    try {
        // Settings and locations are both fetched before a field is changed, so if either query
        // fails the configuration put back equals the old one.
        const Registros configuracoes = consultar(lidas, LeiturasCarga::Configuracoes());
        const Registros locais = consultar(lidas, LeiturasCarga::Locais());
        lerConfiguracoesSistema(c, configuracoes);
        lerLinhaZarvo(c, numeroZarvo, lidas, locais);
        // Comes after the terminal's row, so when both the row and the system settings are
        // missing, the error reported is ErroSemZarvo.
        lerListaOffline(c, configuracoes);
        lerNomesLocais(c, locais);
        reiniciarPrimeiroGrupo(c);
        lerLeitorConfiguracoes(c, configuracoes);
        lerPrefixoCartao(c);
        c.Leitor1DuploSentido = modINI::LerDuploSentido(c.Numero) == QLatin1String("1");
        // Reached only if the steps before it succeeded: a load that fails earlier keeps the queue
        // and the pending reads. A failure in the siren times, which come next, finds them already
        // dropped.
        reiniciarSegundoGrupo(c);
        lerHorariosSirene(c, lidas);
    } catch (const FalhaCarga &falha) {
        RegistroDebug::Gravar(QStringLiteral("Zarvo %1: settings not loaded: %2")
                                  .arg(numeroZarvo)
                                  .arg(falha.descricao));
        resultado = { false, falha.numero, falha.descricao };
    }
    // Runs on both paths, after a full load and after a caught failure. Members the steps write
    // directly, such as m_AceitaLeitor and m_Modelo, do not go through this copy.
    m_Configuracao = std::move(c);
    return resultado;
}

void CZarvo::lerConfiguracoesSistema(ConfiguracaoZarvo &c, const Registros &r)
{
    // Without a settings row the fields keep their former values for the moment; lerListaOffline
    // then ends the load for the same empty result.
    if (r.vazio())
        return;
    const LinhaTabelaZarvo l(r);
    c.VersaoSedmara = l.simOu("Variacao11", false);
    c.LiberaSaidaVisita = l.simOu("LiberaSaidaVisita", false);
    // Goes straight to the object and not to c; Null counts as 2.
    QtdeTemplatesBio = l.numeroOu<qint16>("QtdeTemplatesBio", 2);
    c.PermissaoEntrada = l.simOu("PermissaoEntrada", false);
}

namespace {

// The row of that location among all of them, or none.
std::optional<Registros> linhaLocal(const Registros &locais, qint32 codigo)
{
    // The search moves the cursor, so it works on its own copy. The copy returned stands on the
    // row found, ready for LinhaTabelaZarvo, and the first row with the code wins.
    Registros r = locais;
    for (r.primeiro(); !r.eof(); r.proximo())
        if (!r.nulo(QStringLiteral("COD_LOCAL"))
            && r.inteiro(QStringLiteral("COD_LOCAL")) == codigo)
            return r;
    return std::nullopt;
}

// A location without a row asks for no password, but a row whose SolicitarSenha is Null ends the
// load.
bool solicitaSenha(const Registros &locais, qint32 local)
{
    // Held in a variable because LinhaTabelaZarvo refers to it while it reads.
    const std::optional<Registros> r = linhaLocal(locais, local);
    return r && LinhaTabelaZarvo(*r).sim("SolicitarSenha");
}

// A location column: -1 and no password when Null, else the location and its
// password rule.
std::pair<qint32, bool> local(
    const Registros &locais, const LinhaTabelaZarvo &l, const char *coluna)
{
    if (l.nulo(coluna))
        return { -1, false };
    // A code that no row has is still kept as the location; just its password rule falls back to
    // false.
    const auto codigo = l.numero<qint32>(coluna);
    return { codigo, solicitaSenha(locais, codigo) };
}

} // namespace

void CZarvo::lerLinhaZarvo(
    ConfiguracaoZarvo &c, quint8 numeroZarvo, LeiturasCarga &lidas, const Registros &locais)
{
    const Registros r
        = consultar(lidas, LeiturasCarga::Zarvo(), LeiturasCarga::ValoresZarvo(numeroZarvo));
    // A terminal without its row has no settings to run with: the load fails
    // (a message box here would stop the polling of every terminal).
    if (r.vazio())
        throw FalhaCarga { ErroSemZarvo,
            QStringLiteral("%1 (Zarvo %2)")
                .arg(modInternacional::CarregarTexto(2608))
                .arg(numeroZarvo) };
    const LinhaTabelaZarvo l(r);
    // Taken from the row, not from the argument; the INI switches, the card prefix and the siren
    // times are later looked up by this number.
    c.Numero = l.numero<quint8>("Numero");
    c.Nome = l.texto("Descricao");
    c.Zarvo2 = l.sim("Zarvo2");
    // Both -1 and 1 count as true, and Null or another number gives 0. Null is tested first
    // because inteiro would end the load on it.
    c.LogicaSensor = !l.nulo("LogicaSensor")
            && (l.inteiro("LogicaSensor") == -1 || l.inteiro("LogicaSensor") == 1)
        ? 1
        : 0;
    c.AntiPassbackHabilitado = l.sim("AntiPassback");
    // Null becomes midnight, 00:00; of a stored date and time just the time of day is kept.
    c.TempoAvaliarAntiPassback = l.nulo("TempoAvaliarAntiPassback")
        ? QTime(0, 0)
        : l.dataHora("TempoAvaliarAntiPassback").time();
    c.ControlarEntradas = l.sim("ControlarEntradas");
    c.SolicitarSenha = l.sim("Senha");
    c.ControleSemSenha = l.numero<qint32>("ControleSemSenha");
    c.ExibirFoto = l.sim("ExibirFoto");
    c.TecladoHabilitado = l.sim("AceitaTeclado");
    c.Leitor1Habilitado = l.sim("Leitor1Habilitado");
    // Indexed by reader number, 1 or 2. reiniciarSegundoGrupo sets the same entries again near the
    // end of the load.
    m_AceitaLeitor[1] = c.Leitor1Habilitado;
    const auto verdadeiro = [&](const char *coluna) {
        return l.simOu(coluna, false);
    };
    // Reader 2 also counts as enabled by the kind of terminal, whatever its own column says; for
    // these same kinds lerLocais can derive its locations from reader 1.
    c.Leitor2Habilitado = verdadeiro("Leitor2Habilitado") || verdadeiro("Urna")
        || verdadeiro("BalcaoBidirecional") || verdadeiro("ColetorUrna");
    m_AceitaLeitor[2] = c.Leitor2Habilitado;

    lerLocais(c, l, locais);
    // Both door numbers must be set before lerPortas, which decides by them which door columns to
    // read and may change Leitor1Porta.
    c.Leitor1Porta = l.numero<qint32>("Leitor1Porta");
    c.Leitor2Porta = l.numero<qint32>("Leitor2Porta");

    lerPortas(c, l);
    c.Leitor1NegaVisitante = l.sim("Leitor1NegaVisitante");
    c.Leitor2NegaVisitante = l.sim("Leitor2NegaVisitante");
    c.UsaBiometria = l.sim("UsaBiometria");
    c.EquipamentoBiometria = l.numero<qint32>("EquipamentoBiometria");
    c.LumoEnviaTemplates = l.sim("LumoEnviaTemplates");
    c.LumoPermiteCadastramento = l.sim("LumoPermiteCadastramento");
    c.LumoRecebeTemplates = l.sim("LumoRecebeTemplates");
    c.LumoTransmissaoDeCadastros = l.sim("LumoTransmissaoDeCadastros");
    c.HabilitaVerificacao = l.simOu("HabilitaVerificacao", false);
    c.HabilitaIdentificacao = l.simOu("HabilitaIdentificacao", false);
    c.HabMsgVerLeitor2 = l.sim("HabMsgVerLeitor2");
    c.SinalizacaoSonora = l.simOu("HabSinalizacaoSonora", false) ? 1 : 0;
    c.SensorViolacao = l.simOu("HabSensorViolacao", false) ? 1 : 0;
    c.BotaoExternoColetor = l.numeroOu<qint16>("BotaoExternoColetor", 0);
    // The column is looked at only when enrolment at the terminal is allowed; otherwise, or on
    // Null, the card is the text "0".
    c.CartaoMaster = c.LumoPermiteCadastramento && !l.nulo("CartaoMaster") ? l.texto("CartaoMaster")
                                                                           : QStringLiteral("0");
    lerCatracaEMensagens(c, l);
}

// Reader 1 from its columns; reader 2 by the kind of terminal (Null counts as
// false in these tests).
void CZarvo::lerLocais(ConfiguracaoZarvo &c, const LinhaTabelaZarvo &l, const Registros &locais)
{
    std::tie(c.Leitor1Local, c.Leitor1LocalSolicitarSenha) = local(locais, l, "Leitor1Local");
    std::tie(c.Leitor1AcessoA, c.Leitor1AcessoASolicitarSenha) = local(locais, l, "Leitor1AcessoA");
    // With reader 1 leading from location 3 to 5, this case gives reader 2 also 3 to 5, and the
    // next one 5 to 3. ColetorUrna is not tested here, so a terminal with that flag alone takes
    // the opposite way even when CatUnidirecional is set.
    if ((l.simOu("Urna", false) || l.simOu("BalcaoBidirecional", false))
        && l.simOu("CatUnidirecional", false)) {
        // Reader 2 leads the same way as reader 1.
        c.Leitor2Local = c.Leitor1Local;
        c.Leitor2LocalSolicitarSenha = c.Leitor1LocalSolicitarSenha;
        c.Leitor2AcessoA = c.Leitor1AcessoA;
        c.Leitor2AcessoASolicitarSenha = c.Leitor1AcessoASolicitarSenha;
    } else if (l.simOu("Urna", false) || l.simOu("BalcaoBidirecional", false)
        || l.simOu("ColetorUrna", false)) {
        // Reader 2 leads the opposite way.
        c.Leitor2Local = c.Leitor1AcessoA;
        c.Leitor2LocalSolicitarSenha = c.Leitor1AcessoASolicitarSenha;
        c.Leitor2AcessoA = c.Leitor1Local;
        c.Leitor2AcessoASolicitarSenha = c.Leitor1LocalSolicitarSenha;
    } else {
        // In the remaining case reader 2 has columns of its own, with the same Null rule as reader
        // 1.
        std::tie(c.Leitor2Local, c.Leitor2LocalSolicitarSenha) = local(locais, l, "Leitor2Local");
        std::tie(c.Leitor2AcessoA, c.Leitor2AcessoASolicitarSenha)
            = local(locais, l, "Leitor2AcessoA");
    }
}

void CZarvo::lerPortas(ConfiguracaoZarvo &c, const LinhaTabelaZarvo &l)
{
    // A door is in use when either reader is assigned to it. Its columns are then required, so a
    // Null ends the load; for a door not in use they are not read at all.
    if (c.Leitor1Porta == 1 || c.Leitor2Porta == 1) {
        c.Porta1Sensor = entradaSensor(l.inteiro("Sensor1"));
        c.Porta1Rele = l.numero<quint8>("Rele1");
        c.TempoPorta1Aberta = l.numero<quint8>("TempoPorta1Aberta");
        c.AcionaBipPorta1 = l.sim("AcionaBipPorta1");
        c.Porta1TempoRele = l.numero<quint8>("TempoPorta1");
    } else {
        // c starts as a copy of the former settings, so a door no longer in use must be cleared or
        // its old sensor and relay would stay.
        c.Porta1Sensor = c.Porta1Rele = c.TempoPorta1Aberta = c.Porta1TempoRele = 0;
        c.AcionaBipPorta1 = false;
        if (c.VersaoSedmara) {
            // With that variant a terminal without a configured door drives
            // door 1 on relay 1 from reader 1.
            c.Porta1Rele = 1;
            c.Porta1TempoRele = 1;
            // Changes what the row said: the door 2 test below and the door state set in
            // reiniciarPrimeiroGrupo both work with this 1.
            c.Leitor1Porta = 1;
        }
    }
    if (c.Leitor1Porta == 2 || c.Leitor2Porta == 2) {
        c.Porta2Sensor = entradaSensor(l.inteiro("Sensor2"));
        c.Porta2Rele = l.numero<quint8>("Rele2");
        c.TempoPorta2Aberta = l.numero<quint8>("TempoPorta2Aberta");
        c.AcionaBipPorta2 = l.sim("AcionaBipPorta2");
        c.Porta2TempoRele = l.numero<quint8>("TempoPorta2");
    } else {
        c.Porta2Sensor = c.Porta2Rele = c.TempoPorta2Aberta = c.Porta2TempoRele = 0;
        c.AcionaBipPorta2 = false;
    }
}

void CZarvo::lerCatracaEMensagens(ConfiguracaoZarvo &c, const LinhaTabelaZarvo &l)
{
    c.Catraca = l.sim("Catraca");
    c.TempoAcionamentoCatraca = l.numero<quint8>("TempoAcionamentoCatraca");
    c.CatracaInvertida = l.sim("CatracaInvertida");
    c.CatracaSaidaLib = l.sim("CatracaSaidaLib");
    c.CatracaUrna = l.sim("Urna");
    c.CatracaUnidirecional = l.sim("CatUnidirecional");
    // DecodificarBilheteOFF uses this with CatracaInvertida: in serial mode, when both are set, it
    // swaps the direction of the stored records it decodes.
    c.BalcaoBidirecional = l.sim("BalcaoBidirecional");
    c.IsTorniquete = l.simOu("Torniquete", false);
    // The column counts from 0 and the field from 1, which leaves 0 for Null: a stored 0 becomes 1
    // and a stored 1 becomes 2. The range is checked on the sum, so 32767 ends the load instead of
    // wrapping.
    c.ReleLeitor1Torniquete = l.nulo("ReleLeitor1")
        ? 0
        : LinhaTabelaZarvo::cabe<qint16>("ReleLeitor1", l.inteiro("ReleLeitor1") + 1);
    c.ReleLeitor2Torniquete = l.nulo("ReleLeitor2")
        ? 0
        : LinhaTabelaZarvo::cabe<qint16>("ReleLeitor2", l.inteiro("ReleLeitor2") + 1);
    c.TorniqueteZarvo2 = l.simOu("TorniqueteZarvo2", false);
    c.ColetorUrna = l.sim("ColetorUrna");
    c.TempoAcionamentoColetorUrna = l.numero<quint8>("TempoAcionamentoColetorUrna");
    c.MensagemPadrao = mensagem(l, "MsgPadraoL1", "MsgPadraoL2", "AlPadraoL1", "AlPadraoL2");
    c.MensagemLiberado
        = mensagem(l, "MsgLiberadoL1", "MsgLiberadoL2", "AlLiberadoL1", "AlLiberadoL2");
    c.MensagemNegado = mensagem(l, "MsgNegadoL1", "MsgNegadoL2", "AlNegadoL1", "AlNegadoL2");

    // Key i is bit i + 1; bit 0 is not used. Null enables no key.
    const qint64 funcoes = l.inteiroOu("FuncoesHabilitadas", 0);
    // Has to be cleared first, since the loop only ever turns it on and c still carries the value
    // of the former load.
    c.PossuiFuncaoHabilitada = false;
    for (int i = 0; i < 10; ++i) {
        // A value of 6 has bits 1 and 2 set and enables keys 0 and 1; a value of 1 enables none.
        const qint64 bit = qint64(1) << (i + 1);
        c.FuncoesHabilitadas[std::size_t(i)] = (funcoes & bit) == bit;
        c.PossuiFuncaoHabilitada = c.PossuiFuncaoHabilitada || c.FuncoesHabilitadas[std::size_t(i)];
    }
    c.ReleSirene = l.numero<quint8>("ReleSirene");
    c.DuracaoSirene = l.numero<quint8>("DuracaoSirene");
    c.EfetuaBaixaAutomatica[1] = l.sim("Leitor1BaixaAutomatica");
    c.EfetuaBaixaAutomatica[2] = l.sim("Leitor2BaixaAutomatica");
    // Blank text has to be caught here as well as Null, because the numeric read would end the
    // load on it with a type mismatch.
    c.DigitosVariaveis
        = l.nulo("DigitosVariaveis") || l.texto("DigitosVariaveis").trimmed().isEmpty()
        ? 0
        : l.numero<qint32>("DigitosVariaveis");
    // lerPrefixoCartao adds this to the prefix length, so it must be read before that step;
    // LumoDarBaixa also sends it with a write-off.
    c.NumDigitos = l.numeroOu<quint8>("NumDigitos", 10);
    // Stored in m_Modelo, outside the copy, so it takes effect at once even if the load fails
    // later.
    m_Modelo.TipoLeitor = l.numeroOu<qint32>("TipoLeitor", 10);
    c.TipoCriptografia = l.numeroOu<qint32>("TipoCriptografia", 10);
    c.LocalArquivo = l.nulo("LocalArquivo") ? QStringLiteral("10") : l.texto("LocalArquivo");
    c.NaoValidaSentidoCartao = l.simOu("NaoValidaSentidoCartao", false);
}

void CZarvo::lerListaOffline(ConfiguracaoZarvo &c, const Registros &r)
{
    // Here an empty settings table ends the load, unlike in lerConfiguracoesSistema, which lets it
    // pass.
    if (r.vazio())
        throw FalhaCarga { ErroConfiguracoesSistema, modInternacional::CarregarTexto(2609) };
    // A Null also ends the load. The collection of stored records does not use this field:
    // lerModoColeta reads the column again for each collection.
    c.ListaOffline = LinhaTabelaZarvo(r).numero<qint32>("ListaOffline");
}

void CZarvo::lerNomesLocais(ConfiguracaoZarvo &c, const Registros &locais)
{
    const auto nome = [&](qint32 local) {
        const std::optional<Registros> r = linhaLocal(locais, local);
        // A code without a row gets the text for outside the controlled area; a row found with a
        // Null Descricao ends the load.
        return r ? LinhaTabelaZarvo(*r).texto("Descricao") : TextoForaAreaControle();
    };
    c.Leitor1NomeLocal = nome(c.Leitor1Local);
    c.Leitor2NomeLocal = nome(c.Leitor2Local);
}

void CZarvo::reiniciarPrimeiroGrupo(ConfiguracaoZarvo &c)
{
    m_Portas.ZarvoBloqueado[1] = m_Portas.ZarvoBloqueado[2] = false;
    m_Leitura.Pessoa[1].reset();
    m_Leitura.Pessoa[2].reset();
    // The index is the reader, not the door: 0 when the reader has a door assigned, 2 when it has
    // none. It therefore needs the door numbers as lerPortas left them.
    m_Portas.EstadoPorta[1] = c.Leitor1Porta != 0 ? 0 : 2;
    m_Portas.EstadoPorta[2] = c.Leitor2Porta != 0 ? 0 : 2;
    m_Portas.Bipando = false;
    m_Offline.JaRecolheuBilhetesOFF = false;
}

// The reader's getters fail without a settings row or on a Null: the load
// ends there, with the reader's error.
void CZarvo::lerLeitorConfiguracoes(ConfiguracaoZarvo &c, const Registros &configuracoes)
{
    CConfiguracoesBD leitor;
    // Works on the settings rows the load has already fetched, the same ones the other steps use.
    const bool lido = leitor.UsarConfiguracoes(configuracoes);
    // Builds the failure when called, not here, so the text is that of the getter that has just
    // failed.
    const auto falhou = [&] {
        return FalhaCarga { ErroValorNulo,
            QStringLiteral("Configuracoes: %1").arg(leitor.Erro().mensagem) };
    };
    if (!lido)
        throw falhou();
    // An empty optional means the getter failed, not that the switch is off. The load stops there,
    // so the fields below keep their former values.
    const std::optional<bool> segundos = leitor.GetHabilitarRelogioSegundos();
    if (!segundos)
        throw falhou();
    c.HabilitarRelogioSegundos = *segundos;
    const std::optional<bool> cadastro = leitor.GetHabilitarCadastroDigitaisBio();
    if (!cadastro)
        throw falhou();
    c.EfetuaPollingHamster = *cadastro;
    const std::optional<bool> sobrescrever = leitor.GetSobrescreverDigitaisBio();
    if (!sobrescrever)
        throw falhou();
    c.SobrescreverTemplate = *sobrescrever;
    const std::optional<quint8> intervalo = leitor.GetIntervaloBuscaTemplate();
    if (!intervalo)
        throw falhou();
    c.IntervaloTemplate = *intervalo;
    const std::optional<bool> webServer = leitor.GetDesabilitaWebServer();
    if (!webServer)
        throw falhou();
    c.DesabilitaWebServer = *webServer;
}

// The prefix and the card digits must stay within 17 digits; a longer prefix
// is dropped with a warning (the text speaks of 15, the test allows 17).
void CZarvo::lerPrefixoCartao(ConfiguracaoZarvo &c)
{
    // Text that is not a number is not an error: the prefix becomes a default NumeroDecimal.
    c.PrefixoCartao
        = NumeroDecimal::deTexto(modINI::LerConcatenar(c.Numero)).value_or(NumeroDecimal());
    // With 10 card digits a prefix of 7 digits stays, as 17 is still allowed; one of 8 makes 18
    // and is dropped.
    if (c.PrefixoCartao.texto().size() + c.NumDigitos > 17) {
        const QString aviso = modInternacional::CarregarTextoParametros(
            2610, { QStringLiteral("|1"), QString::number(c.Numero) });
        RegistroDebug::Gravar(aviso);
        // The load still succeeds: the caller learns of the dropped prefix from this list, not
        // from the result.
        m_AvisosCarga << aviso;
        c.PrefixoCartao = NumeroDecimal();
    }
}

void CZarvo::reiniciarSegundoGrupo(ConfiguracaoZarvo &c)
{
    m_Biometria.UltimoEnvioTemplate = m_contexto.Relogio().tick();
    // While this is false, BioDarBaixa writes a card off without sending the list of users who
    // need no finger.
    m_Biometria.BioPossuiListaSemDigital = false;
    m_AceitaLeitor[1] = c.Leitor1Habilitado;
    m_AceitaLeitor[2] = c.Leitor2Habilitado;
    // The reads taken and not decided end here, counted for the engine to
    // say: a card nobody answered is otherwise not told from one its
    // terminal never handed over.
    devolverCartaoSemDecisao();
    // Counted before the queue is cleared below, and added to the total of earlier loads. Empty
    // entries and events that carry no card are left out.
    m_LeiturasDescartadas += qint32(
        std::count_if(m_Fila.begin(), m_Fila.end(), [](const std::shared_ptr<CEvento> &e) {
            return e && LeituraCartao::CarregaCartao(e->TipoEvento);
        }));
    // The read in hand is counted apart from the queue, if its ticket was received and its type
    // carries a card. The flag must be tested before it is reset below.
    if (m_Linha.RecebeuTicketTCP && LeituraCartao::CarregaCartao(m_Leitura.tipoEntrada))
        ++m_LeiturasDescartadas;
    m_Leitura.VeioDaFila = false;
    m_Linha.RecebeuTicketTCP = false;
    m_Fila.clear();
    m_CartaoSemDecisao.reset();
}

// Up to 100 active siren times, three bytes each (hour, minute, days), then
// zeros up to 300 bytes.
void CZarvo::lerHorariosSirene(ConfiguracaoZarvo &c, LeiturasCarga &lidas)
{
    // Looks the times up by c.Numero, so the terminal's row must have been read first.
    const Registros r
        = consultar(lidas, LeiturasCarga::HorariosSirene(), LeiturasCarga::ValoresSirene(c.Numero));
    QByteArray buffer;
    // Another copy to walk through, because r is const and moving to the next row is not.
    Registros linhas = r;
    // The size test ends the loop once the buffer is full: after 100 rows it holds 300 bytes and
    // row 101 is not read.
    for (linhas.primeiro(); !linhas.eof() && buffer.size() < ComandoZarvo::TamanhoHorariosSirene;
         linhas.proximo()) {
        const LinhaTabelaZarvo l(linhas);
        const QTime hora = l.dataHora("Horario").time();
        // A time of 07:30 with DiasHabilitados 62 adds the bytes 7, 30 and 62. Seconds and the
        // date are dropped.
        buffer.append(char(hora.hour()));
        buffer.append(char(hora.minute()));
        buffer.append(char(l.numero<quint8>("DiasHabilitados")));
    }
    // Gives the buffer its fixed length whatever the number of rows: two times fill 6 bytes and
    // 294 zeros follow, and with no rows it is zeros throughout.
    c.BufferSirene = buffer.leftJustified(ComandoZarvo::TamanhoHorariosSirene, '\0', true);
}
