// The access release against a simulated terminal: for each kind of
// terminal, reader, origin, function key and visitor, exactly the releases
// it must send and the result it must give; the profile and the day's
// entries decide on databases of both engines.
#include "AjusteConfiguracao.h"
#include "AmbienteTerminal.h"
#include "PessoaAcessoTeste.h"

#include "comum/modGlobalTabelas.h"
#include "decisao/IdentificacaoOnline.h"

namespace {

// Releases access at one terminal and compares the command codes it received, the returned result
// and the failure flag. Each case puts the terminal into a known state with terminal(), then
// changes settings, person or function key, and then calls liberar(), which empties the log before
// the release and gathers what came after. The later tests add people, profiles, time zones and
// entries to the database, because there the stored rights decide between exit only and both ways.
// These four codes only have to differ from one another; the table of cases makes no rows for
// them.
constexpr qint32 Dentro = 10, Fora = 20, Sala = 30, Corredor = 40;

// Holds terminal 1 and one person for the whole test. Cases change both in place, so whatever
// terminal() does not put back is carried into the next case.
class Liberacao : public TerminalNoBanco
{
protected:
    void SetUp() override
    {
        TerminalNoBanco::SetUp();
        // A skip or fatal failure in the base class returns only from its own SetUp, so it has to
        // be asked for here before the environment is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        inserirZarvo(1);
        z = criar(1);
        // The three reader slots get the same person, so a case describes the person once,
        // whichever reader it uses.
        for (int i = 0; i < 3; ++i)
            z->Leitura().Pessoa.at(i) = pessoa;
    }
    void TearDown() override
    {
        // The function keys belong to the context and not to the terminal object, so destroying z
        // would not clear them.
        ambiente->contexto->Funcoes = {};
        // The terminal goes before the base class takes down the environment it was made in.
        z.reset();
        TerminalNoBanco::TearDown();
    }
    // A turnstile (or, with catraca false, a door terminal) in a known state.
    void terminal(bool catraca, bool leitor1, bool leitor2)
    {
        // The table of cases reuses one CZarvo, so a field that a case changes has to be put back
        // here, or the outcome of a case would depend on the one before it.
        CZarvo &t = *z;
        ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
            conf.Catraca = catraca;
            conf.Leitor1Habilitado = leitor1;
            conf.Leitor2Habilitado = leitor2;
            conf.CatracaInvertida = conf.CatracaUrna = conf.CatracaUnidirecional
                = conf.BalcaoBidirecional = false;
        });
        t.Portas().LiberaSaidaBioProxUrna = t.Biometria().IdentificacaoBio = false;
        ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
            conf.ColetorUrna = conf.IsTorniquete = conf.VersaoSedmara = conf.UsaBiometria
                = conf.AntiPassbackHabilitado = false;
            conf.ControlarEntradas = conf.LiberaSaidaVisita = false;
            // Reader 1 leads from Dentro to Fora, reader 2 from Sala to Corredor. The person's
            // origin is compared with these to find the direction of the passage.
            conf.Leitor1Local = Dentro;
            conf.Leitor1AcessoA = Fora;
            conf.Leitor2Local = Sala;
            conf.Leitor2AcessoA = Corredor;
            // Reader, door and relay share a number, so a door release shows up as command 1 or 2,
            // the number of the relay.
            conf.Leitor1Porta = 1;
            conf.Leitor2Porta = 2;
            conf.Porta1Rele = 1;
            conf.Porta2Rele = 2;
            conf.ReleLeitor1Torniquete = 1;
            conf.ReleLeitor2Torniquete = 2;
        });
        // Cases without a function key run with this value; funcao() replaces it with the number
        // of a key.
        t.Portas().FuncaoAtivaATM = 255;
        t.Leitura().tipoEntrada = 2;
        t.Leitura().SentidoCartao = 1;
        t.Modelo().TipoLeitor = 1;
        // Cleared so that the 2 expected at the end of the table test can come only from the
        // release made there.
        t.Portas().PortaAcionadaATM = 0;
        *pessoa = PessoaAcessoTeste();
        ambiente->contexto->Funcoes = {};
    }
    // Makes a key active on the terminal and enabled in the context; both are needed for it to
    // count. In the cases a liberaCatraca of 2 allows the exit only and 3 allows both ways. Call
    // it after terminal(), which clears the keys again.
    void funcao(quint8 tecla, quint8 liberaCatraca, bool visitantes = false)
    {
        z->Portas().FuncaoAtivaATM = tecla;
        modGlobal::DadosFuncao &f = ambiente->contexto->Funcoes.at(tecla);
        f.Habilitada = true;
        f.LiberaCatraca = liberaCatraca;
        f.PermitirVisitantes = visitantes;
    }
    // The result and falha together tell two refusals apart: false with falha false means that
    // nothing was to be released, false with falha true that the terminal did not take the
    // command.
    struct Saida
    {
        std::vector<int> comandos;
        bool resultado;
        bool falha;
    };
    Saida liberar(quint8 leitor)
    {
        // Without this the commands of earlier releases would be counted as well.
        ambiente->terminal(1).log.clear();
        z->Leitura().Leitor = leitor;
        // Starts as true, so a false in the outcome shows that LiberaAcesso() has written it.
        bool falha = true;
        ResultadoZarvo erro;
        const bool r = z->LiberaAcesso(leitor, falha, &erro);
        // Holds for each release made through this helper. A test that expects a database error
        // has to call LiberaAcesso() itself.
        EXPECT_TRUE(erro.ok) << erro.descricao.toStdString();
        // A release uses up the finger identification, so a test that needs it must set it again
        // before each call.
        EXPECT_FALSE(z->Biometria().IdentificacaoBio);
        std::vector<int> c;
        // The codes are widened to int so that a failed comparison prints numbers and not
        // characters.
        for (quint8 codigo : ambiente->comandosRecebidos(1))
            c.push_back(codigo);
        return { c, r, falha };
    }
    qint32 novaPessoa()
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
        // The highest code is taken to be the new one, which holds as long as codes grow and
        // nobody else inserts in between.
        return valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toInt();
    }
    qint32 novaZona(const QString &nome, const QString &inicio, const QString &fim)
    {
        exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"), { nome });
        // The code is found again by description, so a test must not use the same name twice. The
        // same goes for novoPerfil().
        const qint32 zt
            = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo WHERE Descricao = ?"), { nome })
                  .toInt();
        exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim) VALUES (?, ?, ?)"),
            { zt, inicio, fim });
        return zt;
    }
    qint32 novoPerfil(const QString &nome)
    {
        exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"), { nome });
        return valor(
            QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso WHERE Descricao = ?"), { nome })
            .toInt();
    }

    // Changed by assignment to the object and not to the pointer, so the reader slots filled in
    // SetUp() go on seeing the current person.
    std::shared_ptr<PessoaAcessoTeste> pessoa = std::make_shared<PessoaAcessoTeste>();
    std::unique_ptr<CZarvo> z;
};

