/*
 * Turns pictures into the JPEG bytes a photo row stores and back, leaving the decoding to Qt's
 * image readers.
 */
#include "modDBPicPessoa.h"

#include "mIntelJPEGLibrary.h"

namespace modDBPic {

std::optional<QByteArray> GravarFotoBD(const QImage &imagem, QString *erro)
{
    if (imagem.isNull()) {
        if (erro)
            *erro = QStringLiteral("no picture");
        return std::nullopt;
    }
    // CreateFromPicture answers RGB888, so CodificarJPEG does not draw it again.
    return mIntelJPEGLibrary::CodificarJPEG(
        mIntelJPEGLibrary::CreateFromPicture(imagem), QualidadeFoto, erro);
}

QImage LerFotoBD(const QByteArray &valor)
{
    return ArrayToPicture(valor);
}

QImage ArrayToPicture(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    return QImage::fromData(bytes);
}

} // namespace modDBPic
