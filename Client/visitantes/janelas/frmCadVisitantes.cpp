/*
 * Shows, edits, saves and deletes one visitor, who lives in the register service shared with the
 * visits panel and the photos tab. ExibirVisitante or InserirNovoVisitante prepares the service
 * and sets m_codigoVisitante, negative for a visitor not yet stored; the first show then runs
 * carregar, which fills the lists before anything is selected in them. Data goes to the screen
 * through ExibirDadosVisitante and back through CopiarTelaParaVisitante just before a save.
 * HabilitarBotoesEdicao and BloquearCampos are called in pairs to move between viewing and
 * editing. The service's result codes choose the message, the tab and the field that gets the
 * focus.
 */
#include "frmCadVisitantes.h"

#include "AbaFotosVisitante.h"
#include "AberturaCadastroBiometria.h"
#include "PainelVisitas.h"

#include "CCadastroVisitantes.h"
#include "CampoNumeroCartao.h"
#include "ConfiguracoesVisitantes.h"
#include "ContextoCliente.h"
#include "CriarControle.h"
#include "MensagensVisitantes.h"
#include "PosicaoCracha.h"
#include "RegistroJanelas.h"
#include "TextoConexaoPerdida.h"
#include "TextoFalhaDisco.h"
#include "frmRelatorios.h"
#include "frmSelVisitado.h"
#include "modInternacional.h"

#include "Cam.h"
#include <shared/modGlobal.h>
#include <shared/modPortarisClientGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr qint32 kCadastroVisitantes = 2001;
constexpr qint32 kNaoEncontradoVisitante = 2065;
constexpr qint32 kTituloProdutoVisitante = 1;
constexpr qint32 kSucessoVisitante = 2035;
constexpr qint32 kPerguntaDarBaixa = 208;
constexpr qint32 kTabDados = 1202;
constexpr qint32 kTabFotos = 1206;
constexpr qint32 kAlteradoEmOutraEstacao = 2090;

// What each save result shows: its text, whether it is an error box (else a
// plain box with its icon and title), and the control that gets the focus.
struct RespostaSalvar
{
    qint32 resultado;
    qint32 texto;
    // The icon and the title count only when erro is false; caixaErro brings its own.
    qint32 icone;
    qint32 titulo;
    bool erro;
    // Whether the data tab comes to the front; CartaoRecusado is the one result that leaves the
    // tab as it is.
    bool tabDados;
};

// Searched by recusado; a result without a row here shows nothing at all. Success, a failed save
// and a change by another station have their own methods and no row. Text 0 with erro false means
// no box, just the focus: VisitasSemCartaoRecusadas only leads to the card field.
constexpr RespostaSalvar kRespostasSalvar[] = {
    { CCadastroVisitantes::NomeInvalido, 2054, modGlobal::vbCritical, 0, true, true },
    { CCadastroVisitantes::ZonaInvalida, 2055, modGlobal::vbCritical, 0, true, true },
    { CCadastroVisitantes::PerfilInvalido, 2056, modGlobal::vbCritical, 0, true, true },
    { CCadastroVisitantes::SenhaInvalida, 2057, modGlobal::vbCritical, 0, true, true },
    { CCadastroVisitantes::IDExportacaoNaoNumerico, 2058, modGlobal::vbCritical, 0, true, true },
    { CCadastroVisitantes::IDExportacaoEmUso, 2059, modGlobal::vbCritical, 0, true, true },
    { CCadastroVisitantes::CartaoRecusado, 2060, modGlobal::vbCritical, 0, true, false },
    { CCadastroVisitantes::VisitaEmEdicao, 2061, modGlobal::vbExclamation, 2001, false, true },
    { CCadastroVisitantes::ZonaNaoPermitida, 2062, modGlobal::vbCritical, 0, true, true },
    { CCadastroVisitantes::LocalNaoPermitido, 2063, modGlobal::vbCritical, 0, true, true },
    { CCadastroVisitantes::ZonaDoPerfilNaoPermitida, 2063, modGlobal::vbCritical, 0, true, true },
    { CCadastroVisitantes::SenhaIndisponivel, 13552, modGlobal::vbExclamation, 1279, false, true },
    { CCadastroVisitantes::CartaoSomenteOffline, 1353, modGlobal::vbCritical, 2001, false, true },
    { CCadastroVisitantes::VisitasSemCartaoRecusadas, 0, 0, 0, false, true },
};

void mostrarFoto(QLabel *rotulo, const QImage &foto)
{
    // A null image becomes an empty pixmap, so the previous visitor's photo does not stay.
    rotulo->setPixmap(foto.isNull() ? QPixmap() : QPixmap::fromImage(foto));
}

} // namespace

