// The biometric maintenance window and its logic, offscreen, on databases of
// both engines, against two biometric terminals of the simulator program
// over the event library (communication mode 2): the terminals offered, the
// local lists, the terminal's list, the bulk send, fetch and deletes with
// their messages and audit entries, and the whole template pause from the
// operator's menu command to the window and back to polling.

#include "../Monitoramento/AplicacaoTeste.h"
#include "../motor/AmbienteConfiguracao.h"
#include "../terminal/AjusteConfiguracao.h"

#include "console/ComandosOperador.h"
#include "manutencao/ManutencaoTemplatesBio.h"
#include "transport/CGerenteConexao.h"
#include <frmTemplatesBio.h>

#include <modInternacional.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

using L = ManutencaoTemplatesBio;

// Answers Yes to every question and OK to the rest, and keeps what it was
// asked.
class CaixaSim final : public ICaixaMensagem
{
public:
    // In the order asked. Tests compare whole runs of messages, so they clear this list or skip
    // its head to look at one action alone.
    std::vector<PedidoMensagem> pedidos;
    // What a yes/no question gets; a test could set another answer here. Requests with other
    // buttons get OK whatever this holds.
    qint32 resposta = modGlobal::vbYes;
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        pedidos.push_back(pedido);
        // The low four bits carry the button set and the icon sits above them. In Visual Basic's
        // numbering a yes/no question with the question icon is 4 + 32 = 36, and 36 & 0xF is 4
        // again; an information box alone, 64, masks to 0 and gets OK.
        return (pedido.botoes & 0xF) == modGlobal::vbYesNo ? resposta : modGlobal::vbOK;
    }
    QStringList textos() const
    {
        QStringList r;
        for (const PedidoMensagem &p : pedidos)
            r << p.texto;
        return r;
    }
};

// Bytes counting up from the seed and wrapping after 256 values: 'A' gives A, B, C and so on, 'B'
// the same run one step ahead. Different seeds therefore give templates that differ at every
// position. The default 404 bytes is the length the ten-digit local list accepts; pass another
// size to have a user left out of it.
QByteArray templateDe(char semente, int tamanho = 404)
{
    QByteArray t(tamanho, '\0');
    for (int i = 0; i < tamanho; ++i)
        t[i] = char(semente + i);
    return t;
}

// Terminals 1 (fingerprint technology 1: ten-digit cards) and 2 (technology
// 3: eight-digit cards) in the database, a biometric board each in the
// simulator, and the window's logic in mode 2.
class Manutencao : public TerminalNoBanco
{
protected:
    void SetUp() override
    {
        teste::Aplicacao("tst_frmTemplatesBio");
        TerminalNoBanco::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it is
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        caixa = std::make_shared<CaixaSim>();
        // In place before any window logic runs: a real message box would wait for a click that
        // nobody gives.
        modGlobal::DefinirCaixaMensagem(caixa);
        // Pairs of terminal number and fingerprint technology. The descriptions sort the other way
        // round from the numbers, so a list in name order cannot be mistaken for one in number
        // order.
        for (const auto &[numero, equipamento] : { std::pair { 1, 1 }, std::pair { 2, 3 } })
            inserirZarvo(quint8(numero),
                { { QStringLiteral("UsaBiometria"), true },
                    { QStringLiteral("EquipamentoBiometria"), equipamento },
                    { QStringLiteral("Descricao"),
                        numero == 1 ? QStringLiteral("Portaria")
                                    : QStringLiteral("Almoxarifado") } });
        // One person from each table, so that a listed name has to be found among employees and
        // visitors alike.
        ana = pessoa(QStringLiteral("Funcionarios"), QStringLiteral("Ana Souza"));
        bruno = pessoa(QStringLiteral("Visitantes"), QStringLiteral("Bruno Lima"));
    }
    void TearDown() override
    {
        // The logic goes first, while the terminals it points to and the context it was built on
        // still exist; only then is the context's event object let go.
        logica.reset();
        // The environment is missing when the base set-up skipped or failed early.
        if (ambiente)
            ambiente->contexto->Estado().SoltarObjetoEventos();
        TerminalNoBanco::TearDown();
    }

