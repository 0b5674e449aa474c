/*
 * Turns a period and a list of reasons into a report request on the denied accesses. Conferir
 * judges the choice, Comando builds the query with its bound values, and Pedido joins that command
 * to the layout, title and labels. Neither Comando nor Pedido calls Conferir, so the caller must
 * check first.
 */
#include "RelatoriosAcessosNegados.h"

#include "PeriodoRelatorio.h"
#include "rptListagens.h"

#include <modInternacional.h>

#include <QStringList>

using platform::relatorio::ComandoHierarquico;
using platform::relatorio::NivelComando;

namespace RelatoriosAcessosNegados {

QList<Opcao> Opcoes()
{
    using MarcasAcessoNegado::Motivo;
    // The text ids skip 1339, so the reason stands beside its id and is not worked out from it.
    return { { 1336, Motivo::AntiPassback }, { 1337, Motivo::RotaInvalida },
        { 1338, Motivo::ForaDaFaixa }, { 1340, Motivo::UsuarioBloqueado } };
}

Recusa Conferir(const Escolha &escolha)
{
    if (escolha.fim < escolha.inicio)
        return Recusa::PeriodoInvalido;
    if (escolha.motivos.isEmpty())
        return Recusa::NadaEscolhido;
    return Recusa::Nenhuma;
}

ComandoHierarquico Comando(const Escolha &escolha)
{
    // Without regard to case, as the older server compared them and both
    // engines compare text: the monitor writes "Rota inválida" where the
    // list shows "Rota Inválida".
    QStringList testes;
    // Values follow the order of the question marks: first one pattern for each LIKE, then the two
    // bounds. With three patterns the bounds are the fourth and fifth values.
    QVariantList valores;
    for (const MarcasAcessoNegado::Motivo m : escolha.motivos) {
        for (const QString &p : MarcasAcessoNegado::Padroes(m)) {
            testes << QStringLiteral("DescAlt LIKE ?");
            valores << QString(QLatin1Char('%') + p + QLatin1Char('%'));
        }
    }
    // Without a reason the brackets of the WHERE would be empty and the SQL invalid; this test
    // matches no row instead.
    if (testes.isEmpty())
        testes << QStringLiteral("1 = 0");
    using PeriodoRelatorio::Precisao;
    valores << PeriodoRelatorio::Limite(escolha.inicio, Precisao::Zero)
            << PeriodoRelatorio::Limite(escolha.fim, Precisao::CinquentaENove);
    NivelComando negados;
    negados.nome = QStringLiteral("rptAcessosNegados");
    // This level has no SQL: it groups the child's rows by IDAuditoria, which the child's ORDER BY
    // keeps together.
    negados.agrupamento = { QStringLiteral("IDAuditoria") };
    NivelComando filho;
    filho.nome = QStringLiteral("rptAcessosNegadosChild");
    // In the result nome is the Login, while the table's Nome comes out as NomeFuncionario.
    filho.sql = QStringLiteral("SELECT IDAuditoria, TpEvento, Nome AS NomeFuncionario, IPEstacao, "
                               "DescAlt, DataHora, Login AS nome, NumZarvo "
                               "FROM TrilhaAuditoriaAcessosNegados WHERE (")
        + testes.join(QStringLiteral(" OR "))
        + QStringLiteral(") AND (DataHora BETWEEN ? AND ?) ORDER BY IDAuditoria");
    filho.valores = valores;
    ComandoHierarquico c;
    c.nome = negados.nome;
    c.niveis = { negados, filho };
    return c;
}

PedidoRelatorio Pedido(const Escolha &escolha)
{
    PedidoRelatorio pedido;
    pedido.comando = Comando(escolha);
    pedido.layout = rptListagens::rptAcessosNegados();
    pedido.layout.titulo = modInternacional::CarregarTexto(1341);
    const QString secao = QStringLiteral("Section2");
    const auto data = [](const QDateTime &d) {
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    };
    pedido.rotulos = {
        { secao, QStringLiteral("Label1"), modInternacional::CarregarTexto(1342) },
        { secao, QStringLiteral("lblPeriodoInicio"), data(escolha.inicio) },
        { secao, QStringLiteral("lblPeriodoFim"), data(escolha.fim) },
    };
    pedido.textoVazio = 4606;
    pedido.tituloVazio = 1;
    return pedido;
}

} // namespace RelatoriosAcessosNegados
