#pragma once

#include "CNitFIRHeader.h"
#include "NBioAPI.h"

#include <QByteArray>

namespace platform::biometria {

// One captured FIR: its format, its header and its image, the bytes the
// layer hands back to the library whenever the FIR is an input (NBioAPI.md).
// The image holds the fingerprint data itself, so the FIR needs nothing of
// the library's memory once captured.
class CNitFIR
{
public:
    qint32 Formato() const { return m_formato; }
    void SetFormato(qint32 v) { m_formato = v; }
    CNitFIRHeader &Header() { return m_header; }
    const CNitFIRHeader &Header() const { return m_header; }
    QByteArray FIRBinario() const { return m_imagem; }
    // The address of byte indice of the image; std::out_of_range for an
    // index outside it, and for an image that was never sized.
    const uint8_t *FIRBinarioPtr(qint32 indice) const;
    uint8_t *FIRBinarioPtr(qint32 indice);
    // The image becomes prmLength zero bytes.
    void SetarLengthFIRBinario(qint32 prmLength);

    // The record that gives this FIR to the library as input.
    NBioAPI_INPUT_FIR RegistroEntrada() const;

private:
    qint32 m_formato = 0;
    CNitFIRHeader m_header;
    QByteArray m_imagem;
};

} // namespace platform::biometria
