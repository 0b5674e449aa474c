// The administration program's start, step by step, on both engines, with
// its windows as a script.
#include "AmbienteCliente.h"
#include "AmbienteRep.h"

#include "modRegistry.h"

#include <gtest/gtest.h>

namespace {

using teste::JanelasRoteiro;

class InicioCliente : public teste::TesteCliente
{
protected:
    // Builds a new sequence on whatever contexto and janelas hold at the moment. A test that
    // starts twice therefore replaces both in between, or the second start would see the state
    // left by the first.
    FimInicioCliente iniciar()
    {
        return SequenciaInicioCliente(*contexto, janelas, [] { return true; }).Executar();
    }

    // The language lives in the modRegistry settings, not in the Configuracoes table. A failed
    // ASSERT here leaves only this helper, and the calling test carries on.
    void gravarIdioma(const QString &valor)
    {
        ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::Idioma, valor));
    }

    // The terms accepted and Portuguese stored: the start runs through to
    // the login.
    void pronto()
    {
        exec(QStringLiteral("UPDATE Configuracoes SET TermoAceito = ?"), { true });
        gravarIdioma(QStringLiteral("1"));
    }

    // A start that ends also closes the connection the test shares with it, so this has to come
    // before any further SQL. It opens the same database again, with the changes of earlier cases
    // still in it, and does nothing when the connection is open.
    void reabrir()
    {
        if (!conexao().aberta()) {
            ASSERT_TRUE(conexao().abrir(m_banco->parametros()).ok());
        }
    }

    // Answers for the windows and, in chamadas, the order in which they were called. The calls
    // pile up, so a new JanelasRoteiro is assigned before another start.
    JanelasRoteiro janelas;
};

TEST_P(InicioCliente, TheStoredLanguageSetsTheOffsetOrTheLanguageWindowAsksBeforeTheSplash)
{
    // An absent guardado means that nothing is stored, which is a different case from an empty
    // text. deslocamento is the text offset expected after the start.
    struct Caso
    {
        std::optional<QString> guardado;
        bool pergunta;
        qint32 deslocamento;
    };
    // The absent case has to come first: the loop stores values but does not remove them. Only 1,
    // 3 and 4 are accepted here, giving 0, 35000 and 50000; 2.6 rounds to 3 and so gives 35000.
    // The other values lead to the language window.
    const Caso casos[] = {
        { std::nullopt, true, 20000 },
        { QStringLiteral(""), true, 20000 },
        { QStringLiteral("0"), true, 20000 },
        { QStringLiteral("5"), true, 20000 },
        { QStringLiteral("Ingles"), true, 20000 },
        { QStringLiteral("3"), false, 35000 },
        { QStringLiteral("4"), false, 50000 },
        // The number the text starts with, rounded.
        { QStringLiteral("2.6"), false, 35000 },
        { QStringLiteral("1abc"), false, 0 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.guardado.value_or(QStringLiteral("(absent)")).toStdString());
        reabrir();
        contexto = std::make_unique<ContextoCliente>(conexao());
        janelas = JanelasRoteiro();
        // The window's answer. It differs from the offsets of the accepted languages, so 20000
        // shows that the answer was used.
        janelas.idioma = 20000;
        if (c.guardado)
            gravarIdioma(*c.guardado);
        // The offset is global and outlives a start. Setting it to -1 keeps the value of the
        // previous case from passing as the result of this one.
        modInternacional::DefinirDeslocamento(-1);
        EXPECT_EQ(iniciar(), FimInicioCliente::Encerrar); // the terms are not accepted
        EXPECT_EQ(modInternacional::DeslocamentoIdioma(), c.deslocamento);
        // indexOf gives -1 for a window that was not called. When the language is asked it is call
        // 0 and the splash call 1; otherwise the splash comes first.
        EXPECT_EQ(janelas.chamadas.indexOf(QStringLiteral("idioma")), c.pergunta ? 0 : -1);
        EXPECT_EQ(janelas.chamadas.indexOf(QStringLiteral("splash")), c.pergunta ? 1 : 0);
    }
}

TEST_P(InicioCliente, EnglishStoredGivesEnglishTexts)
{
    pronto();
    // Comes after pronto, which stores language 1 and would overwrite the 3.
    gravarIdioma(QStringLiteral("3"));
    // This version makes the start stop with a message, and the message shows which language was
    // loaded.
    exec(QStringLiteral("UPDATE Configuracoes SET Versao = ?"), { QStringLiteral("6.3.07") });
    EXPECT_EQ(iniciar(), FimInicioCliente::Encerrar);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_TRUE(caixa->pedidos[0].texto.startsWith(QStringLiteral("Portaris must be updated")))
        << caixa->pedidos[0].texto.toStdString();
}

