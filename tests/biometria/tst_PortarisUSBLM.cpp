// The LM capture tool as the enrolment window runs it: a real child process
// started by the LM reader layer, fingers laid on the virtual reader, the
// rows it leaves on both engines, and what the monitor reads of them.

#include "../CaminhoConstruido.h"
#include "../VariavelDeAmbiente.h"
#include "../terminal/ZarvoPadrao.h"
#include "BancoDeTeste.h"
#include "TitularDeTeste.h"

#include "manutencao/CZarvoBioManutencao.h"
#include "terminal/modTemplatesZarvo.h"
#include <LeitorLM.h>
#include <LeitorVirtual.h>
#include <modRegistry.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace teste {
namespace {

using platform::biometria::LeitorLM;

constexpr int kDedoUm = 5;
constexpr int kDedoDois = 9;

class FerramentaLM : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_pasta.isValid());
        m_home = std::make_unique<VariavelDeAmbiente>(
            "PORTARIS_HOME", QFile::encodeName(m_pasta.path()));
        m_nomeBanco = std::make_unique<VariavelDeAmbiente>(
            "PORTARIS_DB_NAME", m_banco->parametros().banco.toUtf8());
        ASSERT_TRUE(modRegistry::Gravar(
            modRegistry::Configuracoes::Provedor, m_banco->parametros().provedor));
        // Terminals 6 and 7 take LM templates, 1 Nitgen ones.
        for (const auto &[numero, equipamento] :
            std::initializer_list<std::pair<int, int>> { { 1, 1 }, { 6, 8 }, { 7, 8 } }) {
            QVariantMap colunas = zarvoPadrao(quint8(numero));
            colunas[QStringLiteral("UsaBiometria")] = true;
            colunas[QStringLiteral("EquipamentoBiometria")] = equipamento;
            inserir(QStringLiteral("Zarvos"), colunas);
        }
    }

    // One enrolment through the reader layer, as the window starts it: the
    // fingers laid are three images of each of the two fingers.
    void enrolar(const QString &cartao, const QList<int> &terminais)
    {
        const QString dedos = m_pasta.filePath(QStringLiteral("dedos%1.txt").arg(++m_execucoes));
        QFile f(dedos);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("%1\n%1\n%1\n%2\n%2\n%2\n").arg(kDedoUm).arg(kDedoDois).toUtf8());
        f.close();
        const VariavelDeAmbiente arquivo("PORTARIS_DEDOS", QFile::encodeName(dedos));
        const auto &p = m_banco->parametros();
        LeitorLM lm(
            { p.local, p.usuario, p.senha }, [] { return QStringLiteral("1"); },
            portaris::teste::CaminhoConstruido(PORTARIS_USBLM_DIR));
        const auto falha = lm.RealizarLeituraLM(cartao, terminais);
        ASSERT_FALSE(falha) << falha->descricao.toStdString();
    }

    // The tool run directly, for its answer to a bad command line.
    int rodar(const QStringList &argumentos)
    {
        QProcess processo;
        processo.setProgram(
            portaris::teste::CaminhoConstruido(PORTARIS_USBLM_DIR "/PortarisUSBLM"));
        processo.setArguments(argumentos);
        processo.start();
        if (!processo.waitForStarted())
            return -1;
        processo.write("db\nu\np\n");
        processo.closeWriteChannel();
        return processo.waitForFinished(-1) ? processo.exitCode() : -1;
    }

    QStringList linhas(const QString &sql)
    {
        auto r = conexao().consultar(sql);
        QStringList l;
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        for (; !r.eof(); r.proximo()) {
            QStringList campos;
            for (int i = 0; i < r.campos(); ++i)
                campos << r.valor(i).toString();
            l << campos.join(QLatin1Char('|'));
        }
        return l;
    }

    QTemporaryDir m_pasta;
    std::unique_ptr<VariavelDeAmbiente> m_home;
    std::unique_ptr<VariavelDeAmbiente> m_nomeBanco;
    int m_execucoes = 0;
};

