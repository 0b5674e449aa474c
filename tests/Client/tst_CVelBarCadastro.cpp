/*
 * Drives the register bar through its tools on a test database and checks the events it raises,
 * the boxes it shows and the rows left stored. JanelaGravadora takes the place of a window: it
 * logs the callbacks it receives and answers with the values, refusals and failures a test sets
 * beforehand. The BarraCadastro fixture puts a bar and that window on one table; rows meant to be
 * there at the start are inserted before abrir. BarraPoliticaAuditoria builds on it with a
 * deletion policy and an audit trail held in memory.
 */
#include "TesteJanela.h"

#include "CVelBarCadastro.h"

using platform::database::ErroBanco;

namespace {

using F = Ferramenta;

// A window that writes down the events it gets, and answers as the test says.
class JanelaGravadora : public IJanelaCadastro
{
public:
    // Takes the fixture's pointer by reference: the window is built while that pointer is still
    // null, and abrir sets it later, in one test twice. A copied pointer would stay null.
    explicit JanelaGravadora(CVelBarCadastro *&bar)
        : m_bar(bar)
    { }
    void OnAddNewClick() override { eventos << QStringLiteral("OnAddNewClick"); }
    // With recusar set it shows its own message and then cancels, so a test can tell this box from
    // the bar's save question and see that the edit stays open.
    void BeforeUpdate(bool &cancelar) override
    {
        eventos << QStringLiteral("BeforeUpdate");
        if (recusar) {
            modGlobal::CaixaMensagem().Mostrar({ QStringLiteral("recusado"), 16, {}, {}, -1 });
            cancelar = true;
        }
    }
    // Only the columns in valores are put into the bar's row; a column left out of the map keeps
    // what the row held, as if the operator had not touched it.
    void Update() override
    {
        eventos << QStringLiteral("Update");
        for (auto i = valores.cbegin(); i != valores.cend(); ++i)
            m_bar->DefinirCampo(i.key(), i.value());
    }
    // Writes through the connection in contexto, under the parent's key, so the child belongs to
    // the same save as its parent. The error returned here is what makes the bar undo both.
    ErroBanco GravarDependentes(ContextoGravacao &contexto) override
    {
        eventos << QStringLiteral("GravarDependentes");
        if (!filhoRecusado)
            return {};
        // A child row the database refuses: its required columns are missing.
        return contexto.conexao
            .executar(QStringLiteral("INSERT INTO Departamentos (COD_EMPRESA) VALUES (?)"),
                { contexto.chave })
            .erro;
    }
    // Leaving tratado false hands the error back to the bar, which then shows its own box.
    void OnUpdateError(const ErroCadastro &erro, bool &tratado) override
    {
        eventos << QStringLiteral("OnUpdateError");
        ultimoErro = erro;
        tratado = tratar;
    }
    void AfterUpdate() override { eventos << QStringLiteral("AfterUpdate"); }
    // The mode becomes part of the entry, so a test can tell how the edit ended: No to the save
    // question gives OnCancelEdit(1).
    void OnCancelEdit(int modo) override
    {
        eventos << QStringLiteral("OnCancelEdit(%1)").arg(modo);
    }
    // Keeps the row as it was before the delete, since afterwards the bar has moved to another
    // one. cancelar is not touched, so the deletion goes on.
    void BeforeDelete(const QVariantMap &linha, bool &cancelar) override
    {
        Q_UNUSED(cancelar);
        eventos << QStringLiteral("BeforeDelete");
        linhaExcluida = linha;
    }
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override
    {
        eventos << QStringLiteral("OnDeleteError");
        ultimoErro = erro;
        tratado = tratar;
    }
    void AfterDelete() override { eventos << QStringLiteral("AfterDelete"); }
    void Clear() override { eventos << QStringLiteral("Clear"); }
    // Any test that shows a row therefore also tries the bar's guard: if EditarRegistro took
    // effect during a read, the bar would be editing as soon as it opened.
    void Read() override
    {
        eventos << QStringLiteral("Read");
        // A change handler that tries to start an edit while the row is shown.
        m_bar->EditarRegistro();
    }
    void Editando() override { eventos << QStringLiteral("Editando"); }

