/*
 * Joins the controls of the profile exceptions to ExcecoesPerfil, which accepts or refuses each
 * change, and to EdicaoGrade, which keeps track of the row being edited. Incluir and Editar fill
 * the controls first and then hand over to m_edicao; Confirmar gathers them into an Edicao,
 * submits it with the edited row and calls Concluir only on acceptance. Editar and Excluir need a
 * row from Filho, and their buttons are refreshed to match it.
 */
#include "AbaExcecoesPerfil.h"

#include "ApoioCadastro.h"
#include "ExcecoesPerfil.h"
#include "IContextoCadastro.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modPortarisClientGlobal.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace {

constexpr qint32 kTituloCadastroExcecoes = 1201;
constexpr qint32 kTituloProgramaExcecoes = 1;
constexpr qint32 kZonaDaPessoaExcecao = 1247;

} // namespace

AbaExcecoesPerfil::AbaExcecoesPerfil(
    IContextoCadastro &contexto, ExcecoesPerfil &excecoes, QWidget *parent)
    : QWidget(parent)
    , m_contexto(contexto)
    , m_excecoes(excecoes)
{
    setupUi(this);
    PrepararGrade(*grdPerfil, excecoes.Grade());
    // The pattern takes digits only but also the empty text, which the box holds while entries are
    // not controlled. The box is the validator's parent and deletes it.
    txtNEntradas->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), txtNEntradas));

    // The lists offer every location and time zone: what the operator may
    // release is checked when he uses one.
    cboZonaExcecao->addItem(
        modInternacional::CarregarTexto(kZonaDaPessoaExcecao), ExcecoesPerfil::SemZona);
    // Both lists are filled before the loop starts, as the braces are evaluated first. The loop
    // then shows only the first error, so one lost connection does not raise two boxes.
    for (const auto &erro :
        { modPortarisClientGlobal::PreencherCombo(*cboLocalExcecao, contexto.Conexao(),
              { "LocaisDeAcesso", "Descricao", "COD_LOCAL", nullptr, {} }, true),
            modPortarisClientGlobal::PreencherCombo(*cboZonaExcecao, contexto.Conexao(),
                { "ZonasDeTempo", "Descricao", "COD_ZT", nullptr, {} }, false) }) {
        if (!erro.ok()) {
            MostrarErroBanco(erro);
            break;
        }
    }

    // Created before the connections below, since the slots that handle rows all go through
    // m_edicao. The Cancel button is handed over here and gets no connection of its own in this
    // class.
    m_edicao = std::make_unique<EdicaoGrade>(*grdPerfil, excecoes.Grade(),
        QList<QPushButton *> { cmdIncluir, cmdEditar, cmdExcluir }, *fraEditaPerfil, *cmdOk,
        *cmdCancelar);
    // A view gets a new selection model each time a model is set on it, so this connection lasts
    // only while the present model stays.
    connect(grdPerfil->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &AbaExcecoesPerfil::AtualizarBotoes);
    connect(cmdIncluir, &QPushButton::clicked, this, &AbaExcecoesPerfil::Incluir);
    connect(cmdEditar, &QPushButton::clicked, this, &AbaExcecoesPerfil::Editar);
    connect(cmdExcluir, &QPushButton::clicked, this, &AbaExcecoesPerfil::Excluir);
    connect(cmdOk, &QPushButton::clicked, this, &AbaExcecoesPerfil::Confirmar);
    connect(optEntradaControlada, &QRadioButton::toggled, this, &AbaExcecoesPerfil::Entradas);
    optEntradaNaoControlada->setChecked(true);
    // toggled is sent only on a change. If the option was already off in the form, nothing would
    // have called Entradas, hence the direct call.
    Entradas(false);
}

void AbaExcecoesPerfil::Mostrar()
{
    m_edicao->Exibir(false);
    m_edicao->Selecionar(0);
    // Called directly because currentRowChanged is not sent when the row selected was already the
    // current one.
    AtualizarBotoes();
}

// Adding needs no row, so its button follows the block alone; the other two also depend on the
// current row.
void AbaExcecoesPerfil::Bloquear(bool bloquear)
{
    m_bloqueado = bloquear;
    cmdIncluir->setEnabled(!bloquear);
    AtualizarBotoes();
}

void AbaExcecoesPerfil::AtualizarBotoes()
{
    const bool filho = m_edicao->Filho().has_value();
    cmdEditar->setEnabled(filho && !m_bloqueado);
    cmdExcluir->setEnabled(filho && !m_bloqueado);
}

// Going back to uncontrolled entries throws the typed number away, so no hidden limit is sent
// along by Confirmar.
void AbaExcecoesPerfil::Entradas(bool controlado)
{
    txtNEntradas->setEnabled(controlado);
    if (!controlado)
        txtNEntradas->clear();
}

