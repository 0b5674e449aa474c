#include "frmCadVisitantes.h"

#include "AberturaCadastroBiometria.h"

#include "CCadastroVisitantes.h"
#include "CampoNumeroCartao.h"
#include "ContextoCliente.h"
#include "CriarControle.h"
#include "MensagensVisitantes.h"
#include "PosicaoCracha.h"
#include "QuadroFoto.h"
#include "RegistroJanelas.h"
#include "TextosBotoes.h"
#include "frmRelatorios.h"
#include "frmSelVisitado.h"
#include "frmZoomFoto.h"
#include "modInternacional.h"

#include "Cam.h"
#include <shared/CFileDialog.h>
#include <shared/modGlobal.h>
#include <shared/modPortarisClientGlobal.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr qint32 kCadastroVisitantes = 2001;
constexpr qint32 kNaoEncontradoVisitante = 2065;
constexpr qint32 kTituloProdutoVisitante = 1;
constexpr qint32 kSucessoVisitante = 2035;
constexpr qint32 kPerguntaDarBaixa = 208;
constexpr int kColunaVisitado = 0;
constexpr int kColunaInicio = 1;
constexpr int kColunaFim = 2;
constexpr int kColunaCodVisitado = 3;
constexpr int kColunaPassouCartao = 4;
constexpr int kColunaNumeroVisita = 5;
constexpr int kColunasVisitas = 6;
constexpr auto kMascaraVisita = "99/99/9999 99:99;_";
constexpr qint32 kTabDados = 1202;
constexpr qint32 kTabFotos = 1206;

// What each save result shows: its text, whether it is an error box (else a
// plain box with its icon and title), and the control that gets the focus.
struct RespostaSalvar
{
    qint32 resultado;
    qint32 texto;
    qint32 icone;
    qint32 titulo;
    bool erro;
    bool tabDados;
};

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

// The messages of a refused visit, by ResultadoValidarVisita.
constexpr qint32 kTextosVisita[] = { 2050, 2051, 2052, 2053, 2088 };

QTableWidgetItem *celulaVisita(const QString &texto, Qt::Alignment alinhamento)
{
    auto *item = new QTableWidgetItem(texto);
    item->setTextAlignment(alinhamento | Qt::AlignVCenter);
    return item;
}

void mostrarFoto(QLabel *rotulo, const QImage &foto)
{
    rotulo->setPixmap(foto.isNull() ? QPixmap() : QPixmap::fromImage(foto));
}

} // namespace

frmCadVisitantes::frmCadVisitantes(ContextoCliente &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmCadVisitantes"));
    setModal(true);
    criarControles();
    conectar();
    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kCadastroVisitantes));
    // The lists are filled when the window opens: their width does not
    // follow what they will hold.
    for (QComboBox *lista : { cboZona, cboPerfil, cboVisitado }) {
        lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        lista->setMinimumContentsLength(20);
    }
    for (QLineEdit *campo : std::initializer_list<QLineEdit *> { txtNome, txtDocumento, txtEmpresa,
             txtFone, txtObservacao, txtCartao, mskInicio, mskFim })
        campo->installEventFilter(this);
    m_temCadastroBio = AberturaCadastroBiometria::Disponivel();
}

frmCadVisitantes::~frmCadVisitantes()
{
    if (m_camera)
        m_camera->FinishCam();
}

CCadastroVisitantes &frmCadVisitantes::Servico()
{
    if (!m_servico) {
        m_servico = CCadastroVisitantes::DoPrograma(m_contexto, modGlobal::CaixaMensagem(),
            [this] { return Relogio ? Relogio() : QDateTime::currentDateTime(); });
    }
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
        botao->setAutoDefault(false);
        botoes->addWidget(botao);
    }
    botoes->addStretch();
    fraPrincipal = CriarControle<QTabWidget>(this, "fraPrincipal");
    fraPrincipal->addTab(criarPaginaDados(), QString());
    fraPrincipal->addTab(criarPaginaFotos(), QString());
    fraPrincipal->tabBar()->setTabData(0, kTabDados);
    fraPrincipal->tabBar()->setTabData(1, kTabFotos);
    auto *coluna = new QVBoxLayout(this);
    coluna->addLayout(botoes);
    coluna->addWidget(fraPrincipal);
}

