// The access decision over facts, with no database: for each scenario the
// answer, the exact debug lines, the denied-access audit entries and the
// flags the verdict changes. Every scenario gives every fact the decision
// asks for; a fact it lacks is a fault of the scenario.
#include "decisao/DecisaoAcesso.h"

#include <TextosMonitor.h>
#include <modInternacional.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Texts as text in the failure messages.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

// The monitor's texts, in Portuguese, for the whole run.
class TextosEmPortugues : public ::testing::Environment
{
public:
    void SetUp() override
    {
        QString erro;
        ASSERT_TRUE(TextosMonitor::Instalar(&erro)) << erro.toStdString();
        modInternacional::DefinirDeslocamento(0);
    }
};
const auto *const textos = ::testing::AddGlobalTestEnvironment(new TextosEmPortugues);

using PosicaoPessoa::Aberto;
using PosicaoPessoa::Fora;
using Tipo = DecisaoAcesso::Acao::Tipo;

// A Monday.
const QDateTime Segunda(QDate(2026, 3, 16), QTime(10, 0, 0));
// The locations of the terminal's readers: reader 1 from L1 to A1, reader 2
// from L2 to A2.
constexpr qint32 L1 = 1, A1 = 2, L2 = 3, A2 = 4;
constexpr qint32 Ana = 1520, Eva = 1600;
constexpr qint32 Comercial = 7; // a time zone

QDateTime em(int h, int m, int s = 0)
{
    return QDateTime(Segunda.date(), QTime(h, m, s));
}

// An interval on the working days, Monday to Friday.
IntervaloZona uteis(const QTime &inicio, const QTime &fim, bool feriados = false)
{
    return { inicio, fim, { false, true, true, true, true, true, false }, feriados };
}

// Everything one decision takes.
struct Cena
{
    TerminalDecisao terminal;
    LeituraDecisao leitura;
    FatosDecisao fatos;
    QDateTime momento = Segunda;

    // The person's last record (and so the newest one).
    void ultimo(qint32 local, const QDateTime &dataHora, qint32 ordem = 1, quint8 zarvo = 4)
    {
        PessoaDecisao &p = fatos.Pessoa;
        p.UltimoBilheteCodLocal = local;
        p.UltimoBilheteDataHora = dataHora;
        p.UltimoBilheteOrdem = ordem;
        p.UltimoBilheteZarvo = zarvo;
        fatos.BilheteMaisRecente = std::optional<QDateTime>(dataHora);
    }
    // The visitor Eva instead of Ana.
    void eva()
    {
        fatos.Pessoa.Funcionario = false;
        fatos.Pessoa.CodPessoa = Eva;
    }
};

// Terminal 4, a door from L1 to A1, Ana's card at reader 1 in its direction;
// her profile allows A1 in the commercial zone, 08:00 to 17:59:59 on
// working days; she has no record; the policy audits denied accesses and has
// the same-minute and turnstile-turn rules off.
Cena porta()
{
    Cena c;
    TerminalDecisao &t = c.terminal;
    t.Numero = 4;
    t.TipoLeitor = 1;
    t.Leitor1Habilitado = true;
    t.Leitor1Local = L1;
    t.Leitor1AcessoA = A1;
    t.Leitor2Local = L2;
    t.Leitor2AcessoA = A2;
    c.leitura.tipoEntrada = 2;
    FatosDecisao &f = c.fatos;
    f.Pessoa.CodPessoa = Ana;
    f.Pessoa.Origem = L1;
    f.Pessoa.Destino = A1;
    f.ControlaMarcacaoPorMinuto = false;
    f.MonitoraGiroCatraca = false;
    f.AuditaAcessoNegado = true;
    const FatosDecisao::Perfis perfil { { Comercial, std::nullopt } };
    f.PerfisDoDestino = f.PerfisDoLeitor = perfil;
    f.ExcecoesDoDestino = f.ExcecoesDoLeitor = FatosDecisao::Perfis {};
    f.IntervalosDaZona[Comercial] = { uteis(QTime(8, 0), QTime(17, 59, 59)) };
    f.IntervalosDaPessoa = f.IntervalosDaZona[Comercial];
    f.BilheteMaisRecente = std::optional<QDateTime>();
    f.PassagemAguardandoGiro = std::optional<QDateTime>();
    f.ZarvoDoUltimoBilhete = std::optional<ZarvoDoBilhete>();
    f.PassouCartaoNaVisitaAtual = std::optional<qint32>();
    f.VisitaComCartaoPassado = false;
    return c;
}

