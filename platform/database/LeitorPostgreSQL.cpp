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

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>

namespace platform::database {

// What a call on a reader's session waits for: its answer, for at most
// limiteMs (0: as long as the server takes), the thread's VigiaLeitura asked
// meanwhile when vigiada (its stop ends the wait at once).
struct EsperaPg
{
    int limiteMs = 0;
    bool vigiada = true;
};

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
// How long a session's opening waits for the server on a station without a
// bound of its own (libpq's connect_timeout, as given below).
constexpr int EsperaAberturaMs = 15000;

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

using Relogio = std::chrono::steady_clock;

// Waits up to ms for the session's socket to have something to read (or,
// escrever, to take more).
void esperarSocket(pg_conn *sessao, int ms, bool escrever = false)
{
    pollfd p {};
    p.fd = PQsocket(sessao);
    p.events = escrever ? POLLOUT : POLLIN;
    (void)::poll(&p, 1, ms);
}

int restanteMs(Relogio::time_point prazo)
{
    const auto falta = std::chrono::ceil<std::chrono::milliseconds>(prazo - Relogio::now());
    return int(std::clamp<qint64>(falta.count(), 0, VigiaLeitura::IntervaloMs));
}

ErroBanco semResposta(int ms)
{
    return ErroBanco::outro(
        QStringLiteral("the database server did not answer within %1 ms: the session was given up")
            .arg(ms),
        TipoErro::ConexaoPerdida);
}

// The results of a call whose first result is here, read and dropped (the
// rest follows it at once).
void esvaziarSessao(pg_conn *sessao)
{
    while (PGresult *r = PQgetResult(sessao))
        PQclear(r);
}

enum class Desfecho { Pronto, Falhou, Parado, Vencido };

// Waits for the answer of the call sent on the session.
Desfecho esperarPg(pg_conn *sessao, const EsperaPg &espera)
{
    const bool comPrazo = espera.limiteMs > 0;
    const auto prazo = Relogio::now() + std::chrono::milliseconds(espera.limiteMs);
    for (;;) {
        if (!PQconsumeInput(sessao))
            return Desfecho::Falhou;
        if (espera.vigiada && !VigiaLeitura::continuar())
            return Desfecho::Parado;
        if (!PQisBusy(sessao))
            return Desfecho::Pronto;
        if (comPrazo && Relogio::now() >= prazo)
            return Desfecho::Vencido;
        esperarSocket(sessao, comPrazo ? restanteMs(prazo) : VigiaLeitura::IntervaloMs);
    }
}

// A statement that returns nothing (or several, as the settings are), sent
// and waited for under espera, each of its results. A session left with a
// call on its way (stopped, or past its bound) is not fit for another
// statement: the caller closes it.
bool comandoPg(pg_conn *sessao, const char *sql, ErroBanco &erro, const EsperaPg &espera,
    Desfecho *desfecho = nullptr)
{
    const auto fim = [&](Desfecho d) {
        if (desfecho)
            *desfecho = d;
        switch (d) {
        case Desfecho::Parado:
            erro = VigiaLeitura::erroParada();
            break;
        case Desfecho::Vencido:
            erro = semResposta(espera.limiteMs);
            break;
        case Desfecho::Falhou:
            erro = erroPg(nullptr, sessao);
            break;
        case Desfecho::Pronto:
            return true;
        }
        return false;
    };
    if (!PQsendQuery(sessao, sql))
        return fim(Desfecho::Falhou);
    bool ok = true;
    for (;;) {
        if (const Desfecho d = esperarPg(sessao, espera); d != Desfecho::Pronto)
            return fim(d);
        const ResultadoPg r(PQgetResult(sessao));
        if (!r)
            break;
        if (ok && PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
            ok = false;
            erro = erroPg(r.get(), sessao);
        }
    }
    if (desfecho)
        *desfecho = Desfecho::Pronto;
    return ok;
}

// A cancel sent on a thread of its own: libpq's waits until the server
// closes the cancel's link, which a stopped server never does. The result
// says when it has been sent and taken (or failed): a cancel still on its
// way could otherwise meet the session's next statement.
std::shared_ptr<std::atomic<bool>> cancelarAParte(pg_conn *sessao)
{
    auto feito = std::make_shared<std::atomic<bool>>(false);
    PGcancel *pedido = PQgetCancel(sessao);
    if (!pedido) {
        feito->store(true);
        return feito;
    }
    std::thread([pedido, feito] {
        char motivo[256] = {};
        (void)PQcancel(pedido, motivo, int(sizeof motivo));
        PQfreeCancel(pedido);
        feito->store(true, std::memory_order_release);
    }).detach();
    return feito;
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
    // The station's bound on one answer of the server, as the connection's
    // own calls have it: every call of a reader but its reads of rows (a
    // sort of a million records is the operator's to wait for or stop)
    // ends within it, or its session is given up.
    const int proprio
        = p.limiteComandoMs > 0 ? p.limiteComandoMs + ParametrosConexao::MargemRespostaMs : 0;
    m_limiteMs = p.limiteRespostaMs > 0 ? p.limiteRespostaMs : proprio;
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
    // Opened step by step, the thread's VigiaLeitura asked between them: a
    // server that takes the link and never answers (stopped) keeps neither
    // the window nor the read past the bound.
    SessaoPg sessao(PQconnectStartParams(chaves.data(), valores.data(), 0));
    if (!sessao) {
        erro = ErroBanco::outro(
            QStringLiteral("out of memory for a database session"), TipoErro::ConexaoPerdida);
        return {};
    }
    const int limite = m_limiteMs > 0 ? m_limiteMs : EsperaAberturaMs;
    const auto prazo = Relogio::now() + std::chrono::milliseconds(limite);
    PostgresPollingStatusType estado = PGRES_POLLING_WRITING;
    while (PQstatus(sessao.get()) != CONNECTION_BAD && estado != PGRES_POLLING_OK
        && estado != PGRES_POLLING_FAILED) {
        if (!VigiaLeitura::continuar()) {
            erro = VigiaLeitura::erroParada();
            return {};
        }
        if (Relogio::now() >= prazo) {
            erro = semResposta(limite);
            return {};
        }
        esperarSocket(sessao.get(), restanteMs(prazo), estado == PGRES_POLLING_WRITING);
        estado = PQconnectPoll(sessao.get());
    }
    if (PQstatus(sessao.get()) != CONNECTION_OK) {
        erro = ErroBanco::outro(
            QString::fromUtf8(PQerrorMessage(sessao.get())).trimmed(), TipoErro::ConexaoPerdida);
        return {};
    }
    if (!comandoPg(sessao.get(), m_ajustes.constData(), erro, { m_limiteMs }))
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
    const EsperaPg espera { sessoes->limiteMs() };
    SessaoPg sessao;
    // A kept session the server has let go meanwhile (a restart, an
    // administrator) fails its first statement: the next one is tried, and
    // at the end a new one. A server that does not answer, or the operator's
    // stop, ends the try.
    for (std::size_t tentativa = 0; !sessao; ++tentativa) {
        sessao = sessoes->tomar(erro);
        if (!sessao)
            return {};
        Desfecho d = Desfecho::Pronto;
        if (comandoPg(sessao.get(), "BEGIN", erro, espera, &d))
            break;
        if (d == Desfecho::Parado || d == Desfecho::Vencido) {
            LeitorPostgreSQL::largar(std::move(sessao));
            return {};
        }
        if (PQstatus(sessao.get()) == CONNECTION_OK || tentativa > SessoesGuardadas)
            return {};
        sessao.reset();
    }
    erro = {};
    std::unique_ptr<LeitorPostgreSQL> leitor(
        new LeitorPostgreSQL(std::move(sessoes), std::move(sessao)));
    pg_conn *s = leitor->m_sessao.get();

    // Every value travels apart from the statement, as the connection's
    // kept statements send it. The declaration takes the tables' locks (its
    // plan is made there): one another session holds keeps it up to the
    // station's lock wait, the operator's stop taken meanwhile.
    const ParametrosPostgreSQL p(valores);
    const QByteArray declaracao = QByteArrayLiteral("DECLARE ") + NomeCursor
        + QByteArrayLiteral(" NO SCROLL CURSOR FOR ") + comMarcadoresNumerados(sql);
    if (!PQsendQueryParams(s, declaracao.constData(), p.quantidade(), p.tipos.data(),
            p.ponteiros.data(), p.tamanhos.data(), p.formatos.data(), 0)) {
        erro = erroPg(nullptr, s);
        return {};
    }
    leitor->m_pedido = true;
    if (!leitor->esperar(espera, erro))
        return {};
    {
        const ResultadoPg r(PQgetResult(s));
        esvaziarSessao(s);
        leitor->m_pedido = false;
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

void LeitorPostgreSQL::largar(SessaoPg sessao)
{
    // The call on its way cancelled without waiting for the server; the
    // session, busy, is closed rather than kept.
    if (sessao && PQisBusy(sessao.get()))
        cancelarAParte(sessao.get());
}

void LeitorPostgreSQL::encerrar()
{
    if (!m_sessao)
        return;
    m_bloco.reset();
    // A block asked for and not taken is cancelled, its end waited for a
    // little, and the read's transaction closed, so that the session can
    // serve the next reader; a server that does not let go in time takes
    // the session with it.
    cancelar();
    if (!m_sessao)
        return;
    ErroBanco ignorado;
    if (PQtransactionStatus(m_sessao.get()) != PQTRANS_IDLE
        && !comandoPg(
            m_sessao.get(), "ROLLBACK", ignorado, { int(EsperaCancelamento.count()), false })) {
        largar(std::move(m_sessao));
        return;
    }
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

bool LeitorPostgreSQL::esperar(const EsperaPg &espera, ErroBanco &erro)
{
    pg_conn *s = m_sessao.get();
    switch (esperarPg(s, espera)) {
    case Desfecho::Pronto:
        return true;
    case Desfecho::Falhou:
        erro = erroPg(nullptr, s);
        return false;
    case Desfecho::Parado:
        cancelar();
        erro = VigiaLeitura::erroParada();
        return false;
    case Desfecho::Vencido:
        cancelar();
        erro = semResposta(espera.limiteMs);
        return false;
    }
    return false;
}

bool LeitorPostgreSQL::esperarBloco(ErroBanco &erro)
{
    // Asked after a block that came at once too: a read of many blocks
    // already on their way is stopped as soon as one that waits. A thread
    // without a VigiaLeitura waits as long as the server takes, in libpq.
    if (!VigiaLeitura::ativa())
        return true;
    return esperar({ 0, true }, erro);
}

void LeitorPostgreSQL::cancelar()
{
    pg_conn *s = m_sessao.get();
    if (!m_pedido || !s)
        return;
    m_pedido = false;
    // A block already here is only read off: a cancel then could meet the
    // session's next statement.
    if (PQconsumeInput(s) && !PQisBusy(s)) {
        esvaziarSessao(s);
        return;
    }
    // Sent on a thread of its own; a cancel that cannot be sent is the
    // bounded wait's to settle: the session is closed when the statement
    // goes on, or when the cancel is still on its way (it could stop the
    // session's next statement).
    const auto feito = cancelarAParte(s);
    const auto prazo = Relogio::now() + EsperaCancelamento;
    const auto pronto = [&] {
        return !PQisBusy(s) && feito->load(std::memory_order_acquire);
    };
    while (PQconsumeInput(s) && !pronto() && Relogio::now() < prazo)
        esperarSocket(s, std::min(restanteMs(prazo), 10));
    if (!pronto()) {
        // The server did not let go of the statement in time: the session
        // goes with it, not back to the pool.
        m_sessao.reset();
    } else {
        esvaziarSessao(s);
    }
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
