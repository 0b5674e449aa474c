// The registry's part that knows every window of the program: it sits at
// the top, above every family that declares windows.
#include "RegistroJanelas.h"

#include "JanelasDoPrograma.h"

RegistroJanelas RegistroJanelas::Programa()
{
    RegistroJanelas r;
    // Each part of the program declares its windows in its own folder.
    DeclararJanelasInicio(r);
    DeclararJanelasConfiguracoes(r);
    DeclararJanelasRegras(r);
    DeclararJanelasTerminais(r);
    DeclararJanelasRenomear(r);
    DeclararJanelasRelatorios(r);
    DeclararJanelasBilhetes(r);
    DeclararJanelasEmpresas(r);
    DeclararJanelasRep(r);
    DeclararJanelasCartoes(r);
    DeclararJanelasPessoas(r);
    DeclararJanelasVisitantes(r);
    DeclararJanelasBiometria(r);
    return r;
}

QStringList RegistroJanelas::SoPeloNome()
{
    return { QStringLiteral("frmSelContagemAcessos"), QStringLiteral("frmSelEstatistica"),
        QStringLiteral("frmComDlg") };
}

QList<RegistroJanelas::Declaracao> RegistroJanelas::PorVir()
{
    // Every tool of the menu has its window now; a tool added to the menu
    // before its window is listed here by the name the window will have.
    return {};
}
