/*
 * Holds the template of the lost-log message, fills in its names and recognises the finished
 * message again. The template set by the program sits behind a mutex in one shared Modelo; while
 * it is empty, modeloAtual falls back to the English constant.
 */
#include "TextoArquivosPerdidos.h"

#include <QMutex>
#include <QRegularExpression>

namespace platform::database {

namespace {

struct Modelo
{
    QMutex trava;
    QString texto;
};

Modelo &modelo()
{
    static Modelo m;
    return m;
}

QString modeloAtual()
{
    Modelo &m = modelo();
    QMutexLocker trava(&m.trava);
    return m.texto.isEmpty() ? ModeloArquivosPerdidos : m.texto;
}

// The words with |1 and |2 standing for any text, as a message's start.
bool comecaCom(const QString &mensagem, const QString &modelo)
{
    // The template is escaped first so that its punctuation matches literally, which means the
    // markers must be looked for in their escaped form too. Only the start is anchored, so a
    // message with more text after it still matches.
    QString padrao = QRegularExpression::escape(modelo);
    for (const char *marca : { "|1", "|2" })
        padrao.replace(QRegularExpression::escape(QLatin1String(marca)), QStringLiteral(".*"));
    return QRegularExpression(
        QStringLiteral("^") + padrao, QRegularExpression::DotMatchesEverythingOption)
        .match(mensagem)
        .hasMatch();
}

} // namespace

const QString ModeloArquivosPerdidos = QStringLiteral(
    "This program lost its hold on the database |1: its log |2 was deleted or replaced by "
    "another program. Nothing more is saved through this connection, and the most recent "
    "saves may be lost. Close the program, start it again and check the last saves.");

void definirTextoArquivosPerdidos(const QString &texto)
{
    Modelo &m = modelo();
    QMutexLocker trava(&m.trava);
    m.texto = texto;
}

QString textoArquivosPerdidos(const QString &banco, const QString &log)
{
    const QString modelo = modeloAtual();
    // One pass, so that a name holding "|2" stays as it is.
    QString texto;
    // A marker takes two characters, hence the extra step over the digit. A "|" at the very end,
    // or before any other character, is copied as it stands.
    for (qsizetype i = 0; i < modelo.size(); ++i) {
        const QChar marca = i + 1 < modelo.size() ? modelo.at(i + 1) : QChar();
        if (modelo.at(i) == u'|' && (marca == u'1' || marca == u'2')) {
            texto += marca == u'1' ? banco : log;
            ++i;
        } else {
            texto += modelo.at(i);
        }
    }
    return texto;
}

bool mensagemArquivosPerdidos(const QString &mensagem)
{
    // Trying the English words as well keeps a message made before the program set its own
    // template recognisable afterwards.
    return comecaCom(mensagem, ModeloArquivosPerdidos) || comecaCom(mensagem, modeloAtual());
}

} // namespace platform::database
