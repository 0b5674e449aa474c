// The access-rule registers without a window, on both engines: access
// locations with their operators and notification addresses, time zones
// with their intervals and operators, access profiles with their items and
// the operator's rights over them; the record bar drives each.

#include "AmbienteCliente.h"
#include "CaixaRoteiro.h"

#include "CVelBarCadastro.h"
#include "CadastroFeriados.h"
#include "CadastroLocaisDeAcesso.h"
#include "CadastroPerfisDeAcesso.h"
#include "CadastroZonasDeTempo.h"
#include "ContextoCliente.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the access-rule registers in two ways: pure functions against tables of cases, and whole
// registers driven by a record bar on both engines. In the second way a fixture puts rows straight
// into the tables, opens a register over its bar, changes its grids through calls that return 0 or
// the number of the refusal message, and saves or deletes through the bar. The result is then read
// back from the tables, the audit trail and the messages recorded by the scripted box. The
// fixtures share two operators, 11 and 12, whose codes the permission tests use directly.
struct CasoEmail
{
    const char *email;
    bool valido;
};

// Needs neither a database nor a register object, because the check is a static function of the
// text.
class IsEmail : public testing::TestWithParam<CasoEmail>
{
};

TEST_P(IsEmail, ChecksTheAddressStepByStep)
{
    const auto &c = GetParam();
    // fromLatin1 makes the byte \xe1 of one case a single accented letter, so that case tests a
    // letter outside ASCII and not a broken character.
    EXPECT_EQ(CadastroLocaisDeAcesso::isEmail(QString::fromLatin1(c.email)), c.valido) << c.email;
}

INSTANTIATE_TEST_SUITE_P(Casos, IsEmail,
    testing::Values(CasoEmail { "a@b.c", true }, CasoEmail { "a..b@c.d", true },
        // a ".." before the "@" is accepted even with another after it
        CasoEmail { "a..b@c..d", true }, CasoEmail { "ab@c..d", false },
        CasoEmail { "a b@c.d", false }, CasoEmail { ".a@b.c", false },
        CasoEmail { "a+b@c.d", false }, CasoEmail { "A@B.C", true }, CasoEmail { "a@b.", false },
        CasoEmail { "a@bc.", false }, CasoEmail { "a.b@c.d.", true }, CasoEmail { "a@b", false },
        CasoEmail { "ab@cd", false }, CasoEmail { "@ab.c", false }, CasoEmail { "ab.c@", false },
        CasoEmail { "a@b@c.d", false }, CasoEmail { "a.b@cd", false },
        CasoEmail { "a-b_c@d.e", true }, CasoEmail { "a'b@c.d", false },
        CasoEmail { "\xe1@b.c", false }, CasoEmail { "a@.cd", true }, CasoEmail { "a@.c", false }));

// The letters have to be judged as typed. Lowering the text first and then looking for a to z
// would let these addresses through.
TEST(IsEmailComoDigitado, LettersOutsideAsciiAreRefusedEvenWhereTheyLowerIntoIt)
{
    // The Kelvin sign lowers into "k", the dotted capital I into "i".
    for (const QString &email : { QStringLiteral("\u212Aa@b.cd"), QStringLiteral("ab@c\u212A.de"),
             QStringLiteral("\u0130a@b.cd") })
        EXPECT_FALSE(CadastroLocaisDeAcesso::isEmail(email)) << email.toStdString();
    // The counterpart with a plain capital K shows that the refusals above are about the character
    // and not about capitals.
    EXPECT_TRUE(CadastroLocaisDeAcesso::isEmail(QStringLiteral("Ka@b.cd")));
}

// A register's logic driven by its record bar, with a recording box.
class TesteCadastroAcesso : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        modGlobal::DefinirCaixaMensagem(roteiro);
        // One update switches on the audit of locations, profiles and zones, so a test that
        // expects an empty trail proves that nothing was written and not that auditing was off.
        exec(QStringLiteral("UPDATE Auditoria SET AltLocaisAcesso = ?, AltPerfil = ?, "
                            "AltZonaTempo = ?"),
            { true, true, true });
        // The last argument is the level: 3 for Ana and 2 for Bruno. The fixed codes let the tests
        // write 11 and 12 into permission rows.
        operador(11, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"), 3);
        operador(12, QStringLiteral("Bruno"), QStringLiteral("bruno"), QStringLiteral("x"), 2);
    }

    // Goes straight to the table and past the register, so the row leaves no audit entry and the
    // trail holds just what the test does through the bar. zona() and perfil() work the same way.
    qint32 local(const QString &descricao)
    {
        inserir(QStringLiteral("LocaisDeAcesso"),
            { { QStringLiteral("Descricao"), descricao },
                { QStringLiteral("SolicitarSenha"), false } });
        return codigo(QStringLiteral("LocaisDeAcesso"), QStringLiteral("COD_LOCAL"), descricao);
    }
    qint32 zona(const QString &descricao)
    {
        inserir(QStringLiteral("ZonasDeTempo"), { { QStringLiteral("Descricao"), descricao } });
        return codigo(QStringLiteral("ZonasDeTempo"), QStringLiteral("COD_ZT"), descricao);
    }
    qint32 perfil(const QString &descricao)
    {
        inserir(QStringLiteral("PerfisDeAcesso"), { { QStringLiteral("Descricao"), descricao } });
        return codigo(QStringLiteral("PerfisDeAcesso"), QStringLiteral("COD_PERFIL"), descricao);
    }
    // Table and column names cannot be bound, so they are put into the text, while the description
    // is a parameter. With no matching row the result converts to 0, which is why tests ask for a
    // code above 0.
    qint32 codigo(const QString &tabela, const QString &chave, const QString &descricao)
    {
        return valor(QStringLiteral("SELECT %1 FROM %2 WHERE Descricao = ?").arg(chave, tabela),
            { descricao })
            .toInt();
    }
    // Only the first reader's Leitor1AcessoA points at the location, which is enough for the
    // register to count the location as in use.
    void zarvo(int numero, qint32 codLocal)
    {
        exec(QStringLiteral(
                 "INSERT INTO Zarvos (Numero, Descricao, ExibirFoto, Leitor1NegaVisitante, "
                 "Leitor2NegaVisitante, CatUnidirecional, ReleSirene, DuracaoSirene, "
                 "Leitor1BaixaAutomatica, Leitor2BaixaAutomatica, BalcaoBidirecional, "
                 "UsaBiometria, EquipamentoBiometria, HabMsgVerLeitor2, Leitor1AcessoA) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { numero, QStringLiteral("Catraca %1").arg(numero), false, false, false, false, 0, 0,
                false, false, false, false, 0, false, codLocal });
    }
    // An argument left out is an invalid variant and is stored as Null: no zone means the person's
    // own time zone, no entries means that they are not controlled.
    void item(qint32 codPerfil, qint32 codLocal, const QVariant &codZona = {},
        const QVariant &entradas = {})
    {
        exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT, "
                            "NumEntradas) VALUES (?, ?, ?, ?)"),
            { codPerfil, codLocal, codZona, entradas });
    }

    // Positions the bar on the row whose description is given.
    void irPara(CVelBarCadastro &bar, const QString &descricao)
    {
        // The search runs on the first search field of the description. The assertion after it
        // matters because a search that finds nothing could leave the bar on another row, and the
        // next click is often Excluir.
        bar.SelecionarProcura(0);
        bar.DefinirTextoProcura(descricao);
        bar.Clicar(Ferramenta::Procurar);
        ASSERT_EQ(bar.Campo(QStringLiteral("Descricao")).toString(), descricao);
    }

    // Ordered by the generated key, so the entries come in the order they were written, and
    // limited to one event type.
    QStringList trilha(const QString &tipo)
    {
        QStringList t;
        auto r = conexao().consultar(
            QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria WHERE TpEvento = ? "
                           "ORDER BY IDAUDITORIA"),
            { tipo });
        for (r.primeiro(); !r.eof(); r.proximo())
            t << r.valor(0).toString();
        return t;
    }
    // The texts gather from the start of the test and are not cleared between steps, so tests look
    // at last() right after the step they check.
    QStringList textos() const { return roteiro->textos(); }
    static QString texto(qint32 id) { return modInternacional::CarregarTexto(id); }

    std::shared_ptr<teste::CaixaRoteiro> roteiro = std::make_shared<teste::CaixaRoteiro>();
};

