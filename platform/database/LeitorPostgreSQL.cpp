#include "LeitorPostgreSQL.h"

#include "Conexao.h"
#include "Registros.h"
#include "ValoresPostgreSQL.h"
#include "VigiaLeitura.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlError>

#include <libpq-fe.h>

#include <poll.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform::database {

namespace {

constexpr auto NomeCursor = "portaris_leitura";
// A small first block gives a report's short levels their rows at once; the
// later ones are large enough that a fetch's round trip is lost in its rows.
constexpr int PrimeiroBloco = 512;
constexpr int BlocoCheio = 8192;
// Sessions kept for later readers: a report's levels, and a few over.
constexpr std::size_t SessoesGuardadas = 8;
// How long a cancelled statement may take to end on the server before its
// session is closed instead: a stop is the operator's, who waits for it.
constexpr std::chrono::milliseconds EsperaCancelamento { 500 };

ErroBanco erroPg(const PGresult *resultado, pg_conn *sessao)
{
    const char *estado = resultado ? PQresultErrorField(resultado, PG_DIAG_SQLSTATE) : nullptr;
    const char *texto = resultado ? PQresultErrorMessage(resultado) : PQerrorMessage(sessao);
    const bool perdida = PQstatus(sessao) != CONNECTION_OK;
    return ErroBanco::de(
        QSqlError(QString(), QString::fromUtf8(texto).trimmed(),
            perdida || !estado ? QSqlError::ConnectionError : QSqlError::StatementError,
            QString::fromLatin1(estado ? estado : "")),
        Motor::PostgreSQL);
}

// A statement that returns nothing, run to its end.
bool comandoPg(pg_conn *sessao, const char *sql, ErroBanco &erro)
{
    const ResultadoPg r(PQexec(sessao, sql));
    if (PQresultStatus(r.get()) == PGRES_COMMAND_OK)
        return true;
    erro = erroPg(r.get(), sessao);
    return false;
}

// The results still on their way, read and dropped.
void esvaziarSessao(pg_conn *sessao)
{
    while (PGresult *r = PQgetResult(sessao))
        PQclear(r);
}

// Waits up to ms for the session's socket to have something to read.
void esperarSocket(pg_conn *sessao, int ms)
{
    pollfd p {};
    p.fd = PQsocket(sessao);
    p.events = POLLIN;
    (void)::poll(&p, 1, ms);
}

} // namespace

void FecharSessaoPg::operator()(pg_conn *sessao) const
{
    PQfinish(sessao);
}

void LiberarResultadoPg::operator()(pg_result *resultado) const
{
    PQclear(resultado);
}

SessoesLeitura::SessoesLeitura(const ParametrosConexao &p, const QString &modoTls)
{
    // The same place, login and link protection as the connection's own
    // session; passed as separate values, so no setting can add options.
    QString host = p.local.trimmed();
    QString porta;
    static const QRegularExpression comPorta(QStringLiteral("^(.*):(\\d{1,5})$"));
    if (const auto m = comPorta.match(host); m.hasMatch()) {
        host = m.captured(1);
        porta = m.captured(2);
    }
    const auto opcao = [this](const char *chave, const QString &valor) {
        if (valor.isEmpty())
            return;
        m_chaves << QByteArray(chave);
        m_valores << valor.toUtf8();
    };
    opcao("host", host);
    opcao("port", porta);
    opcao("dbname", p.banco);
    opcao("user", p.usuario);
    opcao("password", p.senha);
    opcao("connect_timeout", QStringLiteral("15"));
    opcao("application_name", ParametrosConexao::nomeAplicacao(p.maquina));
    opcao("client_encoding", QStringLiteral("UTF8"));
    opcao("sslmode", modoTls);
    opcao("sslrootcert", p.arquivoCA);
    // The connection's own settings but its statement limit: a report's
    // read of a million records sorts them all before its first row, longer
    // than any limit fit for one step of a window, and is the operator's to
    // wait for or stop; the lock limit stays, so a read never waits on
    // another session for ever. A cursor planned for its whole result, as
    // the plain statement is, rather than for its first tenth.
    m_ajustes = QStringLiteral("SET datestyle = 'ISO, YMD'; SET lock_timeout = %1; "
                               "SET statement_timeout = 0; SET cursor_tuple_fraction = 1")
                    .arg(std::max(0, p.esperaBloqueioMs))
                    .toLatin1();
}

SessoesLeitura::~SessoesLeitura() = default;

SessaoPg SessoesLeitura::abrir(ErroBanco &erro) const
{
    std::vector<const char *> chaves;
    std::vector<const char *> valores;
    for (qsizetype i = 0; i < m_chaves.size(); ++i) {
        chaves.push_back(m_chaves.at(i).constData());
        valores.push_back(m_valores.at(i).constData());
    }
    chaves.push_back(nullptr);
    valores.push_back(nullptr);
    SessaoPg sessao(PQconnectdbParams(chaves.data(), valores.data(), 0));
    if (!sessao) {
        erro = ErroBanco::outro(
            QStringLiteral("out of memory for a database session"), TipoErro::ConexaoPerdida);
        return {};
    }
    if (PQstatus(sessao.get()) != CONNECTION_OK) {
        erro = ErroBanco::outro(
            QString::fromUtf8(PQerrorMessage(sessao.get())).trimmed(), TipoErro::ConexaoPerdida);
        return {};
    }
    if (!comandoPg(sessao.get(), m_ajustes.constData(), erro))
        return {};
    return sessao;
}

