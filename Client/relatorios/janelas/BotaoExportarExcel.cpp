#include "BotaoExportarExcel.h"

#include <shared/CFileDialog.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <VigiaLeitura.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

namespace {

// While an export runs: the windows answer (painted, moved), the operator's
// input is held from them, and Escape or closing the dialog stops the
// export, as it stops a report's run.
class ParadaDaExportacao : public QObject
{
public:
    explicit ParadaDaExportacao(QDialog *dialogo)
        : m_dialogo(dialogo)
    {
        QCoreApplication::instance()->installEventFilter(this);
        m_desde.start();
    }

    // For the VigiaLeitura: whether the export goes on.
    bool continuar()
    {
        if (!m_pedida && m_desde.elapsed() >= platform::database::VigiaLeitura::IntervaloMs) {
            QCoreApplication::processEvents();
            m_desde.start();
        }
        return !m_pedida;
    }

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape)
                m_pedida = true;
            return true;
        case QEvent::Close:
            if (alvo == m_dialogo)
                m_pedida = true;
            return alvo == m_dialogo;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

private:
    QDialog *m_dialogo;
    QElapsedTimer m_desde;
    bool m_pedida = false;
};

} // namespace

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
    ExportacaoRelatorio::Resultado r;
    {
        // From the bar on, the export's reads and writes with the window
        // answering, and stopped where the operator stops them (nothing
        // written then).
        ParadaDaExportacao parada(m_dialogo);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const ExportacaoRelatorio::Definicao d = definicao();
        const platform::database::VigiaLeitura vigia([&parada] { return parada.continuar(); });
        r = ExportacaoRelatorio::FormatoDoNome(dialogo.FileName(), dialogo.FilterIndex())
                == ExportacaoRelatorio::Formato::Planilha
            ? ExportacaoRelatorio::ExportarXLS(conexao, d, dialogo.FileName())
            : ExportacaoRelatorio::ExportarCSV(conexao, d, dialogo.FileName());
        // Stopped in any of its steps (the rows' count included): nothing
        // was written, and nothing failed.
        if (!r.ok && vigia.parou())
            r.parado = true;
    }
    QApplication::restoreOverrideCursor();
    if (r.parado) {
        pgbExportarXLS->hide();
        m_dialogo->adjustSize();
        return;
    }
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
