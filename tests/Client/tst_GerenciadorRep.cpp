// The link to the REP manager's database without a window: the settings
// the window edits and stores (engine layouts, defaults, CPF, provider, the
// password enciphered, the audit entry after the stored row) and the
// employers a company may be linked to, with the main database and the REP
// manager's database on each engine.
#include "AmbienteRep.h"

#include "ConfigGerenciadorRep.h"
#include "EmpregadoresRep.h"

#include <gtest/gtest.h>

namespace {

using Config = ConfigGerenciadorRep;
using teste::Motor;

constexpr qint32 kSalvos = 13661;
// Never expected by a case: it is passed to mostradas next to the texts that are, so a success
// text from the connection test would make the compared lists differ.
constexpr qint32 kTesteOk = 13662;
constexpr qint32 kErroIniciando = 7603;
constexpr qint32 kBrancosSql = 13665;
constexpr qint32 kCpfInvalido = 13772;
constexpr qint32 kNaoConcluida = 3612;

// The fixture reads and writes the settings row with plain SQL, apart from Config, so a value that
// Config both stored and read back wrongly would still be noticed.
class GerenciadorRep : public teste::TesteCliente
{
protected:
    // The column name is put into the statement as text, because a placeholder can stand for a
    // value but not for a name. There is no WHERE, so the checks count on the table holding a
    // single row.
    QVariant coluna(const char *nome)
    {
        return valor(QStringLiteral("SELECT %1 FROM ConfiguracoesIntegracao")
                         .arg(QString::fromLatin1(nome)));
    }

    // Descriptions of this integration's audit entries, filtered by event so that entries of other
    // kinds do not disturb the comparison. The query sets no order; the tests expect one entry or
    // none.
    QStringList auditoria()
    {
        QStringList d;
        platform::database::Registros r = conexao().consultar(
            QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria WHERE TpEvento = ?"),
            { QStringLiteral("INTEGRACAO GERENCIADOR ZARVO REP") });
        // A failed query would also give an empty list, which the tests that expect no entry would
        // take for success. This expectation makes them fail instead.
        EXPECT_TRUE(r.ok());
        for (; r.ok() && !r.eof(); r.proximo())
            d << r.texto(QStringLiteral("DescAlt"));
        return d;
    }

    // The stored link read as the program reads it.
    void reler()
    {
        // A read that gives no value counts as a link turned off. Tests that write the row with
        // SQL call this before looking at the context, whose flag is held in memory and does not
        // follow the table by itself.
        CGerenciadorRepBD &rep = contexto->GerenciadorRep();
        rep.IntegracaoRepHabilitada
            = rep.GetServidor(conexao(), contexto->Cifrel(), false).value_or(false);
    }

    // The boxes of a new server link to the REP manager's database.
    static Config::Campos camposDe(const teste::BancoGerenciadorRep &rep, const QString &senha)
    {
        // The values are matched by position: path, database name, user, password. The password
        // comes from the caller because the tests vary it while the other three must lead to the
        // test database.
        return { rep.caminhoBD(), rep.nomeBD(), rep.usuario(), senha };
    }

    // Uses the context's own cipher, the one handed to GetServidor in reler, so a row prepared
    // here can be deciphered when it is read.
    QString cifrar(const QString &texto) { return contexto->Cifrel().CriptText(texto); }

