/*
 * Runs the update as a fixed sequence of items taken from the table kItens. For each one, rodar
 * has the factory create the object, hands it its path and database settings, calls it and uses
 * the table row to decide whether its code lets the sequence go on. Two stores carry the state:
 * m_itens holds the records of finished items and can survive into the next call, while
 * m_codigosDestaChamada holds the codes of the current call for resultadoFinal. m_reiniciarItens
 * decides between them: after a stop for a file not found it is false, so the next call keeps the
 * records and resumes.
 */
#include "CAtualizaPortaris.h"

#include "CDadosResource.h"

#include "CErro.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>

Q_LOGGING_CATEGORY(lcOrquestrador, "portaris.atualizador")

enum class CAtualizaPortaris::Caminho : int {
    // For items without a path of their own; caminhoDe gives them an empty string.
    Nenhum,
    Cifrel,
    Banco,
    Cliente,
    Monitor,
    Zarvo,
    Zarvo2K,
    ZarvoTCP
};

namespace {

// Which choices of programs an item runs for.
constexpr unsigned ParaTodos = 0b111;
// Each choice of programs is one bit, at the position of its enum value, and Atualizar tests the
// bit of the current choice.
constexpr unsigned ParaClienteOuAmbos = (1u << teCliente) | (1u << teAmbos);
constexpr unsigned ParaMonitorOuAmbos = (1u << teMonitoramento) | (1u << teAmbos);

// Fills the unused places of a code list and marks a row without a not-found code or a version
// limit.
constexpr int kNenhum = -1;
constexpr int kTodos = -2; // every code goes on

using Codigos = std::array<int, 3>;

} // namespace

// One row of the run: its key, class, path, when it runs, and how its codes
// are treated. naoEncontrado is the not-found code; without limiteNovo it
// stops the call and lets the next resume; with it, it is a fresh install
// for installations whose database predates the file.
struct CAtualizaPortaris::Item
{
    const char *chave;
    // The name the factory is asked for, also used to say where a failure came from.
    const char *classe;
    Caminho caminho;
    unsigned programas;
    // Skips the item when m_itens already holds its record, as happens when a call resumes.
    bool pulaFeito;
    // The codes after which the next item runs; any other code stops the call, unless a fresh
    // install succeeds.
    Codigos continua;
    // The codes whose record is stored, which need not be codes that go on. For Cifrel, 44 and 46
    // are stored and go on, while 49 is stored and stops.
    Codigos registra;
    int naoEncontrado;
    // The highest original database version for which a missing file is installed without asking.
    int limiteNovo;
    // The code reported when the item throws or its fresh install fails.
    int falha;
    bool novoRegistra; // a fresh install counts as written (b+2) and stores the record

    bool continuaEm(int codigo) const
    {
        // kTodos is looked for in the first place only, so a list that uses it must begin with it.
        return continua[0] == kTodos
            || std::find(continua.begin(), continua.end(), codigo) != continua.end();
    }
    bool registraEm(int codigo) const
    {
        // Refusing negative codes keeps -1 from matching the kNenhum places of the list.
        return codigo >= 0 && std::find(registra.begin(), registra.end(), codigo) != registra.end();
    }
};

