/*
 * Runs a report from request to outcome. The overload taking a PortarisData wraps the command in a
 * generator and hands it to the other overload, which fills the layout, calls the generator and
 * then settles on one DesfechoRelatorio. When the request filters its detail rows, the generator
 * reads through DocumentoDeLinhas and LerLinhas, which put a filtering consumer in front of the
 * paginator. The layout has to be filled before the generator runs, since the pages are laid out
 * from it.
 */
#include "SequenciaRelatorio.h"

#include <Relatorio.h>
#include <VigiaLeitura.h>

#include <modGlobal.h>
#include <modInternacional.h>

namespace SequenciaRelatorioMensagens {

constexpr qint32 IconeErro = 16;
constexpr qint32 IconeInformacao = 64;

void mensagem(const QString &texto, qint32 botoes, const QString &titulo)
{
    modGlobal::CaixaMensagem().Mostrar(PedidoMensagem { texto, botoes, titulo, {}, -1 });
}

} // namespace SequenciaRelatorioMensagens

namespace {

// Hands on the groups as they come and the detail rows the report lists.
class DetalhesListados : public platform::relatorio::ConsumidorNiveis
{
public:
    // Both arguments are kept by reference, so they must outlive this object; LerLinhas builds it
    // on the stack for a single avaliar call.
    DetalhesListados(platform::relatorio::ConsumidorNiveis &destino,
        const std::function<bool(const platform::relatorio::LinhaNivel &)> &listar)
        : m_destino(destino)
        , m_listar(listar)
    { }

    bool inicioGrupo(int nivel, const platform::relatorio::LinhaNivel &linha) override
    {
        return m_destino.inicioGrupo(nivel, linha);
    }
    bool detalhe(int nivel, const platform::relatorio::LinhaNivel &linha) override
    {
        // A row left out answers true without reaching m_destino, just as if it had been accepted;
        // a listed row gives m_destino's own answer.
        return !m_listar(linha) || m_destino.detalhe(nivel, linha);
    }
    bool fimGrupo(int nivel, const platform::relatorio::LinhaNivel &linha) override
    {
        return m_destino.fimGrupo(nivel, linha);
    }

private:
    platform::relatorio::ConsumidorNiveis &m_destino;
    const std::function<bool(const platform::relatorio::LinhaNivel &)> &m_listar;
};

} // namespace

platform::database::ErroBanco LerLinhas(platform::database::Conexao &conexao,
    const platform::relatorio::ComandoHierarquico &comando,
    const std::function<bool(const platform::relatorio::LinhaNivel &)> &listar,
    platform::relatorio::ConsumidorNiveis &destino)
{
    // An empty std::function throws when called, so without a filter the rows go straight to
    // destino.
    if (!listar)
        return comando.avaliar(conexao, destino);
    DetalhesListados listados(destino, listar);
    return comando.avaliar(conexao, listados);
}

void PreencherLayout(PedidoRelatorio &pedido)
{
    for (const auto &r : pedido.rotulos)
        pedido.layout.definirTexto(r.secao, r.controle, r.texto);
    // A control the layout does not have is skipped silently.
    for (const auto &r : pedido.textosNulos) {
        if (auto *c = pedido.layout.controle(r.secao, r.controle))
            c->formato.textoNulo = r.texto;
    }
}

DesfechoRelatorio ExecutarRelatorio(PortarisData &dados, PedidoRelatorio pedido,
    IApresentacaoRelatorio &apresentacao, const QDateTime &momento)
{
    // Copied before pedido is moved below: the generator holds these by reference and runs only
    // after the move has emptied the request.
    const platform::relatorio::ComandoHierarquico comando = pedido.comando;
    const auto listar = pedido.listarDetalhe;
    return ExecutarRelatorio(
        std::move(pedido),
        [&](const platform::relatorio::Layout &layout,
            const platform::relatorio::ExecucaoRelatorio &execucao,
            platform::relatorio::DocumentoRelatorio &documento) -> platform::database::ErroBanco {
            if (!listar)
                return dados.Executar(comando, layout, execucao, documento);
            // The filtered path reads from the connection itself instead of through
            // dados.Executar, so the command is checked here and an error returns before any row
            // is read.
            if (auto e = PortarisData::Conferir(comando); !e.ok())
                return e;
            return DocumentoDeLinhas(layout, comando, execucao, documento,
                [&](platform::relatorio::ConsumidorNiveis &destino) {
                    return LerLinhas(dados.Conexao(), comando, listar, destino);
                });
        },
        apresentacao, momento);
}

