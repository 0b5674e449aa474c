/*
 * Looks up an operator text by its Texto value and fills in its parts. Definir stores the
 * program's template in a mutex-guarded array with one slot per Texto; Dizer takes that template,
 * or the English one when the slot is empty, and passes it to preencher. DizerEmIngles skips the
 * array and so needs no lock.
 */
#include "TextosOperador.h"

#include <QMutex>

#include <array>

namespace platform::database::TextosOperador {

namespace {

struct Modelos
{
    QMutex trava;
    // Indexed by the Texto value itself. Quantidade is worked out from the last enumerator, so a
    // new text added after LimiteTamanho would fall outside the array unless that constant is
    // changed too.
    std::array<QString, Quantidade> textos;
};

Modelos &modelos()
{
    static Modelos m;
    return m;
}

} // namespace

QString Ingles(Texto texto)
{
    switch (texto) {
    case Texto::PaginasSemPasta:
        return QStringLiteral("the report's pages could not be kept in the temporary folder: |1");
    case Texto::PastaInexistente:
        return QStringLiteral("the temporary folder |1 (TMPDIR) does not exist");
    case Texto::NaoEPasta:
        return QStringLiteral("the temporary folder |1 (TMPDIR) is not a folder");
    case Texto::ArquivoDePaginas:
        return QStringLiteral("the page file in the temporary folder |1: |2");
    case Texto::PaginaNaoGravada:
        return QStringLiteral("a page could not be written out");
    case Texto::PaginaNaoLida:
        return QStringLiteral("the page could not be read back");
    case Texto::EspacoLivre:
        return QStringLiteral("|1 (|2 free)");
    case Texto::PastaSemEscrita:
        return QStringLiteral("the temporary folder |1 (TMPDIR) may not be written by this user");
    case Texto::PastaTemporariaSQLite:
        return QStringLiteral("SQLite's temporary folder, where a large query sorts its rows: |1");
    case Texto::PastaDoBanco:
        return QStringLiteral("the database's folder: |1");
    case Texto::LimiteEm:
        return QStringLiteral("|1, in |2");
    case Texto::LimiteTamanho:
        return QStringLiteral("the file-size limit (ulimit -f) of |1");
    }
    // Reached only for a value that is none of the enumerators.
    return {};
}

void Definir(Texto texto, const QString &modelo)
{
    Modelos &m = modelos();
    QMutexLocker trava(&m.trava);
    m.textos.at(std::size_t(texto)) = modelo;
}

namespace {

// The model with |1, |2… replaced by the parts in one pass (a part holding
// "|2" stays as it is).
QString preencher(const QString &modelo, const QStringList &partes)
{
    QString dito;
    for (qsizetype i = 0; i < modelo.size(); ++i) {
        const QChar marca = i + 1 < modelo.size() ? modelo.at(i + 1) : QChar();
        // digitValue gives -1 for a character that is not a digit, and for the null one used past
        // the end, so those never count as markers. Only one digit is read: "|12" is part 1
        // followed by "2".
        const int n = marca.digitValue();
        // A marker without a matching part stays visible: "|1, in |2" with the single part "5 MB"
        // gives "5 MB, in |2".
        if (modelo.at(i) == u'|' && n >= 1 && n <= partes.size()) {
            dito += partes.at(n - 1);
            ++i;
        } else {
            dito += modelo.at(i);
        }
    }
    return dito;
}

} // namespace

QString Dizer(Texto texto, const QStringList &partes)
{
    QString modelo;
    {
        // The lock covers just the copy of the template; choosing the English words and filling in
        // the parts work on local data.
        Modelos &m = modelos();
        QMutexLocker trava(&m.trava);
        modelo = m.textos.at(std::size_t(texto));
    }
    if (modelo.isEmpty())
        modelo = Ingles(texto);
    return preencher(modelo, partes);
}

QString DizerEmIngles(Texto texto, const QStringList &partes)
{
    return preencher(Ingles(texto), partes);
}

} // namespace platform::database::TextosOperador
