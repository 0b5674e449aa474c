/*
 * Answers whether a chosen tool may act, from constant tables of bands, tools, rights and
 * refusals. Decidir takes a tool's name through three gates in order: TemAcao drops what does
 * nothing, Alcancavel checks the rights, and RecusaConsulta supplies the level-4 message. Reaching
 * a tool means that one of its copies is visible and that its band can be traced, header by
 * visible header, up to the toolbar or the menu bar. The functions keep no state of their own: the
 * same name and EstadoMenu give the same answer.
 */
#include "FerramentasMain.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace FerramentasMain {

namespace {

using T = TipoFerramenta;

// Apart from the toolbar and the menu bar, a band is reachable only if some row of kFerramentas
// names it in its last field, so a new band needs a header row as well as an entry here.
constexpr const char *kBandas[] = {
    "bndMainToolbar",
    "bndMainMenu",
    "popCadastros",
    "popAjuda",
    "popJanela",
    "popRelatorios",
    "popArquivo",
    "popRelRastreamento",
    "popExportar",
    "popRelAcesso",
    "popRelEstatistica",
    "popManutencao",
    "popRelCartoes",
    "popRelVisitas",
    "popRelPresencas",
    "popVisualizar",
};

// Rights go by id and dispatch goes by name, so the two must be kept in step. "tolCadCartoes" has
// id 31 in both its bands, and hiding 31 hides both copies. "tolGerarMarcacao" has id 60 on the
// toolbar and 57 in Cadastros, so a level loses it entirely only when its rights row lists both,
// as the row for level 1 does.
constexpr Ferramenta kFerramentas[] = {
    { "bndMainToolbar", "tolCadCartoes", 31, T::Botao, 3018, "&Cartões", 3044, nullptr },
    { "bndMainToolbar", "", 53, T::Separador, 0, "", 0, nullptr },
    { "bndMainToolbar", "tolCadFuncionarios", 1, T::Botao, 3020, "&Funcionários", 3045, nullptr },
    { "bndMainToolbar", "tolCadVisitantes", 2, T::Botao, 3021, "&Visitantes", 3046, nullptr },
    { "bndMainToolbar", "", 54, T::Separador, 0, "", 0, nullptr },
    { "bndMainToolbar", "tolCadLocaisDeAcesso", 5, T::Botao, 3011, "&Locais de Acesso", 3047,
        nullptr },
    { "bndMainToolbar", "tolCadPerfisDeAcesso", 16, T::Botao, 3013, "&Perfis de Acesso", 3048,
        nullptr },
    { "bndMainToolbar", "tolCadZonasDeTempo", 3, T::Botao, 3012, "Zonas de &Tempo", 3049, nullptr },
    { "bndMainToolbar", "", 55, T::Separador, 0, "", 0, nullptr },
    { "bndMainToolbar", "tolCadZarvos", 4, T::Botao, 3014, "&Zarvos", 3050, nullptr },
    { "bndMainToolbar", "", 59, T::Separador, 0, "", 0, nullptr },
    { "bndMainToolbar", "tolGerarMarcacao", 60, T::Botao, 3083, "&Gerar marcação", 3083, nullptr },

    { "bndMainMenu", "tolMainArquivo", 18, T::Cabecalho, 3002, "&Arquivo", 0, "popArquivo" },
    { "bndMainMenu", "tolMainCadastros", 7, T::Cabecalho, 3003, "&Cadastros", 0, "popCadastros" },
    { "bndMainMenu", "tolMainRelatorios", 17, T::Cabecalho, 3004, "&Relatórios", 0,
        "popRelatorios" },
    { "bndMainMenu", "tolExportar", 33, T::Cabecalho, 3005, "&Exportar", 0, "popExportar" },
    { "bndMainMenu", "tolManutencao", 42, T::Cabecalho, 3006, "&Manutenção", 0, "popManutencao" },
    { "bndMainMenu", "tolVisualizar", 13651, T::Cabecalho, 13755, "Visualizar", 0,
        "popVisualizar" },
    { "bndMainMenu", "tolMainJanela", 13, T::Cabecalho, 3007, "&Janela", 0, "popJanela" },
    { "bndMainMenu", "tolMainAjuda", 22, T::Cabecalho, 3008, "Aj&uda", 0, "popAjuda" },

    { "popArquivo", "tolArqConfiguracoes", 19, T::Entrada, 3009, "&Configurações", 0, nullptr },
    { "popArquivo", "tolArqSeparator1", 20, T::Separador, 0, "", 0, nullptr },
    { "popArquivo", "tolArqSair", 21, T::Entrada, 3010, "&Sair", 0, nullptr },

    { "popCadastros", "tolCadLocaisDeAcesso", 5, T::Entrada, 3011, "&Locais de Acesso", 0,
        nullptr },
    { "popCadastros", "tolCadZonasDeTempo", 3, T::Entrada, 3012, "Zonas de &Tempo", 0, nullptr },
    { "popCadastros", "tolCadPerfisDeAcesso", 16, T::Entrada, 3013, "&Perfis de Acesso", 0,
        nullptr },
    { "popCadastros", "tolCadZarvos", 4, T::Entrada, 3014, "&Zarvos", 0, nullptr },
    { "popCadastros", "tolCadIntertravamentos", 61, T::Entrada, 3084, "I&ntertravamentos", 0,
        nullptr },
    { "popCadastros", "tolCadSep1", 25, T::Separador, 0, "", 0, nullptr },
    { "popCadastros", "tolCadEmpresas", 23, T::Entrada, 3015, "&Empresas", 0, nullptr },
    { "popCadastros", "tolCadDepartamentos", 24, T::Entrada, 3016, "&Departamentos", 0, nullptr },
    { "popCadastros", "tolCadFeriados", 51, T::Entrada, 3017, "Fe&riados", 0, nullptr },
    { "popCadastros", "tolCadCartoes", 31, T::Entrada, 3018, "&Cartões", 0, nullptr },
    { "popCadastros", "tolCadFaixaCartoes", 38, T::Entrada, 3019, "F&aixa de Cartões", 0, nullptr },
    { "popCadastros", "tolCadFuncionarios", 1, T::Entrada, 3020, "&Funcionários", 0, nullptr },
    { "popCadastros", "tolCadVisitantes", 2, T::Entrada, 3021, "&Visitantes", 0, nullptr },
    { "popCadastros", "tolCadRefeicoes", 90, T::Entrada, 13581, "Refeições", 0, nullptr },
    { "popCadastros", "", 81, T::Separador, 0, "", 0, nullptr },
    { "popCadastros", "tolAlterarSenha", 75, T::Entrada, 3101, "Alterar &Senha", 0, nullptr },
    { "popCadastros", "", 58, T::Separador, 0, "", 0, nullptr },
    { "popCadastros", "tolGerarMarcacao", 57, T::Entrada, 3083, "&Gerar marcação", 0, nullptr },
    { "popCadastros", "", 64, T::Separador, 0, "", 0, nullptr },
    { "popCadastros", "tolCadTemplates", 65, T::Entrada, 3096, "Usuários para o Zarvo &Bio", 0,
        nullptr },

    { "popRelatorios", "tolRelCartoes", 45, T::Cabecalho, 3022, "&Cartões", 0, "popRelCartoes" },
    { "popRelatorios", "tolRelAcessos", 35, T::Cabecalho, 3023, "&Acessos", 0, "popRelAcesso" },
    { "popRelatorios", "tolRelRastreamento", 28, T::Cabecalho, 3024, "&Rastreamento", 0,
        "popRelRastreamento" },
    { "popRelatorios", "tolRelEventos", 26, T::Entrada, 3025, "&Eventos", 0, nullptr },
    { "popRelatorios", "tolRelPresencas", 27, T::Cabecalho, 3026, "&Presença", 0,
        "popRelPresencas" },
    { "popRelatorios", "tolRelVisitas", 49, T::Cabecalho, 3027, "&Visitas", 0, "popRelVisitas" },
    { "popRelatorios", "tolRelFuncionariosLocais", 84, T::Entrada, 8814, "Funcionários por local",
        0, nullptr },
    { "popRelatorios", "tolRelLocaisFuncionarios", 83, T::Entrada, 8815, "Locais por funcionário",
        0, nullptr },
    { "popRelatorios", "tolRelListaDeFuncionarios", 13649, T::Entrada, 13714,
        "Lista de funcionários", 0, nullptr },
    { "popRelatorios", "TolRelFuncionarioDepartamento", 13652, T::Entrada, 13768,
        "Funcionários por departamento", 0, nullptr },
    { "popRelatorios", "tolRelRefeicaoLocal", 92, T::Entrada, 13580, "Refeições por local", 0,
        nullptr },
    { "popRelatorios", "tolSeparadorTrilhas", 88, T::Separador, 0, "", 0, nullptr },
    { "popRelatorios", "tolRelTrilhasAuditorias", 85, T::Entrada, 0, "Trilhas de Auditoria", 0,
        nullptr },
    { "popRelatorios", "tolRelAcessosNegados", 86, T::Entrada, 0, "Acessos Negados", 0, nullptr },

    { "popRelCartoes", "tolRelCartoesF", 46, T::Entrada, 3033, "Utilizados por &funcionários", 0,
        nullptr },
    { "popRelCartoes", "tolRelCartoesV", 47, T::Entrada, 3034, "Utilizados por &visitantes", 0,
        nullptr },
    { "popRelCartoes", "tolRelCartoesL", 48, T::Entrada, 3035, "&Livres", 0, nullptr },
    { "popRelCartoes", "tolRelCartoesP", 56, T::Entrada, 3062, "&Provisórios", 0, nullptr },

    { "popRelAcesso", "tolRelLocalTotais", 13647, T::Entrada, 13647, "Pessoas nos Locais", 0,
        nullptr },
    { "popRelAcesso", "tolRelLocal", 37, T::Entrada, 3028, "por &Local", 0, nullptr },
    { "popRelAcesso", "tolRelEstatistica", 36, T::Cabecalho, 3029, "Es&tatística", 0,
        "popRelEstatistica" },
    { "popRelAcesso", "tolRelFuncSemAcesso", 50, T::Entrada, 3030,
        "&Funcionários sem acessos registrados", 0, nullptr },
    { "popRelAcesso", "tolRelCartoesOffline", 63, T::Entrada, 3095, "Lista e&xclusiva", 0,
        nullptr },

    { "popRelEstatistica", "tolRelNumero", 39, T::Entrada, 3031, "&Acessos por local", 0, nullptr },
    { "popRelEstatistica", "tolRelEstVisitas", 40, T::Entrada, 3032, "&Visitas", 0, nullptr },

    { "popRelRastreamento", "tolRelRastreamentoFuncionario", 29, T::Entrada, 3036, "&Funcionário",
        0, nullptr },
    { "popRelRastreamento", "tolRelRastreamentoFuncionarioEmpresa", 73, T::Entrada, 3099,
        "Funcionário por &Empresa", 0, nullptr },
    { "popRelRastreamento", "tolRelRastreamentoVisitante", 30, T::Entrada, 3037, "&Visitante", 0,
        nullptr },

    { "popRelPresencas", "tolRelPresencaLocal", 71, T::Entrada, 3028, "por &Local", 0, nullptr },
    { "popRelPresencas", "tolRelPresencaLocalEmpresa", 74, T::Entrada, 3100, "por &Empresa", 0,
        nullptr },

    { "popRelVisitas", "tolRelVisitasPeriodo", 68, T::Entrada, 3097, "&Período", 0, nullptr },
    { "popRelVisitas", "tolRelVisitasVisitado", 69, T::Entrada, 3098, "Vi&sitado", 0, nullptr },

    { "popExportar", "tolConfigurarArquivos", 44, T::Entrada, 3038, "&Configurar arquivos", 0,
        nullptr },
    { "popExportar", "tolExportarBilhetes", 34, T::Entrada, 3039, "&Bilhetes", 0, nullptr },

    { "popManutencao", "tolManutencaoBD", 43, T::Entrada, 3040, "&Banco de dados", 0, nullptr },
    { "popManutencao", "tolColetarBilZarvoDisk", 62, T::Entrada, 3094, "Coletar dados do &disquete",
        0, nullptr },

    { "popVisualizar", "tolInformacoesZarvo", 13650, T::Entrada, 13756, "Informações dos Zarvos", 0,
        nullptr },

    { "popJanela", "tolCascata", 15, T::Entrada, 3041, "&Cascata", 0, nullptr },
    { "popJanela", "tolJanela", 12, T::ListaJanelas, 0, "", 0, nullptr },

    { "popAjuda", "tolConteudo", 10, T::Entrada, 3042, "&Conteúdo", 0, nullptr },
    { "popAjuda", "tolSobre", 8, T::Entrada, 3043, "&Sobre", 0, nullptr },
    { "popAjuda", "tolAjudaSep", 11, T::Separador, 0, "", 0, nullptr },
    { "popAjuda", "tolTermo", 9, T::Entrada, 0, "Termo de uso", 0, nullptr },
};

// The help contents: stored hidden, never shown.
constexpr qint32 kConteudo = 10;
// At level 0 this tool also needs a person code; the other levels see it because no row of
// kOcultas lists it.
constexpr qint32 kAlterarSenha = 75;
// The audit group at the end of the reports menu.
constexpr qint32 kGrupoAuditoria[] = { 88, 85, 86 };

// The rights table: the tools each level 1 to 7 does not see, besides the
// audit group, which only level 0 may see.
struct Ocultas
{
    // An initializer_list does not own its elements. The arrays behind these two last as long as
    // kOcultas because that table is brace-initialised in place; an Ocultas given a braced list by
    // later assignment would be left pointing at dead storage.
    std::initializer_list<qint32> niveis;
    std::initializer_list<qint32> ids;
};

// Each level from 1 to 7 stands in exactly one row, and Visivel stops at the first row that holds
// the level, so a second row for the same level would be ignored. Hiding a header is enough to cut
// off its band: level 1 lists 17, the reports header, and thereby loses the reports below it
// although their own ids are not listed.
const Ocultas kOcultas[] = {
    { { 1 }, { 61, 51, 57, 60, 65, 5, 3, 16, 4, 23, 24, 1, 2, 31, 38, 33, 17, 19, 20, 42, 90 } },
    { { 2, 5, 7 }, { 5, 3, 16, 4, 23, 24, 31, 38, 33, 17, 19, 20, 42, 90 } },
    { { 3 }, { 5, 3, 4, 23, 24, 42, 90 } },
    { { 4 }, { 65 } },
    { { 6 }, { 5, 3, 4, 23, 24, 42, 19, 90 } },
};

template<typename C> bool contem(const C &c, qint32 valor)
{
    return std::find(std::begin(c), std::end(c), valor) != std::end(c);
}

// The two tools refused to "Consulta" (level 4) with a message, although the
// menu shows them.
struct Recusa
{
    // Matched by name, with letter case counting. The message must not be 0, which RecusaConsulta
    // returns for "no refusal".
    const char *ferramenta;
    qint32 mensagem;
};
// The ids of these tools (38 and 43) and the headers above them must stay out of level 4's row in
// kOcultas: Decidir tests reachability first, and a hidden tool would be refused silently instead
// of with its message.
constexpr Recusa kRecusasConsulta[] = {
    { "tolCadFaixaCartoes", 3051 },
    { "tolManutencaoBD", 3060 },
};

// Climbs from a band to a bar through the headers that open it. For "popRelEstatistica" the climb
// goes through "popRelAcesso" and "popRelatorios" to "bndMainMenu", reached at depth 3. At level 1
// it fails at the last step, because header 17 is hidden.
bool bandaAlcancavel(const QString &banda, const EstadoMenu &estado, int profundidade = 0)
{
    if (banda == QLatin1String(kBarraFerramentas) || banda == QLatin1String(kBarraMenus))
        return true;
    // The bands nest a few levels deep; a loop in the table would be a
    // fault of the table, never a way in.
    if (profundidade > 8)
        return false;
    // The search goes on after a header that fails, since another row could open the same band. A
    // null last field marks a tool that opens nothing, and it is tested before the text is
    // compared.
    for (const Ferramenta &f : kFerramentas) {
        if (f.abre && banda == QLatin1String(f.abre) && Visivel(f.id, estado)
            && bandaAlcancavel(QString::fromLatin1(f.banda), estado, profundidade + 1))
            return true;
    }
    return false;
}

} // namespace

