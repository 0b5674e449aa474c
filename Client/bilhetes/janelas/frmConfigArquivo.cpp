/*
 * Builds the window that edits export layouts and keeps its controls in step with m_cadastro,
 * which holds the settings. The constructor assembles the sections and supplies the dialogs that
 * the logic calls back. Operator actions are written into m_cadastro by the signal handlers, and
 * Mostrar copies its state back to the controls with their signals blocked, so that showing a
 * value is not taken for an edit. On saving, BeforeUpdate first moves the bound fields into the
 * record, then lets m_cadastro decide, and on a refusal puts the focus on the control concerned.
 */
#include "frmConfigArquivo.h"

#include "IContextoCadastro.h"
#include "ListaComTodosQt.h"
#include "frmTextoTipoMarcacao.h"

#include <shared/CFileDialog.h>
#include <shared/modInternacional.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using modInternacional::CarregarTexto;
using BotaoFormula = FormulaExportacao::Botao;

namespace {

constexpr qint32 kLayoutTituloArquivo = 2401;
constexpr qint32 kLayoutRotuloDescricao = 2402;
constexpr qint32 kLayoutRotuloCaminho = 2403;
constexpr qint32 kLayoutDicaEscolher = 2404;
constexpr qint32 kLayoutFrameZarvos = 2405;
constexpr qint32 kLayoutFrameTipos = 2406;
constexpr qint32 kLayoutDicaTipoEntrada = 2407;
constexpr qint32 kLayoutFrameMarcacoes = 2418;
constexpr qint32 kLayoutPrimeiraUltima = 2419;
constexpr qint32 kLayoutTodas = 2420;
constexpr qint32 kLayoutFramePessoas = 2421;
constexpr qint32 kLayoutFuncionarios = 2422;
constexpr qint32 kLayoutVisitantes = 2423;
constexpr qint32 kLayoutFrameFormato = 2424;
constexpr qint32 kLayoutCustomizavel = 2425;
constexpr qint32 kLayoutCronvel = 2426;
constexpr qint32 kLayoutFrameFormula = 2427;
constexpr qint32 kLayoutDesfazer = 2442;
constexpr qint32 kLayoutLimpar = 2443;
constexpr qint32 kLayoutDicaDesfazer = 2458;
constexpr qint32 kLayoutDicaLimpar = 2459;
constexpr qint32 kLayoutFrameExemplo = 2460;
constexpr qint32 kLayoutAutomatico = 2486;
constexpr qint32 kLayoutCronvelCripto = 2746;
constexpr qint32 kLayoutFrameLocais = 13779;
constexpr qint32 kLayoutBotaoLocal = 3606;

// One row of the item button table. The botao value does double duty: it is the button's index in
// m_botoesItem and the item that a click passes to adicionar.
struct BotaoItemLayout
{
    BotaoFormula botao;
    const char *nome;
    qint32 legenda;
    qint32 dica; // 0: the caption without its accelerator
};

// In the order of the area.
constexpr BotaoItemLayout kBotoesItem[] = {
    { BotaoFormula::Dia, "cmdDia", 2428, 2444 },
    { BotaoFormula::Mes, "cmdMes", 2429, 2445 },
    { BotaoFormula::Ano2, "cmdAno2", 2430, 2446 },
    { BotaoFormula::Ano4, "cmdAno4", 2431, 2447 },
    { BotaoFormula::Hora, "cmdHora", 2432, 2448 },
    { BotaoFormula::Minuto, "cmdMinuto", 2433, 2449 },
    { BotaoFormula::Cartao, "cmdCartao", 2434, 2450 },
    { BotaoFormula::IDExportacao, "cmdIDExportacao", 2435, 2451 },
    { BotaoFormula::Pessoa, "cmdPessoa", 2436, 2452 },
    { BotaoFormula::Nome, "cmdNome", 2437, 2453 },
    { BotaoFormula::Tipo, "cmdTipo", 2438, 2454 },
    { BotaoFormula::Zarvo, "cmdZarvo", 2439, 2455 },
    { BotaoFormula::Texto, "cmdTexto", 2440, 2456 },
    { BotaoFormula::Sequencial, "cmdSequencial", 2441, 2457 },
    { BotaoFormula::Local, "cmdLocal", kLayoutBotaoLocal, 0 },
};

QString legendaSemAcelerador(QString texto)
{
    // Removes each ampersand that is not followed by another one. "&Local" becomes "Local"; in
    // "A&&B" the first stays and the second goes, leaving "A&B", which is how a button would
    // display that caption.
    return texto.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

} // namespace

frmConfigArquivo::frmConfigArquivo(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
{
    setObjectName(QStringLiteral("frmConfigArquivo"));
    modInternacional::DefinirTag(*this, kLayoutTituloArquivo);

    CriarDescricao(fraPrincipal, kLayoutRotuloDescricao, lblDescricao, txtDescricao);
    lblCaminho = CriarControle<QLabel>(fraPrincipal, "lblCaminho", kLayoutRotuloCaminho);
    txtCaminho = CriarControle<QLineEdit>(fraPrincipal, "txtCaminho");
    // The path cannot be typed; it is chosen through the button beside the box.
    txtCaminho->setReadOnly(true);
    Vinculos.Adicionar(QStringLiteral("Caminho"), txtCaminho);
    cmdEscolheArquivo = CriarControle<QPushButton>(fraPrincipal, "cmdEscolheArquivo");
    cmdEscolheArquivo->setText(QStringLiteral("..."));
    cmdEscolheArquivo->setToolTip(CarregarTexto(kLayoutDicaEscolher));
    chkAutomatico = CriarControle<QCheckBox>(fraPrincipal, "chkAutomatico", kLayoutAutomatico);

    auto *arquivo = new QGridLayout;
    arquivo->addWidget(lblDescricao, 0, 0);
    arquivo->addWidget(txtDescricao, 0, 1, 1, 2);
    arquivo->addWidget(lblCaminho, 1, 0);
    arquivo->addWidget(txtCaminho, 1, 1);
    arquivo->addWidget(cmdEscolheArquivo, 1, 2);
    arquivo->addWidget(chkAutomatico, 2, 1, 1, 2);
    arquivo->setColumnStretch(1, 1);

    auto *pagina = new QVBoxLayout(fraPrincipal);
    pagina->addLayout(arquivo);
    // Only the filter row has a stretch factor, so extra window height goes to the lists.
    pagina->addWidget(montarFiltros(), 1);
    pagina->addWidget(montarOpcoes());
    pagina->addWidget(montarFormula());

    // escolherArquivo goes through this function object and not straight to the dialog. The
    // request carries title, folder, filter and extension, and a cancelled dialog is reported as
    // nullopt, distinct from a chosen name.
    EscolherArquivo
        = [this](const CadastroArquivo::PedidoArquivo &pedido) -> std::optional<QString> {
        CFileDialog dialogo;
        dialogo.DialogTitle(pedido.titulo);
        dialogo.Directory(pedido.pasta);
        dialogo.Filter(pedido.filtro);
        dialogo.FilterIndex(1);
        dialogo.Extension(pedido.extensaoPadrao);
        dialogo.ExistFlags(CFileDialog::OFN_OVERWRITEPROMPT);
        if (!dialogo.ShowSave())
            return std::nullopt;
        return dialogo.FileName();
    };
    FormulaExportacao &formula = m_cadastro.Formula();
    formula.PedirTexto
        = [this](const QString &prompt, const QString &proposta) -> std::optional<QString> {
        bool ok = false;
        const QString t
            = QInputDialog::getText(this, windowTitle(), prompt, QLineEdit::Normal, proposta, &ok);
        // The ok flag separates a cancelled box from an empty answer that was confirmed; the text
        // alone could not tell them apart.
        return ok ? std::optional<QString>(t) : std::nullopt;
    };
    formula.LeTexto = [this](const QString &titulo, const QString &texto) {
        return frmTextoTipoMarcacao::LeTexto(this, titulo, texto);
    };

    connect(cmdEscolheArquivo, &QPushButton::clicked, this, &frmConfigArquivo::escolherArquivo);
    // Uses clicked, which setChecked does not emit, so only the operator triggers it. The whole
    // window is redrawn because the automatic setting also decides other values and which controls
    // are enabled.
    connect(chkAutomatico, &QCheckBox::clicked, this, [this](bool marcado) {
        m_cadastro.DefinirAutomatico(marcado);
        Mostrar();
    });

    Abrir(kLayoutTituloArquivo, QSize(760, 640));
}

QWidget *frmConfigArquivo::montarFiltros()
{
    auto *filtros = new QWidget(fraPrincipal);
    filtros->setObjectName(QStringLiteral("fraFiltros"));
    fraZarvos = CriarControle<QGroupBox>(filtros, "fraZarvos", kLayoutFrameZarvos);
    // The list widget works on the entries held by m_cadastro, which is why no handler here copies
    // its check marks back.
    lstZarvos = new ListaComTodosQt(m_cadastro.Zarvos(), fraZarvos);
    lstZarvos->setObjectName(QStringLiteral("lstZarvos"));
    (new QVBoxLayout(fraZarvos))->addWidget(lstZarvos);
    fraLocais = CriarControle<QGroupBox>(filtros, "fraLocais", kLayoutFrameLocais);
    lstLocais = new ListaComTodosQt(m_cadastro.Locais(), fraLocais);
    lstLocais->setObjectName(QStringLiteral("lstLocais"));
    (new QVBoxLayout(fraLocais))->addWidget(lstLocais);

    fraTipoBilhete = CriarControle<QGroupBox>(filtros, "fraTipoBilhete", kLayoutFrameTipos);
    lstTipoBilhete = CriarControle<QListWidget>(fraTipoBilhete, "lstTipoBilhete");
    auto *botoesTipo = new QVBoxLayout;
    botoesTipo->setSpacing(0);
    // The index k ties everything together: row k of the list, button k beside it, and label and
    // mark k in m_cadastro. The hints must stay consecutive too: k = 0 takes text 2407 and k = 10
    // takes 2417. Rows start without a label; mostrarTipos fills them in.
    for (int k = 0; k < FormulaExportacao::kQuantidadeTipos; ++k) {
        auto *item = new QListWidgetItem(lstTipoBilhete);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        auto *b = CriarControle<QPushButton>(
            fraTipoBilhete, QStringLiteral("cmdCustomTipoBilhete%1").arg(k));
        b->setText(QStringLiteral("..."));
        b->setToolTip(CarregarTexto(kLayoutDicaTipoEntrada + k));
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 12);
        cmdCustomTipoBilhete[std::size_t(k)] = b;
        botoesTipo->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, k] {
            m_cadastro.Formula().DefinirTextoTipoBilhete(k);
            mostrarTipos();
        });
    }
    botoesTipo->addStretch(1);
    auto *tipos = new QHBoxLayout(fraTipoBilhete);
    tipos->addWidget(lstTipoBilhete, 1);
    tipos->addLayout(botoesTipo);
    // Connected after the rows exist, so that creating them unchecked does not reach MarcarTipo.
    // The signal reports any change to an item, its text included, so code that alters rows later
    // has to block it.
    connect(lstTipoBilhete, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_cadastro.MarcarTipo(lstTipoBilhete->row(item), item->checkState() == Qt::Checked);
    });

    auto *linha = new QHBoxLayout(filtros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(fraZarvos, 1);
    linha->addWidget(fraLocais, 1);
    linha->addWidget(fraTipoBilhete, 1);
    return filtros;
}