void AbaExcecoesPerfil::Incluir()
{
    // Index -1 means no choice at all, which differs from the SemZona entry of the zone list:
    // Confirmar sends the first as an invalid value and the second as its own code.
    cboLocalExcecao->setCurrentIndex(-1);
    cboZonaExcecao->setCurrentIndex(-1);
    optEntradaNaoControlada->setChecked(true);
    Entradas(false);
    mskInicio->clear();
    mskFim->clear();
    m_edicao->Incluir(cboLocalExcecao);
}

namespace {

// A refusal of the rights on a row: a plain box with the program's title.
void RecusaExcecao(const ExcecoesPerfil::Veredito &v)
{
    // An accepted verdict shows nothing, which lets Excluir pass every result through here. A
    // database error goes before any message.
    if (!v.erro.ok())
        MostrarErroBanco(v.erro);
    else if (v.mensagem > 0)
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(v.mensagem),
            modGlobal::vbCritical, modInternacional::CarregarTexto(kTituloProgramaExcecoes));
}

} // namespace

void AbaExcecoesPerfil::Editar()
{
    const auto linha = m_edicao->Filho();
    if (!linha)
        return;
    ExcecoesPerfil::Edicao e;
    // The rights are judged and e is filled before any control is touched, so a refusal leaves the
    // editor as it was.
    if (const auto v = m_excecoes.Editar(*linha, e); !v.ok()) {
        RecusaExcecao(v);
        return;
    }
    (e.controlado ? optEntradaControlada : optEntradaNaoControlada)->setChecked(true);
    // The number is written after this call, because Entradas empties the box when entries are not
    // controlled.
    Entradas(e.controlado);
    txtNEntradas->setText(e.numero);
    // A period not given is stored as PeriodoVazio and shown as an empty field.
    mskInicio->setText(e.inicio == ExcecoesPerfil::PeriodoVazio ? QString() : e.inicio);
    mskFim->setText(e.fim == ExcecoesPerfil::PeriodoVazio ? QString() : e.fim);
    modPortarisClientGlobal::SelecionarItemCombo(*cboLocalExcecao, e.codLocal.toInt());
    modPortarisClientGlobal::SelecionarItemCombo(*cboZonaExcecao, e.codZona.toInt());
    m_edicao->Editar(*linha, cboLocalExcecao);
}

void AbaExcecoesPerfil::Excluir()
{
    const auto linha = m_edicao->Filho();
    if (!linha)
        return;
    RecusaExcecao(m_excecoes.Excluir(*linha));
    // After a removal the old row number points at what followed the deleted row; after a refusal
    // it is still the same row.
    m_edicao->Selecionar(*linha);
    AtualizarBotoes();
}

void AbaExcecoesPerfil::Confirmar()
{
    ExcecoesPerfil::Edicao e;
    const auto item = [](const QComboBox *c) {
        return c->currentIndex() < 0 ? QVariant() : c->currentData();
    };
    e.codLocal = item(cboLocalExcecao);
    e.local = cboLocalExcecao->currentText();
    e.codZona = item(cboZonaExcecao);
    e.zona = cboZonaExcecao->currentText();
    e.controlado = optEntradaControlada->isChecked();
    e.numero = txtNEntradas->text();
    // Under an input mask text() leaves the blanks out while displayText() keeps them, so a
    // half-filled time reaches the rules as it looks on the screen.
    e.inicio = mskInicio->displayText();
    e.fim = mskFim->displayText();
    // LinhaEditada tells the rules which row the values belong to, so it has to be read before
    // Concluir ends the edit.
    const auto v = m_excecoes.Confirmar(m_edicao->LinhaEditada(), e);
    if (!v.erro.ok()) {
        MostrarErroBanco(v.erro);
        return;
    }
    if (v.mensagem != 0) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(v.mensagem),
            modGlobal::vbCritical, std::nullopt,
            modInternacional::CarregarTexto(kTituloCadastroExcecoes), -1);
        using C = ExcecoesPerfil::Campo;
        // The end of the period is the fallback: a refusal that names none of the fields tested
        // below puts the focus here.
        QWidget *foco = mskFim;
        if (v.foco == C::Local)
            foco = cboLocalExcecao;
        else if (v.foco == C::Zona)
            foco = cboZonaExcecao;
        else if (v.foco == C::Numero)
            foco = txtNEntradas;
        else if (v.foco == C::Inicio)
            foco = mskInicio;
        foco->setFocus();
        return;
    }
    m_edicao->Concluir();
    AtualizarBotoes();
}
