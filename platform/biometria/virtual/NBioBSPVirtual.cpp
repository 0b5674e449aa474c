// The virtual Nitgen library: one USB reader whose fingers come from the
// finger source (LeitoresVirtuais.h), templates of the virtual reader, and an
// identification engine that scores a probe against every stored template.

#include "LeitorVirtual.h"
#include "LeitoresVirtuais.h"
#include "NBioAPI.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

// C linkage keeps the names unmangled and default visibility exports them, so the functions can be
// looked up by name in the shared library.
#define NBIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::uint32_t kFormatoFir = 1;
constexpr std::uint32_t kTamanhoCabecalho = 20;
// Data starts at byte 24: 4 bytes of format, then the 20-byte header.
constexpr std::size_t kInicioDados = 4 + kTamanhoCabecalho;
const NBioAPI_DEVICE_ID kDispositivos[] = { 0x0100 | NBioAPI_DEVICE_NAME_FDU01 };

// One captured template, owned by its session until the FIR handle is freed or the session ends.
struct Fir
{
    std::vector<std::uint8_t> dados;
    std::int16_t proposito = 0;
    std::uint8_t qualidade = 0;
};

// Backing store for one export. The structures handed to the caller point into this object, so it
// must stay at one address while the caller uses them.
struct Exportacao
{
    std::vector<std::uint8_t> bytes;
    NBioAPI_TEMPLATE_DATA modelo {};
    NBioAPI_FINGER_DATA dedo {};
};

// The engine keeps every template in one block, so that a search reads
// memory in order.
struct Motor
{
    bool iniciado = false;
    std::vector<std::uint32_t> usuarios;
    std::vector<std::uint8_t> modelos;
};

struct Sessao
{
    std::set<NBioAPI_DEVICE_ID> abertos;
    std::map<NBioAPI_FIR_HANDLE, Fir> firs;
    NBioAPI_FIR_HANDLE ultimoFir = 0;
    // Keyed by the address of the caller's structure, so the export must be freed through the same
    // structure that received it.
    std::map<const NBioAPI_EXPORT_DATA *, std::unique_ptr<Exportacao>> exportacoes;
    Motor motor;
};

// State of the whole library. The finger source and the sample counters are shared by the
// sessions, so a finger goes to whichever session captures first, and its captures keep differing
// across sessions.
struct Estado
{
    std::map<NBioAPI_HANDLE, Sessao> sessoes;
    NBioAPI_HANDLE ultimo = 0;
    leitor_virtual::FonteDedos dedos;
    std::map<std::uint32_t, std::uint32_t> amostras;
};

Estado &estado()
{
    static Estado e;
    return e;
}

// The pointer stays valid while other sessions come and go, as a map does not move its elements;
// it ends with its own session.
Sessao *sessao(NBioAPI_HANDLE h)
{
    auto it = estado().sessoes.find(h);
    return it == estado().sessoes.end() ? nullptr : &it->second;
}

// The template bytes of a FIR image the caller gives: 4 bytes of format, a
// 20-byte header whose second and third words are its lengths, the data.
const std::uint8_t *dadosDoFir(const NBioAPI_INPUT_FIR *entrada)
{
    if (!entrada || entrada->Form != NBioAPI_FIR_FORM_FULLFIR || !entrada->FIR)
        return nullptr;
    // Copied with memcpy because the image is a plain byte buffer with no promised alignment. No
    // buffer length is passed, so the caller must supply the full 24 + 400 bytes.
    std::uint32_t cabecalho = 0;
    std::uint32_t tamanho = 0;
    std::memcpy(&cabecalho, entrada->FIR + 4, 4);
    std::memcpy(&tamanho, entrada->FIR + 8, 4);
    if (cabecalho != kTamanhoCabecalho || tamanho != leitor_virtual::TamanhoNitgen)
        return nullptr;
    return entrada->FIR + kInicioDados;
}

} // namespace

NBIO_EXPORT NBioAPI_RETURN NBioAPI_Init(NBioAPI_HANDLE *phHandle)
{
    if (!phHandle)
        return NBioAPIERROR_INVALID_POINTER;
    Estado &e = estado();
    *phHandle = ++e.ultimo;
    // Indexing creates the empty session. Handles count up from 1 and a closed one is not handed
    // out again, so a stale handle is not taken for a newer session.
    e.sessoes[*phHandle];
    return NBioAPIERROR_NONE;
}

