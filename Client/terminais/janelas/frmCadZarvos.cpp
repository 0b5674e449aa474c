/*
 * Puts the terminal register on screen as thirteen tabs of widgets, each setting's widget tied by
 * its control number to the form model held by m_cadastro. The model is the only source of truth:
 * a user's edit is written to it, then Espelhar redraws the widgets from it, with m_espelhando
 * raised so that the redraw is not taken for another edit. The record events of the base class go
 * to m_cadastro first, and those that may change the model are followed by the same redraw. The
 * siren editor has its own model and its own redraw, espelharSirenes, which Espelhar also runs.
 * The constructor must create m_cadastro before the tabs, because the widget handlers keep
 * references into it.
 */
#include "frmCadZarvos.h"

#include "IContextoCadastro.h"
#include "frmConfigBio.h"

#include <shared/CFileDialog.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <tuple>

using Z = FormularioZarvo;

namespace {

constexpr qint32 kTituloZarvos = 1401;
// Text id given as the last field of the rows that hold a time.
constexpr qint32 kSegundos = 1456;

// The tabs: caption id (its text, with the accelerator) and key.
struct Aba
{
    // Zero means there is no stored text and the literal beside it is shown; texto() makes the
    // choice.
    qint32 id;
    const char *texto;
};
// The order must match AbaZarvo: montarAbas turns the index into the tab's key and mostrarRecusa
// turns the enum value back into an index. A missing entry would still compile and leave a tab
// without a caption.
constexpr Aba RotulosAbas[kAbasZarvo] = { { 0, "&Geral" }, { 0, "&Segurança" },
    { 0, "&Tipo Leitor " }, { 0, "Leitor &1" }, { 0, "Leitor &2" }, { 0, "&Porta 1" },
    { 0, "P&orta 2" }, { 0, "&Biometria" }, { 0, "&Catraca" }, { 0, "&Torniquete" },
    { 0, "&Mensagens" }, { 0, "&Funções" }, { 0, "S&irene" } };

// A nonzero id takes the translated text and ignores padrao, so a literal shows only for id 0.
QString texto(qint32 id, const char *padrao)
{
    return id ? modInternacional::CarregarTexto(id) : QString::fromUtf8(padrao);
}

// The picture of an alignment code (1 left, 2 centred, 3 right): lines of a
// text set that way.
QIcon IconeAlinhamento(int codigo)
{
    constexpr int largura = 24;
    constexpr int altura = 16;
    QPixmap imagem(largura, altura);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const int comprimentos[] = { 20, 12, 20, 14 };
    for (int i = 0; i < 4; ++i) {
        const int w = comprimentos[i];
        // For the 12 pixel bar in the 24 pixel picture: right gives 24 - 2 - 12 = 10, centred
        // gives (24 - 12) / 2 = 6, and any other code gives the left margin, 2.
        const int x = codigo == 3 ? largura - 2 - w : codigo == 2 ? (largura - w) / 2 : 2;
        // The tops fall at 2, 5, 8 and 11; with bars two pixels high the last ends within the 16
        // pixel height.
        p.drawRect(x, 2 + 3 * i, w, 2);
    }
    return QIcon(imagem);
}

} // namespace

// The order of the steps matters: logic, tabs, opening, translation, then the first redraw. The
// redraw comes last so that captions set by the model replace the translated ones.
frmCadZarvos::frmCadZarvos(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastro(contexto.Conexao(), CadastroZarvos::Descricao(contexto), parent)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmCadZarvos"));
    modInternacional::DefinirTag(*this, kTituloZarvos);
    setWindowTitle(modInternacional::CarregarTexto(kTituloZarvos));
    // Built before montarAbas, since ligar, acaoDoBotao and ligarSirenes take references to the
    // models inside it. Replacing this object later would leave those handlers pointing at the old
    // one.
    m_cadastro
        = std::make_unique<CadastroZarvos>(contexto, lBar(), static_cast<IJanelaZarvo &>(*this));
    // The handler uses m_abas, which exists only after montarAbas, so a refusal must not be raised
    // before then.
    m_cadastro->aoRecusar = [this](const RecusaZarvo &r) {
        mostrarRecusa(r);
    };
    montarAbas();
    // A failure is reported but does not stop the constructor: the window is still translated and
    // drawn with whatever the model holds.
    const auto erro = m_cadastro->Abrir();
    if (!erro.ok()) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(7801), modGlobal::vbCritical,
            modGlobal::Erro { NumeroErro(erro), erro.mensagem }, QString(), -1);
    }
    modInternacional::TraduzirFormulario(*this);
    Espelhar();
}

frmCadZarvos::~frmCadZarvos()
{
    // The bar may raise no more events into the logic that goes first.
    lBar().DefinirFormulario(nullptr);
}

// Makes the widget of one row and passes it on to be tied to the model. With kControles as the
// control the widget is made but stays out of the maps, so no redraw touches it.
QWidget *frmCadZarvos::criar(
    Z::Controle c, Tipo tipo, const char *nome, qint32 id, const QString &rotulo, QWidget *pai)
{
    QWidget *w = PaginaLinhas::Controle(tipo, nome, id, rotulo, pai);
    prepararControle(c, tipo, w);
    return w;
}

