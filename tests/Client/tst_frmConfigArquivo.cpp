// The export layout editor offscreen on both engines: the lists it offers,
// the checks in their order, the rows a save writes and a delete removes,
// the one automatic layout, and the formula area's buttons, undo and
// samples.
#include "TesteJanelaCadastro.h"

#include "../MudancasNoDialogo.h"
#include "../ProgramaSqlite3.h"
#include "ListaComTodosQt.h"
#include "frmConfigArquivo.h"
#include "modInternacional.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <deque>

namespace {

using Botao = FormulaExportacao::Botao;

// Day and month each have one digit, so the samples show the zero padding: {DD} gives 07 and {MM}
// gives 03.
const QDateTime kAgora(QDate(2026, 3, 7), QTime(9, 4, 0));

// The fixture opens the real window and replaces what would wait for a person: the clock, the text
// prompts and the file chooser. A test sets the answers in the members at the end of the class
// before it clicks, then compares widgets, recorded messages and database rows.
class ConfigArquivo : public teste::TesteJanelaCadastro<frmConfigArquivo>
{
protected:
    void SetUp() override
    {
        TesteJanelaCadastro::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the inserts use the connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The numbers go in unsorted on purpose. The terminal list must come out as 3, 7, 12,
        // which insertion order would not give.
        for (int n : { 12, 3, 7 }) {
            exec(QStringLiteral("INSERT INTO Zarvos (Numero, Descricao, ExibirFoto, "
                                "Leitor1NegaVisitante, Leitor2NegaVisitante, CatUnidirecional, "
                                "ReleSirene, DuracaoSirene, Leitor1BaixaAutomatica, "
                                "Leitor2BaixaAutomatica, BalcaoBidirecional, UsaBiometria, "
                                "EquipamentoBiometria, HabMsgVerLeitor2) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { n, QStringLiteral("Catraca %1").arg(n), false, false, false, false, 0, 0, false,
                    false, false, false, 0, false });
        }
        // Recepção goes in before Garagem, so it gets the lower code while Garagem comes first by
        // name. Tests can therefore tell an order by code from an order by description.
        for (const char *local : { "Recepção", "Garagem" })
            exec(QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES "
                                "(?, ?)"),
                { QString::fromUtf8(local), false });
    }

    std::unique_ptr<frmConfigArquivo> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        auto j = TesteJanelaCadastro::abrir(QStringLiteral("frmConfigArquivo"), nivel);
        if (j) {
            // The clock is replaced only once the window exists. Samples made while it opens still
            // carry the real date; those made later use kAgora.
            j->Cadastro().Agora = [] {
                return kAgora;
            };
            j->Cadastro().Formula().PedirTexto
                = [this](const QString &, const QString &) -> std::optional<QString> {
                // A prompt no test prepared for counts as cancelled. Without this check, front()
                // on an empty deque would be undefined behaviour.
                if (respostas.empty())
                    return std::nullopt;
                // A null text stands for a cancelled box.
                const QString r = respostas.front();
                // The text was copied before this call, because pop_front destroys the element
                // that front() refers to.
                respostas.pop_front();
                return r.isNull() ? std::nullopt : std::optional<QString>(r);
            };
            j->EscolherArquivo
                = [this](const CadastroArquivo::PedidoArquivo &p) -> std::optional<QString> {
                // The request is recorded even when the answer is a cancel. Unlike respostas,
                // escolhido is not used up: the same path is returned on each click until a test
                // changes it.
                pedidos.push_back(p);
                return escolhido;
            };
        }
        return j;
    }

    // A new layout with what every check asks, saved or refused.
    void preencher(frmConfigArquivo &j, const QString &descricao, const QString &caminho)
    {
        novo(j, descricao);
        escolhido = caminho;
        j.cmdEscolheArquivo->click();
    }
    // A tick as a click gives it: the entry becomes current first.
    static void marcar(QListWidget *lista, int linha)
    {
        lista->setCurrentRow(linha);
        lista->item(linha)->setCheckState(Qt::Checked);
    }
    static QStringList textos(const QListWidget *lista)
    {
        QStringList t;
        for (int i = 0; i < lista->count(); ++i)
            t << lista->item(i)->text();
        return t;
    }
    qint64 arquivo(const QString &descricao)
    {
        // An empty result converts to 0, so the caller that needs a stored layout checks for a
        // code above 0.
        return valor(
            QStringLiteral("SELECT COD_ARQUIVO FROM Arquivos WHERE Descricao = ?"), { descricao })
            .toLongLong();
    }
    QList<qint64> filhos(const QString &tabela, const QString &coluna, qint64 cod)
    {
        // Table and column names are put into the text because placeholders can bind values only;
        // the layout code is bound. Sorting by the column returned lets the tests compare with a
        // fixed list, whatever order the rows were written in.
        QList<qint64> l;
        auto r = conexao().consultar(
            QStringLiteral("SELECT %1 FROM %2 WHERE COD_ARQUIVO = ? ORDER BY %1")
                .arg(coluna, tabela),
            { cod });
        for (r.primeiro(); !r.eof(); r.proximo())
            l << r.valor(0).toLongLong();
        return l;
    }
    qint64 local(const char *descricao)
    {
        return valor(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = ?"),
            { QString::fromUtf8(descricao) })
            .toLongLong();
    }

    // What was shown besides the bar's own save question.
    QStringList avisos() const
    {
        // Tests that leave or change records use this instead of mensagens(), so that the bar's
        // question does not count as a refusal.
        QStringList t = mensagens();
        t.removeAll(texto(7807));
        return t;
    }

    // Answers for the formula area's text prompts, used front to back, one for each prompt.
    std::deque<QString> respostas;
    // With no value the file chooser acts as cancelled.
    std::optional<QString> escolhido;
    // One entry for each time the file chooser opened, oldest first. This is separate from
    // roteiro->pedidos, which holds the message boxes.
    std::vector<CadastroArquivo::PedidoArquivo> pedidos;
};

