/*
 * Computes the rectangle in which a preview opens and asks for the PDF name to export to. The two
 * functions share no state, and each gives back an empty value the caller must check before using
 * it.
 */
#include "AberturaPrevia.h"

#include <shared/CFileDialog.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The narrowest preview that still shows its whole tool bar, and the room
// the tool bar and the frame take beside a page.
constexpr int kLarguraMinima = 640;
constexpr int kMargemFerramentas = 80;

} // namespace

QRect AberturaPrevia::Legivel(const QWidget *previa, QSizeF papelEmPontos, int larguraFerramentas)
{
    const QWidget *dono = previa->parentWidget();
    const QWidget *referencia = dono ? dono->window() : nullptr;
    const QScreen *tela = referencia ? referencia->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return {};
    const QRect livre = tela->availableGeometry();
    // A paper without a height would divide by zero, so the proportion of an upright 210 by 297
    // page stands in.
    const double proporcao = papelEmPontos.height() > 0
        ? papelEmPontos.width() / papelEmPontos.height()
        : 210.0 / 297.0;
    const int minima = std::max(kLarguraMinima, larguraFerramentas + kMargemFerramentas);
    const int altura = livre.height() * 9 / 10;
    // With 1920 x 1040 free and a 210 x 297 page, the height is 936 and the width 661 + 80 = 741;
    // the page turned sideways gets 1323 + 80 = 1403. The cap comes last, so on a small screen it
    // wins over the minimum.
    const int largura = std::min(livre.width() * 9 / 10,
        std::max(minima, static_cast<int>(altura * proporcao) + kMargemFerramentas));
    QRect geometria(0, 0, largura, altura);
    geometria.moveCenter(livre.center());
    return geometria;
}

QString AberturaPrevia::PedirArquivoPdf(const QString &titulo, const QString &nomeDocumento)
{
    CFileDialog dialogo;
    dialogo.DialogTitle(titulo);
    dialogo.FileName(nomeDocumento + QStringLiteral(".pdf"));
    dialogo.Filter(QStringLiteral("PDF|*.pdf"));
    dialogo.FilterIndex(1);
    if (!dialogo.ShowSave() || dialogo.FileName().isEmpty())
        return {};
    QString arquivo = dialogo.FileName();
    // The comparison ignores case, so "a.PDF" stays as it is and "a" becomes "a.pdf".
    if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    return arquivo;
}
