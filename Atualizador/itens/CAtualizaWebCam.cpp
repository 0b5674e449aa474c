/*
 * Updates the webcam library both in the library folder and where its class is registered.
 * Atualizar finds the registered copy, has CopiarParaSistemaDLL write and register the library
 * folder's, then writes the registered one if it is another file. The result hangs on the
 * registered copy, and only a success reaches the item's log.
 */
#include "CAtualizaWebCam.h"

#include "ArquivosCarregados.h"
#include "Components.h"
#include "modAtualizador.h"

#include <QFileInfo>

namespace {
const char *const kArquivoWebCam = "WebCam.dll";
constexpr int kWebCamFalha = 69;
constexpr int kWebCamAtualizado = 70;
constexpr int kWebCamNaoEncontrado = 71;
constexpr int kWebCamArquivoErrado = 73;

// Canonical paths resolve links, so two spellings of one file match. The path is empty for a
// missing file, and the test on it keeps two missing files from counting as the same.
bool mesmoArquivo(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
} // namespace

CAtualizaWebCam::CAtualizaWebCam(const QDateTime &criacao)
{
    m_log.DebugHabilitado(true);
    m_log.GravaDebug(true);
    m_log.NomeArquivo(CDebug::NomeArquivoAtualizacao(criacao));
}

int CAtualizaWebCam::Atualizar()
{
    if (m_caminho.isEmpty()) {
        if (const auto registrada = platform::Components().find(QString::fromLatin1(ProgId)))
            m_caminho = registrada->library;
    }
    m_dados.Nome = ArquivosCarregados::Arquivo(kArquivoWebCam);
    m_dados.CaminhoInstalado = m_caminho;
    if (m_caminho.isEmpty() || !m_dados.LerInfoArquivo(m_caminho))
        return kWebCamNaoEncontrado;
    if (nomeArquivo(m_caminho).compare(m_dados.Nome, Qt::CaseInsensitive) != 0)
        return kWebCamArquivoErrado;
    // The record is put back after the copy, so the log text shows what was read from the
    // registered file, whatever the copying left in m_dados.
    const CDadosArquivo antes = m_dados;
    const QString sistema = pastaSistema() + m_dados.Nome;
    const bool copiado = CopiarParaSistemaDLL();
    m_dados = antes;
    m_dados.AtualizadoPara = QString::fromLatin1(Versao);
    // Each file is written once: the registered copy again only when it is
    // not the one just written and registered.
    if (copiado && mesmoArquivo(m_caminho, sistema)) {
        // No second write took place, so the new size is taken from the payload.
        m_dados.TamanhoAtual = m_carga.TamanhoRes();
    } else if (gravarCarga(ArquivosCarregados::Recurso(kArquivoWebCam), m_caminho)
        != Escrita::Gravada) {
        return kWebCamFalha;
    }
    m_log.GravarDebug(modAtualizador::TextoArquivoAtualizado(m_dados), false);
    return kWebCamAtualizado;
}

bool CAtualizaWebCam::CopiarParaSistemaDLL()
{
    return copiarParaSistema(kArquivoWebCam, Versao, true);
}
