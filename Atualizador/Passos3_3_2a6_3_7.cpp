// Upgrade steps of this range; see STEPS.md.

#include "PassoAtualizacao.h"

namespace AtualizacaoBD {

void passos3_3_2a6_3_7(QList<Passo> &lista)
{
    Q_UNUSED(lista);
}

} // namespace AtualizacaoBD
