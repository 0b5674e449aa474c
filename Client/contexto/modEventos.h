#pragma once

#include <QString>

#include <array>

// The kinds of terminal event (Eventos.Tipo, 1 to 36) with their text in the
// run's language, and the image, text colour and list a live event list
// shows them with. The monitor keeps a table of its own with the same codes.
namespace modEventos {

struct DadosTipoEvento
{
    // Index of the kind's image in an event list; 0 for none.
    qint32 Icone = 0;
    // Text colour, RGB with red in the low byte.
    qint32 Cor = 0;
    QString Descricao;
    // 0 an alert, 1 an ordinary event.
    qint32 Lista = 0;
};

inline constexpr int kTiposEventos = 36;

// Indexed by the event code; element 0 is never used.
class TabelaTiposEventos
{
public:
    // The row of a code 1 to 36; std::out_of_range for any other.
    const DadosTipoEvento &operator[](int codigo) const;
    DadosTipoEvento &operator[](int codigo);

private:
    std::array<DadosTipoEvento, kTiposEventos + 1> m_linhas {};
};

// Fills the table with each kind's text in the run's language (after word
// renaming); kinds without a row stay blank.
void CarregarTiposEventos(TabelaTiposEventos &tabela);

} // namespace modEventos
