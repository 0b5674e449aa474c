// A register that only the tests have, added as every register is added: its
// description without widgets, its window, and one declaration naming the
// menu tool that opens it. The main window then offers it, applies the
// tool's rights to it and opens it; the register saves through the bar.
#include "../TesteJanelaCadastro.h"
#include "CadastroEmpresasTeste.h"
#include "RegistroJanelas.h"
#include "frmMain.h"
#include "janelas/frmCadEmpresasTeste.h"

#include <QAction>
#include <QMdiArea>

namespace {

class RegistroDeTeste : public teste::TesteJanelaCadastro<frmCadEmpresasTeste>
{
protected:
    std::unique_ptr<frmMain> principal(qint32 nivel)
    {
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        return std::make_unique<frmMain>(*contexto, janelas);
    }

    RegistroJanelas janelas = RegistroJanelas::Programa();
};

TEST_P(RegistroDeTeste, OneDeclarationPutsANewRegisterBehindItsMenuToolAndItsRights)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    janelas.Declarar<frmCadEmpresasTeste>("tolCadEmpresas", Modo::Frente, Lugar::Filha);

    auto w = principal(SessaoOperador::NivelAdministrador);
    QAction *empresas = w->Ferramenta(23);
    ASSERT_TRUE(empresas->isEnabled());
    empresas->trigger();
    auto *j = qobject_cast<frmCadEmpresasTeste *>(
        w->JanelaAberta(QStringLiteral("frmCadEmpresasTeste")));
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(w->Area()->subWindowList().size(), 1);
    novo(*j, QStringLiteral("Vestrel"));
    clicar(*j, Ferramenta::Salvar);
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas WHERE Descricao = ?"),
                  { QStringLiteral("Vestrel") }),
        1);

    // Level 1 does not see the companies: the tool is hidden, and the
    // dispatch opens nothing for it.
    auto outra = principal(1);
    EXPECT_FALSE(outra->Ferramenta(23)->isVisible());
    outra->Despachar(QStringLiteral("tolCadEmpresas"));
    EXPECT_EQ(outra->JanelaAberta(QStringLiteral("frmCadEmpresasTeste")), nullptr);
}

PORTARIS_AMBOS_MOTORES(RegistroDeTeste);

} // namespace