QWidget *frmConfigArquivo::montarOpcoes()
{
    auto *opcoes = new QWidget(fraPrincipal);
    opcoes->setObjectName(QStringLiteral("fraOpcoes"));
    fraPessoas = CriarControle<QGroupBox>(opcoes, "fraPessoas", kLayoutFramePessoas);
    chkFuncionarios = CriarControle<QCheckBox>(fraPessoas, "chkFuncionarios", kLayoutFuncionarios);
    chkVisitantes = CriarControle<QCheckBox>(fraPessoas, "chkVisitantes", kLayoutVisitantes);
    auto *pessoas = new QVBoxLayout(fraPessoas);
    pessoas->addWidget(chkFuncionarios);
    pessoas->addWidget(chkVisitantes);

    fraMarcacoes = CriarControle<QGroupBox>(opcoes, "fraMarcacoes", kLayoutFrameMarcacoes);
    optTodasMarcacoes
        = CriarControle<QRadioButton>(fraMarcacoes, "optTodasMarcacoes", kLayoutTodas);
    optPrimeiraUltima
        = CriarControle<QRadioButton>(fraMarcacoes, "optPrimeiraUltima", kLayoutPrimeiraUltima);
    auto *marcacoes = new QVBoxLayout(fraMarcacoes);
    marcacoes->addWidget(optTodasMarcacoes);
    marcacoes->addWidget(optPrimeiraUltima);

    fraFormato = CriarControle<QGroupBox>(opcoes, "fraFormato", kLayoutFrameFormato);
    optCustomizavel
        = CriarControle<QRadioButton>(fraFormato, "optCustomizavel", kLayoutCustomizavel);
    optCronvel = CriarControle<QRadioButton>(fraFormato, "optCronvel", kLayoutCronvel);
    optCronvelCripto
        = CriarControle<QRadioButton>(fraFormato, "optCronvelCripto", kLayoutCronvelCripto);
    auto *formato = new QVBoxLayout(fraFormato);
    formato->addWidget(optCustomizavel);
    formato->addWidget(optCronvel);
    formato->addWidget(optCronvelCripto);

    connect(chkFuncionarios, &QCheckBox::toggled, this,
        [this](bool marcado) { m_cadastro.Funcionarios = marcado; });
    connect(chkVisitantes, &QCheckBox::toggled, this,
        [this](bool marcado) { m_cadastro.Visitantes = marcado; });
    // One connection serves both buttons: they exclude each other inside the group box, so
    // choosing optPrimeiraUltima switches this one off and stores false.
    connect(optTodasMarcacoes, &QRadioButton::toggled, this,
        [this](bool marcado) { m_cadastro.TodasMarcacoes = marcado; });
    // Builds the handler for one format button. A change of format toggles two buttons, and the
    // one going off is ignored: moving from Customizavel to Cronvel stores Cronvel whichever
    // signal comes first.
    const auto formatoEscolhido = [this](CadastroArquivo::Formato f) {
        return [this, f](bool marcado) {
            if (marcado)
                m_cadastro.FormatoArquivo = f;
        };
    };
    connect(optCustomizavel, &QRadioButton::toggled, this,
        formatoEscolhido(CadastroArquivo::Formato::Customizavel));
    connect(optCronvel, &QRadioButton::toggled, this,
        formatoEscolhido(CadastroArquivo::Formato::Cronvel));
    connect(optCronvelCripto, &QRadioButton::toggled, this,
        formatoEscolhido(CadastroArquivo::Formato::CronvelCripto));

    auto *linha = new QHBoxLayout(opcoes);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(fraPessoas);
    linha->addWidget(fraMarcacoes, 1);
    linha->addWidget(fraFormato);
    return opcoes;
}

