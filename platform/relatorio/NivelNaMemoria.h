#pragma once

#include <ErroBanco.h>
#include <LeitorAdiante.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <span>
#include <unordered_map>
#include <vector>

namespace platform::relatorio {

// The rows of a level read whole, in whatever order its query gives them,
// and handed out by the value of one whole-number field (a person's key),
// each key's rows in the order of some of their fields. Kept compactly, a
// few tens of bytes a row: a value of a kind a row holds by itself (a
// number, a date-time) takes eight bytes, a text repeated over many rows (a
// location's name) is kept once, any other text in one block of its column.
class NivelNaMemoria
{
public:
    // Reads the reader to its end. chave: the position of the relation
    // field; rows whose value there is null belong to no row and are left
    // out. ordem: the positions of the fields that order a key's rows;
    // nulos primeiro: whether nulls come before every value there (SQLite)
    // or after (PostgreSQL). Ties keep the order the query gave.
    [[nodiscard]] database::ErroBanco ler(
        database::LeitorAdiante &leitor, int chave, const QList<int> &ordem, bool nulosPrimeiro);

    // Whether a key has rows not yet handed out.
    bool tem(const QVariant &chave) const;
    // The rows of a key, in order, for valores(); each key's rows are
    // handed out once, as a merge of ordered levels reads them once.
    std::span<const qint32> tomar(const QVariant &chave);
    // A row's values, as the reader gave them.
    QList<QVariant> valores(qint32 linha) const;
    qsizetype linhas() const { return qsizetype(m_ordem.size()); }

private:
    enum Tipo : quint8 {
        Nulo, // the value: its type's id
        Inteiro, // int
        Longo, // qint64
        SemSinal, // quint64, as PostgreSQL's reader gives a large number
        Real, // the double's bits
        Interno, // a text kept once: its position in textos
        Bloco, // a text in the column's block: position << 20 | length
        Data, // its position in datas
        Outro, // its position in outros
    };
    struct Coluna
    {
        std::vector<qint64> valores;
        std::vector<Tipo> tipos;
        QList<QString> textos;
        QHash<QString, qint32> internos;
        bool internando = true;
        std::vector<char16_t> bloco;
        std::vector<QDateTime> datas;
        QList<QVariant> outros;

        void guardar(const QVariant &v);
        QVariant valor(qsizetype linha) const;
        QStringView texto(qsizetype linha) const;
    };
    // Whole numbers only: a key of another kind has no rows here.
    static bool chaveDe(const QVariant &v, qint64 &chave);
    int comparar(qint32 a, qint32 b) const;
    void agrupar(const std::vector<qint32> &grupoDaLinha);

    std::vector<Coluna> m_colunas;
    // Per key, its group; per group, where its rows start in m_ordem (one
    // more for the end), and whether they were handed out.
    std::unordered_map<qint64, qint32> m_grupos;
    std::vector<qint32> m_inicios;
    std::vector<bool> m_tomados;
    // The rows, group after group, each group in order.
    std::vector<qint32> m_ordem;
    QList<int> m_camposOrdem;
    bool m_nulosPrimeiro = true;
};

} // namespace platform::relatorio