SessaoPg SessoesLeitura::tomar(ErroBanco &erro)
{
    {
        const QMutexLocker trava(&m_trava);
        if (!m_livres.empty()) {
            SessaoPg s = std::move(m_livres.back());
            m_livres.pop_back();
            return s;
        }
    }
    return abrir(erro);
}

void SessoesLeitura::devolver(SessaoPg sessao)
{
    if (!sessao || PQstatus(sessao.get()) != CONNECTION_OK
        || PQtransactionStatus(sessao.get()) != PQTRANS_IDLE)
        return;
    const QMutexLocker trava(&m_trava);
    if (!m_encerrada && m_livres.size() < SessoesGuardadas)
        m_livres.push_back(std::move(sessao));
}

void SessoesLeitura::encerrar()
{
    std::vector<SessaoPg> livres;
    {
        const QMutexLocker trava(&m_trava);
        m_encerrada = true;
        livres.swap(m_livres);
    }
}

QByteArray LeitorPostgreSQL::comMarcadoresNumerados(const QString &sql)
{
    return textoPostgreSQL(sql);
}

LeitorPostgreSQL::LeitorPostgreSQL(std::shared_ptr<SessoesLeitura> sessoes, SessaoPg sessao)
    : m_sessoes(std::move(sessoes))
    , m_sessao(std::move(sessao))
{ }

std::unique_ptr<LeitorPostgreSQL> LeitorPostgreSQL::abrir(std::shared_ptr<SessoesLeitura> sessoes,
    const QString &sql, const QVariantList &valores, ErroBanco &erro)
{
    SessaoPg sessao;
    // A kept session the server has let go meanwhile (a restart, an
    // administrator) fails its first statement: the next one is tried, and
    // at the end a new one.
    for (std::size_t tentativa = 0; !sessao; ++tentativa) {
        sessao = sessoes->tomar(erro);
        if (!sessao)
            return {};
        if (comandoPg(sessao.get(), "BEGIN", erro))
            break;
        if (PQstatus(sessao.get()) == CONNECTION_OK || tentativa > SessoesGuardadas)
            return {};
        sessao.reset();
    }
    erro = {};
    std::unique_ptr<LeitorPostgreSQL> leitor(
        new LeitorPostgreSQL(std::move(sessoes), std::move(sessao)));
    pg_conn *s = leitor->m_sessao.get();

    // Every value travels apart from the statement, as the connection's
    // kept statements send it.
    const ParametrosPostgreSQL p(valores);
    const QByteArray declaracao = QByteArrayLiteral("DECLARE ") + NomeCursor
        + QByteArrayLiteral(" NO SCROLL CURSOR FOR ") + comMarcadoresNumerados(sql);
    {
        const ResultadoPg r(PQexecParams(s, declaracao.constData(), p.quantidade(), p.tipos.data(),
            p.ponteiros.data(), p.tamanhos.data(), p.formatos.data(), 0));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
            erro = erroPg(r.get(), s);
            return {};
        }
    }
    leitor->m_tamanhoBloco = PrimeiroBloco;
    if (!leitor->pedirBloco(erro) || !leitor->receberBloco(erro))
        return {};
    const int campos = PQnfields(leitor->m_bloco.get());
    for (int c = 0; c < campos; ++c) {
        leitor->m_nomes << QString::fromUtf8(PQfname(leitor->m_bloco.get(), c));
        leitor->m_tipos << tipoColunaPostgreSQL(PQftype(leitor->m_bloco.get(), c));
    }
    return leitor;
}

LeitorPostgreSQL::~LeitorPostgreSQL()
{
    encerrar();
}

void LeitorPostgreSQL::encerrar()
{
    if (!m_sessao)
        return;
    m_bloco.reset();
    // A block asked for and not taken is read to its end, and the read's
    // transaction closed, so that the session can serve the next reader.
    if (m_pedido)
        esvaziarSessao(m_sessao.get());
    m_pedido = false;
    ErroBanco ignorado;
    if (PQtransactionStatus(m_sessao.get()) != PQTRANS_IDLE)
        (void)comandoPg(m_sessao.get(), "ROLLBACK", ignorado);
    m_sessoes->devolver(std::move(m_sessao));
}

bool LeitorPostgreSQL::pedirBloco(ErroBanco &erro)
{
    const QByteArray sql = QByteArrayLiteral("FETCH FORWARD ") + QByteArray::number(m_tamanhoBloco)
        + QByteArrayLiteral(" FROM ") + NomeCursor;
    if (!PQsendQuery(m_sessao.get(), sql.constData())) {
        erro = erroPg(nullptr, m_sessao.get());
        return false;
    }
    m_pedido = true;
    return true;
}

