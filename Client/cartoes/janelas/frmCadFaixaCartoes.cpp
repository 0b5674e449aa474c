#include "frmCadFaixaCartoes.h"

#include "Ampulheta.h"
#include "CampoNumeroCartao.h"
#include "CriarControle.h"
#include "FaixaCartoes.h"
#include "TextosBotoes.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr qint32 kTituloFaixa = 801;
constexpr qint32 kDigiteFaixa = 802;
constexpr qint32 kDe = 803;
constexpr qint32 kAte = 804;
constexpr qint32 kCadastrar = 805;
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
    Frame1 = CriarControle<QGroupBox>(this, "Frame1", kDigiteFaixa);
    Label1 = CriarControle<QLabel>(Frame1, "Label1", kDe);
    txtInicio = CriarControle<CampoNumeroCartao>(Frame1, "txtInicio");
    Label2 = CriarControle<QLabel>(Frame1, "Label2", kAte);
    txtFim = CriarControle<CampoNumeroCartao>(Frame1, "txtFim");
    // Leading zeros may be typed here: the audit keeps the texts as typed.
    for (auto *c : { txtInicio, txtFim })
        c->ManterZeros(true);
    cmdCadastrar = CriarControle<QPushButton>(this, "cmdCadastrar", kCadastrar);
    cmdCancelar = CriarControle<QPushButton>(this, "cmdCancelar", kCancelar);
    // Enter in a box makes no run: only the button does.
    for (QPushButton *b : { cmdCadastrar, cmdCancelar })
        b->setAutoDefault(false);

    auto *caixas = new QHBoxLayout(Frame1);
    caixas->addWidget(Label1);
    caixas->addWidget(txtInicio, 1);
    caixas->addWidget(Label2);
    caixas->addWidget(txtFim, 1);
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(cmdCadastrar);
    botoes->addWidget(cmdCancelar);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(botoes);

    connect(cmdCadastrar, &QPushButton::clicked, this, &frmCadFaixaCartoes::Cadastrar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kTituloFaixa));
    resize(sizeHint().expandedTo(QSize(kLarguraFaixa, kAlturaFaixa)));
}

void frmCadFaixaCartoes::Cadastrar()
{
    const QString titulo = windowTitle();
    const auto erroCaixa = [&titulo](qint32 texto) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(texto), modGlobal::vbCritical,
            std::nullopt, titulo, -1);
    };
    std::optional<QProgressDialog> progresso;
    Ampulheta ampulheta;
    const auto confirmar = [&](qint64 total) {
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
            progresso->setWindowModality(Qt::WindowModal);
            progresso->setMinimumDuration(0);
        }
        progresso->setValue(static_cast<int>(feitos * 1000 / total));
        return !progresso->wasCanceled();
    };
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
        accept();
        return;
    }
}
