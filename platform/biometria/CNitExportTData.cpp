/*
 * Gives one sample a zero-filled buffer and checked addresses into it; a positive SetLength has to
 * come before the first DataPtr.
 */
#include "CNitExportTData.h"

#include <stdexcept>

namespace platform::biometria {

void CNitExportTData::SetLength(qint32 v)
{
    m_length = v;
    if (v > 0)
        m_data = QByteArray(v, '\0');
}

uchar *CNitExportTData::DataPtr(qint32 indice)
{
    if (indice < 0 || indice >= m_data.size())
        throw std::out_of_range("template data index out of range");
    return reinterpret_cast<uchar *>(m_data.data()) + indice;
}

} // namespace platform::biometria
