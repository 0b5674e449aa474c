// An employee's time-clock data with the link to the REP manager on, on both
// engines, with a second database of the same engine standing in for the REP
// manager's: the PIS rule and its padding, the numbers no other employee of
// the company may hold, the row written with the save, the REP manager's
// rows following after the commit (and its failures shown while the save
// stays), the delete, the loading of stored rows.
#include "AmbienteFuncionarios.h"
#include "AmbienteRep.h"
#include "EmpresasDeTeste.h"

#include "DadosGerenciadorRep.h"
#include "RemoveCaracteresEspeciais.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Dados = DadosGerenciadorRep::Campos;

TEST(ValidarPIS, TheCheckDigitOfTheWeightedSumDecides)
{
    // The check digit comes from ten weights, 3 2 9 8 7 6 5 4 3 2. For 12054321097 the sum is 125,
    // 125 mod 11 is 4, and 11 - 4 gives the last digit 7. For 1000000004 the sum is 11, the
    // remainder 0, so the digit must be 0. 00000099988 has the digit its sum of 124 asks for (8)
    // and still fails, because 0000009998 is below 9999. The validator wants exactly eleven
    // digits, so neither ten nor twelve pass.
    const struct
    {
        const char *pis;
        bool valido;
    } casos[] = {
        { "12054321097", true },
        { "12054321098", false },
        // Punctuation is taken out first.
        { "120.5432.109-7", true },
        { "120//54321097", true },
        // The first ten digits below 9999: invalid whatever the digit.
        { "00000099988", false },
        { "00000100005", true },
        // A remainder of 0 or 1 asks for the digit 0.
        { "10000000040", true },
        { "10000000041", false },
        { "1205432109", false },
        { "120543210970", false },
        { "", false },
    };
    for (const auto &c : casos)
        EXPECT_EQ(DadosGerenciadorRep::ValidarPIS(QString::fromLatin1(c.pis)), c.valido) << c.pis;
}

TEST(ValidarPIS, TheClockNameKeepsSixteenCleanedCharactersInCapitals)
{
    const QString nome = QStringLiteral("Jos\u00e9 D'\u00c1vila & \u00cfris \u00ef");
    const QString limpo = RemoveCaracteresEspeciais(nome);
    // Equal lengths show that an unwanted character is replaced, not removed; the position of the
    // sixteen-character cut depends on it.
    EXPECT_EQ(limpo.size(), nome.size());
    EXPECT_EQ(limpo, QStringLiteral("Jos\u00e9 D \u00c1vila    ris \u00ef"));
    // Blanks included.
    EXPECT_EQ(
        DadosGerenciadorRep::NomeExibicao(nome), QStringLiteral("JOS\u00c9 D \u00c1VILA    "));
    // Outer blanks are trimmed before the cut. In the longer name the four blanks at positions 13
    // to 16 appear through the cut and therefore stay.
    EXPECT_EQ(DadosGerenciadorRep::NomeExibicao(QStringLiteral("  Ana  ")), QStringLiteral("ANA"));
}

// Each test starts with the link on, the PIS rule on and a card 100 to hand out. The base class
// supplies the main database, the form and the scripted operator; the second database is held
// here.
class GerenciadorRepFuncionario : public teste::TesteFuncionarios
{
protected:
    void SetUp() override
    {
        TesteFuncionarios::SetUp();
        // The base set-up may skip or fail, and a plain return there does not stop this method.
        // Going on would use a context or connection that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        PORTARIS_BANCO_REP(banco, GetParam());
        rep = std::move(banco);
        // The link row describes the second database, so rep must already hold it here.
        ligar(QStringLiteral("52998224725"));
        configuracoesRep(7, true);
        cartao(QStringLiteral("100"));
    }
    // Also called by hand between the cases of the PIS test, so it has to leave the fixture ready
    // for another SetUp. The form and its toolbar go first, then the context's connection to the
    // REP database, then that database, and the base's objects last.
    void TearDown() override
    {
        cadastro.reset();
        bar.reset();
        // The context is null when the set-up stopped early, and teardown still runs then.
        if (contexto)
            contexto->GerenciadorRep().FechaConexao();
        rep.reset();
        TesteFuncionarios::TearDown();
    }

