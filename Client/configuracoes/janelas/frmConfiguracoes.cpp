/*
 * Builds the settings dialog page by page, fills it from m_formulario.Edicao and, on OK, checks
 * what was typed, copies it back into Edicao and has the form save it. The constructor's order
 * matters: pages first, then translation, then values, and last what the operator may see or save.
 * In ok() the checks come before the copying, because copiarPaginas() reads parsed numbers without
 * testing them. A refusal leads back to its field through page index and object name. Hints and
 * select-on-focus share one event filter, fed by two tables that are filled while the pages are
 * built.
 */
#include "frmConfiguracoes.h"

#include "ContextoCliente.h"
#include "RegistroJanelas.h"
#include "SequenciaInicioCliente.h"
#include "modRegistry.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

constexpr qint32 kTituloConfiguracoes = 2601;
constexpr qint32 kAvisoPortaVariavel = 2742;
constexpr qint32 kErroSalvar = 7801;

} // namespace

frmConfiguracoes::frmConfiguracoes(ContextoCliente &contexto, QWidget *parent)
    : QDialog(parent)
    , m_contexto(contexto)
    , m_formulario(contexto)
{
    setObjectName(QStringLiteral("frmConfiguracoes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    modInternacional::DefinirTag(*this, kTituloConfiguracoes);

    tabConfig = new QTabWidget(this);
    tabConfig->setObjectName(QStringLiteral("tabConfig"));
    // A page's builder with the text numbers of its caption and its tooltip; a tooltip number of 0
    // means none.
    struct Aba
    {
        QWidget *(frmConfiguracoes::*criar)();
        qint32 legenda;
        qint32 dica;
    };
    // The position here is the tab's index, which the constructor
    // (FormularioConfiguracoes::Seguranca) and recusar() (recusa.pagina) rely on. A page moved or
    // inserted must be matched there. Security stands last, so taking it away shifts no other
    // index.
    const Aba abas[] = {
        { &frmConfiguracoes::criarZarvos, 2602, 2605 },
        { &frmConfiguracoes::criarCrachas, 2603, 2606 },
        { &frmConfiguracoes::criarEventos, 2604, 2607 },
        { &frmConfiguracoes::criarAvancadas, 2698, 2699 },
        { &frmConfiguracoes::criarFuncoes, 2618, 0 },
        { &frmConfiguracoes::criarSeguranca, 13513, 0 },
    };
    for (const Aba &a : abas) {
        // The terminals page has to be built first: it creates lblMensagem2 and fraMensagem2,
        // which limpaDica receives for every page in this loop.
        QWidget *pagina = (this->*a.criar)();
        const int i = tabConfig->addTab(pagina, QString());
        tabConfig->tabBar()->setTabData(i, a.legenda);
        if (a.dica)
            tabConfig->setTabToolTip(i, QString::number(a.dica));
        // Over any page the terminals page's hint goes.
        limpaDica(pagina, lblMensagem2, fraMensagem2);
    }

    cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    modInternacional::DefinirTag(*cmdOk, 8);
    cmdOk->setDefault(true);
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    modInternacional::DefinirTag(*cmdCancelar, 9);
    // OK goes through ok(), which accepts the dialog itself after a successful save; connected
    // straight to accept it would close without checks.
    connect(cmdOk, &QPushButton::clicked, this, &frmConfiguracoes::ok);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabConfig);
    layout->addLayout(botoes);

    // Tags, tab data and tooltips have held text numbers up to here, so all pages and buttons must
    // exist before the form is translated.
    modInternacional::TraduzirFormulario(*this);
    preencher();

    // Done after preencher(), which fills this page for everyone. removeTab takes the page out of
    // the tabs without deleting it, so its fields can still be used.
    if (!m_formulario.MostraSeguranca())
        tabConfig->removeTab(FormularioConfiguracoes::Seguranca);
    // Without the right to save, the settings can still be looked at.
    cmdOk->setEnabled(m_formulario.PodeSalvar());
    cmdUsuariosConectados->setVisible(
        SequenciaInicioCliente::NumeroIdioma(modRegistry::Ler(modRegistry::Configuracoes::Idioma))
        == 1);
    // Comes last, because translated captions, the removed tab and the hidden button all change
    // the size the layout asks for.
    setFixedSize(sizeHint());
}

// The terminals' link: communication, port, offline list.
QGroupBox *frmConfiguracoes::criarComunicacao(QWidget *pagina)
{
    auto *geral = new QGroupBox(pagina);
    geral->setObjectName(QStringLiteral("Frame7"));
    modInternacional::DefinirTag(*geral, 2608);
    auto *rotuloComunicacao = new QLabel(geral);
    modInternacional::DefinirTag(*rotuloComunicacao, 2609);
    cboComunicacao = new QComboBox(geral);
    cboComunicacao->setObjectName(QStringLiteral("cboComunicacao"));
    // The mode is kept as item data, and the rest of the code reads currentData() rather than the
    // position. The captions are fetched at once, as combo items are not widgets that could carry
    // a tag.
    for (auto [id, modo] : { std::pair { 2610, 0 }, std::pair { 2611, 1 }, std::pair { 2697, 2 } })
        cboComunicacao->addItem(texto(id), modo);
    // Adding the first item to an empty combo selects it; this undoes that, so no mode counts as
    // chosen until the stored one is set.
    cboComunicacao->setCurrentIndex(-1);
    auto *lblPorta = new QLabel(geral);
    modInternacional::DefinirTag(*lblPorta, 2612);
    cboPorta = new QComboBox(geral);
    cboPorta->setObjectName(QStringLiteral("cboPorta"));
    // Index and port number differ by one: COM3: stands at index 2. preencherZarvos() subtracts
    // the one and copiarPaginas() adds it back.
    for (int i = 1; i <= 4; ++i)
        cboPorta->addItem(QStringLiteral("COM%1:").arg(i));
    cboPorta->setCurrentIndex(-1);
    txtPortaTCP = new QLineEdit(QStringLiteral("3570"), geral);
    txtPortaTCP->setObjectName(QStringLiteral("txtPortaTCP"));
    numerico(txtPortaTCP, 5);
    auto *rotuloLista = new QLabel(geral);
    modInternacional::DefinirTag(*rotuloLista, 2615);
    optListaLiberada = new QRadioButton(geral);
    optListaLiberada->setObjectName(QStringLiteral("optListaLiberada"));
    modInternacional::DefinirTag(*optListaLiberada, 2616);
    // The choice for stored list values other than 1 and 2, since preencherZarvos() checks a
    // button for those two values alone.
    optListaLiberada->setChecked(true);
    optListaControlada = new QRadioButton(geral);
    optListaControlada->setObjectName(QStringLiteral("optListaControlada"));
    modInternacional::DefinirTag(*optListaControlada, 2617);
    optListaExclusiva = new QRadioButton(geral);
    optListaExclusiva->setObjectName(QStringLiteral("optListaExclusiva"));
    modInternacional::DefinirTag(*optListaExclusiva, 2696);

    auto *g = new QGridLayout(geral);
    g->addWidget(rotuloComunicacao, 0, 0);
    g->addWidget(cboComunicacao, 0, 1, 1, 3);
    g->addWidget(lblPorta, 1, 0);
    g->addWidget(cboPorta, 1, 1);
    // Shares its cell with cboPorta; regraComunicacao() shows one of the two and hides the other.
    g->addWidget(txtPortaTCP, 1, 1);
    g->addWidget(rotuloLista, 2, 0);
    g->addWidget(optListaLiberada, 2, 1);
    g->addWidget(optListaControlada, 2, 2);
    g->addWidget(optListaExclusiva, 2, 3);
    return geral;
}

// How many templates a finger takes.
void frmConfiguracoes::criarQtdeTemplates(QWidget *pagina)
{
    // Has to exist before criarZarvos() attaches the hint to it.
    frmBiometria = new QGroupBox(texto(13566), pagina);
    frmBiometria->setObjectName(QStringLiteral("frmBiometria"));
    auto *lblQtde = new QLabel(texto(13567), frmBiometria);
    opt1template = new QRadioButton(QStringLiteral("1"), frmBiometria);
    opt1template->setObjectName(QStringLiteral("opt1template"));
    opt1template->setToolTip(QString::number(13568));
    opt2templates = new QRadioButton(QStringLiteral("2"), frmBiometria);
    opt2templates->setObjectName(QStringLiteral("opt2templates"));
    opt2templates->setToolTip(QString::number(13569));
    auto *b = new QHBoxLayout(frmBiometria);
    b->addWidget(lblQtde);
    b->addWidget(opt1template);
    b->addWidget(opt2templates);
    b->addStretch();
}

QWidget *frmConfiguracoes::criarZarvos()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("fraTabs0"));

    QGroupBox *geral = criarComunicacao(pagina);
    criarQtdeTemplates(pagina);

    fraMensagem2 = new QFrame(pagina);
    fraMensagem2->setObjectName(QStringLiteral("fraMensagem2"));
    fraMensagem2->setStyleSheet(QStringLiteral("background-color: #ffffe1; color: black"));
    lblMensagem2 = new QLabel(fraMensagem2);
    lblMensagem2->setObjectName(QStringLiteral("lblMensagem2"));
    lblMensagem2->setWordWrap(true);
    (new QVBoxLayout(fraMensagem2))->addWidget(lblMensagem2);
    // The panel stays hidden until eventFilter() has a hint to show in it.
    fraMensagem2->hide();
    dica(frmBiometria, 13570, lblMensagem2, fraMensagem2);

    auto *v = new QVBoxLayout(pagina);
    v->addWidget(geral);
    v->addWidget(frmBiometria);
    v->addStretch();
    v->addWidget(fraMensagem2);

    // Connected after the combo is filled, so that adding items and resetting the selection do not
    // run the rule.
    connect(
        cboComunicacao, &QComboBox::currentIndexChanged, this, &frmConfiguracoes::regraComunicacao);
    return pagina;
}

