#include "JanelaLocais.h"

#include "ListaComTodosQt.h"
#include "PeriodoRelatorio.h"
#include "RelatoriosLocais.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

JanelaLocais::JanelaLocais(Configuracao configuracao, PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_configuracao(std::move(configuracao))
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    const Configuracao &c = m_configuracao;
    setObjectName(c.nome);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(modInternacional::CarregarTexto(c.caption));
    auto *coluna = new QVBoxLayout(this);
    if (c.lista) {
        fraLista = new QGroupBox(modInternacional::CarregarTexto(4402), this);
        fraLista->setObjectName(QStringLiteral("fraLista"));
        auto *l = new QVBoxLayout(fraLista);
        lstLocais = new ListaComTodosQt(true, fraLista);
        lstLocais->setObjectName(QStringLiteral("lstLocais"));
        lstLocais->setMinimumSize(320, 220);
        l->addWidget(lstLocais);
        coluna->addWidget(fraLista, 1);
        QList<ListaComTodos::Entrada> locais;
        auto rs = dados.Conexao().consultar(
            QStringLiteral("SELECT COD_LOCAL, Descricao FROM LocaisDeAcesso ORDER BY Descricao"));
        if (!rs.ok()) {
            modGlobal::CaixaMensagem().Mostrar(
                { modInternacional::CarregarTexto(3612) + u' ' + rs.erro().mensagem,
                    modGlobal::vbCritical, modInternacional::CarregarTexto(1), {}, -1 });
        }
        for (rs.primeiro(); !rs.eof(); rs.proximo())
            locais.append({ rs.texto(QStringLiteral("Descricao")),
                static_cast<qint32>(rs.inteiro(QStringLiteral("COD_LOCAL"))) });
        lstLocais->Preencher(modInternacional::CarregarTexto(4607), locais);
        // "Todos" ticked as the dialog opens ticks every location, as its
        // tick does later: the list never shows "Todos" over unticked
        // locations, and OK reports on what is shown.
        if (c.todosAoAbrir && lstLocais->Modelo().Quantidade() >= 2) {
            lstLocais->Modelo().DefinirAtual(0);
            (void)lstLocais->Modelo().Marcar(0, true);
            lstLocais->Espelhar();
        }
    }
    const bool inativos = c.periodo == Periodo::DoDia;
    if (c.periodo != Periodo::Nenhum) {
        fraPeriodo = new QGroupBox(modInternacional::CarregarTexto(inativos ? 4202 : 4602), this);
        fraPeriodo->setObjectName(QStringLiteral("fraPeriodo"));
        auto *p = new QHBoxLayout(fraPeriodo);
        dtpInicio = new SeletorDataHora(fraPeriodo);
        dtpInicio->setObjectName(
            inativos ? QStringLiteral("dtpDataInicial") : QStringLiteral("dtpInicio"));
        dtpFim = new SeletorDataHora(fraPeriodo);
        dtpFim->setObjectName(inativos ? QStringLiteral("dtpDataFinal") : QStringLiteral("dtpFim"));
        lblFim = new QLabel(
            inativos ? QStringLiteral("a") : modInternacional::CarregarTexto(4604), fraPeriodo);
        if (!inativos) {
            lblInicio = new QLabel(modInternacional::CarregarTexto(4603), fraPeriodo);
            p->addWidget(lblInicio);
        }
        p->addWidget(dtpInicio);
        p->addWidget(lblFim);
        p->addWidget(dtpFim);
        coluna->addWidget(fraPeriodo);
        if (inativos) {
            dtpInicio->DefinirValor(PeriodoRelatorio::InicioDoDia(agora));
            dtpFim->DefinirValor(PeriodoRelatorio::FimDoDia(agora));
        } else {
            dtpInicio->DefinirValor(PeriodoRelatorio::InicioDoMes(agora));
            dtpFim->DefinirValor(
                PeriodoRelatorio::Limite(agora, PeriodoRelatorio::Precisao::Minuto));
        }
    }
    // The employees-without-accesses dialog keeps its design captions and
    // carries the texts in the tooltips.
    cmdOk = new QPushButton(
        inativos ? QStringLiteral("&OK") : modInternacional::CarregarTexto(8), this);
    cmdOk->setObjectName(inativos ? QStringLiteral("cmdOK") : QStringLiteral("cmdOk"));
    cmdCancelar = new QPushButton(
        inativos ? QStringLiteral("&Cancelar") : modInternacional::CarregarTexto(9), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    if (inativos) {
        cmdOk->setToolTip(modInternacional::CarregarTexto(8));
        cmdCancelar->setToolTip(modInternacional::CarregarTexto(9));
    }
    cmdOk->setDefault(true);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdCancelar);
    coluna->addLayout(botoes);
    if (lstLocais) {
        cmdOk->setEnabled(lstLocais->Modelo().Contagem() > 0);
        connect(lstLocais, &ListaComTodosQt::contagemMudou, this,
            [this](int contagem) { cmdOk->setEnabled(contagem > 0); });
    }
    connect(cmdOk, &QPushButton::clicked, this, &JanelaLocais::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void JanelaLocais::cmdOk_Click()
{
    cmdOk->setFocus();
    QDateTime inicio;
    QDateTime fim;
    if (dtpInicio) {
        inicio = dtpInicio->Valor();
        fim = dtpFim->Valor();
        if (m_configuracao.conferePeriodo && RelatoriosLocais::PeriodoInvalido(inicio, fim)) {
            (void)modGlobal::ExibirMensagem(modInternacional::CarregarTexto(4605),
                modGlobal::vbCritical, modInternacional::CarregarTexto(1));
            dtpInicio->setFocus();
            return;
        }
    }
    const QList<qint32> locais = lstLocais ? lstLocais->Modelo().Chaves() : QList<qint32>();
    const auto desfecho = ExecutarRelatorio(m_dados, m_configuracao.pedido(locais, inicio, fim),
        m_apresentacao, QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