// Ending a session also frees its FIRs, exports and engine, so pointers obtained from them end
// here.
NBIO_EXPORT NBioAPI_RETURN NBioAPI_Terminate(NBioAPI_HANDLE hHandle)
{
    return estado().sessoes.erase(hHandle) ? NBioAPIERROR_NONE : NBioAPIERROR_INVALID_HANDLE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_EnumerateDevice(
    NBioAPI_HANDLE hHandle, uint32_t *pNumDevice, NBioAPI_DEVICE_ID **ppDeviceID)
{
    if (!sessao(hHandle))
        return NBioAPIERROR_INVALID_HANDLE;
    if (!pNumDevice || !ppDeviceID)
        return NBioAPIERROR_INVALID_POINTER;
    // The environment is read at each call, so a reader can appear or vanish while the program
    // runs. The list is static storage, not the caller's to free, and is handed out even when the
    // count is 0.
    const bool presente = leitor_virtual::LeitoresPresentes().nitgen;
    *pNumDevice = presente ? 1 : 0;
    *ppDeviceID = const_cast<NBioAPI_DEVICE_ID *>(kDispositivos);
    return NBioAPIERROR_NONE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_OpenDevice(NBioAPI_HANDLE hHandle, NBioAPI_DEVICE_ID nDeviceID)
{
    Sessao *s = sessao(hHandle);
    if (!s)
        return NBioAPIERROR_INVALID_HANDLE;
    if (nDeviceID != kDispositivos[0] || !leitor_virtual::LeitoresPresentes().nitgen)
        return NBioAPIERROR_INVALID_DEVICE_ID;
    // The insertion itself tells whether the device was already open in this session; another
    // session may open it as well.
    return s->abertos.insert(nDeviceID).second ? NBioAPIERROR_NONE
                                               : NBioAPIERROR_DEVICE_ALREADY_OPENED;
}

NBIO_EXPORT int32_t NBioAPI_SetSkinResource(const char *szResPath)
{
    // Succeeds for any non-empty path without opening it.
    return szResPath && *szResPath ? 1 : 0;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_Capture(NBioAPI_HANDLE hHandle, int16_t nPurpose,
    NBioAPI_FIR_HANDLE *phCapturedFIR, int32_t /*nTimeout*/, NBioAPI_FIR_HANDLE *phAuditData,
    const NBioAPI_WINDOW_OPTION * /*pWindowOption*/)
{
    Sessao *s = sessao(hHandle);
    if (!s)
        return NBioAPIERROR_INVALID_HANDLE;
    if (!phCapturedFIR)
        return NBioAPIERROR_INVALID_POINTER;
    if (s->abertos.empty())
        return NBioAPIERROR_DEVICE_NOT_OPENED;
    // Taken only after the checks above, so a refused call does not use up a finger. With none
    // waiting the timeout comes back at once, whatever limit was given.
    const auto dedo = estado().dedos.Proximo();
    if (!dedo)
        return NBioAPIERROR_CAPTURE_TIMEOUT;
    Fir fir;
    // The counter is raised before use, so captures start at sample 1 and the undisturbed sample 0
    // is never returned.
    fir.dados = leitor_virtual::Capturar(
        *dedo, ++estado().amostras[*dedo], leitor_virtual::TamanhoNitgen);
    fir.proposito = nPurpose;
    // Byte 1 of the template is its quality. It must be read before fir is moved into the map.
    fir.qualidade = fir.dados[1];
    *phCapturedFIR = ++s->ultimoFir;
    s->firs.emplace(*phCapturedFIR, std::move(fir));
    if (phAuditData)
        *phAuditData = 0;
    return NBioAPIERROR_NONE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_GetFIRFromHandle(
    NBioAPI_HANDLE hHandle, NBioAPI_FIR_HANDLE hFIR, NBioAPI_FIR *pFIR)
{
    Sessao *s = sessao(hHandle);
    if (!s)
        return NBioAPIERROR_INVALID_HANDLE;
    if (!pFIR)
        return NBioAPIERROR_INVALID_POINTER;
    auto it = s->firs.find(hFIR);
    if (it == s->firs.end())
        return NBioAPIERROR_INVALID_FIR_HANDLE;
    *pFIR = {};
    pFIR->Format = kFormatoFir;
    pFIR->HeaderLength = kTamanhoCabecalho;
    pFIR->DataLength = static_cast<std::uint32_t>(it->second.dados.size());
    pFIR->Version = 1;
    pFIR->Purpose = it->second.proposito;
    pFIR->Quality = it->second.qualidade;
    // Data is borrowed from the session, not copied: it is valid until NBioAPI_FreeFIRHandle or
    // NBioAPI_Terminate.
    pFIR->Data = it->second.dados.data();
    return NBioAPIERROR_NONE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_FreeFIRHandle(NBioAPI_HANDLE hHandle, NBioAPI_FIR_HANDLE hFIR)
{
    Sessao *s = sessao(hHandle);
    if (!s)
        return NBioAPIERROR_INVALID_HANDLE;
    return s->firs.erase(hFIR) ? NBioAPIERROR_NONE : NBioAPIERROR_INVALID_FIR_HANDLE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_NBioBSPToFDx(NBioAPI_HANDLE hHandle,
    const NBioAPI_INPUT_FIR *pInputFIR, NBioAPI_EXPORT_DATA *pExportData, int32_t nExportType)
{
    Sessao *s = sessao(hHandle);
    if (!s)
        return NBioAPIERROR_INVALID_HANDLE;
    if (!pExportData)
        return NBioAPIERROR_INVALID_POINTER;
    const std::uint8_t *dados = dadosDoFir(pInputFIR);
    if (!dados)
        return NBioAPIERROR_INVALID_DATA;
    auto exp = std::make_unique<Exportacao>();
    // The 404-byte form is the 4-byte header followed by the same 400 bytes. An unknown type
    // returns before the caller's structure is touched.
    if (nExportType == NBioAPI_EXPORT_FORMAT_404)
        exp->bytes.assign(std::begin(leitor_virtual::CabecalhoNitgen404),
            std::end(leitor_virtual::CabecalhoNitgen404));
    else if (nExportType != NBioAPI_EXPORT_FORMAT_400)
        return NBioAPIERROR_INVALID_TYPE;
    exp->bytes.insert(exp->bytes.end(), dados, dados + leitor_virtual::TamanhoNitgen);
    // Set once the bytes are complete, since an insertion may reallocate the vector and leave Data
    // dangling.
    exp->modelo.Length = static_cast<std::uint32_t>(exp->bytes.size());
    exp->modelo.Data = exp->bytes.data();
    exp->dedo.Length = sizeof(NBioAPI_FINGER_DATA);
    exp->dedo.FingerID = 1;
    exp->dedo.Template = &exp->modelo;
    *pExportData = {};
    pExportData->Length = sizeof(NBioAPI_EXPORT_DATA);
    pExportData->FingerNum = 1;
    pExportData->DefaultFingerID = 1;
    pExportData->SamplesPerFinger = 1;
    pExportData->FingerData = &exp->dedo;
    // Moving the unique_ptr does not move the object, so the FingerData pointer set above still
    // holds. Exporting again into the same structure frees the earlier export.
    s->exportacoes[pExportData] = std::move(exp);
    return NBioAPIERROR_NONE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_FreeExportData(
    NBioAPI_HANDLE hHandle, NBioAPI_EXPORT_DATA *pExportData)
{
    Sessao *s = sessao(hHandle);
    if (!s)
        return NBioAPIERROR_INVALID_HANDLE;
    // A second free of the same structure finds no entry and returns the pointer error.
    if (!pExportData || !s->exportacoes.erase(pExportData))
        return NBioAPIERROR_INVALID_POINTER;
    pExportData->FingerData = nullptr;
    return NBioAPIERROR_NONE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_InitNSearchEngine(NBioAPI_HANDLE hHandle)
{
    Sessao *s = sessao(hHandle);
    if (!s)
        return NBioAPIERROR_INVALID_HANDLE;
    // Starting an engine that already runs keeps its stored templates.
    s->motor.iniciado = true;
    return NBioAPIERROR_NONE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_TerminateNSearchEngine(NBioAPI_HANDLE hHandle)
{
    // The library object's end finalises its engines, usually after its
    // owner terminated the library: the engine went with it.
    Sessao *s = sessao(hHandle);
    if (!s)
        return NBioAPIERROR_NONE;
    s->motor = {};
    return NBioAPIERROR_NONE;
}

namespace {

// Common check of the engine calls: codigo is set in each case, and the result is null exactly
// when it holds an error.
Motor *motor(NBioAPI_HANDLE h, NBioAPI_RETURN &codigo)
{
    Sessao *s = sessao(h);
    codigo = !s              ? NBioAPIERROR_INVALID_HANDLE
        : !s->motor.iniciado ? NBioAPIERROR_NSEARCH_NOT_INITIALIZED
                             : NBioAPIERROR_NONE;
    return codigo == NBioAPIERROR_NONE ? &s->motor : nullptr;
}

} // namespace

NBIO_EXPORT NBioAPI_RETURN NBioAPI_AddFIRToNSearchDB(NBioAPI_HANDLE hHandle,
    const NBioAPI_INPUT_FIR *pInputFIR, uint32_t nUserID, NBioAPI_NSEARCH_SAMPLE_INFO *pSampleInfo)
{
    NBioAPI_RETURN codigo = 0;
    Motor *m = motor(hHandle, codigo);
    if (!m)
        return codigo;
    const std::uint8_t *dados = dadosDoFir(pInputFIR);
    if (!dados)
        return NBioAPIERROR_INVALID_DATA;
    // The input is checked before either vector grows, so a rejected FIR leaves no user without a
    // template. The bytes are copied, so the caller may free its FIR afterwards.
    m->usuarios.push_back(nUserID);
    m->modelos.insert(m->modelos.end(), dados, dados + leitor_virtual::TamanhoNitgen);
    if (pSampleInfo)
        *pSampleInfo = {};
    return NBioAPIERROR_NONE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_RemoveUserFromNSearchDB(NBioAPI_HANDLE hHandle, uint32_t nUserID)
{
    NBioAPI_RETURN codigo = 0;
    Motor *m = motor(hHandle, codigo);
    if (!m)
        return codigo;
    const std::size_t t = leitor_virtual::TamanhoNitgen;
    // Packs the kept entries to the front in order. Removing 7 from users 7, 9, 7 moves 9 and its
    // template to slot 0, ends with mantidos at 1 and cuts the block to 400 bytes.
    std::size_t mantidos = 0;
    for (std::size_t i = 0; i < m->usuarios.size(); ++i) {
        if (m->usuarios[i] == nUserID)
            continue;
        m->usuarios[mantidos] = m->usuarios[i];
        std::memmove(&m->modelos[mantidos * t], &m->modelos[i * t], t);
        ++mantidos;
    }
    // Nothing was skipped, so each entry was copied onto itself and the user is not stored.
    if (mantidos == m->usuarios.size())
        return NBioAPIERROR_NSEARCH_USER_NOT_FOUND;
    m->usuarios.resize(mantidos);
    m->modelos.resize(mantidos * t);
    return NBioAPIERROR_NONE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_IdentifyDataFromNSearchDB(NBioAPI_HANDLE hHandle,
    const NBioAPI_INPUT_FIR *pInputFIR, int32_t nSecuLevel, NBioAPI_NSEARCH_FP_INFO *pFpInfo)
{
    NBioAPI_RETURN codigo = 0;
    Motor *m = motor(hHandle, codigo);
    if (!m)
        return codigo;
    if (!pFpInfo)
        return NBioAPIERROR_INVALID_POINTER;
    const std::uint8_t *sonda = dadosDoFir(pInputFIR);
    if (!sonda)
        return NBioAPIERROR_INVALID_DATA;
    const std::size_t t = leitor_virtual::TamanhoNitgen;
    // Starting one below the threshold lets a score equal to it pass the strict comparison: at
    // level 5 the start is 64 and a score of 65 is accepted. On a tie the entry stored first wins.
    int melhor = leitor_virtual::Limiar(nSecuLevel) - 1;
    // The size is no valid index and so stands for no match, which also covers an empty engine.
    std::size_t achado = m->usuarios.size();
    for (std::size_t i = 0; i < m->usuarios.size(); ++i) {
        const int pontos = leitor_virtual::Pontuar(sonda, t, &m->modelos[i * t], t);
        if (pontos > melhor) {
            melhor = pontos;
            achado = i;
        }
    }
    if (achado == m->usuarios.size())
        return NBioAPIERROR_NSEARCH_NO_MATCH;
    pFpInfo->ID = m->usuarios[achado];
    return NBioAPIERROR_NONE;
}

NBIO_EXPORT NBioAPI_RETURN NBioAPI_ClearNSearchDB(NBioAPI_HANDLE hHandle)
{
    NBioAPI_RETURN codigo = 0;
    Motor *m = motor(hHandle, codigo);
    if (!m)
        return codigo;
    // Only the templates go; the engine stays started and can be filled again at once.
    m->usuarios.clear();
    m->modelos.clear();
    return NBioAPIERROR_NONE;
}

// Not part of the Nitgen calls: lays a finger on the virtual reader, for
// tests and scripted demos.
NBIO_EXPORT void BiometriaVirtual_ColocarDedo(uint32_t dedo)
{
    // Needs no session. A queued finger comes before lines of the file not yet read, as the file
    // is consulted only when the queue is empty.
    estado().dedos.Colocar(dedo);
}
