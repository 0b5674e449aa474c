#include "ComandoDeDados.h"

namespace platform::database {

bool comandoDeDados(const QString &sql)
{
    static const QLatin1String palavras[] = { QLatin1String("SELECT"), QLatin1String("INSERT"),
        QLatin1String("UPDATE"), QLatin1String("DELETE"), QLatin1String("WITH") };
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView texto = QStringView(sql).mid(i);
    for (const auto &p : palavras) {
        if (texto.startsWith(p, Qt::CaseInsensitive)
            && (texto.size() == p.size() || !texto.at(p.size()).isLetterOrNumber()))
            return true;
    }
    return false;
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
