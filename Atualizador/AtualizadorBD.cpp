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
    // space the rebuilt tables left behind (and empties the log). The
    // server's upgrade had none; PostgreSQL rewrote each changed table
    // already, so a full rewrite of every table would only double the
    // upgrade's time: it gets the planner's statistics of the new columns and
    // indexes instead. Outside any transaction; a failure is passed over.
    QElapsedTimer relogio;
    relogio.start();
    const ErroBanco fim
        = c.motor() == Motor::SQLite ? c.compactar() : c.executar(QStringLiteral("ANALYZE")).erro;
    if (!fim.ok())
        m_avisos << QStringLiteral("compaction: ") + fim.mensagem;
    m_tempos.append({ QStringLiteral("compaction"), relogio.elapsed() });
    return true;
}