    // Adds the parent row in Pessoas (type 0 for an employee, 1 otherwise), then the named row
    // under the same code, and returns that code. The table name is pasted into the SQL, so pass
    // only a literal table name. The new code is read back as the highest one, which holds as long
    // as nothing else inserts people in between.
    qint64 pessoa(const QString &tabela, const QString &nome)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"),
            { tabela == QLatin1String("Funcionarios") ? 0 : 1 });
        const qint64 codigo
            = valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
        exec(QStringLiteral("INSERT INTO %1 (COD_PESSOA, Nome) VALUES (?, ?)").arg(tabela),
            { codigo, nome });
        return codigo;
    }
    // A card without an owner is stored with a null person, given as an integer-typed null since
    // the column takes a person's code. Lists then show its number with no name after it. The card
    // number comes from the counter, so several cards in one test do not collide.
    void cartao(const QString &codigo, const QVariant &dono = QVariant())
    {
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline, "
                            "SemDigital) VALUES (?, ?, ?, ?, ?)"),
            { QString::number(++m_numCartao), codigo,
                dono.isValid() ? dono : QVariant(QMetaType(QMetaType::Int)), false, 0 });
    }
    // A stored user of the card, assigned to the terminals given; its Codigo.
    qint64 usuario(const QString &codigo, std::initializer_list<int> terminais,
        const QByteArray &template1 = templateDe('A'))
    {
        // The second template is the same for every user; only the first one varies, and its
        // length is what the list tests play with.
        exec(QStringLiteral("INSERT INTO UsuariosBio (Cartao, Senha, Master, Template1, Template2, "
                            "DataHoraCadastro) VALUES (?, ?, ?, ?, ?, ?)"),
            { codigo, QStringLiteral("12"), QStringLiteral("0"), template1, templateDe('B'),
                QStringLiteral("01012024") });
        // The key just given by the database, read as the highest; the assignments below need it.
        const qint64 id = valor(QStringLiteral("SELECT MAX(Codigo) FROM UsuariosBio")).toLongLong();
        // One assignment row for each terminal: a user for { 1, 2 } is one stored user with two
        // rows, which is what the local delete tells apart.
        for (int z : terminais)
            exec(QStringLiteral("INSERT INTO UsuariosEspecificosBio (CodigoUsuario, NumeroZarvo) "
                                "VALUES (?, ?)"),
                { id, z });
        return id;
    }

    // The simulator with the boards' users, the terminal objects as the
    // engine loaded them, and the window's start-up with its links up.
    void abrir(const QString &usuarios1 = QString(), const QString &usuarios2 = QString())
    {
        garantirAplicacao();
        // The same free port goes into the simulator's setup and into the context below; the two
        // must agree for the links to come up.
        const quint16 porta = portaLivre();
        // The port fills %1 first, so the two user lists then take the remaining markers %2 and
        // %3. An empty list starts a board with no users.
        ASSERT_TRUE(
            sim.iniciar(QStringLiteral("[simulator]\ncontrol={dir}/controle\ntcp=127.0.0.1:%1\n"
                                       "[terminal.1]\nlink=tcp\nprofile=bio\nusers=%2\n"
                                       "[terminal.2]\nlink=tcp\nprofile=bio\nusers=%3\n")
                            .arg(porta)
                            .arg(usuarios1, usuarios2)));
        ContextoMonitor &c = *ambiente->contexto;
        // Mode, port and clock have to be set before the terminals are created and the logic
        // starts, as both work from this context.
        c.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
        c.Estado().RegistrarPortaAberta({ .TCPIP = porta });
        c.DefinirRelogio(nullptr); // the simulator runs on real time
        for (quint8 n : { 1, 2 }) {
            auto z = novo();
            ASSERT_TRUE(z->Create(n).ok);
            // Added behind whatever a test has already put in the vector; those extra terminals
            // are offered to the logic as well.
            zarvos.push_back(std::move(z));
        }
        logica = std::make_unique<L>(c);
        // The first handler has nothing to do here; the second keeps each list it is handed.
        logica->setListaErro({ [] {},
            [this](const QStringList &l) {
                falharam.push_back(l);
            } });
        // Plain pointers to objects the vector owns. They stay valid because the vector holds the
        // terminals by unique_ptr, so its growth moves the pointers and not the terminals.
        std::vector<CZarvo *> liberados;
        for (const auto &z : zarvos)
            liberados.push_back(z.get());
        logica->setZarvosLiberados(liberados);
        ASSERT_TRUE(logica->Iniciar());
        // A successful start is not enough: the log must also carry message 3501 for each
        // terminal, or the later steps would work on a link that never came up.
        ASSERT_TRUE(logica->Log().contains(QStringLiteral("Zarvo 1 ") + texto(3501)))
            << logica->Log().toStdString();
        ASSERT_TRUE(logica->Log().contains(QStringLiteral("Zarvo 2 ") + texto(3501)));
    }
    // The combo is in name order, so position and terminal number differ: after abrir() terminal 2
    // sits at 0 and terminal 1 at 1. Gives -1 for a terminal that is not offered.
    int indice(qint32 numero) const
    {
        const auto &o = logica->OpcoesZarvo();
        for (size_t i = 0; i < o.size(); ++i)
            if (o[i].numero == numero)
                return int(i);
        return -1;
    }
    // Chooses the terminal and waits for its count.
    void escolher(qint32 numero)
    {
        // The click also sets the worker to counting the board's users. Returning before it is
        // idle would let the next action run into the busy guard. The assertions here leave only
        // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        logica->cboZarvoSelecionado_Click(indice(numero));
        ASSERT_EQ(logica->NumeroZarvoSelecionado(), numero);
        ASSERT_TRUE(terminar());
    }
    ::testing::AssertionResult terminar()
    {
        // Waits up to 60 seconds for the worker to become idle; on a time-out the failure shows
        // the window's own log, which tells how far the work got.
        if (esperar([this] { return !logica->Worker()->IsBusy(); }, 60000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << logica->Log().toStdString();
    }
    QStringList textos(L::Lista lista) const
    {
        QStringList r;
        for (const auto &i : logica->Itens(lista))
            r << i.texto;
        return r;
    }
    // Ticks each entry whose text begins with the prefix. The listed numbers are padded with
    // zeros, so "0" ticks the whole list in these tests. With no match nothing is ticked and
    // nothing fails, so a test that depends on the tick must check the outcome.
    void marcar(L::Lista lista, const QString &inicio)
    {
        const auto &itens = logica->Itens(lista);
        for (size_t i = 0; i < itens.size(); ++i)
            if (itens[i].texto.startsWith(inicio)) {
                ASSERT_TRUE(logica->MarcarItem(lista, int(i), true));
            }
    }
    qint64 contar(const QString &sql, const QVariantList &valores = {})
    {
        return valor(sql, valores).toLongLong();
    }

    std::shared_ptr<CaixaSim> caixa;
    SimProcesso sim;
    // Owns the terminals the logic points to. Declared before the logic, so it is destroyed after
    // it.
    std::vector<std::unique_ptr<CZarvo>> zarvos;
    // Empty until abrir() has run; a test that needs other terminals builds its own instance
    // instead.
    std::unique_ptr<L> logica;
    std::vector<QStringList> falharam;
    qint64 ana = 0, bruno = 0;

private:
    // Raised before use, so the first card of a test is number 101.
    int m_numCartao = 100;
};

// Offered: a board model other than "2", technology 1, 3, 5, 6, 7 or 8, and
// biometrics on. With none, message 3557 and the window closes.
TEST_P(Manutencao, WithoutAQualifyingTerminalMessage3557ClosesTheWindow)
{
    struct Caso
    {
        const char *modelo;
        qint32 equipamento;
        bool usa;
    };
    // Each row breaks a single condition and meets the others: the model "2" with a valid
    // technology, technologies 2, 4 and 0 on a good model, and technology 7 with biometrics off.
    // If one condition were dropped from the filter, its row would be offered and the test would
    // fail.
    const Caso casos[] = { { "2", 1, true }, { "83", 2, true }, { "83", 4, true },
        { "83", 7, false }, { "83", 0, true } };
    std::vector<std::unique_ptr<CZarvo>> recusados;
    std::vector<CZarvo *> liberados;
    quint8 numero = 10;
    for (const Caso &c : casos) {
        auto z = novo();
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
            // Numbers run from 10 to 14, away from terminals 1 and 2 in the database. Those two
            // would qualify but are not in the released list, so the empty offer also shows that
            // the list decides and not the database.
            conf.Numero = numero++;
            conf.Nome = QStringLiteral("Z%1").arg(conf.Numero);
        });
        // The board model belongs to the terminal's biometric part, not to its configuration, and
        // is therefore set outside the adjusting calls.
        z->Biometria().ModeloBio = QString::fromLatin1(c.modelo);
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
            conf.EquipamentoBiometria = c.equipamento;
            conf.UsaBiometria = c.usa;
        });
        // The raw pointer is taken before the owner moves into the vector; afterwards z is empty.
        liberados.push_back(z.get());
        recusados.push_back(std::move(z));
    }
    L l(*ambiente->contexto);
    l.setZarvosLiberados(liberados);
    EXPECT_FALSE(l.Iniciar());
    EXPECT_TRUE(l.OpcoesZarvo().empty());
    ASSERT_EQ(caixa->pedidos.size(), 1u);
    EXPECT_EQ(caixa->pedidos[0].texto, texto(3557));
    EXPECT_EQ(caixa->pedidos[0].titulo, texto(1));
    EXPECT_EQ(caixa->pedidos[0].botoes, modGlobal::vbInformation);
    EXPECT_EQ(l.Conexao(), nullptr) << "no link is opened";

    // The window closes itself after the message.
    frmTemplatesBio janela(*ambiente->contexto);
    janela.setZarvosLiberados(liberados);
    // A window that failed to close itself would block exec() for good. After 30 seconds this ends
    // it with 99, which the next check reports as a failure. With the window as context the timer
    // dies along with it.
    QTimer::singleShot(30000, &janela, [&janela] { janela.done(99); });
    EXPECT_EQ(janela.exec(), QDialog::Accepted);
    // One message from the logic above and one from the window.
    EXPECT_EQ(caixa->pedidos.size(), 2u);
}