// Shows the port field that suits the mode: the serial list for mode 0, the number field for the
// others. It runs once from preencherZarvos() and then at each change of the combo; m_aberto tells
// the two apart.
void frmConfiguracoes::regraComunicacao()
{
    if (cboComunicacao->currentIndex() < 0)
        return;
    const int modo = cboComunicacao->currentData().toInt();
    if (modo != 0) {
        txtPortaTCP->show();
        // A number already typed survives a change of mode; a blank field gets the default again.
        if (txtPortaTCP->text().trimmed().isEmpty())
            txtPortaTCP->setText(QStringLiteral("3570"));
        cboPorta->hide();
    } else {
        cboPorta->show();
        if (cboPorta->currentIndex() < 0)
            cboPorta->setCurrentIndex(0);
        txtPortaTCP->hide();
    }
    // Warns when the operator picks mode 1, but not while the dialog opens with mode 1 already
    // stored.
    if (modo == 1 && m_aberto)
        modGlobal::ExibirMensagem(
            texto(kAvisoPortaVariavel), modGlobal::vbExclamation, texto(kTituloConfiguracoes));
    m_aberto = true;
}

void frmConfiguracoes::preencher()
{
    const modConfig::Configuracao &c = m_formulario.Edicao;
    preencherZarvos(c);
    preencherEtiqueta(c);
    // Index, tab and fields have to agree, because ok() stores the fields on screen into
    // Funcoes[m_funcaoAtual].
    m_funcaoAtual = 0;
    tabFuncoes->setCurrentIndex(0);
    preencherFuncao(0);
    preencherAvancadas(c);
    preencherSeguranca(c);
}

