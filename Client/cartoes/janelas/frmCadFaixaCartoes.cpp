/*
 * Takes a first and a last card number as typed and has FaixaCartoes create the cards between
 * them. The work runs inside the button's click and talks to the user through two callbacks, one
 * asking for confirmation and one driving a progress window that can be cancelled. When it
 * returns, the progress window is closed before the outcome is reported. A created run closes the
 * dialog; the other outcomes leave it open with its texts.
 */
#include "frmCadFaixaCartoes.h"

#include "Ampulheta.h"
#include "CampoNumeroCartao.h"
#include "FaixaCartoes.h"
#include "TextosBotoes.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QProgressDialog>
#include <QPushButton>

#include <optional>

namespace {

constexpr qint32 kTituloFaixa = 801;
constexpr qint32 kFaixaVazia = 806;
constexpr qint32 kFaixaInvalida = 807;
constexpr qint32 kFaixaExistente = 808;
constexpr qint32 kFaixaCriada = 809;
constexpr qint32 kFaixaFalhou = 810;
constexpr qint32 kConfirmarFaixaLonga = 13790;
constexpr qint32 kCriandoFaixa = 13791;
constexpr qint32 kFaixaInterrompida = 13792;
// 6705 x 1575 twips.
constexpr int kLarguraFaixa = 447;
constexpr int kAlturaFaixa = 105;

} // namespace

frmCadFaixaCartoes::frmCadFaixaCartoes(IContextoCadastro &contexto, QWidget *parent)
    : QDialog(parent)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmCadFaixaCartoes"));
    modInternacional::DefinirTag(*this, kTituloFaixa);
    setupUi(this);
    // Leading zeros may be typed here: the audit keeps the texts as typed.
    for (auto *c : { txtInicio, txtFim })
        c->ManterZeros(true);

    connect(cmdCadastrar, &QPushButton::clicked, this, &frmCadFaixaCartoes::Cadastrar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kTituloFaixa));
    // Comes after the translation, so longer texts can widen the dialog beyond its least size of
    // 447 by 105.
    resize(sizeHint().expandedTo(QSize(kLarguraFaixa, kAlturaFaixa)));
}

void frmCadFaixaCartoes::Cadastrar()
{
    const QString titulo = windowTitle();
    const auto erroCaixa = [&titulo](qint32 texto) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(texto), modGlobal::vbCritical,
            std::nullopt, titulo, -1);
    };
    // Stays empty until the first progress call, so a run that ends before that shows no progress
    // window.
    std::optional<QProgressDialog> progresso;
    Ampulheta ampulheta;
    const auto confirmar = [&](qint64 total) {
        // Called before the question opens and once more after the run, so ampulheta has to accept
        // the call twice.
        ampulheta.restaurar();
        const QString pergunta = modInternacional::CarregarTextoParametros(
            kConfirmarFaixaLonga, { QStringLiteral("|1"), QString::number(total) });
        return modGlobal::ExibirMensagem(
                   pergunta, modGlobal::vbYesNo | modGlobal::vbQuestion, titulo)
            == modGlobal::vbYes;
    };
    const auto avancar = [&](qint64 feitos, qint64 total) {
        if (!progresso) {
            progresso.emplace(modInternacional::CarregarTexto(kCriandoFaixa),
                modInternacional::CarregarTexto(kCancelar), 0, 1000, this);
            // A window-modal progress dialog handles pending events in setValue, which is how a
            // click on Cancel gets noticed during the run. It also keeps this dialog's button from
            // starting a second run meanwhile.
            progresso->setWindowModality(Qt::WindowModal);
            // Zero shows the window at once instead of after Qt's default delay.
            progresso->setMinimumDuration(0);
        }
        // Progress is counted in thousandths: 250 of 2000 cards gives 125. Multiplying first
        // matters, as 250 / 2000 is 0 in whole numbers. The total must not be zero.
        progresso->setValue(static_cast<int>(feitos * 1000 / total));
        return !progresso->wasCanceled();
    };
    // Both callbacks hold references to locals of this method, so they may be called only while
    // this call runs.
    const auto r
        = FaixaCartoes(m_contexto).Cadastrar(txtInicio->text(), txtFim->text(), confirmar, avancar);
    progresso.reset();
    ampulheta.restaurar();
    using R = FaixaCartoes::Resultado;
    switch (r.resultado) {
    case R::Vazia:
        erroCaixa(kFaixaVazia);
        txtInicio->setFocus();
        return;
    case R::Invalida:
        erroCaixa(kFaixaInvalida);
        txtInicio->setFocus();
        return;
    case R::Existentes:
        erroCaixa(kFaixaExistente);
        return;
    // The user has just answered no, so no message follows.
    case R::NaoConfirmada:
        return;
    case R::Interrompida:
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(kFaixaInterrompida), modGlobal::vbInformation, titulo);
        return;
    case R::Falhou:
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kFaixaFalhou)
                + QStringLiteral("\r\n") + r.erro.mensagem,
            modGlobal::vbCritical, titulo);
        return;
    case R::Criada:
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(kFaixaCriada), modGlobal::vbInformation, titulo);
        // Reached after the message box was dismissed, so the user reads the result before the
        // dialog goes away.
        accept();
        return;
    }
}
