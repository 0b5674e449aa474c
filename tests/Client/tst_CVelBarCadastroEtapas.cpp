/*
 * Runs the record bar's save, delete, search and row operation steps against a test database, with
 * a scripted window in the place of a real form. A test opens a bar with abrir, puts the values to
 * type into janela.valores and clicks tools. The bar then calls back into the window, which fills
 * the edit buffer, writes the neighbouring tables and logs its events. Afterwards the tests look
 * at the rows left in the database, the messages collected by roteiro and the state of the bar.
 * The values must be in place before the click on Salvar, because the save fetches them through
 * Update.
 */
#include "TesteJanela.h"

#include "CVelBarCadastro.h"

using platform::database::ErroBanco;

namespace {

using F = Ferramenta;

// An employee register as the later windows will hold one: a Pessoas row
// inserted inside the save before the Funcionarios row, its own rows cleared
// around the delete, and a search of its own.
class JanelaFuncionario : public IJanelaCadastro
{
public:
    // Takes the pointer by reference, because the window is built while the fixture's pointer is
    // still null. A later abrir that puts another bar there is followed without telling the
    // window.
    explicit JanelaFuncionario(CVelBarCadastro *&bar)
        : m_bar(bar)
    { }
    // Copies the scripted values into the bar's edit buffer. A column that is missing from the map
    // is not touched, so an edit that sets Nome alone leaves the login and the password as they
    // were.
    void Update() override
    {
        for (auto i = valores.cbegin(); i != valores.cend(); ++i)
            m_bar->DefinirCampo(i.key(), i.value());
    }
    ErroBanco GravarAntes(ContextoAntesGravacao &contexto) override
    {
        // A changed record already has its Pessoas row. Without this return each edit would insert
        // one more parent, which the first test rules out by counting one row after the second
        // save.
        if (!contexto.novo)
            return {};
        auto &c = contexto.conexao;
        // Runs on the connection handed over in the context, so the insert belongs to the save's
        // transaction and is undone with it when the record is refused.
        const auto r = c.executar(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
        if (!r.ok())
            return r.erro;
        ErroBanco erro;
        // The new key is fetched before anything else is inserted on this connection, and its
        // error is tested apart, so that a key that could not be read does not reach the record.
        const qint64 cod = c.ultimoIdInserido(&erro);
        if (!erro.ok())
            return erro;
        // The record gets the parent's key here, before its own insert, which is how the
        // Funcionarios row comes to hold the same COD_PESSOA as the Pessoas row.
        ConjuntoRegistros::definirValor(contexto.registro, QStringLiteral("COD_PESSOA"), cod);
        return {};
    }
    // Deletes the person's messages before the record goes. The error of the statement is returned
    // as it is, so a failure here reaches the bar.
    ErroBanco ExcluirAntes(ContextoExclusao &contexto) override
    {
        eventos << QStringLiteral("ExcluirAntes");
        return contexto.conexao
            .executar(QStringLiteral("DELETE FROM Mensagens WHERE COD_PESSOA = ?"),
                { cod(contexto.linha) })
            .erro;
    }
    // Deletes the parent after the record. With depoisRecusado set it goes on to a statement the
    // database refuses, so that the failure comes when the messages, the record and the parent are
    // already deleted and there is something to undo.
    ErroBanco ExcluirDepois(ContextoExclusao &contexto) override
    {
        eventos << QStringLiteral("ExcluirDepois");
        auto &c = contexto.conexao;
        auto r = c.executar(
            QStringLiteral("DELETE FROM Pessoas WHERE COD_PESSOA = ?"), { cod(contexto.linha) });
        if (r.ok() && depoisRecusado)
            // A table the step writes refuses: its required column is missing.
            r = c.executar(QStringLiteral("INSERT INTO Departamentos (COD_EMPRESA) VALUES (?)"),
                { cod(contexto.linha) });
        return r.erro;
    }
    // Leaves tratado alone, so the bar still shows its own message after this call; the tests read
    // that message from roteiro.
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override
    {
        Q_UNUSED(tratado);
        eventos << QStringLiteral("OnUpdateError");
        ultimoErro = erro;
    }
    void AfterDelete() override { eventos << QStringLiteral("AfterDelete"); }
    // Looks for an exact name from the first row on, whatever the value of proximo. A hit moves
    // the bar and returns true. A miss calls IrPara(-1), shows text 1289 and returns false, after
    // which the bar must add no message of its own.
    bool CustomSearchProc(const QString &oQue, const QString &texto, bool proximo) override
    {
        Q_UNUSED(oQue);
        Q_UNUSED(proximo);
        // A card search through the cards table; what it does not find it
        // says itself.
        const int p = m_bar->Registros().procurar(
            [&](const QVariantMap &l) {
                return ConjuntoRegistros::valor(l, QStringLiteral("Nome")).toString() == texto;
            },
            0);
        if (p < 0) {
            m_bar->IrPara(-1);
            modGlobal::ExibirMensagem(modInternacional::CarregarTexto(1289),
                modGlobal::vbInformation, std::nullopt, QString(), -1);
            return false;
        }
        m_bar->IrPara(p);
        return true;
    }

    static QVariant cod(const QVariantMap &linha)
    {
        return ConjuntoRegistros::valor(linha, QStringLiteral("COD_PESSOA"));
    }

    // Holds the callbacks in the order they came, so one list comparison proves both that a step
    // ran and where it ran. A test that clicks twice clears it in between.
    QStringList eventos;
    QVariantMap valores;
    bool depoisRecusado = false;
    // Copy of the last error handed to OnUpdateError; the uniqueness test reads colunaUnica from
    // it after the save has returned.
    ErroCadastro ultimoErro;

private:
    CVelBarCadastro *&m_bar;
};

// Fixture that joins one window to a succession of bars. barra is the plain pointer the window
// follows, dono owns the object behind it, and both are set together in abrir.
class BarraCadastroEtapas : public teste::TesteJanela
{
protected:
    // COD_PESSOA is the key but is not among the listed columns: for a new employee it comes from
    // GravarAntes and not from a value typed in the window.
    static DescricaoCadastro funcionarios()
    {
        return { QStringLiteral("Funcionarios"), QStringLiteral("COD_PESSOA"),
            QStringLiteral("Nome"),
            { QStringLiteral("Nome"), QStringLiteral("Login"), QStringLiteral("Senha"),
                QStringLiteral("NivelDeAcesso"), QStringLiteral("IDExportacao") } };
    }

