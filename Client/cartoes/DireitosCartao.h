#pragma once

#include <QtGlobal>

#include <optional>

// Who may change, delete or take back a card held by an employee, by the
// operator's level against the holder's. The holder is the employee that
// holds the card (none for a free card or a visitor's); a holder who is no
// operator has no level, and a holder without a department is of no other
// department. Every route to these operations asks this, not only the
// buttons the window enables.
class DireitosCartao
{
public:
    enum class Operacao { Gravar, Excluir, DarBaixa };

    struct Portador
    {
        std::optional<qint32> nivel;
        std::optional<qint32> departamento;
    };

    [[nodiscard]] static bool Permitido(Operacao operacao, qint32 nivelOperador,
        qint32 departamentoOperador, const std::optional<Portador> &portador);
};
