#include "frmCadCartoes.h"

#include "CampoNumeroCartao.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr qint32 kTituloCadCartoes = 201;
constexpr qint32 kRotuloCartao = 202;
constexpr qint32 kRotuloDarBaixa = 204;
constexpr qint32 kBotaoDarBaixa = 205;
constexpr qint32 kRotuloOffline = 220;
constexpr qint32 kDicaCodigoBloqueado = 13571;
// The window's opening height, 4100 twips.
constexpr int kAlturaCartoes = 273;
constexpr int kLarguraCartoes = 560;

} // namespace

frmCadCartoes::frmCadCartoes(IContextoRep &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
{
    setObjectName(QStringLiteral("frmCadCartoes"));
    modInternacional::DefinirTag(*this, kTituloCadCartoes);

    lblCartao = CriarControle<QLabel>(fraPrincipal, "lblCartao", kRotuloCartao);
    txtCartao = CriarControle<CampoNumeroCartao>(fraPrincipal, "txtCartao");
    lblCodigo = CriarControle<QLabel>(fraPrincipal, "lblCodigo", m_cadastro.RotuloCodigo());
    txtCodigo = CriarControle<CampoNumeroCartao>(fraPrincipal, "txtCodigo");
    chkExclusivoOffline
        = CriarControle<QCheckBox>(fraPrincipal, "chkExclusivoOffline", kRotuloOffline);
    chkDarBaixa = CriarControle<QCheckBox>(fraPrincipal, "chkDarBaixa", kRotuloDarBaixa);
    Frame1 = CriarControle<QGroupBox>(fraPrincipal, "Frame1");
    lblPosse = CriarControle<QLabel>(Frame1, "lblPosse");
    lblPosse->setWordWrap(true);
    lblPessoa = CriarControle<QLabel>(Frame1, "lblPessoa");
    cmdDarBaixa = CriarControle<QPushButton>(Frame1, "cmdDarBaixa", kBotaoDarBaixa);
    fraMensagem = CriarControle<QFrame>(fraPrincipal, "fraMensagem");
    fraMensagem->setAutoFillBackground(true);
    QPalette paleta = fraMensagem->palette();
    paleta.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    paleta.setColor(QPalette::WindowText, Qt::black);
    fraMensagem->setPalette(paleta);
    lblMensagem = CriarControle<QLabel>(fraMensagem, "lblMensagem");
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    (new QVBoxLayout(fraMensagem))->addWidget(lblMensagem);
    fraMensagem->hide();

    auto *posse = new QHBoxLayout(Frame1);
    auto *textos = new QVBoxLayout;
    textos->addWidget(lblPosse);
    textos->addWidget(lblPessoa);
    posse->addLayout(textos, 1);
    posse->addWidget(cmdDarBaixa, 0, Qt::AlignVCenter);

    auto *grade = new QGridLayout(fraPrincipal);
    grade->addWidget(lblCartao, 0, 0);
    grade->addWidget(txtCartao, 0, 1);
    grade->addWidget(lblCodigo, 1, 0);
    grade->addWidget(txtCodigo, 1, 1);
    grade->addWidget(fraMensagem, 2, 0, 1, 3);
    grade->addWidget(chkExclusivoOffline, 3, 0, 1, 3);
    grade->addWidget(chkDarBaixa, 4, 0, 1, 3);
    grade->addWidget(Frame1, 5, 0, 1, 3);
    grade->setColumnStretch(2, 1);

    Vinculos.Adicionar(QStringLiteral("NUM_CARTAO"), txtCartao);
    Vinculos.Adicionar(QStringLiteral("CodigoDeBarras"), txtCodigo);
    Vinculos.Adicionar(QStringLiteral("Offline"), chkExclusivoOffline, VinculoCampos::Tipo::SimNao);
    Vinculos.Adicionar(QStringLiteral("DarBaixa"), chkDarBaixa, VinculoCampos::Tipo::SimNao);
    SelecionarAoFocar(txtCartao);
    SelecionarAoFocar(txtCodigo);
    txtCodigo->setMouseTracking(true);
    txtCodigo->installEventFilter(this);
    fraPrincipal->setMouseTracking(true);
    fraPrincipal->installEventFilter(this);

    connect(cmdDarBaixa, &QPushButton::clicked, this, &frmCadCartoes::DarBaixa);

    Abrir(kTituloCadCartoes, QSize(kLarguraCartoes, kAlturaCartoes));
    // The caption chosen from the terminals, after the translation.
    modInternacional::DefinirTag(*lblCodigo, m_cadastro.RotuloCodigo());
    lblCodigo->setText(modInternacional::CarregarTexto(m_cadastro.RotuloCodigo()));
}

void frmCadCartoes::BloquearCampos(bool bloquear)
{
    for (QWidget *w : { static_cast<QWidget *>(txtCartao), static_cast<QWidget *>(txtCodigo),
             static_cast<QWidget *>(chkExclusivoOffline), static_cast<QWidget *>(chkDarBaixa) })
        w->setEnabled(!bloquear);
    txtCodigo->setReadOnly(!bloquear && m_cadastro.CodigoBloqueado());
    Mostrar();
}

void frmCadCartoes::Mostrar()
{
    const auto &p = m_cadastro.LinhaPosse();
    lblPosse->setText(p.posse);
    lblPessoa->setText(p.pessoa);
    lblPessoa->setVisible(p.pessoaVisivel);
    cmdDarBaixa->setVisible(p.darBaixaVisivel);
    cmdDarBaixa->setEnabled(m_cadastro.DarBaixaHabilitado());
}

void frmCadCartoes::FocarDescricao()
{
    switch (m_cadastro.FocoRecusa()) {
    case CadastroCartoes::Foco::Codigo:
        txtCodigo->setFocus();
        break;
    case CadastroCartoes::Foco::Offline:
        chkExclusivoOffline->setFocus();
        break;
    default:
        txtCartao->setFocus();
        break;
    }
}

void frmCadCartoes::BeforeUpdate(bool &cancelar)
{
    frmCadastroLogica::BeforeUpdate(cancelar);
    // The boxes show what the checks made of them (digits only), and what is
    // written once they passed.
    const QSignalBlocker b1(txtCartao);
    const QSignalBlocker b2(txtCodigo);
    txtCartao->setText(lBar().Campo(QStringLiteral("NUM_CARTAO")).toString());
    txtCodigo->setText(lBar().Campo(QStringLiteral("CodigoDeBarras")).toString());
}

void frmCadCartoes::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    frmCadastroLogica::OnUpdateError(erro, tratado);
    txtCodigo->setReadOnly(m_cadastro.CodigoBloqueado());
}

void frmCadCartoes::DarBaixa()
{
    if (m_cadastro.DarBaixa())
        Mostrar();
}

void frmCadCartoes::MostrarDica(bool mostrar)
{
    lblMensagem->setText(
        mostrar ? modInternacional::CarregarTexto(kDicaCodigoBloqueado) : QString());
    fraMensagem->setVisible(mostrar);
}

bool frmCadCartoes::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::MouseMove || evento->type() == QEvent::Enter) {
        if (objeto == txtCodigo && txtCodigo->isReadOnly() && txtCodigo->isEnabled())
            MostrarDica(true);
        else if (objeto == fraPrincipal)
            MostrarDica(false);
    }
    return frmCadastroLogica::eventFilter(objeto, evento);
}