// A setting's widget, made or drawn, tied to the model.
void frmCadZarvos::prepararControle(Z::Controle c, Tipo tipo, QWidget *w)
{
    if (auto *o = qobject_cast<QRadioButton *>(w)) {
        // The model keeps the groups: selecting one clears the others.
        o->setAutoExclusive(false);
    } else if (auto *t = qobject_cast<QLineEdit *>(w)) {
        // A limit of 0 means the model sets none, and the field keeps Qt's own maximum length.
        if (const int limite = Z::LimiteTexto(c))
            t->setMaxLength(limite);
        // Sends the field's key presses through eventFilter, where the model may turn a character
        // down.
        t->installEventFilter(this);
    }
    // kControles marks a filler that stands for no setting.
    if (c != Z::kControles)
        ligar(c, tipo, w);
}

// Records the widget and its kind for Espelhar, then connects the signal that carries a user's
// change to the model. The kind must match the widget's real class, because the casts here and in
// espelharControle are unchecked. The lambdas capture f by reference, which reaches the model
// itself and not the local name, so they stay valid for as long as m_cadastro keeps it.
void frmCadZarvos::ligar(Z::Controle c, Tipo tipo, QWidget *w)
{
    m_widgets.insert(c, w);
    m_tipos.insert(c, tipo);
    Z &f = m_cadastro->Formulario();
    switch (tipo) {
    case Tipo::Caixa:
        // The clicked signal comes from the user and not from setChecked, so this handler needs no
        // test of m_espelhando.
        connect(static_cast<QCheckBox *>(w), &QCheckBox::clicked, this, [this, c, &f](bool sim) {
            f.definir(c, sim ? 1 : 0);
            mudou();
        });
        break;
    case Tipo::Opcao:
        // Writes 1 whatever the button's new state. With auto exclusion off, clicking a selected
        // option unchecks it on screen; the model still holds 1 and the redraw in mudou checks it
        // again.
        connect(static_cast<QRadioButton *>(w), &QRadioButton::clicked, this, [this, c, &f] {
            f.definir(c, 1);
            mudou();
        });
        break;
    case Tipo::Lista:
        connect(static_cast<QComboBox *>(w), &QComboBox::activated, this, [this, c, &f](int i) {
            // The model keeps the position in the list, not the item's data, and espelharControle
            // gives the same position back to the combo.
            f.definir(c, i);
            mudou();
        });
        break;
    case Tipo::Texto:
        connect(static_cast<QLineEdit *>(w), &QLineEdit::textEdited, this,
            [this, c, &f](const QString &t) {
                f.definirTexto(c, t);
                mudou();
            });
        break;
    case Tipo::Hora:
        connect(static_cast<QTimeEdit *>(w), &QTimeEdit::timeChanged, this, [this, c, &f](QTime t) {
            // Unlike clicked or textEdited, timeChanged also fires when the program sets the time,
            // so a redraw must be told apart from an edit.
            if (m_espelhando)
                return;
            // The model keeps the time as text; espelharControle parses it with this same format,
            // so both must change together.
            f.definirTexto(c, t.toString(QStringLiteral("HH:mm")));
            mudou();
        });
        break;
    case Tipo::ListaMarcada:
        connect(static_cast<QListWidget *>(w), &QListWidget::itemChanged, this,
            [this, c, &f, w](QListWidgetItem *item) {
                if (m_espelhando)
                    return;
                // The row serves as the item's position in the model, since the list is filled in
                // the order of f.itens. The item must not be used after mudou, whose redraw
                // empties and refills the list.
                f.marcarItem(
                    c, static_cast<QListWidget *>(w)->row(item), item->checkState() == Qt::Checked);
                mudou();
            });
        break;
    case Tipo::ListaSimples:
        connect(static_cast<QListWidget *>(w), &QListWidget::currentRowChanged, this,
            [this, &f](int linha) {
                if (m_espelhando)
                    return;
                // Qt reports -1 here when no row is current, and the value goes to the model as it
                // is.
                f.selecionarFuncaoHabilitada(linha);
                mudou();
            });
        break;
    case Tipo::Botao:
        // The action is looked up once, when the button is connected. A button without one still
        // causes a redraw.
        connect(static_cast<QPushButton *>(w), &QPushButton::clicked, this,
            [this, acao = acaoDoBotao(c)] {
                if (acao)
                    acao();
                mudou();
            });
        break;
    // These raise no event of interest; they are in the maps only so that Espelhar can set their
    // state and caption.
    case Tipo::Rotulo:
    case Tipo::Moldura:
        break;
    }
}

// What a button of the settings does in the model.
std::function<void()> frmCadZarvos::acaoDoBotao(Z::Controle c)
{
    Z &f = m_cadastro->Formulario();
    std::function<void()> acao;
    if (c == Z::cmdIncluirFuncao)
        acao = [&f] {
            f.cmdIncluirFuncao_Click();
        };
    else if (c == Z::cmdExcluirFuncao)
        acao = [&f] {
            f.cmdExcluirFuncao_Click();
        };
    else if (c == Z::cmdAlinhamento || c == Z::cmdAlinhamento1)
        acao = [&f, c] {
            // Gives 0 for the first button and 1 for the second, the index AlinhamentoMostrado
            // takes in espelharRotulos. The two control numbers must therefore stay consecutive.
            f.cmdAlinhamento_Click(c - Z::cmdAlinhamento);
        };
    else if (c == Z::cmdEscolheArquivo)
        acao = [&f] {
            f.cmdEscolheArquivo_Click();
        };
    else if (c == Z::cmdAvancado)
        acao = [&f] {
            f.cmdAvancado_Click();
        };
    // Empty for any control not listed above; the caller tests for that before calling it.
    return acao;
}

