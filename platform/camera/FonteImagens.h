#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

// Where the capture dialog takes its pictures from: a camera of the machine,
// or a picture file standing in for one. A source holds no device until
// Iniciar and lets it go at Parar.
class FonteImagens : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~FonteImagens() override = default;

    // The devices the operator can choose from, by name.
    virtual QStringList Dispositivos() const = 0;
    // The picture sizes a device offers, largest first.
    virtual QList<QSize> Resolucoes(int dispositivo) const = 0;
    // Starts showing pictures of that device at that size; false with motivo
    // when the device cannot be opened.
    [[nodiscard]] virtual bool Iniciar(int dispositivo, QSize resolucao, QString *motivo) = 0;
    virtual void Parar() = 0;
    // The newest picture; empty before the first one came.
    virtual QImage UltimaImagem() const = 0;

signals:
    // A new picture came (the dialog's preview follows it).
    void NovaImagem();
};

// The sources the machine offers now.
using FabricaFonte = std::function<std::unique_ptr<FonteImagens>()>;