std::span<const char *const> Bandas()
{
    // The span points into a static table, so it stays valid for the whole run and the caller has
    // nothing to free.
    return kBandas;
}

std::span<const Ferramenta> Ferramentas()
{
    return kFerramentas;
}

qint32 NivelEfetivo(qint32 nivel)
{
    // Levels -1 and 8 both become 4, while 0 stays 0. Code that compares levels must use this
    // result, or an out-of-range level would miss the rules meant for level 4.
    return nivel >= 0 && nivel <= 7 ? nivel : 4;
}

// Judges the id alone and not the band around it: an entry below a hidden header can still be
// visible here. Whether an operator can get to it is for Alcancavel to say. An id that no rule
// mentions counts as visible.
bool Visivel(qint32 id, const EstadoMenu &estado)
{
    // Tested before the level, so that not even level 0 sees it.
    if (id == kConteudo)
        return false;
    const qint32 nivel = NivelEfetivo(estado.nivel);
    if (nivel == 0) {
        if (id == kAlterarSenha)
            return estado.codPessoa != 0;
        // The group includes separator 88, so the line disappears together with the two reports it
        // sets apart.
        if (contem(kGrupoAuditoria, id))
            return estado.exibeAuditoria && estado.idioma == 1;
        return true;
    }
    // This must come before the rights rows, which do not list the audit ids and would let them
    // through.
    if (contem(kGrupoAuditoria, id))
        return false;
    for (const Ocultas &o : kOcultas) {
        if (contem(o.niveis, nivel))
            return !contem(o.ids, id);
    }
    return true;
}

