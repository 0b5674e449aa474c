/*
 * Builds the access count dialog and turns its widgets into a ContagemPorLocal::Escolha. The
 * report kind drives the search panel: a click on a radio button goes through optRel_Click, which
 * applies the kind to the panel's model and then refreshes the panel. The box for all locations
 * clears and locks the location list. On OK, Confirmar reads the choice once, lets
 * ContagemPorLocal::Conferir judge it, and either runs the report or shows the refusal with the
 * focus on the field concerned.
 */
#include "frmSelRelAcessosPorLocal.h"

#include "ApoioCadastro.h"
#include "PainelProcuraQt.h"
#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modInternacional.h>
#include <shared/modPortarisClientGlobal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using ContagemPorLocal::TipoRelatorio;

frmSelRelAcessosPorLocal::frmSelRelAcessosPorLocal(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaRelatorio(QStringLiteral("frmSelRelAcessosPorLocal"),
        modInternacional::CarregarTexto(4401), Moldura::Dialogo, dados, apresentacao, parent)
{
    auto *coluna = new QVBoxLayout(this);
    MontarLocais(coluna);

    painel = new PainelProcuraQt(PerfilPainelProcura::AcessosPorLocal(), &dados.Conexao(), this);
    // Points at the frame inside the panel, not at a new one. The object name set next tells it
    // apart from this dialog's own Frame1, and optRel_Click changes the frame's title through this
    // pointer.
    fraAgrupamento = painel->Frame1;
    fraAgrupamento->setObjectName(QStringLiteral("fraAgrupamento"));
    coluna->addWidget(painel, 1);

    auto *base = new QHBoxLayout;
    const QuadroPeriodo periodo = Periodo(QuadroPeriodo(
        this, QStringLiteral("Frame4"), 4419, 4420, 4421, QuadroPeriodo::Disposicao::Linha));
    Frame4 = periodo.quadro;
    Label2 = periodo.rotuloInicio;
    Label3 = periodo.rotuloFim;
    base->addWidget(Frame4, 1);
    MontarTipos(base);
    const BotoesSelecao b = BotoesDaProcura(base);
    cmdOK = b.ok;
    cmdCancelar = b.cancelar;
    coluna->addLayout(base);

    // The locations as they are now, sorted by name, none chosen.
    const auto erro = modPortarisClientGlobal::PreencherCombo(*cboLocais, dados.Conexao(),
        { "LocaisDeAcesso", "Descricao", "COD_LOCAL", nullptr, {} }, true);
    // A combo box selects its first entry when it is filled, so the selection is cleared here.
    // Escolha() takes an index of -1 to mean that no location was chosen.
    cboLocais->setCurrentIndex(-1);
    if (!erro.ok())
        MostrarErroBanco(erro);
    DefinirPeriodo(PeriodoRelatorio::InicioDoDia(agora), PeriodoRelatorio::FimDoMinuto(agora));

    connect(
        chkTodosLocais, &QCheckBox::toggled, this, &frmSelRelAcessosPorLocal::chkTodosLocais_Click);
    // The clicked signal comes from the operator's action and not from setChecked, so the initial
    // choice made in MontarTipos does not run optRel_Click. The panel starts as its profile sets
    // it up.
    connect(optRelSintetico, &QRadioButton::clicked, this,
        [this] { optRel_Click(TipoRelatorio::Sintetico); });
    connect(optRelAnalitico, &QRadioButton::clicked, this,
        [this] { optRel_Click(TipoRelatorio::Analitico); });
    connect(optRelAnaliticoComTotais, &QRadioButton::clicked, this,
        [this] { optRel_Click(TipoRelatorio::AnaliticoComTotais); });
}

// Creates the location row at the top. The list stays empty here; the constructor fills it after
// the whole dialog is laid out.
void frmSelRelAcessosPorLocal::MontarLocais(QVBoxLayout *coluna)
{
    Frame1 = new QGroupBox(modInternacional::CarregarTexto(4402), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *locais = new QHBoxLayout(Frame1);
    Label1 = new QLabel(modInternacional::CarregarTexto(4403), Frame1);
    cboLocais = new QComboBox(Frame1);
    cboLocais->setObjectName(QStringLiteral("cboLocais"));
    cboLocais->setMinimumWidth(260);
    chkTodosLocais = new QCheckBox(modInternacional::CarregarTexto(4404), Frame1);
    chkTodosLocais->setObjectName(QStringLiteral("chkTodosLocais"));
    locais->addWidget(Label1);
    locais->addWidget(cboLocais, 1);
    locais->addWidget(chkTodosLocais);
    coluna->addWidget(Frame1);
}

void frmSelRelAcessosPorLocal::MontarTipos(QHBoxLayout *base)
{
    Frame5 = new QGroupBox(this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto *tipos = new QVBoxLayout(Frame5);
    optRelSintetico = new QRadioButton(modInternacional::CarregarTexto(4423), Frame5);
    optRelSintetico->setObjectName(QStringLiteral("optRelSintetico"));
    optRelAnalitico = new QRadioButton(modInternacional::CarregarTexto(4422), Frame5);
    optRelAnalitico->setObjectName(QStringLiteral("optRelAnalitico"));
    optRelAnaliticoComTotais = new QRadioButton(modInternacional::CarregarTexto(4438), Frame5);
    optRelAnaliticoComTotais->setObjectName(QStringLiteral("optRelAnaliticoComTotais"));
    tipos->addWidget(optRelSintetico);
    tipos->addWidget(optRelAnalitico);
    tipos->addWidget(optRelAnaliticoComTotais);
    // One button has to be checked from the start: buttons in the same frame exclude each other,
    // so from then on exactly one is checked, and Escolha() relies on that.
    optRelSintetico->setChecked(true);
    base->addWidget(Frame5);
}

ContagemPorLocal::Escolha frmSelRelAcessosPorLocal::Escolha() const
{
    ContagemPorLocal::Escolha e;
    e.todosLocais = chkTodosLocais->isChecked();
    // With no location selected, e.local keeps its default value, and telling whether that is
    // acceptable is left to ContagemPorLocal::Conferir.
    if (cboLocais->currentIndex() >= 0)
        e.local = cboLocais->currentData().toInt();
    e.tipoSelecao = painel->Modelo().TipoSelecao();
    e.chaves = painel->Modelo().Chaves();
    e.inicio = dtpInicio->Valor();
    e.fim = dtpFim->Valor();
    // Only two buttons are tested; when neither is checked, the third one must be.
    e.relatorio = optRelSintetico->isChecked() ? TipoRelatorio::Sintetico
        : optRelAnalitico->isChecked()         ? TipoRelatorio::Analitico
                                               : TipoRelatorio::AnaliticoComTotais;
    return e;
}

// The selection is cleared on ticking and on unticking alike. With the third location chosen,
// ticking the box leaves index -1 and a disabled list; unticking it enables the list but the index
// stays -1, so the location has to be picked again.
void frmSelRelAcessosPorLocal::chkTodosLocais_Click(bool marcado)
{
    cboLocais->setCurrentIndex(-1);
    cboLocais->setEnabled(!marcado);
}

// EscolherRelatorio receives the panel's model along with the new kind and gives back the text id
// for the frame's title. Atualizar must come after it, so that the panel shows the model as that
// call left it.
void frmSelRelAcessosPorLocal::optRel_Click(TipoRelatorio relatorio)
{
    fraAgrupamento->setTitle(modInternacional::CarregarTexto(
        ContagemPorLocal::EscolherRelatorio(painel->Modelo(), relatorio)));
    painel->Atualizar();
}

void frmSelRelAcessosPorLocal::Confirmar()
{
    const ContagemPorLocal::Escolha escolha = Escolha();
    const auto recusa = ContagemPorLocal::Conferir(escolha);
    if (recusa == ContagemPorLocal::Recusa::Nenhuma) {
        Executar(ContagemPorLocal::Pedido(escolha));
        return;
    }
    // A missing location sends the focus to the location list and a refused period to its start.
    // Any other refusal passes a null pointer, as no single field of this dialog is at fault.
    QWidget *foco = recusa == ContagemPorLocal::Recusa::SemLocal ? static_cast<QWidget *>(cboLocais)
        : recusa == ContagemPorLocal::Recusa::PeriodoInvalido    ? dtpInicio
                                                                 : nullptr;
    Recusar(ContagemPorLocal::TextoRecusa(recusa), foco);
}
