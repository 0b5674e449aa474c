/*
 * Shows one department at a time: its description through the base window, its company through a
 * combo whose items carry the company codes. The constructor binds both boxes and fills the combo
 * before the register opens, so a record shown finds its company in the list. Each record then
 * sets the combo from the bar's current row, and a refusal sends the focus to the box at fault.
 */
#include "frmCadDepartamentos.h"

#include "ApoioCadastro.h"
#include "IContextoCadastro.h"

#include <shared/modPortarisClientGlobal.h>

#include <QComboBox>
#include <QSignalBlocker>

namespace {

constexpr qint32 kTituloCadDepartamentos = 401;

const QString ColunaCodEmpresa = QStringLiteral("COD_EMPRESA");

} // namespace

frmCadDepartamentos::frmCadDepartamentos(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
{
    setObjectName(QStringLiteral("frmCadDepartamentos"));
    modInternacional::DefinirTag(*this, kTituloCadDepartamentos);
    setupUi(fraPrincipal);
    VincularDescricao(txtDescricao);
    Vinculos.Adicionar(ColunaCodEmpresa, cboEmpresa, VinculoCampos::Tipo::ItemData);

    // Once: a company added or renamed later shows when the window is
    // opened again.
    const auto erro = modPortarisClientGlobal::PreencherCombo(*cboEmpresa, contexto.Conexao(),
        { "Empresas", "Descricao", "COD_EMPRESA", nullptr, {} }, true);
    if (!erro.ok())
        MostrarErroBanco(erro);
    Abrir(kTituloCadDepartamentos, QSize(580, 0));
    setFixedSize(size());
}

void frmCadDepartamentos::BloquearCampos(bool bloquear)
{
    Vinculos.Habilitar(!bloquear);
}

void frmCadDepartamentos::Mostrar()
{
    // The company by its code; none listed under it leaves none chosen.
    const QVariant empresa = lBar().Campo(ColunaCodEmpresa);
    // The combo follows the record with its signals held, so listeners do not take the change for
    // a choice by the operator.
    const QSignalBlocker bloqueio(cboEmpresa);
    if (empresa.isNull() || !empresa.isValid())
        cboEmpresa->setCurrentIndex(-1);
    else
        modPortarisClientGlobal::SelecionarItemCombo(
            *cboEmpresa, static_cast<qint32>(empresa.toLongLong()));
    frmCadastroLogica::Mostrar();
}

void frmCadDepartamentos::FocarDescricao()
{
    if (Cadastro().CampoRecusado() == CadastroDepartamentos::Campo::Empresa)
        cboEmpresa->setFocus();
    else
        txtDescricao->setFocus();
}
