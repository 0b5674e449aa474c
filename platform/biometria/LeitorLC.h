#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform::biometria {

class IEsperaLeitor;
class SdkLC;

// What the LC capture shows: the status line (by its text number, 0 to empty
// it), the reader's pictures, the warning that the reader was not found, and
// the end of a capture run when the reader is released.
class ISaidaLeitorLC
{
public:
    static constexpr int TextoLeitorNaoEncontrado = 13597;
    static constexpr int TextoPosicioneNovamente = 13599;
    static constexpr int TextoRetireDedo = 13600;
    static constexpr int TextoFalhaCaptura = 13602;
    static constexpr int TextoDigitaisDiferentes = 13611;

    virtual ~ISaidaLeitorLC() = default;
    virtual void Status(int texto, bool vermelho) = 0;
    // One grey byte per pixel, row by row.
    virtual void Imagem(int largura, int altura, const QByteArray &cinza) = 0;
    virtual void LimparImagem() = 0;
    // Warning 13597 with the window's caption; "Capturar e enviar" is
    // disabled.
    virtual void LeitorNaoEncontrado() = 0;
    // The reader was released outside a capture: no capture is asked for and
    // the capture state goes back to 0.
    virtual void LeitorLiberado() = 0;
};

// The enrolment window's LC reader: starts and releases the reader's
// library and captures one finger from three images into a 502-byte
// template (0, 0, 16, 0 and the 498-byte registration template). Every
// pause takes the injected wait, so that the window stays alive and tests
// do not sleep.
class LeitorLC
{
public:
    static constexpr int TamanhoTemplate = 502;
    // Clearings of a reader that keeps asking for one before it counts as
    // not found.
    static constexpr int MaximoLimpezas = 10;
    static constexpr int MaximoPausas = 300;

    LeitorLC(
        std::shared_ptr<SdkLC> sdk, ISaidaLeitorLC &saida, std::shared_ptr<IEsperaLeitor> espera);

    // False only when there is no LC reader (or no LC library at all).
    [[nodiscard]] bool IniciarLeitorLC();
    void FinalizarLeitorLC();
    // prmDedo 1 keeps the template as TemplateLC1, any other as TemplateLC2.
    [[nodiscard]] bool CapturarDigitalLC(qint16 prmDedo);
    // The codes of the characters that each pair of hexadecimal digits
    // gives; a missing or other digit counts as 0.
    static QByteArray HexBinBCD(const QString &texto);

    bool LCIniciado() const { return m_iniciado; }
    bool LCFinalizado() const { return m_finalizado; }
    // "Capturar e enviar" after starting the reader again.
    void LimparFinalizado() { m_finalizado = false; }
    // The template of each finger: 502 bytes, each the code of one character.
    QByteArray TemplateLC1() const { return m_templateLC1; }
    QByteArray TemplateLC2() const { return m_templateLC2; }

private:
    enum class FimImagem { Seguir, Silencioso, Falha };
    FimImagem capturarImagem(int n, uchar *capturado);
    bool falhar(int texto);
    static void receberImagem(
        void *contexto, int32_t largura, int32_t altura, const uint8_t *pixels);

    std::shared_ptr<SdkLC> m_sdk;
    ISaidaLeitorLC &m_saida;
    std::shared_ptr<IEsperaLeitor> m_espera;
    bool m_iniciado = false;
    bool m_finalizado = false;
    QByteArray m_templateLC1;
    QByteArray m_templateLC2;
};

} // namespace platform::biometria