void frmConfiguracoes::preencherZarvos(const modConfig::Configuracao &c)
{
    txtPortaTCP->setVisible(c.Comunicacao != 0);
    cboPorta->setVisible(c.Comunicacao == 0);
    {
        // The communication rule runs once at opening, without its warning.
        const QSignalBlocker bloqueio(cboComunicacao);
        modPortarisClientGlobal::SelecionarItemCombo(*cboComunicacao, c.Comunicacao);
    }
    regraComunicacao();
    // regraComunicacao() returns early when no mode is selected and leaves the flag unset. Setting
    // it here makes the operator's first choice of mode 1 warn in that case too.
    m_aberto = true;
    ckbLiberaSaidaVisita->setChecked(c.LiberaSaidaVisita);
    chkDesabilitaWebServer->setChecked(c.DesabilitaWebServer);
    // Porta holds a TCP port or a serial port's number, depending on the mode. This follows
    // regraComunicacao() so that the stored value replaces the default set there. A serial number
    // outside 1 to 4, such as 7, leaves the list as the rule left it.
    if (c.Comunicacao != 0)
        txtPortaTCP->setText(QString::number(c.Porta));
    else if (c.Porta >= 1 && c.Porta <= 4)
        cboPorta->setCurrentIndex(c.Porta - 1);
    if (c.ListaOffline == 1)
        optListaControlada->setChecked(true);
    else if (c.ListaOffline == 2)
        optListaExclusiva->setChecked(true);
    (c.QtdeTemplatesBio == 1 ? opt1template : opt2templates)->setChecked(true);
}

