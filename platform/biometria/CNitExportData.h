#pragma once

#include "CNitExportFData.h"

#include <memory>
#include <vector>

namespace platform::biometria {

// The result of one export: the record's header values and one finger
// object per exported finger. An export adds its fingers after those the
// object holds, so each export gets a new object.
class CNitExportData
{
public:
    qint32 EncryptType() const { return m_encryptType; }
    void SetEncryptType(qint32 v) { m_encryptType = v; }
    quint8 FingerNum() const { return m_fingerNum; }
    void SetFingerNum(quint8 v) { m_fingerNum = v; }
    qint32 DefaultFingerID() const { return m_defaultFingerId; }
    void SetDefaultFingerID(qint32 v) { m_defaultFingerId = v; }
    quint8 SamplesPerFinger() const { return m_samplesPerFinger; }
    void SetSamplesPerFinger(quint8 v) { m_samplesPerFinger = v; }
    // 1-based; std::out_of_range for another index.
    CNitExportFData &fingerData(qint16 indice) const;
    void AdicionarFingerData(std::unique_ptr<CNitExportFData> prmFingerData);

private:
    qint32 m_encryptType = 0;
    quint8 m_fingerNum = 0;
    qint32 m_defaultFingerId = 0;
    quint8 m_samplesPerFinger = 0;
    std::vector<std::unique_ptr<CNitExportFData>> m_dedos;
};

} // namespace platform::biometria
