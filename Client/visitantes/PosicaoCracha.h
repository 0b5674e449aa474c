#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where on the label sheet a visitor badge prints: row and column, asked
// only when the sheet has more than one of them. No widgets.
class PosicaoCracha
{
public:
    enum class Resposta { Aceita, LinhaInvalida, ColunaInvalida, Desistiu };
    struct Resultado
    {
        Resposta resposta = Resposta::Desistiu;
        quint8 linha = 1;
        quint8 coluna = 1;
    };
    // perguntar(true) asks the row, perguntar(false) the column; nullopt
    // is a cancelled box. An answer that is no number from 0 to 255 ends
    // the printing without a message; 0 or one beyond the sheet is
    // invalid.
    static Resultado Perguntar(quint8 linhas, quint8 colunas,
        const std::function<std::optional<QString>(bool linha)> &perguntar);
};
