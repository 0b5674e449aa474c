/*
 * Helpers for the upgrade steps on both SQLite and PostgreSQL: they look up columns and
 * constraints, drop or rename constraints and indexes, and turn dates kept as text into one form.
 * Lookups query the live connection and answer false when the executor is inactive or the read
 * fails, recording the error in the latter case. Changes go through the executor's own methods,
 * with constraint and index names in hand-written SQL taken from Dialeto::nomeFisico. The date
 * conversion reads and checks the whole column before it writes anything.
 */
#include "PassosAuxiliares.h"

#include "Dialeto.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace platform::database;

namespace AtualizacaoBD {

// False also means "inactive" or "query failed", so a caller that adds the column when it is
// missing must test ativo() first, as p3_3_5 does.
bool colunaExiste(ExecutorPasso &x, const QString &tabela, const QString &coluna)
{
    if (!x.ativo())
        return false;
    // The condition matches no row, yet the result still carries the column names, so one query
    // serves both engines without reading a catalog.
    const QString sql = QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE 1 = 0");
    Registros r = x.conexao().consultar(sql);
    if (!r.ok()) {
        x.registrar(r.erro(), sql);
        return false;
    }
    return r.temCampo(coluna);
}

// On SQLite it searches only the primary key and the foreign keys of the table as read; a unique
// or check constraint is not found there.
bool restricaoExiste(ExecutorPasso &x, const char *tabela, const char *nomeLogico)
{
    if (!x.ativo())
        return false;
    const QString fisico = Dialeto::nomeFisico(QLatin1String(tabela), QLatin1String(nomeLogico));
    if (x.sqlite()) {
        ErroBanco erro;
        const auto t = x.esquema().lerTabela(QLatin1String(tabela), &erro);
        if (!t) {
            x.registrar(erro);
            return false;
        }
        // SQLite is compared by logical name, ignoring case; the physical name serves the
        // PostgreSQL query only.
        const auto mesmo = [&](const QString &nome) {
            return nome.compare(QLatin1String(nomeLogico), Qt::CaseInsensitive) == 0;
        };
        if (t->chavePrimaria && mesmo(t->chavePrimaria->nome))
            return true;
        return std::any_of(t->estrangeiras.cbegin(), t->estrangeiras.cend(),
            [&](const ChaveEstrangeira &fk) { return mesmo(fk.nome); });
    }
    // PostgreSQL folds unquoted names to lower case, so the name is lowered before it is compared
    // with the catalog.
    const QString sql = QStringLiteral("SELECT 1 FROM pg_constraint WHERE conname = lower(?)");
    Registros r = x.conexao().consultar(sql, { fisico });
    if (!r.ok()) {
        x.registrar(r.erro(), sql);
        return false;
    }
    return !r.vazio();
}

void removerIndiceSeExistir(ExecutorPasso &x, const char *tabela, const char *nomeLogico)
{
    x.sql(QStringLiteral("DROP INDEX IF EXISTS ")
        + Dialeto::nomeFisico(QLatin1String(tabela), QLatin1String(nomeLogico)));
}

void removerRestricaoSeExistir(ExecutorPasso &x, const char *tabela, const char *nomeLogico)
{
    if (x.postgres()) {
        x.sql(QStringLiteral("ALTER TABLE ") + QLatin1String(tabela)
            + QStringLiteral(" DROP CONSTRAINT IF EXISTS ")
            + Dialeto::nomeFisico(QLatin1String(tabela), QLatin1String(nomeLogico)));
    } else if (restricaoExiste(x, tabela, nomeLogico)) {
        x.removerRestricao(QLatin1String(tabela), QLatin1String(nomeLogico));
    }
}

// For a table built under a passing name and then renamed: PostgreSQL keeps the constraint name
// derived from the old table. Call it after the table rename, since the statement addresses the
// table by its new name. eventosComChave does this for EventosNew.
void renomearRestricao(
    ExecutorPasso &x, const char *tabela, const char *tabelaAnterior, const char *nomeLogico)
{
    if (!x.postgres())
        return;
    x.sql(QStringLiteral("ALTER TABLE ") + QLatin1String(tabela)
        + QStringLiteral(" RENAME CONSTRAINT ")
        + Dialeto::nomeFisico(QLatin1String(tabelaAnterior), QLatin1String(nomeLogico))
        + QStringLiteral(" TO ")
        + Dialeto::nomeFisico(QLatin1String(tabela), QLatin1String(nomeLogico)));
}

// On PostgreSQL the column is added without a default, which is set afterwards: existing rows stay
// Null and only later inserts receive it. Adding both in one statement would fill the old rows. On
// SQLite padrao is not used; the access text alone defines the column.
void adicionarComPadraoSemPreencher(ExecutorPasso &x, const char *tabela, const char *nome,
    const char *access, const char *sqlServerSemPadrao, const char *padrao)
{
    x.adicionarColuna(tabela, nome, access, sqlServerSemPadrao);
    if (x.postgres()) {
        x.sql(QStringLiteral("ALTER TABLE ") + QLatin1String(tabela)
            + QStringLiteral(" ALTER COLUMN ") + QLatin1String(nome)
            + QStringLiteral(" SET DEFAULT ") + QLatin1String(padrao));
    }
}

// Three results: nullopt for text that is no valid date, a null QString for blank text, otherwise
// "yyyy-MM-dd HH:mm:ss". "5/3/2010 8:07" is read day first and gives "2010-03-05 08:07:00".
std::optional<QString> dataDeTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QString();
    static const QRegularExpression diaPrimeiro(QStringLiteral(
        "^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    int dia = 0, mes = 0, ano = 0;
    QRegularExpressionMatch m = diaPrimeiro.match(t);
    if (m.hasMatch()) {
        dia = m.captured(1).toInt(), mes = m.captured(2).toInt(), ano = m.captured(3).toInt();
    } else if (m = iso.match(t); m.hasMatch()) {
        ano = m.captured(1).toInt(), mes = m.captured(2).toInt(), dia = m.captured(3).toInt();
    } else {
        return std::nullopt;
    }
    const QDate data(ano, mes, dia);
    // Groups that did not take part in the match convert to 0, so a date without a time becomes
    // midnight.
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The patterns check only digit counts; 31/02/2010 matches and is refused here.
    if (!data.isValid() || !hora.isValid())
        return std::nullopt;
    return QDateTime(data, hora).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Works on distinct texts rather than rows, and Null values stay as they are. The PostgreSQL
// passing table is dropped at commit, so the call must run inside a transaction.
void normalizarDatasDeTexto(
    ExecutorPasso &x, const char *tabela, const char *coluna, const char *chave)
{
    if (!x.ativo())
        return;
    const QString t = QLatin1String(tabela), c = QLatin1String(coluna);
    const QString distintas = QStringLiteral("SELECT DISTINCT ") + c + QStringLiteral(" FROM ") + t;
    Registros r = x.conexao().consultar(distintas);
    if (!r.ok()) {
        x.registrar(r.erro(), distintas);
        return;
    }
    // Each distinct text that is not in the stored form already, and what it
    // becomes; most audit texts were written in that form.
    QList<QPair<QString, QString>> mudancas;
    for (; !r.eof(); r.proximo()) {
        if (r.valor(0).isNull())
            continue;
        const QString texto = r.valor(0).toString();
        const auto data = dataDeTexto(texto);
        if (!data) {
            // The lowest key holding the text lets the message point to a row that can be looked
            // up.
            const QString sql = QStringLiteral("SELECT MIN(") + QLatin1String(chave)
                + QStringLiteral(") FROM ") + t + QStringLiteral(" WHERE ") + c
                + QStringLiteral(" = ?");
            Registros linha = x.conexao().consultar(sql, { texto });
            const QString onde = linha.ok() && !linha.vazio()
                ? QStringLiteral(" %1 %2").arg(QLatin1String(chave), linha.valor(0).toString())
                : QString();
            x.checar(false,
                t + QStringLiteral(" row") + onde + QStringLiteral(": \"") + texto
                    + QStringLiteral("\" in ") + c
                    + QStringLiteral(" is not a date (day/month/year or year-month-day, "
                                     "with an optional hour:minute[:second])"));
            // Nothing has been written yet, so one unreadable text leaves the whole column
            // unchanged.
            return;
        }
        // An empty text becomes Null (a null QString equals an empty one).
        if (data->isNull() || *data != texto)
            mudancas.append({ texto, *data });
    }
    if (mudancas.isEmpty())
        return;
    // Through a passing table, so that one statement changes every row
    // whatever the number of texts (the column has no index).
    x.sqlPorMotor(QStringLiteral("CREATE TEMP TABLE DatasDeTexto (De TEXT PRIMARY KEY, Para TEXT)"),
        QStringLiteral(
            "CREATE TEMP TABLE DatasDeTexto (De TEXT PRIMARY KEY, Para TEXT) ON COMMIT DROP"));
    for (const auto &[de, para] : std::as_const(mudancas)) {
        x.sql(QStringLiteral("INSERT INTO DatasDeTexto (De, Para) VALUES (?, ?)"),
            { de, para.isNull() ? QVariant() : QVariant(para) });
    }
    // Both forms touch only rows whose text is listed. Without the IN condition, SQLite's subquery
    // would set every unlisted row to Null.
    x.sqlPorMotor(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + c
            + QStringLiteral(" = (SELECT Para FROM DatasDeTexto WHERE De = ") + t + QLatin1Char('.')
            + c + QStringLiteral(") WHERE ") + c
            + QStringLiteral(" IN (SELECT De FROM DatasDeTexto)"),
        QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + c
            + QStringLiteral(" = d.Para FROM DatasDeTexto d WHERE ") + t + QLatin1Char('.') + c
            + QStringLiteral(" = d.De"));
    // Dropped now rather than at commit, so that another column can be converted in the same
    // transaction under the same table name.
    x.sql(QStringLiteral("DROP TABLE DatasDeTexto"));
}

} // namespace AtualizacaoBD
