#include "Conexao.h"

#include "BancosAbertos.h"
#include "ComandoDeDados.h"
#include "ComandosPreparadosPostgreSQL.h"
#include "ComandosPreparadosSQLite.h"
#include "FuncoesSQLite.h"
#include "LeitorPostgreSQL.h"
#include "LeitorSQLite.h"
#include "LugarFalhaDisco.h"
#include "ReaberturaConexao.h"
#include "SincronizadorSQLite.h"
#include "TextoArquivosPerdidos.h"

#include <QAtomicInteger>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

#include <sys/stat.h>

namespace platform::database {

namespace {

// The libpq session of an open PostgreSQL connection; null for any other.
PGconn *sessaoPostgreSQL(const QSqlDatabase &banco)
{
    if (!banco.isValid() || !banco.isOpen())
        return nullptr;
    const QVariant handle = banco.driver()->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0
            && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// The server's link of a PostgreSQL connection is gone (closed by the
// server, cut): the driver closes the connection once it finds so.
bool linkPostgreSQLPerdido(const QSqlDatabase &banco)
{
    if (!banco.isValid() || !banco.isOpen())
        return true;
    const QVariant handle = banco.driver()->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0
            && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    const PGconn *sessao = *static_cast<PGconn *const *>(handle.constData());
    return !sessao || PQstatus(sessao) != CONNECTION_OK;
}

QString nomeNovo()
{
    static QAtomicInteger<quint64> contador;
    return QStringLiteral("portaris-") + QString::number(++contador);
}

// Enough for every statement a program runs again and again; statements made
// with varying text beyond that empty the cache and start it again.
constexpr std::size_t LimitePreparados = 256;

bool nomeDePontoValido(const QString &nome)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,40}$"));
    return valido.match(nome).hasMatch();
}

// The connection options of the TLS settings. The provider's demand for
// encryption stays whatever the mode says; a CA file must be a plain path,
// as libpq reads its options from one text.
ErroBanco opcoesTls(const ParametrosConexao &p, QString *opcoes, QString *modoEfetivo)
{
    static const QStringList modos = { QStringLiteral("disable"), QStringLiteral("allow"),
        QStringLiteral("prefer"), QStringLiteral("require"), QStringLiteral("verify-ca"),
        QStringLiteral("verify-full") };
    const QString pedido = p.modoTls.trimmed().toLower();
    qsizetype modo
        = pedido.isEmpty() ? modos.indexOf(QStringLiteral("prefer")) : modos.indexOf(pedido);
    if (modo < 0)
        return ErroBanco::outro(
            QStringLiteral("unknown TLS mode \"%1\" for the database connection").arg(p.modoTls),
            TipoErro::ConexaoPerdida);
    if (p.exigirTls)
        modo = std::max(modo, modos.indexOf(QStringLiteral("require")));
    *modoEfetivo = modos.at(modo);
    *opcoes = QStringLiteral(";sslmode=") + modos.at(modo);
    if (p.arquivoCA.isEmpty())
        return {};
    static const QRegularExpression simples(QStringLiteral("^/[^\\s;'\\\\]+$"));
    if (!simples.match(p.arquivoCA).hasMatch() || !QFileInfo(p.arquivoCA).isFile())
        return ErroBanco::outro(
            QStringLiteral("the database CA file \"%1\" is not an absolute path "
                           "to a file without blanks, quotes or semicolons")
                .arg(p.arquivoCA),
            TipoErro::ConexaoPerdida);
    *opcoes += QStringLiteral(";sslrootcert=") + p.arquivoCA;
    return {};
}

// The SQLite database files the process's connections have open, by their
// canonical path, with the number of connections on each.
struct BancosAbertos
{
    QMutex trava;
    QHash<QString, int> arquivos;
};

BancosAbertos &bancosAbertos()
{
    static BancosAbertos b;
    return b;
}

// A path as the file system resolves it, also for a file not there yet: a
// link is followed to the file it names, which SQLite would open through it
// (a link to a file not there yet included: a write through it makes that
// file).
QString caminhoResolvido(const QString &caminho)
{
    QFileInfo info(caminho);
    // As the kernel does, a chain of links ends after 40 of them.
    for (int i = 0; i < 40 && info.isSymLink(); ++i)
        info = QFileInfo(info.symLinkTarget());
    const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath();
    return pasta.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                           : pasta + QLatin1Char('/') + info.fileName();
}

const QString SufixosBanco[]
    = { QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") };

// The same file under another name (a hard link, a bind mount).
bool mesmoArquivo(const struct stat &a, const QString &caminho)
{
    struct stat b
    {
    };
    return ::stat(QFile::encodeName(caminho).constData(), &b) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino;
}

} // namespace

class Conexao::Vigiada
{
public:
    explicit Vigiada(Conexao &conexao)
        : m_conexao(conexao)
    {
        if (m_conexao.m_chamadasVigiadas++ > 0)
            return;
        m_prazo = m_conexao.prazoDaChamada();
        if (!m_prazo)
            return;
        if (m_prazo->quando <= VigiaResposta::Relogio::now()) {
            m_vencido = true;
            return;
        }
        if (!m_conexao.m_vigiaResposta)
            m_conexao.m_vigiaResposta = std::make_unique<VigiaResposta>();
        m_conexao.m_vigiaResposta->armar(m_conexao.m_socketSessao, m_prazo->quando);
        m_armada = true;
    }
    ~Vigiada()
    {
        --m_conexao.m_chamadasVigiadas;
        if (m_armada)
            (void)m_conexao.m_vigiaResposta->desarmar();
    }
    Vigiada(const Vigiada &) = delete;
    Vigiada &operator=(const Vigiada &) = delete;

