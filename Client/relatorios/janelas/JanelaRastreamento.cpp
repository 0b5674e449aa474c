#include "JanelaRastreamento.h"

#include "SeletorDataHora.h"

using RelatoriosRastreamento::Alvo;

namespace {

JanelaProcuraPeriodo::Textos textosDe(Alvo alvo)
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
    : JanelaProcuraPeriodo(alvo == Alvo::Visitante ? PerfilPainelProcura::Visitantes()
                                                   : PerfilPainelProcura::Funcionarios(),
        textosDe(alvo), dados, apresentacao, agora, parent)
    , m_alvo(alvo)
{ }

RelatoriosRastreamento::Escolha JanelaRastreamento::Escolha() const
{
    const PainelProcura &m = painel->Modelo();
    return { m_alvo, m.Todos(), m.TipoSelecao(), m.Chaves(), dtpInicio->Valor(), dtpFim->Valor() };
}

void JanelaRastreamento::Confirmar()
{
    const RelatoriosRastreamento::Escolha escolha = Escolha();
    const auto recusa = RelatoriosRastreamento::Conferir(escolha);
    if (recusa != RelatoriosRastreamento::Recusa::Nenhuma) {
        Recusar(RelatoriosRastreamento::TextoRecusa(m_alvo, recusa),
            recusa == RelatoriosRastreamento::Recusa::PeriodoInvalido);
        return;
    }
    Executar(RelatoriosRastreamento::Pedido(escolha));
}