QWidget *frmCadVisitantes::criarPaginaDados()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("fraTab0"));
    auto *g = new QGridLayout(p);
    auto campo = [p](const char *nome, int tamanho) {
        auto *c = CriarControle<QLineEdit>(p, nome);
        c->setMaxLength(tamanho);
        return c;
    };
    auto numerico = [p](const char *nome, int tamanho) {
        auto *c = CriarControle<CampoNumeroCartao>(p, nome);
        c->ManterZeros(true);
        c->setMaxLength(tamanho);
        return c;
    };
    txtNome = campo("txtNome", 50);
    txtCartao = CriarControle<CampoNumeroCartao>(p, "txtCartao");
    txtDocumento = campo("txtDocumento", 25);
    txtEmpresa = campo("txtEmpresa", 100);
    txtFone = campo("txtFone", 25);
    txtObservacao = campo("txtObservacao", 255);
    cboZona = CriarControle<QComboBox>(p, "cboZona");
    cboPerfil = CriarControle<QComboBox>(p, "cboPerfil");
    chkIgnorarRota = CriarControle<QCheckBox>(p, "chkIgnorarRota", 2015);
    chkIgnorarAntipassback = CriarControle<QCheckBox>(p, "chkIgnorarAntipassback", 2016);
    chkIgnorarEntradas = CriarControle<QCheckBox>(p, "chkIgnorarEntradas", 2017);
    chkBloqueado = CriarControle<QCheckBox>(p, "chkBloqueado", 2022);
    txtSenhaAcesso = numerico("txtSenhaAcesso", 10);
    txtSenhaAcesso->setEchoMode(QLineEdit::Password);
    txtSenhaAcesso->installEventFilter(this);
    txtIDExportacao = numerico("txtIDExportacao", 16);
    imgFotoPadrao = CriarControle<QuadroFoto>(p, "imgFotoPadrao");
    imgFotoPadrao->setFixedSize(120, 96);
    imgFotoPadrao->setFrameShape(QFrame::Box);
    cmdImprimirCracha = CriarControle<QPushButton>(p, "cmdImprimirCracha", 2019);
    cmdDarBaixaCartao = CriarControle<QPushButton>(p, "cmdDarBaixaCartao", 2020);
    cmdCadastrarBio = CriarControle<QPushButton>(p, "cmdCadastrarBio", 13666);

    const std::tuple<const char *, qint32, QWidget *> linhas[] = { { "lblNome", 2007, txtNome },
        { "lblCartao", 2018, txtCartao }, { "lblDocumento", 2008, txtDocumento },
        { "lblEmpresa", 2009, txtEmpresa }, { "lblFone", 2010, txtFone },
        { "lblObservacao", 2011, txtObservacao }, { "lblZona", 2012, cboZona },
        { "lblPerfil", 2013, cboPerfil }, { "lblSenhaAcesso", 2021, txtSenhaAcesso },
        { "lblIDExportacao", 2023, txtIDExportacao } };
    int linha = 0;
    for (const auto &[nome, tag, controle] : linhas) {
        g->addWidget(CriarControle<QLabel>(p, nome, tag), linha, 0);
        g->addWidget(controle, linha++, 1, 1, 3);
    }
    g->addWidget(CriarControle<QLabel>(p, "lblControlar", 1219), linha, 0);
    g->addWidget(chkIgnorarRota, linha, 1);
    g->addWidget(chkIgnorarAntipassback, linha, 2);
    g->addWidget(chkIgnorarEntradas, linha++, 3);
    g->addWidget(chkBloqueado, linha++, 1);
    auto *foto = new QVBoxLayout;
    foto->addWidget(imgFotoPadrao);
    foto->addWidget(cmdImprimirCracha);
    foto->addWidget(cmdDarBaixaCartao);
    foto->addWidget(cmdCadastrarBio);
    foto->addStretch();
    g->addLayout(foto, 0, 4, linha, 1);

    grdVisitas = CriarControle<QTableWidget>(p, "grdVisitas");
    grdVisitas->setColumnCount(kColunasVisitas);
    grdVisitas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdVisitas->setSelectionMode(QAbstractItemView::SingleSelection);
    grdVisitas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdVisitas->verticalHeader()->hide();
    const std::tuple<qint32, int, Qt::Alignment> colunas[] = { { 2032, 249, Qt::AlignLeft },
        { 2033, 120, Qt::AlignHCenter }, { 2034, 120, Qt::AlignHCenter } };
    for (int c = 0; c < 3; ++c) {
        const auto &[tag, largura, alinhamento] = colunas[c];
        auto *titulo = new QTableWidgetItem(QString::number(tag));
        titulo->setData(Qt::UserRole, tag);
        grdVisitas->setHorizontalHeaderItem(c, titulo);
        grdVisitas->setColumnWidth(c, largura);
    }
    const char *ocultas[] = { "CodVisitado", "PassouCartao", "CodigoVisitaCol" };
    for (int c = kColunaCodVisitado; c < kColunasVisitas; ++c) {
        grdVisitas->setHorizontalHeaderItem(
            c, new QTableWidgetItem(QLatin1String(ocultas[c - kColunaCodVisitado])));
        grdVisitas->setColumnHidden(c, true);
    }
    grdVisitas->setMinimumHeight(110);
    cmdIncluir = CriarControle<QPushButton>(p, "cmdIncluir", kIncluir);
    cmdEditar = CriarControle<QPushButton>(p, "cmdEditar", 5);
    cmdExcluir = CriarControle<QPushButton>(p, "cmdExcluir", kExcluir);
    auto *botoesVisita = new QVBoxLayout;
    for (QPushButton *b : { cmdIncluir, cmdEditar, cmdExcluir }) {
        b->setAutoDefault(false);
        botoesVisita->addWidget(b);
    }
    botoesVisita->addStretch();
    g->addWidget(grdVisitas, linha, 0, 1, 4);
    g->addLayout(botoesVisita, linha++, 4);

    fraEditaVisita = CriarControle<QGroupBox>(p, "fraEditaVisita");
    auto *e = new QGridLayout(fraEditaVisita);
    cboVisitado = CriarControle<QComboBox>(fraEditaVisita, "cboVisitado");
    cmdProcurar = CriarControle<QPushButton>(fraEditaVisita, "cmdProcurar");
    cmdProcurar->setText(QStringLiteral("..."));
    cmdProcurar->setToolTip(QStringLiteral("2027"));
    mskInicio = CriarControle<QLineEdit>(fraEditaVisita, "mskInicio");
    mskFim = CriarControle<QLineEdit>(fraEditaVisita, "mskFim");
    for (QLineEdit *m : { mskInicio, mskFim })
        m->setInputMask(QLatin1String(kMascaraVisita));
    cmdOk = CriarControle<QPushButton>(fraEditaVisita, "cmdOk", kOk);
    cmdCancelar = CriarControle<QPushButton>(fraEditaVisita, "cmdCancelar", kCancelar);
    auto *obs = CriarControle<QGroupBox>(fraEditaVisita, "fraObservacaoFunc", 13554);
    txtObservacaoFunc = CriarControle<QLineEdit>(obs, "txtObservacaoFunc");
    txtObservacaoFunc->setMaxLength(255);
    txtObservacaoFunc->setReadOnly(true);
    txtObservacaoFunc->setEnabled(false);
    (new QVBoxLayout(obs))->addWidget(txtObservacaoFunc);
    e->addWidget(CriarControle<QLabel>(fraEditaVisita, "lblVisitado", 2024), 0, 0);
    e->addWidget(cboVisitado, 0, 1, 1, 3);
    e->addWidget(cmdProcurar, 0, 4);
    e->addWidget(CriarControle<QLabel>(fraEditaVisita, "lblInicio", 2025), 1, 0);
    e->addWidget(mskInicio, 1, 1);
    e->addWidget(CriarControle<QLabel>(fraEditaVisita, "lblFim", 2026), 1, 2);
    e->addWidget(mskFim, 1, 3);
    e->addWidget(obs, 2, 0, 1, 5);
    e->addWidget(cmdOk, 3, 3);
    e->addWidget(cmdCancelar, 3, 4);
    fraEditaVisita->setVisible(false);
    g->addWidget(fraEditaVisita, linha++, 0, 1, 5);
    g->setRowStretch(linha, 1);
    return p;
}

