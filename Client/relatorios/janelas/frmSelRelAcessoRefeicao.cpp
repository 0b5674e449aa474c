/*
 * Builds the dialog that picks meal locations and a period, and sends that choice either to the
 * report preview or to the Excel export. The constructor lays out the widgets, fills the location
 * list from the database, sets the default period and then connects the signals. Both routes pass
 * through ConferirPeriodo() and take their data from Escolha(), which reads the widgets afresh on
 * each call.
 */
#include "frmSelRelAcessoRefeicao.h"

#include "ApoioCadastro.h"
#include "BotaoExportarExcel.h"
#include "ListaComTodosQt.h"
#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using modInternacional::CarregarTexto;

frmSelRelAcessoRefeicao::frmSelRelAcessoRefeicao(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaRelatorio(QStringLiteral("frmSelRelAcessoRefeicao"), CarregarTexto(13580),
        Moldura::Dialogo, dados, apresentacao, parent)
{
    m_aoMostrar = AoMostrar::Fechar;
    auto *coluna = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    coluna->addLayout(topo);

    auto *esquerda = new QVBoxLayout;
    fraLista = new QGroupBox(CarregarTexto(4402), this);
    fraLista->setObjectName(QStringLiteral("fraLista"));
    auto *lista = new QVBoxLayout(fraLista);
    // The space key ticks an entry as a click does.
    lstLocais = new ListaComTodosQt(false, fraLista);
    lstLocais->setObjectName(QStringLiteral("lstLocais"));
    lstLocais->setMinimumSize(260, 150);
    lista->addWidget(lstLocais);
    esquerda->addWidget(fraLista, 1);

    const QuadroPeriodo periodo
        = Periodo(QuadroPeriodo(this, QStringLiteral("fraPeriodo"), 4602, 4603, 4604));
    fraPeriodo = periodo.quadro;
    lblInicio = periodo.rotuloInicio;
    lblFim = periodo.rotuloFim;
    esquerda->addWidget(fraPeriodo);
    topo->addLayout(esquerda, 1);

    auto *botoes = new QVBoxLayout;
    const BotoesSelecao b = Botoes(BotoesSelecao(this, botoes, QStringLiteral("cmdOk")));
    cmdOk = b.ok;
    cmdCancelar = b.cancelar;
    // No location is ticked yet; the contagemMudou handler below turns OK on with the first tick
    // and off again when the count returns to 0.
    cmdOk->setEnabled(false);
    m_exportar = std::make_unique<BotaoExportarExcel>(this, botoes, coluna);
    btnExportarExcel = m_exportar->btnExportarExcel;
    pgbExportarXLS = m_exportar->pgbExportarXLS;
    botoes->addStretch(1);
    topo->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    QList<ListaComTodos::Entrada> entradas;
    const auto erro = RelatoriosRefeicoes::Locais(dados.Conexao(), entradas);
    // The list is filled before the error is looked at, so after a failed query the dialog still
    // opens, with whatever entries were read.
    lstLocais->Preencher(CarregarTexto(4607), entradas);
    if (!erro.ok())
        MostrarErroBanco(erro);
    DefinirPeriodo(PeriodoRelatorio::InicioDoMes(agora),
        PeriodoRelatorio::Limite(agora, PeriodoRelatorio::Precisao::Minuto));

    connect(lstLocais, &ListaComTodosQt::contagemMudou, this, [this](int contagem) {
        cmdOk->setEnabled(contagem > 0);
        btnExportarExcel->setEnabled(contagem > 0);
    });
    // The period check and the export's query are handed over as callables, so they read the
    // choices on screen when Exportar calls them, not those present when the dialog was built.
    connect(btnExportarExcel, &QPushButton::clicked, this, [this] {
        m_exportar->Exportar(
            m_dados.Conexao(), [this] { return ConferirPeriodo(); },
            [this] {
                return RelatoriosRefeicoes::Exportacao(Escolha(), m_dados.Conexao().dialeto());
            });
    });
}

// Defined here because the unique_ptr needs the complete BotaoExportarExcel to delete it, and the
// header only forward declares that class.
frmSelRelAcessoRefeicao::~frmSelRelAcessoRefeicao() = default;

RelatoriosRefeicoes::Escolha frmSelRelAcessoRefeicao::Escolha() const
{
    return { lstLocais->Modelo().Chaves(), dtpInicio->Valor(), dtpFim->Valor() };
}

// On a refusal it shows the message itself and moves the focus to the start of the period; callers
// only have to stop when it returns false.
bool frmSelRelAcessoRefeicao::ConferirPeriodo()
{
    if (!RelatoriosRefeicoes::PeriodoInvalido(Escolha()))
        return true;
    (void)modGlobal::ExibirMensagem(
        CarregarTexto(4605), modGlobal::vbCritical, std::nullopt, CarregarTexto(1), -1);
    dtpInicio->setFocus();
    return false;
}

// Only the period is checked: OK is disabled while no location is ticked.
void frmSelRelAcessoRefeicao::Confirmar()
{
    if (!ConferirPeriodo())
        return;
    Executar(RelatoriosRefeicoes::Pedido(Escolha(), m_dados.Conexao().dialeto()));
}
