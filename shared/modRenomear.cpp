/*
 * Holds an ordered, in-memory list of word pairs and applies it to texts. The database overload
 * copies query rows into LinhaRenomear values and passes them to the list overload, which empties
 * and refills the list. RenomearTexto and colRenomear then read that same list, so loading has to
 * come first for any renaming to happen.
 */
#include "modRenomear.h"

#include <Conexao.h>

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcRenomear, "portaris.renomear")

namespace modRenomear {

namespace {

QList<std::pair<QString, cRenomear>> &pares()
{
    static QList<std::pair<QString, cRenomear>> lista;
    return lista;
}

bool chaveUsada(const QString &chave)
{
    return std::any_of(
        pares().cbegin(), pares().cend(), [&chave](const auto &par) { return par.first == chave; });
}

} // namespace

int CarregarRenomear(const QList<LinhaRenomear> &linhas, const QString &erroLeitura)
{
    pares().clear();
    for (const LinhaRenomear &linha : linhas) {
        const QString chave = QString::number(linha.Codigo);
        // The null test has to come before the append below, which dereferences both words.
        if (!linha.De || !linha.Para || chaveUsada(chave)) {
            qCWarning(lcRenomear) << "word renaming stopped at row" << linha.Codigo
                                  << (chaveUsada(chave) ? "(repeated code)" : "(Null word)");
            return int(pares().size());
        }
        pares().append({ chave, cRenomear(*linha.De, *linha.Para) });
    }
    // A refused row has already returned above, so one load logs at most one stop.
    if (!erroLeitura.isEmpty())
        qCWarning(lcRenomear).noquote() << "word renaming stopped:" << erroLeitura;
    return int(pares().size());
}

const QList<std::pair<QString, cRenomear>> &colRenomear()
{
    return pares();
}

QString RenomearTexto(const QString &texto)
{
    QString semMarcas = texto;
    semMarcas.remove(QLatin1Char('&'));
    QString resultado = semMarcas;
    for (const auto &[chave, par] : pares()) {
        // An empty word would match before every text; it renames nothing.
        if (par.De().isEmpty())
            continue;
        // Each pair searches the result of the pairs before it: with A to B followed by B to C,
        // the text "A" ends as "C".
        const qsizetype p = resultado.indexOf(par.De(), 0, Qt::CaseInsensitive);
        if (p >= 0)
            resultado.replace(p, par.De().size(), par.Para());
    }
    // The comparison is with the text without marks, so "&Abrir" keeps its mark unless a pair
    // changed something.
    return resultado == semMarcas ? texto : resultado;
}

} // namespace modRenomear

namespace modRenomear {

int CarregarRenomear(platform::database::Conexao &conexao)
{
    platform::database::Registros r = conexao.consultar(QString::fromLatin1(kConsultaRenomear));
    QList<LinhaRenomear> linhas;
    for (r.primeiro(); r.ok() && !r.eof(); r.proximo()) {
        LinhaRenomear linha;
        linha.Codigo = static_cast<qint32>(r.inteiro(QStringLiteral("Codigo")));
        // Null stays apart from empty: a Null word stops the loading, while an empty De is loaded
        // and later skipped.
        if (!r.nulo(QStringLiteral("De")))
            linha.De = r.texto(QStringLiteral("De"));
        if (!r.nulo(QStringLiteral("Para")))
            linha.Para = r.texto(QStringLiteral("Para"));
        linhas.append(linha);
    }
    return CarregarRenomear(linhas, r.ok() ? QString() : r.erro().mensagem);
}

} // namespace modRenomear