TEST_P(ConfigArquivo, AnEmptyTableOpensClearedWithItsListsInOrder)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(2401));
    // The terminals are sorted by number, and the number is padded to two digits: 3 is shown as
    // "03 - Catraca 3". Row 0 is the entry for all of them, so the first terminal is row 1.
    EXPECT_EQ(textos(j->lstZarvos),
        (QStringList { texto(2466), QStringLiteral("03 - Catraca 3"),
            QStringLiteral("07 - Catraca 7"), QStringLiteral("12 - Catraca 12") }));
    // Locations are sorted by description between two fixed entries. The last one stands for the
    // area outside access control, which is why other tests reach it with count() - 1.
    EXPECT_EQ(textos(j->lstLocais),
        (QStringList {
            texto(2466), QStringLiteral("Garagem"), QString::fromUtf8("Recepção"), texto(1504) }));
    EXPECT_EQ(textos(j->lstTipoBilhete).first(), texto(2463) + QStringLiteral("E / S"));
    EXPECT_EQ(textos(j->lstTipoBilhete).at(1), texto(2465) + QStringLiteral("0 - F0"));
    EXPECT_EQ(j->txtFormula->toPlainText(), FormulaExportacao::FormulaPadrao());
    // The samples of the default formula, at the moment the window opened.
    const QString exemplo = j->lblExemplo->toPlainText();
    // Yesterday is accepted too, because midnight may pass between the opening of the window and
    // this check.
    EXPECT_TRUE(exemplo.startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy ")))
        || exemplo.startsWith(
            QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy "))))
        << exemplo.toStdString();
    EXPECT_TRUE(
        exemplo.endsWith(QStringLiteral(" %1 41597300163175 %2").arg(texto(2485), texto(2484))))
        << exemplo.toStdString();
    EXPECT_TRUE(j->optTodasMarcacoes->isChecked());
    EXPECT_TRUE(j->chkFuncionarios->isChecked());
    EXPECT_TRUE(j->chkVisitantes->isChecked());
    EXPECT_TRUE(j->optCustomizavel->isChecked());
    // A braced list in a range-for needs a single element type, so the casts bring the first two
    // lists to QListWidget pointers.
    for (QListWidget *lista : { static_cast<QListWidget *>(j->lstZarvos),
             static_cast<QListWidget *>(j->lstLocais), j->lstTipoBilhete })
        for (int i = 0; i < lista->count(); ++i)
            EXPECT_EQ(lista->item(i)->checkState(), Qt::Unchecked) << i;
    // With no record to show, the whole frame stays disabled until a new layout is started.
    EXPECT_FALSE(j->fraPrincipal->isEnabled());
    EXPECT_FALSE(j->Acao(Ferramenta::Salvar)->isEnabled());
}

TEST_P(ConfigArquivo, TheChecksRunInOrderAndTheDefaultFormulaIsOffered)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    struct Caso
    {
        const char *descricao;
        const char *caminho; // null: none chosen
        // A pointer to member lets the table name the format button without a window; it is
        // applied to the open one inside the loop.
        QRadioButton *frmConfigArquivo::*formato;
        qint32 mensagem;
    };
    const QString pasta = QDir::temp().path() + QLatin1Char('/');
    // Both person boxes are unticked in every case, so a row that stops with an earlier message
    // proves that its check comes before the one for persons. The order is description, path,
    // extension for the format, persons. A description of blanks counts as empty, and "x.CRV" is
    // refused like "x.txt", so the case of the extension matters.
    for (const Caso &c : {
             Caso { "  ", "x.txt", &frmConfigArquivo::optCustomizavel, 2468 },
             Caso { "Ponto", nullptr, &frmConfigArquivo::optCustomizavel, 2469 },
             Caso { "Ponto", "x.txt", &frmConfigArquivo::optCronvelCripto, 2762 },
             Caso { "Ponto", "x.crv", &frmConfigArquivo::optCronvel, 2763 },
             Caso { "Ponto", "x.CRV", &frmConfigArquivo::optCronvelCripto, 2762 },
             // Cronvel with any other extension goes on to the persons.
             Caso { "Ponto", "x.dat", &frmConfigArquivo::optCronvel, 2471 },
         }) {
        roteiro->pedidos.clear();
        clicar(*j, Ferramenta::Novo);
        digitar(j->txtDescricao, QString::fromLatin1(c.descricao));
        // For the case without a path the button must not be pressed at all: a cancelled chooser
        // fills an empty path with saida.txt, and the check for a missing path would not be
        // reached.
        if (c.caminho) {
            escolhido = pasta + QLatin1String(c.caminho);
            j->cmdEscolheArquivo->click();
        }
        (j.get()->*c.formato)->click();
        j->chkFuncionarios->setChecked(false);
        j->chkVisitantes->setChecked(false);
        clicar(*j, Ferramenta::Salvar);
        ASSERT_FALSE(roteiro->pedidos.empty()) << c.caminho;
        EXPECT_EQ(roteiro->pedidos.front().texto, texto(c.mensagem)) << c.caminho;
        // The save stops at the first check that fails, so exactly one box appears, and the layout
        // stays in edit until it is cancelled.
        EXPECT_EQ(roteiro->pedidos.size(), 1u) << c.caminho;
        EXPECT_TRUE(j->lBar().Editando());
        clicar(*j, Ferramenta::Cancelar);
    }

    // An empty formula asks; No ends the save without a further message.
    roteiro->pedidos.clear();
    preencher(*j, QStringLiteral("Ponto"), pasta + QStringLiteral("ponto.txt"));
    // Clearing also empties the undo history, so the formula cannot be brought back with Desfazer.
    j->cmdLimpar->click();
    EXPECT_FALSE(j->cmdDesfazer->isEnabled());
    // Replies are queued before the click, because the question is asked and answered while the
    // click is being handled.
    roteiro->respostas = { modGlobal::vbNo };
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(mensagens(), QStringList { texto(2470) });
    EXPECT_TRUE(j->txtFormula->toPlainText().isEmpty());
    // Yes loads the default and the checks go on: the filters, then the
    // ticket types.
    roteiro->pedidos.clear();
    // The edit refused above is still open with an empty formula, so the same save asks again.
    roteiro->respostas = { modGlobal::vbYes };
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(mensagens(), (QStringList { texto(2470), texto(2472) }));
    EXPECT_EQ(j->txtFormula->toPlainText(), FormulaExportacao::FormulaPadrao());
    // One location without any terminal is enough for the filter check. The save now gets as far
    // as the ticket types, the last thing missing.
    marcar(j->lstLocais, j->lstLocais->count() - 1);
    roteiro->pedidos.clear();
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(mensagens(), QStringList { texto(2473) });
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Arquivos")), 0);
}

