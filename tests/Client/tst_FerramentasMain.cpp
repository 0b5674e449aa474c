// The main window's rights table and dispatch, without a window.
#include "FerramentasMain.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace FerramentasMain;

// The defaults stand for an operator with code 10, the audit switch off and language 1, so that a
// call such as nivel(2) varies the level alone. The values fill EstadoMenu by position: their
// order here must follow the order of its fields.
EstadoMenu nivel(qint32 n, qint32 codPessoa = 10, bool auditoria = false, qint32 idioma = 1)
{
    return EstadoMenu { n, codPessoa, auditoria, idioma };
}

// The ids of the tools a state leaves visible.
QSet<qint32> visiveis(const EstadoMenu &e)
{
    QSet<qint32> ids;
    for (const Ferramenta &f : Ferramentas()) {
        if (Visivel(f.id, e))
            ids << f.id;
    }
    return ids;
}

// Walks the same table as visiveis() but without asking Visivel, which gives the full set the
// expected hidden ids are taken from. Copies of a tool that share an id count once, as in the set
// it is compared with.
QSet<qint32> todas()
{
    QSet<qint32> ids;
    for (const Ferramenta &f : Ferramentas())
        ids << f.id;
    return ids;
}

TEST(FerramentasMain, EachLevelSeesItsMenu)
{
    // These three are added to the hidden ids of each case although the state passed below has the
    // audit switch on: at these levels the switch is not enough.
    const QSet<qint32> auditoria { 88, 85, 86 };
    // Hidden at each level of the table, so it is subtracted once in the comparison and not
    // repeated in the rows.
    const QSet<qint32> conteudo { 10 };
    struct Caso
    {
        qint32 nivel;
        QSet<qint32> ocultas;
    };
    const Caso casos[] = {
        { 4, QSet<qint32> { 65 } + auditoria },
        { 3, QSet<qint32> { 5, 3, 4, 23, 24, 42, 90 } + auditoria },
        // Level 6 loses the settings entry and keeps the separator below it.
        { 6, QSet<qint32> { 5, 3, 4, 23, 24, 42, 19, 90 } + auditoria },
        { 1,
            QSet<qint32> {
                61, 51, 57, 60, 65, 5, 3, 16, 4, 23, 24, 1, 2, 31, 38, 33, 17, 19, 20, 42, 90 }
                + auditoria },
        // A level nobody defined has the rights of "Consulta".
        { 9, QSet<qint32> { 65 } + auditoria },
        { -1, QSet<qint32> { 65 } + auditoria },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nivel);
        // Whole sets are compared, so a tool shown by mistake fails as well as one that vanishes.
        // For level 4 the visible ids must be the full table less 65, 88, 85, 86 and 10.
        EXPECT_EQ(visiveis(nivel(c.nivel, 10, true)), todas() - c.ocultas - conteudo);
    }
    for (qint32 n : { 5, 7 }) {
        EXPECT_EQ(visiveis(nivel(n)), visiveis(nivel(2))) << n;
    }
}

TEST(FerramentasMain, TheAuditGroupNeedsTheAdministratorTheSwitchAndPortuguese)
{
    struct Caso
    {
        EstadoMenu estado;
        bool visivel;
    };
    // From a visible state the rows below change one input at a time: the switch off, language 2,
    // 3 or 0, or level 3. An operator code of 0 changes nothing here.
    const Caso casos[] = {
        { nivel(0, 10, true, 1), true },
        { nivel(0, 0, true, 1), true },
        { nivel(0, 10, false, 1), false },
        { nivel(0, 10, true, 2), false },
        { nivel(0, 10, true, 3), false },
        { nivel(0, 10, true, 0), false },
        { nivel(3, 10, true, 1), false },
    };
    for (const Caso &c : casos) {
        for (qint32 id : { 88, 85, 86 }) {
            EXPECT_EQ(Visivel(id, c.estado), c.visivel) << id;
        }
        EXPECT_EQ(Alcancavel(QStringLiteral("tolRelTrilhasAuditorias"), c.estado), c.visivel);
    }
}

TEST(FerramentasMain, WithoutAnOperatorThePasswordChangeIsHidden)
{
    EXPECT_FALSE(Visivel(75, nivel(0, 0)));
    EXPECT_TRUE(Visivel(75, nivel(0, 10)));
    EXPECT_EQ(Decidir(QStringLiteral("tolAlterarSenha"), nivel(0, 0)).acao, Acao::Oculta);
    EXPECT_EQ(Decidir(QStringLiteral("tolAlterarSenha"), nivel(1, 10)).acao, Acao::Abrir);
}

TEST(FerramentasMain, TheDispatchRefusesWhatTheMenuHidesAndTwoToolsToConsulta)
{
    struct Caso
    {
        const char *ferramenta;
        qint32 nivel;
        Acao acao;
        qint32 mensagem;
    };
    // Only Recusada carries a message number; Oculta, Abrir and Nada expect 0. So tolManutencaoBD
    // gives 3060 at level 4 and opens at level 0, while level 9 is refused like level 4.
    const Caso casos[] = {
        { "tolCadFaixaCartoes", 4, Acao::Recusada, 3051 },
        { "tolManutencaoBD", 4, Acao::Recusada, 3060 },
        { "tolCadFaixaCartoes", 0, Acao::Abrir, 0 },
        { "tolManutencaoBD", 0, Acao::Abrir, 0 },
        { "tolCadFaixaCartoes", 9, Acao::Recusada, 3051 },
        { "tolCadTemplates", 4, Acao::Oculta, 0 },
        { "tolCadCartoes", 1, Acao::Oculta, 0 },
        // Not in the level's list, but inside a menu the level does not see.
        { "tolRelCartoesF", 2, Acao::Oculta, 0 },
        { "tolColetarBilZarvoDisk", 6, Acao::Oculta, 0 },
        { "tolConteudo", 0, Acao::Nada, 0 },
        // The toolbar reaches what the menu shows.
        { "tolGerarMarcacao", 2, Acao::Abrir, 0 },
        { "tolGerarMarcacao", 1, Acao::Oculta, 0 },
        { "tolRelCartoesF", 4, Acao::Abrir, 0 },
        { "TolRelFuncionarioDepartamento", 3, Acao::Abrir, 0 },
        // Names are compared letter for letter.
        { "tolRelFuncionarioDepartamento", 0, Acao::Nada, 0 },
        { "tolMainRelatorios", 0, Acao::Nada, 0 },
        { "tolJanela", 0, Acao::Nada, 0 },
        { "tolArqSair", 1, Acao::Abrir, 0 },
        { "tolSobre", 7, Acao::Abrir, 0 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.ferramenta) + " level " + std::to_string(c.nivel));
        const Veredito v = Decidir(QString::fromLatin1(c.ferramenta), nivel(c.nivel));
        EXPECT_EQ(v.acao, c.acao);
        EXPECT_EQ(v.mensagem, c.mensagem);
    }
}

TEST(FerramentasMain, EveryNamedToolIsUnique)
{
    // Copies of one tool share name and id; only the marking tool has two
    // ids.
    for (const Ferramenta &a : Ferramentas()) {
        for (const Ferramenta &b : Ferramentas()) {
            // Entries with an empty name escape the second check, so several of them may have ids
            // of their own.
            if (a.id == b.id) {
                EXPECT_STREQ(a.nome, b.nome) << a.id;
            } else if (*a.nome && QLatin1String(a.nome) == QLatin1String(b.nome)) {
                EXPECT_STREQ(a.nome, kGerarMarcacao);
            }
        }
    }
}

} // namespace