void frmCadZarvos::montarAbas()
{
    m_abas = new QTabWidget(fraPrincipal);
    m_abas->setObjectName(QStringLiteral("fraPrincipalAbas"));
    auto *layout = new QVBoxLayout(fraPrincipal);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_abas);

    QWidget *paginas[kAbasZarvo];
    for (int i = 0; i < kAbasZarvo; ++i) {
        paginas[i] = new QWidget;
        paginas[i]->setObjectName(QStringLiteral("fraTab%1").arg(i));
        // The pages are registered as controls too, so the model can disable a whole tab. fraTab0
        // to fraTab12 must be consecutive and in tab order for this sum to hold.
        m_widgets.insert(Z::fraTab0 + i, paginas[i]);
        m_tipos.insert(Z::fraTab0 + i, Tipo::Moldura);
        m_abas->addTab(paginas[i], texto(RotulosAbas[i].id, RotulosAbas[i].texto));
        // Stores the key on the tab itself, so a tab can be identified without relying on its
        // caption.
        m_abas->tabBar()->setTabData(i, ChaveAbaZarvo(static_cast<AbaZarvo>(i)));
    }
    montarGeral(paginas[0], paginas[1]);
    montarTipoLeitor(paginas[2]);
    // Reader and door tabs come in pairs: i = 0 fills pages 3 and 5, i = 1 fills pages 4 and 6.
    for (int i = 0; i < 2; ++i)
        montarLeitorPorta(i, paginas[3 + i], paginas[5 + i]);
    montarBiometria(paginas[7]);
    montarCatracas(paginas[8], paginas[9]);
    montarMensagens(paginas[10], paginas[11]);
    montarSirene(paginas[12]);
}

// One setting per row: a label (when the setting has one) and its widget; a
// list of settings goes in one row.
QGridLayout *frmCadZarvos::montar(QWidget *pagina, std::initializer_list<Linha> linhas)
{
    // Lays out the rows and calls back to criar for each setting's widget, so what is placed on a
    // page this way is also tied to the model.
    return PaginaLinhas::Montar(
        pagina, linhas, [this](const Linha &l, const QString &rotulo, QWidget *p) {
            return criar(static_cast<Z::Controle>(l.controle), l.tipo, l.nome, l.id, rotulo, p);
        });
}

// The sensor options and the terminal type options sit on the same page. Qt would treat sibling
// radio buttons as one group, which is why prepararControle turns auto exclusion off and leaves
// the grouping to the model.
void frmCadZarvos::montarGeral(QWidget *geral, QWidget *seguranca)
{
    using T = Tipo;
    montar(geral,
        { { Z::txtNumero, T::Texto, "txtNumero", 0, "", 1424, "lblNumero" },
            { Z::txtDescricao, T::Texto, "txtDescricao", 0, "", 1425, "lblDescricao" },
            { Z::txtEnderecoIP, T::Texto, "txtEnderecoIP", 0, "", 13787, "lblEnderecoIP" },
            { Z::chkVerificarEnderecoIP, T::Caixa, "chkVerificarEnderecoIP", 13788, "" },
            { Z::chkZarvoInativo, T::Caixa, "chkZarvoInativo", 0, "Inativo" },
            { Z::optSensorNormal, T::Opcao, "optSensorNormal", 1427, "", 1426, "Label1" },
            { Z::optSensorInvertido, T::Opcao, "optSensorInvertido", 1428, "" },
            { Z::optTipoZarvoPlusNet, T::Opcao, "optTipoZarvoPlusNet", 0, "Zarvo Plus / Net", 13512,
                "lblTipoDeZarvo" },
            { Z::optTipoZarvoPlusNetII, T::Opcao, "optTipoZarvoPlusNetII", 0,
                "Zarvo Plus II / Net II / Acesso / Acesso 2" } });
    // A label with a row of its own, such as lblHoras, is a control whose state the model decides.
    // A label named at the end of another row follows that row's widget instead, through
    // espelharRotulos.
    montar(seguranca,
        { { Z::chkAntiPassback, T::Caixa, "chkAntiPassback", 1429, "" },
            { Z::chkTempoPassBack, T::Caixa, "chkTempoPassBack", 0, "Avaliar todas as marcações" },
            { Z::dtpHorasPassBack, T::Hora, "dtpHorasPassBack", 0, "" },
            { Z::lblHoras, T::Rotulo, "lblHoras", 0, "(hh:mm)" },
            { Z::chkControleEntradas, T::Caixa, "chkControleEntradas", 1432, "" },
            { Z::chkFoto, T::Caixa, "chkFoto", 1433, "" },
            { Z::chkSensorViolacao, T::Caixa, "chkSensorViolacao", 13649, "" },
            { Z::chkSinalizacaoSonora, T::Caixa, "chkSinalizacaoSonora", 13650, "" },
            { Z::chkUtilizaBotaoExterno, T::Caixa, "chkUtilizaBotaoExterno", 13682, "" },
            { Z::lblAcionaRele, T::Rotulo, "lblAcionaRele", 13696, "" },
            { Z::chkRele1, T::Caixa, "chkRele1", 0, "1" },
            { Z::chkRele2, T::Caixa, "chkRele2", 0, "2" },
            { Z::chkSenha, T::Caixa, "chkSenha", 1434, "" },
            { Z::lblAcessoSenha, T::Rotulo, "lblAcessoSenha", 1435, "" },
            { Z::optSenhaLiberaAcesso, T::Opcao, "optSenhaLiberaAcesso", 1436, "" },
            { Z::optSenhaNegaAcesso, T::Opcao, "optSenhaNegaAcesso", 1437, "" } });
}