// One release and its expected outcome. The commands are compared in order and with repeats.
struct Caso
{
    const char *nome;
    // May be empty, when the type of terminal alone makes the case.
    std::function<void(CZarvo &, PessoaAcessoTeste &)> preparar;
    quint8 leitor;
    std::vector<int> comandos;
    bool resultado;
    // True only in the cases where the simulated terminal refuses the command.
    bool falha = false;
};

// For a turnstile, reader 1 sends 13 from its own side and 12 from its destination, and an
// inverted mounting swaps the two. Command 16 opens both ways. Doors and tourniquets are released
// by relay number instead.
TEST_P(Liberacao, EachKindOfTerminalSendsItsReleases)
{
    const auto catraca1 = [this] {
        terminal(true, true, false);
    };
    const auto catraca2 = [this] {
        terminal(true, false, true);
    };
    const auto dupla = [this] {
        terminal(true, true, true);
    };
    const auto portas = [this] {
        terminal(false, true, true);
    };
    // The type of terminal is kept as a function and not as a state, because it has to be set up
    // afresh right before its case.
    struct CasoTipo
    {
        Caso caso;
        std::function<void()> tipo;
    };
    const std::vector<CasoTipo> casos = {
        { { "reader 3 sends nothing", {}, 3, {}, false }, catraca1 },
        { { "single reader, from its own side",
              [](CZarvo &, PessoaAcessoTeste &p) { p.origem = Dentro; }, 1, { 13 }, true },
            catraca1 },
        { { "single reader inverted, from its own side",
              [](CZarvo &t, PessoaAcessoTeste &p) {
                  // The same origin gives 13 without this setting and 12 with it.
                  ajustarConfiguracao(
                      t, [&](ConfiguracaoZarvo &conf) { conf.CatracaInvertida = true; });
                  p.origem = Dentro;
              },
              1, { 12 }, true },
            catraca1 },
        { { "single reader, from its destination",
              [](CZarvo &, PessoaAcessoTeste &p) { p.origem = Fora; }, 1, { 12 }, true },
            catraca1 },
        { { "single reader, origin elsewhere",
              [](CZarvo &, PessoaAcessoTeste &p) { p.origem = 99; }, 1, {}, false },
            catraca1 },
        { { "single reader, key for the exit only",
              [this](CZarvo &, PessoaAcessoTeste &p) {
                  p.origem = Dentro;
                  // The key outweighs the origin: from Dentro the release would be 13, but a key
                  // for the exit only turns it into 12.
                  funcao(3, 2);
              },
              1, { 12 }, true },
            catraca1 },
        { { "single reader, visitor not admitted by the key",
              [this](CZarvo &, PessoaAcessoTeste &p) {
                  p.origem = Dentro;
                  p.tipo = IPessoaAcesso::Visitante;
                  // The origin alone would give 13. The key does not admit visitors, so nothing is
                  // sent, and this is a refusal and not a failure.
                  funcao(3, 1, false);
              },
              1, {}, false },
            catraca1 },
        { { "card-box visitor on a one-way turnstile",
              [](CZarvo &t, PessoaAcessoTeste &p) {
                  ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
                      // No origin is set in this case: the visitor gets 12, on the strength of
                      // these two settings and his type.
                      conf.CatracaUrna = conf.CatracaUnidirecional = true;
                  });
                  p.tipo = IPessoaAcesso::Visitante;
              },
              1, { 12 }, true },
            catraca1 },
        { { "counter with a finger, anti-passback off",
              [](CZarvo &t, PessoaAcessoTeste &) {
                  // Anti-passback is already off after terminal(). With the finger set below, the
                  // counter opens both ways with a single 16.
                  ajustarConfiguracao(
                      t, [&](ConfiguracaoZarvo &conf) { conf.BalcaoBidirecional = true; });
                  t.Biometria().IdentificacaoBio = true;
              },
              1, { 16 }, true },
            catraca1 },
        { { "reader 2 alone, inverted, from its own side",
              [](CZarvo &t, PessoaAcessoTeste &p) {
                  ajustarConfiguracao(
                      t, [&](ConfiguracaoZarvo &conf) { conf.CatracaInvertida = true; });
                  // Reader 2 mirrors reader 1: inverted and from its own side it sends 13, where
                  // reader 1 sends 12.
                  p.origem = Sala;
              },
              2, { 13 }, true },
            catraca2 },
        { { "reader 2 alone, inverted, from its destination",
              [](CZarvo &t, PessoaAcessoTeste &p) {
                  ajustarConfiguracao(
                      t, [&](ConfiguracaoZarvo &conf) { conf.CatracaInvertida = true; });
                  p.origem = Corredor;
              },
              2, { 12 }, true },
            catraca2 },
        { { "reader 2 alone, no direction, key for both with anti-passback",
              [this](CZarvo &t, PessoaAcessoTeste &p) {
                  ajustarConfiguracao(
                      t, [&](ConfiguracaoZarvo &conf) { conf.AntiPassbackHabilitado = true; });
                  // Without a known direction, the key for both ways under anti-passback sends
                  // three releases, and their order 12, 13, 16 is part of the check.
                  p.origem = IPessoaAcesso::OrigemSemSentido;
                  funcao(0, 3);
              },
              2, { 12, 13, 16 }, true },
            catraca2 },
        { { "reader 2 disabled", {}, 2, {}, false }, catraca1 },
        { { "two readers, reader 1, visitor who may only leave",
              [](CZarvo &t, PessoaAcessoTeste &p) {
                  ajustarConfiguracao(
                      t, [&](ConfiguracaoZarvo &conf) { conf.LiberaSaidaVisita = true; });
                  p.tipo = IPessoaAcesso::Visitante;
                  // Reader 1 would be the way in, so a visitor who may only leave gets no command
                  // there, and falha stays false.
                  p.somenteSaida = true;
              },
              1, {}, false },
            dupla },
        { { "two readers, reader 2", {}, 2, { 12 }, true }, dupla },
        { { "two readers, refused release",
              [this](CZarvo &, PessoaAcessoTeste &) {
                  // A refused command is repeated: the same code arrives 15 times before the
                  // release gives up with falha true.
                  ambiente->terminal(1).falhas.recusarComandos = { 13 };
              },
              1, std::vector<int>(15, 13), false, true },
            dupla },
        { { "card-box collector, reader 2",
              [](CZarvo &t, PessoaAcessoTeste &) {
                  // The type used here sets up a turnstile, so Catraca has to be switched off for
                  // the collector to count. Reader 2 then sends 1, although its door is on relay
                  // 2.
                  ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
                      conf.Catraca = false;
                      conf.ColetorUrna = true;
                  });
              },
              2, { 1 }, true },
            dupla },
        { { "tourniquet, reader 2",
              [](CZarvo &t, PessoaAcessoTeste &) {
                  // The command is the relay of the reader: ReleLeitor2Torniquete is 2.
                  ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
                      conf.Catraca = false;
                      conf.IsTorniquete = true;
                  });
              },
              2, { 2 }, true },
            dupla },
        { { "tourniquet, the link fails: no refusal but a link failure",
              [this](CZarvo &t, PessoaAcessoTeste &) {
                  ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
                      conf.Catraca = false;
                      conf.IsTorniquete = true;
                  });
                  // Code 1 is the relay of reader 1. The outcome is that of the refused turnstile
                  // release: 15 attempts, result false and falha true.
                  ambiente->terminal(1).falhas.recusarComandos = { 1 };
              },
              1, std::vector<int>(15, 1), false, true },
            dupla },
        { { "tourniquet without a relay for the reader",
              [](CZarvo &t, PessoaAcessoTeste &) {
                  ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
                      conf.Catraca = false;
                      conf.IsTorniquete = true;
                      // With -1 the reader has no relay, so nothing is sent and the result is
                      // false without a failure.
                      conf.ReleLeitor1Torniquete = -1;
                  });
              },
              1, {}, false },
            dupla },
        { { "door 1 by reader 1", {}, 1, { 1 }, true }, portas },
        { { "door 2 by reader 2", {}, 2, { 2 }, true }, portas },
        { { "door 1 by reader 1, customer firmware",
              [](CZarvo &t, PessoaAcessoTeste &) {
                  // Here the release counts as given although no command goes out, so a true
                  // result alone does not prove that the terminal was told anything.
                  ajustarConfiguracao(
                      t, [](ConfiguracaoZarvo &conf) { conf.VersaoSedmara = true; });
              },
              1, {}, true },
            portas },
        { { "door 1 by reader 2, customer firmware",
              [](CZarvo &t, PessoaAcessoTeste &) {
                  // The same door 1, reached by reader 2, gives false, again without a command.
                  ajustarConfiguracao(t, [&](ConfiguracaoZarvo &conf) {
                      conf.VersaoSedmara = true;
                      conf.Leitor2Porta = 1;
                  });
              },
              2, {}, false },
            portas },
        { { "door without relay",
              [](CZarvo &t, PessoaAcessoTeste &) {
                  // Relay 0 means that the door has none, just as -1 does for a tourniquet reader.
                  ajustarConfiguracao(t, [](ConfiguracaoZarvo &conf) { conf.Porta1Rele = 0; });
              },
              1, {}, false },
            portas },
        { { "door key without door 1", [this](CZarvo &, PessoaAcessoTeste &) { funcao(2, 0); }, 1,
              {}, false },
            portas },
    };
    for (const CasoTipo &ct : casos) {
        const Caso &c = ct.caso;
        SCOPED_TRACE(c.nome);
        // The order matters: the type resets terminal and person, the refusals of the previous
        // case are dropped, and only then may preparar change any of this for its own case.
        ct.tipo();
        ambiente->terminal(1).falhas.recusarComandos.clear();
        // Calling an empty std::function would throw, and some cases have nothing to prepare.
        if (c.preparar)
            c.preparar(*z, *pessoa);
        const Saida s = liberar(c.leitor);
        EXPECT_EQ(s.comandos, c.comandos);
        EXPECT_EQ(s.resultado, c.resultado);
        EXPECT_EQ(s.falha, c.falha);
    }
    // The table ends in a case without a release, so a door release by reader 2 is made here to
    // see its door number recorded.
    terminal(false, true, true);
    liberar(2);
    EXPECT_EQ(z->Portas().PortaAcionadaATM, 2);
}

