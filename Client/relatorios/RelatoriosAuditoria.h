#pragma once

#include "SequenciaRelatorio.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The audit trail of a period, one kind of entries at a time, and the
// employees whose access profile was changed. The person an entry is about
// is read from its description in code, and the name looked up by that
// number afterwards: an entry whose description names nobody, or no number
// at all, is listed with an empty name, and never stops the report.
namespace RelatoriosAuditoria {

// The kinds, as the list carries them.
enum class Tipo : qint32 {
    Operadores = 1,
    Funcionarios = 2,
    Digitais = 3,
    Configuracoes = 4,
    PerfilAlterado = 5,
};

struct Opcao
{
    qint32 texto; // text id of the list's entry
    Tipo tipo;
};

// The kinds in the order the list shows them.
QList<Opcao> Opcoes();

// How the person's code is cut from a description: the audit trail adds a
// "-" to the rest of the text first, so that a code without a field after it
// is found; the profile-change list does not, and reads nothing there.
enum class Corte {
    ComHifenFinal,
    SemHifenFinal,
};

// The text after the first ":" (the whole text without one) up to the first
// "-" after it, without blanks at either end.
QString CodigoPessoa(const QString &descricao, Corte corte);

// The code as a whole number; none for an empty text or anything but digits.
std::optional<qint64> CodigoNumerico(const QString &codigo);

struct Escolha
{
    QDateTime inicio;
    QDateTime fim;
    // None while nothing is chosen.
    std::optional<Tipo> tipo;
};

enum class Recusa {
    Nenhuma,
    PeriodoInvalido, // the end before the start (equal passes)
    NadaEscolhido,
};

[[nodiscard]] Recusa Conferir(const Escolha &escolha);

// The title word of a kind, the same in every language (the profile-change
// list takes its list text instead).
QString PalavraTitulo(Tipo tipo);

// Whether an entry of this event kind and description is of the kind: the
// words of each kind looked for without regard to the case of letters, "_"
// in a word standing for any one character, an entry without the column
// tested never of the kind. The settings' kind is chosen by its command.
bool DoTipo(Tipo tipo, const QVariant &evento, const QVariant &descricao);

// The entries of the period in the order they were written (for the
// settings' kind, its entries only), each with its CodigoPessoa; LerEntradas
// keeps those of the kind (DoTipo) and gives their NomeFuncionario.
platform::relatorio::ComandoHierarquico Comando(const Escolha &escolha);

// The layout with its title, period and caption (and, for the settings, the
// operator's name in the room of the employee's), and the command.
PedidoRelatorio Pedido(const Escolha &escolha);

// Reads the entries forward and hands those of the kind on to destino with its
// employee's name, read by the codes of a thousand entries at a time, or,
// when they name many employees, every employee's name in one read. A failed
// name lookup is the read's error.
[[nodiscard]] platform::database::ErroBanco LerEntradas(platform::database::Conexao &conexao,
    const Escolha &escolha, const platform::relatorio::ComandoHierarquico &comando,
    platform::relatorio::ConsumidorNiveis &destino);

// Lays the entries out into kept pages.
[[nodiscard]] platform::database::ErroBanco Documento(platform::database::Conexao &conexao,
    const Escolha &escolha, const platform::relatorio::ComandoHierarquico &comando,
    const platform::relatorio::Layout &layout,
    const platform::relatorio::ExecucaoRelatorio &execucao,
    platform::relatorio::DocumentoRelatorio &documento);

// The run: the shared sequence over those rows.
DesfechoRelatorio Executar(PortarisData &dados, const Escolha &escolha,
    IApresentacaoRelatorio &apresentacao, const QDateTime &momento);

} // namespace RelatoriosAuditoria