void frmCadZarvos::montarTipoLeitor(QWidget *pagina)
{
    using T = Tipo;
    QGridLayout *leitor = montar(pagina,
        { { Z::cboLeitor, T::Lista, "cboLeitor", 0, "", 2614, "lblTipoLeitor" },
            { Z::txtNumDigitos, T::Texto, "txtNumDigitos", 0, "", 2613, "lblNumDigitos" },
            { Z::chkNaoValidaSentidoCartao, T::Caixa, "chkNaoValidaSentidoCartao", 13592, "" },
            { Z::chkDigitosVariaveis, T::Caixa, "chkDigitosVariaveis", 13563, "" } });
    // The variable lengths and the cipher are frames of their own: hiding one
    // for a reader that has no such thing hides everything in it.
    const auto moldura = [&](Z::Controle c, const char *nome, std::initializer_list<Linha> linhas) {
        auto *m = new QFrame(pagina);
        m->setObjectName(QString::fromLatin1(nome));
        // Registered by hand because a frame has no signal to connect; the rows inside it are
        // registered one by one through montar.
        m_widgets.insert(c, m);
        m_tipos.insert(c, Tipo::Moldura);
        montar(m, linhas)->setContentsMargins(0, 0, 0, 0);
        // The last row is the one that takes up the spare height. The frame goes into it and the
        // stretch moves one row down: with 5 rows the frame takes row 4 and row 5 stretches, so
        // the next call finds 6 rows and uses row 5.
        const int r = leitor->rowCount() - 1;
        leitor->setRowStretch(r, 0);
        leitor->addWidget(m, r, 0, 1, leitor->columnCount());
        leitor->setRowStretch(r + 1, 1);
    };
    moldura(Z::fraDigitosVariaveis, "fraDigitosVariaveis",
        { { Z::lstDigitosVariaveis, T::ListaMarcada, "lstDigitosVariaveis", 0, "", 13564,
            "lblTipDigitosVariaveis" } });
    moldura(Z::FraCripto, "FraCripto",
        { { Z::cboCripto, T::Lista, "cboCripto", 0, "", 2739, "Label12" },
            { Z::txtCaminho, T::Texto, "txtCaminho", 0, "", 2740, "Label15" },
            { Z::cmdEscolheArquivo, T::Botao, "cmdEscolheArquivo", 0, "..." },
            { Z::txtNomeEmpresa, T::Texto, "txtNomeEmpresa", 0, "", 2741, "Label16" } });
}

// A reader's tab and its door's.
void frmCadZarvos::montarLeitorPorta(int i, QWidget *leitor, QWidget *porta)
{
    using T = Tipo;
    // The two tabs differ only in their last two rows. The second reader has one setting fewer
    // there, and an unbound blank label fills its place so that both lists have the same length.
    const bool um = i == 0;
    // Turns the first reader's control into that of reader i. The object names stay the same on
    // both tabs, so these widgets should be looked up through m_widgets and not by name.
    auto x = [i](Z::Controle c) {
        return Z::Indice(c, i);
    };
    montar(leitor,
        { { x(Z::chkLeitorHabilitadoGeral), T::Caixa, "chkLeitorHabilitadoGeral", 1438, "" },
            { x(Z::cboLeitorLocal), T::Lista, "cboLeitorLocal", 0, "", 1439, "lblLeitorLocal" },
            { x(Z::cboLeitorAcessoA), T::Lista, "cboLeitorAcessoA", 0, "", 1440,
                "lblLeitorAcessoA" },
            { x(Z::optNenhumaPorta), T::Opcao, "optNenhumaPorta", 1442, "", 1441, "lblAtivaPorta" },
            { x(Z::optPorta1), T::Opcao, "optPorta1", 0, "1" },
            { x(Z::optPorta2), T::Opcao, "optPorta2", 0, "2" },
            { x(Z::chkLeitorNegaVisitante), T::Caixa, "chkLeitorNegaVisitante", 1443, "" },
            { x(Z::chkBaixaAutomatica), T::Caixa, "chkBaixaAutomatica", 1446, "" },
            um ? Linha { Z::chkTeclado, T::Caixa, "chkTeclado", 1444, "" }
               : Linha { Z::ckhHabMsgL2, T::Caixa, "ckhHabMsgL2", 13539, "" },
            um ? Linha { Z::chkLeitor2Inv, T::Caixa, "chkLeitor2Inv", 1445, "" }
               : Linha { Z::kControles, T::Rotulo, "", 0, "" } });
    montar(porta,
        { { x(Z::cboSensor), T::Lista, "cboSensor", 0, "", 1447, "lblSensor" },
            { x(Z::cboRele), T::Lista, "cboRele", 0, "", 1448, "lblRele" },
            { x(Z::txtTempoAcPorta), T::Texto, "txtTempoAcPorta", 0, "", 1455,
                "lblTempoAcionamentoPorta", kSegundos },
            { x(Z::txtTempoBip), T::Texto, "txtTempoBip", 0, "", 1457, "lblTempoPortaAberta",
                kSegundos },
            { x(Z::chkAcionaBip), T::Caixa, "chkAcionaBip", 1458, "" } });
}

