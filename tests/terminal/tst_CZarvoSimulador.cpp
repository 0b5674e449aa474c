// Terminals loaded from a seeded database of each engine configure simulated
// terminals of the simulator program over a pseudo-terminal (serial library)
// and over TCP (TCP library); the simulator then holds exactly these bytes.
#include "AmbienteTerminal.h"
#include "../zarvo/SimProcesso.h"

#include <ZarvoBibliotecas.h>

namespace {

class NoSimulador : public teste::TesteBanco
{
protected:
    void SetUp() override
    {
        teste::TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        garantirAplicacao();
        ambiente = std::make_unique<AmbienteZarvo>();
        porta = portaLivre();
        ASSERT_TRUE(sim.iniciar(QStringLiteral("[simulator]\nserial={dir}/ttyZ1\ncontrol={dir}/controle\n"
                                               "tcp=127.0.0.1:%1\n"
                                               "[terminal.1]\nlink=serial\nprofile=classico\n"
                                               "[terminal.3]\nlink=tcp\nprofile=zarvonet3\n")
                                    .arg(porta)));
        qputenv("PORTARIS_ZARVO_COM1", sim.caminho(QStringLiteral("ttyZ1")).toLocal8Bit());
        modBibliotecasZarvo::DefinirSerial(zarvo::abrirZarvo2K());
        modBibliotecasZarvo::DefinirTcp(zarvo::abrirZarvoTcp());
    }
    void TearDown() override
    {
        if (ambiente) {
            modZarvo2K::FinalizarComunicacao();
            ambiente.reset();
        }
        teste::TesteBanco::TearDown();
    }

    void inserirZarvo(quint8 numero)
    {
        const QVariantMap colunas = zarvoPadrao(numero);
        QStringList nomes, marcas;
        QVariantList valores;
        for (auto it = colunas.begin(); it != colunas.end(); ++it) {
            nomes << it.key();
            marcas << QStringLiteral("?");
            valores << it.value();
        }
        exec(QStringLiteral("INSERT INTO Zarvos (%1) VALUES (%2)").arg(nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
             valores);
    }

    // Sends the whole configuration and checks what the terminal holds.
    void configurarEConferir(quint8 numero)
    {
        CZarvo z(conexao());
        const ResultadoZarvo r = z.Create(numero);
        ASSERT_TRUE(r.ok) << r.descricao.toStdString();
        ASSERT_TRUE(z.EnviaConfiguracao());
        ASSERT_TRUE(z.EnviaConfiguracaoOnOff());
        ASSERT_TRUE(z.EnviaRelogio(false));
        ASSERT_TRUE(z.EnviaMensagem(0));
        ASSERT_TRUE(z.EnviaCfgEntrada(0));
        ASSERT_TRUE(z.BipCurto());

        const QByteArray l1("   BEM VINDO    "), l2("PASSE O CARTAO  ");
        const std::vector<std::pair<int, QByteArray>> esperados = {
            {100, bytes({1, 0, 2, 0, 5, 1, 1, 1, 0, 1, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 20, 1, 1, 1, 0, 0, 0, 10, 0, 0, 0, 0})},
            {114, bytes({1, 20, 130, 10, 1, 130, 5, 17}) + l1 + l2 + l1 + l2},
            {101, bytes({31, 12, 26, 23, 59})},
            {104, l1 + l2 + char(255)},
            {107, bytes({0, 0, 2, 0, 0})},
        };
        for (const auto &[codigo, bloco] : esperados)
            EXPECT_EQ(sim.controle(QStringLiteral("block %1 %2").arg(numero).arg(codigo)),
                      QStringLiteral("OK ") + QString::fromLatin1(bloco.toHex()))
                << "block " << codigo;
        EXPECT_TRUE(sim.controle(QStringLiteral("state %1").arg(numero)).startsWith(QStringLiteral("OK")));
    }

    std::unique_ptr<AmbienteZarvo> ambiente;
    SimProcesso sim;
    quint16 porta = 0;
};

TEST_P(NoSimulador, OverAPseudoTerminal)
{
    inserirZarvo(1);
    modEstadoGlobal::Comunicacao = modEstadoGlobal::ComunicacaoSerial;
    ASSERT_NE(modZarvo2K::InicializarComunicacao(1, 9600), 0);
    configurarEConferir(1);
}

TEST_P(NoSimulador, OverTcp)
{
    inserirZarvo(3);
    modEstadoGlobal::Comunicacao = modEstadoGlobal::ComunicacaoTCP;
    ASSERT_EQ(modZarvo2K::InicializarComunicacao(porta, 9600), 1);
    ASSERT_TRUE(esperar([] { return modZarvo2K::VerificarConexaoZarvo(3) == 1; }));
    configurarEConferir(3);
}

PORTARIS_AMBOS_MOTORES(NoSimulador);

} // namespace
