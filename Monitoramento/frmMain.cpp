#include "frmMain.h"

#include "CDebug.h"
#include "CSecurityPolicy.h"
#include "ContextoMonitor.h"
#include "EmailAlarme.h"
#include "LogonOperador.h"
#include "ProgramFolder.h"
#include "Twips.h"
#include "comum/RegistroDebug.h"
#include "comum/modGlobalTabelas.h"
#include "comum/modLog.h"
#include "console/DumpZarvos.h"
#include "console/LiberacoesManuais.h"
#include "frmAtualizaLista.h"
#include "frmAutorizacao.h"
#include "frmDebug.h"
#include "frmFoto.h"
#include "frmLogoff.h"
#include "frmLogon.h"
#include "frmSobre.h"
#include "frmTemplatesBio.h"
#include "frmTrocaUser.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"
#include "modProcesso.h"
#include "motor/COLZarvo.h"
#include "motor/ConsoleComRegistro.h"
#include "motor/GravadorRegistros.h"
#include "motor/LinhaEvento.h"
#include "motor/modBilhetes.h"
#include "terminal/CZarvo.h"
#include "transport/RelogioZarvo.h"
#include "transport/modZarvo2K.h"

#include <ZarvoBibliotecas.h>

#include <shared/modGlobal.h>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPrincipal, "portaris.mon.principal")

namespace {

constexpr qint32 kTitulo = 1;
constexpr qint32 kVersao = 1267;
constexpr qint32 kNenhumZarvo = 1219;
constexpr int kLargura = 11880 / kTwipsPorPixel;
constexpr int kAltura = 7620 / kTwipsPorPixel;
constexpr int kStatusMs = 5000;
constexpr int kMaximoLinhas = 151;
constexpr qint32 kCaptionDebug = 1235;
constexpr qint32 kFimDebug = 1262;
constexpr qint32 kZarvoReiniciado = 14;

QTreeWidget *novaLista(QWidget *pai, const char *nome, const QList<qint32> &colunas)
{
    auto *lista = new QTreeWidget(pai);
    lista->setObjectName(QLatin1String(nome));
    lista->setRootIsDecorated(false);
    lista->setIconSize(QSize(16, 16));
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    QStringList titulos;
    for (const qint32 id : colunas)
        titulos << modInternacional::CarregarTexto(id);
    lista->setHeaderLabels(titulos);
    return lista;
}

// The pictures are drawn from the style's own: the terminal kinds, the
// door, and the same with a red cross for a terminal that does not answer.
QIcon figura(const QStyle &estilo, const QString &chave)
{
    const bool semResposta = chave.endsWith(QLatin1Char('X')) && chave != QLatin1String("X");
    const QString base = semResposta ? chave.chopped(1) : chave;
    QStyle::StandardPixmap padrao = QStyle::SP_ComputerIcon;
    if (base == QLatin1String(ArvoreZarvos::FiguraPorta))
        padrao = QStyle::SP_DirOpenIcon;
    else if (base == QLatin1String("Lumo"))
        padrao = QStyle::SP_DriveHDIcon;
    else if (base.startsWith(QLatin1String("Catraca")))
        padrao = base.endsWith(QLatin1String("Inv")) ? QStyle::SP_BrowserReload
                                                     : QStyle::SP_ArrowRight;
    QPixmap pixmap = estilo.standardIcon(padrao).pixmap(32, 32);
    if (semResposta) {
        QPainter p(&pixmap);
        p.setPen(QPen(Qt::red, 3));
        p.drawLine(4, 4, 28, 28);
        p.drawLine(28, 4, 4, 28);
    }
    return QIcon(pixmap);
}

// The pictures of the event types, 1 to 12.
QIcon figuraEvento(const QStyle &estilo, qint32 icone)
{
    static constexpr QStyle::StandardPixmap kFiguras[]
        = { QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical, QStyle::SP_FileIcon,
              QStyle::SP_DialogApplyButton, QStyle::SP_DirOpenIcon, QStyle::SP_DirClosedIcon,
              QStyle::SP_DialogCancelButton, QStyle::SP_BrowserStop, QStyle::SP_DialogYesButton,
              QStyle::SP_DialogNoButton, QStyle::SP_BrowserReload, QStyle::SP_MessageBoxQuestion };
    if (icone < 1 || icone > qint32(std::size(kFiguras)))
        return {};
    return estilo.standardIcon(kFiguras[icone - 1]);
}

QColor corVB(qint32 cor)
{
    return QColor(cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF);
}

} // namespace

