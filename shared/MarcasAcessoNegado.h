#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The words by which a denied-access audit row names its reason. The
// monitor writes the row in the language it runs in, so a reason is known by
// its words in each of the four languages; the reasons whose text the
// monitor writes in Portuguese whatever its language carry that text four
// times. Kept beside the decision's texts: a change of one of those texts
// must change its marker here.
namespace MarcasAcessoNegado {

enum class Motivo {
    AntiPassback,
    RotaInvalida,
    ForaDaFaixa, // outside the time zone, or a location without permission
    UsuarioBloqueado,
};

struct Marcas
{
    Motivo motivo;
    // Portuguese, Spanish, English, French: as the monitor writes them.
    std::array<const char *, 4> idiomas;
};

// Every reason, in the order the denied-access report lists them.
const QList<Marcas> &Tabela();

// The distinct words of a reason, in the table's order.
QStringList Padroes(Motivo motivo);

} // namespace MarcasAcessoNegado
