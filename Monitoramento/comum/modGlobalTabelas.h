#pragma once

// The monitor's program-wide tables (kept in its context), loaded once at
// start, and the small
// database routines of its modGlobal: the transport opened on the configured
// port, whether operators exist, the deletes of the pending-passage table and
// the self-registration of a component library.
#include <shared/DadosFuncao.h>
#include <shared/modGlobal.h>

#include "Conexao.h"

#include <QList>
#include <QString>

#include <array>

namespace modGlobal {

// One event type: its icon in the main window's list, text colour (RGB with
// red in the low byte), text in the chosen language, list (0 alerts, 1
// events) and whether events of the type are written to Eventos.
struct TipoEvento
{
    qint32 Imagem = 0;
    qint32 Cor = 0;
    QString Descricao;
    qint32 Lista = 0;
    bool Gravar = false;
};

// One function key of the terminals; lines are exactly 16 characters, NUL
// characters for a key without a row.
struct DadosFuncao : ::DadosFuncao
{
    DadosFuncao()
    {
        Linha1 = QString(16, QChar(0));
        Linha2 = QString(16, QChar(0));
    }
};

inline constexpr int kTiposEventos = 36;
inline constexpr int kFuncoes = ::DadosFuncao::Quantidade;
inline constexpr qint32 kVelocidadeSerial = 9600;

// What a loader did. A failure (a missing table or column, a Null where a
// yes/no or a number is needed, a function number outside 0 to 9, a missing
// text) stops it where it happened: what was filled before stays, the rest
// keeps its values, and the start goes on.
struct [[nodiscard]] ResultadoCarga
{
    bool ok = true;
    QString erro;
};

// Some operator has both a login and a password (empty texts count; Null
// does not). False when the query fails.
bool ExistemOperadores(platform::database::Conexao &conexao);
// Deletes pending passages: all with no person and no terminal, a terminal's
// when a terminal is given (it wins), else a person's.
platform::database::ErroBanco LimparBilhetesTemp(
    platform::database::Conexao &conexao, qint32 codPessoa, qint16 numZarvo);
// Whether this station drives a terminal of Zarvos: an active one of a valid
// number that this station's PORTARIS.INI does not leave to another station
// (NaoCarregar).
bool TerminalDaEstacao(qint64 numero, bool inativo);
// The numbers of the terminals this station drives, in order.
struct TerminaisEstacao
{
    QList<qint16> numeros;
    platform::database::ErroBanco erro;
};
[[nodiscard]] TerminaisEstacao LerTerminaisDaEstacao(platform::database::Conexao &conexao);
// Deletes the rows of a table whose terminal column holds one of the
// numbers; nothing when there are none.
[[nodiscard]] platform::database::ErroBanco LimparDosTerminais(platform::database::Conexao &conexao,
    const QString &tabela, const QString &colunaTerminal, const QList<qint16> &numeros);
// Lets a component library register its classes. Failures are only logged:
// the caller checks by creating the object afterwards.
void RegistrarDLL(const QString &caminho);

} // namespace modGlobal
