/*
 * Asks for a new password twice and hands the work to TrocaSenha: btnOk_Click has the pair
 * checked, then saved, and closes only after a successful save. Closing, saved or not, goes
 * through aoFechar, which asks the policy whether a change is still due and, if so, ends the
 * program. The order matters: the save comes before that question, so a stored change can answer
 * it.
 */
#include "frmTrocarSenha.h"

#include "ContextoCliente.h"
#include "TrocaSenha.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"

#include <shared/modGlobal.h>

#include "TextosBotoes.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>

Q_LOGGING_CATEGORY(lcTrocaSenha, "portaris.cli.senha")

namespace {
constexpr qint32 kTituloTrocaSenha = 13535;
constexpr qint32 kConfirmar = 13536;
// The error box of a failed save.
constexpr qint32 kErroGravar = 7801;
} // namespace

frmTrocarSenha::frmTrocarSenha(ContextoCliente &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmTrocarSenha"));
    lblNovaSenha = new QLabel(QStringLiteral("Nova Senha"), this);
    lblConfirmarSenha = new QLabel(QStringLiteral("Confirmar Senha"), this);
    txbNovaSenha = new QLineEdit(this);
    txbConfirmarSenha = new QLineEdit(this);
    for (QLineEdit *caixa : { txbNovaSenha, txbConfirmarSenha }) {
        caixa->setMaxLength(15);
        caixa->setEchoMode(QLineEdit::Password);
        caixa->installEventFilter(this);
    }
    txbNovaSenha->setObjectName(QStringLiteral("txbNovaSenha"));
    txbConfirmarSenha->setObjectName(QStringLiteral("txbConfirmarSenha"));
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    // Keeps Cancelar from becoming the default button when it gets the focus, so that role stays
    // with OK.
    btnCancelar->setAutoDefault(false);

    auto *grade = new QGridLayout(this);
    grade->addWidget(lblNovaSenha, 0, 0);
    grade->addWidget(txbNovaSenha, 0, 1);
    grade->addWidget(lblConfirmarSenha, 1, 0);
    grade->addWidget(txbConfirmarSenha, 1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    grade->addLayout(botoes, 2, 0, 1, 2);
    // The window takes its size from the layout, so longer translated texts widen it and the
    // operator cannot resize it.
    grade->setSizeConstraint(QLayout::SetFixedSize);

    modInternacional::DefinirTag(*this, kTituloTrocaSenha);
    // The first label shares the title's text number; changing that text changes both.
    modInternacional::DefinirTag(*lblNovaSenha, kTituloTrocaSenha);
    modInternacional::DefinirTag(*lblConfirmarSenha, kConfirmar);
    modInternacional::DefinirTag(*btnOk, kOk);
    modInternacional::DefinirTag(*btnCancelar, kCancelar);
    modInternacional::TraduzirFormulario(*this);

    connect(btnOk, &QPushButton::clicked, this, &frmTrocarSenha::btnOk_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmTrocarSenha::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusIn) {
        // Selecting waits for the next turn of the event loop: on a click, the press is handled
        // after the focus change and would undo a selection made now.
        if (auto *caixa = qobject_cast<QLineEdit *>(objeto))
            QTimer::singleShot(0, caixa, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmTrocarSenha::keyPressEvent(QKeyEvent *evento)
{
    // Only the Cancelar button and the close box leave without saving.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void frmTrocarSenha::LimparCampos()
{
    txbNovaSenha->clear();
    txbConfirmarSenha->clear();
    txbNovaSenha->setFocus();
}

void frmTrocarSenha::btnOk_Click()
{
    const QString nova = txbNovaSenha->text();
    const QString confirmacao = txbConfirmarSenha->text();
    if (const auto recusa = TrocaSenha::Verificar(m_contexto, nova, confirmacao)) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(recusa->texto),
            modGlobal::vbOKOnly | recusa->icone, std::nullopt, {}, -1);
        // Only the mismatch keeps what was typed, so a slip in one box can be corrected.
        if (recusa->limpar)
            LimparCampos();
        return;
    }
    const TrocaSenha::ResultadoGravacao r = TrocaSenha::Gravar(m_contexto, confirmacao);
    // The error is read first, because a failed save also reports Gravada.
    if (!r.erro.ok()) {
        qCWarning(lcTrocaSenha).noquote() << "cannot save the password:" << r.erro.mensagem;
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kErroGravar),
            modGlobal::vbOKOnly | modGlobal::vbCritical, modGlobal::Erro { 0, r.erro.mensagem }, {},
            -1);
        return;
    }
    if (r.gravacao == TrocaSenha::Gravacao::SemOperador) {
        qCWarning(lcTrocaSenha) << "the operator's row is gone: nothing saved";
        return;
    }
    qCInfo(lcTrocaSenha) << "password changed";
    // Leads to done(), so the due check runs after the save has cleared the must-change mark and
    // stamped the date.
    accept();
}

void frmTrocarSenha::aoFechar()
{
    if (m_fechado)
        return;
    // The close box arrives twice, from closeEvent and then from the done() that
    // QDialog::closeEvent leads to; the mark lets just the first through. It is not cleared again,
    // so a second showing of the same window would skip the check.
    m_fechado = true;
    if (TrocaSenha::AindaDevida(m_contexto)) {
        qCInfo(lcTrocaSenha) << "the password change is still due; the program ends";
        m_contexto.Encerrar();
    }
}

void frmTrocarSenha::done(int resultado)
{
    // Comes before QDialog::done, so that a caller waiting in exec() finds the program's end
    // already asked for.
    aoFechar();
    QDialog::done(resultado);
}

void frmTrocarSenha::closeEvent(QCloseEvent *evento)
{
    aoFechar();
    QDialog::closeEvent(evento);
}
