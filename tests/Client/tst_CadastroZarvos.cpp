// The terminal register without a window, on both engines: the record bar
// driving the settings model through a save (the row, the siren schedules,
// the biometric clean-up, the master-card removal, the audit entry) and a
// delete with its two questions.

#include "../terminal/ZarvoPadrao.h"
#include "AmbienteCliente.h"
#include "CaixaRoteiro.h"
#include "ProgramaZarvo.h"

#include "CadastroZarvos.h"
#include "ContextoCliente.h"

#include <gtest/gtest.h>

namespace {

using namespace teste_zarvo;
using Z = FormularioZarvo;

// Drives the terminal register through its record bar with no window and reads the outcome back
// from the database tables. The fixture opens the register over a bar, the helpers fill the form
// model by control and item data, and a click on Salvar or Excluir runs the checks, the write and
// the audit entry. The register's own messages and questions land in the recording window, the
// bar's question in the scripted message box. A test calls abrir() before it touches bar, cadastro
// or f(), and calls it again to see what a reload shows. Each test runs once on SQLite and once on
// PostgreSQL.
class CadastroZarvosTeste : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here before anything below uses the connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        modGlobal::DefinirCaixaMensagem(roteiro);
        for (const char *local : { "Sala", "Portaria" })
            inserir(QStringLiteral("LocaisDeAcesso"),
                { { QStringLiteral("Descricao"), QLatin1String(local) },
                    { QStringLiteral("SolicitarSenha"), false } });
        // The insert names no COD_LOCAL, so the code the database gave is looked up by
        // description; the tests compare it with Leitor1AcessoA.
        sala
            = valor(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = 'Sala'"))
                  .toInt();
        // Turns on the audit of terminal changes, which the trail checks below depend on. The
        // value is bound because PostgreSQL takes no bare 1 for a boolean column.
        exec(QStringLiteral("UPDATE Auditoria SET AltCadZarvos = ?"), { true });
    }

    void TearDown() override
    {
        // The register was built over the bar and the bar over the connection, so they go in the
        // reverse order, and both before the base TearDown.
        cadastro.reset();
        bar.reset();
        TesteCliente::TearDown();
    }

    void abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        // The level goes into the session first, because the description and the register below
        // are both built from this context.
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        bar = std::make_unique<CVelBarCadastro>(conexao(), CadastroZarvos::Descricao(*contexto));
        cadastro = std::make_unique<CadastroZarvos>(*contexto, *bar, janela);
        bar->DefinirFormulario(cadastro.get());
        // The refusals pile up over a whole test: a second abrir() gives the new register the same
        // callback but does not empty the list.
        cadastro->aoRecusar = [this](const RecusaZarvo &r) {
            recusas << r;
        };
        const auto e = cadastro->Abrir();
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    }
    Z &f() { return cadastro->Formulario(); }

    // definir() wants a list position, while a test knows the item data, such as a location code.
    // The first entry with that data is chosen; if none has it the test fails by name of the value
    // instead of going on with the selection it had.
    void selecionarDado(Z::Controle c, qint32 dado)
    {
        const auto &itens = f().itens(c);
        for (int i = 0; i < itens.size(); ++i) {
            if (itens.at(i).dado == dado) {
                f().definir(c, i);
                return;
            }
        }
        ADD_FAILURE() << "no entry with item data " << dado;
    }

    // Novo, and a terminal that passes the checks: reader 1 from outside
    // the controlled area into "Sala".
    void novo(int numero, const QString &descricao, qint32 modulo = 6)
    {
        bar->Clicar(Ferramenta::Novo);
        f().definirTexto(Z::txtNumero, QString::number(numero));
        f().definirTexto(Z::txtDescricao, descricao);
        f().definir(Z::chkLeitorHabilitadoGeral, 1);
        // Item data -1 is the entry for outside the controlled area. It exists in the list alone:
        // the row gets Null, since the table refuses -1 for a location.
        selecionarDado(Z::cboLeitorLocal, -1);
        selecionarDado(Z::cboLeitorAcessoA, sala);
        selecionarDado(Z::cboEquipamentoBiometria, modulo);
    }
    void salvar() { bar->Clicar(Ferramenta::Salvar); }

    qint64 contar(const QString &sql, const QVariantList &valores = {})
    {
        return valor(sql, valores).toLongLong();
    }
    // Sorted by text and not by the time of writing, so "DEL ZARVO:9" is listed before "INC/ALT
    // ZARVO:9" although the delete came last.
    QStringList auditoria()
    {
        QStringList textos;
        auto r = conexao().consultar(QStringLiteral(
            "SELECT DescAlt FROM TrilhaAuditoria WHERE TpEvento = 'ZARVOS' ORDER BY DescAlt"));
        for (r.primeiro(); !r.eof(); r.proximo())
            textos << r.texto(QStringLiteral("DescAlt"));
        return textos;
    }

    std::shared_ptr<teste::CaixaRoteiro> roteiro = std::make_shared<teste::CaixaRoteiro>();
    JanelaGravadora janela;
    // Declared before cadastro so that plain member destruction, too, ends the register before the
    // bar it refers to.
    std::unique_ptr<CVelBarCadastro> bar;
    std::unique_ptr<CadastroZarvos> cadastro;
    QList<RecusaZarvo> recusas;
    qint32 sala = 0;
};