void frmConfiguracoes::preencherEtiqueta(const modConfig::Configuracao &c)
{
    // The numbers appear with the locale's decimal sign. Seven significant digits hide the noise
    // of widening a float: 12.7 is held as 12.6999998 and still shows as 12.7, or 12,7 where the
    // comma is used.
    const QLocale local;
    const std::pair<QLineEdit *, float> reais[] = {
        { txtMargemSuperior, c.EtiqMargemSuperior },
        { txtMargemEsquerda, c.EtiqMargemEsquerda },
        { txtLargura, c.EtiqLargura },
        { txtAltura, c.EtiqAltura },
        { txtDistanciaColunas, c.EtiqDistanciaColunas },
        { txtDistanciaLinhas, c.EtiqDistanciaLinhas },
    };
    for (const auto &[campo, valor] : reais)
        campo->setText(local.toString(valor, 'g', 7));
    txtLinhas->setText(QString::number(c.EtiqLinhas));
    txtColunas->setText(QString::number(c.EtiqColunas));
    txtNumeroDigitos->setText(QString::number(c.NumDigitos));
    // 255 marks a paper size of the operator's own, the third entry, and only then are height and
    // width shown. Otherwise 1 selects the second entry and any other value the first.
    if (c.EtiqTamanhoPapel == 255) {
        cmbTamanhoPapel->setCurrentIndex(2);
        txtAlturaPapel->setText(local.toString(c.EtiqAlturaFolha, 'g', 7));
        txtLarguraPapel->setText(local.toString(c.EtiqLarguraFolha, 'g', 7));
    } else {
        cmbTamanhoPapel->setCurrentIndex(c.EtiqTamanhoPapel == 1 ? 1 : 0);
    }
    chkFoto->setChecked(c.EtiqFoto);
    chkCodBarras->setChecked(c.EtiqCodBarras);
    // Events are numbered from 1 and the boxes from 0, so event 1 belongs to chkEventos[0];
    // copiarPaginas() uses the same shift.
    for (int k = 1; k <= modConfig::kEventosGravados; ++k)
        chkEventos[std::size_t(k - 1)]->setChecked(c.GravaEvento(k));
}

