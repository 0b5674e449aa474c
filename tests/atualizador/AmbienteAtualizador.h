#pragma once

#include "../VariavelDeAmbiente.h"
#include "CErro.h"
#include "CInfoSistema.h"
#include "TextosAtualizador.h"
#include "modAtualizador.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// Texts shown as text when a comparison fails.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace teste {

// The line break of the updater's texts and logs.
inline const QString CRLF = QStringLiteral("\r\n");

// A sandbox of the updater's own: program folder, settings store, library
// folder and programs' folder in a temporary folder; the updater's texts in
// Portuguese; a fresh error holder.
class AmbienteAtualizador : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pasta.isValid());
        for (const char *sub : { "home", "config", "sistema", "programas" })
            QDir().mkpath(m_pasta.filePath(QString::fromLatin1(sub)));
        m_home.emplace("PORTARIS_HOME", QFile::encodeName(pasta("home")));
        m_xdg.emplace("XDG_CONFIG_HOME", QFile::encodeName(pasta("config")));
        m_sistema.emplace("PORTARIS_SYSTEM_DIR", QFile::encodeName(pasta("sistema")));
        m_programas.emplace("PORTARIS_PROGRAMS_DIR", QFile::encodeName(pasta("programas")));
        QString erro;
        ASSERT_TRUE(TextosAtualizador::Instalar(&erro)) << erro.toStdString();
        modAtualizador::DefinirIdioma(1);
        ErroAtualizacao().SetarErro();
    }
    void TearDown() override
    {
        modAtualizador::DefinirIdioma(1);
        modAtualizador::DefinirProcessoEmWow64({});
        modAtualizador::DefinirVerificacaoFramework({});
        CInfoSistema::Restaurar();
        m_programas.reset();
        m_sistema.reset();
        m_xdg.reset();
        m_home.reset();
    }
    QString pasta(const char *sub) const { return m_pasta.filePath(QString::fromLatin1(sub)); }
    // A file of the program folder, whole; empty when missing.
    QByteArray lerArquivo(const QString &caminho) const
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_pasta;

private:
    std::optional<VariavelDeAmbiente> m_home, m_xdg, m_sistema, m_programas;
};

} // namespace teste
