// What the monitor reads of the card windows' writes, on both engines: a
// card taken back identifies nobody at the access decision, and a change of
// the exempt list makes a terminal send the list again.

#include "AmbienteCliente.h"
#include "CaixaRoteiro.h"

#include "CVelBarCadastro.h"
#include "CadastroCartoes.h"
#include "CartoesSemDigital.h"
#include "ContextoCliente.h"
#include "ContextoMonitor.h"
#include "decisao/ConsultaPessoa.h"
#include "terminal/CZarvo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Seeds people and cards by direct SQL, changes them through the client's card classes, then asks
// the monitor's classes what they now see. The client side and the monitor context work over the
// same connection, so a change written by one can be read by the other without any message between
// them. Each test checks the monitor's answer before the change as well as after it, which ties
// the difference to the change itself.
class LeituraMonitor : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure inside the base call returns from that call alone, so it is
        // tested for here before the connection is used.
        TesteCliente::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        modGlobal::DefinirCaixaMensagem(roteiro);
        monitor = std::make_unique<ContextoMonitor>(conexao());
    }
    void TearDown() override
    {
        // The monitor context was built on the fixture's connection, so it is released before the
        // base class tears down.
        monitor.reset();
        TesteCliente::TearDown();
    }
    void pessoa(qint32 cod, const char *tabela, const QString &nome)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO %1 (COD_PESSOA, Nome) VALUES (?, ?)")
                 .arg(QString::fromLatin1(tabela)),
            { cod, nome });
    }
    // An empty codPessoa is bound as NULL, a card with no holder. With enviado left at 1 the new
    // card counts as already sent.
    void cartao(const QString &numero, const QString &codigo, const QVariant &codPessoa,
        int semDigital = 0, int enviado = 1)
    {
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, DarBaixa, "
                 "Offline, SemDigital, EnviadoListaSemDigital) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { numero, codigo, codPessoa, false, false, semDigital, enviado });
    }
    // The card shown in the register, taken back.
    void darBaixa(const QString &numero)
    {
        // The bar is declared before the form that refers to it, so it is destroyed after it. The
        // search puts the card on show, and DarBaixa then acts on it.
        CVelBarCadastro bar(conexao(), CadastroCartoes::Descricao(*contexto));
        CadastroCartoes cadastro(*contexto, bar);
        bar.DefinirFormulario(&cadastro);
        ASSERT_TRUE(cadastro.Abrir().ok());
        bar.SelecionarProcura(0);
        bar.DefinirTextoProcura(numero);
        bar.Clicar(Ferramenta::Procurar);
        ASSERT_TRUE(cadastro.DarBaixa());
    }

    std::shared_ptr<teste::CaixaRoteiro> roteiro = std::make_shared<teste::CaixaRoteiro>();
    std::unique_ptr<ContextoMonitor> monitor;
};

TEST_P(LeituraMonitor, ACardTakenBackIdentifiesNobody)
{
    pessoa(11, "Funcionarios", QStringLiteral("Ana"));
    pessoa(12, "Visitantes", QStringLiteral("Bia"));
    // Number and bar code differ on purpose: the register searches by 70, the access decision by
    // 7070.
    cartao(QStringLiteral("70"), QStringLiteral("7070"), 11);
    cartao(QStringLiteral("80"), QStringLiteral("8080"), 12);
    const QDateTime agora = QDateTime::currentDateTime();
    ConsultaPessoa consulta(conexao());
    {
        const auto f = consulta.FuncionarioDoCartao(QStringLiteral("7070"), agora);
        ASSERT_TRUE(f.ok());
        ASSERT_TRUE(f->has_value());
        EXPECT_EQ((*f)->CodPessoa, 11);
        const auto v = consulta.VisitanteDoCartao(QStringLiteral("8080"));
        ASSERT_TRUE(v.ok() && v->has_value());
    }
    darBaixa(QStringLiteral("70"));
    darBaixa(QStringLiteral("80"));
    // The query must still succeed: ok() with no value means nobody was found, not that the read
    // failed.
    const auto f = consulta.FuncionarioDoCartao(QStringLiteral("7070"), agora);
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(f->has_value());
    const auto v = consulta.VisitanteDoCartao(QStringLiteral("8080"));
    ASSERT_TRUE(v.ok());
    EXPECT_FALSE(v->has_value());
}

TEST_P(LeituraMonitor, AnExemptListChangeIsSentAgain)
{
    // Card 1 is on the list and card 2 is not, but both are marked sent, so nothing is pending at
    // first.
    cartao(QStringLiteral("1"), QStringLiteral("1"), {}, 1, 1);
    cartao(QStringLiteral("2"), QStringLiteral("2"), {}, 0, 1);
    CZarvo zarvo(*monitor);
    EXPECT_FALSE(zarvo.ListaSemDigitalFoiAtualizada());

    CartoesSemDigital lista(*contexto);
    ASSERT_TRUE(lista.Carregar().ok());
    platform::database::ErroBanco erro;
    ASSERT_EQ(lista.Incluir(QStringLiteral("2"), &erro), CartoesSemDigital::Inclusao::Incluido);
    EXPECT_TRUE(zarvo.ListaSemDigitalFoiAtualizada());

    // Sent: the monitor marks the cards; a removal makes it send again.
    exec(QStringLiteral("UPDATE Cartoes SET EnviadoListaSemDigital = 1"));
    // The same CZarvo object goes from true back to false, so its answer follows the table.
    EXPECT_FALSE(zarvo.ListaSemDigitalFoiAtualizada());
    ASSERT_TRUE(lista.Excluir(0, &erro));
    EXPECT_TRUE(zarvo.ListaSemDigitalFoiAtualizada());
}

PORTARIS_AMBOS_MOTORES(LeituraMonitor);

} // namespace