struct Decidida
{
    DecisaoAcesso::Veredito v;
    std::vector<QString> linhas, auditadas;
};

// One fact of the scene's, as the caller gathers it when the decision asks.
void copiar(const FatosDecisao &de, FatosDecisao &para, const PedidoFato &p)
{
    using T = PedidoFato::Tipo;
    switch (p.tipo) {
    case T::Feriado:
        if (const auto i = de.Feriados.find(p.data); i != de.Feriados.end())
            para.Feriados.insert(*i);
        break;
    case T::PerfisDoLeitor:
        para.PerfisDoLeitor = de.PerfisDoLeitor;
        break;
    case T::PerfisDoDestino:
        para.PerfisDoDestino = de.PerfisDoDestino;
        break;
    case T::ExcecoesDoLeitor:
        para.ExcecoesDoLeitor = de.ExcecoesDoLeitor;
        break;
    case T::ExcecoesDoDestino:
        para.ExcecoesDoDestino = de.ExcecoesDoDestino;
        break;
    case T::IntervalosDaZona:
        if (const auto i = de.IntervalosDaZona.find(p.codigo); i != de.IntervalosDaZona.end())
            para.IntervalosDaZona.insert(*i);
        break;
    case T::IntervalosDaPessoa:
        para.IntervalosDaPessoa = de.IntervalosDaPessoa;
        break;
    case T::Entradas:
        if (const auto i = de.Entradas.find(p.contagem); i != de.Entradas.end())
            para.Entradas.insert(*i);
        break;
    case T::BilheteMaisRecente:
        para.BilheteMaisRecente = de.BilheteMaisRecente;
        break;
    case T::PassagemAguardandoGiro:
        para.PassagemAguardandoGiro = de.PassagemAguardandoGiro;
        break;
    case T::ZarvoDoUltimoBilhete:
        para.ZarvoDoUltimoBilhete = de.ZarvoDoUltimoBilhete;
        break;
    case T::PassouCartaoNaVisitaAtual:
        para.PassouCartaoNaVisitaAtual = de.PassouCartaoNaVisitaAtual;
        break;
    case T::VisitaComCartaoPassado:
        para.VisitaComCartaoPassado = de.VisitaComCartaoPassado;
        break;
    case T::ControlaMarcacaoPorMinuto:
        para.ControlaMarcacaoPorMinuto = de.ControlaMarcacaoPorMinuto;
        break;
    case T::MonitoraGiroCatraca:
        para.MonitoraGiroCatraca = de.MonitoraGiroCatraca;
        break;
    case T::AuditaAcessoNegado:
        para.AuditaAcessoNegado = de.AuditaAcessoNegado;
        break;
    }
}

// Gives the scene's facts one by one where the rules ask for them; the
// request numbered falha is not given (a read that failed).
class FatosDaCena final : public DecisaoAcesso::FonteFatos
{
public:
    FatosDaCena(const FatosDecisao &todos, FatosDecisao &fatos, std::optional<std::size_t> falha)
        : m_todos(todos)
        , m_fatos(fatos)
        , m_falha(falha)
    { }
    bool completar(const PedidoFato &p) override
    {
        pedidos.push_back(p);
        if (m_falha == pedidos.size() - 1)
            return false;
        copiar(m_todos, m_fatos, p);
        return true;
    }
    std::vector<PedidoFato> pedidos;

private:
    const FatosDecisao &m_todos;
    FatosDecisao &m_fatos;
    std::optional<std::size_t> m_falha;
};

