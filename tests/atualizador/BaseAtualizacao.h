#pragma once

#include "../VariavelDeAmbiente.h"
#include "BancoDeTeste.h"
#include "CAtualizaBD.h"

#include <QTemporaryDir>

#include <optional>

namespace teste {

// A database of one engine for the updater's tests, empty or at 1.9.0, with
// a settings store of its own (the item remembers "DB Path" there, and reads
// the server credentials from it).
class BaseAtualizacao : public TesteBanco
{
protected:
    void SetUp() override;
    void TearDown() override;
    Modelo modelo() const override { return Modelo::Vazio; }

    // The 1.9.0 schema with its fixed rows.
    void criarBase();
    // Runs the database item on the test's database; alvo stops the upgrade
    // at that version.
    int rodar(const QString &alvo = {});
    // The lines of one table in the schema's text form, columns sorted (the
    // order of columns differs after an upgrade).
    QStringList tabelaNoBanco(const QString &tabela);
    static QStringList tabelaNaDescricao(const QString &texto, const QString &tabela);

    CAtualizaBD m_item;

private:
    QTemporaryDir m_home;
    std::optional<VariavelDeAmbiente> m_varHome, m_varXdg;
};

} // namespace teste
