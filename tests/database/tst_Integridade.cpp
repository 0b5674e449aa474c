// The cascades and refusals the schema promises, on both engines.

#include "BancoDeTeste.h"

#include <QDateTime>

using namespace platform::database;

namespace teste {
namespace {

// A fixed moment in whole seconds, so the rows are the same on each run and do not depend on the
// clock.
const QDateTime Agora = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9));

// The helpers insert only the columns a row needs and hand back the key the engine gave it. Tests
// then change or delete a parent row and count what is left in the tables that refer to it.
class Integridade : public TesteBanco
{
protected:
    // Adds a bare person and returns its key, which the visitor, employee, photo and card rows use
    // as COD_PESSOA.
    qint64 novaPessoa()
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
        // Must be read straight after the insert, since a later insert on the same connection
        // would replace it.
        return conexao().ultimoIdInserido();
    }
    // Descriptions are unique without regard to case, so a test needs a different one for each
    // location it makes.
    qint64 novoLocal(const QString &descricao)
    {
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
            { descricao, false });
        return conexao().ultimoIdInserido();
    }
    // A terminal with one row in each table that refers to it.
    void terminalComDependentes(int numero, qint64 local)
    {
        // The terminal goes in first, as the rows below carry its number. The location must exist
        // already, because Leitor1AcessoA refers to it. Values match the fifteen columns by
        // position only.
        exec(QStringLiteral(
                 "INSERT INTO Zarvos (Numero, Descricao, Leitor1AcessoA, ExibirFoto, "
                 "Leitor1NegaVisitante, "
                 "Leitor2NegaVisitante, CatUnidirecional, ReleSirene, DuracaoSirene, "
                 "Leitor1BaixaAutomatica, "
                 "Leitor2BaixaAutomatica, BalcaoBidirecional, UsaBiometria, EquipamentoBiometria, "
                 "HabMsgVerLeitor2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { numero, QStringLiteral("Portaria"), local, false, false, false, false, 0, 0, false,
                false, false, true, 1, false });
        exec(QStringLiteral("INSERT INTO HorariosSirene (NumZarvo, Horario, DiasHabilitados, "
                            "Desativada) VALUES (?, ?, ?, ?)"),
            { numero, QTime(8, 0), 31, false });
        exec(QStringLiteral("INSERT INTO TemplatesHamster (NumZarvo, Usuario, Template, Acao) "
                            "VALUES (?, ?, ?, ?)"),
            { numero, QStringLiteral("123"), QByteArray("a"), 1 });
        // The card number is fixed and unique, so this helper can run only once in a test,
        // whatever the terminal's number.
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline) VALUES (?, ?, ?)"),
            { QStringLiteral("123"), QStringLiteral("123"), false });
        exec(QStringLiteral("INSERT INTO UsuariosBio (Cartao, Template1) VALUES (?, ?)"),
            { QStringLiteral("123"), QByteArray("t") });
        // Kept in a variable because UsuariosEspecificosBio needs the key of the UsuariosBio row
        // just added.
        const qint64 usuario = conexao().ultimoIdInserido();
        exec(QStringLiteral(
                 "INSERT INTO UsuariosEspecificosBio (CodigoUsuario, NumeroZarvo) VALUES (?, ?)"),
            { usuario, numero });
        exec(QStringLiteral("INSERT INTO Intertravamentos (Descricao) VALUES (?)"),
            { QStringLiteral("Eclusa") });
        // The argument list is built before this insert runs, so the id is still that of the
        // Intertravamentos row above.
        exec(QStringLiteral("INSERT INTO IntertravamentosDados (COD_INTERTRAVAMENTO, NumZarvo, "
                            "Porta) VALUES (?, ?, ?)"),
            { conexao().ultimoIdInserido(), numero, 1 });
        exec(QStringLiteral("INSERT INTO BilhetesOffline (NumeroCartao, COD_LOCAL, NumeroZarvo, "
                            "Tipo, DataHora, Ordem) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
            { QStringLiteral("123"), local, numero, 10, Agora, 1 });
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                            "DataHora, Ordem) VALUES (?, ?, ?, ?, ?, ?)"),
            { 1, local, 10, numero, Agora, 1 });
    }
    // Table and column names cannot be bound as parameters, so they are joined into the text and
    // must come from literals in the tests. Only the value is bound.
    int contar(const char *tabela, const char *coluna, const QVariant &v)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)
                + QStringLiteral(" WHERE ") + QLatin1String(coluna) + QStringLiteral(" = ?"),
            { v })
            .toInt();
    }
};

