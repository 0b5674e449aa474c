/*
 * Checks encoding to JPEG, saving to disk and converting stored pictures. Seeded noise feeds the
 * encoding and saving tests, and figura supplies pictures in several file formats for the
 * conversion. The saving tests first put known bytes under the name, then check the result record
 * and read the file back. Both write only in their own temporary folder, so no test depends on
 * another's files.
 */
#include "../LimitesDeDisco.h"
#include "Fotos.h"
#include "mIntelJPEGLibrary.h"
#include "modAtualizaBD.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

QImage ruido(int largura, int altura)
{
    QImage imagem(largura, altura, QImage::Format_RGB888);
    // The fixed seed makes equal sizes give equal pictures, and noise compresses badly, so a small
    // picture still makes a file large enough for the tests below.
    QRandomGenerator gerador(42);
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x)
            imagem.setPixel(x, y, gerador.generate());
    return imagem;
}

TEST(JPEG, CodificaEQualidadeConta)
{
    EXPECT_TRUE(mIntelJPEGLibrary::IJLDisponivel());
    const QImage imagem = ruido(64, 48);
    const auto q60 = mIntelJPEGLibrary::CodificarJPEG(imagem, 60);
    const auto q100 = mIntelJPEGLibrary::CodificarJPEG(imagem, 100);
    ASSERT_TRUE(q60 && q100);
    // A JPEG stream opens with the bytes FF D8 and closes with FF D9, so the two checks together
    // catch a cut stream.
    EXPECT_TRUE(q60->startsWith("\xFF\xD8"));
    EXPECT_TRUE(q60->endsWith("\xFF\xD9"));
    EXPECT_LT(q60->size(), q100->size());
    EXPECT_EQ(QImage::fromData(*q60, "JPEG").size(), QSize(64, 48));
    // 0 and 101 give an empty optional, while 100 was accepted above: the upper bound is
    // inclusive.
    for (int q : { 0, 101 })
        EXPECT_FALSE(mIntelJPEGLibrary::CodificarJPEG(imagem, q).has_value()) << q;
    EXPECT_FALSE(mIntelJPEGLibrary::CodificarJPEG(QImage(), 60).has_value());
}

// A photo the disk refuses past a file-size limit is said with the system's
// reason, and the file keeps what it held: not a cut JPEG under its name.
TEST(JPEG, APhotoTheDiskRefusesIsSaidAndTheFileKeepsItsContent)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("foto.jpg"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    const QImage imagem = ruido(32, 32);
    // The precondition of the test: the encoded photo must be larger than the 1000 bytes allowed
    // below, or the write would fit and no refusal would happen.
    ASSERT_GT(mIntelJPEGLibrary::CodificarJPEG(imagem, 90)->size(), 1000);
    mIntelJPEGLibrary::ResultadoJPEG r;
    {
        // The limit lasts only for this block, while r is declared outside it so the result can be
        // examined once the limit is gone.
        const teste::ArquivosLimitados limite(1000);
        r = mIntelJPEGLibrary::GravarJPEG(imagem, arquivo, 90);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.descricao.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << r.descricao.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antigo"));
    // Hidden entries are counted too, so a temporary file left beside the photo by the failed save
    // would make this 2.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(JPEG, GravaSubstituindoEOsBytesSaoOsDoArquivo)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("foto.jpg"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
        // Group read is set on the old file so that the check at the end can tell whether the
        // replacement kept its permissions.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    const QImage imagem = ruido(16, 16);
    const auto r = mIntelJPEGLibrary::GravarJPEG(imagem, arquivo, 60);
    ASSERT_TRUE(r.ok) << r.descricao.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Encoding the same picture at the same quality again must give identical bytes, so the file
    // is compared whole and not just by size.
    EXPECT_EQ(f.readAll(), *mIntelJPEGLibrary::CodificarJPEG(imagem, 60));
    EXPECT_EQ(f.permissions() & QFile::ReadGroup, QFile::ReadGroup);

    const auto falha = mIntelJPEGLibrary::GravarJPEG(
        imagem, pasta.filePath(QStringLiteral("nao/existe.jpg")), 60);
    EXPECT_FALSE(falha.ok);
    EXPECT_EQ(falha.numero, mIntelJPEGLibrary::ErroJPEG);
    EXPECT_TRUE(falha.descricao.startsWith(QLatin1String("Failed to save to JPG ")));
}

TEST(JPEG, FotoEmJPEG)
{
    for (const char *formato : { "BMP", "PNG", "JPEG", "ICO" }) {
        const auto jpeg = modAtualizaBD::FotoEmJPEG(figura(formato, 8, 6, Qt::blue));
        ASSERT_TRUE(jpeg.has_value()) << formato;
        const QImage lida = QImage::fromData(*jpeg, "JPEG");
        EXPECT_EQ(lida.size(), QSize(8, 6)) << formato;
        // JPEG is lossy, so pure blue need not come back as 255; the margin allows for that.
        EXPECT_GT(qBlue(lida.pixel(4, 3)), 200) << formato;
    }
    // Qt writes no GIF: one white pixel, as a GIF file holds it.
    const QByteArray gif = QByteArray::fromHex(
        "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
    const auto deGif = modAtualizaBD::FotoEmJPEG(gif);
    ASSERT_TRUE(deGif.has_value());
    EXPECT_EQ(QImage::fromData(*deGif, "JPEG").size(), QSize(1, 1));
    // A transparent picture is drawn over black, as on a new bitmap.
    const auto transparente = modAtualizaBD::FotoEmJPEG(figura("PNG", 8, 6, Qt::transparent));
    ASSERT_TRUE(transparente.has_value());
    // Drawn over white, this pixel would come back near 255; below 20 means black with some room
    // for JPEG loss.
    EXPECT_LT(qGray(QImage::fromData(*transparente, "JPEG").pixel(4, 3)), 20);
    QString erro;
    EXPECT_FALSE(modAtualizaBD::FotoEmJPEG(QByteArray("isto nao e uma figura"), &erro).has_value());
    EXPECT_FALSE(erro.isEmpty());
}

} // namespace