platform::database::ErroBanco DocumentoDeLinhas(const platform::relatorio::Layout &layout,
    const platform::relatorio::ComandoHierarquico &comando,
    const platform::relatorio::ExecucaoRelatorio &execucao,
    platform::relatorio::DocumentoRelatorio &documento,
    const std::function<platform::database::ErroBanco(platform::relatorio::ConsumidorNiveis &)>
        &ler)
{
    return platform::relatorio::Relatorio::documento(layout, comando, execucao, ler, documento);
}

// The request is taken by value, so filling its layout leaves the caller's own copy as it was.
DesfechoRelatorio ExecutarRelatorio(PedidoRelatorio pedido, const GeradorDocumento &gerar,
    IApresentacaoRelatorio &apresentacao, const QDateTime &momento)
{
    using namespace SequenciaRelatorioMensagens;
    // Every return below has to turn the hourglass off again, before any message is shown.
    apresentacao.Ampulheta(true);
    PreencherLayout(pedido);
    platform::relatorio::ExecucaoRelatorio execucao;
    execucao.momento = momento;
    // acompanhada: Andamento was called at least once. fechada: its last answer was false. If the
    // operator closes the preview at page 2, both are true and Abandonar is skipped, as that
    // preview is already gone.
    bool acompanhada = false;
    bool fechada = false;
    execucao.aCadaPagina = [&](const platform::relatorio::DocumentoRelatorio &d) {
        acompanhada = true;
        fechada = !apresentacao.Andamento(d);
        return !fechada;
    };
    platform::relatorio::DocumentoRelatorio documento;
    // The run's reads wait on the server with the screen answering, and
    // stop where the operator stops them.
    platform::database::VigiaLeitura vigia([&] { return apresentacao.Aguardar(); });
    const platform::database::ErroBanco erro = gerar(pedido.layout, execucao, documento);
    // Asked before erro, so a stop that also left an error ends as Interrompido with no error
    // message.
    if (vigia.parou()) {
        if (acompanhada && !fechada)
            apresentacao.Abandonar();
        apresentacao.Ampulheta(false);
        return DesfechoRelatorio::Interrompido;
    }
    if (!erro.ok()) {
        if (acompanhada && !fechada)
            apresentacao.Abandonar();
        apresentacao.Ampulheta(false);
        mensagem(modInternacional::CarregarTexto(3612) + u' ' + erro.mensagem, IconeErro,
            modInternacional::CarregarTexto(1));
        return DesfechoRelatorio::Falhou;
    }
    // The operator closed the preview while the rest was being laid out:
    // he stopped the run, and may change his choices and run it again.
    if (fechada) {
        apresentacao.Ampulheta(false);
        return DesfechoRelatorio::Interrompido;
    }
    // Tested after fechada, so a run closed by the operator never shows the empty-result message.
    if (documento.linhas == 0 && !pedido.mostrarVazio) {
        apresentacao.Ampulheta(false);
        // Text and title are chosen separately: with only textoVazioFixo set, the title still
        // comes from tituloVazio, which is text 1 unless the caller changed it.
        mensagem(pedido.textoVazioFixo.isEmpty()
                ? modInternacional::CarregarTexto(pedido.textoVazio)
                : pedido.textoVazioFixo,
            IconeInformacao,
            pedido.tituloVazioFixo.isEmpty() ? modInternacional::CarregarTexto(pedido.tituloVazio)
                                             : pedido.tituloVazioFixo);
        return DesfechoRelatorio::Vazio;
    }
    // documento is given away here, so anything needed from it, such as linhas, must be read
    // earlier.
    apresentacao.Mostrar(std::move(documento));
    apresentacao.Ampulheta(false);
    return DesfechoRelatorio::Mostrado;
}
