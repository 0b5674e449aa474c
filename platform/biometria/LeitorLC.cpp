/*
 * Runs the LC reader from start to release and builds a finger's template from three images.
 * IniciarLeitorLC registers the picture callback and checks the reader; CapturarDigitalLC then
 * takes each image through capturarImagem, merges them and keeps the result. Waiting for the
 * finger to lift runs the event loop, so FinalizarLeitorLC can be called in the middle of a
 * capture; m_finalizado is how the two communicate. LimparFinalizado has to precede a new capture
 * after a release.
 */
#include "LeitorLC.h"

#include "BibliotecaPorNome.h"
#include "EsperaLeitor.h"
#include "SPL_ASO15LC.h"

#include <QDebug>

#include <array>

namespace platform::biometria {

namespace {

constexpr uint8_t kBrilho = 117;
constexpr int32_t kTempoCaptura = 10;
constexpr int kPausaDedo = 100;
constexpr int kPausaFinal = 10;
constexpr int kMaiorLadoImagem = 4096;

int valorDigito(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return 0;
}

// The release ignores every failure of the library and goes on.
template<typename Fn> void ignorandoFalha(Fn chamada)
{
    // Each release step gets its own call, so one that fails does not stop the next. Other
    // exception types pass through.
    try {
        chamada();
    } catch (const ErroBibliotecaBiometria &erro) {
        qWarning("LC reader release: %s", erro.what());
    }
}

} // namespace

LeitorLC::LeitorLC(
    std::shared_ptr<SdkLC> sdk, ISaidaLeitorLC &saida, std::shared_ptr<IEsperaLeitor> espera)
    : m_sdk(std::move(sdk))
    , m_saida(saida)
    , m_espera(std::move(espera))
{ }

bool LeitorLC::IniciarLeitorLC()
{
    int32_t inicio = 0;
    try {
        inicio = m_sdk->Initialize();
    } catch (const ErroBibliotecaBiometria &erro) {
        // No library is no reader: the window offers no LC entry.
        qWarning("LC reader: %s", erro.what());
        m_iniciado = false;
        return false;
    }
    m_iniciado = false;
    if (inicio == SFEP_NO_READER)
        return false;
    // A reader that keeps asking to be cleared is given up after a few
    // clearings instead of holding the window for ever.
    int32_t verificacao = 0;
    for (int limpezas = 0;; ++limpezas) {
        // The library gets this object's address as callback context, so the object must not move
        // or die while pictures can still arrive.
        m_sdk->SetConfig(&LeitorLC::receberImagem, this);
        m_sdk->SetBrightness(kBrilho);
        verificacao = m_sdk->CheckFingerNum(1, 1);
        // With a limit of 10, a stubborn reader is checked 11 times and cleared 10 times.
        if (verificacao != SFEP_CLEAR_AND_RETRY || limpezas == MaximoLimpezas)
            break;
        m_sdk->RemoveAll();
    }
    // A reader that is not ready is reported, yet the start counts as done, so FinalizarLeitorLC
    // will still release the library.
    if (verificacao != SFEP_READER_READY)
        m_saida.LeitorNaoEncontrado();
    m_iniciado = true;
    return true;
}

void LeitorLC::FinalizarLeitorLC()
{
    if (m_finalizado || !m_iniciado)
        return;
    bool dedo = false;
    // If the poll itself fails, dedo stays false and the full release goes ahead.
    ignorandoFalha([&] { dedo = m_sdk->IsFingerPress() != 0; });
    if (dedo) {
        // The capture waiting for this finger sees the flag at its next poll.
        m_finalizado = true;
        return;
    }
    ignorandoFalha([&] { m_sdk->FpCancel(); });
    ignorandoFalha([&] { m_sdk->RemoveAll(); });
    // Set before the notifications and the pause, so a second call made from either returns at
    // once.
    m_finalizado = true;
    m_saida.Status(0, false);
    m_saida.LeitorLiberado();
    ignorandoFalha([&] { m_sdk->FpCancel(); });
    m_espera->aguardar(kPausaFinal);
    ignorandoFalha([&] { m_sdk->Uninitialize(); });
}

bool LeitorLC::CapturarDigitalLC(qint16 prmDedo)
{
    std::array<uchar, 4 * SFEP_TEMPLATE_SIZE> capturados {};
    std::array<uchar, SFEP_TEMPLATE_SIZE> registro {};
    for (int n = 0; n < 3; ++n) {
        // Every image has its own slot: with 498-byte templates they start at 0, 498 and 996. The
        // fourth slot stays zero.
        switch (capturarImagem(n, capturados.data() + n * SFEP_TEMPLATE_SIZE)) {
        case FimImagem::Silencioso:
            // A cancelled or timed-out capture ends without touching the status line or the
            // picture.
            return false;
        case FimImagem::Falha:
            return falhar(ISaidaLeitorLC::TextoFalhaCaptura);
        case FimImagem::Seguir:
            break;
        }
    }
    if (m_sdk->GetTemplateForRegister(capturados.data(), registro.data()) != SFEP_OK)
        return falhar(ISaidaLeitorLC::TextoDigitaisDiferentes);
    int32_t usuario = 1;
    uint8_t dedo = 1;
    uint8_t marca = 1;
    if (m_sdk->Enroll(registro.data(), &usuario, &dedo, &marca) != SFEP_OK)
        return falhar(ISaidaLeitorLC::TextoFalhaCaptura);
    // The prefix becomes the bytes 0, 0, 16, 0: its third pair, "10", gives 16 * 1 + 0. With the
    // 498 template bytes that makes 502.
    const QByteArray modelo = HexBinBCD(QStringLiteral("00001000"))
        + QByteArray(reinterpret_cast<const char *>(registro.data()), SFEP_TEMPLATE_SIZE);
    (prmDedo == 1 ? m_templateLC1 : m_templateLC2) = modelo;
    // Clears the entry Enroll has just made; the template survives in the member.
    m_sdk->RemoveAll();
    return true;
}

LeitorLC::FimImagem LeitorLC::capturarImagem(int n, uchar *capturado)
{
    const int32_t captura = m_sdk->CaptureFingerImage(kTempoCaptura);
    if (captura == SFEP_CANCELLED || captura == SFEP_TIMEOUT)
        return FimImagem::Silencioso;
    if (m_sdk->CreateTemplate(capturado) != SFEP_OK)
        return FimImagem::Falha;
    m_saida.Status(ISaidaLeitorLC::TextoRetireDedo, false);
    int pausas = 0;
    // Waits for the finger to lift, at most 300 pauses of 100 ms, about 30 seconds.
    while (m_sdk->IsFingerPress() != 0) {
        if (pausas >= MaximoPausas || m_finalizado)
            break;
        m_espera->processarEventos();
        m_espera->aguardar(kPausaDedo);
        ++pausas;
    }
    // The counter decides, not the sensor: a finger lifted during the 300th pause still fails. A
    // release requested meanwhile fails the image too.
    if (pausas >= MaximoPausas || m_finalizado)
        return FimImagem::Falha;
    m_saida.LimparImagem();
    const bool semDedo = m_sdk->IsFingerPress() == 0;
    // Only the first two images (n 0 and 1) are followed by another, so the third asks for no new
    // placement.
    if (semDedo && n < 2)
        m_saida.Status(ISaidaLeitorLC::TextoPosicioneNovamente, false);
    return FimImagem::Seguir;
}

// Returns false so that callers can report and leave in one statement; RemoveAll drops whatever
// the attempt left in the library.
bool LeitorLC::falhar(int texto)
{
    m_saida.Status(texto, true);
    m_saida.LimparImagem();
    m_sdk->RemoveAll();
    return false;
}

QByteArray LeitorLC::HexBinBCD(const QString &texto)
{
    QByteArray codigos;
    // The extra byte covers an odd last digit.
    codigos.reserve(texto.size() / 2 + 1);
    for (qsizetype i = 0; i < texto.size(); i += 2) {
        const int alto = valorDigito(texto.at(i));
        // A lone last digit is the high half: "1A3" gives 26 and then 48.
        const int baixo = i + 1 < texto.size() ? valorDigito(texto.at(i + 1)) : 0;
        codigos.append(static_cast<char>(16 * alto + baixo));
    }
    return codigos;
}

void LeitorLC::receberImagem(void *contexto, int32_t largura, int32_t altura, const uint8_t *pixels)
{
    // The side limit bounds the copy below to 4096 * 4096 = 16777216 bytes.
    if (!contexto || !pixels || largura <= 0 || altura <= 0 || largura > kMaiorLadoImagem
        || altura > kMaiorLadoImagem)
        return;
    // The pixels are copied, so the receiver may keep them after the library reuses its buffer.
    static_cast<LeitorLC *>(contexto)->m_saida.Imagem(largura, altura,
        QByteArray(reinterpret_cast<const char *>(pixels), qsizetype(largura) * altura));
}

} // namespace platform::biometria
