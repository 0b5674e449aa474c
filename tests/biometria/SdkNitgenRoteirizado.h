/*
 * Answers the Nitgen library's calls from fields that a test fills in beforehand, so code written
 * against the SdkNitgen interface runs without a reader. Each call is noted in chamadas, and some
 * arguments are copied for the test to compare afterwards. Outputs are filled when the scripted
 * answer is 0, except in the identification, which has a switch of its own.
 */
#pragma once

#include <modNitgenSDK.h>

#include <QByteArray>
#include <QStringList>

#include <map>
#include <vector>

// A Nitgen library whose answers a test sets and whose calls it reads back.
class SdkNitgenRoteirizado final : public platform::biometria::SdkNitgen
{
public:
    // Answers.
    NBioAPI_RETURN init = 0;
    NBioAPI_HANDLE handle = 77;
    NBioAPI_RETURN enumerate = 0;
    std::vector<NBioAPI_DEVICE_ID> dispositivos;
    NBioAPI_RETURN open = 0;
    NBioAPI_RETURN capture = 0;
    NBioAPI_RETURN getFir = 0;
    NBioAPI_FIR fir {};
    QByteArray dadosFir;
    NBioAPI_RETURN toFdx = 0;
    NBioAPI_EXPORT_DATA exportacao {};
    NBioAPI_RETURN initNs = 0;
    NBioAPI_RETURN identify = 0;
    // Apart from identify, so a test can script a success that names no user.
    bool escreverUsuario = false;
    uint32_t usuarioIdentificado = 0;

    // What was called, in order, and what came with some of the calls.
    QStringList chamadas;
    std::vector<NBioAPI_HANDLE> handles;
    NBioAPI_WINDOW_OPTION janela {};
    NBioAPI_FINGER_DISPLAY exibicao {};
    QByteArray legenda;
    QByteArray cancelar;
    bool legendaNula = true;
    int16_t proposito = 0;
    QByteArray imagemRecebida;
    uint32_t usuario = 0;
    int32_t nivel = 0;
    NBioAPI_EXPORT_DATA *exportacaoLiberada = nullptr;

