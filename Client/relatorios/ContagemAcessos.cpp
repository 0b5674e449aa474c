/*
 * Loads five tick lists, checks them and turns their ticks into an access count report. Carregar
 * fills locations, companies and visitors; departments and employees follow through
 * EmpresasMudaram and DepartamentosMudaram, each query built from the ticks of the list above it.
 * Conferir refuses a bad period or missing ticks, while Pedido refuses nothing and picks command,
 * layout and filter from the lists as they stand. The lists are the shared state, so a change of
 * ticks needs its matching reload before Pedido runs.
 */
#include "ContagemAcessos.h"

#include "RelatoriosContagem.h"
#include "rptContagemAcessos.h"

#include <QStringList>

using platform::database::ErroBanco;
using platform::database::LeitorAdiante;
using RelatoriosContagem::Comando;

ContagemAcessos::ContagemAcessos(platform::database::Conexao &conexao)
    : m_conexao(conexao)
{
    // One skip flag for the five lists.
    for (size_t i = 1; i < m_listas.size(); ++i)
        m_listas[i].PartilharPulo(m_listas[0]);
}

// Each row becomes one entry: the fields named in texto joined with " - ", and the key column as
// its number, so a department Vendas of the company Matriz reads Vendas - Matriz. The rows are
// gathered first and put in the list in one call.
ErroBanco ContagemAcessos::preencher(Lista l, const QString &todas, const QString &sql,
    const QVariantList &valores, const QStringList &texto, const QString &chave)
{
    QList<ListaComTodos::Entrada> entradas;
    const ErroBanco erro = m_conexao.percorrer(sql, valores, [&](const LeitorAdiante &leitor) {
        QStringList partes;
        for (const QString &campo : texto)
            partes << leitor.valor(campo).toString();
        entradas.append({ partes.join(QStringLiteral(" - ")), leitor.valor(chave).toInt() });
        return true;
    });
    // What was read before a failure stays in the list.
    lista(l).Preencher(todas, entradas);
    return erro;
}

