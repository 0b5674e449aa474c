// The badge, recorded-events, advanced and security pages of the settings
// dialog.
#include "frmConfiguracoes.h"

#include "CriarControle.h"
#include "IContextoCadastro.h"
#include "RegistroJanelas.h"

#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A label without an object name, owned by pai, that carries only its text number.
QLabel *rotulo(QWidget *pai, qint32 tag)
{
    auto *l = new QLabel(pai);
    modInternacional::DefinirTag(*l, tag);
    return l;
}

// The hint panel at the bottom of a page: light yellow, black centred text.
QFrame *painelDica(QWidget *pai, const char *nome, const char *nomeRotulo, QLabel *&rotuloDica)
{
    auto *painel = CriarControle<QFrame>(pai, nome);
    // With no selector, the colours apply to the label inside the panel too.
    painel->setStyleSheet(QStringLiteral("background-color: #ffffe1; color: black"));
    // The label goes out through the reference parameter, so the caller's member is set before the
    // hints that use it are registered.
    rotuloDica = CriarControle<QLabel>(painel, nomeRotulo);
    rotuloDica->setWordWrap(true);
    rotuloDica->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(painel))->addWidget(rotuloDica);
    painel->hide();
    return painel;
}

} // namespace

// Lays the sheet's measures two to a row, then the paper size with its optional width and height,
// and last the bar code digits and the two switches.
QWidget *frmConfiguracoes::criarCrachas()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("fraTabs1"));
    auto *g = new QGridLayout(pagina);
    // Holding a reference to the member pointer lets the loop below store each new field straight
    // into the dialog's member, even though the table is const.
    struct Campo
    {
        QLineEdit *&campo;
        const char *nome;
        qint32 rotulo;
    };
    const Campo campos[] = {
        { txtMargemSuperior, "txtMargemSuperior", 2636 },
        { txtMargemEsquerda, "txtMargemEsquerda", 2637 },
        { txtLargura, "txtLargura", 2638 },
        { txtAltura, "txtAltura", 2639 },
        { txtLinhas, "txtLinhas", 2640 },
        { txtColunas, "txtColunas", 2641 },
        { txtDistanciaColunas, "txtDistanciaColunas", 2642 },
        { txtDistanciaLinhas, "txtDistanciaLinhas", 2643 },
    };
    int linha = 0;
    for (const Campo &c : campos) {
        c.campo = CriarControle<QLineEdit>(pagina, c.nome);
        selecionarAoFocar(c.campo);
        // Two label and field pairs share a row: the fourth entry, txtAltura, has linha 3 and so
        // takes row 1, with its label in column 2 and its field in column 3.
        g->addWidget(rotulo(pagina, c.rotulo), linha / 2, (linha % 2) * 2);
        g->addWidget(c.campo, linha / 2, (linha % 2) * 2 + 1);
        ++linha;
    }
    // Eight fields fill rows 0 to 3, so l starts at 4. The division suits an even count; with
    // nine, the ninth field would already be in row 4.
    int l = linha / 2;
    g->addWidget(rotulo(pagina, 2644), l, 0);
    cmbTamanhoPapel = CriarControle<QComboBox>(pagina, "cmbTamanhoPapel");
    for (qint32 id : { 2671, 2672, 2673 })
        cmbTamanhoPapel->addItem(texto(id));
    g->addWidget(cmbTamanhoPapel, l++, 1);
    auto *lblLargura = rotulo(pagina, 2645);
    txtLarguraPapel = CriarControle<QLineEdit>(pagina, "txtLarguraPapel");
    auto *lblAltura = rotulo(pagina, 2646);
    txtAlturaPapel = CriarControle<QLineEdit>(pagina, "txtAlturaPapel");
    g->addWidget(lblLargura, l, 0);
    g->addWidget(txtLarguraPapel, l, 1);
    g->addWidget(lblAltura, l, 2);
    g->addWidget(txtAlturaPapel, l++, 3);
    // The custom size is recognised by its caption, text 2673, not by its position, so the items
    // must be filled from the same text. The labels are locals, captured by value as pointers.
    const auto papel = [=, this] {
        const bool personalizado = cmbTamanhoPapel->currentText() == texto(2673);
        for (QWidget *w : std::initializer_list<QWidget *> {
                 lblLargura, txtLarguraPapel, lblAltura, txtAlturaPapel })
            w->setVisible(personalizado);
    };
    connect(cmbTamanhoPapel, &QComboBox::currentIndexChanged, this, papel);
    // Filling the list selected its first item before the connection existed, so the first state
    // is set by hand.
    papel();

    g->addWidget(rotulo(pagina, 13610), l, 0);
    txtNumeroDigitos = CriarControle<QLineEdit>(pagina, "txtNumeroDigitos");
    numerico(txtNumeroDigitos, 2);
    txtNumeroDigitos->setToolTip(QStringLiteral("Quantidade de digitos para o código de barras"));
    g->addWidget(txtNumeroDigitos, l++, 1);
    chkFoto = CriarControle<QCheckBox>(pagina, "chkFoto", 2647);
    // Puts the box to the right of its caption; the left alignment in the grid then keeps the pair
    // from stretching over both columns.
    chkFoto->setLayoutDirection(Qt::RightToLeft);
    chkCodBarras = CriarControle<QCheckBox>(pagina, "chkCodBarras", 2648);
    chkCodBarras->setLayoutDirection(Qt::RightToLeft);
    g->addWidget(chkFoto, l, 0, 1, 2, Qt::AlignLeft);
    g->addWidget(chkCodBarras, l++, 2, 1, 2, Qt::AlignLeft);
    g->addWidget(rotulo(pagina, 2635), l++, 0, 1, 4);
    // l has passed the last used row, so the empty row 9 takes the spare height and the others
    // stay packed at the top.
    g->setRowStretch(l, 1);
    return pagina;
}

