#include "AbaMensagensFuncionario.h"

#include "GradeFilhos.h"

#include <shared/AlinhamentoMensagem.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace {

constexpr qint32 kTituloCadastroMensagens = 1201;

// The alignment button's picture: three lines standing as the code says.
QIcon IconeAlinhamento(int codigo)
{
    constexpr int lado = 16;
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setPen(QPen(Qt::black, 2));
    const int larguras[] = { 14, 8, 12, 6 };
    for (int i = 0; i < 4; ++i) {
        const int w = larguras[i];
        const int x = codigo == AlinhamentoMensagem::Direita ? lado - 1 - w
            : codigo == AlinhamentoMensagem::Centro          ? (lado - w) / 2
                                                             : 1;
        const int y = 2 + i * 4;
        pintor.drawLine(x, y, x + w, y);
    }
    return QIcon(p);
}

Qt::Alignment AlinhamentoCaixa(const QVariant &codigo)
{
    const Qt::Alignment a = ModeloGradeFilhos::AlinhamentoDoCodigo(codigo);
    return a ? a : Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

AbaMensagensFuncionario::AbaMensagensFuncionario(MensagensFuncionario &mensagens, QWidget *parent)
    : QWidget(parent)
    , m_mensagens(mensagens)
{
    setupUi(this);
    PrepararGrade(*grdMensagens, mensagens.Grade());
    txtMensagem = { txtMensagem0, txtMensagem1 };
    cmdAlinhamento = { cmdAlinhamento0, cmdAlinhamento1 };
    QFont fonte(QStringLiteral("Arial"), 12);
    fonte.setBold(true);
    for (int i = 0; i < 2; ++i) {
        txtMensagem.at(size_t(i))->setMaxLength(MensagensFuncionario::TamanhoLinha);
        txtMensagem.at(size_t(i))->setFont(fonte);
        connect(
            cmdAlinhamento.at(size_t(i)), &QPushButton::clicked, this, [this, i] { Alinhar(i); });
    }
    txtTempoMsg->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), txtTempoMsg));

    connect(cmdIncluirMsg, &QPushButton::clicked, this, &AbaMensagensFuncionario::Incluir);
    connect(cmdAlterarMsg, &QPushButton::clicked, this, &AbaMensagensFuncionario::Alterar);
    connect(cmdExcluirMsg, &QPushButton::clicked, this, &AbaMensagensFuncionario::Excluir);
    connect(cmdMsgOK, &QPushButton::clicked, this, &AbaMensagensFuncionario::Confirmar);
    connect(cmdMsgCancelar, &QPushButton::clicked, this, &AbaMensagensFuncionario::Fechar);
    connect(chkDataHora, &QCheckBox::clicked, this, &AbaMensagensFuncionario::DataHora);
    connect(grdMensagens->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &AbaMensagensFuncionario::AtualizarBotoes);
}

int AbaMensagensFuncionario::LinhaAtual() const
{
    const int l = LinhaSelecionada(*grdMensagens);
    return l >= 0 && l < m_mensagens.Grade().Quantidade() ? l : -1;
}

void AbaMensagensFuncionario::AtualizarBotoes()
{
    const bool aberto = fraCadastroMsg->isVisible();
    cmdIncluirMsg->setEnabled(!m_bloqueado && !aberto);
    const bool linha = m_mensagens.Grade().Quantidade() > 0;
    cmdAlterarMsg->setEnabled(!m_bloqueado && !aberto && linha);
    cmdExcluirMsg->setEnabled(!m_bloqueado && !aberto && linha);
}

void AbaMensagensFuncionario::Mostrar()
{
    fraCadastroMsg->hide();
    grdMensagens->setEnabled(true);
    if (m_mensagens.Grade().Quantidade() > 0)
        grdMensagens->selectRow(0);
    AtualizarBotoes();
}

void AbaMensagensFuncionario::Bloquear(bool bloquear)
{
    m_bloqueado = bloquear;
    AtualizarBotoes();
}

