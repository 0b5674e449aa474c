#include "AtualizadorBD.h"

#include "AlteracaoEsquema.h"
#include "CConexaoPortaris.h"
#include "Conexao.h"
#include "Esquema.h"
#include "IndicesAdiados.h"
#include "PassoAtualizacao.h"
#include "ReconstrucoesAdiadas.h"
#include "Transacao.h"
#include "VersoesBD.h"

#include <QElapsedTimer>

#include <optional>

using namespace platform::database;

namespace {

// SQLite: the upgrade reads and rewrites the same tables many times within
// one transaction. A page cache that holds the whole of a site's usual
// database keeps the rebuilt tables, the sorts of the new indexes and the
// transaction's changes in memory instead of spilling them to the journal
// half-way; the rows of a table being rebuilt wait in the temporary
// database, given a cache as large. The temporary storage stays a file (only
// ever written when that cache overflows): kept in memory, it makes SQLite's
// sorter allocate every row of an index it builds one by one, which costs a
// sixth of the time of building the new indexes of the access records. The
// connection's own settings come back afterwards.
class CacheDaAtualizacao
{
public:
    explicit CacheDaAtualizacao(Conexao &c)
        : m_conexao(c)
    {
        if (c.motor() != Motor::SQLite)
            return;
        // In KiB when negative; pages are allocated only as they are used.
        m_cache = trocar(QStringLiteral("cache_size"), -262144);
        m_temporarias = trocar(QStringLiteral("temp_store"), 1);
        m_cacheTemporario = trocar(QStringLiteral("temp.cache_size"), -262144);
    }
    ~CacheDaAtualizacao()
    {
        if (m_cache)
            m_conexao.executar(QStringLiteral("PRAGMA cache_size = %1").arg(*m_cache));
        if (m_temporarias)
            m_conexao.executar(QStringLiteral("PRAGMA temp_store = %1").arg(*m_temporarias));
        if (m_cacheTemporario)
            m_conexao.executar(
                QStringLiteral("PRAGMA temp.cache_size = %1").arg(*m_cacheTemporario));
    }
    CacheDaAtualizacao(const CacheDaAtualizacao &) = delete;
    CacheDaAtualizacao &operator=(const CacheDaAtualizacao &) = delete;

private:
    // The setting's value before, when it could be read and changed.
    std::optional<qint64> trocar(const QString &nome, qint64 valor)
    {
        const Registros r = m_conexao.consultar(QStringLiteral("PRAGMA ") + nome);
        if (!r.ok() || r.vazio())
            return std::nullopt;
        const qint64 anterior = r.valor(0).toLongLong();
        if (!m_conexao.executar(QStringLiteral("PRAGMA %1 = %2").arg(nome).arg(valor)).ok())
            return std::nullopt;
        return anterior;
    }

    Conexao &m_conexao;
    std::optional<qint64> m_cache, m_temporarias, m_cacheTemporario;
};

// SQLite: the upgrade's transaction goes through a rollback journal rather
// than the write-ahead log. Through the log, every page the upgrade writes
// (the new indexes of the access records alone are a third of the file) is
// written into the log at the commit and once more into the file by the
// checkpoint; through the journal, the pages that were there before are
// saved once into the journal and the new ones are written only into the
// file. A failure or a crash still leaves the file as it was: the journal
// undoes the transaction at its rollback, or at the next opening of the file.
// The log can be left only while no other connection has the file open; then
// the upgrade keeps it. It comes back at the end (and every connection asks
// for it when it opens the file).
class DiarioDaAtualizacao
{
public:
    explicit DiarioDaAtualizacao(Conexao &c)
        : m_conexao(c)
    {
        if (c.motor() != Motor::SQLite || modo() != QLatin1String("wal"))
            return;
        // Another connection makes the change fail at once or wait for the
        // lock: it is worth no waiting.
        const Registros espera = c.consultar(QStringLiteral("PRAGMA busy_timeout"));
        if (!espera.ok() || espera.vazio())
            return;
        if (!c.consultar(QStringLiteral("PRAGMA busy_timeout = 0")).ok())
            return;
        const Registros r = c.consultar(QStringLiteral("PRAGMA journal_mode = DELETE"));
        m_trocou = r.ok() && !r.vazio()
            && r.valor(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
        c.consultar(QStringLiteral("PRAGMA busy_timeout = ") + espera.valor(0).toString());
    }
    ~DiarioDaAtualizacao() { (void)restaurar(); }
    DiarioDaAtualizacao(const DiarioDaAtualizacao &) = delete;
    DiarioDaAtualizacao &operator=(const DiarioDaAtualizacao &) = delete;

    // Back to the write-ahead log (outside any transaction).
    [[nodiscard]] ErroBanco restaurar()
    {
        if (!m_trocou)
            return {};
        m_trocou = false;
        const Registros r = m_conexao.consultar(QStringLiteral("PRAGMA journal_mode = WAL"));
        if (!r.ok())
            return r.erro();
        if (modo() != QLatin1String("wal"))
            return ErroBanco::outro(QStringLiteral("the database file stayed in journal mode \"")
                + modo() + QStringLiteral("\""));
        return {};
    }

private:
    QString modo()
    {
        const Registros r = m_conexao.consultar(QStringLiteral("PRAGMA journal_mode"));
        return r.ok() && !r.vazio() ? r.valor(0).toString().toLower() : QString();
    }

    Conexao &m_conexao;
    bool m_trocou = false;
};

// SQLite takes the pages a dropped table leaves free for the next table or
// index of the same transaction (the new indexes of the access records come
// last and take them), so an upgrade usually leaves little or nothing free:
// a rewrite of the whole file would then give nothing back for twice the
// file's size in writes. The file is compacted when at least a tenth of it
// is free; otherwise only its log is emptied.
ErroBanco compactarSQLite(Conexao &c)
{
    const Registros livres = c.consultar(QStringLiteral("PRAGMA freelist_count"));
    if (!livres.ok())
        return livres.erro();
    const Registros paginas = c.consultar(QStringLiteral("PRAGMA page_count"));
    if (!paginas.ok())
        return paginas.erro();
    if (livres.valor(0).toLongLong() * 10 >= paginas.valor(0).toLongLong())
        return c.compactar();
    return c.executar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).erro;
}

// The microseconds since the timer started; it starts again.
qint64 microssegundos(QElapsedTimer &relogio)
{
    const qint64 us = relogio.nsecsElapsed() / 1000;
    relogio.start();
    return us;
}

} // namespace

