#include "BotaoExportarExcel.h"

#include <shared/CFileDialog.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>

BotaoExportarExcel::BotaoExportarExcel(QDialog *dialogo, QBoxLayout *botoes, QBoxLayout *base)
    : btnExportarExcel(new QPushButton(QStringLiteral("Exportar Excel"), dialogo))
    , pgbExportarXLS(new QProgressBar(dialogo))
    , m_dialogo(dialogo)
{
    btnExportarExcel->setObjectName(QStringLiteral("btnExportarExcel"));
    btnExportarExcel->setAutoDefault(false);
    // Enabled with the dialog's OK.
    btnExportarExcel->setEnabled(false);
    pgbExportarXLS->setObjectName(QStringLiteral("pgbExportarXLS"));
    pgbExportarXLS->setTextVisible(false);
    pgbExportarXLS->hide();
    botoes->addWidget(btnExportarExcel);
    base->addWidget(pgbExportarXLS);
}

QString BotaoExportarExcel::Motivo(const ExportacaoRelatorio::Resultado &resultado)
{
    // No row is said by the fixed text alone, as it always was.
    if (resultado.semLinhas)
        return {};
    // Under the fixed text, the reason with the place that failed.
    return QStringLiteral("\r\n\r\n")
        + (resultado.linhasDemais > 0 ? ExportacaoRelatorio::MensagemLinhasDemais(resultado)
                                      : resultado.erro);
}

void BotaoExportarExcel::Exportar(platform::database::Conexao &conexao,
    const std::function<bool()> &pode,
    const std::function<ExportacaoRelatorio::Definicao()> &definicao)
{
    if (!pode())
        return;
    CFileDialog dialogo;
    // The workbook is an OOXML file, so its filter names .xlsx.
    dialogo.Filter(QStringLiteral("Arquivos excel (*.xlsx)|*.xlsx|Arquivos CSV (*.csv)|*.csv"));
    dialogo.FilterIndex(1);
    // A save: the operator is asked before a file is replaced, the file the
    // export writes (its name with the extension the filter gives it).
    // A name typed with its extension is written as what it names, under
    // that name, whichever filter was shown.
    dialogo.ArquivoGravado([](const QString &escolhido, qint32 filtro) {
        return ExportacaoRelatorio::FormatoDoNome(escolhido, filtro)
                == ExportacaoRelatorio::Formato::Planilha
            ? ExportacaoRelatorio::NomePlanilha(escolhido)
            : ExportacaoRelatorio::NomeCsv(escolhido);
    });
    if (!dialogo.ShowSave() || dialogo.FileName().isEmpty())
        return;

    // The rows are read forward, their number unknown until the end: the
    // bar shows that the export is running.
    pgbExportarXLS->setRange(0, 0);
    pgbExportarXLS->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const ExportacaoRelatorio::Definicao d = definicao();
    const ExportacaoRelatorio::Resultado r
        = ExportacaoRelatorio::FormatoDoNome(dialogo.FileName(), dialogo.FilterIndex())
            == ExportacaoRelatorio::Formato::Planilha
        ? ExportacaoRelatorio::ExportarXLS(conexao, d, dialogo.FileName())
        : ExportacaoRelatorio::ExportarCSV(conexao, d, dialogo.FileName());
    QApplication::restoreOverrideCursor();
    if (!r.ok)
        qWarning("export to %s failed: %s", qUtf8Printable(r.arquivo), qUtf8Printable(r.erro));
    QString texto = modInternacional::CarregarTexto(r.ok ? 13587 : 13588);
    if (r.ok && r.linhasComPerda > 0)
        texto += QStringLiteral("\r\n\r\n") + ExportacaoRelatorio::MensagemPerda(r);
    else if (!r.ok)
        texto += Motivo(r);
    (void)modGlobal::ExibirMensagem(texto,
        r.ok ? (r.linhasComPerda > 0 ? modGlobal::vbExclamation : modGlobal::vbInformation)
             : modGlobal::vbCritical,
        std::nullopt, QString(), -1);
    pgbExportarXLS->hide();
    m_dialogo->adjustSize();
}