ErroBanco ContagemAcessos::CarregarLista(Lista l)
{
    const QString todas = QStringLiteral("Todas");
    const QString todos = QStringLiteral("Todos");
    switch (l) {
    case Locais:
        return preencher(l, todas,
            QStringLiteral("SELECT COD_LOCAL, Descricao FROM LocaisDeAcesso ORDER BY Descricao, "
                           "COD_LOCAL"),
            {}, { QStringLiteral("Descricao") }, QStringLiteral("COD_LOCAL"));
    case Empresas:
        return preencher(l, todas,
            QStringLiteral(
                "SELECT COD_EMPRESA, Descricao FROM Empresas ORDER BY Descricao, COD_EMPRESA"),
            {}, { QStringLiteral("Descricao") }, QStringLiteral("COD_EMPRESA"));
    case Visitantes:
        return preencher(l, todas,
            QStringLiteral("SELECT COD_PESSOA, Nome FROM Visitantes ORDER BY Nome, COD_PESSOA"), {},
            { QStringLiteral("Nome") }, QStringLiteral("COD_PESSOA"));
    case Departamentos: {
        const ListaComTodos &empresas = lista(Empresas);
        // Both lists are emptied before anything can return early, so that no departments or
        // employees of companies no longer ticked stay behind when there is nothing to load or the
        // query fails.
        lista(Departamentos).Preencher(todos, {});
        lista(Funcionarios).Preencher(todos, {});
        if (empresas.Quantidade() == 0)
            return {};
        QString sql = QStringLiteral(
            "SELECT D.COD_DEPARTAMENTO, D.Descricao AS DescricaoDepartamento, E.Descricao AS "
            "DescricaoEmpresa FROM Departamentos D INNER JOIN Empresas E ON D.COD_EMPRESA = "
            "E.COD_EMPRESA");
        QVariantList valores;
        // Entry 0 is the "all" line: ticked, it leaves the WHERE out. Otherwise, without a ticked
        // key there is no query, since standard SQL does not allow an empty IN ().
        if (!empresas.Marcada(0)) {
            const QList<qint32> chaves = empresas.Chaves();
            if (chaves.isEmpty())
                return {};
            QStringList marcas;
            // One mark and one bound value per key, in the same order: companies 3 and 7 give IN
            // (?,?) with the values 3 and 7.
            for (qint32 c : chaves) {
                marcas << QStringLiteral("?");
                valores << c;
            }
            sql += QStringLiteral(" WHERE D.COD_EMPRESA IN (%1)").arg(marcas.join(u','));
        }
        sql += QStringLiteral(" ORDER BY E.Descricao, D.Descricao, D.COD_DEPARTAMENTO");
        return preencher(l, todos, sql, valores,
            { QStringLiteral("DescricaoDepartamento"), QStringLiteral("DescricaoEmpresa") },
            QStringLiteral("COD_DEPARTAMENTO"));
    }
    case Funcionarios: {
        const ListaComTodos &departamentos = lista(Departamentos);
        lista(Funcionarios).Preencher(todos, {});
        // Unlike the companies, a ticked "all" has no shortcut here: the list may hold the
        // departments of some companies alone, and a query without WHERE would bring in employees
        // of the others.
        const QList<qint32> chaves = departamentos.Chaves();
        if (departamentos.Quantidade() == 0 || chaves.isEmpty())
            return {};
        QStringList marcas;
        QVariantList valores;
        for (qint32 c : chaves) {
            marcas << QStringLiteral("?");
            valores << c;
        }
        return preencher(l, todos,
            QStringLiteral("SELECT COD_PESSOA, Nome FROM Funcionarios WHERE COD_DEPARTAMENTO IN "
                           "(%1) ORDER BY Nome, COD_PESSOA")
                .arg(marcas.join(u',')),
            valores, { QStringLiteral("Nome") }, QStringLiteral("COD_PESSOA"));
    }
    }
    return {};
}

ErroBanco ContagemAcessos::Carregar()
{
    for (Lista l : { Locais, Empresas, Visitantes }) {
        if (ErroBanco e = CarregarLista(l); !e.ok())
            return e;
    }
    return {};
}

ErroBanco ContagemAcessos::EmpresasMudaram()
{
    // Loading the departments also empties the employees, which stay empty until
    // DepartamentosMudaram runs.
    return CarregarLista(Departamentos);
}

ErroBanco ContagemAcessos::DepartamentosMudaram()
{
    return CarregarLista(Funcionarios);
}

QString ContagemAcessos::TextoFalhaListas()
{
    return QStringLiteral(
        "Erro ao carregar as listas.\r\nExistem muitos itens para serem carregados.");
}

ContagemAcessos::Recusa ContagemAcessos::Conferir(const Escolha &e) const
{
    if (e.fim < e.inicio)
        return Recusa::PeriodoInvalido;
    // Asked before the ticks are counted, so that a database without locations gets its own
    // message instead of a request to choose one.
    if (lista(Locais).Quantidade() == 0)
        return Recusa::SemLocalCadastrado;
    if (lista(Locais).Contagem() == 0)
        return Recusa::SemLocal;
    if (e.visitantes && lista(Visitantes).Contagem() == 0)
        return Recusa::SemVisitante;
    // The synthetic report needs no ticked employee, because Pedido can count by department or
    // company instead.
    if (e.analitico && !e.visitantes && lista(Funcionarios).Contagem() == 0)
        return Recusa::SemFuncionario;
    return Recusa::Nenhuma;
}