// Only the qualifying terminals are offered, in name order, each reached
// through the event library's link; a terminal's local list is its stored
// users in its card form, and the 10-digit one lists only 404-byte
// templates.
TEST_P(Manutencao, TheLocalListsFollowEachTerminalsCardForm)
{
    // Only 1001 and 1002 have owners. 00001005 and 0001005 are different stored codes that both
    // become 0000001005 in ten digits; 00001005999 has eleven digits and 123456789 has nine, each
    // too long for the terminal it is given to.
    for (const auto &c : { QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"),
             QStringLiteral("00001005"), QStringLiteral("00001005999"), QStringLiteral("0001005"),
             QStringLiteral("123456789") })
        cartao(c,
            c == QLatin1String("1001")
                ? QVariant(ana)
                : (c == QLatin1String("1002") ? QVariant(bruno) : QVariant()));
    // Terminal 3 shares terminal 1's technology; it is not in the simulator.
    inserirZarvo(3,
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 1 } });
    usuario(QStringLiteral("1001"), { 1, 2, 3 });
    usuario(QStringLiteral("1002"), { 1 });
    // Four bytes short of the accepted length, with a card that is otherwise fit to be listed.
    usuario(QStringLiteral("1003"), { 1 }, templateDe('C', 400));
    // Two cards of one 10-digit form, and between them (by card order) one
    // too long for it.
    usuario(QStringLiteral("00001005"), { 1 });
    // In text order this code falls between the two that share a form. A list that remembered it
    // as the previous card would not see the second 0000001005 as a repeat and would show it
    // twice.
    usuario(QStringLiteral("00001005999"), { 1 });
    usuario(QStringLiteral("0001005"), { 1 });
    usuario(QStringLiteral("123456789"), { 2 });
    // Not offered, whatever else they are.
    auto semBio = novo();
    // Technology 1 but biometrics left off, so this one fails on the switch alone.
    ajustarConfiguracao(*semBio, [&](ConfiguracaoZarvo &conf) {
        conf.Numero = 7;
        conf.EquipamentoBiometria = 1;
    });
    auto modelo2 = novo();
    ajustarConfiguracao(*modelo2, [&](ConfiguracaoZarvo &conf) {
        conf.Numero = 8;
        conf.UsaBiometria = true;
        conf.EquipamentoBiometria = 1;
    });
    // Everything fits except the board model.
    modelo2->Biometria().ModeloBio = QStringLiteral("2");
    // Put in the vector before abrir(), which hands every terminal found there to the logic; the
    // two offers expected below are thus picked from four terminals.
    zarvos.push_back(std::move(semBio));
    zarvos.push_back(std::move(modelo2));
    ASSERT_NO_FATAL_FAILURE(abrir());
    ASSERT_EQ(logica->OpcoesZarvo().size(), 2u);
    EXPECT_EQ(logica->OpcoesZarvo()[0].nome, QStringLiteral("Almoxarifado"));
    EXPECT_EQ(logica->OpcoesZarvo()[1].nome, QStringLiteral("Portaria"));
    EXPECT_EQ(logica->Conexao()->ZarvosCadastrados()->Item(1)->MeioComunicacao, 3);
    EXPECT_EQ(logica->RotuloUsuariosLocal(), QStringLiteral("0 ") + texto(3540))
        << "nothing chosen yet";
    EXPECT_FALSE(logica->BotoesHabilitados());

    ASSERT_NO_FATAL_FAILURE(escolher(1));
    // Six users are stored for terminal 1. 1003 falls out by template size, 00001005999 by length,
    // and one of the two 1005 codes as a repeat, which leaves three. 1005 has no owner and shows
    // no name.
    EXPECT_EQ(textos(L::ListaLocal),
        (QStringList { QStringLiteral("0000001001 - Ana Souza"),
            QStringLiteral("0000001002 - Bruno Lima"), QStringLiteral("0000001005") }))
        << "1003's template has 400 bytes; 00001005999 is too long and is not the previous card";
    // The data is keyed by the stored code, not by the padded number shown in the list.
    EXPECT_EQ(logica->DadosUsuarios().count(QStringLiteral("1003")), 1u)
        << "kept for a send all the same";
    EXPECT_EQ(logica->RotuloUsuariosLocal(), QStringLiteral("3 ") + texto(3540));
    EXPECT_TRUE(logica->BotoesHabilitados());
    EXPECT_EQ(
        logica->RotuloUsuariosZarvo(), QStringLiteral("0 %1 %2").arg(texto(3540), texto(3522)));

    ASSERT_NO_FATAL_FAILURE(escolher(2));
    // The same stored 1001 now has eight digits, as the padding follows the chosen terminal: four
    // zeros here, six on terminal 1.
    EXPECT_EQ(textos(L::ListaLocal), QStringList { QStringLiteral("00001001 - Ana Souza") })
        << "a card of nine digits does not fit a type-3 terminal";
    // This choice widens the list to terminals of the same technology. Terminal 3 would add to
    // terminal 1's list, but not to terminal 2's.
    logica->cboBioLocal_Click(L::TodosUsuarios);
    EXPECT_EQ(textos(L::ListaLocal), QStringList { QStringLiteral("00001001 - Ana Souza") })
        << "technology 3 has no other terminal";
    ASSERT_NO_FATAL_FAILURE(escolher(1));
    EXPECT_EQ(textos(L::ListaLocal),
        (QStringList { QStringLiteral("0000001001 - Ana Souza"),
            QStringLiteral("0000001002 - Bruno Lima"), QStringLiteral("0000001005") }))
        << "1001 is listed once though stored for terminals 1 and 3";
    EXPECT_TRUE(caixa->pedidos.empty()) << caixa->textos().join(QLatin1Char('|')).toStdString();
}

