#include "frmCadFuncionarios.h"

#include "AbaCartoesProvisorios.h"
#include "AbaExcecoesPerfil.h"
#include "AbaFotosFuncionario.h"
#include "AbaMensagensFuncionario.h"
#include "AberturaCadastroBiometria.h"
#include "Cam.h"
#include "CampoNumeroCartao.h"
#include "ContextoCliente.h"
#include "DadosGerenciadorRep.h"
#include "GravacaoFuncionario.h"
#include "RegistroJanelas.h"

#include <shared/modInternacional.h>
#include <shared/modPortarisClientGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloCadFuncionarios = 1201;

struct AbaFuncionario
{
    qint32 titulo;
    qint32 dica;
};
constexpr AbaFuncionario kAbasFuncionario[] = { { 1202, 1207 }, { 1203, 1208 }, { 1312, 1312 },
    { 1204, 1209 }, { 1205, 1210 }, { 1206, 1211 } };

// Keys that type a character: only the digits.
void SoDigitos(QLineEdit *t)
{
    t->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), t));
}

QVariant ItemSelecionado(const QComboBox *c)
{
    return c->currentIndex() < 0 ? QVariant() : c->currentData();
}

void Selecionar(QComboBox *c, const QVariant &valor)
{
    if (valor.isValid() && !valor.isNull())
        modPortarisClientGlobal::SelecionarItemCombo(*c, valor.toInt());
    else
        c->setCurrentIndex(-1);
}

} // namespace

