#include "ComandoDeDados.h"

namespace platform::database {

namespace {

// Where the text goes on after the word (upper-case ASCII) it begins with
// in any case, blanks before it left out; null when it does not begin with
// it. Compared character by character: this runs for every statement a card
// sends.
const char16_t *depoisDaPalavra(const QString &sql, const char *palavra, const char16_t *&fim)
{
    const char16_t *c = reinterpret_cast<const char16_t *>(sql.utf16());
    fim = c + sql.size();
    while (c < fim && QChar::isSpace(*c))
        ++c;
    for (; *palavra; ++palavra, ++c) {
        if (c == fim || (*c & ~char16_t(0x20)) != char16_t(*palavra))
            return nullptr;
    }
    return c;
}

// The word ends there too.
bool comecaComPalavra(const QString &sql, const char *palavra)
{
    const char16_t *fim = nullptr;
    const char16_t *c = depoisDaPalavra(sql, palavra, fim);
    return c && (c == fim || !QChar::isLetterOrNumber(*c));
}

} // namespace

bool comandoDeDados(const QString &sql)
{
    static constexpr const char *palavras[] = { "SELECT", "INSERT", "UPDATE", "DELETE", "WITH" };
    for (const char *p : palavras) {
        if (comecaComPalavra(sql, p))
            return true;
    }
    return false;
}

bool leituraDeLinhas(const QString &sql)
{
    const char16_t *fim = nullptr;
    const char16_t *c = depoisDaPalavra(sql, "SELECT", fim);
    return c && c < fim && QChar::isSpace(*c);
}

bool citaNome(const QString &texto, const QString &nome)
{
    const auto deNome = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_');
    };
    for (qsizetype i = texto.indexOf(nome, 0, Qt::CaseInsensitive); i >= 0;
         i = texto.indexOf(nome, i + 1, Qt::CaseInsensitive)) {
        const qsizetype fim = i + nome.size();
        if ((i == 0 || !deNome(texto.at(i - 1))) && (fim == texto.size() || !deNome(texto.at(fim))))
            return true;
    }
    return false;
}

} // namespace platform::database