// A card form of each terminal type in a send.
TEST(CartaoParaEnvio, EightTenOrSixteenDigitsByType)
{
    // The four digits of 1001 gain six zeros for type 1, four for type 3 and twelve for types 5 to
    // 8. Type 0 shows that a type outside these takes the ten-digit form.
    const std::pair<qint32, const char *> casos[] = { { 1, "0000001001" }, { 3, "00001001" },
        { 5, "0000000000001001" }, { 6, "0000000000001001" }, { 7, "0000000000001001" },
        { 8, "0000000000001001" }, { 0, "0000001001" } };
    for (const auto &[tipo, esperado] : casos)
        EXPECT_EQ(L::CartaoParaEnvio(QStringLiteral("1001"), tipo), QLatin1String(esperado))
            << tipo;
}

// Send to each terminal: the card goes in its type's form, the user joins
// the terminal's list once, and the terminal count grows once.
TEST_P(Manutencao, ASendPadsTheCardForTheTerminalType)
{
    cartao(QStringLiteral("1001"), ana);
    usuario(QStringLiteral("1001"), { 1, 2 });
    ASSERT_NO_FATAL_FAILURE(abrir());
    // Both terminals in one run, the eight-digit one first, so a form kept from the previous
    // terminal would show up in the second pass.
    for (const auto &[numero, esperado] :
        { std::pair { 2, "00001001 - Ana Souza" }, std::pair { 1, "0000001001 - Ana Souza" } }) {
        SCOPED_TRACE(numero);
        ASSERT_NO_FATAL_FAILURE(escolher(numero));
        marcar(L::ListaLocal, QStringLiteral("0"));
        logica->cmdRestauraUsuarios_Click();
        // Checked before waiting: the buttons and the combo must be off as soon as the click
        // returns, while the worker still has the job.
        EXPECT_FALSE(logica->BotoesHabilitados()) << "off while the send runs";
        EXPECT_FALSE(logica->ZarvoHabilitado());
        ASSERT_TRUE(terminar());
        EXPECT_EQ(textos(L::ListaBio), QStringList { QString::fromLatin1(esperado) });
        // The count was 0 when the terminal was chosen and rises with the send itself; the list is
        // not fetched again.
        EXPECT_EQ(logica->NumUsuariosZarvo(), 1);
        EXPECT_TRUE(logica->BotoesHabilitados());
        EXPECT_FALSE(logica->ProgressoVisivel());
        // The box keeps gathering messages over both passes and the repeated sends, so only the
        // last two belong to this send.
        EXPECT_EQ(caixa->textos().mid(caixa->textos().size() - 2),
            (QStringList { texto(3530), texto(3513) }));
        // Sent again: the board refuses a user it holds; nothing new listed.
        logica->cmdRestauraUsuarios_Click();
        ASSERT_TRUE(terminar());
        EXPECT_EQ(logica->NumUsuariosZarvo(), 1);
        EXPECT_EQ(textos(L::ListaBio).size(), 1);
    }
    // Asked of the simulated board directly, so the result does not rest on the window's own list
    // and count. The repeated send left one user there, stored under the eight-digit number.
    EXPECT_TRUE(sim.controle(QStringLiteral("bio 2")).contains(QStringLiteral("users=1")));
    EXPECT_TRUE(
        sim.controle(QStringLiteral("bio 2 user 00001001")).startsWith(QStringLiteral("OK")));
}