    QStringList eventos;
    // Stays as set until a test replaces it, so a later save offers the same values again.
    QVariantMap valores;
    // The three switches start false: the save is accepted, no child row is tried, and errors are
    // left to the bar.
    bool recusar = false;
    bool filhoRecusado = false;
    bool tratar = false;
    ErroCadastro ultimoErro;
    QVariantMap linhaExcluida;

private:
    CVelBarCadastro *&m_bar;
};

// The search tools go together: in the cases below they are on whenever the bar is not editing,
// read-only or not.
const QSet<F> Procura { F::ModoProcura, F::CampoProcura, F::TextoProcura, F::Procurar };
// Which of these are on depends on the position: Proximo and Ultimo at the first of several rows,
// Primeiro and Anterior at the last, all four in between.
const QSet<F> Navegacao { F::Primeiro, F::Anterior, F::Proximo, F::Ultimo };

// FerramentasHabilitadas works from the state alone, so this test needs neither a bar nor a
// database.
TEST(EstadoBarra, TheToolsOfEveryStateOfTheBar)
{
    struct Caso
    {
        const char *nome;
        // The cases show the order of the five flags: editing, read-only, no record, at the first
        // row, at the last row. A single record sets both of the last two, which leaves navigation
        // nowhere to go.
        EstadoBarra estado;
        QSet<F> esperadas;
    };
    // Exit is in every expected set, even during an edit.
    const QSet<F> sair { F::Sair };
    const QList<Caso> casos {
        { "no record", { false, false, true, false, false }, sair + Procura + QSet<F> { F::Novo } },
        { "no record, read-only", { false, true, true, false, false }, sair + Procura },
        { "one record", { false, false, false, true, true },
            sair + Procura + QSet<F> { F::Novo, F::Excluir, F::Editar } },
        { "first of several", { false, false, false, true, false },
            sair + Procura + QSet<F> { F::Novo, F::Excluir, F::Editar, F::Proximo, F::Ultimo } },
        { "last of several", { false, false, false, false, true },
            sair + Procura + QSet<F> { F::Novo, F::Excluir, F::Editar, F::Primeiro, F::Anterior } },
        { "middle, read-only", { false, true, false, false, false }, sair + Procura + Navegacao },
        { "editing", { true, false, false, false, false }, { F::Salvar, F::Cancelar, F::Sair } },
        { "editing, read-only", { true, true, true, false, false }, { F::Cancelar, F::Sair } },
    };
    for (const auto &c : casos)
        EXPECT_EQ(FerramentasHabilitadas(c.estado), c.esperadas) << c.nome;
}

// The boxes are answered by roteiro: respostas holds the answers, used in order, and pedidos
// records what was asked. With no answer queued, the save, delete and cancel questions in these
// tests are answered so that the action goes ahead.
class BarraCadastro : public teste::TesteJanela
{
protected:
    // The renaming table with these pairs, in this order.
    void pares(const QList<QPair<QString, QString>> &lista)
    {
        // One insert per pair, so the generated Codigo rises in list order. The search test counts
        // on it: its twelfth pair, j, must get the key 12.
        for (const auto &p : lista)
            exec(QStringLiteral("INSERT INTO Renomear (De, Para) VALUES (?, ?)"),
                { p.first, p.second });
    }

    // The bar knows no window before DefinirFormulario, so the first Read or Clear can only be
    // logged from that call on.
    void abrir(const DescricaoCadastro &d = { QStringLiteral("Renomear"), QStringLiteral("Codigo"),
                   QStringLiteral("Codigo"), { QStringLiteral("De"), QStringLiteral("Para") } })
    {
        barra = new CVelBarCadastro(conexao(), d);
        // On a second abrir in the same test this destroys the earlier bar; barra, and through it
        // the window, already points at the new one.
        dono.reset(barra);
        barra->DefinirFormulario(&janela);
        // Set whatever the description is, so boxes carry the title Renomear even when the
        // register is Empresas.
        barra->strMessageBoxTitle = QStringLiteral("Renomear");
        ASSERT_TRUE(barra->Tabela().ok());
    }

    // Reads the bar's current row rather than a widget, which is enough to tell which record is
    // shown.
    QString mostrado(const QString &coluna = QStringLiteral("De")) const
    {
        return barra->Campo(coluna).toString();
    }

