/*
 * Finds a layout's sections and controls by name, ignoring case, where the first match wins, and
 * works out the page size and left margin.
 */
#include "Layout.h"

namespace platform::relatorio {

Controle *Secao::controle(const QString &n)
{
    for (Controle &c : controles) {
        if (c.nome.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const Controle *Secao::controle(const QString &n) const
{
    // The cast only shares the search: nothing is written, and the result goes back as const.
    return const_cast<Secao *>(this)->controle(n);
}

QSize Layout::papel() const
{
    return paisagem ? QSize(AlturaA4, LarguraA4) : QSize(LarguraA4, AlturaA4);
}

int Layout::margemEsquerda() const
{
    // Centres the layout, but never below 360: 800 to spare gives 400, while 600 gives 360 rather
    // than 300.
    return qMax(360, (papel().width() - largura) / 2);
}

Secao *Layout::secao(const QString &n)
{
    for (Secao &s : secoes) {
        if (s.nome.compare(n, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

const Secao *Layout::secao(const QString &n) const
{
    return const_cast<Layout *>(this)->secao(n);
}

const Secao *Layout::secaoDoTipo(Secao::Tipo tipo) const
{
    for (const Secao &s : secoes) {
        if (s.tipo == tipo)
            return &s;
    }
    return nullptr;
}

Controle *Layout::controle(const QString &s, const QString &c)
{
    Secao *secaoAchada = secao(s);
    return secaoAchada ? secaoAchada->controle(c) : nullptr;
}

bool Layout::definirTexto(const QString &s, const QString &c, const QString &texto)
{
    Controle *controleAchado = controle(s, c);
    // An unknown section or control changes nothing; only the false result tells the caller.
    if (!controleAchado)
        return false;
    controleAchado->texto = texto;
    return true;
}

} // namespace platform::relatorio