QWidget *frmConfigArquivo::montarFormula()
{
    fraFormula = CriarControle<QGroupBox>(fraPrincipal, "fraFormula", kLayoutFrameFormula);
    txtFormula = CriarControle<QPlainTextEdit>(fraFormula, "txtFormula");
    txtFormula->setReadOnly(true);
    QFont negrito = txtFormula->font();
    negrito.setBold(true);
    txtFormula->setFont(negrito);
    // Measured after the bold font is set, so the height fits four lines of the font really used.
    txtFormula->setFixedHeight(txtFormula->fontMetrics().lineSpacing() * 4 + 12);

    auto *botoes = new QGridLayout;
    constexpr int kColunas = 6;
    int posicao = 0;
    // posicao fills the grid row by row, six to a row. The fifteen items take positions 0 to 14,
    // which puts cmdLocal at row 2, column 2; undo and clear follow at 15 and 16, in columns 3 and
    // 4 of the same row.
    for (const BotaoItemLayout &b : kBotoesItem) {
        auto *botao = CriarControle<QPushButton>(fraFormula, b.nome, b.legenda);
        botao->setToolTip(
            b.dica != 0 ? CarregarTexto(b.dica) : legendaSemAcelerador(CarregarTexto(b.legenda)));
        // Indexed by the enum value and not by the table position, so the buttons can be reordered
        // on screen without breaking BotaoItem.
        m_botoesItem[std::size_t(b.botao)] = botao;
        botoes->addWidget(botao, posicao / kColunas, posicao % kColunas);
        ++posicao;
        // The item is copied into the handler, because b lasts only for this turn of the loop.
        connect(botao, &QPushButton::clicked, this, [this, item = b.botao] { adicionar(item); });
    }
    cmdDesfazer = CriarControle<QPushButton>(fraFormula, "cmdDesfazer", kLayoutDesfazer);
    cmdDesfazer->setToolTip(CarregarTexto(kLayoutDicaDesfazer));
    botoes->addWidget(cmdDesfazer, posicao / kColunas, posicao % kColunas);
    ++posicao;
    cmdLimpar = CriarControle<QPushButton>(fraFormula, "cmdLimpar", kLayoutLimpar);
    cmdLimpar->setToolTip(CarregarTexto(kLayoutDicaLimpar));
    botoes->addWidget(cmdLimpar, posicao / kColunas, posicao % kColunas);

    fraExemplo = CriarControle<QGroupBox>(fraFormula, "fraExemplo", kLayoutFrameExemplo);
    lblExemplo = CriarControle<QPlainTextEdit>(fraExemplo, "lblExemplo");
    lblExemplo->setReadOnly(true);
    lblExemplo->setFrameShape(QFrame::NoFrame);
    // The example is only shown: it never takes the focus from the control
    // the operator was using.
    lblExemplo->setFocusPolicy(Qt::NoFocus);
    lblExemplo->viewport()->setAutoFillBackground(false);
    lblExemplo->setFixedHeight(lblExemplo->fontMetrics().lineSpacing() * 3 + 8);
    (new QVBoxLayout(fraExemplo))->addWidget(lblExemplo);

    auto *area = new QVBoxLayout(fraFormula);
    area->addWidget(txtFormula);
    area->addLayout(botoes);
    area->addWidget(fraExemplo);

    connect(cmdDesfazer, &QPushButton::clicked, this, [this] {
        m_cadastro.Formula().Desfazer();
        mostrarFormula();
    });
    connect(cmdLimpar, &QPushButton::clicked, this, [this] {
        m_cadastro.Formula().Limpar();
        mostrarFormula();
    });
    return fraFormula;
}

