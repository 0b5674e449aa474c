/*
 * Builds the dialog that selects companies and access kinds for the employee list, and feeds the
 * same selection to two outputs. The constructor creates the widgets, connects the two output
 * buttons to the list's count, then loads the companies and ticks them. Both the report, through
 * Confirmar, and the Excel export pass ConferirTipos first and take their data from Escolha.
 */
#include "frmSelRelatorioListaDeFuncionario.h"

#include "ApoioCadastro.h"
#include "BotaoExportarExcel.h"
#include "ListaComTodosQt.h"
#include "RelatoriosFuncionariosDepartamento.h"

#include <shared/modInternacional.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using modInternacional::CarregarTexto;

frmSelRelatorioListaDeFuncionario::frmSelRelatorioListaDeFuncionario(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime & /*agora*/, QWidget *parent)
    : JanelaRelatorio(QStringLiteral("frmSelRelatorioListaDeFuncionario"), CarregarTexto(13714),
        Moldura::Padrao, dados, apresentacao, parent)
{
    auto *coluna = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    coluna->addLayout(topo, 1);

    fraLista = new QGroupBox(CarregarTexto(4005), this);
    fraLista->setObjectName(QStringLiteral("fraLista"));
    auto *lista = new QVBoxLayout(fraLista);
    lstEmpresas = new ListaComTodosQt(true, fraLista);
    lstEmpresas->setObjectName(QStringLiteral("lstEmpresas"));
    lstEmpresas->setMinimumSize(260, 160);
    lista->addWidget(lstEmpresas);
    topo->addWidget(fraLista, 1);

    auto *lado = new QVBoxLayout;
    fraAcesso = new QGroupBox(CarregarTexto(13715), this);
    fraAcesso->setObjectName(QStringLiteral("fraAcesso"));
    auto *tipos = new QVBoxLayout(fraAcesso);
    // Creates one access kind's check box inside fraAcesso; check boxes are not exclusive, so
    // several kinds can be combined.
    const auto caixa = [&](const char *nome, qint32 texto) {
        auto *c = new QCheckBox(CarregarTexto(texto), fraAcesso);
        c->setObjectName(QString::fromLatin1(nome));
        tipos->addWidget(c);
        return c;
    };
    chkControlado = caixa("chkControlado", 13716);
    chkControladoPorPeriodo = caixa("chkControladoPorPeriodo", 13717);
    chkBloqueado = caixa("chkBloqueado", 13718);
    chkBloqueadoPorPeriodo = caixa("chkBloqueadoPorPeriodo", 13719);
    lado->addWidget(fraAcesso);
    const BotoesSelecao b = Botoes(BotoesSelecao(this, lado, QStringLiteral("cmdOk")));
    cmdOk = b.ok;
    cmdCancelar = b.cancelar;
    // With nothing ticked yet there is nothing to report on; the count of ticked entries enables
    // the button later.
    cmdOk->setEnabled(false);
    m_exportar = std::make_unique<BotaoExportarExcel>(this, lado, coluna);
    // The button and the progress bar come from m_exportar; these fields are shortcuts to them and
    // must be set before the connections below use the button.
    btnExportarExcel = m_exportar->btnExportarExcel;
    pgbExportarXLS = m_exportar->pgbExportarXLS;
    lado->addStretch(1);
    topo->addLayout(lado);

    // Both outputs need at least one company, so they are switched together whenever the count
    // changes.
    connect(lstEmpresas, &ListaComTodosQt::contagemMudou, this, [this](int contagem) {
        cmdOk->setEnabled(contagem > 0);
        btnExportarExcel->setEnabled(contagem > 0);
    });
    // The check and the request are passed as callbacks, so the selection is read when the export
    // calls them, not when the dialog is built.
    connect(btnExportarExcel, &QPushButton::clicked, this, [this] {
        m_exportar->Exportar(
            m_dados.Conexao(), [this] { return ConferirTipos(); },
            [this] { return RelatoriosListaFuncionarios::Exportacao(Escolha()); });
    });

    QList<ListaComTodos::Entrada> entradas;
    const auto erro = RelatoriosFuncionariosDepartamento::Empresas(dados.Conexao(), entradas);
    // The list is filled even after a failed query, with whatever entries hold, and the error is
    // shown afterwards.
    lstEmpresas->Preencher(CarregarTexto(4607), entradas);
    if (!erro.ok())
        MostrarErroBanco(erro);
    // Every company ticked, through the "Todos" rules, which enable OK.
    if (lstEmpresas->Modelo().Quantidade() >= 2) {
        lstEmpresas->Modelo().DefinirAtual(0);
        (void)lstEmpresas->Modelo().Marcar(0, true);
        // The ticks were set on the model directly, so the widget is brought in line with it and
        // both buttons are updated by hand from the model's count.
        lstEmpresas->Espelhar();
        cmdOk->setEnabled(lstEmpresas->Modelo().Contagem() > 0);
        btnExportarExcel->setEnabled(cmdOk->isEnabled());
    }
}

// Defined here, where BotaoExportarExcel is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
frmSelRelatorioListaDeFuncionario::~frmSelRelatorioListaDeFuncionario() = default;

RelatoriosListaFuncionarios::Escolha frmSelRelatorioListaDeFuncionario::Escolha() const
{
    RelatoriosListaFuncionarios::Escolha e;
    e.empresas = lstEmpresas->Modelo().Chaves();
    e.tipos.controlado = chkControlado->isChecked();
    e.tipos.controladoPorPeriodo = chkControladoPorPeriodo->isChecked();
    e.tipos.bloqueado = chkBloqueado->isChecked();
    e.tipos.bloqueadoPorPeriodo = chkBloqueadoPorPeriodo->isChecked();
    return e;
}

bool frmSelRelatorioListaDeFuncionario::ConferirTipos()
{
    // Zero means the selection is accepted; another value is the number handed on to Recusar.
    const qint32 recusa = RelatoriosListaFuncionarios::Recusa(Escolha());
    if (recusa == 0)
        return true;
    Recusar(recusa);
    return false;
}

void frmSelRelatorioListaDeFuncionario::Confirmar()
{
    if (ConferirTipos())
        Executar(RelatoriosListaFuncionarios::Pedido(Escolha()));
}
