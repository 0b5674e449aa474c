#pragma once

#include <ICaixaMensagem.h>
#include <SequenciaRelatorio.h>
#include <modGlobal.h>

#include <QList>

namespace teste {

// The run sequence's messages, recorded and answered with OK.
class CaixaGravada : public ICaixaMensagem
{
public:
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        pedidos.append(pedido);
        return modGlobal::vbOK;
    }
    QList<PedidoMensagem> pedidos;
};

// The previews a run opens, kept, and the hourglass as it was left.
class PreviasGravadas : public IApresentacaoRelatorio
{
public:
    void Ampulheta(bool ligada) override { ampulheta = ligada; }
    void Mostrar(platform::relatorio::DocumentoRelatorio &&documento) override
    {
        previas << std::move(documento);
    }
    QList<platform::relatorio::DocumentoRelatorio> previas;
    bool ampulheta = false;
};

} // namespace teste