    // The texts shown, by number (of those given), in order; a text with
    // the error's details after it counts.
    QList<qint32> mostradas(std::initializer_list<qint32> ids) const
    {
        // A text whose number is not in ids is left out of the result, so a case that wants to
        // rule a text out has to name it here.
        return teste::textosMostrados(*caixa, ids);
    }
};

// Both functions are static and work on text alone, so this test needs neither the fixture nor an
// engine.
TEST(CpfResponsavel, PunctuationGoesAndTheCheckDigitsDecide)
{
    struct Caso
    {
        const char *digitado;
        const char *guardado;
        bool valido;
    };
    // Worked on 529982247: weights 10 down to 2 give 295, remainder 9 by 11, so the first check
    // digit is 11 - 9 = 2. With that digit added, weights 11 down to 2 give 347, remainder 6, so
    // the second is 5. Hence 25 passes and 24 fails. Nine ones give 54, remainder 10, digit 1, and
    // the second sum 65 gives 1 again. Dots and the hyphen are removed; spaces, slashes and
    // letters stay in the text and make it invalid, as does a length of ten digits.
    const Caso casos[] = {
        { "529.982.247-25", "52998224725", true },
        { "52998224725", "52998224725", true },
        { "52998224724", "52998224724", false },
        // One repeated digit passes when its digits fit.
        { "11111111111", "11111111111", true },
        { "00000000000", "00000000000", true },
        { "5299822472", "5299822472", false },
        { "529 982 247 25", "529 982 247 25", false },
        { "529/982/247/25", "529/982/247/25", false },
        { "5299822472A", "5299822472A", false },
        { "", "", false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        // The check runs on the cleaned text, the same text that is stored, so each row shows both
        // what is kept and whether it is accepted.
        const QString limpo = Config::LimparCpf(QString::fromUtf8(c.digitado));
        EXPECT_EQ(limpo, QString::fromUtf8(c.guardado));
        EXPECT_EQ(Config::ValidarCpf(limpo), c.valido);
    }
}

TEST_P(GerenciadorRep, AnInactiveLinkOpensEmptyAndEachTickShowsTheServerDefaults)
{
    Config config(*contexto);
    config.Abrir();
    // A reference, not a copy: the checks after each later click read the new state through it
    // without asking for it again.
    const Config::Estado &e = config.estado();
    EXPECT_FALSE(e.marcado);
    // The engine is already set to the server while the server's layout is not shown yet; the
    // layout follows with the first tick.
    EXPECT_TRUE(e.sql);
    EXPECT_FALSE(e.layoutSql);
    EXPECT_FALSE(e.camposHabilitados);
    EXPECT_FALSE(e.okHabilitado);
    EXPECT_TRUE(e.campos.caminho.isEmpty() && e.campos.nomeBD.isEmpty()
        && e.campos.usuario.isEmpty() && e.campos.senha.isEmpty());

    // No password is built in: the box stays empty.
    const Config::Campos padroes { QString(), QStringLiteral("GerenciadorZarvoRep"),
        QStringLiteral("USR_GERENCIADOR"), QString() };
    // The last pass ticks again after an untick, so the defaults must come back on a second tick
    // as well as on the first.
    for (bool marcado : { true, false, true }) {
        SCOPED_TRACE(marcado);
        // Other values go into the boxes before each click. Without them the defaults found
        // afterwards could be left over from the pass before instead of coming from this click.
        config.DefinirCampos({ QStringLiteral("srv"), QStringLiteral("db"), QStringLiteral("u"),
                                 QStringLiteral("p") },
            QStringLiteral("123"));
        config.ClicarHabilita(marcado);
        EXPECT_EQ(e.camposHabilitados, marcado);
        // Enabled after unticking too, since turning the link off is also something to be saved;
        // on opening, before any click, it was disabled.
        EXPECT_TRUE(e.okHabilitado);
        EXPECT_EQ(e.campos.caminho, padroes.caminho);
        EXPECT_EQ(e.campos.nomeBD, padroes.nomeBD);
        EXPECT_EQ(e.campos.usuario, padroes.usuario);
        EXPECT_EQ(e.campos.senha, padroes.senha);
        // The CPF is not among the defaults: the typed 123 stays although the click replaces the
        // other four boxes.
        EXPECT_EQ(e.cpf, QStringLiteral("123"));
        if (marcado) {
            EXPECT_TRUE(e.layoutSql);
            EXPECT_TRUE(e.sql);
            EXPECT_FALSE(e.accessHabilitado);
        }
    }
}

TEST_P(GerenciadorRep, SavingStoresThePasswordEncipheredAndThenSaysSoAndAudits)
{
    PORTARIS_BANCO_REP(rep, Motor::PostgreSQL);
    Config config(*contexto);
    config.Abrir();
    config.ClicarHabilita(true);
    // Separators of a composed connection text and a quote go in as typed.
    const QString senha = QStringLiteral("s;e=n'h\"a");
    // The CPF is typed with its punctuation on purpose: the state and the row must both hold the
    // eleven bare digits afterwards.
    config.DefinirCampos(camposDe(*rep, senha), QStringLiteral("529.982.247-25"));
    // The outcome comes back as an answer, with a message number and whether to close, so it can
    // be checked without a window.
    const Config::Resposta r = config.SalvarHabilitada();
    EXPECT_EQ(r.mensagem, kSalvos);
    EXPECT_TRUE(r.fechar);
    EXPECT_FALSE(r.erro);
    // The test before saving shows nothing: 13661 is the window's, after the row.
    EXPECT_TRUE(caixa->pedidos.isEmpty());
    EXPECT_EQ(config.estado().cpf, QStringLiteral("52998224725"));

    EXPECT_TRUE(coluna("Habilitada").toBool());
    // 1 marks a server link; a file link is stored with 0.
    EXPECT_EQ(coluna("TipoBD").toInt(), 1);
    EXPECT_EQ(coluna("CaminhoBD").toString(), rep->caminhoBD());
    EXPECT_EQ(coluna("NomeBD").toString(), rep->nomeBD());
    EXPECT_EQ(coluna("Usuario").toString(), rep->usuario());
    EXPECT_EQ(coluna("Provedor").toString(), QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(coluna("Cpf").toString(), QStringLiteral("52998224725"));
    // Three checks together: the stored text differs from the typed one, has the cipher's shape,
    // and deciphers to exactly what was typed. The first alone would also pass for a cut or
    // damaged password.
    const QString guardada = coluna("Senha").toString();
    EXPECT_NE(guardada, senha);
    EXPECT_TRUE(CCifrel::TemFormaCifrada(guardada)) << guardada.toStdString();
    EXPECT_EQ(contexto->Cifrel().DecriptText(guardada), senha);
    // Comparing the whole list also proves that a single entry was written, and that it names the
    // path and not the password.
    EXPECT_EQ(auditoria(),
        QStringList {
            QStringLiteral("Habilitou a integração utilizando o banco: ") + rep->caminhoBD() });
    // The run's link now reads the stored row.
    EXPECT_TRUE(contexto->GerenciadorRepHabilitado());
    EXPECT_EQ(contexto->GerenciadorRep().GetDBRepPwd(), senha);
    // Closing must leave no connection to the REP manager's database behind in the context.
    config.Fechar();
    EXPECT_EQ(contexto->GerenciadorRep().Connection(), nullptr);
}

TEST_P(GerenciadorRep, AStoredPasswordIsReadEncipheredOrAsAnOlderVersionWroteIt)
{
    PORTARIS_BANCO_REP(rep, Motor::SQLite);
    struct Caso
    {
        const char *nome;
        QString guardada;
        QString lida;
    };
    const QString plana = QStringLiteral("k3R%w9E");
    // A plain password of the cipher's shape that does not come back from it.
    const QString comForma = QStringLiteral("0123456789ABCDEF");
    // Each stored text must be read to the right password whatever its form. The third row is the
    // hard one: its shape alone suggests an enciphered text, yet it must come back unchanged.
    const Caso casos[] = {
        { "enciphered", cifrar(plana), plana },
        { "plain", plana, plana },
        { "plain, of the enciphered shape", comForma, comForma },
        { "empty", QString(), QString() },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The row is written with SQL because saving through Config enciphers the password, and
        // the plain forms could not be stored that way.
        exec(QString::fromLatin1(teste::kGuardarLink), teste::linkGuardado(*rep, c.guardada));
        // Without this the context could still hold the password of the pass before, and the
        // comparison would say nothing about the row just written.
        reler();
        EXPECT_TRUE(contexto->GerenciadorRepHabilitado());
        EXPECT_EQ(contexto->GerenciadorRep().GetDBRepPwd(), c.lida);
    }
}

TEST_P(GerenciadorRep, RefusalsAndFailuresStoreNothingAndWriteNoAuditEntry)
{
    PORTARIS_BANCO_REP(rep, Motor::PostgreSQL);
    // preparo spoils one value of an otherwise good set, so the refusal can be traced to that
    // value alone.
    struct Caso
    {
        const char *nome;
        std::function<void(Config::Campos &, QString &)> preparo;
        qint32 mensagem; // the answer's; 0 when the test showed its own
        Config::Foco foco;
        QList<qint32> mostradas;
    };
    // Text made of spaces counts as missing. A missing value sends the focus to the path whichever
    // box is empty, while a CPF with a wrong check digit sends it to the CPF. The unreachable
    // server passes these checks and fails in the connection test, which shows its own text, so
    // the answer carries 0 and no focus.
    const Caso casos[] = {
        { "no server", [](Config::Campos &c, QString &) { c.caminho = QStringLiteral("  "); },
            kBrancosSql, Config::Foco::Caminho, {} },
        { "no password", [](Config::Campos &c, QString &) { c.senha.clear(); }, kBrancosSql,
            Config::Foco::Caminho, {} },
        { "no CPF", [](Config::Campos &, QString &cpf) { cpf = QStringLiteral(" "); }, kBrancosSql,
            Config::Foco::Caminho, {} },
        { "a wrong CPF",
            [](Config::Campos &, QString &cpf) { cpf = QStringLiteral("52998224724"); },
            kCpfInvalido, Config::Foco::Cpf, {} },
        { "a server that does not answer",
            [](Config::Campos &c, QString &) { c.caminho = QStringLiteral("127.0.0.1:1"); }, 0,
            Config::Foco::Nenhum, { kErroIniciando } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The box that records the texts is shared by the passes; left uncleared, the unreachable
        // server's error would be counted again in what follows.
        caixa->pedidos.clear();
        Config config(*contexto);
        config.Abrir();
        config.ClicarHabilita(true);
        Config::Campos campos = camposDe(*rep, QStringLiteral("segredo"));
        QString cpf = QStringLiteral("52998224725");
        c.preparo(campos, cpf);
        config.DefinirCampos(campos, cpf);
        const Config::Resposta r = config.SalvarHabilitada();
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.foco, c.foco);
        EXPECT_FALSE(r.fechar);
        // An exact comparison: the success texts are named in the filter, so showing either of
        // them breaks it, as does the error shown twice.
        EXPECT_EQ(mostradas({ kSalvos, kTesteOk, kErroIniciando }), c.mostradas);
        // A refusal must leave all three places untouched: the row, the audit trail and the link
        // in memory.
        EXPECT_FALSE(coluna("Habilitada").toBool());
        EXPECT_TRUE(auditoria().isEmpty());
        EXPECT_FALSE(contexto->GerenciadorRepHabilitado());
    }

    // A row that cannot be written: the reason, and neither the entry nor 13661.
    exec(QStringLiteral("ALTER TABLE ConfiguracoesIntegracao RENAME TO ConfiguracoesIntegracaoX"));
    // The connection details are good here, so the connection test passes and the failure comes
    // when the row is stored.
    caixa->pedidos.clear();
    Config config(*contexto);
    config.ClicarHabilita(true);
    config.DefinirCampos(camposDe(*rep, QStringLiteral("segredo")), QStringLiteral("52998224725"));
    const Config::Resposta r = config.SalvarHabilitada();
    EXPECT_EQ(r.mensagem, kNaoConcluida);
    // Has to stop the test when there is no error, because the next line reads through it.
    ASSERT_TRUE(r.erro);
    EXPECT_FALSE(r.erro->descricao.isEmpty());
    EXPECT_FALSE(r.fechar);
    // Unlike the unreachable server, this failure is returned in the answer and nothing is shown
    // on the way.
    EXPECT_TRUE(caixa->pedidos.isEmpty());
    EXPECT_TRUE(auditoria().isEmpty());
    EXPECT_FALSE(contexto->GerenciadorRepHabilitado());
}

TEST_P(GerenciadorRep, DisablingKeepsEngineProviderAndCpfAndTurnsTheRunOffAtOnce)
{
    PORTARIS_BANCO_REP(rep, Motor::PostgreSQL);
    // The provider and the CPF differ from what a new link would get. With the default SQLOLEDB.1,
    // a provider reset on disabling could not be told from one that was kept.
    exec(QString::fromLatin1(teste::kGuardarLink),
        teste::linkGuardado(*rep, cifrar(QStringLiteral("segredo")), QStringLiteral("SQLNCLI11"),
            QStringLiteral("11111111111")));
    reler();
    // The link must start enabled, or finding it off at the end would prove nothing.
    ASSERT_TRUE(contexto->GerenciadorRepHabilitado());
    Config config(*contexto);
    config.Abrir();
    config.ClicarHabilita(false);
    const Config::Resposta r = config.SalvarDesabilitada();
    // 0 means there is nothing to tell: the window just closes.
    EXPECT_EQ(r.mensagem, 0);
    EXPECT_TRUE(r.fechar);
    // Checked without calling reler: the save itself turns the link off in memory, not a later
    // read of the row.
    EXPECT_FALSE(contexto->GerenciadorRepHabilitado());
    EXPECT_FALSE(coluna("Habilitada").toBool());
    EXPECT_EQ(coluna("TipoBD").toInt(), 1);
    EXPECT_EQ(coluna("Provedor").toString(), QStringLiteral("SQLNCLI11"));
    EXPECT_EQ(coluna("Cpf").toString(), QStringLiteral("11111111111"));
    // Emptied, but not null. Both checks are needed, since a null value also turns into an empty
    // text.
    for (const char *c : { "CaminhoBD", "NomeBD", "Usuario", "Senha" }) {
        EXPECT_TRUE(coluna(c).toString().isEmpty()) << c;
        EXPECT_FALSE(coluna(c).isNull()) << c;
    }
    EXPECT_EQ(auditoria(), QStringList { QStringLiteral("Desabilitou a integração") });
}

TEST_P(GerenciadorRep, TheStoredProviderPicksItsEntryAndAnyOtherSavesTheFirst)
{
    PORTARIS_BANCO_REP(rep, Motor::PostgreSQL);
    struct Caso
    {
        QString guardado;
        int entrada;
    };
    // The match is exact and minds the case: SQLNCLI11 picks entry 1, but sqlncli11 falls back to
    // entry 0, like an empty or unknown provider.
    const Caso casos[] = { { QStringLiteral("SQLNCLI11"), 1 }, { QStringLiteral("SQLOLEDB.1"), 0 },
        { QString(), 0 }, { QStringLiteral("sqlncli11"), 0 }, { QStringLiteral("MSOLEDBSQL"), 0 } };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.guardado.toStdString());
        exec(QString::fromLatin1(teste::kGuardarLink),
            teste::linkGuardado(*rep, cifrar(QStringLiteral("segredo")), c.guardado));
        reler();
        Config config(*contexto);
        config.Abrir();
        EXPECT_EQ(config.estado().provedor, c.entrada);
        EXPECT_TRUE(config.estado().layoutSql);
        EXPECT_EQ(config.estado().campos.senha, QStringLiteral("segredo"));
        if (c.entrada == 1)
            continue; // the native client asks for an encrypted link the test server lacks
        // Saved as opened, with no click or edit, so the password deciphered on opening is the one
        // used to connect. An unknown provider such as MSOLEDBSQL is thereby replaced in the row
        // by the first entry.
        EXPECT_EQ(config.SalvarHabilitada().mensagem, kSalvos);
        EXPECT_EQ(coluna("Provedor").toString(), QStringLiteral("SQLOLEDB.1"));
    }
}

TEST_P(GerenciadorRep, AStoredFileLinkOpensInItsLayoutIsKeptOrSwitchedToAServer)
{
    PORTARIS_BANCO_REP(arquivo, Motor::SQLite);
    // No provider is given, as a file link has none.
    exec(QString::fromLatin1(teste::kGuardarLink),
        teste::linkGuardado(*arquivo, cifrar(QStringLiteral("segredo"))));
    reler();
    Config config(*contexto);
    config.Abrir();
    const Config::Estado &e = config.estado();
    EXPECT_TRUE(e.marcado);
    // The opposite of a new link: the engine read from the row decides the layout, and the server
    // defaults do not replace the stored path and password.
    EXPECT_FALSE(e.sql);
    EXPECT_FALSE(e.layoutSql);
    EXPECT_FALSE(e.accessHabilitado);
    EXPECT_EQ(e.campos.caminho, arquivo->caminhoBD());
    EXPECT_EQ(e.campos.senha, QStringLiteral("segredo"));
    EXPECT_EQ(config.ObterProvedor(), QString());

    // Kept as it is: stored again as a file link, with no provider.
    EXPECT_EQ(config.SalvarHabilitada().mensagem, kSalvos);
    EXPECT_EQ(coluna("TipoBD").toInt(), 0);
    EXPECT_EQ(coluna("CaminhoBD").toString(), arquivo->caminhoBD());
    EXPECT_EQ(coluna("Provedor").toString(), QString());
    EXPECT_TRUE(contexto->GerenciadorRepHabilitado());

    // Switched to a server: the server's defaults come in.
    config.SelecionarSql();
    EXPECT_TRUE(e.layoutSql);
    // Neither the file's path nor its password is carried over to the server.
    EXPECT_EQ(e.campos.caminho, QString());
    EXPECT_EQ(e.campos.nomeBD, QStringLiteral("GerenciadorZarvoRep"));
    EXPECT_EQ(e.campos.senha, QString());
}

// Employers of the REP manager's database and the links a company has.
class EmpregadoresRepTeste : public GerenciadorRep
{
protected:
    // The document is stored beside the employer's id because a link ticks an employer when both
    // agree; the tests vary them separately.
    void vincular(int empresa, qint64 empregador, const QString &documento)
    {
        exec(QStringLiteral("INSERT INTO EmpresaEmpregadorREP (Cod_Empresa, EmpregadorId, "
                            "Cnpj_Cpf_EmpregadorId) VALUES (?, ?, ?)"),
            { empresa, empregador, documento });
    }