QWidget *frmCadVisitantes::criarPaginaFotos()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("fraTab1"));
    auto *g = new QGridLayout(p);
    auto *faixa = new QWidget(p);
    faixa->setObjectName(QStringLiteral("fraFotos"));
    // 2460 x 1950 twips each.
    const QSize slot(164, 130);
    faixa->setFixedSize(slot.width() * 3, slot.height());
    for (int k = 0; k < 3; ++k) {
        imgFotos[k] = CriarControle<QuadroFoto>(faixa, QStringLiteral("imgFotos%1").arg(k));
        imgFotos[k]->setGeometry(QRect(QPoint(k * slot.width(), 0), slot));
        imgFotos[k]->installEventFilter(this);
    }
    shpFotoSel = CriarControle<QFrame>(faixa, "shpFotoSel");
    shpFotoSel->setFrameShape(QFrame::Box);
    shpFotoSel->setLineWidth(4);
    shpFotoSel->setStyleSheet(QStringLiteral("QFrame { border: 4px solid palette(highlight); }"));
    shpFotoSel->setAttribute(Qt::WA_TransparentForMouseEvents);
    shpFotoSel->setGeometry(QRect(QPoint(0, 0), slot));
    shpFotoSel->hide();
    hscFotos = CriarControle<QScrollBar>(p, "hscFotos");
    hscFotos->setOrientation(Qt::Horizontal);
    hscFotos->setRange(0, 0);
    cmdCapturaFoto = CriarControle<QPushButton>(p, "cmdCapturaFoto", 2028);
    cmdIncluirFotoArq = CriarControle<QPushButton>(p, "cmdIncluirFotoArq", 2029);
    cmdLimpaFoto = CriarControle<QPushButton>(p, "cmdLimpaFoto", kExcluir);
    cmdFotoPadrao = CriarControle<QPushButton>(p, "cmdFotoPadrao", 2030);
    g->addWidget(faixa, 0, 0, 1, 4);
    g->addWidget(hscFotos, 1, 0, 1, 4);
    int c = 0;
    for (QPushButton *b : { cmdCapturaFoto, cmdIncluirFotoArq, cmdLimpaFoto, cmdFotoPadrao }) {
        b->setAutoDefault(false);
        g->addWidget(b, 2, c++);
    }
    g->addWidget(CriarControle<QLabel>(p, "Label11", 2031), 3, 0, 1, 4);
    g->setRowStretch(4, 1);
    return p;
}

void frmCadVisitantes::conectar()
{
    connect(cmdSalvarDados, &QPushButton::clicked, this, &frmCadVisitantes::salvar);
    connect(cmdCancelarDados, &QPushButton::clicked, this, &frmCadVisitantes::cancelar);
    connect(cmdEditarDados, &QPushButton::clicked, this, &frmCadVisitantes::editar);
    connect(cmdExcluirDados, &QPushButton::clicked, this, &frmCadVisitantes::excluir);
    connect(cmdSair, &QPushButton::clicked, this, &QDialog::accept);
    connect(chkIgnorarRota, &QCheckBox::clicked, this, &frmCadVisitantes::clicarRota);
    connect(txtCartao, &QLineEdit::textChanged, this, &frmCadVisitantes::cartaoMudou);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmCadVisitantes::incluirVisita);
    connect(cmdEditar, &QPushButton::clicked, this, &frmCadVisitantes::editarVisita);
    connect(cmdExcluir, &QPushButton::clicked, this, &frmCadVisitantes::excluirVisita);
    connect(cmdOk, &QPushButton::clicked, this, &frmCadVisitantes::okVisita);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmCadVisitantes::cancelarVisita);
    connect(cmdProcurar, &QPushButton::clicked, this, &frmCadVisitantes::procurarVisitado);
    connect(
        grdVisitas, &QTableWidget::currentCellChanged, this, [this] { atualizarBotoesVisita(); });
    connect(cboVisitado, &QComboBox::currentIndexChanged, this, [this](int indice) {
        QString observacao;
        if (indice >= 0) {
            const auto erro = modPortarisClientGlobal::ObterObservacao(
                m_contexto.Conexao(), cboVisitado->itemData(indice).toInt(), observacao);
            if (!erro.ok())
                observacao.clear();
        }
        txtObservacaoFunc->setText(observacao);
    });
    connect(hscFotos, &QScrollBar::valueChanged, this, &frmCadVisitantes::RedesenharFotos);
    connect(cmdCapturaFoto, &QPushButton::clicked, this, &frmCadVisitantes::capturarFoto);
    connect(cmdIncluirFotoArq, &QPushButton::clicked, this, &frmCadVisitantes::incluirFotoArquivo);
    connect(cmdLimpaFoto, &QPushButton::clicked, this, &frmCadVisitantes::limparFoto);
    connect(cmdFotoPadrao, &QPushButton::clicked, this, &frmCadVisitantes::definirFotoPadrao);
    connect(cmdDarBaixaCartao, &QPushButton::clicked, this, &frmCadVisitantes::darBaixaCartao);
    connect(cmdImprimirCracha, &QPushButton::clicked, this, &frmCadVisitantes::imprimirCracha);
    connect(cmdCadastrarBio, &QPushButton::clicked, this, &frmCadVisitantes::cadastrarBio);
}