    // Builds a fresh bar for the description and the operator level. Tests call it again to change
    // either of them, which also drops an edit that a refused save left open.
    void abrir(const DescricaoCadastro &d, int nivel = 1)
    {
        barra = new CVelBarCadastro(conexao(), d);
        // barra already points to the new bar when reset destroys the previous one, so the
        // window's reference does not name a deleted object.
        dono.reset(barra);
        barra->DefinirFormulario(&janela);
        barra->strMessageBoxTitle = QStringLiteral("Funcionários");
        barra->DefinirNivelOperador(nivel);
        ASSERT_TRUE(barra->Tabela().ok());
    }

    // Clicks through one whole insert. The values stay in janela.valores afterwards, so a refused
    // save can be corrected by adding to the map and clicking Salvar again.
    void novo(const QVariantMap &valores)
    {
        barra->Clicar(F::Novo);
        janela.valores = valores;
        barra->Clicar(F::Salvar);
    }

    // Stores an employee directly, without the bar, parent row first. The login is the name in
    // lower case, so "Carla" gets "carla"; the case of the unchanged login depends on that.
    void funcionario(int cod, const QString &nome, int nivel = 1)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, Senha, "
                            "NivelDeAcesso) VALUES (?, ?, ?, ?, ?)"),
            { cod, nome, nome.toLower(), QStringLiteral("segredo"), nivel });
    }

    qint64 pessoas() { return contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas")); }
    qint64 linhas(const QString &tabela)
    {
        // A table name cannot be a bound parameter, so it is put into the text of the statement.
        return contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela));
    }

    CVelBarCadastro *barra = nullptr;
    std::unique_ptr<CVelBarCadastro> dono;
    JanelaFuncionario janela { barra };
};