    // A plain pointer beside its owner, because the window needs a CVelBarCadastro * it can refer
    // to. It is declared before janela, which binds to it.
    CVelBarCadastro *barra = nullptr;
    std::unique_ptr<CVelBarCadastro> dono;
    JanelaGravadora janela { barra };
};

TEST_P(BarraCadastro, AnEmptyTableIsClearedAndOffersOnlyNewSearchAndExit)
{
    abrir();
    EXPECT_EQ(janela.eventos, QStringList { QStringLiteral("Clear") });
    EXPECT_EQ(barra->Habilitadas(), (QSet<F> { F::Novo, F::Sair } + Procura));

    // On an empty table Novo is the one enabled tool that could change data, so it is the one
    // read-only must take away.
    barra->SomenteConsulta(true);
    EXPECT_FALSE(barra->Habilitada(F::Novo));
    // Read-only holds whatever triggers the tool.
    barra->Clicar(F::Novo);
    EXPECT_FALSE(barra->Editando());
    EXPECT_EQ(barra->Habilitadas(), (QSet<F> { F::Sair } + Procura));
}

TEST_P(BarraCadastro, OneRecordReachesBothEndsAndNoEditStartsWhileItIsRead)
{
    pares({ { QStringLiteral("a"), QStringLiteral("b") } });
    abrir();
    EXPECT_EQ(janela.eventos, QStringList { QStringLiteral("Read") });
    // Read has just called EditarRegistro, so false here means the bar ignored the call.
    EXPECT_FALSE(barra->Editando());
    for (F f : Navegacao)
        EXPECT_FALSE(barra->Habilitada(f)) << NomeFerramenta(f).toStdString();
    // The block lasts only as long as the read: afterwards the same record can be edited.
    EXPECT_TRUE(barra->Habilitada(F::Editar));
    EXPECT_EQ(mostrado(), QStringLiteral("a"));
}

TEST_P(BarraCadastro, NewClearsBeforeItsEventAndASaveStoresTheRow)
{
    abrir();
    janela.eventos.clear();
    // Clear has to come first: anything the window filled in during OnAddNewClick would otherwise
    // be wiped again.
    barra->Clicar(F::Novo);
    EXPECT_EQ(
        janela.eventos, (QStringList { QStringLiteral("Clear"), QStringLiteral("OnAddNewClick") }));
    EXPECT_EQ(barra->Habilitadas(), (QSet<F> { F::Salvar, F::Cancelar, F::Sair }));

    janela.eventos.clear();
    janela.valores = { { QStringLiteral("De"), QStringLiteral("casa") },
        { QStringLiteral("Para"), QStringLiteral("lar") } };
    barra->Clicar(F::Salvar);
    EXPECT_EQ(janela.eventos,
        (QStringList { QStringLiteral("BeforeUpdate"), QStringLiteral("Update"),
            QStringLiteral("GravarDependentes"), QStringLiteral("AfterUpdate") }));
    // The whole list is compared, so a save that succeeds asks its one question, text 7807, and
    // shows nothing after it.
    EXPECT_EQ(roteiro->textos(), QStringList { modInternacional::CarregarTexto(7807) });
    EXPECT_EQ(roteiro->pedidos.first().titulo, QStringLiteral("Renomear"));
    EXPECT_FALSE(barra->Editando());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Renomear WHERE De = ? AND Para = ?"),
                  { QStringLiteral("casa"), QStringLiteral("lar") }),
        1);
    // The row shown is the stored one, with the key the database gave it.
    EXPECT_EQ(barra->Campo(QStringLiteral("Codigo")).toLongLong(),
        contar(QStringLiteral("SELECT Codigo FROM Renomear")));

    // A change of the stored row.
    barra->Clicar(F::Editar);
    // Only Para is given this time; the count below also looks for casa, so it fails if the save
    // loses the untouched De.
    janela.valores = { { QStringLiteral("Para"), QStringLiteral("moradia") } };
    barra->Clicar(F::Salvar);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Renomear WHERE De = ? AND Para = ?"),
                  { QStringLiteral("casa"), QStringLiteral("moradia") }),
        1);
    EXPECT_EQ(mostrado(QStringLiteral("Para")), QStringLiteral("moradia"));
}

