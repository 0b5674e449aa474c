/*
 * Collects text lines in a borderless list until the operator presses OK. Callers reach the shared
 * window through Instancia, append with Acrescentar and show it themselves; lines from several
 * calls pile up until then.
 */
#include "frmListaErro.h"
#include "Twips.h"

#include <modInternacional.h>

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

frmListaErro::frmListaErro(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmListaErro"));
    // Makes a plain show() block the other windows too, although the call itself returns at once.
    setModal(true);
    setFixedSize(5550 / kTwipsPorPixel, 5250 / kTwipsPorPixel);
    auto *moldura = new QFrame(this);
    moldura->setObjectName(QStringLiteral("frmLista"));
    moldura->setFrameShape(QFrame::Box);
    moldura->setGeometry(emPixels(80, 0, 5415, 5175));
    m_rotulo = new QLabel(modInternacional::CarregarTexto(3612), moldura);
    m_rotulo->setObjectName(QStringLiteral("lbDigitaisNaoEnviadas"));
    m_rotulo->setGeometry(emPixels(240, 360, 3015, 255));
    m_lista = new QListWidget(moldura);
    m_lista->setObjectName(QStringLiteral("lstUsuariosFalharam"));
    m_lista->setGeometry(emPixels(240, 600, 4935, 3960));
    m_fechar = new QPushButton(QStringLiteral("OK"), moldura);
    m_fechar->setObjectName(QStringLiteral("cmdFechar"));
    m_fechar->setGeometry(emPixels(240, 4680, 1095, 255));
    connect(m_fechar, &QPushButton::clicked, this, &frmListaErro::cmdFechar_Click);
    // Needs the fixed size set above to find the window's middle; with no screen the window stays
    // where it is.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

frmListaErro &frmListaErro::Instancia()
{
    // Has no parent and is never deleted, so references to it stay valid until the process ends.
    static auto *janela = new frmListaErro;
    return *janela;
}

void frmListaErro::Acrescentar(const QStringList &linhas)
{
    m_lista->addItems(linhas);
}

QStringList frmListaErro::Linhas() const
{
    QStringList r;
    for (int i = 0; i < m_lista->count(); ++i)
        r << m_lista->item(i)->text();
    return r;
}

void frmListaErro::cmdFechar_Click()
{
    // Only OK empties the list; Escape goes through QDialog::reject, which hides the window and
    // keeps the lines.
    m_lista->clear();
    accept(); // hides, and ends a modal show
}
