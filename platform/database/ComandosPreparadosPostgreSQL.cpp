#include "ComandosPreparadosPostgreSQL.h"

#include "LeitorPostgreSQL.h"
#include "ValoresPostgreSQL.h"

#include <QSqlError>

#include <libpq-fe.h>

#include <algorithm>

namespace platform::database {

namespace {

// The states after which a kept statement is of no further use: the server
// no longer knows it (a session reset), or its plan would now return rows
// of another shape (another station changed a table it reads).
constexpr auto EstadoSemComando = "26000";
constexpr auto EstadoOutroFormato = "0A000";

// As QtSql's PostgreSQL driver words and sorts a failed call: the session's
// last message with the state in brackets after it, as a statement error;
// the connection then tells a lost link apart (see Conexao).
ErroBanco erroComoQtSql(const char *oQueFalhou, const PGresult *r, pg_conn *sessao)
{
    QString mensagem = QString::fromUtf8(PQerrorMessage(sessao));
    QString estado;
    if (r) {
        estado = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        mensagem += QStringLiteral("(%1)").arg(estado);
    }
    return ErroBanco::de(QSqlError(QStringLiteral("QPSQL: ") + QLatin1String(oQueFalhou), mensagem,
                             QSqlError::StatementError, estado),
        Motor::PostgreSQL);
}

} // namespace

ComandosPreparadosPostgreSQL::ComandosPreparadosPostgreSQL(pg_conn *sessao, std::size_t limite)
    : m_sessao(sessao)
    , m_limite(limite)
{ }

ComandosPreparadosPostgreSQL::~ComandosPreparadosPostgreSQL() = default;

bool ComandosPreparadosPostgreSQL::aceita(const QString &sql, qsizetype valores) const
{
    // QtSql reads a forward query's rows one result at a time: while one is
    // under way the session takes no other statement.
    if (PQtransactionStatus(m_sessao) == PQTRANS_ACTIVE)
        return false;
    if (const Comando *c = guardado(sql))
        return c->marcadores == valores;
    // Several statements in one text run through QtSql's plain query, as
    // before, and so does a text whose markers the values do not fill (a
    // "?" in a comment of a text without values): QtSql runs the first and
    // words the error of the second.
    int marcadores = 0;
    bool varios = false;
    (void)textoPostgreSQL(sql, &marcadores, &varios);
    return !varios && marcadores == valores;
}

ComandosPreparadosPostgreSQL::Comando *ComandosPreparadosPostgreSQL::guardado(
    const QString &sql) const
{
    if (m_ultimo && sql == m_ultimoTexto)
        return m_ultimo;
    const auto kept = m_comandos.find(sql);
    if (kept == m_comandos.end())
        return nullptr;
    m_ultimoTexto = sql;
    m_ultimo = const_cast<Comando *>(&kept->second);
    return m_ultimo;
}

void ComandosPreparadosPostgreSQL::esquecer()
{
    m_ultimo = nullptr;
    m_ultimoTexto.clear();
    for (auto &[texto, comando] : m_comandos)
        m_descartados << comando.nome;
    m_comandos.clear();
}

void ComandosPreparadosPostgreSQL::descartar(const QString &sql, bool noServidor)
{
    m_ultimo = nullptr;
    m_ultimoTexto.clear();
    if (const auto kept = m_comandos.find(sql); kept != m_comandos.end()) {
        if (noServidor)
            m_descartados << kept->second.nome;
        m_comandos.erase(kept);
    }
}

void ComandosPreparadosPostgreSQL::liberarDescartados()
{
    // Outside a transaction only: there a failure ends nothing but itself.
    if (m_descartados.isEmpty() || PQtransactionStatus(m_sessao) != PQTRANS_IDLE)
        return;
    QByteArray sql;
    for (const QByteArray &nome : std::as_const(m_descartados))
        sql += QByteArrayLiteral("DEALLOCATE ") + nome + QByteArrayLiteral(";");
    PGresult *r = PQexec(m_sessao, sql.constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        qWarning("the database session could not free its unused statements: %s",
            PQresultErrorMessage(r));
    PQclear(r);
    // Whether they went or not, a name is never asked for again: new ones
    // are new names, and a session that lost them (a reset) holds none.
    m_descartados.clear();
}

ComandosPreparadosPostgreSQL::Comando *ComandosPreparadosPostgreSQL::preparar(
    const QString &sql, ErroBanco *erro)
{
    if (Comando *c = guardado(sql))
        return c;
    if (m_comandos.size() >= m_limite)
        esquecer();
    Comando novo;
    novo.nome = QByteArrayLiteral("portaris_") + QByteArray::number(++m_proximoNome);
    const QByteArray texto = textoPostgreSQL(sql, &novo.marcadores);
    PGresult *r = PQprepare(m_sessao, novo.nome.constData(), texto.constData(), 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        *erro = erroComoQtSql("Unable to prepare statement", r, m_sessao);
    PQclear(r);
    if (!ok)
        return nullptr;
    return &m_comandos.emplace(textoGuardado(sql), std::move(novo)).first->second;
}

void ComandosPreparadosPostgreSQL::lerCampos(Comando &c, const pg_result *r) const
{
    const int n = PQnfields(r);
    bool iguais = c.lidos && std::size_t(n) == c.oids.size();
    for (int i = 0; iguais && i < n; ++i)
        iguais = PQftype(r, i) == c.oids[std::size_t(i)];
    if (iguais)
        return;
    c.nomes.clear();
    c.indices.clear();
    c.oids.clear();
    c.tipos.clear();
    for (int i = 0; i < n; ++i) {
        const QString nome = QString::fromUtf8(PQfname(r, i));
        c.nomes << nome;
        c.indices.insert(nome, i);
        c.oids.push_back(PQftype(r, i));
        c.tipos << tipoColunaPostgreSQL(PQftype(r, i));
    }
    c.lidos = true;
}

ErroBanco ComandosPreparadosPostgreSQL::rodarUmaVez(const QString &sql, const QVariantList &valores,
    Registros *linhas, int *afetadas, QByteArray *estado)
{
    liberarDescartados();
    ErroBanco erro;
    Comando *c = preparar(sql, &erro);
    if (!c)
        return erro;
    // The server would call a wrong count of values a broken protocol,
    // which reads as a lost link (aceita lets no such text in).
    if (c->marcadores != valores.size())
        return ErroBanco::outro(QStringLiteral("wrong number of values for the statement"));
    const ParametrosPostgreSQL p(valores);
    const ResultadoPg r(PQexecPrepared(m_sessao, c->nome.constData(), p.quantidade(),
        p.ponteiros.data(), p.tamanhos.data(), p.formatos.data(), 0));
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        *estado = QByteArray(r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr);
        return erroComoQtSql("Unable to create query", r.get(), m_sessao);
    }
    if (afetadas)
        *afetadas = QByteArray(PQcmdTuples(r.get())).toInt();
    if (linhas)
        lerLinhas(*c, r.get(), linhas);
    return {};
}

void ComandosPreparadosPostgreSQL::lerLinhas(
    Comando &c, const pg_result *r, Registros *linhas) const
{
    lerCampos(c, r);
    const int n = int(c.tipos.size());
    const int total = PQntuples(r);
    linhas->m_linhas.reserve(total);
    for (int l = 0; l < total; ++l) {
        QList<QVariant> linha;
        linha.reserve(n);
        for (int col = 0; col < n; ++col)
            linha << valorColunaPostgreSQL(r, l, col, c.tipos.at(col));
        linhas->m_linhas << std::move(linha);
    }
    linhas->m_nomes = c.nomes;
    linhas->m_indices = c.indices;
}

ErroBanco ComandosPreparadosPostgreSQL::consultarJuntos(
    const std::vector<std::pair<QString, QVariantList>> &leituras, std::vector<Registros> &r)
{
    r.clear();
    liberarDescartados();
    if (m_comandos.size() + leituras.size() > m_limite)
        esquecer();
    liberarDescartados();
    if (PQenterPipelineMode(m_sessao) != 1)
        return erroComoQtSql("Unable to send statements together", nullptr, m_sessao);
    // What the pipeline holds, in the order of its results: a statement's
    // preparation (novo) or its run.
    struct Passo
    {
        const QString *sql;
        bool novo;
    };
    std::vector<Passo> passos;
    bool enviado = true;
    for (const auto &[sql, valores] : leituras) {
        Comando *c = guardado(sql);
        if (!c) {
            Comando novo;
            novo.nome = QByteArrayLiteral("portaris_") + QByteArray::number(++m_proximoNome);
            const QByteArray texto = textoPostgreSQL(sql, &novo.marcadores);
            enviado = enviado
                && PQsendPrepare(m_sessao, novo.nome.constData(), texto.constData(), 0, nullptr)
                    == 1;
            c = &m_comandos.emplace(textoGuardado(sql), std::move(novo)).first->second;
            passos.push_back({ &sql, true });
        }
        const ParametrosPostgreSQL p(valores);
        enviado = enviado && c->marcadores == valores.size()
            && PQsendQueryPrepared(m_sessao, c->nome.constData(), p.quantidade(),
                   p.ponteiros.data(), p.tamanhos.data(), p.formatos.data(), 0)
                == 1;
        passos.push_back({ &sql, false });
        if (!enviado)
            break;
    }
    enviado = PQpipelineSync(m_sessao) == 1 && enviado;
    ErroBanco erro;
    if (!enviado)
        erro = erroComoQtSql("Unable to send statements together", nullptr, m_sessao);
    // Every result is read up to the pipeline's end, whatever failed: the
    // session is then as it was before.
    std::vector<Registros> lidos;
    std::vector<QString> semPreparo;
    for (const Passo &passo : passos) {
        ResultadoPg resultado(PQgetResult(m_sessao));
        if (!resultado) {
            if (erro.ok())
                erro = erroComoQtSql("Unable to read statements sent together", nullptr, m_sessao);
            break;
        }
        const ExecStatusType status = PQresultStatus(resultado.get());
        const bool bom = passo.novo ? status == PGRES_COMMAND_OK : status == PGRES_TUPLES_OK;
        // The first read that failed, in its preparation (which takes the
        // table's lock too) or its run, has its own error for its answer,
        // as a run alone would have had it (a lock not had: not waited for
        // twice); those after it were not run.
        if (!bom && erro.ok()) {
            erro = erroComoQtSql("Unable to create query", resultado.get(), m_sessao);
            lidos.emplace_back(erro);
        }
        if (!bom && passo.novo)
            semPreparo.push_back(*passo.sql);
        if (bom && !passo.novo) {
            Registros linhas;
            if (Comando *c = guardado(*passo.sql))
                lerLinhas(*c, resultado.get(), &linhas);
            lidos.push_back(std::move(linhas));
        }
        // Each statement's results end with none.
        while (ResultadoPg resto { PQgetResult(m_sessao) })
            ;
    }
    for (;;) {
        ResultadoPg fim(PQgetResult(m_sessao));
        if (!fim || PQresultStatus(fim.get()) == PGRES_PIPELINE_SYNC)
            break;
    }
    const bool saiu = PQexitPipelineMode(m_sessao) == 1;
    if (!saiu && erro.ok())
        erro = erroComoQtSql("Unable to leave the statements sent together", nullptr, m_sessao);
    if (!erro.ok()) {
        // Whatever the server made of them, the statements of a failed
        // pipeline are prepared anew when next run.
        for (const auto &[sql, valores] : leituras)
            descartar(
                sql, std::find(semPreparo.begin(), semPreparo.end(), sql) == semPreparo.end());
        r = std::move(lidos);
        return erro;
    }
    if (lidos.size() != leituras.size())
        return ErroBanco::outro(QStringLiteral("statements sent together went unanswered"));
    r = std::move(lidos);
    return {};
}

ErroBanco ComandosPreparadosPostgreSQL::rodar(
    const QString &sql, const QVariantList &valores, Registros *linhas, int *afetadas)
{
    QByteArray estado;
    ErroBanco e = rodarUmaVez(sql, valores, linhas, afetadas, &estado);
    if (e.ok() || (estado != EstadoSemComando && estado != EstadoOutroFormato))
        return e;
    // The kept statement is of no use now. Outside a transaction nothing of
    // it ran: it is prepared anew and runs once more.
    descartar(sql, estado != EstadoSemComando);
    if (PQtransactionStatus(m_sessao) != PQTRANS_IDLE)
        return e;
    if (linhas)
        *linhas = Registros();
    estado.clear();
    return rodarUmaVez(sql, valores, linhas, afetadas, &estado);
}

Registros ComandosPreparadosPostgreSQL::consultar(const QString &sql, const QVariantList &valores)
{
    Registros r;
    if (ErroBanco e = rodar(sql, valores, &r, nullptr); !e.ok())
        return Registros(std::move(e));
    return r;
}

ErroBanco ComandosPreparadosPostgreSQL::executar(
    const QString &sql, const QVariantList &valores, int *linhasAfetadas)
{
    *linhasAfetadas = -1;
    return rodar(sql, valores, nullptr, linhasAfetadas);
}

} // namespace platform::database
