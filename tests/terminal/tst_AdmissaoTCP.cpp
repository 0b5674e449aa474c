// Which TCP client may become which terminal, as the monitor opens its port
// from the terminals stored in the database: the simulator program's
// terminals connect over real sockets from their own loopback addresses
// (127.0.0.x stand for hosts), through the TCP library (mode 1) and the event
// library (mode 2).
#include "../CaminhoConstruido.h"
#include "AmbienteTerminal.h"
#include "SimuladorEventos.h"

#include "comum/modGlobalTabelas.h"
#include "terminal/PortaComunicacao.h"
#include "transport/modAdmissaoTCP.h"
#include <ZarvoBibliotecas.h>

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <unistd.h>

#include <set>

namespace {

// Lines the libraries write about refused connections: the event library logs
// them through Qt, the TCP library to standard error; both are gathered here.
class RecusasGravadas
{
public:
    // Only one object may live at a time, because the handler reaches it through the single
    // s_atual. Until it is destroyed, Qt messages go to m_qt and are not passed on, and standard
    // error goes to the temporary file.
    RecusasGravadas()
    {
        s_atual = this;
        m_anterior = qInstallMessageHandler(&RecusasGravadas::mensagem);
        if (m_arquivo.open()) {
            // Flushed first, so text buffered earlier still reaches the old target. The duplicate
            // keeps that target open for the destructor to restore.
            std::fflush(stderr);
            m_stderr = ::dup(STDERR_FILENO);
            ::dup2(m_arquivo.handle(), STDERR_FILENO);
        }
    }
    ~RecusasGravadas()
    {
        // Still -1 when the temporary file could not be opened; standard error was then never
        // redirected and is left alone.
        if (m_stderr >= 0) {
            std::fflush(stderr);
            ::dup2(m_stderr, STDERR_FILENO);
            ::close(m_stderr);
        }
        // The handler is put back before s_atual is cleared, so later messages no longer come
        // here.
        qInstallMessageHandler(m_anterior);
        s_atual = nullptr;
    }
    // A copy would restore and close the same saved descriptor a second time.
    RecusasGravadas(const RecusasGravadas &) = delete;
    RecusasGravadas &operator=(const RecusasGravadas &) = delete;

    QStringList linhas() const
    {
        // Both C output buffering and the file position matter here: the flush brings pending text
        // into the file, and a second QFile opened by name reads from the start without moving the
        // position that standard error writes at. Qt messages come first in the result, then the
        // file's lines, so the order is not that of time.
        std::fflush(stderr);
        QFile f(m_arquivo.fileName());
        QStringList r = m_qt;
        if (f.open(QIODevice::ReadOnly))
            r += QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return r.filter(QStringLiteral("refused"));
    }
    // The refusal logged for a peer address, or empty.
    QString de(const QString &endereco) const
    {
        const QStringList r = linhas().filter(QStringLiteral("from %1 refused").arg(endereco));
        return r.isEmpty() ? QString() : r.first();
    }

private:
    // Static because Qt takes a plain function pointer as its handler, which cannot carry an
    // object.
    static void mensagem(QtMsgType, const QMessageLogContext &, const QString &texto)
    {
        if (s_atual)
            s_atual->m_qt << texto;
    }

