#pragma once

#include "ConfiguracoesVisitantes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class CVisitantes;

// The visits as the visitor window lists them, and the window's own checks
// on them: the period a new visit proposes and the overlap with the other
// rows of the list (those not yet saved included). No widgets: the window
// shows the rows and asks these rules.
class GradeVisitas
{
public:
    // One visit row.
    struct Linha
    {
        QString visitado;
        QString inicio;
        QString fim;
        qint32 codigoVisitado = -1;
        qint32 passouCartao = 0;
        // The stored visit's code, or the number the service gave a visit
        // added since the visitor was loaded.
        qint32 numero = -1;
    };
    // The editor's period, as its boxes show it.
    struct Periodo
    {
        QString inicio;
        QString fim;
    };

    // The visitor's visits in their collection's order.
    static QList<Linha> LinhasDe(const CVisitantes &visitante);
    // A moment as the editor's boxes show it ("dd/mm/yyyy hh:nn").
    static QString Texto(const QDateTime &momento);
    // The period a new visit proposes: one minute before now to now, or to
    // now plus the default duration when defaults are in force.
    static Periodo PeriodoNovo(
        const QDateTime &agora, const std::optional<ConfiguracoesVisitantes::Padroes> &padroes);
    // Whether the editor's period overlaps a row it is compared with: rows
    // to the same visited employee when adding, every other row when
    // changing the row alterando (-1 while adding). Bounds count to the
    // minute. With a row to compare, an unreadable or inverted period is
    // also a conflict; without a selected employee there is none.
    static bool Conflito(const QList<Linha> &linhas, std::optional<qint32> visitado,
        const Periodo &periodo, int alterando);
};