bool hexMaiusculo(const QByteArray &texto)
{
    for (char c : texto)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// The holder's stored row, a per-terminal row and a send row per LM
// terminal; the Nitgen terminal among the chosen gets nothing. A second
// enrolment of the card keeps one row of each.
TEST_P(FerramentaLM, TheToolStoresTheHoldersTemplatesAndQueuesThemForTheLmTerminals)
{
    const qint64 cod = pessoaComCartao(conexao(), QStringLiteral("123"));
    for (int vez = 1; vez <= 2; ++vez) {
        enrolar(QStringLiteral("123"), { 6, 1, 7 });
        if (HasFatalFailure())
            return;
        const QStringList armazenados = linhas(QStringLiteral(
            "SELECT Codigo, COD_PESSOA, Cartao, DataHoraCadastro FROM UsuariosBioSagem"));
        ASSERT_EQ(armazenados.size(), 1) << "run " << vez;
        const QString codigo = armazenados.first().section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(
            armazenados.first().section(QLatin1Char('|'), 1), QStringLiteral("%1|123|").arg(cod));
        EXPECT_EQ(linhas(QStringLiteral("SELECT NumeroZarvo, CodigoUsuario FROM "
                                        "UsuariosEspecificosBioSagem ORDER BY NumeroZarvo")),
            QStringList({ QStringLiteral("6|") + codigo, QStringLiteral("7|") + codigo }));
        EXPECT_EQ(linhas(QStringLiteral("SELECT NumZarvo, Usuario FROM TemplatesHamsterSagem "
                                        "WHERE Acao IS NULL ORDER BY NumZarvo")),
            textos({ "6|0000000000000123", "7|0000000000000123" }));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamsterSagem")).toInt(), 2);
    }
    const QByteArray t1
        = valor(QStringLiteral("SELECT Template1 FROM UsuariosBioSagem")).toByteArray();
    const QByteArray t2
        = valor(QStringLiteral("SELECT Template2 FROM UsuariosBioSagem")).toByteArray();
    EXPECT_EQ(t1.size(), 512);
    EXPECT_TRUE(hexMaiusculo(t1) && hexMaiusculo(t2));
    EXPECT_NE(t1, t2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamsterSagem WHERE Template = ? "
                                   "AND Template2 = ?"),
                  { t1, t2 })
                  .toInt(),
        2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBio")).toInt(), 0);
}

// A card nobody holds goes to the terminals only, as the window offered.
TEST_P(FerramentaLM, ACardWithoutAHolderIsQueuedOnly)
{
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline, SemDigital) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("4567"), QStringLiteral("4567"), false, 0 });
    enrolar(QStringLiteral("4567"), { 7 });
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosBioSagem")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBioSagem")).toInt(), 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NumZarvo, Usuario FROM TemplatesHamsterSagem")),
        textos({ "7|0000000000004567" }));
}

// What the monitor sends to an LM board are the fingers that were laid: the
// stored form read back by the monitor's maintenance and the queue row read
// by the template job give the same 256 bytes, which match finger one and
// not finger two.
TEST_P(FerramentaLM, TheMonitorReadsTheStoredTemplates)
{
    pessoaComCartao(conexao(), QStringLiteral("88"));
    enrolar(QStringLiteral("88"), { 6 });
    const QByteArray armazenado
        = valor(QStringLiteral("SELECT Template1 FROM UsuariosBioSagem")).toByteArray();
    const QByteArray fila
        = valor(QStringLiteral("SELECT Template FROM TemplatesHamsterSagem")).toByteArray();
    const QByteArray fila2
        = valor(QStringLiteral("SELECT Template2 FROM TemplatesHamsterSagem")).toByteArray();

    const QByteArray manutencao
        = CZarvoBioManutencao::HexParaTemplateSagem(QString::fromLatin1(armazenado)).toLatin1();
    const auto par = modTemplatesZarvo::SepararTemplateArmazenado(fila, fila2);
    ASSERT_TRUE(par);
    const QByteArray daFila = modTemplatesZarvo::HexParaBytes(QString::fromLatin1(par->TemplateA));
    ASSERT_EQ(manutencao.size(), 256);
    EXPECT_EQ(daFila, manutencao);

    const auto uint8 = [](const QByteArray &b) {
        return reinterpret_cast<const std::uint8_t *>(b.constData());
    };
    const auto dedo = [](int id) {
        const auto v = leitor_virtual::Capturar(id, 100, leitor_virtual::TamanhoLM);
        return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size()));
    };
    const int limiar = leitor_virtual::Limiar(5);
    EXPECT_GE(leitor_virtual::Pontuar(uint8(manutencao), 256, uint8(dedo(kDedoUm)), 256), limiar);
    EXPECT_LT(leitor_virtual::Pontuar(uint8(manutencao), 256, uint8(dedo(kDedoDois)), 256), limiar);
    const QByteArray segundo = modTemplatesZarvo::HexParaBytes(QString::fromLatin1(par->TemplateB));
    EXPECT_GE(leitor_virtual::Pontuar(uint8(segundo), 256, uint8(dedo(kDedoDois)), 256), limiar);
}

// A command line the tool cannot take writes nothing.
TEST_P(FerramentaLM, ABadCommandLineIsRefusedAndWritesNothing)
{
    const struct
    {
        const char *caso;
        QStringList argumentos;
    } casos[] = {
        { "another mode", textos({ "2", "1", "123", "6" }) },
        { "no card", textos({ "1", "1" }) },
        { "a card that is no number", textos({ "1", "1", "12;3", "6" }) },
        { "a terminal that is no number", textos({ "1", "1", "123", "6x" }) },
        { "a terminal out of range", textos({ "1", "1", "123", "256" }) },
    };
    for (const auto &caso : casos)
        EXPECT_EQ(rodar(caso.argumentos), 2) << caso.caso;
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamsterSagem")).toInt(), 0);
}

PORTARIS_AMBOS_MOTORES(FerramentaLM);

} // namespace
} // namespace teste

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
