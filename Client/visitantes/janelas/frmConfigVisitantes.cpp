/*
 * Edits the stored visitor defaults in a modal dialog. The constructor builds the controls, fills
 * the lists, then reads the row into m_lida and puts it on the screen, so the window is complete
 * before AbrirJanela runs it. On OK the controls are gathered into an Edicao, verified, and handed
 * to ConfiguracoesVisitantes::Gravar together with m_lida, which stands for the row as this dialog
 * last read it. A refusal, a failure or a change by another station keeps the dialog open;
 * otherwise it closes. The controls can be edited only while chkHabilitada is checked, and the
 * route check forces the antipassback one.
 */
#include "frmConfigVisitantes.h"

#include "CVelBarCadastro.h"
#include "CampoNumeroCartao.h"
#include "CriarControle.h"
#include "IContextoCadastro.h"
#include "MensagensVisitantes.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>
#include <shared/modPortarisClientGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Serves as the window's own tag and as the title of the message boxes shown by clicarOK().
constexpr qint32 kTituloConfigVisitantes = 5210;
// Text of the entry placed first in each list, whose code is 0.
constexpr qint32 kSelecionarNoCadastro = 2764;

} // namespace

// Everything is loaded here, so an error box from ler() can appear before the dialog itself is
// visible.
frmConfigVisitantes::frmConfigVisitantes(IContextoCadastro &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmConfigVisitantes"));
    setModal(true);
    modInternacional::DefinirTag(*this, kTituloConfigVisitantes);
    chkHabilitada = CriarControle<QCheckBox>(this, "chkHabilitada", 2629);
    lblZona = CriarControle<QLabel>(this, "lblZona", 1215);
    cboZona = CriarControle<QComboBox>(this, "cboZona");
    lblPerfil = CriarControle<QLabel>(this, "lblPerfil", 1216);
    cboPerfil = CriarControle<QComboBox>(this, "cboPerfil");
    lblVisitado = CriarControle<QLabel>(this, "lblVisitado", 2024);
    cboVisitado = CriarControle<QComboBox>(this, "cboVisitado");
    lblControlar = CriarControle<QLabel>(this, "lblControlar", 1219);
    chkRota = CriarControle<QCheckBox>(this, "chkRota", 1220);
    chkAntipassback = CriarControle<QCheckBox>(this, "chkAntipassback", 1221);
    chkNumeroEntradas = CriarControle<QCheckBox>(this, "chkNumeroEntradas", 1222);
    lblTempoVisita = CriarControle<QLabel>(this, "lblTempoVisita");
    lblTempoVisita->setText(QStringLiteral("Tempo da visita:"));
    mskTempoVisita = CriarControle<QLineEdit>(this, "mskTempoVisita");
    // Four digits around a fixed colon, with "_" in the empty places. While the mask is set,
    // text() drops the blanks but keeps the colon, so an untouched field reads ":" and not an
    // empty string.
    mskTempoVisita->setInputMask(QStringLiteral("99:99;_"));
    lblSenhaAcesso = CriarControle<QLabel>(this, "lblSenhaAcesso", 2021);
    txtSenhaAcesso = CriarControle<CampoNumeroCartao>(this, "txtSenhaAcesso");
    txtSenhaAcesso->ManterZeros(true);
    txtSenhaAcesso->setMaxLength(10);
    txtSenhaAcesso->setEchoMode(QLineEdit::Password);
    cmdOK = CriarControle<QPushButton>(this, "cmdOK");
    cmdOK->setText(QStringLiteral("&OK"));
    cmdOK->setToolTip(QStringLiteral("8"));
    cmdCancelar = CriarControle<QPushButton>(this, "cmdCancelar");
    cmdCancelar->setText(QStringLiteral("&Cancelar"));
    cmdCancelar->setToolTip(QStringLiteral("9"));

    dispor();

    // toggled fires for setChecked() in code as well as for the user's clicks, but only when the
    // state really changes; mostrar() therefore sets the fields' state itself too.
    connect(chkHabilitada, &QCheckBox::toggled, this, [this](bool marcada) {
        if (marcada)
            HabilitarCampos();
        else
            DesabilitarCampos();
    });
    connect(chkRota, &QCheckBox::toggled, this, &frmConfigVisitantes::clicarRota);
    connect(cmdOK, &QPushButton::clicked, this, &frmConfigVisitantes::clicarOK);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    modInternacional::TraduzirFormulario(*this);
    // The lists come before ler() and mostrar(), since mostrar() selects entries by their code and
    // needs them already there.
    preencherListas();
    ler();
    mostrar();
    adjustSize();
    // The width is at least 420 and the height is what the layout asked for: 380 x 300 becomes 420
    // x 300, while 500 x 300 stays as it is.
    setFixedSize(size().expandedTo(QSize(420, 0)));
}