bool frmCadVisitantes::ExibirVisitante(qint32 CodigoVisitante, bool abrir)
{
    if (!Servico().Procurar(QString::number(CodigoVisitante), CCadastroVisitantes::CampoCodigo,
            CCadastroVisitantes::CampoCodigo, true, false)) {
        qint32 numero = 0;
        QString descricao;
        Servico().RetornarUltimoErro(numero, descricao);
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
    m_codigoVisitante = -1;
    Servico().InserirNovoRegistro();
    if (abrir)
        exec();
}

void frmCadVisitantes::carregar()
{
    if (m_carregada)
        return;
    m_carregada = true;
    // Both pages and the visit editor fit the size it opens at.
    fraEditaVisita->setVisible(true);
    setFixedSize(sizeHint());
    fraEditaVisita->setVisible(false);
    LimparGradeVisitas();
    using modPortarisClientGlobal::PreencherCombo;
    const std::pair<QComboBox *, modPortarisClientGlobal::FonteCombo> listas[] = {
        { cboVisitado, { "Funcionarios", "Nome", "COD_PESSOA", "BLOQUEADO = ?", { false } } },
        { cboZona, { "ZonasDeTempo", "Descricao", "COD_ZT", nullptr, {} } },
        { cboPerfil, { "PerfisDeAcesso", "Descricao", "COD_PERFIL", nullptr, {} } },
    };
    for (const auto &[lista, fonte] : listas) {
        if (const auto erro = PreencherCombo(*lista, m_contexto.Conexao(), fonte, false);
            !erro.ok())
            qWarning("visitor window: a list could not be filled: %s", qPrintable(erro.mensagem));
        lista->setCurrentIndex(-1);
    }
    m_camera = FabricaCamera ? FabricaCamera() : std::make_unique<Cam>();
    CCadastroVisitantes &s = Servico();
    s.CodigoOperador(m_contexto.OperadorSessao.CodPessoa);
    s.NivelOperador(m_contexto.OperadorSessao.NivelDeAcesso);
    s.SQLServer(true);
    m_fotoSelecionada = -1;
    if (m_codigoVisitante < 0) {
        HabilitarBotoesEdicao(true);
        BloquearCampos(false);
        fraPrincipal->setCurrentIndex(0);
        chkIgnorarRota->setChecked(false);
        clicarRota();
        cmdDarBaixaCartao->setEnabled(true);
        cmdImprimirCracha->setEnabled(true);
    } else {
        ExibirDadosVisitante();
        cancelarVisita();
        cmdDarBaixaCartao->setEnabled(!txtCartao->text().isEmpty());
        HabilitarBotoesEdicao(false);
        BloquearCampos(true);
    }
    m_alterandoVisita = false;
    if (m_codigoVisitante == -1) {
        AplicarPadroesVisitante(true);
        cmdCadastrarBio->setEnabled(false);
    }
    if (cboVisitado->currentIndex() >= 0)
        okVisita();
    SelecionarLinhaVisita();
}

void frmCadVisitantes::BloquearCampos(bool bloquear)
{
    m_bloqueado = bloquear;
    for (QWidget *w : std::initializer_list<QWidget *> { txtNome, txtDocumento, txtEmpresa, txtFone,
             txtObservacao, cboZona, cboPerfil, chkIgnorarRota, chkIgnorarEntradas, txtCartao,
             txtSenhaAcesso, chkBloqueado, grdVisitas, cmdIncluir, cmdIncluirFotoArq, cmdLimpaFoto,
             cmdFotoPadrao })
        w->setEnabled(!bloquear);
    chkIgnorarAntipassback->setEnabled(!chkIgnorarRota->isChecked() && !bloquear);
    txtIDExportacao->setReadOnly(bloquear);
    atualizarBotoesVisita();
    cmdCapturaFoto->setEnabled(!bloquear && m_camera && m_camera->ExisteCamera());
    SelecionarFoto(m_fotoSelecionada);
}

void frmCadVisitantes::HabilitarBotoesEdicao(bool editando)
{
    cmdSalvarDados->setEnabled(editando);
    cmdCancelarDados->setEnabled(editando);
    cmdEditarDados->setEnabled(!editando);
    cmdExcluirDados->setEnabled(!editando);
}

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
    v.CodigoZonaTempo(cboZona->currentIndex() >= 0 ? cboZona->currentData().toInt() : -1);
    v.CodigoPerfil(cboPerfil->currentIndex() >= 0 ? cboPerfil->currentData().toInt() : -1);
    v.IgnorarRota(!chkIgnorarRota->isChecked());
    v.IgnorarAntiPassBack(!chkIgnorarAntipassback->isChecked());
    v.IgnorarEntradas(!chkIgnorarEntradas->isChecked());
    v.Bloqueado(chkBloqueado->isChecked());
}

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
    clicarRota();
    chkIgnorarAntipassback->setChecked(!v.IgnorarAntiPassBack());
    chkIgnorarEntradas->setChecked(!v.IgnorarEntradas());
    chkBloqueado->setChecked(v.Bloqueado());
    mostrarFoto(imgFotoPadrao, v.Fotos().ImagemPadrao());
    PreencherGradeVisitas();
    grdVisitas->setCurrentCell(0, 0);
    atualizarBotoesVisita();
    const int fotos = Servico().TotalDeFotos();
    hscFotos->setRange(0, fotos > 3 ? fotos - 3 : 0);
    hscFotos->setValue(0);
    RedesenharFotos();
    habilitarCadastroBio();
}