    // The link on, with this CPF of the person responsible.
    void ligar(const QString &cpf)
    {
        // The password is stored encrypted with the context's own cipher, the one handed to
        // GetServidor below when the row is read back.
        exec(QString::fromLatin1(teste::kGuardarLink),
            teste::linkGuardado(
                *rep, contexto->Cifrel().CriptText(QStringLiteral("segredo")), {}, cpf));
        CGerenciadorRepBD &link = contexto->GerenciadorRep();
        // Storing the row does not switch the link on by itself: the flag is set from the row as
        // read back. A failed read counts as off, and the assertion below then reports it.
        link.IntegracaoRepHabilitada
            = link.GetServidor(conexao(), contexto->Cifrel(), false).value_or(false);
        ASSERT_TRUE(contexto->GerenciadorRepHabilitado());
    }

    // The REP manager's own settings: an older one has six fields and no
    // ValidaPis.
    void configuracoesRep(int campos, const QVariant &validaPis)
    {
        // The table is dropped and built again, so a test can call this after SetUp has already
        // made the seven-column form.
        auto &c = rep->conexao();
        ASSERT_TRUE(c.executar(QStringLiteral("DROP TABLE IF EXISTS Configuracoes")).ok());
        QStringList colunas;
        // Campo1 to Campo6 are fillers that bring the column count to six; ValidaPis is the
        // seventh. With campos at 6 the loop gives six columns and nothing is added.
        for (int i = 1; i < 7 && i <= campos; ++i)
            colunas << QStringLiteral("Campo%1 INTEGER").arg(i);
        if (campos > 6)
            colunas << QStringLiteral("ValidaPis BOOLEAN");
        ASSERT_TRUE(c.executar(QStringLiteral("CREATE TABLE Configuracoes (%1)")
                                   .arg(colunas.join(QStringLiteral(", "))))
                        .ok());
        // The six-field form gets no row at all, so the rule has to hold there without any value
        // to read.
        if (campos > 6) {
            ASSERT_TRUE(
                c.executar(QStringLiteral("INSERT INTO Configuracoes (Campo1, ValidaPis) "
                                          "VALUES (1, ?)"),
                     { validaPis.isValid() ? validaPis : QVariant(QMetaType::fromType<bool>()) })
                    .ok());
        }
    }

