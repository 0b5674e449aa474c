/*
 * Plays one picture file as a camera with the single device index 0. The file is decoded anew at
 * each start, so a file replaced between captures is picked up.
 */
#include "FonteArquivoImagem.h"

#include <QFileInfo>
#include <QImageReader>

FonteArquivoImagem::FonteArquivoImagem(QString arquivo, QObject *parent)
    : FonteImagens(parent)
    , m_arquivo(std::move(arquivo))
{ }

QStringList FonteArquivoImagem::Dispositivos() const
{
    if (!QFileInfo(m_arquivo).isFile())
        return {};
    return { QFileInfo(m_arquivo).fileName() };
}

QList<QSize> FonteArquivoImagem::Resolucoes(int dispositivo) const
{
    if (dispositivo != 0)
        return {};
    // The reader takes the size without decoding the whole picture; a file it cannot read gives an
    // invalid size and so an empty list.
    const QSize tamanho = QImageReader(m_arquivo).size();
    if (!tamanho.isValid())
        return {};
    return { tamanho };
}

bool FonteArquivoImagem::Iniciar(int dispositivo, QSize, QString *motivo)
{
    Parar();
    QImageReader leitor(m_arquivo);
    QImage imagem;
    if (dispositivo != 0 || !leitor.read(&imagem)) {
        if (motivo)
            *motivo = dispositivo != 0 ? QStringLiteral("no such device") : leitor.errorString();
        return false;
    }
    m_imagem = imagem;
    m_iniciada = true;
    // The picture is stored before the signal because a directly connected slot asks for it at
    // once.
    emit NovaImagem();
    return true;
}

void FonteArquivoImagem::Parar()
{
    m_iniciada = false;
    m_imagem = QImage();
}