// The service is made before the controls, since both pages take a reference to it. Its clock
// looks at Relogio on each call, so one set after construction is used as well; without one the
// system time serves.
frmCadVisitantes::frmCadVisitantes(ContextoCliente &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
    , m_servico(CCadastroVisitantes::DoPrograma(contexto, modGlobal::CaixaMensagem(),
          [this] { return Relogio ? Relogio() : QDateTime::currentDateTime(); }))
{
    setObjectName(QStringLiteral("frmCadVisitantes"));
    setModal(true);
    criarControles();
    conectar();
    // Comes after all controls exist: until here the tool tips and the grid's titles hold only
    // text numbers.
    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kCadastroVisitantes));
    // The lists are filled when the window opens: their width does not
    // follow what they will hold.
    for (QComboBox *lista : { cboZona, cboPerfil, visitas->cboVisitado }) {
        lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        lista->setMinimumContentsLength(20);
    }
    for (QLineEdit *campo : std::initializer_list<QLineEdit *> { txtNome, txtDocumento, txtEmpresa,
             txtFone, txtObservacao, txtCartao, visitas->mskInicio, visitas->mskFim })
        campo->installEventFilter(this);
    m_temCadastroBio = AberturaCadastroBiometria::Disponivel();
}

frmCadVisitantes::~frmCadVisitantes() = default;

CCadastroVisitantes &frmCadVisitantes::Servico()
{
    return *m_servico;
}

void frmCadVisitantes::criarControles()
{
    cmdSalvarDados = CriarControle<QPushButton>(this, "cmdSalvarDados", 2076);
    cmdCancelarDados = CriarControle<QPushButton>(this, "cmdCancelarDados", 2077);
    cmdEditarDados = CriarControle<QPushButton>(this, "cmdEditarDados", 2078);
    cmdExcluirDados = CriarControle<QPushButton>(this, "cmdExcluirDados", 2075);
    cmdSair = CriarControle<QPushButton>(this, "cmdSair", 2079);
    const std::pair<QPushButton *, qint32> dicas[]
        = { { cmdSalvarDados, 2081 }, { cmdCancelarDados, 2082 }, { cmdEditarDados, 2083 },
              { cmdExcluirDados, 2080 }, { cmdSair, 2084 } };
    auto *botoes = new QHBoxLayout;
    for (const auto &[botao, dica] : dicas) {
        botao->setToolTip(QString::number(dica));
        // In a dialog, push buttons are automatic defaults, and Enter in a field could press one
        // of these. The visit editor's OK becomes the default while it is open.
        botao->setAutoDefault(false);
        botoes->addWidget(botao);
    }
    botoes->addStretch();
    fraPrincipal = CriarControle<QTabWidget>(this, "fraPrincipal");
    fraPrincipal->addTab(criarPaginaDados(), QString());
    abaFotos = new AbaFotosVisitante(*m_servico);
    // The label belongs to the data page, so that page has to be created before this line.
    abaFotos->imgFotoPadrao = imgFotoPadrao;
    fraPrincipal->addTab(abaFotos, QString());
    // Other methods bring the data page to the front by its index 0, so the order of the tabs
    // matters.
    fraPrincipal->tabBar()->setTabData(0, kTabDados);
    fraPrincipal->tabBar()->setTabData(1, kTabFotos);
    auto *coluna = new QVBoxLayout(this);
    coluna->addLayout(botoes);
    coluna->addWidget(fraPrincipal);
}

QWidget *frmCadVisitantes::criarPaginaDados()
{
    auto *p = new QWidget;
    // Must run before the panel is made, because the panel copies the control pointers that this
    // fills in.
    setupUi(p);
    for (CampoNumeroCartao *c : { txtSenhaAcesso, txtIDExportacao })
        c->ManterZeros(true);
    // Watched for its keys, not for the selection on focus that the other fields get in
    // eventFilter.
    txtSenhaAcesso->installEventFilter(this);
    // The clock and the picker are passed as functions: the time is taken when a visit begins, and
    // a new picker window is built for each search.
    visitas = new PainelVisitas(
        m_contexto.Conexao(), *m_servico,
        [this] { return Relogio ? Relogio() : QDateTime::currentDateTime(); },
        [this] {
            frmSelVisitado picker(m_contexto, this);
            return picker.LocalizarFuncionario();
        },
        *this, p);
    return p;
}

void frmCadVisitantes::conectar()
{
    connect(cmdSalvarDados, &QPushButton::clicked, this, &frmCadVisitantes::salvar);
    connect(cmdCancelarDados, &QPushButton::clicked, this, &frmCadVisitantes::cancelar);
    connect(cmdEditarDados, &QPushButton::clicked, this, &frmCadVisitantes::editar);
    connect(cmdExcluirDados, &QPushButton::clicked, this, &frmCadVisitantes::excluir);
    connect(cmdSair, &QPushButton::clicked, this, &QDialog::accept);
    // clicked comes only from the user, not from setChecked, so code that sets this box calls
    // clicarRota itself.
    connect(chkIgnorarRota, &QCheckBox::clicked, this, &frmCadVisitantes::clicarRota);
    // textChanged also follows setText, so loading a visitor with another card updates the two
    // card buttons.
    connect(txtCartao, &QLineEdit::textChanged, this, &frmCadVisitantes::cartaoMudou);
    connect(
        visitas, &PainelVisitas::EdicaoAberta, this, [this] { fraPrincipal->setCurrentIndex(0); });
    // A new visit brings the default access options and password but keeps the zone and profile
    // already chosen.
    connect(
        visitas, &PainelVisitas::VisitaIniciada, this, [this] { AplicarPadroesVisitante(false); });
    connect(cmdDarBaixaCartao, &QPushButton::clicked, this, &frmCadVisitantes::darBaixaCartao);
    connect(cmdImprimirCracha, &QPushButton::clicked, this, &frmCadVisitantes::imprimirCracha);
    connect(cmdCadastrarBio, &QPushButton::clicked, this, &frmCadVisitantes::cadastrarBio);
}