TEST_P(InicioCliente, ADatabaseThatCannotBeUsedEndsTheStartWithItsMessage)
{
    struct Caso
    {
        const char *nome;
        QString preparo;
        QString titulo; // empty: message 7201 titled "Portaris"
    };
    // The order matters because the cases share one database and undo nothing: the two UPDATEs
    // need the row that the third case deletes, and the DELETE needs the table that the last one
    // drops.
    const Caso casos[] = {
        { "version 6.3.07", QStringLiteral("UPDATE Configuracoes SET Versao = '6.3.07'"), {} },
        { "no version", QStringLiteral("UPDATE Configuracoes SET Versao = NULL"), {} },
        { "no row", QStringLiteral("DELETE FROM Configuracoes"), QStringLiteral("Erro: 3021") },
        { "no table", QStringLiteral("DROP TABLE Configuracoes"),
            QStringLiteral("Erro: -2147217865") },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        reabrir();
        // Exactly one message is expected per case, so those of the previous case are removed
        // first.
        caixa->pedidos.clear();
        janelas = JanelasRoteiro();
        pronto();
        exec(c.preparo);
        EXPECT_EQ(iniciar(), FimInicioCliente::Encerrar);
        ASSERT_EQ(caixa->pedidos.size(), 1);
        const PedidoMensagem &p = caixa->pedidos[0];
        // A version that is wrong or Null gives the translated message 7201 and also calls
        // removerFonte. A failed read gives the fixed fatal text instead, with the error number in
        // the title.
        if (c.titulo.isEmpty()) {
            EXPECT_EQ(p.texto, modInternacional::CarregarTexto(7201));
            EXPECT_EQ(p.titulo, QStringLiteral("Portaris"));
            EXPECT_TRUE(janelas.chamadas.contains(QStringLiteral("removerFonte")));
        } else {
            EXPECT_EQ(p.texto, QString::fromUtf8(SequenciaInicioCliente::kMensagemErroFatal));
            EXPECT_EQ(p.titulo, c.titulo);
        }
        // 0x70 masks the icon bits of the message box style and vbInformation is 0x40, so the
        // buttons themselves are left out of the comparison.
        EXPECT_EQ(p.botoes & 0x70, modGlobal::vbInformation);
        EXPECT_FALSE(conexao().aberta());
        EXPECT_FALSE(janelas.chamadas.contains(QStringLiteral("termo")));
        EXPECT_TRUE(contexto->Encerrado());
        // The start has ended the old context, so the next case needs a new one.
        contexto = std::make_unique<ContextoCliente>(conexao());
        // pronto updates Configuracoes, so no case can follow once the table is gone.
        if (QLatin1String(c.nome) == QLatin1String("no table"))
            break;
    }
}

TEST_P(InicioCliente, TheTermsAreAskedUntilAccepted)
{
    gravarIdioma(QStringLiteral("1"));
    // Declining the terms ends the start without any message box and before the logon.
    janelas.termo = [] {
        return false;
    };
    EXPECT_EQ(iniciar(), FimInicioCliente::Encerrar);
    EXPECT_TRUE(janelas.chamadas.contains(QStringLiteral("termo")));
    EXPECT_FALSE(janelas.chamadas.contains(QStringLiteral("logon")));
    EXPECT_TRUE(caixa->pedidos.isEmpty());

    reabrir();
    contexto = std::make_unique<ContextoCliente>(conexao());
    // Acceptance is read from the database, so the second start skips the terms window and, with
    // no operators, reaches the main window.
    exec(QStringLiteral("UPDATE Configuracoes SET TermoAceito = ?"), { true });
    janelas = JanelasRoteiro();
    EXPECT_EQ(iniciar(), FimInicioCliente::JanelaAberta);
    EXPECT_FALSE(janelas.chamadas.contains(QStringLiteral("termo")));
}

TEST_P(InicioCliente, WithoutOperatorsTheStartOpensTheMainWindowWithAdministratorRights)
{
    pronto();
    // Turns on the auditing of logins, which the TrilhaAuditoria row expected below depends on.
    exec(QStringLiteral("UPDATE Auditoria SET Login = ?"), { true });
    EXPECT_EQ(iniciar(), FimInicioCliente::JanelaAberta);
    // The whole list is compared, which also proves that neither the terms nor the logon was
    // asked. The splash closes only after the main window is called.
    EXPECT_EQ(janelas.chamadas,
        (QStringList { QStringLiteral("splash"), QStringLiteral("principal"),
            QStringLiteral("fecharSplash") }));
    EXPECT_EQ(contexto->OperadorSessao.NivelDeAcesso, 0);
    EXPECT_EQ(contexto->OperadorSessao.CodPessoa, 0);
    // The machine is recorded as connected even though there is no operator; its user is an empty
    // text.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas WHERE Usuario = ''")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TPEVENTO = "
                                    "'LOGIN' AND DESCALT = 'Efetou Login CLI'")),
        1);
    // What the start loaded on its way.
    EXPECT_EQ(contexto->TiposEventos[3].Descricao, QStringLiteral("Passagem de cartão"));
    EXPECT_EQ(contexto->Config.NumDigitos, 14);
    EXPECT_FALSE(contexto->GerenciadorRepHabilitado());
}

