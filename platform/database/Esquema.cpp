/*
 * Turns column types written in SQL into DefinicaoColuna values and finds tables and columns by
 * name. ler works by subtraction: it reads the type word and length at the front, cuts each clause
 * it knows out of the rest, and refuses the column if any word is left over. The lookups scan
 * their lists in order, ignore case and stop at the first match.
 */
#include "Esquema.h"
#include "TipoColuna.h"

#include <QRegularExpression>

namespace platform::database {

namespace {

// One accepted spelling and the kind it gives; several spellings may share a kind, as LONG, INT
// and INTEGER all give Inteiro.
struct PalavraTipo
{
    const char *palavra;
    Tipo tipo;
};

// The type words of the older engines' statements and ours for byte strings.
constexpr PalavraTipo Palavras[] = {
    { "YESNO", Tipo::SimNao },
    { "BIT", Tipo::SimNao },
    { "BYTE", Tipo::Byte },
    { "TINYINT", Tipo::Byte },
    { "SHORT", Tipo::Curto },
    { "SMALLINT", Tipo::Curto },
    { "LONG", Tipo::Inteiro },
    { "INT", Tipo::Inteiro },
    { "INTEGER", Tipo::Inteiro },
    { "BIGINT", Tipo::Grande },
    { "COUNTER", Tipo::AutoNumero },
    { "DOUBLE", Tipo::Duplo },
    { "FLOAT", Tipo::Duplo },
    { "SINGLE", Tipo::Simples },
    { "REAL", Tipo::Simples },
    { "TEXT", Tipo::Texto },
    { "VARCHAR", Tipo::Texto },
    { "NVARCHAR", Tipo::Texto },
    { "NCHAR", Tipo::Texto },
    { "CHAR", Tipo::Texto },
    { "MEMO", Tipo::Memo },
    { "LONGTEXT", Tipo::Memo },
    { "DATETIME", Tipo::DataHora },
    { "IMAGE", Tipo::Binario },
    { "LONGBINARY", Tipo::Binario },
    { "VARBINARY", Tipo::Bytes },
};

// Compares the whole word, so "INT" does not match "INTEGER" and the order of the table does not
// matter.
std::optional<Tipo> tipoDaPalavra(const QString &palavra)
{
    for (const auto &p : Palavras) {
        if (palavra.compare(QLatin1String(p.palavra), Qt::CaseInsensitive) == 0)
            return p.tipo;
    }
    return std::nullopt;
}

// Reads the text after DEFAULT. ok is false, and the value invalid, when it is neither a quoted
// text, True or False, nor a number.
QVariant lerPadrao(QString texto, bool *ok)
{
    texto = texto.trimmed();
    // Defaults may come wrapped more than once: "((0))" takes two turns to become "0".
    while (texto.startsWith(QLatin1Char('(')) && texto.endsWith(QLatin1Char(')')))
        texto = texto.mid(1, texto.size() - 2).trimmed();
    *ok = true;
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (texto.size() >= 2 && texto.startsWith(QLatin1Char('\''))
        && texto.endsWith(QLatin1Char('\'')))
        return texto.mid(1, texto.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (texto.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (texto.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Whole numbers are tried first so that "0" stays a qlonglong; only a text such as "0.5" goes
    // on to become a double.
    const qlonglong inteiro = texto.toLongLong(ok);
    if (*ok)
        return inteiro;
    const double real = texto.toDouble(ok);
    return *ok ? QVariant(real) : QVariant();
}

// A default of a yes/no column is written 0 or 1 by the older statements.
void ajustarPadrao(DefinicaoColuna &def)
{
    if (!def.padrao.isValid())
        return;
    if (def.tipo == Tipo::SimNao)
        def.padrao = def.padrao.toLongLong() != 0
            || def.padrao.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    else if (def.tipo == Tipo::Texto || def.tipo == Tipo::Memo)
        def.padrao = def.padrao.toString();
}

} // namespace

// Auto-number keys count as whole numbers; SimNao does not, even though its default may be written
// 0 or 1.
bool inteiro(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Byte:
    case Tipo::Curto:
    case Tipo::Inteiro:
    case Tipo::Grande:
    case Tipo::AutoNumero:
    case Tipo::AutoNumeroGrande:
        return true;
    default:
        return false;
    }
}

bool numerico(Tipo tipo)
{
    return inteiro(tipo) || tipo == Tipo::Simples || tipo == Tipo::Duplo;
}

std::optional<DefinicaoColuna> DefinicaoColuna::ler(const QString &textoOriginal, QString *erro)
{
    // The message ends with the text as it was given, brackets included. erro is written only on
    // failure.
    auto falha = [&](const QString &motivo) -> std::optional<DefinicaoColuna> {
        if (erro)
            *erro = motivo + QStringLiteral(": ") + textoOriginal;
        return std::nullopt;
    };
    QString texto = textoOriginal;
    // Brackets go first, since the type pattern expects the word itself at the start: "[nvarchar]
    // (50)" becomes "nvarchar (50)".
    texto.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // Captures the word and an optional length. A second number is accepted and dropped, so "(10,
    // 2)" gives 10.
    static const QRegularExpression inicio(
        QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*(\d+)\s*(?:,\s*\d+\s*)?\))?)"));
    const auto m = inicio.match(texto);
    if (!m.hasMatch())
        return falha(QStringLiteral("no type word"));
    const auto tipo = tipoDaPalavra(m.captured(1));
    if (!tipo)
        return falha(QStringLiteral("unknown type word ") + m.captured(1));
    DefinicaoColuna def;
    def.tipo = *tipo;
    // With no length captured, toInt reads an empty text and gives 0.
    def.tamanho = m.captured(2).toInt();
    QString resto = texto.mid(m.capturedEnd()).trimmed();