TEST_P(ConfigArquivo, ASaveWritesTheRowWithItsFiltersAndADeleteTakesThemAway)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    const QString caminho = QDir::temp().filePath(QStringLiteral("ponto.txt"));
    // The blanks around the name are dropped by the save: the row is looked up below as "Ponto".
    preencher(*j, QStringLiteral("  Ponto  "), caminho);
    marcar(j->lstTipoBilhete, 0);
    marcar(j->lstTipoBilhete, 1);
    // Only the area outside access control: one location row, no terminal.
    marcar(j->lstLocais, j->lstLocais->count() - 1);
    j->optPrimeiraUltima->click();
    j->chkVisitantes->setChecked(false);
    clicar(*j, Ferramenta::Salvar);
    // Checked before the row is looked up, so that a refused save reports its message and not just
    // a missing record.
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(QLatin1Char('|')).toStdString();
    const qint64 cod = arquivo(QStringLiteral("Ponto"));
    ASSERT_GT(cod, 0);
    const auto linha = conexao().consultar(
        QStringLiteral("SELECT * FROM Arquivos WHERE COD_ARQUIVO = ?"), { cod });
    EXPECT_EQ(linha.texto(QStringLiteral("Caminho")), caminho);
    EXPECT_EQ(linha.texto(QStringLiteral("Formula")), FormulaExportacao::FormulaPadrao());
    // TipoBilhetes is a bit mask that starts at bit 1. The first two ticket types ticked give 2 +
    // 4 = 6.
    EXPECT_EQ(linha.inteiro(QStringLiteral("TipoBilhetes")), 6);
    // The first-and-last choice is stored as 0; the default, all markings, is stored as 1.
    EXPECT_EQ(linha.inteiro(QStringLiteral("Marcacoes")), 0);
    // Employees alone store 1. With visitors as well the value is 3, as the automatic layout
    // shows, so visitors add 2.
    EXPECT_EQ(linha.inteiro(QStringLiteral("PessoasExportar")), 1);
    EXPECT_EQ(linha.inteiro(QStringLiteral("TipoExportacao")), 1);
    EXPECT_EQ(linha.inteiro(QStringLiteral("Automatico")), 0);
    // The ticket type texts were not touched in this test, so the row gets the defaults "E" and
    // "F9".
    EXPECT_EQ(linha.texto(QStringLiteral("TextoEntrada")), QStringLiteral("E"));
    EXPECT_EQ(linha.texto(QStringLiteral("TextoFuncao9")), QStringLiteral("F9"));
    EXPECT_EQ(filhos(QStringLiteral("ArquivosLocais"), QStringLiteral("Cod_Local"), cod),
        QList<qint64> { CadastroArquivo::kForaDaArea });
    EXPECT_TRUE(
        filhos(QStringLiteral("ArquivosZarvos"), QStringLiteral("NumZarvo"), cod).isEmpty());

    // Every ticket type stores 4094; the terminals replace the filters.
    clicar(*j, Ferramenta::Editar);
    for (int k = 0; k < j->lstTipoBilhete->count(); ++k)
        marcar(j->lstTipoBilhete, k);
    marcar(j->lstZarvos, 0);
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT TipoBilhetes FROM Arquivos WHERE COD_ARQUIVO = ?"), { cod })
            .toInt(),
        4094);
    EXPECT_EQ(filhos(QStringLiteral("ArquivosZarvos"), QStringLiteral("NumZarvo"), cod),
        (QList<qint64> { 3, 7, 12 }));
    // Shown again, the stored filters are ticked, "Todos" with them.
    clicar(*j, Ferramenta::Primeiro);
    EXPECT_EQ(j->lstZarvos->item(0)->checkState(), Qt::Checked);
    // Only one of the three locations was stored, so the entry for all of them stays unticked,
    // while the terminals, stored complete, have theirs ticked.
    EXPECT_EQ(j->lstLocais->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(j->lstLocais->item(3)->checkState(), Qt::Checked);
    EXPECT_TRUE(j->optPrimeiraUltima->isChecked());
    EXPECT_FALSE(j->chkVisitantes->isChecked());

    // The location rows have no reference to the layout: the delete takes
    // them itself.
    roteiro->respostas = { modGlobal::vbYes };
    clicar(*j, Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Arquivos")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ArquivosLocais")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ArquivosZarvos")), 0);
}