void frmCadVisitantes::LimparTela()
{
    for (QLineEdit *c : std::initializer_list<QLineEdit *> { txtNome, txtDocumento, txtEmpresa,
             txtFone, txtObservacao, txtCartao, txtSenhaAcesso, txtIDExportacao })
        c->clear();
    cboZona->setCurrentIndex(-1);
    cboPerfil->setCurrentIndex(-1);
    Servico().SenhaOriginal(false);
    chkBloqueado->setChecked(false);
    chkIgnorarRota->setChecked(true);
    chkIgnorarAntipassback->setChecked(true);
    chkIgnorarAntipassback->setEnabled(false);
    chkIgnorarEntradas->setChecked(true);
    imgFotoPadrao->clear();
    for (QLabel *f : imgFotos)
        f->clear();
    hscFotos->setRange(0, 0);
    LimparGradeVisitas();
    cancelarVisita();
}

void frmCadVisitantes::LimparGradeVisitas()
{
    grdVisitas->setRowCount(1);
    for (int c = 0; c < kColunasVisitas; ++c)
        grdVisitas->setItem(0, c, celulaVisita(QString(), Qt::AlignLeft));
    // The empty last row is current but not painted as chosen.
    grdVisitas->selectionModel()->setCurrentIndex(
        grdVisitas->model()->index(0, 0), QItemSelectionModel::Clear);
}

void frmCadVisitantes::escreverLinha(int linha, const GradeVisitas::Linha &l)
{
    const QString celulas[] = { l.visitado, l.inicio, l.fim, QString::number(l.codigoVisitado),
        QString::number(l.passouCartao), QString::number(l.numero) };
    for (int c = 0; c < kColunasVisitas; ++c) {
        const bool centrada = c == kColunaInicio || c == kColunaFim;
        grdVisitas->setItem(
            linha, c, celulaVisita(celulas[c], centrada ? Qt::AlignHCenter : Qt::AlignLeft));
    }
}

void frmCadVisitantes::PreencherGradeVisitas()
{
    LimparGradeVisitas();
    for (const GradeVisitas::Linha &l : GradeVisitas::LinhasDe(Servico().Visitante())) {
        const int linha = linhaVazia();
        grdVisitas->insertRow(linha + 1);
        for (int c = 0; c < kColunasVisitas; ++c)
            grdVisitas->setItem(linha + 1, c, celulaVisita(QString(), Qt::AlignLeft));
        escreverLinha(linha, l);
    }
}

int frmCadVisitantes::linhaVazia() const
{
    return grdVisitas->rowCount() - 1;
}

QList<GradeVisitas::Linha> frmCadVisitantes::linhasDaGrade() const
{
    QList<GradeVisitas::Linha> linhas;
    auto texto = [this](int l, int c) {
        const QTableWidgetItem *i = grdVisitas->item(l, c);
        return i ? i->text() : QString();
    };
    for (int l = 0; l < linhaVazia(); ++l) {
        linhas.append({ texto(l, kColunaVisitado), texto(l, kColunaInicio), texto(l, kColunaFim),
            texto(l, kColunaCodVisitado).toInt(), texto(l, kColunaPassouCartao).toInt(),
            texto(l, kColunaNumeroVisita).toInt() });
    }
    return linhas;
}

void frmCadVisitantes::SelecionarLinhaVisita()
{
    const int linha = grdVisitas->currentRow();
    if (linha >= 0 && linha < linhaVazia())
        grdVisitas->selectRow(linha);
    else
        grdVisitas->clearSelection();
}

void frmCadVisitantes::atualizarBotoesVisita()
{
    const bool vazia = grdVisitas->currentRow() >= linhaVazia();
    const bool editando = !cmdEditarDados->isEnabled();
    cmdEditar->setEnabled(!vazia && editando && !m_bloqueado);
    cmdExcluir->setEnabled(!vazia && editando && !m_bloqueado);
}

void frmCadVisitantes::ExibirEdicaoVisita(bool exibir)
{
    fraEditaVisita->setVisible(exibir);
    cmdOk->setDefault(exibir);
    grdVisitas->setEnabled(!exibir && !m_bloqueado);
    if (exibir) {
        fraEditaVisita->raise();
        fraPrincipal->setCurrentIndex(0);
        cboVisitado->setFocus();
    }
}

void frmCadVisitantes::AplicarPadroesVisitante(bool incluirZonaPerfil)
{
    const auto padroes = ConfiguracoesVisitantes::LerPadroes(m_contexto.Conexao());
    if (!padroes.ok()) {
        qWarning("visitor window: the defaults could not be read: %s",
            qPrintable(padroes.erro().mensagem));
        return;
    }
    if (!padroes.valor())
        return;
    const ConfiguracoesVisitantes::Padroes &p = *padroes.valor();
    if (incluirZonaPerfil) {
        modPortarisClientGlobal::SelecionarItemCombo(*cboZona, p.zona);
        modPortarisClientGlobal::SelecionarItemCombo(*cboPerfil, p.perfil);
    }
    modPortarisClientGlobal::SelecionarItemCombo(*cboVisitado, p.visitado);
    chkIgnorarRota->setChecked(!p.ignorarRota);
    clicarRota();
    chkIgnorarAntipassback->setChecked(!p.ignorarAntiPassBack);
    chkIgnorarEntradas->setChecked(!p.ignorarEntradas);
    txtSenhaAcesso->setText(p.senhaAcesso);
    const auto periodo = GradeVisitas::PeriodoNovo(
        Relogio ? Relogio() : QDateTime::currentDateTime(), padroes.valor());
    mskInicio->setText(periodo.inicio);
    mskFim->setText(periodo.fim);
    fraEditaVisita->setVisible(true);
    Servico().EditandoVisita(true);
}

