#pragma once

#include "comum/modGlobalTabelas.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

class CZarvo;
struct SessaoOperador;

namespace platform::database {
class Conexao;
struct ErroBanco;
} // namespace platform::database

// One row of the main window's alert or event list, as the event type and
// the terminal's (and its person's) state give it, with the Eventos row it
// records. A column left empty (nullopt) is not written at all.
struct LinhaEvento
{
    static constexpr qint32 ListaAlertas = 0;
    static constexpr qint32 ListaEventos = 1;

    qint32 tipo = 0;
    qint32 lista = ListaEventos;
    qint32 icone = 0; // 1-based picture of the type; 0 none
    qint32 cor = 0; // 0x00BBGGRR
    QString textoTipo; // with " - Função n" when the access used a function key
    std::optional<QString> usuario; // the event list only
    std::optional<QString> local;
    std::optional<QString> zarvo;
    std::optional<QDateTime> dataHora;

    // Whether the row goes to GravarEvento (which then stores it only when
    // the type is recorded), with the location code and observation.
    bool registrar = false;
    qint32 codLocal = 0;
    QString observacao;
};

// The person an event about a release names (its turn): the release's own,
// as its passage's row names it, never whoever the terminal serves now. A
// release of an earlier run, or of an access that ended before its turn was
// read, is no longer the person at the terminal's reader.
struct PessoaDoEvento
{
    QString nome;
    qint32 destino = 0; // the location code of the passage's row; -1 outside
    QString destinoNome; // the Local column's text (empty when unread)
};

namespace modLinhaEvento {

// The row of the type for the terminal, now being the list's date and time.
// The type must be 1 to 36. The person's columns are those of daLiberacao
// when it is given (the reader's person is not looked at then), else those
// of the person at the terminal's current reader.
LinhaEvento Montar(qint32 tipo, CZarvo &zarvo, const modGlobal::TipoEvento &definicao,
    const SessaoOperador &operador, const QDateTime &agora,
    const PessoaDoEvento *daLiberacao = nullptr);

// An alert of the polling engine's own (no event type): the text in the
// type's column, in red, with the terminal and the time; never recorded.
LinhaEvento AlertaDoMotor(CZarvo &zarvo, const QString &texto, const QDateTime &agora);

// The Local column and location code of a card passed (type 3): the text is
// nullopt when the column is left unwritten.
struct LocalDoCartao
{
    std::optional<QString> texto;
    qint32 codigo = 0;
};
LocalDoCartao LocalPassouCartao(CZarvo &zarvo);

// The Data/Hora column's text: the locale's short numeric date and its time
// to the second ("14/12/2026 14:05:09" in Portuguese, "12/14/26 2:05:09 PM"
// in American English), the system's general date form; a locale without
// a numeric short date (the C locale) gives "14/12/2026 14:05:09".
QString TextoDataHora(const QDateTime &momento, const QLocale &locale);

// Inserts the Eventos row when the type is recorded (gravar): bound values,
// a location of 0 or less as NULL, the observation cut to its column's 50
// characters. Nothing is written when gravar is false.
platform::database::ErroBanco GravarEvento(platform::database::Conexao &conexao, bool gravar,
    qint32 tipo, qint32 codLocal, const QDateTime &dataHora, quint8 numZarvo,
    const QString &observacao);

} // namespace modLinhaEvento