void frmConfigVisitantes::dispor()
{
    auto *g = new QGridLayout(this);
    g->addWidget(chkHabilitada, 0, 0, 1, 4);
    const std::pair<QLabel *, QComboBox *> listas[]
        = { { lblZona, cboZona }, { lblPerfil, cboPerfil }, { lblVisitado, cboVisitado } };
    // Next free grid row; the last widget of each row advances it. Row 0 holds the enabling check,
    // 1 to 3 the lists, 4 the control checks, 5 the visit time, 6 the password and 7 the buttons.
    int linha = 1;
    for (const auto &[rotulo, lista] : listas) {
        g->addWidget(rotulo, linha, 0);
        g->addWidget(lista, linha++, 1, 1, 3);
    }
    g->addWidget(lblControlar, linha, 0);
    g->addWidget(chkRota, linha, 1);
    g->addWidget(chkAntipassback, linha, 2);
    g->addWidget(chkNumeroEntradas, linha++, 3);
    g->addWidget(lblTempoVisita, linha, 0);
    g->addWidget(mskTempoVisita, linha++, 1);
    g->addWidget(lblSenhaAcesso, linha, 0);
    g->addWidget(txtSenhaAcesso, linha++, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);
    g->addLayout(botoes, linha, 0, 1, 4);
}

void frmConfigVisitantes::preencherListas()
{
    using modPortarisClientGlobal::FonteCombo;
    // Table, text column, code column, then an optional filter with its bound values. The visited
    // person is chosen only among staff whose BLOQUEADO is false.
    const std::pair<QComboBox *, FonteCombo> fontes[] = {
        { cboZona, { "ZonasDeTempo", "Descricao", "COD_ZT", nullptr, {} } },
        { cboPerfil, { "PerfisDeAcesso", "Descricao", "COD_PERFIL", nullptr, {} } },
        { cboVisitado, { "Funcionarios", "Nome", "COD_PESSOA", "BLOQUEADO = ?", { false } } },
    };
    for (const auto &[lista, fonte] : fontes) {
        const auto erro
            = modPortarisClientGlobal::PreencherCombo(*lista, m_contexto.Conexao(), fonte, true);
        // A failed list is only logged: it still gets its first entry below and the dialog still
        // opens.
        if (!erro.ok())
            qWarning("visitor settings: a list could not be filled: %s", qPrintable(erro.mensagem));
        // Added after the fill so that it stands above the database entries. Its code 0 is a real
        // selection, unlike index -1, which edicao() reports as no value.
        lista->insertItem(0, modInternacional::CarregarTexto(kSelecionarNoCadastro), 0);
    }
}

// Returns 0 whether the dialog was accepted or cancelled, so the value says nothing about a save.
qint32 frmConfigVisitantes::AbrirJanela()
{
    exec();
    return 0;
}

void frmConfigVisitantes::ler()
{
    auto linha = ConfiguracoesVisitantes::Ler(m_contexto.Conexao());
    if (!linha.ok()) {
        // What the dialog then shows is not saved over a row it could not
        // read: the save finds the row differs and says so.
        MostrarErroVisitantes(NumeroErro(linha.erro()), linha.erro().mensagem);
        // Drops any row from an earlier read, so that an old one is not passed to Gravar() as the
        // current one.
        m_lida.reset();
        return;
    }
    m_lida = linha.valor();
}

void frmConfigVisitantes::mostrar()
{
    // With no row read, a default Linha is shown instead.
    const ConfiguracoesVisitantes::Linha l = m_lida.value_or(ConfiguracoesVisitantes::Linha {});
    auto selecionar = [](QComboBox *lista, const std::optional<qint32> &codigo) {
        // Clears the previous choice first, because mostrar() also runs again after a conflict; a
        // null code then leaves the list without a selection.
        lista->setCurrentIndex(-1);
        if (codigo)
            modPortarisClientGlobal::SelecionarItemCombo(*lista, *codigo);
    };
    selecionar(cboZona, l.zona);
    selecionar(cboPerfil, l.perfil);
    mskTempoVisita->setText(
        l.tempoVisita ? l.tempoVisita->toString(QStringLiteral("HH:mm")) : QString());
    selecionar(cboVisitado, l.visitado);
    // The row stores "ignore" flags while the screen shows "control" checks, so the value is
    // inverted: false checks the box, and both true and null leave it unchecked.
    chkRota->setChecked(l.ignorarRota && !*l.ignorarRota);
    // Called directly because setChecked() sends no signal when the state stays the same.
    clicarRota();
    // The route check wins over the stored flag: with ignorarRota false and ignorarAntiPassback
    // true, antipassback is still shown checked.
    chkAntipassback->setChecked(
        chkRota->isChecked() || (l.ignorarAntiPassback && !*l.ignorarAntiPassback));
    chkNumeroEntradas->setChecked(l.ignorarEntradas && !*l.ignorarEntradas);
    txtSenhaAcesso->setText(l.senhaAcesso.value_or(QString()));
    const bool habilitada = l.configura.value_or(false);
    chkHabilitada->setChecked(habilitada);
    // Needed even after setChecked(): a box that was unchecked and stays so sends no signal, and
    // the fields would remain enabled.
    if (habilitada)
        HabilitarCampos();
    else
        DesabilitarCampos();
}