void frmConfiguracoes::preencherAvancadas(const modConfig::Configuracao &c)
{
    chkHabRelogioSegundos->setChecked(c.HabilitarRelogioSegundos);
    txtTempoEsperaAutorizacao->setText(QString::number(c.TempoEsperaAutorizacao));
    chkHabCadastroDigitais->setChecked(c.HabilitarCadastroDigitaisBio);
    chkSobrescreverDigitais->setChecked(c.SobrescreverDigitaisBio);
    txtTempoBuscaDigitais->setText(QString::number(c.IntervaloBuscaTemplate));
    // A stored size outside the list shows none and is kept.
    cboTamanhoLista->setCurrentIndex(c.TamanhoListaSemDigital >= 0 && c.TamanhoListaSemDigital <= 3
            ? c.TamanhoListaSemDigital
            : -1);
    chkNaoPermiteMarcacaoMinuto->setChecked(c.ControlarMarcacaoPorMinuto);
    chkMonitorarGiroCatraca->setChecked(c.MonitorarGiroCatraca);
    chkPermiteGravarIDExportVazio->setChecked(c.IDExportacaoVazio);
    chkPermissaoEntrada->setChecked(c.PermissaoEntrada);
}

void frmConfiguracoes::preencherSeguranca(const modConfig::Configuracao &c)
{
    txbCompMinimo->setText(QString::number(c.CompMinDigitSenha));
    txbNumBloqTentativas->setText(QString::number(c.BloqueioAposNMalSucedidas));
    txbPeriodoTroca->setText(QString::number(c.PeriodoTrocaSenha));
    txbImpedirReutilizacao->setText(QString::number(c.NaoPermitirNSenhas));
    ckbComplexidade->setChecked(c.HabComplexidadeSenha);
    ckbHabCriptoLoginSenha->setChecked(c.HabilitarCriptoSenhaLogin);
    ckbPedirSenhaMon->setChecked(c.PedirSenhaLoginMon);
    // Matched to ckbAuditoria by position alone, and ok() keeps a list of the same order for the
    // way back. A new audit setting must take the same place in all three, or a tick would land on
    // another setting.
    const bool auditoria[] = { c.AuditoriaLogin, c.AuditoriaLogoff, c.AuditoriaAltPerfil,
        c.AuditoriaAltZonaTempo, c.AuditoriaAltLocaisAcesso, c.AuditoriaAltCadZarvos,
        c.AuditoriaAltCadFunc, c.AuditoriaAltCadVisit, c.AuditoriaLibAcessoMon,
        c.AuditoriaBloqLogin, c.AuditoriaMarcacoes, c.AuditoriaUsuarioBIO, c.AuditoriaAltCartoes,
        c.AuditoriaAltFeriados, c.AuditoriaAcessoNegado };
    for (std::size_t i = 0; i < ckbAuditoria.size(); ++i)
        ckbAuditoria[i]->setChecked(auditoria[i]);
    ckbOperadorLiberaPorta->setChecked(c.OperadorLiberaPorta);
    chbNaoGerarMarcacao->setChecked(c.GerarMarcacao);
    // Shown for information: it comes from the open connection, not from the settings, and is not
    // copied back.
    lblCaminhoBDVal->setText(m_contexto.Conexao().parametros().local);
}

// Hands over the raw texts, so that the check can refuse what does not parse. The values are
// matched by position, with paper width before height; the flag says whether the operator's own
// paper size is chosen.
FormularioConfiguracoes::NumerosEtiqueta frmConfiguracoes::numerosEtiqueta() const
{
    return { txtMargemSuperior->text(), txtMargemEsquerda->text(), txtLargura->text(),
        txtAltura->text(), txtLinhas->text(), txtColunas->text(), txtDistanciaColunas->text(),
        txtDistanciaLinhas->text(), cmbTamanhoPapel->currentIndex() == 2, txtLarguraPapel->text(),
        txtAlturaPapel->text() };
}

// ok() passes these same texts first to the check and then to CopiarSeguranca, so what is stored
// is what was checked.
FormularioConfiguracoes::NumerosSeguranca frmConfiguracoes::numerosSeguranca() const
{
    return { txbCompMinimo->text(), txbNumBloqTentativas->text(), txbPeriodoTroca->text(),
        txbImpedirReutilizacao->text(), ckbComplexidade->isChecked() };
}