frmMain::frmMain(ContextoMonitor &contexto, QWidget *parent)
    : QMainWindow(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_contexto(contexto)
    , m_logon(contexto.Logon())
    , m_comRegistro(std::make_unique<ConsoleComRegistro>(contexto.Gravador(), *this))
{
    setObjectName(QStringLiteral("frmMain"));
    montar();
    Form_Load();
}

frmMain::~frmMain()
{
    // First, while the window the engine reports to is still whole.
    m_zarvos.reset();
    // A console release still waiting for consent has no parent to take it
    // (it stands above every window): it goes with the window that would
    // run the release, before the run's context it holds goes too.
    delete m_autorizacaoManual.data();
}

void frmMain::montar()
{
    setFixedSize(kLargura, kAltura);
    auto *central = new QWidget(this);
    auto *coluna = new QVBoxLayout(central);
    auto *alto = new QHBoxLayout;
    tvwZarvos = new QTreeWidget(central);
    tvwZarvos->setObjectName(QStringLiteral("tvwZarvos"));
    tvwZarvos->setHeaderHidden(true);
    tvwZarvos->setIconSize(QSize(32, 32));
    fraAlertas = new QGroupBox(QStringLiteral("Alertas"), central);
    lstViewAlertas = novaLista(fraAlertas, "lstViewAlertas", { 1270, 1271, 1272, 1273 });
    (new QVBoxLayout(fraAlertas))->addWidget(lstViewAlertas);
    alto->addWidget(tvwZarvos, 1);
    alto->addWidget(fraAlertas, 2);
    fraEventos = new QGroupBox(QStringLiteral("Eventos"), central);
    lstViewEventos = novaLista(fraEventos, "lstViewEventos", { 1270, 1274, 1271, 1272, 1273 });
    auto *eventos = new QVBoxLayout(fraEventos);
    eventos->addWidget(lstViewEventos);
    fraStatus = new QWidget(fraEventos);
    lblStatus = new QLabel(fraStatus);
    lblStatus->setAutoFillBackground(true);
    QPalette amarelo = lblStatus->palette();
    amarelo.setColor(QPalette::Window, QColor(255, 255, 128));
    lblStatus->setPalette(amarelo);
    (new QHBoxLayout(fraStatus))->addWidget(lblStatus);
    fraStatus->hide();
    eventos->addWidget(fraStatus);
    coluna->addLayout(alto, 1);
    coluna->addWidget(fraEventos, 1);
    setCentralWidget(central);
    tmrStatus = new QTimer(this);
    tmrStatus->setInterval(kStatusMs);
    connect(tmrStatus, &QTimer::timeout, this, [this] {
        fraStatus->hide();
        tmrStatus->stop();
    });
    modInternacional::DefinirTag(*this, kTitulo);
    modInternacional::DefinirTag(*fraAlertas, 1213);
    modInternacional::DefinirTag(*fraEventos, 1214);
    montarMenus();
}

void frmMain::montarMenus()
{
    // Numbers as texts: the translation puts each entry's text in its place.
    const auto menu = [this](qint32 id) {
        return menuBar()->addMenu(QString::number(id));
    };
    const auto entrada = [](QMenu *m, qint32 id) {
        return m->addAction(QString::number(id));
    };
    miArquivo = menu(1201);
    miTrocarUsuario = entrada(miArquivo, 1278);
    miSair = entrada(miArquivo, 1206);
    miZarvos = menu(1202);
    miRelogios = entrada(miZarvos, 1207);
    miZarvos->addSeparator();
    miEnviaLista = entrada(miZarvos, 1208);
    miZarvos->addSeparator();
    miManutencaoTemplates = entrada(miZarvos, 1277);
    miVisualizar = menu(1203);
    miFoto = entrada(miVisualizar, 1209);
    miFoto->setCheckable(true);
    miVisualizar->addSeparator();
    miDebug = entrada(miVisualizar, 1210);
    miDebug->setCheckable(true);
    miAjuda = menu(1205);
    miSobre = entrada(miAjuda, 1212);
    connect(miDebug, &QAction::triggered, this, &frmMain::miDebug_Click);
    connect(miRelogios, &QAction::triggered, this, &frmMain::miRelogios_Click);
    connect(miEnviaLista, &QAction::triggered, this, &frmMain::miEnviaLista_Click);
    connect(
        miManutencaoTemplates, &QAction::triggered, this, &frmMain::miManutencaoTemplates_Click);
    connect(miFoto, &QAction::triggered, this, &frmMain::miFoto_Click);
    connect(miSobre, &QAction::triggered, this, &frmMain::miSobre_Click);
    // The tree's pop-up menu, over a terminal node only.
    mnuZarvos = new QMenu(this);
    mnuResetaZarvos = entrada(mnuZarvos, 1269);
    connect(mnuResetaZarvos, &QAction::triggered, this, &frmMain::mnuResetaZarvos_Click);
    tvwZarvos->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvwZarvos, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QTreeWidgetItem *no = tvwZarvos->itemAt(p);
        if (!no || no->parent())
            return;
        tvwZarvos->setCurrentItem(no);
        mnuZarvos->popup(tvwZarvos->viewport()->mapToGlobal(p));
    });
    connect(tvwZarvos, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem *no) { tvwZarvos_NodeClick(no); });
    // The lists' pop-up menus, each emptying its own list only.
    const auto limpar = [this, &entrada](QTreeWidget *lista, QMenu *&popup, QAction *&limpa) {
        popup = new QMenu(this);
        limpa = entrada(popup, 1268);
        connect(limpa, &QAction::triggered, lista, &QTreeWidget::clear);
        connect(lista, &QWidget::customContextMenuRequested, this,
            [lista, popup](const QPoint &p) { popup->popup(lista->viewport()->mapToGlobal(p)); });
    };
    limpar(lstViewAlertas, mnuAlertas, mnuLimpaAlertas);
    limpar(lstViewEventos, mnuEventos, mnuLimpaEventos);
    connect(miTrocarUsuario, &QAction::triggered, this, &frmMain::TrocarOperador);
    connect(miSair, &QAction::triggered, this, [this] {
        m_saidaCancelada = false;
        close();
    });
}