std::optional<qint32> frmCadVisitantes::visitadoSelecionado() const
{
    if (cboVisitado->currentIndex() < 0)
        return std::nullopt;
    return cboVisitado->currentData().toInt();
}

void frmCadVisitantes::incluirVisita()
{
    grdVisitas->setCurrentCell(linhaVazia(), 0);
    cboVisitado->setCurrentIndex(-1);
    txtObservacaoFunc->clear();
    const auto periodo = GradeVisitas::PeriodoNovo(
        Relogio ? Relogio() : QDateTime::currentDateTime(), std::nullopt);
    mskInicio->setText(periodo.inicio);
    mskFim->setText(periodo.fim);
    m_passouCartao = 0;
    ExibirEdicaoVisita(true);
    Servico().EditandoVisita(true);
    m_alterandoVisita = false;
    AplicarPadroesVisitante(false);
}

void frmCadVisitantes::editarVisita()
{
    const int linha = grdVisitas->currentRow();
    if (linha < 0 || linha >= linhaVazia())
        return;
    const GradeVisitas::Linha l = linhasDaGrade().at(linha);
    auto reformatar = [](const QString &texto) {
        const auto momento = CVisitas::LerDataHora(texto);
        return momento ? GradeVisitas::Texto(*momento) : texto;
    };
    mskInicio->setText(reformatar(l.inicio));
    mskFim->setText(reformatar(l.fim));
    modPortarisClientGlobal::SelecionarItemCombo(*cboVisitado, l.codigoVisitado);
    m_passouCartao = l.passouCartao;
    ExibirEdicaoVisita(true);
    Servico().EditandoVisita(true);
    m_alterandoVisita = true;
}

void frmCadVisitantes::excluirVisita()
{
    const int linha = grdVisitas->currentRow();
    if (linha < 0 || linha >= linhaVazia())
        return;
    const QTableWidgetItem *numero = grdVisitas->item(linha, kColunaNumeroVisita);
    if (!numero || !Servico().PrepararRemoverVisita(numero->text().toInt()))
        return;
    grdVisitas->removeRow(linha);
    grdVisitas->setCurrentCell(qMin(linha, linhaVazia()), 0);
    atualizarBotoesVisita();
}

void frmCadVisitantes::okVisita()
{
    auto visita = std::make_shared<CVisitas>();
    visita->Inicio(mskInicio->text());
    visita->Fim(mskFim->text());
    visita->CodigoVisitado(visitadoSelecionado().value_or(-1));
    visita->CodigoVisitante(Servico().Visitante().CodigoDaPessoa());
    visita->PassouCartao(m_passouCartao);
    const int alterando = m_alterandoVisita ? grdVisitas->currentRow() : -1;
    const bool conflito = GradeVisitas::Conflito(
        linhasDaGrade(), visitadoSelecionado(), { mskInicio->text(), mskFim->text() }, alterando);
    qint32 resultado = CCadastroVisitantes::VisitaSobreposta;
    qint32 numero = -1;
    if (m_alterandoVisita) {
        const QTableWidgetItem *celula = grdVisitas->item(alterando, kColunaNumeroVisita);
        numero = celula ? celula->text().toInt() : 0;
        visita->CodigoVisita(numero);
        if (!conflito)
            resultado = Servico().AlterarVisita(visita);
    } else if (!conflito) {
        resultado = Servico().InserirVisita(visita, numero);
    }
    if (resultado == CCadastroVisitantes::VisitaAceita) {
        int linha = alterando;
        if (!m_alterandoVisita) {
            linha = linhaVazia();
            grdVisitas->insertRow(linha + 1);
            for (int c = 0; c < kColunasVisitas; ++c)
                grdVisitas->setItem(linha + 1, c, celulaVisita(QString(), Qt::AlignLeft));
        }
        escreverLinha(linha,
            { cboVisitado->currentText(), mskInicio->text(), mskFim->text(),
                visitadoSelecionado().value_or(-1), m_passouCartao, numero });
        grdVisitas->setCurrentCell(linha, 0);
    }
    if (resultado >= CCadastroVisitantes::InicioInvalido
        && resultado <= CCadastroVisitantes::VisitaSobreposta) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kTextosVisita[resultado]),
            modGlobal::vbCritical, std::nullopt,
            modInternacional::CarregarTexto(kCadastroVisitantes), -1);
        QWidget *foco[] = { mskInicio, mskFim, mskFim, cboVisitado, cboVisitado };
        foco[resultado]->setFocus();
    } else if (resultado == CCadastroVisitantes::ErroNaVisita) {
        erroGeral();
    } else if (resultado == CCadastroVisitantes::VisitaAceita) {
        ExibirEdicaoVisita(false);
        Servico().EditandoVisita(false);
        m_alterandoVisita = false;
    }
    if (resultado != CCadastroVisitantes::VisitaSobreposta)
        SelecionarLinhaVisita();
    atualizarBotoesVisita();
}

void frmCadVisitantes::cancelarVisita()
{
    ExibirEdicaoVisita(false);
    Servico().EditandoVisita(false);
    m_alterandoVisita = false;
}