class CadastroLocais : public TesteCadastroAcesso
{
protected:
    void TearDown() override
    {
        // The register refers to the bar and the bar to the connection, so they are released in
        // that order, ahead of the base TearDown.
        cadastro.reset();
        bar.reset();
        TesteCadastroAcesso::TearDown();
    }
    void abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        bar = std::make_unique<CVelBarCadastro>(
            conexao(), CadastroLocaisDeAcesso::Descricao(*contexto));
        cadastro = std::make_unique<CadastroLocaisDeAcesso>(*contexto, *bar);
        // The bar gets a bare pointer and the fixture keeps the ownership; it must be set before
        // the first click, so that the bar's actions reach the register.
        bar->DefinirFormulario(cadastro.get());
        const auto e = cadastro->Abrir();
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    }
    QStringList emails(qint32 codLocal)
    {
        QStringList l;
        auto r = conexao().consultar(
            QStringLiteral("SELECT Email FROM LocaisDeAcessoEmails WHERE COD_LOCAL = ?"),
            { codLocal });
        for (r.primeiro(); !r.eof(); r.proximo())
            l << r.texto(QStringLiteral("Email"));
        // Sorted here and not in the query, because the order of mixed-case text depends on the
        // engine's collation while this sort goes by character code.
        l.sort();
        return l;
    }
    // Returns one element per stored row, so an operator written twice would show up as a repeated
    // code.
    QList<qint64> permissoes(qint32 codLocal)
    {
        QList<qint64> l;
        auto r = conexao().consultar(QStringLiteral("SELECT COD_PESSOA FROM "
                                                    "LocaisDeAcessoPermissoes WHERE COD_LOCAL = ? "
                                                    "ORDER BY COD_PESSOA"),
            { codLocal });
        for (r.primeiro(); !r.eof(); r.proximo())
            l << r.inteiro(QStringLiteral("COD_PESSOA"));
        return l;
    }

    std::unique_ptr<CVelBarCadastro> bar;
    std::unique_ptr<CadastroLocaisDeAcesso> cadastro;
};

TEST_P(CadastroLocais, AddressesAreCheckedThenKeptAsAChangeBuffer)
{
    // The three addresses go in out of order, so the positions checked below come from the
    // register's own sorting: Alfa, beta, zeta.
    const qint32 sala = local(QStringLiteral("Sala"));
    for (const char *e : { "zeta@b.c", "Alfa@b.c", "beta@b.c" })
        exec(QStringLiteral("INSERT INTO LocaisDeAcessoEmails (COD_LOCAL, Email) VALUES (?, ?)"),
            { sala, QLatin1String(e) });
    abrir();
    auto &c = *cadastro;
    ASSERT_EQ(c.Emails().Count(), 3);
    // In the order of their text, capitals first.
    EXPECT_EQ(c.Emails().Item(1).Email, QStringLiteral("Alfa@b.c"));
    EXPECT_EQ(c.Emails().Item(3).Email, QStringLiteral("zeta@b.c"));
    // A location that has addresses opens with the notification on; switching it off at the end of
    // the test is what removes them.
    EXPECT_TRUE(c.EnviarEmail);
    bar->Clicar(Ferramenta::Editar);

    // 94 letters and the 6 characters of "@b.com" make exactly 100, the longest address accepted.
    // With blanks around it, it still fits, so they are cut before the length is measured; with
    // one more letter it has 101 and gets 1619.
    const QString cem = QString(94, QLatin1Char('a')) + QStringLiteral("@b.com");
    ASSERT_EQ(cem.size(), 100);
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("  ") + cem + QStringLiteral(" ")), 0);
    EXPECT_EQ(c.IncluirEmail(QLatin1Char('x') + cem), 1619);
    EXPECT_EQ(
        textos().last(), QStringLiteral("O endereço de email deve ter no máximo 100 caracteres!"));
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("a b@c.d")), 13749);
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("zeta@b.c")), 1618);
    // Another letter case is another address.
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("ZETA@b.c")), 0);
    // Blanks alone are no error, but nothing is added either. The count of 5 is the three stored
    // addresses, the long one and the one in capitals.
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("   ")), 0);
    EXPECT_EQ(c.Emails().Count(), 5);

    // Removed and typed again: the old row goes and a new one comes.
    EXPECT_TRUE(c.ExcluirEmail(3));
    // A removed address keeps its position, now unlisted, so the later ones do not move. The zeta
    // typed again becomes 6, position 5 is still the one in capitals, and 7 does not exist, hence
    // the false below.
    EXPECT_FALSE(c.Emails().Listado(3));
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("zeta@b.c")), 0);
    // Added and removed before the save: never written.
    EXPECT_TRUE(c.ExcluirEmail(5));
    EXPECT_FALSE(c.ExcluirEmail(7));
    EXPECT_TRUE(c.ExcluirEmail(1));
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << textos().join(QLatin1Char('|')).toStdString();
    // What is left of the six positions: Alfa, the first zeta and the capital ZETA were removed,
    // while the long address and the second zeta were added to beta.
    EXPECT_EQ(emails(sala),
        (QStringList { cem, QStringLiteral("beta@b.c"), QStringLiteral("zeta@b.c") }));
    // Reloaded after the save, with the codes of the rows inserted.
    for (qint32 p = 1; p <= c.Emails().Count(); ++p)
        EXPECT_GT(c.Emails().Item(p).CodigoEmail, 0);

    // The notification switched off: every address of the location goes.
    bar->Clicar(Ferramenta::Editar);
    c.EnviarEmail = false;
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(emails(sala).isEmpty());
    EXPECT_EQ(c.Emails().Count(), 0);
}