TEST_P(ConfigArquivo, ADescriptionOrPathTakenIsRefusedAndTheEditGoesOn)
{
    // Written straight to the table, so that the row exists before the window opens and none of
    // the window's checks apply to it.
    exec(QStringLiteral("INSERT INTO Arquivos (Descricao, Caminho, Formula, TipoExportacao, "
                        "PessoasExportar, Marcacoes, TipoBilhetes, Automatico) VALUES (?, ?, ?, "
                        "1, 3, 1, 2, 0)"),
        { QStringLiteral("Ponto"), QStringLiteral("/x/ponto.txt"), QStringLiteral("{DD}") });
    auto j = abrir();
    ASSERT_TRUE(j);
    // Each pair repeats only one of the two values, the description first and then the path.
    // Either one alone must be refused, and both give the same message.
    for (const auto &[descricao, caminho] :
        { std::pair { QStringLiteral("Ponto"), QStringLiteral("/x/outro.txt") },
            std::pair { QStringLiteral("Outro"), QStringLiteral("/x/ponto.txt") } }) {
        roteiro->pedidos.clear();
        preencher(*j, descricao, caminho);
        marcar(j->lstTipoBilhete, 0);
        // Row 1 is terminal 3. With it and a ticket type ticked the earlier checks pass, and only
        // the duplicate can stop the save.
        marcar(j->lstZarvos, 1);
        clicar(*j, Ferramenta::Salvar);
        ASSERT_EQ(avisos(), QStringList { texto(2474) }) << caminho.toStdString();
        EXPECT_TRUE(roteiro->pedidos.back().titulo.contains(texto(2401)));
        EXPECT_TRUE(j->lBar().Editando());
        EXPECT_TRUE(j->txtDescricao->isEnabled());
        clicar(*j, Ferramenta::Cancelar);
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Arquivos")), 1);
}

TEST_P(ConfigArquivo, TheAutomaticLayoutTakesItsSettingsAndIsTheOnlyOne)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    preencher(*j, QStringLiteral("A"), QDir::temp().filePath(QStringLiteral("a.txt")));
    // isEnabledTo reads the state of the box below the frame. Outside an edit the frame disables
    // everything in it, so isEnabled() could not tell whether the box itself is blocked.
    EXPECT_TRUE(j->chkAutomatico->isEnabledTo(j->fraPrincipal));
    // The tick moves the format from the custom one to Cronvel and locks the filters and the
    // formula. The scrambled format can still be chosen.
    j->chkAutomatico->click();
    EXPECT_TRUE(j->optCronvel->isChecked());
    EXPECT_FALSE(j->lstZarvos->isEnabled());
    EXPECT_FALSE(j->fraFormula->isEnabled());
    EXPECT_TRUE(j->optCronvelCripto->isEnabled());
    // Nothing was ticked in the lists, yet the save passes: an automatic layout is written with
    // all persons (3), all ticket types (4094), every terminal and every location. The path a.txt
    // is accepted because Cronvel refuses only .crv.
    clicar(*j, Ferramenta::Salvar);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(QLatin1Char('|')).toStdString();
    const qint64 a = arquivo(QStringLiteral("A"));
    const auto linha = conexao().consultar(
        QStringLiteral("SELECT * FROM Arquivos WHERE COD_ARQUIVO = ?"), { a });
    EXPECT_EQ(linha.inteiro(QStringLiteral("Automatico")), 1);
    EXPECT_EQ(linha.inteiro(QStringLiteral("Marcacoes")), 1);
    EXPECT_EQ(linha.inteiro(QStringLiteral("PessoasExportar")), 3);
    EXPECT_EQ(linha.inteiro(QStringLiteral("TipoBilhetes")), 4094);
    EXPECT_EQ(linha.inteiro(QStringLiteral("TipoExportacao")), 2);
    EXPECT_EQ(filhos(QStringLiteral("ArquivosZarvos"), QStringLiteral("NumZarvo"), a),
        (QList<qint64> { 3, 7, 12 }));
    // The rows come sorted by code: Recepção was inserted before Garagem, and the code for the
    // outside area sorts after both.
    EXPECT_EQ(filhos(QStringLiteral("ArquivosLocais"), QStringLiteral("Cod_Local"), a),
        (QList<qint64> { local("Recepção"), local("Garagem"), CadastroArquivo::kForaDaArea }));

    // A second layout while A is automatic: the box is disabled, also on a
    // new one, and enabled again on A.
    preencher(*j, QStringLiteral("B"), QDir::temp().filePath(QStringLiteral("b.txt")));
    EXPECT_FALSE(j->chkAutomatico->isEnabledTo(j->fraPrincipal));
    marcar(j->lstTipoBilhete, 0);
    marcar(j->lstZarvos, 1);
    clicar(*j, Ferramenta::Salvar);
    EXPECT_FALSE(j->chkAutomatico->isEnabledTo(j->fraPrincipal));
    clicar(*j, Ferramenta::Primeiro);
    EXPECT_TRUE(j->chkAutomatico->isEnabledTo(j->fraPrincipal));
    EXPECT_TRUE(j->chkAutomatico->isChecked());
    clicar(*j, Ferramenta::Ultimo);
    EXPECT_FALSE(j->chkAutomatico->isEnabledTo(j->fraPrincipal));

    // A stored scrambled layout made automatic keeps its scrambled line.
    clicar(*j, Ferramenta::Primeiro);
    clicar(*j, Ferramenta::Editar);
    // This click removes the tick from A, which unlocks its lists. Saving that leaves no automatic
    // layout, and only then can B take the setting.
    j->chkAutomatico->click();
    EXPECT_TRUE(j->lstZarvos->isEnabled());
    clicar(*j, Ferramenta::Salvar);
    clicar(*j, Ferramenta::Ultimo);
    clicar(*j, Ferramenta::Editar);
    // The scrambled format demands a .crv file, so B needs a new path before this save; with b.txt
    // it would be refused.
    escolhido = QDir::temp().filePath(QStringLiteral("b.crv"));
    j->cmdEscolheArquivo->click();
    j->optCronvelCripto->click();
    clicar(*j, Ferramenta::Salvar);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Arquivos WHERE Automatico = 1")), 0);
    clicar(*j, Ferramenta::Editar);
    EXPECT_TRUE(j->chkAutomatico->isEnabledTo(j->fraPrincipal));
    j->chkAutomatico->click();
    // Here the format stays, while A, which had the custom format when it was ticked, was moved to
    // Cronvel.
    EXPECT_TRUE(j->optCronvelCripto->isChecked());
    clicar(*j, Ferramenta::Cancelar);
}