// With no known direction the exit is always open, and the rights on the reader's destination
// decide whether the entry opens with it: 12 for the exit alone, 16 for both ways.
TEST_P(Liberacao, AProfileOpensBothWaysWhenTheDirectionIsNotKnown)
{
    terminal(true, true, false);
    // Real rows are needed here, because the profile and the exception refer to locals by code.
    const qint32 dentro = inserirLocal(QStringLiteral("Dentro"), false);
    const qint32 fora = inserirLocal(QStringLiteral("Fora"), false);
    // Has to follow terminal(), which puts the plain constants back into these fields.
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
        conf.Leitor1Local = dentro;
        conf.Leitor1AcessoA = fora;
    });
    const qint32 cod = novaPessoa();
    const qint32 perfil = novoPerfil(QStringLiteral("Turno"));
    const qint32 manha
        = novaZona(QStringLiteral("Manha"), QStringLiteral("08:00:00"), QStringLiteral("12:00:00"));
    exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_PERFIL) VALUES (?, ?, ?)"),
        { cod, QStringLiteral("Ana"), perfil });
    pessoa->cod = cod;
    // With a known origin one direction would follow from it; only without one does the profile
    // have to be asked.
    pessoa->origem = IPessoaAcesso::OrigemSemSentido;

    // No profile row: only the exit.
    Saida s = liberar(1);
    EXPECT_EQ(s.comandos, std::vector<int> { 12 });
    EXPECT_TRUE(s.resultado);

    // The right is for the destination of reader 1, from 08:00 to 12:00. The 16 expected next
    // relies on the person's default time lying in that range.
    exec(QStringLiteral(
             "INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT) VALUES (?, ?, ?)"),
        { perfil, fora, manha });
    pessoa->origem = IPessoaAcesso::OrigemSemSentido;
    s = liberar(1);
    EXPECT_EQ(s.comandos, std::vector<int> { 16 });
    // Outside the time zone: the exit again.
    pessoa->dataHora = QDateTime(QDate(2026, 12, 31), QTime(13, 0, 0));
    // 13:00 lies past the zone's end at 12:00, so the profile no longer admits the person.
    EXPECT_EQ(liberar(1).comandos, std::vector<int> { 12 });
    // An exception covering the event.
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoExcecao (COD_PESSOA, COD_LOCAL, Inicio, Fim) "
                        "VALUES (?, ?, ?, ?)"),
        { cod, fora, QDateTime(QDate(2026, 12, 31), QTime(12, 0)),
            QDateTime(QDate(2026, 12, 31), QTime(14, 0)) });
    // The exception runs from 12:00 to 14:00 and so covers 13:00. It opens the entry even though
    // the profile's time zone is still closed.
    EXPECT_EQ(liberar(1).comandos, std::vector<int> { 16 });
}

