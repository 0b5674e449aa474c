/*
 * Gives window tests their common steps: a scripted message box, windows built through the
 * registry, and input sent as real key and mouse events. SetUp must succeed before a window is
 * opened, because abrirRegistrada uses the context and the dialogs answer from roteiro.
 */
#include "TesteJanela.h"

#include "RegistroJanelas.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QImage>

namespace teste {

void TesteJanela::SetUp()
{
    TesteCliente::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    modGlobal::DefinirCaixaMensagem(roteiro);
}

// The window has no parent, so the caller owns it; abrir wraps it in a unique_ptr. abrir also
// casts without a check, so the name must belong to a window of the type asked for.
QWidget *TesteJanela::abrirRegistrada(const QString &nome, qint32 nivel)
{
    // Set before the factory runs, so the window is built under this level. It stays in the shared
    // context until the next call changes it.
    contexto->OperadorSessao.NivelDeAcesso = nivel;
    const auto registro = RegistroJanelas::Programa();
    const auto *declaracao = registro.Procurar(nome);
    EXPECT_NE(declaracao, nullptr) << nome.toStdString();
    QWidget *j = declaracao ? declaracao->fabrica(*contexto, nullptr) : nullptr;
    if (j)
        j->show();
    return j;
}

void TesteJanela::digitar(QLineEdit *campo, const QString &texto)
{
    campo->setFocus();
    campo->selectAll();
    // Deleting first empties the field even when texto is empty and no key follows.
    QTest::keyClick(campo, Qt::Key_Delete);
    QTest::keyClicks(campo, texto);
}

bool TesteJanela::gravarImagem(const QString &arquivo, const QSize &tamanho, const QColor &cor)
{
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(cor);
    return imagem.save(arquivo);
}

QStringList TesteJanela::linhas(const QTableWidget *grade)
{
    QStringList l;
    // Every row needs an item in column 0, as it is read without a check.
    for (int i = 0; i < grade->rowCount(); ++i)
        l << grade->item(i, 0)->text();
    return l;
}

void TesteJanela::duploClique(QTableWidget *grade, int linha)
{
    grade->setCurrentCell(linha, 0);
    // On a cell the operator sees: the first column may be hidden.
    int coluna = 0;
    // With columns 0 and 1 hidden out of four, this stops at 2. It never goes past the last
    // column.
    while (coluna + 1 < grade->columnCount() && grade->isColumnHidden(coluna))
        ++coluna;
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // grid.
    const QRect r = grade->visualItemRect(grade->item(linha, coluna));
    // The view takes a double click on the row its first click pressed.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
}

QString TesteJanela::texto(qint32 id)
{
    return modInternacional::CarregarTexto(id);
}

} // namespace teste
