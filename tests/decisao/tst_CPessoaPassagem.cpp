// Where a passage leads from and to, and whether it needs an operator's
// consent: for every kind of equipment, entry type, direction, readers in
// use, reader technology, exemption, anti-passback window, entry limit and
// last location, on databases of both engines.
#include "../terminal/AjusteConfiguracao.h"
#include "AmbientePessoa.h"

namespace {

// preparar turns each value into configuration flags. Porta sets none of the five it writes, and
// Coletor sets only ColetorUrna. The other four all set Catraca, and CatracaUrna, Unidirecional
// and Balcao add one flag of their own, so plain Catraca is a turnstile with no further trait.
enum class Equipamento { Porta, Coletor, Catraca, CatracaUrna, Unidirecional, Balcao };
// A location of the case, resolved to the fixture's codes: none (0),
// outside (-1), open (-2), the four reader locations, one elsewhere.
enum class Lugar { Nada, Fora, Aberto, l1, a1, l2, a2, Outro };
// Which locations ask for consent.
enum Consentimento { sL1 = 1, sA1 = 2, sL2 = 4, sA2 = 8 };

// One row of the table: the inputs that preparar writes, then the expected passage. The defaults
// describe an employee's card at reader 1 of a door, with no record and no consent asked anywhere,
// so a row names only what differs. Designated initialisers must follow the declaration order, so
// moving a field here breaks rows that use it.
struct CasoPassagem
{
    // All rows run inside one test, so this text, given to SCOPED_TRACE, is what identifies the
    // failing row.
    const char *nome;
    Equipamento equipamento = Equipamento::Porta;
    // The entry type, written to tipoEntrada. In the table 2 goes with reader 1, 3 with reader 2
    // and 1 with a card of no reader; 5 stands for a type that leaves a door's passage unset.
    qint32 te = 2;
    // The card's direction, written to SentidoCartao. Its meaning depends on the rest of the row:
    // for a card of no reader at a door, 66 and 35 lead forward and 1 leads back, while at a
    // bar-code turnstile's reader 1 the value 1 leads forward and 0 back. With -1 there, the last
    // location decides instead.
    qint32 dir = 1;
    bool r1 = true, r2 = false;
    bool bio = false;
    // The rows named for proximity cards use 5, which makes the last location matter where the
    // stripe's own direction would otherwise do.
    qint32 tipoLeitor = 1; // magnetic stripe: the card tells the direction
    bool duploSentido = false;
    // Changes only the configured side of reader 1 to -1. Lugar::l1 still resolves to L1, so a row
    // with this flag has to expect Lugar::Fora on that side.
    bool l1Fora = false; // reader 1's own side is outside
    bool antiPassback = false;
    // How far back a record still counts for anti-passback; midnight means no window, so even a
    // record 6000 minutes old counts. With 0:30 a record 40 minutes old is ignored and the passage
    // is open, while with 0:30:59 one 30 minutes old still decides it.
    QTime janela = QTime(0, 0);
    bool controlarEntradas = false;
    // These exemptions belong to the person, not the terminal: preparar stores them in the
    // person's database row, so they take effect only through the identification that reads it.
    bool ignorarRota = false, ignorarAntiPassback = false, ignorarEntradas = false;
    bool visitante = false;
    // Gives the person the profile made in SetUp, which limits entries at A1 to 2. When false the
    // person has no profile at all, not a profile without a limit.
    bool perfilLimita = false;
    Lugar ultimo = Lugar::Nada; // Nada: no record
    // Counted back from the fixture's Momento, not from the clock, so window cases give the same
    // result on every run. It has no effect while ultimo is Nada.
    int minutosAtras = 5;
    // A sum of Consentimento bits. The value 15 (1 + 2 + 4 + 8) asks for consent at all four
    // locations; it is used in rows that expect none, so that a passage wrongly resolved to a
    // reader's location can also show up as an unexpected consent.
    int consentimentos = 0;
    // expected
    Lugar origem = Lugar::Nada, destino = Lugar::Nada;
    bool consentimento = false;
    // The answer of the identification itself. It is false only in the two rows where the bar code
    // comes from a reader not in use; the person is still found there, and the passage stays
    // unset.
    bool resultado = true;
};

// clang-format off
const CasoPassagem Casos[] = {
    // A door terminal.
    { .nome = "door, card of no reader, code 66 forward", .te = 1, .dir = 66, .consentimentos = sA1,
        .origem = Lugar::l1, .destino = Lugar::a1, .consentimento = true },
    { .nome = "door, card of no reader, code 35 forward", .te = 1, .dir = 35,
        .origem = Lugar::l1, .destino = Lugar::a1 },
    { .nome = "door, card of no reader, code 1 back", .te = 1, .dir = 1, .consentimentos = sA1,
        .origem = Lugar::a1, .destino = Lugar::l1, .consentimento = true },
    { .nome = "door, reader 1 forward whatever the direction", .te = 2, .dir = 0,
        .consentimentos = sL1, .origem = Lugar::l1, .destino = Lugar::a1 },
    { .nome = "door, reader 1 both ways, back keeps consent of its far side", .te = 2, .dir = 0,
        .duploSentido = true, .consentimentos = sA1, .origem = Lugar::a1, .destino = Lugar::l1,
        .consentimento = true },
    { .nome = "door, reader 1 both ways, own direction", .te = 2, .dir = 1, .duploSentido = true,
        .origem = Lugar::l1, .destino = Lugar::a1 },
    { .nome = "door, reader 2", .te = 3, .dir = 0, .r2 = true, .consentimentos = sA2,
        .origem = Lugar::l2, .destino = Lugar::a2, .consentimento = true },
    { .nome = "door, other entry type leaves the passage unset", .te = 5, .consentimentos = 15 },
    // A collector with card box.
    { .nome = "collector, reader 2 back", .equipamento = Equipamento::Coletor, .te = 3,
        .consentimentos = sA1, .origem = Lugar::a1, .destino = Lugar::l1, .consentimento = true },
    { .nome = "collector, reader 1 forward", .equipamento = Equipamento::Coletor, .te = 2,
        .dir = 0, .origem = Lugar::l1, .destino = Lugar::a1 },
    { .nome = "collector, card of no reader", .equipamento = Equipamento::Coletor, .te = 1,
        .consentimentos = 15 },
    // Turnstiles that cannot be both readers' at once.
    { .nome = "card box, reader 2 back", .equipamento = Equipamento::CatracaUrna, .te = 3,
        .consentimentos = sA1, .origem = Lugar::a1, .destino = Lugar::l1, .consentimento = true },
    { .nome = "card box, visitor at reader 1 forward", .equipamento = Equipamento::CatracaUrna,
        .te = 2, .dir = 0, .visitante = true, .origem = Lugar::l1, .destino = Lugar::a1 },
    { .nome = "card box, employee at reader 1 by the card's direction",
        .equipamento = Equipamento::CatracaUrna, .te = 2, .dir = 0, .consentimentos = sL1,
        .origem = Lugar::a1, .destino = Lugar::l1, .consentimento = true },
    { .nome = "one-way turnstile always forward", .equipamento = Equipamento::Unidirecional,
        .te = 3, .dir = 0, .consentimentos = sA1, .origem = Lugar::l1,
        .destino = Lugar::a1, .consentimento = true },
    { .nome = "bar code, reader 1 own direction", .equipamento = Equipamento::Catraca, .te = 2,
        .dir = 1, .consentimentos = sA1, .origem = Lugar::l1, .destino = Lugar::a1,
        .consentimento = true },
    { .nome = "bar code, reader 1 opposite direction", .equipamento = Equipamento::Catraca,
        .te = 2, .dir = 0, .consentimentos = sL1, .origem = Lugar::a1, .destino = Lugar::l1,
        .consentimento = true },
    { .nome = "bar code, card of no reader, raw code", .equipamento = Equipamento::Catraca,
        .te = 1, .dir = 66, .consentimentos = 15 },
    { .nome = "bar code at reader 1 not in use", .equipamento = Equipamento::Catraca, .te = 2,
        .r1 = false, .r2 = true, .resultado = false },
    { .nome = "bar code, reader 2 own direction", .equipamento = Equipamento::Catraca, .te = 3,
        .dir = 1, .r1 = false, .r2 = true, .consentimentos = sA2, .origem = Lugar::l2,
        .destino = Lugar::a2, .consentimento = true },
    { .nome = "bar code, reader 2 opposite direction", .equipamento = Equipamento::Catraca,
        .te = 3, .dir = 0, .r1 = false, .r2 = true, .consentimentos = sL2, .origem = Lugar::a2,
        .destino = Lugar::l2, .consentimento = true },
    { .nome = "bar code at reader 2 not in use", .equipamento = Equipamento::Catraca, .te = 3,
        .resultado = false },
    // The direction from where the person is, subject to the route.
    { .nome = "proximity, no record, reader 1 inside: outside", .equipamento = Equipamento::Catraca,
        .tipoLeitor = 5, .consentimentos = 15, .origem = Lugar::Fora, .destino = Lugar::Fora },
    { .nome = "proximity, no record, reader 1 from outside: forward",
        .equipamento = Equipamento::Catraca, .tipoLeitor = 5, .l1Fora = true,
        .consentimentos = sA1, .origem = Lugar::Fora, .destino = Lugar::a1, .consentimento = true },
    { .nome = "proximity, last at reader 1's far side: back", .equipamento = Equipamento::Catraca,
        .tipoLeitor = 5, .ultimo = Lugar::a1, .consentimentos = sL1, .origem = Lugar::a1,
        .destino = Lugar::l1, .consentimento = true },
    { .nome = "proximity, reader 2 only, last at its own side",
        .equipamento = Equipamento::Catraca, .te = 3, .r1 = false, .r2 = true, .tipoLeitor = 5,
        .ultimo = Lugar::l2, .consentimentos = sA2, .origem = Lugar::l2, .destino = Lugar::a2,
        .consentimento = true },
    { .nome = "proximity, two-way counter, card of no reader: open",
        .equipamento = Equipamento::Balcao, .te = 1, .tipoLeitor = 5, .ultimo = Lugar::l1,
        .consentimentos = sA2, .origem = Lugar::Aberto, .destino = Lugar::Aberto,
        .consentimento = true },
    { .nome = "finger at a bar-code turnstile, last at reader 1's side",
        .equipamento = Equipamento::Catraca, .bio = true, .ultimo = Lugar::l1,
        .consentimentos = sA1, .origem = Lugar::l1, .destino = Lugar::a1, .consentimento = true },
    { .nome = "bar code without direction (-1), by last location",
        .equipamento = Equipamento::Catraca, .dir = -1, .ultimo = Lugar::Outro,
        .consentimentos = 15, .origem = Lugar::Fora, .destino = Lugar::Fora },
    // Exempt from the route: anti-passback, then the entry limit.
    { .nome = "exempt, no anti-passback nor entry limit: open",
        .equipamento = Equipamento::Catraca, .tipoLeitor = 5, .ignorarRota = true,
        .ultimo = Lugar::l1, .consentimentos = sL2, .origem = Lugar::Aberto,
        .destino = Lugar::Aberto, .consentimento = true },
    { .nome = "anti-passback, last record 40 min before a 30 min window: open",
        .equipamento = Equipamento::Catraca, .tipoLeitor = 5, .antiPassback = true,
        .janela = QTime(0, 30), .ignorarRota = true, .ultimo = Lugar::a1, .minutosAtras = 40,
        .consentimentos = sA2, .origem = Lugar::Aberto, .destino = Lugar::Aberto,
        .consentimento = true },
    { .nome = "anti-passback, last record 30 min before a 30 min window counts",
        .equipamento = Equipamento::Catraca, .tipoLeitor = 5, .antiPassback = true,
        .janela = QTime(0, 30, 59), .ignorarRota = true, .ultimo = Lugar::a1, .minutosAtras = 30,
        .consentimentos = sL1, .origem = Lugar::a1, .destino = Lugar::l1, .consentimento = true },
    { .nome = "anti-passback without window, old record counts",
        .equipamento = Equipamento::Catraca, .tipoLeitor = 5, .antiPassback = true,
        .ignorarRota = true, .ultimo = Lugar::l1, .minutosAtras = 6000, .consentimentos = sA1,
        .origem = Lugar::l1, .destino = Lugar::a1, .consentimento = true },
    { .nome = "anti-passback, no record: open", .equipamento = Equipamento::Catraca,
        .tipoLeitor = 5, .antiPassback = true, .ignorarRota = true, .consentimentos = sL2,
        .origem = Lugar::Aberto, .destino = Lugar::Aberto, .consentimento = true },
    { .nome = "anti-passback, last elsewhere: open", .equipamento = Equipamento::Catraca,
        .tipoLeitor = 5, .antiPassback = true, .ignorarRota = true, .ultimo = Lugar::Outro,
        .consentimentos = sA2, .origem = Lugar::Aberto, .destino = Lugar::Aberto },
    { .nome = "anti-passback, card of no reader, own direction",
        .equipamento = Equipamento::Catraca, .te = 1, .dir = 1, .tipoLeitor = 5,
        .antiPassback = true, .ignorarRota = true, .ultimo = Lugar::a1, .consentimentos = sL1,
        .origem = Lugar::l1, .destino = Lugar::a1, .consentimento = true },
    { .nome = "anti-passback, card of no reader, opposite direction",
        .equipamento = Equipamento::Catraca, .te = 1, .dir = 0, .tipoLeitor = 5,
        .antiPassback = true, .ignorarRota = true, .ultimo = Lugar::l1, .consentimentos = sL1,
        .origem = Lugar::a1, .destino = Lugar::l1, .consentimento = true },
    { .nome = "anti-passback, card of no reader, opposite direction, reader 2 in use",
        .equipamento = Equipamento::CatracaUrna, .te = 1, .dir = 0, .r2 = true, .tipoLeitor = 5,
        .antiPassback = true, .ignorarRota = true, .ultimo = Lugar::l1, .consentimentos = sL2,
        .origem = Lugar::l2, .destino = Lugar::a2, .consentimento = true },
    { .nome = "anti-passback, card of no reader, raw code: open",
        .equipamento = Equipamento::Catraca, .te = 1, .dir = 66, .tipoLeitor = 5,
        .antiPassback = true, .ignorarRota = true, .ultimo = Lugar::l1, .consentimentos = sA1,
        .origem = Lugar::Aberto, .destino = Lugar::Aberto, .consentimento = true },
    { .nome = "exempt from anti-passback too: open", .equipamento = Equipamento::Catraca,
        .tipoLeitor = 5, .antiPassback = true, .ignorarRota = true, .ignorarAntiPassback = true,
        .ultimo = Lugar::a1, .consentimentos = sA2, .origem = Lugar::Aberto,
        .destino = Lugar::Aberto, .consentimento = true },
    { .nome = "entry limit of the profile, last at reader 1's side",
        .equipamento = Equipamento::Catraca, .tipoLeitor = 5, .antiPassback = true,
        .controlarEntradas = true, .ignorarRota = true, .ignorarAntiPassback = true,
        .perfilLimita = true, .ultimo = Lugar::l1, .consentimentos = sA1, .origem = Lugar::l1,
        .destino = Lugar::a1, .consentimento = true },
    { .nome = "entry limit, no profile limit: the passage stays unset",
        .equipamento = Equipamento::Catraca, .tipoLeitor = 5, .antiPassback = true,
        .controlarEntradas = true, .ignorarRota = true, .ignorarAntiPassback = true,
        .ultimo = Lugar::l1, .consentimentos = 15 },
    { .nome = "entry limit without anti-passback, last elsewhere: forward",
        .equipamento = Equipamento::Catraca, .tipoLeitor = 5, .controlarEntradas = true,
        .ignorarRota = true, .ultimo = Lugar::Outro, .consentimentos = sL1, .origem = Lugar::l1,
        .destino = Lugar::a1, .consentimento = true },
    { .nome = "entry limit at a two-way counter, card of no reader: open",
        .equipamento = Equipamento::Balcao, .te = 1, .tipoLeitor = 5, .controlarEntradas = true,
        .ignorarRota = true, .ultimo = Lugar::l1, .consentimentos = sA1, .origem = Lugar::Aberto,
        .destino = Lugar::Aberto, .consentimento = true },
    { .nome = "entry limit of a visitor needs no profile", .equipamento = Equipamento::Catraca,
        .tipoLeitor = 5, .antiPassback = true, .controlarEntradas = true, .ignorarRota = true,
        .ignorarAntiPassback = true, .visitante = true, .ultimo = Lugar::a1, .consentimentos = sL1,
        .origem = Lugar::a1, .destino = Lugar::l1, .consentimento = true },
    { .nome = "entry limit overrides anti-passback", .equipamento = Equipamento::Catraca,
        .tipoLeitor = 5, .antiPassback = true, .controlarEntradas = true, .ignorarRota = true,
        .perfilLimita = true, .ultimo = Lugar::Outro, .consentimentos = sA1, .origem = Lugar::l1,
        .destino = Lugar::a1, .consentimento = true },
    // Turnstiles with both readers in use.
    { .nome = "both readers, finger at reader 1", .equipamento = Equipamento::Catraca, .r2 = true,
        .bio = true, .consentimentos = sA1, .origem = Lugar::l1, .destino = Lugar::a1,
        .consentimento = true },
    { .nome = "both readers, finger at reader 2", .equipamento = Equipamento::Catraca, .te = 3,
        .r2 = true, .bio = true, .consentimentos = sA2, .origem = Lugar::l2, .destino = Lugar::a2,
        .consentimento = true },
    { .nome = "both readers, finger of no reader: open", .equipamento = Equipamento::Catraca,
        .te = 1, .r2 = true, .bio = true, .consentimentos = sL2, .origem = Lugar::Aberto,
        .destino = Lugar::Aberto, .consentimento = true },
    { .nome = "both readers, person exempt from every rule: open",
        .equipamento = Equipamento::Catraca, .r2 = true, .ignorarRota = true,
        .ignorarEntradas = true, .ultimo = Lugar::l1, .consentimentos = sL2,
        .origem = Lugar::Aberto, .destino = Lugar::Aberto, .consentimento = true },
    { .nome = "both readers, finger of one exempt from the route only: open",
        .equipamento = Equipamento::Catraca, .r2 = true, .bio = true, .ignorarRota = true,
        .consentimentos = sA2, .origem = Lugar::Aberto, .destino = Lugar::Aberto,
        .consentimento = true },
    { .nome = "two-way counter, both readers, card of no reader, direction 0",
        .equipamento = Equipamento::Balcao, .te = 1, .dir = 0, .r2 = true, .consentimentos = sL2,
        .origem = Lugar::a1, .destino = Lugar::l1, .consentimento = true },
    { .nome = "two-way counter, both readers, reader 2", .equipamento = Equipamento::Balcao,
        .te = 3, .r2 = true, .consentimentos = sL1, .origem = Lugar::l2, .destino = Lugar::a2,
        .consentimento = true },
    { .nome = "both readers, last at reader 1's far side: from there, open",
        .equipamento = Equipamento::Catraca, .r2 = true, .ultimo = Lugar::a1,
        .consentimentos = sA2, .origem = Lugar::a1, .destino = Lugar::Aberto,
        .consentimento = true },
    { .nome = "both readers, last elsewhere: unset", .equipamento = Equipamento::Catraca,
        .r2 = true, .ultimo = Lugar::l2, .consentimentos = 15 },
    { .nome = "card box with both readers is no two-reader turnstile",
        .equipamento = Equipamento::CatracaUrna, .te = 3, .r2 = true, .consentimentos = sA1,
        .origem = Lugar::a1, .destino = Lugar::l1, .consentimento = true },
};
// clang-format on

class Passagem : public PessoaNoBanco
{
protected:
    // Creates the people, the extra location and the profile once per test. The rows then share
    // them, and preparar changes them from row to row.
    void SetUp() override
    {
        PessoaNoBanco::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The card numbers matter later: the test identifies people by 1001 and 1005, while the
        // codes returned here are what preparar uses in its SQL.
        ana = funcionario(QStringLiteral("Ana"), QStringLiteral("1001"));
        eva = visitante(QStringLiteral("Eva"), QStringLiteral("1005"));
        // A location that belongs to neither reader, for rows in which the person was last seen
        // elsewhere.
        outro = inserirLocal(QStringLiteral("Depósito"), false);
        exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
            { QStringLiteral("Catraca") });
        // The query has no condition, so it yields the right code only while this is the sole
        // profile in the table. Adding a second profile to the fixture would need a filter here.
        perfil = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso")).toInt();
        // The limit covers A1 only, the far side of reader 1. A row testing a limit at another
        // location would need its own entry in this table.
        exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, NumEntradas) "
                            "VALUES (?, ?, ?)"),
            { perfil, A1, 2 });
    }

    // Resolves a Lugar when the row runs, because the code of Outro is known only after SetUp has
    // inserted that location. The result serves both for writing the last record and for checking
    // the passage, where 0 means that the passage was left unset.
    qint32 codigo(Lugar l) const
    {
        // There is no default branch, so a compiler that warns about unhandled enumerators can
        // point here when Lugar gains a value.
        switch (l) {
        case Lugar::Nada:
            return 0;
        case Lugar::Fora:
            return -1;
        case Lugar::Aberto:
            return -2;
        case Lugar::l1:
            return L1;
        case Lugar::a1:
            return A1;
        case Lugar::l2:
            return L2;
        case Lugar::a2:
            return A2;
        case Lugar::Outro:
            return outro;
        }
        // Reached only by a value outside the enumerators; it keeps every path returning a value.
        return 0;
    }

    // Brings terminal, person and records to the state of one row. Rows run one after another on
    // the same database, so a field added to CasoPassagem must be written here even when it holds
    // its default, or the previous row's value would leak into the next.
    void preparar(const CasoPassagem &c)
    {
        // Has to come first: z is dereferenced right after it, and the settings below are laid
        // over the terminal it prepares.
        porta();
        CZarvo &t = *z;
        ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
            // True for four of the six kinds. A card-box turnstile therefore has both Catraca and
            // CatracaUrna set, whereas a collector has ColetorUrna without Catraca.
            conf.Catraca
                = c.equipamento != Equipamento::Porta && c.equipamento != Equipamento::Coletor;
            conf.ColetorUrna = c.equipamento == Equipamento::Coletor;
            conf.CatracaUrna = c.equipamento == Equipamento::CatracaUrna;
            conf.CatracaUnidirecional = c.equipamento == Equipamento::Unidirecional;
            conf.BalcaoBidirecional = c.equipamento == Equipamento::Balcao;
        });
        // The reading is state of the terminal, not an argument of the identification, so type and
        // direction must be in place before identificar is called.
        t.Leitura().tipoEntrada = c.te;
        t.Leitura().SentidoCartao = c.dir;
        ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
            conf.Leitor1Habilitado = c.r1;
            conf.Leitor2Habilitado = c.r2;
        });
        t.Biometria().IdentificacaoBio = c.bio;
        t.Modelo().TipoLeitor = c.tipoLeitor;
        ajustarConfiguracao(
            t, [&](ConfiguracaoZarvo &conf) { conf.Leitor1DuploSentido = c.duploSentido; });
        // The only setting written conditionally. Nothing below puts the side back to L1, so the
        // rows after one with l1Fora rely on porta() to restore it.
        if (c.l1Fora)
            ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) { conf.Leitor1Local = -1; });
        ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
            conf.AntiPassbackHabilitado = c.antiPassback;
            conf.TempoAvaliarAntiPassback = c.janela;
            conf.ControlarEntradas = c.controlarEntradas;
            // Each mask gives zero or the bit itself, and any non-zero value converts to true.
            // With consentimentos at 4, for instance, only the reader 2 own-side flag is set; the
            // other three are written as false, which clears the previous row's choice.
            conf.Leitor1LocalSolicitarSenha = c.consentimentos & sL1;
            conf.Leitor1AcessoASolicitarSenha = c.consentimentos & sA1;
            conf.Leitor2LocalSolicitarSenha = c.consentimentos & sL2;
            conf.Leitor2AcessoASolicitarSenha = c.consentimentos & sA2;
        });

        const qint32 pessoa = c.visitante ? eva : ana;
        // A table name cannot be a bound parameter, so it is joined into the statement from one of
        // two literals; the values stay bound.
        const QString tabela
            = c.visitante ? QStringLiteral("Visitantes") : QStringLiteral("Funcionarios");
        // Writes all three exemptions and the profile even when they are off, since the same
        // person serves many rows. Without perfilLimita the bound value is an integer QVariant
        // holding nothing, which is stored as NULL and takes away a profile given by an earlier
        // row.
        exec(QStringLiteral("UPDATE ") + tabela
                + QStringLiteral(" SET IgnorarRota = ?, IgnorarAntiPassback = ?, "
                                 "IgnorarEntradas = ?, COD_PERFIL = ? WHERE COD_PESSOA = ?"),
            { c.ignorarRota, c.ignorarAntiPassback, c.ignorarEntradas,
                c.perfilLimita ? QVariant(perfil) : QVariant(QMetaType::fromType<int>()), pessoa });
        // Clears the records of everyone. Otherwise the previous row's record would still be the
        // person's last one, and rows that need a person without records would not have one.
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        // At most one record exists afterwards, so it is by construction the last. Its time is
        // Momento less the minutes in seconds: 40 minutes gives 2400 seconds before.
        if (c.ultimo != Lugar::Nada)
            bilhete(pessoa, codigo(c.ultimo), 10, Momento.addSecs(-60 * c.minutosAtras), 1);
    }

    // Codes assigned by the database in SetUp; they stay 0 if it returns early.
    qint32 ana = 0, eva = 0, outro = 0, perfil = 0;
};