// A fetch needs the terminal's list first (3559); then the ticked users of
// the board are stored for the terminal and the local list shows them.
TEST_P(Manutencao, AFetchNeedsTheTerminalsListThenStoresTheUsers)
{
    for (const auto &c : { QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003") })
        cartao(c, c == QLatin1String("1001") ? QVariant(ana) : QVariant(bruno));
    // Three users on the board and none stored locally, so whatever the local list shows later
    // came from the fetch.
    ASSERT_NO_FATAL_FAILURE(abrir(QStringLiteral("1001,1002,1003")));
    ASSERT_NO_FATAL_FAILURE(escolher(1));
    // Choosing the terminal asks only for the count. The three users are known as a number while
    // the list is still empty, which is the state the refusal below depends on.
    EXPECT_EQ(logica->NumUsuariosZarvo(), 3);
    marcar(L::ListaLocal, QStringLiteral("0")); // nothing there
    logica->cmdRecebeUsuarios_Click();
    ASSERT_EQ(caixa->textos(), QStringList { texto(3559) });
    EXPECT_EQ(caixa->pedidos[0].botoes, modGlobal::vbCritical);
    EXPECT_FALSE(logica->Worker()->IsBusy()) << "nothing queued";

    logica->cmdAtualiza_Click();
    EXPECT_TRUE(logica->ProgressoVisivel());
    ASSERT_TRUE(terminar());
    EXPECT_EQ(textos(L::ListaBio),
        (QStringList { QStringLiteral("0000001001 - Ana Souza"),
            QStringLiteral("0000001002 - Bruno Lima"), QStringLiteral("0000001003 - Bruno Lima") }))
        << "numbers of ten digits: the board reported no model";
    // The newest entry stands first in the log, so the end of the update is looked for in the top
    // line.
    EXPECT_TRUE(logica->Log()
                    .section(QLatin1Char('\n'), 0, 0)
                    .endsWith(QStringLiteral(" - ") + texto(3510)))
        << logica->Log().toStdString();

    // From here the list holds only this part's messages: 3539 first, then those of the fetch,
    // which is why mid(1) is used further down.
    caixa->pedidos.clear();
    logica->cmdRecebeUsuarios_Click();
    EXPECT_EQ(caixa->textos(), QStringList { texto(3539) }) << "nothing ticked";
    // Moved away from the chosen terminal on purpose, so that the check after the click can see
    // the fetch move it back.
    logica->cboBioLocal_Click(L::TodosUsuarios);
    // The middle user, 1002, stays unticked; a fetch that stored the whole board would leave three
    // assignments instead of two.
    marcar(L::ListaBio, QStringLiteral("0000001001"));
    marcar(L::ListaBio, QStringLiteral("0000001003"));
    logica->cmdRecebeUsuarios_Click();
    // Already true before the worker is done, so the click changes the choice and not the end of
    // the fetch.
    EXPECT_EQ(logica->IndiceLocal(), L::ZarvoAtual) << "a fetch lists the chosen terminal's users";
    ASSERT_TRUE(terminar());
    EXPECT_EQ(caixa->textos().mid(1), (QStringList { texto(3524), texto(3511) }));
    EXPECT_EQ(textos(L::ListaLocal),
        (QStringList {
            QStringLiteral("0000001001 - Ana Souza"), QStringLiteral("0000001003 - Bruno Lima") }));
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBio WHERE NumeroZarvo = 1")),
        2);
    // The reply is split at blanks and its second word is the template in hex, matched against the
    // stored bytes as hex. The row is looked up as 1001: the card is stored as the database knows
    // it, not with the ten digits of the list.
    const auto t = sim.controle(QStringLiteral("bio 1 user 1001")).section(QLatin1Char(' '), 1, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT Template1 FROM UsuariosBio WHERE Cartao = ?"),
                  { QStringLiteral("1001") })
                  .toByteArray()
                  .toHex(),
        t.toLatin1())
        << "the board's own template is stored";
}