// Loads the visitor into the service and opens the window only if he was found; a failure is told
// here and leaves m_codigoVisitante as it was. With abrir false it just loads, which editar uses
// to read him again.
bool frmCadVisitantes::ExibirVisitante(qint32 CodigoVisitante, bool abrir)
{
    if (!Servico().Procurar(QString::number(CodigoVisitante), CCadastroVisitantes::CampoCodigo,
            CCadastroVisitantes::CampoCodigo, true, false)) {
        qint32 numero = 0;
        QString descricao;
        Servico().RetornarUltimoErro(numero, descricao);
        // The search fails in two ways: number 0 means no such visitor, any other number is an
        // error to show.
        if (numero == 0) {
            modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kNaoEncontradoVisitante),
                modGlobal::vbInformation, modInternacional::CarregarTexto(kTituloProdutoVisitante));
        } else {
            erroGeral();
        }
        return false;
    }
    m_codigoVisitante = CodigoVisitante;
    if (abrir)
        exec();
    return true;
}

void frmCadVisitantes::InserirNovoVisitante(bool abrir)
{
    // Set before exec, because carregar chooses between a new and a stored visitor by it.
    m_codigoVisitante = -1;
    Servico().InserirNovoRegistro();
    if (abrir)
        exec();
}

// Prepares the window at its first show; a later show keeps what is there. The order matters: the
// size is taken with the visit editor visible, the lists are filled before a choice is made in
// them, and the defaults come after the blank state so that they are not overwritten.
void frmCadVisitantes::carregar()
{
    if (m_carregada)
        return;
    m_carregada = true;
    // Both pages and the visit editor fit the size it opens at.
    visitas->fraEditaVisita->setVisible(true);
    visitas->AjustarColunas();
    setFixedSize(sizeHint());
    visitas->fraEditaVisita->setVisible(false);
    visitas->LimparGrade();
    preencherListas();
    // The camera has to be in place before BloquearCampos, which enables the capture button only
    // if one exists.
    abaFotos->DefinirCamera(FabricaCamera ? FabricaCamera() : std::make_unique<Cam>());
    CCadastroVisitantes &s = Servico();
    s.CodigoOperador(m_contexto.OperadorSessao.CodPessoa);
    s.NivelOperador(m_contexto.OperadorSessao.NivelDeAcesso);
    s.SQLServer(true);
    if (m_codigoVisitante < 0) {
        HabilitarBotoesEdicao(true);
        BloquearCampos(false);
        fraPrincipal->setCurrentIndex(0);
        chkIgnorarRota->setChecked(false);
        // The box above was set by code, so its effect on the antipassback box is applied by hand.
        // The lock was lifted first because clicarRota looks at it.
        clicarRota();
        // Both card buttons start enabled although the card is still empty; imprimirCracha checks
        // the card itself, and the first change of the field sets them again through cartaoMudou.
        cmdDarBaixaCartao->setEnabled(true);
        cmdImprimirCracha->setEnabled(true);
    } else {
        ExibirDadosVisitante();
        visitas->Cancelar();
        // An empty card over an empty field emits no textChanged, so the button is set here.
        cmdDarBaixaCartao->setEnabled(!txtCartao->text().isEmpty());
        HabilitarBotoesEdicao(false);
        BloquearCampos(true);
    }
    if (m_codigoVisitante == -1) {
        AplicarPadroesVisitante(true);
        cmdCadastrarBio->setEnabled(false);
    }
    // The lists start with no choice, so an employee here can only come from the defaults. The
    // default visit is then entered at once, as if OK had been pressed, and a refusal shows its
    // message while the window opens.
    if (visitas->cboVisitado->currentIndex() >= 0)
        visitas->Confirmar();
    visitas->SelecionarLinha();
}

