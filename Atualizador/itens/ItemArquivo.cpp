/*
 * Loads a payload from the program's resources into the item's own reader and writes it, either to
 * a path the item chooses or into the library folder, filling the item's record as the steps
 * succeed.
 */
#include "ItemArquivo.h"

#include "ArquivosCarregados.h"
#include "CInfoSistema.h"
#include "CRegistroComponente.h"

ItemArquivo::Escrita ItemArquivo::gravarCarga(const QString &recurso, const QString &caminho)
{
    if (!m_carga.LerDadosResource(1, recurso))
        return Escrita::NaoLida;
    // Set before the write, so the record holds the new size even when the result is NaoGravada.
    m_dados.TamanhoAtual = m_carga.TamanhoRes();
    return m_carga.GerarArquivo(caminho) ? Escrita::Gravada : Escrita::NaoGravada;
}

QString ItemArquivo::nomeArquivo(const QString &caminho)
{
    // lastIndexOf gives -1 when there is no separator, and mid(0) is then the whole text. For
    // "a/b\c.x" the positions are 1 and 3, so the name is "c.x".
    const qsizetype barra
        = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    return caminho.mid(barra + 1);
}

QString ItemArquivo::pastaSistema()
{
    return CInfoSistema().RetornarDiretorioSystem();
}

bool ItemArquivo::copiarParaSistema(const char *nome, const char *versao, bool registrar)
{
    const QString arquivo = ArquivosCarregados::Arquivo(nome);
    const QString caminho = pastaSistema() + arquivo;
    if (!m_carga.LerDadosResource(1, ArquivosCarregados::Recurso(nome)))
        return false;
    m_dados.Nome = arquivo;
    m_dados.CaminhoInstalado = caminho;
    if (!m_carga.GerarArquivo(caminho))
        return false;
    m_dados.TamanhoAtual = m_carga.TamanhoRes();
    // NaoIniciado is the one result treated as a failure here; the file is already written by
    // then, but AtualizadoPara stays unset.
    if (registrar
        && CRegistroComponente::Registrar(caminho, m_carga.Dados())
            == CRegistroComponente::Resultado::NaoIniciado)
        return false;
    m_dados.AtualizadoPara = QString::fromLatin1(versao);
    return true;
}
