#include "frmMain.h"

#include "CSecurityPolicy.h"
#include "ContextoMonitor.h"
#include "LogonOperador.h"
#include "frmLogoff.h"
#include "frmLogon.h"
#include "frmTrocaUser.h"
#include "modGlobalTabelas.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"
#include "modLog.h"
#include "modProcesso.h"
#include "modZarvo2K.h"

#include <shared/modGlobal.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPrincipal, "portaris.mon.principal")

namespace {

constexpr qint32 kTitulo = 1;
constexpr qint32 kVersao = 1267;
constexpr qint32 kNenhumZarvo = 1219;
constexpr int kTwipsPorPixel = 15;
constexpr int kLargura = 11880 / kTwipsPorPixel;
constexpr int kAltura = 7620 / kTwipsPorPixel;
constexpr int kStatusMs = 5000;

QTreeWidget *novaLista(QWidget *pai, const char *nome)
{
    auto *lista = new QTreeWidget(pai);
    lista->setObjectName(QLatin1String(nome));
    lista->setRootIsDecorated(false);
    lista->setHeaderHidden(true);
    lista->setIconSize(QSize(16, 16));
    return lista;
}

} // namespace

frmMain::frmMain(ContextoMonitor &contexto, QWidget *parent)
    : QMainWindow(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_contexto(contexto)
    , m_logon(contexto.Logon())
{
    setObjectName(QStringLiteral("frmMain"));
    montar();
    Form_Load();
}

frmMain::~frmMain() = default;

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
    lstViewAlertas = novaLista(fraAlertas, "lstViewAlertas");
    (new QVBoxLayout(fraAlertas))->addWidget(lstViewAlertas);
    alto->addWidget(tvwZarvos, 1);
    alto->addWidget(fraAlertas, 2);
    fraEventos = new QGroupBox(QStringLiteral("Eventos"), central);
    lstViewEventos = novaLista(fraEventos, "lstViewEventos");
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
    // Commands that need the terminal engine or their own windows, which
    // this build does not have yet.
    for (QAction *semComando :
        { miRelogios, miEnviaLista, miManutencaoTemplates, miFoto, miDebug, miSobre })
        semComando->setEnabled(false);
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
    if (contexto().FabricaColecao)
        m_zarvos = contexto().FabricaColecao();
    setWindowTitle(
        windowTitle() + modInternacional::CarregarTexto(kVersao) + modGlobal::VersaoTexto());
    if (!m_zarvos) {
        qCInfo(lcPrincipal) << "no terminal engine in this build: no terminal is polled";
        return;
    }
    if (m_zarvos->Create()) {
        preencherArvore();
    } else {
        qCInfo(lcPrincipal) << "no active terminal registered";
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kNenhumZarvo),
            modGlobal::vbInformation, modInternacional::CarregarTexto(kTitulo));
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
    if (contexto().Comunicacao == ContextoMonitor::ComunicacaoTCPLib && !contexto().ZarvoTCPLib)
        return;
    // A window activated again while the loop runs (after a message box)
    // must not start a second loop.
    if (m_zarvos->Count() != 0 && !m_zarvos->PollingRodando())
        m_zarvos->IniciaPolling();
}

void frmMain::preencherArvore()
{
    // The terminal nodes come with the terminal engine; until then the tree
    // holds none.
    tvwZarvos->clear();
}

void frmMain::PreencheTreeViewPorta()
{
    preencherArvore();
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

void frmMain::Encerrar()
{
    if (m_encerrado)
        return;
    m_encerrado = true;
    qCInfo(lcPrincipal) << "shutting down";
    if (m_zarvos)
        m_zarvos->EncerraPolling();
    modZarvo2K::FinalizarComunicacao(contexto());
    modLog::ControlarArquivoLog();
    m_zarvos.reset();
    for (QWidget *janela : QApplication::topLevelWidgets()) {
        if (janela != this && janela->isVisible())
            janela->close();
    }
    // A switch that cannot be read writes no entry.
    if (m_logon.Politica().IsAuditing_Logoff().value_or(false))
        m_logon.Politica().AddAuditEntry(
            QStringLiteral("LOGOFF"), QStringLiteral("Efetou Logoff MON"));
    if (isVisible())
        hide();
    if (contexto().Encerramento)
        contexto().Encerramento();
    else
        modProcesso::EncerrarProcesso(0);
}

ContextoMonitor &frmMain::contexto() const
{
    return m_contexto;
}