    static const QRegularExpression padrao(
        QStringLiteral(R"(\bDEFAULT\s+(\(*'[^']*'\)*|\(*[-\w.]+\)*))"),
        QRegularExpression::CaseInsensitiveOption);
    // The default is cut out before the other clauses are sought, so that words inside a quoted
    // default are not taken for clauses. DEFAULT NULL matches the pattern but lerPadrao cannot
    // read it, so the column is refused.
    if (const auto p = padrao.match(resto); p.hasMatch()) {
        bool ok = false;
        def.padrao = lerPadrao(p.captured(1), &ok);
        if (!ok)
            return falha(QStringLiteral("unreadable default"));
        resto.remove(p.capturedStart(), p.capturedLength());
    }
    // Only a start and step of 1 are taken. With "IDENTITY (10, 1)" just the word matches, and the
    // "(10, 1)" left behind makes the column fail below.
    static const QRegularExpression identidade(
        QStringLiteral(R"(\bIDENTITY\s*(\(\s*1\s*,\s*1\s*\))?)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto i = identidade.match(resto); i.hasMatch()) {
        def.tipo = def.tipo == Tipo::Grande ? Tipo::AutoNumeroGrande : Tipo::AutoNumero;
        resto.remove(i.capturedStart(), i.capturedLength());
    }
    static const QRegularExpression ignorados(
        QStringLiteral(R"(\bCOLLATE\s+\w+|\bPRIMARY\s+KEY\b|\bNOT\s+FOR\s+REPLICATION\b)"),
        QRegularExpression::CaseInsensitiveOption);
    resto.remove(ignorados);
    static const QRegularExpression naoNulo(
        QStringLiteral(R"(\bNOT\s+NULL\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nulo(
        QStringLiteral(R"(\bNULL\b)"), QRegularExpression::CaseInsensitiveOption);
    // NOT NULL must be removed before the lone NULL: the other way round, a stray NOT would remain
    // and be refused as unknown.
    if (resto.contains(naoNulo)) {
        def.nulo = false;
        resto.remove(naoNulo);
    }
    resto.remove(nulo);
    if (!resto.trimmed().isEmpty())
        return falha(QStringLiteral("unknown words '") + resto.simplified() + QLatin1Char('\''));
    if ((def.tipo == Tipo::Texto || def.tipo == Tipo::Bytes) && def.tamanho <= 0)
        return falha(QStringLiteral("text without a length"));
    // An auto-number column is never null, whether or not the text says NOT NULL.
    if (def.autoNumero())
        def.nulo = false;
    // Comes last because it depends on the final type, which IDENTITY may have changed: DEFAULT 1
    // becomes true on a SimNao column and "1" on a Texto one.
    ajustarPadrao(def);
    return def;
}

// The pointer leads into colunas and holds only while that list is unchanged; nullptr when no
// column has the name.
const Coluna *Tabela::coluna(const QString &nomeColuna) const
{
    for (const auto &c : colunas) {
        if (mesmoNome(c.nome, nomeColuna))
            return &c;
    }
    return nullptr;
}

qsizetype indiceColuna(const Tabela &t, const QString &nome)
{
    for (qsizetype i = 0; i < t.colunas.size(); ++i) {
        if (mesmoNome(t.colunas.at(i).nome, nome))
            return i;
    }
    return -1;
}

// Starts with no tables or fixed rows; they are added through the non-const tabelas() and
// linhasFixas().
Esquema::Esquema(Motor motor, QString versao)
    : m_motor(motor)
    , m_versao(std::move(versao))
{ }

// The pointer leads into m_tabelas, so adding or removing tables may leave it dangling.
const Tabela *Esquema::tabela(const QString &nome) const
{
    for (const auto &t : m_tabelas) {
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

} // namespace platform::database