void frmConfigVisitantes::HabilitarCampos()
{
    for (QWidget *w : std::initializer_list<QWidget *> { lblZona, cboZona, lblPerfil, cboPerfil,
             lblVisitado, cboVisitado, lblControlar, chkRota, chkNumeroEntradas, lblTempoVisita,
             mskTempoVisita, lblSenhaAcesso, txtSenhaAcesso })
        w->setEnabled(true);
    // Left out of the loop above because it must stay locked while the route check holds it on.
    chkAntipassback->setEnabled(!chkRota->isChecked());
}

void frmConfigVisitantes::DesabilitarCampos()
{
    for (QWidget *w : std::initializer_list<QWidget *> { lblZona, cboZona, lblPerfil, cboPerfil,
             lblVisitado, cboVisitado, lblControlar, chkRota, chkAntipassback, chkNumeroEntradas,
             lblTempoVisita, mskTempoVisita, lblSenhaAcesso, txtSenhaAcesso })
        w->setEnabled(false);
}

// Controlling the route implies controlling antipassback, so the latter is checked and locked.
// Unchecking the route unlocks it, if the settings are enabled, but leaves it checked.
void frmConfigVisitantes::clicarRota()
{
    if (chkRota->isChecked()) {
        chkAntipassback->setEnabled(false);
        chkAntipassback->setChecked(true);
    } else {
        chkAntipassback->setEnabled(chkHabilitada->isChecked());
    }
}

ConfiguracoesVisitantes::Edicao frmConfigVisitantes::edicao() const
{
    auto selecionado = [](const QComboBox *lista) -> std::optional<qint32> {
        // Keeps "nothing selected" apart from the first entry, whose code is 0.
        if (lista->currentIndex() < 0)
            return std::nullopt;
        return lista->currentData().toInt();
    };
    ConfiguracoesVisitantes::Edicao e;
    e.habilitada = chkHabilitada->isChecked();
    e.zona = selecionado(cboZona);
    e.perfil = selecionado(cboPerfil);
    e.visitado = selecionado(cboVisitado);
    e.rota = chkRota->isChecked();
    e.antipassback = chkAntipassback->isChecked();
    e.entradas = chkNumeroEntradas->isChecked();
    e.tempoVisita = mskTempoVisita->text();
    e.senhaAcesso = txtSenhaAcesso->text();
    return e;
}

void frmConfigVisitantes::clicarOK()
{
    // Enter can trigger OK while the cursor is still in a field; moving the focus makes that field
    // finish its editing before edicao() reads it.
    cmdOK->setFocus();
    const ConfiguracoesVisitantes::Edicao e = edicao();
    using V = ConfiguracoesVisitantes::Verificacao;
    // Pairs each refusal with its message and the field to correct; TempoInvalido, for instance,
    // shows 2087 and goes to mskTempoVisita. A result without a row here falls through to the
    // save, so a new refusal needs its own entry.
    const std::tuple<V, qint32, QWidget *> recusas[] = { { V::ZonaInvalida, 2055, cboZona },
        { V::PerfilInvalido, 2056, cboPerfil }, { V::TempoInvalido, 2087, mskTempoVisita },
        { V::SenhaInvalida, 2057, txtSenhaAcesso } };
    const V verificacao = ConfiguracoesVisitantes::Verificar(e);
    for (const auto &[v, texto, campo] : recusas) {
        if (v != verificacao)
            continue;
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(texto), modGlobal::vbCritical,
            std::nullopt, modInternacional::CarregarTexto(kTituloConfigVisitantes), -1);
        campo->setFocus();
        return;
    }
    auto &politica = m_contexto.Politica();
    // m_lida goes along so that a row changed since it was read can be detected. The audit entry
    // is made through the callback, with the description Gravar() supplies.
    const auto gravada = ConfiguracoesVisitantes::Gravar(
        m_contexto.Conexao(), m_lida, e, [&politica](const QString &descricao) {
            return politica.AddAuditEntry(QStringLiteral("CONFIGURACOES"), descricao);
        });
    if (!gravada.ok()) {
        MostrarErroVisitantes(NumeroErro(gravada.erro()), gravada.erro().mensagem);
        return;
    }
    if (gravada.valor() == ConfiguracoesVisitantes::Gravacao::AlteradaPorOutra) {
        // What the other station stored is shown; nothing of this dialog's
        // was written.
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(TextoAlteradoPorOutraEstacao),
            modGlobal::vbExclamation, std::nullopt,
            modInternacional::CarregarTexto(kTituloConfigVisitantes), -1);
        // Reading again also renews m_lida, so the next OK is compared with the other station's
        // row. The user's edits are replaced on the screen and must be entered again.
        ler();
        mostrar();
        return;
    }
    accept();
}