    // The two documents are variants so that a case can store an empty text or a null. The
    // returned id is what vincular needs to link the employer.
    static qint64 empregador(teste::BancoGerenciadorRep &rep, const char *nome,
        const QVariant &cnpj, const QVariant &cpf, const char *cei)
    {
        return rep.inserir(QStringLiteral("Empregador"),
            { { QStringLiteral("RazaoSocial"), QString::fromUtf8(nome) },
                { QStringLiteral("Cnpj"), cnpj }, { QStringLiteral("Cpf"), cpf },
                { QStringLiteral("Cei"), QString::fromUtf8(cei) } });
    }
};

TEST_P(EmpregadoresRepTeste, EveryEmployerIsListedAndTheCompanysOwnLinksTickThem)
{
    // The suite's parameter chooses the main database's engine and this loop the REP manager's, so
    // the list is read in all four combinations.
    for (Motor motor : { Motor::SQLite, Motor::PostgreSQL }) {
        SCOPED_TRACE(motor == Motor::SQLite ? "file" : "server");
        PORTARIS_BANCO_REP(rep, motor);
        // The main database lives on between the two passes, so links of the first pass would
        // otherwise point to ids of an employer database no longer in use.
        exec(QStringLiteral("DELETE FROM EmpresaEmpregadorREP"));
        const QString cnpjA = QStringLiteral("11.222.333/0001-81");
        const QString cpfB = QStringLiteral("529.982.247-25");
        const qint64 a = empregador(*rep, "Alfa Ltda", cnpjA, QString(), "111");
        // With an empty CNPJ the CPF becomes the document listed, and the link is matched by it.
        const qint64 b = empregador(*rep, "Bruno Silva", QStringLiteral(""), cpfB, "222");
        const qint64 c = empregador(
            *rep, "Centro Ltda", QStringLiteral("22.333.444/0001-90"), QVariant(), "333");
        // Has both documents: the CNPJ is the one listed, yet a link made with the CPF must tick
        // this employer too.
        const qint64 d = empregador(*rep, "Delta Ltda", QStringLiteral("33.444.555/0001-00"),
            QStringLiteral("111.444.777-35"), "444");
        vincular(7, a, cnpjA);
        vincular(7, b, cpfB);
        // Another company's link, and a link whose document the employer no
        // longer has: neither ticks.
        vincular(8, c, QStringLiteral("22.333.444/0001-90"));
        vincular(7, d, QStringLiteral("99.999.999/0001-99"));
        // By the CPF of an employer that also has a CNPJ: ticked.
        vincular(9, d, QStringLiteral("111.444.777-35"));
        exec(QString::fromLatin1(teste::kGuardarLink),
            teste::linkGuardado(*rep, cifrar(QStringLiteral("segredo"))));
        reler();

        // For company 7 this should tick Alfa by its CNPJ and Bruno by his CPF. Centro is linked
        // to company 8, and Delta's link holds a document it does not have.
        const EmpregadoresRep::Lista lista = EmpregadoresRep::Carregar(*contexto, 7);
        ASSERT_TRUE(lista.lida);
        ASSERT_EQ(lista.empregadores.size(), 4);
        QStringList documentos, marcados;
        for (const EmpregadoresRep::Empregador &e : lista.empregadores) {
            documentos << e.razaoSocial + QLatin1Char('|') + e.documento + QLatin1Char('|') + e.cei;
            if (e.marcado)
                marcados << e.razaoSocial;
        }
        // Sorted because the order of the list is not what is tested here.
        documentos.sort();
        EXPECT_EQ(documentos,
            (QStringList { QStringLiteral("Alfa Ltda|11.222.333/0001-81|111"),
                QStringLiteral("Bruno Silva|529.982.247-25|222"),
                QStringLiteral("Centro Ltda|22.333.444/0001-90|333"),
                QStringLiteral("Delta Ltda|33.444.555/0001-00|444") }));
        marcados.sort();
        EXPECT_EQ(
            marcados, (QStringList { QStringLiteral("Alfa Ltda"), QStringLiteral("Bruno Silva") }));
        // Company 9 has a single link and still gets all four employers: links decide the ticks,
        // not what is listed.
        EXPECT_EQ(EmpregadoresRep::Carregar(*contexto, 9).empregadores.size(), 4);
        const auto de9
            = EmpregadoresRep::Marcados(EmpregadoresRep::Carregar(*contexto, 9).empregadores);
        ASSERT_EQ(de9.size(), 1);
        EXPECT_EQ(de9[0].empregadorId, d);
        // The link is open only while the list is read.
        EXPECT_EQ(contexto->GerenciadorRep().Connection(), nullptr);
        EXPECT_TRUE(caixa->pedidos.isEmpty());
    }
}

TEST_P(EmpregadoresRepTeste, AnUnreachableDatabaseListsNothingAndTurnsTheIntegrationOff)
{
    // A new, empty folder, so falta.db is certain not to exist.
    QTemporaryDir pasta;
    exec(QStringLiteral(
             "UPDATE ConfiguracoesIntegracao SET Habilitada = ?, TipoBD = 0, CaminhoBD = ?"),
        { true, pasta.filePath(QStringLiteral("falta.db")) });
    reler();
    // Still on at this point: reler reads the settings only, and the missing file is noticed when
    // the list is loaded.
    ASSERT_TRUE(contexto->GerenciadorRepHabilitado());
    const EmpregadoresRep::Lista lista = EmpregadoresRep::Carregar(*contexto, 7);
    // lida tells a failed read apart from a database that has no employers, since the list is
    // empty in both.
    EXPECT_FALSE(lista.lida);
    EXPECT_TRUE(lista.empregadores.isEmpty());
    EXPECT_EQ(mostradas({ kErroIniciando }), QList<qint32> { kErroIniciando });
    EXPECT_FALSE(contexto->GerenciadorRepHabilitado());
}

PORTARIS_AMBOS_MOTORES(GerenciadorRep);
// The derived fixture is a suite of its own in GoogleTest. It needs its own instantiation, and the
// tests of GerenciadorRep are not run again under it.
PORTARIS_AMBOS_MOTORES(EmpregadoresRepTeste);

} // namespace
