#include "frmSelecaoRegistro.h"

#include "GradeTextos.h"

#include "CVelBarCadastro.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

// The layout is given in twips; 15 to a pixel at the usual 96 dots per inch.
constexpr int px(int twips)
{
    return twips / 15;
}

QRect ret(int x, int y, int largura, int altura)
{
    return { px(x), px(y), px(largura), px(altura) };
}

QTableWidget *grade(QWidget *pai, const char *nome)
{
    QTableWidget *g = CriarGradeTextos(pai, nome);
    g->setGeometry(ret(135, 270, 5685, 2070));
    g->setShowGrid(false);
    // The area without rows in the grids' blue; the rows stay readable.
    g->setStyleSheet(
        QStringLiteral("QTableWidget { background-color: rgb(58, 110, 165); }"
                       "QTableWidget::item { background-color: white; color: black; }"
                       "QTableWidget::item:selected { background-color: palette(highlight);"
                       " color: palette(highlighted-text); }"));
    return g;
}

QDateTimeEdit *seletorData(QWidget *pai, const char *nome, int x)
{
    auto *d = new QDateTimeEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->setGeometry(ret(x, 270, 1920, 300));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    d->setCalendarPopup(true);
    return d;
}

QPushButton *botao(QWidget *pai, const char *nome, const QRect &lugar)
{
    auto *b = new QPushButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(lugar);
    // No button answers Enter: in the search text it runs the search.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

frmSelecaoRegistro::frmSelecaoRegistro(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSelecaoRegistro"));
    lblSelecionarPor = new QLabel(this);
    lblSelecionarPor->setObjectName(QStringLiteral("lblSelecionarPor"));
    lblSelecionarPor->setGeometry(ret(120, 120, 1215, 195));
    cboSelecionarPor = new QComboBox(this);
    cboSelecionarPor->setObjectName(QStringLiteral("cboSelecionarPor"));
    cboSelecionarPor->setGeometry(ret(1440, 75, 4635, 315));
    lblProcurarPor = new QLabel(this);
    lblProcurarPor->setObjectName(QStringLiteral("lblProcurarPor"));
    lblProcurarPor->setGeometry(ret(120, 495, 1170, 195));
    txtProcurarPor = new QLineEdit(this);
    txtProcurarPor->setObjectName(QStringLiteral("txtProcurarPor"));
    txtProcurarPor->setGeometry(ret(1440, 450, 3420, 330));
    txtProcurarPor->setMaxLength(100);
    cmdProcurar = botao(this, "cmdProcurar", ret(4935, 450, 1140, 345));
    cmdProcurar->setEnabled(false);
    chkSelecionarTodos = new QCheckBox(this);
    chkSelecionarTodos->setObjectName(QStringLiteral("chkSelecionarTodos"));
    chkSelecionarTodos->setGeometry(ret(1440, 810, 2055, 195));

    fraRegistrosEncontrados = new QGroupBox(this);
    fraRegistrosEncontrados->setObjectName(QStringLiteral("fraRegistrosEncontrados"));
    fraRegistrosEncontrados->setGeometry(ret(105, 1170, 5970, 2490));
    grdRegistrosEncontrados = grade(fraRegistrosEncontrados, "grdRegistrosEncontrados");
    fraRegistrosSelecionados = new QGroupBox(this);
    fraRegistrosSelecionados->setObjectName(QStringLiteral("fraRegistrosSelecionados"));
    fraRegistrosSelecionados->setGeometry(ret(105, 3705, 5970, 2490));
    grdRegistrosSelecionados = grade(fraRegistrosSelecionados, "grdRegistrosSelecionados");

    fraPeriodo = new QGroupBox(this);
    fraPeriodo->setObjectName(QStringLiteral("fraPeriodo"));
    fraPeriodo->setGeometry(ret(105, 6240, 5985, 690));
    lblPeriodoInicio = new QLabel(fraPeriodo);
    lblPeriodoInicio->setObjectName(QStringLiteral("lblPeriodoInicio"));
    lblPeriodoInicio->setGeometry(ret(135, 300, 465, 195));
    dtpPeriodoInicio = seletorData(fraPeriodo, "dtpPeriodoInicio", 615);
    lblPeriodoFim = new QLabel(fraPeriodo);
    lblPeriodoFim->setObjectName(QStringLiteral("lblPeriodoFim"));
    lblPeriodoFim->setGeometry(ret(2670, 300, 855, 195));
    lblPeriodoFim->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    dtpPeriodoFim = seletorData(fraPeriodo, "dtpPeriodoFim", 3630);

    cmdOK = botao(this, "cmdOK", ret(3885, 7005, 1065, 405));
    cmdCancelar = botao(this, "cmdCancelar", ret(5025, 7005, 1065, 405));

    connect(cboSelecionarPor, &QComboBox::currentIndexChanged, this,
        &frmSelecaoRegistro::cboSelecionarPor_Click);
    connect(
        txtProcurarPor, &QLineEdit::textChanged, this, &frmSelecaoRegistro::txtProcurarPor_Change);
    connect(
        txtProcurarPor, &QLineEdit::returnPressed, this, &frmSelecaoRegistro::txtProcurarPor_Enter);
    connect(cmdProcurar, &QPushButton::clicked, this, &frmSelecaoRegistro::cmdProcurar_Click);
    connect(chkSelecionarTodos, &QCheckBox::toggled, this,
        &frmSelecaoRegistro::chkSelecionarTodos_Click);
    connect(grdRegistrosEncontrados, &QTableWidget::cellDoubleClicked, this,
        &frmSelecaoRegistro::grdRegistrosEncontrados_DblClick);
    connect(grdRegistrosSelecionados, &QTableWidget::cellDoubleClicked, this,
        &frmSelecaoRegistro::grdRegistrosSelecionados_DblClick);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelecaoRegistro::cmdOK_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(px(6180), px(7485));
}

frmSelecaoRegistro::~frmSelecaoRegistro() = default;

void frmSelecaoRegistro::Mostrar(CFormSelecaoRegistros &dono, bool modal)
{
    m_dono = &dono;
    m_form = std::make_unique<FormularioSelecaoRegistro>(dono);
    AplicarTextos();
    m_form->Iniciar(QDateTime::currentDateTime());
    {
        const QSignalBlocker b1(cboSelecionarPor);
        const QSignalBlocker b2(txtProcurarPor);
        const QSignalBlocker b3(chkSelecionarTodos);
        cboSelecionarPor->clear();
        cboSelecionarPor->addItems(m_form->Modos());
        cboSelecionarPor->setCurrentIndex(m_form->ModoAtual());
        txtProcurarPor->clear();
        chkSelecionarTodos->setChecked(false);
    }
    dtpPeriodoInicio->setDateTime(m_form->PeriodoInicio());
    dtpPeriodoFim->setDateTime(m_form->PeriodoFim());
    Espelhar();
    AjustarForm();
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    if (modal) {
        setWindowModality(Qt::ApplicationModal);
        exec();
    } else {
        setWindowModality(Qt::NonModal);
        show();
    }
}

QString frmSelecaoRegistro::ValorChaveSelecionado(int indice) const
{
    return m_form ? m_form->ValorChaveSelecionado(indice) : QString();
}

void frmSelecaoRegistro::AjustarForm()
{
    const bool periodo = m_dono && m_dono->PeriodoVisivel;
    chkSelecionarTodos->setChecked(false);
    chkSelecionarTodos->setVisible(m_dono && m_dono->PermiteSelecionarTodos);
    fraPeriodo->setVisible(periodo);
    const int topo = fraPeriodo->y() + (periodo ? px(765) : 0);
    cmdOK->move(cmdOK->x(), topo);
    cmdCancelar->move(cmdCancelar->x(), topo);
    // The window ends 450 twips below the buttons, its title bar and
    // borders included: what is left of that below them inside it.
    setFixedSize(width(), cmdOK->y() + cmdOK->height() + px(450) - px(375));
}

void frmSelecaoRegistro::AplicarTextos()
{
    const auto &c = *m_dono;
    setWindowTitle(c.Captions(1));
    lblSelecionarPor->setText(c.Captions(2));
    lblProcurarPor->setText(c.Captions(3));
    cmdProcurar->setText(c.Captions(4));
    chkSelecionarTodos->setText(c.Captions(5));
    fraRegistrosEncontrados->setTitle(c.Captions(6));
    fraRegistrosSelecionados->setTitle(c.Captions(7));
    grdRegistrosEncontrados->setToolTip(c.Captions(8));
    grdRegistrosSelecionados->setToolTip(c.Captions(9));
    fraPeriodo->setTitle(c.Captions(10));
    lblPeriodoInicio->setText(c.Captions(11));
    lblPeriodoFim->setText(c.Captions(12));
    cmdOK->setText(c.Captions(13));
    cmdCancelar->setText(c.Captions(14));
}

void frmSelecaoRegistro::Espelhar()
{
    PreencherGradeTextos(grdRegistrosEncontrados, m_form->Encontrados());
    PreencherGradeTextos(grdRegistrosSelecionados, m_form->Selecionados());
    const bool procura = m_form->ProcuraHabilitada();
    txtProcurarPor->setEnabled(procura);
    grdRegistrosEncontrados->setEnabled(procura);
    grdRegistrosSelecionados->setEnabled(procura);
    cmdProcurar->setEnabled(m_form->ProcurarHabilitado());
}

void frmSelecaoRegistro::Avisar(FormularioSelecaoRegistro::Aviso aviso)
{
    if (aviso == FormularioSelecaoRegistro::SemAviso)
        return;
    modGlobal::CaixaMensagem().Mostrar(
        { m_dono->Mensagens(aviso), modGlobal::vbExclamation, windowTitle(), {}, -1 });
}

void frmSelecaoRegistro::cboSelecionarPor_Click(int indice)
{
    if (!m_form)
        return;
    m_form->EscolherModo(indice);
    Espelhar();
}

void frmSelecaoRegistro::txtProcurarPor_Change(const QString &texto)
{
    if (!m_form)
        return;
    m_form->DefinirTextoProcura(texto);
    cmdProcurar->setEnabled(m_form->ProcurarHabilitado());
}

void frmSelecaoRegistro::txtProcurarPor_Enter()
{
    if (m_form && m_form->ProcurarHabilitado())
        cmdProcurar->click();
}

void frmSelecaoRegistro::cmdProcurar_Click()
{
    const auto r = m_form->Procurar();
    if (!r)
        return;
    if (r->encontrou()) {
        Espelhar();
        return;
    }
    if (r->resposta == CSRFormaSelecao::Resposta::Falhou) {
        // A failed statement is not an empty result: the operator sees why.
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(7801), modGlobal::vbCritical,
            modGlobal::Erro { NumeroErro(r->erro), r->erro.mensagem }, windowTitle(), -1);
    } else {
        Avisar(FormularioSelecaoRegistro::NadaEncontrado);
    }
    txtProcurarPor->selectAll();
    txtProcurarPor->setFocus();
}

void frmSelecaoRegistro::chkSelecionarTodos_Click(bool marcado)
{
    if (!m_form)
        return;
    m_form->DefinirSelecionarTodos(marcado);
    Espelhar();
}

void frmSelecaoRegistro::grdRegistrosEncontrados_DblClick()
{
    Avisar(m_form->Selecionar(grdRegistrosEncontrados->currentRow()));
    PreencherGradeTextos(grdRegistrosSelecionados, m_form->Selecionados());
}

void frmSelecaoRegistro::grdRegistrosSelecionados_DblClick()
{
    m_form->Remover(grdRegistrosSelecionados->currentRow());
    PreencherGradeTextos(grdRegistrosSelecionados, m_form->Selecionados());
}

void frmSelecaoRegistro::cmdOK_Click()
{
    // A date typed and not yet left counts.
    cmdOK->setFocus();
    m_form->DefinirPeriodo(dtpPeriodoInicio->dateTime(), dtpPeriodoFim->dateTime());
    const auto aviso = m_form->Confirmar();
    if (aviso == FormularioSelecaoRegistro::SemAviso)
        accept();
    else
        Avisar(aviso);
}