// Gives a usable button only after montarFormula has filled the array.
QPushButton *frmConfigArquivo::BotaoItem(BotaoFormula botao) const
{
    return m_botoesItem[std::size_t(botao)];
}

void frmConfigArquivo::adicionar(BotaoFormula botao)
{
    // The result can be ignored: a refused or cancelled item leaves the formula as it was, and
    // redrawing it is harmless. The moment passed in supplies the sample for the example line.
    m_cadastro.Formula().Adicionar(botao, m_cadastro.Agora());
    mostrarFormula();
}

void frmConfigArquivo::escolherArquivo()
{
    // With no chooser set, the click does nothing.
    if (!EscolherArquivo)
        return;
    // A cancelled choice is handed on as nullopt, leaving m_cadastro to decide what it means. The
    // box is then filled from the record's field and not from the dialog's answer, so it shows
    // what was actually kept.
    m_cadastro.ArquivoEscolhido(EscolherArquivo(m_cadastro.PedirArquivo()));
    txtCaminho->setText(lBar().Campo(QStringLiteral("Caminho")).toString());
}

void frmConfigArquivo::mostrarFormula()
{
    const FormulaExportacao &formula = m_cadastro.Formula();
    txtFormula->setPlainText(formula.Formula());
    lblExemplo->setPlainText(formula.Exemplo());
    cmdDesfazer->setEnabled(formula.DesfazerHabilitado());
}

