#include "DireitosCartao.h"

#include <initializer_list>

namespace {

bool NivelEntre(const std::optional<qint32> &nivel, std::initializer_list<qint32> niveis)
{
    if (!nivel)
        return false;
    for (qint32 n : niveis) {
        if (*nivel == n)
            return true;
    }
    return false;
}

} // namespace

bool DireitosCartao::Permitido(Operacao operacao, qint32 nivelOperador, qint32 departamentoOperador,
    const std::optional<Portador> &portador)
{
    // "Consulta" only browses, whatever the holder: its bar is read-only and
    // its take-back button disabled, and a call past them is refused too.
    if (nivelOperador == 4)
        return false;
    // "Usuário" deletes no card at all, not even a free one.
    if (nivelOperador == 1 && operacao == Operacao::Excluir)
        return false;
    if (!portador)
        return true;
    const auto &l = portador->nivel;
    switch (nivelOperador) {
    case 1:
        return operacao == Operacao::DarBaixa;
    case 2:
    case 7:
        if (operacao == Operacao::Gravar)
            return !NivelEntre(l, { 0, 2, 3, 5, 6, 7 });
        if (operacao == Operacao::Excluir)
            return !NivelEntre(l, { 0, 2, 3, 6, 7 });
        return true;
    case 5:
        return operacao != Operacao::Gravar || !NivelEntre(l, { 0, 2, 3, 5, 6, 7 });
    case 3:
        if (operacao == Operacao::DarBaixa)
            return !NivelEntre(l, { 0 });
        return !NivelEntre(l, { 0, 3 });
    case 6: {
        const bool outroDepartamento
            = portador->departamento && *portador->departamento != departamentoOperador;
        return !NivelEntre(l, { 0, 3, 6 }) && !outroDepartamento;
    }
    default:
        return true;
    }
}
