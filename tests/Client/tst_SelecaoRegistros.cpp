// The record picker without a window: the statements its modes build, its
// searches on both engines, and the dialog's rules and results driven
// through a scripted dialog.
#include "AmbienteCliente.h"

#include "CFormSelecaoRegistros.h"
#include "EsquemaAtual.h"
#include "FormularioSelecaoRegistro.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using namespace Qt::Literals::StringLiterals;
using platform::database::Motor;
using Resposta = CSRFormaSelecao::Resposta;
using Form = FormularioSelecaoRegistro;

// A dialog that plays a script on the window's model: the operator's steps,
// then whatever the script leaves (OK through Confirmar, or nothing, which
// is a cancel).
class JanelaRoteiro : public IJanelaSelecaoRegistro
{
public:
    using Roteiro = std::function<void(Form &)>;
    explicit JanelaRoteiro(Roteiro roteiro)
        : m_roteiro(std::move(roteiro))
    { }
    // Show reaches this call, and the whole script runs inside it. The form lives on the stack and
    // is gone on return, so what a test checks after Show must come from the picker or from
    // variables the script captured.
    void Mostrar(CFormSelecaoRegistros &dono, bool modal) override
    {
        EXPECT_TRUE(modal);
        Form form(dono);
        // The 45 seconds are there to be dropped: the period is expected to open at 10:30 exactly,
        // which a time already on the minute could not show.
        form.Iniciar(QDateTime(QDate(2026, 5, 4), QTime(10, 30, 45)));
        m_roteiro(form);
    }

private:
    Roteiro m_roteiro;
};

// Gives a picker with no connection and no modes. A test that searches must call Create first, and
// the fixture's novo does that and adds two modes.
std::unique_ptr<CFormSelecaoRegistros> seletor(JanelaRoteiro::Roteiro roteiro)
{
    return std::make_unique<CFormSelecaoRegistros>(
        std::make_unique<JanelaRoteiro>(std::move(roteiro)));
}

