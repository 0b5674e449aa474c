/*
 * Fills the company and department lists of the choice and builds the grouped command of the
 * employees chosen with them. The lists are read at once into the caller's entries, while the
 * command is returned without being run. Lists of keys become placeholders through condicaoChaves,
 * which appends its values to a list shared by the whole statement. The parts of a statement must
 * therefore be built in the order in which their placeholders stand in the text.
 */
#include "RelatoriosFuncionariosDepartamento.h"

#include "rptListagens.h"

#include <modInternacional.h>

#include <QStringList>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::LeitorAdiante;
using platform::relatorio::ComandoHierarquico;
using platform::relatorio::NivelComando;

namespace RelatoriosFuncionariosDepartamento {

namespace {

// One "?" per key, and the keys to bind to them; a condition that holds for
// no row when there is no key (an empty IN list is not valid SQL).
QString condicaoChaves(const QString &coluna, const QList<qint32> &chaves, QVariantList &valores)
{
    // Nothing is appended to valores here, so the number of values still matches the placeholders.
    if (chaves.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList m;
    // For D.COD_EMPRESA with the keys 4 and 9 the result is "D.COD_EMPRESA IN (?,?)", and 4 and 9
    // go behind whatever valores already holds.
    for (qint32 c : chaves) {
        m << QStringLiteral("?");
        valores << c;
    }
    return coluna + QStringLiteral(" IN (") + m.join(u',') + u')';
}

} // namespace

QString TextoTodas()
{
    return modInternacional::CarregarTexto(2420).remove(u'.');
}

ErroBanco Empresas(Conexao &conexao, QList<ListaComTodos::Entrada> &entradas)
{
    // Emptied first, so that a second load does not double the entries.
    entradas.clear();
    return conexao.percorrer(
        QStringLiteral("SELECT COD_EMPRESA, Descricao FROM Empresas ORDER BY Descricao"), {},
        [&](const LeitorAdiante &l) {
            entradas.append({ l.valor(1).toString(), l.valor(0).toInt() });
            return true;
        });
}

ErroBanco Departamentos(Conexao &conexao, bool todasEmpresas, const QList<qint32> &empresas,
    QList<ListaComTodos::Entrada> &entradas, QString &todos)
{
    entradas.clear();
    // Set ahead of the early return below, so the caller has the label even when the list stays
    // empty.
    todos = todasEmpresas ? TextoTodas() : QString::fromLatin1(TextoTodos);
    if (!todasEmpresas && empresas.isEmpty())
        return {};
    QVariantList valores;
    // With every company there is no condition and nothing to bind.
    const QString onde = todasEmpresas
        ? QString()
        : QStringLiteral(" WHERE ") + condicaoChaves(u"D.COD_EMPRESA"_qs, empresas, valores);
    return conexao.percorrer(
        QStringLiteral("SELECT D.Descricao AS DescricaoDepartamento, "
                       "E.Descricao AS DescricaoEmpresa, D.COD_DEPARTAMENTO FROM Departamentos D "
                       "INNER JOIN Empresas E ON D.COD_EMPRESA = E.COD_EMPRESA%1 "
                       "ORDER BY E.Descricao, D.Descricao")
            .arg(onde),
        valores, [&](const LeitorAdiante &l) {
            entradas.append({ l.valor(0).toString() + QStringLiteral(" - ") + l.valor(1).toString(),
                l.valor(2).toInt() });
            return true;
        });
}

QString MensagemErroListas(const ErroBanco &erro)
{
    return QStringLiteral("Erro ao carregar as listas.\r\nExistem muitos itens para serem "
                          "carregados.\r\n\r\n")
        + erro.mensagem;
}

ComandoHierarquico Comando(const Escolha &escolha)
{
    // The texts follow the language without word renaming.
    const QStringList semPares;
    // These four belong to the CASE in the SELECT list, ahead of the WHERE values: the flag of an
    // employee who is not blocked, then the texts for not blocked, blocked without a start, and
    // blocked with one. A null flag does not equal false, so such an employee gets one of the two
    // blocked texts.
    QVariantList valores { false, modInternacional::CarregarTextoParametros(13767, semPares),
        modInternacional::CarregarTextoParametros(13718, semPares),
        modInternacional::CarregarTextoParametros(13719, semPares) };
    // One after the other: the values bind in the order of the text.
    QString filtro = condicaoChaves(u"D.COD_EMPRESA"_qs, escolha.empresas, valores);
    filtro += QStringLiteral(" AND ")
        + condicaoChaves(u"D.COD_DEPARTAMENTO"_qs, escolha.departamentos, valores);
    if (escolha.acesso != Acesso::Todos) {
        filtro += QStringLiteral(" AND F.Bloqueado = ?");
        // Binds true for Bloqueado and false for Ativo. Company 2, departments 5 and 7 and
        // Bloqueado give eight values in all: false, the three texts, 2, 5, 7 and true.
        valores << (escolha.acesso == Acesso::Bloqueado);
    }
    NivelComando grupos;
    grupos.nome = QStringLiteral("rptFuncionariosDepartamentos_Grouping");
    // This level has no statement of its own: its groups are formed from the rows of the level
    // below. That query must keep sorting by these two columns first, or the rows of one group
    // would not come together.
    grupos.agrupamento = { QStringLiteral("Empresa"), QStringLiteral("Departamento") };
    NivelComando funcionarios;
    funcionarios.nome = QStringLiteral("rptFuncionariosDepartamentos");
    // Grouped by the names, as the groups are: the rows come by company and
    // department, and by name within them.
    funcionarios.sql
        = QStringLiteral("SELECT E.Descricao AS Empresa, D.Descricao AS Departamento, F.Nome, "
                         "CASE WHEN F.Bloqueado = ? THEN ? WHEN F.InicioBloqueio IS NULL THEN ? "
                         "ELSE ? END AS Situacao, F.InicioBloqueio, F.FimBloqueio "
                         "FROM Funcionarios F "
                         "INNER JOIN Departamentos D ON F.COD_DEPARTAMENTO = D.COD_DEPARTAMENTO "
                         "INNER JOIN Empresas E ON D.COD_EMPRESA = E.COD_EMPRESA "
                         "WHERE %1 ORDER BY E.Descricao, D.Descricao, F.Nome, F.COD_PESSOA")
              .arg(filtro);
    funcionarios.valores = valores;
    ComandoHierarquico c;
    c.nome = grupos.nome;
    c.niveis = { grupos, funcionarios };
    return c;
}

PedidoRelatorio Pedido(const Escolha &escolha)
{
    PedidoRelatorio pedido;
    pedido.comando = Comando(escolha);
    pedido.layout = rptListagens::rptFuncionariosDepartamento();
    // An empty list of companies or departments leads here too, since its condition then holds for
    // no row.
    pedido.textoVazio = 13541;
    pedido.tituloVazio = 1;
    return pedido;
}

} // namespace RelatoriosFuncionariosDepartamento
