#include "frmSelEstatistica.h"

#include "ListaComTodosQt.h"
#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmSelEstatistica::frmSelEstatistica(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
    const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setObjectName(QStringLiteral("frmSelEstatistica"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    // This dialog was never translated: its words are Portuguese in every
    // language.
    setWindowTitle(QStringLiteral("Relatório de estatística de acessos"));
    auto *coluna = new QVBoxLayout(this);
    const auto lista = [&](const QString &titulo, const char *nome, QGroupBox *&quadro) {
        quadro = new QGroupBox(titulo, this);
        auto *l = new ListaComTodosQt(true, quadro);
        l->setObjectName(QLatin1String(nome));
        l->setMinimumSize(320, 140);
        (new QVBoxLayout(quadro))->addWidget(l);
        coluna->addWidget(quadro);
        return l;
    };
    lstVisitantes = lista(QStringLiteral("Visitantes"), "lstVisitantes", Frame1);
    lstVisitados = lista(QStringLiteral("Visitados"), "lstVisitados", Frame2);

    Frame3 = new QGroupBox(QStringLiteral("Período"), this);
    auto *periodo = new QGridLayout(Frame3);
    Label2 = new QLabel(QStringLiteral("Início:"), Frame3);
    dtpInicio = new SeletorDataHora(Frame3);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    Label3 = new QLabel(QStringLiteral("Fim:"), Frame3);
    dtpFim = new SeletorDataHora(Frame3);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    periodo->addWidget(Label2, 0, 0);
    periodo->addWidget(dtpInicio, 0, 1);
    periodo->addWidget(Label3, 1, 0);
    periodo->addWidget(dtpFim, 1, 1);
    coluna->addWidget(Frame3);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setEnabled(false);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);
    coluna->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const auto habilitar = [this] {
        cmdOK->setEnabled(
            lstVisitantes->Modelo().Contagem() > 0 || lstVisitados->Modelo().Contagem() > 0);
    };
    connect(lstVisitantes, &ListaComTodosQt::contagemMudou, this, habilitar);
    connect(lstVisitados, &ListaComTodosQt::contagemMudou, this, habilitar);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelEstatistica::cmdOK_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // A list that fails ends the load: the period is not preset.
    if (!CarregarListas())
        return;
    dtpInicio->DefinirValor(PeriodoRelatorio::InicioDoMes(agora));
    dtpFim->DefinirValor(PeriodoRelatorio::Limite(agora, PeriodoRelatorio::Precisao::Minuto));
}

RelatoriosVisitas::EscolhaAmbos frmSelEstatistica::Escolha() const
{
    return { lstVisitantes->Modelo().Chaves(), lstVisitados->Modelo().Chaves(), dtpInicio->Valor(),
        dtpFim->Valor() };
}

bool frmSelEstatistica::CarregarListas()
{
    using RelatoriosVisitas::Tipo;
    for (auto [tipo, lista] : { std::pair { Tipo::Visitante, lstVisitantes },
             std::pair { Tipo::Visitado, lstVisitados } }) {
        QList<ListaComTodos::Entrada> entradas;
        const auto erro = RelatoriosVisitas::Pessoas(m_dados.Conexao(), tipo, entradas);
        lista->Preencher(QStringLiteral("Todos"), entradas);
        if (!erro.ok()) {
            modGlobal::ExibirMensagem(
                QStringLiteral("Ocorreu um erro durante o carregamento das listas. Existem "
                               "muitas pessoas cadastradas.\r\n\r\n")
                    + erro.mensagem,
                modGlobal::vbCritical, std::nullopt, QStringLiteral("Portaris"), -1);
            return false;
        }
    }
    return true;
}

void frmSelEstatistica::cmdOK_Click()
{
    cmdOK->setFocus();
    const RelatoriosVisitas::EscolhaAmbos e = Escolha();
    if (e.fim < e.inicio) {
        modGlobal::ExibirMensagem(QStringLiteral("Período inválido!"), modGlobal::vbCritical,
            std::nullopt, QStringLiteral("Portaris"), -1);
        dtpInicio->setFocus();
        return;
    }
    const auto desfecho = ExecutarRelatorio(
        m_dados, RelatoriosVisitas::PedidoAmbos(e), m_apresentacao, QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
