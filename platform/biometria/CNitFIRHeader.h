/*
 * Carries the header values of a FIR as plain numbers, all 0 until CNitHamster::lerFIR fills them
 * in; nothing here checks them against the image.
 */
#pragma once

#include <QtGlobal>

namespace platform::biometria {

// The header values of a captured FIR, as the library reported them.
class CNitFIRHeader
{
public:
    // Size of the header alone; the image takes 4 format bytes, this length and DataLength, so 20
    // and 400 make 424 bytes.
    qint32 Length() const { return m_length; }
    void SetLength(qint32 v) { m_length = v; }
    qint32 DataLength() const { return m_dataLength; }
    void SetDataLength(qint32 v) { m_dataLength = v; }
    quint16 Version() const { return m_version; }
    void SetVersion(quint16 v) { m_version = v; }
    quint16 DataType() const { return m_dataType; }
    void SetDataType(quint16 v) { m_dataType = v; }
    qint32 Purpose() const { return m_purpose; }
    void SetPurpose(qint32 v) { m_purpose = v; }
    quint16 Quality() const { return m_quality; }
    void SetQuality(quint16 v) { m_quality = v; }

private:
    qint32 m_length = 0;
    qint32 m_dataLength = 0;
    quint16 m_version = 0;
    quint16 m_dataType = 0;
    qint32 m_purpose = 0;
    quint16 m_quality = 0;
};

} // namespace platform::biometria
