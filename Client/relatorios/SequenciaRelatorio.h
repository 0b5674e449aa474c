#pragma once

#include "PortarisData.h"

#include <QDateTime>
#include <QList>

#include <functional>

// What a report run shows the operator, apart from its messages (which go
// through the program's message box): the hourglass and the preview. The
// program implements it with the window system; tests record it.
class IApresentacaoRelatorio
{
public:
    virtual ~IApresentacaoRelatorio() = default;
    virtual void Ampulheta(bool ligada) = 0;
    // Shows the pages in a preview that is not modal and returns at once;
    // the preview Andamento opened, when it did, takes them.
    virtual void Mostrar(platform::relatorio::DocumentoRelatorio &&documento) = 0;
    // Called after each page a run lays out, the first before the run reads
    // on: a screen that shows a run as it comes opens its preview at the
    // first page (sharing documento's pages) and lets the operator move
    // through those laid out while the rest are. False: the operator closed
    // that preview (or the program did); the run stops, nothing more is
    // shown, and the caller stays as it was, its choices kept.
    virtual bool Andamento(const platform::relatorio::DocumentoRelatorio &documento)
    {
        (void)documento;
        return true;
    }
    // Called while the run waits on the database for rows (the server
    // sorting what the first page needs, most of all), every few tens of
    // milliseconds: a screen keeps its windows answering meanwhile. False:
    // the operator stopped the run there; it ends at once, as when he closes
    // the preview, its statement cancelled on the server.
    virtual bool Aguardar() { return true; }
    // The run failed after Andamento showed its first page, or was stopped
    // while it waited: that preview goes (before the error is shown).
    virtual void Abandonar() { }
};

// One run of a report as a caller asks for it.
struct PedidoRelatorio
{
    platform::relatorio::ComandoHierarquico comando;
    // The layout as created (caption and fixed labels in the run's
    // language); the run fills the labels and settings below into it.
    platform::relatorio::Layout layout;
    struct Rotulo
    {
        QString secao;
        QString controle;
        QString texto;
    };
    QList<Rotulo> rotulos;
    // Text boxes' texts for an empty value (secao, controle, texto).
    QList<Rotulo> textosNulos;
    // The message of an empty result and its title, by text id.
    qint32 textoVazio = 0;
    qint32 tituloVazio = 1;
    // The same as they stand, for a dialog that is not translated; they
    // take the place of the ids when set.
    QString textoVazioFixo;
    QString tituloVazioFixo;
    // A report shown whatever the number of rows: no empty-result message.
    bool mostrarVazio = false;
    // The command's detail rows the report lists; the others only make the
    // groups above them (which stay, if need be with no row under them).
    // None: every row.
    std::function<bool(const platform::relatorio::LinhaNivel &linha)> listarDetalhe;
};

// Reads a run's rows into destino: the command's, less the detail rows that
// listar (when given) leaves out.
[[nodiscard]] platform::database::ErroBanco LerLinhas(platform::database::Conexao &conexao,
    const platform::relatorio::ComandoHierarquico &comando,
    const std::function<bool(const platform::relatorio::LinhaNivel &linha)> &listar,
    platform::relatorio::ConsumidorNiveis &destino);

// Writes the run's labels and empty-value texts into its layout.
void PreencherLayout(PedidoRelatorio &pedido);

enum class DesfechoRelatorio {
    Mostrado, // the preview is open
    Vazio, // the empty-result message was shown, nothing else
    Falhou, // the error was shown; the caller stays usable
    Interrompido, // stopped by the operator (its preview closed, or Aguardar said so)
};

// The run sequence every report shares: the hourglass from the start; the
// layout's labels filled; the command run on the data environment; an
// empty result shows its message (information icon, OK) and opens nothing;
// otherwise the preview is shown. A database error shows text 3612 with the
// error's description under the program's name with the error icon,
// restores the pointer and changes nothing else.
DesfechoRelatorio ExecutarRelatorio(PortarisData &dados, PedidoRelatorio pedido,
    IApresentacaoRelatorio &apresentacao, const QDateTime &momento);

// Lays a run's layout out into kept pages; a report whose rows are not a
// command's as they stand (the events, whose type codes become texts) gives
// its own.
using GeradorDocumento
    = std::function<platform::database::ErroBanco(const platform::relatorio::Layout &layout,
        const platform::relatorio::ExecucaoRelatorio &execucao,
        platform::relatorio::DocumentoRelatorio &documento)>;

// Lays a layout out into kept pages over the rows that ler hands on to the
// paginator it is given: a report whose rows are not a command's as they
// stand reads them through a consumer of its own.
[[nodiscard]] platform::database::ErroBanco DocumentoDeLinhas(
    const platform::relatorio::Layout &layout,
    const platform::relatorio::ComandoHierarquico &comando,
    const platform::relatorio::ExecucaoRelatorio &execucao,
    platform::relatorio::DocumentoRelatorio &documento,
    const std::function<platform::database::ErroBanco(platform::relatorio::ConsumidorNiveis &)>
        &ler);

// The same sequence with the pages laid out by gerar (pedido.comando is not
// read).
DesfechoRelatorio ExecutarRelatorio(PedidoRelatorio pedido, const GeradorDocumento &gerar,
    IApresentacaoRelatorio &apresentacao, const QDateTime &momento);