bool LeitorPostgreSQL::esperarBloco(ErroBanco &erro)
{
    if (!VigiaLeitura::ativa())
        return true;
    pg_conn *s = m_sessao.get();
    for (;;) {
        if (!PQconsumeInput(s)) {
            erro = erroPg(nullptr, s);
            return false;
        }
        // Asked after a block that came at once too: a read of many blocks
        // already on their way is stopped as soon as one that waits.
        if (!VigiaLeitura::continuar()) {
            cancelar();
            erro = VigiaLeitura::erroParada();
            return false;
        }
        if (!PQisBusy(s))
            return true;
        esperarSocket(s, VigiaLeitura::IntervaloMs);
    }
}

void LeitorPostgreSQL::cancelar()
{
    pg_conn *s = m_sessao.get();
    if (!m_pedido || !s)
        return;
    // A block already here is only read off: a cancel then could meet the
    // session's next statement.
    if (!PQisBusy(s)) {
        esvaziarSessao(s);
        m_pedido = false;
        return;
    }
    // A cancel that cannot be sent is the bounded wait's to settle: the
    // session is closed when the statement goes on.
    if (PGcancel *pedido = PQgetCancel(s)) {
        char motivo[256] = {};
        (void)PQcancel(pedido, motivo, int(sizeof motivo));
        PQfreeCancel(pedido);
    }
    const auto prazo = std::chrono::steady_clock::now() + EsperaCancelamento;
    while (PQconsumeInput(s) && PQisBusy(s) && std::chrono::steady_clock::now() < prazo)
        esperarSocket(s, VigiaLeitura::IntervaloMs);
    if (PQisBusy(s)) {
        // The server did not let go of the statement in time: the session
        // goes with it, not back to the pool.
        m_sessao.reset();
    } else {
        esvaziarSessao(s);
    }
    m_pedido = false;
}

bool LeitorPostgreSQL::receberBloco(ErroBanco &erro)
{
    if (!esperarBloco(erro))
        return false;
    ResultadoPg bloco(PQgetResult(m_sessao.get()));
    esvaziarSessao(m_sessao.get());
    m_pedido = false;
    if (PQresultStatus(bloco.get()) != PGRES_TUPLES_OK) {
        erro = erroPg(bloco.get(), m_sessao.get());
        return false;
    }
    m_bloco = std::move(bloco);
    m_linhasNoBloco = PQntuples(m_bloco.get());
    m_posicao = 0;
    m_fim = m_linhasNoBloco < m_tamanhoBloco;
    if (m_fim)
        return true;
    // The server reads the next block while this one is converted.
    m_tamanhoBloco = BlocoCheio;
    return pedirBloco(erro);
}

bool LeitorPostgreSQL::proximoBruto(ErroBanco &erro)
{
    m_atual = -1;
    if (!m_sessao)
        return false;
    if (m_posicao >= m_linhasNoBloco) {
        if (m_fim || !receberBloco(erro)) {
            encerrar();
            return false;
        }
        if (m_linhasNoBloco == 0) {
            encerrar();
            return false;
        }
    }
    m_atual = m_posicao++;
    return true;
}

bool LeitorPostgreSQL::proximo(QList<QVariant> &linha, ErroBanco &erro)
{
    if (!proximoBruto(erro))
        return false;
    const int campos = int(m_tipos.size());
    linha.reserve(campos);
    for (int c = 0; c < campos; ++c)
        linha << valor(m_atual, c);
    return true;
}

ValorBruto LeitorPostgreSQL::bruto(int c) const
{
    ValorBruto v;
    if (m_atual < 0 || c < 0 || c >= m_tipos.size())
        return v;
    pg_result *r = m_bloco.get();
    if (PQgetisnull(r, m_atual, c)) {
        v.tipo = ValorBruto::Tipo::Nulo;
        return v;
    }
    const char *texto = PQgetvalue(r, m_atual, c);
    const int tamanho = PQgetlength(r, m_atual, c);
    switch (m_tipos.at(c)) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // The server's text of a whole number; anything else (never seen)
        // is left to the converted value.
        qint64 n = 0;
        const auto [fim, falha] = std::from_chars(texto, texto + tamanho, n);
        if (falha == std::errc() && fim == texto + tamanho) {
            v.tipo = ValorBruto::Tipo::Inteiro;
            v.inteiro = n;
        }
        break;
    }
    case QMetaType::QString:
        v.tipo = ValorBruto::Tipo::Texto;
        v.texto = QByteArrayView(texto, tamanho);
        break;
    default:
        break;
    }
    return v;
}

QVariant LeitorPostgreSQL::valor(int coluna) const
{
    if (m_atual < 0 || coluna < 0 || coluna >= m_tipos.size())
        return {};
    return valor(m_atual, coluna);
}

QVariant LeitorPostgreSQL::valor(int l, int c) const
{
    return valorColunaPostgreSQL(m_bloco.get(), l, c, m_tipos.at(c));
}

} // namespace platform::database