// The parent insert succeeds and the record's insert then fails, so a count of zero in Pessoas
// proves that both ran in one transaction. The second half repeats the save on the same open edit.
TEST_P(BarraCadastroEtapas, TheParentRowIsWrittenInsideTheSaveAndGoesWithARefusedRecord)
{
    abrir(funcionarios());
    // The record's insert is refused (Nome is required): its parent goes
    // with it, and the edit goes on.
    novo({ { QStringLiteral("Login"), QStringLiteral("ana") } });
    EXPECT_TRUE(barra->Editando());
    EXPECT_TRUE(janela.eventos.contains(QStringLiteral("OnUpdateError")));
    EXPECT_EQ(pessoas(), 0);
    EXPECT_EQ(linhas(QStringLiteral("Funcionarios")), 0);
    // Compares the beginning only, because the text after the general error message 7801 is not
    // fixed by the test.
    EXPECT_TRUE(roteiro->textos().last().startsWith(texto(7801)));

    // Corrected and saved again: exactly one parent, whose key the record
    // holds.
    janela.valores.insert(QStringLiteral("Nome"), QStringLiteral("Ana"));
    // The map still holds the login of the first attempt. The record is still new, so GravarAntes
    // runs once more and inserts the parent that the rollback had removed.
    barra->Clicar(F::Salvar);
    EXPECT_FALSE(barra->Editando());
    EXPECT_EQ(pessoas(), 1);
    // contar returns the number in the first column, so here it reads the key itself; the check
    // above has made sure that there is one row to read.
    const auto cod = contar(QStringLiteral("SELECT COD_PESSOA FROM Pessoas WHERE Tipo = 0"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios WHERE COD_PESSOA = ? AND "
                                    "Nome = 'Ana'"),
                  { cod }),
        1);
    EXPECT_EQ(barra->Campo(QStringLiteral("COD_PESSOA")).toLongLong(), cod);

    // A change inserts no second parent.
    barra->Clicar(F::Editar);
    // Replaces the whole map, so this edit sets the name alone.
    janela.valores = { { QStringLiteral("Nome"), QStringLiteral("Ana Maria") } };
    barra->Clicar(F::Salvar);
    EXPECT_EQ(pessoas(), 1);
}

// Provokes a failure in the last step of a delete and expects the three tables as before; then
// runs the same delete without the failure.
TEST_P(BarraCadastroEtapas, AFailingStepAfterTheDeleteLeavesEverythingAsItWas)
{
    funcionario(7, QStringLiteral("Bruno"));
    exec(QStringLiteral("INSERT INTO Mensagens (COD_PESSOA, Linha1) VALUES (7, 'oi')"));
    auto d = funcionarios();
    QStringList entradas;
    // Turns auditing on for this description; without it the empty list of entries after the
    // refused delete would prove nothing.
    d.auditoria.ligada = [] {
        return std::optional<bool>(true);
    };
    // Collects the entries in memory, where no rollback reaches them. The list therefore shows
    // whether the function was called at all, even for a delete that was undone.
    d.auditoria.registrar = [&](const QString &, const QString &t) {
        entradas << t;
        return true;
    };
    d.auditoria.textoExclusao = [](const QVariantMap &l) -> QString {
        return QStringLiteral("DEL ")
            + ConjuntoRegistros::valor(l, QStringLiteral("Nome")).toString();
    };
    abrir(d);

    janela.depoisRecusado = true;
    barra->Clicar(F::Excluir);
    // AfterDelete is missing from the list: it must come only after a delete that was stored.
    EXPECT_EQ(janela.eventos,
        (QStringList { QStringLiteral("ExcluirAntes"), QStringLiteral("ExcluirDepois") }));
    EXPECT_EQ(linhas(QStringLiteral("Funcionarios")), 1);
    EXPECT_EQ(pessoas(), 1);
    EXPECT_EQ(linhas(QStringLiteral("Mensagens")), 1);
    EXPECT_TRUE(entradas.isEmpty());
    EXPECT_TRUE(roteiro->textos().last().startsWith(texto(7801)));
    // The bar still stands on the record whose delete was refused, so the second click on Excluir
    // acts on the same row.
    EXPECT_EQ(barra->Campo(QStringLiteral("Nome")).toString(), QStringLiteral("Bruno"));

    // Without the fault the record, its parent and its own rows go together.
    janela.depoisRecusado = false;
    janela.eventos.clear();
    barra->Clicar(F::Excluir);
    EXPECT_EQ(janela.eventos,
        (QStringList { QStringLiteral("ExcluirAntes"), QStringLiteral("ExcluirDepois"),
            QStringLiteral("AfterDelete") }));
    // Counts cannot be negative, so a sum of zero means that each of the three tables is empty.
    EXPECT_EQ(
        linhas(QStringLiteral("Funcionarios")) + pessoas() + linhas(QStringLiteral("Mensagens")),
        0);
    EXPECT_EQ(entradas, QStringList { QStringLiteral("DEL Bruno") });
}