// All the rows are made at once, whatever module is selected; which of them show is decided by
// f.visivel at each redraw.
void frmCadZarvos::montarBiometria(QWidget *pagina)
{
    using T = Tipo;
    montar(pagina,
        { { Z::chkUtilizaBiometria, T::Caixa, "chkUtilizaBiometria", 1459, "" },
            { Z::cboEquipamentoBiometria, T::Lista, "cboEquipamentoBiometria", 0, "" },
            { Z::txtCartaoMaster, T::Texto, "txtCartaoMaster", 0, "", 1464, "lblCartaoMaster" },
            { Z::chkLumoPermiteCadastramento, T::Caixa, "chkLumoPermiteCadastramento", 1463, "" },
            { Z::chkLumoEnviaTemplates, T::Caixa, "chkLumoEnviaTemplates", 1460, "" },
            { Z::chkLumoRecebeTemplates, T::Caixa, "chkLumoRecebeTemplates", 1461, "" },
            { Z::chkLumoTransmissaoDeCadastros, T::Caixa, "chkLumoTransmissaoDeCadastros", 1462,
                "" },
            { Z::chkHabMsgLeitor2, T::Caixa, "chkHabMsgLeitor2", 1552, "" },
            { Z::chkVerificacao, T::Caixa, "chkVerificacao", 2745, "" },
            { Z::chkIdentificacao, T::Caixa, "chkIdentificacao", 13542, "" },
            { Z::cboNivelSeguranca, T::Lista, "cboNivelSeguranca", 0, "", 13543,
                "lblNivelSeguranca" },
            { Z::cboNivelLFD, T::Lista, "cboNivelLFD", 0, "", 13593, "lblNivelLFD" },
            { Z::chkEnvioAutomaticoBioVisitante, T::Caixa, "chkEnvioAutomaticoBioVisitante", 13748,
                "" },
            { Z::cmdAvancado, T::Botao, "cmdAvancado", 1570, "" } });
}

void frmCadZarvos::montarCatracas(QWidget *catraca, QWidget *torniquete)
{
    using T = Tipo;
    // The label text 1466 is used for two different times on this page, and only the object names
    // and controls tell them apart.
    montar(catraca,
        { { Z::chkCatraca, T::Caixa, "chkCatraca", 1465, "" },
            { Z::txtTempoAcionamento, T::Texto, "txtTempoAcionamento", 0, "", 1466,
                "lblTempoAcionamento", kSegundos },
            { Z::chkCatracaInv, T::Caixa, "chkCatracaInv", 1467, "" },
            { Z::chkSaidaLib, T::Caixa, "chkSaidaLib", 1468, "" },
            { Z::chkUrna, T::Caixa, "chkUrna", 1469, "" },
            { Z::chkCatUnidirecional, T::Caixa, "chkCatUnidirecional", 1470, "" },
            { Z::chkBalcaoBiDirecional, T::Caixa, "chkBalcaoBiDirecional", 1471, "" },
            { Z::chkColetorUrna, T::Caixa, "chkColetorUrna", 1572, "" },
            { Z::txtTempoAcionamentoCU, T::Texto, "txtTempoAcionamentoCU", 0, "", 1466,
                "lblTempoAcionamentoCU", kSegundos } });
    montar(torniquete,
        { { Z::chkTorniquete, T::Caixa, "chkTorniquete", 13742, "" },
            { Z::optZarvoAcesso, T::Opcao, "optZarvoAcesso", 0, "Zarvo Acesso", 13512, "Label13" },
            { Z::OptHabilitaTorniqueteAcesso2, T::Opcao, "OptHabilitaTorniqueteAcesso2", 0,
                "Zarvo Acesso 2" },
            { Z::cboLeitorTorniquete1, T::Lista, "cboLeitorTorniquete1", 0, "", 13743,
                "lblTorniqueteLeitor1" },
            { Z::cboLeitorTorniquete2, T::Lista, "cboLeitorTorniquete2", 0, "", 13744,
                "lblTorniqueteLeitor2" },
            { Z::txtTempoAcionamentoTorniquete, T::Texto, "txtTempoAcionamentoTorniquete", 0, "",
                13777, "Label10", kSegundos } });
}

void frmCadZarvos::montarMensagens(QWidget *mensagens, QWidget *funcoes)
{
    using T = Tipo;
    // The two alignment buttons are made without a caption; espelharRotulos gives them a picture
    // of the current alignment.
    montar(mensagens,
        { { Z::cboMensagem, T::Lista, "cboMensagem", 0, "", 1472, "Label2" },
            { Z::txtMensagem, T::Texto, "txtMensagem", 0, "", 1476, "Label3" },
            { Z::txtMensagem1, T::Texto, "txtMensagem1", 0, "", 1477, "Label4" },
            { Z::cmdAlinhamento, T::Botao, "cmdAlinhamento", 0, "" },
            { Z::cmdAlinhamento1, T::Botao, "cmdAlinhamento1", 0, "" },
            { Z::chkDataHora, T::Caixa, "chkDataHora", 1478, "" } });
    montar(funcoes,
        { { Z::cboFuncoes, T::Lista, "cboFuncoes", 0, "", 1480, "Label5" },
            { Z::txtDisplayL1, T::Texto, "txtDisplayL1", 0, "" },
            { Z::txtDisplayL2, T::Texto, "txtDisplayL2", 0, "" },
            { Z::txtFuncaoDesabilitada, T::Texto, "txtFuncaoDesabilitada", 0, "" },
            { Z::cmdIncluirFuncao, T::Botao, "cmdIncluirFuncao", 1483, "" },
            { Z::cmdExcluirFuncao, T::Botao, "cmdExcluirFuncao", 1484, "" },
            { Z::lstFuncoes, T::ListaSimples, "lstFuncoes", 0, "", 1485, "Frame2" } });
    // Has to follow montar, which puts these fields in m_widgets. They only display what the model
    // holds, and Espelhar can still fill them.
    for (Z::Controle c : { Z::txtDisplayL1, Z::txtDisplayL2, Z::txtFuncaoDesabilitada })
        static_cast<QLineEdit *>(m_widgets.value(c))->setReadOnly(true);
}