void mesmoVeredito(const DecisaoAcesso::Veredito &a, const DecisaoAcesso::Veredito &b)
{
    EXPECT_EQ(a.permitido, b.permitido);
    EXPECT_EQ(a.erro, b.erro);
    EXPECT_EQ(a.falta, b.falta);
    EXPECT_EQ(a.acoes, b.acoes);
    EXPECT_EQ(a.LiberaSaidaBioProxUrna, b.LiberaSaidaBioProxUrna);
    EXPECT_EQ(a.RevogaSomenteSaidaVisitante, b.RevogaSomenteSaidaVisitante);
    EXPECT_EQ(a.NegadoPorPeriodo, b.NegadoPorPeriodo);
}

// The scene decided as the monitor decides it: from the person alone, each
// fact read where the rules ask for it and the rules going on from there.
// It must give the verdict of the facts all given, asking for no fact
// twice; and a read failing at any of those requests must leave the verdict
// a decision over the facts read before it gives (that request, the lines
// and audit entries up to it).
void comoOMonitor(const Cena &c, const DecisaoAcesso::Veredito &esperado)
{
    FatosDecisao soPessoa;
    soPessoa.Pessoa = c.fatos.Pessoa;
    FatosDecisao fatos = soPessoa;
    FatosDaCena fonte(c.fatos, fatos, std::nullopt);
    mesmoVeredito(DecisaoAcesso::decidir(fatos, c.leitura, c.terminal, c.momento, fonte), esperado);
    for (std::size_t i = 0; i < fonte.pedidos.size(); ++i)
        for (std::size_t j = i + 1; j < fonte.pedidos.size(); ++j)
            EXPECT_FALSE(fonte.pedidos[i] == fonte.pedidos[j]) << "asked twice: " << i << ", " << j;
    for (std::size_t falha = 0; falha < fonte.pedidos.size(); ++falha) {
        SCOPED_TRACE("the read of request " + std::to_string(falha) + " failed");
        FatosDecisao antes = soPessoa;
        for (std::size_t k = 0; k < falha; ++k)
            copiar(c.fatos, antes, fonte.pedidos[k]);
        const DecisaoAcesso::Veredito semEle
            = DecisaoAcesso::decidir(antes, c.leitura, c.terminal, c.momento);
        FatosDecisao parcial = soPessoa;
        FatosDaCena falhando(c.fatos, parcial, falha);
        const DecisaoAcesso::Veredito v
            = DecisaoAcesso::decidir(parcial, c.leitura, c.terminal, c.momento, falhando);
        ASSERT_TRUE(v.falta.has_value());
        EXPECT_EQ(*v.falta, fonte.pedidos[falha]);
        mesmoVeredito(v, semEle);
    }
}

// The event's date and the day before are no holidays unless the scene says
// they are.
Decidida decidir(Cena c)
{
    for (const QDate &d : { c.momento.date(), c.momento.date().addDays(-1) })
        c.fatos.Feriados.try_emplace(d, false);
    Decidida d { DecisaoAcesso::decidir(c.fatos, c.leitura, c.terminal, c.momento), {}, {} };
    comoOMonitor(c, d.v);
    EXPECT_FALSE(d.v.falta.has_value()) << "a fact the scene lacks: " << int(d.v.falta->tipo);
    for (const DecisaoAcesso::Acao &a : d.v.acoes)
        (a.tipo == Tipo::Linha ? d.linhas : d.auditadas).push_back(a.texto);
    return d;
}

struct Cenario
{
    const char *nome;
    std::function<void(Cena &)> preparar;
    bool permitido;
    std::vector<QString> linhas;
    std::vector<QString> auditadas;
};

const QString SemZona = QStringLiteral("ACESSO_NEG: Não foi possível encontrar uma zona de tempo "
                                       "que libere o acesso para esse local. Hora do bilhete: ");
const QString AuditoriaSemZona
    = QStringLiteral("ACESSO_NEG: Fora da faixa de Horário ou Local sem permissão  (1520)");

