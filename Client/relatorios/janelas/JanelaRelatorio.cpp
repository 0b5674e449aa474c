#include "JanelaRelatorio.h"

#include "SeletorDataHora.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

JanelaRelatorio::JanelaRelatorio(const QString &nome, const QString &titulo, Moldura moldura,
    PortarisData &dados, IApresentacaoRelatorio &apresentacao, QWidget *parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_apresentacao(apresentacao)
{
    if (!nome.isEmpty())
        setObjectName(nome);
    const Qt::WindowFlags fixo
        = Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (moldura == Moldura::Dialogo)
        setWindowFlags(Qt::Dialog | fixo);
    else if (moldura == Moldura::Ferramenta)
        setWindowFlags(Qt::Tool | fixo);
    setWindowTitle(titulo);
}

QuadroPeriodo JanelaRelatorio::Periodo(const QuadroPeriodo &quadro)
{
    Periodo(quadro.inicio, quadro.fim);
    return quadro;
}

void JanelaRelatorio::Periodo(SeletorDataHora *inicio, SeletorDataHora *fim)
{
    dtpInicio = inicio;
    dtpFim = fim;
}

void JanelaRelatorio::DefinirPeriodo(const QDateTime &inicio, const QDateTime &fim)
{
    dtpInicio->DefinirValor(inicio);
    dtpFim->DefinirValor(fim);
}

BotoesSelecao JanelaRelatorio::Botoes(const BotoesSelecao &botoes)
{
    m_ok = botoes.ok;
    connect(botoes.ok, &QPushButton::clicked, this, [this] {
        m_ok->setFocus();
        Confirmar();
    });
    connect(botoes.cancelar, &QPushButton::clicked, this, &QDialog::reject);
    return botoes;
}

BotoesSelecao JanelaRelatorio::BotoesAoFim(QVBoxLayout *coluna, const QString &nomeOk, bool fixo,
    const QString &textoOk, const QString &textoCancelar)
{
    auto *linha = new QHBoxLayout;
    linha->addStretch(1);
    const BotoesSelecao b = Botoes(textoOk.isEmpty()
            ? BotoesSelecao(this, linha, nomeOk)
            : BotoesSelecao(this, linha, nomeOk, textoOk, textoCancelar, BotoesSelecao::Enter::Ok));
    coluna->addLayout(linha);
    if (fixo)
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    return b;
}

BotoesSelecao JanelaRelatorio::BotoesDaProcura(QBoxLayout *base)
{
    const bool coluna = base->direction() == QBoxLayout::TopToBottom
        || base->direction() == QBoxLayout::BottomToTop;
    QBoxLayout *lugar = coluna ? static_cast<QBoxLayout *>(new QHBoxLayout)
                               : static_cast<QBoxLayout *>(new QVBoxLayout);
    if (coluna)
        lugar->addStretch(1);
    const BotoesSelecao b = Botoes(
        BotoesSelecao(this, lugar, QStringLiteral("cmdOK"), modInternacional::CarregarTexto(8),
            modInternacional::CarregarTexto(9), BotoesSelecao::Enter::Nenhum));
    if (!coluna)
        lugar->addStretch(1);
    base->addLayout(lugar);
    return b;
}

void JanelaRelatorio::Recusar(qint32 texto, QWidget *foco, qint32 titulo)
{
    modGlobal::CaixaMensagem().Mostrar(
        { modInternacional::CarregarTexto(texto), modGlobal::vbExclamation,
            titulo ? modInternacional::CarregarTexto(titulo) : windowTitle(), {}, -1 });
    if (foco)
        foco->setFocus();
}

void JanelaRelatorio::RecusarPeriodo()
{
    (void)modGlobal::ExibirMensagem(modInternacional::CarregarTexto(4605), modGlobal::vbCritical,
        modInternacional::CarregarTexto(1));
    dtpInicio->setFocus();
}

void JanelaRelatorio::Executar(PedidoRelatorio pedido)
{
    Concluir(ExecutarRelatorio(
        m_dados, std::move(pedido), m_apresentacao, QDateTime::currentDateTime()));
}

void JanelaRelatorio::Concluir(DesfechoRelatorio desfecho)
{
    if (desfecho != DesfechoRelatorio::Mostrado)
        return;
    if (m_aoMostrar == AoMostrar::Fechar)
        close();
    else
        accept();
}