frmCadFuncionarios::frmCadFuncionarios(ContextoCliente &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
    , m_contexto(contexto)
    , m_temCadastroBio(AberturaCadastroBiometria::Disponivel())
{
    setObjectName(QStringLiteral("frmCadFuncionarios"));
    tabPrincipal = CriarControle<QTabWidget>(fraPrincipal, "tabPrincipal");
    auto *layout = new QVBoxLayout(fraPrincipal);
    layout->addWidget(tabPrincipal);
    for (int i = 0; i < CadastroFuncionarios::NumeroAbas; ++i) {
        QWidget *pagina = i == CadastroFuncionarios::AbaDados ? CriarDados()
            : i == CadastroFuncionarios::AbaPermissoes        ? CriarPermissoes()
            : i == CadastroFuncionarios::AbaCartoesProvisorios
            ? (abaCartoesProvisorios = new AbaCartoesProvisorios(
                   Cadastro().Filhos.Cartoes, [this] { return Cadastro().Filhos.CodPessoa(); }))
            : i == CadastroFuncionarios::AbaExcecoes
            ? (abaExcecoes = new AbaExcecoesPerfil(contexto, Cadastro().Filhos.Excecoes))
            : i == CadastroFuncionarios::AbaFotos
            ? (abaFotos = new AbaFotosFuncionario(Cadastro().Filhos.Fotos, std::make_unique<Cam>()))
            : i == CadastroFuncionarios::AbaMensagens
            ? (abaMensagens = new AbaMensagensFuncionario(Cadastro().Filhos.Mensagens))
            : new QWidget;
        pagina->setObjectName(QStringLiteral("fraTab%1").arg(i));
        fraTab.at(static_cast<size_t>(i)) = pagina;
        tabPrincipal->addTab(pagina,
            modInternacional::CarregarTexto(kAbasFuncionario[static_cast<size_t>(i)].titulo));
        tabPrincipal->setTabToolTip(
            i, modInternacional::CarregarTexto(kAbasFuncionario[static_cast<size_t>(i)].dica));
    }
    // Each refresh starts from what the controls hold, so that what the
    // operator typed survives it.
    connect(tabPrincipal, &QTabWidget::currentChanged, this, [this](int i) {
        Coletar();
        Cadastro().SelecionarAba(i);
        Mostrar();
    });

    const ErroBanco erro = modPortarisClientGlobal::PreencherCombo(*cboEmpresa, contexto.Conexao(),
        { "Empresas", "Descricao", "COD_EMPRESA", nullptr, {} }, true);
    const ErroBanco erroZonas = modPortarisClientGlobal::PreencherCombo(*cboZonaPerfil,
        contexto.Conexao(), { "ZonasDeTempo", "Descricao", "COD_ZT", nullptr, {} }, true);
    const ErroBanco erroPerfis = modPortarisClientGlobal::PreencherCombo(*cboPerfil,
        contexto.Conexao(), { "PerfisDeAcesso", "Descricao", "COD_PERFIL", nullptr, {} }, true);
    for (const auto &e : { erro, erroZonas, erroPerfis }) {
        if (!e.ok()) {
            MostrarErroBanco(e);
            break;
        }
    }
    for (qint32 nivel : CadastroFuncionarios::NiveisNaLista())
        cboNivel->addItem(
            modInternacional::CarregarTexto(CadastroFuncionarios::TextoNivel(nivel)), nivel);
    cboNivel->setCurrentIndex(-1);

    Cadastro().SelecionarAba(CadastroFuncionarios::AbaDados);
    Abrir(kTituloCadFuncionarios, QSize(620, 0));
    // The caption names the employee shown.
    setWindowTitle(Cadastro().Titulo);
    if (!Cadastro().TrocaSenhaVisivel) {
        lblForcarTrocaSenha->hide();
        ckbForTrocaSenha->hide();
    }
}

QWidget *frmCadFuncionarios::CriarDados()
{
    auto *pagina = new QWidget;
    Ui::PaginaDadosFuncionario::setupUi(pagina);
    optBloqueado = { optBloqueado0, optBloqueado1 };
    for (QLineEdit *t : { txtNome, txtMatricula, txtObservacao })
        SelecionarAoFocar(t);
    for (QLineEdit *t :
        { txtSenhaAcesso, txtIDExportacao, txtPis, txtNumTeclado, txtNumCartaoBarras,
            txtNumCartaoProx, txtSenhaGerenciador, txtConfirmaSenhaGerenciador })
        SoDigitos(t);
    txtSenhaAcesso->installEventFilter(this);
    lblIDExportacao->setText(modInternacional::CarregarTexto(1305) + QLatin1Char(':'));
    // Enrols the shown employee's fingers for his card in the enrolment
    // window, which opens it for him once the program has it.
    connect(cmdCadBiometria, &QPushButton::clicked, this, &frmCadFuncionarios::CadastrarBiometria);
    connect(chkRota, &QCheckBox::clicked, this, [this](bool ticada) {
        Coletar();
        Cadastro().DefinirRota(ticada);
        Mostrar();
    });
    LigarBloqueio();
    connect(cboEmpresa, &QComboBox::activated, this, [this] { PreencherDepartamentos(); });
    LigarGerenciador();
    return pagina;
}

void frmCadFuncionarios::LigarBloqueio()
{
    // Choosing either state clears the period; the period's box enables
    // its pickers.
    for (auto *o : optBloqueado)
        connect(o, &QRadioButton::clicked, this, [this] {
            Coletar();
            Cadastro().Campos.periodo = false;
            Mostrar();
        });
    connect(chkBloqueadoPeriodo, &QCheckBox::clicked, this, [this] {
        Coletar();
        Mostrar();
    });
}

void frmCadFuncionarios::LigarGerenciador()
{
    for (qint32 texto : DadosGerenciadorRep::TextosModos())
        cboVerificacao->addItem(modInternacional::CarregarTexto(texto));
    // Leaving the card box fills the numbers from the new card, as leaving
    // the PIS box does.
    for (QLineEdit *t :
        { txtPis, txtNumCartaoBarras, txtNumCartaoProx, static_cast<QLineEdit *>(txtCartao) })
        connect(t, &QLineEdit::editingFinished, this, [this, t] { SairDoGerenciador(t); });
    connect(cboVerificacao, &QComboBox::activated, this, [this] {
        Coletar();
        Mostrar();
    });
    // The layout is chosen once: a link that goes off later keeps it.
    Frame2->setVisible(Cadastro().ComGerenciador());
}

void frmCadFuncionarios::SairDoGerenciador(QLineEdit *caixa)
{
    if (!Cadastro().ComGerenciador() || Cadastro().CamposBloqueados)
        return;
    Coletar();
    auto &dados = Cadastro().Gerenciador();
    if (caixa == txtNumCartaoBarras)
        dados.SairCartaoBarras();
    else if (caixa == txtNumCartaoProx)
        dados.SairCartaoProx();
    else if (Cadastro().GerenciadorAtivo()) {
        if (const ErroBanco erro
            = dados.PreencherNumerosCartao(m_contexto.Conexao(), txtCartao->text());
            !erro.ok())
            MostrarErroBanco(erro);
    }
    Mostrar();
}

QWidget *frmCadFuncionarios::CriarPermissoes()
{
    auto *pagina = new QWidget;
    Ui::PaginaPermissoesFuncionario::setupUi(pagina);
    for (QLineEdit *t : { txtNomeUsuario, txtSenha })
        SelecionarAoFocar(t);
    // Only what the operator types reaches the logic.
    connect(txtSenha, &QLineEdit::textEdited, this,
        [this](const QString &texto) { Cadastro().DigitarSenha(texto); });
    return pagina;
}

void frmCadFuncionarios::PreencherDepartamentos()
{
    cboDepartamento->clear();
    const QVariant empresa = ItemSelecionado(cboEmpresa);
    if (!empresa.isValid())
        return;
    const ErroBanco erro = modPortarisClientGlobal::PreencherCombo(*cboDepartamento,
        m_contexto.Conexao(),
        { "Departamentos", "Descricao", "COD_DEPARTAMENTO", "COD_EMPRESA = ?", { empresa } }, true);
    if (!erro.ok())
        MostrarErroBanco(erro);
    cboDepartamento->setCurrentIndex(-1);
}

void frmCadFuncionarios::Coletar()
{
    auto &c = Cadastro().Campos;
    c.nome = txtNome->text();
    c.codEmpresa = ItemSelecionado(cboEmpresa);
    c.codDepartamento = ItemSelecionado(cboDepartamento);
    c.codZt = ItemSelecionado(cboZonaPerfil);
    c.codPerfil = ItemSelecionado(cboPerfil);
    c.rota = chkRota->isChecked();
    c.antipassback = chkAntipassback->isChecked();
    c.entradas = chkEntradas->isChecked();
    c.cartao = txtCartao->text();
    c.senhaAcesso = txtSenhaAcesso->text();
    c.matricula = txtMatricula->text();
    c.observacao = txtObservacao->text();
    c.idExportacao = txtIDExportacao->text();
    c.documento = txtDocumento->text();
    c.bloqueado = optBloqueado[1]->isChecked();
    c.periodo = chkBloqueadoPeriodo->isChecked();
    c.inicioBloqueio = dtpBloqueadoInicio->dateTime();
    c.fimBloqueio = dtpBloqueadoFim->dateTime();
    c.nomeUsuario = txtNomeUsuario->text();
    c.nivel = ItemSelecionado(cboNivel);
    c.forcarTrocaSenha = ckbForTrocaSenha->isChecked();
    if (!Cadastro().ComGerenciador())
        return;
    auto &d = Cadastro().Gerenciador().Dados;
    d.pis = txtPis->text();
    d.numTeclado = txtNumTeclado->text();
    d.numCartaoBarras = txtNumCartaoBarras->text();
    d.numCartaoProx = txtNumCartaoProx->text();
    d.matricula = txtMatriculaGerenciador->text();
    d.modo = std::max(0, cboVerificacao->currentIndex());
    d.senha = txtSenhaGerenciador->text();
    d.confirmaSenha = txtConfirmaSenhaGerenciador->text();
}

void frmCadFuncionarios::Mostrar()
{
    frmCadastroLogica::Mostrar();
    const auto &l = Cadastro();
    const auto &c = l.Campos;
    const QList<QWidget *> todos = findChildren<QWidget *>();
    std::vector<std::unique_ptr<QSignalBlocker>> bloqueios;
    // The tab strip's own bar and page stack keep their signals: a tab
    // chosen here must also bring its page to the front.
    for (QWidget *w : todos)
        if (w != tabPrincipal && w->parentWidget() != tabPrincipal)
            bloqueios.push_back(std::make_unique<QSignalBlocker>(w));
    txtNome->setText(c.nome);
    Selecionar(cboEmpresa, c.codEmpresa);
    if (ItemSelecionado(cboDepartamento) != c.codDepartamento || cboDepartamento->count() == 0)
        PreencherDepartamentos();
    Selecionar(cboDepartamento, c.codDepartamento);
    Selecionar(cboZonaPerfil, c.codZt);
    Selecionar(cboPerfil, c.codPerfil);
    chkRota->setChecked(c.rota);
    chkAntipassback->setChecked(c.antipassback);
    chkEntradas->setChecked(c.entradas);
    txtCartao->setText(c.cartao);
    txtSenhaAcesso->setText(c.senhaAcesso);
    txtMatricula->setText(c.matricula);
    txtObservacao->setText(c.observacao);
    txtIDExportacao->setText(c.idExportacao);
    txtDocumento->setText(c.documento);
    optBloqueado[0]->setChecked(!c.bloqueado);
    optBloqueado[1]->setChecked(c.bloqueado);
    chkBloqueadoPeriodo->setChecked(c.periodo);
    dtpBloqueadoInicio->setDateTime(c.inicioBloqueio);
    dtpBloqueadoFim->setDateTime(c.fimBloqueio);
    txtNomeUsuario->setText(c.nomeUsuario);
    // Empty unless the operator is typing a new one: the stored password
    // never reaches this box.
    txtSenha->setText(c.senhaDigitada ? c.senha : QString());
    Selecionar(cboNivel, c.nivel);
    ckbForTrocaSenha->setChecked(c.forcarTrocaSenha);
    optSenhaBloq->setChecked(c.senhaBloqueada);
    for (int i = 0; i < CadastroFuncionarios::NumeroAbas; ++i)
        fraTab.at(static_cast<size_t>(i))->setEnabled(l.Abas.at(static_cast<size_t>(i)));
    if (tabPrincipal->currentIndex() != l.AbaAtual && l.AbaAtual >= 0)
        tabPrincipal->setCurrentIndex(l.AbaAtual);
    setWindowTitle(l.Titulo);
    if (l.ComGerenciador()) {
        const auto &d = Cadastro().Gerenciador().Dados;
        txtPis->setText(d.pis);
        txtNumTeclado->setText(d.numTeclado);
        txtNumCartaoBarras->setText(d.numCartaoBarras);
        txtNumCartaoProx->setText(d.numCartaoProx);
        txtMatriculaGerenciador->setText(d.matricula);
        cboVerificacao->setCurrentIndex(d.modo);
        txtSenhaGerenciador->setText(d.senha);
        txtConfirmaSenhaGerenciador->setText(d.confirmaSenha);
        // The password only for a verification by password.
        const bool senha = d.modo == DadosGerenciadorRep::Senha;
        for (QWidget *w : std::initializer_list<QWidget *> { lblSenhaGerenciador,
                 txtSenhaGerenciador, lblConfirmaSenhaGerenciador, txtConfirmaSenhaGerenciador })
            w->setVisible(senha);
    }
    BloquearCampos(l.CamposBloqueados);
    cmdCadBiometria->setEnabled(l.CadastroBiometriaHabilitado(m_temCadastroBio));
}

void frmCadFuncionarios::CadastrarBiometria()
{
    (void)AberturaCadastroBiometria::AbrirPessoa(m_contexto, this, Cadastro().Campos.nome,
        lBar().Campo(QStringLiteral("COD_PESSOA")).toInt(), txtCartao->text(), false);
}

void frmCadFuncionarios::BloquearCampos(bool bloquear)
{
    const bool e = !bloquear;
    abaExcecoes->Bloquear(bloquear);
    abaMensagens->Bloquear(bloquear);
    abaCartoesProvisorios->Bloquear(bloquear);
    abaFotos->Bloquear(bloquear);
    fraDados0->setEnabled(e);
    for (QWidget *w :
        std::initializer_list<QWidget *> { txtNome, cboEmpresa, cboDepartamento, cboZonaPerfil,
            cboPerfil, txtCartao, txtDocumento, txtSenhaAcesso, chkRota, chkEntradas, txtMatricula,
            txtObservacao, optBloqueado[0], optBloqueado[1], chkBloqueadoPeriodo, txtIDExportacao,
            txtNomeUsuario, txtSenha, cboNivel, ckbForTrocaSenha, txtPis, txtNumTeclado,
            txtNumCartaoBarras, txtNumCartaoProx, txtMatriculaGerenciador, cboVerificacao,
            txtSenhaGerenciador, txtConfirmaSenhaGerenciador })
        w->setEnabled(e);
    chkAntipassback->setEnabled(e && !chkRota->isChecked());
    dtpBloqueadoInicio->setEnabled(e && chkBloqueadoPeriodo->isChecked());
    dtpBloqueadoFim->setEnabled(e && chkBloqueadoPeriodo->isChecked());
    optSenhaBloq->setEnabled(false);
}

void frmCadFuncionarios::FocarDescricao()
{
    txtNome->setFocus();
}

bool frmCadFuncionarios::eventFilter(QObject *objeto, QEvent *evento)
{
    // The stored keypad password is never edited in place: the first key
    // taken starts a new one.
    if (objeto == txtSenhaAcesso && evento->type() == QEvent::KeyPress
        && Cadastro().SenhaAcessoLida) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        const bool digito = tecla->text().size() == 1 && tecla->text().at(0).isDigit();
        if (digito || tecla->key() == Qt::Key_Backspace) {
            txtSenhaAcesso->clear();
            Cadastro().SenhaAcessoLida = false;
        }
    }
    return frmCadastroLogica::eventFilter(objeto, evento);
}

