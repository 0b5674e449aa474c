// Upgrade steps of this range; see STEPS.md.

#include "PassoAtualizacao.h"

namespace AtualizacaoBD {

void passos1_39a3_2_3(QList<Passo> &lista)
{
    Q_UNUSED(lista);
}

} // namespace AtualizacaoBD
