/*
 * Joins the steps of four version ranges into one list, oldest range first.
 */
#include "PassoAtualizacao.h"

namespace AtualizacaoBD {

const QList<Passo> &passos()
{
    // Filled once, on the first call; later calls return the same list.
    static const QList<Passo> lista = [] {
        QList<Passo> l;
        passos1_9a1_22(l);
        passos1_23a1_38(l);
        passos1_39a3_2_3(l);
        passos3_3_2a6_3_7(l);
        return l;
    }();
    return lista;
}

} // namespace AtualizacaoBD