    static inline RecusasGravadas *s_atual = nullptr;
    QtMessageHandler m_anterior = nullptr;
    QTemporaryFile m_arquivo;
    int m_stderr = -1;
    QStringList m_qt;
};

// One library to repeat the test with, and the name a failure's trace shows for it.
struct Modo
{
    qint32 comunicacao;
    const char *nome;
};

class AdmissaoTCP : public teste::TesteBanco
{
protected:
    void SetUp() override
    {
        teste::TesteBanco::SetUp();
        garantirAplicacao();
    }
    void inserirComEndereco(
        quint8 numero, const QVariant &endereco, bool verificar, const QVariantMap &mudar = {})
    {
        QVariantMap colunas = zarvoPadrao(numero);
        // The caller's changes go in before the two address columns, so endereco and verificar win
        // over the same keys in mudar. A null endereco is stored as NULL.
        colunas.insert(mudar);
        colunas[QStringLiteral("EnderecoIP")] = endereco;
        colunas[QStringLiteral("VerificarEnderecoIP")] = verificar;
        inserir(QStringLiteral("Zarvos"), colunas);
    }
    // Terminal 3 at its stored address; 4 stored at .1 but connecting from
    // .2; 5 from anywhere (check off); 6 not registered; 7 inactive; 8 with
    // the check on and no stored address.
    void cadastrar()
    {
        inserirComEndereco(3, QStringLiteral("127.0.0.1"), true);
        inserirComEndereco(4, QStringLiteral("127.0.0.1"), true);
        inserirComEndereco(5, QStringLiteral("10.1.2.3"), false);
        // Its stored address is the one it connects from, so being inactive is the only ground for
        // refusing it.
        inserirComEndereco(
            7, QStringLiteral("127.0.0.4"), true, { { QStringLiteral("ZarvoInativo"), true } });
        inserirComEndereco(8, QVariant(), true);
    }
    static QString cenario(quint16 porta)
    {
        QString s
            = QStringLiteral("[simulator]\ncontrol={dir}/controle\ntcp=127.0.0.1:%1\n").arg(porta);
        const std::pair<int, const char *> terminais[] = { { 3, "127.0.0.1" }, { 4, "127.0.0.2" },
            { 5, "127.0.0.5" }, { 6, "127.0.0.3" }, { 7, "127.0.0.4" }, { 8, "127.0.0.6" } };
        for (const auto &[n, origem] : terminais)
            s += QStringLiteral("[terminal.%1]\nlink=tcp\nprofile=zarvonet3\nsource=%2\n")
                     .arg(n)
                     .arg(QLatin1String(origem));
        return s;
    }
};

TEST_P(AdmissaoTCP, TheListComesFromTheStoredTerminals)
{
    cadastrar();
    QVariantMap nove = zarvoPadrao(9);
    // A host name instead of an IPv4 address. VerificarEnderecoIP is left unset, so the true
    // expected for terminal 9 below is the column's default.
    nove[QStringLiteral("EnderecoIP")] = QStringLiteral("portaria");
    inserir(QStringLiteral("Zarvos"), nove);
    const modAdmissaoTCP::ListaAdmissao lista = modAdmissaoTCP::LerTerminaisAdmitidos(conexao());
    ASSERT_TRUE(lista.ok) << lista.erro.toStdString();
    std::vector<std::tuple<int, std::string, bool>> vistos;
    for (const TerminalAdmitido &t : lista.terminais)
        vistos.emplace_back(t.numero, t.endereco, t.verificarEndereco);
    // Compared element by element, so the order by number counts too. The missing address of 8
    // becomes an empty text, and 9 keeps "portaria" and stays in the list; both only add a
    // warning.
    const std::vector<std::tuple<int, std::string, bool>> esperados
        = { { 3, "127.0.0.1", true }, { 4, "127.0.0.1", true }, { 5, "10.1.2.3", false },
              { 8, "", true }, { 9, "portaria", true } };
    EXPECT_EQ(vistos, esperados) << "an inactive terminal is left out; the check is on by default";
    // Must stop the test on a mismatch, as the next lines index both entries.
    ASSERT_EQ(lista.avisos.size(), 2);
    EXPECT_TRUE(lista.avisos[0].contains(QStringLiteral("terminal 8 has no stored address")));
    EXPECT_TRUE(lista.avisos[1].contains(QStringLiteral("\"portaria\" is no IPv4 address")));
}

TEST_P(AdmissaoTCP, AnUnreadableListKeepsThePortClosed)
{
    const quint16 porta = portaLivre();
    exec(QStringLiteral("UPDATE Configuracoes SET PortaTCP = ?"), { int(porta) });
    AmbienteZarvo monitor(&conexao());
    monitor.contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCP });
    monitor.contexto->DefinirTcp(
        zarvo::abrirZarvoTcp(portaris::teste::CaminhoConstruido(ZARVOTCP_PATH)));
    // Only the terminals become unreadable; the port number in Configuracoes can still be read, so
    // the failure comes from the list.
    exec(QStringLiteral("ALTER TABLE Zarvos RENAME TO ZarvosFora"));
    EXPECT_FALSE(modGlobal::AbrirPortaComunicacao(*monitor.contexto));
    QTcpSocket cliente;
    cliente.connectToHost(QHostAddress::LocalHost, porta);
    EXPECT_FALSE(cliente.waitForConnected(2000)) << "nobody listens";
    // The checks above are EXPECT, not ASSERT, so a failed one does not return before the table
    // has its name back.
    exec(QStringLiteral("ALTER TABLE ZarvosFora RENAME TO Zarvos"));
}

