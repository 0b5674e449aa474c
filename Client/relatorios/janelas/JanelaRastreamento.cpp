#include "JanelaRastreamento.h"

#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using RelatoriosRastreamento::Alvo;

namespace {

struct TextosJanela
{
    qint32 caption, periodo, inicio, fim;
};

TextosJanela textosDe(Alvo alvo)
{
    switch (alvo) {
    case Alvo::Funcionario:
        return { 4001, 4013, 4014, 4015 };
    case Alvo::FuncionarioEmpresa:
        return { 11208, 4013, 4014, 4015 };
    case Alvo::Visitante:
        break;
    }
    return { 5401, 5407, 5408, 5409 };
}

} // namespace

JanelaRastreamento::JanelaRastreamento(Alvo alvo, PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : QDialog(parent)
    , m_alvo(alvo)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    const TextosJanela t = textosDe(alvo);
    setWindowTitle(modInternacional::CarregarTexto(t.caption));
    auto *coluna = new QVBoxLayout(this);
    painel = new PainelProcuraQt(alvo == Alvo::Visitante ? PerfilPainelProcura::Visitantes()
                                                         : PerfilPainelProcura::Funcionarios(),
        &dados.Conexao(), this);
    coluna->addWidget(painel, 1);

    auto *base = new QHBoxLayout;
    Frame4 = new QGroupBox(modInternacional::CarregarTexto(t.periodo), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *periodo = new QHBoxLayout(Frame4);
    Label1 = new QLabel(modInternacional::CarregarTexto(t.inicio), Frame4);
    dtpInicio = new SeletorDataHora(Frame4);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    Label2 = new QLabel(modInternacional::CarregarTexto(t.fim), Frame4);
    dtpFim = new SeletorDataHora(Frame4);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    periodo->addWidget(Label1);
    periodo->addWidget(dtpInicio);
    periodo->addWidget(Label2);
    periodo->addWidget(dtpFim);
    base->addWidget(Frame4, 1);
    cmdOK = new QPushButton(modInternacional::CarregarTexto(8), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancelar = new QPushButton(modInternacional::CarregarTexto(9), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Enter belongs to the search text: no button is the default.
    for (QPushButton *b : { cmdOK, cmdCancelar }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);
    botoes->addStretch(1);
    base->addLayout(botoes);
    coluna->addLayout(base);

    dtpInicio->DefinirValor(PeriodoRelatorio::InicioDoDia(agora));
    dtpFim->DefinirValor(PeriodoRelatorio::FimDoMinuto(agora));
    connect(cmdOK, &QPushButton::clicked, this, &JanelaRastreamento::cmdOK_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

RelatoriosRastreamento::Escolha JanelaRastreamento::Escolha() const
{
    const PainelProcura &m = painel->Modelo();
    return { m_alvo, m.Todos(), m.TipoSelecao(), m.Chaves(), dtpInicio->Valor(), dtpFim->Valor() };
}

void JanelaRastreamento::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    painel->AoAtivar();
}

void JanelaRastreamento::cmdOK_Click()
{
    cmdOK->setFocus();
    const RelatoriosRastreamento::Escolha escolha = Escolha();
    const auto recusa = RelatoriosRastreamento::Conferir(escolha);
    if (recusa != RelatoriosRastreamento::Recusa::Nenhuma) {
        modGlobal::CaixaMensagem().Mostrar(
            { modInternacional::CarregarTexto(RelatoriosRastreamento::TextoRecusa(m_alvo, recusa)),
                modGlobal::vbExclamation, windowTitle(), {}, -1 });
        if (recusa == RelatoriosRastreamento::Recusa::PeriodoInvalido)
            dtpInicio->setFocus();
        return;
    }
    const auto desfecho = ExecutarRelatorio(m_dados, RelatoriosRastreamento::Pedido(escolha),
        m_apresentacao, QDateTime::currentDateTime());
    if (desfecho == DesfechoRelatorio::Mostrado)
        accept();
}