TEST(DecisaoAcesso, Cenarios)
{
    const auto limite = [](Cena &c, qint32 entradas) {
        c.fatos.PerfisDoDestino = FatosDecisao::Perfis { { Comercial, qint16(2) } };
        c.fatos.Pessoa.IgnorarRota = true;
        c.terminal.ControlarEntradas = true;
        c.ultimo(A1, em(9, 10), entradas);
        c.fatos.Entradas[{ { A1 }, { { em(8, 0), em(17, 59, 59) } } }] = entradas;
    };
    const std::vector<Cenario> cenarios = {
        { "allowed: from where the last record left him, within the time zone",
            [](Cena &c) { c.ultimo(L1, em(9, 0)); }, true, {}, {} },
        { "route refused, audited",
            [](Cena &c) {
                c.terminal.Leitor1Local = L2;
                c.fatos.Pessoa.Origem = L2;
                c.ultimo(7, em(9, 0));
            },
            false,
            { QStringLiteral("ACESSO_NEG: Rota inválida. Origem da tentativa: [3] Local em que a "
                             "pessoa se encontra: [7] Data do último acesso: [16/03/2026 "
                             "09:00:00]") },
            { QStringLiteral("ACESSO_NEG: Rota inválida. (1520)") } },
        { "route refused without audit",
            [](Cena &c) {
                c.fatos.AuditaAcessoNegado = false;
                c.ultimo(7, em(9, 0));
            },
            false,
            { QStringLiteral("ACESSO_NEG: Rota inválida. Origem da tentativa: [1] Local em que a "
                             "pessoa se encontra: [7] Data do último acesso: [16/03/2026 "
                             "09:00:00]") },
            {} },
        { "route refused for a person without records coming from inside", [](Cena &) {}, false,
            { QStringLiteral("ACESSO_NEG: Rota inválida. Origem da tentativa: [1] Local em que a "
                             "pessoa se encontra: [Não existem marcações para essa pessoa]") },
            { QStringLiteral("ACESSO_NEG: Rota inválida. (1520)") } },
        { "third entry of the day refused by the limit, without mark or audit",
            [&](Cena &c) { limite(c, 2); }, false,
            { QStringLiteral("Número de entradas é superior ao permitido. Entradas encontradas: "
                             "[2] Entradas permitidas: [2]") },
            {} },
        { "second entry of the day within the limit", [&](Cena &c) { limite(c, 1); }, true, {},
            {} },
        { "outside the time zone, audited with two blanks",
            [](Cena &c) {
                c.momento = em(20, 0);
                c.ultimo(L1, em(9, 0));
            },
            false, { SemZona + QStringLiteral("[16/03/2026 20:00:00]") }, { AuditoriaSemZona } },
        { "an exception of the employee allows what the profile does not",
            [](Cena &c) {
                c.fatos.PerfisDoDestino = FatosDecisao::Perfis {};
                c.fatos.ExcecoesDoDestino = FatosDecisao::Perfis { { Comercial, std::nullopt } };
                c.ultimo(L1, em(9, 0));
            },
            true, {}, {} },
        { "a repeating holiday disables the week days",
            [](Cena &c) {
                c.fatos.Feriados[Segunda.date()] = true;
                c.ultimo(L1, em(9, 0));
            },
            false, { SemZona + QStringLiteral("[16/03/2026 10:00:00]") }, { AuditoriaSemZona } },
        { "an interval enabled for holidays allows on a holiday",
            [](Cena &c) {
                c.fatos.Feriados[Segunda.date()] = true;
                c.fatos.IntervalosDaZona[Comercial].push_back(
                    uteis(QTime(9, 0), QTime(11, 0), true));
                c.ultimo(L1, em(9, 0));
            },
            true, {}, {} },
        { "anti-passback at the same door, audited",
            [](Cena &c) {
                c.fatos.Pessoa.IgnorarRota = true;
                c.terminal.AntiPassbackHabilitado = true;
                c.ultimo(A1, em(9, 0));
                ZarvoDoBilhete quatro;
                quatro.Numero = 4;
                c.fatos.ZarvoDoUltimoBilhete = std::optional(quatro);
            },
            false,
            { QStringLiteral("ACESSO_NEG: Sistema anti-passback. Origem da tentativa: [1] Destino "
                             "da tentativa: [2] Local em que a pessoa se encontra: [2] Data do "
                             "último acesso: [16/03/2026 09:00:00]") },
            { QStringLiteral("ACESSO_NEG: Sistema anti-passback. (1520)") } },
        { "anti-passback does not apply where the route does",
            [](Cena &c) {
                c.terminal.AntiPassbackHabilitado = true;
                c.ultimo(L1, em(9, 0));
            },
            true, {}, {} },
        { "same minute and a turnstile still waiting for its turn: both lines",
            [](Cena &c) {
                c.fatos.ControlaMarcacaoPorMinuto = c.fatos.MonitoraGiroCatraca = true;
                c.ultimo(L1, em(10, 0));
                c.fatos.PassagemAguardandoGiro = std::optional(em(7, 0));
            },
            false,
            { QStringLiteral("ACESSO_NEG: Não permitir marcações no mesmo minuto. (Habilitado)"),
                QStringLiteral("ACESSO_NEG: Cartão já liberado em outra catraca, mas que não teve "
                               "o giro completo.") },
            {} },
        { "a record of the minute before and a waiting turn of yesterday do not count",
            [](Cena &c) {
                c.fatos.ControlaMarcacaoPorMinuto = c.fatos.MonitoraGiroCatraca = true;
                c.ultimo(L1, em(9, 59, 59));
                c.fatos.PassagemAguardandoGiro = std::optional(em(7, 0).addDays(-1));
            },
            true, {}, {} },
        { "blocked: refused without a line",
            [](Cena &c) {
                c.fatos.Pessoa.Bloqueado = true;
                c.ultimo(L1, em(9, 0));
            },
            false, {}, {} },
        { "the terminal's released-cards list lets even a blocked person through",
            [](Cena &c) {
                c.fatos.Pessoa.Bloqueado = true;
                c.terminal.VersaoSedmara = true;
                c.leitura.IsListaLiberadaZarvo = true;
            },
            true, {}, {} },
        { "visitor at a reader that refuses visitors",
            [](Cena &c) {
                c.eva();
                c.terminal.Leitor1NegaVisitante = true;
            },
            false,
            { QStringLiteral(
                "ACESSO_NEG: O visitante não tem permissão para registrar acesso pelo leitor 1.") },
            {} },
        { "visitor within the time zone but without a visit",
            [](Cena &c) {
                c.eva();
                c.fatos.Pessoa.IgnorarRota = true;
            },
            false,
            { QStringLiteral("ACESSO_NEG: Não foi encontrada nenhuma visita agendada. Hora do "
                             "bilhete: [16/03/2026 10:00:00]") },
            {} },
        { "visitor with a visit",
            [](Cena &c) {
                c.eva();
                c.fatos.Pessoa.IgnorarRota = true;
                c.fatos.Pessoa.InicioVisita = em(8, 0);
            },
            true, {}, {} },
        { "from outside to outside",
            [](Cena &c) {
                c.terminal.Leitor1Local = c.terminal.Leitor1AcessoA = Fora;
                c.fatos.Pessoa.Origem = c.fatos.Pessoa.Destino = Fora;
            },
            true, {}, {} },
        { "leaving through a bar-code turnstile with a key that skips the time zone",
            [](Cena &c) {
                c.terminal.Catraca = true;
                c.terminal.TipoLeitor = 0;
                c.terminal.Leitor1AcessoA = Fora;
                c.fatos.Pessoa.Destino = Fora;
                c.leitura.FuncaoAtivaATM = 3;
                c.leitura.Funcao = DadosFuncao {};
                c.leitura.Funcao->Habilitada = true;
                c.ultimo(L1, em(9, 0));
            },
            false, {}, {} },
    };
    for (const Cenario &cenario : cenarios) {
        SCOPED_TRACE(cenario.nome);
        Cena c = porta();
        cenario.preparar(c);
        const Decidida d = decidir(c);
        EXPECT_TRUE(d.v.erro.isEmpty()) << d.v.erro.toStdString();
        EXPECT_EQ(d.v.permitido, cenario.permitido);
        EXPECT_EQ(d.linhas, cenario.linhas);
        EXPECT_EQ(d.auditadas, cenario.auditadas);
    }
}