TEST_P(CadastroLocais, ANewLocationIsStoredWithItsOperatorsAndAudited)
{
    // This location and its operator are bystanders: saving the new one must not touch their rows.
    const qint32 outro = local(QStringLiteral("Outro"));
    exec(QStringLiteral(
             "INSERT INTO LocaisDeAcessoPermissoes (COD_LOCAL, COD_PESSOA) VALUES (?, ?)"),
        { outro, 11 });
    abrir();
    auto &c = *cadastro;
    bar->Clicar(Ferramenta::Novo);
    // An empty description is refused; blanks alone are a description.
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(bar->Editando());
    EXPECT_EQ(textos().last(), texto(1606));
    // The first argument is the row. Here no operator was chosen, so 1605 comes back and the grid
    // stays empty.
    EXPECT_EQ(c.ConfirmarOperador(0, std::nullopt, {}), 1605);
    // Row 0 of an empty grid and then row 1 of a grid with one row both append, while row 1 again
    // replaces Ana by Bruno. The grid therefore shows Bruno in both rows and the count stays 2.
    EXPECT_EQ(c.ConfirmarOperador(0, 12, QStringLiteral("Bruno")), 0);
    EXPECT_EQ(c.ConfirmarOperador(1, 11, QStringLiteral("Ana")), 0);
    // Changing a row, then listing an operator twice: stored once.
    EXPECT_EQ(c.ConfirmarOperador(1, 12, QStringLiteral("Bruno")), 0);
    EXPECT_EQ(c.Operadores().Quantidade(), 2);
    bar->DefinirCampo(QStringLiteral("Descricao"), QStringLiteral("  "));
    bar->DefinirCampo(QStringLiteral("SolicitarSenha"), true);
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << textos().join(QLatin1Char('|')).toStdString();
    const qint32 novo = codigo(
        QStringLiteral("LocaisDeAcesso"), QStringLiteral("COD_LOCAL"), QStringLiteral("  "));
    ASSERT_GT(novo, 0);
    // The two grid rows of operator 12 become one permission row.
    EXPECT_EQ(permissoes(novo), (QList<qint64> { 12 }));
    EXPECT_EQ(permissoes(outro), (QList<qint64> { 11 }));
    EXPECT_TRUE(valor(
        QStringLiteral("SELECT SolicitarSenha FROM LocaisDeAcesso WHERE COD_LOCAL = ?"), { novo })
                    .toBool());
    // The refused save with the empty description left nothing in the trail, so this entry is the
    // only one.
    EXPECT_EQ(trilha(QStringLiteral("LOCAIS_DE_ACESSO")),
        (QStringList { QStringLiteral("INC/ALT LA:%1").arg(novo) }));

    // A second location of the same name: 1609, and the edit stays open.
    bar->Clicar(Ferramenta::Novo);
    // "Outro" is the name inserted at the start of the test; the clash is reported with the
    // register's text.
    bar->DefinirCampo(QStringLiteral("Descricao"), QStringLiteral("Outro"));
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(bar->Editando());
    EXPECT_EQ(textos().last(), texto(1609));
}

TEST_P(CadastroLocais, ALocationStillUsedIsNotDeleted)
{
    const qint32 terminal = local(QStringLiteral("Terminal"));
    // Used by a terminal and by a profile at once. That it answers 1607 like "Terminal" shows that
    // the terminal is reported ahead of the profile.
    const qint32 ambos = local(QStringLiteral("Ambos"));
    const qint32 perfilado = local(QStringLiteral("Perfilado"));
    const qint32 livre = local(QStringLiteral("Livre"));
    zarvo(1, terminal);
    zarvo(2, ambos);
    const qint32 p = perfil(QStringLiteral("Geral"));
    item(p, ambos);
    item(p, perfilado);
    // "Livre" has an address and an operator, which do not count as use: they must vanish together
    // with the location.
    exec(QStringLiteral("INSERT INTO LocaisDeAcessoEmails (COD_LOCAL, Email) VALUES (?, ?)"),
        { livre, QStringLiteral("a@b.c") });
    exec(QStringLiteral(
             "INSERT INTO LocaisDeAcessoPermissoes (COD_LOCAL, COD_PESSOA) VALUES (?, ?)"),
        { livre, 11 });
    abrir();
    const struct
    {
        const char *descricao;
        qint32 mensagem;
    } casos[] = { { "Terminal", 1607 }, { "Ambos", 1607 }, { "Perfilado", 1608 } };
    for (const auto &caso : casos) {
        irPara(*bar, QLatin1String(caso.descricao));
        bar->Clicar(Ferramenta::Excluir);
        EXPECT_EQ(textos().last(), texto(caso.mensagem)) << caso.descricao;
        // The comparison above would still hold if the catalogue text itself named the table, so
        // this is checked apart.
        EXPECT_FALSE(textos().last().contains(QStringLiteral("Zarvos")));
    }
    // Four locations were inserted and the three refused deletes removed none; the trail is empty
    // for the same reason.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LocaisDeAcesso")), 4);
    EXPECT_TRUE(trilha(QStringLiteral("LOCAIS_DE_ACESSO")).isEmpty());

    irPara(*bar, QStringLiteral("Livre"));
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LocaisDeAcesso")), 3);
    EXPECT_TRUE(emails(livre).isEmpty());
    EXPECT_TRUE(permissoes(livre).isEmpty());
    EXPECT_EQ(trilha(QStringLiteral("LOCAIS_DE_ACESSO")),
        (QStringList { QStringLiteral("DEL LA:%1").arg(livre) }));
}