// Checks that a protected column refuses the save when its value differs from the stored one, not
// merely because the window wrote it into the buffer.
TEST_P(BarraCadastroEtapas, ColumnGroupsAreCheckedAgainstTheBufferAtEverySave)
{
    funcionario(1, QStringLiteral("Carla"), 3);
    auto d = funcionarios();
    PoliticaCadastro::GrupoColunas acesso;
    acesso.colunas
        = { QStringLiteral("Login"), QStringLiteral("Senha"), QStringLiteral("NivelDeAcesso") };
    // Decides by the operator's level alone and ignores the row it is given: level 5 may not write
    // the three columns, other levels may.
    acesso.gravavel = [](const SessaoOperador &s, const QVariantMap &) {
        return s.NivelDeAcesso != 5;
    };
    acesso.mensagem = 1290;
    d.politica.gruposProtegidos = { acesso };

    // One edit of the same stored employee: the level that opens the bar, the values typed, and
    // whether the row must change.
    struct Caso
    {
        const char *nome;
        int nivel;
        QVariantMap valores;
        bool gravado;
    };
    // The cases run in this order on one row, so a stored case is the start of the next: "Carla C"
    // becomes "Carla D", and the last case changes the level from 3 to 2. The password case also
    // types a new name, which must be refused along with the password.
    const QList<Caso> casos {
        { "level 5, the level", 5, { { QStringLiteral("NivelDeAcesso"), 0 } }, false },
        { "level 5, the password", 5,
            { { QStringLiteral("Nome"), QStringLiteral("Carla B") },
                { QStringLiteral("Senha"), QStringLiteral("nova") } },
            false },
        { "level 5, the name only", 5, { { QStringLiteral("Nome"), QStringLiteral("Carla C") } },
            true },
        // The same values as stored are no change.
        { "level 5, the login unchanged", 5,
            { { QStringLiteral("Nome"), QStringLiteral("Carla D") },
                { QStringLiteral("Login"), QStringLiteral("carla") } },
            true },
        { "level 1, the level", 1, { { QStringLiteral("NivelDeAcesso"), 2 } }, true },
    };
    for (const auto &c : casos) {
        // Joins the four columns into one text, so that a change in any of them shows in a single
        // comparison and a half-stored record is noticed.
        const auto antes = valor(QStringLiteral("SELECT Nome || '/' || Login || '/' || Senha || "
                                                "'/' || NivelDeAcesso FROM Funcionarios"))
                               .toString();
        roteiro->pedidos.clear();
        // Opens a new bar for each case, both to set the level and to leave behind the edit that a
        // refused case keeps open.
        abrir(d, c.nivel);
        barra->Clicar(F::Editar);
        janela.valores = c.valores;
        barra->Clicar(F::Salvar);
        const auto depois = valor(QStringLiteral("SELECT Nome || '/' || Login || '/' || Senha || "
                                                 "'/' || NivelDeAcesso FROM Funcionarios"))
                                .toString();
        EXPECT_EQ(depois != antes, c.gravado) << c.nome;
        // A stored save ends the edit and a refused one leaves it open, so the two flags are
        // opposites.
        EXPECT_EQ(barra->Editando(), !c.gravado) << c.nome;
        if (!c.gravado) {
            EXPECT_EQ(roteiro->textos().last(), texto(1290)) << c.nome;
            EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical) << c.nome;
        }
    }

    // A new record by level 5 may not set the level either.
    abrir(d, 5);
    // The edit stays open and Pessoas still counts one row, Carla's: the refusal leaves no parent
    // behind for the employee that was not stored.
    novo({ { QStringLiteral("Nome"), QStringLiteral("Dora") },
        { QStringLiteral("NivelDeAcesso"), 0 } });
    EXPECT_TRUE(barra->Editando());
    EXPECT_EQ(pessoas(), 1);
}

