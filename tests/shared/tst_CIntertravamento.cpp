// The doors that share an interlock with a door, on both engines.

#include "BancoDeTeste.h"
#include "CIntertravamento.h"

#include <set>
#include <utility>
#include <vector>

namespace teste {
namespace {

using Porta = std::pair<int, int>;

// Each test builds its interlocks with SQL and then asks the one CIntertravamento of the fixture
// for the partners of a door. A door is the pair of terminal number and door number.
class Intertravamentos : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int numero : { 1, 2, 3, 4 })
            exec(QStringLiteral(
                     "INSERT INTO Zarvos (Numero, Descricao, ExibirFoto, Leitor1NegaVisitante, "
                     "Leitor2NegaVisitante, CatUnidirecional, ReleSirene, DuracaoSirene, "
                     "Leitor1BaixaAutomatica, Leitor2BaixaAutomatica, BalcaoBidirecional, "
                     "UsaBiometria, EquipamentoBiometria, HabMsgVerLeitor2) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { numero, QStringLiteral("Porta %1").arg(numero), false, false, false, false, 0, 0,
                    false, false, false, false, 0, false });
        m_objeto.Create(conexao());
    }
    // A new interlock of the given doors.
    void intertravamento(const QString &descricao, const std::vector<Porta> &portas)
    {
        exec(QStringLiteral("INSERT INTO Intertravamentos (Descricao) VALUES (?)"), { descricao });
        // Read straight after the insert, since the inserts below may replace the connection's
        // last code.
        const qint64 codigo = conexao().ultimoIdInserido();
        for (const auto &[numero, porta] : portas)
            exec(QStringLiteral("INSERT INTO IntertravamentosDados (COD_INTERTRAVAMENTO, "
                                "NumZarvo, Porta) VALUES (?, ?, ?)"),
                { codigo, numero, porta });
    }
    std::multiset<Porta> carregar(int numero, int porta)
    {
        const auto erro = m_objeto.CarregarIntertravamentos(quint8(numero), quint8(porta));
        EXPECT_TRUE(erro.ok()) << erro.mensagem.toStdString();
        // A multiset ignores the order of the doors but keeps repeats, so a partner that comes
        // twice must be listed twice.
        std::multiset<Porta> portas;
        for (const auto &p : m_objeto.Portas()) {
            EXPECT_TRUE(p.DescricaoZarvo.isEmpty());
            EXPECT_EQ(p.Estado, CIntertravamentoPorta::EstadoGravada);
            portas.insert({ p.NumeroZarvo, p.Porta });
        }
        return portas;
    }

    CIntertravamento m_objeto;
};

TEST_P(Intertravamentos, ADoorSharingSeveralInterlocksComesOnceForEach)
{
    intertravamento(QStringLiteral("Eclusa"), { { 1, 1 }, { 2, 1 } });
    intertravamento(QStringLiteral("Eclusa dupla"), { { 1, 1 }, { 2, 1 }, { 3, 2 } });
    intertravamento(QStringLiteral("Outra"), { { 1, 2 }, { 4, 1 } });

    // Door 1 of terminal 1 is in the first two interlocks. The first gives (2, 1), the second
    // gives (2, 1) again and (3, 2); the door asked about is left out.
    EXPECT_EQ(carregar(1, 1), (std::multiset<Porta> { { 2, 1 }, { 2, 1 }, { 3, 2 } }));
    // Door 2 of a terminal is a door of its own.
    EXPECT_EQ(carregar(1, 2), (std::multiset<Porta> { { 4, 1 } }));
    EXPECT_EQ(carregar(3, 2), (std::multiset<Porta> { { 1, 1 }, { 2, 1 } }));
}

TEST_P(Intertravamentos, ADoorOfNoInterlockLeavesNoDoors)
{
    intertravamento(QStringLiteral("Eclusa"), { { 1, 1 }, { 2, 1 } });
    // Loads one partner first, so that a list not emptied by the next lookup would be noticed.
    EXPECT_EQ(carregar(1, 1).size(), 1u);
    // These values must survive a lookup that finds nothing: it replaces the doors and leaves the
    // object's own code and description.
    m_objeto.Codigo = 7;
    m_objeto.descricao = QStringLiteral("mantida");
    EXPECT_TRUE(carregar(4, 2).empty());
    EXPECT_EQ(m_objeto.Codigo, 7);
    EXPECT_EQ(m_objeto.descricao, QStringLiteral("mantida"));
}

TEST_P(Intertravamentos, AFailedQueryIsPassedOnWithNoDoors)
{
    intertravamento(QStringLiteral("Eclusa"), { { 1, 1 }, { 2, 1 } });
    EXPECT_EQ(carregar(1, 1).size(), 1u);
    exec(QStringLiteral("DROP TABLE IntertravamentosDados"));
    // Called directly because carregar expects success. The door loaded before the failure must be
    // gone afterwards.
    EXPECT_FALSE(m_objeto.CarregarIntertravamentos(1, 1).ok());
    EXPECT_TRUE(m_objeto.Portas().empty());

    // An object that never had Create called reports an error too.
    CIntertravamento semConexao;
    EXPECT_FALSE(semConexao.CarregarIntertravamentos(1, 1).ok());
}

// Runs every test above on each engine.
PORTARIS_AMBOS_MOTORES(Intertravamentos);

} // namespace
} // namespace teste