// Makes one box for each recorded event, in two columns, and keeps them in chkEventos by position.
QWidget *frmConfiguracoes::criarEventos()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("fraTabs2"));
    auto *moldura = CriarControle<QGroupBox>(pagina, "Frame6", 2649);
    auto *g = new QGridLayout(moldura);
    g->addWidget(rotulo(moldura, 2650), 0, 0, 1, 2);
    // The order is part of the stored format: entry i becomes chkEventos[i], which stands for bit
    // i + 1. Reordering the rows would give boxes the wrong bits; the text numbers are free and
    // need not run in sequence.
    static constexpr std::pair<const char *, qint32> eventos[modConfig::kEventosGravados] = {
        { "chkPassouCartao", 2651 },
        { "chkCartaoInvalido", 2652 },
        { "chkUsuarioBloqueado", 2653 },
        { "chkAcessoLiberado", 2654 },
        { "chkAcessoNegado", 2655 },
        { "chkSenhaInvalida", 2656 },
        { "chkGiroCatraca", 2657 },
        { "chkPortaAberta", 2658 },
        { "chkPortaFechada", 2659 },
        { "chkPortaEsquecidaAberta", 2660 },
        { "chkCatracaLiberadaOP", 2661 },
        { "chkPortaLiberadaOP", 2662 },
        { "chkZarvoReiniciadoOP", 2663 },
        { "chkPortaArrombada", 2664 },
        { "chkCancelaLiberadaOP", 2749 },
        { "chkZarvosAbertos", 13653 },
        { "chkzarvosFechados", 13654 },
        { "chkPrincipalAberto", 13655 },
        { "ChkPrincipalFechado", 13656 },
        { "chkAuxiliarAberto", 13657 },
        { "ChkAuxiliarFechado", 13658 },
    };
    // Rounding up gives the odd event to the first column. With 21 events metade is 11: index 10
    // lands in row 11 of the first column and index 11 in row 1 of the second.
    const int metade = (modConfig::kEventosGravados + 1) / 2;
    for (int i = 0; i < modConfig::kEventosGravados; ++i) {
        chkEventos[std::size_t(i)]
            = CriarControle<QCheckBox>(moldura, eventos[i].first, eventos[i].second);
        g->addWidget(chkEventos[std::size_t(i)], 1 + i % metade, i / metade);
    }
    // The events end at row metade, so this row lies below both columns.
    g->addWidget(rotulo(moldura, 2634), 2 + metade, 0, 1, 2);
    (new QVBoxLayout(pagina))->addWidget(moldura);
    return pagina;
}

