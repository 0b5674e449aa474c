// The function-keys page of the settings dialog: one key at a time, its
// controls committed into the edited table when the operator leaves it.
#include "CriarControle.h"
#include "frmConfiguracoes.h"

#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

namespace {

// The preview is 15 characters long, a leading space and the fourteen of the format, so it fits
// the 16 a display line takes. It holds the time of the call and does not advance while the page
// is open; telaFuncao leaves it out of what is saved.
QString previaDataHora()
{
    return QLatin1Char(' ')
        + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm"));
}

} // namespace

// The terminal's display: the key's two lines as it shows them.
QFrame *frmConfiguracoes::criarVisor(QWidget *pagina)
{
    auto *imgDisplay = CriarControle<QFrame>(pagina, "imgDisplay");
    // The #imgDisplay selector confines the dark background to the frame; a rule without a
    // selector would reach its children as well.
    imgDisplay->setStyleSheet(QStringLiteral("#imgDisplay { background-color: #2f4f4f; }"));
    auto *visor = new QVBoxLayout(imgDisplay);
    // Looping over the addresses of the two member pointers lets each pass fill the member itself,
    // and comparing the address picks the object name.
    for (QLineEdit **linha : { &txtDisplayL1, &txtDisplayL2 }) {
        *linha = CriarControle<QLineEdit>(
            imgDisplay, linha == &txtDisplayL1 ? "txtDisplayL1" : "txtDisplayL2");
        (*linha)->setMaxLength(16);
        (*linha)->setFrame(false);
        (*linha)->setStyleSheet(QStringLiteral("background-color: cyan; color: black"));
        QFont fonte(QStringLiteral("Courier"), 10, QFont::Bold);
        // Where Courier is missing, the hint makes Qt look for another typewriter face.
        fonte.setStyleHint(QFont::TypeWriter);
        // The constructor takes whole points, so the fractional size replaces its 10 afterwards.
        fonte.setPointSizeF(9.75);
        (*linha)->setFont(fonte);
        visor->addWidget(*linha);
    }
    return imgDisplay;
}

// What the key does from row 3 of the page on: the visitors, the doors, the
// queries, the turnstile, the fingerprint; the labels that follow the key's
// state.
QList<QLabel *> frmConfiguracoes::criarAcoesFuncao(QWidget *pagina, QGridLayout *g)
{
    chkPermitirVisitantes = CriarControle<QCheckBox>(pagina, "chkPermitirVisitantes", 2717);
    g->addWidget(chkPermitirVisitantes, 3, 0, 1, 4);
    auto *lblAcionar = CriarControle<QLabel>(pagina, "lblAcionar", 2718);
    chkPorta1 = CriarControle<QCheckBox>(pagina, "chkPorta1", 2719);
    chkPorta2 = CriarControle<QCheckBox>(pagina, "chkPorta2", 2720);
    g->addWidget(lblAcionar, 4, 0);
    g->addWidget(chkPorta1, 4, 1);
    g->addWidget(chkPorta2, 4, 2);
    g->addWidget(CriarControle<QLabel>(pagina, "Label17", 2765), 5, 0, 1, 4);
    auto *lblConsultar = CriarControle<QLabel>(pagina, "lblConsultar", 2721);
    chkConsultaZonaDeTempo = CriarControle<QCheckBox>(pagina, "chkConsultaZonaDeTempo", 2724);
    chkConsultaNumeroDeEntradas
        = CriarControle<QCheckBox>(pagina, "chkConsultaNumeroDeEntradas", 2725);
    // Kept, shown and saved, but not offered.
    chkConsultaRota = CriarControle<QCheckBox>(pagina, "chkConsultaRota", 2722);
    // Left out of the grid, so no gap shows; preencherFuncao and telaFuncao still carry its state,
    // which is how a stored flag survives a commit of the key.
    chkConsultaRota->hide();
    chkConsultaAntipassback = CriarControle<QCheckBox>(pagina, "chkConsultaAntipassback", 2723);
    chkConsultaAntipassback->hide();
    g->addWidget(lblConsultar, 6, 0);
    g->addWidget(chkConsultaZonaDeTempo, 6, 1);
    g->addWidget(chkConsultaNumeroDeEntradas, 6, 2);
    auto *lblCatraca = CriarControle<QLabel>(pagina, "lblCatraca", 2726);
    cboLiberaCatraca = CriarControle<QComboBox>(pagina, "cboLiberaCatraca");
    // Text 2728 goes with value 0 and text 2731 with value 3. The value travels as item data,
    // which telaFuncao reads back instead of the row or the caption.
    for (qint32 i = 0; i < 4; ++i)
        cboLiberaCatraca->addItem(modInternacional::CarregarTexto(2728 + i), i);
    cboLiberaCatraca->setCurrentIndex(0);
    g->addWidget(lblCatraca, 7, 0);
    g->addWidget(cboLiberaCatraca, 7, 1, 1, 3);
    chkUtilizaBiometria = CriarControle<QCheckBox>(pagina, "chkUtilizaBiometria", 2727);
    g->addWidget(chkUtilizaBiometria, 8, 0, 1, 4);
    g->addWidget(CriarControle<QLabel>(pagina, "Label6", 2633), 9, 0, 1, 4);
    g->addWidget(CriarControle<QLabel>(pagina, "Label7", 2634), 10, 0, 1, 4);
    // Label17, Label6 and Label7 are not returned, so they stay enabled when the key is off.
    return { lblAcionar, lblConsultar, lblCatraca };
}

