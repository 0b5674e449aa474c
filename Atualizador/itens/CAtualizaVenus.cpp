/*
 * Writes the carried file only when the process runs as 32-bit on a 64-bit system; otherwise it
 * returns the same code as after a successful write.
 */
#include "CAtualizaVenus.h"

#include "ArquivosCarregados.h"
#include "modAtualizador.h"

namespace {
const char *const kArquivoVenus = "Venus.dll";
constexpr int kVenusFeito = 53;
constexpr int kVenusArquivoErrado = 50;
} // namespace

int CAtualizaVenus::Atualizar()
{
    const QString arquivo = ArquivosCarregados::Arquivo(kArquivoVenus);
    if (m_caminho.isEmpty())
        m_caminho = pastaSistema() + arquivo;
    m_dados.Nome = arquivo;
    m_dados.CaminhoInstalado = m_caminho;
    // Name and path are set before this return, so the record is filled even when nothing is
    // written.
    if (!modAtualizador::ProcessoEmWow64())
        return kVenusFeito;
    if (nomeArquivo(m_caminho).compare(arquivo, Qt::CaseInsensitive) != 0)
        return kVenusArquivoErrado;
    m_dados.AtualizadoPara = QString::fromLatin1(Versao);
    return gravarCarga(ArquivosCarregados::Recurso(kArquivoVenus), m_caminho) == Escrita::Gravada
        ? kVenusFeito
        : 0;
}