TEST_P(ConfigArquivo, ALayoutMadeAutomaticAtAnotherStationMeanwhileRefusesASecondOne)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    // Two ordinary layouts are saved. B is saved last and stays current, so the Editar below opens
    // B.
    for (const char *d : { "A", "B" }) {
        preencher(*j, QString::fromLatin1(d),
            QDir::temp().filePath(QString::fromLatin1(d) + QStringLiteral(".txt")));
        marcar(j->lstTipoBilhete, 0);
        marcar(j->lstZarvos, 1);
        clicar(*j, Ferramenta::Salvar);
    }
    ASSERT_TRUE(avisos().isEmpty());
    clicar(*j, Ferramenta::Editar);
    EXPECT_TRUE(j->chkAutomatico->isEnabledTo(j->fraPrincipal));
    // Another station makes A automatic while B is being edited here.
    exec(QStringLiteral("UPDATE Arquivos SET Automatico = 1 WHERE Descricao = ?"),
        { QStringLiteral("A") });
    j->chkAutomatico->click();
    clicar(*j, Ferramenta::Salvar);
    // The refused save keeps the edit open but removes the tick and disables the box, so the next
    // save can go through without the setting.
    EXPECT_EQ(avisos(), QStringList { texto(3417) });
    EXPECT_TRUE(j->lBar().Editando());
    EXPECT_FALSE(j->chkAutomatico->isEnabledTo(j->fraPrincipal));
    EXPECT_FALSE(j->chkAutomatico->isChecked());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Arquivos WHERE Automatico = 1")), 1);
    // Saved again, B stays an ordinary layout.
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(valor(QStringLiteral("SELECT Automatico FROM Arquivos WHERE Descricao = ?"),
                  { QStringLiteral("B") })
                  .toInt(),
        0);
}

TEST_P(ConfigArquivo, TheFileButtonOffersTheFormatsFilesAndAFolderToStartIn)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    clicar(*j, Ferramenta::Novo);
    escolhido.reset();
    j->cmdEscolheArquivo->click();
    // An assertion that stops the test, because the next lines index into the vector.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].titulo, texto(2479));
    EXPECT_EQ(pedidos[0].extensaoPadrao, QStringLiteral("txt"));
    // The filter text is made of pairs, a description and then its pattern, all separated by bars.
    // The files of the format come first and all files second.
    EXPECT_EQ(pedidos[0].filtro,
        texto(2480) + QStringLiteral(" (*.txt)|*.txt|") + texto(2481)
            + QStringLiteral(" (*.*)|*.*"));
    // Cancelled with no path: the program folder's saida.txt.
    EXPECT_EQ(j->txtCaminho->text(), modGlobal::CaminhoAplicacao() + QStringLiteral("saida.txt"));
    // The format chosen decides both the default extension and the first filter: crv here, txt for
    // the custom format above.
    j->optCronvelCripto->click();
    escolhido.reset();
    j->cmdEscolheArquivo->click();
    EXPECT_EQ(pedidos[1].extensaoPadrao, QStringLiteral("crv"));
    EXPECT_TRUE(pedidos[1].filtro.startsWith(texto(2747) + QStringLiteral(" (*.crv)|*.crv|")));
    EXPECT_EQ(pedidos[1].pasta, modGlobal::CaminhoAplicacao());
    // A path set stays when the dialog is cancelled.
    EXPECT_EQ(j->txtCaminho->text(), modGlobal::CaminhoAplicacao() + QStringLiteral("saida.txt"));
}

