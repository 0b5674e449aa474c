/*
 * Encodes pictures as JPEG with libjpeg, into memory or into a file. GravarJPEG takes its bytes
 * from CodificarJPEG, which redraws the picture through CreateFromPicture unless it is already
 * 24-bit RGB and then runs comprimir. A fatal libjpeg error jumps from sairComErro back into
 * comprimir, which answers false, and its text reaches the caller through ErroLibjpeg. The target
 * file is touched only after the encoding has succeeded.
 */
#include "mIntelJPEGLibrary.h"

#include <EscritaInteira.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace mIntelJPEGLibrary {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
struct ErroLibjpeg
{
    // Must stay the first member: libjpeg hands back a pointer to this part, and sairComErro casts
    // it to the whole ErroLibjpeg.
    jpeg_error_mgr padrao;
    std::jmp_buf retorno;
    char mensagem[JMSG_LENGTH_MAX];
};

void sairComErro(j_common_ptr info)
{
    auto *erro = reinterpret_cast<ErroLibjpeg *>(info->err);
    (*info->err->format_message)(info, erro->mensagem);
    std::longjmp(erro->retorno, 1);
}

ResultadoJPEG falha(const QString &motivo)
{
    return { false, ErroJPEG, QStringLiteral("Failed to save to JPG ") + motivo };
}

// Kept out of the function with setjmp, so no object with a destructor lives
// across the jump.
bool comprimir(const QImage &rgb, int qualidade, unsigned char **saida, unsigned long *tamanho,
    ErroLibjpeg &erro)
{
    jpeg_compress_struct info {};
    info.err = jpeg_std_error(&erro.padrao);
    erro.padrao.error_exit = sairComErro;
    // Set before the first library call that can fail; a later error lands here with a nonzero
    // value, and the half-built compressor is released.
    if (setjmp(erro.retorno)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, saida, tamanho);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after them
    // because they would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, qualidade, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are fetched one at a time because QImage pads them to four bytes: 5 pixels take 15
        // bytes, but the next row starts at 16.
        JSAMPROW linha
            = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &linha, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool IJLDisponivel()
{
    jpeg_compress_struct info {};
    jpeg_error_mgr erro {};
    info.err = jpeg_std_error(&erro);
    jpeg_create_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

QImage CreateFromPicture(const QImage &figura)
{
    QImage dib(figura.size(), QImage::Format_RGB888);
    dib.fill(Qt::black);
    QPainter pintor(&dib);
    pintor.drawImage(0, 0, figura);
    pintor.end();
    return dib;
}

std::optional<QByteArray> CodificarJPEG(const QImage &imagem, int qualidade, QString *erro)
{
    if (imagem.isNull() || qualidade < 1 || qualidade > 100) {
        if (erro)
            *erro = imagem.isNull() ? QStringLiteral("no picture")
                                    : QStringLiteral("quality outside 1 to 100");
        return std::nullopt;
    }
    const QImage rgb
        = imagem.format() == QImage::Format_RGB888 ? imagem : CreateFromPicture(imagem);
    unsigned char *saida = nullptr;
    unsigned long tamanho = 0;
    ErroLibjpeg erroJpeg {};
    const bool ok = comprimir(rgb, qualidade, &saida, &tamanho, erroJpeg);
    std::optional<QByteArray> bytes;
    if (ok)
        bytes = QByteArray(reinterpret_cast<const char *>(saida), static_cast<qsizetype>(tamanho));
    else if (erro)
        *erro = QString::fromLocal8Bit(erroJpeg.mensagem);
    // The QByteArray made above is a copy, so the buffer libjpeg allocated with malloc is released
    // here.
    std::free(saida);
    return bytes;
}

ResultadoJPEG GravarJPEG(const QImage &imagem, const QString &arquivo, int qualidade)
{
    QString motivo;
    const auto bytes = CodificarJPEG(imagem, qualidade, &motivo);
    if (!bytes)
        return falha(motivo);
    const QFileInfo antes(arquivo);
    const bool existia = antes.exists();
    // Read before the write, which gives the file a new time.
    const QDateTime modificado = antes.lastModified();
    if (const auto falhou = platform::EscritaInteira::gravarArquivo(arquivo, *bytes))
        return falha(falhou->motivo);
    if (existia) {
        QFile escrito(arquivo);
        escrito.setPermissions(antes.permissions());
        if (escrito.open(QIODevice::ReadWrite))
            escrito.setFileTime(modificado, QFileDevice::FileModificationTime);
    }
    return {};
}

} // namespace mIntelJPEGLibrary