// Stacks the clock and waiting time, the enrolment frame, the switches, the buttons and the hint
// panel. The helpers depend on the panel made at the start, and the row number passes from one to
// the next.
QWidget *frmConfiguracoes::criarAvancadas()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("fraTabs3"));
    auto *g = new QGridLayout(pagina);
    // Created first because the dica and limpaDica calls take the panel and its label by value; it
    // joins the grid only at the end, at the bottom.
    fraMensagem = painelDica(pagina, "fraMensagem", "lblMensagem", lblMensagem);

    chkHabRelogioSegundos = CriarControle<QCheckBox>(pagina, "chkHabRelogioSegundos", 2700);
    dica(chkHabRelogioSegundos, 2707, lblMensagem, fraMensagem);
    g->addWidget(chkHabRelogioSegundos, 0, 0, 1, 3);
    auto *label11 = rotulo(pagina, 2701);
    dica(label11, 2708, lblMensagem, fraMensagem);
    txtTempoEsperaAutorizacao = CriarControle<QLineEdit>(pagina, "txtTempoEsperaAutorizacao");
    txtTempoEsperaAutorizacao->setText(QStringLiteral("15"));
    numerico(txtTempoEsperaAutorizacao, 2);
    // setText emits textChanged again, so the handler re-enters with the limited text; the
    // comparison stops it there, as long as LimitarEspera returns its own result unchanged.
    connect(txtTempoEsperaAutorizacao, &QLineEdit::textChanged, this, [this](const QString &t) {
        const QString limitado = FormularioConfiguracoes::LimitarEspera(t);
        if (limitado != t)
            txtTempoEsperaAutorizacao->setText(limitado);
    });
    g->addWidget(label11, 1, 0);
    g->addWidget(txtTempoEsperaAutorizacao, 1, 1);
    g->addWidget(rotulo(pagina, 1456), 1, 2);

    g->addWidget(criarEnvioDigitais(pagina), 2, 0, 1, 3);

    // Starting at row 3, four switches and the entry frame use rows 3 to 7 and 8 comes back: the
    // buttons go there, the stretch to 9 and the hint panel to 10.
    int linha = criarOpcoesAvancadas(pagina, g, 3);
    criarBotoesAvancadas(pagina, g, linha++);
    g->setRowStretch(linha++, 1);
    g->addWidget(fraMensagem, linha, 0, 1, 3);
    return pagina;
}