TEST_P(CadastroZarvosTeste, ANewTerminalIsStoredWithItsSchedulesAndAudited)
{
    abrir();
    novo(7, QStringLiteral("Portaria"));
    auto &s = cadastro->Sirenes();
    // Incluir() opens an entry, Entrada() is filled in place and Confirmar(0) puts it on the list;
    // both calls give back something that tests true when they refuse. The evening schedule goes
    // in first so that the order after the reload shows sorting and not the order of entry.
    ASSERT_FALSE(s.Incluir());
    s.Entrada().Horario = QTime(18, 5);
    s.Entrada().Sabado = s.Entrada().Domingo = true;
    s.Entrada().Desativada = true;
    ASSERT_FALSE(s.Confirmar(0));
    ASSERT_FALSE(s.Incluir());
    // The 45 seconds are there to be lost: the row is expected to hold 07:30.
    s.Entrada().Horario = QTime(7, 30, 45);
    s.Entrada().Segunda = s.Entrada().Sexta = true;
    ASSERT_FALSE(s.Confirmar(0));
    salvar();
    ASSERT_FALSE(bar->Editando()) << janela.idsMostrados().size();

    // novo() leaves the second reader alone, so its two location columns must be Null as well as
    // Leitor1Local; only Leitor1AcessoA carries a code.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos WHERE Numero = 7 AND "
                                    "Leitor1Local IS NULL AND Leitor2Local IS NULL AND "
                                    "Leitor2AcessoA IS NULL AND Leitor1AcessoA = ?"),
                  { sala }),
        1)
        << "outside the controlled area is stored as Null";
    EXPECT_EQ(auditoria(), QStringList { QStringLiteral("INC/ALT ZARVO:7") });

    auto r = conexao().consultar(QStringLiteral("SELECT Horario, DiasHabilitados, Desativada FROM "
                                                "HorariosSirene WHERE NumZarvo = 7 ORDER BY "
                                                "DiasHabilitados"));
    ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
    r.primeiro();
    ASSERT_FALSE(r.eof());
    EXPECT_EQ(r.valor(0).toDateTime().time(), QTime(7, 30)) << "hours and minutes only";
    // The days are a sum of bits counted from Monday as 1: Monday 1 and Friday 16 give 17, while
    // Saturday 32 and Sunday 64 give the 96 of the other row. Ordering the query by this column
    // therefore puts the morning schedule first.
    EXPECT_EQ(r.valor(1).toInt(), 17);
    EXPECT_FALSE(r.valor(2).toBool());
    r.proximo();
    ASSERT_FALSE(r.eof());
    EXPECT_EQ(r.valor(0).toDateTime().time(), QTime(18, 5));
    EXPECT_EQ(r.valor(1).toInt(), 96);
    EXPECT_TRUE(r.valor(2).toBool());

    // Shown again: the Null is the outside entry, the schedules by time.
    abrir();
    EXPECT_EQ(f().dadoSelecionado(Z::cboLeitorLocal), -1);
    // valor() of a combo is the position in its list, which is why it serves as the index into
    // itens() here, while dadoSelecionado() gives the item data.
    EXPECT_EQ(f().itens(Z::cboLeitorLocal).at(f().valor(Z::cboLeitorLocal)).texto,
        QStringLiteral("(fora da área de controle de acesso)"));
    EXPECT_EQ(f().dadoSelecionado(Z::cboLeitorAcessoA), sala);
    EXPECT_EQ(cadastro->Sirenes().Entradas(),
        (QStringList {
            QStringLiteral("07:30 - Seg/Sex"), QStringLiteral("18:05 - Sáb/Dom - Desativada") }));
}

