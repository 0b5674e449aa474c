/*
 * Lets the operator choose kinds of records and a period, then deletes them after a confirmation.
 * The constructor builds and translates the controls and presets the dates; a click on cmdExcluir
 * gathers the controls into one Escolha, has it checked, asks for confirmation and runs the purge.
 * The rules, the message texts and the deletion itself come from ManutencaoBD, while this dialog
 * handles focus, cursor and message boxes. The context is held by reference and must outlive the
 * dialog.
 */
#include "frmManutencaoBD.h"

#include "IContextoCadastro.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"

#include <shared/modGlobal.h>

#include "CampoData.h"
#include "TextosBotoes.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qint32 kTituloManutencao = 3201;
constexpr qint32 kExcluirRegistros = 3202;
constexpr qint32 kEventos = 3203;
constexpr qint32 kBilhetes = 3204;
constexpr qint32 kVisitantes = 3205;
constexpr qint32 kNotaVisitantes = 3206;
constexpr qint32 kPeriodo = 3207;
constexpr qint32 kAteManutencao = 11;

} // namespace

frmManutencaoBD::frmManutencaoBD(IContextoCadastro &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmManutencaoBD"));
    Label1 = new QLabel(this);
    chkEventos = new QCheckBox(this);
    chkEventos->setObjectName(QStringLiteral("chkEventos"));
    chkBilhetes = new QCheckBox(this);
    chkBilhetes->setObjectName(QStringLiteral("chkBilhetes"));
    chkVisitantes = new QCheckBox(this);
    chkVisitantes->setObjectName(QStringLiteral("chkVisitantes"));
    Label4 = new QLabel(this);
    Label4->setWordWrap(true);
    Label2 = new QLabel(this);
    dtpInicio = CriarCampoData(this, "dtpInicio");
    Label3 = new QLabel(this);
    dtpFim = CriarCampoData(this, "dtpFim");
    cmdExcluir = new QPushButton(this);
    cmdExcluir->setObjectName(QStringLiteral("cmdExcluir"));
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Enter in a field never starts the purge; Esc closes the window.
    cmdExcluir->setAutoDefault(false);
    cmdCancelar->setAutoDefault(false);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(Label1);
    coluna->addWidget(chkEventos);
    coluna->addWidget(chkBilhetes);
    coluna->addWidget(chkVisitantes);
    coluna->addWidget(Label4);
    coluna->addSpacing(8);
    coluna->addWidget(Label2);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(dtpInicio);
    periodo->addWidget(Label3);
    periodo->addWidget(dtpFim);
    periodo->addStretch();
    coluna->addLayout(periodo);
    coluna->addSpacing(8);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdExcluir);
    botoes->addWidget(cmdCancelar);
    coluna->addLayout(botoes);
    // The window takes its size from the layout, so translated texts of other lengths still fit.
    // The word-wrapped Label4 gets a fixed width because its height depends on the width it wraps
    // at.
    coluna->setSizeConstraint(QLayout::SetFixedSize);
    Label4->setFixedWidth(320);

    modInternacional::DefinirTag(*this, kTituloManutencao);
    modInternacional::DefinirTag(*Label1, kExcluirRegistros);
    modInternacional::DefinirTag(*chkEventos, kEventos);
    modInternacional::DefinirTag(*chkBilhetes, kBilhetes);
    modInternacional::DefinirTag(*chkVisitantes, kVisitantes);
    modInternacional::DefinirTag(*Label4, kNotaVisitantes);
    modInternacional::DefinirTag(*Label2, kPeriodo);
    modInternacional::DefinirTag(*Label3, kAteManutencao);
    modInternacional::DefinirTag(*cmdExcluir, kExcluir);
    modInternacional::DefinirTag(*cmdCancelar, kCancelar);
    modInternacional::TraduzirFormulario(*this);

    // Each opening starts with nothing ticked and the period preset.
    const ManutencaoBD::Escolha inicial
        = ManutencaoBD::EscolhaInicial(m_contexto.Politica().Agora().date());
    // The preset is worked out from the date given by the policy object's Agora, so both fields
    // follow that clock.
    dtpInicio->setDate(inicial.inicio);
    dtpFim->setDate(inicial.fim);

    connect(cmdExcluir, &QPushButton::clicked, this, &frmManutencaoBD::cmdExcluir_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

ManutencaoBD::Escolha frmManutencaoBD::Escolha() const
{
    ManutencaoBD::Escolha e;
    e.eventos = chkEventos->isChecked();
    e.bilhetes = chkBilhetes->isChecked();
    e.visitantes = chkVisitantes->isChecked();
    e.inicio = dtpInicio->date();
    e.fim = dtpFim->date();
    return e;
}

// Checks, confirms and runs the purge, in that order; each early return leaves the dialog open
// with its controls as they were.
void frmManutencaoBD::cmdExcluir_Click()
{
    // A date field ends its edit when it loses the focus, so a date still being typed is taken
    // over before Escolha reads it.
    cmdExcluir->setFocus();
    // One copy serves the check, the question, the deletion and the summary, so what is deleted is
    // what the user confirmed.
    const ManutencaoBD::Escolha e = Escolha();
    const QString titulo = modInternacional::CarregarTexto(kTituloManutencao);
    // Recusa yields the text number of the reason, or nothing when the choice is acceptable. The
    // same number decides where the focus goes: to the first check box when nothing is ticked,
    // otherwise to the start of the period.
    if (const auto recusa = ManutencaoBD::Recusa(e)) {
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(*recusa), modGlobal::vbExclamation, titulo);
        if (*recusa == ManutencaoBD::kNadaMarcado)
            chkEventos->setFocus();
        else
            dtpInicio->setFocus();
        return;
    }
    // The second button, No, is the default, so pressing Enter at the question deletes nothing.
    if (modGlobal::ExibirMensagem(ManutencaoBD::TextoConfirmacao(e),
            modGlobal::vbYesNo | modGlobal::vbQuestion | modGlobal::vbDefaultButton2, titulo)
        != modGlobal::vbYes)
        return;

    // Override cursors stack, so each set needs its restore. The restore comes before the error
    // check, so that both message boxes appear with the normal cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ManutencaoBD::Resultado r = ManutencaoBD::Excluir(m_contexto, e);
    QGuiApplication::restoreOverrideCursor();
    if (!r.erro.ok()) {
        // What was done before the failure stays done; the choices stay for
        // another try.
        modGlobal::ExibirMensagem(
            ManutencaoBD::TextoFalha(r.erro), modGlobal::vbCritical, modGlobal::TituloAplicacao());
        return;
    }
    modGlobal::ExibirMensagem(ManutencaoBD::TextoResumo(e, r), modGlobal::vbInformation, titulo);
    accept();
}
