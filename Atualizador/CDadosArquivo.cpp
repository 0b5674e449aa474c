/*
 * Fills the record from one read of the file's version information, and keeps the fields even when
 * the read fails.
 */
#include "CDadosArquivo.h"

#include "CVersionInfo.h"

bool CDadosArquivo::LerInfoArquivo(const QString &caminho)
{
    CVersionInfo info;
    const bool lido = info.GetVersionInfo(caminho);
    CaminhoInstalado = caminho;
    Versao = info.FileVersion();
    m_caminho = info.FilePath();
    m_tamanho = info.FileSize();
    m_versaoProduto = info.ProductVersion();
    m_data = info.FileDate();
    return lido;
}
