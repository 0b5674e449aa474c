/*
 * Takes the images of two fingers and merges each finger's three into one template. Capturar runs
 * Dedo for finger 1, then for finger 2, and the first failure ends the enrolment with its reason
 * in motivo.
 */
#include "CapturaLM.h"

#include <LeitorVirtual.h>

#include <vector>

namespace {

constexpr int kImagensPorDedo = 3;

} // namespace

std::optional<CapturaLM::Templates> CapturaLM::Capturar(QString *motivo)
{
    const auto primeiro = Dedo(1, motivo);
    if (!primeiro)
        return std::nullopt;
    const auto segundo = Dedo(2, motivo);
    if (!segundo)
        return std::nullopt;
    return Templates { *primeiro, *segundo };
}

std::optional<QByteArray> CapturaLM::Dedo(int numero, QString *motivo)
{
    std::vector<std::vector<std::uint8_t>> imagens;
    while (static_cast<int>(imagens.size()) < kImagensPorDedo) {
        const auto dedo = m_dedos.Proximo();
        if (!dedo) {
            if (!m_esperar()) {
                *motivo = QStringLiteral("no finger on the reader for finger %1").arg(numero);
                return std::nullopt;
            }
            // An empty look costs no image: those already taken are kept.
            continue;
        }
        // The count is raised before use and outlives the call: a finger's first images are
        // samples 1, 2 and 3, and its next is 4.
        imagens.push_back(
            leitor_virtual::Capturar(*dedo, ++m_amostras[*dedo], leitor_virtual::TamanhoLM));
    }
    const auto fundido = leitor_virtual::Fundir(imagens[0], imagens[1], imagens[2]);
    if (!fundido) {
        *motivo = QStringLiteral("the three images of finger %1 do not agree").arg(numero);
        return std::nullopt;
    }
    QByteArray t(reinterpret_cast<const char *>(fundido->data()), qsizetype(fundido->size()));
    // Cuts or zero-pads to exactly TamanhoLM bytes.
    t.resize(qsizetype(leitor_virtual::TamanhoLM), '\0');
    return t;
}