// Offers only unblocked employees for a visit. A list that cannot be read is logged and does not
// stop the window from opening.
void frmCadVisitantes::preencherListas()
{
    using modPortarisClientGlobal::PreencherCombo;
    const std::pair<QComboBox *, modPortarisClientGlobal::FonteCombo> listas[] = {
        { visitas->cboVisitado,
            { "Funcionarios", "Nome", "COD_PESSOA", "BLOQUEADO = ?", { false } } },
        { cboZona, { "ZonasDeTempo", "Descricao", "COD_ZT", nullptr, {} } },
        { cboPerfil, { "PerfisDeAcesso", "Descricao", "COD_PERFIL", nullptr, {} } },
    };
    for (const auto &[lista, fonte] : listas) {
        if (const auto erro = PreencherCombo(*lista, m_contexto.Conexao(), fonte, false);
            !erro.ok())
            qWarning("visitor window: a list could not be filled: %s", qPrintable(erro.mensagem));
        // A combo box selects its first item when filled. Without this a zone or profile nobody
        // chose could be saved, and carregar would confirm a visit to the first employee.
        lista->setCurrentIndex(-1);
    }
}

void frmCadVisitantes::BloquearCampos(bool bloquear)
{
    // Kept because clicarRota needs the lock each time it works out the antipassback box.
    m_bloqueado = bloquear;
    for (QWidget *w : std::initializer_list<QWidget *> { txtNome, txtDocumento, txtEmpresa, txtFone,
             txtObservacao, cboZona, cboPerfil, chkIgnorarRota, chkIgnorarEntradas, txtCartao,
             txtSenhaAcesso, chkBloqueado })
        w->setEnabled(!bloquear);
    // This box has two conditions: it is free only when the route box is unticked and the fields
    // are unlocked.
    chkIgnorarAntipassback->setEnabled(!chkIgnorarRota->isChecked() && !bloquear);
    // Read only, not disabled, so the text can still be selected and copied.
    txtIDExportacao->setReadOnly(bloquear);
    visitas->Bloquear(bloquear);
    abaFotos->Bloquear(bloquear);
}

// Has to come before BloquearCampos: the panel just stores the state here, and its buttons take it
// when the lock is applied.
void frmCadVisitantes::HabilitarBotoesEdicao(bool editando)
{
    cmdSalvarDados->setEnabled(editando);
    cmdCancelarDados->setEnabled(editando);
    cmdEditarDados->setEnabled(!editando);
    cmdExcluirDados->setEnabled(!editando);
    visitas->Editando(editando);
}

// Replaces the service's copy of the fields with what is on the screen, trimmed; photos and visits
// are not touched, as their own tabs pass each change to the service.
void frmCadVisitantes::CopiarTelaParaVisitante()
{
    CVisitantes &v = Servico().Visitante();
    v.Nome(txtNome->text().trimmed());
    v.Documento(txtDocumento->text().trimmed());
    v.Empresa(txtEmpresa->text().trimmed());
    v.Fone(txtFone->text().trimmed());
    v.Observacao(txtObservacao->text().trimmed());
    v.Cartao(txtCartao->text().trimmed());
    v.SenhaAcesso(txtSenhaAcesso->text().trimmed());
    v.IDExportacao(txtIDExportacao->text().trimmed());
    // No choice is stored as -1, not as the 0 that empty item data would give.
    v.CodigoZonaTempo(cboZona->currentIndex() >= 0 ? cboZona->currentData().toInt() : -1);
    v.CodigoPerfil(cboPerfil->currentIndex() >= 0 ? cboPerfil->currentData().toInt() : -1);
    // These three boxes mean the opposite of the stored flags: a ticked chkIgnorarRota is stored
    // as IgnorarRota false. ExibirDadosVisitante and the defaults turn them round in the same way,
    // so all must change together. Bloqueado is stored as ticked.
    v.IgnorarRota(!chkIgnorarRota->isChecked());
    v.IgnorarAntiPassBack(!chkIgnorarAntipassback->isChecked());
    v.IgnorarEntradas(!chkIgnorarEntradas->isChecked());
    v.Bloqueado(chkBloqueado->isChecked());
}

// Puts the service's current visitor on the screen, with his visits and photos. The lists must be
// filled already, or his zone and profile would find nothing to select.
void frmCadVisitantes::ExibirDadosVisitante()
{
    CVisitantes &v = Servico().Visitante();
    setWindowTitle(
        v.Nome() + QStringLiteral(" - ") + modInternacional::CarregarTexto(kCadastroVisitantes));
    txtNome->setText(v.Nome());
    txtDocumento->setText(v.Documento());
    txtEmpresa->setText(v.Empresa());
    txtFone->setText(v.Fone());
    txtObservacao->setText(v.Observacao());
    txtCartao->setText(v.Cartao());
    txtSenhaAcesso->setText(v.SenhaAcesso());
    txtIDExportacao->setText(v.IDExportacao());
    modPortarisClientGlobal::SelecionarItemCombo(*cboZona, v.CodigoZonaTempo());
    modPortarisClientGlobal::SelecionarItemCombo(*cboPerfil, v.CodigoPerfil());
    chkIgnorarRota->setChecked(!v.IgnorarRota());
    // Comes before the antipassback box is set, because a ticked route box ticks that one too; in
    // the other order the stored value would be lost from the screen.
    clicarRota();
    chkIgnorarAntipassback->setChecked(!v.IgnorarAntiPassBack());
    chkIgnorarEntradas->setChecked(!v.IgnorarEntradas());
    chkBloqueado->setChecked(v.Bloqueado());
    mostrarFoto(imgFotoPadrao, v.Fotos().ImagemPadrao());
    visitas->Mostrar();
    abaFotos->Mostrar();
    // Reads the card field, so it follows the texts.
    habilitarCadastroBio();
}