namespace {

using ItemAtualizacao = CAtualizaPortaris::Item;
using Caminho = CAtualizaPortaris::Caminho;
constexpr Codigos kTodosCodigos { kTodos, kNenhum, kNenhum };
constexpr Codigos kNenhumCodigo { kNenhum, kNenhum, kNenhum };

// clang-format off
constexpr ItemAtualizacao kItens[] = {
    { "Cifrel", "CAtualizaCifrel", Caminho::Cifrel, ParaTodos, true, { 44, 46, kNenhum }, { 44, 46, 49 }, 47, kNenhum, 45, false },
    { "BD", "CAtualizaBD", Caminho::Banco, ParaTodos, true, { 36, 38, kNenhum }, { 36, 38, 41 }, 39, kNenhum, 37, false },
    { "EXECLIENTE", "CAtualizaEXECliente", Caminho::Cliente, ParaClienteOuAmbos, true, { 24, 26, kNenhum }, { 24, 26, 29 }, 27, kNenhum, 25, false },
    { "EXEMONITORAMENTO", "CAtualizaEXEMonitor", Caminho::Monitor, ParaMonitorOuAmbos, true, { 30, 32, kNenhum }, { 30, 32, 35 }, 33, kNenhum, 31, false },
    { "Zarvo", "CAtualizaZarvo", Caminho::Zarvo, ParaMonitorOuAmbos, true, { 12, 14, kNenhum }, { 12, 14, 17 }, 15, 77, 13, true },
    { "2K", "CAtualizaZarvo2K", Caminho::Zarvo2K, ParaMonitorOuAmbos, true, { 0, 2, kNenhum }, { 0, 2, 5 }, 3, kNenhum, 1, false },
    { "TCP", "CAtualizaZarvoTCP", Caminho::ZarvoTCP, ParaMonitorOuAmbos, true, { 18, 20, kNenhum }, { 18, 20, 23 }, 21, kNenhum, 19, false },
    { "VENUS", "CAtualizaVenus", Caminho::Nenhum, ParaMonitorOuAmbos, true, kTodosCodigos, kNenhumCodigo, kNenhum, kNenhum, 0, false },
    { "NBIOBSPCOM", "cAtualizaNBioBSPCOM", Caminho::Nenhum, ParaMonitorOuAmbos, true, kTodosCodigos, kNenhumCodigo, kNenhum, kNenhum, 0, false },
    { "SPL_AS015", "AtualizarSPL_ASO15", Caminho::Nenhum, ParaMonitorOuAmbos, true, kTodosCodigos, kNenhumCodigo, kNenhum, kNenhum, 0, false },
    { "WebCam", "CAtualizaWebCam", Caminho::Nenhum, ParaTodos, true, { 68, 70, kNenhum }, { 73, kNenhum, kNenhum }, 71, 128, 69, false },
    { "AFORGE_VIDEO", "CAForge_Video", Caminho::Nenhum, ParaTodos, false, { 68, 70, kNenhum }, { 73, kNenhum, kNenhum }, kNenhum, kNenhum, 69, false },
    { "AForge_VideoDS", "CAForge_VideoDS", Caminho::Nenhum, ParaTodos, false, { 68, 70, kNenhum }, { 73, kNenhum, kNenhum }, kNenhum, kNenhum, 69, false },
    { "MORPHO.MORPHOACQUISITION", "ILMMorphoAquisition", Caminho::Nenhum, ParaTodos, false, { 74, 76, kNenhum }, { 79, kNenhum, kNenhum }, 77, 129, 75, false },
    { "ImageCompress", "ILMimageCompress", Caminho::Nenhum, ParaTodos, false, { 74, 76, kNenhum }, { 79, kNenhum, kNenhum }, 77, 129, 75, false },
    { "MorphoSmart", "ILMMorphoSmart", Caminho::Nenhum, ParaTodos, false, { 74, 76, kNenhum }, { 79, kNenhum, kNenhum }, 77, 129, 75, false },
    { "MORPHO_SDK", "ILMMorpho_SDK", Caminho::Nenhum, ParaTodos, false, { 74, 76, kNenhum }, { 79, kNenhum, kNenhum }, 77, 129, 75, false },
    { "MorphoGLog", "ILMMorphoGLog", Caminho::Nenhum, ParaTodos, false, { 74, 76, kNenhum }, { 79, kNenhum, kNenhum }, 77, 129, 75, false },
    { "MSO100", "ILMMSO100", Caminho::Nenhum, ParaTodos, false, { 74, 76, kNenhum }, { 79, kNenhum, kNenhum }, 77, 129, 75, false },
    { "Mso_SpUsb", "ILMMSO_SpUsb", Caminho::Nenhum, ParaTodos, false, { 74, 76, kNenhum }, { 79, kNenhum, kNenhum }, 77, 129, 75, false },
    { "PortarisUSBLM", "ILMPortarisUSBLM", Caminho::Nenhum, ParaTodos, false, { 74, 76, kNenhum }, { 79, kNenhum, kNenhum }, 77, 129, 75, false },
};
// clang-format on

enum IndiceItem {
    // These are positions in kItens, so a row added or moved among the first eleven needs the same
    // change here.
    iCifrel,
    iBD,
    iCliente,
    iMonitor,
    iZarvo,
    i2K,
    iTCP,
    iVenus,
    iNBio,
    iSPL,
    iWebCam,
    // Follows the size of the table: 21 rows give 20. A row added at the end is therefore run
    // without any change here.
    iUltimo = std::size(kItens) - 1
};

// A failure an item raises instead of returning its code: the item's failure
// code, with the failure in the shared holder.
template<class Chamada> bool chamarItem(const char *classe, const char *operacao, Chamada chamada)
{
    const QString local
        = QString::fromLatin1(classe) + QStringLiteral("::") + QString::fromLatin1(operacao);
    try {
        // True means only that nothing was thrown; what the item achieved is in the value the
        // lambda stored.
        chamada();
        return true;
    } catch (const std::exception &falha) {
        ErroAtualizacao().SetarErro(falha, local);
    } catch (...) {
        ErroAtualizacao().SetarErro2(CErro::ErroInterno,
            CErro::Descrever(QStringLiteral("A failure of unknown type"), local));
    }
    qCWarning(lcOrquestrador) << "item failure:" << ErroAtualizacao().RetornarErro4();
    return false;
}

} // namespace

