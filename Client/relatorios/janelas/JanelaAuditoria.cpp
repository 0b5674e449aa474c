#include "JanelaAuditoria.h"

#include "PeriodoRelatorio.h"

#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QVBoxLayout>

JanelaAuditoria::JanelaAuditoria(const QString &nome, qint32 titulo, PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaRelatorio(nome, modInternacional::CarregarTexto(titulo), Moldura::Ferramenta, dados,
        apresentacao, parent)
{
    auto *coluna = new QVBoxLayout(this);
    const QuadroPeriodo periodo
        = Periodo(QuadroPeriodo(this, QStringLiteral("Frame1"), 4602, 4603, 4604));
    Frame1 = periodo.quadro;
    Label2 = periodo.rotuloInicio;
    Label3 = periodo.rotuloFim;
    coluna->addWidget(Frame1);

    fraLista = new QGroupBox(modInternacional::CarregarTexto(1330), this);
    fraLista->setObjectName(QStringLiteral("fraLista"));
    lista = new QVBoxLayout(fraLista);
    coluna->addWidget(fraLista);

    const BotoesSelecao b = BotoesAoFim(coluna, QStringLiteral("cmdOk"));
    cmdOk = b.ok;
    cmdCancelar = b.cancelar;
    DefinirPeriodo(PeriodoRelatorio::InicioDoMes(agora), PeriodoRelatorio::FimDoMinuto(agora));
}

bool JanelaAuditoria::Conferir(bool periodoInvalido, bool nadaEscolhido)
{
    if (periodoInvalido) {
        RecusarPeriodo();
        return false;
    }
    if (nadaEscolhido) {
        Recusar(4818);
        return false;
    }
    return true;
}
