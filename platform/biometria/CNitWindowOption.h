#pragma once

#include "NBioAPI.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace platform::biometria {

// The options of one capture window. The indexed properties raise
// std::out_of_range for an index past the last (3 for the colours, 10 for the
// fingers).
class CNitWindowOption
{
public:
    qint32 WindowStyle() const { return m_windowStyle; }
    void SetWindowStyle(qint32 v) { m_windowStyle = v; }
    quint32 ParentWnd() const { return m_parentWnd; }
    void SetParentWnd(quint32 v) { m_parentWnd = v; }
    quint32 FingerWnd() const { return m_fingerWnd; }
    void SetFingerWnd(quint32 v) { m_fingerWnd = v; }
    quintptr CaptureCallbackPtr() const { return m_captureCallback; }
    void SetCaptureCallbackPtr(quintptr v) { m_captureCallback = v; }
    quintptr FinishCallbackPtr() const { return m_finishCallback; }
    void SetFinishCallbackPtr(quintptr v) { m_finishCallback = v; }
    QString CaptionMsg() const { return m_captionMsg; }
    void SetCaptionMsg(const QString &v) { m_captionMsg = v; }
    QString CancelMsg() const { return m_cancelMsg; }
    void SetCancelMsg(const QString &v) { m_cancelMsg = v; }

    quint8 FPForeColor(quint8 indice) const;
    void SetFPForeColor(quint8 indice, quint8 valor);
    quint8 FPBackColor(quint8 indice) const;
    void SetFPBackColor(quint8 indice, quint8 valor);
    bool DisableFingerForEnroll(quint8 indice) const;
    void SetDisableFingerForEnroll(quint8 indice, bool valor);

private:
    qint32 m_windowStyle = 0;
    quint32 m_parentWnd = 0;
    quint32 m_fingerWnd = 0;
    quintptr m_captureCallback = 0;
    quintptr m_finishCallback = 0;
    QString m_captionMsg;
    QString m_cancelMsg;
    std::array<quint8, 3> m_fore {};
    std::array<quint8, 3> m_back {};
    std::array<bool, 10> m_dedosDesabilitados {};
};

// The window-option record of one capture call and what it points to: the
// two texts in the ANSI code page, each ended by a NUL (an empty text is a
// lone NUL, never a null address), and the fingerprint-display record. It
// points into itself, so it is built where it is used and never copied.
struct RegistroJanelaCaptura
{
    explicit RegistroJanelaCaptura(const CNitWindowOption &opcao);
    RegistroJanelaCaptura(const RegistroJanelaCaptura &) = delete;
    RegistroJanelaCaptura &operator=(const RegistroJanelaCaptura &) = delete;

    QByteArray legenda;
    QByteArray cancelar;
    NBioAPI_FINGER_DISPLAY exibicao {};
    NBioAPI_WINDOW_OPTION registro {};
};

} // namespace platform::biometria