TEST(CSRFormaSelecao, BuildsBoundStatementsOnlyForValuesTheColumnCanHold)
{
    struct Caso
    {
        const char *nome;
        const char *tabela;
        const char *chave;
        const char *procura;
        QString texto;
        QString sql; // empty: nothing to run
        QVariant valor;
    };
    // The key comes first and the shown text second, the order in which procurar reads the
    // columns. Sorting by the key after the name gives equal names a fixed order, so key 1 comes
    // before key 6 for the two Ana Souza rows.
    const QString like = QStringLiteral("SELECT DISTINCT COD_PESSOA, Nome FROM Funcionarios "
                                        "WHERE Nome LIKE ? ESCAPE '!' ORDER BY Nome, COD_PESSOA");
    // When the search column is the key itself it is selected twice, so a row still has a key and
    // a text, and one sort column is enough. The comparison is by equality, not by part.
    const QString igual = QStringLiteral("SELECT DISTINCT COD_PESSOA, COD_PESSOA FROM "
                                         "Funcionarios WHERE COD_PESSOA = ? ORDER BY COD_PESSOA");
    // In a text search each %, _ and ! of the typed text gets a ! before it, and the whole is then
    // put between two %: 5%_a! becomes %5!%!_a!!%. A quote needs no such change because the text
    // travels as a bound value.
    const QList<Caso> casos {
        { "a name part", "Funcionarios", "COD_PESSOA", "Nome", u"ana"_s, like, u"%ana%"_s },
        { "wildcards and the escape stand for themselves", "Funcionarios", "COD_PESSOA", "Nome",
            u"5%_a!"_s, like, u"%5!%!_a!!%"_s },
        { "a quote is only a value", "Funcionarios", "COD_PESSOA", "Nome", u"O'Brien', 1=1 --"_s,
            like, u"%O'Brien', 1=1 --%"_s },
        { "names as the schema spells them", "funcionarios", "cod_pessoa", "NOME", u"x"_s, like,
            u"%x%"_s },
        { "a number", "Funcionarios", "COD_PESSOA", "COD_PESSOA", u"12"_s, igual, qlonglong(12) },
        { "a negative number", "Funcionarios", "COD_PESSOA", "COD_PESSOA", u"-3"_s, igual,
            qlonglong(-3) },
        { "a whole number written with a point", "Funcionarios", "COD_PESSOA", "COD_PESSOA",
            u"12.0"_s, igual, qlonglong(12) },
        { "SQL after a number", "Funcionarios", "COD_PESSOA", "COD_PESSOA", u"12 OR 1=1"_s, {},
            {} },
        { "a fraction for whole numbers", "Funcionarios", "COD_PESSOA", "COD_PESSOA", u"12.5"_s, {},
            {} },
        { "a number beyond 64 bits", "Funcionarios", "COD_PESSOA", "COD_PESSOA", u"1e300"_s, {},
            {} },
        { "a date column", "CartoesProvisorios", "NumeroCartao", "Inicio", u"2026"_s, {}, {} },
        { "a search column not in the table", "Funcionarios", "COD_PESSOA", "Apelido", u"a"_s, {},
            {} },
        { "a key column not in the table", "Funcionarios", "Codigo", "Nome", u"a"_s, {}, {} },
    };
    // No database is opened here. The statement is built from each engine's schema description
    // alone, and both engines must give the same SQL and the same value.
    for (const Motor motor : { Motor::SQLite, Motor::PostgreSQL }) {
        const auto &esquema = EsquemaAtual::esquema(motor);
        for (const auto &c : casos) {
            const auto *tabela = esquema.tabela(QString::fromLatin1(c.tabela));
            // Fatal, because the table is dereferenced just below. The lower-case "funcionarios"
            // case also needs this lookup to ignore case.
            ASSERT_NE(tabela, nullptr) << c.nome;
            const auto consulta = CSRFormaSelecao::Montar(
                *tabela, QString::fromLatin1(c.chave), QString::fromLatin1(c.procura), c.texto);
            // An empty expected SQL means that Montar must return no statement at all. The case
            // ends here, so its valor is never compared.
            if (c.sql.isEmpty()) {
                EXPECT_FALSE(consulta) << c.nome;
                continue;
            }
            ASSERT_TRUE(consulta) << c.nome;
            EXPECT_EQ(consulta->sql, c.sql) << c.nome;
            EXPECT_EQ(consulta->valor, c.valor) << c.nome;
        }
    }
}

TEST(CFormSelecaoRegistros, CarriesItsDefaultTextsAndRefusesIndexesOutsideThem)
{
    auto s = seletor([](Form &) {});
    EXPECT_EQ(s->Captions(1), QStringLiteral("Seleção de registros"));
    EXPECT_EQ(s->Captions(14), QStringLiteral("&Cancelar"));
    EXPECT_EQ(s->Mensagens(1), QStringLiteral("Nenhum registro encontrado!"));
    EXPECT_EQ(s->Mensagens(5), QStringLiteral("O período informado é inválido!"));
    // Captions hands out a reference, so a caller changes a text by assigning to the call. The
    // next read must give the new text.
    s->Captions(1) = QStringLiteral("Relatório de cartões provisórios");
    EXPECT_EQ(s->Captions(1), QStringLiteral("Relatório de cartões provisórios"));
    // The last texts in use are 14 for captions and 5 for messages, so 15 and 6 are the first
    // indexes past the end. The call with -1 covers the other side.
    EXPECT_THROW(s->Captions(15), std::out_of_range);
    EXPECT_THROW(s->Mensagens(6), std::out_of_range);
    EXPECT_THROW(s->Captions(-1), std::out_of_range);
    EXPECT_EQ(s->TipoResultado(), CFormSelecaoRegistros::ResultadoNenhum);
    EXPECT_TRUE(s->PermiteSelecionarTodos);
    EXPECT_TRUE(s->PeriodoVisivel);
    EXPECT_EQ(s->MaxRegistrosEncontrados, 500);
    EXPECT_EQ(s->MaxRegistrosSelecionados, 10);
}