bool Alcancavel(const QString &nome, const EstadoMenu &estado)
{
    // A copy that is hidden or stands in an unreachable band does not end the search; a later copy
    // may still qualify.
    for (const Ferramenta &f : kFerramentas) {
        if (nome == QLatin1String(f.nome) && Visivel(f.id, estado)
            && bandaAlcancavel(QString::fromLatin1(f.banda), estado))
            return true;
    }
    return false;
}

bool TemAcao(const QString &ferramenta)
{
    for (const Ferramenta &f : kFerramentas) {
        // The first row with the name decides. That suffices because the copies of a repeated name
        // are all buttons or entries, never a mix with headers or separators.
        if (ferramenta == QLatin1String(f.nome))
            return f.id != kConteudo
                && (f.tipo == TipoFerramenta::Botao || f.tipo == TipoFerramenta::Entrada);
    }
    return false;
}

// Decidir does not consult this: both tools come out of it as Abrir like the others, so the caller
// must ask here before looking for a window to open.
bool Interna(const QString &ferramenta)
{
    return ferramenta == QLatin1String(kSair) || ferramenta == QLatin1String(kCascata);
}

// Does not look at the level; Decidir applies the answer to level 4 only.
qint32 RecusaConsulta(const QString &ferramenta)
{
    for (const Recusa &r : kRecusasConsulta) {
        if (ferramenta == QLatin1String(r.ferramenta))
            return r.mensagem;
    }
    return 0;
}

// For "tolManutencaoBD", level 0 gets Abrir and level 4 gets Recusada with message 3060. Level 3
// gets Oculta because its header, 42, is hidden. Level 9 counts as 4 and is refused with the same
// message.
Veredito Decidir(const QString &ferramenta, const EstadoMenu &estado)
{
    // The empty verdict is Acao::Nada with message 0. Testing this first keeps headers and unknown
    // names from being reported as hidden.
    if (!TemAcao(ferramenta))
        return {};
    if (!Alcancavel(ferramenta, estado))
        return { Acao::Oculta, 0 };
    if (const qint32 recusa = RecusaConsulta(ferramenta);
        recusa != 0 && NivelEfetivo(estado.nivel) == 4)
        return { Acao::Recusada, recusa };
    return { Acao::Abrir, 0 };
}

} // namespace FerramentasMain