void frmConfigArquivo::mostrarTipos()
{
    // Both setText and setCheckState emit itemChanged. Unblocked, a new label on row 3 would send
    // the row's old check mark to MarcarTipo, and the next statement would then read that old mark
    // back from m_cadastro.
    const QSignalBlocker bloqueio(lstTipoBilhete);
    for (int k = 0; k < FormulaExportacao::kQuantidadeTipos; ++k) {
        QListWidgetItem *item = lstTipoBilhete->item(k);
        item->setText(m_cadastro.Formula().RotuloTipoBilhete(k));
        item->setCheckState(m_cadastro.TipoMarcado(k) ? Qt::Checked : Qt::Unchecked);
    }
}

void frmConfigArquivo::Mostrar()
{
    // The number of entries alone decides between filling the list again and only mirroring it,
    // here and for the locations below.
    if (lstZarvos->count() != m_cadastro.Zarvos().Quantidade())
        lstZarvos->MostrarEntradas();
    else
        lstZarvos->Espelhar();
    if (lstLocais->count() != m_cadastro.Locais().Quantidade())
        lstLocais->MostrarEntradas();
    else
        lstLocais->Espelhar();
    mostrarTipos();
    {
        // Without these, each setChecked would run a handler that writes to m_cadastro while it is
        // still being copied. Both buttons of a pair and all three formats are blocked, since
        // checking one also unchecks another. The braces end the blocking as soon as the values
        // are in place.
        const QSignalBlocker b1(chkFuncionarios);
        const QSignalBlocker b2(chkVisitantes);
        const QSignalBlocker b3(optTodasMarcacoes);
        const QSignalBlocker b4(optPrimeiraUltima);
        const QSignalBlocker b5(optCustomizavel);
        const QSignalBlocker b6(optCronvel);
        const QSignalBlocker b7(optCronvelCripto);
        const QSignalBlocker b8(chkAutomatico);
        chkFuncionarios->setChecked(m_cadastro.Funcionarios);
        chkVisitantes->setChecked(m_cadastro.Visitantes);
        (m_cadastro.TodasMarcacoes ? optTodasMarcacoes : optPrimeiraUltima)->setChecked(true);
        switch (m_cadastro.FormatoArquivo) {
        case CadastroArquivo::Formato::Customizavel:
            optCustomizavel->setChecked(true);
            break;
        case CadastroArquivo::Formato::Cronvel:
            optCronvel->setChecked(true);
            break;
        case CadastroArquivo::Formato::CronvelCripto:
            optCronvelCripto->setChecked(true);
            break;
        }
        chkAutomatico->setChecked(m_cadastro.Automatico());
    }
    chkAutomatico->setEnabled(m_cadastro.AutomaticoHabilitado());
    // An automatic layout's settings are forced: only its fixed format may
    // be chosen.
    const bool livres = m_cadastro.ControlesLivres();
    // Disabling a group box disables its contents, so fraTipoBilhete also covers the text buttons
    // and fraFormula the item buttons. The two Cronvel options are left out of the list on purpose
    // and stay available.
    for (QWidget *w :
        std::initializer_list<QWidget *> { lstZarvos, lstLocais, fraTipoBilhete, optTodasMarcacoes,
            optPrimeiraUltima, chkFuncionarios, chkVisitantes, optCustomizavel, fraFormula })
        w->setEnabled(livres);
    txtCaminho->setText(lBar().Campo(QStringLiteral("Caminho")).toString());
    // This sets the undo button's own state, but while fraFormula is disabled the button stays
    // disabled with it.
    mostrarFormula();
    frmCadastroLogica::Mostrar();
}