// Moves the pages other than functions and security into Edicao. It may run only after the checks
// in ok() have passed: an empty or unreadable number would be dereferenced here without a value,
// and the casts to quint8 keep just the low eight bits, so that 300 would be stored as 44.
void frmConfiguracoes::copiarPaginas()
{
    using F = FormularioConfiguracoes;
    modConfig::Configuracao &c = m_formulario.Edicao;
    c.Comunicacao = cboComunicacao->currentData().toInt();
    // The reverse of preencherZarvos(): the typed number for the TCP modes, otherwise the list
    // position plus one, so index 2 is stored as 3.
    c.Porta = c.Comunicacao != 0 ? qint32(F::Numero(txtPortaTCP->text()).value_or(0))
                                 : cboPorta->currentIndex() + 1;
    c.ListaOffline = optListaControlada->isChecked() ? 1 : optListaExclusiva->isChecked() ? 2 : 0;
    c.QtdeTemplatesBio = opt1template->isChecked() ? 1 : 2;

    const auto real = [](const QLineEdit *campo) {
        return *F::NumeroReal(campo->text());
    };
    c.EtiqMargemSuperior = real(txtMargemSuperior);
    c.EtiqMargemEsquerda = real(txtMargemEsquerda);
    c.EtiqLargura = real(txtLargura);
    c.EtiqAltura = real(txtAltura);
    c.EtiqLinhas = quint8(*F::Numero(txtLinhas->text()));
    c.EtiqColunas = quint8(*F::Numero(txtColunas->text()));
    c.EtiqDistanciaColunas = real(txtDistanciaColunas);
    c.EtiqDistanciaLinhas = real(txtDistanciaLinhas);
    // Height and width are written only for the operator's own size; with a listed paper Edicao
    // keeps the earlier ones.
    if (cmbTamanhoPapel->currentIndex() == 2) {
        c.EtiqTamanhoPapel = 255;
        c.EtiqAlturaFolha = real(txtAlturaPapel);
        c.EtiqLarguraFolha = real(txtLarguraPapel);
    } else {
        c.EtiqTamanhoPapel = cmbTamanhoPapel->currentIndex();
    }
    c.EtiqFoto = chkFoto->isChecked();
    c.EtiqCodBarras = chkCodBarras->isChecked();
    c.NumDigitos = quint8(*F::Numero(txtNumeroDigitos->text()));
    for (int k = 1; k <= modConfig::kEventosGravados; ++k)
        c.GravaEventos[std::size_t(k - 1)] = chkEventos[std::size_t(k - 1)]->isChecked();

    c.HabilitarCadastroDigitaisBio = chkHabCadastroDigitais->isChecked();
    c.HabilitarRelogioSegundos = chkHabRelogioSegundos->isChecked();
    c.IntervaloBuscaTemplate = quint8(*F::Numero(txtTempoBuscaDigitais->text()));
    c.SobrescreverDigitaisBio = chkSobrescreverDigitais->isChecked();
    c.TempoEsperaAutorizacao = quint8(*F::Numero(txtTempoEsperaAutorizacao->text()));
    // With nothing selected the stored size lay outside the list, and writing -1 over it would
    // lose it.
    if (cboTamanhoLista->currentIndex() >= 0)
        c.TamanhoListaSemDigital = qint16(cboTamanhoLista->currentIndex());
    c.ControlarMarcacaoPorMinuto = chkNaoPermiteMarcacaoMinuto->isChecked();
    c.MonitorarGiroCatraca = chkMonitorarGiroCatraca->isChecked();
    c.IDExportacaoVazio = chkPermiteGravarIDExportVazio->isChecked();
    c.PermissaoEntrada = chkPermissaoEntrada->isChecked();
}

