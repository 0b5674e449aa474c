#include "RegistroJanelas.h"

#include "JanelasDoPrograma.h"

const RegistroJanelas::Declaracao *RegistroJanelas::Procurar(const QString &janela) const &
{
    for (auto d = m_declaracoes.crbegin(); d != m_declaracoes.crend(); ++d) {
        if (d->janela == janela)
            return &*d;
    }
    return nullptr;
}

const RegistroJanelas::Declaracao *RegistroJanelas::DaFerramenta(const QString &ferramenta) const &
{
    if (ferramenta.isEmpty())
        return nullptr;
    for (auto d = m_declaracoes.crbegin(); d != m_declaracoes.crend(); ++d) {
        if (d->ferramenta == ferramenta)
            return &*d;
    }
    return nullptr;
}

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
