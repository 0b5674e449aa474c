/*
 * Keeps the event-driven terminal library at one version, replacing whatever other version it
 * finds in the library folder. Atualizar needs an installed file and returns 15 without one; a
 * first installation goes through CopiarParaSistemaDLL directly, which Atualizar also uses for the
 * replacement.
 */
#include "CAtualizaZarvo.h"

#include "ArquivosCarregados.h"

namespace {
const char *const kArquivoZarvo = "Zarvo.dll";
constexpr int kZarvoAtual = 12;
constexpr int kZarvoFalha = 13;
constexpr int kZarvoAtualizado = 14;
constexpr int kZarvoNaoEncontrado = 15;
constexpr int kZarvoArquivoErrado = 17;
} // namespace

int CAtualizaZarvo::Atualizar()
{
    const QString arquivo = ArquivosCarregados::Arquivo(kArquivoZarvo);
    m_caminho = pastaSistema() + arquivo;
    m_dados.Nome = arquivo;
    m_dados.CaminhoInstalado = m_caminho;
    if (!m_dados.LerInfoArquivo(m_caminho))
        return kZarvoNaoEncontrado;
    if (nomeArquivo(m_caminho).compare(arquivo, Qt::CaseInsensitive) != 0)
        return kZarvoArquivoErrado;
    if (m_dados.Versao == QLatin1String(VersaoAtual)) {
        m_dados.AtualizadoPara = QString::fromLatin1(VersaoAtual);
        m_dados.TamanhoAtual = m_dados.Tamanho();
        return kZarvoAtual;
    }
    // Older and unknown versions alike: written once, then registered, so
    // that no registration reads a file being written.
    return CopiarParaSistemaDLL() ? kZarvoAtualizado : kZarvoFalha;
}

// The last argument asks for registration after the write; CAtualizaRegistravel passes false there
// for a copy without it.
bool CAtualizaZarvo::CopiarParaSistemaDLL()
{
    return copiarParaSistema(kArquivoZarvo, VersaoAtual, true);
}
