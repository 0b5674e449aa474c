/*
 * Edits a time zone: its intervals, each with a start, an end and eight day flags, and a list of
 * operators. Intervals use the editor cycle: Incluir or EditarFaixa fills the controls and opens
 * the editor through Edicao(), and Ok closes it once m_cadastro.ConfirmarFaixa returns 0.
 * Operators have no editor; the combo's choice is added, and the selected row removed, directly in
 * m_cadastro.
 */
#include "frmCadZonasDeTempo.h"

#include "GradeFilhos.h"
#include "IContextoCadastro.h"
#include "modOperador.h"

#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include "TextosBotoes.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloZonas = 2201;

} // namespace

frmCadZonasDeTempo::frmCadZonasDeTempo(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
{
    setObjectName(QStringLiteral("frmCadZonasDeTempo"));
    modInternacional::DefinirTag(*this, kTituloZonas);
    setupUi(fraPrincipal);
    VincularDescricao(txtDescricao);
    PrepararGrade(*grdZT, m_cadastro.Faixas());
    // The position in this array is the index in FaixaZona::dias; EditarFaixa and Ok both rely on
    // it, so reordering the boxes would move flags to other days.
    chkDias = { chkDias0, chkDias1, chkDias2, chkDias3, chkDias4, chkDias5, chkDias6, chkDias7 };
    // The window opens tall and wide enough for the editor, which shows
    // only while an interval is edited: its room is kept while it is hidden.
    QSizePolicy politica = fraEditaZT->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    fraEditaZT->setSizePolicy(politica);
    connect(cmdOk, &QPushButton::clicked, this, &frmCadZonasDeTempo::Ok);
    PrepararGrade(*grdOperadores, m_cadastro.Operadores());
    connect(cmdIncluirOP, &QPushButton::clicked, this, &frmCadZonasDeTempo::IncluirOperador);
    connect(cmdExcluirOP, &QPushButton::clicked, this, &frmCadZonasDeTempo::ExcluirOperador);

    EditarNaGrade(*grdZT, m_cadastro.Faixas(), *cmdIncluir, *cmdEditar, *cmdExcluir, *fraEditaZT,
        *cmdOk, *cmdCancelar);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmCadZonasDeTempo::Incluir);
    connect(cmdEditar, &QPushButton::clicked, this, &frmCadZonasDeTempo::EditarFaixa);
    connect(cmdExcluir, &QPushButton::clicked, this, &frmCadZonasDeTempo::ExcluirFaixa);

    // Filled once, when the window is built; a failure is shown but the window still opens.
    const auto operadores = modPortarisClientGlobal::PreencherCombo(
        *cboOperadores, contexto.Conexao(), modOperador::FonteOperadoresLiberacao(), false);
    if (!operadores.ok())
        MostrarErroBanco(operadores);
    SelecionarAoFocar(mskInicio);
    SelecionarAoFocar(mskFim);
    Abrir(kTituloZonas, QSize(640, 480));
}

void frmCadZonasDeTempo::BloquearCampos(bool bloquear)
{
    Vinculos.Habilitar(!bloquear);
    // Disabling the whole frame locks both grids, their buttons and the interval editor together.
    fraPrincipal->setEnabled(!bloquear);
}

void frmCadZonasDeTempo::Incluir()
{
    // The controls still hold the last interval edited, so they are emptied before the editor
    // opens for a new one.
    mskInicio->clear();
    mskFim->clear();
    for (auto *c : chkDias)
        c->setChecked(false);
    Edicao().Incluir(mskInicio);
}

void frmCadZonasDeTempo::EditarFaixa()
{
    const auto linha = Edicao().Filho();
    if (!linha)
        return;
    const FaixaZona f = m_cadastro.Faixa(*linha);
    // Without an AM/PM mark in the format, hh counts from 00 to 23: half past six in the evening
    // shows as "18:30".
    mskInicio->setText(f.inicio.toString(QStringLiteral("hh:mm")));
    mskFim->setText(f.fim.toString(QStringLiteral("hh:mm")));
    for (int i = 0; i < 8; ++i)
        chkDias[i]->setChecked(f.dias[static_cast<size_t>(i)]);
    Edicao().Editar(*linha, mskInicio);
}

void frmCadZonasDeTempo::Ok()
{
    std::array<bool, 8> dias {};
    for (int i = 0; i < 8; ++i)
        dias[static_cast<size_t>(i)] = chkDias[i]->isChecked();
    const qint32 recusa = m_cadastro.ConfirmarFaixa(
        Edicao().LinhaEditada(), mskInicio->displayText(), mskFim->displayText(), dias);
    // This number must match the one ConfirmarFaixa returns for a refusal that concerns the end
    // time; the other refusals send the focus to the start.
    if (recusa == 2228)
        mskFim->setFocus();
    else if (recusa != 0)
        mskInicio->setFocus();
    if (recusa != 0)
        return;
    Edicao().Concluir();
}

void frmCadZonasDeTempo::ExcluirFaixa()
{
    const auto linha = Edicao().Filho();
    if (!linha)
        return;
    // With intervals in rows 0 to 2, deleting row 1 leaves the former row 2 selected as row 1;
    // deleting row 2 selects the insertion row.
    m_cadastro.ExcluirFaixa(*linha);
    // The same row number: the next interval, or the insertion row.
    Edicao().Selecionar(*linha);
}

void frmCadZonasDeTempo::IncluirOperador()
{
    const bool escolhido = cboOperadores->currentIndex() >= 0;
    (void)m_cadastro.IncluirOperador(
        escolhido ? std::optional<qint32>(cboOperadores->currentData().toInt()) : std::nullopt,
        cboOperadores->currentText());
}

void frmCadZonasDeTempo::ExcluirOperador()
{
    m_cadastro.ExcluirOperador(LinhaSelecionada(*grdOperadores));
}