void frmCadZarvos::montarSirene(QWidget *pagina)
{
    // This page comes from a drawn form instead of rows, so its widgets already exist and are only
    // tied to the model below.
    setupUi(pagina);
    const std::tuple<Z::Controle, Tipo, QWidget *> ajustes[]
        = { { Z::optSireneReleNenhum, Tipo::Opcao, optSireneReleNenhum },
              { Z::optSireneRele1, Tipo::Opcao, optSireneRele1 },
              { Z::optSireneRele2, Tipo::Opcao, optSireneRele2 },
              { Z::txtDuracaoSirene, Tipo::Texto, txtDuracaoSirene } };
    for (const auto &[c, tipo, w] : ajustes)
        prepararControle(c, tipo, w);
    // The position in this array is the index of the day in Dias(). It must be filled before
    // ligarSirenes, which connects each entry.
    chkSireneDia = { chkSireneDia0, chkSireneDia1, chkSireneDia2, chkSireneDia3, chkSireneDia4,
        chkSireneDia5, chkSireneDia6 };
    ligarSirenes();
}

// Connects the siren editor to its own model. These handlers redraw with espelharSirenes alone,
// since the rest of the form does not depend on an entry being edited.
void frmCadZarvos::ligarSirenes()
{
    SirenesZarvo &s = m_cadastro->Sirenes();
    // Redraws whether or not there was a message, so the panels match the model even after a
    // refused action.
    auto mostrarSeHouver = [this](const std::optional<MensagemZarvo> &m) {
        if (m)
            Mostrar(*m);
        espelharSirenes();
    };
    connect(cmdIncluirSirene, &QPushButton::clicked, this, [&s, mostrarSeHouver, this] {
        mostrarSeHouver(s.Incluir());
        // The focus moves only if the entry was really opened, and only after the redraw, because
        // until then the panel holding the time is hidden.
        if (s.EntradaAberta())
            dtpHoraSirene->setFocus();
    });
    connect(cmdEditarSirene, &QPushButton::clicked, this, [&s, this] {
        s.Editar(sireneSelecionada());
        espelharSirenes();
    });
    connect(cmdExcluirSirene, &QPushButton::clicked, this, [&s, this] {
        s.Excluir(sireneSelecionada());
        espelharSirenes();
    });
    connect(cmdConfirmarSirene, &QPushButton::clicked, this, [&s, mostrarSeHouver, this] {
        // The selection is read before the redraw, which may refill the list and lose it.
        const auto m = s.Confirmar(sireneSelecionada());
        mostrarSeHouver(m);
        // Message 1500 sends the operator back to the first day's box; after other messages the
        // focus stays where it was.
        if (m && m->id == 1500)
            chkSireneDia[0]->setFocus();
    });
    connect(cmdCancelarSirene, &QPushButton::clicked, this, [&s, this] {
        s.Cancelar();
        espelharSirenes();
    });
    connect(dtpHoraSirene, &QTimeEdit::timeChanged, this, [&s, this](QTime t) {
        // The redraw sets the time as well, and that must not be written back as an edit.
        if (!m_espelhando)
            s.Entrada().Horario = t;
    });
    for (int d = 0; d < 7; ++d) {
        connect(chkSireneDia[d], &QCheckBox::clicked, this, [&s, d](bool sim) {
            // Reads all seven days, changes one and writes them back: clicking the box at index 2
            // alters dias[2] and keeps the other six.
            auto dias = s.Entrada().Dias();
            dias[d] = sim;
            s.Entrada().DefinirDias(dias);
        });
    }
    connect(chkDesativarSirene, &QCheckBox::clicked, this,
        [&s](bool sim) { s.Entrada().Desativada = sim; });
}

// Position of the selected entry counted from 1, or 0 for none. An item can be current without
// being selected, so both are tested.
int frmCadZarvos::sireneSelecionada() const
{
    const QListWidgetItem *item = lstHorariosSirene->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

// Redraws the siren page from its model. It lowers m_espelhando when it ends, so it must not be
// called in the middle of another redraw, which would lose its guard; Espelhar calls it last for
// this reason.
void frmCadZarvos::espelharSirenes()
{
    const SirenesZarvo &s = m_cadastro->Sirenes();
    m_espelhando = true;
    const QStringList entradas = s.Entradas();
    QStringList atuais;
    for (int i = 0; i < lstHorariosSirene->count(); ++i)
        atuais << lstHorariosSirene->item(i)->text();
    // The list is refilled only when its texts differ, as clearing it would drop the operator's
    // selection on every redraw.
    if (atuais != entradas) {
        lstHorariosSirene->clear();
        for (int p = 0; p < entradas.size(); ++p) {
            auto *item = new QListWidgetItem(entradas.at(p), lstHorariosSirene);
            // Positions start at 1 so that 0 is left to mean no selection: the first entry stores
            // 1.
            item->setData(Qt::UserRole, p + 1);
        }
    }
    // The entry panel and the list with its relay options take turns: opening an entry hides the
    // list until it is confirmed or cancelled.
    const bool aberta = s.EntradaAberta();
    fraDadosSirene->setVisible(aberta);
    fraHorariosSireneCad->setVisible(!aberta);
    fraSireneRele->setVisible(!aberta);
    dtpHoraSirene->setTime(s.Entrada().Horario);
    const auto dias = s.Entrada().Dias();
    for (int d = 0; d < 7; ++d)
        chkSireneDia[d]->setChecked(dias[d]);
    chkDesativarSirene->setChecked(s.Entrada().Desativada);
    m_espelhando = false;
}

// Brings every registered widget in line with the model. It can be called at any time from outside
// a redraw, and it writes nothing to the model.
void frmCadZarvos::Espelhar()
{
    const Z &f = m_cadastro->Formulario();
    m_espelhando = true;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        const auto c = static_cast<Z::Controle>(it.key());
        QWidget *w = it.value();
        // Keeps the widget silent while its value is set; m_espelhando guards the handlers as
        // well.
        const QSignalBlocker bloqueio(w);
        w->setEnabled(f.habilitado(c));
        // Showing and hiding the pages belongs to the tab widget. Setting it here would put pages
        // on screen that are not the current tab.
        if (c < Z::fraTab0 || c > Z::fraTab12)
            w->setVisible(f.visivel(c));
        espelharControle(c, w);
    }
    // Runs after the loop because the labels copy the state the widgets have just been given.
    espelharRotulos();
    if (!f.legendaJanela().isEmpty())
        setWindowTitle(f.legendaJanela());
    // Lowered before espelharSirenes, which raises and lowers the flag itself.
    m_espelhando = false;
    espelharSirenes();
}

