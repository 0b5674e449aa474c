#pragma once

#include <Conexao.h>
#include <Relatorio.h>

#include <QHash>
#include <QStringList>

// The reports' data environment: one named command per report, with the
// levels its layouts bind to, run on the program's one connection. The
// rows of a run are laid out into pages at once and kept with the preview,
// so a preview never depends on a reader staying open, and a later run of
// the same command leaves an open preview as it was. The connection is the
// program's own: no second connection, and no connection text with the
// password in it, is ever made.
class PortarisData
{
public:
    explicit PortarisData(platform::database::Conexao &conexao);

    // The commands and their levels, outermost first (the first bears the
    // command's name).
    static const QHash<QString, QStringList> &Comandos();

    platform::database::Conexao &Conexao() { return m_conexao; }

    // Runs the command (whose levels must bear the names registered for
    // it) through the layout into kept pages. An empty result leaves
    // documento without pages and linhas at 0.
    [[nodiscard]] platform::database::ErroBanco Executar(
        const platform::relatorio::ComandoHierarquico &comando,
        const platform::relatorio::Layout &layout,
        const platform::relatorio::ExecucaoRelatorio &execucao,
        platform::relatorio::DocumentoRelatorio &documento);

    // The last text run on a command, for diagnostics (never values: they
    // are bound apart from it).
    QString UltimoTexto(const QString &comando) const { return m_ultimos.value(comando); }

    // Whether a command bears the registered name and levels.
    static platform::database::ErroBanco Conferir(
        const platform::relatorio::ComandoHierarquico &comando);

private:
    platform::database::Conexao &m_conexao;
    QHash<QString, QString> m_ultimos;
};