// The tables filled by terminalComDependentes, each with the column that holds the terminal's
// number, which is not named alike everywhere. A table added to that helper belongs here too, or
// the renumbering and deleting tests will not look at it.
constexpr std::pair<const char *, const char *> DependentesDoTerminal[] = {
    { "HorariosSirene", "NumZarvo" },
    { "TemplatesHamster", "NumZarvo" },
    { "UsuariosEspecificosBio", "NumeroZarvo" },
    { "IntertravamentosDados", "NumZarvo" },
    { "BilhetesOffline", "NumeroZarvo" },
    { "Bilhetes", "NumZarvo" },
};

TEST_P(Integridade, DeletingAPersonTakesPhotosProvisionalCardsAndVisitorRow)
{
    const qint64 p = novaPessoa();
    exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (?, ?)"),
        { p, QStringLiteral("Ana") });
    // The length is given explicitly: two escaped bytes and four letters make the six bytes stored
    // as the photo.
    exec(QStringLiteral(
             "INSERT INTO Fotos (COD_PESSOA, Sequencia, Foto, Padrao) VALUES (?, ?, ?, ?)"),
        { p, 0, QByteArray("\xff\xd8jpeg", 6), true });
    exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, Fim) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("42"), p, Agora, Agora.addDays(1) });
    // Only the person is deleted by hand. The three dependent rows have to go through the schema's
    // own cascades.
    exec(QStringLiteral("DELETE FROM Pessoas WHERE COD_PESSOA = ?"), { p });
    for (const char *tabela : { "Visitantes", "Fotos", "CartoesProvisorios" })
        EXPECT_EQ(contar(tabela, "COD_PESSOA", p), 0) << tabela;
}

// A reference without cascade refuses to delete a parent that is in use and
// lets it go once nothing names it.
TEST_P(Integridade, InUseParentsAreRefusedAsIntegrityViolations)
{
    // One company with two departments: depto gets an employee and so is in use, while livre stays
    // without one.
    exec(QStringLiteral("INSERT INTO Empresas (Descricao) VALUES (?)"), { QStringLiteral("ACME") });
    const qint64 empresa = conexao().ultimoIdInserido();
    exec(QStringLiteral("INSERT INTO Departamentos (COD_EMPRESA, Descricao) VALUES (?, ?)"),
        { empresa, QStringLiteral("RH") });
    const qint64 depto = conexao().ultimoIdInserido();
    exec(QStringLiteral("INSERT INTO Departamentos (COD_EMPRESA, Descricao) VALUES (?, ?)"),
        { empresa, QStringLiteral("TI") });
    const qint64 livre = conexao().ultimoIdInserido();
    const qint64 p = novaPessoa();
    exec(QStringLiteral(
             "INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO) VALUES (?, ?, ?)"),
        { p, QStringLiteral("Rui"), depto });

    struct Caso
    {
        const char *sql;
        qint64 chave;
    };
    // The department is held by its employee and the company by its departments. Both deletes must
    // be refused, so the order of the two cases does not matter.
    for (const Caso &c : { Caso { "DELETE FROM Departamentos WHERE COD_DEPARTAMENTO = ?", depto },
             Caso { "DELETE FROM Empresas WHERE COD_EMPRESA = ?", empresa } }) {
        // Goes through executar to get the error back, as here the refusal is the expected
        // outcome.
        const Execucao r = conexao().executar(QString::fromLatin1(c.sql), { c.chave });
        EXPECT_EQ(r.erro.tipo, TipoErro::ChaveEstrangeira)
            << c.sql << ": " << r.erro.mensagem.toStdString();
        EXPECT_TRUE(r.erro.violacaoDeIntegridade());
    }
    exec(QStringLiteral("DELETE FROM Departamentos WHERE COD_DEPARTAMENTO = ?"), { livre });
    // The same rule from the child's side. The person is real, made while the arguments are built,
    // so the missing department 9999 is the only reference that can fail.
    const Execucao semPai = conexao().executar(
        QStringLiteral(
            "INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO) VALUES (?, ?, ?)"),
        { novaPessoa(), QStringLiteral("Eva"), 9999 });
    EXPECT_EQ(semPai.erro.tipo, TipoErro::ChaveEstrangeira);
}

