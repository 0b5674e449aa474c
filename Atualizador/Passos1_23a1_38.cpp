// Upgrade steps of the databases at 1.38.0 or older from 1.23.0 on.

#include "PassoAtualizacao.h"

namespace AtualizacaoBD {

void passos1_23a1_38(QList<Passo> &lista)
{
    Q_UNUSED(lista);
}

} // namespace AtualizacaoBD
