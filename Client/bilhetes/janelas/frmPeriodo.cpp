/*
 * Asks for an export layout and a period and runs ExportarBilhetes over them. The constructor
 * reads the layouts into m_lista and fills the combo; showEvent looks at that same list and, if
 * there is a message for it, schedules fecharSemArquivos to show it and close the dialog.
 * Otherwise cmdExportar_Click builds a Pedido from the fields, runs the export synchronously and
 * turns its Desfecho into a message, a focus change or the closing of the dialog. Checking the
 * request is left to ExportarBilhetes, so the window sends even an incomplete one.
 */
#include "frmPeriodo.h"

#include "IContextoCadastro.h"
#include "TextosBotoes.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"

#include <shared/modGlobal.h>

#include "CampoData.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qint32 kTituloExportar = 3401;
constexpr qint32 kArquivo = 3402;
constexpr qint32 kDataInicio = 3403;
constexpr qint32 kDataFim = 3404;
constexpr qint32 kBotaoExportar = 3405;
constexpr qint32 kSelecioneArquivo = 3406;
constexpr qint32 kPeriodoInvalido = 3407;
constexpr qint32 kTituloExportacao = 3408;
constexpr qint32 kErroAbrir = 3410;
constexpr qint32 kExportados = 3411;
constexpr qint32 kNadaNoPeriodo = 3412;
constexpr qint32 kErroExportacao = 3413;

// The fixed text, and under it why (the file and the system's reason), as
// the other export boxes say it.
QString comMotivo(qint32 texto, const QString &motivo)
{
    const QString fixo = modInternacional::CarregarTexto(texto);
    return motivo.isEmpty() ? fixo : fixo + QStringLiteral("\r\n\r\n") + motivo;
}

} // namespace

frmPeriodo::frmPeriodo(IContextoCadastro &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmPeriodo"));
    Label1 = new QLabel(this);
    cboArquivos = new QComboBox(this);
    cboArquivos->setObjectName(QStringLiteral("cboArquivos"));
    cboArquivos->setEditable(false);
    cboArquivos->setMinimumWidth(260);
    Label2 = new QLabel(this);
    dtpInicio = CriarCampoData(this, "dtpInicio");
    Label3 = new QLabel(this);
    dtpFim = CriarCampoData(this, "dtpFim");
    cmdExportar = new QPushButton(this);
    cmdExportar->setObjectName(QStringLiteral("cmdExportar"));
    // Enter runs the export from any field, and the Cancel button gives up its auto-default so
    // that it does not take Enter over when it has the focus.
    cmdExportar->setDefault(true);
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);

    auto *coluna = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(cboArquivos, 0, 1, 1, 3);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(dtpInicio, 1, 1);
    grade->addWidget(Label3, 1, 2);
    grade->addWidget(dtpFim, 1, 3);
    coluna->addLayout(grade);
    coluna->addSpacing(8);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdExportar);
    botoes->addWidget(cmdCancelar);
    coluna->addLayout(botoes);
    // Ties the dialog to its layout's size hint: it grows with longer translations but the
    // operator cannot resize it.
    coluna->setSizeConstraint(QLayout::SetFixedSize);

    modInternacional::DefinirTag(*this, kTituloExportar);
    modInternacional::DefinirTag(*Label1, kArquivo);
    modInternacional::DefinirTag(*Label2, kDataInicio);
    modInternacional::DefinirTag(*Label3, kDataFim);
    modInternacional::DefinirTag(*cmdExportar, kBotaoExportar);
    modInternacional::DefinirTag(*cmdCancelar, kCancelar);
    modInternacional::TraduzirFormulario(*this);

    // Read once and kept, because showEvent and fecharSemArquivos judge the same result later. A
    // failure is only logged here, as no window is up yet to carry a message.
    m_lista = ExportarBilhetes::Listar(m_contexto.Conexao());
    if (!m_lista.erro.ok())
        qWarning().noquote() << "export layouts not read:" << m_lista.erro.mensagem;
    for (const auto &a : m_lista.arquivos)
        cboArquivos->addItem(a.descricao, a.codigo);
    // No layout is preselected, so exporting without choosing one reaches the SemArquivo outcome
    // instead of silently using the first.
    cboArquivos->setCurrentIndex(-1);

    // The period starts as the current month so far: on 17 March it runs from 1 to 17 March. Today
    // comes from the policy's clock rather than from the machine's directly.
    const QDate hoje = m_contexto.Politica().Agora().date();
    dtpInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
    dtpFim->setDate(hoje);

    connect(cmdExportar, &QPushButton::clicked, this, &frmPeriodo::cmdExportar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPeriodo::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Once the window is up, so that the message stands over it.
    if (ExportarBilhetes::MensagemListaVazia(m_lista))
        QMetaObject::invokeMethod(this, &frmPeriodo::fecharSemArquivos, Qt::QueuedConnection);
}