void frmConfigArquivo::BloquearCampos(bool bloquear)
{
    Vinculos.Habilitar(!bloquear);
    // Works on top of the states set in Mostrar: a control disabled there stays disabled when the
    // frame is enabled again.
    fraPrincipal->setEnabled(!bloquear);
}

void frmConfigArquivo::OnAddNewClick()
{
    // The base call comes first, so that Mostrar draws the state it leaves behind.
    frmCadastroLogica::OnAddNewClick();
    Mostrar();
}

void frmConfigArquivo::BeforeUpdate(bool &cancelar)
{
    // The bound controls go into the record before m_cadastro examines it; in the other order it
    // would judge the values from before the edit.
    Vinculos.Gravar(lBar());
    m_cadastro.BeforeUpdate(cancelar);
    // The default formula the operator accepted is shown.
    mostrarFormula();
    if (!cancelar)
        return;
    // Reached only when the save was refused. m_cadastro names the place and this switch maps it
    // to a control; Nenhum leaves the focus where it is.
    switch (m_cadastro.FocoRecusa()) {
    case CadastroArquivo::Foco::Descricao:
        txtDescricao->setFocus();
        break;
    case CadastroArquivo::Foco::Arquivo:
        cmdEscolheArquivo->setFocus();
        break;
    case CadastroArquivo::Foco::Funcionarios:
        chkFuncionarios->setFocus();
        break;
    case CadastroArquivo::Foco::TiposBilhete:
        lstTipoBilhete->setFocus();
        break;
    case CadastroArquivo::Foco::Nenhum:
        break;
    }
}

void frmConfigArquivo::Update()
{
    frmCadastroLogica::Update();
    m_cadastro.Update();
}

void frmConfigArquivo::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    // The base handles the error and may set tratado; the redraw afterwards brings the controls
    // back in line with what m_cadastro now holds.
    frmCadastroLogica::OnUpdateError(erro, tratado);
    Mostrar();
}