void frmCadFuncionarios::Read()
{
    frmCadastroLogica::Read();
    abaExcecoes->Mostrar();
    abaMensagens->Mostrar();
    abaCartoesProvisorios->Mostrar();
    abaFotos->Mostrar();
}

void frmCadFuncionarios::Clear()
{
    frmCadastroLogica::Clear();
    abaExcecoes->Mostrar();
    abaMensagens->Mostrar();
    abaCartoesProvisorios->Mostrar();
    abaFotos->Mostrar();
}

void frmCadFuncionarios::OnAddNewClick()
{
    frmCadastroLogica::OnAddNewClick();
    Mostrar();
    FocarDescricao();
}

void frmCadFuncionarios::Editando()
{
    frmCadastroLogica::Editando();
    Mostrar();
}

void frmCadFuncionarios::BeforeUpdate(bool &cancelar)
{
    Coletar();
    Vinculos.Gravar(lBar());
    // The control that had the focus loses it before any check runs.
    if (QWidget *w = focusWidget())
        w->clearFocus();
    Cadastro().BeforeUpdate(cancelar);
    // The checks keep the card's digits only and may fill the export
    // identification: shown whatever the outcome, with a refusal's tab.
    Mostrar();
    if (cancelar)
        FocarControle(Cadastro().Gravacao().ControleFoco);
}