void frmCadVisitantes::procurarVisitado()
{
    frmSelVisitado picker(m_contexto, this);
    const qint32 codigo = picker.LocalizarFuncionario();
    if (codigo != -1)
        modPortarisClientGlobal::SelecionarItemCombo(*cboVisitado, codigo);
}

void frmCadVisitantes::mostrarPagina(int pagina)
{
    fraPrincipal->setCurrentIndex(pagina);
}

void frmCadVisitantes::clicarRota()
{
    if (chkIgnorarRota->isChecked()) {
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
            txtSenhaAcesso->clear();
            Servico().SenhaOriginal(false);
        }
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        if (objeto != imgFotos[k])
            continue;
        if (evento->type() == QEvent::MouseButtonPress) {
            shpFotoSel->setGeometry(imgFotos[k]->geometry());
            shpFotoSel->show();
            shpFotoSel->raise();
            SelecionarFoto(k);
            return true;
        }
        if (evento->type() == QEvent::MouseButtonDblClick) {
            const QPixmap foto = imgFotos[k]->pixmap();
            if (!foto.isNull())
                frmZoomFoto::Mostrar(this, foto.toImage(), true);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmCadVisitantes::salvar()
{
    CopiarTelaParaVisitante();
    CVisitantes &v = Servico().Visitante();
    setWindowTitle(
        v.Nome() + QStringLiteral(" - ") + modInternacional::CarregarTexto(kCadastroVisitantes));
    const qint32 resultado = Servico().Salvar(m_codigoVisitante < 0);
    if (resultado == CCadastroVisitantes::Salvo) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(2073), modGlobal::vbInformation,
            modInternacional::CarregarTexto(kCadastroVisitantes));
        m_codigoVisitante = v.CodigoDaPessoa();
        // The new visits by their stored numbers.
        PreencherGradeVisitas();
        mostrarFoto(imgFotoPadrao, v.Fotos().ImagemPadrao());
        HabilitarBotoesEdicao(false);
        BloquearCampos(true);
        habilitarCadastroBio();
        if (m_contexto.Politica().IsAuditing_Visitantes().value_or(false)) {
            m_contexto.Politica().AddAuditEntry(QStringLiteral("VISITANTES"),
                QStringLiteral("INC/ALT VISITANTE:") + QString::number(m_codigoVisitante));
        }
        return;
    }
    if (resultado == CCadastroVisitantes::ErroAoSalvar) {
        qint32 numero = 0;
        QString descricao;
        Servico().RetornarUltimoErro(numero, descricao);
        BloquearCampos(false);
        if (numero == static_cast<qint32>(0x80040E21)
            || numero == static_cast<qint32>(0x80040E2F)) {
            modGlobal::ExibirMensagem(
                modInternacional::CarregarTexto(2066) + QStringLiteral("\r\n") + descricao,
                modGlobal::vbCritical, std::nullopt,
                modInternacional::CarregarTexto(kCadastroVisitantes), -1);
            fraPrincipal->setCurrentIndex(0);
            txtNome->setFocus();
        } else {
            erroGeral();
        }
        return;
    }
    for (const RespostaSalvar &r : kRespostasSalvar) {
        if (r.resultado != resultado)
            continue;
        if (r.erro)
            caixaErro(r.texto);
        else if (r.texto != 0)
            modGlobal::ExibirMensagem(modInternacional::CarregarTexto(r.texto), r.icone,
                modInternacional::CarregarTexto(r.titulo));
        if (r.tabDados)
            fraPrincipal->setCurrentIndex(0);
        QWidget *foco = nullptr;
        switch (resultado) {
        case CCadastroVisitantes::NomeInvalido:
            foco = txtNome;
            break;
        case CCadastroVisitantes::ZonaInvalida:
        case CCadastroVisitantes::ZonaNaoPermitida:
            foco = cboZona;
            break;
        case CCadastroVisitantes::PerfilInvalido:
        case CCadastroVisitantes::LocalNaoPermitido:
        case CCadastroVisitantes::ZonaDoPerfilNaoPermitida:
            foco = cboPerfil;
            break;
        case CCadastroVisitantes::SenhaInvalida:
        case CCadastroVisitantes::SenhaIndisponivel:
            foco = txtSenhaAcesso;
            break;
        case CCadastroVisitantes::IDExportacaoNaoNumerico:
        case CCadastroVisitantes::IDExportacaoEmUso:
            foco = txtIDExportacao;
            break;
        case CCadastroVisitantes::CartaoSomenteOffline:
        case CCadastroVisitantes::VisitasSemCartaoRecusadas:
            foco = txtCartao;
            break;
        default:
            break;
        }
        if (foco)
            foco->setFocus();
        return;
    }
}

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
        chkIgnorarRota->setChecked(false);
        clicarRota();
        return;
    }
    if (s.Procurar(QString::number(m_codigoVisitante), CCadastroVisitantes::CampoCodigo,
            CCadastroVisitantes::CampoNome, true, false))
        ExibirDadosVisitante();
    s.LimparVisitasAlterar();
}

void frmCadVisitantes::editar()
{
    HabilitarBotoesEdicao(true);
    BloquearCampos(false);
    if (ExibirVisitante(m_codigoVisitante, false))
        ExibirDadosVisitante();
    Servico().SalvaCartaoAnterior(txtCartao->text());
    cmdCadastrarBio->setEnabled(false);
    atualizarBotoesVisita();
}