TEST_P(InicioCliente, AnEnabledRepLinkIsTriedAtStartAndOneThatFailsOnlyTurnsItOff)
{
    // Declares servidor, a REP database that is on PostgreSQL whichever engine the test itself
    // runs on.
    PORTARIS_BANCO_REP(servidor, teste::Motor::PostgreSQL);
    // A new empty folder, so falta.db is sure to be missing from it.
    QTemporaryDir pasta;
    struct Caso
    {
        const char *nome;
        int tipoBD;
        QString caminho;
        QString nomeBD;
        bool ligada;
    };
    // With tipoBD 0 caminho is a file, with 1 a server. The two links that fail cover both kinds.
    const Caso casos[] = {
        { "a file that is not there", 0, pasta.filePath(QStringLiteral("falta.db")), {}, false },
        { "a server that does not answer", 1, QStringLiteral("127.0.0.1:1"), servidor->nomeBD(),
            false },
        { "the REP manager's server", 1, servidor->caminhoBD(), servidor->nomeBD(), true },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        reabrir();
        // Needed before the UPDATE below, which encrypts the password with this context's Cifrel.
        // The check on GetDBRepPwd then expects it back in plain text.
        contexto = std::make_unique<ContextoCliente>(conexao());
        janelas = JanelasRoteiro();
        caixa->pedidos.clear();
        pronto();
        exec(QStringLiteral("UPDATE ConfiguracoesIntegracao SET Habilitada = ?, TipoBD = ?, "
                            "CaminhoBD = ?, NomeBD = ?, Usuario = ?, Senha = ?, Provedor = ?"),
            { true, c.tipoBD, c.caminho, c.nomeBD, servidor->usuario(),
                contexto->Cifrel().CriptText(QStringLiteral("segredo")),
                QStringLiteral("SQLOLEDB.1") });
        // The start goes on to the main window either way.
        EXPECT_EQ(iniciar(), FimInicioCliente::JanelaAberta);
        // A failed link is turned off in the context only; Habilitada stays true in the database,
        // as the count at the end of the pass checks.
        EXPECT_EQ(contexto->GerenciadorRepHabilitado(), c.ligada);
        // Null even for the link that works: the start tries the link but keeps no connection
        // open.
        EXPECT_EQ(contexto->GerenciadorRep().Connection(), nullptr);
        if (c.ligada) {
            EXPECT_TRUE(caixa->pedidos.isEmpty());
            EXPECT_EQ(contexto->GerenciadorRep().GetDBRepPwd(), QStringLiteral("segredo"));
        } else {
            // 13660 with the engine's details after it.
            ASSERT_EQ(caixa->pedidos.size(), 1);
            const QString texto = caixa->pedidos[0].texto;
            EXPECT_TRUE(texto.startsWith(modInternacional::CarregarTexto(13660)));
            // The text must exceed message 13660 by more than 4 characters, so a bare separator
            // after it would not pass as details.
            EXPECT_GT(texto.size(), modInternacional::CarregarTexto(13660).size() + 4);
        }
        // The next start tries again.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ConfiguracoesIntegracao WHERE "
                                        "Habilitada = ?"),
                      { true }),
            1);
    }
}

TEST_P(InicioCliente, ASettingThatDoesNotFitItsTypeEndsTheStart)
{
    pronto();
    // Moves a function from code 3 to 12, which the start cannot load. Unlike a REP link that
    // fails, this is fatal and stops the start before the logon.
    exec(QStringLiteral("UPDATE Funcoes SET COD_FUNCAO = 12 WHERE COD_FUNCAO = 3"));
    EXPECT_EQ(iniciar(), FimInicioCliente::Encerrar);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(
        caixa->pedidos[0].texto, QString::fromUtf8(SequenciaInicioCliente::kMensagemErroFatal));
    EXPECT_FALSE(janelas.chamadas.contains(QStringLiteral("logon")));
}

TEST_P(InicioCliente, ACancelledLogonClosesTheConnectionAndTheSplash)
{
    pronto();
    // With an operator registered the start has to ask for a logon; without one it would go
    // straight to the main window.
    operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("segredo1"));
    janelas.logon = [] {
        return false;
    };
    EXPECT_EQ(iniciar(), FimInicioCliente::Encerrar);
    EXPECT_TRUE(janelas.chamadas.contains(QStringLiteral("fecharSplash")));
    EXPECT_FALSE(janelas.chamadas.contains(QStringLiteral("principal")));
    EXPECT_FALSE(conexao().aberta());
    // The cancelled start closed the connection, and the counts need it open. They show that
    // neither a connected machine nor an audit entry was left behind.
    reabrir();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria")), 0);
}

// The engine is the suite's parameter, so each test above runs once per engine.
PORTARIS_AMBOS_MOTORES(InicioCliente);

} // namespace