// Editar > "…" on a SQLite site, as the operator goes, in each language:
// "Todos os arquivos", the database's folder, then a right click on each of
// the database's files. The menu offers no Delete, Rename
// or New Folder; taking them all the same (Yes to the question), Delete, F2
// and the New Folder button leave the files where they are, the program its
// locks, and the next save is stored.
TEST_P(ConfigArquivo, TheFileButtonsDialogLeavesTheDatabasesFilesAlone)
{
    if (postgres())
        GTEST_SKIP() << "a database on a server has no file in the dialog's reach";
    exec(QStringLiteral("INSERT INTO Arquivos (Descricao, Caminho, Formula, TipoExportacao, "
                        "PessoasExportar, Marcacoes, TipoBilhetes, Automatico) VALUES (?, ?, ?, "
                        "1, 3, 1, 2, 0)"),
        { QStringLiteral("Ponto"), QDir::home().filePath(QStringLiteral("ponto.txt")),
            QStringLiteral("{DD}") });
    const QString banco = m_banco->parametros().local;
    const QString pastaBanco = QFileInfo(banco).absolutePath();
    // With write-ahead logging SQLite keeps recent changes in the -wal file and the index shared
    // between connections in the -shm file. Losing either while the program runs can damage the
    // data, so all three files are tried.
    const QStringList arquivos
        = { banco, banco + QStringLiteral("-wal"), banco + QStringLiteral("-shm") };
    ASSERT_TRUE(QFileInfo::exists(arquivos.at(1)));
    // Locks are counted as well as files, because on POSIX systems closing any descriptor of a
    // file drops the locks the process holds on it. A dialog that merely opened and closed the
    // database could release them without changing the folder.
    const int travasBanco = teste::travasDoProcesso(banco);
    const int travasIndice = teste::travasDoProcesso(arquivos.at(2));
    // With a count of zero at the start, the comparisons after each dialog would prove nothing.
    ASSERT_GT(travasBanco, 0);
    ASSERT_GT(travasIndice, 0);
    const auto conteudo = [&] {
        // Hidden entries are included, so a renamed file, a deleted one or a new folder all change
        // this list.
        return QDir(pastaBanco).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const QStringList antes = conteudo();
    // The window's own dialog, not the fixture's stand-in.
    auto j = TesteJanelaCadastro::abrir(QStringLiteral("frmConfigArquivo"));
    ASSERT_TRUE(j);
    clicar(*j, Ferramenta::Editar);
    ASSERT_TRUE(j->cmdEscolheArquivo->isEnabled());
    for (qint32 idioma : { 0, 20000, 35000, 50000 }) {
        SCOPED_TRACE(idioma);
        // The language offset outlives this loop, so it is set back to 0 afterwards.
        modInternacional::DefinirDeslocamento(idioma);
        QStringList oferecidas;
        int menus = 0;
        bool naPasta = false;
        QString mostrada;
        // Queued before the click, because the click does not return while the modal dialog is
        // open; the dialog's own event loop runs this block. The locals captured by reference stay
        // alive for the same reason.
        QTimer::singleShot(0, qApp, [&] {
            auto *f = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            auto *tipos = f->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            ASSERT_TRUE(tipos && tipos->count() == 2);
            tipos->setFocus();
            // The second entry is the filter for all files. Under the first one, *.txt, the
            // database's files would not match.
            QTest::keyClick(tipos, Qt::Key_Down);
            EXPECT_EQ(f->selectedNameFilter(), tipos->itemText(1));
            // To the database's folder, as the operator goes there.
            f->setDirectory(pastaBanco);
            auto *lista = f->findChild<QFileSystemModel *>();
            ASSERT_NE(lista, nullptr);
            // The file model reads a folder in the background. The wait ends when the dialog
            // stands in the right folder and the model knows a type for each of the three files;
            // otherwise the menus would be tried on entries not yet loaded.
            naPasta = QTest::qWaitFor([&] {
                if (QFileInfo(f->directory().path()) != QFileInfo(pastaBanco))
                    return false;
                for (const QString &a : arquivos)
                    if (lista->type(lista->index(a)).isEmpty())
                        return false;
                return true;
            });
            mostrada = f->directory().path();
            for (const QString &a : arquivos) {
                const teste::MenuDoArquivo menu = teste::tentarMudarArquivo(
                    *f, a, QFileInfo(a).fileName() + QStringLiteral(".velho"));
                // Counts the files whose menu really appeared. The total is compared with the
                // number of files below, so a menu that never opened cannot pass as one that
                // offers no changes.
                if (!menu.oferecidas.isEmpty())
                    ++menus;
                for (const QString &m : teste::mudancasOferecidas(menu))
                    oferecidas << QFileInfo(a).fileName() + QStringLiteral(" > ") + m;
            }
            // Closes the dialog as a cancel, which lets the blocked click return and the checks
            // after it run.
            f->reject();
        });
        j->cmdEscolheArquivo->click();
        EXPECT_TRUE(naPasta) << mostrada.toStdString();
        EXPECT_EQ(menus, arquivos.size());
        EXPECT_TRUE(oferecidas.isEmpty()) << oferecidas.join(u'\n').toStdString();
        EXPECT_EQ(conteudo(), antes);
        EXPECT_EQ(teste::travasDoProcesso(banco), travasBanco);
        EXPECT_EQ(teste::travasDoProcesso(arquivos.at(2)), travasIndice);
    }
    modInternacional::DefinirDeslocamento(0);
    // The program's next write is stored, in the file another program reads.
    EXPECT_TRUE(conexao().verificarArquivos().ok());
    const auto gravacao = conexao().executar(
        QStringLiteral("UPDATE Arquivos SET Descricao = ? WHERE Descricao = ?"),
        { QStringLiteral("Ponto guardado"), QStringLiteral("Ponto") });
    EXPECT_TRUE(gravacao.ok()) << gravacao.erro.mensagem.toStdString();
    QByteArray lida;
    // A separate program reads the file by its name. The connection alone could not show a loss:
    // on some systems it can go on writing to a file that was renamed or deleted.
    EXPECT_TRUE(teste::sqlite3(banco, QStringLiteral("SELECT Descricao FROM Arquivos"), &lida));
    EXPECT_EQ(lida.trimmed(), QByteArray("Ponto guardado"));
}

TEST_P(ConfigArquivo, AConsultationOperatorOnlyBrowses)
{
    exec(QStringLiteral("INSERT INTO Arquivos (Descricao, Caminho, Formula, TipoExportacao, "
                        "PessoasExportar, Marcacoes, TipoBilhetes, Automatico) VALUES (?, ?, ?, "
                        "1, 3, 1, 2, NULL)"),
        { QStringLiteral("Ponto"), QStringLiteral("/x/ponto.txt"), QStringLiteral("{DD}") });
    // Level 4 replaces the default administrator level. Records are shown, but new, edit and
    // delete stay disabled.
    auto j = abrir(4);
    ASSERT_TRUE(j);
    EXPECT_FALSE(j->Acao(Ferramenta::Novo)->isEnabled());
    EXPECT_FALSE(j->Acao(Ferramenta::Editar)->isEnabled());
    EXPECT_FALSE(j->Acao(Ferramenta::Excluir)->isEnabled());
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Ponto"));
    // A Null Automatico reads as not automatic.
    EXPECT_FALSE(j->chkAutomatico->isChecked());
    EXPECT_TRUE(j->lstZarvos->isEnabledTo(j->fraPrincipal));
}

// The formula area's buttons through the window: items, samples, refusals
// and undo.
TEST_P(ConfigArquivo, TheItemButtonsAppendItemsAndSamplesAndUndoTakesThemBack)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    clicar(*j, Ferramenta::Novo);
    const auto formula = [&] {
        return j->txtFormula->toPlainText();
    };
    const auto exemplo = [&] {
        return j->lblExemplo->toPlainText();
    };
    const auto botao = [&](Botao b) {
        j->BotaoItem(b)->click();
    };
    // A new layout starts with the default formula, so it is cleared to let the cases below begin
    // from nothing.
    j->cmdLimpar->click();

    // The limit: 246 characters take {DD} and become 251; 247 refuse it.
    const QString longo
        = QStringLiteral("[") + QString(244, QLatin1Char('x')) + QStringLiteral("]");
    // An added item costs its own length plus the blank before it: {DD} takes 5, so 246 becomes
    // 251, while 247 would become 252.
    for (const auto &[tamanho, aceito] : { std::pair { 246, true }, std::pair { 247, false } }) {
        roteiro->pedidos.clear();
        // The text is set directly, because the button refuses free text of more than 40
        // characters. One bracket, tamanho - 2 letters and one bracket give exactly tamanho
        // characters.
        j->Cadastro().Formula().Definir(
            longo.left(1) + QString(tamanho - 2, QLatin1Char('x')) + QStringLiteral("]"), kAgora);
        const QString antes = j->Cadastro().Formula().Exemplo();
        botao(Botao::Dia);
        EXPECT_EQ(j->Cadastro().Formula().Formula().size(), aceito ? 251 : tamanho) << tamanho;
        EXPECT_EQ(mensagens(), aceito ? QStringList {} : QStringList { texto(2475) }) << tamanho;
        // A refused item must leave the sample alone too, or formula and sample would no longer
        // match.
        EXPECT_EQ(j->Cadastro().Formula().Exemplo(), aceito ? antes + QStringLiteral("07") : antes);
    }
    j->cmdLimpar->click();
    EXPECT_TRUE(formula().isEmpty());
    EXPECT_TRUE(exemplo().isEmpty());

    // Asked values: the card digits, the sequence digits, the free text.
    struct Caso
    {
        Botao botao;
        QString resposta; // null: cancelled
        QString item; // empty: nothing appended
        QString amostra;
        qint32 mensagem;
    };
    // Digit counts out of range are treated differently: the card button shows a message for 3, 17
    // and "abc", while the sequence button ignores 12 and 0 silently. Blanks count as a cancel for
    // the card but are kept as free text. A closing bracket is refused in free text, since it ends
    // the item.
    const Caso casos[] = {
        { Botao::Cartao, QStringLiteral("14"), QStringLiteral("{CCCCCCCCCCCCCC}"),
            QStringLiteral("30945224601264"), 0 },
        { Botao::Cartao, QStringLiteral("3"), {}, {}, 2676 },
        { Botao::Cartao, QStringLiteral("17"), {}, {}, 2676 },
        { Botao::Cartao, QStringLiteral("abc"), {}, {}, 2676 },
        { Botao::Cartao, QStringLiteral("  "), {}, {}, 0 },
        { Botao::Cartao, QString(), {}, {}, 0 },
        { Botao::Sequencial, QStringLiteral("3"), QStringLiteral("{SSS}"), QStringLiteral("186"),
            0 },
        { Botao::Sequencial, QStringLiteral("12"), {}, {}, 0 },
        { Botao::Sequencial, QStringLiteral("0"), {}, {}, 0 },
        { Botao::Texto, QStringLiteral("/"), QStringLiteral("[/]"), QStringLiteral("/"), 0 },
        { Botao::Texto, QStringLiteral("a]b"), {}, {}, 2478 },
        { Botao::Texto, QString(41, QLatin1Char('a')), {}, {}, 2477 },
        { Botao::Texto, QString(40, QLatin1Char('a')),
            QLatin1Char('[') + QString(40, QLatin1Char('a')) + QLatin1Char(']'),
            QString(40, QLatin1Char('a')), 0 },
        { Botao::Texto, QStringLiteral("  "), QStringLiteral("[  ]"), QStringLiteral("  "), 0 },
    };
    for (const Caso &c : casos) {
        j->cmdLimpar->click();
        roteiro->pedidos.clear();
        respostas = { c.resposta };
        botao(c.botao);
        const QString nome = c.resposta.isNull() ? QStringLiteral("(cancel)") : c.resposta;
        EXPECT_EQ(formula(), c.item) << nome.toStdString();
        EXPECT_EQ(exemplo(), c.amostra) << nome.toStdString();
        EXPECT_EQ(mensagens(), c.mensagem ? QStringList { texto(c.mensagem) } : QStringList {})
            << nome.toStdString();
    }

    // Undo takes the last item and exactly its sample.
    j->cmdLimpar->click();
    // Items and samples differ in length: {MM} is four characters and shows two, and the location
    // shows sixteen. An undo that cut a fixed number of characters, or the length of the item,
    // would fail here.
    botao(Botao::Dia);
    respostas = { QStringLiteral("/") };
    botao(Botao::Texto);
    botao(Botao::Mes);
    EXPECT_EQ(formula(), QStringLiteral("{DD} [/] {MM}"));
    EXPECT_EQ(exemplo(), QStringLiteral("07/03"));
    j->cmdDesfazer->click();
    EXPECT_EQ(formula(), QStringLiteral("{DD} [/]"));
    EXPECT_EQ(exemplo(), QStringLiteral("07/"));
    // A long sample followed by a short one: each undo must remove only its own part, first "ab"
    // and then "Portaria Central".
    botao(Botao::Local);
    respostas = { QStringLiteral("ab") };
    botao(Botao::Texto);
    j->cmdDesfazer->click();
    EXPECT_EQ(exemplo(), QStringLiteral("07/Portaria Central"));
    j->cmdDesfazer->click();
    EXPECT_EQ(exemplo(), QStringLiteral("07/"));
    // Two items are left, [/] and {DD}, so two more clicks empty the formula, and the button then
    // disables itself.
    j->cmdDesfazer->click();
    j->cmdDesfazer->click();
    EXPECT_TRUE(formula().isEmpty());
    EXPECT_TRUE(exemplo().isEmpty());
    EXPECT_FALSE(j->cmdDesfazer->isEnabled());
}