// Goes through the two lists of levels: those that may not insert, and those that open the bar
// read-only. Level 7 is in both.
TEST_P(BarraCadastroEtapas, RefusedNewLevelsAndTheLevelSevenEditFollowThePolicy)
{
    funcionario(1, QStringLiteral("Edu"));
    auto d = funcionarios();
    d.politica.niveisSomenteConsulta = { 4, 7 };
    d.politica.niveisSemInclusao = { 2, 5, 7 };
    d.politica.mensagemSemInclusao = 1290;

    for (int nivel : { 2, 5, 7 }) {
        roteiro->pedidos.clear();
        abrir(d, nivel);
        // Lifts read-only first. Level 7 would otherwise be read-only as well, and the refusal
        // seen here has to come from niveisSemInclusao with its message 1290.
        barra->SomenteConsulta(false);
        barra->Clicar(F::Novo);
        EXPECT_FALSE(barra->Editando()) << nivel;
        EXPECT_EQ(roteiro->textos(), QStringList { texto(1290) }) << nivel;
        EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbExclamation) << nivel;
        // The refused click leaves the row shown in place and does not empty the fields.
        EXPECT_EQ(barra->Campo(QStringLiteral("Nome")).toString(), QStringLiteral("Edu"));
    }
    // Level 1 is in neither list, so the same description lets it insert.
    abrir(d, 1);
    barra->Clicar(F::Novo);
    EXPECT_TRUE(barra->Editando());

    // Read-only for level 7: Editar does nothing without the flag.
    abrir(d, 7);
    barra->Clicar(F::Editar);
    EXPECT_FALSE(barra->Editando());
    EXPECT_TRUE(barra->SomenteConsulta());
    // The description is changed and the bar opened again with it. The same click on Editar now
    // starts an edit and read-only ends, though 7 is still in niveisSomenteConsulta.
    d.politica.edicaoNivel7 = true;
    abrir(d, 7);
    barra->Clicar(F::Editar);
    EXPECT_TRUE(barra->Editando());
    EXPECT_FALSE(barra->SomenteConsulta());
}

// Follows the audit entries of an insert, a change and a failed change, with the rows that the
// function making the entries is given.
TEST_P(BarraCadastroEtapas, AuditEntriesComeFromTheRowBeforeAndAfterInsideTheSave)
{
    // A key the engine's own numbering does not reach soon.
    funcionario(100, QStringLiteral("Fabio"));
    auto d = funcionarios();
    QStringList entradas;
    QList<QVariantMap> antesVistos;
    d.auditoria.ligada = [] {
        return std::optional<bool>(true);
    };
    d.auditoria.registrar = [&](const QString &, const QString &t) {
        // The entry sees the save's transaction: the record is there.
        const auto cod = t.section(QLatin1Char(':'), 1, 1).toLongLong();
        // The key is cut from the entry itself: in "NOME:100:Fabio>Fabio R" the part between the
        // first two colons is 100. The query uses the connection of the save, so it can see a row
        // not yet committed.
        auto visto = conexao().consultar(
            QStringLiteral("SELECT COUNT(*) FROM Funcionarios WHERE COD_PESSOA = ?"), { cod });
        visto.primeiro();
        // An entry written while its record was not visible gets a "?" at the end, which makes the
        // later comparison of the lists fail.
        entradas << t
                + (visto.ok() && visto.valor(0).toInt() == 1 ? QString() : QStringLiteral("?"));
        return true;
    };
    // Gets the row before and after the save and returns two entries, whose order must be kept.
    // For a new record the first row is empty, which gives "NOME:", the key and ":>Gil".
    d.auditoria.entradasGravacao = [&](const QVariantMap &antes, const QVariantMap &gravada) {
        antesVistos << antes;
        const auto cod = JanelaFuncionario::cod(gravada).toString();
        const auto nome = [](const QVariantMap &l) {
            return ConjuntoRegistros::valor(l, QStringLiteral("Nome")).toString();
        };
        // The three values go into one arg call, which replaces the places in a single pass, so a
        // percent sign in a name cannot be taken for another place.
        return QStringList { QStringLiteral("NOME:%1:%2>%3").arg(cod, nome(antes), nome(gravada)),
            QStringLiteral("FIM:%1").arg(cod) };
    };
    abrir(d);

    novo({ { QStringLiteral("Nome"), QStringLiteral("Gil") } });
    ASSERT_FALSE(barra->Editando());
    // The key of the new record is given by the engine, so it is read back and put into the
    // expected entries.
    const auto cod = barra->Campo(QStringLiteral("COD_PESSOA")).toString();
    EXPECT_EQ(entradas,
        (QStringList {
            QStringLiteral("NOME:%1:>Gil").arg(cod), QStringLiteral("FIM:%1").arg(cod) }));
    EXPECT_TRUE(antesVistos.last().isEmpty());

    // A change: the function gets the row as stored before the edit, even
    // where another station changed it since it was read.
    barra->Clicar(F::Primeiro);
    barra->Clicar(F::Editar);
    // Changes the login behind the bar's back while the edit is open. The row the function gets
    // must hold "outro", so it has to be read again at the save and not taken from the set.
    exec(QStringLiteral("UPDATE Funcionarios SET Login = 'outro' WHERE COD_PESSOA = 100"));
    entradas.clear();
    janela.valores = { { QStringLiteral("Nome"), QStringLiteral("Fabio R") } };
    barra->Clicar(F::Salvar);
    EXPECT_EQ(entradas,
        (QStringList { QStringLiteral("NOME:100:Fabio>Fabio R"), QStringLiteral("FIM:100") }));
    EXPECT_EQ(ConjuntoRegistros::valor(antesVistos.last(), QStringLiteral("Login")).toString(),
        QStringLiteral("outro"));

    // A save that fails writes none.
    entradas.clear();
    barra->Clicar(F::Editar);
    // Nome is required.
    janela.valores = { { QStringLiteral("Nome"), QVariant(QMetaType::fromType<QString>()) } };
    // The null name is refused by the database, so the edit stays open and the list, emptied
    // before, must still be empty.
    barra->Clicar(F::Salvar);
    EXPECT_TRUE(barra->Editando());
    EXPECT_TRUE(entradas.isEmpty());
}

