#pragma once

#include <ErroBanco.h>
#include <ResultadoBanco.h>

#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

namespace platform::database {
class Conexao;
}

// The visitor defaults: the single row of ConfiguracoesVisitantes, what a
// new visitor and a new visit take from it, and the settings dialog's
// checks, audit entries and save. Nothing here is a widget.
class ConfiguracoesVisitantes
{
public:
    // The row as stored; a NULL column is nullopt.
    struct Linha
    {
        std::optional<bool> configura;
        std::optional<qint32> zona;
        std::optional<qint32> perfil;
        std::optional<qint32> visitado;
        std::optional<bool> ignorarRota;
        std::optional<bool> ignorarAntiPassback;
        std::optional<bool> ignorarEntradas;
        // Only its hours and minutes are used.
        std::optional<QTime> tempoVisita;
        std::optional<QString> senhaAcesso;
        bool operator==(const Linha &) const = default;
    };
    // The defaults in force; 0 in a code means none.
    struct Padroes
    {
        qint32 zona = 0;
        qint32 perfil = 0;
        qint32 visitado = 0;
        bool ignorarRota = true;
        bool ignorarAntiPassBack = true;
        bool ignorarEntradas = true;
        QTime tempoVisita;
        QString senhaAcesso;
        // Minutes from the start of a visit to its end.
        qint32 MinutosVisita() const { return 60 * tempoVisita.hour() + tempoVisita.minute(); }
    };
    // The dialog's fields when OK is pressed; nullopt: no entry selected.
    struct Edicao
    {
        bool habilitada = false;
        std::optional<qint32> zona;
        std::optional<qint32> perfil;
        std::optional<qint32> visitado;
        // Ticked: controlled (the stored flags say "ignore").
        bool rota = false;
        bool antipassback = false;
        bool entradas = false;
        QString tempoVisita;
        QString senhaAcesso;
    };
    enum class Verificacao { Aceita, ZonaInvalida, PerfilInvalido, TempoInvalido, SenhaInvalida };
    enum class Gravacao { Gravada, AlteradaPorOutra };

    // The row; nullopt when the table has none.
    [[nodiscard]] static platform::database::ResultadoBanco<std::optional<Linha>> Ler(
        platform::database::Conexao &conexao);
    // The defaults a row puts in force: none when they are switched off, and
    // none when the row is missing or lacks a value they need (a duration,
    // a zone, a profile, a visited employee or a control flag), so that a
    // half-written row never gives a visitor a period or rights nobody chose.
    static std::optional<Padroes> PadroesDe(const std::optional<Linha> &linha);
    [[nodiscard]] static platform::database::ResultadoBanco<std::optional<Padroes>> LerPadroes(
        platform::database::Conexao &conexao);

    // "hh:nn" as the duration box holds it; nullopt for an unfilled box, a
    // time that does not exist or "00:00".
    static std::optional<QTime> LerTempoVisita(const QString &texto);
    // The checks of OK, in the order the dialog gives them; none while the
    // defaults are switched off.
    static Verificacao Verificar(const Edicao &edicao);
    // The audit descriptions of the fields that change, in order; a field
    // stored as NULL counts as unchanged, and the visited employee only
    // counts when one is selected.
    static QStringList Auditoria(const std::optional<Linha> &lida, const Edicao &edicao);
    // Writes the dialog's values in one transaction with their audit
    // entries (auditar writes one; false stops the save), unless another
    // station changed the row since lida was read: then nothing is written.
    [[nodiscard]] static platform::database::ResultadoBanco<Gravacao> Gravar(
        platform::database::Conexao &conexao, const std::optional<Linha> &lida,
        const Edicao &edicao, const std::function<bool(const QString &)> &auditar);
};