    NBioAPI_RETURN Init(NBioAPI_HANDLE *h) override
    {
        chamadas << QStringLiteral("Init");
        if (init == 0)
            *h = handle;
        return init;
    }
    NBioAPI_RETURN Terminate(NBioAPI_HANDLE h) override { return anotar("Terminate", h); }
    NBioAPI_RETURN EnumerateDevice(
        NBioAPI_HANDLE h, uint32_t *quantos, NBioAPI_DEVICE_ID **lista) override
    {
        anotar("EnumerateDevice", h);
        // The caller gets a pointer into the vector itself, valid until dispositivos changes. On
        // failure its outputs stay untouched.
        if (enumerate == 0) {
            *quantos = static_cast<uint32_t>(dispositivos.size());
            *lista = dispositivos.data();
        }
        return enumerate;
    }
    NBioAPI_RETURN OpenDevice(NBioAPI_HANDLE h, NBioAPI_DEVICE_ID) override
    {
        anotar("OpenDevice", h);
        return open;
    }
    int32_t SetSkinResource(const char *caminho) override
    {
        // The path is part of the entry, so vezes finds it only under the full text.
        chamadas << QStringLiteral("SetSkinResource:") + QString::fromLatin1(caminho);
        return 1;
    }
    NBioAPI_RETURN Capture(NBioAPI_HANDLE h, int16_t p, NBioAPI_FIR_HANDLE *f, int32_t,
        NBioAPI_FIR_HANDLE *auditoria, const NBioAPI_WINDOW_OPTION *opcoes) override
    {
        anotar("Capture", h);
        proposito = p;
        // Copied because the caller's options may be gone once the call returns. Both the options
        // and their FingerDisplay must be given.
        janela = *opcoes;
        exibicao = *opcoes->FingerDisplay;
        legendaNula = !opcoes->CaptionMsg || !opcoes->CancelMsg;
        if (!legendaNula) {
            legenda = QByteArray(opcoes->CaptionMsg);
            cancelar = QByteArray(opcoes->CancelMsg);
        }
        // The audit handle must arrive as 0; otherwise 999 comes back and no capture is handed
        // out.
        if (*auditoria != 0)
            return 999;
        // FreeFIRHandle accepts just this value, so releasing another handle shows as an error.
        if (capture == 0)
            *f = 4242;
        return capture;
    }
    NBioAPI_RETURN GetFIRFromHandle(NBioAPI_HANDLE h, NBioAPI_FIR_HANDLE, NBioAPI_FIR *r) override
    {
        anotar("GetFIRFromHandle", h);
        if (getFir == 0) {
            *r = fir;
            // Whatever Data the test put in fir is replaced by the bytes of dadosFir, which must
            // not change while the caller reads them.
            r->Data = reinterpret_cast<const uint8_t *>(dadosFir.constData());
        }
        return getFir;
    }
    NBioAPI_RETURN FreeFIRHandle(NBioAPI_HANDLE h, NBioAPI_FIR_HANDLE f) override
    {
        anotar("FreeFIRHandle", h);
        return f == 4242 ? 0 : 1;
    }
    NBioAPI_RETURN NBioBSPToFDx(NBioAPI_HANDLE h, const NBioAPI_INPUT_FIR *entrada,
        NBioAPI_EXPORT_DATA *exp, int32_t) override
    {
        anotar("NBioBSPToFDx", h);
        receber(entrada);
        if (toFdx == 0)
            *exp = exportacao;
        return toFdx;
    }
    NBioAPI_RETURN FreeExportData(NBioAPI_HANDLE h, NBioAPI_EXPORT_DATA *exp) override
    {
        // Kept to compare addresses with the record that was exported.
        exportacaoLiberada = exp;
        return anotar("FreeExportData", h);
    }
    NBioAPI_RETURN InitNSearchEngine(NBioAPI_HANDLE h) override
    {
        anotar("InitNSearchEngine", h);
        return initNs;
    }
    NBioAPI_RETURN TerminateNSearchEngine(NBioAPI_HANDLE h) override
    {
        return anotar("TerminateNSearchEngine", h);
    }
    NBioAPI_RETURN AddFIRToNSearchDB(NBioAPI_HANDLE h, const NBioAPI_INPUT_FIR *entrada, uint32_t u,
        NBioAPI_NSEARCH_SAMPLE_INFO *amostra) override
    {
        anotar("AddFIRToNSearchDB", h);
        receber(entrada);
        usuario = u;
        return amostra ? 0 : 1;
    }
    NBioAPI_RETURN RemoveUserFromNSearchDB(NBioAPI_HANDLE h, uint32_t u) override
    {
        usuario = u;
        return anotar("RemoveUserFromNSearchDB", h);
    }
    NBioAPI_RETURN IdentifyDataFromNSearchDB(NBioAPI_HANDLE h, const NBioAPI_INPUT_FIR *entrada,
        int32_t n, NBioAPI_NSEARCH_FP_INFO *resultado) override
    {
        anotar("IdentifyDataFromNSearchDB", h);
        receber(entrada);
        nivel = n;
        // Written whatever identify says, so a failure that still leaves a user behind can be
        // played too.
        if (escreverUsuario)
            resultado->ID = usuarioIdentificado;
        return identify;
    }
    NBioAPI_RETURN ClearNSearchDB(NBioAPI_HANDLE h) override { return anotar("ClearNSearchDB", h); }

    int vezes(const char *nome) const
    {
        return static_cast<int>(chamadas.count(QString::fromLatin1(nome)));
    }

private:
    // Returns 0 so that calls without a scripted answer can pass it on as success. Init and
    // SetSkinResource do not come through here, so the two lists do not line up: after Init and
    // EnumerateDevice, handles[0] belongs to chamadas[1].
    NBioAPI_RETURN anotar(const char *nome, NBioAPI_HANDLE h)
    {
        chamadas << QString::fromLatin1(nome);
        handles.push_back(h);
        return 0;
    }
    // The FIR image an input record points to: format, header and data.
    void receber(const NBioAPI_INPUT_FIR *entrada)
    {
        // Cleared first, so a record that is turned down leaves no image from an earlier call.
        imagemRecebida.clear();
        if (!entrada || entrada->Form != NBioAPI_FIR_FORM_FULLFIR || !entrada->FIR)
            return;
        // The header's length is at byte 4 and the data's at byte 8; the 4 bytes of the format
        // come on top. A header of 20 and data of 400 make an image of 424 bytes.
        uint32_t cabecalho = 0;
        uint32_t dados = 0;
        memcpy(&cabecalho, entrada->FIR + 4, 4);
        memcpy(&dados, entrada->FIR + 8, 4);
        imagemRecebida = QByteArray(
            reinterpret_cast<const char *>(entrada->FIR), qsizetype(4 + cabecalho + dados));
    }
};
