/*
 * Builds what is needed to print four card lists: the query with its bound values, the layout, the
 * date labels and the ids of the none-found message. A table of definitions ties each list to its
 * names and message ids, and can be searched by name. Three of the lists are one flat query made
 * by Comando and wrapped by Pedido; the provisional cards need a period and a selection, so they
 * take ComandoProvisorios and PedidoProvisorios instead. Nothing here runs a query: the values
 * travel beside the SQL and must stay in the order of its "?" marks.
 */
#include "RelatoriosCartoes.h"

#include "rptCartoes.h"

#include <FormatoDados.h>
#include <modInternacional.h>

using platform::relatorio::ComandoHierarquico;
using platform::relatorio::FormatoDados;
using platform::relatorio::NivelComando;

namespace RelatoriosCartoes {

namespace {

// Card numbers are digits of up to 16: ordered as numbers on both engines,
// then as text, so that "0010" and "10" keep one order.
const QString OrdemNumerica
    = QStringLiteral(" ORDER BY CAST(Cartoes.NUM_CARTAO AS NUMERIC(16)), Cartoes.NUM_CARTAO");

// Drops the milliseconds, so 10:15:30.250 becomes 10:15:30.
QDateTime aoSegundo(const QDateTime &m)
{
    return QDateTime(m.date(), QTime(m.time().hour(), m.time().minute(), m.time().second()));
}

// Drops the seconds too: an end of 18:00:59 becomes 18:00:00, so a validity starting at 18:00:30
// lies after the period.
QDateTime aoMinuto(const QDateTime &m)
{
    return QDateTime(m.date(), QTime(m.time().hour(), m.time().minute()));
}

QString dataRotulo(const QDateTime &m)
{
    return FormatoDados::data(m, QStringLiteral("dd/mm/yyyy Hh:Nn"));
}

// The single level carries the same name as its command.
ComandoHierarquico umNivel(const QString &nome, const QString &sql, const QVariantList &valores)
{
    ComandoHierarquico c;
    c.nome = nome;
    NivelComando n;
    n.nome = nome;
    n.sql = sql;
    n.valores = valores;
    c.niveis << n;
    return c;
}

} // namespace

// The rows must stand in the order of the Lista values, because Pedido and PedidoProvisorios use
// the value as an index. The table is built on the first call and shared afterwards.
const QList<Definicao> &Definicoes()
{
    static const QList<Definicao> d = {
        { Lista::Funcionarios, u"tolRelCartoesF"_qs, u"rptCartoesF"_qs,
            u"rptCartoesFuncionarios"_qs, 3054, 3059 },
        { Lista::Visitantes, u"tolRelCartoesV"_qs, u"rptCartoesV"_qs, u"rptCartoesVisitantes"_qs,
            3055, 3058 },
        { Lista::Livres, u"tolRelCartoesL"_qs, u"rptCartoesL"_qs, u"rptCartoesLivres"_qs, 3056,
            3057 },
        { Lista::Provisorios, u"tolRelCartoesP"_qs, u"rptCartoesP"_qs, u"rptCartoesProvisorios"_qs,
            3082, 3063 },
    };
    return d;
}

// The match is exact, case included; an unknown tool gives no value.
std::optional<Definicao> DaFerramenta(const QString &ferramenta)
{
    for (const Definicao &d : Definicoes()) {
        if (d.ferramenta == ferramenta)
            return d;
    }
    return std::nullopt;
}

std::optional<Definicao> DoNome(const QString &nome)
{
    for (const Definicao &d : Definicoes()) {
        if (d.ferramenta == nome || d.comando == nome || d.layout == nome)
            return d;
    }
    return std::nullopt;
}

ComandoHierarquico Comando(Lista lista, const QDateTime &agora)
{
    // The inner joins decide whose card it is: one held by a visitor finds no row in Funcionarios
    // and so drops out of the employees' list.
    switch (lista) {
    case Lista::Funcionarios:
        return umNivel(u"rptCartoesF"_qs,
            u"SELECT Cartoes.NUM_CARTAO, Funcionarios.Nome FROM Cartoes INNER JOIN Funcionarios "
            "ON Cartoes.COD_PESSOA = Funcionarios.COD_PESSOA"_qs
                + OrdemNumerica,
            {});
    case Lista::Visitantes:
        return umNivel(u"rptCartoesV"_qs,
            u"SELECT Cartoes.NUM_CARTAO, Visitantes.Nome FROM Cartoes INNER JOIN Visitantes "
            "ON Cartoes.COD_PESSOA = Visitantes.COD_PESSOA"_qs
                + OrdemNumerica,
            {});
    // Provisorios also gets the free cards' query here. BETWEEN includes both ends, so a loan
    // ending at exactly this second still counts as lent.
    case Lista::Livres:
    case Lista::Provisorios:
        break;
    }
    // A free card has no holder and is not lent as a provisional card at
    // this moment; a loan that has ended or not yet begun leaves it free.
    return umNivel(u"rptCartoesL"_qs,
        u"SELECT Cartoes.NUM_CARTAO, '' AS Observacao FROM Cartoes WHERE Cartoes.COD_PESSOA IS "
        "NULL AND Cartoes.NUM_CARTAO NOT IN (SELECT NumeroCartao FROM CartoesProvisorios WHERE "
        "? BETWEEN Inicio AND Fim)"_qs
            + OrdemNumerica,
        { aoSegundo(agora) });
}

ComandoHierarquico ComandoProvisorios(const EscolhaProvisorios &e)
{
    // For a period of 08:00 to 18:00, a validity of 09:00 to 20:00 passes by its start, 07:00 to
    // 09:00 by its end, and 07:00 to 20:00 only by the third test, as it holds 08:00.
    const QDateTime i = aoMinuto(e.inicio), f = aoMinuto(e.fim);
    // Validity overlapping the period: it starts in it, ends in it, or
    // holds the period's start.
    const QString sobrepoe = u"((CartoesProvisorios.Inicio BETWEEN ? AND ?) OR "
                             "(CartoesProvisorios.Fim BETWEEN ? AND ?) OR "
                             "(? BETWEEN CartoesProvisorios.Inicio AND CartoesProvisorios.Fim))"_qs;
    // One value for each "?" of the overlap test, in its order; the chosen keys are appended after
    // them because their filter follows it in the SQL.
    QVariantList valores = { i, f, i, f, i };
    QString chaves;
    // Any other result, a cancel included, adds no filter and would list the whole period, so the
    // caller has to stop on a cancel first.
    if (e.tipoResultado == 3) {
        QStringList marcas;
        // Mark and value are added together to keep their counts equal: two chosen cards give "IN
        // (?, ?)" and seven values in all. Card numbers are bound as text, employee codes as
        // integers.
        for (const QVariant &k : e.chaves) {
            marcas << u"?"_qs;
            valores << (e.porCartao ? QVariant(k.toString()) : QVariant(k.toLongLong()));
        }
        chaves = (e.porCartao ? u" AND CartoesProvisorios.NumeroCartao IN ("_qs
                              : u" AND Funcionarios.COD_PESSOA IN ("_qs)
            + marcas.join(u", ") + u')';
    }
    const QString de = u" FROM Funcionarios INNER JOIN CartoesProvisorios ON "
                       "Funcionarios.COD_PESSOA = CartoesProvisorios.COD_PESSOA WHERE "_qs;
    ComandoHierarquico c;
    c.nome = u"rptCartoesP"_qs;
    NivelComando pai;
    pai.nome = c.nome;
    // DISTINCT keeps an employee with several matching cards to one row; the code in the order
    // separates employees of the same name.
    pai.sql = u"SELECT DISTINCT Funcionarios.COD_PESSOA, Funcionarios.Nome"_qs + de + sobrepoe
        + chaves + u" ORDER BY Funcionarios.Nome, Funcionarios.COD_PESSOA"_qs;
    pai.valores = valores;
    // The cards under each employee follow the employees' order, then
    // come by the start of their validity.
    NivelComando filho;
    filho.nome = u"rptCartoesPChild"_qs;
    filho.sql = u"SELECT CartoesProvisorios.COD_PESSOA, CartoesProvisorios.NumeroCartao, "
                "CartoesProvisorios.Inicio, CartoesProvisorios.Fim"_qs
        + de + sobrepoe + chaves
        + u" ORDER BY Funcionarios.Nome, Funcionarios.COD_PESSOA, CartoesProvisorios.Inicio, "
          "CartoesProvisorios.COD_CARTAOPROVISORIO"_qs;
    // Both levels repeat the same conditions, hence the same values. With chosen card numbers, an
    // employee's other cards stay out as well.
    filho.valores = valores;
    // Both queries must select COD_PESSOA, since it ties a card to its employee.
    filho.chavesPai = QStringList { u"COD_PESSOA"_qs };
    filho.chavesFilho = QStringList { u"COD_PESSOA"_qs };
    c.niveis << pai << filho;
    return c;
}

PedidoRelatorio Pedido(Lista lista, const QDateTime &agora)
{
    const Definicao d = Definicoes().at(int(lista));
    PedidoRelatorio p;
    p.comando = Comando(lista, agora);
    p.layout = lista == Lista::Funcionarios ? rptCartoes::rptCartoesFuncionarios()
        : lista == Lista::Visitantes        ? rptCartoes::rptCartoesVisitantes()
                                            : rptCartoes::rptCartoesLivres();
    // The label shows the moment to the minute, while the free cards' query tests it to the
    // second.
    p.rotulos << PedidoRelatorio::Rotulo { u"Section2"_qs, u"lblData"_qs, dataRotulo(agora) };
    p.textoVazio = d.textoVazio;
    p.tituloVazio = d.tituloVazio;
    return p;
}

PedidoRelatorio PedidoProvisorios(const EscolhaProvisorios &escolha)
{
    const Definicao d = Definicoes().at(int(Lista::Provisorios));
    PedidoRelatorio p;
    p.comando = ComandoProvisorios(escolha);
    p.layout = rptCartoes::rptCartoesProvisorios();
    // The labels show minutes only, which is also the precision the query uses for the period.
    p.rotulos << PedidoRelatorio::Rotulo { u"Section2"_qs, u"lblPeriodoInicio"_qs,
        dataRotulo(escolha.inicio) };
    p.rotulos << PedidoRelatorio::Rotulo { u"Section2"_qs, u"lblPeriodoFim"_qs,
        dataRotulo(escolha.fim) };
    p.textoVazio = d.textoVazio;
    p.tituloVazio = d.tituloVazio;
    return p;
}

// The caption is compared with the loaded texts themselves, so it must be exactly what
// CarregarTexto gives; any other caption, not just the employees' one, returns false.
bool ResultadoPorCartao(const QString &resultadoPor)
{
    return resultadoPor == modInternacional::CarregarTexto(206)
        || resultadoPor == modInternacional::CarregarTexto(1304);
}

} // namespace RelatoriosCartoes
