#pragma once

#include "Motor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace platform::database {

// Kinds of column value, the same words on both engines. Texts and byte
// strings carry their length limit; 0 means unlimited.
enum class Tipo {
    SimNao, // yes/no: boolean
    Byte, // 0..255
    Curto, // 16-bit
    Inteiro, // 32-bit
    Grande, // 64-bit
    AutoNumero, // 32-bit key filled by the engine from 1
    AutoNumeroGrande, // 64-bit key filled by the engine from 1
    Simples, // single-precision number
    Duplo, // double-precision number
    Texto, // text of at most n characters
    Memo, // text without limit
    DataHora, // date and time
    Binario, // long binary value (photos)
    Bytes, // byte string of at most n bytes (fingerprint templates)
};

struct DefinicaoColuna
{
    Tipo tipo = Tipo::Inteiro;
    int tamanho = 0;
    bool nulo = true;
    // Invalid when the column has no default; otherwise a bool, a whole
    // number, a double or a text.
    QVariant padrao;

    bool autoNumero() const { return tipo == Tipo::AutoNumero || tipo == Tipo::AutoNumeroGrande; }

    // Reads a column's type as the statements of the older engines write it,
    // e.g. "YESNO NOT NULL", "[nvarchar] (50) COLLATE Latin1_General_CI_AS NULL",
    // "[TinyInt] DEFAULT (0)", "int IDENTITY (1, 1) NOT NULL". Collations,
    // brackets, "PRIMARY KEY" and "NOT FOR REPLICATION" are passed over.
    // Empty when a word is not understood (erro says which).
    static std::optional<DefinicaoColuna> ler(const QString &texto, QString *erro = nullptr);
};

struct Coluna
{
    QString nome;
    DefinicaoColuna definicao;
};

struct ColunaIndice
{
    QString nome;
    bool descendente = false;
};

// A primary key or an index. nome is the logical name the system knows it by;
// Dialeto::nomeFisico gives the name the engine stores.
struct Indice
{
    QString nome;
    QList<ColunaIndice> colunas;
    bool unico = false;
};

enum class Cascata { Nenhuma, Exclusao, AtualizacaoEExclusao };

struct ChaveEstrangeira
{
    QString nome;
    QStringList colunas;
    QString tabelaPai;
    QStringList colunasPai;
    Cascata cascata = Cascata::Nenhuma;
};

struct Tabela
{
    QString nome;
    QList<Coluna> colunas;
    std::optional<Indice> chavePrimaria;
    QList<Indice> indices;
    QList<ChaveEstrangeira> estrangeiras;

    const Coluna *coluna(const QString &nome) const;
};

// Names of tables, columns, keys and indexes compare without regard to case,
// as both engines compare them.
inline bool mesmoNome(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The position of the named column in the table's list; -1 when it has none.
qsizetype indiceColuna(const Tabela &t, const QString &nome);

// A row the database holds from its creation (the single settings rows, the
// product lines).
struct LinhaFixa
{
    QString tabela;
    QStringList colunas;
    QVariantList valores;
};

// The tables of one schema version on one engine, in creation order.
class Esquema
{
public:
    Esquema(Motor motor, QString versao);

    Motor motor() const { return m_motor; }
    const QString &versao() const { return m_versao; }
    const QList<Tabela> &tabelas() const { return m_tabelas; }
    const QList<LinhaFixa> &linhasFixas() const { return m_linhas; }
    const Tabela *tabela(const QString &nome) const;

    QList<Tabela> &tabelas() { return m_tabelas; }
    QList<LinhaFixa> &linhasFixas() { return m_linhas; }

private:
    Motor m_motor;
    QString m_versao;
    QList<Tabela> m_tabelas;
    QList<LinhaFixa> m_linhas;
};

} // namespace platform::database
