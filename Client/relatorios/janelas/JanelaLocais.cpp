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
    : JanelaRelatorio(configuracao.nome, modInternacional::CarregarTexto(configuracao.caption),
        Moldura::Dialogo, dados, apresentacao, parent)
    , m_configuracao(std::move(configuracao))
{
    auto *coluna = new QVBoxLayout(this);
    if (m_configuracao.lista)
        MontarLista(coluna);
    if (m_configuracao.periodo != Periodo::Nenhum)
        MontarPeriodo(coluna, agora);
    MontarBotoes(coluna);
}

void JanelaLocais::MontarLista(QVBoxLayout *coluna)
{
    fraLista = new QGroupBox(modInternacional::CarregarTexto(4402), this);
    fraLista->setObjectName(QStringLiteral("fraLista"));
    auto *l = new QVBoxLayout(fraLista);
    lstLocais = new ListaComTodosQt(true, fraLista);
    lstLocais->setObjectName(QStringLiteral("lstLocais"));
    lstLocais->setMinimumSize(320, 220);
    l->addWidget(lstLocais);
    coluna->addWidget(fraLista, 1);
    QList<ListaComTodos::Entrada> locais;
    auto rs = m_dados.Conexao().consultar(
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
    if (m_configuracao.todosAoAbrir && lstLocais->Modelo().Quantidade() >= 2) {
        lstLocais->Modelo().DefinirAtual(0);
        (void)lstLocais->Modelo().Marcar(0, true);
        lstLocais->Espelhar();
    }
}

void JanelaLocais::MontarPeriodo(QVBoxLayout *coluna, const QDateTime &agora)
{
    // The employees-without-accesses dialog (today) keeps the design of its
    // own: its pickers' names, no start label and "a" between them.
    const bool inativos = m_configuracao.periodo == Periodo::DoDia;
    const QuadroPeriodo periodo = inativos
        ? QuadroPeriodo(this, QStringLiteral("fraPeriodo"), modInternacional::CarregarTexto(4202),
            QString(), QStringLiteral("a"), QuadroPeriodo::Disposicao::Linha)
        : QuadroPeriodo(
            this, QStringLiteral("fraPeriodo"), 4602, 4603, 4604, QuadroPeriodo::Disposicao::Linha);
    JanelaRelatorio::Periodo(periodo);
    fraPeriodo = periodo.quadro;
    lblInicio = periodo.rotuloInicio;
    lblFim = periodo.rotuloFim;
    coluna->addWidget(fraPeriodo);
    if (inativos) {
        dtpInicio->setObjectName(QStringLiteral("dtpDataInicial"));
        dtpFim->setObjectName(QStringLiteral("dtpDataFinal"));
        DefinirPeriodo(PeriodoRelatorio::InicioDoDia(agora), PeriodoRelatorio::FimDoDia(agora));
    } else {
        DefinirPeriodo(PeriodoRelatorio::InicioDoMes(agora),
            PeriodoRelatorio::Limite(agora, PeriodoRelatorio::Precisao::Minuto));
    }
}

void JanelaLocais::MontarBotoes(QVBoxLayout *coluna)
{
    // The employees-without-accesses dialog keeps its design captions and
    // carries the texts in the tooltips.
    const bool inativos = m_configuracao.periodo == Periodo::DoDia;
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    const BotoesSelecao b = Botoes(
        BotoesSelecao(this, botoes, inativos ? QStringLiteral("cmdOK") : QStringLiteral("cmdOk"),
            inativos ? QStringLiteral("&OK") : modInternacional::CarregarTexto(8),
            inativos ? QStringLiteral("&Cancelar") : modInternacional::CarregarTexto(9),
            BotoesSelecao::Enter::Foco));
    cmdOk = b.ok;
    cmdCancelar = b.cancelar;
    if (inativos) {
        cmdOk->setToolTip(modInternacional::CarregarTexto(8));
        cmdCancelar->setToolTip(modInternacional::CarregarTexto(9));
    }
    coluna->addLayout(botoes);
    if (lstLocais) {
        cmdOk->setEnabled(lstLocais->Modelo().Contagem() > 0);
        connect(lstLocais, &ListaComTodosQt::contagemMudou, this,
            [this](int contagem) { cmdOk->setEnabled(contagem > 0); });
    }
}

void JanelaLocais::Confirmar()
{
    QDateTime inicio;
    QDateTime fim;
    if (dtpInicio) {
        inicio = dtpInicio->Valor();
        fim = dtpFim->Valor();
        if (m_configuracao.conferePeriodo && RelatoriosLocais::PeriodoInvalido(inicio, fim)) {
            RecusarPeriodo();
            return;
        }
    }
    const QList<qint32> locais = lstLocais ? lstLocais->Modelo().Chaves() : QList<qint32>();
    Executar(m_configuracao.pedido(locais, inicio, fim));
}
