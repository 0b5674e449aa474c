/*
 * Stores the samples of one exported finger in arrival order, owning each, and finds them again by
 * 1-based index.
 */
#include "CNitExportFData.h"

#include "ListaBase1.h"

namespace platform::biometria {

CNitExportTData &CNitExportFData::Template(qint16 indice) const
{
    return ItemBase1(m_templates, indice, "invalid template index");
}

void CNitExportFData::AdicionarTemplate(std::unique_ptr<CNitExportTData> prmTemplate)
{
    m_templates.push_back(std::move(prmTemplate));
}

} // namespace platform::biometria
