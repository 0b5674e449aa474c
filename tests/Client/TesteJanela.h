#pragma once

#include "AmbienteCliente.h"
#include "CaixaRoteiro.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QLineEdit>
#include <QSize>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace teste {

// A window of the administration program offscreen, over a database of the
// engine under test, with a message box that records and answers from a
// script.
class TesteJanela : public TesteCliente
{
protected:
    void SetUp() override;

    // The window as the program opens it, through the window registry, for
    // an operator of that level; shown. Null (and a failure) when no window
    // has that name.
    template<typename Janela>
    std::unique_ptr<Janela> abrir(
        const QString &nome, qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return std::unique_ptr<Janela>(static_cast<Janela *>(abrirRegistrada(nome, nivel)));
    }

    // Replaces the field's text as typed keys.
    static void digitar(QLineEdit *campo, const QString &texto);
    // The texts of a one-column grid, top to bottom.
    static QStringList linhas(const QTableWidget *grade);
    // A double click on a grid's row, as the operator gives it.
    static void duploClique(QTableWidget *grade, int linha);

    // A picture file of one colour, as an operator's photo; false when it
    // could not be written.
    [[nodiscard]] static bool gravarImagem(
        const QString &arquivo, const QSize &tamanho, const QColor &cor);

    QStringList mensagens() const { return roteiro->textos(); }
    static QString texto(qint32 id);

    std::shared_ptr<CaixaRoteiro> roteiro = std::make_shared<CaixaRoteiro>();

private:
    QWidget *abrirRegistrada(const QString &nome, qint32 nivel);
};

} // namespace teste