TEST_P(Integridade, RenumberingATerminalCarriesItsNumberIntoDependentTables)
{
    terminalComDependentes(5, novoLocal(QStringLiteral("Hall")));
    exec(QStringLiteral("UPDATE Zarvos SET Numero = ? WHERE Numero = ?"), { 7, 5 });
    // None left under 5 and exactly one under 7 shows that each row was carried along, neither
    // deleted nor duplicated.
    for (const auto &[tabela, coluna] : DependentesDoTerminal) {
        EXPECT_EQ(contar(tabela, coluna, 5), 0) << tabela;
        EXPECT_EQ(contar(tabela, coluna, 7), 1) << tabela;
    }
}

TEST_P(Integridade, DeletingATerminalDeletesItsDependentRowsAndRecords)
{
    terminalComDependentes(5, novoLocal(QStringLiteral("Hall")));
    // The location made for the terminal stays; only rows that carry the terminal's number are
    // expected to go with it.
    exec(QStringLiteral("DELETE FROM Zarvos WHERE Numero = ?"), { 5 });
    for (const auto &[tabela, coluna] : DependentesDoTerminal)
        EXPECT_EQ(contar(tabela, coluna, 5), 0) << tabela;
}

TEST_P(Integridade, ALocationUsedByAReaderCannotGoOneUsedByMailsAndMealsCan)
{
    const qint64 usado = novoLocal(QStringLiteral("Hall"));
    terminalComDependentes(5, usado);
    // The terminal's reader still names this location, so the delete must fail with a foreign key
    // error and not cascade into the terminal.
    EXPECT_EQ(
        conexao()
            .executar(QStringLiteral("DELETE FROM LocaisDeAcesso WHERE COD_LOCAL = ?"), { usado })
            .erro.tipo,
        TipoErro::ChaveEstrangeira);

    // A second location that no terminal uses, with its own description because these are unique.
    const qint64 livre = novoLocal(QStringLiteral("Refeitório"));
    exec(QStringLiteral("INSERT INTO LocaisDeAcessoEmails (COD_LOCAL, Email) VALUES (?, ?)"),
        { livre, QStringLiteral("a@b.c") });
    exec(QStringLiteral("INSERT INTO Refeicoes (Descricao, HoraInicio, HoraFim) VALUES (?, ?, ?)"),
        { QStringLiteral("Almoço"), QStringLiteral("11:00:00"), QStringLiteral("14:00:00") });
    // The id is the meal's, so no other insert may come between the two statements.
    exec(QStringLiteral("INSERT INTO LocaisRefeicao (CodLocal, CodRefeicao) VALUES (?, ?)"),
        { livre, conexao().ultimoIdInserido() });
    // Here the references do cascade: the mail row and the link to the meal are removed together
    // with the location.
    exec(QStringLiteral("DELETE FROM LocaisDeAcesso WHERE COD_LOCAL = ?"), { livre });
    EXPECT_EQ(contar("LocaisDeAcessoEmails", "COD_LOCAL", livre), 0);
    EXPECT_EQ(contar("LocaisRefeicao", "CodLocal", livre), 0);
}