TEST_P(BarraCadastro, TheValidationMessageComesFirstAndNoToTheSaveQuestionDiscards)
{
    pares({ { QStringLiteral("a"), QStringLiteral("b") } });
    abrir();
    barra->Clicar(F::Editar);
    // BeforeUpdate runs ahead of the save question, so the refusal must be the only box shown and
    // the operator is not asked about a save that cannot happen.
    janela.recusar = true;
    barra->Clicar(F::Salvar);
    EXPECT_EQ(roteiro->textos(), QStringList { QStringLiteral("recusado") });
    EXPECT_TRUE(barra->Editando());

    janela.recusar = false;
    janela.eventos.clear();
    roteiro->respostas = { modGlobal::vbNo };
    janela.valores = { { QStringLiteral("De"), QStringLiteral("outra") } };
    barra->Clicar(F::Salvar);
    // No discards without the cancel question.
    EXPECT_EQ(roteiro->textos(),
        (QStringList { QStringLiteral("recusado"), modInternacional::CarregarTexto(7807) }));
    // Update is missing from the list: the new value never reaches the row, and the stored one is
    // read again, which is why De still shows a.
    EXPECT_EQ(janela.eventos,
        (QStringList { QStringLiteral("BeforeUpdate"), QStringLiteral("OnCancelEdit(1)"),
            QStringLiteral("Read") }));
    EXPECT_FALSE(barra->Editando());
    EXPECT_EQ(mostrado(), QStringLiteral("a"));

    // Cancel to the save question keeps the edit; the cancel tool asks.
    barra->Clicar(F::Editar);
    // Used in order: vbCancel answers the save question and vbNo the cancel question. The last
    // click on Cancelar finds no answer queued, and the edit is dropped.
    roteiro->respostas = { modGlobal::vbCancel, modGlobal::vbNo };
    barra->Clicar(F::Salvar);
    EXPECT_TRUE(barra->Editando());
    barra->Clicar(F::Cancelar);
    EXPECT_EQ(roteiro->textos().last(), modInternacional::CarregarTexto(7808));
    EXPECT_TRUE(barra->Editando());
    barra->Clicar(F::Cancelar);
    EXPECT_FALSE(barra->Editando());
}

TEST_P(BarraCadastro, ASaveWritesOnlyTheOperatorsChangesAndRefusesOneAnotherStationMade)
{
    pares({ { QStringLiteral("a"), QStringLiteral("b") } });
    abrir();
    // A second connection to the same database plays the other station, so its updates reach the
    // table without the bar being told.
    platform::database::Conexao outraEstacao;
    ASSERT_TRUE(outraEstacao.abrir(m_banco->parametros()).ok());
    // The update has no WHERE because the table holds a single row in this test.
    const auto outra = [&](const QString &coluna, const QString &valor) {
        ASSERT_TRUE(
            outraEstacao
                .executar(QStringLiteral("UPDATE Renomear SET %1 = ?").arg(coluna), { valor })
                .erro.ok());
    };
    // Reads the table and not the bar, so that what is stored and what is shown can be checked
    // separately.
    const auto armazenado = [&](const QString &coluna) {
        return valor(QStringLiteral("SELECT %1 FROM Renomear").arg(coluna)).toString();
    };

    // The other station's change to a column the operator left stands.
    barra->Clicar(F::Editar);
    // Para goes from b to x after the edit began, while the operator changes only De, from a to c.
    // A save that wrote the whole row would put b back.
    outra(QStringLiteral("Para"), QStringLiteral("x"));
    janela.valores = { { QStringLiteral("De"), QStringLiteral("c") } };
    barra->Clicar(F::Salvar);
    EXPECT_FALSE(barra->Editando());
    EXPECT_EQ(armazenado(QStringLiteral("De")), QStringLiteral("c"));
    EXPECT_EQ(armazenado(QStringLiteral("Para")), QStringLiteral("x"));
    EXPECT_EQ(mostrado(QStringLiteral("Para")), QStringLiteral("x"));

    // A column both changed: the save is refused, said, and the stored row
    // is shown.
    barra->Clicar(F::Editar);
    outra(QStringLiteral("De"), QStringLiteral("d"));
    // De was c when this edit began, is d in the table by now, and should become e: the stored
    // value is no longer the one the edit started from, so the save is refused.
    janela.valores = { { QStringLiteral("De"), QStringLiteral("e") } };
    // Emptied so that the list below holds only the two boxes of this save.
    roteiro->pedidos.clear();
    barra->Clicar(F::Salvar);
    EXPECT_EQ(roteiro->textos(),
        (QStringList { modInternacional::CarregarTexto(7807),
            modInternacional::CarregarTexto(TextoAlteradoPorOutraEstacao) }));
    EXPECT_FALSE(barra->Editando());
    EXPECT_EQ(armazenado(QStringLiteral("De")), QStringLiteral("d"));
    EXPECT_EQ(mostrado(), QStringLiteral("d"));

    // Saved again from the row read anew, the change is stored.
    barra->Clicar(F::Editar);
    // valores still holds e, and the refused save left the bar on the row as stored, with d. The
    // edit now starts from d, so nothing conflicts.
    barra->Clicar(F::Salvar);
    EXPECT_EQ(armazenado(QStringLiteral("De")), QStringLiteral("e"));
}