TEST_P(CadastroZarvosTeste, TheAdmittedAddressIsSavedShownAgainAndAudited)
{
    // Set before the register opens. With this mode an empty address is refused further down as
    // long as its check is ticked.
    exec(QStringLiteral("UPDATE Configuracoes SET Comunicacao = 1"));
    abrir();
    novo(7, QStringLiteral("Portaria"));
    EXPECT_TRUE(f().texto(Z::txtEnderecoIP).isEmpty());
    EXPECT_TRUE(f().marcado(Z::chkVerificarEnderecoIP)) << "checked unless the installer says not";
    EXPECT_TRUE(f().habilitado(Z::txtEnderecoIP));
    // The zeros in front are dropped and the parts stay decimal: 001 becomes 1 and 020 becomes 20.
    f().definirTexto(Z::txtEnderecoIP, QStringLiteral("192.168.001.020"));
    salvar();
    ASSERT_FALSE(bar->Editando()) << janela.idsMostrados().size();
    // %1 takes the condition on the address as SQL text and the question mark the flag, so one
    // count proves both columns on the same row.
    const QString linha = QStringLiteral("SELECT COUNT(*) FROM Zarvos WHERE Numero = 7 AND %1 AND "
                                         "VerificarEnderecoIP = ?");
    EXPECT_EQ(contar(linha.arg(QStringLiteral("EnderecoIP = '192.168.1.20'")), { true }), 1)
        << "stored as the monitor compares it";
    EXPECT_EQ(f().texto(Z::txtEnderecoIP), QStringLiteral("192.168.1.20"));
    EXPECT_FALSE(f().habilitado(Z::txtEnderecoIP));

    abrir();
    EXPECT_EQ(f().texto(Z::txtEnderecoIP), QStringLiteral("192.168.1.20"));
    EXPECT_TRUE(f().marcado(Z::chkVerificarEnderecoIP));
    bar->Clicar(Ferramenta::Editar);
    // An empty address with the check still ticked is the refused combination. The edit stays open
    // and the row keeps the former address, so unticking the check is enough to let the same edit
    // through, with Null stored.
    f().definirTexto(Z::txtEnderecoIP, QString());
    salvar();
    EXPECT_TRUE(bar->Editando());
    EXPECT_EQ(janela.idsMostrados(), QList<qint32> { 13785 }) << "a TCP site admits no such one";
    EXPECT_EQ(contar(linha.arg(QStringLiteral("EnderecoIP = '192.168.1.20'")), { true }), 1);
    f().definir(Z::chkVerificarEnderecoIP, 0);
    salvar();
    ASSERT_FALSE(bar->Editando());
    EXPECT_EQ(contar(linha.arg(QStringLiteral("EnderecoIP IS NULL")), { false }), 1);
    // Two successful saves, two entries; the refused save between them added none.
    EXPECT_EQ(auditoria(),
        (QStringList { QStringLiteral("INC/ALT ZARVO:7"), QStringLiteral("INC/ALT ZARVO:7") }));
    abrir();
    EXPECT_TRUE(f().texto(Z::txtEnderecoIP).isEmpty());
    EXPECT_FALSE(f().marcado(Z::chkVerificarEnderecoIP));
}

TEST_P(CadastroZarvosTeste, TheSchemaRefusesMinusOneForALocationAndTakesNull)
{
    // Both rounds insert terminal 3, so the refused value has to come first. After a successful
    // insert, -1 could fail for the repeated number and the test would pass without proving
    // anything about the location.
    for (const auto &[local, aceito] :
        { std::pair { QVariant(-1), false }, { QVariant(QMetaType(QMetaType::Int)), true } }) {
        QVariantMap linha = zarvoPadrao(3);
        linha.insert(QStringLiteral("Leitor1Local"), local);
        QStringList colunas;
        QStringList marcas;
        QVariantList valores;
        // One pass fills the three lists, which keeps column names, placeholders and bound values
        // in the same order.
        for (auto it = linha.cbegin(); it != linha.cend(); ++it) {
            colunas << it.key();
            marcas << QStringLiteral("?");
            valores << it.value();
        }
        const auto e = conexao().executar(QStringLiteral("INSERT INTO Zarvos (%1) VALUES (%2)")
                                              .arg(colunas.join(u','), marcas.join(u',')),
            valores);
        EXPECT_EQ(e.ok(), aceito) << e.erro.mensagem.toStdString();
    }
}