// What a verdict changes besides its answer: the visitor who may no longer
// only leave, the refusal for want of a visit, and the card box's way out
// for an employee out of his zone.
TEST(DecisaoAcesso, FlagsDoVeredito)
{
    struct Caso
    {
        const char *nome;
        std::function<void(Cena &)> preparar;
        bool permitido;
        std::optional<bool> saidaPelaUrna;
        bool revogaSomenteSaida, negadoPorPeriodo;
    };
    // An employee exempt from anti-passback at a two-way card box that reads
    // proximity cards: the reader's time zone alone, and out of it only a
    // way out for one who is on the box's side.
    const auto urna = [](Cena &c, const QTime &hora, qint32 ultimoLocal) {
        c.terminal.Catraca = c.terminal.CatracaUrna = true;
        c.terminal.TipoLeitor = 5;
        c.fatos.Pessoa.IgnorarAntiPassback = true;
        c.ultimo(ultimoLocal, Segunda.addSecs(-3600));
        c.momento = QDateTime(Segunda.date(), hora);
    };
    const Caso casos[] = {
        { "box: within the time zone", [&](Cena &c) { urna(c, QTime(10, 0), L2); }, true, false,
            false, false },
        { "box: out of it, on the box's side", [&](Cena &c) { urna(c, QTime(20, 0), A1); }, true,
            true, false, false },
        { "box: out of it, elsewhere", [&](Cena &c) { urna(c, QTime(20, 0), L2); }, false, false,
            false, false },
        // A visitor leaving through a card box with no visit now and none
        // before in which a card was passed is refused silently.
        { "visitor leaving through the box without a visit",
            [](Cena &c) {
                c.eva();
                c.terminal.Catraca = c.terminal.CatracaUrna = c.terminal.LiberaSaidaVisita = true;
                c.leitura.LeitorPassouCartaoCatracaUrna = 3;
                c.leitura.tipoEntrada = 3;
            },
            false, std::nullopt, true, false },
        { "visitor without a visit at a door",
            [](Cena &c) {
                c.eva();
                c.fatos.Pessoa.IgnorarRota = true;
            },
            false, std::nullopt, true, true },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cena c = porta();
        caso.preparar(c);
        const Decidida d = decidir(c);
        EXPECT_EQ(d.v.permitido, caso.permitido);
        EXPECT_EQ(d.v.LiberaSaidaBioProxUrna, caso.saidaPelaUrna);
        EXPECT_EQ(d.v.RevogaSomenteSaidaVisitante, caso.revogaSomenteSaida);
        EXPECT_EQ(d.v.NegadoPorPeriodo, caso.negadoPorPeriodo);
        if (caso.saidaPelaUrna) {
            EXPECT_TRUE(d.linhas.empty());
        }
    }
}