TEST_P(BarraCadastro, ARefusedChildRowRollsTheWholeSaveBackAndKeepsTheEdit)
{
    abrir({ QStringLiteral("Empresas"), QStringLiteral("COD_EMPRESA"),
        QStringLiteral("COD_EMPRESA"), { QStringLiteral("Descricao") } });
    barra->Clicar(F::Novo);
    janela.valores = { { QStringLiteral("Descricao"), QStringLiteral("Vestrel") } };
    janela.filhoRecusado = true;
    janela.eventos.clear();
    barra->Clicar(F::Salvar);
    // OnUpdateError stands where AfterUpdate would be: a failed save ends with one and not the
    // other.
    EXPECT_EQ(janela.eventos,
        (QStringList { QStringLiteral("BeforeUpdate"), QStringLiteral("Update"),
            QStringLiteral("GravarDependentes"), QStringLiteral("OnUpdateError") }));
    EXPECT_TRUE(barra->Editando());
    EXPECT_EQ(janela.ultimoErro.numero, ErroIntegridade);
    // The child insert used the new company's key, so the parent had been written by then; finding
    // no company shows that it was undone as well.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")), 0);
    // Unhandled, the bar shows its own error box.
    EXPECT_TRUE(roteiro->textos().last().startsWith(modInternacional::CarregarTexto(7801)));
    // The engine's words below it, and no error code the operator could do
    // nothing with.
    EXPECT_TRUE(roteiro->textos().last().contains(QStringLiteral("\r\n\r\n")));
    EXPECT_FALSE(roteiro->textos().last().contains(QStringLiteral("0x")));

    // The edit goes on and a second try stores both rows.
    janela.filhoRecusado = false;
    // With the switch off GravarDependentes reports no error and inserts nothing itself. One
    // company afterwards also shows that the first try left no second row.
    barra->Clicar(F::Salvar);
    EXPECT_FALSE(barra->Editando());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")), 1);
}

TEST_P(BarraCadastro, ADeleteStillReferencedIsRefusedWithTheReferencingTable)
{
    exec(QStringLiteral("INSERT INTO Empresas (Descricao) VALUES ('A')"));
    exec(QStringLiteral("INSERT INTO Empresas (Descricao) VALUES ('B')"));
    // The key is generated by the database, so it is looked up and not assumed.
    const auto codA
        = contar(QStringLiteral("SELECT COD_EMPRESA FROM Empresas WHERE Descricao = 'A'"));
    exec(QStringLiteral("INSERT INTO Departamentos (COD_EMPRESA, Descricao) VALUES (?, 'D')"),
        { codA });
    abrir({ QStringLiteral("Empresas"), QStringLiteral("COD_EMPRESA"),
        QStringLiteral("COD_EMPRESA"), { QStringLiteral("Descricao") } });
    // The window claims the error as handled; the test then reads the details from ultimoErro
    // instead of from a box.
    janela.tratar = true;
    barra->Clicar(F::Excluir);
    EXPECT_TRUE(janela.eventos.contains(QStringLiteral("OnDeleteError")));
    EXPECT_EQ(janela.ultimoErro.tabelaReferente, QStringLiteral("Departamentos"));
    EXPECT_EQ(janela.ultimoErro.erro.tipo, platform::database::TipoErro::ChaveEstrangeira);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")), 2);
    // A refused delete does not move the bar: it still shows A, the row it tried to delete.
    EXPECT_EQ(mostrado(QStringLiteral("Descricao")), QStringLiteral("A"));
}