void frmConfiguracoes::ok()
{
    using F = FormularioConfiguracoes;
    // The slot tests the right itself and does not depend on the button being disabled.
    if (!m_formulario.PodeSalvar())
        return;
    // The fields hold one function at a time, so the one on screen is stored under its own index.
    // This comes before the checks: after a refusal it is already in Edicao, and the next OK
    // simply writes it again.
    m_formulario.Edicao.Funcoes[std::size_t(m_funcaoAtual)] = F::GravarFuncao(telaFuncao());
    // Without a selection currentData() is empty and toInt() would give 0, which is a real mode;
    // -1 lets the check see that none was chosen.
    const qint32 modo
        = cboComunicacao->currentIndex() < 0 ? -1 : cboComunicacao->currentData().toInt();
    // The checks run one after another and stop at the first refusal, so the operator gets one
    // message at a time.
    std::optional<F::Recusa> r
        = F::ChecarComunicacao(modo, cboPorta->currentIndex(), txtPortaTCP->text());
    if (!r)
        r = F::ChecarTempoFuncao(chkFuncaoHabilitada->isChecked(), txtTempoFuncao->text());
    if (!r)
        r = F::ChecarEtiquetas(numerosEtiqueta());
    if (!r)
        r = F::ChecarSegundos(txtTempoEsperaAutorizacao->text(), txtTempoBuscaDigitais->text());
    if (!r)
        r = F::ChecarDigitos(txtNumeroDigitos->text());
    if (r) {
        recusar(*r);
        return;
    }
    copiarPaginas();
    // For an operator who does not see this page its values are neither checked nor copied, and
    // Edicao keeps them as they were. A refusal here comes after copiarPaginas(), but nothing is
    // saved by then and the next OK copies the pages again.
    if (m_formulario.MostraSeguranca()) {
        if (auto s = F::ChecarSeguranca(numerosSeguranca())) {
            recusar(*s);
            return;
        }
        m_formulario.CopiarSeguranca(numerosSeguranca());
        modConfig::Configuracao &c = m_formulario.Edicao;
        c.HabilitarCriptoSenhaLogin = ckbHabCriptoLoginSenha->isChecked();
        c.PedirSenhaLoginMon = ckbPedirSenhaMon->isChecked();
        c.OperadorLiberaPorta = ckbOperadorLiberaPorta->isChecked();
        c.GerarMarcacao = chbNaoGerarMarcacao->isChecked();
        // Addresses in the order of ckbAuditoria, the counterpart of the list in
        // preencherSeguranca(). The loop runs over the boxes, so this list may not be shorter.
        bool *auditoria[] = { &c.AuditoriaLogin, &c.AuditoriaLogoff, &c.AuditoriaAltPerfil,
            &c.AuditoriaAltZonaTempo, &c.AuditoriaAltLocaisAcesso, &c.AuditoriaAltCadZarvos,
            &c.AuditoriaAltCadFunc, &c.AuditoriaAltCadVisit, &c.AuditoriaLibAcessoMon,
            &c.AuditoriaBloqLogin, &c.AuditoriaMarcacoes, &c.AuditoriaUsuarioBIO,
            &c.AuditoriaAltCartoes, &c.AuditoriaAltFeriados, &c.AuditoriaAcessoNegado };
        for (std::size_t i = 0; i < ckbAuditoria.size(); ++i)
            *auditoria[i] = ckbAuditoria[i]->isChecked();
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    const F::Resultado resultado = m_formulario.Salvar(&erro);
    // Restored before the result is looked at, so that the error message does not appear under the
    // wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (resultado == F::Resultado::Salvo) {
        accept();
        return;
    }
    // Nothing was saved: the dialog stays open with what the operator typed.
    modGlobal::ExibirMensagem(
        texto(kErroSalvar), modGlobal::vbCritical, modGlobal::Erro { 0, erro }, QString(), -1);
}