QWidget *frmConfiguracoes::criarFuncoes()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("fraTabs4"));
    tabFuncoes = CriarControle<QTabBar>(pagina, "tabFuncoes");
    for (int k = 0; k < modConfig::kFuncoes; ++k) {
        tabFuncoes->addTab(QString());
        // The caption starts empty and the tab keeps the number of its text as data: 2619 for the
        // first key, 2620 for the second.
        tabFuncoes->setTabData(k, 2619 + k);
    }
    auto *g = new QGridLayout;
    chkFuncaoHabilitada = CriarControle<QCheckBox>(pagina, "chkFuncaoHabilitada", 2629);
    g->addWidget(chkFuncaoHabilitada, 0, 0, 1, 4);

    g->addWidget(criarVisor(pagina), 1, 0, 2, 2);
    chkFuncaoDataHora = CriarControle<QCheckBox>(pagina, "chkFuncaoDataHora", 2630);
    g->addWidget(chkFuncaoDataHora, 1, 2, 1, 2);
    auto *lblTempoMsg = CriarControle<QLabel>(pagina, "lblTempoMsg", 2631);
    txtTempoFuncao = CriarControle<QLineEdit>(pagina, "txtTempoFuncao");
    numerico(txtTempoFuncao, 2);
    auto *lblTempoMsgSeg = CriarControle<QLabel>(pagina, "lblTempoMsgSeg", 2632);
    g->addWidget(lblTempoMsg, 2, 2);
    auto *tempo = new QHBoxLayout;
    tempo->addWidget(txtTempoFuncao);
    tempo->addWidget(lblTempoMsgSeg);
    g->addLayout(tempo, 2, 3);

    const QList<QLabel *> rotulosAcoes = criarAcoesFuncao(pagina, g);
    // Runs after criarAcoesFuncao so that the labels made there are found too.
    for (QLabel *rotulo : pagina->findChildren<QLabel *>())
        rotulo->setWordWrap(true);

    auto *v = new QVBoxLayout(pagina);
    v->addWidget(tabFuncoes);
    v->addLayout(g);
    v->addStretch();

    // Connected last: the first addTab on an empty bar already emits currentChanged, and the rules
    // reach controls all over the page, which must exist by then.
    connect(tabFuncoes, &QTabBar::currentChanged, this, &frmConfiguracoes::trocarFuncao);
    connect(chkFuncaoHabilitada, &QCheckBox::toggled, this, &frmConfiguracoes::regraHabilitada);
    connect(chkFuncaoDataHora, &QCheckBox::toggled, this, &frmConfiguracoes::regraDataHora);
    connect(chkConsultaRota, &QCheckBox::toggled, this, &frmConfiguracoes::regraRota);
    connect(chkConsultaZonaDeTempo, &QCheckBox::toggled, this, &frmConfiguracoes::regraZona);
    // The labels follow the key's state.
    m_rotulosFuncao = QList<QLabel *> { lblTempoMsg, lblTempoMsgSeg } + rotulosAcoes;
    return pagina;
}