TEST_P(BarraCadastroEtapas, AUniquenessRefusalNamesItsColumnAndShowsItsMessage)
{
    exec(QStringLiteral("INSERT INTO Empresas (Descricao, CNPJ) VALUES ('Vestrel', '1')"));
    DescricaoCadastro d { QStringLiteral("Empresas"), QStringLiteral("COD_EMPRESA"),
        QStringLiteral("Descricao"), { QStringLiteral("Descricao"), QStringLiteral("CNPJ") },
        { QStringLiteral("Descricao"), QStringLiteral("CNPJ") } };
    // Ties a column to the text shown when its uniqueness is violated, so the operator gets 618 or
    // 616 instead of the general error.
    d.mensagensUnicas = { { QStringLiteral("Descricao"), 618 }, { QStringLiteral("CNPJ"), 616 } };
    abrir(d);
    struct Caso
    {
        QString descricao;
        QString cnpj;
        QString coluna;
        qint32 mensagem;
    };
    // Each case repeats one value of the stored company and changes the other: "Vestrel" with "2"
    // collides on Descricao only, "Outra" with "1" on CNPJ only. There is one right column to name
    // in either case.
    const QList<Caso> casos {
        { QStringLiteral("Vestrel"), QStringLiteral("2"), QStringLiteral("Descricao"), 618 },
        { QStringLiteral("Outra"), QStringLiteral("1"), QStringLiteral("CNPJ"), 616 },
    };
    // One click on Novo serves both cases, because a refused save leaves the edit open for the
    // next values.
    barra->Clicar(F::Novo);
    for (const auto &c : casos) {
        janela.valores
            = { { QStringLiteral("Descricao"), c.descricao }, { QStringLiteral("CNPJ"), c.cnpj } };
        barra->Clicar(F::Salvar);
        EXPECT_TRUE(barra->Editando());
        EXPECT_EQ(janela.ultimoErro.colunaUnica, c.coluna);
        EXPECT_EQ(roteiro->textos().last(), texto(c.mensagem));
        EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbExclamation);
    }
    // Only the company inserted at the start is there; neither refused save left a row.
    EXPECT_EQ(linhas(QStringLiteral("Empresas")), 1);
}

