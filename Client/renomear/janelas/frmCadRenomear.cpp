/*
 * Shows and edits the word pairs on top of frmCadastro, which is given the connection and the
 * register's description. The constructor builds and binds the fields, prepares the bar and
 * translates the window. After that the overrides do the work: BeforeUpdate lets a record through
 * or stops it, and the error handlers tell whether they dealt with a failure. A record that passes
 * the check sets m_gravou, which closeEvent reads to decide on a closing message.
 */
#include "frmCadRenomear.h"

#include "CadastroRenomear.h"
#include "IContextoCadastro.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QCloseEvent>
#include <QLineEdit>

namespace {

constexpr qint32 kTituloRenomear = 13635;
constexpr qint32 kPalavraOriginal = 13636;
constexpr qint32 kJaCadastrada = 13638;
constexpr qint32 kDeVazio = 13639;
constexpr qint32 kParaVazio = 13640;
constexpr qint32 kReiniciar = 11805;

void Erro(qint32 id)
{
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(id), modGlobal::vbCritical,
        std::nullopt, modInternacional::CarregarTexto(kTituloRenomear), -1);
}

} // namespace

frmCadRenomear::frmCadRenomear(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastro(contexto.Conexao(), CadastroRenomear::Descricao(), parent)
{
    setObjectName(QStringLiteral("frmCadRenomear"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    modInternacional::DefinirTag(*this, kTituloRenomear);
    setWindowTitle(modInternacional::CarregarTexto(kTituloRenomear));

    setupUi(fraPrincipal);

    // Binding has to follow setupUi, which creates the two fields.
    Vinculos.Adicionar(QStringLiteral("De"), txtDe);
    Vinculos.Adicionar(QStringLiteral("Para"), txtPara);

    IniciarBarra();
    lBar().DefinirNivelOperador(contexto.Sessao().NivelDeAcesso);
    lBar().strMessageBoxTitle = modInternacional::CarregarTexto(kTituloRenomear);
    lBar().AdicionaProcura(QStringLiteral("De"), modInternacional::CarregarTexto(kPalavraOriginal));
    modInternacional::TraduzirFormulario(*this);
    // Measured after the translation, so the fixed size fits the texts as shown, with a width of
    // at least 580.
    setFixedSize(sizeHint().expandedTo(QSize(580, 0)));
}

void frmCadRenomear::BeforeUpdate(bool &cancelar)
{
    // Refused unless both checks pass; with both fields empty only the message for txtDe appears.
    cancelar = true;
    // Only an empty field is refused: a word of blanks is a word to replace.
    if (txtDe->text().isEmpty()) {
        Erro(kDeVazio);
        txtDe->setFocus();
    } else if (txtPara->text().isEmpty()) {
        Erro(kParaVazio);
        txtPara->setFocus();
    } else {
        m_gravou = true;
        cancelar = false;
    }
}

void frmCadRenomear::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    // Done for whatever error, so that the fields can be corrected; only a duplicate is reported
    // here, and other errors leave tratado false.
    Vinculos.Habilitar(true);
    tratado = erro.erro.tipo == platform::database::TipoErro::Unicidade;
    if (tratado)
        Erro(kJaCadastrada);
}

void frmCadRenomear::OnDeleteError(const ErroCadastro &erro, bool &tratado)
{
    tratado = erro.erro.tipo == platform::database::TipoErro::Unicidade;
    if (tratado)
        Erro(kJaCadastrada);
}

void frmCadRenomear::closeEvent(QCloseEvent *evento)
{
    // The base class runs first because it may refuse the close, and the message belongs only to a
    // window that does close.
    frmCadastro::closeEvent(evento);
    if (evento->isAccepted() && m_gravou) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kReiniciar),
            modGlobal::vbInformation, modInternacional::CarregarTexto(1));
    }
}
