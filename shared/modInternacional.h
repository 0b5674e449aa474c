#pragma once

#include "TabelaTextos.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

// Texts by number in the language of this run: the string table of the
// program, the language offset chosen at start, word renaming and the
// placeholders "|1", "|2", ...
namespace modInternacional {

enum class Idioma { Portugues = 1, Espanhol = 2, Ingles = 3, Frances = 4 };

// What differs between the programs: the offset of each language in their
// tables, and the texts of their language window.
struct PerfilIdiomas
{
    qint32 deslocamentoPortugues;
    qint32 deslocamentoEspanhol;
    qint32 deslocamentoIngles;
    qint32 deslocamentoFrances;
    // Language window: title, frame, the four options, OK, Cancel, the
    // restart message and the title of that message.
    qint32 textoTitulo;
    qint32 textoIdioma;
    qint32 textoPortugues;
    qint32 textoEspanhol;
    qint32 textoIngles;
    qint32 textoFrances;
    qint32 textoOK;
    qint32 textoCancelar;
    qint32 textoReiniciar;
    qint32 textoTituloReiniciar;
    // The language chosen could not be stored (|1: the settings' file).
    qint32 textoNaoGuardado;
};

// The administration program (Portaris) and the monitor (PortarisMon).
inline constexpr PerfilIdiomas PerfilCliente { 0, 20000, 35000, 50000, 11801, 11802, 11803, 11804,
    11806, 11807, 8, 9, 11805, 1, 13860 };
inline constexpr PerfilIdiomas PerfilMonitor { 0, 20000, 10000, 50000, 3401, 3402, 3403, 3404, 3407,
    3406, 2, 3, 3405, 1, 3653 };

// A number that the table has in no language: a fault of the caller.
class TextoInexistente : public std::runtime_error
{
public:
    explicit TextoInexistente(qint32 id);
    qint32 id() const { return m_id; }

private:
    qint32 m_id;
};

// Set once at start, before any text is loaded.
void DefinirTabela(std::shared_ptr<const TabelaTextos> tabela);
void DefinirPerfil(const PerfilIdiomas &perfil);
// A program's table and profile together; false, changing nothing, without a
// table.
bool InstalarTextos(std::shared_ptr<const TabelaTextos> tabela, const PerfilIdiomas &perfil);
const PerfilIdiomas &Perfil();
void DefinirDeslocamento(qint32 deslocamento);
qint32 DeslocamentoIdioma();

qint32 DeslocamentoDe(Idioma idioma);
// The language stored in the machine settings ("Idioma" 1 to 4); nullopt for
// anything else, which makes start-up ask.
std::optional<Idioma> IdiomaGravado();
bool GravarIdioma(Idioma idioma);

// The text of id + the language offset; a text the language lacks falls back
// to the Portuguese text of id. No renaming. nullopt when neither exists.
std::optional<QString> ProcurarTexto(qint32 id);
// As CarregarTexto, nullopt in place of the failure.
std::optional<QString> TentarCarregarTexto(qint32 id);
// As CarregarTexto, padrao (UTF-8) where the run's table has no text of id:
// the words of a part several programs share, whose tables do not all carry
// them.
QString CarregarTextoOu(qint32 id, const char *padrao);
// The text passed through word renaming. Throws TextoInexistente when the
// number has no text at all.
QString CarregarTexto(qint32 id);
// The text with, pair after pair, every occurrence of pares[i] replaced by
// pares[i + 1] (case-sensitive); an element without a partner is ignored. No
// renaming. Throws TextoInexistente as CarregarTexto.
QString CarregarTextoParametros(qint32 id, const QStringList &pares);

// A control's id as the windows carry it in their tags: a text that reads as
// a number (an optional sign, digits, a decimal part), rounded to a whole one.
std::optional<qint32> IdNumerico(const QString &tag);

} // namespace modInternacional

// CarregarTexto under the short name the code that shows texts by number uses.
inline QString texto(qint32 id)
{
    return modInternacional::CarregarTexto(id);
}
