#pragma once

#include "CNitExportTData.h"

#include <memory>
#include <vector>

namespace platform::biometria {

// One exported finger and its template samples in the library's order.
class CNitExportFData
{
public:
    qint32 FingerID() const { return m_fingerId; }
    void SetFingerID(qint32 v) { m_fingerId = v; }
    // 1-based; std::out_of_range for another index.
    CNitExportTData &Template(qint16 indice) const;
    void AdicionarTemplate(std::unique_ptr<CNitExportTData> prmTemplate);

private:
    qint32 m_fingerId = 0;
    std::vector<std::unique_ptr<CNitExportTData>> m_templates;
};

} // namespace platform::biometria
