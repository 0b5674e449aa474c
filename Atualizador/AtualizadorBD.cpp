#include "AtualizadorBD.h"

#include "AlteracaoEsquema.h"
#include "Conexao.h"
#include "Esquema.h"
#include "PassoAtualizacao.h"
#include "Transacao.h"
#include "VersoesBD.h"

using namespace platform::database;

bool AtualizadorBD::rodarPassos(Conexao &conexao)
{
    const int ultimo = m_alvo ? *m_alvo : VersoesBD::IndiceAtual;
    for (const auto &passo : AtualizacaoBD::passos()) {
        if (!passo.aplica(m_versaoOriginal) || passo.indiceDaVersao() >= ultimo)
            continue;
        AtualizacaoBD::ExecutorPasso x(conexao, m_versaoOriginal);
        passo.corpo(x);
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
            return m_falha = transacao.erro().mensagem, false;
        if (!rodarPassos(c))
            return false; // the guard rolls back
        if (ErroBanco e = referencias.verificar(); !e.ok())
            return m_falha = e.mensagem, false;
        if (ErroBanco e = transacao.confirmar(); !e.ok())
            return m_falha = QStringLiteral("commit: ") + e.mensagem, false;
    }
    // Outside any transaction, as the server requires; the file engine's
    // rewrite drops the space the rebuilt tables left behind. A failure is
    // passed over.
    if (const ErroBanco e = c.compactar(); !e.ok())
        m_avisos << QStringLiteral("compaction: ") + e.mensagem;
    return true;
}
