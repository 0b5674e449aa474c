/*
 * Owns the exported fingers and keeps them in the order added, so the first one added has index 1.
 */
#include "CNitExportData.h"

#include "ListaBase1.h"

namespace platform::biometria {

CNitExportFData &CNitExportData::fingerData(qint16 indice) const
{
    return ItemBase1(m_dedos, indice, "invalid finger index");
}

void CNitExportData::AdicionarFingerData(std::unique_ptr<CNitExportFData> prmFingerData)
{
    m_dedos.push_back(std::move(prmFingerData));
}

} // namespace platform::biometria
