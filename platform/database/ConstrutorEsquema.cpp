/*
 * Fluent builder that fills an Esquema in memory and touches no database. tabela() opens a table,
 * and the column, key and index calls that follow go to the table opened last, so tabela() must
 * come first. Each entry picks its text by the schema's engine while it is added, so the finished
 * Esquema holds one engine's form only.
 */
#include "ConstrutorEsquema.h"

#include <QtGlobal>

namespace platform::database {

QStringList listaDeNomes(const char *nomes)
{
    QStringList lista = QString::fromLatin1(nomes).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (auto &n : lista)
        n = n.trimmed();
    return lista;
}

ConstrutorEsquema::ConstrutorEsquema(Esquema &esquema)
    : m_esquema(esquema)
{ }

const char *formaDoMotor(Motor motor, const char *access, const char *sqlServer)
{
    // SQLite takes the Access form even when a second one is given. The "-" test comes after the
    // choice: ("-", "INT") gives nullptr on SQLite and "INT" on PostgreSQL, while "-" alone is
    // absent on both.
    const char *escolhido = motor == Motor::SQLite || !sqlServer ? access : sqlServer;
    return qstrcmp(escolhido, "-") == 0 ? nullptr : escolhido;
}

Tabela &ConstrutorEsquema::atual()
{
    // The reference points into the list, so it should not be kept across another tabela() call,
    // which may move the elements.
    Q_ASSERT(!m_esquema.tabelas().isEmpty());
    return m_esquema.tabelas().last();
}

ConstrutorEsquema &ConstrutorEsquema::tabela(const char *nome)
{
    Tabela t;
    t.nome = QString::fromLatin1(nome);
    m_esquema.tabelas().append(std::move(t));
    return *this;
}

ConstrutorEsquema &ConstrutorEsquema::col(
    const char *nome, const char *access, const char *sqlServer)
{
    const char *texto = formaDoMotor(m_esquema.motor(), access, sqlServer);
    if (!texto)
        return *this;
    QString erro;
    const auto def = DefinicaoColuna::ler(QString::fromLatin1(texto), &erro);
    // A text that cannot be parsed is a mistake in the description itself, so the program ends
    // here, naming table and column.
    if (!def)
        qFatal("schema description: %s.%s: %s", qPrintable(atual().nome), nome, qPrintable(erro));
    atual().colunas.append(Coluna { QString::fromLatin1(nome), *def });
    return *this;
}

ConstrutorEsquema &ConstrutorEsquema::cols(
    const char *nomes, const char *access, const char *sqlServer)
{
    for (const auto &n : listaDeNomes(nomes))
        col(n.toLatin1().constData(), access, sqlServer);
    return *this;
}

std::optional<Indice> ConstrutorEsquema::indice(
    const char *access, const char *sqlServer, const char *colunas, bool unico) const
{
    const char *nome = formaDoMotor(m_esquema.motor(), access, sqlServer);
    if (!nome)
        return std::nullopt;
    Indice ix;
    ix.nome = QString::fromLatin1(nome);
    ix.unico = unico;
    for (const auto &c : listaDeNomes(colunas)) {
        // "B DESC" splits into "B" and "DESC" and sorts descending; "A" alone, or with any other
        // second word, sorts ascending.
        const QStringList partes = c.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool desc = partes.size() > 1
            && partes.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        ix.colunas.append(ColunaIndice { partes.at(0), desc });
    }
    return ix;
}

ConstrutorEsquema &ConstrutorEsquema::pk(
    const char *access, const char *sqlServer, const char *colunas)
{
    // A "-" for this engine stores no key, and a second pk() call on the same table replaces the
    // first.
    atual().chavePrimaria = indice(access, sqlServer, colunas, true);
    return *this;
}

ConstrutorEsquema &ConstrutorEsquema::ix(
    const char *access, const char *sqlServer, const char *colunas)
{
    if (auto i = indice(access, sqlServer, colunas, false))
        atual().indices.append(*i);
    return *this;
}

ConstrutorEsquema &ConstrutorEsquema::ux(
    const char *access, const char *sqlServer, const char *colunas)
{
    if (auto i = indice(access, sqlServer, colunas, true))
        atual().indices.append(*i);
    return *this;
}

ConstrutorEsquema &ConstrutorEsquema::fk(const char *access, const char *sqlServer,
    const char *colunas, const char *pai, const char *colunasPai, Cascata cascata)
{
    const char *nome = formaDoMotor(m_esquema.motor(), access, sqlServer);
    if (!nome)
        return *this;
    // The parent is stored by name and not looked up, so its table may be described later.
    atual().estrangeiras.append(ChaveEstrangeira { QString::fromLatin1(nome), listaDeNomes(colunas),
        QString::fromLatin1(pai), listaDeNomes(colunasPai), cascata });
    return *this;
}

ConstrutorEsquema &ConstrutorEsquema::linha(
    const char *tabela, const char *colunas, QVariantList access, const QVariantList &sqlServer)
{
    // An empty second list means both engines share the first one. The row names its own table and
    // does not depend on atual().
    const bool usarSql = m_esquema.motor() == Motor::PostgreSQL && !sqlServer.isEmpty();
    m_esquema.linhasFixas().append(LinhaFixa { QString::fromLatin1(tabela), listaDeNomes(colunas),
        usarSql ? sqlServer : std::move(access) });
    return *this;
}

} // namespace platform::database