void AbaMensagensFuncionario::Exibir()
{
    const auto &e = m_edicao;
    chkDataHora->setChecked(e.dataHora);
    txtMensagem[0]->setText(e.linha1);
    txtMensagem[1]->setText(e.linha2);
    txtMensagem[0]->setEnabled(!e.dataHora);
    cmdAlinhamento[0]->setEnabled(!e.dataHora);
    for (int i = 0; i < 2; ++i) {
        const QVariant &codigo = i == 0 ? e.alinhamento1 : e.alinhamento2;
        txtMensagem.at(size_t(i))->setAlignment(AlinhamentoCaixa(codigo));
        cmdAlinhamento.at(size_t(i))->setIcon(IconeAlinhamento(codigo.toInt()));
    }
    txtTempoMsg->setText(e.tempo);
    dtpMsgInicio->setDateTime(e.inicio);
    dtpMsgFim->setDateTime(e.fim);
    fraCadastroMsg->show();
    grdMensagens->setEnabled(false);
    AtualizarBotoes();
}

void AbaMensagensFuncionario::Incluir()
{
    m_edicao = m_mensagens.Nova();
    m_modo = 1;
    Exibir();
    txtMensagem[0]->setFocus();
}

void AbaMensagensFuncionario::Alterar()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    m_edicao = m_mensagens.Editar(linha);
    m_modo = 2;
    Exibir();
}

void AbaMensagensFuncionario::Excluir()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    m_mensagens.Excluir(linha);
    if (m_mensagens.Grade().Quantidade() > 0)
        grdMensagens->selectRow(std::min(linha, m_mensagens.Grade().Quantidade() - 1));
    AtualizarBotoes();
}

void AbaMensagensFuncionario::Alinhar(int linha)
{
    QVariant &codigo = linha == 0 ? m_edicao.alinhamento1 : m_edicao.alinhamento2;
    codigo = AlinhamentoMensagem::Proximo(codigo.toInt());
    txtMensagem.at(size_t(linha))->setAlignment(AlinhamentoCaixa(codigo));
    cmdAlinhamento.at(size_t(linha))->setIcon(IconeAlinhamento(codigo.toInt()));
}

void AbaMensagensFuncionario::DataHora(bool marcado)
{
    m_edicao.linha2 = txtMensagem[1]->text();
    m_edicao.tempo = txtTempoMsg->text();
    m_edicao.inicio = dtpMsgInicio->dateTime();
    m_edicao.fim = dtpMsgFim->dateTime();
    m_mensagens.MarcarDataHora(m_edicao, marcado);
    Exibir();
}

void AbaMensagensFuncionario::Confirmar()
{
    cmdMsgOK->setFocus();
    auto &e = m_edicao;
    e.dataHora = chkDataHora->isChecked();
    e.linha1 = txtMensagem[0]->text();
    e.linha2 = txtMensagem[1]->text();
    e.tempo = txtTempoMsg->text();
    e.inicio = dtpMsgInicio->dateTime();
    e.fim = dtpMsgFim->dateTime();
    const int alterada = m_modo == 2 ? LinhaAtual() : -1;
    if (m_modo != 1 && m_modo != 2) {
        Fechar();
        return;
    }
    const auto v = m_mensagens.Confirmar(alterada, e);
    if (!v.ok()) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(v.mensagem),
            modGlobal::vbCritical, std::nullopt,
            modInternacional::CarregarTexto(kTituloCadastroMensagens), -1);
        using C = MensagensFuncionario::Campo;
        QWidget *foco = dtpMsgInicio;
        if (v.foco == C::Linha1)
            foco = txtMensagem[0];
        else if (v.foco == C::Tempo)
            foco = txtTempoMsg;
        foco->setFocus();
        return;
    }
    const int linha = alterada >= 0 ? alterada : m_mensagens.Grade().Quantidade() - 1;
    Fechar();
    grdMensagens->selectRow(linha);
}

void AbaMensagensFuncionario::Fechar()
{
    fraCadastroMsg->hide();
    grdMensagens->setEnabled(true);
    grdMensagens->setFocus();
    AtualizarBotoes();
}