QString ContagemAcessos::TextoRecusa(Recusa recusa)
{
    switch (recusa) {
    case Recusa::PeriodoInvalido:
        return QStringLiteral("Período inválido!");
    case Recusa::SemLocalCadastrado:
        return QStringLiteral("Não existe nenhum local cadastrado!");
    case Recusa::SemLocal:
        return QStringLiteral("Escolha pelo menos um local!");
    case Recusa::SemVisitante:
        return QStringLiteral("Escolha pelo menos um visitante!");
    case Recusa::SemFuncionario:
        return QStringLiteral("Escolha pelo menos um funcionário!");
    case Recusa::Nenhuma:
        break;
    }
    return {};
}

// No value means that the list sets no filter: it is empty, its "all" line is ticked, or nothing
// is ticked and vazioComContagemZero is set. With the flag off, a list without ticks still hands
// over its keys.
std::optional<QList<qint32>> ContagemAcessos::filtro(Lista l, bool vazioComContagemZero) const
{
    const ListaComTodos &x = lista(l);
    if (x.Quantidade() == 0 || x.Marcada(0) || (vazioComContagemZero && x.Contagem() < 1))
        return std::nullopt;
    return x.Chaves();
}

PedidoRelatorio ContagemAcessos::Pedido(const Escolha &e) const
{
    RelatoriosContagem::Filtro f;
    f.inicio = e.inicio;
    f.fim = e.fim;
    f.locais = filtro(Locais, false);
    f.visitantes = e.visitantes;
    f.textoFuncao = QStringLiteral("Função:");

    PedidoRelatorio pedido;
    Comando comando = Comando::Analitico;
    // The analytic report is filtered by people, not by company or department. Those ticks still
    // count for employees, whose list was loaded from the ticked departments, which is why its
    // keys are passed even with "all" ticked.
    if (e.analitico) {
        if (e.visitantes) {
            f.pessoas = filtro(Visitantes, true);
        } else if (lista(Funcionarios).Quantidade() > 0 && lista(Funcionarios).Contagem() > 0) {
            // Every ticked employee, "all" ticked or not.
            f.pessoas = lista(Funcionarios).Chaves();
        }
        pedido.layout = rptContagemAcessos::rptAcessosAnaliticoFuncionario();
    } else if (e.visitantes) {
        comando = Comando::Visitantes;
        f.pessoas = filtro(Visitantes, false);
        pedido.layout = rptContagemAcessos::rptNumeroAcessosVisitantes();
    } else if (lista(Departamentos).Contagem() < 1) {
        comando = Comando::Empresa;
        f.empresas = filtro(Empresas, true);
        pedido.layout = rptContagemAcessos::rptNumeroAcessosEmpresa();
    } else {
        // The deepest list with ticks sets the level of the count. With "all" companies,
        // departments 4 and 9 and no employee ticked, the filter holds departments 4 and 9 and the
        // command is Departamentos; one ticked employee adds that key and makes it Funcionarios.
        f.empresas = filtro(Empresas, true);
        f.departamentos = filtro(Departamentos, false);
        f.pessoas = filtro(Funcionarios, true);
        const bool porFuncionario = lista(Funcionarios).Contagem() != 0;
        comando = porFuncionario ? Comando::Funcionarios : Comando::Departamentos;
        pedido.layout = porFuncionario ? rptContagemAcessos::rptNumeroAcessosFuncionario()
                                       : rptContagemAcessos::rptNumeroAcessos();
    }
    pedido.comando = RelatoriosContagem::Montar(comando, f);
    pedido.rotulos = RelatoriosContagem::RotulosPeriodo(e.inicio, e.fim);
    // Employees and visitors share the analytic layout, so the person's label is replaced for
    // visitors.
    if (e.analitico && e.visitantes)
        pedido.rotulos.append({ QStringLiteral("Section8"), QStringLiteral("lblPessoa"),
            QStringLiteral("Visitante:") });
    pedido.textoVazioFixo = QStringLiteral("Nenhum registro encontrado!");
    pedido.tituloVazioFixo = e.analitico ? QStringLiteral("Relatório Analítico de Acessos")
                                         : QStringLiteral("Relatório Sintético de Acessos");
    return pedido;
}
