/*
 * Asks for one short text in a modal dialog. LeTexto builds the dialog and calls Ler, which shows
 * it and returns whatever the field holds at the end. Ler does not look at the dialog's result
 * code: cmdOk_Click lets only a non-blank text through, and reject puts the earlier text back in
 * the field before closing, so both ways out leave the right answer there.
 */
#include "frmTextoTipoMarcacao.h"

#include "CriarControle.h"
#include "TextosBotoes.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr qint32 kTextoTituloDialogo = 5801;
constexpr qint32 kTextoRotuloTexto = 5802;
constexpr qint32 kTextoTextoEmBranco = 5803;

} // namespace

frmTextoTipoMarcacao::frmTextoTipoMarcacao(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmTextoTipoMarcacao"));
    setWindowTitle(modInternacional::CarregarTexto(kTextoTituloDialogo));
    lblTitulo = CriarControle<QLabel>(this, "lblTitulo");
    lblTexto = CriarControle<QLabel>(this, "lblTexto", kTextoRotuloTexto);
    lblTexto->setText(modInternacional::CarregarTexto(kTextoRotuloTexto));
    txtTexto = CriarControle<QLineEdit>(this, "txtTexto");
    // The field itself enforces the limit of kTamanho characters, so cmdOk_Click has no length to
    // check.
    txtTexto->setMaxLength(kTamanho);
    lblTexto->setBuddy(txtTexto);
    cmdOk = CriarControle<QPushButton>(this, "cmdOk", kOk);
    cmdOk->setText(modInternacional::CarregarTexto(kOk));
    cmdOk->setDefault(true);
    cmdCancelar = CriarControle<QPushButton>(this, "cmdCancelar", kCancelar);
    cmdCancelar->setText(modInternacional::CarregarTexto(kCancelar));

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdCancelar);
    auto *grade = new QGridLayout(this);
    grade->addWidget(lblTitulo, 0, 0, 1, 2);
    grade->addWidget(lblTexto, 1, 0);
    grade->addWidget(txtTexto, 1, 1);
    grade->addLayout(botoes, 2, 0, 1, 2);
    grade->setColumnStretch(1, 1);
    grade->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for twelve capital W in the current font; longer texts scroll within the field.
    txtTexto->setMinimumWidth(txtTexto->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 12);

    connect(cmdOk, &QPushButton::clicked, this, &frmTextoTipoMarcacao::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmTextoTipoMarcacao::reject);
}

QString frmTextoTipoMarcacao::LeTexto(QWidget *pai, const QString &pTitulo, const QString &pTexto)
{
    frmTextoTipoMarcacao dialogo(pai);
    return dialogo.Ler(pTitulo, pTexto);
}

QString frmTextoTipoMarcacao::Ler(const QString &pTitulo, const QString &pTexto)
{
    lblTitulo->setText(pTitulo);
    txtTexto->setText(pTexto);
    txtTexto->selectAll();
    txtTexto->setFocus();
    // Must be kept before exec, as reject reads it while the dialog is still running.
    m_anterior = pTexto;
    exec();
    return txtTexto->text();
}

void frmTextoTipoMarcacao::cmdOk_Click()
{
    // Trimming serves the test alone: three blanks are refused, while " AB" is accepted and
    // returned with its leading blank.
    if (txtTexto->text().trimmed().isEmpty()) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kTextoTextoEmBranco),
            modGlobal::vbExclamation, windowTitle());
        txtTexto->setFocus();
        return;
    }
    accept();
}

// Cancel and Escape both arrive here, since QDialog sends Escape to this virtual method. The field
// is restored first because Ler reads it after exec returns.
void frmTextoTipoMarcacao::reject()
{
    txtTexto->setText(m_anterior);
    QDialog::reject();
}
