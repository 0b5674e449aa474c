#include "RegistroJanelas.h"

#include "JanelasDoPrograma.h"

const RegistroJanelas::Declaracao *RegistroJanelas::Procurar(const QString &janela) const
{
    for (auto d = m_declaracoes.crbegin(); d != m_declaracoes.crend(); ++d) {
        if (d->janela == janela)
            return &*d;
    }
    return nullptr;
}

const RegistroJanelas::Declaracao *RegistroJanelas::DaFerramenta(const QString &ferramenta) const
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
    return r;
}

QStringList RegistroJanelas::SoPeloNome()
{
    return { QStringLiteral("frmSelContagemAcessos") };
}

QList<RegistroJanelas::Declaracao> RegistroJanelas::PorVir()
{
    // By the names the finished windows will have. A window declared for
    // one of these tools takes its line out of this list.
    struct Linha
    {
        const char *ferramenta;
        const char *janela;
        Modo modo;
        Lugar lugar;
    };
    static constexpr Linha linhas[] = {
        { "tolCadTemplates", "frmHamster", Modo::Frente, Lugar::Livre },
        { "tolRelEstVisitas", "frmSelRelEstatisticaVisitas", Modo::Modal, Lugar::Livre },
        { "tolRelVisitasPeriodo", "frmSelRelVisitasCadastradas", Modo::Modal, Lugar::Livre },
        { "tolRelVisitasVisitado", "frmSelRelVisitasPorVisitado", Modo::Modal, Lugar::Livre },
        { "tolRelTrilhasAuditorias", "frmSelRelTrilhaAuditoria", Modo::Modal, Lugar::Livre },
        { "tolRelAcessosNegados", "frmSelRelAcessosNegados", Modo::Modal, Lugar::Livre },
        { "tolRelRefeicaoLocal", "frmSelRelAcessoRefeicao", Modo::Frente, Lugar::Livre },
        { "tolRelListaDeFuncionarios", "frmSelRelatorioListaDeFuncionario", Modo::Modal,
            Lugar::Livre },
    };
    QList<Declaracao> lista;
    for (const Linha &l : linhas) {
        const bool semFerramenta = !*l.ferramenta;
        lista.append({ QString::fromLatin1(l.janela), QString::fromLatin1(l.ferramenta),
            semFerramenta ? QStringLiteral("frmConfiguracoes") : QString(), l.modo, l.lugar, {} });
    }
    return lista;
}
