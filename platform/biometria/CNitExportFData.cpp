#include "CNitExportFData.h"

#include <stdexcept>

namespace platform::biometria {

CNitExportTData &CNitExportFData::Template(qint16 indice) const
{
    if (indice < 1 || static_cast<std::size_t>(indice) > m_templates.size())
        throw std::out_of_range("invalid template index");
    return *m_templates[static_cast<std::size_t>(indice) - 1];
}

void CNitExportFData::AdicionarTemplate(std::unique_ptr<CNitExportTData> prmTemplate)
{
    m_templates.push_back(std::move(prmTemplate));
}

} // namespace platform::biometria
