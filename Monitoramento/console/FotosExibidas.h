#pragma once

#include <ErroBanco.h>

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace platform::database {
class Conexao;
}

// The four photo places of the photo window, without the window: the
// default photos of the last persons who passed at terminals that show
// photos, each for about six seconds of the window's one-second timer. The
// occupied places are always 0 to k: a place that empties moves the younger
// photos up, and a fifth photo drops the oldest one.
class FotosExibidas
{
public:
    static constexpr int kLugares = 4;
    // A photo leaves at the tick that takes it past this many.
    static constexpr int kSegundos = 5;

    struct FotoExibida
    {
        bool Ocupado = false;
        QString Nome;
        QString Cartao;
        QString NomeZarvo;
        int Segundos = 0;
        QByteArray Foto; // as stored: the window makes the picture
    };

    // A person's default photo, with the name and one card of that person.
    struct FotoPessoa
    {
        QString nome;
        QString cartao;
        QByteArray foto;
    };
    // The default photo of an employee (tipoPessoa 0) or a visitor (1): none
    // for a person without a card, without a default photo or whose photo is
    // empty, and for any other kind of person.
    [[nodiscard]] static platform::database::ErroBanco LerFoto(platform::database::Conexao &conexao,
        qint32 tipoPessoa, qint32 codPessoa, std::optional<FotoPessoa> &foto);

    // Places the photo; the place it took, or none when the same card is the
    // newest photo while a place is still free.
    std::optional<int> Incluir(const FotoPessoa &foto, const QString &nomeZarvo);
    // One tick of the timer; true when some photo left (the places moved).
    bool Tique();
    void Limpar();

    const std::array<FotoExibida, kLugares> &Lugares() const { return m_lugares; }

private:
    void compactar();

    std::array<FotoExibida, kLugares> m_lugares;
};
