/*
 * Shows the rows InformacoesZarvo reads from the database in a read-only grid. The constructor
 * creates the widgets and fills them once through CarregarInformacoes, and the refresh button runs
 * the same method again. Column count, titles, widths and alignment come from InformacoesZarvo
 * too, so the grid holds no knowledge of the columns. Positions are worked out in twips and turned
 * into pixels by Pixels.
 */
#include "frmInformacoesZarvo.h"

#include "ApoioCadastro.h"
#include "CriarControle.h"
#include "IContextoCadastro.h"
#include "InformacoesZarvo.h"
#include "TextosBotoes.h"

#include <shared/modInternacional.h>

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

namespace {

constexpr qint32 kTituloInformacoes = 13756;
constexpr qint32 kAtualizar = 1348;
// Sizes and places of the design, in twips.
constexpr int kTwipsPorPixel = 15;
// The window opens at 647 x 413 pixels.
constexpr int kLarguraInformacoes = 9705;
constexpr int kAlturaInformacoes = 6195;
constexpr int kMargemGrade = 120;
constexpr int kLarguraAtualizar = 1740;
constexpr int kAlturaAtualizar = 405;
constexpr int kLarguraCancelar = 1725;
constexpr int kAlturaCancelar = 420;

// Whole division drops the remainder: 500 twips give 33 pixels.
constexpr int Pixels(int twips)
{
    return twips / kTwipsPorPixel;
}

} // namespace

frmInformacoesZarvo::frmInformacoesZarvo(IContextoCadastro &contexto, QWidget *parent)
    : QDialog(parent)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmInformacoesZarvo"));
    grdIps = CriarControle<QTableWidget>(this, "grdIps");
    grdIps->setColumnCount(InformacoesZarvo::kColunas);
    grdIps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdIps->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdIps->verticalHeader()->hide();
    grdIps->move(Pixels(kMargemGrade), Pixels(kMargemGrade));
    // Created without a text; CarregarInformacoes sets it on each load.
    cmdAtualizar = CriarControle<QPushButton>(this, "cmdAtualizar");
    cmdAtualizar->resize(Pixels(kLarguraAtualizar), Pixels(kAlturaAtualizar));
    cmdCancelar = CriarControle<QPushButton>(this, "cmdCancelar", kCancelar);
    cmdCancelar->resize(Pixels(kLarguraCancelar), Pixels(kAlturaCancelar));
    connect(cmdAtualizar, &QPushButton::clicked, this, &frmInformacoesZarvo::CarregarInformacoes);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    CarregarInformacoes();
    setWindowTitle(modInternacional::CarregarTexto(kTituloInformacoes));
    resize(Pixels(kLarguraInformacoes), Pixels(kAlturaInformacoes));
}

// clearContents removes the cells but keeps the headings, so these are blanked separately.
void frmInformacoesZarvo::LimparGrade()
{
    grdIps->clearContents();
    grdIps->setRowCount(1);
    grdIps->setHorizontalHeaderLabels(QStringList(InformacoesZarvo::kColunas, QString()));
}

void frmInformacoesZarvo::CarregarInformacoes()
{
    LimparGrade();
    QList<QStringList> linhas;
    const auto erro = InformacoesZarvo::Carregar(m_contexto.Conexao(), linhas);

    cmdAtualizar->setText(modInternacional::CarregarTexto(kAtualizar));
    cmdCancelar->setText(modInternacional::CarregarTexto(kCancelar));
    const QStringList titulos = InformacoesZarvo::Titulos();
    const QList<int> larguras = InformacoesZarvo::LargurasTwips();
    for (int c = 0; c < InformacoesZarvo::kColunas; ++c) {
        // The table owns the heading and deletes the one it replaces, so repeated refreshes do not
        // pile them up.
        auto *titulo = new QTableWidgetItem(titulos.at(c));
        const Qt::Alignment alinhamento
            = InformacoesZarvo::AlinhadaADireita(c) ? Qt::AlignRight : Qt::AlignLeft;
        titulo->setTextAlignment(alinhamento | Qt::AlignVCenter);
        grdIps->setHorizontalHeaderItem(c, titulo);
        grdIps->setColumnWidth(c, Pixels(larguras.at(c)));
    }
    if (!erro.ok()) {
        MostrarErroBanco(erro);
        return;
    }
    // Each line into the last row, then a new empty one below it.
    for (const QStringList &linha : linhas) {
        // The last row is the empty one. With r = 0 the first line fills row 0 and the count
        // becomes 2, leaving row 1 free; three lines end with four rows.
        const int r = grdIps->rowCount() - 1;
        for (int c = 0; c < InformacoesZarvo::kColunas; ++c) {
            auto *celula = new QTableWidgetItem(linha.at(c));
            if (InformacoesZarvo::AlinhadaADireita(c))
                celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdIps->setItem(r, c, celula);
        }
        grdIps->setRowCount(r + 2);
    }
}

void frmInformacoesZarvo::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    // In twips, as the design places them; a window too small for them
    // leaves them where they are.
    const int w = width() * kTwipsPorPixel;
    const int h = height() * kTwipsPorPixel;
    // Below these bounds the grid's width or height would come out zero or negative.
    if (w <= 500 || h <= 1500)
        return;
    // At the opening size, 9705 x 6195 twips, the grid gets 613 x 313 pixels, the buttons stand at
    // y = 346, refresh at x = 361 and cancel at x = 504. Both are placed from the right edge and
    // so move with it.
    grdIps->resize(Pixels(w - 500), Pixels(h - 1500));
    const int topo = Pixels(h - 1000);
    cmdAtualizar->move(Pixels(w - (2 * kLarguraAtualizar + 800)), topo);
    cmdCancelar->move(Pixels(w - (kLarguraAtualizar + 400)), topo);
}
