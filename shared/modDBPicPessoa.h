#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// One picture between memory and the binary column of a photo row: the column
// holds the whole JPEG file, nothing before or after it. Everything happens in
// memory; no file is made on the way.
namespace modDBPic {

// The quality every stored photo is written at.
inline constexpr int QualidadeFoto = 60;

// The bytes to store for the picture: a JPEG of quality 60 of the picture
// drawn into a 24-bit bitmap of its own size. None when the picture cannot be
// encoded (no picture at all, a failure of the JPEG library); erro says why.
[[nodiscard]] std::optional<QByteArray> GravarFotoBD(const QImage &imagem, QString *erro = nullptr);

// The picture held in a stored value; an empty picture for an empty value or
// bytes no image reader knows.
[[nodiscard]] QImage LerFotoBD(const QByteArray &valor);

// A picture made from the bytes of an image file of any format the image
// readers know (JPEG, BMP, GIF, ICO, PNG ...); an empty picture otherwise.
[[nodiscard]] QImage ArrayToPicture(const QByteArray &bytes);

} // namespace modDBPic