// Null when the key is not held. The pointer leads into the list, so it must not be kept across
// Adicionar or a clearing of the list.
const CDadosArquivo *ItensAtualizados::Item(const QString &chave) const
{
    for (const auto &par : m_itens) {
        if (par.first == chave)
            return &par.second;
    }
    return nullptr;
}

void ItensAtualizados::Adicionar(const QString &chave, const CDadosArquivo &dados)
{
    // A key has at most one record: a repeated one is replaced where it stands.
    for (auto &par : m_itens) {
        if (par.first == chave) {
            par.second = dados;
            return;
        }
    }
    m_itens.append({ chave, dados });
}

CAtualizaPortaris::CAtualizaPortaris(std::shared_ptr<IFabricaItens> fabrica)
    : m_fabrica(std::move(fabrica))
{ }

void CAtualizaPortaris::ApagarItensAtualizados()
{
    m_itens = {};
    m_reiniciarItens = true;
}

void CAtualizaPortaris::progresso(float percentual)
{
    if (ProgressoAtualizacao)
        ProgressoAtualizacao(percentual);
}

QString CAtualizaPortaris::caminhoDe(const Item &item) const
{
    switch (item.caminho) {
    case Caminho::Cifrel:
        return m_caminhoCifrel;
    case Caminho::Banco:
        return m_caminhoBanco;
    case Caminho::Cliente:
        return m_caminhoCliente;
    case Caminho::Monitor:
        return m_caminhoMonitor;
    case Caminho::Zarvo:
        return m_caminhoZarvo;
    case Caminho::Zarvo2K:
        return m_caminhoZarvo2K;
    case Caminho::ZarvoTCP:
        return m_caminhoZarvoTCP;
    case Caminho::Nenhum:
        break;
    }
    return {};
}

