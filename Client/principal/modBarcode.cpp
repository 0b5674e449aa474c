/*
 * Copies the font embedded in the program to a file in the program folder and registers it with Qt
 * from there; removal unregisters it first and then deletes the file. A failed step of the
 * installation is logged and ends it, and the caller is not told.
 */
#include "modBarcode.h"

#include <shared/modGlobal.h>

#include <QFile>
#include <QFontDatabase>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBarcode, "portaris.cli.barcode")

// A resource of a static library must be registered by name, outside any
// namespace.
static bool registrarFonte()
{
    Q_INIT_RESOURCE(FonteCodigoBarras);
    return true;
}

namespace modBarcode {

QString CaminhoFonte()
{
    return modGlobal::CaminhoAplicacao() + QLatin1String(kArquivoFonte);
}

void InstalarFonteCodigoBarras()
{
    // The static local runs the registration once, on the first call, and it must precede the
    // open, which finds no such resource path until then.
    [[maybe_unused]] static const bool registrada = registrarFonte();
    QFile recurso(QString::fromLatin1(kRecursoFonte));
    if (!recurso.open(QIODevice::ReadOnly)) {
        qCWarning(lcBarcode) << "the program carries no bar-code font";
        return;
    }
    const QByteArray fonte = recurso.readAll();
    QFile arquivo(CaminhoFonte());
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || arquivo.write(fonte) != fonte.size()) {
        qCWarning(lcBarcode).noquote()
            << "cannot write the bar-code font:" << arquivo.errorString();
        return;
    }
    // Closing flushes the buffered bytes; the font is registered by file name, so the file must be
    // complete by then.
    arquivo.close();
    if (QFontDatabase::addApplicationFont(arquivo.fileName()) < 0)
        qCWarning(lcBarcode) << "cannot register the bar-code font";
}

void RemoverFonteCodigoBarras()
{
    // The program registers no other font of its own.
    QFontDatabase::removeAllApplicationFonts();
    QFile arquivo(CaminhoFonte());
    if (arquivo.exists() && !arquivo.remove())
        qCWarning(lcBarcode).noquote()
            << "cannot delete the bar-code font:" << arquivo.errorString();
}

} // namespace modBarcode
