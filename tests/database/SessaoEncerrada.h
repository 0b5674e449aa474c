#pragma once

// The server ends a connection's session, as an administrator or a restart
// between two statements does.

#include <Conexao.h>

#include <QTest>

#include <gtest/gtest.h>

namespace teste {

// The session of `sessao` ended through `servidor` (the test's own
// connection to the same server), and gone from the server's list of
// sessions: the next statement on `sessao` finds it ended.
inline void EncerrarSessao(
    platform::database::Conexao &sessao, platform::database::Conexao &servidor)
{
    const qint64 pid
        = sessao.consultar(QStringLiteral("SELECT pg_backend_pid()")).valor(0).toLongLong();
    ASSERT_GT(pid, 0);
    const auto fim = servidor.executar(QStringLiteral("SELECT pg_terminate_backend(?)"), { pid });
    ASSERT_TRUE(fim.ok()) << fim.erro.mensagem.toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto r = servidor.consultar(
                QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), { pid });
            EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
            return r.valor(0).toInt() == 0;
        },
        30000));
}

} // namespace teste