// A function key outside the table cannot be decided on.
TEST(DecisaoAcesso, TeclaDeFuncaoForaDaTabelaNaoSeDecide)
{
    Cena c = porta();
    c.leitura.FuncaoAtivaATM = 12;
    const Decidida d = decidir(c);
    EXPECT_EQ(d.v.erro, QStringLiteral("function key out of range: 12"));
    EXPECT_FALSE(d.v.permitido);
}

// The time of day against an interval that crosses midnight, enabled on
// Mondays only: its evening belongs to Monday, its morning to Tuesday.
TEST(DecisaoAcesso, IntervaloQueAtravessaAMeiaNoite)
{
    const QDate segunda = Segunda.date(), terca = segunda.addDays(1);
    const struct
    {
        QDateTime momento;
        bool permitido;
    } casos[] = {
        { QDateTime(segunda, QTime(23, 0)), true },
        { QDateTime(terca, QTime(3, 0)), true },
        { QDateTime(terca, QTime(5, 59, 59)), true },
        { QDateTime(segunda, QTime(22, 0)), true },
        { QDateTime(segunda, QTime(21, 59, 59)), false },
        { QDateTime(segunda, QTime(3, 0)), false },
        { QDateTime(terca, QTime(6, 0)), false },
        { QDateTime(terca, QTime(23, 0)), false },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.momento.toString(Qt::ISODate).toStdString());
        Cena c = porta();
        c.fatos.Pessoa.IgnorarRota = true;
        c.fatos.IntervalosDaZona[Comercial] = { { QTime(22, 0), QTime(5, 59, 59),
            { false, true, false, false, false, false, false }, false } };
        c.momento = caso.momento;
        EXPECT_EQ(decidir(c).v.permitido, caso.permitido);
    }
}

