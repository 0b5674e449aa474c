#pragma once

#include "DescricaoCadastro.h"

#include "Conexao.h"

#include <QList>
#include <QVariantMap>

#include <functional>

// The rows of a register in memory, with a current row and an edit buffer,
// moved like the older record sets. A register that declares its light
// columns has only those and its key kept per row; the current row is then
// completed with the whole stored row, which no other row keeps. A filter narrows the rows
// navigation sees; the rows themselves stay. Position -1 stands for "no
// current row" (an empty set, or one filtered to nothing).
class ConjuntoRegistros
{
public:
    // The recordset's edit modes as the bar reports them.
    enum ModoEdicao { SemEdicao = 0, EmEdicao = 1, NovoRegistro = 2 };
    using Criterio = std::function<bool(const QVariantMap &linha)>;

    // A column of a row whatever its letter case (PostgreSQL gives the
    // names folded to lower case); invalid when the row has no such column.
    static QVariant valor(const QVariantMap &linha, const QString &coluna);
    static void definirValor(QVariantMap &linha, const QString &coluna, const QVariant &valor);

    // Reads every row of the table in the description's order: whole, or
    // the key and the light columns.
    [[nodiscard]] platform::database::ErroBanco carregar(
        platform::database::Conexao &conexao, const DescricaoCadastro &descricao);
    // Rows given directly (the column names as the schema spells them).
    void definir(QList<QVariantMap> linhas);

    int contagem() const { return static_cast<int>(m_visiveis.size()); }
    bool vazio() const { return m_visiveis.isEmpty(); }
    int posicao() const { return m_posicao; }
    bool temAtual() const { return m_posicao >= 0 && m_posicao < contagem(); }
    // The current row (whole once completed); empty when there is none.
    QVariantMap atual() const;
    // The current row holds only the light columns: completar gives it the
    // whole stored row, until the set moves on.
    bool precisaCompletar() const;
    void completar(const QVariantMap &completa);
    QVariantMap linha(int posicao) const;

    void primeiro();
    void ultimo();
    void anterior();
    void proximo();
    void irPara(int posicao);
    bool noPrimeiro() const { return temAtual() && m_posicao == 0; }
    bool noUltimo() const { return temAtual() && m_posicao == contagem() - 1; }

    // The first visible row from `de` on that meets the criterion; -1 when
    // none does.
    int procurar(const Criterio &criterio, int de) const;
    void filtrar(Criterio criterio);
    void removerFiltro();
    bool filtrado() const { return static_cast<bool>(m_filtro); }

    // Editing. novo() keeps the position it left to go back to on cancel.
    ModoEdicao modo() const { return m_modo; }
    void editar();
    void novo();
    void cancelar();
    QVariantMap &buffer() { return m_buffer; }
    const QVariantMap &buffer() const { return m_buffer; }
    // A stored row replaces the current one (an edit) or joins the set at
    // its end and becomes current (a new one), light when the set is; the
    // edit ends.
    void aceitar(const QVariantMap &gravada);
    // The current row is gone from the database.
    void removerAtual();

private:
    void recomecar();
    void refazerVisiveis();
    // A row as the columns of the set hold it: the light columns only when
    // the set is light; a column the set does not know yet joins it.
    QVariantList reduzida(const QVariantMap &linha);
    QVariantMap mapa(int indice) const;

    // Each row is its values in the order of m_colunas (a value missing from
    // a row given as a map is invalid): a large register costs one list per
    // row, not a map of its column names.
    QStringList m_colunas;
    QList<QVariantList> m_linhas;
    QList<int> m_visiveis; // indices into m_linhas
    Criterio m_filtro;
    int m_posicao = -1;
    int m_posicaoAntesDoNovo = -1;
    ModoEdicao m_modo = SemEdicao;
    QVariantMap m_buffer;
    // The key and light columns kept per row; empty: whole rows.
    QStringList m_colunasLeves;
    QVariantMap m_completa;
    int m_indiceCompleta = -1; // into m_linhas
};