INSTANTIATE_TEST_SUITE_P(Motores, CadastroLocais,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

// The register's logic of one kind over its own bar.
// A register's description reached without its window: the holidays'
// save writes the row with its audit entry, and level 5 is refused the
// delete with the register's message.
class DescricaoFeriados : public TesteCadastroAcesso
{
};

TEST_P(DescricaoFeriados, TheBarSavesAndAuditsAHolidayAndRefusesLevelFiveTheDelete)
{
    // The fixture does not switch on the audit of holidays, so this test does it for itself.
    exec(QStringLiteral("UPDATE Auditoria SET AltFeriados = ?"), { true });
    // No DefinirFormulario follows, so the save, its audit entry and the refused delete all come
    // from the description handed to the bar.
    CVelBarCadastro bar(conexao(), CadastroFeriados::Descricao(*contexto));
    ASSERT_TRUE(bar.Tabela().ok());
    bar.Clicar(Ferramenta::Novo);
    bar.DefinirCampo(QStringLiteral("Data"), QDateTime(QDate(2026, 12, 25), QTime(0, 0)));
    bar.DefinirCampo(QStringLiteral("Descricao"), QStringLiteral("Natal"));
    bar.DefinirCampo(QStringLiteral("Repete"), true);
    bar.Clicar(Ferramenta::Salvar);
    EXPECT_FALSE(bar.Editando()) << textos().join(QLatin1Char('|')).toStdString();
    // A holiday is named in the trail by its description, where the other registers in these tests
    // put the code.
    EXPECT_EQ(trilha(QStringLiteral("FERIADOS")),
        QStringList { QStringLiteral("INC/ALT FERIADO DESC:Natal") });

    CVelBarCadastro nivel5(conexao(), CadastroFeriados::Descricao(*contexto));
    ASSERT_TRUE(nivel5.Tabela().ok());
    // The level is given to this second bar directly; the session in the context stays as it was.
    nivel5.DefinirNivelOperador(5);
    nivel5.Clicar(Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Feriados")), 1);
    EXPECT_TRUE(textos().contains(texto(1007)));
}

PORTARIS_AMBOS_MOTORES(DescricaoFeriados);

// Takes a register type that offers a static Descricao(context), a constructor over context and
// bar, and Abrir(). The derived fixtures add what their own tables need.
template<typename Cadastro> class TesteRegistro : public TesteCadastroAcesso
{
protected:
    void TearDown() override
    {
        cadastro.reset();
        bar.reset();
        TesteCadastroAcesso::TearDown();
    }
    void abrir(qint32 nivel = SessaoOperador::NivelAdministrador, qint32 codPessoa = 0)
    {
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        // The person's code joins the level because permissions are granted to a person; the
        // default of 0 is for tests in which they play no part.
        contexto->OperadorSessao.CodPessoa = codPessoa;
        bar = std::make_unique<CVelBarCadastro>(conexao(), Cadastro::Descricao(*contexto));
        cadastro = std::make_unique<Cadastro>(*contexto, *bar);
        bar->DefinirFormulario(cadastro.get());
        const auto e = cadastro->Abrir();
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    }
    void salvar(bool deveGravar = true)
    {
        bar->Clicar(Ferramenta::Salvar);
        // An accepted save ends the edit and a refused one keeps it open, so the two flags must
        // differ: after a good save Editando() is false against true, after a refusal it is true
        // against false. On failure the recorded messages say why.
        EXPECT_NE(bar->Editando(), deveGravar) << textos().join(QLatin1Char('|')).toStdString();
    }

    std::unique_ptr<CVelBarCadastro> bar;
    std::unique_ptr<Cadastro> cadastro;
};

// The existing interval is written first, while Conflita() takes the edited one first; the test
// body swaps them.
struct CasoConflito
{
    const char *existente;
    const char *editada;
    bool conflita;
};

FaixaZona Faixa(const char *texto)
{
    // "hh:nn-hh:nn dias", the days as eight 0/1 flags (Monday first,
    // holidays last).
    const QString t = QString::fromLatin1(texto);
    // Fixed positions: characters 0 to 4 are the start, 6 to 10 the end, and from 12 on come the
    // flags. "22:00-06:00 10000000" gives 22:00, 06:00 and Monday.
    FaixaZona f { QTime::fromString(t.mid(0, 5), QStringLiteral("hh:mm")),
        QTime::fromString(t.mid(6, 5), QStringLiteral("hh:mm")), {} };
    // Reads up to position 19, so a case text needs all eight flags.
    for (int i = 0; i < 8; ++i)
        f.dias[static_cast<size_t>(i)] = t.at(12 + i) == QLatin1Char('1');
    return f;
}

class ConflitoFaixas : public testing::TestWithParam<CasoConflito>
{
};

TEST_P(ConflitoFaixas, IntervalsConflictWhenTheyShareAMinuteOfADay)
{
    const auto &c = GetParam();
    EXPECT_EQ(CadastroZonasDeTempo::Conflita(Faixa(c.editada), Faixa(c.existente)), c.conflita)
        << c.existente << " / " << c.editada;
}

// Both ends belong to the interval: 12:00 against 12:00 conflicts, 12:01 does not, and 10:00-10:00
// is one minute that conflicts with itself. An end before the start runs over midnight, so
// 22:00-06:00 meets 01:00-02:00 but leaves 07:00-21:59 free. The two must also share a day flag;
// holidays are a day of their own, and an interval without days conflicts with none.
INSTANTIATE_TEST_SUITE_P(Casos, ConflitoFaixas,
    testing::Values(CasoConflito { "08:00-12:00 10000000", "12:00-13:00 10000000", true },
        CasoConflito { "08:00-12:00 10000000", "12:01-13:00 10000000", false },
        CasoConflito { "08:00-12:00 10000000", "08:00-12:00 01000000", false },
        CasoConflito { "08:00-12:00 11111110", "08:00-12:00 00000001", false },
        CasoConflito { "22:00-06:00 10000000", "01:00-02:00 10000000", true },
        CasoConflito { "22:00-06:00 10000000", "21:00-03:00 10000000", true },
        CasoConflito { "22:00-06:00 10000000", "07:00-21:59 10000000", false },
        CasoConflito { "08:00-12:00 10100000", "08:00-12:00 00100000", true },
        CasoConflito { "08:00-12:00 10000000", "07:00-13:00 10000000", true },
        CasoConflito { "08:00-12:00 10000000", "09:00-10:00 00000000", false },
        CasoConflito { "10:00-10:00 10000000", "10:00-10:00 10000000", true },
        // An edited interval across midnight that holds a whole daytime one.
        CasoConflito { "10:00-12:00 10000000", "22:00-13:00 10000000", true },
        CasoConflito { "21:00-22:00 10000000", "20:00-02:00 10000000", true }));

// The result is optional, which keeps midnight apart from no time at all: "00:00" is a value.
// Refused are unfilled places of the input mask, hour 24, minute 60 and texts with other than five
// characters.
TEST(HoraDigitada, OnlyAWholeTimeOfDayIsATime)
{
    EXPECT_EQ(CadastroZonasDeTempo::LerHora(QStringLiteral("07:30")), QTime(7, 30));
    EXPECT_EQ(CadastroZonasDeTempo::LerHora(QStringLiteral("00:00")), QTime(0, 0));
    EXPECT_EQ(CadastroZonasDeTempo::LerHora(QStringLiteral("23:59")), QTime(23, 59));
    for (const char *t : { "__:__", "1_:30", "12:3_", "24:00", "12:60", "", "7:30", "07:30:00" })
        EXPECT_FALSE(CadastroZonasDeTempo::LerHora(QLatin1String(t))) << t;
}

class CadastroZonas : public TesteRegistro<CadastroZonasDeTempo>
{
protected:
    // Eight flags, Monday first and holidays last, the same order as in Faixa() and in the strings
    // made by faixas().
    static constexpr std::array<bool, 8> SegASex { true, true, true, true, true, false, false,
        false };
    static constexpr std::array<bool, 8> Seg { true, false, false, false, false, false, false,
        false };
    // Renders each row as start, end and eight flags, taking the day columns in the order of
    // ColunasDias(). Sorting by Inicio works on the text because the hours always have two digits
    // here.
    QStringList faixas(qint32 codZona)
    {
        QStringList l;
        auto r = conexao().consultar(
            QStringLiteral("SELECT * FROM ZonasDeTempoDados WHERE COD_ZT = ? ORDER BY Inicio"),
            { codZona });
        for (r.primeiro(); !r.eof(); r.proximo()) {
            QString dias;
            for (const char *d : CadastroZonasDeTempo::ColunasDias())
                dias += r.booleano(QLatin1String(d)) ? QLatin1Char('1') : QLatin1Char('0');
            l << r.texto(QStringLiteral("Inicio")) + QLatin1Char('-')
                    + r.texto(QStringLiteral("Fim")) + QLatin1Char(' ') + dias;
        }
        return l;
    }
};

TEST_P(CadastroZonas, IntervalsAndOperatorsAreCheckedAndStoredWithTheZone)
{
    abrir();
    auto &c = *cadastro;
    bar->Clicar(Ferramenta::Novo);
    // The new zone has no description yet, so the save is refused with 2230 and the edit goes on
    // with the same record.
    salvar(false);
    EXPECT_EQ(textos().last(), texto(2230));
    bar->DefinirCampo(QStringLiteral("Descricao"), QStringLiteral("Comercial"));

    // Row -1 asks for a new interval. The start is reported as 2227 and the end as 2228, and
    // neither refusal adds a row.
    EXPECT_EQ(c.ConfirmarFaixa(-1, QStringLiteral("__:__"), QStringLiteral("12:00"), Seg), 2227);
    EXPECT_EQ(c.ConfirmarFaixa(-1, QStringLiteral("08:00"), QStringLiteral("12:60"), Seg), 2228);
    EXPECT_EQ(c.ConfirmarFaixa(-1, QStringLiteral("08:00"), QStringLiteral("12:00"), SegASex), 0);
    // Row 0 becomes 07:30-12:00, which overlaps its own former 08:00-12:00. It is accepted, so the
    // row being changed is left out of the conflict check.
    EXPECT_EQ(c.ConfirmarFaixa(0, QStringLiteral("07:30"), QStringLiteral("12:00"), SegASex), 0);
    // Refused for the single minute 12:00 on Monday that it shares with row 0.
    EXPECT_EQ(c.ConfirmarFaixa(-1, QStringLiteral("12:00"), QStringLiteral("13:00"), Seg), 2229);
    EXPECT_EQ(textos().last(), texto(2229));
    // A row number equal to the number of rows appends as well, as -1 does.
    EXPECT_EQ(c.ConfirmarFaixa(1, QStringLiteral("13:00"), QStringLiteral("17:45"), SegASex), 0);
    // No days ticked and an end after midnight: accepted, then removed again, so it must not
    // appear among the stored rows.
    EXPECT_EQ(c.ConfirmarFaixa(2, QStringLiteral("22:00"), QStringLiteral("06:00"), {}), 0);
    ASSERT_EQ(c.Faixas().Quantidade(), 3);
    c.ExcluirFaixa(2);
    EXPECT_EQ(c.Faixas().Linha(1).value(QStringLiteral("Inicio")), QStringLiteral("13:00"));
    // The grid holds a day as "X" or as an empty text, not as a boolean.
    EXPECT_EQ(c.Faixas().Linha(1).value(QStringLiteral("Sab")), QString());
    EXPECT_EQ(c.Faixas().Linha(1).value(QStringLiteral("Sex")), QStringLiteral("X"));

    EXPECT_EQ(c.IncluirOperador(std::nullopt, {}), 2226);
    EXPECT_EQ(c.IncluirOperador(11, QStringLiteral("Ana")), 0);
    EXPECT_EQ(c.IncluirOperador(11, QStringLiteral("Ana")), 2225);
    EXPECT_EQ(c.IncluirOperador(12, QStringLiteral("Bruno")), 0);
    // Removes Ana, the first row, so Bruno's code 12 is the one expected in the table.
    c.ExcluirOperador(0);
    salvar();
    const qint32 cod = codigo(
        QStringLiteral("ZonasDeTempo"), QStringLiteral("COD_ZT"), QStringLiteral("Comercial"));
    // The start is stored with second 00 and the end with second 59, so the last minute counts in
    // full: 12:00 typed becomes 12:00:59.
    EXPECT_EQ(faixas(cod),
        (QStringList { QStringLiteral("07:30:00-12:00:59 11111000"),
            QStringLiteral("13:00:00-17:45:59 11111000") }));
    // Reads a value and not a count: the query selects the operator's code, and 12 is Bruno.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COD_PESSOA FROM ZonasDeTempoPermissoes WHERE COD_ZT = ?"),
            { cod }),
        12);
    EXPECT_EQ(trilha(QStringLiteral("ZONA_DE_TEMPO")),
        (QStringList { QStringLiteral("INC/ALT ZT:%1").arg(cod) }));

    // Read back in order, the intervals and operators as stored.
    bar->Clicar(Ferramenta::Primeiro);
    ASSERT_EQ(c.Faixas().Quantidade(), 2);
    // The stored 17:45:59 comes back as 17:45; the seconds stay out of the grid.
    EXPECT_EQ(c.Faixa(1).fim, QTime(17, 45));
    EXPECT_EQ(c.Operadores().Linha(0).value(QStringLiteral("Nome")), QStringLiteral("Bruno"));

    // Cancelling drops what the grids were given.
    bar->Clicar(Ferramenta::Editar);
    // Changes the grids only. Cancelar brings back both lists as they were stored, two intervals
    // and one operator.
    c.ExcluirFaixa(0);
    c.ExcluirOperador(0);
    bar->Clicar(Ferramenta::Cancelar);
    EXPECT_EQ(c.Faixas().Quantidade(), 2);
    EXPECT_EQ(c.Operadores().Quantidade(), 1);

    // A second zone of the same name.
    bar->Clicar(Ferramenta::Novo);
    bar->DefinirCampo(QStringLiteral("Descricao"), QStringLiteral("Comercial"));
    salvar(false);
    EXPECT_EQ(textos().last(), texto(2233));
}

