/*
 * Builds the user name and password form that derived windows share, laying the boxes and buttons
 * out in a grid and giving each text its number from the tags. The window filters the events of
 * its two boxes, so that focus entering one can select its text. The constructor connects neither
 * button.
 */
#include "JanelaCredenciais.h"

#include "modInternacionalJanelas.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

JanelaCredenciais::JanelaCredenciais(
    QWidget *parent, const TagsCredenciais &tags, bool selecionarAoFocar)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_selecionar(selecionarAoFocar)
{
    lblNomeUsuario = new QLabel(QStringLiteral("Nome do usuário:"), this);
    lblSenha = new QLabel(QStringLiteral("Senha:"), this);
    txtNomeUsuario = new QLineEdit(this);
    txtSenha = new QLineEdit(this);
    txtNomeUsuario->setObjectName(QStringLiteral("txtNomeUsuario"));
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    txtNomeUsuario->setMaxLength(kTamanhoMaximo);
    txtSenha->setMaxLength(kTamanhoMaximo);
    // Shows a mask character for each one typed; text() still returns the password itself.
    txtSenha->setEchoMode(QLineEdit::Password);
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    // Enter pressed in either box triggers OK.
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(true);

    auto *grade = new QGridLayout(this);
    grade->addWidget(lblNomeUsuario, 0, 0);
    grade->addWidget(txtNomeUsuario, 0, 1);
    grade->addWidget(lblSenha, 1, 0);
    grade->addWidget(txtSenha, 1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdCancelar);
    grade->addLayout(botoes, 2, 0, 1, 2);
    // The layout holds the dialog at its size hint, so the user cannot resize it, yet it still
    // grows or shrinks when a label or button text changes length.
    grade->setSizeConstraint(QLayout::SetFixedSize);

    modInternacional::DefinirTag(*this, tags.titulo);
    modInternacional::DefinirTag(*lblNomeUsuario, tags.nome);
    modInternacional::DefinirTag(*lblSenha, tags.senha);
    modInternacional::DefinirTag(*cmdOk, tags.ok);
    modInternacional::DefinirTag(*cmdCancelar, tags.cancelar);
    // With a buddy set, a shortcut letter marked by & in a label's text moves the focus to the box
    // beside it.
    lblNomeUsuario->setBuddy(txtNomeUsuario);
    lblSenha->setBuddy(txtSenha);

    // eventFilter sees only objects registered here; a box added later needs its own call to get
    // the selection on focus.
    txtNomeUsuario->installEventFilter(this);
    txtSenha->installEventFilter(this);
}

bool JanelaCredenciais::eventFilter(QObject *objeto, QEvent *evento)
{
    if (m_selecionar && evento->type() == QEvent::FocusIn) {
        // The box is also the timer's context object, so the pending selection is dropped if the
        // box is destroyed first.
        if (auto *caixa = qobject_cast<QLineEdit *>(objeto)) {
            // After the focus change itself, which would place the cursor.
            QTimer::singleShot(0, caixa, &QLineEdit::selectAll);
        }
    }
    // The event is passed on even after a selection was scheduled, so the box still handles its
    // own focus change.
    return QDialog::eventFilter(objeto, evento);
}

void JanelaCredenciais::Limpar()
{
    txtNomeUsuario->clear();
    txtSenha->clear();
}
