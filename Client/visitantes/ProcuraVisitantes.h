#pragma once

#include "CVisitantes.h"

#include <QList>
#include <QString>

class CCadastroVisitantes;

// The visitor search window's rules: the card criterion's number check and
// the list search through the visitor register service. No widgets.
class ProcuraVisitantes
{
public:
    enum class Resposta {
        Encontrou,
        // The card criterion with a text that is no number.
        CartaoInvalido,
        NaoEncontrado,
        Falhou,
    };
    struct Resultado
    {
        Resposta resposta = Resposta::NaoEncontrado;
        QList<VisitantePtr> visitantes;
        qint32 numeroErro = 0;
        QString descricaoErro;
    };

    // Whether a card search text is a number as a whole (the empty text is
    // not).
    static bool CartaoValido(const QString &texto);
    // Drops the characters the search text never takes (the apostrophe and
    // the double quote).
    static QString SemAspas(const QString &texto);
    // Searches by the criterion (a CCadastroVisitantes::Campo) for the text
    // as typed: partial, by name, briefly loaded.
    [[nodiscard]] static Resultado Procurar(
        CCadastroVisitantes &servico, const QString &texto, qint32 criterio);
};
