#include "CViewController.h"

#include "ArquivosCarregados.h"
#include "CErro.h"
#include "CInfoSistema.h"
#include "IDialogosAtualizacao.h"
#include "ProgramFolder.h"
#include "modAtualizador.h"

#include <QDir>
#include <QFileInfo>

using modAtualizador::CarregarTexto;
using modAtualizador::CarregarTextoParametros;

namespace {

// The file a code names, by its older name; the operator sees this system's
// file (ArquivosCarregados).
struct ArquivoDoCodigo
{
    int codigo;
    const char *nome;
};

// The files asked for by their not-found codes.
constexpr ArquivoDoCodigo kPedidos[] = {
    { 3, "Zarvo2K.dll" },
    { 15, "Zarvo.dll" },
    { 21, "ZarvoTCP.dll" },
    { 27, "Portaris.exe" },
    { 33, "PortarisMon.exe" },
    { 47, "Cifrel.dll" },
};

// Installed version not supported (text 110) and wrong file (text 114).
constexpr ArquivoDoCodigo kVersaoInvalida[] = { { 4, "Zarvo2K.dll" }, { 16, "Zarvo.dll" },
    { 22, "ZarvoTCP.dll" }, { 28, "Portaris.exe" }, { 34, "PortarisMon.exe" } };
constexpr ArquivoDoCodigo kArquivoErrado[] = { { 5, "Zarvo2K.dll" }, { 17, "Zarvo.dll" },
    { 23, "ZarvoTCP.dll" }, { 29, "Portaris.exe" }, { 35, "PortarisMon.exe" } };
constexpr int kFalhasDeItem[] = { 1, 13, 19, 25, 31, 37 };
constexpr int kCodigoBancoNaoEncontrado = 39;
constexpr int kCodigoVersaoBanco = 40;
constexpr int kCodigoBancoErrado = 41;

template<class Tabela> const auto *procurarCodigo(const Tabela &tabela, int codigo)
{
    for (const auto &linha : tabela) {
        if (linha.codigo == codigo)
            return &linha;
    }
    return static_cast<decltype(&tabela[0])>(nullptr);
}

// A folder that is missing must be creatable: its nearest existing parent
// must be writable.
QString motivoSemPermissao(const QString &caminho, bool pasta)
{
    QFileInfo info(caminho);
    if (!info.exists()) {
        QString acima = QFileInfo(QDir::cleanPath(caminho)).absolutePath();
        while (!QFileInfo::exists(acima) && acima != QLatin1String("/"))
            acima = QFileInfo(acima).absolutePath();
        info = QFileInfo(acima);
        pasta = true;
    }
    if (pasta && !info.isDir())
        return caminho + QStringLiteral(" (não é uma pasta)");
    if (!info.isWritable())
        return caminho + QStringLiteral(" (sem permissão de gravação)");
    return {};
}

} // namespace

CViewController::CViewController(
    IDialogosAtualizacao &dialogos, std::shared_ptr<IFabricaItens> fabrica)
    : m_dialogos(dialogos)
    , m_atualizaPortaris(std::move(fabrica))
{
    m_atualizaPortaris.ProgressoAtualizacao = [this](float percentual) {
        mAtualizaPortaris_ProgressoAtualizacao(percentual);
    };
}

void CViewController::SetTipoExecutavel(int tipo)
{
    m_atualizaPortaris.SetTipoExecutavel(tipo);
}

void CViewController::SetTipoBancoDados(int tipo)
{
    m_atualizaPortaris.SetTipoBancoDados(tipo);
    m_tipoBanco = tipo;
}

void CViewController::Setprovedor(const QString &provedor)
{
    m_atualizaPortaris.Provedor(provedor);
    m_provedor = provedor;
}

void CViewController::mAtualizaPortaris_ProgressoAtualizacao(float percentual)
{
    m_dialogos.MostrarProgresso(qBound(0, qRound(percentual), 100));
}