// Each test runs against a real database of the engine given as its parameter, with the same seven
// people in it. The expected lists in the tests depend on these names and codes.
class SelecaoRegistros : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        // A skip or a fatal failure only leaves the function it happens in, so the base SetUp
        // returns here as usual. Without this check the inserts would run on a setup that did not
        // complete.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The names are chosen for the searches: two equal ones for the order of ties, "ana"
        // inside Mariana, a literal % and _, and a quote. Code 12 contains the digit of code 1,
        // and code 7 is left free.
        const QList<std::pair<int, QString>> pessoas {
            { 1, QStringLiteral("Ana Souza") },
            { 2, QStringLiteral("Mariana Lima") },
            { 3, QStringLiteral("Carlos 100% Silva") },
            { 4, QStringLiteral("João_X") },
            { 5, QStringLiteral("O'Brien") },
            { 6, QStringLiteral("Ana Souza") },
            { 12, QStringLiteral("Bruno") },
        };
        for (const auto &[cod, nome] : pessoas) {
            exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
            exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
                { cod, nome });
        }
    }

    // A picker over the test's connection with the person search's modes.
    std::unique_ptr<CFormSelecaoRegistros> novo(JanelaRoteiro::Roteiro roteiro)
    {
        auto s = seletor(std::move(roteiro));
        s->Create(conexao(), 2);
        // The order of adding sets the mode's index: the dialog starts at 0, the name search, and
        // EscolherModo(1) picks the code search.
        EXPECT_TRUE(s->AdicionarFormaSelecao(QStringLiteral("Funcionário"),
            QStringLiteral("Funcionarios"), QStringLiteral("COD_PESSOA"), QStringLiteral("Nome")));
        EXPECT_TRUE(
            s->AdicionarFormaSelecao(QStringLiteral("Código"), QStringLiteral("Funcionarios"),
                QStringLiteral("COD_PESSOA"), QStringLiteral("COD_PESSOA")));
        return s;
    }

    // What a search of a mode lists: "key=text" per row.
    QStringList procurar(
        CFormSelecaoRegistros &s, const QString &modo, const QString &texto, Resposta esperada)
    {
        const auto r = s.Procurar(modo, texto);
        EXPECT_EQ(r.resposta, esperada)
            << texto.toStdString() << " " << r.erro.mensagem.toStdString();
        QStringList linhas;
        auto rs = s.RegistrosEncontrados();
        for (rs.primeiro(); !rs.eof(); rs.proximo())
            linhas << rs.valor(0).toString() + u'=' + rs.valor(1).toString();
        return linhas;
    }
};

TEST_P(SelecaoRegistros, TextSearchesFindPartsWithoutCaseAndNumbersOnlyByValue)
{
    auto s = novo([](Form &) {});
    const QString nome = QStringLiteral("Funcionário");
    const QString codigo = QStringLiteral("Código");
    EXPECT_EQ(procurar(*s, nome, QStringLiteral("ANA"), Resposta::Encontrou),
        (QStringList { QStringLiteral("1=Ana Souza"), QStringLiteral("6=Ana Souza"),
            QStringLiteral("2=Mariana Lima") }));
    // Were % still a wildcard, all seven rows would come back instead of the one that contains the
    // character.
    EXPECT_EQ(procurar(*s, nome, QStringLiteral("%"), Resposta::Encontrou),
        QStringList { QStringLiteral("3=Carlos 100% Silva") });
    EXPECT_EQ(procurar(*s, nome, QStringLiteral("_"), Resposta::Encontrou),
        QStringList { QStringLiteral("4=João_X") });
    EXPECT_EQ(procurar(*s, nome, QStringLiteral("o'b"), Resposta::Encontrou),
        QStringList { QStringLiteral("5=O'Brien") });
    // The previous search found a row, so the empty list also shows that a search without a match
    // leaves no old rows in the picker. The form behaves differently and keeps its own lists.
    EXPECT_TRUE(procurar(*s, nome, QStringLiteral("Zé"), Resposta::NadaEncontrado).isEmpty());
    EXPECT_EQ(procurar(*s, codigo, QStringLiteral("12"), Resposta::Encontrou),
        QStringList { QStringLiteral("12=12") });
    // Part of a number is not the number.
    EXPECT_TRUE(procurar(*s, codigo, QStringLiteral("1"), Resposta::Encontrou).size() == 1);
    // No statement can be built for this text, and the answer is the same as for code 7 below,
    // which is a valid number without a record. Neither counts as a failure, and nor does an
    // unknown mode name.
    EXPECT_TRUE(
        procurar(*s, codigo, QStringLiteral("12 OR 1=1"), Resposta::NadaEncontrado).isEmpty());
    EXPECT_TRUE(procurar(*s, codigo, QStringLiteral("7"), Resposta::NadaEncontrado).isEmpty());
    EXPECT_TRUE(procurar(*s, QStringLiteral("Outro"), QStringLiteral("a"), Resposta::NadaEncontrado)
                    .isEmpty());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios")), 7);
}