// Deleting in the terminal takes the ticked users off the board and its list.
TEST_P(Manutencao, ADeleteInTheTerminalTakesTheUsersOffItsList)
{
    // No cards or people are stored here, so the board's users appear as bare numbers.
    ASSERT_NO_FATAL_FAILURE(abrir(QStringLiteral("1001,1002")));
    ASSERT_NO_FATAL_FAILURE(escolher(1));
    logica->cmdAtualiza_Click();
    ASSERT_TRUE(terminar());
    marcar(L::ListaBio, QStringLiteral("0000001002"));
    logica->cmdExcluiUsuariosLumo_Click();
    ASSERT_TRUE(terminar());
    // The entry leaves the list and the count drops without another update from the board; the
    // simulator is asked last to confirm that the user is gone there too.
    EXPECT_EQ(textos(L::ListaBio), QStringList { QStringLiteral("0000001001") });
    EXPECT_EQ(logica->NumUsuariosZarvo(), 1);
    EXPECT_EQ(caixa->textos(), (QStringList { texto(3527), texto(3512) }));
    EXPECT_TRUE(sim.controle(QStringLiteral("bio 1")).contains(QStringLiteral("users=1")));
}

// The local delete: with "Zarvo atual" only the terminal's assignment goes,
// with "Todos usuários" the stored user and every assignment; each audited
// after it succeeded when the audit of biometric users is on, and a delete
// the database refuses changes nothing and writes no entry.
TEST_P(Manutencao, TheLocalDeleteRemovesOneAssignmentOrTheStoredUser)
{
    cartao(QStringLiteral("1001"), ana);
    cartao(QStringLiteral("1002"), bruno);
    // The first user has two assignments and the second has one. Deleting the first for terminal 1
    // must therefore leave a row behind for terminal 2.
    const qint64 u1 = usuario(QStringLiteral("1001"), { 1, 2 });
    const qint64 u2 = usuario(QStringLiteral("1002"), { 1 });
    // Switches the audit entries on; it is set before the logic starts.
    exec(QStringLiteral("UPDATE Auditoria SET UsuarioBIO = ?"), { true });
    ASSERT_NO_FATAL_FAILURE(abrir());
    ASSERT_NO_FATAL_FAILURE(escolher(1));
    // Reads the trail afresh at each call, limited to the template entries, so other audit rows do
    // not disturb the comparison.
    const auto auditoria = [this] {
        QStringList r;
        platform::database::Registros q = conexao().consultar(QStringLiteral(
            "SELECT TpEvento, DescAlt FROM TrilhaAuditoria WHERE TpEvento = 'TEMPLATES_BIO'"));
        for (; !q.eof(); q.proximo())
            r << q.texto(QStringLiteral("DescAlt"));
        return r;
    };

    marcar(L::ListaLocal, QStringLiteral("0000001001"));
    logica->cmdExcluiUsuariosLocal_Click();
    // Looked at straight after the click: the local delete works on the database within the call
    // and needs no wait for the worker.
    EXPECT_EQ(caixa->textos(), QStringList { texto(3528) });
    EXPECT_EQ(textos(L::ListaLocal), QStringList { QStringLiteral("0000001002 - Bruno Lima") });
    EXPECT_EQ(logica->NumUsuariosLocal(), 1);
    EXPECT_EQ(contar(QStringLiteral(
                         "SELECT COUNT(*) FROM UsuariosEspecificosBio WHERE CodigoUsuario = ?"),
                  { u1 }),
        1)
        << "terminal 2 keeps the user";
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio WHERE Codigo = ?"), { u1 }), 1);
    EXPECT_EQ(auditoria(), QStringList { QStringLiteral("Excluiu Template:1001") });
    EXPECT_FALSE(logica->ProgressoVisivel());
    EXPECT_TRUE(logica->ZarvoHabilitado());

    // Refused by the database: nothing changes, nothing is audited.
    logica->cboBioLocal_Click(L::TodosUsuarios);
    // Makes the database refuse deletes on UsuariosBio only. The assignments can still be deleted,
    // so the failure comes halfway, and only a rollback of the whole transaction brings the
    // assignment back.
    recusar(QStringLiteral("UsuariosBio"), QStringLiteral("DELETE"));
    marcar(L::ListaLocal, QStringLiteral("0000001002"));
    logica->cmdExcluiUsuariosLocal_Click();
    EXPECT_EQ(textos(L::ListaLocal), QStringList { QStringLiteral("0000001002 - Bruno Lima") });
    EXPECT_EQ(contar(QStringLiteral(
                         "SELECT COUNT(*) FROM UsuariosEspecificosBio WHERE CodigoUsuario = ?"),
                  { u2 }),
        1)
        << "the assignment deleted first came back with the transaction";
    EXPECT_EQ(auditoria().size(), 1);
    // In PostgreSQL a trigger belongs to its table and the table must be named to drop it; the
    // other engine takes the trigger's name alone.
    exec(postgres() ? QStringLiteral("DROP TRIGGER recusa_UsuariosBio_DELETE ON UsuariosBio")
                    : QStringLiteral("DROP TRIGGER recusa_UsuariosBio_DELETE"));

    // The tick set before the refused attempt is still there, so the same click now goes through.
    // The list ends empty although 1001 is still stored: its one remaining assignment is on
    // terminal 2, which has another technology.
    logica->cmdExcluiUsuariosLocal_Click();
    EXPECT_TRUE(textos(L::ListaLocal).isEmpty());
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio WHERE Codigo = ?"), { u2 }), 0);
    EXPECT_EQ(contar(QStringLiteral(
                         "SELECT COUNT(*) FROM UsuariosEspecificosBio WHERE CodigoUsuario = ?"),
                  { u2 }),
        0);
    EXPECT_EQ(auditoria(),
        (QStringList {
            QStringLiteral("Excluiu Template:1001"), QStringLiteral("Excluiu Template:1002") }));

    // Audit off: no entry.
    exec(QStringLiteral("UPDATE Auditoria SET UsuarioBIO = ?"), { false });
    // 1001 is still assigned here and is listed with eight digits. Its last assignment goes, while
    // the trail stays at the two earlier entries.
    ASSERT_NO_FATAL_FAILURE(escolher(2));
    marcar(L::ListaLocal, QStringLiteral("00001001"));
    logica->cmdExcluiUsuariosLocal_Click();
    EXPECT_EQ(contar(QStringLiteral(
                         "SELECT COUNT(*) FROM UsuariosEspecificosBio WHERE CodigoUsuario = ?"),
                  { u1 }),
        0);
    EXPECT_EQ(auditoria().size(), 2);
}