QStringList CViewController::LocaisSemPermissao(int tipoExecutavel)
{
    const CInfoSistema info;
    QStringList faltam;
    QList<QString> pastas { info.RetornarDiretorioSystem() };
    if (tipoExecutavel == teCliente || tipoExecutavel == teAmbos)
        pastas << info.caminhoExecutavelCliente();
    if (tipoExecutavel == teMonitoramento || tipoExecutavel == teAmbos)
        pastas << info.caminhoExecutavelMonitor();
    pastas << platform::ProgramFolder::path();
    for (const QString &pasta : pastas) {
        if (pasta.isEmpty())
            continue;
        if (const QString motivo = motivoSemPermissao(pasta, true); !motivo.isEmpty())
            faltam << motivo;
    }
    const QString loja = platform::ProgramFolder::machineStoreFile();
    if (QFileInfo::exists(loja)) {
        if (const QString motivo = motivoSemPermissao(loja, false); !motivo.isEmpty())
            faltam << motivo;
    }
    faltam.removeDuplicates();
    return faltam;
}

QString CViewController::caminhoRegistrado(const QString &nome) const
{
    for (const auto &par : m_atualizaPortaris.GetItensAtualizados().Itens()) {
        if (par.second.Nome == nome)
            return par.second.CaminhoInstalado;
    }
    // Not among the done items: the path the operator gave last.
    return m_ultimoCaminho;
}

void CViewController::acrescentarFalha(CDebug &log)
{
    const CErro &erro = ErroAtualizacao();
    log.GravarDebug(erro.RetornarErro4(), false);
    acrescentar(CarregarTexto(107));
    if (erro.RetornarErro5() != 0 || !erro.RetornarErro6().isEmpty())
        acrescentar(QStringLiteral("\r\n\r\n") + erro.RetornarErro4());
}

bool CViewController::pedirArquivo(int codigo)
{
    QString caminho;
    const bool banco = codigo == kCodigoBancoNaoEncontrado;
    if (banco && m_tipoBanco == tbAccess) {
        caminho = m_dialogos.SelecionarArquivo(
            CarregarTextoParametros(123,
                { QStringLiteral("|1"), QStringLiteral("mdb"), QStringLiteral("|2"),
                    QStringLiteral("mdb") }),
            CarregarTextoParametros(109, { QStringLiteral("|1"), QStringLiteral("Portaris.mdb") }),
            QStringLiteral("Portaris.mdb"));
    } else if (banco) {
        caminho = m_dialogos.PerguntarTexto(CarregarTexto(125), CarregarTexto(126)).trimmed();
    } else {
        const QString nome = ArquivosCarregados::Arquivo(procurarCodigo(kPedidos, codigo)->nome);
        // A program of this system has no extension: the filter is its name.
        const QString extensao = QFileInfo(nome).suffix();
        const QStringList filtro = extensao.isEmpty()
            ? QStringList { QStringLiteral("*.|1"), nome, QStringLiteral("*.|2"), nome }
            : QStringList { QStringLiteral("|1"), extensao, QStringLiteral("|2"), extensao };
        caminho = m_dialogos.SelecionarArquivo(CarregarTextoParametros(108, filtro),
            CarregarTextoParametros(109, { QStringLiteral("|1"), nome }), nome);
    }
    if (caminho.isEmpty())
        return false;
    switch (codigo) {
    case 3:
        m_atualizaPortaris.SetCaminhoZarvo2K(caminho);
        break;
    case 15:
        m_atualizaPortaris.SetCaminhoZarvo(caminho);
        break;
    case 21:
        m_atualizaPortaris.SetCaminhoZarvoTCP(caminho);
        break;
    case 27:
        m_atualizaPortaris.SetCaminhoExePortarisCliente(caminho);
        break;
    case 33:
        m_atualizaPortaris.SetCaminhoExePortarisMonitoramento(caminho);
        break;
    case 47:
        m_atualizaPortaris.SetCaminhoCifrel(caminho);
        break;
    default:
        m_atualizaPortaris.SetCaminhoBancoDados(caminho);
        break;
    }
    m_ultimoPedido = codigo;
    m_ultimoCaminho = caminho;
    return true;
}