// Decides what to do about a missing file in a row with a version limit: stop so that the operator
// can be asked, or install the file now. It changes codigo when the install fails or is recorded,
// and rodar stores the code again afterwards.
CAtualizaPortaris::Passo CAtualizaPortaris::instalarNovo(
    const Item &item, IAtualiza &objeto, int &codigo)
{
    const CDadosArquivo *banco = m_itens.Item(QStringLiteral("BD"));
    // Without a database record the version counts as 0, which is below the limits in the table
    // and so leads to a fresh install.
    const int versaoOriginal = banco ? banco->VersaoOriginal : 0;
    // A file the operator was asked for and named, yet the item still did not
    // find, is installed fresh rather than asked for again and again.
    const bool jaPerguntado = !caminhoDe(item).isEmpty();
    // For Zarvo the limit is 77: version 80 with no path stops with code 15 so that the path can
    // be asked for, while version 77, or any version with a path already given, goes on to the
    // install.
    if (versaoOriginal > item.limiteNovo && !jaPerguntado) {
        m_reiniciarItens = false;
        return Passo::Para;
    }
    auto *novo = dynamic_cast<IInstalacaoNova *>(&objeto);
    bool instalado = false;
    if (!novo) {
        ErroAtualizacao().SetarErro2(CErro::ErroInterno,
            CErro::Descrever(QStringLiteral("The item cannot install its file fresh"),
                QString::fromLatin1(item.classe) + QStringLiteral("::CopiarParaSistemaDLL")));
    } else if (!chamarItem(item.classe, "CopiarParaSistemaDLL",
                   [&] { instalado = novo->CopiarParaSistemaDLL(); })) {
        instalado = false;
    }
    // Reached when the item lacks the interface, throws or returns false. m_reiniciarItens is
    // still true here, so the next call starts from the first item.
    if (!instalado) {
        codigo = item.falha;
        return Passo::Para;
    }
    if (item.novoRegistra) {
        // For Zarvo this turns 15 into 14. Rows without novoRegistra go on with the not-found
        // code, such as 71 for WebCam, and store no record.
        codigo = item.naoEncontrado - 1; // b+2: written
        m_itens.Adicionar(QString::fromLatin1(item.chave), objeto.GetDadosArquivoAtualizado());
    }
    return Passo::Continua;
}

CAtualizaPortaris::Passo CAtualizaPortaris::rodar(const Item &item, int &codigo)
{
    const QString chave = QString::fromLatin1(item.chave);
    // A skipped item leaves no code for this call, which resultadoFinal reads as 0.
    if (item.pulaFeito && m_itens.Contem(chave))
        return Passo::Continua;
    std::unique_ptr<IAtualiza> objeto
        = m_fabrica ? m_fabrica->Criar(QString::fromLatin1(item.classe)) : nullptr;
    if (!objeto) {
        // An item this updater does not carry has nothing to update: it
        // counts as current, so that it alone never makes a run "updated".
        qCDebug(lcOrquestrador) << "item" << chave << "is not part of this updater; left out";
        // The first code that goes on is the one for "already current", such as 36 for BD. Rows
        // that begin with kTodos have no such code and store nothing.
        if (item.continua[0] >= 0)
            m_codigosDestaChamada[chave] = item.continua[0];
        return Passo::Continua;
    }
    // Starting afresh is the default for the next call; only the not-found stops below change it
    // to false.
    m_reiniciarItens = true;
    // The engine and provider go only to items that have this interface, and must be set before
    // Atualizar is called.
    if (auto *comBanco = dynamic_cast<IItemComBanco *>(objeto.get())) {
        comBanco->SetTipoBancoDados(m_tipoBanco);
        comBanco->Setprovedor(m_provedor);
    }
    objeto->SetCaminhoArquivo(caminhoDe(item));
    if (!chamarItem(item.classe, "Atualizar", [&] { codigo = objeto->Atualizar(); }))
        codigo = item.falha;
    m_codigosDestaChamada[chave] = codigo;

    Passo passo = Passo::Para;
    // The code is tried in this order: one that goes on, a missing file that may be installed
    // fresh, and then the codes that stop. A not-found stop keeps the records for resuming.
    if (item.continuaEm(codigo)) {
        if (item.registraEm(codigo))
            m_itens.Adicionar(chave, objeto->GetDadosArquivoAtualizado());
        passo = Passo::Continua;
    } else if (codigo == item.naoEncontrado && item.limiteNovo != kNenhum) {
        passo = instalarNovo(item, *objeto, codigo);
        m_codigosDestaChamada[chave] = codigo;
    } else {
        if (codigo == item.naoEncontrado)
            m_reiniciarItens = false;
        else if (item.registraEm(codigo))
            m_itens.Adicionar(chave, objeto->GetDadosArquivoAtualizado());
    }
    if (passo == Passo::Para)
        progresso(100);
    return passo;
}

