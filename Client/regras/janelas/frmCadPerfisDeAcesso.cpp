/*
 * Shows an access profile's items in a grid and edits them one at a time in a frame of combos,
 * radio buttons and an entry count. Incluir and EditarItem load the controls and then open the
 * editor through Edicao(); Ok gathers them into an ItemPerfil for m_cadastro.ConfirmarItem. A
 * return of 0 closes the editor, and another value leaves it open with the focus on a control to
 * correct. Whether an item may be edited or deleted is also asked of m_cadastro first.
 */
#include "frmCadPerfisDeAcesso.h"

#include "GradeFilhos.h"
#include "IContextoCadastro.h"

#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include "TextosBotoes.h"
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloPerfis = 1801;
constexpr qint32 kZonaDaPessoaPerfil = 1811;
// Ok compares these with what ConfirmarItem returns, so they must stay equal to the numbers
// CadastroPerfisDeAcesso uses.
constexpr qint32 kLocalInvalido = 1815;
constexpr qint32 kZonaInvalida = 1816;
constexpr qint32 kEntradasInvalidas = 1817;
constexpr qint32 kNaoLiberaLocal = 1818;

} // namespace

frmCadPerfisDeAcesso::frmCadPerfisDeAcesso(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
{
    setObjectName(QStringLiteral("frmCadPerfisDeAcesso"));
    modInternacional::DefinirTag(*this, kTituloPerfis);
    setupUi(fraPrincipal);
    VincularDescricao(txtDescricao);
    PrepararGrade(*grdPerfil, m_cadastro.Itens());
    // Accepts an empty box or up to three digits, at most 999; an empty box therefore reaches
    // ConfirmarItem as empty text.
    txtNEntradas->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}")), txtNEntradas));
    connect(optEntradasControlado, &QRadioButton::toggled, this, &frmCadPerfisDeAcesso::Controlar);
    connect(cmdOk, &QPushButton::clicked, this, &frmCadPerfisDeAcesso::Ok);

    EditarNaGrade(*grdPerfil, m_cadastro.Itens(), *cmdIncluir, *cmdEditar, *cmdExcluir,
        *fraEditaPerfil, *cmdOk, *cmdCancelar);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmCadPerfisDeAcesso::Incluir);
    connect(cmdEditar, &QPushButton::clicked, this, &frmCadPerfisDeAcesso::EditarItem);
    connect(cmdExcluir, &QPushButton::clicked, this, &frmCadPerfisDeAcesso::ExcluirItem);

    // The lists are filled once: what is registered later shows when the
    // window is opened again.
    auto erro = modPortarisClientGlobal::PreencherCombo(*cboLocal, contexto.Conexao(),
        { "LocaisDeAcesso", "Descricao", "COD_LOCAL", nullptr, {} }, false);
    // This entry carries ZonaDaPessoa as its data, so Ok and EditarItem treat it like any zone
    // code. It is added even if the locations could not be read.
    cboZona->addItem(
        modInternacional::CarregarTexto(kZonaDaPessoaPerfil), CadastroPerfisDeAcesso::ZonaDaPessoa);
    // After a failed first query the zones are not read, so one error at most is shown.
    if (erro.ok())
        erro = modPortarisClientGlobal::PreencherCombo(*cboZona, contexto.Conexao(),
            { "ZonasDeTempo", "Descricao", "COD_ZT", nullptr, {} }, false);
    if (!erro.ok())
        MostrarErroBanco(erro);
    Abrir(kTituloPerfis, QSize(680, 420));
}

void frmCadPerfisDeAcesso::Controlar(bool controlado)
{
    // Clearing the box keeps a number typed earlier from going along with an item that has no
    // limit.
    txtNEntradas->setEnabled(controlado);
    if (!controlado)
        txtNEntradas->clear();
}

void frmCadPerfisDeAcesso::BloquearCampos(bool bloquear)
{
    Vinculos.Habilitar(!bloquear);
    fraPrincipal->setEnabled(!bloquear);
}

void frmCadPerfisDeAcesso::Incluir()
{
    cboLocal->setCurrentIndex(-1);
    cboZona->setCurrentIndex(-1);
    optEntradasNaoControlado->setChecked(true);
    // Called directly because setChecked emits nothing when the button is already in that state,
    // and a leftover count would stay in the box.
    Controlar(false);
    Edicao().Incluir(cboLocal);
}

void frmCadPerfisDeAcesso::EditarItem()
{
    const auto linha = Edicao().Filho();
    if (!linha || m_cadastro.PodeEditarItem(*linha) != 0)
        return;
    const QVariantMap item = m_cadastro.Itens().Linha(*linha);
    // Null means no limit and is not the same as 0: a stored 0 selects the controlled option and
    // shows "0", while null selects the other and empties the box.
    const QVariant entradas = item.value(QStringLiteral("NumEntradas"));
    (entradas.isNull() ? optEntradasNaoControlado : optEntradasControlado)->setChecked(true);
    Controlar(!entradas.isNull());
    if (!entradas.isNull())
        txtNEntradas->setText(QString::number(entradas.toInt()));
    modPortarisClientGlobal::SelecionarItemCombo(
        *cboLocal, item.value(QStringLiteral("COD_LOCAL")).toInt());
    modPortarisClientGlobal::SelecionarItemCombo(
        *cboZona, item.value(QStringLiteral("COD_ZT")).toInt());
    Edicao().Editar(*linha, cboLocal);
}

void frmCadPerfisDeAcesso::Ok()
{
    // With no choice in a combo its code keeps the initial value of ItemPerfil, so ConfirmarItem
    // can tell that nothing was chosen.
    ItemPerfil item;
    if (cboLocal->currentIndex() >= 0)
        item.codLocal = cboLocal->currentData().toInt();
    item.local = cboLocal->currentText();
    if (cboZona->currentIndex() >= 0)
        item.codZona = cboZona->currentData().toInt();
    item.zona = cboZona->currentText();
    item.controlado = optEntradasControlado->isChecked();
    item.entradas = txtNEntradas->text();
    const qint32 recusa = m_cadastro.ConfirmarItem(Edicao().LinhaEditada(), item);
    // The focus goes to the control that the refusal concerns; a nonzero code not named here falls
    // to the zone combo.
    if (recusa == kLocalInvalido || recusa == kNaoLiberaLocal)
        cboLocal->setFocus();
    else if (recusa == kEntradasInvalidas)
        txtNEntradas->setFocus();
    else if (recusa == kZonaInvalida || recusa != 0)
        cboZona->setFocus();
    if (recusa != 0)
        return;
    Edicao().Concluir();
}

void frmCadPerfisDeAcesso::ExcluirItem()
{
    const auto linha = Edicao().Filho();
    if (!linha || m_cadastro.ExcluirItem(*linha) != 0)
        return;
    // Counted after the removal, so the row selected is the one past the last remaining item.
    Edicao().Selecionar(m_cadastro.Itens().Quantidade());
}
