#pragma once

#include "SequenciaRelatorio.h"

#include <modEventos.h>

#include <QDateTime>
#include <QList>

#include <optional>

// The terminal events of a period: every event type, one type, the denied
// accesses together, or the terminal's door opened and closed together;
// oldest first, each with the text of its type in the run's language.
namespace RelatoriosEventos {

// The choices' codes, as the list carries them.
inline constexpr qint32 OpcaoTodos = 0;
inline constexpr qint32 OpcaoAcessoNegado = 12;
inline constexpr qint32 OpcaoZarvoAbertoFechado = 25;

struct Opcao
{
    QString texto;
    qint32 codigo = 0;
};

// The choices in the order the list shows them: sorted by their text.
QList<Opcao> Opcoes(const modEventos::TabelaTiposEventos &tipos);

struct Escolha
{
    QDateTime inicio;
    QDateTime fim;
    // The chosen entry's code; none while nothing is chosen.
    std::optional<qint32> opcao;
};

enum class Recusa {
    Nenhuma,
    PeriodoInvalido, // the start after the end (equal passes)
    NadaEscolhido,
};

[[nodiscard]] Recusa Conferir(const Escolha &escolha);

// The event codes a choice selects; empty for every code.
QList<qint32> Codigos(qint32 opcao);

// The events of the period as the database holds them: type code, time,
// observation and the terminal's description (empty for a terminal not
// registered). The bounds are taken to the minute.
platform::relatorio::ComandoHierarquico Comando(const Escolha &escolha);

// The text a type code prints with: the table's text for a code of 1 to 36
// (empty for a code without a kind), the number itself for any other code,
// nothing for none.
QString TextoTipo(const modEventos::TabelaTiposEventos &tipos, const QVariant &codigo);

// The layout with its period labels ("dd/mm/yyyy Hh:Nn"), and the command.
PedidoRelatorio Pedido(const Escolha &escolha);

// Reads the events forward and hands each on to destino as the layout binds
// it: DataHora, Tipo (the type's text), Observacao and Zarvo.
[[nodiscard]] platform::database::ErroBanco LerEventos(platform::database::Conexao &conexao,
    const modEventos::TabelaTiposEventos &tipos,
    const platform::relatorio::ComandoHierarquico &comando,
    platform::relatorio::ConsumidorNiveis &destino);

// Reads the events forward and lays them out with the type's text in place
// of its code, one row at a time.
[[nodiscard]] platform::database::ErroBanco Documento(platform::database::Conexao &conexao,
    const modEventos::TabelaTiposEventos &tipos,
    const platform::relatorio::ComandoHierarquico &comando,
    const platform::relatorio::Layout &layout,
    const platform::relatorio::ExecucaoRelatorio &execucao,
    platform::relatorio::DocumentoRelatorio &documento);

// The run: the shared sequence over those rows.
DesfechoRelatorio Executar(platform::database::Conexao &conexao,
    const modEventos::TabelaTiposEventos &tipos, const Escolha &escolha,
    IApresentacaoRelatorio &apresentacao, const QDateTime &momento);

} // namespace RelatoriosEventos
