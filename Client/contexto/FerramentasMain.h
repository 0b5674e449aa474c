#pragma once

#include <QString>

#include <span>

// The main window's tools: its whole menu and toolbar as one table, the
// rights table that decides which tools a level may see, and the dispatch
// that decides whether a chosen tool may act. The menu filter and the
// dispatch read the same rights, so a tool hidden from an operator cannot be
// reached by any other way either. No widgets here: the window builds itself
// from these tables, and the window registry (RegistroJanelas) says which
// window each tool opens and how.
namespace FerramentasMain {

enum class TipoFerramenta {
    Botao, // a toolbar button
    Entrada, // a menu entry
    Cabecalho, // a menu header that opens another band
    Separador,
    ListaJanelas, // the list of open child windows
};

// One copy of a tool in one band. Every copy of a tool shares its id; the
// tool's name is what a click dispatches.
struct Ferramenta
{
    const char *banda;
    const char *nome; // empty for the unnamed separators
    qint32 id;
    TipoFerramenta tipo;
    // The text id of its caption; 0 for a tool whose stored Portuguese
    // caption (legenda) shows in every language.
    qint32 texto;
    const char *legenda;
    // The text id of a toolbar button's tooltip; 0 for none.
    qint32 dica;
    // The band a header opens.
    const char *abre;
};

// The bands in the bar's order, and every tool, band by band in display
// order.
std::span<const char *const> Bandas();
std::span<const Ferramenta> Ferramentas();
inline constexpr auto kBarraFerramentas = "bndMainToolbar";
inline constexpr auto kBarraMenus = "bndMainMenu";

// What the rights depend on: the operator's level and person code, the
// audit-report switch and the language number stored in "Idioma".
struct EstadoMenu
{
    qint32 nivel = 0;
    qint32 codPessoa = 0;
    bool exibeAuditoria = false;
    qint32 idioma = 0;
};

// The level the rights are applied for: a level outside 0 to 7 counts as
// "Consulta" (4), the one that may change nothing.
qint32 NivelEfetivo(qint32 nivel);

// Whether the menu filter leaves a tool (by id) visible for this state.
bool Visivel(qint32 id, const EstadoMenu &estado);
// Whether an operator can reach a tool (by name) through the menu or the
// toolbar: one of its copies is visible in a band that is reachable itself.
bool Alcancavel(const QString &nome, const EstadoMenu &estado);

// How the dispatch shows a tool's window.
enum class Modo {
    Frente, // hourglass, shown without waiting, brought to the front
    FrenteSemAmpulheta, // the same, without the hourglass
    Modal, // shown modally; the dispatch waits
    Simples, // shown without waiting
    Operacao, // an operation that runs and returns
};

// Whether choosing the tool does anything: the named buttons and menu
// entries do, headers, separators, the window list and the unshown help
// contents do not. Letter case counts.
bool TemAcao(const QString &ferramenta);
// The main window's own tools, which open no window.
inline constexpr auto kSair = "tolArqSair";
inline constexpr auto kCascata = "tolCascata";
bool Interna(const QString &ferramenta);
// The message refusing the tool to level 4; 0 for none.
qint32 RecusaConsulta(const QString &ferramenta);

// What a chosen tool does for this operator.
enum class Acao {
    Nada, // no action: headers, separators, unknown names
    Oculta, // the tool is hidden from this level: refused without a word
    Recusada, // refused to level 4 with its message
    Abrir, // open its window (or run its operation), or do the main window's own
};

struct Veredito
{
    Acao acao = Acao::Nada;
    qint32 mensagem = 0;
};

Veredito Decidir(const QString &ferramenta, const EstadoMenu &estado);

// The tools of the toolbar and of the Cadastros menu that
// PoliticaSeguranca.GerarMarcacao disables.
inline constexpr auto kGerarMarcacao = "tolGerarMarcacao";
inline constexpr auto kBandaCadastros = "popCadastros";
// The title of the level-4 refusals.
inline constexpr qint32 kTituloRecusa = 3001;

} // namespace FerramentasMain
