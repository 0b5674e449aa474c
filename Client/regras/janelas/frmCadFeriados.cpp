/*
 * Edits a holiday through three widgets bound to the Data, Descricao and Repete columns. The
 * date's format follows the Repete box, both on its toggled signal and after each Read or Clear.
 * Before a save the description is trimmed in its own box, and the save is cancelled if nothing is
 * left.
 */
#include "frmCadFeriados.h"

#include "CadastroFeriados.h"
#include "IContextoCadastro.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

constexpr qint32 kTituloFeriados = 1001;
constexpr qint32 kSemDescricao = 1005;
constexpr qint32 kProcuraDescricaoFeriados = 1006;

const QString ColunaDescricao = QStringLiteral("Descricao");

} // namespace

frmCadFeriados::frmCadFeriados(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastro(contexto.Conexao(), CadastroFeriados::Descricao(contexto), parent)
{
    setObjectName(QStringLiteral("frmCadFeriados"));
    setWindowTitle(modInternacional::CarregarTexto(kTituloFeriados));

    // Creates the widgets, so it must come before the connection and the bindings that use them.
    setupUi(fraPrincipal);

    connect(chkRepete, &QCheckBox::toggled, this, &frmCadFeriados::AplicarFormato);

    Vinculos.Adicionar(QStringLiteral("Data"), dtpData, VinculoCampos::Tipo::Data);
    Vinculos.Adicionar(ColunaDescricao, txtDescricao);
    Vinculos.Adicionar(QStringLiteral("Repete"), chkRepete, VinculoCampos::Tipo::SimNao);

    IniciarBarra();
    lBar().DefinirNivelOperador(contexto.Sessao().NivelDeAcesso);
    lBar().strMessageBoxTitle = modInternacional::CarregarTexto(kTituloFeriados);
    lBar().AdicionaProcura(
        ColunaDescricao, modInternacional::CarregarTexto(kProcuraDescricaoFeriados));
    modInternacional::TraduzirFormulario(*this);
    resize(sizeHint().expandedTo(QSize(580, 0)));
}

void frmCadFeriados::AplicarFormato()
{
    // Only the display changes: 25/12/2024 shows as 25/12, and the date edit still holds the year.
    dtpData->setDisplayFormat(
        chkRepete->isChecked() ? QStringLiteral("dd/MM") : QStringLiteral("dd/MM/yyyy"));
}

void frmCadFeriados::Read()
{
    frmCadastro::Read();
    // The toggled signal fires only when the box changes state, so a row with the same Repete as
    // the last sends none; this call sets the format either way.
    AplicarFormato();
}

void frmCadFeriados::Clear()
{
    frmCadastro::Clear();
    AplicarFormato();
}

void frmCadFeriados::BeforeUpdate(bool &cancelar)
{
    // Focus moves before the check, so after a refusal the operator is already in the box to fill.
    txtDescricao->setFocus();
    txtDescricao->setText(txtDescricao->text().trimmed());
    if (txtDescricao->text().isEmpty()) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kSemDescricao),
            modGlobal::vbExclamation, modInternacional::CarregarTexto(kTituloFeriados));
        cancelar = true;
    }
    // The audit entry is the bar's, written with the row.
}