    // A new employee with card 100 and these time-clock data, saved.
    void salvarNovo(const Dados &dados, const QString &nome = QStringLiteral("Dora"))
    {
        // The data is set after novo(), on the record about to be saved. Earlier messages are
        // cleared just before the click, so what a test reads afterwards comes from this save.
        // Card 100 must be free, or the caller has to release it between two saves.
        abrir();
        novo(nome);
        cadastro->Campos.cartao = QStringLiteral("100");
        cadastro->Gerenciador().Dados = dados;
        roteiro->pedidos.clear();
        bar->Clicar(Ferramenta::Salvar);
    }
    // Gives an invalid QVariant when no employee has the name, which the tests read as "was not
    // saved". Names must therefore be unique within a test.
    QVariant codigo(const QString &nome)
    {
        return valor(
            QStringLiteral("SELECT COD_PESSOA FROM Funcionarios WHERE Nome = ?"), { nome });
    }
    // His stored row, its columns joined by "|" (yes/no as 1 or 0).
    QString integracao(const QVariant &cod)
    {
        // The tests pick columns by position with section(), so this order is fixed: 0 display
        // name, 1 PIS, 2 keypad, 3 proximity, 4 bar code, 5 employee number, 6 and 7 the two
        // yes/no fields, 8 password.
        auto r = conexao().consultar(
            QStringLiteral("SELECT NomeExibicao, PIS, Numero, NumeroProx, NumeroBarras, Matricula, "
                           "VerificaBio, DuplaVerificacao, Senha FROM FuncionariosIntegracao "
                           "WHERE COD_PESSOA = ?"),
            { cod });
        // A missing row and a failed query both give an empty string.
        if (!r.ok() || r.eof())
            return {};
        QStringList v;
        // The engines may return a yes/no column as a bool or as a number. A bool would print as
        // "true" or "false", so it is turned into 1 or 0 and one expected string serves both.
        for (int i = 0; i < r.campos(); ++i)
            v << (r.valor(i).typeId() == QMetaType::Bool ? QString::number(r.valor(i).toBool())
                                                         : r.valor(i).toString());
        return v.join(QLatin1Char('|'));
    }
    // Writes the employee and the time-clock row straight to the tables, past the checks of the
    // form. The numbers come as PIS, keypad, proximity, bar code, employee number, and have to be
    // in their stored form already, the PIS with twelve digits. Missing ones become empty strings.
    void integrado(qint32 cod, const QString &nome, qint32 depto, const QStringList &numeros)
    {
        funcionario(cod, nome, { { QStringLiteral("COD_DEPARTAMENTO"), depto } });
        exec(QStringLiteral("INSERT INTO FuncionariosIntegracao (COD_PESSOA, NomeExibicao, PIS, "
                            "Numero, NumeroProx, NumeroBarras, Matricula, VerificaBio, "
                            "DuplaVerificacao, Senha) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { cod, nome.toUpper(), numeros.value(0), numeros.value(1), numeros.value(2),
                numeros.value(3), numeros.value(4), false, false, QString() });
    }
    // The employer lives in the REP database and the link to the company in the main one. The
    // returned id is what the rows in Empregado are compared with.
    qint64 empregador(const QString &cnpj, qint32 comEmpresa)
    {
        const qint64 id = rep->inserir(QStringLiteral("Empregador"),
            { { QStringLiteral("RazaoSocial"), QString(QStringLiteral("Empregador ") + cnpj) },
                { QStringLiteral("Cnpj"), cnpj } });
        exec(QStringLiteral("INSERT INTO EmpresaEmpregadorREP (Cod_Empresa, EmpregadorId, "
                            "Cnpj_Cpf_EmpregadorId) VALUES (?, ?, ?)"),
            { comEmpresa, id, cnpj });
        return id;
    }
    QStringList empregados()
    {
        QStringList e;
        // Sorted, so that whole lists can be compared. A failed query ends the loop at once and
        // gives an empty list.
        auto r = rep->conexao().consultar(QStringLiteral(
            "SELECT EmpregadorId, Pis, NomeExibicao FROM Empregado ORDER BY EmpregadorId, Pis"));
        for (; r.ok() && !r.eof(); r.proximo())
            e << QStringLiteral("%1|%2|%3")
                     .arg(r.valor(0).toString(), r.valor(1).toString(), r.valor(2).toString());
        return e;
    }
    bool mostrou(qint32 id) const
    {
        for (const auto &p : roteiro->pedidos) {
            // Only the start is compared, so a message that goes on with the details of an error
            // is still found.
            if (p.texto.startsWith(texto(id)))
                return true;
        }
        return false;
    }

    // Owned by the fixture. The context keeps its own connection to this database, which must be
    // closed before the pointer is reset.
    std::unique_ptr<teste::BancoGerenciadorRep> rep;
};

