// The access-rule registers without a window, on both engines: access
// locations with their operators and notification addresses, time zones
// with their intervals and operators, access profiles with their items and
// the operator's rights over them; the record bar drives each.

#include "AmbienteCliente.h"
#include "CaixaRoteiro.h"

#include "CadastroLocaisDeAcesso.h"
#include "ContextoCliente.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct CasoEmail
{
    const char *email;
    bool valido;
};

class IsEmail : public testing::TestWithParam<CasoEmail>
{ };

TEST_P(IsEmail, ChecksTheAddressStepByStep)
{
    const auto &c = GetParam();
    EXPECT_EQ(CadastroLocaisDeAcesso::isEmail(QString::fromLatin1(c.email)), c.valido) << c.email;
}

INSTANTIATE_TEST_SUITE_P(Casos, IsEmail,
    testing::Values(CasoEmail { "a@b.c", true }, CasoEmail { "a..b@c.d", true },
        // a ".." before the "@" is accepted even with another after it
        CasoEmail { "a..b@c..d", true }, CasoEmail { "ab@c..d", false },
        CasoEmail { "a b@c.d", false }, CasoEmail { ".a@b.c", false },
        CasoEmail { "a+b@c.d", false }, CasoEmail { "A@B.C", true }, CasoEmail { "a@b.", false },
        CasoEmail { "a@bc.", false }, CasoEmail { "a.b@c.d.", true }, CasoEmail { "a@b", false }, CasoEmail { "ab@cd", false },
        CasoEmail { "@ab.c", false }, CasoEmail { "ab.c@", false },
        CasoEmail { "a@b@c.d", false }, CasoEmail { "a.b@cd", false },
        CasoEmail { "a-b_c@d.e", true }, CasoEmail { "a'b@c.d", false },
        CasoEmail { "\xe1@b.c", false }, CasoEmail { "a@.cd", true }, CasoEmail { "a@.c", false }));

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
        exec(QStringLiteral("UPDATE Auditoria SET AltLocaisAcesso = ?, AltPerfil = ?, "
                            "AltZonaTempo = ?"),
            { true, true, true });
        operador(11, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"), 3);
        operador(12, QStringLiteral("Bruno"), QStringLiteral("bruno"), QStringLiteral("x"), 2);
    }

    qint32 local(const QString &descricao)
    {
        inserir(QStringLiteral("LocaisDeAcesso"),
            { { QStringLiteral("Descricao"), descricao }, { QStringLiteral("SolicitarSenha"), false } });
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
    qint32 codigo(const QString &tabela, const QString &chave, const QString &descricao)
    {
        return valor(QStringLiteral("SELECT %1 FROM %2 WHERE Descricao = ?").arg(chave, tabela),
            { descricao })
            .toInt();
    }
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
        bar.SelecionarProcura(0);
        bar.DefinirTextoProcura(descricao);
        bar.Clicar(Ferramenta::Procurar);
        ASSERT_EQ(bar.Campo(QStringLiteral("Descricao")).toString(), descricao);
    }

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
    QStringList textos() const { return roteiro->textos(); }
    static QString texto(qint32 id) { return modInternacional::CarregarTexto(id); }

    std::shared_ptr<teste::CaixaRoteiro> roteiro = std::make_shared<teste::CaixaRoteiro>();
};

class CadastroLocais : public TesteCadastroAcesso
{
protected:
    void TearDown() override
    {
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
        l.sort();
        return l;
    }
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
    EXPECT_TRUE(c.EnviarEmail);
    bar->Clicar(Ferramenta::Editar);