// The profile allows two entries a day. Below that the counter opens both ways with 16; once it is
// reached only 12 goes out. An entry counts whether it is stored or still waiting in the journal.
TEST_P(Liberacao, TheDaysEntriesCloseTheEntryOfATwoWayCounter)
{
    terminal(true, true, true);
    z->Biometria().IdentificacaoBio = true;
    ajustarConfiguracao(*z, [](ConfiguracaoZarvo &conf) {
        conf.BalcaoBidirecional = conf.UsaBiometria = true;
        conf.CatracaInvertida = true; // the limit sends 12 whatever the mounting
    });
    const qint32 dentro = inserirLocal(QStringLiteral("Dentro"), false);
    // Entries are counted for the local that reader 1 leads to, so the profile row and the stored
    // entries must use this same code.
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.Leitor1AcessoA = dentro; });
    const qint32 cod = novaPessoa();
    const qint32 perfil = novoPerfil(QStringLiteral("Duas"));
    exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_PERFIL) VALUES (?, ?, ?)"),
        { cod, QStringLiteral("Bia"), perfil });
    // No time zone is given, so only the number of entries limits this person.
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, NumEntradas) "
                        "VALUES (?, ?, ?)"),
        { perfil, dentro, 2 });
    const auto bilhete = [&](const QDateTime &quando) {
        exec(QStringLiteral(
                 "INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, DataHora, Ordem) "
                 "VALUES (?, ?, 10, 1, ?, 1)"),
            { cod, dentro, quando });
    };
    // Needed before each release: it wipes the flags of the previous check and sets the finger
    // again, which the release before has cleared.
    const auto preparar = [&] {
        *pessoa = PessoaAcessoTeste();
        pessoa->cod = cod;
        pessoa->ignorarRota = true;
        z->Biometria().IdentificacaoBio = true;
    };
    bilhete(QDateTime(QDate(2026, 12, 31), QTime(7, 0)));
    bilhete(QDateTime(QDate(2026, 12, 30), QTime(7, 0))); // yesterday
    preparar();
    // Two entries are stored but only one is of the day: 1 is below the limit of 2, so both ways
    // open.
    EXPECT_EQ(liberar(1).comandos, std::vector<int> { 16 });
    {
        // The day's second entry waits in the station's journal (an office
        // holds the database): it closes the entry as a stored one does.
        ContextoMonitor &c = *ambiente->contexto;
        auto identificacao = std::make_shared<IdentificacaoOnline>(
            conexao(), c.Relogio(), c.Funcoes, c.Politica());
        // Together with the stored entry at 07:00 this makes two, which reaches the limit.
        const ConsultaPessoa::PassagemGuardada segunda { dentro,
            QDateTime(QDate(2026, 12, 31), QTime(9, 0)), 1, 10, {} };
        // The function refers to local variables of this test, so it must not be asked once they
        // are gone. It answers only for this person; others get an empty list.
        identificacao->DefinirPassagensGuardadas([&](qint32 codPessoa) {
            return codPessoa == cod ? std::vector { segunda }
                                    : std::vector<ConsultaPessoa::PassagemGuardada> {};
        });
        c.DefinirIdentificacao(identificacao);
        preparar();
        EXPECT_EQ(liberar(1).comandos, std::vector<int> { 12 });
        // Takes the identification out of the context before segunda goes out of scope. It also
        // keeps the waiting entry from being counted alongside the stored one added next.
        c.DefinirIdentificacao(nullptr);
    }
    bilhete(QDateTime(QDate(2026, 12, 31), QTime(9, 0)));
    preparar();
    EXPECT_EQ(liberar(1).comandos, std::vector<int> { 12 });
    preparar();
    // The day still has its two entries; a person for whom they are ignored passes both ways all
    // the same.
    pessoa->ignorarEntradas = true;
    EXPECT_EQ(liberar(1).comandos, std::vector<int> { 16 });

    // A person without a row is an error, and nothing goes out.
    preparar();
    pessoa->cod = cod + 1000;
    // Done by hand because liberar() expects no error. A database error must leave falha false, so
    // it is not mistaken for a failure of the link.
    ambiente->terminal(1).log.clear();
    bool falha = true;
    ResultadoZarvo erro;
    EXPECT_FALSE(z->LiberaAcesso(1, falha, &erro));
    EXPECT_FALSE(erro.ok);
    EXPECT_FALSE(falha);
    EXPECT_TRUE(ambiente->comandosRecebidos(1).empty());
}

// Runs the cases above on both database engines.
PORTARIS_AMBOS_MOTORES(Liberacao);

} // namespace