TEST_P(GerenciadorRepFuncionario, ThePisFollowsTheManagersRuleAndIsStoredAsTwelveDigits)
{
    const auto sim = modGlobal::vbYes;
    const auto nao = modGlobal::vbNo;
    struct Caso
    {
        const char *nome;
        const char *pis;
        // The manager's settings: their fields, and ValidaPis.
        int campos;
        QVariant validaPis;
        QList<qint32> respostas;
        // What the operator sees, in order.
        QList<qint32> mensagens;
        // The PIS stored; empty when the save is refused.
        const char *guardado;
        // The PIS box after the attempt.
        const char *caixa;
    };
    // Two paths meet here. Twelve digits that do not start with 0 bring a question, and a yes
    // stores them as typed; 012054321097 loses its zero and is checked as eleven. Otherwise the
    // rule runs before the padding, so a refused 12054321098 stays as typed in the box. With the
    // rule off, "0" is padded to twelve zeros first and refused after that, which is why its box
    // differs from the case above it.
    const Caso casos[] = {
        { "valid", "12054321097", 7, true, {}, {}, "012054321097", "012054321097" },
        { "wrong check digit", "12054321098", 7, true, {}, { 13669 }, "", "12054321098" },
        { "below 9999", "00000099988", 7, true, {}, { 13669 }, "", "00000099988" },
        { "12 digits, yes", "123456789012", 7, true, { sim }, { 13673 }, "123456789012",
            "123456789012" },
        { "12 digits, no", "123456789012", 7, true, { nao }, { 13673 }, "", "123456789012" },
        { "12 digits from 0, checked on 11", "012054321097", 7, true, {}, {}, "012054321097",
            "012054321097" },
        { "a zero, the rule first", "0", 7, true, {}, { 13669 }, "", "0" },
        { "a zero without the rule", "0", 7, false, {}, { 13669 }, "", "000000000000" },
        { "five digits without the rule", "12345", 7, false, {}, {}, "000000012345",
            "000000012345" },
        { "ValidaPis Null", "12054321098", 7, QVariant(), {}, {}, "012054321098", "012054321098" },
        { "six fields: always the rule", "12054321098", 6, QVariant(), {}, { 13669 }, "",
            "12054321098" },
        { "digits only", " 120.543.210-97 ", 7, true, {}, {}, "012054321097", "012054321097" },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The saved cases would clash over the PIS, the card and the name, so each case gets fresh
        // databases. The first call undoes the SetUp that the framework has already run.
        TearDown();
        SetUp();
        // Has to follow SetUp, which writes the seven-field settings with the rule on.
        configuracoesRep(caso.campos, caso.validaPis);
        roteiro->respostas = caso.respostas;
        Dados d;
        d.pis = QString::fromLatin1(caso.pis);
        d.numTeclado = QStringLiteral("11");
        d.numCartaoProx = QStringLiteral("12");
        d.numCartaoBarras = QStringLiteral("13");
        salvarNovo(d);
        QList<qint32> vistas;
        for (const auto &p : roteiro->pedidos) {
            // Only the PIS refusal and the twelve-digit question are collected, in the order
            // shown; other messages do not enter the comparison.
            for (qint32 id : { 13669, 13673 }) {
                if (p.texto == texto(id))
                    vistas << id;
            }
        }
        EXPECT_EQ(vistas, caso.mensagens) << roteiro->textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(cadastro->Gerenciador().Dados.pis, QString::fromLatin1(caso.caixa));
        const QString guardado = QString::fromLatin1(caso.guardado);
        // A refused save leaves the form in edit mode, and a completed one leaves it.
        EXPECT_EQ(bar->Editando(), guardado.isEmpty());
        if (guardado.isEmpty()) {
            EXPECT_FALSE(codigo(QStringLiteral("Dora")).isValid());
            // The PIS box takes the focus on the data tab.
            EXPECT_EQ(cadastro->Gravacao().ControleFoco, QStringLiteral("txtPis"));
            EXPECT_EQ(cadastro->AbaAtual, CadastroFuncionarios::AbaDados);
        } else {
            EXPECT_EQ(integracao(codigo(QStringLiteral("Dora"))).section(QLatin1Char('|'), 1, 1),
                guardado);
        }
        // The question and the refusal name the window.
        for (const auto &p : roteiro->pedidos)
            EXPECT_TRUE(p.titulo.contains(texto(1201))) << p.titulo.toStdString();
    }
}

TEST_P(GerenciadorRepFuncionario, WithoutTheResponsibleCpfEveryEmployeeSaveIsRefused)
{
    // A CPF made of blanks counts as none, while the link itself stays on.
    ligar(QStringLiteral("   "));
    // The empty PIS shows that the refusal does not depend on the employee having time-clock data.
    for (const char *pis : { "12054321097", "" }) {
        SCOPED_TRACE(pis);
        Dados d;
        d.pis = QString::fromLatin1(pis);
        salvarNovo(d);
        EXPECT_TRUE(bar->Editando());
        ASSERT_EQ(roteiro->textos(), QStringList { texto(13773) });
        EXPECT_EQ(cadastro->Gravacao().ControleFoco, QStringLiteral("txtNome"));
        // The refused save is still being edited, so it is cancelled before the next round starts
        // a new employee.
        bar->Clicar(Ferramenta::Cancelar);
    }
    EXPECT_FALSE(codigo(QStringLiteral("Dora")).isValid());
}