// The selection menus, and a busy worker refusing the guarded actions.
TEST_P(Manutencao, SelectionMenusAndTheBusyGuard)
{
    cartao(QStringLiteral("1001"), ana);
    cartao(QStringLiteral("1002"), bruno);
    usuario(QStringLiteral("1001"), { 2 });
    usuario(QStringLiteral("1002"), { 2 });
    // Both cards are stored for terminal 2 but its board holds only 1001, so the two lists overlap
    // in one user.
    ASSERT_NO_FATAL_FAILURE(abrir(QString(), QStringLiteral("1001")));
    ASSERT_NO_FATAL_FAILURE(escolher(2));
    logica->cmdAtualiza_Click();
    ASSERT_TRUE(terminar());
    // Compares the entries as listed. The local side has 00001001 and the board's side 0000001001,
    // so 1001 counts as different too, and both local entries are ticked, not just 1002.
    logica->SelecionarDiferentes(L::ListaLocal);
    const auto marcas = [this](L::Lista l) {
        QList<bool> r;
        for (const auto &i : logica->Itens(l))
            r << i.marcado;
        return r;
    };
    EXPECT_EQ(textos(L::ListaBio), QStringList { QStringLiteral("0000001001 - Ana Souza") });
    EXPECT_EQ(marcas(L::ListaLocal), (QList<bool> { true, true }))
        << "the board's number form differs";
    logica->InverterSelecao(L::ListaLocal);
    EXPECT_EQ(marcas(L::ListaLocal), (QList<bool> { false, false }));
    logica->SelecionarTodos(L::ListaBio);
    EXPECT_EQ(marcas(L::ListaBio), QList<bool> { true });
    logica->RemoverSelecao(L::ListaBio);
    EXPECT_EQ(marcas(L::ListaBio), QList<bool> { false });

    // Keeps board 2 occupied so that the next update stays pending and the guard can be tried
    // without a race against a quick reply.
    ASSERT_TRUE(
        sim.controle(QStringLiteral("biobusy 2 1000000 working")).startsWith(QStringLiteral("OK")));
    logica->cmdAtualiza_Click();
    ASSERT_TRUE(logica->Worker()->IsBusy());
    // Cleared so that the count below covers the guarded actions alone.
    caixa->pedidos.clear();
    // Four actions follow while the worker is busy: a single tick, a select-all, a close and a
    // change of terminal. Each is refused with message 3523, hence the four equal texts expected.
    // The ticks stay as the inversion left them.
    EXPECT_FALSE(logica->MarcarItem(L::ListaLocal, 0, true));
    logica->SelecionarTodos(L::ListaLocal);
    EXPECT_FALSE(logica->PodeFechar());
    logica->cboZarvoSelecionado_Click(indice(1));
    EXPECT_EQ(logica->IndiceZarvo(), indice(2)) << "the combo goes back";
    EXPECT_EQ(caixa->textos(), QStringList(4, texto(3523)));
    EXPECT_EQ(marcas(L::ListaLocal), (QList<bool> { false, false }));
    // Cancelling is the way out of the busy state; once the worker has stopped, the window may
    // close again.
    logica->cmdCancelar_Click();
    ASSERT_TRUE(terminar());
    EXPECT_EQ(caixa->textos().last(), texto(3556));
    EXPECT_TRUE(logica->PodeFechar());
}

// The template pause end to end: the operator's menu command on a running
// engine, the window over the paused terminals, and polling again, every
// terminal announced as not answering and configured again from state 1.
class PausaTemplates : public teste_configuracao::CadeiaEventos
{
protected:
    void SetUp() override
    {
        // The application object is made before the base set-up, since this test shows a real
        // window.
        teste::Aplicacao("tst_frmTemplatesBio");
        CadeiaEventos::SetUp();
    }
};

