/*
 * Offers visitors and visited people in two lists, with a period, and runs one report on both. The
 * constructor builds the widgets, ties the OK button to the ticks, then fills the lists through
 * CarregarListas and presets the period if that worked. Confirmar checks only the order of the
 * dates, as the button already requires a tick in one of the lists.
 */
#include "frmSelEstatistica.h"

#include "ListaComTodosQt.h"
#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmSelEstatistica::frmSelEstatistica(PortarisData &dados, IApresentacaoRelatorio &apresentacao,
    const QDateTime &agora, QWidget *parent)
    // This dialog was never translated: its words are Portuguese in every
    // language.
    : JanelaRelatorio(QStringLiteral("frmSelEstatistica"),
        QStringLiteral("Relatório de estatística de acessos"), Moldura::Ferramenta, dados,
        apresentacao, parent)
{
    auto *coluna = new QVBoxLayout(this);
    // quadro is a reference to the pointer, so each call also sets the member it is given, Frame1
    // or Frame2, and returns the list made inside that frame.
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

    // Periodo gives the frame back, so its group box and labels can be kept in this dialog's own
    // members.
    const QuadroPeriodo periodo = Periodo(QuadroPeriodo(this, QString(), QStringLiteral("Período"),
        QStringLiteral("Início:"), QStringLiteral("Fim:"), QuadroPeriodo::Disposicao::Coluna));
    Frame3 = periodo.quadro;
    Label2 = periodo.rotuloInicio;
    Label3 = periodo.rotuloFim;
    coluna->addWidget(Frame3);

    const BotoesSelecao b = BotoesAoFim(
        coluna, QStringLiteral("cmdOK"), true, QStringLiteral("&OK"), QStringLiteral("&Cancelar"));
    cmdOK = b.ok;
    cmdCancelar = b.cancelar;
    // Nothing is ticked yet; habilitar takes over at the first change of a count. One tick in
    // either list is enough, and removing the last one disables the button again.
    cmdOK->setEnabled(false);

    const auto habilitar = [this] {
        cmdOK->setEnabled(
            lstVisitantes->Modelo().Contagem() > 0 || lstVisitados->Modelo().Contagem() > 0);
    };
    // Connected before the lists are loaded, so the button still follows the ticks when the
    // constructor returns early.
    connect(lstVisitantes, &ListaComTodosQt::contagemMudou, this, habilitar);
    connect(lstVisitados, &ListaComTodosQt::contagemMudou, this, habilitar);

    // A list that fails ends the load: the period is not preset.
    if (!CarregarListas())
        return;
    DefinirPeriodo(PeriodoRelatorio::InicioDoMes(agora),
        PeriodoRelatorio::Limite(agora, PeriodoRelatorio::Precisao::Minuto));
}

RelatoriosVisitas::EscolhaAmbos frmSelEstatistica::Escolha() const
{
    return { lstVisitantes->Modelo().Chaves(), lstVisitados->Modelo().Chaves(), dtpInicio->Valor(),
        dtpFim->Valor() };
}

bool frmSelEstatistica::CarregarListas()
{
    using RelatoriosVisitas::Tipo;
    // Visitors are loaded first; if they fail, the visited list is left unfilled and a single
    // message is shown.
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

void frmSelEstatistica::Confirmar()
{
    const RelatoriosVisitas::EscolhaAmbos e = Escolha();
    // Equal ends pass: 08:00 to 08:00 is accepted, 08:00 to 07:59 is refused.
    if (e.fim < e.inicio) {
        modGlobal::ExibirMensagem(QStringLiteral("Período inválido!"), modGlobal::vbCritical,
            std::nullopt, QStringLiteral("Portaris"), -1);
        dtpInicio->setFocus();
        return;
    }
    Executar(RelatoriosVisitas::PedidoAmbos(e));
}
