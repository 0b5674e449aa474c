#pragma once

// What a test of the real programs on a site of its own holds beside its
// database: the application the database driver's plugin needs (its own
// unless one exists), a folder whose "site" the programs take for their
// installation (PORTARIS_HOME), and on a PostgreSQL server the copy of the
// test's database by the programs' name, dropped at the end. A failed test
// leaves the folder (the stations' traces, journals, output) for whoever
// looks into it.

#include "../VariavelDeAmbiente.h"
#include "../database/BancoDeTeste.h"
#include "SiteLivre.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>

namespace teste {

class TesteDosProgramas : public TesteBanco
{
protected:
    // `nome`: the test program's, for its application.
    explicit TesteDosProgramas(const char *nome) { qstrncpy(m_nome, nome, sizeof m_nome); }

    // The test's database, then the folder and its site.
    void SetUp() override
    {
        if (QCoreApplication::instance() == nullptr)
            m_aplicacao.emplace(m_argc, m_argv);
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("site")));
        m_home.emplace("PORTARIS_HOME", QFile::encodeName(pasta.filePath(QStringLiteral("site"))));
    }
    // After the test's own programs are gone: its connection closed and the
    // programs' copy dropped, the folder kept when the test failed.
    void TearDown() override
    {
        if (m_programas) {
            conexao().fechar();
            m_programas.reset();
        }
        if (HasFailure() && pasta.isValid()) {
            pasta.setAutoRemove(false);
            std::cerr << "folder kept: " << pasta.path().toStdString() << '\n';
        }
        TesteBanco::TearDown();
    }

    // The database the programs open by the site's name, "portaris": on
    // PostgreSQL a copy of the test's on the same server, the test's
    // connection opened again on it; on SQLite the test's own file. Its
    // parameters; the test failed when the copy could not be had.
    platform::database::ParametrosConexao bancoDosProgramas()
    {
        platform::database::ParametrosConexao p = m_banco->parametros();
        if (!postgres())
            return p;
        m_programas = std::make_unique<BancoDosProgramas>();
        p = m_programas->copiar(conexao(), p);
        if (!HasFailure()) {
            EXPECT_TRUE(conexao().abrir(p).ok());
        }
        return p;
    }

    QTemporaryDir pasta;

private:
    int m_argc = 1;
    char m_nome[32] = {};
    char *m_argv[2] = { m_nome, nullptr };
    std::optional<QCoreApplication> m_aplicacao;
    std::optional<VariavelDeAmbiente> m_home;
    std::unique_ptr<BancoDosProgramas> m_programas;
};

} // namespace teste