// A profile row without a time zone takes the person's own; a person
// without one is allowed nowhere by it.
TEST(DecisaoAcesso, PerfilSemZonaUsaAZonaDaPessoa)
{
    Cena c = porta();
    c.fatos.Pessoa.IgnorarRota = true;
    c.fatos.PerfisDoDestino = FatosDecisao::Perfis { { std::nullopt, std::nullopt } };
    c.fatos.IntervalosDaZona.clear();
    EXPECT_TRUE(decidir(c).v.permitido);
    c.fatos.IntervalosDaPessoa = FatosDecisao::Intervalos {};
    EXPECT_FALSE(decidir(c).v.permitido);
}

// A decision that needs a fact the facts lack stops there and asks for it,
// with what its statement takes and what it did up to it; given the fact,
// it goes on.
TEST(DecisaoAcesso, PedeOFatoQueLheFalta)
{
    Cena c = porta();
    c.ultimo(7, em(9, 0));
    c.fatos.AuditaAcessoNegado.reset();
    DecisaoAcesso::Veredito v = DecisaoAcesso::decidir(c.fatos, c.leitura, c.terminal, c.momento);
    ASSERT_TRUE(v.falta.has_value());
    EXPECT_EQ(v.falta->tipo, PedidoFato::Tipo::AuditaAcessoNegado);
    ASSERT_EQ(v.acoes.size(), 1u);
    EXPECT_EQ(v.acoes.at(0).tipo, Tipo::Linha);

    // A passage left to the turn asks for the exceptions of the reader's
    // pair, without its far side when that is outside.
    c = porta();
    c.fatos.Pessoa.IgnorarRota = true;
    c.fatos.Pessoa.Destino = Aberto;
    c.terminal.Leitor1AcessoA = Fora;
    c.fatos.PerfisDoLeitor = FatosDecisao::Perfis {};
    c.fatos.ExcecoesDoLeitor.reset();
    c.fatos.Feriados = { { Segunda.date(), false }, { Segunda.date().addDays(-1), false } };
    v = DecisaoAcesso::decidir(c.fatos, c.leitura, c.terminal, c.momento);
    ASSERT_TRUE(v.falta.has_value());
    EXPECT_EQ(v.falta->tipo, PedidoFato::Tipo::ExcecoesDoLeitor);
    EXPECT_EQ(v.falta->codPessoa, Ana);
    EXPECT_EQ(v.falta->local1, L1);
    EXPECT_EQ(v.falta->local2, std::nullopt);
    EXPECT_EQ(v.falta->momento, Segunda);
    c.fatos.ExcecoesDoLeitor = FatosDecisao::Perfis { { Comercial, std::nullopt } };
    v = DecisaoAcesso::decidir(c.fatos, c.leitura, c.terminal, c.momento);
    EXPECT_FALSE(v.falta.has_value());
    EXPECT_TRUE(v.permitido);
}

} // namespace