TEST_P(PausaTemplates, FromTheMenuCommandToTheWindowAndBackToPolling)
{
    auto caixa = std::make_shared<CaixaSim>();
    modGlobal::DefinirCaixaMensagem(caixa);
    exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
    const QVariantMap bio1 { { QStringLiteral("UsaBiometria"), true },
        { QStringLiteral("EquipamentoBiometria"), 1 } };
    const QVariantMap bio2 { { QStringLiteral("UsaBiometria"), true },
        { QStringLiteral("EquipamentoBiometria"), 3 } };
    // Only board 1 starts with users; they are the ones the window is expected to list.
    iniciar(QStringLiteral("[terminal.1]\nlink=tcp\nprofile=bio\nusers=1001,1002\n"
                           "[terminal.2]\nlink=tcp\nprofile=bio\n"),
        { { 1, bio1 }, { 2, bio2 } });
    const auto prontos = [&] {
        return zarvo(1).EstadoAtual() == estEsperaCartao
            && zarvo(2).EstadoAtual() == estEsperaCartao;
    };
    ASSERT_TRUE(esperar(prontos, 60000)) << zarvo(1).EstadoAtual() << " " << zarvo(2).EstadoAtual();

    QStringList visto;
    // Runs when the engine reports the pause. The window is not opened in this call but from a
    // timer, so the engine gets to finish pausing first.
    console.aoPausarTemplates = [&](COLZarvo &c) {
        EXPECT_EQ(ambiente->contexto->Estado().ObjetoEventos(), nullptr)
            << "the engine let the library go";
        QTimer::singleShot(0, [&] {
            // Queued before the window opens because Executar blocks until it closes. The window's
            // own event loop runs this step, which plays the operator: choose terminal 1, update
            // the list, note its lines, press OK.
            QTimer::singleShot(0, [&] {
                auto *janela = qobject_cast<frmTemplatesBio *>(QApplication::activeModalWidget());
                ASSERT_NE(janela, nullptr);
                ManutencaoTemplatesBio &l = janela->Logica();
                ASSERT_TRUE(
                    esperar([&] { return l.Log().contains(QStringLiteral("Zarvo 2 ")); }, 60000));
                ASSERT_EQ(janela->cboZarvoSelecionado->count(), 2);
                // Looked up by terminal number, as the position depends on the names.
                const int i = janela->cboZarvoSelecionado->findData(1);
                janela->cboZarvoSelecionado->setCurrentIndex(i);
                // Setting the index in code does not emit activated(), which Qt sends only for a
                // user's choice, so the signal is sent by hand.
                emit janela->cboZarvoSelecionado->activated(i);
                ASSERT_TRUE(esperar([&] { return !l.Worker()->IsBusy(); }, 60000));
                janela->cmdAtualiza->click();
                ASSERT_TRUE(esperar([&] { return janela->lstUsersBio->count() == 2; }, 60000));
                for (int r = 0; r < janela->lstUsersBio->count(); ++r)
                    visto << janela->lstUsersBio->item(r)->text();
                // Ends the modal loop and lets Executar return; polling is resumed only after
                // that, when the window no longer uses the terminals.
                janela->cmdOk->click();
            });
            frmTemplatesBio::Executar(*ambiente->contexto, c, nullptr);
            c.RetomarPolling();
        });
    };
    // Forgets the first start-up, so the events and states checked further down can only come from
    // the pause and what followed it.
    console.eventos.clear();
    passos.clear();
    // A terminal whose board model is not known yet is configured again
    // first: the operator asks again.
    ASSERT_TRUE(esperar(
        [&] {
            // The command is given only while both terminals wait for a card, and is repeated
            // until it returns false. The && keeps it from being called in other states.
            return prontos()
                && !ComandosOperador::ManutencaoTemplates(
                    *ambiente->contexto, colecao.get(), false);
        },
        60000));
    // Exactly one: the repeated requests must not add up to more than one pause.
    ASSERT_TRUE(esperar([&] { return console.pausasTemplates == 1; }, 30000));
    // This wait spans everything done in the window as well, hence the longer limit.
    ASSERT_TRUE(esperar([&] { return colecao->Estado() == EstadoPolling::Rodando; }, 120000));
    // Terminal 1 has technology 1 like in the fetch test, where ten digits were listed. Here the
    // engine has configured the terminals first and the board model is known, and the number form
    // follows the model.
    EXPECT_EQ(visto, (QStringList { QStringLiteral("00001001"), QStringLiteral("00001002") }))
        << "a board of model 83 lists eight digits";
    EXPECT_NE(ambiente->contexto->Estado().ObjetoEventos(), nullptr) << "a new library object";
    for (quint8 n : { 1, 2 })
        EXPECT_GE(console.contar(EventosZarvo::ZarvoNaoRespondeu, n), 1) << int(n);
    ASSERT_TRUE(esperar(prontos, 120000))
        << zarvo(1).EstadoAtual() << " " << zarvo(2).EstadoAtual();
    for (quint8 n : { 1, 2 }) {
        // The states passed since the steps were cleared. The first one shows that the terminal
        // began again with its configuration and did not simply go on waiting for a card.
        const std::vector<qint32> c = caminho(n);
        ASSERT_FALSE(c.empty()) << int(n);
        EXPECT_EQ(c.front(), estEnviaConfiguracao) << "configured again from state 1";
    }
    EXPECT_TRUE(caixa->pedidos.empty()) << caixa->textos().join(QLatin1Char('|')).toStdString();
}

// A TEST_P has no runs until its fixture is instantiated; these lines give each fixture its runs
// on both database engines. The plain TEST of the card form needs no database and runs once.
PORTARIS_AMBOS_MOTORES(Manutencao);
PORTARIS_AMBOS_MOTORES(PausaTemplates);

} // namespace