TEST_P(SelecaoRegistros, AMissingColumnFindsNothingAndAFailedStatementSaysWhy)
{
    auto s = novo([](Form &) {});
    // A mode is accepted without a check of its columns. The missing one only shows when the mode
    // is searched, as nothing found.
    ASSERT_TRUE(s->AdicionarFormaSelecao(QStringLiteral("Apelido"), QStringLiteral("Funcionarios"),
        QStringLiteral("COD_PESSOA"), QStringLiteral("Apelido")));
    ASSERT_TRUE(s->AdicionarFormaSelecao(QStringLiteral("Palavra"), QStringLiteral("Renomear"),
        QStringLiteral("Codigo"), QStringLiteral("De")));
    // The mode's name is what must be unique: another search column does not make the second
    // "Palavra" acceptable, and the list of names keeps a single one.
    EXPECT_FALSE(s->AdicionarFormaSelecao(QStringLiteral("Palavra"), QStringLiteral("Renomear"),
        QStringLiteral("Codigo"), QStringLiteral("Para")));
    EXPECT_EQ(s->NomesFormas(),
        (QStringList { QStringLiteral("Funcionário"), QStringLiteral("Código"),
            QStringLiteral("Apelido"), QStringLiteral("Palavra") }));
    EXPECT_TRUE(
        procurar(*s, QStringLiteral("Apelido"), QStringLiteral("a"), Resposta::NadaEncontrado)
            .isEmpty());

    // The table goes away after its mode was added, so the statement fails in the engine. That
    // must give Falhou with a message, not the answer for an empty result.
    exec(QStringLiteral("DROP TABLE Renomear"));
    const auto r = s->Procurar(QStringLiteral("Palavra"), QStringLiteral("a"));
    EXPECT_EQ(r.resposta, Resposta::Falhou);
    EXPECT_FALSE(r.erro.ok());
    EXPECT_FALSE(r.erro.mensagem.isEmpty());
}

TEST_P(SelecaoRegistros, AFullListRefusesAnotherRecordAndIgnoresTheOneAlreadyChosen)
{
    // Both notices start at a value other than the expected one, and the size at -1, so a script
    // that never ran or stopped early cannot pass.
    Form::Aviso segundo = Form::SemAviso;
    Form::Aviso mesmo = Form::NadaEncontrado;
    int tamanho = -1;
    auto s = novo([&](Form &f) {
        // The blanks around the word must be trimmed before the search, otherwise the pattern
        // would hold them and "Ana Souza" would not match.
        f.DefinirTextoProcura(QStringLiteral("  souza "));
        ASSERT_TRUE(f.Procurar()->encontrou());
        ASSERT_EQ(f.Encontrados().size(), 2);
        EXPECT_EQ(f.Selecionar(0), Form::SemAviso);
        segundo = f.Selecionar(1);
        // The list is already full here, yet choosing the same record again gives no notice. Being
        // already chosen must therefore win over the limit, or this would return SelecaoCheia.
        mesmo = f.Selecionar(0);
        tamanho = f.Selecionados().size();
        // Row -1 stands for no current row and is ignored without a notice.
        EXPECT_EQ(f.Selecionar(-1), Form::SemAviso);
        EXPECT_EQ(f.Confirmar(), Form::SemAviso);
    });
    // Limits and visibility are set before Show, because the script has already finished when Show
    // returns.
    s->MaxRegistrosSelecionados = 1;
    s->PeriodoVisivel = false;
    s->Show(1);
    EXPECT_EQ(segundo, Form::SelecaoCheia);
    EXPECT_EQ(mesmo, Form::SemAviso);
    EXPECT_EQ(tamanho, 1);
    EXPECT_EQ(s->TipoResultado(), CFormSelecaoRegistros::ResultadoLista);
    EXPECT_EQ(s->Resultado(), QVariantList { 1 });
    EXPECT_EQ(s->ResultadoTexto(), QStringList { QStringLiteral("Ana Souza") });
}

