/*
 * Turns the tab's buttons into changes of the provisional cards held by m_cartoes, whose model the
 * grid shows. Incluir and Alterar fill the editor, note the kind of edit in m_modo and call Abrir;
 * Confirmar passes the typed values on and calls Fechar once they are accepted. The grid is
 * disabled while the editor is open, so the row Confirmar looks up is still the one Alterar
 * loaded.
 */
#include "AbaCartoesProvisorios.h"

#include "ApoioCadastro.h"
#include "CampoNumeroCartao.h"
#include "CartoesProvisoriosFuncionario.h"
#include "GradeFilhos.h"
#include "ModeloGradeFilhos.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace {

constexpr qint32 kTituloCadastroCartoes = 1201;

} // namespace

AbaCartoesProvisorios::AbaCartoesProvisorios(
    CartoesProvisoriosFuncionario &cartoes, std::function<qint32()> pessoa, QWidget *parent)
    : QWidget(parent)
    , Agora([] { return QDateTime::currentDateTime(); })
    , m_cartoes(cartoes)
    , m_pessoa(std::move(pessoa))
{
    setupUi(this);
    PrepararGrade(*grdCartoesProvisorios, cartoes.Grade());
    // Every column as wide as its texts and title, whenever the rows change.
    const auto ajustar = [this] {
        grdCartoesProvisorios->resizeColumnsToContents();
    };
    // A model announces a reset, an insertion, a removal and a change in place by different
    // signals, so all four are needed to keep the widths right.
    ModeloGradeFilhos &grade = cartoes.Grade();
    connect(&grade, &QAbstractItemModel::modelReset, this, ajustar);
    connect(&grade, &QAbstractItemModel::rowsInserted, this, ajustar);
    connect(&grade, &QAbstractItemModel::rowsRemoved, this, ajustar);
    connect(&grade, &QAbstractItemModel::dataChanged, this, ajustar);

    connect(
        cmdIncluirCartaoProvisorio, &QPushButton::clicked, this, &AbaCartoesProvisorios::Incluir);
    connect(
        cmdAlterarCartaoProvisorio, &QPushButton::clicked, this, &AbaCartoesProvisorios::Alterar);
    connect(
        cmdExcluirCartaoProvisorio, &QPushButton::clicked, this, &AbaCartoesProvisorios::Excluir);
    connect(cmdOKCartaoProvisorio, &QPushButton::clicked, this, &AbaCartoesProvisorios::Confirmar);
    connect(
        cmdCancelarCartaoProvisorio, &QPushButton::clicked, this, &AbaCartoesProvisorios::Fechar);
}

// A selection beyond the last card also gives -1, so callers may use any other answer as an index
// without testing it again.
int AbaCartoesProvisorios::LinhaAtual() const
{
    const int l = LinhaSelecionada(*grdCartoesProvisorios);
    return l >= 0 && l < m_cartoes.Grade().Quantidade() ? l : -1;
}

void AbaCartoesProvisorios::Mostrar()
{
    // Hidden before Bloquear runs, because Bloquear looks at the frame to decide whether the
    // buttons may be used.
    fraCadastroCartaoProvisorio->hide();
    grdCartoesProvisorios->setEnabled(true);
    if (m_cartoes.Grade().Quantidade() > 0)
        grdCartoesProvisorios->selectRow(0);
    Bloquear(m_bloqueado);
}

void AbaCartoesProvisorios::Bloquear(bool bloquear)
{
    // The caller's wish is kept apart from the state of the editor, so Abrir and Fechar can pass
    // it in again to refresh the buttons without losing it.
    m_bloqueado = bloquear;
    const bool livre = !bloquear && !fraCadastroCartaoProvisorio->isVisible();
    for (auto *b :
        { cmdIncluirCartaoProvisorio, cmdAlterarCartaoProvisorio, cmdExcluirCartaoProvisorio })
        b->setEnabled(livre);
}

