#pragma once

#include "FonteImagens.h"

// A picture file as a camera: one device named after the file, one size (the
// picture's own); every started capture shows that picture. For tests and
// for sites that take photos with another program.
class FonteArquivoImagem : public FonteImagens
{
    Q_OBJECT

public:
    explicit FonteArquivoImagem(QString arquivo, QObject *parent = nullptr);

    QStringList Dispositivos() const override;
    QList<QSize> Resolucoes(int dispositivo) const override;
    [[nodiscard]] bool Iniciar(int dispositivo, QSize resolucao, QString *motivo) override;
    void Parar() override;
    QImage UltimaImagem() const override { return m_imagem; }

    bool Iniciada() const { return m_iniciada; }

private:
    QString m_arquivo;
    QImage m_imagem;
    bool m_iniciada = false;
};