void frmMain::Form_Load()
{
    modInternacional::TraduzirFormulario(*this);
    m_existeTipoBioInvalido = false;
    if (contexto().FabricaColecao) {
        try {
            m_zarvos = contexto().FabricaColecao(*this);
        } catch (const zarvo::ErroBiblioteca &e) {
            // Mode 2 without the event library: the window opens, polls nothing.
            qCCritical(lcPrincipal) << "the terminal collection cannot be made:" << e.what();
        }
    }
    setWindowTitle(
        windowTitle() + modInternacional::CarregarTexto(kVersao) + modGlobal::VersaoTexto());
    avisarEmailSemConta();
    if (!m_zarvos) {
        qCInfo(lcPrincipal) << "no terminal engine in this build: no terminal is polled";
        return;
    }
    if (m_zarvos->Create()) {
        preencherArvore(ArvoreZarvos::Preenchimento::Carga);
        qCInfo(lcPrincipal) << "terminals in the tree:" << m_zarvos->Count();
    } else {
        qCInfo(lcPrincipal) << "no active terminal registered";
        // Said without waiting for a click: the terminals registered from
        // now on are served by the loop this box would hold up. Said once
        // the window is shown, above it: a box shown while the window is
        // still being built opens behind it.
        QTimer::singleShot(0, this, [] {
            modGlobal::AvisarMensagem(modInternacional::CarregarTexto(kNenhumZarvo),
                modGlobal::vbInformation, modInternacional::CarregarTexto(kTitulo));
        });
    }
}

void frmMain::avisarEmailSemConta()
{
    // Once at start, in the log and the debug file; again in the debug
    // window each time the operator opens it.
    const auto aviso
        = EmailAlarme::AvisoSemConta(contexto().Conexao(), contexto().ContaEmailAlarme());
    if (!aviso.ok()) {
        qCWarning(lcPrincipal) << "the alarm recipients cannot be read:" << aviso.erro().mensagem;
        return;
    }
    m_avisoEmail = *aviso;
    if (!m_avisoEmail.isEmpty())
        RegistroDebug::Gravar(m_avisoEmail);
}

void frmMain::showEvent(QShowEvent *evento)
{
    QMainWindow::showEvent(evento);
    // Centred on the screen the first time only: later the operator's place.
    if (m_mostrada)
        return;
    m_mostrada = true;
    if (const QScreen *tela = screen()) {
        QRect quadro = frameGeometry();
        quadro.moveCenter(tela->availableGeometry().center());
        move(quadro.topLeft());
    }
}