TEST_P(GerenciadorRepFuncionario, TheOtherTimeClockChecksRefuseInTheirOrder)
{
    integrado(60, QStringLiteral("Ana"), departamento,
        { QStringLiteral("012054321097"), QStringLiteral("5"), QStringLiteral("6"),
            QStringLiteral("7"), QStringLiteral("8") });
    // Bia holds the keypad number 0 on purpose, for the direct check after the loop.
    integrado(61, QStringLiteral("Bia"), departamento,
        { QStringLiteral("000000000999"), QStringLiteral("0"), QStringLiteral("16"),
            QStringLiteral("17"), QStringLiteral("18") });
    qint32 outra = teste::InserirEmpresa(conexao(), QStringLiteral("Outra"), {});
    exec(QStringLiteral("INSERT INTO Departamentos (COD_EMPRESA, Descricao) VALUES (?, ?)"),
        { outra, QStringLiteral("Fora") });
    const qint32 fora
        = valor(QStringLiteral("SELECT COD_DEPARTAMENTO FROM Departamentos WHERE Descricao = ?"),
            { QStringLiteral("Fora") })
              .toInt();
    integrado(62, QStringLiteral("Cid"), fora,
        { QStringLiteral("010000000040"), QStringLiteral("25"), QStringLiteral("26"),
            QStringLiteral("27"), QStringLiteral("28") });
    struct Caso
    {
        const char *nome;
        // PIS, keypad, proximity, bar code, employee number.
        std::array<const char *, 5> numeros;
        int modo;
        const char *senha;
        const char *confirma;
        qint32 mensagem;
    };
    // A PIS that passes the rule and that none of the three employees holds, so the cases reach
    // the checks that come after it.
    const char *livre = "00000100005";
    // Each refusal clears the clash of the one before and leaves later ones in place, which fixes
    // the order: PIS, keypad, bar code, employee number. "005" and "07" clash with 5 and 7, so
    // leading zeros do not count. Cid's numbers pass because he works for another company. In mode
    // 3 a password of two digits is refused even when its confirmation matches. A message of 0
    // means the save goes through.
    const Caso casos[] = {
        { "the PIS first", { "12054321097", "5", "6", "7", "8" }, 0, "", "", 13675 },
        { "keypad", { livre, "005", "6", "7", "8" }, 0, "", "", 13678 },
        { "bar code", { livre, "1", "2", "07", "8" }, 0, "", "", 13677 },
        { "employee number", { livre, "1", "2", "3", "8" }, 0, "", "", 13679 },
        { "another company's numbers", { "10000000040", "25", "26", "27", "28" }, 0, "", "", 0 },
        { "password of two digits", { livre, "1", "2", "3", "4" }, 3, "12", "12", 13674 },
        { "passwords that differ", { livre, "1", "2", "3", "4" }, 3, "1234", "4321", 13672 },
        { "no confirmation", { livre, "1", "2", "3", "4" }, 3, "1234", "", 13671 },
        { "a password of four", { livre, "1", "2", "3", "4" }, 3, "1234", "1234", 0 },
        { "another mode ignores the passwords", { livre, "1", "2", "3", "4" }, 1, "12", "", 0 },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QStringList numeros;
        for (const char *n : caso.numeros)
            numeros << QString::fromLatin1(n);
        Dados d;
        d.pis = numeros.at(0);
        d.numTeclado = numeros.at(1);
        d.numCartaoProx = numeros.at(2);
        d.numCartaoBarras = numeros.at(3);
        d.matricula = numeros.at(4);
        d.modo = caso.modo;
        d.senha = QString::fromLatin1(caso.senha);
        d.confirmaSenha = QString::fromLatin1(caso.confirma);
        // The case's name is also the employee's, so codigo() finds the row of this very case.
        salvarNovo(d, QString::fromLatin1(caso.nome));
        if (caso.mensagem == 0) {
            EXPECT_FALSE(bar->Editando()) << roteiro->textos().join(QLatin1Char('|')).toStdString();
            const QVariant cod = codigo(QString::fromLatin1(caso.nome));
            ASSERT_TRUE(cod.isValid());
            // Stored without their leading zeros; the password only for its mode.
            EXPECT_EQ(integracao(cod).section(QLatin1Char('|'), 2),
                caso.modo == 3 ? QStringLiteral("1|2|3|4|0|0|1234")
                               : numeros.mid(1).join(QLatin1Char('|'))
                        + (caso.modo == 1 ? QStringLiteral("|1|0|") : QStringLiteral("|0|0|")));
            // Several cases save with the same free PIS and numbers. Without this delete the next
            // one would be refused for a clash with the employee just saved.
            exec(
                QStringLiteral("DELETE FROM FuncionariosIntegracao WHERE COD_PESSOA = ?"), { cod });
            // Card 100 has to be free again for the next salvarNovo.
            exec(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL"));
        } else {
            EXPECT_TRUE(bar->Editando());
            ASSERT_EQ(roteiro->textos(), QStringList { texto(caso.mensagem) });
            EXPECT_EQ(cadastro->AbaAtual, CadastroFuncionarios::AbaDados);
            bar->Clicar(Ferramenta::Cancelar);
        }
    }
    // A keypad number 0 never counts: the proximity number is the first
    // clash.
    DadosGerenciadorRep g;
    g.Dados.pis = QStringLiteral("000000100005");
    g.Dados.numTeclado = QStringLiteral("0");
    g.Dados.numCartaoProx = QStringLiteral("6");
    // Called directly, without the form, so the PIS is given already padded. The 0 stands for an
    // employee with no code yet. The outer result tells whether the queries worked, the inner
    // optional whether there is a refusal.
    const auto v = g.VerificarDadosGerenciador(conexao(), empresa, 0);
    ASSERT_TRUE(v.ok());
    ASSERT_TRUE(v->has_value());
    // Had the keypad number 0 been compared, Bia's 0 would have brought 13678 first. The message
    // is for proximity number 6, which is Ana's.
    EXPECT_EQ((*v)->texto, 13676);
    // Herself once she has a row: her own numbers are no clash.
    abrir();
    editar(60);
    // Ana's stored row has a PIS, and a PIS without a card is refused, so she needs one before the
    // save can reach the check on her numbers.
    cadastro->Campos.cartao = QStringLiteral("100");
    cadastro->Gerenciador().Dados.numTeclado = QStringLiteral("5");
    roteiro->pedidos.clear();
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_FALSE(bar->Editando()) << roteiro->textos().join(QLatin1Char('|')).toStdString();
}

TEST_P(GerenciadorRepFuncionario, AnEmployeeWithAPisAndNoCardIsRefused)
{
    Dados d;
    d.pis = QStringLiteral("12054321097");
    // The steps are written out because salvarNovo would give the employee card 100.
    abrir();
    novo(QStringLiteral("Dora"));
    cadastro->Gerenciador().Dados = d;
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_TRUE(bar->Editando());
    EXPECT_EQ(roteiro->textos(), QStringList { texto(13713) });
    EXPECT_EQ(cadastro->Gravacao().ControleFoco, QStringLiteral("txtCartao"));
}

TEST_P(GerenciadorRepFuncionario, EmptyNumbersAreFilledFromTheCardOrThePis)
{
    cartao(QStringLiteral("300"));
    // Card 300 exists and is stored as 00300, which then fills the four numbers. There is no card
    // 999, so the PIS fills them.
    for (const char *numero : { "300", "999" }) {
        SCOPED_TRACE(numero);
        // The form is opened on the first round only; the second reuses it.
        auto &g = cadastro ? cadastro->Gerenciador() : (abrir(), cadastro->Gerenciador());
        // Emptied on each round, or the numbers filled from card 300 would still be there when 999
        // is tried.
        g.Dados = {};
        g.Dados.pis = QStringLiteral("012054321097");
        ASSERT_TRUE(g.PreencherNumerosCartao(conexao(), QString::fromLatin1(numero)).ok());
        const QString esperado = qstrcmp(numero, "300") == 0 ? QStringLiteral("00300")
                                                             : QStringLiteral("012054321097");
        for (const QString &n : { g.Dados.numCartaoBarras, g.Dados.numCartaoProx, g.Dados.matricula,
                 g.Dados.numTeclado })
            EXPECT_EQ(n, esperado);
    }
}

TEST_P(GerenciadorRepFuncionario, StoredRowsLoadIntoTheBoxesAndNullsAsEmpty)
{
    funcionario(70, QStringLiteral("Eva"));
    const struct
    {
        QVariant bio;
        QVariant dupla;
        QVariant senha;
        int modo;
    } casos[] = {
        { true, false, QString(), DadosGerenciadorRep::Biometrico },
        { true, true, QString(), DadosGerenciadorRep::Dupla },
        { true, false, QStringLiteral("1234"), DadosGerenciadorRep::Senha },
        { false, false, QString(), DadosGerenciadorRep::Desabilitado },
        { QVariant(QMetaType::fromType<bool>()), QVariant(QMetaType::fromType<bool>()),
            QVariant(QMetaType::fromType<QString>()), DadosGerenciadorRep::Desabilitado },
    };
    // One object serves all the cases, so each load must also replace what the previous one left,
    // such as the password 1234 before the row without one.
    DadosGerenciadorRep g;
    for (const auto &c : casos) {
        exec(QStringLiteral("DELETE FROM FuncionariosIntegracao"));
        exec(QStringLiteral("INSERT INTO FuncionariosIntegracao (COD_PESSOA, NomeExibicao, PIS, "
                            "VerificaBio, DuplaVerificacao, Senha) VALUES (?, ?, ?, ?, ?, ?)"),
            { 70, QStringLiteral("EVA"), QStringLiteral("012054321097"), c.bio, c.dupla, c.senha });
        ASSERT_TRUE(g.Carregar(conexao(), 70).ok());
        EXPECT_EQ(g.Dados.modo, c.modo);
        EXPECT_EQ(g.Dados.pis, QStringLiteral("012054321097"));
        EXPECT_EQ(g.PisLido, QStringLiteral("012054321097"));
        // The confirmation is filled along with the password, so the two boxes agree after a load.
        EXPECT_EQ(g.Dados.confirmaSenha, g.Dados.senha);
        // These columns are left out of the INSERT and so are Null in the row.
        EXPECT_TRUE(g.Dados.numTeclado.isEmpty() && g.Dados.numCartaoProx.isEmpty()
            && g.Dados.matricula.isEmpty());
    }
    // No row: empty boxes at "Desabilitado", the PIS last read kept.
    exec(QStringLiteral("DELETE FROM FuncionariosIntegracao"));
    // A leftover value, there to show that loading without a row clears the boxes.
    g.Dados.numTeclado = QStringLiteral("9");
    ASSERT_TRUE(g.Carregar(conexao(), 70).ok());
    EXPECT_TRUE(g.Dados.pis.isEmpty() && g.Dados.numTeclado.isEmpty());
    EXPECT_EQ(g.Dados.modo, DadosGerenciadorRep::Desabilitado);
    EXPECT_EQ(g.PisLido, QStringLiteral("012054321097"));
}

TEST_P(GerenciadorRepFuncionario, TheSaveWritesHisRowAndTheRepManagerFollowsAfterTheCommit)
{
    const qint64 id = empregador(QStringLiteral("11.222.333/0001-81"), empresa);
    Dados d;
    d.pis = QStringLiteral("12054321097");
    d.numTeclado = QStringLiteral("11");
    d.numCartaoProx = QStringLiteral("12");
    d.numCartaoBarras = QStringLiteral("13");
    d.modo = DadosGerenciadorRep::Biometrico;
    // Cleaning turns the apostrophe and the ampersand into blanks, and the sixteenth character is
    // the F of Filhos. Hence three blanks and a lone F in the name expected below.
    salvarNovo(d, QStringLiteral("Jos\u00e9 D'\u00c1vila & Filhos Ltda"));
    ASSERT_FALSE(bar->Editando()) << roteiro->textos().join(QLatin1Char('|')).toStdString();
    const QVariant cod = codigo(QStringLiteral("Jos\u00e9 D'\u00c1vila & Filhos Ltda"));
    // The employee number was left empty and is stored as 12, the same as the proximity number.
    // The PIS has gained its leading zero.
    EXPECT_EQ(integracao(cod),
        QStringLiteral("JOS\u00c9 D \u00c1VILA   F|012054321097|11|12|13|12|1|0|"));
    EXPECT_EQ(empregados(),
        QStringList { QStringLiteral("%1|012054321097|JOS\u00c9 D \u00c1VILA   F").arg(id) });
    EXPECT_TRUE(roteiro->pedidos.isEmpty())
        << roteiro->textos().join(QLatin1Char('|')).toStdString();

    // Moved to a company linked to another employer: he leaves the first.
    qint32 outra = teste::InserirEmpresa(conexao(), QStringLiteral("Outra"), {});
    exec(QStringLiteral("INSERT INTO Departamentos (COD_EMPRESA, Descricao) VALUES (?, ?)"),
        { outra, QStringLiteral("Fora") });
    const qint64 id2 = empregador(QStringLiteral("44.555.666/0001-00"), outra);
    editar(cod.toInt());
    cadastro->Campos.codEmpresa = outra;
    // The department has to change together with the company, as it belongs to one.
    cadastro->Campos.codDepartamento
        = valor(QStringLiteral("SELECT COD_DEPARTAMENTO FROM Departamentos WHERE Descricao = ?"),
            { QStringLiteral("Fora") });
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << roteiro->textos().join(QLatin1Char('|')).toStdString();
    // The list holds all the rows of Empregado, so a single entry under id2 also proves that the
    // one under the first employer is gone.
    EXPECT_EQ(empregados(),
        QStringList { QStringLiteral("%1|012054321097|JOS\u00c9 D \u00c1VILA   F").arg(id2) });

    // A failure in the REP manager's database: shown after the commit, and
    // the save stays.
    ASSERT_TRUE(rep->conexao().executar(QStringLiteral("DROP TABLE Empregado")).ok());
    editar(cod.toInt());
    cadastro->Gerenciador().Dados.matricula = QStringLiteral("77");
    roteiro->pedidos.clear();
    roteiro->emTransacao.clear();
    bar->Clicar(Ferramenta::Salvar);
    EXPECT_FALSE(bar->Editando());
    EXPECT_TRUE(mostrou(3612)) << roteiro->textos().join(QLatin1Char('|')).toStdString();
    // No message may appear while a transaction is open, so the failure is reported once the
    // employee's row is already committed.
    EXPECT_FALSE(roteiro->emTransacao.contains(true));
    EXPECT_EQ(integracao(cod).section(QLatin1Char('|'), 5, 5), QStringLiteral("77"));
}

TEST_P(GerenciadorRepFuncionario, AFirstCardKeepsHisOwnTemplatesAndDropsAnothersOnIt)
{
    funcionario(57, QStringLiteral("Dora"));
    funcionario(58, QStringLiteral("Ivo"));
    cartao(QStringLiteral("200"));
    // His templates, bound to no card; Ivo's left behind on card 200.
    digital(57, QString());
    digital(58, QStringLiteral("200"));
    abrir();
    editar(57);
    cadastro->Campos.cartao = QStringLiteral("200");
    cadastro->Gerenciador().Dados.pis = QStringLiteral("12054321097");
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << roteiro->textos().join(QLatin1Char('|')).toStdString();
    for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" }) {
        SCOPED_TRACE(tabela);
        // Counts one person's templates on the card. Cards are stored with five digits, so 200 is
        // looked for as 00200. A table name cannot be a bound parameter and is put into the text
        // instead.
        const auto donos = [&](qint32 cod) {
            return contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Cartao = ? AND "
                                         "COD_PESSOA = ?")
                              .arg(QLatin1String(tabela)),
                { QStringLiteral("00200"), cod });
        };
        // His own templates end up on the card in all three tables, including the one that keeps
        // Ivo's.
        EXPECT_EQ(donos(57), 1);
        // The clocks' two families lose Ivo's; the third keeps them.
        EXPECT_EQ(donos(58), qstrcmp(tabela, "UsuariosBioSagem") == 0 ? 1 : 0);
    }
}