// One statement that must be refused, the values bound to it and the kind of error it should be
// reported as.
struct CasoRecusa
{
    const char *nome;
    // Left without text for the cases that use the common card insert.
    const char *sql;
    QVariantList valores;
    TipoErro tipo;
};

// Each statement runs after a card "1"/"1" and a location "Hall" exist.
TEST_P(Integridade, RefusalsAreClassified)
{
    // This card and location are the rows the unique cases collide with. Refused statements add
    // nothing, so the cases do not affect one another.
    exec(QStringLiteral(
             "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline) VALUES (?, ?, ?)"),
        { QStringLiteral("1"), QStringLiteral("1"), false });
    novoLocal(QStringLiteral("Hall"));
    const QString cartao = QStringLiteral(
        "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline) VALUES (?, ?, ?)");
    // Each card case repeats only one of the two values, so one unique index is tested at a time.
    // "HALL" collides with "Hall" because case is ignored. The byte cases name a terminal and an
    // interlock that were never added, yet expect Verificacao: the range check on 256 or -1 must
    // be reported ahead of the missing parent.
    const CasoRecusa casos[] = {
        { "same card number", "", { QStringLiteral("1"), QStringLiteral("2"), false },
            TipoErro::Unicidade },
        { "same bar code", "", { QStringLiteral("2"), QStringLiteral("1"), false },
            TipoErro::Unicidade },
        { "description in other case",
            "INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)",
            { QStringLiteral("HALL"), false }, TipoErro::Unicidade },
        { "required flag missing", "INSERT INTO LocaisDeAcesso (Descricao) VALUES (?)",
            { QStringLiteral("Pátio") }, TipoErro::NaoNulo },
        { "byte above 255",
            "INSERT INTO IntertravamentosDados (COD_INTERTRAVAMENTO, NumZarvo, Porta) VALUES (?, "
            "?, ?)",
            { 1, 256, 1 }, TipoErro::Verificacao },
        { "negative byte",
            "INSERT INTO HorariosSirene (NumZarvo, Horario, DiasHabilitados, Desativada) VALUES "
            "(?, ?, ?, ?)",
            { 1, QTime(8, 0), -1, false }, TipoErro::Verificacao },
    };
    for (const auto &c : casos) {
        const QString sql = *c.sql ? QString::fromUtf8(c.sql) : cartao;
        const Execucao r = conexao().executar(sql, c.valores);
        EXPECT_EQ(r.erro.tipo, c.tipo) << c.nome << ": " << r.erro.mensagem.toStdString();
    }
}

// PostgreSQL follows SQL Server's defaults on the card codes: a card added
// without a code gets "0", and a second one is refused by the unique index.
// SQLite follows the Access table, which has no default: it is refused.
TEST_P(Integridade, ACardWithoutCodeFollowsItsEngine)
{
    // Leaves CodigoDeBarras out, so what happens depends on whether the engine's table has a
    // default for it.
    const QString sql = QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, Offline) VALUES (?, ?)");
    const Execucao primeiro = conexao().executar(sql, { QStringLiteral("7"), false });
    // Without a default the required column stays null and the first insert already fails, so
    // there is no second card to try on SQLite.
    if (!postgres()) {
        EXPECT_EQ(primeiro.erro.tipo, TipoErro::NaoNulo);
        return;
    }
    // The rest needs this card to be stored, as its default code is what the second card runs
    // into.
    ASSERT_TRUE(primeiro.ok()) << primeiro.erro.mensagem.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT CodigoDeBarras FROM Cartoes WHERE NUM_CARTAO = ?"),
                  { QStringLiteral("7") })
                  .toString(),
        QStringLiteral("0"));
    // The number differs, 8 against 7, so the repeated default code "0" is the only value that can
    // break a unique index.
    EXPECT_EQ(
        conexao().executar(sql, { QStringLiteral("8"), false }).erro.tipo, TipoErro::Unicidade);
}

PORTARIS_AMBOS_MOTORES(Integridade);

} // namespace
} // namespace teste