// The fingerprint enrolment's frame: on, overwrite, search time, list
// size.
QGroupBox *frmConfiguracoes::criarEnvioDigitais(QWidget *pagina)
{
    auto *frame3 = CriarControle<QGroupBox>(pagina, "Frame3", 2702);
    // Moving the pointer from a control with a hint onto the bare frame clears the panel, so an
    // old hint does not stay behind. The inner frame is registered for the same reason.
    limpaDica(frame3, lblMensagem, fraMensagem);
    auto *f3 = new QGridLayout(frame3);
    chkHabCadastroDigitais = CriarControle<QCheckBox>(frame3, "chkHabCadastroDigitais", 2703);
    dica(chkHabCadastroDigitais, 2709, lblMensagem, fraMensagem);
    auto *frame4 = CriarControle<QFrame>(frame3, "Frame4");
    limpaDica(frame4, lblMensagem, fraMensagem);
    auto *f4 = new QGridLayout(frame4);
    chkSobrescreverDigitais = CriarControle<QCheckBox>(frame4, "chkSobrescreverDigitais", 2704);
    chkSobrescreverDigitais->setChecked(true);
    dica(chkSobrescreverDigitais, 2716, lblMensagem, fraMensagem);
    auto *label13 = rotulo(frame4, 2705);
    dica(label13, 2710, lblMensagem, fraMensagem);
    txtTempoBuscaDigitais = CriarControle<QLineEdit>(frame4, "txtTempoBuscaDigitais");
    txtTempoBuscaDigitais->setText(QStringLiteral("10"));
    numerico(txtTempoBuscaDigitais, 2);
    f4->addWidget(chkSobrescreverDigitais, 0, 0, 1, 2);
    f4->addWidget(label13, 1, 0);
    f4->addWidget(txtTempoBuscaDigitais, 1, 1);
    cboTamanhoLista = CriarControle<QComboBox>(frame3, "cboTamanhoLista");
    // Text 2733 serves as a template containing 500, which each pass replaces with its own size. A
    // translation without those digits would make the four items look alike.
    for (const char *n : { "250", "500", "1000", "8000" })
        cboTamanhoLista->addItem(
            texto(2733).replace(QStringLiteral("500"), QString::fromLatin1(n)));
    // envio does not touch this list, so turning the enrolment on leaves it disabled.
    cboTamanhoLista->setEnabled(false);
    f3->addWidget(chkHabCadastroDigitais, 0, 0);
    f3->addWidget(frame4, 1, 0);
    f3->addWidget(cboTamanhoLista, 2, 0);
    // label13 has no member of its own, so the lambda keeps the pointer; the label belongs to the
    // frame and lasts as long as the page.
    const auto envio = [this, label13](bool marcada) {
        for (QWidget *w : std::initializer_list<QWidget *> {
                 txtTempoBuscaDigitais, chkSobrescreverDigitais, label13 })
            w->setEnabled(marcada);
    };
    connect(chkHabCadastroDigitais, &QCheckBox::toggled, this, envio);
    // The box starts unchecked and toggled fires only on a change, so the dependent controls need
    // this first call.
    envio(false);
    return frame3;
}

// The switches under the enrolment's frame from the row linha; the row after
// them.
int frmConfiguracoes::criarOpcoesAvancadas(QWidget *pagina, QGridLayout *grade, int linha)
{
    // As in criarCrachas, the reference makes the loop fill the dialog's own members.
    struct Caixa
    {
        QCheckBox *&caixa;
        const char *nome;
        qint32 tag;
    };
    const Caixa caixas[] = {
        { chkNaoPermiteMarcacaoMinuto, "chkNaoPermiteMarcacaoMinuto", 13550 },
        { chkMonitorarGiroCatraca, "chkMonitorarGiroCatraca", 13551 },
        { chkPermiteGravarIDExportVazio, "chkPermiteGravarIDExportVazio", 1349 },
        { ckbLiberaSaidaVisita, "ckbLiberaSaidaVisita", 13555 },
    };
    for (const Caixa &c : caixas) {
        c.caixa = CriarControle<QCheckBox>(pagina, c.nome, c.tag);
        grade->addWidget(c.caixa, linha++, 0, 1, 3);
    }
    // The flag goes into the edited copy at the moment of the toggle. Setting the box to the state
    // it already has emits nothing and writes nothing.
    connect(ckbLiberaSaidaVisita, &QCheckBox::toggled, this,
        [this](bool marcada) { m_formulario.Edicao.LiberaSaidaVisita = marcada; });
    // Checking the same-minute control needs the clock with seconds.
    connect(chkNaoPermiteMarcacaoMinuto, &QCheckBox::toggled, this, [this](bool marcada) {
        // One way only: unchecking the control leaves the clock with seconds as it is.
        if (marcada)
            chkHabRelogioSegundos->setChecked(true);
    });
    auto *fraUrna = CriarControle<QFrame>(pagina, "fraPermissaoEntradaUrna");
    // The hint hangs on the frame, so it covers the margin around the box as well.
    dica(fraUrna, 13585, lblMensagem, fraMensagem);
    chkPermissaoEntrada = CriarControle<QCheckBox>(fraUrna, "chkPermissaoEntrada", 13584);
    (new QHBoxLayout(fraUrna))->addWidget(chkPermissaoEntrada);
    grade->addWidget(fraUrna, linha++, 0, 1, 3);
    return linha;
}

