/*
 * Runs steps through PassoProtegido::Executar and checks both its result and the debug file. A
 * step that throws must yield false and leave the step name, the terminal number and the reason in
 * the file; a step that ends normally must yield true and create no file. Each test points
 * PORTARIS_HOME at its own temporary folder before the first step, so nothing from another test is
 * read.
 */
#include "../VariavelDeAmbiente.h"

#include "comum/RegistroDebug.h"
#include "terminal/PassoProtegido.h"
#include "transport/ErroZarvo.h"
#include <ZarvoBibliotecas.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

QString debugEscrito()
{
    QFile arquivo(RegistroDebug::CaminhoArquivo());
    // A file that cannot be opened reads as empty text, so the caller's contains() checks then
    // fail.
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(arquivo.readAll());
}

// Whatever a terminal's step raises stays with that terminal: the step
// fails, the debug file names the terminal, the step and the reason, and the
// caller goes on to the next terminal.
TEST(PassoProtegido, WhatAStepRaisesIsWrittenDownAndTheStepFails)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Declared after pasta and so destroyed before it: the variable is let go before the folder is
    // removed.
    teste::VariavelDeAmbiente home("PORTARIS_HOME", QFile::encodeName(pasta.path()));
    const struct
    {
        const char *nome;
        std::function<void()> acao;
        const char *motivo;
    } casos[] = {
        { "transport error",
            [] {
                throw ErroZarvo(ErroZarvo::ObjetoInexistente, QStringLiteral("modZarvo2K"),
                    QStringLiteral("the event library object does not exist"));
            },
            "modZarvo2K: the event library object does not exist" },
        { "missing library", [] { throw zarvo::ErroBiblioteca("libZarvo2K.so not found"); },
            "libZarvo2K.so not found" },
        { "range error",
            [] {
                // Index 7 lies outside the two elements, so at() throws std::out_of_range;
                // libstdc++ puts array::at in its message.
                std::array<int, 2> a {};
                (void)a.at(std::size_t(7));
            },
            "array::at" },
        { "not an exception class", [] { throw 42; }, "an error of unknown type" },
    };
    qint32 numero = 10;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Counted up before use: the cases run as terminals 11 to 14, and an earlier case's line
        // cannot match the next number.
        ++numero;
        EXPECT_FALSE(PassoProtegido::Executar(numero, QStringLiteral("Polling"), c.acao));
        const QString escrito = debugEscrito();
        EXPECT_TRUE(escrito.contains(QStringLiteral("(Polling) (Zarvo: %1) ERRO: ").arg(numero)))
            << escrito.toStdString();
        EXPECT_TRUE(escrito.contains(QString::fromLatin1(c.motivo))) << escrito.toStdString();
    }
}

TEST(PassoProtegido, AStepThatEndsWritesNothing)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    teste::VariavelDeAmbiente home("PORTARIS_HOME", QFile::encodeName(pasta.path()));
    int vezes = 0;
    EXPECT_TRUE(PassoProtegido::Executar(3, QStringLiteral("Polling"), [&] { ++vezes; }));
    EXPECT_EQ(vezes, 1);
    EXPECT_FALSE(QFile::exists(RegistroDebug::CaminhoArquivo()));
}

} // namespace
