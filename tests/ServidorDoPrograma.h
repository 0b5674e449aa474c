// The test program's own PostgreSQL server, started before its first test
// and stopped after its last: the fixture's databases are made on it
// (TesteBanco reads the connection from the environment this sets), so a
// test may stop its every process (SIGSTOP), restart it or hold its tables
// without troubling another test program's server. Its paths reach the test
// as SERVIDOR_PG (tests/database/servidor-pg.sh) and the portaris-db
// program beside the test.
#pragma once

#include "CaminhoConstruido.h"
#include "ServidorProprio.h"

#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace teste {

class ServidorDoPrograma : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_pasta.emplace();
        ASSERT_TRUE(m_pasta->isValid());
        QString erro;
        ASSERT_TRUE(m_servidor.iniciar(m_pasta->filePath(QStringLiteral("pg")), &erro,
            portaris::teste::CaminhoConstruido("portaris-db")))
            << erro.toStdString();
        // The fixture's databases on this server.
        for (auto v = m_servidor.valores().cbegin(); v != m_servidor.valores().cend(); ++v)
            qputenv(v.key().toUtf8().constData(), v.value().toUtf8());
        s_servidor = this;
    }
    void TearDown() override
    {
        s_servidor = nullptr;
        m_servidor.parar();
    }

    // Every process of the server stopped (SIGSTOP) or going on (SIGCONT).
    static bool sinalizar(int sinal)
    {
        return s_servidor && s_servidor->m_servidor.sinalizar(sinal);
    }

    // pg_ctl restart, waiting until the server takes connections again.
    static bool reiniciar(QString *erro)
    {
        return s_servidor && s_servidor->m_servidor.reiniciar(erro);
    }

private:
    std::optional<QTemporaryDir> m_pasta;
    ServidorProprio m_servidor;
    static inline ServidorDoPrograma *s_servidor = nullptr;
};

} // namespace teste
