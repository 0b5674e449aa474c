/*
 * Builds the settings window in code and keeps its controls in step with one ConfigBiometrica
 * object. A control the operator moves goes through Definir into that object, which in turn
 * supplies slider ranges, positions, label texts and what is enabled or visible. Exibir carries
 * the values the other way, and m_exibindo is up meanwhile so that the change handlers do not
 * write back what they are being shown. A showing starts with Ativar and then Exibir; Ok or
 * Cancelar on the object comes before the dialog closes.
 */
#include "frmConfigBio.h"

#include "CriarControle.h"
#include "EstadoRegistroZarvos.h"
#include "IContextoCadastro.h"
#include "ObjetosExecucao.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr qint32 kBioTitulo = 1545;
constexpr qint32 kBioSensibilidade = 1553;
constexpr qint32 kBioSeguranca = 1557;
constexpr qint32 kBioCaptura = 1560;
constexpr qint32 kBioCapturaAdaptativa = 1561;
constexpr qint32 kBioQualidade = 1564;
constexpr qint32 kBioRestaurar = 1566;
constexpr qint32 kBioFiltro = 1568;
constexpr qint32 kBioFiltroLatente = 1569;
constexpr qint32 kBioOk = 8;
constexpr qint32 kBioCancelar = 9;

// 9345 x 6180 twips with its frame and title, at 15 twips a pixel.
constexpr int kBioLargura = 9345 / 15;
// Makes 623 x 412 pixels, which the constructor uses as the smallest size the window may take.
constexpr int kBioAltura = 6180 / 15;

} // namespace

// m_bio refers to the object held by the context, so the context must outlive the window. With
// CustomizeWindowHint the title bar carries just what is listed here, the title and the close
// button.
frmConfigBio::frmConfigBio(IContextoCadastro &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_bio(contexto.Objetos().Obter<EstadoRegistroZarvos>().ConfigBio)
{
    using C = ConfigBiometrica;
    setObjectName(QStringLiteral("frmConfigBio"));
    modInternacional::DefinirTag(*this, kBioTitulo);
    fraTabs = CriarControle<QGroupBox>(this, "fraTabs");
    fraSensibilidade = quadro("fraSensibilidade", kBioSensibilidade);
    // Each call adds its label and slider below the previous ones, so the order of the calls is
    // the order on the screen.
    linhaSlider(fraSensibilidade, C::sldGanho, "lblGanho", "sldGanho", true);
    linhaSlider(fraSensibilidade, C::sldBrilho, "lblBrilho", "sldBrilho", false);
    linhaSlider(fraSensibilidade, C::sldContraste, "lblContraste", "sldContraste", false);
    fraCaptura = quadro("fraCaptura", kBioCaptura);
    chkCaptura = CriarControle<QCheckBox>(fraCaptura, "chkCaptura", kBioCapturaAdaptativa);
    fraCaptura->layout()->addWidget(chkCaptura);
    linhaSlider(fraCaptura, C::sldCaptura, "lblCaptura", "sldCaptura", true);
    linhaSlider(fraCaptura, C::sldTempo, "lblTempo", "sldTempo", true);
    fraSeguranca = quadro("fraSeguranca", kBioSeguranca);
    linhaSlider(fraSeguranca, C::sldIdentificacaoSeguranca, "lblIdentificacaoSeguranca",
        "sldIdentificacaoSeguranca", true);
    linhaSlider(fraSeguranca, C::sldVerificacaoSeguranca, "lblVerificacaoSeguranca",
        "sldVerificacaoSeguranca", true);
    fraQualidade = quadro("fraQualidade", kBioQualidade);
    linhaSlider(fraQualidade, C::sldRegistroQualidade, "lblRegistroQualidade",
        "sldRegistroQualidade", false);
    linhaSlider(fraQualidade, C::sldVerificacaoQualidade, "lblVerificacaoQualidade",
        "sldVerificacaoQualidade", false);
    fraFiltro = quadro("fraFiltro", kBioFiltro);
    chkFiltro = CriarControle<QCheckBox>(fraFiltro, "chkFiltro", kBioFiltroLatente);
    fraFiltro->layout()->addWidget(chkFiltro);
    cmdValorDefault = CriarControle<QPushButton>(fraTabs, "cmdValorDefault", kBioRestaurar);
    cmdOk = CriarControle<QPushButton>(this, "cmdOk", kBioOk);
    cmdCancel = CriarControle<QPushButton>(this, "cmdCancel", kBioCancelar);
    // Enter presses OK while no other button has the focus.
    cmdOk->setDefault(true);

    auto *grade = new QGridLayout(fraTabs);
    grade->addWidget(fraSensibilidade, 0, 0);
    grade->addWidget(fraCaptura, 0, 1);
    grade->addWidget(fraSeguranca, 1, 0);
    grade->addWidget(fraQualidade, 1, 1);
    grade->addWidget(fraFiltro, 2, 0);
    grade->addWidget(cmdValorDefault, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraTabs, 1);
    layout->addLayout(botoes);

    // The whole window is shown again after this box because CapturaHabilitada is read in Exibir:
    // the capture slider and its label follow the box at once.
    connect(chkCaptura, &QCheckBox::toggled, this, [this](bool marcada) {
        if (m_exibindo)
            return;
        m_bio.Definir(ConfigBiometrica::chkCaptura, marcada ? 1 : 0);
        Exibir();
    });
    connect(chkFiltro, &QCheckBox::toggled, this, [this](bool marcada) {
        if (!m_exibindo)
            m_bio.Definir(ConfigBiometrica::chkFiltro, marcada ? 1 : 0);
    });
    connect(cmdValorDefault, &QPushButton::clicked, this, &frmConfigBio::cmdValorDefault_Click);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        m_bio.Ok();
        accept();
    });
    // Goes through the override of reject, as Esc and the close box do, so each of these ways out
    // runs Cancelar.
    connect(cmdCancel, &QPushButton::clicked, this, &frmConfigBio::reject);

    // Must come before sizeHint, which measures the texts as they are now. The larger value wins
    // on each axis: a hint of 700 x 380 gives a window of 700 x 412.
    modInternacional::TraduzirFormulario(*this);
    // A fixed window, centred on the screen; the labels in every language
    // fit it.
    const QSize tamanho = sizeHint().expandedTo(QSize(kBioLargura, kBioAltura));
    setFixedSize(tamanho);
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

