/*
 * Builds one query for the employee list and uses it for both the printed report and the export,
 * so that the two take the same rows for the same choice. MontaConsulta writes the statement and
 * its values; Pedido wraps them in a one-level request and Exportacao adds the column definitions.
 * Recusa gives the message for a choice without kinds and is meant to be asked before either.
 */
#include "RelatoriosListaFuncionarios.h"

#include "RelatoriosLocais.h"
#include "rptListagens.h"

#include <modInternacional.h>

#include <QStringList>

namespace RelatoriosListaFuncionarios {

qint32 Recusa(const Escolha &escolha)
{
    return escolha.tipos.Algum() ? 0 : 13722;
}

ExportacaoRelatorio::ConsultaLinhas MontaConsulta(const Escolha &escolha)
{
    const auto texto = [](qint32 id) {
        return modInternacional::CarregarTexto(id);
    };
    ExportacaoRelatorio::ConsultaLinhas c;
    // The kind's words are bound, never written into the statement.
    c.valores = { false, texto(13716), texto(13717), texto(13718), texto(13719) };
    // The company keys must be appended between the CASE values and those of the kinds, as the IN
    // list stands between them in the statement.
    const QString empresas = RelatoriosLocais::Marcadores(escolha.empresas, c.valores);
    QStringList tipos;
    if (!escolha.tipos.Todos()) {
        // All four conditions compare with a bound false, "<>" meaning blocked. A null flag
        // satisfies neither comparison, so such an employee is left out as soon as one kind is not
        // ticked.
        const struct
        {
            bool marcado;
            const char *condicao;
        } condicoes[] = {
            { escolha.tipos.bloqueado, "(F.Bloqueado <> ? AND F.InicioBloqueio IS NULL)" },
            { escolha.tipos.bloqueadoPorPeriodo,
                "(F.Bloqueado <> ? AND F.InicioBloqueio IS NOT NULL)" },
            { escolha.tipos.controlado, "(F.Bloqueado = ? AND F.InicioBloqueio IS NULL)" },
            { escolha.tipos.controladoPorPeriodo,
                "(F.Bloqueado = ? AND F.InicioBloqueio IS NOT NULL)" },
        };
        // Each ticked kind brings one placeholder and one value. Two ticked kinds give two
        // conditions joined by OR and two more false values; the brackets around them keep the OR
        // from loosening the company condition.
        for (const auto &t : condicoes) {
            if (t.marcado) {
                tipos << QString::fromLatin1(t.condicao);
                c.valores << false;
            }
        }
        // No kind ticked lists nobody (OK refuses that choice first).
        if (tipos.isEmpty())
            tipos << QStringLiteral("1 = 0");
    }
    // The casts give the bound texts a type, which some databases cannot work out when the
    // branches of a CASE are bare placeholders. The employee code in the sort settles the order of
    // equal names.
    c.sql = QStringLiteral("SELECT E.Descricao AS Empresa, F.Nome AS Nome, "
                           "CASE WHEN F.Bloqueado = ? THEN (CASE WHEN F.InicioBloqueio IS NULL "
                           "THEN CAST(? AS VARCHAR(60)) ELSE CAST(? AS VARCHAR(60)) END) "
                           "ELSE (CASE WHEN F.InicioBloqueio IS NULL THEN CAST(? AS VARCHAR(60)) "
                           "ELSE CAST(? AS VARCHAR(60)) END) END AS Bloqueado, "
                           "F.InicioBloqueio AS Inicio, F.FimBloqueio AS Fim "
                           "FROM Funcionarios F "
                           "INNER JOIN Departamentos D ON F.COD_DEPARTAMENTO = D.COD_DEPARTAMENTO "
                           "INNER JOIN Empresas E ON D.COD_EMPRESA = E.COD_EMPRESA "
                           "WHERE E.COD_EMPRESA IN (%1)%2 ORDER BY F.Nome, F.COD_PESSOA")
                .arg(empresas,
                    tipos.isEmpty()
                        ? QString()
                        : QStringLiteral(" AND (") + tipos.join(QStringLiteral(" OR ")) + u')');
    return c;
}

PedidoRelatorio Pedido(const Escolha &escolha)
{
    const ExportacaoRelatorio::ConsultaLinhas c = MontaConsulta(escolha);
    return RelatoriosLocais::UmNivel(QStringLiteral("rptListaDeFuncionarios"), c.sql, c.valores,
        rptListagens::rptListaDeFuncionarios(), {}, 13541, 1);
}

ExportacaoRelatorio::Definicao Exportacao(const Escolha &escolha)
{
    QList<ExportacaoRelatorio::Coluna> colunas;
    // The field names must match the column aliases of MontaConsulta, and the flag marks the two
    // columns that hold dates.
    const struct
    {
        qint32 texto;
        const char *campo;
        bool data;
    } definicoes[] = { { 13579, "Empresa", false }, { 8808, "Nome", false },
        { 13721, "Bloqueado", false }, { 12006, "Inicio", true }, { 12007, "Fim", true } };
    for (const auto &d : definicoes) {
        const QString cabecalho = modInternacional::CarregarTexto(d.texto);
        colunas.append({ cabecalho, cabecalho, QString::fromLatin1(d.campo), d.data });
    }
    // The query is built anew from the same choice, so the export does not depend on the report
    // having been run.
    return { MontaConsulta(escolha), colunas, QStringLiteral("Lista de Funcionarios") };
}

} // namespace RelatoriosListaFuncionarios
