#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// The JPEG writer the programs store photos with (libjpeg-turbo): every photo
// in the database is a JPEG of the quality the callers pass (60).
namespace mIntelJPEGLibrary {

// The error number the writer reports its failures with.
inline constexpr int ErroJPEG = 26001;

struct [[nodiscard]] ResultadoJPEG
{
    bool ok = true;
    int numero = 0; // ErroJPEG on failure
    QString descricao; // "Failed to save to JPG " and the library's reason
};

// True when the JPEG library can make a compressor.
bool IJLDisponivel();

// The picture as the 24-bit bitmap the writer encodes: the picture's size,
// drawn over black where it is transparent (a new bitmap is all zero).
QImage CreateFromPicture(const QImage &figura);

// The bytes of the JPEG file that GravarJPEG would write; empty on failure
// (erro says why). qualidade 1..100.
std::optional<QByteArray> CodificarJPEG(
    const QImage &imagem, int qualidade, QString *erro = nullptr);

// Writes the picture as a JPEG file of that quality, replacing a file of that
// name and keeping the replaced file's permissions and modification time.
ResultadoJPEG GravarJPEG(const QImage &imagem, const QString &arquivo, int qualidade);

} // namespace mIntelJPEGLibrary