// Makes one row of buttons, each tied by name to the window it opens; the name serves both the
// availability check and the click.
void frmConfiguracoes::criarBotoesAvancadas(QWidget *pagina, QGridLayout *grade, int linha)
{
    // The windows they open belong to other parts of the program: a button
    // whose window the program does not have is disabled.
    const RegistroJanelas registro = RegistroJanelas::Programa();
    struct Botao
    {
        QPushButton *&botao;
        const char *nome;
        qint32 tag;
        const char *janela;
    };
    const Botao botoes[] = {
        { btnConfigVisitantes, "btnConfigVisitantes", 5210, "frmConfigVisitantes" },
        { cmdUsuariosConectados, "cmdUsuariosConectados", 0, "frmListaIPConectado" },
        { cmRenomearpalavras, "cmRenomearpalavras", 13641, "frmCadRenomear" },
        { btnIntegracaoGerenciador, "btnIntegracaoGerenciador", 13683, "frmConfigGerenciadorRep" },
    };
    auto *fila = new QHBoxLayout;
    for (const Botao &b : botoes) {
        b.botao = CriarControle<QPushButton>(pagina, b.nome, b.tag);
        // A QString of its own, captured by value, since the click comes long after the loop and
        // its table are gone.
        const QString janela = QString::fromLatin1(b.janela);
        b.botao->setEnabled(registro.Existe(janela));
        connect(b.botao, &QPushButton::clicked, this, [this, janela] { abrirJanela(janela); });
        fila->addWidget(b.botao);
    }
    // This button has tag 0 in the table and gets its caption here, after the loop has created it.
    cmdUsuariosConectados->setText(QStringLiteral("Usuários Conectados"));
    grade->addLayout(fila, linha, 0, 1, 3);
}

// Builds the four numeric limits and the three switches of the password policy in one grid, with
// captions on the left.
QGroupBox *frmConfiguracoes::criarPoliticaSenhas(QWidget *pagina)
{
    auto *senhas = CriarControle<QGroupBox>(pagina, "FraPoliticaSenhas", 13514);
    auto *gs = new QGridLayout(senhas);
    // tamanho is the largest number of digits, so 3 allows up to 999, and desenho is the text the
    // field starts with.
    struct Numero
    {
        QLineEdit *&campo;
        const char *nome;
        qint32 rotulo;
        int tamanho;
        const char *desenho;
    };
    const Numero numeros[] = {
        { txbCompMinimo, "txbCompMinimo", 13516, 2, "1" },
        { txbNumBloqTentativas, "txbNumBloqTentativas", 13520, 1, "0" },
        { txbPeriodoTroca, "txbPeriodoTroca", 13518, 3, "0" },
        { txbImpedirReutilizacao, "txbImpedirReutilizacao", 13519, 1, "0" },
    };
    // One counter serves both loops: the numbers take rows 0 to 3 and the switches rows 4 to 6.
    int linha = 0;
    for (const Numero &n : numeros) {
        n.campo = CriarControle<QLineEdit>(senhas, n.nome);
        n.campo->setText(QString::fromLatin1(n.desenho));
        numerico(n.campo, n.tamanho);
        gs->addWidget(rotulo(senhas, n.rotulo), linha, 0);
        gs->addWidget(n.campo, linha++, 1);
    }
    struct Caixa
    {
        QCheckBox *&caixa;
        const char *nome;
        qint32 rotulo;
    };
    const Caixa caixas[] = {
        { ckbComplexidade, "ckbComplexidade", 13517 },
        { ckbHabCriptoLoginSenha, "ckbHabCriptoLoginSenha", 13521 },
        { ckbPedirSenhaMon, "ckbPedirSenhaMon", 13522 },
    };
    for (const Caixa &c : caixas) {
        // Made without a text number, because the label in column 0 carries the caption.
        c.caixa = CriarControle<QCheckBox>(senhas, c.nome);
        gs->addWidget(rotulo(senhas, c.rotulo), linha, 0);
        gs->addWidget(c.caixa, linha++, 1);
    }
    return senhas;
}