TEST_P(CadastroZonas, AZoneStillUsedIsNotDeleted)
{
    // Each of the first two zones is held by one kind of user, an employee or a profile item, so
    // each message can be told from the other.
    const qint32 funcionario = zona(QStringLiteral("Funcionario"));
    const qint32 perfilada = zona(QStringLiteral("Perfilada"));
    const qint32 livre = zona(QStringLiteral("Livre"));
    exec(QStringLiteral("UPDATE Funcionarios SET COD_ZT = ? WHERE COD_PESSOA = 11"),
        { funcionario });
    item(perfil(QStringLiteral("Geral")), local(QStringLiteral("Sala")), perfilada);
    exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Seg, Ter, Qua, Qui, "
                        "Sex, Sab, Dom, Fer) VALUES (?, '08:00:00', '12:00:59', ?, ?, ?, ?, ?, "
                        "?, ?, ?)"),
        { livre, true, false, false, false, false, false, false, false });
    exec(QStringLiteral("INSERT INTO ZonasDeTempoPermissoes (COD_ZT, COD_PESSOA) VALUES (?, 11)"),
        { livre });
    // Level 5 is enough to delete a zone, so the refusals below are about its use and not about
    // the level.
    abrir(5);
    for (const auto &[descricao, mensagem] :
        { std::pair { "Funcionario", 2231 }, std::pair { "Perfilada", 2232 } }) {
        irPara(*bar, QLatin1String(descricao));
        bar->Clicar(Ferramenta::Excluir);
        EXPECT_EQ(textos().last(), texto(mensagem)) << descricao;
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ZonasDeTempo")), 3);
    irPara(*bar, QStringLiteral("Livre"));
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ZonasDeTempo")), 2);
    // "Livre" owned the only interval, so an empty table shows that it went along with the zone;
    // the same goes for the permissions.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ZonasDeTempoDados")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ZonasDeTempoPermissoes")), 0);
    EXPECT_EQ(trilha(QStringLiteral("ZONA_DE_TEMPO")),
        (QStringList { QStringLiteral("DEL ZT:%1").arg(livre) }));
}

