/*
 * Shows a message over a progress bar that the caller drives through MostrarMensagem and
 * AtualizarProgresso; the window does no work itself and takes its place each time it is shown.
 */
#include "frmUpdate.h"

#include "modInternacionalJanelas.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

frmUpdate::frmUpdate(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Atualizando o Portaris ..."));
    modInternacional::DefinirTag(*this, 6001);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblMensagem = new QLabel(Frame1);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setWordWrap(true);
    barProgresso = new QProgressBar(Frame1);
    barProgresso->setObjectName(QStringLiteral("barProgresso"));
    barProgresso->setRange(0, 100);
    barProgresso->setValue(0);
    auto *quadro = new QVBoxLayout(Frame1);
    quadro->addWidget(lblMensagem);
    quadro->addWidget(barProgresso);
    auto *janela = new QVBoxLayout(this);
    janela->addWidget(Frame1);
    modInternacional::TraduzirFormulario(*this);
    // Measured after the translation, so the height follows the translated texts; the width stays
    // 360.
    setFixedSize(QSize(360, sizeHint().height()));
}

void frmUpdate::MostrarMensagem(const QString &Mensagem)
{
    lblMensagem->setText(Mensagem);
}

void frmUpdate::AtualizarProgresso(qint16 Progresso)
{
    // With the bar at 40, a 130 leaves it at 40 while -5 sets it to 0.
    if (Progresso > 100)
        return;
    barProgresso->setValue(qMax<int>(Progresso, 0));
}

void frmUpdate::showEvent(QShowEvent *evento)
{
    // Centred on its owner, or on the screen without one.
    const QWidget *dono = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area
        = dono ? dono->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    // Subtracting the window's own centre gives its top left corner: for an owner 800 wide from x
    // = 100, 499 - 179 = 320.
    if (area.isValid())
        move(area.center() - rect().center());
    QDialog::showEvent(evento);
}