void frmCadVisitantes::LimparTela()
{
    for (QLineEdit *c : std::initializer_list<QLineEdit *> { txtNome, txtDocumento, txtEmpresa,
             txtFone, txtObservacao, txtCartao, txtSenhaAcesso, txtIDExportacao })
        c->clear();
    cboZona->setCurrentIndex(-1);
    cboPerfil->setCurrentIndex(-1);
    // No stored password is in the field any more, so the next key typed need not clear it first.
    Servico().SenhaOriginal(false);
    chkBloqueado->setChecked(false);
    chkIgnorarRota->setChecked(true);
    chkIgnorarAntipassback->setChecked(true);
    // A ticked route box keeps this one ticked and disabled, the same state clicarRota gives.
    chkIgnorarAntipassback->setEnabled(false);
    chkIgnorarEntradas->setChecked(true);
    imgFotoPadrao->clear();
    abaFotos->Limpar();
    visitas->Limpar();
}

// Puts the configured defaults on the screen and opens the visit editor with the default employee
// and period. A failed read is only logged, and with no defaults stored nothing changes. Zone and
// profile are set on request, since a visitor being edited already has his own.
void frmCadVisitantes::AplicarPadroesVisitante(bool incluirZonaPerfil)
{
    const auto padroes = ConfiguracoesVisitantes::LerPadroes(m_contexto.Conexao());
    if (!padroes.ok()) {
        qWarning("visitor window: the defaults could not be read: %s",
            qPrintable(padroes.erro().mensagem));
        return;
    }
    // The read went well but there are no defaults to apply.
    if (!padroes.valor())
        return;
    const ConfiguracoesVisitantes::Padroes &p = *padroes.valor();
    if (incluirZonaPerfil) {
        modPortarisClientGlobal::SelecionarItemCombo(*cboZona, p.zona);
        modPortarisClientGlobal::SelecionarItemCombo(*cboPerfil, p.perfil);
    }
    chkIgnorarRota->setChecked(!p.ignorarRota);
    clicarRota();
    chkIgnorarAntipassback->setChecked(!p.ignorarAntiPassBack);
    chkIgnorarEntradas->setChecked(!p.ignorarEntradas);
    txtSenhaAcesso->setText(p.senhaAcesso);
    visitas->AplicarPadroes(p.visitado,
        GradeVisitas::PeriodoNovo(
            Relogio ? Relogio() : QDateTime::currentDateTime(), padroes.valor()));
}

void frmCadVisitantes::mostrarPagina(int pagina)
{
    fraPrincipal->setCurrentIndex(pagina);
}

void frmCadVisitantes::clicarRota()
{
    if (chkIgnorarRota->isChecked()) {
        // With the route box ticked the operator has no separate choice here. Unticking it frees
        // this box but leaves it ticked.
        chkIgnorarAntipassback->setChecked(true);
        chkIgnorarAntipassback->setEnabled(false);
    } else {
        chkIgnorarAntipassback->setEnabled(!m_bloqueado);
    }
}

void frmCadVisitantes::cartaoMudou()
{
    const bool temCartao = !txtCartao->text().isEmpty();
    cmdImprimirCracha->setEnabled(temCartao);
    cmdDarBaixaCartao->setEnabled(temCartao);
}

void frmCadVisitantes::showEvent(QShowEvent *evento)
{

    // The visitor is in place before the window first shows: loading it
    // then is what the window's opening does.
    carregar();
    QDialog::showEvent(evento);
}

