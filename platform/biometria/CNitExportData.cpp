#include "CNitExportData.h"

#include <stdexcept>

namespace platform::biometria {

CNitExportFData &CNitExportData::fingerData(qint16 indice) const
{
    if (indice < 1 || static_cast<std::size_t>(indice) > m_dedos.size())
        throw std::out_of_range("invalid finger index");
    return *m_dedos[static_cast<std::size_t>(indice) - 1];
}

void CNitExportData::AdicionarFingerData(std::unique_ptr<CNitExportFData> prmFingerData)
{
    m_dedos.push_back(std::move(prmFingerData));
}

} // namespace platform::biometria