TEST_P(CadastroZarvosTeste, ASirenTimeIsBoundAsATimeNotAsText)
{
    // The terminal is there before the schedules, so a missing parent row cannot be the reason for
    // the refusal below.
    inserir(QStringLiteral("Zarvos"), zarvoPadrao(3));
    const auto texto = conexao().executar(QStringLiteral("INSERT INTO HorariosSirene "
                                                         "(NumZarvo, Horario, DiasHabilitados, "
                                                         "Desativada) VALUES (3, '18:05', 96, ?)"),
        { true });
    EXPECT_FALSE(texto.ok()) << "both engines refuse the text";
    SirenesZarvo s;
    ASSERT_FALSE(s.Incluir());
    s.Entrada().Horario = QTime(18, 5);
    s.Entrada().Domingo = true;
    ASSERT_FALSE(s.Confirmar(0));
    const auto e = s.Gravar(conexao(), 3);
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    // A second object does the reading, so the label comes from the stored row and not from what
    // the first one still holds.
    SirenesZarvo lidas;
    ASSERT_TRUE(lidas.Carregar(conexao(), 3).ok());
    EXPECT_EQ(lidas.Entradas(), QStringList { QStringLiteral("18:05 - Dom") });
}

TEST_P(CadastroZarvosTeste, ARefusedSaveWritesNothingAndShowsItsTab)
{
    abrir();
    // Number 0 is the one bad field here. The refusal is seen twice, as message 1507 in the window
    // and as the tab and control to go to.
    novo(0, QStringLiteral("Portaria"));
    salvar();
    EXPECT_TRUE(bar->Editando());
    EXPECT_EQ(janela.idsMostrados(), QList<qint32> { 1507 });
    ASSERT_EQ(recusas.size(), 1);
    EXPECT_EQ(recusas.first().aba, AbaZarvo::Geral);
    EXPECT_EQ(recusas.first().foco, Z::txtNumero);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 0);
    EXPECT_TRUE(auditoria().isEmpty());
}

TEST_P(CadastroZarvosTeste, ADuplicateNumberOrDescriptionIsExplainedAndNotAudited)
{
    abrir();
    novo(7, QStringLiteral("Portaria"));
    salvar();
    ASSERT_FALSE(bar->Editando());
    // The first pair repeats the number of the stored terminal, the second its description;
    // message 1533 covers both.
    for (const auto &[numero, descricao] :
        { std::pair { 7, QStringLiteral("Outra") }, { 8, QStringLiteral("Portaria") } }) {
        janela.mostradas.clear();
        novo(numero, descricao);
        salvar();
        EXPECT_TRUE(bar->Editando());
        EXPECT_EQ(janela.idsMostrados(), QList<qint32> { 1533 });
        EXPECT_TRUE(f().habilitado(Z::txtNumero)) << "a new terminal keeps its number open";
        // The refused record is still being edited, so it is dropped before the next round clicks
        // Novo.
        bar->Clicar(Ferramenta::Cancelar);
    }
    EXPECT_EQ(auditoria(), QStringList { QStringLiteral("INC/ALT ZARVO:7") });
}

TEST_P(CadastroZarvosTeste, ChangingToALightModuleClearsTheTerminalsBiometricRows)
{
    abrir();
    novo(4, QStringLiteral("Bio"), 1);
    salvar();
    novo(5, QStringLiteral("Bio 2"), 1);
    salvar();
    ASSERT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 2);
    exec(QStringLiteral("INSERT INTO UsuariosBio (Cartao, Template1) VALUES (NULL, ?)"),
        { QByteArray("modelo") });
    // The key is generated on insert; the highest one belongs to the row just written and the
    // query reads alike on both engines.
    const qint64 usuario
        = valor(QStringLiteral("SELECT MAX(Codigo) FROM UsuariosBio")).toLongLong();
    for (int n : { 4, 5 }) {
        exec(QStringLiteral("INSERT INTO UsuariosEspecificosBio (CodigoUsuario, NumeroZarvo) "
                            "VALUES (?, ?)"),
            { usuario, n });
        exec(QStringLiteral("INSERT INTO TemplatesHamster (NumZarvo, Usuario, Acao) "
                            "VALUES (?, '900', 0)"),
            { n });
    }
    const struct
    {
        // restantes is the number of rows expected to be left in each of the two biometric tables:
        // module 3 clears those of terminal 4, module 2 leaves the one of terminal 5.
        int numero;
        qint32 modulo;
        qint64 restantes;
    } casos[] = { { 4, 3, 0 }, { 5, 2, 1 } }; // to Light; to Lumo
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.numero);
        bar->Clicar(caso.numero == 4 ? Ferramenta::Primeiro : Ferramenta::Ultimo);
        // Primeiro and Ultimo reach terminals 4 and 5 only because no others exist and the bar
        // orders them so; this stops the test if it stands on the wrong one.
        ASSERT_EQ(f().texto(Z::txtNumero), QString::number(caso.numero));
        bar->Clicar(Ferramenta::Editar);
        selecionarDado(Z::cboEquipamentoBiometria, caso.modulo);
        salvar();
        ASSERT_FALSE(bar->Editando()) << janela.idsMostrados().size();
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBio "
                                        "WHERE NumeroZarvo = ?"),
                      { caso.numero }),
            caso.restantes);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster WHERE NumZarvo = ?"),
                      { caso.numero }),
            caso.restantes);
    }
}