bool frmCadVisitantes::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusIn && objeto != txtSenhaAcesso
        && qobject_cast<QLineEdit *>(objeto)) {
        // After the click that gave the focus has placed the cursor.
        auto *campo = static_cast<QLineEdit *>(objeto);
        // The field is the timer's context, so the call is dropped if the field is destroyed
        // before it runs.
        QTimer::singleShot(0, campo, [campo] { modPortarisClientGlobal::SelecionarTexto(campo); });
        return false;
    }
    if (objeto == txtSenhaAcesso && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // The stored password is never added to: the first key typed
        // starts a new one.
        if (Servico().SenhaOriginal()
            && CampoNumeroCartao::TeclaAceita(tecla->key(), tecla->modifiers(), tecla->text())
            && !tecla->text().isEmpty()) {
            // The field is emptied before it receives the key, which then goes on to it: with a
            // stored password, typing 5 leaves just 5. Clearing the mark keeps the second key from
            // emptying it again.
            txtSenhaAcesso->clear();
            Servico().SenhaOriginal(false);
        }
        return false;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Sends the screen to the service, saves, and passes the result on to one of four endings. The
// title takes the typed name before the result is known, so it keeps that name after a refusal.
void frmCadVisitantes::salvar()
{
    CopiarTelaParaVisitante();
    CVisitantes &v = Servico().Visitante();
    setWindowTitle(
        v.Nome() + QStringLiteral(" - ") + modInternacional::CarregarTexto(kCadastroVisitantes));
    // A negative code makes this an insertion; salvo sets the real code, so the next save alters
    // the same visitor.
    const qint32 resultado = Servico().Salvar(m_codigoVisitante < 0);
    if (resultado == CCadastroVisitantes::Salvo)
        salvo();
    else if (resultado == CCadastroVisitantes::ErroAoSalvar)
        erroAoSalvar();
    else if (resultado == CCadastroVisitantes::AlteradoEmOutraEstacao)
        alteradoEmOutraEstacao();
    else
        recusado(resultado);
}

void frmCadVisitantes::salvo()
{
    CVisitantes &v = Servico().Visitante();
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(2073), modGlobal::vbInformation,
        modInternacional::CarregarTexto(kCadastroVisitantes));
    m_codigoVisitante = v.CodigoDaPessoa();
    // The new visits by their stored numbers.
    visitas->Preencher();
    mostrarFoto(imgFotoPadrao, v.Fotos().ImagemPadrao());
    HabilitarBotoesEdicao(false);
    BloquearCampos(true);
    habilitarCadastroBio();
    // With no answer from the policy, nothing is audited.
    if (m_contexto.Politica().IsAuditing_Visitantes().value_or(false)) {
        m_contexto.Politica().AddAuditEntry(QStringLiteral("VISITANTES"),
            QStringLiteral("INC/ALT VISITANTE:") + QString::number(m_codigoVisitante));
    }
}

// Tries the known causes first, a lost connection and then a disk failure, before the general
// error box. The screen is kept in every case, so the operator can correct and save again.
void frmCadVisitantes::erroAoSalvar()
{
    qint32 numero = 0;
    QString descricao;
    Servico().RetornarUltimoErro(numero, descricao);
    BloquearCampos(false);
    // A session the server ended: the window keeps the changes, and the
    // next save opens it again.
    if (const auto perdida = TextoConexaoPerdida(Servico().UltimoErroBanco())) {
        modGlobal::ExibirMensagem(*perdida, modGlobal::vbCritical, std::nullopt,
            modInternacional::CarregarTexto(kCadastroVisitantes), -1);
        return;
    }
    // A disk that refused the save is said in the program's words alone.
    if (const auto disco = TextoFalhaDisco(Servico().UltimoErroBanco())) {
        modGlobal::ExibirMensagem(*disco, modGlobal::vbCritical, std::nullopt,
            modInternacional::CarregarTexto(kCadastroVisitantes), -1);
        return;
    }
    // Written in hexadecimal these constants exceed the qint32 range, so the cast turns them into
    // the negative numbers the service reports.
    if (numero == static_cast<qint32>(0x80040E21) || numero == static_cast<qint32>(0x80040E2F)) {
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(2066) + QStringLiteral("\r\n") + descricao,
            modGlobal::vbCritical, std::nullopt,
            modInternacional::CarregarTexto(kCadastroVisitantes), -1);
        fraPrincipal->setCurrentIndex(0);
        txtNome->setFocus();
    } else {
        erroGeral();
    }
}

// Nothing was written: the operator sees what is stored now and may make
// his changes again from it.
void frmCadVisitantes::alteradoEmOutraEstacao()
{
    caixaErro(kAlteradoEmOutraEstacao);
    // A new visitor has nothing stored to show: only his card can have gone
    // to another station meanwhile.
    if (m_codigoVisitante < 0) {
        BloquearCampos(false);
        fraPrincipal->setCurrentIndex(0);
        txtCartao->setFocus();
        return;
    }
    // The stored visitor is now on the screen, locked, in place of the refused changes.
    if (mostrarGravado())
        return;
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kNaoEncontradoVisitante),
        modGlobal::vbInformation, modInternacional::CarregarTexto(kTituloProdutoVisitante));
    // The visitor is no longer stored, so there is nothing left to show and the window closes.
    reject();
}

void frmCadVisitantes::recusado(qint32 resultado)
{
    for (const RespostaSalvar &r : kRespostasSalvar) {
        if (r.resultado != resultado)
            continue;
        if (r.erro)
            caixaErro(r.texto);
        else if (r.texto != 0)
            modGlobal::ExibirMensagem(modInternacional::CarregarTexto(r.texto), r.icone,
                modInternacional::CarregarTexto(r.titulo));
        // The tab changes before the focus, as a field on a hidden page cannot show it.
        if (r.tabDados)
            fraPrincipal->setCurrentIndex(0);
        if (QWidget *foco = campoDaRecusa(resultado))
            foco->setFocus();
        return;
    }
}