// Shows the refusal, as a warning or as an error, then brings up the page and the field it names.
// A refusal without a field ends with the message.
void frmConfiguracoes::recusar(const FormularioConfiguracoes::Recusa &recusa)
{
    if (recusa.aviso)
        modGlobal::ExibirMensagem(
            recusa.texto, modGlobal::vbExclamation, texto(kTituloConfiguracoes));
    else
        modGlobal::ExibirMensagem(recusa.texto, modGlobal::vbCritical, std::nullopt, QString(), -1);
    if (recusa.campo.isEmpty())
        return;
    // The page is brought forward before the focus is set, since a field on a hidden page cannot
    // show it. widget() gives null for an index that has no tab.
    if (auto *pagina = tabConfig->widget(recusa.pagina);
        pagina && recusa.pagina < tabConfig->count())
        tabConfig->setCurrentWidget(pagina);
    // The field is found by its object name, so the names given while building must match those
    // used in the refusals. An unknown name or a disabled field leaves just the page change.
    if (auto *campo = findChild<QWidget *>(recusa.campo); campo && campo->isEnabled())
        campo->setFocus();
}

// The pattern also accepts an empty field, so a blank can reach the checks in ok(). The validator
// belongs to the field and goes with it.
void frmConfiguracoes::numerico(QLineEdit *campo, int tamanho)
{
    campo->setMaxLength(tamanho);
    campo->setAlignment(Qt::AlignRight);
    campo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), campo));
    selecionarAoFocar(campo);
}

// Both steps are needed: the filter brings the field's events here, and the set tells
// eventFilter() which fields want their text selected. It takes only line edits, which the cast in
// eventFilter() relies on.
void frmConfiguracoes::selecionarAoFocar(QLineEdit *campo)
{
    campo->installEventFilter(this);
    m_selecionaAoFocar.insert(campo);
}

// Ties a text number and the place to show it to a widget; eventFilter() looks the entry up when
// the mouse enters.
void frmConfiguracoes::dica(QWidget *sobre, qint32 id, QLabel *rotulo, QFrame *painel)
{
    sobre->setAttribute(Qt::WA_Hover);
    sobre->installEventFilter(this);
    m_dicas.insert(sobre, { id, rotulo, painel });
}

void frmConfiguracoes::limpaDica(QWidget *sobre, QLabel *rotulo, QFrame *painel)
{
    // Text number 0 makes eventFilter() empty the label and hide the panel.
    dica(sobre, 0, rotulo, painel);
}

// Watches without consuming: the event goes on to the base class in every case, so the fields
// still handle their own mouse and focus events.
bool frmConfiguracoes::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::Enter) {
        // Goes through all the entries stored under this widget, as the table may hold several for
        // one key; a widget without an entry skips the loop.
        for (auto d = m_dicas.constFind(objeto); d != m_dicas.cend() && d.key() == objeto; ++d) {
            d->rotulo->setText(d->texto ? texto(d->texto) : QString());
            d->painel->setVisible(d->texto != 0);
        }
    } else if (evento->type() == QEvent::FocusIn && m_selecionaAoFocar.contains(objeto)) {
        // After the click that gave the focus has placed the cursor.
        auto *campo = static_cast<QLineEdit *>(objeto);
        // A delay of zero runs the selection once the pending events are done. With the field as
        // context the call is dropped if the field is destroyed first.
        QTimer::singleShot(0, campo, [campo] { modPortarisClientGlobal::SelecionarTexto(campo); });
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmConfiguracoes::abrirJanela(const QString &janela)
{
    // Kept in a local variable for the whole call, because declaracao points to an entry found in
    // it.
    const RegistroJanelas registro = RegistroJanelas::Programa();
    const auto *declaracao = registro.Procurar(janela);
    // An unregistered name opens nothing and gives no message.
    if (!declaracao)
        return;
    QWidget *w = declaracao->fabrica(m_contexto, this);
    if (auto *dialogo = qobject_cast<QDialog *>(w)) {
        // Blocks until the window closes. It is then deleted here, or as a child of this dialog it
        // would stay in memory until the settings close.
        dialogo->exec();
        delete dialogo;
    } else {
        // A window that is not a dialog cannot be run with exec() and is discarded without being
        // shown.
        delete w;
    }
}