void frmCadVisitantes::excluir()
{
    if (m_codigoVisitante < 0)
        return;
    if (modGlobal::ExibirMensagem(modInternacional::CarregarTexto(13589),
            modGlobal::vbQuestion | modGlobal::vbYesNo,
            modInternacional::CarregarTexto(kCadastroVisitantes))
        != modGlobal::vbYes)
        return;
    switch (Servico().Excluir()) {
    case 0:
        if (m_contexto.Politica().IsAuditing_Visitantes().value_or(false)) {
            m_contexto.Politica().AddAuditEntry(QStringLiteral("VISITANTES"),
                QStringLiteral("DEL VISITANTE:") + QString::number(m_codigoVisitante));
        }
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(2085), modGlobal::vbInformation,
            modInternacional::CarregarTexto(kCadastroVisitantes));
        m_codigoVisitante = -1;
        LimparTela();
        CopiarTelaParaVisitante();
        HabilitarBotoesEdicao(false);
        BloquearCampos(true);
        cmdCadastrarBio->setEnabled(false);
        break;
    case 1:
        erroGeral();
        break;
    case 2:
        caixaErro(2072);
        break;
    default:
        break;
    }
}

void frmCadVisitantes::RedesenharFotos()
{
    const int total = Servico().TotalDeFotos();
    for (int k = 0; k < 3; ++k) {
        const int indice = hscFotos->value() + k;
        const auto foto = indice < total ? Servico().ProcurarFoto(indice) : std::nullopt;
        mostrarFoto(imgFotos[k], foto.value_or(QImage()));
    }
    SelecionarFoto(-1);
    shpFotoSel->hide();
}

void frmCadVisitantes::SelecionarFoto(int posicao)
{
    m_fotoSelecionada = posicao;
    cmdLimpaFoto->setEnabled(posicao != -1 && !m_bloqueado);
    cmdFotoPadrao->setEnabled(posicao != -1 && !m_bloqueado);
}

void frmCadVisitantes::novaFoto(const QImage &foto)
{
    if (foto.isNull() || !Servico().InserirFoto(foto))
        return;
    if (Servico().TotalDeFotos() <= 3) {
        RedesenharFotos();
        return;
    }
    hscFotos->setMaximum(hscFotos->maximum() + 1);
    hscFotos->setValue(hscFotos->maximum());
}

QImage frmCadVisitantes::ArrayToPicture(const QByteArray &inArray, qint32 OffSet, qint32 Size)
{
    if (OffSet < 0 || Size < 0 || OffSet > inArray.size() || Size > inArray.size() - OffSet)
        return {};
    return QImage::fromData(inArray.mid(OffSet, Size));
}

void frmCadVisitantes::capturarFoto()
{
    if (!m_camera)
        return;
    const QByteArray bytes = m_camera->BuscarFoto(modInternacional::CarregarTexto(6202),
        modInternacional::CarregarTexto(13774), modInternacional::CarregarTexto(3075),
        modInternacional::CarregarTexto(2077), this);
    if (bytes.isEmpty())
        return;
    novaFoto(ArrayToPicture(bytes, 0, static_cast<qint32>(bytes.size())));
}

void frmCadVisitantes::incluirFotoArquivo()
{
    CFileDialog dialogo;
    dialogo.DialogTitle(modInternacional::CarregarTexto(2044));
    dialogo.Filter(modInternacional::CarregarTexto(2045)
        + QStringLiteral(" (*.bmp, *.gif, *.jpg)|*.bmp;*.gif;*.jpg|")
        + modInternacional::CarregarTexto(2046) + QStringLiteral(" (*.*)|*.*"));
    if (!dialogo.ShowOpen() || dialogo.FileName().isEmpty())
        return;
    const CFotosPessoa::LeituraArquivo lida = CFotosPessoa::LerArquivo(dialogo.FileName());
    if (lida.imagem.isNull()) {
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(2047) + QStringLiteral("\r\r") + lida.motivo,
            modGlobal::vbCritical, std::nullopt, QString(), -1);
        return;
    }
    novaFoto(lida.imagem);
}

void frmCadVisitantes::limparFoto()
{
    if (m_fotoSelecionada < 0) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(2048), modGlobal::vbCritical,
            std::nullopt, QString(), -1);
        return;
    }
    if (modGlobal::ExibirMensagem(modInternacional::CarregarTexto(2049),
            modGlobal::vbQuestion | modGlobal::vbYesNo, std::nullopt, QString(), -1)
        != modGlobal::vbYes)
        return;
    const int slot = m_fotoSelecionada;
    if (slot >= Servico().TotalDeFotos())
        return;
    if (!Servico().RemoverFoto(hscFotos->value() + slot))
        return;
    imgFotos[slot]->clear();
    const int total = Servico().TotalDeFotos();
    hscFotos->setMaximum(total > 3 ? total - 3 : 0);
    RedesenharFotos();
}

void frmCadVisitantes::definirFotoPadrao()
{
    const int slot = m_fotoSelecionada;
    if (slot < 0 || slot >= Servico().TotalDeFotos())
        return;
    const int indice = hscFotos->value() + slot;
    if (Servico().DefinirFotoPadrao(indice))
        mostrarFoto(imgFotoPadrao, Servico().ProcurarFoto(indice).value_or(QImage()));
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
    const int linhaAtual = grdVisitas->currentRow();
    const QTableWidgetItem *visitado
        = linhaAtual >= 0 ? grdVisitas->item(linhaAtual, kColunaVisitado) : nullptr;
    if (linhaVazia() < 1 || !visitado || visitado->text().isEmpty()) {
        erro(2086);
        return;
    }
    const modConfig::Configuracao &config = m_contexto.Config;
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
    if (posicao.resposta != PosicaoCracha::Resposta::Aceita)
        return;
    frmRelatorios cracha(config, this);
    cracha.ImprimeCartaoVisitante(modInternacional::CarregarTexto(2043), txtNome->text(),
        txtDocumento->text(), txtEmpresa->text(), txtCartao->text(), visitado->text(),
        posicao.linha, posicao.coluna,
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
