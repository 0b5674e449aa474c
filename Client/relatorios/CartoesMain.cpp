/*
 * Runs a card list chosen by its tool name and hands back how the run ended. Executar turns the
 * name into a list definition, and a list other than the provisional one goes straight to
 * ExecutarRelatorio. The provisional list takes a picker built on the dialog that janela makes:
 * PrepararSeletor fills it, Show puts it up, and Escolha copies its answers into a plain value
 * from which the request is built. The picker has to be prepared before Show and read after it.
 */
#include "CartoesMain.h"

#include <modInternacional.h>

using modInternacional::CarregarTexto;

namespace CartoesMain {

void PrepararSeletor(CFormSelecaoRegistros &seletor, platform::database::Conexao &conexao)
{
    seletor.Create(conexao, 2);
    for (int i = 1; i <= 14; ++i)
        seletor.Captions(i) = CarregarTexto(3062 + i);
    for (int i = 1; i <= 5; ++i)
        seletor.Mensagens(i) = CarregarTexto(3076 + i);
    (void)seletor.AdicionarFormaSelecao(CarregarTexto(3627), QStringLiteral("Funcionarios"),
        QStringLiteral("COD_PESSOA"), QStringLiteral("Nome"));
    (void)seletor.AdicionarFormaSelecao(CarregarTexto(1304), QStringLiteral("CartoesProvisorios"),
        QStringLiteral("NumeroCartao"), QStringLiteral("NumeroCartao"));
}

RelatoriosCartoes::EscolhaProvisorios Escolha(const CFormSelecaoRegistros &seletor)
{
    RelatoriosCartoes::EscolhaProvisorios e;
    e.tipoResultado = seletor.TipoResultado();
    e.porCartao = RelatoriosCartoes::ResultadoPorCartao(seletor.ResultadoPor());
    e.chaves = seletor.Resultado();
    e.inicio = seletor.PeriodoInicio();
    e.fim = seletor.PeriodoFim();
    return e;
}

std::optional<DesfechoRelatorio> Executar(const QString &ferramenta, PortarisData &dados,
    IApresentacaoRelatorio &apresentacao,
    const std::function<std::unique_ptr<IJanelaSelecaoRegistro>()> &janela, const QDateTime &agora)
{
    const auto definicao = RelatoriosCartoes::DaFerramenta(ferramenta);
    if (!definicao)
        return std::nullopt;
    if (definicao->lista != RelatoriosCartoes::Lista::Provisorios)
        return ExecutarRelatorio(
            dados, RelatoriosCartoes::Pedido(definicao->lista, agora), apresentacao, agora);
    CFormSelecaoRegistros seletor(janela());
    PrepararSeletor(seletor, dados.Conexao());
    seletor.Show(1);
    const auto escolha = Escolha(seletor);
    // A result type other than all records or a list counts as a cancelled choice: no request is
    // built and the caller gets the same nullopt as for an unknown tool.
    if (escolha.tipoResultado != CFormSelecaoRegistros::ResultadoTodos
        && escolha.tipoResultado != CFormSelecaoRegistros::ResultadoLista)
        return std::nullopt;
    return ExecutarRelatorio(
        dados, RelatoriosCartoes::PedidoProvisorios(escolha), apresentacao, agora);
}

} // namespace CartoesMain