bool CViewController::tratar(int codigo, bool &resultado, CDebug &log)
{
    resultado = false;
    const bool pedeArquivo
        = codigo == kCodigoBancoNaoEncontrado || procurarCodigo(kPedidos, codigo) != nullptr;
    if (pedeArquivo) {
        // An item that still does not find the file the operator just gave
        // would ask for it forever: that file is refused instead.
        if (codigo != kCodigoBancoNaoEncontrado && codigo == m_ultimoPedido) {
            acrescentar(CarregarTextoParametros(114, { QStringLiteral("|1"), m_ultimoCaminho }));
            m_atualizaPortaris.ApagarItensAtualizados();
            return false;
        }
        if (pedirArquivo(codigo))
            return true;
        acrescentar(CarregarTexto(113));
        m_atualizaPortaris.ApagarItensAtualizados();
        return false;
    }
    if (std::find(std::begin(kFalhasDeItem), std::end(kFalhasDeItem), codigo)
        != std::end(kFalhasDeItem)) {
        log.GravarDebug(ErroAtualizacao().RetornarErro4(), false);
        acrescentar(CarregarTexto(107));
    } else if (const auto *versao = procurarCodigo(kVersaoInvalida, codigo)) {
        acrescentar(CarregarTextoParametros(
            110, { QStringLiteral("|1"), ArquivosCarregados::Arquivo(versao->nome) }));
    } else if (codigo == kCodigoVersaoBanco) {
        acrescentar(CarregarTextoParametros(110, { QStringLiteral("|1"), CarregarTexto(124) }));
    } else if (const auto *errado = procurarCodigo(kArquivoErrado, codigo)) {
        acrescentar(CarregarTextoParametros(114,
            { QStringLiteral("|1"),
                caminhoRegistrado(ArquivosCarregados::Arquivo(errado->nome)) }));
    } else if (codigo == kCodigoBancoErrado) {
        const CDadosArquivo *banco
            = m_atualizaPortaris.GetItensAtualizados().Item(QStringLiteral("BD"));
        const QString nome = m_tipoBanco == tbAccess
            ? (banco ? banco->CaminhoInstalado : m_ultimoCaminho)
            : CarregarTexto(124);
        acrescentar(CarregarTextoParametros(114, { QStringLiteral("|1"), nome }));
    } else if (codigo == CodigoAtualizacao::TudoAtual) {
        acrescentar(CarregarTexto(106));
        resultado = true;
    } else if (codigo == CodigoAtualizacao::Atualizado) {
        for (const auto &par : m_atualizaPortaris.GetItensAtualizados().Itens())
            log.GravarDebug(modAtualizador::TextoArquivoAtualizado(par.second), false);
        acrescentar(CarregarTexto(105));
        resultado = true;
    } else {
        // The cipher, webcam, video and fingerprint-reader items' codes and
        // any code not expected: the run failed, and the holder says why.
        acrescentarFalha(log);
    }
    return false;
}

bool CViewController::Atualizar()
{
    m_dialogos.CursorEspera(true);
    CDebug log;
    log.DebugHabilitado(true);
    log.GravaDebug(true);
    m_arquivoLog = CDebug::NomeArquivoAtualizacao(Relogio());
    log.NomeArquivo(m_arquivoLog);

    m_atualizaPortaris.SetCaminhoBancoDados({});
    m_atualizaPortaris.SetCaminhoExePortarisCliente({});
    m_atualizaPortaris.SetCaminhoExePortarisMonitoramento({});
    m_atualizaPortaris.SetCaminhoZarvo2K({});
    m_atualizaPortaris.SetCaminhoZarvoTCP({});
    m_atualizaPortaris.SetCaminhoZarvoTCPLib({});
    m_ultimoPedido = -1;
    m_ultimoCaminho.clear();

    m_mensagem = CarregarTexto(103);
    bool resultado = false;
    while (tratar(m_atualizaPortaris.Atualizar(), resultado, log)) { }
    log.GravarDebug(m_mensagem, false);
    m_dialogos.CursorEspera(false);
    return resultado;
}
