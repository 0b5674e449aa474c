/*
 * Turns the dialog's choice into an access count request, holding no state of its own.
 * EscolherRelatorio adjusts the panel when the report kind changes, Conferir names the first
 * reason to refuse the choice, and Pedido builds filter, command, layout and labels from the same
 * Escolha. Pedido refuses nothing, so Conferir has to come first. Messages and captions travel as
 * text numbers, while the labels are loaded as text when the request is built.
 */
#include "ContagemPorLocal.h"

#include "PainelProcura.h"
#include "RelatoriosContagem.h"
#include "rptContagemAcessos.h"

#include <modInternacional.h>

using RelatoriosContagem::Comando;

namespace ContagemPorLocal {

qint32 EscolherRelatorio(PainelProcura &painel, TipoRelatorio relatorio)
{
    const bool sintetico = relatorio == TipoRelatorio::Sintetico;
    // The choice moves before its option is disabled, so the panel is not left with a disabled
    // kind selected.
    if (!sintetico && (painel.TipoSelecao() == Departamento || painel.TipoSelecao() == Empresa))
        painel.EscolherTipo(Funcionario);
    painel.HabilitarTipo(Departamento, sintetico);
    painel.HabilitarTipo(Empresa, sintetico);
    return sintetico ? 4436 : 4435;
}

Recusa Conferir(const Escolha &e)
{
    if (!e.todosLocais && !e.local)
        return Recusa::SemLocal;
    if (e.tipoSelecao != TodosFuncionarios && e.tipoSelecao != TodosVisitantes
        && e.chaves.isEmpty())
        return Recusa::SemRegistro;
    if (e.fim < e.inicio)
        return Recusa::PeriodoInvalido;
    return Recusa::Nenhuma;
}

qint32 TextoRecusa(Recusa recusa)
{
    switch (recusa) {
    case Recusa::SemLocal:
        return 4427;
    case Recusa::SemRegistro:
        return 4428;
    case Recusa::PeriodoInvalido:
        return 4429;
    case Recusa::Nenhuma:
        break;
    }
    return 0;
}

PedidoRelatorio Pedido(const Escolha &e)
{
    const bool visitantes = e.tipoSelecao == Visitante || e.tipoSelecao == TodosVisitantes;
    RelatoriosContagem::Filtro f;
    f.inicio = e.inicio;
    f.fim = e.fim;
    if (!e.todosLocais && e.local)
        f.locais = QList<qint32> { *e.local };
    switch (e.tipoSelecao) {
    case Funcionario:
    case Visitante:
        f.pessoas = e.chaves;
        break;
    case Departamento:
        f.departamentos = e.chaves;
        break;
    case Empresa:
        f.empresas = e.chaves;
        break;
    // The two "every" kinds set no key filter; within the filter, f.visitantes alone tells them
    // apart.
    default:
        break;
    }
    f.visitantes = visitantes;
    f.textoFuncao = modInternacional::CarregarTexto(4437);

    PedidoRelatorio pedido;
    Comando comando = Comando::Funcionarios;
    if (e.relatorio == TipoRelatorio::Sintetico) {
        switch (e.tipoSelecao) {
        case Departamento:
            comando = Comando::Departamentos;
            pedido.layout = rptContagemAcessos::rptNumeroAcessos();
            break;
        case Empresa:
            comando = Comando::Empresa;
            pedido.layout = rptContagemAcessos::rptNumeroAcessosEmpresa();
            break;
        case Visitante:
        case TodosVisitantes:
            comando = Comando::Visitantes;
            pedido.layout = rptContagemAcessos::rptNumeroAcessosVisitantes();
            break;
        default:
            pedido.layout = rptContagemAcessos::rptNumeroAcessosFuncionario();
            break;
        }
    } else if (e.relatorio == TipoRelatorio::Analitico) {
        comando = Comando::Analitico;
        pedido.layout = rptContagemAcessos::rptAcessosAnaliticoFuncionario();
    } else {
        comando = Comando::AnaliticoComTotais;
        pedido.layout = rptContagemAcessos::rptAcessosAnaliticoFuncionarioComTotais();
    }
    pedido.comando = RelatoriosContagem::Montar(comando, f);

    pedido.rotulos = RelatoriosContagem::RotulosPeriodo(e.inicio, e.fim);
    const auto rotulo = [&](const char *secao, const char *controle, qint32 id) {
        pedido.rotulos.append({ QString::fromLatin1(secao), QString::fromLatin1(controle),
            modInternacional::CarregarTexto(id) });
    };
    // The plain analytic layout gets a new person label for visitors alone, while the one with
    // totals gets its labels for employees and visitors alike: kind 5 takes texts 4432 and 8609,
    // kind 0 takes 8605 and 8608.
    if (e.relatorio == TipoRelatorio::Analitico && visitantes)
        rotulo("Section8", "lblPessoa", 4432);
    if (e.relatorio == TipoRelatorio::AnaliticoComTotais) {
        rotulo("Section8", "lblPessoa", visitantes ? 4432 : 8605);
        rotulo("Section9", "Label5", visitantes ? 8609 : 8608);
        rotulo("Section7", "Label6", 8610);
    }
    pedido.textoVazio = 4431;
    pedido.tituloVazio = 4430;
    return pedido;
}

} // namespace ContagemPorLocal