    // The bounded reads' time was out before this call could start: it is
    // not made (the session is sound, nothing waits on it).
    std::optional<ErroBanco> vencido() const
    {
        if (!m_vencido)
            return std::nullopt;
        return ErroBanco::outro(QStringLiteral("the reads bounded to %1 ms ran out of their time "
                                               "before this one could start")
                                    .arg(m_prazo->ms),
            TipoErro::TempoEsgotado);
    }
    // The call outlived its bound: the session is given up, and this says
    // why.
    std::optional<ErroBanco> desistencia()
    {
        if (!m_armada)
            return std::nullopt;
        m_armada = false;
        if (!m_conexao.m_vigiaResposta->desarmar())
            return std::nullopt;
        return m_conexao.desistirDaSessao(m_prazo->ms);
    }
    // The call's result, or why the session was given up.
    ErroBanco fim(ErroBanco erro)
    {
        if (auto desistiu = desistencia())
            return *desistiu;
        return erro;
    }

private:
    Conexao &m_conexao;
    std::optional<Prazo> m_prazo;
    bool m_armada = false;
    bool m_vencido = false;
};

// A link is followed to the file it names, and a file is found under any
// name (a hard link).
bool Conexao::arquivoDeBancoAberto(const QString &caminho)
{
    if (caminho.isEmpty())
        return false;
    const QString resolvido = caminhoResolvido(caminho);
    struct stat arquivo
    {
    };
    const bool existe = ::stat(QFile::encodeName(resolvido).constData(), &arquivo) == 0;
    BancosAbertos &b = bancosAbertos();
    QMutexLocker trava(&b.trava);
    for (auto i = b.arquivos.cbegin(); i != b.arquivos.cend(); ++i) {
        if (resolvido.startsWith(i.key())) {
            const QStringView resto = QStringView(resolvido).mid(i.key().size());
            for (const QString &sufixo : SufixosBanco)
                if (resto == sufixo)
                    return true;
        }
        if (existe) {
            for (const QString &sufixo : SufixosBanco)
                if (mesmoArquivo(arquivo, i.key() + sufixo))
                    return true;
        }
    }
    return false;
}

QStringList arquivosDeBancosAbertos()
{
    BancosAbertos &b = bancosAbertos();
    QMutexLocker trava(&b.trava);
    return b.arquivos.keys();
}

Conexao::Conexao()
    : m_nome(nomeNovo())
{ }

Conexao::~Conexao()
{
    fechar();
}

bool Conexao::aberta() const
{
    return m_banco.isValid() && m_banco.isOpen();
}

ErroBanco Conexao::sincronizarEmSegundoPlano(int intervaloMs)
{
    if (motor() != Motor::SQLite || !aberta() || m_arquivoBanco.isEmpty())
        return ErroBanco();
    // Not even NORMAL: in WAL mode NORMAL still syncs the log's header each
    // time a writer starts the log anew after a checkpoint, which on a busy
    // disk holds this thread for a tenth of a second or more. The
    // checkpoints run on the syncing thread's own connection, which syncs
    // the log before it copies it and the file after, so the file stays
    // whole after a power cut; what the cut takes is the last interval's
    // commits, as with NORMAL.
    if (ErroBanco e = simples(QStringLiteral("PRAGMA synchronous = OFF")); !e.ok())
        return e;
    if (ErroBanco e = simples(QStringLiteral("PRAGMA wal_autocheckpoint = 0")); !e.ok())
        return e;
    m_sincronizador = std::make_unique<SincronizadorSQLite>(m_arquivoBanco, intervaloMs);
    m_intervaloSincronizacao = intervaloMs;
    return ErroBanco();
}

bool Conexao::sincronizarAgora()
{
    return !m_sincronizador || m_sincronizador->sincronizarAgora();
}

void Conexao::fechar()
{
    fecharSessao();
    // Closed by its owner: no statement opens it on its own until it was
    // opened once more.
    if (m_reaberturaConexao)
        m_reaberturaConexao->fechada();
}

void Conexao::fecharSessao()
{
    // Its last sync and checkpoint while this connection still holds the
    // database open; and the checkpoint this connection may make as the
    // last one to close the file syncs the file before the log goes.
    if (m_sincronizador && aberta()) {
        if (const ErroBanco e = simples(QStringLiteral("PRAGMA synchronous = FULL")); !e.ok())
            qWarning("%s: the file's last copy of its log is not synced: %s",
                m_arquivoBanco.constData(), qUtf8Printable(e.mensagem));
    }
    m_sincronizador.reset();
    // A connection whose log was taken from it must not copy that log into
    // the database at its close: the pages in it are older than what other
    // programs wrote meanwhile.
    if (sqlite3 *db = motor() == Motor::SQLite && aberta() ? handleSQLite(m_banco) : nullptr) {
        if (!m_arquivosPerdidos && !m_vigia.intacta())
            m_arquivosPerdidos = true;
        if (m_arquivosPerdidos) {
            qWarning("%s: the database's log was replaced under this connection; it is closed "
                     "without copying its log into the database",
                m_arquivoBanco.constData());
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
    }
    m_vigia.desarmar();
    if (!m_arquivoBanco.isEmpty()) {
        BancosAbertos &b = bancosAbertos();
        QMutexLocker trava(&b.trava);
        const QString arquivo = caminhoResolvido(QString::fromLocal8Bit(m_arquivoBanco));
        if (--b.arquivos[arquivo] <= 0)
            b.arquivos.remove(arquivo);
        m_arquivoBanco.clear();
    }
    esquecerPreparados();
    m_descartados.clear();
    // Finalized before the handle closes: SQLite keeps a handle with live
    // statements open.
    m_preparadosSQLite.reset();
    m_preparadosPostgreSQL.reset();
    if (m_sessoesLeitura) {
        m_sessoesLeitura->encerrar();
        m_sessoesLeitura.reset();
    }
    if (m_banco.isValid()) {
        m_banco.close();
        m_banco = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
    }
    m_socketSessao = -1;
    m_prazoLeituras.reset();
    m_emTransacao = false;
    m_leiturasLimitadas = 0;
    m_transacaoDasLeituras = false;
    m_soLeituras = false;
}

ErroBanco Conexao::verificarArquivos()
{
    if (!m_arquivosPerdidos && m_vigia.intacta())
        return {};
    m_arquivosPerdidos = true;
    return lembrar(ErroBanco::outro(textoArquivosPerdidos(QString::fromLocal8Bit(m_arquivoBanco),
                                        QString::fromLocal8Bit(m_vigia.arquivoLog())),
        TipoErro::ConexaoPerdida));
}

void Conexao::seguirModoDiario(const QString &sql)
{
    if (motor() != Motor::SQLite || m_arquivoBanco.isEmpty() || m_arquivosPerdidos)
        return;
    static const QRegularExpression modo(
        QStringLiteral("^\\s*PRAGMA\\s+(main\\s*\\.\\s*)?journal_mode\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    // Every statement passes here: most are let go by their first letter.
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    if (i == sql.size() || sql.at(i).toUpper() != u'P' || !modo.match(sql).hasMatch())
        return;
    QSqlQuery q(m_banco);
    if (q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next()
        && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        m_vigia.armar(m_arquivoBanco);
    else
        m_vigia.desarmar();
}

ErroBanco Conexao::abrir(const ParametrosConexao &parametros)
{
    fecharSessao();
    m_parametros = parametros;
    const auto motor = motorDoProvedor(parametros.provedor);
    if (!motor)
        return lembrar(ErroBanco::outro(QStringLiteral("unknown database provider \"")
            + parametros.provedor + QStringLiteral("\"")));
    m_dialeto = Dialeto(*motor);
    m_arquivosPerdidos = false;
    const ErroBanco e = *motor == Motor::SQLite ? abrirSQLite() : abrirPostgreSQL();
    // A connection that could not be set up as every other one is not used.
    if (!e.ok())
        fechar();
    else if (m_reaberturaConexao)
        m_reaberturaConexao->aberta();
    return lembrar(e);
}

ErroBanco Conexao::reabrir()
{
    if (m_emTransacao)
        return lembrar(ErroBanco::outro(QStringLiteral("a transaction is open")));
    ParametrosConexao parametros = m_parametros;
    // A database file that went away is not replaced by an empty new one.
    parametros.criarArquivo = false;
    const int sincronizacao = m_intervaloSincronizacao;
    // A card may be waiting on this: the server answers at once or is taken
    // for away.
    const int espera = std::exchange(m_esperaConexaoS, EsperaReaberturaS);
    ErroBanco e = abrir(parametros);
    m_esperaConexaoS = espera;
    if (e.ok() && sincronizacao > 0)
        if (const ErroBanco s = sincronizarEmSegundoPlano(sincronizacao); !s.ok())
            qWarning("the reopened connection's commits are synced as they are made: %s",
                qUtf8Printable(s.mensagem));
    return lembrar(e);
}

void Conexao::definirReabertura(AvisoReabertura aviso)
{
    m_reaberturaConexao.reset();
    if (aviso)
        m_reaberturaConexao = std::make_unique<ReaberturaConexao>(*this, std::move(aviso));
}

void Conexao::definirReaberturaNoDiario()
{
    // Said once per loss: the tries of a server that stays away come every
    // few hundred milliseconds.
    auto dita = std::make_shared<bool>(false);
    definirReabertura([dita](const ErroBanco &perda, const ErroBanco &reabertura) {
        if (reabertura.ok()) {
            qWarning("the connection to the database was lost (%s) and is open again",
                qUtf8Printable(perda.mensagem));
            *dita = false;
        } else if (!std::exchange(*dita, true)) {
            qWarning("the connection to the database was lost (%s); it is opened again as soon "
                     "as the server takes it (%s)",
                qUtf8Printable(perda.mensagem), qUtf8Printable(reabertura.mensagem));
        }
    });
}

bool Conexao::perdida() const
{
    return m_reaberturaConexao && m_reaberturaConexao->perdida();
}

void Conexao::tomarPerda(const ErroBanco &causa)
{
    if (m_reaberturaConexao && causa.tipo == TipoErro::ConexaoPerdida)
        m_reaberturaConexao->verificar(causa);
}

bool Conexao::linkPerdido() const
{
    return !aberta() || (motor() == Motor::PostgreSQL && linkPostgreSQLPerdido(m_banco));
}

bool Conexao::reabrirPerdida(const ErroBanco &causa)
{
    return m_reaberturaConexao && m_reaberturaConexao->depois(causa);
}

void Conexao::reabrirAntes()
{
    if (m_reaberturaConexao)
        m_reaberturaConexao->antes();
}

std::optional<Conexao::Prazo> Conexao::prazoDaChamada() const
{
    if (m_socketSessao < 0)
        return std::nullopt;
    const int proprio = m_parametros.limiteComandoMs > 0
        ? m_parametros.limiteComandoMs + ParametrosConexao::MargemRespostaMs
        : 0;
    const int ms = m_parametros.limiteRespostaMs > 0 && !m_respostaDoComando
        ? m_parametros.limiteRespostaMs
        : proprio;
    std::optional<Prazo> prazo;
    if (ms > 0)
        prazo = Prazo { VigiaResposta::Relogio::now() + std::chrono::milliseconds(ms), ms };
    if (m_prazoLeituras && (!prazo || m_prazoLeituras->quando < prazo->quando))
        prazo = m_prazoLeituras;
    return prazo;
}

ErroBanco Conexao::desistirDaSessao(int ms)
{
    const ErroBanco perda = ErroBanco::outro(
        QStringLiteral("the database server did not answer within %1 ms: the session was given up")
            .arg(ms),
        TipoErro::ConexaoPerdida);
    fecharSessao();
    // Lost, and not opened again here: a server that leaves a call
    // unanswered would keep an opening waiting as long.
    if (m_reaberturaConexao)
        m_reaberturaConexao->semResposta(perda);
    return lembrar(perda);
}

bool Conexao::leitura(const QString &sql)
{
    return leituraDeLinhas(sql);
}

Execucao Conexao::executar(const QString &sql, const QVariantList &valores)
{
    m_soLeituras = false;
    m_antecipadas.clear();
    reabrirAntes();
    const bool dentro = m_emTransacao;
    Execucao r = executarUmaVez(sql, valores);
    // Whether the server carried the write out is unknown: it is not sent
    // again; the next statement finds the connection open.
    if (!r.ok() && !dentro)
        (void)reabrirPerdida(r.erro);
    return r;
}

Registros Conexao::consultar(const QString &sql, const QVariantList &valores)
{
    if (m_soLeituras && !leitura(sql))
        m_soLeituras = false;
    if (m_coletadas) {
        m_coletadas->emplace_back(sql, valores);
        return Registros();
    }
    for (auto i = m_antecipadas.begin(); i != m_antecipadas.end(); ++i) {
        if (i->sql != sql || i->valores != valores)
            continue;
        Registros r = std::move(i->registros);
        m_antecipadas.erase(i);
        if (m_observador)
            m_observador->respondida(sql, ligadosParaObservador(valores));
        m_ultimoErro = r.erro();
        return r;
    }
    reabrirAntes();
    const bool dentro = m_emTransacao;
    Registros r = consultarUmaVez(sql, valores);
    // A read outside a transaction changes nothing: it runs again on the
    // new link.
    if (!r.ok() && !dentro && reabrirPerdida(r.erro()) && leitura(sql))
        r = consultarUmaVez(sql, valores);
    return r;
}

void Conexao::anteciparLeituras(const std::function<void()> &ler, int esperaMs)
{
    if (m_coletadas || motor() != Motor::PostgreSQL)
        return;
    std::vector<std::pair<QString, QVariantList>> coletadas;
    m_coletadas = &coletadas;
    ler();
    m_coletadas = nullptr;
    if (!aberta() || !m_preparadosPostgreSQL)
        return;
    // Reads of rows only, each once, none waiting already.
    std::vector<std::pair<QString, QVariantList>> envio;
    const auto espera = [&](const QString &sql, const QVariantList &valores) {
        return std::any_of(envio.begin(), envio.end(),
                   [&](const auto &e) { return e.first == sql && e.second == valores; })
            || std::any_of(m_antecipadas.begin(), m_antecipadas.end(),
                [&](const Antecipada &a) { return a.sql == sql && a.valores == valores; });
    };
    for (auto &[sql, valores] : coletadas)
        if (leitura(sql) && comandoDeDados(sql)
            && m_preparadosPostgreSQL->aceita(sql, valores.size()) && !espera(sql, valores))
            envio.emplace_back(std::move(sql), std::move(valores));
    if (envio.empty())
        return;
    if (ErroBanco e = limitesDaConexao(); !e.ok())
        return;
    // The statements of one pipeline run in one implicit transaction, up to
    // its end: a local setting at its head bounds them all and is gone with
    // it (also when a read fails), so the session's own wait needs no
    // statement to come back.
    const bool limitada = esperaMs > 0 && !m_emTransacao;
    if (limitada) {
        int limite = m_parametros.esperaBloqueioMs > 0
            ? std::min(esperaMs, m_parametros.esperaBloqueioMs)
            : esperaMs;
        if (m_leiturasLimitadas > 0 && m_limitesSessao.espera > 0)
            limite = std::min(limite, m_limitesSessao.espera);
        envio.insert(envio.begin(),
            { QStringLiteral("SELECT set_config('lock_timeout', ?, true)"),
                { QString::number(std::max(1, limite)) } });
    }
    std::vector<Registros> lidos;
    {
        Vigiada vigia(*this);
        if (vigia.vencido())
            return;
        avisarObservador(envio);
        // An error is in the answers (below).
        (void)m_preparadosPostgreSQL->consultarJuntos(envio, lidos);
        if (auto desistiu = vigia.desistencia()) {
            (void)lembrar(*desistiu);
            return;
        }
    }
    if (limitada) {
        // Without their bound the reads are not the ones asked for: each
        // runs alone.
        if (lidos.empty() || !lidos.front().ok())
            return;
        lidos.erase(lidos.begin());
        envio.erase(envio.begin());
    }
    // The reads after one that failed run alone. The failed one's error is
    // its answer when it is a lock not had or a time run out (waited for
    // once, not twice); any other error it meets again alone, where a lost
    // link is reopened and a read tried again.
    for (std::size_t i = 0; i < lidos.size() && i < envio.size(); ++i) {
        if (!lidos[i].ok()) {
            ErroBanco e = completar(lidos[i].erro());
            if (e.tipo != TipoErro::TempoEsgotado)
                break;
            lidos[i] = Registros(std::move(e));
        }
        ++m_leiturasAntecipadas;
        m_antecipadas.push_back(
            { std::move(envio[i].first), std::move(envio[i].second), std::move(lidos[i]) });
    }
}

ErroBanco Conexao::iniciarTransacao()
{
    return iniciarTransacao(0);
}

ErroBanco Conexao::iniciarTransacao(int esperaMs)
{
    m_antecipadas.clear();
    reabrirAntes();
    ErroBanco e = iniciarTransacaoUmaVez(esperaMs);
    // Nothing was done in it yet: it begins on the new link.
    if (!e.ok() && !m_emTransacao && reabrirPerdida(e))
        e = iniciarTransacaoUmaVez(esperaMs);
    if (e.ok() && esperaMs > 0 && motor() != Motor::PostgreSQL) {
        e = limitarEsperaNaTransacao(esperaMs);
        if (!e.ok())
            (void)desfazer();
    }
    return e;
}

bool Conexao::servidorAceita(const ParametrosConexao &parametros, int esperaS)
{
    if (motorDoProvedor(parametros.provedor) != Motor::PostgreSQL)
        return true;
    const auto [host, porta] = hostEPorta(parametros.local);
    const QByteArray h = host.toUtf8();
    const QByteArray p = porta > 0 ? QByteArray::number(porta) : QByteArray();
    const QByteArray b = parametros.banco.toUtf8();
    const QByteArray u = parametros.usuario.toUtf8();
    const QByteArray t = QByteArray::number(std::max(2, esperaS));
    std::vector<const char *> chaves;
    std::vector<const char *> valores;
    const auto por = [&](const char *chave, const QByteArray &valor) {
        if (valor.isEmpty())
            return;
        chaves.push_back(chave);
        valores.push_back(valor.constData());
    };
    por("host", h);
    por("port", p);
    por("dbname", b);
    por("user", u);
    por("connect_timeout", t);
    chaves.push_back(nullptr);
    valores.push_back(nullptr);
    return PQpingParams(chaves.data(), valores.data(), 0) == PQPING_OK;
}

QString ParametrosConexao::arquivoSQLite(const QString &local)
{
    QString arquivo = local.trimmed();
    if (!arquivo.isEmpty() && QFileInfo(arquivo).isDir())
        arquivo += QLatin1Char('/') + QLatin1String(NomeArquivoPadrao);
    return arquivo;
}

namespace {

// Why a new file cannot be made in its folder, in the system's words (the
// folder missing, closed to this user, on a read-only disk); else the
// engine's.
QString porQueNaoCria(const QString &arquivo, const QString &doMotor)
{
    const QString pasta = QFileInfo(arquivo).absolutePath();
    if (::access(QFile::encodeName(pasta).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("its folder ") + pasta + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(errno));
    return doMotor;
}

} // namespace

ErroBanco Conexao::abrirSQLite()
{
    const QString arquivo = ParametrosConexao::arquivoSQLite(m_parametros.local);
    if (arquivo.isEmpty())
        return ErroBanco::outro(QStringLiteral("no database file given"), TipoErro::ConexaoPerdida);
    if (!m_parametros.criarArquivo && !QFileInfo::exists(arquivo))
        return ErroBanco::outro(
            QStringLiteral("database file not found: ") + arquivo, TipoErro::ConexaoPerdida);
    m_banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
    m_banco.setDatabaseName(arquivo);
    // Several programs share the file: wait for a writer, for a while.
    QString opcoes
        = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(0, m_parametros.esperaBloqueioMs));
    if (m_parametros.somenteLeitura)
        opcoes += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_banco.setConnectOptions(opcoes);
    const bool novo = !QFileInfo::exists(arquivo);
    if (!m_banco.open()) {
        const PassoSQLite passo = PassoDe(m_banco);
        ErroBanco e = ErroBanco::de(m_banco.lastError(), Motor::SQLite, &passo);
        // The engine names neither the file it could not make nor why.
        if (novo)
            e.mensagem = QStringLiteral("cannot create the database file ") + arquivo
                + QStringLiteral(": ") + porQueNaoCria(arquivo, e.mensagem);
        return e;
    }
    // The engine makes a new file readable by its maker alone, and its
    // write-ahead log and index after the file's mode: the station's other
    // operators (the folder's group) must be able to write all three.
    if (novo
        && !QFile::setPermissions(arquivo,
            QFile::permissions(arquivo) | QFileDevice::ReadGroup | QFileDevice::WriteGroup))
        qWarning("the new database file could not be made writable by its group");
    if (QString erro; !instalarFuncoesSQLite(m_banco, &erro))
        return ErroBanco::outro(erro);
    m_preparadosSQLite
        = std::make_unique<ComandosPreparadosSQLite>(handleSQLite(m_banco), LimitePreparados);
    // Write-ahead log: a long read (a report, an export) keeps its snapshot
    // while the monitor goes on storing access records. The mode is kept by
    // the file; a file that cannot take it (its folder is read-only, the log
    // cannot be made) is refused with the engine's message rather than
    // opened in a mode where a reader holds up every writer.
    // A reader alone takes the file's mode as it is: setting it writes.
    Registros modo
        = consultar(m_parametros.somenteLeitura ? QStringLiteral("PRAGMA journal_mode")
                                                : QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!modo.ok())
        return modo.erro();
    const bool wal = !modo.vazio()
        && modo.valor(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    if (!wal && !m_parametros.somenteLeitura)
        return ErroBanco::outro(QStringLiteral("the database file cannot use a write-ahead log "
                                               "(journal mode \"")
            + modo.valor(0).toString() + QStringLiteral("\"): ") + arquivo);
    // From here the connection writes through the log and its index: the
    // files as they are now are the ones every other program reads.
    if (const char *nome = sqlite3_db_filename(handleSQLite(m_banco), "main")) {
        m_arquivoBanco = QByteArray(nome);
        BancosAbertos &b = bancosAbertos();
        QMutexLocker trava(&b.trava);
        ++b.arquivos[caminhoResolvido(QString::fromLocal8Bit(m_arquivoBanco))];
    }
    if (wal)
        m_vigia.armar(m_arquivoBanco);
    // In WAL mode NORMAL may lose the last commits on a power cut; an access
    // record, once committed, must survive one.
    if (ErroBanco e = simples(QStringLiteral("PRAGMA synchronous = FULL")); !e.ok())
        return e;
    // References are checked on SQLite only when asked, per connection.
    return simples(QStringLiteral("PRAGMA foreign_keys = ON"));
}

QString ParametrosConexao::nomeAplicacao(const QString &maquina)
{
    QString limpo;
    for (const QChar c : maquina) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
            || c == QLatin1Char('-') || c == QLatin1Char('_'))
            limpo += c;
    }
    if (limpo.isEmpty())
        return QStringLiteral("portaris");
    // The server keeps 63 bytes of it.
    return QString(QLatin1String(PrefixoAplicacao) + limpo).left(63);
}

std::pair<QString, int> Conexao::hostEPorta(const QString &local)
{
    QString host = local.trimmed();
    int porta = -1;
    static const QRegularExpression comPorta(QStringLiteral("^(.*):(\\d{1,5})$"));
    if (const auto m = comPorta.match(host); m.hasMatch()) {
        host = m.captured(1);
        porta = m.captured(2).toInt();
    }
    return { host, porta };
}

Conexao::SessaoAberta Conexao::abrirSessaoPostgreSQL(
    const ParametrosConexao &parametros, int esperaS, QThread *destino)
{
    SessaoAberta s;
    s.nome = nomeNovo();
    s.banco = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), s.nome);
    const auto [host, porta] = hostEPorta(parametros.local);
    if (!host.isEmpty())
        s.banco.setHostName(host);
    if (porta > 0)
        s.banco.setPort(porta);
    s.banco.setDatabaseName(parametros.banco);
    if (!parametros.usuario.isEmpty())
        s.banco.setUserName(parametros.usuario);
    if (!parametros.senha.isEmpty())
        s.banco.setPassword(parametros.senha);
    QString tls;
    if (ErroBanco e = opcoesTls(parametros, &tls, &s.modoTls); !e.ok()) {
        s.erro = e;
    } else {
        // The session's settings travel with its start, costing no round
        // trip of their own: dates as ISO text, read that way, and the
        // bounds of a lock wait and of a statement.
        s.banco.setConnectOptions(
            QStringLiteral("connect_timeout=%1;application_name=").arg(esperaS)
            + ParametrosConexao::nomeAplicacao(parametros.maquina)
            + QStringLiteral(";options='-c datestyle=ISO,YMD -c lock_timeout=%1 -c "
                             "statement_timeout=%2'")
                  .arg(std::max(0, parametros.esperaBloqueioMs))
                  .arg(std::max(0, parametros.limiteComandoMs))
            + tls);
        if (!s.banco.open()) {
            s.erro = ErroBanco::de(s.banco.lastError(), Motor::PostgreSQL);
            s.erro.tipo = TipoErro::ConexaoPerdida;
        }
    }
    if (!s.erro.ok()) {
        descartarSessao(s);
        return s;
    }
    if (destino && destino != QThread::currentThread())
        s.banco.driver()->moveToThread(destino);
    return s;
}

void Conexao::descartarSessao(SessaoAberta &sessao)
{
    if (!sessao.banco.isValid())
        return;
    sessao.banco.close();
    sessao.banco = QSqlDatabase();
    QSqlDatabase::removeDatabase(sessao.nome);
}

ErroBanco Conexao::adotarSessao(SessaoAberta sessao)
{
    if (m_emTransacao) {
        descartarSessao(sessao);
        return lembrar(ErroBanco::outro(QStringLiteral("a transaction is open")));
    }
    if (!sessao.erro.ok())
        return lembrar(sessao.erro);
    fecharSessao();
    m_dialeto = Dialeto(Motor::PostgreSQL);
    m_arquivosPerdidos = false;
    instalarSessao(std::move(sessao));
    if (m_reaberturaConexao)
        m_reaberturaConexao->aberta();
    return lembrar({});
}

void Conexao::instalarSessao(SessaoAberta sessao)
{
    m_banco = std::move(sessao.banco);
    m_nome = sessao.nome;
    m_modoTls = sessao.modoTls;
    if (PGconn *libpq = sessaoPostgreSQL(m_banco))
        m_socketSessao = PQsocket(libpq);
    m_limitesSessao = limitesProprios();
    m_sessoesLeitura = std::make_shared<SessoesLeitura>(m_parametros, m_modoTls);
    if (PGconn *libpq = sessaoPostgreSQL(m_banco))
        m_preparadosPostgreSQL
            = std::make_unique<ComandosPreparadosPostgreSQL>(libpq, LimitePreparados);
}

ErroBanco Conexao::abrirPostgreSQL()
{
    SessaoAberta s = abrirSessaoPostgreSQL(m_parametros, m_esperaConexaoS, nullptr);
    if (!s.erro.ok())
        return s.erro;
    instalarSessao(std::move(s));
    return {};
}

QString ProtecaoLink::aviso() const
{
    const QString comoExigir = QStringLiteral(
        "set \"DB SSL Mode\" to verify-full and \"DB CA File\" to the server's CA certificate "
        "to require and verify TLS");
    if (!rede || (cifrado && verificado))
        return {};
    if (!cifrado)
        return QStringLiteral("the link to the database server is not encrypted: ") + comoExigir;
    return QStringLiteral("the link to the database server is encrypted, but the server's "
                          "certificate is not verified: ")
        + comoExigir;
}

ResultadoBanco<ProtecaoLink> Conexao::protecaoLink()
{
    ProtecaoLink p;
    if (motor() != Motor::PostgreSQL)
        return p;
    // The server knows no client address for its local socket, which TLS
    // does not cover and no network carries.
    Registros r = consultar(
        QStringLiteral("SELECT s.ssl, inet_client_addr() IS NOT NULL AS rede FROM pg_stat_ssl s "
                       "WHERE s.pid = pg_backend_pid()"));
    if (!r.ok())
        return r.erro();
    if (r.eof())
        return ErroBanco::outro(QStringLiteral("the server does not show this session's link"));
    p.rede = r.booleano(QStringLiteral("rede"));
    p.cifrado = r.booleano(QStringLiteral("ssl"));
    // libpq refuses a verify-full connection whose certificate or name does
    // not check out.
    p.verificado = p.cifrado && m_modoTls == QLatin1String("verify-full");
    return p;
}

// A statement with values that only reads or changes rows is prepared once
// and kept; one without values runs as it is (PostgreSQL prepares only
// queries and data changes, never schema statements), and any statement of
// another kind empties the cache.
QVariantList Conexao::ligadosParaObservador(const QVariantList &valores) const
{
    QVariantList ligados;
    ligados.reserve(valores.size());
    for (const auto &v : valores)
        ligados << m_dialeto.valorParaBanco(v);
    return ligados;
}

void Conexao::avisarObservador(const QString &sql, const QVariantList &valores)
{
    if (m_observador)
        m_observador->comando(sql, ligadosParaObservador(valores));
}

void Conexao::avisarObservador(const std::vector<std::pair<QString, QVariantList>> &leituras)
{
    if (!m_observador)
        return;
    std::vector<std::pair<QString, QVariantList>> ligadas;
    ligadas.reserve(leituras.size());
    for (const auto &[sql, valores] : leituras)
        ligadas.emplace_back(sql, ligadosParaObservador(valores));
    m_observador->juntos(ligadas);
}

Conexao::Rodada Conexao::rodar(const QString &sql, const QVariantList &valores)
{
    avisarObservador(sql, valores);
    Rodada r;
    const bool dados = comandoDeDados(sql);
    if (!dados || valores.isEmpty()) {
        if (!dados)
            esquecerPreparados();
        r.propria = std::make_unique<QSqlQuery>(m_banco);
        r.consulta = r.propria.get();
        r.consulta->setForwardOnly(true);
        if (valores.isEmpty()) {
            r.ok = r.consulta->exec(sql);
            return r;
        }
        if (!r.consulta->prepare(sql))
            return r;
    } else if (const auto guardada = m_preparados.find(sql); guardada != m_preparados.end()) {
        r.consulta = guardada->second.consulta.get();
        r.campos = &guardada->second.campos;
    } else {
        auto nova = std::make_unique<QSqlQuery>(m_banco);
        nova->setForwardOnly(true);
        if (!nova->prepare(sql)) {
            r.propria = std::move(nova);
            r.consulta = r.propria.get();
            return r;
        }
        if (m_preparados.size() >= LimitePreparados)
            esquecerPreparados();
        r.consulta = nova.get();
        r.campos
            = &m_preparados.emplace(sql, Preparado { std::move(nova), {} }).first->second.campos;
    }
    for (qsizetype i = 0; i < valores.size(); ++i)
        r.consulta->bindValue(int(i), m_dialeto.valorParaBanco(valores.at(i)));
    r.ok = r.consulta->exec();
    return r;
}

void Conexao::concluir(const QString &sql, Rodada &r)
{
    if (r.propria) {
        if (!r.ok)
            descartar(std::move(r.propria));
        return;
    }
    if (r.ok) {
        r.consulta->finish();
    } else if (const auto guardada = m_preparados.find(sql); guardada != m_preparados.end()) {
        descartar(std::move(guardada->second.consulta));
        m_preparados.erase(guardada);
    }
    r.consulta = nullptr;
}

void Conexao::descartar(std::unique_ptr<QSqlQuery> consulta)
{
    // A PostgreSQL statement is freed by a statement of its own, which a
    // transaction that failed refuses: the server would keep it prepared for
    // the rest of the session, one more at every failure. It goes once the
    // transaction has ended.
    if (m_emTransacao && consulta)
        m_descartados.push_back(std::move(consulta));
}

void Conexao::esquecerPreparados()
{
    for (auto &[texto, preparado] : m_preparados)
        descartar(std::move(preparado.consulta));
    m_preparados.clear();
    if (m_preparadosSQLite)
        m_preparadosSQLite->esquecer();
    if (m_preparadosPostgreSQL)
        m_preparadosPostgreSQL->esquecer();
}

ComandosPreparados *Conexao::preparadosPara(const QString &sql, const QVariantList &valores)
{
    // A query without values is kept too: the decision reads its settings
    // by fixed texts on every card.
    if ((!m_preparadosSQLite && !m_preparadosPostgreSQL) || !comandoDeDados(sql))
        return nullptr;
    if (m_preparadosSQLite)
        return m_preparadosSQLite.get();
    return m_preparadosPostgreSQL->aceita(sql, valores.size()) ? m_preparadosPostgreSQL.get()
                                                               : nullptr;
}

ErroBanco Conexao::lembrar(ErroBanco erro)
{
    m_ultimoErro = erro;
    return erro;
}

ErroBanco Conexao::erroDe(const QSqlError &erro, const QSqlQuery *consulta) const
{
    // Without its statement, a step that writes the database.
    const PassoSQLite passo = consulta ? PassoDe(*consulta) : PassoDe(m_banco);
    return completar(ErroBanco::de(erro, motor(), motor() == Motor::SQLite ? &passo : nullptr));
}

ErroBanco Conexao::completar(ErroBanco e) const
{
    // A statement the server never answered (no state) on a link that is
    // gone: the driver calls a lost COMMIT a failed transaction and a lost
    // INSERT a failed statement, yet whether the server carried either out
    // is unknown, and the same write may go through once connected again.
    if (!e.ok() && e.codigo.isEmpty() && motor() == Motor::PostgreSQL
        && linkPostgreSQLPerdido(m_banco))
        e.tipo = TipoErro::ConexaoPerdida;
    // Ran out of time: the operator is told which setting gives the
    // connection's limit and how to lift it.
    if (e.codigo == QLatin1String("57014") && m_parametros.limiteComandoMs > 0
        && e.mensagem.contains(QLatin1String("statement timeout"))) {
        e.mensagem += QStringLiteral(
            " (this connection lets a statement run %1 ms: raise the station setting \"DB "
            "Statement Timeout\" (for the updater \"Updater DB Statement Timeout\"), or set it "
            "to 0 for no limit)")
                          .arg(m_parametros.limiteComandoMs);
    }
    return e;
}

ErroBanco Conexao::simples(const QString &sql)
{
    m_soLeituras = false;
    Vigiada vigia(*this);
    if (auto vencido = vigia.vencido())
        return *vencido;
    return vigia.fim(simplesSemVigia(sql));
}

ErroBanco Conexao::simplesSemVigia(const QString &sql)
{
    QSqlQuery q(m_banco);
    if (!q.exec(sql))
        return erroDe(q.lastError(), &q);
    return {};
}

Execucao Conexao::executarUmaVez(const QString &sql, const QVariantList &valores)
{
    Vigiada vigia(*this);
    Execucao r;
    if (auto vencido = vigia.vencido()) {
        r.erro = lembrar(*vencido);
        return r;
    }
    r = executarSemVigia(sql, valores);
    if (auto desistiu = vigia.desistencia()) {
        r.erro = *desistiu;
        r.linhasAfetadas = -1;
    }
    return r;
}

Execucao Conexao::executarSemVigia(const QString &sql, const QVariantList &valores)
{
    Execucao r;
    if (!aberta()) {
        r.erro = lembrar(ErroBanco::outro(
            QStringLiteral("the connection is not open"), TipoErro::ConexaoPerdida));
        return r;
    }
    if (ErroBanco e = limitesDaConexao(); !e.ok()) {
        r.erro = lembrar(e);
        return r;
    }
    // A transaction asked when it began; a command outside one asks now.
    if (!m_emTransacao) {
        if (ErroBanco e = verificarArquivos(); !e.ok()) {
            r.erro = e;
            return r;
        }
    }
    if (ComandosPreparados *preparados = preparadosPara(sql, valores)) {
        avisarObservador(sql, valores);
        r.erro = completar(preparados->executar(sql, valores, &r.linhasAfetadas));
        m_ultimoErro = r.erro;
        return r;
    }
    Rodada rodada = rodar(sql, valores);
    if (!rodada.ok)
        r.erro = erroDe(rodada.consulta->lastError(), rodada.consulta);
    else
        r.linhasAfetadas = rodada.consulta->numRowsAffected();
    concluir(sql, rodada);
    seguirModoDiario(sql);
    m_ultimoErro = r.erro;
    return r;
}

LeitorAdiante Conexao::abrirLeitor(const QString &sql, const QVariantList &valores)
{
    if (m_soLeituras && !leitura(sql))
        m_soLeituras = false;
    if (!aberta())
        return LeitorAdiante(lembrar(ErroBanco::outro(
            QStringLiteral("the connection is not open"), TipoErro::ConexaoPerdida)));
    avisarObservador(sql, valores);
    sqlite3 *db = motor() == Motor::SQLite ? handleSQLite(m_banco) : nullptr;
    if (motor() == Motor::PostgreSQL || db) {
        QVariantList ligados;
        ligados.reserve(valores.size());
        for (const auto &v : valores)
            ligados << m_dialeto.valorParaBanco(v);
        ErroBanco e;
        // On SQLite a statement of its own, never a kept one: the reader
        // outlives this call, and another reader may run the same text
        // meanwhile.
        std::optional<LeitorAdiante> leitor;
        if (db) {
            if (auto l = LeitorSQLite::abrir(db, sql, ligados, e))
                leitor.emplace(std::move(l));
        } else if (auto l = LeitorPostgreSQL::abrir(m_sessoesLeitura, sql, ligados, e)) {
            leitor.emplace(std::move(l));
        }
        if (!leitor) {
            e = completar(std::move(e));
            // A report's read waited its whole time for a lock another
            // session holds (an updater's, a maintenance's): the setting of
            // that wait named, as for the statement's limit.
            if (e.codigo == QLatin1String("55P03") && m_parametros.esperaBloqueioMs > 0) {
                e.mensagem += QStringLiteral(
                    " (another session holds a lock this connection waits for %1 ms: try again "
                    "once it ends, or raise the station setting \"DB Lock Timeout\" (for the "
                    "updater \"Updater DB Lock Timeout\"))")
                                  .arg(m_parametros.esperaBloqueioMs);
            }
            return LeitorAdiante(lembrar(std::move(e)));
        }
        m_ultimoErro = {};
        return std::move(*leitor);
    }
    // A query of its own, never one of the cache: the reader outlives this
    // call, and another reader may run the same text meanwhile.
    auto consulta = std::make_unique<QSqlQuery>(m_banco);
    consulta->setForwardOnly(true);
    bool ok = consulta->prepare(sql);
    for (qsizetype i = 0; ok && i < valores.size(); ++i)
        consulta->bindValue(int(i), m_dialeto.valorParaBanco(valores.at(i)));
    ok = ok && consulta->exec();
    if (!ok)
        return LeitorAdiante(lembrar(erroDe(consulta->lastError(), consulta.get())));
    m_ultimoErro = {};
    return LeitorAdiante(std::move(consulta), motor());
}

ErroBanco Conexao::percorrer(const QString &sql, const QVariantList &valores,
    const std::function<bool(const LeitorAdiante &linha)> &porLinha)
{
    LeitorAdiante leitor = abrirLeitor(sql, valores);
    while (leitor.proximo()) {
        if (!porLinha(leitor))
            return {};
    }
    return lembrar(leitor.erro());
}

Registros Conexao::consultarUmaVez(const QString &sql, const QVariantList &valores)
{
    Vigiada vigia(*this);
    if (auto vencido = vigia.vencido())
        return Registros(lembrar(*vencido));
    Registros r = consultarSemVigia(sql, valores);
    if (auto desistiu = vigia.desistencia())
        return Registros(std::move(*desistiu));
    return r;
}

Registros Conexao::consultarSemVigia(const QString &sql, const QVariantList &valores)
{
    if (!aberta())
        return Registros(lembrar(ErroBanco::outro(
            QStringLiteral("the connection is not open"), TipoErro::ConexaoPerdida)));
    if (ErroBanco e = limitesDaConexao(); !e.ok())
        return Registros(lembrar(e));
    if (ComandosPreparados *preparados = preparadosPara(sql, valores)) {
        avisarObservador(sql, valores);
        Registros r = preparados->consultar(sql, valores);
        if (!r.ok())
            r = Registros(completar(r.erro()));
        m_ultimoErro = r.erro();
        return r;
    }
    Rodada rodada = rodar(sql, valores);
    Registros r = rodada.ok ? Registros::ler(*rodada.consulta, motor(), rodada.campos)
                            : Registros(erroDe(rodada.consulta->lastError(), rodada.consulta));
    if (!r.ok())
        rodada.ok = false;
    concluir(sql, rodada);
    seguirModoDiario(sql);
    m_ultimoErro = r.erro();
    return r;
}

ErroBanco Conexao::compactar()
{
    // Asked for, and long by nature: it has the statement's own bound,
    // not the short one of a program that serves doors.
    const bool antes = std::exchange(m_respostaDoComando, true);
    const ErroBanco compactado = executar(m_dialeto.compactar()).erro;
    m_respostaDoComando = antes;
    if (ErroBanco e = compactado; !e.ok())
        return e;
    if (motor() != Motor::SQLite)
        return {};
    // VACUUM writes the new pages into the log: the file itself shrinks only
    // when they are copied back. A reader that keeps the checkpoint from
    // finishing costs nothing but space; the next checkpoint completes it.
    return lembrar(simples(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
}

qint64 Conexao::ultimoIdInserido(ErroBanco *erro)
{
    Registros r = consultar(m_dialeto.ultimoIdInserido());
    if (erro)
        *erro = r.erro();
    if (!r.ok() || r.vazio())
        return -1;
    return r.valor(0).toLongLong();
}

ErroBanco Conexao::iniciarTransacaoUmaVez(int esperaMs)
{
    Vigiada vigia(*this);
    if (auto vencido = vigia.vencido())
        return lembrar(*vencido);
    return vigia.fim(iniciarTransacaoSemVigia(esperaMs));
}

int Conexao::esperaNaTransacao(int ms) const
{
    const int propria = m_parametros.esperaBloqueioMs;
    return std::max(1, propria > 0 ? std::min(ms, propria) : ms);
}

ErroBanco Conexao::iniciarTransacaoSemVigia(int esperaMs)
{
    if (m_emTransacao)
        return lembrar(ErroBanco::outro(QStringLiteral("a transaction is already open")));
    if (!m_abrindoLeituras) {
        if (ErroBanco e = verificarArquivos(); !e.ok())
            return e;
    }
    if (ErroBanco e = limitesDaConexao(); !e.ok())
        return lembrar(e);
    ErroBanco e;
    if (esperaMs > 0 && motor() == Motor::PostgreSQL) {
        // One text, one round trip; the driver keeps no state of its own
        // about an open transaction, and its commit and rollback end it.
        if (m_observador)
            m_observador->transacao(PassoTransacao::Iniciar);
        e = simplesSemVigia(
            QStringLiteral("BEGIN; SET LOCAL lock_timeout = %1").arg(esperaNaTransacao(esperaMs)));
        // The begin may have gone through and the setting not.
        if (!e.ok() && m_banco.isOpen())
            (void)simplesSemVigia(QStringLiteral("ROLLBACK"));
    } else {
        e = transacaoDoMotor(PassoTransacao::Iniciar);
    }
    if (e.ok() && !m_banco.isOpen())
        e = ErroBanco::outro(
            QStringLiteral("the connection is not open"), TipoErro::ConexaoPerdida);
    m_emTransacao = e.ok();
    return lembrar(e);
}

ErroBanco Conexao::transacaoDoMotor(PassoTransacao passo)
{
    if (m_observador)
        m_observador->transacao(passo);
    // On SQLite the handle's own statements, kept: QtSql would make, parse
    // and free a statement for each, which cost more than a short read.
    if (m_preparadosSQLite) {
        const QSqlError e = m_preparadosSQLite->transacao(passo);
        return e.type() == QSqlError::NoError ? ErroBanco {} : erroDe(e);
    }
    const bool ok = passo == PassoTransacao::Iniciar ? m_banco.transaction()
        : passo == PassoTransacao::Confirmar         ? m_banco.commit()
                                                     : m_banco.rollback();
    return ok ? ErroBanco {} : erroDe(m_banco.lastError());
}

ErroBanco Conexao::confirmar()
{
    if (!m_emTransacao)
        return lembrar(ErroBanco::outro(QStringLiteral("no transaction is open")));
    // The log may have gone while the transaction ran: its commit would
    // land where nobody reads it. A commit of reads alone writes nothing.
    if (ErroBanco perdido = std::exchange(m_soLeituras, false) ? ErroBanco {} : verificarArquivos();
        !perdido.ok()) {
        (void)desfazer();
        return lembrar(perdido);
    }
    m_emTransacao = false;
    Vigiada vigia(*this);
    const ErroBanco e = vigia.fim(transacaoDoMotor(PassoTransacao::Confirmar));
    m_descartados.clear();
    restaurarEspera();
    return lembrar(e);
}

ErroBanco Conexao::desfazer()
{
    if (!m_emTransacao)
        return lembrar(ErroBanco::outro(QStringLiteral("no transaction is open")));
    // Emptied while the transaction is open, so that its statements are
    // freed once the rollback has ended it.
    esquecerPreparados();
    m_emTransacao = false;
    m_soLeituras = false;
    Vigiada vigia(*this);
    const ErroBanco e = vigia.fim(transacaoDoMotor(PassoTransacao::Desfazer));
    m_descartados.clear();
    restaurarEspera();
    return lembrar(e);
}

ErroBanco Conexao::limitarEsperaNaTransacao(int ms)
{
    if (!m_emTransacao)
        return lembrar(ErroBanco::outro(QStringLiteral("no transaction is open")));
    const int espera = esperaNaTransacao(ms);
    if (motor() == Motor::PostgreSQL)
        return lembrar(simples(QStringLiteral("SET LOCAL lock_timeout = %1").arg(espera)));
    if (!definirEsperaSQLite(m_banco, espera))
        return lembrar(ErroBanco::outro(QStringLiteral("no SQLite handle on the connection")));
    m_esperaLimitada = true;
    return {};
}

ErroBanco Conexao::limitarComandoNaTransacao(int ms)
{
    if (!m_emTransacao)
        return lembrar(ErroBanco::outro(QStringLiteral("no transaction is open")));
    if (motor() != Motor::PostgreSQL)
        return {};
    const int propria = m_parametros.limiteComandoMs;
    const int limite = std::max(1, propria > 0 ? std::min(ms, propria) : ms);
    return lembrar(simples(QStringLiteral("SET LOCAL statement_timeout = %1").arg(limite)));
}

void Conexao::restaurarEspera()
{
    if (!m_esperaLimitada)
        return;
    m_esperaLimitada = false;
    // A transaction ended among bounded reads leaves them their bound.
    const int espera
        = m_leiturasLimitadas > 0 ? m_limitesSessao.espera : m_parametros.esperaBloqueioMs;
    if (!definirEsperaSQLite(m_banco, espera))
        qWarning("the connection's lock wait could not be given back");
}

Conexao::Limites Conexao::limitesProprios() const
{
    return { std::max(0, m_parametros.esperaBloqueioMs),
        std::max(0, m_parametros.limiteComandoMs) };
}

ErroBanco Conexao::definirLimitesSessao(const Limites &limites)
{
    // One statement, one round trip, for both; kept prepared on the session
    // like the reads it bounds.
    static const QString ajuste = QStringLiteral(
        "SELECT set_config('lock_timeout', ?, false), set_config('statement_timeout', ?, false)");
    const QVariantList valores { QString::number(limites.espera),
        QString::number(limites.comando) };
    ErroBanco e;
    if (m_preparadosPostgreSQL && m_preparadosPostgreSQL->aceita(ajuste, valores.size())) {
        Vigiada vigia(*this);
        e = vigia.fim(completar(m_preparadosPostgreSQL->consultar(ajuste, valores).erro()));
    } else
        e = simples(QStringLiteral("SELECT set_config('lock_timeout', '%1', false), "
                                   "set_config('statement_timeout', '%2', false)")
                        .arg(limites.espera)
                        .arg(limites.comando));
    // Unknown after a failure: set again the next time.
    m_limitesSessao = e.ok() ? limites : Limites { -1, -1 };
    return e;
}

ErroBanco Conexao::limitesDaConexao()
{
    if (m_leiturasLimitadas > 0 || m_emTransacao || motor() != Motor::PostgreSQL)
        return {};
    const Limites proprios = limitesProprios();
    if (m_limitesSessao == proprios)
        return {};
    return definirLimitesSessao(proprios);
}

ErroBanco Conexao::limitarLeituras(int esperaMs, int comandoMs, int fimMs)
{
    if (!aberta())
        return lembrar(ErroBanco::outro(
            QStringLiteral("the connection is not open"), TipoErro::ConexaoPerdida));
    if (m_emTransacao)
        return lembrar(ErroBanco::outro(QStringLiteral("a transaction is open")));
    if (m_leiturasLimitadas > 0) {
        ++m_leiturasLimitadas;
        return {};
    }
    const Limites proprios = limitesProprios();
    const auto estreito = [](int pedido, int proprio) {
        return std::max(1, proprio > 0 ? std::min(pedido, proprio) : pedido);
    };
    const Limites limites { estreito(esperaMs, proprios.espera),
        estreito(comandoMs, proprios.comando) };
    if (motor() == Motor::PostgreSQL) {
        // The reads end within their time as a whole, also where the server
        // stops answering, which enforces none of its own bounds. A server
        // that answers ends a read at its own limit first, with its reason.
        // The caller's end is held on this side only: the session's bounds
        // stay as they are, and cost no statement at every card.
        int ms = limites.comando + ParametrosConexao::MargemRespostaMs;
        if (fimMs > 0)
            ms = std::min(ms, fimMs);
        m_prazoLeituras
            = Prazo { VigiaResposta::Relogio::now() + std::chrono::milliseconds(ms), ms };
        if (m_limitesSessao != limites) {
            if (ErroBanco e = definirLimitesSessao(limites); !e.ok()) {
                m_prazoLeituras.reset();
                return lembrar(e);
            }
        }
    } else {
        // One read transaction for them all: the file's locks and the
        // snapshot are taken once, not at every read (a transaction costs
        // no round trip here). It writes nothing: the log's check, which
        // guards writes, is not made at its start nor at its end (a read
        // outside a transaction makes none either), unless something
        // writes in it.
        m_abrindoLeituras = true;
        ErroBanco aberta = iniciarTransacao();
        m_abrindoLeituras = false;
        if (!aberta.ok())
            return aberta;
        m_soLeituras = true;
        const int espera
            = fimMs > 0 ? std::max(1, std::min(limites.espera, fimMs)) : limites.espera;
        if (ErroBanco e = limitarEsperaNaTransacao(espera); !e.ok()) {
            (void)desfazer();
            return lembrar(e);
        }
        m_limitesSessao = limites;
        m_transacaoDasLeituras = true;
    }
    ++m_leiturasLimitadas;
    return {};
}

void Conexao::encerrarLimite()
{
    if (m_leiturasLimitadas == 0 || --m_leiturasLimitadas > 0)
        return;
    m_prazoLeituras.reset();
    // PostgreSQL keeps the session's bounds until another statement; the
    // SQLite reads' transaction ends (nothing was written), and with it
    // their wait.
    if (!m_transacaoDasLeituras)
        return;
    m_transacaoDasLeituras = false;
    if (m_emTransacao)
        (void)confirmar();
}

ErroBanco Conexao::criarPonto(const QString &nome)
{
    if (!nomeDePontoValido(nome))
        return lembrar(ErroBanco::outro(QStringLiteral("invalid savepoint name")));
    return lembrar(simples(QStringLiteral("SAVEPOINT ") + nome));
}

ErroBanco Conexao::voltarAoPonto(const QString &nome)
{
    if (!nomeDePontoValido(nome))
        return lembrar(ErroBanco::outro(QStringLiteral("invalid savepoint name")));
    esquecerPreparados();
    const ErroBanco e = lembrar(simples(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome));
    // The transaction takes statements again.
    if (e.ok())
        m_descartados.clear();
    return e;
}

ErroBanco Conexao::liberarPonto(const QString &nome)
{
    if (!nomeDePontoValido(nome))
        return lembrar(ErroBanco::outro(QStringLiteral("invalid savepoint name")));
    return lembrar(simples(QStringLiteral("RELEASE SAVEPOINT ") + nome));
}

} // namespace platform::database