// A widget's value, items and caption from the model.
void frmCadZarvos::espelharControle(Z::Controle c, QWidget *w)
{
    const Z &f = m_cadastro->Formulario();
    const QString legenda = f.legenda(c);
    switch (m_tipos.value(c)) {
    case Tipo::Caixa:
    case Tipo::Opcao: {
        auto *b = static_cast<QAbstractButton *>(w);
        b->setChecked(f.marcado(c));
        // An empty caption means the model has nothing to say, and the text given at creation or
        // by translation stays.
        if (!legenda.isEmpty())
            b->setText(legenda);
        break;
    }
    case Tipo::Lista: {
        auto *cbo = static_cast<QComboBox *>(w);
        const auto &itens = f.itens(c);
        // Compares the count and then the texts, so an unchanged list is not rebuilt after each
        // edit.
        bool iguais = cbo->count() == itens.size();
        for (int i = 0; iguais && i < itens.size(); ++i)
            iguais = cbo->itemText(i) == itens.at(i).texto;
        if (!iguais) {
            cbo->clear();
            for (const auto &i : itens)
                cbo->addItem(i.texto, i.dado);
        }
        // Comes after the filling, since clearing a combo loses its current index.
        cbo->setCurrentIndex(f.valor(c));
        break;
    }
    case Tipo::Texto: {
        auto *t = static_cast<QLineEdit *>(w);
        // Setting the same text again would move the cursor to the end, so someone typing in the
        // middle of a field would be thrown out of place at each key.
        if (t->text() != f.texto(c))
            t->setText(f.texto(c));
        break;
    }
    case Tipo::Hora:
        // Text that is not a valid HH:mm gives an invalid time, which Qt's editor ignores, leaving
        // the time shown before.
        static_cast<QTimeEdit *>(w)->setTime(
            QTime::fromString(f.texto(c), QStringLiteral("HH:mm")));
        break;
    case Tipo::ListaMarcada:
    case Tipo::ListaSimples: {
        auto *l = static_cast<QListWidget *>(w);
        const auto &itens = f.itens(c);
        // Unlike the combos, these lists are rebuilt at each redraw, so anything the widget alone
        // knows, such as its current row, is lost here.
        l->clear();
        for (const auto &i : itens) {
            auto *item = new QListWidgetItem(i.texto, l);
            item->setData(Qt::UserRole, i.dado);
            if (m_tipos.value(c) == Tipo::ListaMarcada)
                item->setCheckState(i.marcado ? Qt::Checked : Qt::Unchecked);
        }
        // Restores the selection from the model; the checked list has no such value to restore.
        if (m_tipos.value(c) == Tipo::ListaSimples)
            l->setCurrentRow(f.funcaoHabilitadaSelecionada());
        break;
    }
    case Tipo::Botao:
    case Tipo::Rotulo:
    case Tipo::Moldura:
        // Buttons, labels and frames share this branch, so the casts find out which one it is; a
        // frame matches neither and is left alone.
        if (!legenda.isEmpty()) {
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                b->setText(legenda);
            else if (auto *r = qobject_cast<QLabel *>(w))
                r->setText(legenda);
        }
        break;
    }
}

// The labels beside the settings and the alignment buttons' pictures.
void frmCadZarvos::espelharRotulos()
{
    const Z &f = m_cadastro->Formulario();
    // The labels beside a setting follow its state.
    for (QLabel *rotulo : fraPrincipal->findChildren<QLabel *>()) {
        // Only a label tied to a widget as its buddy is handled; the others keep the state they
        // already have.
        if (QWidget *w = rotulo->buddy()) {
            // Asks whether the widget would show if its parent did. A plain isVisible is false for
            // everything on a tab that is not in front, and would hide those labels.
            rotulo->setVisible(w->isVisibleTo(w->parentWidget()));
            rotulo->setEnabled(w->isEnabled());
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (auto *b = qobject_cast<QAbstractButton *>(m_widgets.value(Z::cmdAlinhamento + i))) {
            const int codigo = f.AlinhamentoMostrado(i);
            // The button remembers the code last drawn, so the picture is made again only when it
            // changes. An unset property reads as 0, which differs from codes 1 to 3, so the first
            // redraw draws it.
            if (b->property("alinhamento").toInt() != codigo) {
                b->setIcon(IconeAlinhamento(codigo));
                b->setIconSize(QSize(24, 16));
                b->setProperty("alinhamento", codigo);
            }
        }
    }
}

// Ends the handling of each edit made through ligar. It redraws everything because one setting can
// change the value or state of others in the model.
void frmCadZarvos::mudou()
{
    Espelhar();
}

bool frmCadZarvos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // A widget that is not registered gives -1 and its keys go through untouched.
        const auto c = static_cast<Z::Controle>(m_widgets.key(static_cast<QWidget *>(objeto), -1));
        const QString t = tecla->text();
        // Keys that produce no text, such as the arrows, are not put to the model; only a single
        // character is.
        if (c >= 0 && c < Z::kControles && t.size() == 1) {
            auto *caixa = static_cast<QLineEdit *>(objeto);
            // Returning true swallows the key before the field sees it. The text passed is the
            // field's content without the new character.
            if (!Z::AceitaTecla(c, t.at(0).unicode(), caixa->text()))
                return true;
        }
    }
    return frmCadastro::eventFilter(objeto, evento);
}

