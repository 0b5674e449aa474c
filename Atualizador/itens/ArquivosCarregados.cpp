#include "ArquivosCarregados.h"

#include <QtGlobal>

namespace {

// The video and capture libraries, the LM reader's files and the Nitgen
// 64-bit part have no build for this system: the updater carries stamped
// stand-ins under their names. The Nitgen COM library is our stand-in for
// the Nitgen SDK, which the programs load as libNBioBSP.so.
constexpr ArquivoCarregado kArquivos[] = {
    { "Portaris.exe", nullptr, "Portaris" },
    { "PortarisMon.exe", nullptr, "PortarisMon" },
    { "Cifrel.dll", "Cifrel.DLL", "libCifrel.so" },
    { "Zarvo.dll", "ZARVO.DLL", "libZarvoCom.so" },
    { "Zarvo2K.dll", "ZARVO2K.DLL", "libZarvo2K.so" },
    { "ZarvoTCP.dll", "ZARVOTCP.DLL", "libZarvoTcp.so" },
    { "Venus.dll", "VENUS.DLL", "libVenus.so" },
    { "NBioBSPCOM.dll", "NBioBSPCOM.dll", "libNBioBSP.so" },
    { "SPL_ASO15.dll", "SPL_ASO15.dll", "libSPL_ASO15.so" },
    { "WebCam.dll", "WebCam.DLL", "libWebCam.so" },
    { "AForge.Video.dll", "AForge.Video.dll", "libAForge.Video.so" },
    { "AForge.Video.DirectShow.dll", "AForge.Video.DirectShow.dll",
        "libAForge.Video.DirectShow.so" },
    { "MORPHO.MORPHOACQUISITION.DLL", "MORPHO.MORPHOACQUISITION.DLL",
        "libMorpho.MorphoAcquisition.so" },
    { "IMAGECOMPRESS.DLL", "IMAGECOMPRESS.dll", "libImageCompress.so" },
    { "MORPHO.MORPHOSMART.DLL", "MORPHO.MORPHOSMART.DLL", "libMorpho.MorphoSmart.so" },
    { "MORPHO_SDK.DLL", "MORPHO_SDK.DLL", "libMorpho_SDK.so" },
    { "MORPHOGLOG.DLL", "MORPHOGLOG.DLL", "libMorphoGLog.so" },
    { "MSO100.DLL", "MSO100.DLL", "libMSO100.so" },
    { "MSO_SPUSB.DLL", "MSO_SPUSB.DLL", "libMSO_SpUsb.so" },
    { "PORTARISUSBLM.EXE", "PORTARISUSBLM.EXE", "PortarisUSBLM" },
};

} // namespace

namespace ArquivosCarregados {

const ArquivoCarregado &De(const QString &nome)
{
    for (const ArquivoCarregado &a : kArquivos) {
        if (nome.compare(QLatin1String(a.nome), Qt::CaseInsensitive) == 0)
            return a;
    }
    qFatal("the updater deploys no file named %s", qPrintable(nome));
}

QString Arquivo(const char *nome)
{
    return QString::fromLatin1(De(QString::fromLatin1(nome)).arquivo);
}

QString Recurso(const char *nome)
{
    return QString::fromLatin1(De(QString::fromLatin1(nome)).recurso);
}

} // namespace ArquivosCarregados
