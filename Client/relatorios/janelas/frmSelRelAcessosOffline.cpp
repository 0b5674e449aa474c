/*
 * Builds the dialog that asks for one card number or all cards, plus a period, for the offline
 * accesses report. Typed characters are filtered in eventFilter before they reach the card box,
 * while the choice as a whole is judged only on OK. Confirmar then either shows the refusal and
 * leaves the dialog as it is, or passes the same choice on to the report.
 */
#include "frmSelRelAcessosOffline.h"

#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modInternacional.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmSelRelAcessosOffline::frmSelRelAcessosOffline(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaRelatorio(QStringLiteral("frmSelRelAcessosOffline"),
        modInternacional::CarregarTexto(13201), Moldura::Dialogo, dados, apresentacao, parent)
{
    auto *coluna = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grade = new QGridLayout(Frame1);
    Label1 = new QLabel(modInternacional::CarregarTexto(13202), Frame1);
    txtNumeroCartao = new QLineEdit(Frame1);
    txtNumeroCartao->setObjectName(QStringLiteral("txtNumeroCartao"));
    txtNumeroCartao->setMaxLength(RelatoriosAcessosOffline::DigitosCartao);
    // Sends the box's key presses through eventFilter below; without this the box would take any
    // character.
    txtNumeroCartao->installEventFilter(this);
    chkTodos = new QCheckBox(modInternacional::CarregarTexto(13203), Frame1);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(txtNumeroCartao, 0, 1);
    grade->addWidget(chkTodos, 1, 1);

    const QuadroPeriodo periodo
        = Periodo(QuadroPeriodo(Frame1, QStringLiteral("Frame2"), 4602, 4603, 4604));
    Frame2 = periodo.quadro;
    Label2 = periodo.rotuloInicio;
    Label3 = periodo.rotuloFim;
    grade->addWidget(Frame2, 2, 0, 1, 2);
    coluna->addWidget(Frame1);

    const BotoesSelecao b = BotoesAoFim(coluna, QStringLiteral("cmdOk"));
    cmdOk = b.ok;
    cmdCancelar = b.cancelar;
    DefinirPeriodo(PeriodoRelatorio::InicioDoDia(agora), PeriodoRelatorio::FimDoMinuto(agora));
    // Ticking the box disables the card number but does not erase it, so the number is back in use
    // when the box is unticked. Escolha() therefore hands over both the flag and the text, even
    // when all cards are asked for.
    connect(chkTodos, &QCheckBox::toggled, txtNumeroCartao,
        [this](bool todos) { txtNumeroCartao->setEnabled(!todos); });
}

RelatoriosAcessosOffline::Escolha frmSelRelAcessosOffline::Escolha() const
{
    return { chkTodos->isChecked(), txtNumeroCartao->text(), dtpInicio->Valor(), dtpFim->Valor() };
}

// Returning true swallows the key, so a refused character never reaches the box. Everything else
// goes on to the base class.
bool frmSelRelAcessosOffline::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == txtNumeroCartao && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Copy, paste and cut are let through first, as their key events can carry a control
        // character as text, which would otherwise be put to CaractereAceito. Pasted text is not
        // filtered here; the card number is judged in Confirmar.
        const bool area = tecla->matches(QKeySequence::Copy) || tecla->matches(QKeySequence::Paste)
            || tecla->matches(QKeySequence::Cut);
        // Keys without a character (arrows, Delete, Tab) move and edit as
        // in any box.
        if (!area && !tecla->text().isEmpty()
            && !RelatoriosAcessosOffline::CaractereAceito(tecla->text().front())) {
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmSelRelAcessosOffline::Confirmar()
{
    // Read once, so that the choice that was checked is exactly the one the report runs with.
    const RelatoriosAcessosOffline::Escolha escolha = Escolha();
    const RelatoriosAcessosOffline::Recusa recusa = RelatoriosAcessosOffline::Conferir(escolha);
    if (recusa != RelatoriosAcessosOffline::Recusa::Nenhuma) {
        // The focus goes to the card box for a refused card number and to the start of the period
        // for any other refusal. The cast gives the conditional a common type, since the two
        // widget classes differ.
        Recusar(RelatoriosAcessosOffline::TextoRecusa(recusa),
            recusa == RelatoriosAcessosOffline::Recusa::CartaoInvalido
                ? static_cast<QWidget *>(txtNumeroCartao)
                : dtpInicio,
            13201);
        return;
    }
    Executar(RelatoriosAcessosOffline::Pedido(escolha));
}
