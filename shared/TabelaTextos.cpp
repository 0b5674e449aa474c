/*
 * Reads a string table from bytes into a hash of number to text, and writes single lines in the
 * same escaped form. Carregar reads the file and passes its bytes to Ler, which gives up at the
 * first bad line, so a caller gets a whole table or none. DoRecurso keeps the outcome of Carregar
 * for each resource name. The escapes that Linha writes are the ones textoEntreAspas accepts, so
 * the two must change together.
 */
#include "TabelaTextos.h"

#include <QFile>
#include <QHash>

#include <algorithm>

namespace {

std::optional<QString> textoEntreAspas(QStringView campo)
{
    // The size test comes first because a lone quote would pass as both the opening and the
    // closing one. Blanks after the closing quote make the field fail.
    if (campo.size() < 2 || campo.front() != QLatin1Char('"') || campo.back() != QLatin1Char('"'))
        return std::nullopt;
    QString texto;
    const QStringView dentro = campo.mid(1, campo.size() - 2);
    for (qsizetype i = 0; i < dentro.size(); ++i) {
        const QChar c = dentro[i];
        if (c == QLatin1Char('"'))
            return std::nullopt; // a quote must be escaped
        if (c != QLatin1Char('\\')) {
            texto += c;
            continue;
        }
        // Steps onto the character after the backslash. A field such as "abc\" ends right there:
        // its last quote was taken as the closing one, which leaves the backslash nothing to
        // escape.
        if (++i == dentro.size())
            return std::nullopt;
        switch (dentro[i].unicode()) {
        case 'n':
            texto += QLatin1Char('\n');
            break;
        case 'r':
            texto += QLatin1Char('\r');
            break;
        case 't':
            texto += QLatin1Char('\t');
            break;
        case '"':
            texto += QLatin1Char('"');
            break;
        case '\\':
            texto += QLatin1Char('\\');
            break;
        default:
            return std::nullopt;
        }
    }
    return texto;
}

} // namespace

std::optional<TabelaTextos> TabelaTextos::Carregar(const QString &arquivo, QString *erro)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("cannot read the string table %1: %2")
                        .arg(arquivo, file.errorString());
        return std::nullopt;
    }
    // Ler knows only the line, so its reason is caught here and the file's name put ahead of it.
    QString motivo;
    auto tabela = Ler(file.readAll(), &motivo);
    if (!tabela && erro)
        *erro = QStringLiteral("string table %1, %2").arg(arquivo, motivo);
    return tabela;
}

std::optional<TabelaTextos> TabelaTextos::Ler(const QByteArray &conteudo, QString *erro)
{
    TabelaTextos tabela;
    const QStringList linhas = QString::fromUtf8(conteudo).split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        QStringView linha = linhas[n];
        // Splitting at line feeds leaves the carriage return of a CR LF ending in place, and it
        // would hide the closing quote from textoEntreAspas.
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        // The # counts only in the first column; after a blank the line is parsed as an entry and
        // rejected.
        if (linha.trimmed().isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = linha.indexOf(QLatin1Char('\t'));
        bool ok = false;
        // For 12<TAB>"Ok" the tab is at 2, the number is 12 and the field starts at 3. A missing
        // tab (-1) or one at the start leaves ok false. Validity rests on ok and not on the id, so
        // number 0 can be used.
        const qint32 id = tab > 0 ? linha.left(tab).toInt(&ok) : 0;
        const auto texto = ok ? textoEntreAspas(linha.mid(tab + 1)) : std::nullopt;
        QString motivo;
        if (!texto)
            motivo = QStringLiteral("a line must be <number><TAB>\"<text>\"");
        else if (tabela.m_textos.contains(id))
            motivo = QStringLiteral("number %1 appears twice").arg(id);
        if (!motivo.isEmpty()) {
            if (erro)
                *erro = QStringLiteral("line %1: %2").arg(n + 1).arg(motivo);
            return std::nullopt;
        }
        tabela.m_textos.insert(id, *texto);
    }
    return tabela;
}

std::shared_ptr<const TabelaTextos> TabelaTextos::DoRecurso(const QString &recurso, QString *erro)
{
    struct Lida
    {
        std::shared_ptr<const TabelaTextos> tabela;
        QString motivo;
    };
    static QHash<QString, Lida> lidas;
    auto it = lidas.find(recurso);
    if (it == lidas.end()) {
        Lida lida;
        if (auto tabela = Carregar(recurso, &lida.motivo))
            lida.tabela = std::make_shared<const TabelaTextos>(std::move(*tabela));
        // A failed read is stored too, with a null table and its reason, so later calls report the
        // same reason without reading again.
        it = lidas.insert(recurso, lida);
    }
    if (!it->tabela && erro)
        *erro = it->motivo;
    return it->tabela;
}

std::optional<QString> TabelaTextos::Texto(qint32 id) const
{
    const auto it = m_textos.constFind(id);
    if (it == m_textos.cend())
        return std::nullopt;
    return *it;
}

QList<qint32> TabelaTextos::Ids() const
{
    QList<qint32> ids = m_textos.keys();
    // The hash gives its keys in no fixed order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Number 7 with the text a"b becomes 7<TAB>"a\"b", without a line ending. A raw line feed left in
// the text would make Ler see two lines.
QString TabelaTextos::Linha(qint32 id, const QString &texto)
{
    QString escrito;
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '\n':
            escrito += QLatin1String("\\n");
            break;
        case '\r':
            escrito += QLatin1String("\\r");
            break;
        case '\t':
            escrito += QLatin1String("\\t");
            break;
        case '"':
            escrito += QLatin1String("\\\"");
            break;
        case '\\':
            escrito += QLatin1String("\\\\");
            break;
        default:
            escrito += c;
        }
    }
    return QString::number(id) + QLatin1Char('\t') + QLatin1Char('"') + escrito + QLatin1Char('"');
}
