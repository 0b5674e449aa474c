/*
 * Modal picker for the employee being visited: the operator narrows by department or takes them
 * all, types part of the search and chooses from the names found. LocalizarFuncionario runs the
 * dialog and returns m_resultado, which is the chosen employee's code or -1. localizar fills the
 * list and stores each code behind its name; ok reads the code of the current row and closes the
 * dialog.
 */
#include "frmSelVisitado.h"

#include "CriarControle.h"
#include "IContextoCadastro.h"
#include "ProcuraVisitado.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>
#include <shared/modPortarisClientGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qint32 kTituloSelVisitado = 5201;
constexpr qint32 kNadaEncontradoVisitado = 5205;
constexpr qint32 kMuitosVisitados = 5206;
constexpr qint32 kTextoCurtoVisitado = 5207;
constexpr qint32 kEscolhaFuncionario = 5208;
constexpr qint32 kEscolhaDepartamento = 5209;

} // namespace

frmSelVisitado::frmSelVisitado(IContextoCadastro &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmSelVisitado"));
    setModal(true);
    modInternacional::DefinirTag(*this, kTituloSelVisitado);
    auto *fraDpto = CriarControle<QGroupBox>(this, "fraDpto", 4004);
    cboDpto = CriarControle<QComboBox>(fraDpto, "cboDpto");
    chkTodosDpto = CriarControle<QCheckBox>(fraDpto, "chkTodosDpto", 4404);
    auto *fraProcura = CriarControle<QGroupBox>(this, "fraProcura", 5202);
    txtProcura = CriarControle<QLineEdit>(fraProcura, "txtProcura");
    txtProcura->setMaxLength(50);
    cmdLocalizar = CriarControle<QPushButton>(fraProcura, "cmdLocalizar");
    cmdLocalizar->setText(QStringLiteral("..."));
    cmdLocalizar->setToolTip(QStringLiteral("5203"));
    // No button here is auto-default. Enter in the search text therefore only runs localizar
    // through returnPressed, and does not press a button as well.
    cmdLocalizar->setAutoDefault(false);
    grdProcura = CriarControle<QListWidget>(this, "grdProcura");
    grdProcura->setToolTip(QStringLiteral("5204"));
    cmdOK = CriarControle<QPushButton>(this, "cmdOK");
    cmdOK->setText(QStringLiteral("&OK"));
    cmdOK->setToolTip(QStringLiteral("8"));
    cmdOK->setAutoDefault(false);
    cmdCancelar = CriarControle<QPushButton>(this, "cmdCancelar");
    cmdCancelar->setText(QStringLiteral("&Cancelar"));
    cmdCancelar->setToolTip(QStringLiteral("9"));
    cmdCancelar->setAutoDefault(false);

    auto *d = new QHBoxLayout(fraDpto);
    d->addWidget(cboDpto, 1);
    d->addWidget(chkTodosDpto);
    auto *p = new QHBoxLayout(fraProcura);
    p->addWidget(txtProcura, 1);
    p->addWidget(cmdLocalizar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(fraDpto);
    coluna->addWidget(fraProcura);
    coluna->addWidget(grdProcura);
    coluna->addLayout(botoes);

    // The choice is cleared in both directions: ticking the box leaves no department behind, and
    // unticking it makes the operator pick one again.
    connect(chkTodosDpto, &QCheckBox::toggled, this, [this](bool todos) {
        cboDpto->setEnabled(!todos);
        cboDpto->setCurrentIndex(-1);
    });
    connect(cmdLocalizar, &QPushButton::clicked, this, &frmSelVisitado::localizar);
    connect(txtProcura, &QLineEdit::returnPressed, this, &frmSelVisitado::localizar);
    connect(cmdOK, &QPushButton::clicked, this, [this] { ok(true); });
    connect(grdProcura, &QListWidget::itemDoubleClicked, this, [this] { ok(false); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        m_resultado = -1;
        reject();
    });

    modInternacional::TraduzirFormulario(*this);
    // A failed read is only logged. The window still opens, and a search over all departments does
    // not need this list.
    const auto erro = modPortarisClientGlobal::PreencherCombo(*cboDpto, contexto.Conexao(),
        { "Departamentos", "Descricao", "COD_DEPARTAMENTO", nullptr, {} }, true);
    if (!erro.ok())
        qWarning("visited-employee picker: departments not read: %s", qPrintable(erro.mensagem));
    // Starts with no department chosen, so the first entry is not taken for the operator's choice.
    cboDpto->setCurrentIndex(-1);
    resize(360, 380);
    setFixedSize(size());
}

qint32 frmSelVisitado::LocalizarFuncionario()
{
    // Reset on every call. Closing by the title bar or Esc does not pass through the Cancel
    // handler, and this is what makes those return -1 too, even after an earlier successful
    // choice.
    m_resultado = -1;
    exec();
    return m_resultado;
}

void frmSelVisitado::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    cboDpto->setFocus();
}

