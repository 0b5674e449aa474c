/*
 * Sorts each witness into judged, wrong or left out, from its decisions in time order and its
 * stored passages.
 */
#include "ReentradaSobTrava.h"

#include <algorithm>

namespace ReentradaSobTrava {

Resultado Julgar(const QList<Testemunha> &testemunhas)
{
    Resultado r;
    for (const Testemunha &t : testemunhas) {
        QList<Decisao> d = t.decisoes;
        std::stable_sort(d.begin(), d.end(),
            [](const Decisao &a, const Decisao &b) { return a.quando < b.quando; });
        // Allowed then refused needs one stored passage; allowed twice needs two.
        if (d.size() != 2 || !d.first().liberada || t.passagens == 0
            || (d.last().liberada && t.passagens < 2)) {
            ++r.semJulgamento;
            continue;
        }
        ++r.julgadas;
        if (d.last().liberada)
            ++r.erradas;
    }
    return r;
}

} // namespace ReentradaSobTrava
