#pragma once

#include "ListaComTodos.h"
#include "SequenciaRelatorio.h"

#include <Conexao.h>

#include <QDateTime>

#include <array>

// The access count selection dialog that no menu opens, without its
// window: five check lists with "all" first (locations, companies, the
// departments of the ticked companies, the employees of the ticked
// departments, visitors), their loading and cascade, the checks of OK and
// the run. Its texts are Portuguese whatever the program's language.
class ContagemAcessos
{
public:
    enum Lista { Locais = 0, Empresas = 1, Departamentos = 2, Funcionarios = 3, Visitantes = 4 };

    explicit ContagemAcessos(platform::database::Conexao &conexao);

    ListaComTodos &lista(Lista l) { return m_listas[size_t(l)]; }
    const ListaComTodos &lista(Lista l) const { return m_listas[size_t(l)]; }

    // Fills one list from the database, "all" first when there is a row
    // (the departments of the ticked companies, every one with "all"
    // ticked; the employees of the ticked departments). A failure stops
    // the filling; the entries added before stay.
    [[nodiscard]] platform::database::ErroBanco CarregarLista(Lista l);
    // As the window loads: locations, companies and visitors; the first
    // failure stops it.
    [[nodiscard]] platform::database::ErroBanco Carregar();
    // A tick in the companies: the departments reloaded, the employees
    // emptied. A tick in the departments: the employees reloaded.
    [[nodiscard]] platform::database::ErroBanco EmpresasMudaram();
    [[nodiscard]] platform::database::ErroBanco DepartamentosMudaram();

    // The message of a failed loading, with what the database said.
    static QString TextoFalhaListas();

    struct Escolha
    {
        QDateTime inicio;
        QDateTime fim;
        bool visitantes = false;
        bool analitico = false;
    };
    enum class Recusa {
        Nenhuma,
        PeriodoInvalido, // focus on the end
        SemLocalCadastrado,
        SemLocal, // focus on the locations
        SemVisitante, // focus on the visitors
        SemFuncionario, // focus on the employees
    };
    // The checks of OK, in their order.
    [[nodiscard]] Recusa Conferir(const Escolha &escolha) const;
    static QString TextoRecusa(Recusa recusa);

    // The run: the report the choice asks for, its period and person's
    // label, and its empty-result texts.
    PedidoRelatorio Pedido(const Escolha &escolha) const;

private:
    platform::database::ErroBanco preencher(Lista l, const QString &todas, const QString &sql,
        const QVariantList &valores, const QStringList &texto, const QString &chave);
    // The ticked keys of a list, or no filter when the clause is left out.
    std::optional<QList<qint32>> filtro(Lista l, bool vazioComContagemZero) const;

    platform::database::Conexao &m_conexao;
    std::array<ListaComTodos, 5> m_listas;
};