// The boxes a disabled key clears and greys together. chkFuncaoHabilitada is absent because it
// must stay usable to turn the key on again; regraHabilitada and habilitarFuncao handle
// chkFuncaoDataHora by name.
QList<QCheckBox *> frmConfiguracoes::caixasFuncao() const
{
    return { chkPermitirVisitantes, chkPorta1, chkPorta2, chkConsultaRota, chkConsultaAntipassback,
        chkConsultaZonaDeTempo, chkConsultaNumeroDeEntradas, chkUtilizaBiometria };
}

// Loads key n, counted from 0, from the edited copy into the controls. n indexes the table
// unchecked and m_funcaoAtual is left alone, so a caller commits the old key first and moves the
// index itself.
void frmConfiguracoes::preencherFuncao(int n)
{
    const FormularioConfiguracoes::TelaFuncao t
        = FormularioConfiguracoes::MostrarFuncao(m_formulario.Edicao.Funcoes[std::size_t(n)]);
    // The record is shown as stored: the rules below run once, by hand.
    const QSignalBlocker b1(chkFuncaoHabilitada), b2(chkFuncaoDataHora), b3(chkConsultaRota),
        b4(chkConsultaZonaDeTempo);
    chkFuncaoHabilitada->setChecked(t.habilitada);
    chkFuncaoDataHora->setChecked(t.dataHora);
    txtDisplayL1->setText(t.dataHora ? previaDataHora() : t.linha1);
    txtDisplayL2->setText(t.linha2);
    txtTempoFuncao->setText(t.tempo);
    chkPermitirVisitantes->setChecked(t.permitirVisitantes);
    chkPorta1->setChecked(t.porta1);
    chkPorta2->setChecked(t.porta2);
    chkConsultaZonaDeTempo->setChecked(t.zona);
    chkConsultaNumeroDeEntradas->setChecked(t.numeroEntradas);
    chkConsultaRota->setChecked(t.rota);
    chkConsultaAntipassback->setChecked(t.antipassback);
    chkUtilizaBiometria->setChecked(t.biometria);
    modPortarisClientGlobal::SelecionarItemCombo(*cboLiberaCatraca, t.catraca);
    // Comes last because it reads the date, route and zone boxes just loaded. Its rules can still
    // change what is shown: a record with both route and antipassback ends with antipassback
    // unchecked.
    habilitarFuncao(t.habilitada);
}

void frmConfiguracoes::habilitarFuncao(bool habilitada)
{
    txtDisplayL1->setEnabled(habilitada && !chkFuncaoDataHora->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *> {
             txtDisplayL2, chkFuncaoDataHora, txtTempoFuncao, cboLiberaCatraca })
        w->setEnabled(habilitada);
    for (QLabel *rotulo : m_rotulosFuncao)
        rotulo->setEnabled(habilitada);
    for (QCheckBox *caixa : caixasFuncao())
        caixa->setEnabled(habilitada);
    // The loop above enabled every box, so the two rules now grey the dependent ones again. They
    // are skipped for a disabled key, where regraRota would re-enable antipassback as soon as the
    // route is unchecked.
    if (habilitada) {
        regraRota();
        regraZona();
    }
}

