#include "AtualizadorBD.h"

#include "AlteracaoEsquema.h"
#include "CConexaoPortaris.h"
#include "Conexao.h"
#include "Esquema.h"
#include "PassoAtualizacao.h"
#include "Transacao.h"
#include "VersoesBD.h"

#include <QElapsedTimer>

using namespace platform::database;

namespace {

// SQLite: the upgrade reads and rewrites the same tables many times within
// one transaction. A page cache that holds the whole of a site's usual
// database keeps the rebuilt tables, the sorts of the new indexes and the
// transaction's changes in memory instead of spilling them to the log
// half-way; the connection's own size comes back afterwards.
class CacheDaAtualizacao
{
public:
    explicit CacheDaAtualizacao(Conexao &c)
        : m_conexao(c)
    {
        if (c.motor() != Motor::SQLite)
            return;
        const Registros r = c.consultar(QStringLiteral("PRAGMA cache_size"));
        if (!r.ok() || r.vazio())
            return;
        m_anterior = r.valor(0).toLongLong();
        // In KiB when negative; pages are allocated only as they are used.
        m_trocou = c.executar(QStringLiteral("PRAGMA cache_size = -262144")).ok();
    }
    ~CacheDaAtualizacao()
    {
        if (m_trocou)
            m_conexao.executar(QStringLiteral("PRAGMA cache_size = %1").arg(m_anterior));
    }
    CacheDaAtualizacao(const CacheDaAtualizacao &) = delete;
    CacheDaAtualizacao &operator=(const CacheDaAtualizacao &) = delete;

private:
    Conexao &m_conexao;
    qint64 m_anterior = 0;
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

} // namespace

bool AtualizadorBD::rodarPassos(Conexao &conexao)
{
    const int ultimo = m_alvo ? *m_alvo : VersoesBD::IndiceAtual;
    for (const auto &passo : AtualizacaoBD::passos()) {
        if (!passo.aplica(m_versaoOriginal) || passo.indiceDaVersao() >= ultimo)
            continue;
        QElapsedTimer relogio;
        relogio.start();
        AtualizacaoBD::ExecutorPasso x(conexao, m_versaoOriginal);
        passo.corpo(x);
        m_tempos.append({ QLatin1String(passo.versao), relogio.elapsed() });
        for (const auto &aviso : x.avisos())
            m_avisos << QStringLiteral("step ") + QLatin1String(passo.versao) + QStringLiteral(": ")
                    + aviso;
        if (!x.ok()) {
            m_falha = QStringLiteral("step ") + QLatin1String(passo.versao) + QStringLiteral(": ")
                + x.falha();
            return false;
        }
    }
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
        m_tempos.append({ QStringLiteral("reference check"), relogio.restart() });
        if (ErroBanco e = transacao.confirmar(); !e.ok())
            return m_falha = QStringLiteral("commit: ") + CConexaoPortaris::descrever(e, c.motor()),
                   false;
        m_tempos.append({ QStringLiteral("commit"), relogio.elapsed() });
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
    m_tempos.append({ QStringLiteral("compaction"), relogio.elapsed() });
    return true;
}
