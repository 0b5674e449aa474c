/*
 * Shows the state of ManutencaoTemplatesBio in a fixed-size dialog and passes the operator's
 * actions back to it. Most clicks go straight to its slots; it answers with listaMudou and
 * estadoMudou, on which the window redraws one list or all the rest. A one-shot timer starts the
 * work once the event loop runs, so the terminals must be set before that. The close button, Esc,
 * the title bar and a failed start all end in fechar, which ends the connections and the modal
 * loop once.
 */
#include "frmTemplatesBio.h"

#include "Twips.h"
#include "frmListaErro.h"
#include "motor/COLZarvo.h"

#include <modInternacional.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

constexpr int kAlturaCombo = 315;

// Makes a named widget at the given place. The parent owns it, so the plain pointers kept in the
// class need no delete.
template<typename W> W *criar(QWidget *pai, const char *nome, QRect onde)
{
    auto *w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    w->setGeometry(onde);
    return w;
}

} // namespace

// The order matters: m_logica exists before criarMenu and the connections use it, and each widget
// exists before the first mostrarEstado, which touches nearly all of them. The timer is started
// last.
frmTemplatesBio::frmTemplatesBio(ContextoMonitor &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
    , m_logica(std::make_unique<ManutencaoTemplatesBio>(contexto))
    , m_listaErro(new frmListaErro(this))
{
    setObjectName(QStringLiteral("frmTemplatesBio"));
    setModal(true);
    setFixedSize(10335 / kTwipsPorPixel, 5430 / kTwipsPorPixel);
    lblLumoBaseLocal = criar<QLabel>(this, "lblLumoBaseLocal", emPixels(75, 120, 3420, 255));
    lblNumUsuLocal = criar<QLabel>(this, "lblNumUsuLocal", emPixels(75, 360, 3420, 255));
    cboBioLocal = criar<QComboBox>(this, "cboBioLocal", emPixels(75, 660, 3420, kAlturaCombo));
    lstUsersLocal = criar<QListWidget>(this, "lstUsersLocal", emPixels(75, 1080, 3420, 2560));
    cmdRestauraUsuarios
        = criar<QPushButton>(this, "cmdRestauraUsuarios", emPixels(3720, 180, 2880, 375));
    cmdRecebeUsuarios
        = criar<QPushButton>(this, "cmdRecebeUsuarios", emPixels(3720, 660, 2895, 375));
    cmdExcluiUsuariosLumo
        = criar<QPushButton>(this, "cmdExcluiUsuariosLumo", emPixels(3720, 1140, 2880, 375));
    cmdExcluiUsuariosLocal
        = criar<QPushButton>(this, "cmdExcluiUsuariosLocal", emPixels(3720, 1605, 2880, 375));
    cmdAtualiza = criar<QPushButton>(this, "cmdAtualiza", emPixels(3735, 2100, 2880, 375));
    lblLumoStatus = criar<QLabel>(this, "lblLumoStatus", emPixels(3555, 2580, 3300, 255));
    lblLumoStatus->setAlignment(Qt::AlignCenter);
    prgTemplates = criar<QProgressBar>(this, "prgTemplates", emPixels(3750, 2910, 2865, 270));
    prgTemplates->setTextVisible(false);
    cmdCancelar = criar<QPushButton>(this, "cmdCancelar", emPixels(3735, 3255, 2880, 375));
    lblLumoZarvo = criar<QLabel>(this, "lblLumoZarvo", emPixels(6870, 120, 3300, 255));
    lblLumoZarvo->setText(QStringLiteral("Zarvo"));
    lblNumUsuZarvo = criar<QLabel>(this, "lblNumUsuZarvo", emPixels(6870, 360, 3300, 255));
    cboZarvoSelecionado
        = criar<QComboBox>(this, "cboZarvoSelecionado", emPixels(6840, 720, 3375, kAlturaCombo));
    lstUsersBio = criar<QListWidget>(this, "lstUsersBio", emPixels(6840, 1080, 3375, 2560));
    txtLog = criar<QPlainTextEdit>(this, "txtLog", emPixels(60, 3720, 10200, 1035));
    txtLog->setReadOnly(true);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdOk = criar<QPushButton>(this, "cmdOk", emPixels(8880, 4920, 1290, 465));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then set off a
    // bulk operation such as a deletion.
    for (QPushButton *b : { cmdRestauraUsuarios, cmdRecebeUsuarios, cmdExcluiUsuariosLumo,
             cmdExcluiUsuariosLocal, cmdAtualiza, cmdCancelar, cmdOk })
        b->setAutoDefault(false);
    for (QListWidget *l : { lstUsersLocal, lstUsersBio }) {
        // Makes the list emit customContextMenuRequested, which opens its menu below.
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // The two menus differ only in the list they act on and in the text of their last entry.
    miBaseLocal = criarMenu(ManutencaoTemplatesBio::ListaLocal, 3520);
    miBaseBio = criarMenu(ManutencaoTemplatesBio::ListaBio, 3521);

    ManutencaoTemplatesBio *l = m_logica.get();
    connect(cmdRestauraUsuarios, &QPushButton::clicked, l,
        &ManutencaoTemplatesBio::cmdRestauraUsuarios_Click);
    connect(cmdRecebeUsuarios, &QPushButton::clicked, l,
        &ManutencaoTemplatesBio::cmdRecebeUsuarios_Click);
    connect(cmdExcluiUsuariosLumo, &QPushButton::clicked, l,
        &ManutencaoTemplatesBio::cmdExcluiUsuariosLumo_Click);
    connect(cmdExcluiUsuariosLocal, &QPushButton::clicked, l,
        &ManutencaoTemplatesBio::cmdExcluiUsuariosLocal_Click);
    connect(cmdAtualiza, &QPushButton::clicked, l, &ManutencaoTemplatesBio::cmdAtualiza_Click);
    connect(cmdCancelar, &QPushButton::clicked, l, &ManutencaoTemplatesBio::cmdCancelar_Click);
    // This click goes through the window and not straight to the logic, since PodeFechar may
    // refuse and only the window can close itself.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (m_logica->PodeFechar())
            fechar();
    });
    // activated is emitted for the operator's choice only, so the setCurrentIndex calls in
    // mostrarEstado do not come back as clicks.
    connect(cboZarvoSelecionado, &QComboBox::activated, l,
        &ManutencaoTemplatesBio::cboZarvoSelecionado_Click);
    connect(cboBioLocal, &QComboBox::activated, l, &ManutencaoTemplatesBio::cboBioLocal_Click);
    for (const auto qual :
        { ManutencaoTemplatesBio::ListaLocal, ManutencaoTemplatesBio::ListaBio }) {
        QListWidget *w = lista(qual);
        // itemChanged also fires when mostrarLista itself writes to the items; m_mostrando filters
        // those out. The row serves as the index into the logic's items, so both must keep the
        // same order.
        connect(w, &QListWidget::itemChanged, this, [this, w, qual](QListWidgetItem *item) {
            if (m_mostrando)
                return;
            // When the logic answers false, the list is redrawn from its items, which puts the
            // check box back to what they hold.
            if (!m_logica->MarcarItem(qual, w->row(item), item->checkState() == Qt::Checked))
                mostrarLista(qual);
        });
        // The position is given in the viewport's coordinates, so it is mapped from there and not
        // from the list widget.
        connect(
            w, &QListWidget::customContextMenuRequested, this, [this, w, qual](const QPoint &p) {
                (qual == ManutencaoTemplatesBio::ListaLocal ? miBaseLocal : miBaseBio)
                    ->popup(w->viewport()->mapToGlobal(p));
            });
    }
    connect(l, &ManutencaoTemplatesBio::listaMudou, this, &frmTemplatesBio::mostrarLista);
    connect(l, &ManutencaoTemplatesBio::estadoMudou, this, &frmTemplatesBio::mostrarEstado);
    // Override cursors are stacked: each ocupado(true) needs its own ocupado(false), or the wait
    // cursor stays for the whole application.
    connect(l, &ManutencaoTemplatesBio::ocupado, this, [](bool ocupado) {
        if (ocupado)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    // Two callbacks: the first empties the error list, the second adds lines and shows them
    // modally, so the logic waits there until that window is closed. Both use this, which is valid
    // because the window owns m_logica.
    m_logica->setListaErro({ [this] { m_listaErro->lstUsuariosFalharam()->clear(); },
        [this](const QStringList &linhas) {
            m_listaErro->Acrescentar(linhas);
            m_listaErro->exec();
        } });

    // The captions, then the start on the first tick.
    setWindowTitle(texto(3551));
    cmdRestauraUsuarios->setText(texto(3545));
    cmdRecebeUsuarios->setText(texto(3553));
    cmdExcluiUsuariosLumo->setText(texto(3547));
    cmdExcluiUsuariosLocal->setText(texto(3548));
    cmdAtualiza->setText(texto(3546));
    lblLumoBaseLocal->setText(texto(3550));
    lstUsersLocal->setToolTip(texto(3554));
    lstUsersBio->setToolTip(texto(3554));
    cmdOk->setText(texto(3544));
    cmdCancelar->setText(texto(3514));
    // Called by hand to show the starting state, before any estadoMudou has come.
    mostrarEstado();
    tmrInicializaForm = new QTimer(this);
    tmrInicializaForm->setObjectName(QStringLiteral("tmrInicializaForm"));
    tmrInicializaForm->setInterval(100);
    // Fires once, and only from the event loop. In Executar that is after setZarvosLiberados,
    // inside exec, so the window can be seen while the start runs.
    tmrInicializaForm->setSingleShot(true);
    connect(tmrInicializaForm, &QTimer::timeout, this, &frmTemplatesBio::tmrInicializaForm_Timer);
    tmrInicializaForm->start();
}

// Covers a window destroyed without passing through fechar. After fechar this is a second call to
// FinalizarConexoes, which therefore has to accept being repeated.
frmTemplatesBio::~frmTemplatesBio()
{
    tmrInicializaForm->stop();
    m_logica->FinalizarConexoes();
}

void frmTemplatesBio::setZarvosLiberados(std::vector<CZarvo *> zarvos)
{
    m_logica->setZarvosLiberados(std::move(zarvos));
}

// The collection counts from 1: with a Count() of 3 the items are 1, 2 and 3. The window receives
// pointers into the collection, whose items must stay in place until exec returns.
void frmTemplatesBio::Executar(ContextoMonitor &contexto, COLZarvo &colecao, QWidget *pai)
{
    frmTemplatesBio janela(contexto, pai);
    std::vector<CZarvo *> zarvos;
    for (qint32 i = 1; i <= colecao.Count(); ++i)
        zarvos.push_back(&colecao.Item(i));
    janela.setZarvosLiberados(std::move(zarvos));
    janela.exec();
}

QMenu *frmTemplatesBio::criarMenu(ManutencaoTemplatesBio::Lista qual, qint32 textoDiferentes)
{
    const bool local = qual == ManutencaoTemplatesBio::ListaLocal;
    auto *menu = new QMenu(this);
    menu->setObjectName(local ? QStringLiteral("miBaseLocal") : QStringLiteral("miBaseBio"));
    const QString sufixo = local ? QStringLiteral("Local") : QStringLiteral("Bio");
    ManutencaoTemplatesBio *l = m_logica.get();
    // One table serves both lists; the member pointer names the operation and qual, added at the
    // call, the list. An entry's object name joins both parts, as in miSelTodosLocal and
    // miSelTodosBio.
    const struct
    {
        const char *nome;
        qint32 texto;
        void (ManutencaoTemplatesBio::*acao)(ManutencaoTemplatesBio::Lista);
    } itens[] = {
        { "miSelTodos", 3517, &ManutencaoTemplatesBio::SelecionarTodos },
        { "miRemoverSelecao", 3518, &ManutencaoTemplatesBio::RemoverSelecao },
        { "miInverterSelecao", 3519, &ManutencaoTemplatesBio::InverterSelecao },
        { "miSelDif", textoDiferentes, &ManutencaoTemplatesBio::SelecionarDiferentes },
    };
    for (const auto &i : itens) {
        QAction *a = menu->addAction(texto(i.texto));
        a->setObjectName(QString::fromLatin1(i.nome) + sufixo);
        // The action is copied into the lambda because the table is gone once this function
        // returns, while the menu lives on.
        connect(a, &QAction::triggered, l, [l, qual, acao = i.acao] { (l->*acao)(qual); });
    }
    return menu;
}

void frmTemplatesBio::tmrInicializaForm_Timer()
{
    {
        // Filled before Iniciar, so that a state change during the start finds the entries
        // mostrarEstado has to select.
        const QSignalBlocker bloqueio(cboBioLocal);
        cboBioLocal->addItems(m_logica->OpcoesLocal());
    }
    if (!m_logica->Iniciar())
        fechar();
}

QListWidget *frmTemplatesBio::lista(ManutencaoTemplatesBio::Lista qual) const
{
    return qual == ManutencaoTemplatesBio::ListaLocal ? lstUsersLocal : lstUsersBio;
}

void frmTemplatesBio::mostrarLista(ManutencaoTemplatesBio::Lista qual)
{
    QListWidget *w = lista(qual);
    const std::vector<ManutencaoTemplatesBio::Item> &itens = m_logica->Itens(qual);
    // Raised for the whole update: adding, flagging and checking items would otherwise reach the
    // itemChanged handler as if the operator had done it.
    m_mostrando = true;
    w->setUpdatesEnabled(false);
    // Most changes keep the items and move a check box: those are set in place.
    if (w->count() != int(itens.size())) {
        // Rebuilt only when the number of items differs. With 200 users and one new mark nothing
        // is recreated, and the loop below just sets texts and check boxes.
        w->clear();
        for (const auto &i : itens) {
            auto *item = new QListWidgetItem(i.texto, w);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int r = 0; r < w->count(); ++r) {
        QListWidgetItem *item = w->item(r);
        const auto &i = itens[size_t(r)];
        if (item->text() != i.texto)
            item->setText(i.texto);
        item->setCheckState(i.marcado ? Qt::Checked : Qt::Unchecked);
    }
    w->setUpdatesEnabled(true);
    m_mostrando = false;
}

// Copies the whole state on each call instead of tracking what changed, so it can be called at any
// time after the widgets exist.
void frmTemplatesBio::mostrarEstado()
{
    const ManutencaoTemplatesBio &l = *m_logica;
    lblNumUsuLocal->setText(l.RotuloUsuariosLocal());
    lblNumUsuZarvo->setText(l.RotuloUsuariosZarvo());
    for (QPushButton *b : { cmdAtualiza, cmdRestauraUsuarios, cmdRecebeUsuarios,
             cmdExcluiUsuariosLocal, cmdExcluiUsuariosLumo })
        b->setEnabled(l.BotoesHabilitados());
    cmdOk->setEnabled(l.OkHabilitado());
    cboBioLocal->setEnabled(l.BioLocalHabilitado());
    cboZarvoSelecionado->setEnabled(l.ZarvoHabilitado());
    if (cboZarvoSelecionado->count() != int(l.OpcoesZarvo().size())) {
        const QSignalBlocker bloqueio(cboZarvoSelecionado);
        cboZarvoSelecionado->clear();
        for (const auto &o : l.OpcoesZarvo())
            cboZarvoSelecionado->addItem(o.nome, o.numero);
    }
    {
        // Blocked so that a selection set from the logic is not announced as a change.
        const QSignalBlocker bloqueio(cboZarvoSelecionado);
        cboZarvoSelecionado->setCurrentIndex(l.IndiceZarvo());
    }
    // Until the timer fills this box its count is 0, so an index of 0 fails the test (0 > 0) and
    // the selection waits for a later call.
    if (cboBioLocal->count() > l.IndiceLocal()) {
        const QSignalBlocker bloqueio(cboBioLocal);
        cboBioLocal->setCurrentIndex(l.IndiceLocal());
    }
    for (QWidget *w : std::initializer_list<QWidget *> { prgTemplates, lblLumoStatus, cmdCancelar })
        w->setVisible(l.ProgressoVisivel());
    // The maximum goes first because QProgressBar ignores a value outside its range: moving from a
    // maximum of 10 to 50 with a value of 20, the opposite order would lose the 20.
    prgTemplates->setMaximum(l.MaximoProgresso());
    prgTemplates->setValue(l.ValorProgresso());
    lblLumoStatus->setText(l.LinhaStatus());
    // setPlainText resets the cursor and the scroll position, so an unchanged log is left alone.
    if (txtLog->toPlainText() != l.Log())
        txtLog->setPlainText(l.Log());
}

void frmTemplatesBio::fechar()
{
    if (m_fechando)
        return;
    // Raised before the steps below, so a call that comes back here while they run returns at
    // once.
    m_fechando = true;
    tmrInicializaForm->stop();
    m_logica->FinalizarConexoes();
    // Ends the exec in Executar, which then returns to its caller.
    done(QDialog::Accepted);
}

// QDialog::reject is not called, so a refusal leaves the window open and a permitted close takes
// the same path as the button.
void frmTemplatesBio::reject()
{
    // Esc answers the close button, and only while it is enabled.
    if (cmdOk->isEnabled() && m_logica->PodeFechar())
        fechar();
}

void frmTemplatesBio::closeEvent(QCloseEvent *evento)
{
    // Once fechar has begun, the event passes without asking PodeFechar again; fechar then returns
    // at its own guard. Otherwise a refusal ignores the event and the window stays.
    if (m_fechando || m_logica->PodeFechar()) {
        fechar();
        evento->accept();
        return;
    }
    evento->ignore();
}