void frmCadFuncionarios::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    frmCadastroLogica::OnUpdateError(erro, tratado);
    Mostrar();
    FocarControle(Cadastro().Gravacao().ControleFoco);
}

void frmCadFuncionarios::FocarControle(const QString &nome)
{
    if (nome.isEmpty())
        return;
    auto *w = findChild<QWidget *>(nome);
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

void frmCadFuncionarios::Update()
{
    Coletar();
    frmCadastroLogica::Update();
    Cadastro().Update();
}

ErroBanco frmCadFuncionarios::GravarAntes(ContextoAntesGravacao &contexto)
{
    return Cadastro().GravarAntes(contexto);
}

ErroBanco frmCadFuncionarios::ExcluirDepois(ContextoExclusao &contexto)
{
    return Cadastro().ExcluirDepois(contexto);
}

void frmCadFuncionarios::OnCancelEdit(int modoEdicao)
{
    Cadastro().OnCancelEdit(modoEdicao);
}

bool frmCadFuncionarios::CustomSearchProc(const QString &oQue, const QString &texto, bool proximo)
{
    return Cadastro().CustomSearchProc(oQue, texto, proximo);
}

std::function<bool(const QVariantMap &)> frmCadFuncionarios::CustomFilterProc(
    const QString &oQue, const QString &texto)
{
    return Cadastro().CustomFilterProc(oQue, texto);
}
