/*
 * Builds the Empresas window on the shared register form: one text box bound to the Descricao
 * column, then the bar started and given the operator's level.
 */
#include "frmCadEmpresasTeste.h"

#include "../CadastroEmpresasTeste.h"
#include "ContextoCliente.h"
#include "CriarControle.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

frmCadEmpresasTeste::frmCadEmpresasTeste(ContextoCliente &contexto, QWidget *parent)
    : frmCadastro(contexto.Conexao(), CadastroEmpresasTeste::Descricao(), parent)
{
    setObjectName(QStringLiteral("frmCadEmpresasTeste"));
    setWindowTitle(QStringLiteral("Empresas"));
    txtDescricao = CriarControle<QLineEdit>(fraPrincipal, "txtDescricao");
    txtDescricao->setMaxLength(50);
    auto *grade = new QGridLayout(fraPrincipal);
    grade->addWidget(new QLabel(QStringLiteral("Descrição"), fraPrincipal), 0, 0);
    grade->addWidget(txtDescricao, 0, 1);
    Vinculos.Adicionar(QStringLiteral("Descricao"), txtDescricao);
    IniciarBarra();
    // The level comes from the session, so the bar's rights follow the operator logged in.
    lBar().DefinirNivelOperador(contexto.Sessao().NivelDeAcesso);
}