TEST_P(BarraCadastro, DeletingTheFirstShowsTheNewFirstAndTheLastLeavesAnEmptyForm)
{
    pares({ { QStringLiteral("a"), QStringLiteral("1") },
        { QStringLiteral("b"), QStringLiteral("2") } });
    abrir();
    janela.eventos.clear();
    barra->Clicar(F::Excluir);
    EXPECT_EQ(roteiro->textos(), QStringList { modInternacional::CarregarTexto(7809) });
    // A delete cannot be undone: No is the answer Enter gives.
    EXPECT_EQ(roteiro->pedidos.first().botoes & 0x300, modGlobal::vbDefaultButton2);
    // The inner lookup is a fallback for an engine that returns the column name in lower case, as
    // de.
    EXPECT_EQ(janela.linhaExcluida.value(
                  QStringLiteral("De"), janela.linhaExcluida.value(QStringLiteral("de"))),
        QStringLiteral("a"));
    // Read comes before AfterDelete, so the next row is already in place when the window hears
    // that the deletion is done.
    EXPECT_EQ(janela.eventos,
        (QStringList { QStringLiteral("BeforeDelete"), QStringLiteral("Read"),
            QStringLiteral("AfterDelete") }));
    EXPECT_EQ(mostrado(), QStringLiteral("b"));

    // No to the question deletes nothing.
    roteiro->respostas = { modGlobal::vbNo };
    barra->Clicar(F::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Renomear")), 1);

    janela.eventos.clear();
    barra->Clicar(F::Excluir);
    // With no row left to move to, Clear takes the place that Read had in the first deletion.
    EXPECT_EQ(janela.eventos,
        (QStringList { QStringLiteral("BeforeDelete"), QStringLiteral("Clear"),
            QStringLiteral("AfterDelete") }));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Renomear")), 0);
    EXPECT_EQ(barra->Habilitadas(), (QSet<F> { F::Novo, F::Sair } + Procura));
}

TEST_P(BarraCadastro, SearchMatchesNumbersByValueTextsByContentAndDoesNotWrap)
{
    // Built so that 12 means different things by column: as a key it is row j alone, as text it
    // occurs inside x12 and a12b.
    pares({ { QStringLiteral("x12"), QStringLiteral("1") },
        { QStringLiteral("y"), QStringLiteral("2") }, { QStringLiteral("z"), QStringLiteral("3") },
        { QStringLiteral("a12b"), QStringLiteral("4") },
        { QStringLiteral("c"), QStringLiteral("5") }, { QStringLiteral("d"), QStringLiteral("6") },
        { QStringLiteral("e"), QStringLiteral("7") }, { QStringLiteral("f"), QStringLiteral("8") },
        { QStringLiteral("g"), QStringLiteral("9") }, { QStringLiteral("h"), QStringLiteral("10") },
        { QStringLiteral("i"), QStringLiteral("11") },
        { QStringLiteral("j"), QStringLiteral("12") } });
    abrir();
    // The first column added is the one searched until another is selected, so the first search
    // runs on Codigo and index 1 is De.
    barra->AdicionaProcura(QStringLiteral("Codigo"), QStringLiteral("Código"));
    barra->AdicionaProcura(QStringLiteral("De"), QStringLiteral("Palavra"));
    const auto naoEncontrado = modInternacional::CarregarTexto(7810);

    // The integer key: the value 12 only.
    barra->DefinirTextoProcura(QStringLiteral("12"));
    barra->Clicar(F::Procurar);
    EXPECT_EQ(mostrado(), QStringLiteral("j"));

    // The text column: every value holding "12", one after the other.
    barra->SelecionarProcura(1);
    // The bar stands on j, the last row, yet the match is x12 in the first: choosing another
    // column starts the search from the top.
    barra->Clicar(F::Procurar);
    EXPECT_EQ(mostrado(), QStringLiteral("x12"));
    barra->Clicar(F::Procurar);
    EXPECT_EQ(mostrado(), QStringLiteral("a12b"));
    janela.eventos.clear();
    barra->Clicar(F::Procurar);
    EXPECT_EQ(roteiro->textos(), QStringList { naoEncontrado });
    // This box takes its title from text 1, not from strMessageBoxTitle.
    EXPECT_EQ(roteiro->pedidos.last().titulo, modInternacional::CarregarTexto(1));
    // It stays on the last match, without showing it again.
    EXPECT_EQ(mostrado(), QStringLiteral("a12b"));
    EXPECT_FALSE(janela.eventos.contains(QStringLiteral("Read")));
    // One more try must not wrap round to x12 either.
    barra->Clicar(F::Procurar);
    EXPECT_EQ(mostrado(), QStringLiteral("a12b"));

    // A navigation tool starts the search again from the first row.
    barra->Clicar(F::Ultimo);
    // Ultimo moved to j, the last row. Going on from there would find nothing, so reaching x12
    // proves the restart.
    barra->Clicar(F::Procurar);
    EXPECT_EQ(mostrado(), QStringLiteral("x12"));

    // Typed SQL is only text to look for.
    barra->DefinirTextoProcura(QStringLiteral("' OR 1=1 --"));
    // Run as a condition, OR 1=1 would match a row; the not-found box shows that it was compared
    // as plain text.
    barra->Clicar(F::Procurar);
    EXPECT_EQ(roteiro->textos().last(), naoEncontrado);
    EXPECT_EQ(mostrado(), QStringLiteral("x12"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Renomear")), 12);
}

TEST_P(BarraCadastro, AFilterNarrowsTheRowsAndAnEmptyTextRemovesIt)
{
    pares({ { QStringLiteral("casa"), QStringLiteral("1") },
        { QStringLiteral("carro"), QStringLiteral("2") },
        { QStringLiteral("bola"), QStringLiteral("3") } });
    abrir();
    barra->AdicionaProcura(QStringLiteral("De"), QStringLiteral("Palavra"));
    // The same tool switches between search and filter mode; the last lines of this test switch it
    // back.
    barra->Clicar(F::ModoProcura);
    ASSERT_TRUE(barra->ModoFiltro());
    barra->DefinirTextoProcura(QStringLiteral("ca"));
    barra->Clicar(F::Procurar);
    // casa and carro contain ca, bola does not. Ultimo then has to stop at carro, the last row of
    // the filter and not of the table.
    EXPECT_EQ(barra->Registros().contagem(), 2);
    barra->Clicar(F::Ultimo);
    EXPECT_EQ(mostrado(), QStringLiteral("carro"));

    barra->DefinirTextoProcura(QStringLiteral("zz"));
    janela.eventos.clear();
    barra->Clicar(F::Procurar);
    // A filter without matches is shown like an empty table: Clear, and no Read.
    EXPECT_EQ(janela.eventos, QStringList { QStringLiteral("Clear") });

    barra->DefinirTextoProcura(QString());
    // An empty text lifts the filter but leaves the mode on; only the tool itself ends it, below.
    barra->Clicar(F::Procurar);
    EXPECT_EQ(barra->Registros().contagem(), 3);
    barra->Clicar(F::ModoProcura);
    EXPECT_FALSE(barra->ModoFiltro());
}

// GoogleTest runs TEST_P bodies only for a suite that has been instantiated.
PORTARIS_AMBOS_MOTORES(BarraCadastro);

// A register of companies whose deletion level 5 may not do, and whose
// changes are audited into a list (or refused, as the test says).
class BarraPoliticaAuditoria : public BarraCadastro
{
protected:
    // The callbacks capture this and look at ligada and aceitar when called, so a test can change
    // either after abrir. They must not be called once the fixture is gone.
    DescricaoCadastro empresas()
    {
        DescricaoCadastro d { QStringLiteral("Empresas"), QStringLiteral("COD_EMPRESA"),
            QStringLiteral("COD_EMPRESA"), { QStringLiteral("Descricao") } };
        // Applies to the listed levels only: level 5 gets text 1007 in place of the deletion,
        // while level 1 may delete.
        d.politica.niveisSemExclusao = { 5 };
        d.politica.mensagemSemExclusao = 1007;
        d.auditoria.ligada = [this] {
            return ligada;
        };
        // Returning false says that the entry could not be written, and the bar then takes the
        // change back.
        d.auditoria.registrar = [this](const QString &tipo, const QString &texto) {
            if (!aceitar)
                return false;
            entradas << tipo + QLatin1Char('|') + texto;
            return true;
        };
        d.auditoria.tipo = QStringLiteral("EMPRESA");
        // Receives the row as stored, generated key included; a company Vestrel with key 1 gives
        // INC/ALT 1:Vestrel.
        d.auditoria.textoGravacao = [](const QVariantMap &l) -> QString {
            return QStringLiteral("INC/ALT %1:%2")
                .arg(ConjuntoRegistros::valor(l, QStringLiteral("COD_EMPRESA")).toString(),
                    ConjuntoRegistros::valor(l, QStringLiteral("Descricao")).toString());
        };
        d.auditoria.textoExclusao = [](const QVariantMap &l) -> QString {
            return QStringLiteral("DEL ")
                + ConjuntoRegistros::valor(l, QStringLiteral("Descricao")).toString();
        };
        return d;
    }

    // If the save fails, the bar stays in the edit, so the caller has to cancel it before calling
    // this again.
    void nova(const QString &descricao)
    {
        barra->Clicar(F::Novo);
        janela.valores = { { QStringLiteral("Descricao"), descricao } };
        barra->Clicar(F::Salvar);
    }

    qint64 empresasGravadas() { return contar(QStringLiteral("SELECT COUNT(*) FROM Empresas")); }

    // Three states: true audits, false lets the change through without an entry, and an empty
    // value means the switch could not be read, which makes the change fail.
    std::optional<bool> ligada = true;
    bool aceitar = true;
    QStringList entradas;
};

TEST_P(BarraPoliticaAuditoria, ReadOnlyLevelsAndRefusedDeletionHoldForEveryTrigger)
{
    exec(QStringLiteral("INSERT INTO Empresas (Descricao) VALUES ('A')"));
    abrir(empresas());
    // Level 4 makes the bar read-only, so the clicks on Novo and Excluir below must do nothing
    // although they bypass the disabled buttons.
    barra->DefinirNivelOperador(4);
    EXPECT_TRUE(barra->SomenteConsulta());
    barra->Clicar(F::Novo);
    barra->Clicar(F::Excluir);
    EXPECT_FALSE(barra->Editando());
    EXPECT_EQ(empresasGravadas(), 1);

    // Level 5 is asked first, then refused, and the window never hears of it.
    abrir(empresas());
    barra->DefinirNivelOperador(5);
    EXPECT_TRUE(barra->Habilitada(F::Excluir));
    janela.eventos.clear();
    barra->Clicar(F::Excluir);
    // This is everything asked since the test began, so it also shows that the clicks made at
    // level 4 opened no box.
    EXPECT_EQ(roteiro->textos(),
        (QStringList {
            modInternacional::CarregarTexto(7809), modInternacional::CarregarTexto(1007) }));
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical);
    EXPECT_EQ(roteiro->pedidos.last().titulo, QStringLiteral("Renomear"));
    EXPECT_FALSE(janela.eventos.contains(QStringLiteral("BeforeDelete")));
    EXPECT_EQ(empresasGravadas(), 1);
    EXPECT_TRUE(entradas.isEmpty());

    // Another level deletes, and the entry follows the delete.
    barra->DefinirNivelOperador(1);
    barra->Clicar(F::Excluir);
    EXPECT_EQ(empresasGravadas(), 0);
    EXPECT_EQ(entradas, QStringList { QStringLiteral("EMPRESA|DEL A") });
}

TEST_P(BarraPoliticaAuditoria, AnEntryIsWrittenOnlyForAChangeThatWasStored)
{
    abrir(empresas());
    nova(QStringLiteral("Vestrel"));
    const auto cod = contar(QStringLiteral("SELECT COD_EMPRESA FROM Empresas"));
    // The entry knows the key the database gave the new row.
    EXPECT_EQ(entradas, QStringList { QStringLiteral("EMPRESA|INC/ALT %1:Vestrel").arg(cod) });

    // A save rolled back by a refused child row leaves no entry.
    entradas.clear();
    // entradas is a plain list that no rollback empties, so finding it empty means registrar was
    // not called before the child row failed.
    janela.filhoRecusado = true;
    nova(QStringLiteral("Outra"));
    EXPECT_TRUE(barra->Editando());
    EXPECT_TRUE(entradas.isEmpty());
    janela.filhoRecusado = false;
    // Yes to the cancel question drops the failed edit, so the next nova starts from a bar at
    // rest.
    roteiro->respostas = { modGlobal::vbYes };
    barra->Clicar(F::Cancelar);

    // An entry that cannot be written, or a switch that cannot be read,
    // takes the change back with it: nothing changes unaudited.
    for (int caso = 0; caso < 2; ++caso) {
        // Case 0 has a switch that cannot be read and a trail that would accept; case 1 has the
        // switch on and a trail that refuses.
        aceitar = caso == 0;
        ligada = caso == 0 ? std::nullopt : std::optional<bool>(true);
        roteiro->pedidos.clear();
        nova(QStringLiteral("Sem trilha"));
        EXPECT_TRUE(barra->Editando()) << caso;
        // The one company is Vestrel: neither Outra nor Sem trilha was kept.
        EXPECT_EQ(empresasGravadas(), 1) << caso;
        EXPECT_TRUE(roteiro->textos().last().startsWith(modInternacional::CarregarTexto(7801)))
            << caso;
        roteiro->respostas = { modGlobal::vbYes };
        barra->Clicar(F::Cancelar);
    }
    // The loop ends with aceitar false; it is restored so that the last step depends on ligada
    // alone.
    aceitar = true;

    // With the area's switch off nothing is written, and the change is.
    ligada = false;
    nova(QStringLiteral("Calada"));
    // Vestrel and Calada.
    EXPECT_EQ(empresasGravadas(), 2);
    EXPECT_TRUE(entradas.isEmpty());
}

// To GoogleTest the derived fixture is a suite of its own, so it needs its own instantiation; the
// tests of BarraCadastro are not repeated for it.
PORTARIS_AMBOS_MOTORES(BarraPoliticaAuditoria);

} // namespace