TEST_P(GerenciadorRepFuncionario, TheDeleteTakesHimOutOfTheRepManager)
{
    const qint64 id = empregador(QStringLiteral("11.222.333/0001-81"), empresa);
    integrado(80, QStringLiteral("Rui"), departamento,
        { QStringLiteral("012054321097"), QStringLiteral("1"), QStringLiteral("2"),
            QStringLiteral("3"), QStringLiteral("4") });
    // integrado() writes to the main database only, so the REP row is added by hand, with the same
    // twelve-digit PIS and the employer linked to his company.
    rep->inserir(QStringLiteral("Empregado"),
        { { QStringLiteral("EmpregadorId"), id },
            { QStringLiteral("Pis"), QStringLiteral("012054321097") },
            { QStringLiteral("Nome"), QStringLiteral("RUI") },
            { QStringLiteral("NomeExibicao"), QStringLiteral("RUI") } });
    abrir();
    mostrar(80);
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_TRUE(empregados().isEmpty());
    EXPECT_TRUE(integracao(80).isEmpty());
    EXPECT_FALSE(codigo(QStringLiteral("Rui")).isValid());
    // Only the REP failure message is ruled out; the delete may show others.
    EXPECT_TRUE(roteiro->textos().filter(texto(3612)).isEmpty());
}

// Each TEST_P above runs once per engine. The two ValidarPIS tests need no database and run once.
INSTANTIATE_TEST_SUITE_P(Motores, GerenciadorRepFuncionario,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