// Runs the credentials step on a new object of the Cifrel class, apart from that item's own turn
// in the sequence. It returns kNenhum when there is nothing to report, which includes an object
// that is absent or lacks the interface, and Cifrel's failure code 45 when the step throws.
int CAtualizaPortaris::criptografarCredenciais()
{
    const Item &cifrel = kItens[iCifrel];
    std::unique_ptr<IAtualiza> objeto
        = m_fabrica ? m_fabrica->Criar(QString::fromLatin1(cifrel.classe)) : nullptr;
    auto *cripto = dynamic_cast<ICriptografiaCredenciais *>(objeto.get());
    if (!cripto)
        return kNenhum;
    if (!chamarItem(
            cifrel.classe, "CriptografarCredenciais", [&] { cripto->CriptografarCredenciais(); })) {
        progresso(100);
        return cifrel.falha;
    }
    return kNenhum;
}

int CAtualizaPortaris::resultadoFinal() const
{
    const auto deu = [this](const char *chave, int esperado) {
        // A missing code counts as 0. BD skipped in a resumed call therefore gives 0 instead of
        // 36, and the result is Atualizado.
        const auto it = m_codigosDestaChamada.find(QString::fromLatin1(chave));
        return (it == m_codigosDestaChamada.end() ? 0 : it->second) == esperado;
    };
    // Only the database, the chosen programs, 2K and TCP are judged. With teCliente, BD at 36 and
    // EXECLIENTE at 24 give TudoAtual, while EXECLIENTE at 26 gives Atualizado whatever the other
    // items returned.
    bool atual = deu("BD", 36);
    if (m_tipoExecutavel == teCliente || m_tipoExecutavel == teAmbos)
        atual = atual && deu("EXECLIENTE", 24);
    if (m_tipoExecutavel == teMonitoramento || m_tipoExecutavel == teAmbos)
        atual = atual && deu("EXEMONITORAMENTO", 30) && deu("2K", 0) && deu("TCP", 18);
    return atual ? CodigoAtualizacao::TudoAtual : CodigoAtualizacao::Atualizado;
}

int CAtualizaPortaris::Atualizar()
{
    // Lives until the call ends, whichever return is taken.
    const CDadosResource::CargasDaExecucao cargas;
    m_codigosDestaChamada.clear();
    const auto paraEste = [this](const Item &item) {
        // The range is tested first because shifting by a negative or too large number is
        // undefined.
        return m_tipoExecutavel >= 0 && m_tipoExecutavel <= 2
            && (item.programas & (1u << m_tipoExecutavel)) != 0;
    };
    int codigo = 0;
    const auto passo = [&](int indice) {
        const Item &item = kItens[indice];
        return paraEste(item) ? rodar(item, codigo) : Passo::Continua;
    };

    progresso(0);
    // Records are dropped here and not at the end of the previous call, so they can still be read
    // between calls.
    if (m_reiniciarItens)
        m_itens = {};
    progresso(5);
    if (passo(iCifrel) == Passo::Para)
        return codigo;
    progresso(14);
    // Must come before the rows with a version limit, because instalarNovo reads the original
    // version from the database record.
    if (passo(iBD) == Passo::Para)
        return codigo;
    if (const int falha = criptografarCredenciais(); falha != kNenhum)
        return falha;
    progresso(28);
    if (passo(iCliente) == Passo::Para)
        return codigo;
    progresso(42);
    if (passo(iMonitor) == Passo::Para)
        return codigo;
    // The table's masks would skip these items for teCliente anyway; the branch also gives that
    // choice its own progress value.
    if (m_tipoExecutavel == teMonitoramento || m_tipoExecutavel == teAmbos) {
        progresso(56);
        if (passo(iZarvo) == Passo::Para)
            return codigo;
        progresso(70);
        if (passo(i2K) == Passo::Para)
            return codigo;
        progresso(84);
        for (int i : { iTCP, iVenus, iNBio, iSPL }) {
            if (passo(i) == Passo::Para)
                return codigo;
        }
    } else {
        progresso(87);
    }
    // From WebCam to the end of the table, for all three choices, with no progress reported
    // between items.
    for (int i = iWebCam; i <= iUltimo; ++i) {
        if (passo(i) == Passo::Para)
            return codigo;
    }
    progresso(98);
    return resultadoFinal();
}
