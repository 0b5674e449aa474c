/*
 * Sizes the image of a captured FIR, gives checked addresses into it and wraps it as a library
 * input record. The image must be sized first, because RegistroEntrada asks for byte 0 and so
 * throws on an empty one.
 */
#include "CNitFIR.h"

#include <stdexcept>

namespace platform::biometria {

const uint8_t *CNitFIR::FIRBinarioPtr(qint32 indice) const
{
    if (indice < 0 || indice >= m_imagem.size())
        throw std::out_of_range("FIR image index out of range");
    return reinterpret_cast<const uint8_t *>(m_imagem.constData()) + indice;
}

uint8_t *CNitFIR::FIRBinarioPtr(qint32 indice)
{
    if (indice < 0 || indice >= m_imagem.size())
        throw std::out_of_range("FIR image index out of range");
    return reinterpret_cast<uint8_t *>(m_imagem.data()) + indice;
}

void CNitFIR::SetarLengthFIRBinario(qint32 prmLength)
{
    m_imagem = QByteArray(qMax(prmLength, 0), '\0');
}

NBioAPI_INPUT_FIR CNitFIR::RegistroEntrada() const
{
    NBioAPI_INPUT_FIR entrada {};
    entrada.Form = NBioAPI_FIR_FORM_FULLFIR;
    // The record borrows this address, so the FIR must outlive it and not be resized meanwhile.
    entrada.FIR = FIRBinarioPtr(0);
    return entrada;
}

} // namespace platform::biometria
