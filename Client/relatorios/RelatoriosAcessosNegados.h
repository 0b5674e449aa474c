#pragma once

#include "SequenciaRelatorio.h"

#include <MarcasAcessoNegado.h>

#include <QDateTime>
#include <QList>

// The accesses the monitor denied in a period, for the reasons ticked. A
// reason is known by its words in every language the monitor may have
// written the row in, so that a monitor running in English is reported as
// one running in Portuguese.
namespace RelatoriosAcessosNegados {

struct Opcao
{
    qint32 texto; // text id of the list's entry
    MarcasAcessoNegado::Motivo motivo;
};

// The reasons in the order the list shows them.
QList<Opcao> Opcoes();

struct Escolha
{
    QDateTime inicio;
    QDateTime fim;
    // The ticked reasons, in list order.
    QList<MarcasAcessoNegado::Motivo> motivos;
};

enum class Recusa {
    Nenhuma,
    PeriodoInvalido, // the end before the start (equal passes)
    NadaEscolhido,
};

[[nodiscard]] Recusa Conferir(const Escolha &escolha);

// The denials of any ticked reason in the period (bounds at ":00" and
// ":59"), each once, in the order they were written.
platform::relatorio::ComandoHierarquico Comando(const Escolha &escolha);

// The layout with its title, period and caption, and the command.
PedidoRelatorio Pedido(const Escolha &escolha);

} // namespace RelatoriosAcessosNegados