TEST_P(BarraCadastroEtapas, AnOperationOnTheCurrentRowHasItsOwnTransaction)
{
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline) "
                        "VALUES ('123', '123', 9, ?)"),
        { false });
    DescricaoCadastro d { QStringLiteral("Cartoes"), QStringLiteral("NUM_CARTAO"),
        QStringLiteral("NUM_CARTAO"), { QStringLiteral("COD_PESSOA") } };
    abrir(d);
    // Makes an operation that takes the card from its holder. With recusar set, a second statement
    // that the database refuses follows, so the change already made has to be rolled back.
    const auto devolver = [](bool recusar) {
        return [recusar](ContextoOperacao &c) {
            auto r = c.conexao.executar(
                QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL WHERE NUM_CARTAO = ?"),
                { ConjuntoRegistros::valor(c.linha, QStringLiteral("NUM_CARTAO")) });
            if (r.ok() && recusar)
                r = c.conexao.executar(
                    QStringLiteral("INSERT INTO Departamentos (COD_EMPRESA) VALUES (1)"));
            return r.erro;
        };
    };
    // Reads the holder from the database, apart from what the bar shows; the two must agree after
    // a refusal as well as after a success.
    const auto titular = [&] {
        return valor(QStringLiteral("SELECT COD_PESSOA FROM Cartoes"));
    };

    // Refused: nothing stays, the error box is shown.
    EXPECT_FALSE(barra->OperarRegistroAtual(devolver(true)));
    EXPECT_EQ(titular().toInt(), 9);
    EXPECT_TRUE(roteiro->textos().last().startsWith(texto(7801)));
    EXPECT_EQ(barra->Campo(QStringLiteral("COD_PESSOA")).toInt(), 9);

    // Not while editing, nor read-only.
    barra->Clicar(F::Editar);
    // Uses the operation that would succeed, so false can only come from the bar. The edit is
    // cancelled before read-only is set, so that each of the two conditions is tested alone.
    EXPECT_FALSE(barra->OperarRegistroAtual(devolver(false)));
    barra->CancelaEdicao();
    barra->SomenteConsulta(true);
    EXPECT_FALSE(barra->OperarRegistroAtual(devolver(false)));
    EXPECT_EQ(titular().toInt(), 9);
    barra->SomenteConsulta(false);

    // Stored, and the row shown is read again.
    EXPECT_TRUE(barra->OperarRegistroAtual(devolver(false)));
    EXPECT_TRUE(titular().isNull());
    // The operation wrote the table without touching the bar's fields, so a null here shows that
    // the bar read the row again.
    EXPECT_TRUE(barra->Campo(QStringLiteral("COD_PESSOA")).isNull());
    EXPECT_FALSE(barra->Editando());
}

TEST_P(BarraCadastroEtapas, ACustomSearchThatFindsNothingShowsOnlyTheWindowsMessage)
{
    funcionario(1, QStringLiteral("Hugo"));
    funcionario(2, QStringLiteral("Ines"));
    abrir(funcionarios());
    // This entry is answered by the window's CustomSearchProc, as text 1289 below shows, and not
    // by a search of the bar.
    barra->AdicionaProcura(QString(), QStringLiteral("Cartão"));
    // Starts from the last row, so that a failed search which moved to the first one would be
    // noticed.
    barra->Clicar(F::Ultimo);
    barra->DefinirTextoProcura(QStringLiteral("ninguém"));
    barra->Clicar(F::Procurar);
    EXPECT_EQ(roteiro->textos(), QStringList { texto(1289) });
    EXPECT_EQ(barra->Campo(QStringLiteral("Nome")).toString(), QStringLiteral("Ines"));

    barra->DefinirTextoProcura(QStringLiteral("Hugo"));
    barra->Clicar(F::Procurar);
    EXPECT_EQ(barra->Campo(QStringLiteral("Nome")).toString(), QStringLiteral("Hugo"));
    // Still the one message of the failed search: a hit shows none.
    EXPECT_EQ(roteiro->textos().size(), 1);
}