    const QString cem = QString(94, QLatin1Char('a')) + QStringLiteral("@b.com");
    ASSERT_EQ(cem.size(), 100);
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("  ") + cem + QStringLiteral(" ")), 0);
    EXPECT_EQ(c.IncluirEmail(QLatin1Char('x') + cem), 1619);
    EXPECT_EQ(textos().last(),
        QStringLiteral("O endereço de email deve ter no máximo 100 caracteres!"));
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("a b@c.d")), 13749);
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("zeta@b.c")), 1618);
    // Another letter case is another address.
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("ZETA@b.c")), 0);
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("   ")), 0);
    EXPECT_EQ(c.Emails().Count(), 5);

    // Removed and typed again: the old row goes and a new one comes.
    EXPECT_TRUE(c.ExcluirEmail(3));
    EXPECT_FALSE(c.Emails().Listado(3));
    EXPECT_EQ(c.IncluirEmail(QStringLiteral("zeta@b.c")), 0);
    // Added and removed before the save: never written.
    EXPECT_TRUE(c.ExcluirEmail(5));
    EXPECT_FALSE(c.ExcluirEmail(7));
    EXPECT_TRUE(c.ExcluirEmail(1));
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(emails(sala), (QStringList { cem, QStringLiteral("beta@b.c"), QStringLiteral("zeta@b.c") }));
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
    const qint32 outro = local(QStringLiteral("Outro"));
    exec(QStringLiteral("INSERT INTO LocaisDeAcessoPermissoes (COD_LOCAL, COD_PESSOA) VALUES (?, ?)"),
        { outro, 11 });
    abrir();
    auto &c = *cadastro;
    bar->Clicar(Ferramenta::Novo);
    // An empty description is refused; blanks alone are a description.
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(bar->Editando());
    EXPECT_EQ(textos().last(), texto(1606));
    EXPECT_EQ(c.ConfirmarOperador(0, std::nullopt, {}), 1605);
    EXPECT_EQ(c.ConfirmarOperador(0, 12, QStringLiteral("Bruno")), 0);
    EXPECT_EQ(c.ConfirmarOperador(1, 11, QStringLiteral("Ana")), 0);
    // Changing a row, then listing an operator twice: stored once.
    EXPECT_EQ(c.ConfirmarOperador(1, 12, QStringLiteral("Bruno")), 0);
    EXPECT_EQ(c.Operadores().Quantidade(), 2);
    bar->DefinirCampo(QStringLiteral("Descricao"), QStringLiteral("  "));
    bar->DefinirCampo(QStringLiteral("SolicitarSenha"), true);
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << textos().join(QLatin1Char('|')).toStdString();
    const qint32 novo = codigo(QStringLiteral("LocaisDeAcesso"), QStringLiteral("COD_LOCAL"),
        QStringLiteral("  "));
    ASSERT_GT(novo, 0);
    EXPECT_EQ(permissoes(novo), (QList<qint64> { 12 }));
    EXPECT_EQ(permissoes(outro), (QList<qint64> { 11 }));
    EXPECT_TRUE(valor(QStringLiteral("SELECT SolicitarSenha FROM LocaisDeAcesso WHERE COD_LOCAL = ?"),
        { novo })
                    .toBool());
    EXPECT_EQ(trilha(QStringLiteral("LOCAIS_DE_ACESSO")),
        (QStringList { QStringLiteral("INC/ALT LA:%1").arg(novo) }));

    // A second location of the same name: 1609, and the edit stays open.
    bar->Clicar(Ferramenta::Novo);
    bar->DefinirCampo(QStringLiteral("Descricao"), QStringLiteral("Outro"));
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(bar->Editando());
    EXPECT_EQ(textos().last(), texto(1609));
}

TEST_P(CadastroLocais, ALocationStillUsedIsNotDeleted)
{
    const qint32 terminal = local(QStringLiteral("Terminal"));
    const qint32 ambos = local(QStringLiteral("Ambos"));
    const qint32 perfilado = local(QStringLiteral("Perfilado"));
    const qint32 livre = local(QStringLiteral("Livre"));
    zarvo(1, terminal);
    zarvo(2, ambos);
    const qint32 p = perfil(QStringLiteral("Geral"));
    item(p, ambos);
    item(p, perfilado);
    exec(QStringLiteral("INSERT INTO LocaisDeAcessoEmails (COD_LOCAL, Email) VALUES (?, ?)"),
        { livre, QStringLiteral("a@b.c") });
    exec(QStringLiteral("INSERT INTO LocaisDeAcessoPermissoes (COD_LOCAL, COD_PESSOA) VALUES (?, ?)"),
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
        EXPECT_FALSE(textos().last().contains(QStringLiteral("Zarvos")));
    }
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

} // namespace
