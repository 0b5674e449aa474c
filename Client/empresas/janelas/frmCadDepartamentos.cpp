#include "frmCadDepartamentos.h"

#include "ApoioCadastro.h"
#include "IContextoCadastro.h"

#include <shared/modPortarisClientGlobal.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

constexpr qint32 kTituloCadDepartamentos = 401;
constexpr qint32 kRotuloDescricao = 402;
constexpr qint32 kRotuloEmpresa = 403;

const QString ColunaCodEmpresa = QStringLiteral("COD_EMPRESA");

} // namespace

frmCadDepartamentos::frmCadDepartamentos(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
{
    setObjectName(QStringLiteral("frmCadDepartamentos"));
    modInternacional::DefinirTag(*this, kTituloCadDepartamentos);
    CriarDescricao(fraPrincipal, kRotuloDescricao, lblDescricao, txtDescricao);
    lblEmpresa = CriarControle<QLabel>(fraPrincipal, "lblEmpresa", kRotuloEmpresa);
    cboEmpresa = CriarControle<QComboBox>(fraPrincipal, "cboEmpresa");
    lblEmpresa->setBuddy(cboEmpresa);
    Vinculos.Adicionar(ColunaCodEmpresa, cboEmpresa, VinculoCampos::Tipo::ItemData);

    auto *grade = new QGridLayout(fraPrincipal);
    grade->addWidget(lblDescricao, 0, 0);
    grade->addWidget(txtDescricao, 0, 1);
    grade->addWidget(lblEmpresa, 1, 0);
    grade->addWidget(cboEmpresa, 1, 1);
    grade->setColumnStretch(1, 1);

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
