// The password change rules and save of the administration program, on
// both engines.
#include "AmbienteCliente.h"

#include "CCifrel.h"
#include "TrocaSenha.h"

#include <gtest/gtest.h>

namespace {

// Every test runs once per engine and starts from an operator, person 10, who is both stored in
// the database and set as the one of the session. The save works on the session's person, so the
// two must agree.
class TrocaSenhaCliente : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        // The base may skip the test or fail while preparing the database. That ends the base's
        // SetUp but not this one, which would go on to use a database that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        operador(10, QStringLiteral("Maria"), QStringLiteral("maria"), QStringLiteral("Inicial1"),
            1, true);
        contexto->OperadorSessao.CodPessoa = 10;
        contexto->OperadorSessao.Nome = QStringLiteral("Maria");
    }

    // Sets the policy for the next check. There is no WHERE, so whatever the table holds is
    // overwritten and a test can call this repeatedly. The complexity flag is bound as the text 1
    // or 0 on PostgreSQL and as a boolean on SQLite.
    void politica(int minimo, bool complexidade, int naoRepetir)
    {
        exec(QStringLiteral("UPDATE PoliticaSeguranca SET CompMinDigitSenha = ?, "
                            "HabComplexidadeSenha = ?, NaoPermitirNSenhas = ?"),
            { minimo,
                postgres() ? QVariant(complexidade ? QStringLiteral("1") : QStringLiteral("0"))
                           : QVariant(complexidade),
                naoRepetir });
    }
};

TEST_P(TrocaSenhaCliente, TheFirstBrokenRuleRefusesThePassword)
{
    struct Caso
    {
        const char *nome;
        QString nova;
        QString confirmacao;
        int minimo;
        bool complexidade;
        std::optional<qint32> texto;
        bool limpar;
    };
    // Each row breaks the rule it is named after with the earlier ones met: "abcdef" has the six
    // characters asked for and falls on complexity, and six blanks pass the length with complexity
    // off. The last field says whether the typed passwords are to be cleared, which is so for all
    // these refusals but the mismatch.
    const Caso casos[] = {
        { "mismatch", QStringLiteral("abc123"), QStringLiteral("abc124"), 1, false, 2756, false },
        { "case counts", QStringLiteral("abc123"), QStringLiteral("ABC123"), 1, false, 2756,
            false },
        { "empty", QString(), QString(), 1, false, 1276, true },
        // A quote is refused before any rule of the policy is asked.
        { "quote", QStringLiteral("ab'c"), QStringLiteral("ab'c"), 9, true, 1276, true },
        { "short", QStringLiteral("abc12"), QStringLiteral("abc12"), 6, false, 2758, true },
        { "weak", QStringLiteral("abcdef"), QStringLiteral("abcdef"), 6, true, 2759, true },
        { "blank", QStringLiteral("      "), QStringLiteral("      "), 6, false, 2761, true },
        { "good", QStringLiteral("abc123"), QStringLiteral("abc123"), 6, true, std::nullopt,
            false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // With 0 for the history the reuse rule, 2760, stays out of these rows.
        politica(c.minimo, c.complexidade, 0);
        const auto recusa = TrocaSenha::Verificar(*contexto, c.nova, c.confirmacao);
        // Stops the test on a difference, since the lines below read the expected id on the
        // strength of this comparison.
        ASSERT_EQ(recusa.has_value(), c.texto.has_value());
        if (recusa) {
            EXPECT_EQ(recusa->texto, *c.texto);
            EXPECT_EQ(recusa->limpar, c.limpar);
        }
    }
}

TEST_P(TrocaSenhaCliente, ASavedChangeIsStampedAndEnteredInTheHistory)
{
    politica(1, false, 3);
    // Both passes share one database, so each has a password of its own and the history row
    // counted below belongs to its pass.
    for (bool cifrado : { false, true }) {
        SCOPED_TRACE(cifrado);
        exec(QStringLiteral("UPDATE PoliticaSeguranca SET HabilitarCriptoSenhaLogin = ?"),
            { cifrado });
        // Puts back a pending change and two failed attempts. Without it the second pass would
        // find both already cleared by the first and prove nothing.
        exec(QStringLiteral("UPDATE Funcionarios SET PrecisaAlterarSenha = ?, CountSenhaInvalida = "
                            "2 WHERE COD_PESSOA = 10"),
            { true });
        EXPECT_TRUE(TrocaSenha::AindaDevida(*contexto));
        const QString senha = cifrado ? QStringLiteral("Nova2") : QStringLiteral("Nova1");
        const TrocaSenha::ResultadoGravacao r = TrocaSenha::Gravar(*contexto, senha);
        ASSERT_TRUE(r.erro.ok()) << r.erro.mensagem.toStdString();
        EXPECT_EQ(r.gravacao, TrocaSenha::Gravacao::Gravada);
        // The expected stored form follows the policy: ciphered with the program's own cipher when
        // the switch is on, and as typed otherwise. The history must hold the same form along with
        // the flag.
        const QString guardada = cifrado ? contexto->Cifrel().CriptText(senha) : senha;
        EXPECT_EQ(valor(QStringLiteral("SELECT Senha FROM Funcionarios WHERE COD_PESSOA = 10"))
                      .toString(),
            guardada);
        EXPECT_EQ(contar(QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios WHERE "
                                        "COD_PESSOA = 10")),
            0);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM HistoricoSenhas WHERE COD_PESSOA = "
                                        "'10' AND Senha = ? AND Cripted = ?"),
                      { guardada, cifrado }),
            1);
        EXPECT_FALSE(TrocaSenha::AindaDevida(*contexto));
        // The password just saved counts as used.
        EXPECT_EQ(TrocaSenha::Verificar(*contexto, senha, senha)->texto, 2760);
    }
}

TEST_P(TrocaSenhaCliente, WithoutTheOperatorsRowNothingIsWritten)
{
    // No person 99 is stored. The missing row is not a database error, so a caller that looks at
    // erro alone would take this for a saved password; gravacao has to be read too. The history
    // must stay empty as well.
    contexto->OperadorSessao.CodPessoa = 99;
    const TrocaSenha::ResultadoGravacao r = TrocaSenha::Gravar(*contexto, QStringLiteral("Nova1"));
    EXPECT_TRUE(r.erro.ok());
    EXPECT_EQ(r.gravacao, TrocaSenha::Gravacao::SemOperador);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM HistoricoSenhas")), 0);
}

PORTARIS_AMBOS_MOTORES(TrocaSenhaCliente);

} // namespace