// Changes the tab before setting the focus, because a field on a hidden page cannot take it.
// Either part may be absent, and that step is then skipped.
void frmCadZarvos::mostrarRecusa(const RecusaZarvo &recusa)
{
    if (recusa.aba)
        m_abas->setCurrentIndex(static_cast<int>(*recusa.aba));
    if (recusa.foco) {
        if (QWidget *w = m_widgets.value(*recusa.foco))
            w->setFocus();
    }
}

void frmCadZarvos::Mostrar(const MensagemZarvo &m)
{
    // The flag chooses between two forms of the message call: with it the title goes in as the
    // fourth argument, otherwise as the plain title. Perguntar must make the same choice.
    if (m.tituloVersao)
        modGlobal::ExibirMensagem(m.texto, m.botoes, std::nullopt, m.titulo, -1);
    else
        modGlobal::ExibirMensagem(m.texto, m.botoes, m.titulo);
}

bool frmCadZarvos::Perguntar(const MensagemZarvo &m)
{
    const qint32 r = m.tituloVersao
        ? modGlobal::ExibirMensagem(m.texto, m.botoes, std::nullopt, m.titulo, -1)
        : modGlobal::ExibirMensagem(m.texto, m.botoes, m.titulo);
    // Only an explicit Yes counts; any other answer is taken as no.
    return r == modGlobal::vbYes;
}

// Its button stays hidden: the values it edits are the run's, which the
// load and the save of a terminal use whether it was opened or not.
void frmCadZarvos::AbrirConfigBio()
{
    frmConfigBio dialogo(m_contexto, this);
    // Blocks until the dialog closes, and its result is not looked at.
    dialogo.exec();
}

std::optional<QString> frmCadZarvos::EscolherArquivo(
    const QString &pasta, const QString &nome, const QString &titulo, const QString &filtro)
{
    // The filter comes as "description|pattern|...", which the program's
    // dialog turns into the names Qt's dialog takes.
    CFileDialog dialogo;
    dialogo.DialogTitle(titulo);
    dialogo.Filter(filtro);
    dialogo.FilterIndex(1);
    dialogo.Directory(pasta);
    dialogo.FileName(nome);
    // A cancelled dialog and an empty name are treated alike: the caller gets no value instead of
    // an empty path.
    if (!dialogo.ShowOpen() || dialogo.FileName().isEmpty())
        return std::nullopt;
    return dialogo.FileName();
}

// The logic loads the record into the model first; redrawing before that would show the previous
// one.
void frmCadZarvos::Read()
{
    m_cadastro->Read();
    Espelhar();
}

void frmCadZarvos::Clear()
{
    m_cadastro->Clear();
    Espelhar();
}

void frmCadZarvos::Editando()
{
    m_cadastro->Editando();
    Espelhar();
}

void frmCadZarvos::OnAddNewClick()
{
    m_cadastro->OnAddNewClick();
    Espelhar();
    // A new record starts on the first tab with the cursor in the number, whichever tab was open.
    // The tab is changed first so that the field can take the focus.
    m_abas->setCurrentIndex(static_cast<int>(AbaZarvo::Geral));
    if (QWidget *numero = m_widgets.value(Z::txtNumero))
        numero->setFocus();
}

// The logic decides on cancelar. The redraw follows even when the save is refused, so a setting
// changed during the checks shows on screen.
void frmCadZarvos::BeforeUpdate(bool &cancelar)
{
    m_cadastro->BeforeUpdate(cancelar);
    Espelhar();
}

void frmCadZarvos::Update()
{
    m_cadastro->Update();
    Espelhar();
}

// Passes the result straight back to the caller and does not redraw; showing the outcome is left
// to the events that follow the save.
platform::database::ErroBanco frmCadZarvos::GravarDependentes(ContextoGravacao &contexto)
{
    return m_cadastro->GravarDependentes(contexto);
}

// The logic sets tratado when it has dealt with the error itself; the redraw then shows any change
// it made to the model.
void frmCadZarvos::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    m_cadastro->OnUpdateError(erro, tratado);
    Espelhar();
}

// Nothing is passed to the logic here; the redraw alone brings the window up to date with the
// model after the save.
void frmCadZarvos::AfterUpdate()
{
    Espelhar();
}

// Drops a siren entry left open, so it does not carry over into the next edit. Only the model
// changes here; the panel follows at the next redraw.
void frmCadZarvos::OnCancelEdit(int)
{
    m_cadastro->Sirenes().Cancelar();
}

// Leaves the decision to the logic, which can stop the deletion through cancelar.
void frmCadZarvos::BeforeDelete(const QVariantMap &linha, bool &cancelar)
{
    m_cadastro->BeforeDelete(linha, cancelar);
}

void frmCadZarvos::AfterDelete()
{
    m_cadastro->AfterDelete();
}