// Through either library: only 3 (its address) and 5 (no check) are taken;
// each other client is refused, and the reason logged once for its address.
TEST_P(AdmissaoTCP, OnlyStoredTerminalsAreTakenFromTheirAddresses)
{
    cadastrar();
    for (const Modo modo : { Modo { ContextoMonitor::ComunicacaoTCP, "TCP library" },
             Modo { ContextoMonitor::ComunicacaoTCPLib, "event library" } }) {
        SCOPED_TRACE(modo.nome);
        // A new port, monitor and log for each library, so the second round cannot pass on
        // connections or refusals left from the first.
        const quint16 porta = portaLivre();
        exec(QStringLiteral("UPDATE Configuracoes SET PortaTCP = ?"), { int(porta) });
        AmbienteZarvo monitor(&conexao());
        ContextoMonitor &contexto = *monitor.contexto;
        contexto.DefinirLinha({ .Comunicacao = modo.comunicacao });
        std::set<int> conectados;
        // A local class cannot use the function's variables directly, so it gets a pointer to the
        // set. The pointer hides the base's counter of the same name.
        struct EventosConectados final : EventosSimulador
        {
            std::set<int> *conectados = nullptr;
            void Connected(std::int32_t n) override { conectados->insert(n); }
        } registro;
        registro.conectados = &conectados;
        if (modo.comunicacao == ContextoMonitor::ComunicacaoTCP) {
            contexto.DefinirTcp(
                zarvo::abrirZarvoTcp(portaris::teste::CaminhoConstruido(ZARVOTCP_PATH)));
        } else {
            contexto.Estado().DefinirObjetoEventos(
                zarvo::criarZarvoInterface(portaris::teste::CaminhoConstruido(ZARVOCOM_PATH)));
            contexto.Estado().ObjetoEventos()->Advise(&registro);
        }
        // In place before the port opens, so that no refusal is missed.
        RecusasGravadas recusas;
        ASSERT_TRUE(modGlobal::AbrirPortaComunicacao(contexto));
        EXPECT_EQ(contexto.Estado().PortaAberta().TCPIP, porta);
        SimProcesso sim;
        // Started once the port is listening, so the terminals find someone to answer them.
        ASSERT_TRUE(sim.iniciar(cenario(porta)));

        // The TCP library is asked for its present state. The event library only reports
        // connections, and the set never drops a number, so a terminal taken even briefly counts
        // as connected in the checks below.
        const auto conectado = [&](int n) {
            if (modo.comunicacao == ContextoMonitor::ComunicacaoTCP)
                return contexto.Tcp()->Conectado(n) == 1;
            return conectados.count(n) == 1;
        };
        const QStringList recusados = { QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"),
            QStringLiteral("127.0.0.4"), QStringLiteral("127.0.0.6") };
        // Waits for both acceptances and all four refusals. Without the refusals, the checks that
        // a terminal is not connected could pass merely because it had not tried yet.
        ASSERT_TRUE(esperar([&] {
            if (!conectado(3) || !conectado(5))
                return false;
            for (const QString &e : recusados)
                if (recusas.de(e).isEmpty())
                    return false;
            return true;
        })) << recusas.linhas().join(QLatin1Char('\n')).toStdString();
        for (int n : { 4, 6, 7, 8 })
            EXPECT_FALSE(conectado(n)) << n;
        EXPECT_TRUE(recusas.de(QStringLiteral("127.0.0.2"))
                        .endsWith(QStringLiteral("its stored address is 127.0.0.1")));
        EXPECT_TRUE(recusas.de(QStringLiteral("127.0.0.3"))
                        .endsWith(QStringLiteral("not a registered terminal")));
        // The same reason as for the unknown terminal 6: an inactive terminal is left out of the
        // admission list, so its number is not found there.
        EXPECT_TRUE(recusas.de(QStringLiteral("127.0.0.4"))
                        .endsWith(QStringLiteral("not a registered terminal")));
        EXPECT_TRUE(recusas.de(QStringLiteral("127.0.0.6"))
                        .endsWith(QStringLiteral("its stored address is missing")));
        // Ends the communication while registro and the set still exist. Both are declared after
        // monitor and so are destroyed before it.
        modZarvo2K::FinalizarComunicacao(contexto);
    }
}

