#include "CAtualizaRegistravel.h"

#include "ArquivosCarregados.h"
#include "CRegistroComponente.h"

const BibliotecaRegistravel CAtualizaRegistravel::Itens[12] = {
    { "cAtualizaNBioBSPCOM", "NBioBSPCOM.dll", "4.8.4.0", 59 },
    { "AtualizarSPL_ASO15", "SPL_ASO15.dll", "1.0.0.1", 65 },
    { "CAForge_Video", "AForge.Video.dll", "2.2.5.0", 70 },
    { "CAForge_VideoDS", "AForge.Video.DirectShow.dll", "2.2.5.0", 70 },
    { "ILMMorphoAquisition", "MORPHO.MORPHOACQUISITION.DLL", "1.2.9.0", 76 },
    { "ILMimageCompress", "IMAGECOMPRESS.DLL", "6.16.0.0", 76 },
    { "ILMMorphoSmart", "MORPHO.MORPHOSMART.DLL", "6.16.0.0", 76 },
    { "ILMMorpho_SDK", "MORPHO_SDK.DLL", "6.16.0.0", 76 },
    { "ILMMorphoGLog", "MORPHOGLOG.DLL", "6.16.0.0", 76 },
    { "ILMMSO100", "MSO100.DLL", "6.16.0.0", 76 },
    { "ILMMSO_SpUsb", "MSO_SPUSB.DLL", "6.16.0.0", 76 },
    { "ILMPortarisUSBLM", "PORTARISUSBLM.EXE", "1.0.0.0", 76 },
};

const BibliotecaRegistravel *CAtualizaRegistravel::Procurar(const QString &classe)
{
    for (const BibliotecaRegistravel &b : Itens) {
        if (classe == QLatin1String(b.classe))
            return &b;
    }
    return nullptr;
}

CAtualizaRegistravel::CAtualizaRegistravel(const BibliotecaRegistravel &biblioteca)
    : m_biblioteca(biblioteca)
{ }

int CAtualizaRegistravel::Atualizar()
{
    const QString arquivo = ArquivosCarregados::Arquivo(m_biblioteca.nome);
    m_caminho = pastaSistema() + arquivo;
    m_dados.Nome = arquivo;
    m_dados.CaminhoInstalado = m_caminho;
    m_dados.AtualizadoPara = QString::fromLatin1(m_biblioteca.versao);
    if (gravarCarga(ArquivosCarregados::Recurso(m_biblioteca.nome), m_caminho) != Escrita::Gravada)
        return 0;
    // A registration the library refuses is logged by the registration and
    // leaves the file in place, as the registration of the older platform
    // did; only a helper that cannot run fails the item.
    // The file now holds the payload's bytes: those are read, not the file.
    return CRegistroComponente::Registrar(m_caminho, m_carga.Dados())
            == CRegistroComponente::Resultado::NaoIniciado
        ? 0
        : m_biblioteca.codigoFeito;
}

bool CAtualizaRegistravel::CopiarParaSistemaDLL()
{
    return copiarParaSistema(m_biblioteca.nome, m_biblioteca.versao, false);
}
