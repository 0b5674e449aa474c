/*
 * Loads, stores and validates provisional cards, each lent to a person for a period. Create binds
 * the table, columns and connection first, so that the same statements serve both the registration
 * table and the monitor's join. Names go into the SQL text from that binding, while values are
 * bound as parameters. Operations answer false on failure and leave the reason in m_erro; false
 * with an empty error means that no card was found or that the card is not valid.
 */
#include "CCartaoProvisorio.h"

#include "ChaveCartao.h"

#include <Conexao.h>
#include <Dialeto.h>

using platform::database::ErroBanco;
using platform::database::Registros;

const QString CCartaoProvisorio::TabelaCadastro = QStringLiteral("CartoesProvisorios");
const QString CCartaoProvisorio::CampoCodigoCadastro = QStringLiteral("COD_CARTAOPROVISORIO");
const QString CCartaoProvisorio::CampoNumeroCartaoCadastro = QStringLiteral("NumeroCartao");
const QString CCartaoProvisorio::CampoPessoaCadastro = QStringLiteral("COD_PESSOA");
const QString CCartaoProvisorio::CampoInicioCadastro = QStringLiteral("Inicio");
const QString CCartaoProvisorio::CampoFimCadastro = QStringLiteral("Fim");

// The inner join leaves out loans whose number has no row in Cartoes.
const QString CCartaoProvisorio::TabelaMonitor
    = QStringLiteral("CartoesProvisorios INNER JOIN Cartoes ON Cartoes.NUM_CARTAO = "
                     "CartoesProvisorios.NumeroCartao");
const QString CCartaoProvisorio::CampoCodigoMonitor = QStringLiteral("COD_CARTAOPROVISORIO");
const QString CCartaoProvisorio::CampoNumeroCartaoMonitor = QStringLiteral("CodigoDeBarras");
// The qualified name settles which table's column is meant in the join. The result is then read
// under the short name, which nomeNoResultado works out.
const QString CCartaoProvisorio::CampoPessoaMonitor
    = QStringLiteral("CartoesProvisorios.COD_PESSOA");
const QString CCartaoProvisorio::CampoInicioMonitor = QStringLiteral("Inicio");
const QString CCartaoProvisorio::CampoFimMonitor = QStringLiteral("Fim");

QString minutoNoBanco(const QDateTime &dt)
{
    // Null, bound as Null, as an invalid moment is.
    if (!dt.isValid())
        return QString();
    // Seconds are dropped: 08:30:45 is written as 08:30.
    const QTime t = dt.time();
    return platform::database::Dialeto::textoDataHora(dt.date(), QTime(t.hour(), t.minute()));
}