// Gives the field to correct. A place that is not allowed leads to the profile list, since no
// place is chosen in this window. CartaoRecusado and VisitaEmEdicao fall to the default and leave
// the focus where it is.
QWidget *frmCadVisitantes::campoDaRecusa(qint32 resultado) const
{
    switch (resultado) {
    case CCadastroVisitantes::NomeInvalido:
        return txtNome;
    case CCadastroVisitantes::ZonaInvalida:
    case CCadastroVisitantes::ZonaNaoPermitida:
        return cboZona;
    case CCadastroVisitantes::PerfilInvalido:
    case CCadastroVisitantes::LocalNaoPermitido:
    case CCadastroVisitantes::ZonaDoPerfilNaoPermitida:
        return cboPerfil;
    case CCadastroVisitantes::SenhaInvalida:
    case CCadastroVisitantes::SenhaIndisponivel:
        return txtSenhaAcesso;
    case CCadastroVisitantes::IDExportacaoNaoNumerico:
    case CCadastroVisitantes::IDExportacaoEmUso:
        return txtIDExportacao;
    case CCadastroVisitantes::CartaoSomenteOffline:
    case CCadastroVisitantes::VisitasSemCartaoRecusadas:
        return txtCartao;
    default:
        return nullptr;
    }
}

// Drops the changes and locks the window. A visitor never stored is replaced by a fresh, empty
// record; a stored one is read again.
void frmCadVisitantes::cancelar()
{
    HabilitarBotoesEdicao(false);
    BloquearCampos(true);
    CCadastroVisitantes &s = Servico();
    if (s.Visitante().CodigoDaPessoa() < 0) {
        LimparTela();
        m_codigoVisitante = -1;
        s.Visitante().CodigoDaPessoa(-1);
        s.InserirNovoRegistro();
        // LimparTela leaves the route box ticked, while a new visitor starts with it unticked, as
        // in carregar. The window is locked by now, so clicarRota keeps the antipassback box
        // disabled.
        chkIgnorarRota->setChecked(false);
        clicarRota();
        return;
    }
    (void)mostrarGravado();
}

// Locks the window and replaces the screen with what is stored, reporting whether the visitor
// still exists. When he is not found the screen keeps its old values, and the caller decides what
// to do.
bool frmCadVisitantes::mostrarGravado()
{
    HabilitarBotoesEdicao(false);
    BloquearCampos(true);
    CCadastroVisitantes &s = Servico();
    const bool achado = s.Procurar(QString::number(m_codigoVisitante),
        CCadastroVisitantes::CampoCodigo, CCadastroVisitantes::CampoNome, true, false);
    if (achado)
        ExibirDadosVisitante();
    s.LimparVisitasAlterar();
    return achado;
}

void frmCadVisitantes::editar()
{
    HabilitarBotoesEdicao(true);
    BloquearCampos(false);
    // Reads the visitor again, so that editing starts from what is stored now and not from what
    // was loaded earlier. The fields are unlocked first because showing him works out the
    // antipassback box from the lock.
    if (ExibirVisitante(m_codigoVisitante, false))
        ExibirDadosVisitante();
    // Has to follow the reload, so that the card noted is the stored one and not yet a typed one.
    Servico().SalvaCartaoAnterior(txtCartao->text());
    // Showing the visitor may have enabled this button, so it is switched off afterwards; salvo
    // enables it again.
    cmdCadastrarBio->setEnabled(false);
    visitas->AtualizarBotoes();
}

void frmCadVisitantes::excluir()
{
    if (m_codigoVisitante < 0)
        return;
    // A delete cannot be undone: Enter alone answers no.
    if (modGlobal::ExibirMensagem(modInternacional::CarregarTexto(13589),
            modGlobal::vbQuestion | modGlobal::vbYesNo | modGlobal::vbDefaultButton2,
            modInternacional::CarregarTexto(kCadastroVisitantes))
        != modGlobal::vbYes)
        return;
    switch (Servico().Excluir()) {
    case CCadastroVisitantes::Excluido:
        if (m_contexto.Politica().IsAuditing_Visitantes().value_or(false)) {
            m_contexto.Politica().AddAuditEntry(QStringLiteral("VISITANTES"),
                QStringLiteral("DEL VISITANTE:") + QString::number(m_codigoVisitante));
        }
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(2085), modGlobal::vbInformation,
            modInternacional::CarregarTexto(kCadastroVisitantes));
        // The audit entry above needs the code, so it is forgotten only now.
        m_codigoVisitante = -1;
        LimparTela();
        // The blank screen is copied over the service's visitor, so his fields do not keep the
        // deleted person's data.
        CopiarTelaParaVisitante();
        HabilitarBotoesEdicao(false);
        BloquearCampos(true);
        cmdCadastrarBio->setEnabled(false);
        break;
    case CCadastroVisitantes::FalhaAoExcluir:
        erroGeral();
        break;
    case CCadastroVisitantes::ExclusaoNaoPermitida:
        caixaErro(2072);
        break;
    case CCadastroVisitantes::ExclusaoAlteradaEmOutraEstacao:
        alteradoEmOutraEstacao();
        break;
    default:
        break;
    }
}