TEST_P(ConfigArquivo, AStoredFormulaShowsTheRebuiltSamplesAndItsTicketTypeTexts)
{
    exec(QStringLiteral("INSERT INTO Arquivos (Descricao, Caminho, Formula, TipoExportacao, "
                        "PessoasExportar, Marcacoes, TipoBilhetes, Automatico, TextoEntrada, "
                        "TextoSaida, TextoFuncao0) VALUES (?, ?, ?, 1, 3, 1, 6, 0, ?, ?, ?)"),
        { QStringLiteral("Ponto"), QStringLiteral("/x/ponto.txt"),
            QStringLiteral("{DD} [-] {CCCCCCCCCCCCCCCC} {SS}"), QStringLiteral("IN"),
            QStringLiteral("OUT"), QString() });
    // Gives the layout a terminal filter, which the save at the end of the test needs to pass the
    // checks.
    exec(QStringLiteral("INSERT INTO ArquivosZarvos (COD_ARQUIVO, NumZarvo) SELECT COD_ARQUIVO, 3 "
                        "FROM Arquivos"));
    // A second record is needed so that the test can move away from "Ponto" and back.
    exec(QStringLiteral("INSERT INTO Arquivos (Descricao, Caminho, Formula) VALUES (?, ?, ?)"),
        { QStringLiteral("Outro"), QStringLiteral("/x/outro.txt"), QStringLiteral("{DD}") });
    auto j = abrir();
    ASSERT_TRUE(j);
    // The window already drew a sample with its own digits when it opened. Going to the last
    // record and back builds it again with this fixed digit.
    j->Cadastro().Formula().DigitoAleatorio = [] {
        return 4;
    };
    clicar(*j, Ferramenta::Ultimo);
    clicar(*j, Ferramenta::Primeiro);
    // A 16-digit card item shows the 14 digits of the rebuilt sample.
    EXPECT_EQ(j->lblExemplo->toPlainText(), QStringLiteral("07-4159730016317544"));
    EXPECT_EQ(j->lstTipoBilhete->item(0)->text(), texto(2463) + QStringLiteral("IN / OUT"));
    // No text was stored for function 0, so its label falls back to "F0". The save further down
    // writes that default into the row.
    EXPECT_EQ(j->lstTipoBilhete->item(1)->text(), texto(2465) + QStringLiteral("0 - F0"));
    EXPECT_EQ(j->lstTipoBilhete->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(j->lstTipoBilhete->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(j->lstTipoBilhete->item(2)->checkState(), Qt::Unchecked);

    // The entry button asks both texts: the label without blanks around the
    // slash; a function key's button its own.
    clicar(*j, Ferramenta::Editar);
    QStringList titulos;
    // Three answers for two buttons: the first asks for the entry text and then the exit text, the
    // other asks once.
    std::deque<QString> textosDigitados { QStringLiteral("E1"), QStringLiteral("S1"),
        QStringLiteral("Almoço") };
    j->Cadastro().Formula().LeTexto = [&](const QString &titulo, const QString &) {
        titulos << titulo;
        const QString t = textosDigitados.front();
        textosDigitados.pop_front();
        return t;
    };
    j->cmdCustomTipoBilhete[0]->click();
    // Row 0 is the entry and exit pair, so the function keys are shifted by one: button 4 belongs
    // to function 3.
    j->cmdCustomTipoBilhete[4]->click();
    EXPECT_EQ(
        titulos, (QStringList { texto(2461), texto(2462), texto(2464) + QStringLiteral("3") }));
    EXPECT_EQ(j->lstTipoBilhete->item(0)->text(), texto(2463) + QStringLiteral("E1/S1"));
    EXPECT_EQ(j->lstTipoBilhete->item(4)->text(), texto(2465) + QString::fromUtf8("3 - Almoço"));
    clicar(*j, Ferramenta::Salvar);
    const auto linha = conexao().consultar(
        QStringLiteral("SELECT TextoEntrada, TextoSaida, TextoFuncao0, TextoFuncao3 FROM Arquivos "
                       "WHERE Descricao = ?"),
        { QStringLiteral("Ponto") });
    EXPECT_EQ(linha.texto(QStringLiteral("TextoEntrada")), QStringLiteral("E1"));
    EXPECT_EQ(linha.texto(QStringLiteral("TextoSaida")), QStringLiteral("S1"));
    EXPECT_EQ(linha.texto(QStringLiteral("TextoFuncao0")), QStringLiteral("F0"));
    EXPECT_EQ(linha.texto(QStringLiteral("TextoFuncao3")), QString::fromUtf8("Almoço"));
}

// Each test runs once for each engine, on tables that the fixture fills again every time.
INSTANTIATE_TEST_SUITE_P(Motores, ConfigArquivo,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