TEST_P(CadastroZarvosTeste, ANewMasterCardQueuesTheOldOnesRemovalInItsFamily)
{
    abrir();
    novo(6, QStringLiteral("LM"), 8);
    f().definir(Z::chkUtilizaBiometria, 1);
    f().definir(Z::chkLumoPermiteCadastramento, 1);
    f().definirTexto(Z::txtCartaoMaster, QStringLiteral("1234"));
    salvar();
    ASSERT_FALSE(bar->Editando()) << janela.idsMostrados().size();
    // Two users on the old card and one on another: both of the first must go, the 777 must stay,
    // and the removal is still queued once.
    for (const char *cartao : { "1234", "1234", "777" })
        exec(QStringLiteral("INSERT INTO UsuariosBioSagem (Cartao) VALUES (?)"),
            { QLatin1String(cartao) });

    bar->Clicar(Ferramenta::Editar);
    f().definirTexto(Z::txtCartaoMaster, QStringLiteral("5678"));
    salvar();
    ASSERT_FALSE(bar->Editando()) << janela.idsMostrados().size();
    EXPECT_EQ(valor(QStringLiteral("SELECT CartaoMaster FROM Zarvos WHERE Numero = 6")).toString(),
        QStringLiteral("5678"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamsterSagem WHERE NumZarvo = 6 "
                                    "AND Usuario = '1234' AND Acao = 1")),
        1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBioSagem WHERE Cartao = '1234'")), 0);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBioSagem WHERE Cartao = '777'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 0)
        << "the other families are not touched";
}

TEST_P(CadastroZarvosTeste, DeleteAsksTwiceAndIsAuditedOnlyWhenItSucceeds)
{
    abrir();
    novo(9, QStringLiteral("Garagem"));
    salvar();
    ASSERT_FALSE(bar->Editando());
    abrir(5); // level 5 may delete a terminal

    // No to the register's own question keeps the terminal.
    roteiro->pedidos.clear();
    // The scripted answer is for the register's question, 1505. The bar's question, text 7809,
    // goes through the message box instead, so each is checked in its own recorder.
    janela.respostas = { false };
    bar->Clicar(Ferramenta::Excluir);
    ASSERT_EQ(janela.perguntas.size(), 1);
    const MensagemZarvo pergunta = janela.perguntas.first();
    EXPECT_EQ(pergunta.id, 1505);
    EXPECT_TRUE(pergunta.botoes & modGlobal::vbDefaultButton2) << "No is the default";
    EXPECT_TRUE(pergunta.botoes & modGlobal::vbYesNo);
    EXPECT_EQ(roteiro->textos(), QStringList { modInternacional::CarregarTexto(7809) });
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 1);

    // A delete the database refuses is not audited.
    exec(QStringLiteral("CREATE TABLE TravaZarvo (NumZarvo SMALLINT REFERENCES Zarvos (Numero))"));
    // A row that references terminal 9 makes the foreign key refuse the delete although the
    // question was answered yes. Emptying the table later lets the same click succeed.
    exec(QStringLiteral("INSERT INTO TravaZarvo (NumZarvo) VALUES (9)"));
    janela.respostas = { true };
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 1);
    EXPECT_EQ(auditoria(), QStringList { QStringLiteral("INC/ALT ZARVO:9") });

    exec(QStringLiteral("DELETE FROM TravaZarvo"));
    janela.respostas = { true };
    bar->Clicar(Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 0);
    EXPECT_EQ(auditoria(),
        (QStringList { QStringLiteral("DEL ZARVO:9"), QStringLiteral("INC/ALT ZARVO:9") }));
}

INSTANTIATE_TEST_SUITE_P(Motores, CadastroZarvosTeste,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