// Makes an image of Size bytes starting at OffSet. A range outside the array or bytes that are no
// picture give a null image, which the photos tab ignores.
QImage frmCadVisitantes::ArrayToPicture(const QByteArray &inArray, qint32 OffSet, qint32 Size)
{
    // Compared by subtraction because OffSet + Size could overflow. With 10 bytes, OffSet 4 and
    // Size 7, 7 is more than the 6 left and the result is null.
    if (OffSet < 0 || Size < 0 || OffSet > inArray.size() || Size > inArray.size() - OffSet)
        return {};
    return QImage::fromData(inArray.mid(OffSet, Size));
}

void frmCadVisitantes::darBaixaCartao()
{
    // The button sits beside the badge's: a give-back cannot be undone, so
    // it is asked first, and Enter alone answers no.
    if (modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kPerguntaDarBaixa),
            modGlobal::vbYesNo | modGlobal::vbQuestion | modGlobal::vbDefaultButton2,
            modInternacional::CarregarTexto(kCadastroVisitantes))
        != modGlobal::vbYes)
        return;
    switch (Servico().DarBaixaCartao()) {
    case 1:
        // The service has changed the visitor's card, so the field is read back from it; through
        // cartaoMudou the card buttons follow.
        txtCartao->setText(Servico().Visitante().Cartao());
        cmdCadastrarBio->setEnabled(false);
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kSucessoVisitante),
            modGlobal::vbInformation, std::nullopt, QString(), -1);
        break;
    case 2:
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(2037), modGlobal::vbExclamation,
            modInternacional::CarregarTexto(kCadastroVisitantes));
        break;
    case 0: {
        qint32 numero = 0;
        QString descricao;
        Servico().RetornarUltimoErro(numero, descricao);
        // Result 0 covers two cases: with an error number the error is shown, without one the
        // plain message.
        if (numero != 0)
            erroGeral();
        else
            modGlobal::ExibirMensagem(modInternacional::CarregarTexto(2036), modGlobal::vbCritical,
                std::nullopt, QString(), -1);
        break;
    }
    default:
        break;
    }
}

// Prints the badge from what is on the screen, so changes not yet saved are printed too. The card,
// the visited employee and the label position are checked in that order, and the first that fails
// stops it with its own message.
void frmCadVisitantes::imprimirCracha()
{
    auto erro = [](qint32 texto) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(texto), modGlobal::vbCritical,
            std::nullopt, QString(), -1);
    };
    if (txtCartao->text().trimmed().isEmpty()) {
        erro(2038);
        return;
    }
    // Taken from the grid's current row: with the empty row current there is no employee, and the
    // badge is refused even if other visits are listed.
    const QString visitado = visitas->VisitadoAtual();
    if (visitado.isEmpty()) {
        erro(2086);
        return;
    }
    const modConfig::Configuracao &config = m_contexto.Config;
    // The function asks for the row when its argument is true and for the column otherwise, each
    // time offering 1 as the answer.
    const auto posicao
        = PosicaoCracha::Perguntar(config.EtiqLinhas, config.EtiqColunas, [](bool linha) {
              return modGlobal::PerguntarTexto(modInternacional::CarregarTexto(linha ? 2039 : 2041),
                  modInternacional::CarregarTexto(kCadastroVisitantes), QStringLiteral("1"));
          });
    if (posicao.resposta == PosicaoCracha::Resposta::LinhaInvalida) {
        erro(2040);
        return;
    }
    if (posicao.resposta == PosicaoCracha::Resposta::ColunaInvalida) {
        erro(2042);
        return;
    }
    // Any other answer ends without a message and prints nothing.
    if (posicao.resposta != PosicaoCracha::Resposta::Aceita)
        return;
    frmRelatorios cracha(config, this);
    cracha.ImprimeCartaoVisitante(modInternacional::CarregarTexto(2043), txtNome->text(),
        txtDocumento->text(), txtEmpresa->text(), txtCartao->text(), visitado, posicao.linha,
        posicao.coluna,
        imgFotoPadrao->pixmap().isNull() ? QImage() : imgFotoPadrao->pixmap().toImage());
}

void frmCadVisitantes::habilitarCadastroBio()
{
    // Enabled only while the program declares the enrolment window.
    cmdCadastrarBio->setEnabled(m_temCadastroBio && !txtCartao->text().isEmpty());
}

void frmCadVisitantes::cadastrarBio()
{
    (void)AberturaCadastroBiometria::AbrirPessoa(
        m_contexto, this, txtNome->text().trimmed(), m_codigoVisitante, txtCartao->text(), true);
}

// Shows the service's last error, so it has to be called before another service call can replace
// it.
void frmCadVisitantes::erroGeral()
{
    qint32 numero = 0;
    QString descricao;
    Servico().RetornarUltimoErro(numero, descricao);
    MostrarErroVisitantes(numero, descricao);
}

void frmCadVisitantes::caixaErro(qint32 texto)
{
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(texto), modGlobal::vbCritical,
        std::nullopt, modInternacional::CarregarTexto(kCadastroVisitantes), -1);
}