INSTANTIATE_TEST_SUITE_P(Motores, CadastroZonas,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

class CadastroPerfis : public TesteRegistro<CadastroPerfisDeAcesso>
{
protected:
    static ItemPerfil Item(qint32 codLocal, qint32 codZona, const char *entradas = nullptr)
    {
        ItemPerfil i;
        i.codLocal = codLocal;
        i.local = QStringLiteral("L%1").arg(codLocal);
        i.codZona = codZona;
        i.zona = QStringLiteral("Z%1").arg(codZona);
        // The pointer tells two cases apart: none at all means entries that are not controlled,
        // while "" means controlled with nothing typed, which is refused.
        i.controlado = entradas != nullptr;
        i.entradas = QLatin1String(entradas);
        return i;
    }
    // The stored items of a profile: "local/zone/entries", Null as "-".
    QStringList itens(qint32 codPerfil)
    {
        QStringList l;
        auto r = conexao().consultar(QStringLiteral("SELECT COD_LOCAL, COD_ZT, NumEntradas FROM "
                                                    "PerfisDeAcessoDados WHERE COD_PERFIL = ?"),
            { codPerfil });
        for (r.primeiro(); !r.eof(); r.proximo()) {
            QStringList campos;
            for (const char *c : { "COD_LOCAL", "COD_ZT", "NumEntradas" })
                campos << (r.nulo(QLatin1String(c)) ? QStringLiteral("-")
                                                    : QString::number(r.inteiro(QLatin1String(c))));
            l << campos.join(QLatin1Char('/'));
        }
        // The query gives no order, so the rows are compared as sorted text.
        l.sort();
        return l;
    }
    // Serves both permission tables, which differ just in their name and in the column for the
    // location or the zone.
    void permitir(const char *tabela, const char *coluna, qint32 codigo, qint32 codPessoa)
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, COD_PESSOA) VALUES (?, ?)")
                 .arg(QLatin1String(tabela), QLatin1String(coluna)),
            { codigo, codPessoa });
    }
};