QGroupBox *frmConfiguracoes::criarAuditoria(QWidget *pagina)
{
    auto *auditoria = CriarControle<QGroupBox>(pagina, "FraAuditoria", 13515);
    auto *ga = new QGridLayout(auditoria);
    // Shown in the page's order; kept in the order of the Auditoria columns.
    static constexpr std::tuple<const char *, qint32, int> switches[] = {
        { "ckbAuditLogin", 13523, 0 },
        { "ckbAuditLogoff", 13524, 1 },
        { "ckbAuditPerfil", 13525, 2 },
        { "ckbAuditZonaTempo", 13526, 3 },
        { "ckbAuditLocaisAcesso", 13527, 4 },
        { "ckbAuditFeriados", 2212, 13 },
        { "ckbAuditCartoes", 13530, 12 },
        { "ckbAuditCadZarvos", 13528, 5 },
        { "ckbAuditCadVisitante", 2423, 7 },
        { "ckbAuditFuncionarios", 2422, 6 },
        { "ckbAuditGerMarcacao", 13529, 10 },
        { "ckbAuditBloqTentativas", 13532, 9 },
        { "ckbAuditEnvioDigHamster", 13533, 11 },
        { "cbkAuditLiberacaoMon", 13531, 8 },
        { "ckbAcessosNegados", 2655, 14 },
    };
    int i = 0;
    for (const auto &[nome, tag, coluna] : switches) {
        // The last member of each entry chooses the slot, not the position on the page:
        // ckbAuditFeriados is shown sixth but goes to slot 13. The slots must stay distinct and
        // cover 0 to 14, or a pointer in ckbAuditoria would remain null.
        ckbAuditoria[std::size_t(coluna)] = CriarControle<QCheckBox>(auditoria, nome, tag);
        // Eight rows to a column: entry 7 ends the first, and entry 8, ckbAuditCadVisitante,
        // starts the second at row 0.
        ga->addWidget(ckbAuditoria[std::size_t(coluna)], i % 8, i / 8);
        ++i;
    }
    return auditoria;
}

// Joins the two group boxes, three further switches and the database path into one column.
QWidget *frmConfiguracoes::criarSeguranca()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("fraTabs5"));
    QGroupBox *senhas = criarPoliticaSenhas(pagina);
    QGroupBox *auditoria = criarAuditoria(pagina);

    struct Caixa
    {
        QCheckBox *&caixa;
        const char *nome;
        qint32 rotulo;
    };
    auto *outras = new QVBoxLayout;
    const Caixa linhas[] = {
        { ckbOperadorLiberaPorta, "ckbOperadorLiberaPorta", 13548 },
        { chbNaoGerarMarcacao, "chbNaoGerarMarcacao", 13549 },
        { chkDesabilitaWebServer, "chkDesabilitaWebServer", 13652 },
    };
    for (const Caixa &c : linhas) {
        auto *moldura = new QFrame(pagina);
        auto *h = new QHBoxLayout(moldura);
        // The stretch of 1 gives the caption the free width, which lines the boxes up at the right
        // edge.
        h->addWidget(rotulo(moldura, c.rotulo), 1);
        c.caixa = CriarControle<QCheckBox>(moldura, c.nome);
        h->addWidget(c.caixa);
        outras->addWidget(moldura);
    }
    // Like ckbLiberaSaidaVisita, this switch writes to the edited copy as soon as it is toggled.
    connect(chkDesabilitaWebServer, &QCheckBox::toggled, this,
        [this](bool marcada) { m_formulario.Edicao.DesabilitaWebServer = marcada; });
    auto *caminho = new QHBoxLayout;
    caminho->addWidget(rotulo(pagina, 13534));
    // Starts empty; only the caption before it has a text number.
    lblCaminhoBDVal = CriarControle<QLabel>(pagina, "lblCaminhoBDVal");
    lblCaminhoBDVal->setWordWrap(true);
    caminho->addWidget(lblCaminhoBDVal, 1);

    auto *v = new QVBoxLayout(pagina);
    v->addWidget(senhas);
    v->addWidget(auditoria);
    v->addLayout(outras);
    v->addLayout(caminho);
    v->addStretch();
    return pagina;
}