// Runs the whole table in one test. A failed EXPECT lets the following rows run, but a fatal
// failure ends the test and leaves the remaining rows untried.
TEST_P(Passagem, OrigemDestinoEConsentimento)
{
    for (const CasoPassagem &c : Casos) {
        SCOPED_TRACE(c.nome);
        preparar(c);
        // An ASSERT that fails inside a helper returns only from that helper, so without this
        // check the row would be judged on a half-prepared state.
        if (HasFatalFailure())
            return;
        auto [p, r] = identificar(c.visitante ? QStringLiteral("1005") : QStringLiteral("1001"));
        // Must precede the use of *r, which needs a result without error. A refusal is not an
        // error: rows expecting false also have to pass this line.
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_EQ(*r, c.resultado);
        // Holds in refused rows too, so a false answer cannot be mistaken for an unknown card.
        EXPECT_TRUE(p->Encontrada());
        // For a row that leaves origem and destino at Nada, these two checks require 0, meaning
        // that the passage was not set.
        EXPECT_EQ(p->Origem(), codigo(c.origem));
        EXPECT_EQ(p->Destino(), codigo(c.destino));
        EXPECT_EQ(p->SolicitarSenhaOperador(), c.consentimento);
    }
}

// The two single-reader passages the engine also asks for directly.
TEST_P(Passagem, AcessoViaLeitor)
{
    porta();
    // Only reader 1's far side asks for consent. The loop expects it in both directions, so in
    // this call the consent of A1 applies even when the person goes from A1 to L1; the calls for
    // reader 2 must not pick it up.
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
        conf.Leitor1AcessoASolicitarSenha = true;
        conf.Leitor2AcessoASolicitarSenha = false;
    });
    // One object serves all the calls below without any card being identified, so each call has to
    // replace the origin, destination and consent left by the one before.
    CPessoa p(contexto());
    struct Leitor1
    {
        // Without both-ways use the direction is ignored, so 0 leads forward. With it, 1 and 66
        // lead from L1 to A1, and 0 and 35 lead back. This differs from a card of no reader at a
        // door, where 35 leads forward and 1 back.
        bool duplo;
        qint32 dir;
        qint32 origem, destino;
    } casos[] = {
        { false, 0, L1, A1 },
        { true, 1, L1, A1 },
        { true, 66, L1, A1 },
        { true, 0, A1, L1 },
        { true, 35, A1, L1 },
    };
    for (const Leitor1 &c : casos) {
        // The bool is printed as a number, so the row { true, 66 } appears as "1 66" in a failure
        // message.
        SCOPED_TRACE(std::to_string(c.duplo) + " " + std::to_string(c.dir));
        ajustarConfiguracao(
            *z, [&](ConfiguracaoZarvo &conf) { conf.Leitor1DuploSentido = c.duplo; });
        z->Leitura().SentidoCartao = c.dir;
        p.AcessoViaLeitor1(*z);
        EXPECT_EQ(p.Origem(), c.origem);
        EXPECT_EQ(p.Destino(), c.destino);
        EXPECT_TRUE(p.SolicitarSenhaOperador());
    }
    // Direction 0 is the value that turned reader 1 back, and both-ways use is still on from the
    // last row. Reader 2 is nevertheless expected to lead forward, from L2 to A2.
    z->Leitura().SentidoCartao = 0;
    p.AcessoViaLeitor2(*z);
    EXPECT_EQ(p.Origem(), L2);
    EXPECT_EQ(p.Destino(), A2);
    // The last reader 1 call left the consent set on this same object, so this also checks that
    // the reader 2 call clears it.
    EXPECT_FALSE(p.SolicitarSenhaOperador());
}

// The TEST_P bodies above run only once their suite is instantiated with parameters. By default
// GoogleTest reports a parameterised suite without an instantiation as a failure, so a new fixture
// of this kind needs such a line too.
PORTARIS_AMBOS_MOTORES(Passagem);

} // namespace