// Shows a numbered text under the window's title. pares alternates a marker and its value, such as
// "|1" and "50"; when empty the text is loaded as it stands.
void frmSelVisitado::aviso(qint32 texto, qint32 icone, const QStringList &pares)
{
    modGlobal::ExibirMensagem(pares.isEmpty()
            ? modInternacional::CarregarTexto(texto)
            : modInternacional::CarregarTextoParametros(texto, pares),
        icone, windowTitle());
}

void frmSelVisitado::localizar()
{
    // Left empty when nothing is selected, so that no department is told apart from a department
    // whose code is 0.
    std::optional<qint32> departamento;
    if (cboDpto->currentIndex() >= 0)
        departamento = cboDpto->currentData().toInt();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto r = ProcuraVisitado::Procurar(
        m_contexto.Conexao(), chkTodosDpto->isChecked(), departamento, txtProcura->text());
    // Restored before the outcome is handled, so no message appears under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    switch (r.resposta) {
    case ProcuraVisitado::Resposta::SemDepartamento:
        aviso(kEscolhaDepartamento, modGlobal::vbExclamation);
        cboDpto->setFocus();
        return;
    case ProcuraVisitado::Resposta::TextoVazio:
        aviso(kTextoCurtoVisitado, modGlobal::vbExclamation,
            { QStringLiteral("|1"), QStringLiteral("1") });
        txtProcura->setFocus();
        return;
    case ProcuraVisitado::Resposta::NadaEncontrado:
        aviso(kNadaEncontradoVisitado, modGlobal::vbInformation);
        return;
    case ProcuraVisitado::Resposta::Falhou:
        modGlobal::ExibirMensagem(r.erro.mensagem, modGlobal::vbCritical, windowTitle());
        return;
    case ProcuraVisitado::Resposta::Encontrou:
        break;
    }
    // Reached only with matches. After a refused, empty or failed search the earlier names stay in
    // the list and can still be chosen.
    grdProcura->clear();
    for (const auto &f : r.funcionarios) {
        auto *item = new QListWidgetItem(f.nome, grdProcura);
        // The code travels with the row, so two employees of the same name remain distinct.
        item->setData(Qt::UserRole, f.codigo);
    }
    // The first name becomes current, so OK accepts it without a click.
    grdProcura->setCurrentRow(0);
    // Told after the list is filled: the names up to the limit are there to choose from once the
    // message is closed.
    if (r.excedeu) {
        aviso(kMuitosVisitados, modGlobal::vbInformation,
            { QStringLiteral("|1"), QString::number(ProcuraVisitado::Limite) });
    }
}

// The OK button passes true and gets a message when no name is current; a double click passes
// false and then nothing happens.
void frmSelVisitado::ok(bool avisar)
{
    if (avisar)
        cmdOK->setFocus();
    const int linha = grdProcura->currentRow();
    if (linha >= 0 && grdProcura->count() > 0) {
        // Stored before accept, because LocalizarFuncionario returns this value as soon as exec
        // ends.
        m_resultado = grdProcura->item(linha)->data(Qt::UserRole).toInt();
        accept();
        return;
    }
    if (avisar)
        aviso(kEscolhaFuncionario, modGlobal::vbExclamation);
}
