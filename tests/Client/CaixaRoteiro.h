#pragma once

#include "ICaixaMensagem.h"

#include <Conexao.h>

#include <shared/modGlobal.h>

#include <QList>
#include <QStringList>

namespace teste {

// A box that records what it was asked and answers from a script: the
// answers given in order, then the default (Yes) for every further question.
class CaixaRoteiro : public ICaixaMensagem
{
public:
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        pedidos << pedido;
        return respostas.isEmpty() ? padrao : respostas.takeFirst();
    }
    std::optional<QString> PerguntarTexto(const PedidoTexto &pedido) override
    {
        perguntasTexto << pedido;
        return respostasTexto.isEmpty() ? std::nullopt : respostasTexto.takeFirst();
    }
    QStringList textos() const
    {
        QStringList t;
        for (const auto &p : pedidos)
            t << p.texto;
        return t;
    }
    QList<qint32> respostas;
    qint32 padrao = modGlobal::vbYes;
    QList<PedidoMensagem> pedidos;
    // The input boxes: their answers in order (then cancelled), what they
    // asked.
    QList<std::optional<QString>> respostasTexto;
    QList<PedidoTexto> perguntasTexto;
};

// A scripted box that also notes whether each box came while the program's
// connection held a transaction open.
class CaixaRoteiroTransacao : public CaixaRoteiro
{
public:
    explicit CaixaRoteiroTransacao(platform::database::Conexao &conexao)
        : m_conexao(conexao)
    { }
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        emTransacao << m_conexao.emTransacao();
        return CaixaRoteiro::Mostrar(pedido);
    }
    QList<bool> emTransacao;

private:
    platform::database::Conexao &m_conexao;
};

} // namespace teste