TEST_P(SelecaoRegistros, OkNeedsASelectionOrSelectAllAndAPeriodThatDoesNotRunBackwards)
{
    struct Caso
    {
        const char *nome;
        bool selecionar;
        bool remover;
        bool todos;
        bool periodoVisivel;
        int minutosFim; // the period's end from its start
        Form::Aviso aviso;
        // In these cases 1 goes with a refused OK, 2 with select all and 3 with a list of records.
        // The checks below use 1 as the sign that there is no result.
        qint32 tipo;
        int registros;
    };
    const QList<Caso> casos {
        { "nothing chosen", false, false, false, true, 0, Form::NadaSelecionado, 1, 0 },
        { "the last record removed", true, true, false, true, 0, Form::NadaSelecionado, 1, 0 },
        { "select all with an empty list", false, false, true, true, 0, Form::SemAviso, 2, 0 },
        { "start equal to end", true, false, false, true, 0, Form::SemAviso, 3, 1 },
        { "start a minute after end", true, false, false, true, -1, Form::PeriodoInvalido, 1, 0 },
        { "an inverted period not shown", true, false, false, false, -1, Form::SemAviso, 3, 1 },
        { "select all with an inverted period", false, false, true, true, -1, Form::PeriodoInvalido,
            1, 0 },
    };
    for (const auto &c : casos) {
        Form::Aviso aviso = Form::SemAviso;
        int finalizadas = 0;
        const QDateTime inicio(QDate(2026, 5, 1), QTime(8, 0));
        auto s = novo([&](Form &f) {
            f.DefinirTextoProcura(QStringLiteral("Bruno"));
            ASSERT_TRUE(f.Procurar()->encontrou());
            if (c.selecionar) {
                EXPECT_EQ(f.Selecionar(0), Form::SemAviso);
            }
            if (c.remover)
                f.Remover(0);
            f.DefinirSelecionarTodos(c.todos);
            // With minutosFim at -1 the period runs from 08:00 to 07:59 and is refused if visible.
            // With 0 both ends are 08:00, which is accepted.
            f.DefinirPeriodo(inicio, inicio.addSecs(60 * c.minutosFim));
            aviso = f.Confirmar();
        });
        s->SelecaoFinalizada = [&] {
            ++finalizadas;
        };
        s->PeriodoVisivel = c.periodoVisivel;
        s->Show(1);
        EXPECT_EQ(aviso, c.aviso) << c.nome;
        EXPECT_EQ(s->TipoResultado(), c.tipo) << c.nome;
        // Select all reports no single records, so its expected count is 0 even though OK was
        // accepted. The type of the result is what tells it from a refusal.
        EXPECT_EQ(s->Resultado().size(), c.registros) << c.nome;
        EXPECT_EQ(s->ResultadoTexto().size(), c.registros) << c.nome;
        // The callback must run exactly once for an accepted OK and not at all for a refused one.
        EXPECT_EQ(finalizadas, c.tipo == 1 ? 0 : 1) << c.nome;
        if (c.tipo != 1) {
            EXPECT_EQ(s->ResultadoPor(), QStringLiteral("Funcionário")) << c.nome;
            EXPECT_EQ(s->PeriodoInicio(), inicio) << c.nome;
        }
    }
}

