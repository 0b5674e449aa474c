#include "JanelaProcuraPeriodo.h"

#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

JanelaProcuraPeriodo::JanelaProcuraPeriodo(PerfilPainelProcura perfil, const Textos &textos,
    PortarisData &dados, IApresentacaoRelatorio &apresentacao, const QDateTime &agora,
    QWidget *parent)
    : JanelaRelatorio(QString(), modInternacional::CarregarTexto(textos.caption), Moldura::Dialogo,
        dados, apresentacao, parent)
{
    auto *coluna = new QVBoxLayout(this);
    painel = new PainelProcuraQt(std::move(perfil), &dados.Conexao(), this);
    coluna->addWidget(painel, 1);

    auto *base = new QHBoxLayout;
    const QuadroPeriodo periodo = Periodo(QuadroPeriodo(this, QStringLiteral("Frame4"),
        textos.periodo, textos.inicio, textos.fim, QuadroPeriodo::Disposicao::Linha));
    Frame4 = periodo.quadro;
    Label1 = periodo.rotuloInicio;
    Label2 = periodo.rotuloFim;
    base->addWidget(Frame4, 1);
    const BotoesSelecao b = BotoesDaProcura(base);
    cmdOK = b.ok;
    cmdCancelar = b.cancelar;
    coluna->addLayout(base);

    DefinirPeriodo(PeriodoRelatorio::InicioDoDia(agora), PeriodoRelatorio::FimDoMinuto(agora));
}

void JanelaProcuraPeriodo::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    painel->AoAtivar();
}

void JanelaProcuraPeriodo::Recusar(qint32 texto, bool periodo, qint32 titulo)
{
    JanelaRelatorio::Recusar(texto, periodo ? dtpInicio : nullptr, titulo);
}
