#pragma once

#include <QByteArray>

namespace platform::biometria {

// One exported template sample, with its own copy of the bytes.
class CNitExportTData
{
public:
    qint32 Length() const { return m_length; }
    // Above 0 the data become that many zero bytes; 0 or below is stored and
    // leaves the data as they were.
    void SetLength(qint32 v);
    QByteArray Data() const { return m_data; }
    // std::out_of_range outside the data, and for data never sized.
    uchar *DataPtr(qint32 indice);

private:
    qint32 m_length = 0;
    QByteArray m_data;
};

} // namespace platform::biometria