TEST_P(SelecaoRegistros, TheDialogStartsEmptyAndAModeChangeDropsBothLists)
{
    auto s = novo([&](Form &f) {
        EXPECT_EQ(
            f.Modos(), (QStringList { QStringLiteral("Funcionário"), QStringLiteral("Código") }));
        EXPECT_EQ(f.ModoAtual(), 0);
        EXPECT_TRUE(f.Encontrados().isEmpty());
        // Both ends at the minute the dialog opened.
        const QDateTime minuto(QDate(2026, 5, 4), QTime(10, 30));
        EXPECT_EQ(f.PeriodoInicio(), minuto);
        EXPECT_EQ(f.PeriodoFim(), minuto);

        EXPECT_FALSE(f.ProcurarHabilitado());
        f.DefinirTextoProcura(QStringLiteral("   "));
        EXPECT_FALSE(f.ProcurarHabilitado());
        f.DefinirTextoProcura(QStringLiteral("a"));
        EXPECT_TRUE(f.ProcurarHabilitado());
        // The text "a" is still there, so it is select all alone that turns off the search button
        // and the search itself. Clearing it lets the search below run with the same text.
        f.DefinirSelecionarTodos(true);
        EXPECT_FALSE(f.ProcurarHabilitado());
        EXPECT_FALSE(f.ProcuraHabilitada());
        f.DefinirSelecionarTodos(false);

        ASSERT_TRUE(f.Procurar()->encontrou());
        const auto encontrados = f.Encontrados().size();
        EXPECT_EQ(f.Selecionar(1), Form::SemAviso);
        EXPECT_EQ(f.Selecionar(2), Form::SemAviso);
        // The argument counts from 1 while Selecionar counts rows from 0. The search for "a" lists
        // the keys 1, 6, 3, 2, so rows 1 and 2 are the keys 6 and 3, kept in the order they were
        // chosen.
        EXPECT_EQ(f.ValorChaveSelecionado(1), QStringLiteral("6"));
        EXPECT_EQ(f.ValorChaveSelecionado(2), QStringLiteral("3"));
        // A search that finds nothing leaves both lists as they were.
        f.DefinirTextoProcura(QStringLiteral("Zé"));
        EXPECT_EQ(f.Procurar()->resposta, Resposta::NadaEncontrado);
        EXPECT_EQ(f.Encontrados().size(), encontrados);
        EXPECT_EQ(f.Selecionados().size(), 2);

        f.EscolherModo(1);
        EXPECT_EQ(f.NomeModo(), QStringLiteral("Código"));
        EXPECT_TRUE(f.Encontrados().isEmpty());
        EXPECT_TRUE(f.Selecionados().isEmpty());
    });
    s->Show(1);
    // The script ends without Confirmar, so the dialog counts as cancelled and the picker reports
    // no result.
    EXPECT_EQ(s->TipoResultado(), CFormSelecaoRegistros::ResultadoNenhum);
}

TEST_P(SelecaoRegistros, WithoutModesThereIsNothingToSearch)
{
    auto s = seletor([](Form &f) {
        EXPECT_EQ(f.ModoAtual(), -1);
        f.DefinirTextoProcura(QStringLiteral("Ana"));
        // Without a mode, Procurar returns an empty optional instead of an answer such as
        // NadaEncontrado. The other scripts read the answer directly because they have modes and a
        // text.
        EXPECT_FALSE(f.Procurar().has_value());
    });
    s->Create(conexao(), 2);
    s->Show(1);
    EXPECT_EQ(s->TipoResultado(), CFormSelecaoRegistros::ResultadoNenhum);
}

// A parameterised suite runs only once it is instantiated, so without this line none of the TEST_P
// cases above would be executed.
PORTARIS_AMBOS_MOTORES(SelecaoRegistros);

} // namespace