TEST_P(CadastroPerfis, ItemsAreCheckedShownAndStored)
{
    const qint32 sala = local(QStringLiteral("Sala"));
    const qint32 noite = zona(QStringLiteral("Noite"));
    abrir();
    auto &c = *cadastro;
    bar->Clicar(Ferramenta::Novo);
    // An item without a location is reported first, as 1815, though it has no zone either; the
    // next one has a location and lacks just the zone, hence 1816.
    EXPECT_EQ(c.ConfirmarItem(0, {}), 1815);
    ItemPerfil semZona = Item(sala, 0);
    semZona.codZona.reset();
    EXPECT_EQ(c.ConfirmarItem(0, semZona), 1816);
    // Once the entries are controlled their number must be at least 1, and several zeros are still
    // zero.
    for (const char *invalido : { "", "0", "000" })
        EXPECT_EQ(c.ConfirmarItem(0, Item(sala, noite, invalido)), 1817) << invalido;
    // The text is read as a number: "007" shows as 7 in the grid and is stored as 7.
    EXPECT_EQ(c.ConfirmarItem(0, Item(sala, noite, "007")), 0);
    // ZonaDaPessoa is a chosen zone, unlike the empty one above. It is shown with text 1811 and
    // written as Null, as are entries that are not controlled.
    EXPECT_EQ(c.ConfirmarItem(1, Item(sala, CadastroPerfisDeAcesso::ZonaDaPessoa)), 0);
    ASSERT_EQ(c.Itens().Quantidade(), 2);
    EXPECT_EQ(c.Itens().Linha(0).value(QStringLiteral("Entradas")), QStringLiteral("7"));
    EXPECT_EQ(c.Itens().Linha(1).value(QStringLiteral("Entradas")), QStringLiteral("X"));
    EXPECT_EQ(c.Itens().Linha(1).value(QStringLiteral("Zona")), texto(1811));

    // Blanks alone are no name for a profile, whereas a location accepts them. A leading blank
    // before real text is kept, as the lookup of " Acesso" shows.
    bar->DefinirCampo(QStringLiteral("Descricao"), QStringLiteral("   "));
    salvar(false);
    EXPECT_EQ(textos().last(), texto(1821));
    bar->DefinirCampo(QStringLiteral("Descricao"), QStringLiteral(" Acesso"));
    salvar();
    const qint32 cod = codigo(
        QStringLiteral("PerfisDeAcesso"), QStringLiteral("COD_PERFIL"), QStringLiteral(" Acesso"));
    ASSERT_GT(cod, 0);
    EXPECT_EQ(itens(cod),
        (QStringList {
            QStringLiteral("%1/-/-").arg(sala), QStringLiteral("%1/%2/7").arg(sala).arg(noite) }));
    EXPECT_EQ(trilha(QStringLiteral("PERFIL")),
        (QStringList { QStringLiteral("INC/ALT Perfil:%1").arg(cod) }));

    // Read back: the person's own time zone and the uncontrolled entries.
    bar->Clicar(Ferramenta::Primeiro);
    ASSERT_EQ(c.Itens().Quantidade(), 2);
    // Gathered and sorted, since the test does not rely on the order in which the items come back.
    QStringList zonas;
    for (const auto &l : c.Itens().Linhas())
        zonas << l.value(QStringLiteral("Zona")).toString() + QLatin1Char('|')
                + l.value(QStringLiteral("Entradas")).toString();
    zonas.sort();
    EXPECT_EQ(
        zonas, (QStringList { texto(1811) + QStringLiteral("|X"), QStringLiteral("Noite|7") }));

    bar->Clicar(Ferramenta::Novo);
    bar->DefinirCampo(QStringLiteral("Descricao"), QStringLiteral(" Acesso"));
    salvar(false);
    EXPECT_EQ(textos().last(), texto(1824));
}

TEST_P(CadastroPerfis, AFailingItemLeavesTheStoredItemsUnchanged)
{
    const qint32 sala = local(QStringLiteral("Sala"));
    const qint32 hall = local(QStringLiteral("Hall"));
    const qint32 p = perfil(QStringLiteral("Geral"));
    // The stored item has 3 entries and the one typed for the same location below has none, so the
    // row found afterwards tells whether it is the old or the new one.
    item(p, sala, {}, 3);
    abrir();
    bar->Clicar(Ferramenta::Editar);
    bar->DefinirCampo(QStringLiteral("Descricao"), QStringLiteral("Geral 2"));
    // The save now has to remove the old item, write one for "Hall" and write one for "Sala". The
    // failing row thus stands among others, and a save that kept a part would show.
    ASSERT_EQ(cadastro->ExcluirItem(0), 0);
    ASSERT_EQ(cadastro->ConfirmarItem(0, Item(hall, CadastroPerfisDeAcesso::ZonaDaPessoa)), 0);
    ASSERT_EQ(cadastro->ConfirmarItem(1, Item(sala, CadastroPerfisDeAcesso::ZonaDaPessoa)), 0);
    // Another station deletes a location the grid still offers.
    exec(QStringLiteral("DELETE FROM LocaisDeAcesso WHERE COD_LOCAL = ?"), { hall });
    salvar(false);
    // Old item, old description and an empty trail together: the whole save was undone, not just
    // the item that failed.
    EXPECT_EQ(itens(p), QStringList { QStringLiteral("%1/-/3").arg(sala) });
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Descricao FROM PerfisDeAcesso WHERE COD_PERFIL = ?"), { p })
            .toString(),
        QStringLiteral("Geral"));
    EXPECT_TRUE(trilha(QStringLiteral("PERFIL")).isEmpty());
}