bool AtualizadorBD::rodarPassos(Conexao &conexao)
{
    const int ultimo = m_alvo ? *m_alvo : VersoesBD::IndiceAtual;
    AlteracaoEsquema esquema(conexao);
    AtualizacaoBD::IndicesAdiados adiados(esquema);
    AtualizacaoBD::ReconstrucoesAdiadas reconstrucoes(esquema);
    for (const auto &passo : AtualizacaoBD::passos()) {
        if (!passo.aplica(m_versaoOriginal) || passo.indiceDaVersao() >= ultimo)
            continue;
        QElapsedTimer relogio;
        relogio.start();
        adiados.passo(QLatin1String(passo.versao));
        reconstrucoes.passo(QLatin1String(passo.versao));
        AtualizacaoBD::ExecutorPasso x(conexao, m_versaoOriginal, &adiados, &reconstrucoes);
        passo.corpo(x);
        x.concluir();
        m_tempos.append({ QLatin1String(passo.versao), microssegundos(relogio) });
        for (const auto &aviso : x.avisos())
            m_avisos << QStringLiteral("step ") + QLatin1String(passo.versao) + QStringLiteral(": ")
                    + aviso;
        if (!x.ok()) {
            m_falha = QStringLiteral("step ") + QLatin1String(passo.versao) + QStringLiteral(": ")
                + x.falha();
            return false;
        }
    }
    QElapsedTimer relogio;
    relogio.start();
    if (ErroBanco e = reconstrucoes.construir(); !e.ok())
        return m_falha = CConexaoPortaris::descrever(e, conexao.motor()), false;
    m_tempos.append({ QStringLiteral("rebuilds"), microssegundos(relogio) });
    if (ErroBanco e = adiados.construir(); !e.ok())
        return m_falha = CConexaoPortaris::descrever(e, conexao.motor()), false;
    m_tempos.append({ QStringLiteral("indexes"), microssegundos(relogio) });
    if (m_alvo) {
        AtualizacaoBD::ExecutorPasso x(conexao, m_versaoOriginal);
        x.carimbar(VersoesBD::versaoDoIndice(*m_alvo));
        if (!x.ok())
            return m_falha = x.falha(), false;
    }
    return true;
}

bool AtualizadorBD::Atualizar()
{
    m_falha.clear();
    m_avisos.clear();
    m_tempos.clear();
    if (!m_conexao || !m_conexao->aberta())
        return m_falha = QStringLiteral("no open connection"), false;
    Conexao &c = *m_conexao;
    const CacheDaAtualizacao cache(c);
    DiarioDaAtualizacao diario(c);
    {
        // SQLite: references off for the table rebuilds (only possible before
        // the transaction), checked whole before the commit.
        ReferenciasDesligadas referencias(c);
        if (!referencias.erro().ok())
            return m_falha = referencias.erro().mensagem, false;
        Transacao transacao(c);
        if (!transacao.erro().ok())
            return m_falha = CConexaoPortaris::descrever(transacao.erro(), c.motor()), false;
        if (!rodarPassos(c))
            return false; // the guard rolls back
        QElapsedTimer relogio;
        relogio.start();
        if (ErroBanco e = referencias.verificar(); !e.ok())
            return m_falha = e.mensagem, false;
        m_tempos.append({ QStringLiteral("reference check"), microssegundos(relogio) });
        if (ErroBanco e = transacao.confirmar(); !e.ok())
            return m_falha = QStringLiteral("commit: ") + CConexaoPortaris::descrever(e, c.motor()),
                   false;
        m_tempos.append({ QStringLiteral("commit"), microssegundos(relogio) });
    }
    // The file engine's upgrade ends with a compaction: its rewrite drops the
    // space the rebuilt tables left behind (compactarSQLite) and empties the
    // log. The server's upgrade had none; PostgreSQL rewrote each changed table
    // already, so a full rewrite of every table would only double the
    // upgrade's time: it gets the planner's statistics of the new columns and
    // indexes instead. Outside any transaction; a failure is passed over.
    QElapsedTimer relogio;
    relogio.start();
    const ErroBanco fim = c.motor() == Motor::SQLite ? compactarSQLite(c)
                                                     : c.executar(QStringLiteral("ANALYZE")).erro;
    if (!fim.ok())
        m_avisos << QStringLiteral("compaction: ") + fim.mensagem;
    if (const ErroBanco e = diario.restaurar(); !e.ok())
        m_avisos << QStringLiteral("write-ahead log: ") + e.mensagem;
    m_tempos.append({ QStringLiteral("compaction"), microssegundos(relogio) });
    return true;
}
