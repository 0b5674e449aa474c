#include "frmSelRelAcessoRefeicao.h"

#include "ApoioCadastro.h"
#include "BotaoExportarExcel.h"
#include "BotoesSelecao.h"
#include "ListaComTodosQt.h"
#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using modInternacional::CarregarTexto;

frmSelRelAcessoRefeicao::frmSelRelAcessoRefeicao(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setObjectName(QStringLiteral("frmSelRelAcessoRefeicao"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(CarregarTexto(13580));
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

    fraPeriodo = new QGroupBox(CarregarTexto(4602), this);
    fraPeriodo->setObjectName(QStringLiteral("fraPeriodo"));
    auto *periodo = new QGridLayout(fraPeriodo);
    lblInicio = new QLabel(CarregarTexto(4603), fraPeriodo);
    lblFim = new QLabel(CarregarTexto(4604), fraPeriodo);
    dtpInicio = new SeletorDataHora(fraPeriodo);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    dtpFim = new SeletorDataHora(fraPeriodo);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    periodo->addWidget(lblInicio, 0, 0);
    periodo->addWidget(dtpInicio, 0, 1);
    periodo->addWidget(lblFim, 1, 0);
    periodo->addWidget(dtpFim, 1, 1);
    esquerda->addWidget(fraPeriodo);
    topo->addLayout(esquerda, 1);

    auto *botoes = new QVBoxLayout;
    const BotoesSelecao b(this, botoes, QStringLiteral("cmdOk"));
    cmdOk = b.ok;
    cmdCancelar = b.cancelar;
    cmdOk->setEnabled(false);
    m_exportar = std::make_unique<BotaoExportarExcel>(this, botoes, coluna);
    btnExportarExcel = m_exportar->btnExportarExcel;
    pgbExportarXLS = m_exportar->pgbExportarXLS;
    botoes->addStretch(1);
    topo->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    QList<ListaComTodos::Entrada> entradas;
    const auto erro = RelatoriosRefeicoes::Locais(dados.Conexao(), entradas);
    lstLocais->Preencher(CarregarTexto(4607), entradas);
    if (!erro.ok())
        MostrarErroBanco(erro);
    dtpInicio->DefinirValor(PeriodoRelatorio::InicioDoMes(agora));
    dtpFim->DefinirValor(PeriodoRelatorio::Limite(agora, PeriodoRelatorio::Precisao::Minuto));

    connect(lstLocais, &ListaComTodosQt::contagemMudou, this, [this](int contagem) {
        cmdOk->setEnabled(contagem > 0);
        btnExportarExcel->setEnabled(contagem > 0);
    });
    connect(cmdOk, &QPushButton::clicked, this, &frmSelRelAcessoRefeicao::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExportarExcel, &QPushButton::clicked, this, [this] {
        m_exportar->Exportar(
            m_dados.Conexao(), [this] { return ConferirPeriodo(); },
            [this] {
                return RelatoriosRefeicoes::Exportacao(Escolha(), m_dados.Conexao().dialeto());
            });
    });
}

frmSelRelAcessoRefeicao::~frmSelRelAcessoRefeicao() = default;

RelatoriosRefeicoes::Escolha frmSelRelAcessoRefeicao::Escolha() const
{
    return { lstLocais->Modelo().Chaves(), dtpInicio->Valor(), dtpFim->Valor() };
}

bool frmSelRelAcessoRefeicao::ConferirPeriodo()
{
    if (!RelatoriosRefeicoes::PeriodoInvalido(Escolha()))
        return true;
    (void)modGlobal::ExibirMensagem(
        CarregarTexto(4605), modGlobal::vbCritical, std::nullopt, CarregarTexto(1), -1);
    dtpInicio->setFocus();
    return false;
}

void frmSelRelAcessoRefeicao::cmdOk_Click()
{
    cmdOk->setFocus();
    if (!ConferirPeriodo())
        return;
    const auto desfecho = ExecutarRelatorio(m_dados,
        RelatoriosRefeicoes::Pedido(Escolha(), m_dados.Conexao().dialeto()), m_apresentacao,
        QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        close();
}