// Runs only when the box is toggled with its signals live, since preencherFuncao blocks them;
// loading a disabled key therefore does not wipe its record.
void frmConfiguracoes::regraHabilitada(bool marcada)
{
    if (!marcada) {
        txtDisplayL1->clear();
        txtDisplayL2->clear();
        chkFuncaoDataHora->setChecked(false);
        txtTempoFuncao->clear();
        for (QCheckBox *caixa : caixasFuncao())
            caixa->setChecked(false);
    }
    // Outside the if on purpose of both directions: enabling a key also starts from the first
    // turnstile choice, value 0.
    cboLiberaCatraca->setCurrentIndex(0);
    habilitarFuncao(marcada);
}

void frmConfiguracoes::regraDataHora(bool marcada)
{
    txtDisplayL1->setText(marcada ? previaDataHora() : QString());
    txtDisplayL1->setEnabled(!marcada && chkFuncaoHabilitada->isChecked());
}

// Route excludes antipassback. Disabling the box while the route is checked means the opposite
// rule is not needed.
void frmConfiguracoes::regraRota()
{
    if (chkConsultaRota->isChecked())
        chkConsultaAntipassback->setChecked(false);
    chkConsultaAntipassback->setEnabled(!chkConsultaRota->isChecked());
}

// The number of entries is asked only together with the time zone, so losing the zone also clears
// it.
void frmConfiguracoes::regraZona()
{
    if (!chkConsultaZonaDeTempo->isChecked())
        chkConsultaNumeroDeEntradas->setChecked(false);
    chkConsultaNumeroDeEntradas->setEnabled(chkConsultaZonaDeTempo->isChecked());
}

FormularioConfiguracoes::TelaFuncao frmConfiguracoes::telaFuncao() const
{
    FormularioConfiguracoes::TelaFuncao t;
    t.habilitada = chkFuncaoHabilitada->isChecked();
    t.dataHora = chkFuncaoDataHora->isChecked();
    t.linha1 = t.dataHora ? QString() : txtDisplayL1->text();
    t.linha2 = txtDisplayL2->text();
    t.tempo = txtTempoFuncao->text();
    t.permitirVisitantes = chkPermitirVisitantes->isChecked();
    t.porta1 = chkPorta1->isChecked();
    t.porta2 = chkPorta2->isChecked();
    t.zona = chkConsultaZonaDeTempo->isChecked();
    t.numeroEntradas = chkConsultaNumeroDeEntradas->isChecked();
    t.rota = chkConsultaRota->isChecked();
    t.antipassback = chkConsultaAntipassback->isChecked();
    t.biometria = chkUtilizaBiometria->isChecked();
    t.catraca = cboLiberaCatraca->currentData().toInt();
    return t;
}

// Leaves the current key for another: check, commit, load, then move the index. Going from the
// first key to the third writes Funcoes[0], shows Funcoes[2] and sets m_funcaoAtual to 2.
void frmConfiguracoes::trocarFuncao(int indice)
{
    // QTabBar reports -1 when it has no current tab, which must not become an array index.
    if (indice == m_funcaoAtual || indice < 0)
        return;
    if (auto r = FormularioConfiguracoes::ChecarTempoFuncao(
            chkFuncaoHabilitada->isChecked(), txtTempoFuncao->text())) {
        {
            // The bar has already moved when currentChanged arrives, so a refusal puts it back.
            // The inner scope lifts the signal block before recusar runs.
            const QSignalBlocker bloqueio(tabFuncoes);
            tabFuncoes->setCurrentIndex(m_funcaoAtual);
        }
        recusar(*r);
        return;
    }
    // Must precede preencherFuncao, which overwrites the controls telaFuncao reads. Only the
    // edited copy changes here.
    m_formulario.Edicao.Funcoes[std::size_t(m_funcaoAtual)]
        = FormularioConfiguracoes::GravarFuncao(telaFuncao());
    preencherFuncao(indice);
    m_funcaoAtual = indice;
}
