/*
 * Builds the message for a failed database operation from a headline and the engine's words below
 * it. TextoErroBanco picks the headline by the kind of error, and PalavrasDoMotor strips the
 * engine's message down to its plain statement. When nothing is left of that message, the headline
 * stands alone.
 */
#include "TextoErroBanco.h"

#include "TextoFalhaDisco.h"

#include <modInternacional.h>

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

constexpr qint32 TextoErro = 7801;
constexpr qint32 TextoOutraEstacaoGravando = 13865;

// What Qt's drivers add after the engine's words: the step that failed.
struct PassoDriver
{
    const char *contexto;
    const char *texto;
};
// Each phrase is paired with its Qt translation context, so that its translated form can be looked
// up too.
constexpr PassoDriver kPassos[] = {
    { "QSQLiteResult", "Unable to fetch row" },
    { "QSQLiteResult", "Unable to execute statement" },
    { "QSQLiteResult", "Unable to execute multiple statements at a time" },
    { "QSQLiteResult", "Unable to bind parameters" },
    { "QSQLiteResult", "Unable to reset statement" },
    { "QSQLiteResult", "No query" },
    { "QSQLiteDriver", "Unable to begin transaction" },
    { "QSQLiteDriver", "Unable to commit transaction" },
    { "QSQLiteDriver", "Unable to rollback transaction" },
};

} // namespace

QString PalavrasDoMotor(const platform::database::ErroBanco &erro)
{
    QString palavras = erro.mensagem.section(QLatin1Char('\n'), 0, 0);
    for (const PassoDriver &p : kPassos) {
        // The message may carry the English phrase or the one from an installed translation, so
        // both are removed.
        for (const QString &passo :
            { QString::fromLatin1(p.texto), QCoreApplication::translate(p.contexto, p.texto) })
            palavras.remove(passo);
    }
    // For example, "ERROR: deadlock detected (40P01) QPSQL: Unable to create query" loses its
    // tail, then its label, then its state, and ends as "deadlock detected".
    static const QRegularExpression qtsql(QStringLiteral("QPSQL: .*$"));
    static const QRegularExpression severidade(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
    static const QRegularExpression estado(QStringLiteral("\\([0-9A-Z]{5}\\)"));
    palavras.remove(qtsql).remove(severidade).remove(estado);
    // The place follows in brackets, in English: the headline says it.
    if (!erro.lugar.isEmpty()) {
        // Done only when the error has a place, because otherwise the brackets may belong to the
        // engine's own words.
        if (const qsizetype lugar = palavras.indexOf(QStringLiteral(" (")); lugar >= 0)
            palavras.truncate(lugar);
    }
    return palavras.simplified();
}

QString TextoErroBanco(const platform::database::ErroBanco &erro)
{
    using platform::database::TipoErro;
    QString titulo;
    if (const auto disco = TextoFalhaDisco(erro))
        titulo = *disco;
    else if (erro.tipo == TipoErro::TempoEsgotado)
        titulo = modInternacional::CarregarTexto(TextoOutraEstacaoGravando);
    else
        titulo = modInternacional::CarregarTexto(TextoErro);
    const QString palavras = PalavrasDoMotor(erro);
    return palavras.isEmpty() ? titulo : titulo + QStringLiteral("\r\n\r\n") + palavras;
}