// An installer registers a TCP terminal with its address in the terminal
// register, and the monitor started after it admits the terminal from that
// address and from no other, with no SQL in between.
TEST_P(AdmissaoTCP, ATerminalSavedThroughTheRegisterIsAdmittedFromItsAddressOnly)
{
    exec(QStringLiteral("UPDATE Configuracoes SET Comunicacao = ?"),
        { ContextoMonitor::ComunicacaoTCP });
    inserir(QStringLiteral("LocaisDeAcesso"),
        { { QStringLiteral("Descricao"), QStringLiteral("Sala") },
            { QStringLiteral("SolicitarSenha"), false } });
    const platform::database::ParametrosConexao &p = m_banco->parametros();
    QProcess instalador;
    instalador.start(portaris::teste::CaminhoConstruido(INSTALADOR_ZARVO_PATH),
        { p.provedor, p.local, p.usuario, p.senha, p.banco, QStringLiteral("3"),
            QStringLiteral("127.0.0.1") });
    ASSERT_TRUE(instalador.waitForFinished(60000));
    // Checked before the exit code, which means nothing if the program crashed.
    ASSERT_EQ(instalador.exitStatus(), QProcess::NormalExit);
    // Reading empties the channel, so the text is kept for the messages of both checks below.
    const QByteArray relato = instalador.readAllStandardError();
    ASSERT_EQ(instalador.exitCode(), 0) << relato.toStdString();
    ASSERT_EQ(valor(QStringLiteral("SELECT EnderecoIP FROM Zarvos WHERE Numero = 3")).toString(),
        QStringLiteral("127.0.0.1"))
        << relato.toStdString();
    // The same stored terminal 3 tries twice, each time against a newly opened monitor: from its
    // own address, then from another.
    for (const char *origem : { "127.0.0.1", "127.0.0.2" }) {
        SCOPED_TRACE(origem);
        const bool admitido = QLatin1String(origem) == QLatin1String("127.0.0.1");
        const quint16 porta = portaLivre();
        exec(QStringLiteral("UPDATE Configuracoes SET PortaTCP = ?"), { int(porta) });
        AmbienteZarvo monitor(&conexao());
        ContextoMonitor &contexto = *monitor.contexto;
        contexto.DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCP });
        contexto.DefinirTcp(
            zarvo::abrirZarvoTcp(portaris::teste::CaminhoConstruido(ZARVOTCP_PATH)));
        RecusasGravadas recusas;
        ASSERT_TRUE(modGlobal::AbrirPortaComunicacao(contexto));
        SimProcesso sim;
        ASSERT_TRUE(
            sim.iniciar(QStringLiteral("[simulator]\ncontrol={dir}/controle\ntcp=127.0.0.1:%1\n"
                                       "[terminal.3]\nlink=tcp\nprofile=zarvonet3\nsource=%2\n")
                            .arg(porta)
                            .arg(QLatin1String(origem))));
        // Either outcome ends the wait, so a wrong decision fails at the comparison below instead
        // of running into the time limit.
        ASSERT_TRUE(esperar([&] {
            return contexto.Tcp()->Conectado(3) == 1
                || !recusas.de(QLatin1String(origem)).isEmpty();
        })) << recusas.linhas().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(contexto.Tcp()->Conectado(3) == 1, admitido);
        // Every terminal's address checked: a peer at none of them is cut
        // off as it connects.
        if (!admitido) {
            EXPECT_TRUE(recusas.de(QLatin1String(origem))
                            .endsWith(QStringLiteral("not the address of any terminal")));
        }
        modZarvo2K::FinalizarComunicacao(contexto);
    }
}

// A TEST_P body runs only for the parameters its suite is instantiated with, so the tests above
// depend on this line.
PORTARIS_AMBOS_MOTORES(AdmissaoTCP);

} // namespace
