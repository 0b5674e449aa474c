/*
 * Checks a report command against a fixed table of names and levels, then runs it and lays its
 * rows out in the caller's documento. Executar calls Conferir first, so a command with a wrong
 * name or level is turned back before the database is asked; it then notes the command's text in
 * m_ultimos and hands over to Relatorio::documento. Conferir and the table are static and need no
 * connection.
 */
#include "PortarisData.h"

using platform::database::ErroBanco;
using platform::relatorio::ComandoHierarquico;

// The connection is held by reference and must outlive this object.
PortarisData::PortarisData(platform::database::Conexao &conexao)
    : m_conexao(conexao)
{ }

const QHash<QString, QStringList> &PortarisData::Comandos()
{
    // Built once, at the first call, and shared from then on, so the reference returned and the
    // iterators into it stay valid. The level names follow no single pattern
    // (rptFuncionariosDepartamentos is the level under rptFuncionariosDepartamentos_Grouping), so
    // they are listed in full and not derived from the command's name.
    static const QHash<QString, QStringList> comandos = [] {
        const QList<QStringList> tabela = {
            { u"rptNumeroAcessos"_qs, u"rptNumeroAcessosChild"_qs, u"rptNumeroAcessosGChild"_qs },
            { u"rptNumeroAcessosEmpresa"_qs, u"rptNumeroAcessosEmpresaChild"_qs },
            { u"rptNumeroAcessosFuncionarios"_qs, u"rptNumeroAcessosFuncionariosChild"_qs,
                u"rptNumeroAcessosFuncionariosGChild"_qs,
                u"rptNumeroAcessosFuncionariosGGChild"_qs },
            { u"rptNumeroAcessosVisitantes"_qs, u"rptNumeroAcessosVisitantesChild"_qs },
            { u"rptAcessosAnalitico"_qs, u"rptAcessosAnaliticoChild"_qs,
                u"rptAcessosAnaliticoGChild"_qs },
            { u"rptAcessosAnaliticoComTotais"_qs, u"rptAcessosAnaliticoComTotaisChild"_qs,
                u"rptAcessosAnaliticoGComTotaisChild"_qs },
            { u"rptAcessosAnaliticoComp"_qs, u"rptAcessosAnaliticoCChild"_qs,
                u"rptAcessosAnaliticoCGChild"_qs, u"rptAcessosAnaliticoCGGChild"_qs,
                u"rptAcessosAnaliticoCGGGChild"_qs },
            { u"rptPresenca"_qs, u"rptPresencaChild"_qs },
            { u"rptPresencaEmpresa"_qs, u"rptPresencaEmpresaChild"_qs,
                u"rptPresencaEmpresaChild2"_qs },
            { u"rptAcessosLocal"_qs, u"rptAcessosLocalChild"_qs },
            { u"rptAcessosLocalTotalizado"_qs, u"rptAcessosLocalTotalizadoChild"_qs },
            { u"rptAcessosFuncionarioPorLocal"_qs, u"rptAcessosFuncionarioPorLocalChild"_qs },
            { u"rptAcessosLocalPorFuncionario"_qs, u"rptAcessosLocalPorFuncionarioChild"_qs },
            { u"rptFuncionariosSemAcesso"_qs },
            { u"rptAcessosCartoesOffline"_qs, u"rptAcessosCartoesOfflineChild"_qs },
            { u"rptCartoesF"_qs },
            { u"rptCartoesV"_qs },
            { u"rptCartoesL"_qs },
            { u"rptCartoesP"_qs, u"rptCartoesPChild"_qs },
            { u"rptRastreamentoF"_qs, u"rptRastreamentoFChild"_qs },
            { u"rptRastreamentoE"_qs, u"rptRastreamentoEChild"_qs },
            { u"rptRastreamentoV"_qs, u"rptRastreamentoVChild"_qs },
            { u"rptEstatistica"_qs },
            { u"rptVisitasCadastradas"_qs },
            { u"rptVisitantesPorVisitado"_qs, u"rptVisitantesPorVisitadoChild"_qs,
                u"rptVisitantesPorVisitadoGChild"_qs },
            { u"rptListaDeFuncionarios"_qs },
            { u"rptFuncionariosDepartamentos_Grouping"_qs, u"rptFuncionariosDepartamentos"_qs },
            { u"rptTrilhaAuditoriaFuncionarios"_qs, u"rptTrilhaAuditoriaFuncionariosChild"_qs },
            { u"rptFuncionariosPerfilAcessoAlterado"_qs,
                u"rptFuncionariosPerfilAcessoAlteradoChild"_qs },
            { u"rptAcessosNegados"_qs, u"rptAcessosNegadosChild"_qs },
            { u"rptRefeicoesAcessoLocal"_qs, u"rptRefeicoesAcessoLocalChild"_qs },
            { u"cboVisitado"_qs },
        };
        QHash<QString, QStringList> h;
        // The first level doubles as the key; a second row with the same first name would replace
        // the earlier one.
        for (const QStringList &niveis : tabela)
            h.insert(niveis.first(), niveis);
        return h;
    }();
    return comandos;
}

ErroBanco PortarisData::Conferir(const ComandoHierarquico &comando)
{
    const auto achado = Comandos().constFind(comando.nome);
    if (achado == Comandos().constEnd())
        return ErroBanco::outro(
            QStringLiteral("the report data has no command named %1").arg(comando.nome));
    QStringList niveis;
    // Names are compared in order from the outermost level. For rptPresencaEmpresa, its own level
    // followed by rptPresencaEmpresaChild passes; followed straight by rptPresencaEmpresaChild2 it
    // fails, as does a fourth level, since mid() then gives just the three registered.
    for (const auto &n : comando.niveis)
        niveis << n.nome;
    // A command's text may give fewer levels than the command has (the
    // totals by location have no child level in their text).
    if (niveis.isEmpty() || niveis != achado->mid(0, niveis.size()))
        return ErroBanco::outro(QStringLiteral("the levels %1 are not those of the command %2 (%3)")
                                    .arg(niveis.join(u", "), comando.nome, achado->join(u", ")));
    return {};
}

ErroBanco PortarisData::Executar(const ComandoHierarquico &comando,
    const platform::relatorio::Layout &layout,
    const platform::relatorio::ExecucaoRelatorio &execucao,
    platform::relatorio::DocumentoRelatorio &documento)
{
    if (ErroBanco e = Conferir(comando); !e.ok())
        return e;
    // Noted before the run, so the text of a statement that fails can still be read through
    // UltimoTexto; a command refused above leaves the earlier text in place.
    m_ultimos.insert(comando.nome, comando.texto());
    return platform::relatorio::Relatorio::documento(
        m_conexao, layout, comando, execucao, documento);
}
