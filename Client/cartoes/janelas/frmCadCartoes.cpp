/*
 * Puts the card page into the frame its base form supplies and ties its controls to record fields
 * by name. The base calls the overridden hooks to lock the fields, show a row, place the focus
 * after a refusal and follow a save. What the page shows beyond the bound fields comes from
 * m_cadastro, which decides the holder's texts, the take-back button and whether the bar code may
 * be edited. An event filter adds a hint while the mouse is over a bar code that is read-only.
 */
#include "frmCadCartoes.h"

#include "CampoNumeroCartao.h"

#include <QCheckBox>
#include <QFrame>
#include <QMouseEvent>

namespace {

constexpr qint32 kTituloCadCartoes = 201;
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

    setupUi(fraPrincipal);
    // The bar code's caption depends on the terminals' readers.
    modInternacional::DefinirTag(*lblCodigo, m_cadastro.RotuloCodigo());

    // BeforeUpdate reads NUM_CARTAO and CodigoDeBarras back through lBar() by these same names, so
    // a renamed key must change in both places.
    Vinculos.Adicionar(QStringLiteral("NUM_CARTAO"), txtCartao);
    Vinculos.Adicionar(QStringLiteral("CodigoDeBarras"), txtCodigo);
    Vinculos.Adicionar(QStringLiteral("Offline"), chkExclusivoOffline, VinculoCampos::Tipo::SimNao);
    Vinculos.Adicionar(QStringLiteral("DarBaixa"), chkDarBaixa, VinculoCampos::Tipo::SimNao);
    SelecionarAoFocar(txtCartao);
    SelecionarAoFocar(txtCodigo);
    // Both track the mouse (the form): the hint follows it.
    txtCodigo->installEventFilter(this);
    // The frame is watched too because entering it is what hides the hint again; with the text box
    // alone the hint would stay.
    fraPrincipal->installEventFilter(this);

    connect(cmdDarBaixa, &QPushButton::clicked, this, &frmCadCartoes::DarBaixa);

    Abrir(kTituloCadCartoes, QSize(kLarguraCartoes, kAlturaCartoes));
    // The caption chosen from the terminals, after the translation.
    modInternacional::DefinirTag(*lblCodigo, m_cadastro.RotuloCodigo());
    lblCodigo->setText(modInternacional::CarregarTexto(m_cadastro.RotuloCodigo()));
}

void frmCadCartoes::BloquearCampos(bool bloquear)
{
    // The casts give the braced list one element type; the different widget pointers would not
    // deduce one.
    for (QWidget *w : { static_cast<QWidget *>(txtCartao), static_cast<QWidget *>(txtCodigo),
             static_cast<QWidget *>(chkExclusivoOffline), static_cast<QWidget *>(chkDarBaixa) })
        w->setEnabled(!bloquear);
    // A locked form disables the box and leaves read-only off. On an unlocked form a blocked code
    // stays enabled but read-only, which is exactly the state eventFilter needs before it shows
    // the hint.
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
    // Any focus other than the bar code or the offline box, including none, lands on the card
    // number.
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
    // The base must run first, since the texts set below are the field values it leaves behind.
    // They are refreshed whether or not cancelar was set.
    frmCadastroLogica::BeforeUpdate(cancelar);
    // The boxes show what the checks made of them (digits only), and what is
    // written once they passed.
    const QSignalBlocker b1(txtCartao);
    // Both blockers last until the method returns, so setText emits no textChanged and the refresh
    // is not taken for typing.
    const QSignalBlocker b2(txtCodigo);
    txtCartao->setText(lBar().Campo(QStringLiteral("NUM_CARTAO")).toString());
    txtCodigo->setText(lBar().Campo(QStringLiteral("CodigoDeBarras")).toString());
}

void frmCadCartoes::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    frmCadastroLogica::OnUpdateError(erro, tratado);
    // Read again after the base has handled the error, so the box follows the state m_cadastro has
    // by then.
    txtCodigo->setReadOnly(m_cadastro.CodigoBloqueado());
}

void frmCadCartoes::DarBaixa()
{
    // When nothing was taken back, the holder's texts and the button stay as they are.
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
    // The event is passed on in every case: the filter only watches, and the controls still get
    // their mouse events.
    return frmCadastroLogica::eventFilter(objeto, evento);
}
