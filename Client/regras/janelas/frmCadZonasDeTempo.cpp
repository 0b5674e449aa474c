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
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloZonas = 2201;
constexpr qint32 kDescricaoZonas = 2202;
constexpr qint32 kInicioZonas = 2203;
constexpr qint32 kFimZonas = 2204;
constexpr qint32 kPrimeiroDia = 2205; // 2205 "Segunda-feira" to 2212 "Feriados"
constexpr qint32 kOperadoresZonas = 2213;

QLineEdit *CaixaHora(QWidget *pai, const char *nome)
{
    auto *c = CriarControle<QLineEdit>(pai, QString::fromLatin1(nome));
    c->setInputMask(QStringLiteral("99:99;_"));
    return c;
}

} // namespace

frmCadZonasDeTempo::frmCadZonasDeTempo(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
{
    setObjectName(QStringLiteral("frmCadZonasDeTempo"));
    modInternacional::DefinirTag(*this, kTituloZonas);
    CriarDescricao(fraPrincipal, kDescricaoZonas, lblDescricao, txtDescricao);
    grdZT = CriarControle<QTableView>(fraPrincipal, QStringLiteral("grdZT"));
    PrepararGrade(*grdZT, m_cadastro.Faixas());
    CriarBotoesGrade(fraPrincipal, cmdIncluir, cmdEditar, cmdExcluir);
    montarEditor();
    montarOperadores();

    auto *botoes = new QVBoxLayout;
    for (auto *b : { cmdIncluir, cmdEditar, cmdExcluir })
        botoes->addWidget(b);
    botoes->addWidget(fraEditaZT);
    botoes->addStretch();
    auto *grade = new QGridLayout(fraPrincipal);
    grade->addWidget(lblDescricao, 0, 0);
    grade->addWidget(txtDescricao, 0, 1);
    grade->addWidget(grdZT, 1, 0, 1, 2);
    grade->addLayout(botoes, 1, 2);
    grade->addWidget(fraOperadores, 2, 0, 1, 3);
    // The grid takes the width the window has beyond its controls.
    grade->setColumnStretch(1, 1);

    EditarNaGrade(*grdZT, m_cadastro.Faixas(), *cmdIncluir, *cmdEditar, *cmdExcluir, *fraEditaZT,
        *cmdOk, *cmdCancelar);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmCadZonasDeTempo::Incluir);
    connect(cmdEditar, &QPushButton::clicked, this, &frmCadZonasDeTempo::EditarFaixa);
    connect(cmdExcluir, &QPushButton::clicked, this, &frmCadZonasDeTempo::ExcluirFaixa);

    const auto operadores = modPortarisClientGlobal::PreencherCombo(
        *cboOperadores, contexto.Conexao(), modOperador::FonteOperadoresLiberacao(), false);
    if (!operadores.ok())
        MostrarErroBanco(operadores);
    SelecionarAoFocar(mskInicio);
    SelecionarAoFocar(mskFim);
    Abrir(kTituloZonas, QSize(640, 480));
}

void frmCadZonasDeTempo::montarEditor()
{
    fraEditaZT = CriarControle<QFrame>(fraPrincipal, QStringLiteral("fraEditaZT"));
    lblInicio = CriarControle<QLabel>(fraEditaZT, QStringLiteral("lblInicio"), kInicioZonas);
    mskInicio = CaixaHora(fraEditaZT, "mskInicio");
    lblFim = CriarControle<QLabel>(fraEditaZT, QStringLiteral("lblFim"), kFimZonas);
    mskFim = CaixaHora(fraEditaZT, "mskFim");
    auto *editor = new QGridLayout(fraEditaZT);
    editor->addWidget(lblInicio, 0, 0);
    editor->addWidget(mskInicio, 0, 1);
    editor->addWidget(lblFim, 1, 0);
    editor->addWidget(mskFim, 1, 1);
    for (int i = 0; i < 8; ++i) {
        chkDias[i] = CriarControle<QCheckBox>(
            fraEditaZT, QStringLiteral("chkDias%1").arg(i), kPrimeiroDia + i);
        editor->addWidget(chkDias[i], 2 + i, 0, 1, 2);
    }
    cmdOk = CriarControle<QPushButton>(fraEditaZT, QStringLiteral("cmdOk"), kOk);
    cmdCancelar = CriarControle<QPushButton>(fraEditaZT, QStringLiteral("cmdCancelar"), kCancelar);
    editor->addWidget(cmdOk, 10, 0);
    editor->addWidget(cmdCancelar, 10, 1);
    // The window opens tall and wide enough for the editor, which shows
    // only while an interval is edited: its room is kept while it is hidden.
    QSizePolicy politica = fraEditaZT->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    politica.setVerticalPolicy(QSizePolicy::Minimum);
    fraEditaZT->setSizePolicy(politica);
    connect(cmdOk, &QPushButton::clicked, this, &frmCadZonasDeTempo::Ok);
}

void frmCadZonasDeTempo::montarOperadores()
{
    fraOperadores
        = CriarControle<QGroupBox>(fraPrincipal, QStringLiteral("fraOperadores"), kOperadoresZonas);
    grdOperadores = CriarControle<QTableView>(fraOperadores, QStringLiteral("grdOperadores"));
    PrepararGrade(*grdOperadores, m_cadastro.Operadores());
    cboOperadores = CriarControle<QComboBox>(fraOperadores, QStringLiteral("cboOperadores"));
    cmdIncluirOP
        = CriarControle<QPushButton>(fraOperadores, QStringLiteral("cmdIncluirOP"), kIncluir);
    cmdExcluirOP
        = CriarControle<QPushButton>(fraOperadores, QStringLiteral("cmdExcluirOP"), kExcluir);
    auto *grade = new QGridLayout(fraOperadores);
    grade->addWidget(grdOperadores, 0, 0, 3, 1);
    grade->addWidget(cboOperadores, 0, 1);
    grade->addWidget(cmdIncluirOP, 1, 1);
    grade->addWidget(cmdExcluirOP, 2, 1);
    connect(cmdIncluirOP, &QPushButton::clicked, this, &frmCadZonasDeTempo::IncluirOperador);
    connect(cmdExcluirOP, &QPushButton::clicked, this, &frmCadZonasDeTempo::ExcluirOperador);
}

void frmCadZonasDeTempo::BloquearCampos(bool bloquear)
{
    Vinculos.Habilitar(!bloquear);
    fraPrincipal->setEnabled(!bloquear);
}

void frmCadZonasDeTempo::Incluir()
{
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
