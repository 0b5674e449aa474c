#pragma once

#include <ArquivoExportacao.h>
#include <ErroBanco.h>

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace platform::database {
class Conexao;
}

// The batch export of access records (tickets): the tickets of a period,
// of the layout's persons, types, terminals and locations, appended to the
// layout's file, every one or each person's first and last of each day.
// The lines of a run go to a temporary file beside the target first and
// reach the target only when the whole run succeeded, so that a failed run
// leaves the file as it was and a second try does not write them twice; a
// run ended during its append is cut back by the next (AnexoInteiro).
class ExportarBilhetes
{
public:
    // The layouts offered: every one but the monitor's automatic layout
    // (Automatico 1; a layout without the value is not automatic).
    struct Arquivo
    {
        qint64 codigo = 0;
        QString descricao;
    };
    struct ListaArquivos
    {
        QList<Arquivo> arquivos;
        // The automatic layout was left out.
        bool automatico = false;
        platform::database::ErroBanco erro;
    };
    [[nodiscard]] static ListaArquivos Listar(platform::database::Conexao &conexao);
    // With an empty list, the message the window closes with: 3417 when
    // only the automatic layout exists, else 3414.
    static std::optional<qint32> MensagemListaVazia(const ListaArquivos &lista);

    enum class Desfecho {
        Exportado, // lines written
        NadaExportado, // the run succeeded without a line
        SemArquivo, // no layout chosen; nothing read
        PeriodoInvalido, // start after end; nothing read
        ArquivoNaoAberto, // the target cannot be opened; nothing written
        Erro, // any other failure; the target as it was
    };
    struct Resultado
    {
        Desfecho desfecho = Desfecho::Erro;
        qint32 linhas = 0;
        // What failed, for the debug trace.
        QString detalhe;
    };
    struct Pedido
    {
        std::optional<qint64> codArquivo;
        QDate inicio;
        QDate fim;
    };
    [[nodiscard]] static Resultado Executar(
        platform::database::Conexao &conexao, const Pedido &pedido, const TextosExportacao &textos);
    // The run itself over the tickets from desde up to, not including, ate
    // (the first-and-last mode still takes each day apart).
    [[nodiscard]] static Resultado ExecutarPeriodo(platform::database::Conexao &conexao,
        qint64 codArquivo, const QDateTime &desde, const QDateTime &ate,
        const TextosExportacao &textos);

    // The select of one pass, the tickets of a person kind in a period, in
    // the pass's order; its values are the period's two bounds (the first
    // moment in, the first moment out) then the layout's ValoresCondicoes.
    enum class Passagem { Todas, Primeiras };
    static QString Consulta(
        const ArquivoExportacao &arquivo, TipoPessoaExportada tipo, Passagem passagem);
    static QVariantList Valores(
        const ArquivoExportacao &arquivo, const QDateTime &desde, const QDateTime &ate);
};