TEST_P(CadastroPerfis, AnOperatorHandlesOnlyTheItemsHeMayRelease)
{
    const qint32 x = local(QStringLiteral("X"));
    const qint32 y = local(QStringLiteral("Y"));
    const qint32 dia = zona(QStringLiteral("Dia"));
    const qint32 noite = zona(QStringLiteral("Noite"));
    // Ana gets the location Y and the zone "Dia" and neither X nor "Noite", so each check below
    // can fail on exactly one of the two.
    permitir("LocaisDeAcessoPermissoes", "COD_LOCAL", y, 11);
    permitir("ZonasDeTempoPermissoes", "COD_ZT", dia, 11);
    const qint32 comX = perfil(QStringLiteral("Com X"));
    item(comX, y, dia);
    item(comX, x);
    const qint32 comNoite = perfil(QStringLiteral("Com Noite"));
    item(comNoite, y, noite);

    // Ana, level 3, may release Y and Dia only.
    abrir(3, 11);
    auto &c = *cadastro;
    irPara(*bar, QStringLiteral("Com X"));
    bar->Clicar(Ferramenta::Editar);
    // The rows are found by location because the order of the items in the grid is not fixed by
    // the test.
    const int linhaX = c.Itens().Procurar(QStringLiteral("COD_LOCAL"), x);
    const int linhaY = c.Itens().Procurar(QStringLiteral("COD_LOCAL"), y);
    ASSERT_GE(linhaX, 0);
    // A new row for X is refused because of its location, with 1818; the person's own zone is no
    // obstacle.
    EXPECT_EQ(
        c.ConfirmarItem(c.Itens().Quantidade(), Item(x, CadastroPerfisDeAcesso::ZonaDaPessoa)),
        1818);
    // An item already there is judged by what it holds: editing X gives 1812 for the location, and
    // removing it gives 1814.
    EXPECT_EQ(c.PodeEditarItem(linhaX), 1812);
    EXPECT_EQ(c.ExcluirItem(linhaX), 1814);
    EXPECT_EQ(textos().last(), texto(1814));
    // Y itself is allowed, so 1819 is about the zone "Noite".
    EXPECT_EQ(c.ConfirmarItem(linhaY, Item(y, noite)), 1819);
    EXPECT_EQ(c.PodeEditarItem(linhaY), 0);
    // The person's own time zone needs no permission. The row is replaced and not added, hence
    // still two items.
    EXPECT_EQ(c.ConfirmarItem(linhaY, Item(y, CadastroPerfisDeAcesso::ZonaDaPessoa, "2")), 0);
    EXPECT_EQ(c.Itens().Quantidade(), 2);
    bar->Clicar(Ferramenta::Cancelar);

    // One item she may not release, the one for X, is enough to refuse the delete of the whole
    // profile with 1820.
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(textos().last(), texto(1820));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PerfisDeAcesso")), 2);

    irPara(*bar, QStringLiteral("Com Noite"));
    // Here the location is allowed and the zone is not, which gives 1813 for the edit and the same
    // 1814 as before for the removal.
    EXPECT_EQ(c.PodeEditarItem(0), 1813);
    EXPECT_EQ(c.ExcluirItem(0), 1814);
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(textos().last(), texto(1820));
    EXPECT_TRUE(trilha(QStringLiteral("PERFIL")).isEmpty());

    // The administrator is never asked.
    abrir(SessaoOperador::NivelAdministrador, 11);
    irPara(*bar, QStringLiteral("Com X"));
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PerfisDeAcesso")), 1);
    EXPECT_EQ(trilha(QStringLiteral("PERFIL")),
        (QStringList { QStringLiteral("DEL Perfil:%1").arg(comX) }));
}

TEST_P(CadastroPerfis, WithoutAdministeringOperatorsNobodyIsRestricted)
{
    // Lowers Ana and Bruno to level 1. Ana has no permission for X or "Dia", yet she may edit the
    // item and delete the profile, so the restriction depends on operators of a higher level
    // existing and not just on missing permission rows.
    exec(QStringLiteral("UPDATE Funcionarios SET NivelDeAcesso = 1"));
    const qint32 x = local(QStringLiteral("X"));
    item(perfil(QStringLiteral("Geral")), x, zona(QStringLiteral("Dia")));
    abrir(1, 11);
    EXPECT_EQ(cadastro->PodeEditarItem(0), 0);
    // No search is needed, as "Geral" is the only profile and the bar stands on it after opening.
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PerfisDeAcesso")), 0);
}

TEST_P(CadastroPerfis, AProfileStillCarriedIsNotDeleted)
{
    const qint32 porFuncionario = perfil(QStringLiteral("Funcionarios"));
    const qint32 porVisitante = perfil(QStringLiteral("Visitantes"));
    exec(QStringLiteral("UPDATE Funcionarios SET COD_PERFIL = ? WHERE COD_PESSOA = 12"),
        { porFuncionario });
    // The visitor's row shares its COD_PESSOA with a row in Pessoas, which is therefore inserted
    // first.
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (21, 1)"));
    exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, COD_PERFIL, Bloqueado, "
                        "IgnorarRota, IgnorarAntiPassback, IgnorarEntradas) VALUES (21, 'Vera', ?, "
                        "?, ?, ?, ?)"),
        { porVisitante, false, false, false, false });
    abrir();
    // Employees give 1822 and visitors 1823, each profile being carried by one kind of person.
    for (const auto &[descricao, mensagem] :
        { std::pair { "Funcionarios", 1822 }, std::pair { "Visitantes", 1823 } }) {
        irPara(*bar, QLatin1String(descricao));
        bar->Clicar(Ferramenta::Excluir);
        EXPECT_EQ(textos().last(), texto(mensagem)) << descricao;
        // Keeps the table's name out of the catalogue text, which the comparison above would not
        // notice.
        EXPECT_FALSE(textos().last().contains(QStringLiteral("Perfis")));
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PerfisDeAcesso")), 2);
}

// The two profiles of permissions, the refused saves and the deletes run on each engine against
// its own tables, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Motores, CadastroPerfis,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