namespace {

// The name a column comes back under: the part after the first "." (up to
// the next one) of a qualified name.
QString nomeNoResultado(const QString &coluna)
{
    // "CartoesProvisorios.COD_PESSOA" gives "COD_PESSOA"; a name without a dot comes back
    // unchanged.
    const qsizetype ponto = coluna.indexOf(QLatin1Char('.'));
    if (ponto < 0)
        return coluna;
    return coluna.mid(ponto + 1).section(QLatin1Char('.'), 0, 0);
}

// A decimal whole number as the administration program writes a card number:
// digits, with a minus sign in front for a negative one.
bool numeroDecimal(const QString &texto)
{
    // An empty text and a lone "-" are refused, and only the digits 0 to 9 pass, not those of
    // other scripts.
    const QString t = texto.startsWith(QLatin1Char('-')) ? texto.mid(1) : texto;
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The number as the administration program writes it: in decimal, without
// leading zeros (the older program turned it into a number on its way to the
// statement), exact at any length.
QString emDecimal(const QString &texto)
{
    // The sign is set aside so that only the digits are converted. A text that cannot be converted
    // is kept as it is.
    if (texto.startsWith(QLatin1Char('-')))
        return QLatin1Char('-') + ChaveCartao::Numero(texto.mid(1)).value_or(texto.mid(1));
    return ChaveCartao::Numero(texto).value_or(texto);
}

ErroBanco naoNumero(const QString &texto)
{
    return ErroBanco::outro(QStringLiteral("the card number is not a number: \"%1\"").arg(texto));
}

} // namespace

void CCartaoProvisorio::Create(const QString &prmBdNomeTabela, const QString &prmBdCampoCodigo,
    const QString &prmBdCampoNumeroCartao, const QString &prmBdCampoPessoa,
    const QString &prmBdCampoInicio, const QString &prmBdCampoFim,
    platform::database::Conexao &prmConexao, qint32 prmSGBD)
{
    Create({ prmBdNomeTabela, prmBdCampoCodigo, prmBdCampoNumeroCartao, prmBdCampoPessoa,
        prmBdCampoInicio, prmBdCampoFim, &prmConexao, prmSGBD });
}

// Binding again drops the rules added before and leaves the monitor's mode, so
// AdicionarMetodoValidacao must be called after this.
void CCartaoProvisorio::Create(const Vinculo &vinculo)
{
    m_vinculo = vinculo;
    m_monitor = false;
    m_regras.clear();
}

void CCartaoProvisorio::CreateCadastro(platform::database::Conexao &conexao, qint32 sgbd)
{
    Create(TabelaCadastro, CampoCodigoCadastro, CampoNumeroCartaoCadastro, CampoPessoaCadastro,
        CampoInicioCadastro, CampoFimCadastro, conexao, sgbd);
}

// The monitor's mode takes card numbers as they are given, without the decimal check or
// conversion, and looks a card up without a moment even if its loan has ended.
void CCartaoProvisorio::CreateMonitor(platform::database::Conexao &conexao)
{
    Create(TabelaMonitor, CampoCodigoMonitor, CampoNumeroCartaoMonitor, CampoPessoaMonitor,
        CampoInicioMonitor, CampoFimMonitor, conexao, SGBDServidor);
    // Must follow Create, which sets it to false.
    m_monitor = true;
}

// The connection is only let go, not closed. Until the next Create, pronto refuses the operations
// that need it.
void CCartaoProvisorio::Destroy()
{
    while (!m_regras.empty())
        m_regras.pop_back();
    m_vinculo.conexao = nullptr;
}

// A clock that has been set replaces the system's, both for finding loans that have ended and for
// choosing when the rules apply.
QDateTime CCartaoProvisorio::agora() const
{
    return m_relogio ? m_relogio() : QDateTime::currentDateTime();
}

void CCartaoProvisorio::Limpar()
{
    m_codigo = 0;
    NumeroCartao = 0;
    Pessoa = 0;
    // One reading serves both ends, so the period starts out in order and passes the Inicio > Fim
    // test.
    Inicio = Fim = agora();
}

QString CCartaoProvisorio::colunas() const
{
    return QStringList { m_vinculo.campoCodigo, m_vinculo.campoNumero, m_vinculo.campoPessoa,
        m_vinculo.campoInicio, m_vinculo.campoFim }
        .join(QStringLiteral(", "));
}

// Storing and searching both go through here, so a number typed with leading zeros still finds the
// row saved without them.
QString CCartaoProvisorio::numeroNoBanco(const QString &numero) const
{
    return m_monitor ? numero : emDecimal(numero);
}

// Answers false so that a caller can record the error and return in one statement.
bool CCartaoProvisorio::falha(ErroBanco erro)
{
    m_erro = std::move(erro);
    return false;
}

// Clears the last error, then checks what the operation needs: comDatas for those that bind dates,
// comNumero for those that write the card's own number. CarregarPorCartao checks its number
// itself, since it comes as an argument.
bool CCartaoProvisorio::pronto(bool comDatas, bool comNumero)
{
    m_erro = {};
    if (m_vinculo.conexao == nullptr)
        return falha(ErroBanco::outro(QStringLiteral("the provisional card is not bound")));
    if (comDatas && !dataValida())
        return falha(
            ErroBanco::outro(QStringLiteral("unknown kind of database: %1").arg(m_vinculo.sgbd)));
    if (comNumero && !m_monitor && !numeroDecimal(NumeroCartao.toString()))
        return falha(naoNumero(NumeroCartao.toString()));
    return true;
}

bool CCartaoProvisorio::carregarLinha(
    const QString &sql, const QVariantList &valores, bool pessoaPorNomeCurto)
{
    const Registros r = m_vinculo.conexao->consultar(sql, valores);
    if (!r.ok())
        return falha(r.erro());
    // Finding no row is not an error: m_erro stays empty, which lets the caller tell it from a
    // failed query.
    if (r.vazio())
        return false;
    const QString pessoa
        = pessoaPorNomeCurto ? nomeNoResultado(m_vinculo.campoPessoa) : m_vinculo.campoPessoa;
    const QString inicio = nomeNoResultado(m_vinculo.campoInicio),
                  fim = nomeNoResultado(m_vinculo.campoFim);
    // The number only has to be among the columns and may be null; the code, the person and both
    // dates must have values.
    if (r.nulo(nomeNoResultado(m_vinculo.campoCodigo)) || r.nulo(pessoa) || r.nulo(inicio)
        || r.nulo(fim) || !r.temCampo(nomeNoResultado(m_vinculo.campoNumero)))
        return falha(ErroBanco::outro(QStringLiteral("a provisional card row lacks a value")));
    const QDateTime lidoInicio = r.dataHora(inicio), lidoFim = r.dataHora(fim);
    if (!lidoInicio.isValid() || !lidoFim.isValid())
        return falha(
            ErroBanco::outro(QStringLiteral("a provisional card row has no valid period")));
    // The fields are filled only after every check has passed, so a failed load leaves the card as
    // it was.
    m_codigo = qint32(r.inteiro(nomeNoResultado(m_vinculo.campoCodigo)));
    NumeroCartao = r.valor(nomeNoResultado(m_vinculo.campoNumero));
    Pessoa = qint32(r.inteiro(pessoa));
    Inicio = lidoInicio;
    Fim = lidoFim;
    Estado = EstadoCarregado;
    return true;
}

bool CCartaoProvisorio::CarregarPorCartao(
    const QString &prmNumeroCartao, const std::optional<QDateTime> &prmDataHora)
{
    if (!pronto(prmDataHora.has_value(), false))
        return false;
    if (!m_monitor && !numeroDecimal(prmNumeroCartao))
        return falha(naoNumero(prmNumeroCartao));
    const auto texto = [&] {
        QString sql = QStringLiteral("SELECT ") + colunas() + QStringLiteral(" FROM ")
            + m_vinculo.tabela + QStringLiteral(" WHERE ") + m_vinculo.campoNumero
            + QStringLiteral(" = ?");
        // The comparison is strict: a loan until 12:00 is no longer found when the bound minute is
        // 12:00.
        if (!m_monitor && !prmDataHora) {
            // A card lent until a moment already past lends nothing any more.
            // A record's own moment decides alone whose it is: a loan that has
            // ended since still covers what its borrower did during it.
            sql += QStringLiteral(" AND ") + m_vinculo.campoFim + QStringLiteral(" > ?");
        }
        if (prmDataHora) {
            // Both ends count. The moment is cut to the minute, so a record at 12:00:59 still
            // falls in a loan that ends at 12:00.
            sql += QStringLiteral(" AND (? BETWEEN ") + m_vinculo.campoInicio
                + QStringLiteral(" AND ") + m_vinculo.campoFim + QStringLiteral(")");
        }
        return sql;
    };
    // The values must follow the order of the "?" marks in the text: the number, then at most one
    // moment, as the two conditions exclude each other.
    QVariantList valores { numeroNoBanco(prmNumeroCartao) };
    if (!m_monitor && !prmDataHora)
        valores << aoMinuto(agora());
    if (prmDataHora)
        valores << minutoNoBanco(*prmDataHora);
    // The monitor asks at every card with the same binding: its text is made
    // once.
    if (m_monitor && prmDataHora) {
        // One text serves every object in the process. This holds because only CreateMonitor turns
        // this mode on, and it binds constant names; a binding that varied would need its own
        // text.
        static const QString monitor = texto();
        return carregarLinha(monitor, valores, true);
    }
    return carregarLinha(texto(), valores, true);
}

// Finds the row by its code alone, whether or not the loan has ended.
bool CCartaoProvisorio::Carregar(qint32 codigo)
{
    if (!pronto(false, false))
        return false;
    return carregarLinha(QStringLiteral("SELECT ") + colunas() + QStringLiteral(" FROM ")
            + m_vinculo.tabela + QStringLiteral(" WHERE ") + m_vinculo.campoCodigo
            + QStringLiteral(" = ?"),
        { codigo }, false);
}

bool CCartaoProvisorio::Incluir()
{
    if (!pronto(true, true))
        return false;
    // The code is left out of the columns: the database assigns it, and it is read back on the
    // same connection before another insert can take its place.
    const auto e = m_vinculo.conexao->executar(QStringLiteral("INSERT INTO ") + m_vinculo.tabela
            + QStringLiteral(" (") + m_vinculo.campoNumero + QStringLiteral(", ")
            + m_vinculo.campoPessoa + QStringLiteral(", ") + m_vinculo.campoInicio
            + QStringLiteral(", ") + m_vinculo.campoFim + QStringLiteral(") VALUES (?, ?, ?, ?)"),
        { numeroNoBanco(NumeroCartao.toString()), Pessoa, aoMinuto(Inicio), aoMinuto(Fim) });
    if (!e.ok())
        return falha(e.erro);
    ErroBanco erro;
    const qint64 codigo = m_vinculo.conexao->ultimoIdInserido(&erro);
    if (!erro.ok())
        return falha(erro);
    m_codigo = qint32(codigo);
    return true;
}

bool CCartaoProvisorio::Alterar()
{
    if (!pronto(true, true))
        return false;
    // The code goes last among the values because its "?" stands in the WHERE clause. Success
    // means that the statement ran; the number of rows it changed is not looked at.
    const auto e = m_vinculo.conexao->executar(QStringLiteral("UPDATE ") + m_vinculo.tabela
            + QStringLiteral(" SET ") + m_vinculo.campoNumero + QStringLiteral(" = ?, ")
            + m_vinculo.campoPessoa + QStringLiteral(" = ?, ") + m_vinculo.campoInicio
            + QStringLiteral(" = ?, ") + m_vinculo.campoFim + QStringLiteral(" = ? WHERE ")
            + m_vinculo.campoCodigo + QStringLiteral(" = ?"),
        { numeroNoBanco(NumeroCartao.toString()), Pessoa, aoMinuto(Inicio), aoMinuto(Fim),
            m_codigo });
    return e.ok() || falha(e.erro);
}

bool CCartaoProvisorio::Excluir(qint32 codigo)
{
    if (!pronto(false, false))
        return false;
    // -1 stands for the card held by this object; another value is deleted without being loaded
    // first.
    const auto e = m_vinculo.conexao->executar(QStringLiteral("DELETE FROM ") + m_vinculo.tabela
            + QStringLiteral(" WHERE ") + m_vinculo.campoCodigo + QStringLiteral(" = ?"),
        { codigo == -1 ? m_codigo : codigo });
    return e.ok() || falha(e.erro);
}

void CCartaoProvisorio::AdicionarMetodoValidacao(const QString &nomeTabela, const QString &clausula)
{
    // The rule is only kept here. Its SQL first reaches the database during validation, so a
    // mistake in the clause shows up there.
    m_regras.push_back({ nomeTabela, clausula });
}

// Uses the connection without testing it, so pronto must have succeeded first, as it has in
// ValidarCartaoProvisorio.
bool CCartaoProvisorio::consultarRegras()
{
    if (!m_monitor) {
        // A card that ended before today is only kept from meeting other
        // people's periods; the rules concern the cards still to be used.
        const QDate hoje = agora().date(), inicio = Inicio.date(), fim = Fim.date();
        // Whole days are compared. A loan from the 3rd to the 5th still meets the rules late on
        // the 5th, even if it ended that morning; from the 6th on it passes without them.
        if (!((hoje >= inicio && hoje <= fim) || hoje <= inicio))
            return true;
    }
    for (const CCP_MValidacao &regra : m_regras) {
        // A count can fail without leaving an error on the connection. One is made in that case,
        // since an empty error would read as a rule plainly broken.
        const auto linhas = regra.Validar(*m_vinculo.conexao, *this);
        // A rule that could not count cannot show the card valid.
        if (!linhas)
            return falha(m_vinculo.conexao->ultimoErro().ok() ? ErroBanco::outro(
                             QStringLiteral("the rule on %1 could not count").arg(regra.NomeTabela))
                                                              : m_vinculo.conexao->ultimoErro());
        // The first broken rule decides, and m_erro stays empty because the database did its work.
        if (*linhas > 0)
            return false;
    }
    return true;
}

bool CCartaoProvisorio::ValidarCartaoProvisorio()
{
    m_erro = {};
    const QString numero = NumeroCartao.toString();
    if (!m_monitor && !numeroDecimal(numero))
        return falha(naoNumero(numero));
    bool ehNumero = false;
    // numeroDecimal lets a minus sign through, so "-5" is refused here, without an error. A double
    // is exact enough for the sign, even when a long number loses digits.
    const double n = numero.toDouble(&ehNumero);
    if (ehNumero && n < 0)
        return false;
    if (Inicio > Fim)
        return false;
    // A card about to be deleted needs neither the overlap check nor the rules, so this answer
    // does not touch the database.
    if (Estado == EstadoExcluir)
        return true;
    if (!pronto(true, false))
        return false;
    // The same card lent to another person in a period that meets this one.
    const QString entre = QStringLiteral(" BETWEEN ") + m_vinculo.campoInicio
        + QStringLiteral(" AND ") + m_vinculo.campoFim;
    // Three cases make an overlap. Against a stored loan from 10:00 to 12:00, 11:00 to 13:00 meets
    // it by its start, 09:00 to 11:00 by its end, and 09:00 to 13:00 by enclosing it. Ends count,
    // so 12:00 to 14:00 meets it too. Start and end are bound twice, in the order of the "?"
    // marks.
    const Registros r
        = m_vinculo.conexao->consultar(QStringLiteral("SELECT COUNT(*) AS nRegistros FROM ")
                + m_vinculo.tabela + QStringLiteral(" WHERE ") + m_vinculo.campoNumero
                + QStringLiteral(" = ? AND ") + m_vinculo.campoPessoa
                + QStringLiteral(" <> ? AND ((?") + entre + QStringLiteral(") OR (?") + entre
                + QStringLiteral(") OR (? <= ") + m_vinculo.campoInicio
                + QStringLiteral(" AND ? >= ") + m_vinculo.campoFim + QStringLiteral("))"),
            { numeroNoBanco(numero), Pessoa, aoMinuto(Inicio), aoMinuto(Fim), aoMinuto(Inicio),
                aoMinuto(Fim) });
    if (!r.ok())
        return falha(r.erro());
    // A count gives a row even when it is zero, so an empty result is a failure and not a free
    // period.
    if (r.vazio())
        return falha(ErroBanco::outro(QStringLiteral("the overlap count returned no row")));
    if (r.inteiro(QStringLiteral("nRegistros")) > 0)
        return false;
    // The rules run last, once the period is known to be free.
    return consultarRegras();
}
