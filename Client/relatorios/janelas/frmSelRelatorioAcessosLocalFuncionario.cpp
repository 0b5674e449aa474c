#include "frmSelRelatorioAcessosLocalFuncionario.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmSelRelatorioAcessosLocalFuncionario::frmSelRelatorioAcessosLocalFuncionario(
    PortarisData &dados, IApresentacaoRelatorio &apresentacao, const QDateTime &, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    setObjectName(QStringLiteral("frmSelRelatorioAcessosLocalFuncionario"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setWindowTitle(modInternacional::CarregarTexto(8813));
    auto *coluna = new QVBoxLayout(this);
    painel = new PainelProcuraQt(
        PerfilPainelProcura::AcessosLocalFuncionario(), &dados.Conexao(), this);
    coluna->addWidget(painel, 1);
    cmdOK = new QPushButton(modInternacional::CarregarTexto(8), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancelar = new QPushButton(modInternacional::CarregarTexto(9), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Enter belongs to the search text: no button is the default.
    for (QPushButton *b : { cmdOK, cmdCancelar }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);
    coluna->addLayout(botoes);
    connect(
        cmdOK, &QPushButton::clicked, this, &frmSelRelatorioAcessosLocalFuncionario::cmdOK_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

RelatoriosDireitosAcesso::Escolha frmSelRelatorioAcessosLocalFuncionario::Escolha() const
{
    return { painel->Modelo().Todos(), painel->Modelo().Chaves() };
}

void frmSelRelatorioAcessosLocalFuncionario::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    painel->AoAtivar();
}

void frmSelRelatorioAcessosLocalFuncionario::cmdOK_Click()
{
    cmdOK->setFocus();
    const RelatoriosDireitosAcesso::Escolha escolha = Escolha();
    if (RelatoriosDireitosAcesso::NadaEscolhido(escolha)) {
        modGlobal::CaixaMensagem().Mostrar({ modInternacional::CarregarTexto(4019),
            modGlobal::vbExclamation, windowTitle(), {}, -1 });
        return;
    }
    if (ExecutarRelatorio(m_dados, RelatoriosDireitosAcesso::LocaisPorFuncionario(escolha),
            m_apresentacao, QDateTime::currentDateTime())
        == DesfechoRelatorio::Mostrado)
        accept();
}
