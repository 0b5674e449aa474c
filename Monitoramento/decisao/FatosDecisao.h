#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Everything the access decision reads besides the card read, the terminal
// and the moment, as plain values: the person found behind the card, the
// policy switches, and the rows the rules look at. Each fact the database
// holds stays empty until the decision asks for it (see PedidoFato): a
// decision takes no row it does not need, so it runs the statements it
// ran when it read them itself, in the same order.

// A row of a person's access profile, or of an exception to it, for a
// location.
struct PerfilAcesso
{
    std::optional<qint32> CodZT; // none: the person's own time zone
    std::optional<qint16> NumEntradas; // none: no limit
    bool operator==(const PerfilAcesso &) const = default;
};

// One interval of a time zone; Fim before Inicio crosses midnight.
struct IntervaloZona
{
    QTime Inicio, Fim;
    std::array<bool, 7> Dias {}; // Sunday first; Null counts as no
    bool Fer = false; // holidays
    bool operator==(const IntervaloZona &) const = default;
};

// What the anti-passback rule reads of the terminal of a record.
struct ZarvoDoBilhete
{
    qint32 Numero = 0;
    bool Urna = false, BalcaoBidirecional = false, CatUnidirecional = false, ColetorUrna = false;
    qint32 Leitor1Local = -1, Leitor1AcessoA = -1, Leitor2Local = -1, Leitor2AcessoA = -1;
    bool operator==(const ZarvoDoBilhete &) const = default;
};

// An entry count: the person's records at one of the locations within one
// of the periods (both ends included), made before the event.
struct ContagemEntradas
{
    std::vector<qint32> locais;
    std::vector<std::pair<QDateTime, QDateTime>> periodos;
    auto operator<=>(const ContagemEntradas &) const = default;
};

// The person behind the card, as identification left it.
struct PessoaDecisao
{
    bool Funcionario = true; // else a visitor
    qint32 CodPessoa = 0;
    bool Bloqueado = false;
    bool AcessoNegado = false; // refused beforehand by the blocking period
    bool IgnorarRota = false;
    bool IgnorarAntiPassback = false;
    bool IgnorarEntradas = false;
    // The passage identification fixed (see PosicaoPessoa for -1 and -2).
    qint32 Origem = 0, Destino = 0;
    // A visitor's visit at the event (invalid: none) and whether its card
    // was passed.
    QDateTime InicioVisita;
    quint8 PassouCartaoVisita = 0;
    // The last access record: -1 order when there is none.
    qint32 UltimoBilheteCodLocal = -1;
    QDateTime UltimoBilheteDataHora;
    quint8 UltimoBilheteZarvo = 0;
    qint32 UltimoBilheteOrdem = -1;
};

// A fact the decision needs and the facts lack, with what its statement
// takes.
struct PedidoFato
{
    enum class Tipo {
        Feriado, // data
        PerfisDoLeitor, // funcionario, codPessoa, local1 and local2 (the reader's pair)
        PerfisDoDestino, // funcionario, codPessoa, local1 (the destination)
        ExcecoesDoLeitor, // codPessoa, local1, local2, momento
        ExcecoesDoDestino, // codPessoa, local1, momento
        IntervalosDaZona, // codigo (the zone)
        IntervalosDaPessoa, // funcionario, codPessoa
        Entradas, // codPessoa, contagem, momento
        BilheteMaisRecente, // codPessoa
        PassagemAguardandoGiro, // codPessoa
        ZarvoDoUltimoBilhete, // codigo (the terminal's number)
        PassouCartaoNaVisitaAtual, // codPessoa, momento
        VisitaComCartaoPassado, // codPessoa, momento
        // The security policy's switches.
        ControlaMarcacaoPorMinuto,
        MonitoraGiroCatraca,
        AuditaAcessoNegado,
    };
    Tipo tipo = Tipo::Feriado;
    QDate data;
    bool funcionario = true;
    qint32 codPessoa = 0;
    qint32 local1 = 0;
    std::optional<qint32> local2;
    QDateTime momento;
    qint32 codigo = 0;
    ContagemEntradas contagem;
    bool operator==(const PedidoFato &) const = default;
};

struct FatosDecisao
{
    using Perfis = std::vector<PerfilAcesso>;
    using Intervalos = std::vector<IntervaloZona>;

    PessoaDecisao Pessoa;

    std::optional<bool> ControlaMarcacaoPorMinuto, MonitoraGiroCatraca, AuditaAcessoNegado;
    std::map<QDate, bool> Feriados; // the date is a holiday
    // Profile rows for the reader's pair of locations or the destination,
    // and an employee's exceptions for either, in the order stored.
    std::optional<Perfis> PerfisDoLeitor, PerfisDoDestino, ExcecoesDoLeitor, ExcecoesDoDestino;
    std::map<qint32, Intervalos> IntervalosDaZona;
    std::optional<Intervalos> IntervalosDaPessoa; // the person's own time zone
    std::map<ContagemEntradas, qint32> Entradas;
    // The moment of the person's newest record, and of the newest turnstile
    // passage still waiting for its turn (outer: known; inner: there is one).
    std::optional<std::optional<QDateTime>> BilheteMaisRecente, PassagemAguardandoGiro;
    std::optional<std::optional<ZarvoDoBilhete>> ZarvoDoUltimoBilhete;
    // PassouCartao of the visitor's visit current at the event.
    std::optional<std::optional<qint32>> PassouCartaoNaVisitaAtual;
    // An earlier visit of the visitor in which a card was passed exists.
    std::optional<bool> VisitaComCartaoPassado;
};