// Runs from the event queue, so things may have changed since it was scheduled. The visibility
// test drops the call if the dialog was closed meanwhile, or if a second showing queued it twice.
void frmPeriodo::fecharSemArquivos()
{
    const auto mensagem = ExportarBilhetes::MensagemListaVazia(m_lista);
    if (!mensagem || !isVisible())
        return;
    modGlobal::ExibirMensagem(
        modInternacional::CarregarTexto(*mensagem), modGlobal::vbExclamation, windowTitle());
    reject();
}

// Sends the request and answers its outcome. Of all the outcomes only Exportado closes the dialog;
// the others return with the fields as they were, so that the operator can correct and repeat.
void frmPeriodo::cmdExportar_Click()
{
    // Enter can trigger the button while a date is still being typed; moving the focus makes the
    // date field settle its value before it is read below.
    cmdExportar->setFocus();
    ExportarBilhetes::Pedido pedido;
    // With nothing chosen, codArquivo keeps the default of Pedido, which is how the export learns
    // that no layout was given.
    if (cboArquivos->currentIndex() >= 0)
        pedido.codArquivo = cboArquivos->currentData().toLongLong();
    pedido.inicio = dtpInicio->date();
    pedido.fim = dtpFim->date();

    // The wait cursor is application-wide and stacked, so it needs exactly one restore. That comes
    // before the switch, or the message boxes would open under the hourglass.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportarBilhetes::Resultado r
        = ExportarBilhetes::Executar(m_contexto.Conexao(), pedido, TextosExportacao::Carregar());
    QGuiApplication::restoreOverrideCursor();

    const QString tituloExportar = modInternacional::CarregarTexto(kTituloExportar);
    const QString tituloExportacao = modInternacional::CarregarTexto(kTituloExportacao);
    switch (r.desfecho) {
    case ExportarBilhetes::Desfecho::SemArquivo:
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kSelecioneArquivo),
            modGlobal::vbExclamation, windowTitle());
        cboArquivos->setFocus();
        return;
    case ExportarBilhetes::Desfecho::PeriodoInvalido:
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kPeriodoInvalido),
            modGlobal::vbExclamation, tituloExportacao);
        // The focus goes to the start date, the first of the two fields that make up the refused
        // period.
        dtpInicio->setFocus();
        return;
    case ExportarBilhetes::Desfecho::ArquivoNaoAberto:
        qWarning().noquote() << "export file not opened:" << r.detalhe;
        modGlobal::ExibirMensagem(
            comMotivo(kErroAbrir, r.detalhe), modGlobal::vbCritical, std::nullopt, {}, -1);
        return;
    case ExportarBilhetes::Desfecho::Erro:
        qWarning().noquote() << "ticket export failed:" << r.detalhe;
        modGlobal::ExibirMensagem(
            comMotivo(kErroExportacao, r.detalhe), modGlobal::vbCritical, tituloExportacao);
        return;
    case ExportarBilhetes::Desfecho::NadaExportado:
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kNadaNoPeriodo),
            modGlobal::vbInformation, tituloExportar);
        return;
    case ExportarBilhetes::Desfecho::Exportado:
        // The list pairs a marker with its value: for 42 lines written it holds "|1" and "42".
        modGlobal::ExibirMensagem(modInternacional::CarregarTextoParametros(kExportados,
                                      { QStringLiteral("|1"), QString::number(r.linhas) }),
            modGlobal::vbInformation, tituloExportar);
        accept();
        return;
    }
}