void frmMain::changeEvent(QEvent *evento)
{
    QMainWindow::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmMain::Form_Activate()
{
    if (m_encerrado || !m_zarvos)
        return;
    if (contexto().Comunicacao() == ContextoTransporte::ComunicacaoTCPLib
        && !contexto().Estado().ObjetoEventos())
        return;
    // A window activated again while the loop runs (after a message box)
    // must not start a second loop.
    if (m_zarvos->Count() != 0 && !m_zarvos->PollingRodando())
        m_zarvos->IniciaPolling();
}

void frmMain::preencherArvore(ArvoreZarvos::Preenchimento modo)
{
    tvwZarvos->clear();
    m_nosPorNumero.clear();
    if (!m_zarvos)
        return;
    // The policy is read once per fill: a change between two terminals of
    // one fill would give a tree half one way and half the other.
    const bool permitidas
        = ArvoreZarvos::LiberacoesPermitidas(contexto().Politica(), contexto().OperadorLogado);
    for (qint32 posicao = 1; posicao <= m_zarvos->Count(); ++posicao) {
        const CZarvo &z = m_zarvos->Item(posicao);
        const ArvoreZarvos::No no = ArvoreZarvos::NoZarvo(z, posicao, modo);
        auto *item = new QTreeWidgetItem(tvwZarvos, { no.texto });
        item->setData(0, PapelChave, no.chave);
        item->setData(0, PapelTag, no.tag);
        m_nosPorNumero.insert(z.Configuracao().Numero, item);
        mudarFigura(*item, no.figura);
        adicionarFilhos(*item, z, permitidas, modo);
        item->setExpanded(true);
    }
}

void frmMain::adicionarFilhos(
    QTreeWidgetItem &no, const CZarvo &zarvo, bool permitidas, ArvoreZarvos::Preenchimento modo)
{
    for (const ArvoreZarvos::No &f : ArvoreZarvos::Filhos(zarvo, permitidas, modo)) {
        auto *filho = new QTreeWidgetItem(&no, { f.texto });
        filho->setData(0, PapelChave, f.chave);
        filho->setData(0, PapelTag, f.tag);
        mudarFigura(*filho, f.figura);
    }
}

void frmMain::mudarFigura(QTreeWidgetItem &no, const QString &chave)
{
    // A terminal reports that it answered on every poll: the picture, read
    // from the style's image files, is drawn again only when it changes.
    if (!no.icon(0).isNull() && no.data(0, PapelFigura).toString() == chave)
        return;
    no.setData(0, PapelFigura, chave);
    no.setIcon(0, figura(*style(), chave));
}

QTreeWidgetItem *frmMain::noDoZarvo(const CZarvo &zarvo) const
{
    return m_nosPorNumero.value(zarvo.Configuracao().Numero, nullptr);
}

void frmMain::PreencheTreeViewPorta()
{
    preencherArvore(ArvoreZarvos::Preenchimento::TrocaOperador);
}

void frmMain::AtualizaNoZarvo(int indice, CZarvo &zarvo)
{
    m_existeTipoBioInvalido = false;
    QTreeWidgetItem *no = tvwZarvos->topLevelItem(indice);
    if (!no)
        return;
    const auto modo = ArvoreZarvos::Preenchimento::Reset;
    // The reset reloaded the terminal's settings: its description may have
    // changed; its position tag stays.
    no->setText(0, zarvo.Configuracao().Nome);
    no->setData(0, PapelChave, ArvoreZarvos::ChaveZarvo(zarvo));
    mudarFigura(*no, ArvoreZarvos::FiguraZarvo(zarvo, modo));
    qDeleteAll(no->takeChildren());
    adicionarFilhos(*no, zarvo,
        ArvoreZarvos::LiberacoesPermitidas(contexto().Politica(), contexto().OperadorLogado), modo);
}

void frmMain::AdicionaEvento(qint32 teTipo, CZarvo &zarvo)
{
    m_comRegistro->AdicionaEvento(teTipo, zarvo, QString());
}

void frmMain::listarEvento(qint32 teTipo, CZarvo &zarvo, const PessoaDoEvento *daLiberacao)
{
    if (teTipo < 1 || teTipo > modGlobal::kTiposEventos) {
        qCWarning(lcPrincipal) << "event of unknown type" << teTipo << "for terminal"
                               << zarvo.Configuracao().Numero;
        return;
    }
    const modGlobal::TipoEvento &definicao = contexto().TiposEventos[size_t(teTipo)];
    inserirLinha(modLinhaEvento::Montar(teTipo, zarvo, definicao, contexto().OperadorLogado,
        contexto().Relogio().agora(), daLiberacao));
    if (teTipo == 25 || teTipo == 27)
        m_existeTipoBioInvalido = true;
}

void frmMain::inserirLinha(const LinhaEvento &l)
{
    const bool alerta = l.lista == LinhaEvento::ListaAlertas;
    QTreeWidget *lista = alerta ? lstViewAlertas : lstViewEventos;
    while (lista->topLevelItemCount() >= kMaximoLinhas)
        delete lista->takeTopLevelItem(lista->topLevelItemCount() - 1);
    auto *item = new QTreeWidgetItem({ l.textoTipo });
    item->setIcon(0, figuraEvento(*style(), l.icone));
    item->setForeground(0, corVB(l.cor));
    // Alerts have no Usuário column.
    const int colunaLocal = alerta ? 1 : 2;
    if (!alerta && l.usuario)
        item->setText(1, *l.usuario);
    if (l.local)
        item->setText(colunaLocal, *l.local);
    if (l.zarvo)
        item->setText(colunaLocal + 1, *l.zarvo);
    if (l.dataHora)
        item->setText(colunaLocal + 2, modLinhaEvento::TextoDataHora(*l.dataHora, QLocale()));
    lista->insertTopLevelItem(0, item);
    lista->scrollToItem(item);
}

void frmMain::Evento(EventosZarvo evento, CZarvo &zarvo)
{
    switch (evento) {
    case EventosZarvo::ZarvoNaoRespondeu:
    case EventosZarvo::ZarvoRespondeu:
        if (QTreeWidgetItem *no = noDoZarvo(zarvo)) {
            const QString atual = no->data(0, PapelFigura).toString();
            mudarFigura(*no,
                evento == EventosZarvo::ZarvoRespondeu ? ArvoreZarvos::FiguraRespondendo(atual)
                                                       : ArvoreZarvos::FiguraSemResposta(atual));
        }
        return;
    case EventosZarvo::GravaBilhete:
        return; // stored by the engine; the lists do not show records
    case EventosZarvo::EnviarEmail:
        Zarvos_EnviarEmail(zarvo);
        return;
    case EventosZarvo::AcessoLiberado:
        listarEvento(4, zarvo);
        fotoDaPassagem(zarvo);
        return;
    default:
        break;
    }
    if (const qint32 tipo = GravadorRegistros::TipoDoEvento(evento); tipo != 0)
        listarEvento(tipo, zarvo);
    else
        qCWarning(lcPrincipal) << "event" << qint32(evento) << "has no handler";
}

void frmMain::EventoDaLiberacao(EventosZarvo evento, CZarvo &zarvo, const PessoaDoEvento &pessoa)
{
    if (const qint32 tipo = GravadorRegistros::TipoDoEvento(evento); tipo != 0)
        listarEvento(tipo, zarvo, &pessoa);
    else
        qCWarning(lcPrincipal) << "event" << qint32(evento) << "of a release has no row";
}

void frmMain::Zarvos_EnviarEmail(CZarvo &zarvo)
{
    // The mail leaves on the sender's own thread; its failure comes back
    // later as one trace line, while this window exists.
    const platform::database::ErroBanco erro = EmailAlarme::EnviarEmail(
        contexto(), zarvo, this, [this](const QString &linha) { GravarDebug(linha); });
    if (!erro.ok())
        GravarDebug(QStringLiteral("Alarm e-mail: the recipients of the passage at terminal %1 "
                                   "could not be read: %2")
                        .arg(zarvo.Configuracao().Numero)
                        .arg(erro.mensagem));
}

void frmMain::AcessoNegado(qint32 motivo, CZarvo &zarvo)
{
    // An invalid card has nobody's photo.
    if (motivo != 7 && modBilhetes::PessoaDoLeitor(zarvo))
        fotoDaPassagem(zarvo);
    listarEvento(motivo, zarvo);
}

void frmMain::GravaBilheteNegadoBloqueado(CZarvo &, quint8)
{
    // Stored by the engine; the lists do not show records.
}

void frmMain::GravarDebug(const QString &texto)
{
    if (m_debug && m_debug->Debugando())
        m_debug->AdicionarDebug(texto);
}

void frmMain::SetaStatus(const QString &texto, bool timer)
{
    fraStatus->show();
    lblStatus->setText(texto);
    if (timer)
        tmrStatus->start();
}

void frmMain::AdicionaEvento(qint32 tipo, CZarvo &zarvo, const QString &texto)
{
    if (tipo == IConsoleZarvos::AlertaDoMotor) {
        inserirLinha(modLinhaEvento::AlertaDoMotor(zarvo, texto, contexto().Relogio().agora()));
        // The station's disk: once when it fills, once when it clears.
        if (GravadorRegistros::AvisoDeDisco(texto)) {
            const platform::database::ErroBanco erro = EmailAlarme::EnviarAviso(
                contexto(), texto, this, [this](const QString &linha) { GravarDebug(linha); });
            if (!erro.ok())
                GravarDebug(QStringLiteral("Alarm e-mail: the recipients of the notice could not "
                                           "be read: %1")
                                .arg(erro.mensagem));
        }
        return;
    }
    listarEvento(tipo, zarvo);
}

void frmMain::fotoDaPassagem(CZarvo &zarvo)
{
    if (m_fotoAberta)
        IncluirFoto(zarvo);
}

void frmMain::IncluirFoto(CZarvo &zarvo)
{
    // A closed photo window is loaded hidden: the photo of a passage that
    // waits for consent is there when the operator opens it.
    const platform::database::ErroBanco erro = janelaFoto().IncluirFoto(zarvo);
    if (!erro.ok())
        GravarDebug(QStringLiteral("Fotos: the photo of the passage at terminal %1 could not be "
                                   "read: %2")
                        .arg(zarvo.Configuracao().Numero)
                        .arg(erro.mensagem));
}

void frmMain::PausaLista(COLZarvo &colecao)
{
    // After the engine's own step returned: the window sends the lists and
    // closes itself, then polling goes on.
    QTimer::singleShot(0, this, [this, &colecao] {
        frmAtualizaLista janela(contexto(), this);
        janela.SetZarvos(colecao);
        janela.exec();
        colecao.RetomarPolling();
    });
}

void frmMain::PausaTemplates(COLZarvo &colecao)
{
    // After the engine's own step returned, with the transport closed: the
    // maintenance window opens links of its own and closes them again.
    QTimer::singleShot(0, this, [this, &colecao] {
        frmTemplatesBio::Executar(contexto(), colecao, this);
        colecao.RetomarPolling();
    });
}

void frmMain::EstadoPollingMudou(EstadoPolling estado)
{
    qCInfo(lcPrincipal) << "polling state" << int(estado);
}

void frmMain::ZarvosCarregados()
{
    preencherArvore(ArvoreZarvos::Preenchimento::Carga);
    qCInfo(lcPrincipal) << "terminals in the tree:" << (m_zarvos ? m_zarvos->Count() : 0);
}

void frmMain::EncerrarPrograma()
{
    // The engine ends the program only on a failure.
    Encerrar(modProcesso::SaidaFalha);
}

void frmMain::miDebug_Click()
{
    if (m_debug) {
        GravarDebug(modInternacional::CarregarTexto(kFimDebug));
        // Closing the window runs PortarisDebug_FechouJanelaDebug inside
        // this call, while the trace is still on: its line reaches the file.
        m_debug->FinalizaDebug(true);
        soltarDebug();
        return;
    }
    m_debug = new CDebug(platform::ProgramFolder::path(), this);
    m_debug->setWindowCaption(modInternacional::CarregarTexto(kCaptionDebug));
    connect(m_debug, &CDebug::FechouJanelaDebug, this, &frmMain::PortarisDebug_FechouJanelaDebug);
    // The file holds this run's lines already (a failure is written there
    // with the trace off too) and the runs before are kept beside it: it is
    // appended to, never emptied.
    m_debug->InicializarDebug(false);
    std::vector<const CZarvo *> zarvos;
    for (qint32 i = 1; m_zarvos && i <= m_zarvos->Count(); ++i)
        zarvos.push_back(&m_zarvos->Item(i));
    for (const QString &linha : DumpZarvos::Texto(zarvos))
        GravarDebug(linha);
    if (!m_avisoEmail.isEmpty())
        GravarDebug(m_avisoEmail);
    miDebug->setChecked(true);
}

void frmMain::PortarisDebug_FechouJanelaDebug()
{
    if (!m_debug)
        return;
    GravarDebug(modInternacional::CarregarTexto(kFimDebug));
    m_debug->FinalizaDebug(false);
    soltarDebug();
}

void frmMain::soltarDebug()
{
    miDebug->setChecked(false);
    if (!m_debug)
        return;
    // It may be inside its own signal: it goes once control is back.
    m_debug->disconnect(this);
    m_debug->deleteLater();
    m_debug = nullptr;
}

void frmMain::mostrarStatus(const std::optional<ComandosOperador::Status> &status)
{
    if (status)
        SetaStatus(modInternacional::CarregarTexto(status->texto), status->timer);
}

void frmMain::miRelogios_Click()
{
    // The clocks go out to the terminals: between two visits.
    if (!m_zarvos) {
        mostrarStatus(ComandosOperador::SincronizarRelogios(contexto(), nullptr));
        return;
    }
    m_zarvos->EntreVisitas([this] {
        mostrarStatus(ComandosOperador::SincronizarRelogios(contexto(), m_zarvos.get()));
    });
}

void frmMain::miEnviaLista_Click()
{
    mostrarStatus(ComandosOperador::EnviarListas(contexto(), m_zarvos.get()));
}

void frmMain::miManutencaoTemplates_Click()
{
    const auto comando = [this] {
        mostrarStatus(ComandosOperador::ManutencaoTemplates(
            contexto(), m_zarvos.get(), m_existeTipoBioInvalido));
    };
    if (m_zarvos)
        m_zarvos->EntreVisitas(comando);
    else
        comando();
}

frmFoto &frmMain::janelaFoto()
{
    if (!m_foto) {
        m_foto = new frmFoto(contexto(), this);
        m_foto->setAttribute(Qt::WA_DeleteOnClose);
        // Closing it unloads it: its photos go with it.
        connect(m_foto, &frmFoto::Fechada, this, [this] {
            m_fotoAberta = false;
            miFoto->setChecked(false);
            m_foto = nullptr;
        });
    }
    return *m_foto;
}

void frmMain::miFoto_Click()
{
    if (m_fotoAberta) {
        m_foto->close();
        return;
    }
    janelaFoto().show();
    m_fotoAberta = true;
    miFoto->setChecked(true);
}

void frmMain::miSobre_Click()
{
    frmSobre::ShowAsAbout();
}

void frmMain::mnuResetaZarvos_Click()
{
    QTreeWidgetItem *no = tvwZarvos->currentItem();
    if (!m_zarvos || !no || no->parent())
        return;
    const int indice = tvwZarvos->indexOfTopLevelItem(no);
    const qint32 posicao = no->data(0, PapelTag).toInt();
    m_zarvos->EntreVisitas([this, indice, posicao] {
        CZarvo &z = m_zarvos->Item(posicao);
        const ComandosOperador::ResultadoReset r = ComandosOperador::ReiniciarZarvo(contexto(), z);
        if (!r.executado)
            return;
        if (!r.reiniciado) {
            GravarDebug(QStringLiteral("Reset: the settings of terminal %1 could not be read: %2")
                            .arg(z.Configuracao().Numero)
                            .arg(r.erro));
            return;
        }
        AtualizaNoZarvo(indice, z);
        AdicionaEvento(kZarvoReiniciado, z);
        // A release waiting for consent is given up.
        if (m_autorizacaoManual)
            m_autorizacaoManual->close();
        PedindoAutorizacao = false;
    });
}

void frmMain::tvwZarvos_NodeClick(QTreeWidgetItem *no)
{
    if (PedindoAutorizacao || !m_zarvos || !no || !no->parent())
        return;
    const qint32 posicao = no->parent()->data(0, PapelTag).toInt();
    if (posicao < 1 || posicao > m_zarvos->Count())
        return;
    const CZarvo &z = m_zarvos->Item(posicao);
    const std::optional<LiberacoesManuais::Pedido> pedido = LiberacoesManuais::PedidoDoNo(
        no->data(0, PapelFigura).toString(), no->data(0, PapelTag), posicao, z);
    if (!pedido)
        return;
    if (LiberacoesManuais::PrecisaConsentimento(z)) {
        // Without an administrator's consent nothing is released: the
        // window asks for it and runs the release once it is given.
        PedindoAutorizacao = true;
        auto *janela = new frmAutorizacao(m_contexto, nullptr, this);
        m_autorizacaoManual = janela;
        connect(janela, &frmAutorizacao::Liberar, this, &frmMain::Liberar);
        connect(janela, &frmAutorizacao::Encerrada, this, [this] { PedindoAutorizacao = false; });
        janela->SolicitarAutorizacaoSimples(pedido->metodo, pedido->posicao, pedido->rele);
        return;
    }
    Liberar(pedido->metodo, pedido->posicao, pedido->rele);
}

void frmMain::Liberar(MetodoLiberacao metodo, qint32 zarvo, quint8 rele)
{
    if (!m_zarvos)
        return;
    m_zarvos->EntreVisitas([this, metodo, zarvo, rele] {
        LiberacoesManuais liberacoes(contexto(), *m_zarvos, *m_comRegistro);
        (void)liberacoes.Executar({ metodo, zarvo, rele });
    });
}

void frmMain::TrocarOperador()
{
    if (!m_trocaUser)
        m_trocaUser = new frmTrocaUser(
            m_logon,
            [this] {
                modLogon::MostrarOperadorNoTitulo(m_contexto, *this);
                PreencheTreeViewPorta();
            },
            this);
    m_trocaUser->show();
    m_trocaUser->raise();
}

void frmMain::closeEvent(QCloseEvent *evento)
{
    if (m_encerrado) {
        evento->accept();
        return;
    }
    if (modGlobal::ExistemOperadores(m_logon.Conexao())) {
        frmLogoff logoff(m_logon, this);
        logoff.exec();
        if (!logoff.quit()) {
            qCInfo(lcPrincipal) << "logoff not confirmed; the monitor goes on";
            m_saidaCancelada = true;
            evento->ignore();
            return;
        }
    }
    evento->accept();
    Encerrar();
}

void frmMain::Encerrar(int codigo)
{
    if (m_encerrado)
        return;
    m_encerrado = true;
    qCInfo(lcPrincipal) << "shutting down";
    if (m_zarvos) {
        m_zarvos->EncerraPolling();
        // The doors and turnstiles released just before the stop are
        // waited for (the engine bounds the wait); a second stop request
        // ends the wait at once, as it ends every loop.
        // Only a loop that waits does: a stop asked inside a visit (a
        // step's yield) ends with that visit, which cannot go on under
        // this wait.
        const auto *colecao = dynamic_cast<const COLZarvo *>(m_zarvos.get());
        if (colecao && colecao->Drenando() && m_zarvos->PollingRodando()) {
            qCInfo(lcPrincipal) << "waiting for the passages under way";
            QEventLoop espera;
            QTimer olhar;
            olhar.setInterval(20);
            connect(&olhar, &QTimer::timeout, &espera, [&] {
                if (!m_zarvos->PollingRodando())
                    espera.quit();
            });
            olhar.start();
            espera.exec();
            // Asked again, or the wait is over: the loop ends now.
            if (m_zarvos->PollingRodando())
                m_zarvos->EncerraPolling();
        }
    }
    // Rows the station's journal could not take wait in memory only: the
    // database is given a moment for them, and what it does not take is
    // lost, named in the log, and the run ends as failed, never as a clean
    // stop.
    if (const qint64 perdidos
        = contexto().Gravador().GuardarAntesDoFim(GravadorRegistros::EsperaNoFimMs);
        perdidos > 0) {
        GravarDebug(QStringLiteral("Journal: %1 passages and events kept in memory only are lost "
                                   "at the stop")
                        .arg(perdidos));
        codigo = modProcesso::SaidaFalha;
    }
    // Export lines still waiting (the engine named each: lost with this run,
    // or the next start's to write): a failed run too.
    if (contexto().Gravador().Exportacoes().ExportacoesPerdidas() > 0
        || contexto().Gravador().Exportacoes().ExportacoesEsperando() > 0)
        codigo = modProcesso::SaidaFalha;
    modZarvo2K::FinalizarComunicacao(contexto());
    modLog::ControlarArquivoLog();
    // A stop request can arrive while a step of the engine waits inside a
    // visit, which goes on once this returns and reports to this window: the
    // collection is released with the window (its destructor), never under
    // a visit that still runs.
    for (QWidget *janela : QApplication::topLevelWidgets()) {
        if (janela != this && janela->isVisible())
            janela->close();
    }
    // A switch that cannot be read writes no entry.
    // The monitor ends either way; the operator hears that the trail lacks
    // its logoff.
    if (m_logon.Politica().IsAuditing_Logoff().value_or(false)
        && !m_logon.Politica().AddAuditEntry(
            QStringLiteral("LOGOFF"), QStringLiteral("Efetou Logoff MON")))
        m_logon.MostrarFalhaAuditoria(QStringLiteral("LOGOFF"), m_logon.Politica().UltimoErro());
    if (isVisible())
        hide();
    // The program's end: the installed one, else the process's.
    if (contexto().Encerramento)
        contexto().Encerramento();
    else
        modProcesso::EncerrarProcesso(codigo);
}

ContextoMonitor &frmMain::contexto() const
{
    return m_contexto;
}