QGroupBox *frmConfigBio::quadro(const char *nome, qint32 tag)
{
    auto *q = CriarControle<QGroupBox>(fraTabs, nome, tag);
    // The layout belongs to the box from here on; linhaSlider and the constructor add to layout()
    // without testing it for null.
    new QVBoxLayout(q);
    return q;
}

void frmConfigBio::linhaSlider(
    QGroupBox *quadro, Controle controle, const char *rotulo, const char *slider, bool marcas)
{
    auto *l = CriarControle<QLabel>(quadro, rotulo);
    auto *s = CriarControle<QSlider>(quadro, slider);
    s->setOrientation(Qt::Horizontal);
    // The range is set before the signal is connected. A range starting at 1 moves a new slider
    // from 0 to 1, and that change must not reach Definir as if the operator had made it.
    const ConfigBiometrica::Faixa faixa = ConfigBiometrica::FaixaDe(controle);
    s->setRange(faixa.minimo, faixa.maximo);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setTickPosition(marcas ? QSlider::TicksBelow : QSlider::NoTicks);
    s->setTickInterval(1);
    quadro->layout()->addWidget(l);
    quadro->layout()->addWidget(s);
    // Both arrays are indexed by the Controle value. Entries of the check boxes are never filled
    // here and stay null.
    m_sliders.at(controle) = s;
    m_rotulos.at(controle) = l;
    // The label is read back from the object after Definir, so it shows what was kept and not
    // merely the slider's position.
    connect(s, &QSlider::valueChanged, this, [this, controle](int posicao) {
        if (m_exibindo)
            return;
        m_bio.Definir(controle, posicao);
        m_rotulos.at(controle)->setText(m_bio.Rotulo(controle));
    });
}

// Runs at each showing, so a window opened again takes the held values and not what its controls
// last showed.
void frmConfigBio::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    m_bio.Ativar();
    Exibir();
}

// The object is told first, then the base class closes the dialog with the rejected result.
void frmConfigBio::reject()
{
    m_bio.Cancelar();
    QDialog::reject();
}

void frmConfigBio::Exibir()
{
    // setValue and setChecked emit their signals when the value differs; without the flag each
    // would call Definir in the middle of the refresh, and chkCaptura would start Exibir again.
    m_exibindo = true;
    for (int c = 0; c < ConfigBiometrica::kControles; ++c) {
        const auto controle = static_cast<Controle>(c);
        // Skips the check boxes, which have no slider; they are set after the loop.
        if (QSlider *s = m_sliders.at(c)) {
            s->setValue(m_bio.Posicao(controle));
            m_rotulos.at(c)->setText(m_bio.Rotulo(controle));
        }
    }
    chkCaptura->setChecked(m_bio.Posicao(ConfigBiometrica::chkCaptura) != 0);
    chkFiltro->setChecked(m_bio.Posicao(ConfigBiometrica::chkFiltro) != 0);
    const bool captura = m_bio.CapturaHabilitada();
    m_sliders.at(ConfigBiometrica::sldCaptura)->setEnabled(captura);
    m_rotulos.at(ConfigBiometrica::sldCaptura)->setEnabled(captura);
    fraQualidade->setVisible(m_bio.QualidadeVisivel());
    m_exibindo = false;
}

// Any answer but Yes, closing the question included, leaves the values alone. The restored ones
// reach the controls through Exibir.
void frmConfigBio::cmdValorDefault_Click()
{
    if (modGlobal::ExibirMensagem(ConfigBiometrica::PerguntaRestaurar(),
            modGlobal::vbYesNo | modGlobal::vbQuestion, QString())
        != modGlobal::vbYes)
        return;
    m_bio.RestaurarValoresDefault();
    Exibir();
}