// Loads a large table with a few columns per row and checks that search, filter and save work on
// these light rows, while the row shown is read with its other columns too.
TEST_P(BarraCadastroEtapas, ALightRowSetKeepsItsColumnsAndReadsTheShownRowWhole)
{
    constexpr int Quantos = 100000;
    // The recursive query counts from 1 to Quantos, so one statement creates the parents with the
    // keys 1 to 100000.
    encher(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) WITH RECURSIVE n(i) AS (SELECT 1 "
                          "UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i, 0 FROM n")
               .arg(Quantos));
    // Derives the columns from the key, so a row can be recognised by any of them: 500 gives "Func
    // 500", "l500", "senha500" and "D500".
    encher(
        QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, Senha, NivelDeAcesso, "
                       "IDExportacao, Documento) SELECT COD_PESSOA, 'Func ' || COD_PESSOA, "
                       "'l' || COD_PESSOA, 'senha' || COD_PESSOA, 1, 'E' || COD_PESSOA, "
                       "'D' || COD_PESSOA FROM Pessoas"));
    auto d = funcionarios();
    // Login and Senha are left out on purpose; the later checks on the password show which rows
    // hold it.
    d.colunasLeves
        = { QStringLiteral("Nome"), QStringLiteral("IDExportacao"), QStringLiteral("Documento") };
    abrir(d);
    barra->AdicionaProcura(QStringLiteral("COD_PESSOA"), QStringLiteral("Código"));
    barra->AdicionaProcura(QStringLiteral("Nome"), QStringLiteral("Nome"));
    barra->AdicionaProcura(QStringLiteral("Documento"), QStringLiteral("Documento"));
    auto &set = barra->Registros();
    ASSERT_EQ(set.contagem(), Quantos);
    const auto senhaDe = [&](const QVariantMap &l) {
        return ConjuntoRegistros::valor(l, QStringLiteral("Senha"));
    };
    // Goes through the whole set and counts the rows in which the password column is present; a
    // column that was not loaded gives an invalid value.
    const auto semOutrasSenhas = [&] {
        int comSenha = 0;
        for (int p = 0; p < set.contagem(); ++p)
            comSenha += senhaDe(set.linha(p)).isValid() ? 1 : 0;
        return comSenha == 0;
    };

    // The row shown has every column; no row of the set holds a password.
    EXPECT_EQ(barra->Campo(QStringLiteral("Nome")).toString(), QStringLiteral("Func 1"));
    EXPECT_EQ(barra->Campo(QStringLiteral("Senha")).toString(), QStringLiteral("senha1"));
    EXPECT_EQ(barra->Campo(QStringLiteral("Login")).toString(), QStringLiteral("l1"));
    EXPECT_TRUE(semOutrasSenhas());
    barra->Clicar(F::Proximo);
    // The rows are in the order of the name as text, so "Func 10" follows "Func 1".
    EXPECT_EQ(barra->Campo(QStringLiteral("Senha")).toString(), QStringLiteral("senha10"));

    // An integer "=", a text "contains", one after the other without wrap.
    barra->DefinirTextoProcura(QStringLiteral("500"));
    barra->Clicar(F::Procurar);
    EXPECT_EQ(barra->Campo(QStringLiteral("Senha")).toString(), QStringLiteral("senha500"));
    // The searches are numbered from 0 in the order they were added, so 1 is the name and 2 the
    // document.
    barra->SelecionarProcura(1);
    barra->DefinirTextoProcura(QStringLiteral("Func 9999"));
    QStringList achados;
    // Eleven names contain "Func 9999": itself and "Func 99990" to "Func 99999". The twelfth click
    // finds no other, stays on the last one and shows text 7810.
    for (int i = 0; i < 12; ++i) {
        barra->Clicar(F::Procurar);
        achados << barra->Campo(QStringLiteral("Nome")).toString();
    }
    EXPECT_EQ(achados.first(), QStringLiteral("Func 9999"));
    EXPECT_EQ(achados.at(10), QStringLiteral("Func 99999"));
    EXPECT_EQ(achados.at(11), QStringLiteral("Func 99999"));
    EXPECT_EQ(roteiro->textos(), QStringList { texto(7810) });

    // A filter on a declared column.
    barra->Clicar(F::ModoProcura);
    barra->SelecionarProcura(2);
    barra->DefinirTextoProcura(QStringLiteral("D7777"));
    barra->Clicar(F::Procurar);
    // "D7777" and "D77770" to "D77779" make 11 rows; "D17777" does not contain the text, because
    // the D is part of it.
    EXPECT_EQ(set.contagem(), 11);
    EXPECT_EQ(barra->Campo(QStringLiteral("Senha")).toString(), QStringLiteral("senha7777"));

    // A save: the set keeps the light row, the window sees the stored one.
    barra->Clicar(F::Editar);
    janela.valores = { { QStringLiteral("Nome"), QStringLiteral("Outro Nome") } };
    barra->Clicar(F::Salvar);
    ASSERT_FALSE(barra->Editando());
    EXPECT_EQ(ConjuntoRegistros::valor(set.linha(set.posicao()), QStringLiteral("Nome")).toString(),
        QStringLiteral("Outro Nome"));
    // The save must not put the whole row into the set: the new name is there, the password is
    // still absent.
    EXPECT_FALSE(senhaDe(set.linha(set.posicao())).isValid());
    EXPECT_EQ(barra->Campo(QStringLiteral("Senha")).toString(), QStringLiteral("senha7777"));
}

PORTARIS_AMBOS_MOTORES(BarraCadastroEtapas);

} // namespace