void AbaCartoesProvisorios::Abrir()
{
    fraCadastroCartaoProvisorio->show();
    grdCartoesProvisorios->setEnabled(false);
    Bloquear(m_bloqueado);
}

void AbaCartoesProvisorios::Incluir()
{
    txtCartaoProvisorio->clear();
    const QDateTime agora = Agora();
    // Cuts the seconds off, 14:37:52 becoming 14:37:00. The clock is read once, so both ends start
    // on the same minute.
    const QDateTime minuto(agora.date(), QTime(agora.time().hour(), agora.time().minute()));
    dtpInicioCartaoProvisorio->setDateTime(minuto);
    dtpFimCartaoProvisorio->setDateTime(minuto);
    m_modo = 1;
    Abrir();
    txtCartaoProvisorio->setFocus();
}

void AbaCartoesProvisorios::Alterar()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    m_modo = 2;
    const QVariantMap l = m_cartoes.Grade().Linha(linha);
    const qint32 codigo = l.value(CartoesProvisoriosFuncionario::Codigo).toInt();
    // A card with a code is found by it; one whose code is still 0 is found by the key kept in its
    // row.
    const auto c = codigo != 0
        ? m_cartoes.Colecao().Item(QString::number(codigo))
        : m_cartoes.Colecao().Item(l.value(CartoesProvisoriosFuncionario::Chave).toString());
    if (c) {
        txtCartaoProvisorio->setText(c->NumeroCartao.toString());
        dtpInicioCartaoProvisorio->setDateTime(c->Inicio);
        dtpFimCartaoProvisorio->setDateTime(c->Fim);
    }
    Abrir();
}

void AbaCartoesProvisorios::Excluir()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    m_cartoes.Excluir(linha);
    // The selection stays at the same place or falls back to the new last row. Removing row 4 of
    // five, counted from 0, leaves four, and min(4, 3) selects row 3; removing row 1 selects the
    // card that moved up into it.
    if (m_cartoes.Grade().Quantidade() > 0)
        grdCartoesProvisorios->selectRow(std::min(linha, m_cartoes.Grade().Quantidade() - 1));
}

void AbaCartoesProvisorios::Confirmar()
{
    // m_modo is 0 until the first Incluir or Alterar, and then there is nothing to confirm.
    if (m_modo != 1 && m_modo != 2) {
        Fechar();
        return;
    }
    const int alterada = m_modo == 2 ? LinhaAtual() : -1;
    const auto v = m_cartoes.Confirmar(alterada, txtCartaoProvisorio->text(),
        dtpInicioCartaoProvisorio->dateTime(), dtpFimCartaoProvisorio->dateTime(), m_pessoa());
    // Errors and refusals return without Fechar, so the editor stays open with what was typed.
    if (!v.erro.ok()) {
        MostrarErroBanco(v.erro);
        return;
    }
    if (v.mensagem != 0) {
        const QString texto = modInternacional::CarregarTexto(v.mensagem);
        const QString titulo = modInternacional::CarregarTexto(kTituloCadastroCartoes);
        // A refusal tied to no field gets the critical box and leaves the focus alone; the others
        // lead to the number or to the start of the period.
        if (v.foco == CartoesProvisoriosFuncionario::Campo::Nenhum) {
            modGlobal::ExibirMensagem(texto, modGlobal::vbCritical, std::nullopt, titulo, -1);
            return;
        }
        modGlobal::ExibirMensagem(texto, modGlobal::vbExclamation, titulo);
        if (v.foco == CartoesProvisoriosFuncionario::Campo::Numero)
            txtCartaoProvisorio->setFocus();
        else
            dtpInicioCartaoProvisorio->setFocus();
        return;
    }
    Fechar();
}

// Also the answer to the Cancel button: nothing typed has reached m_cartoes by then, so there is
// nothing to undo.
void AbaCartoesProvisorios::Fechar()
{
    fraCadastroCartaoProvisorio->hide();
    grdCartoesProvisorios->setEnabled(true);
    grdCartoesProvisorios->setFocus();
    Bloquear(m_bloqueado);
}
