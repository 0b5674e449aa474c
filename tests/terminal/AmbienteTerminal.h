#pragma once

// What the terminal object's tests share: a clock that moves only when the
// object waits, a message box that records and answers at once, a person
// with a pending message, a program folder of their own for PORTARIS.INI,
// and a database with terminals in it whose simulated twins answer through
// the simulator's in-process loopback.

#include "../VariavelDeAmbiente.h"
#include "../database/BancoDeTeste.h"
#include "../transporte/Gravadores.h"
#include "ZarvoPadrao.h"

#include "comum/RegistroDebug.h"
#include "terminal/CZarvo.h"
#include "transport/RelogioZarvo.h"
#include <ContextoMonitor.h>

#include "transport/modZarvo2K.h"
#include <SimLoopback.h>
#include <TextosMonitor.h>
#include <functional>
#include <shared/modGlobal.h>

#include <QFile>
#include <QTemporaryDir>

class RelogioTeste final : public IRelogioZarvo
{
public:
    qint64 agoraTick = 1000;
    QDateTime dataHora = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58));
    std::vector<int> pausas;
    int passagens = 0;
    // What the program's events do while a wait or a yield lets them run.
    std::function<void()> duranteEventos;

    qint64 tick() override { return agoraTick; }
    QDateTime agora() override { return dataHora; }
    void aguardar(int ms) override
    {
        pausas.push_back(ms);
        agoraTick += ms;
        if (duranteEventos)
            duranteEventos();
    }
    void processarEventos() override
    {
        ++passagens;
        if (duranteEventos)
            duranteEventos();
    }
};

class CaixaGravada final : public ICaixaMensagem
{
public:
    std::vector<PedidoMensagem> pedidos;
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        pedidos.push_back(pedido);
        return modGlobal::vbOK;
    }
};

class PessoaTeste final : public IPessoaZarvo
{
public:
    QString l1, l2;
    qint32 aln1 = 1, aln2 = 1;
    bool dataHora = false;
    quint8 tempo = 0;
    qint64 inicio = 0;

    QString MensagemL1() const override { return l1; }
    QString MensagemL2() const override { return l2; }
    qint32 AlnL1() const override { return aln1; }
    qint32 AlnL2() const override { return aln2; }
    bool MsgDataHora() const override { return dataHora; }
    quint8 TempoMsg() const override { return tempo; }
    void setMsgInicio(qint64 tick) override { inicio = tick; }
};

// A monitor context of the test's own (over the test's database, or with a
// connection that was never opened), its clock the test's; the message box,
// the texts and a program folder of the test's own, put back afterwards.
class AmbienteZarvo
{
public:
    explicit AmbienteZarvo(platform::database::Conexao *conexao = nullptr)
        : contexto(conexao ? std::make_unique<ContextoMonitor>(*conexao)
                           : std::make_unique<ContextoMonitor>())
    {
        QString erro;
        if (!TextosMonitor::Instalar(&erro))
            ADD_FAILURE() << erro.toStdString();
        m_home.emplace("PORTARIS_HOME", QFile::encodeName(home.path()));
        relogio = std::make_shared<RelogioTeste>();
        contexto->DefinirRelogio(relogio);
        caixa = std::make_shared<CaixaGravada>();
        modGlobal::DefinirCaixaMensagem(caixa);
    }
    ~AmbienteZarvo()
    {
        if (gravada)
            gravada->FinalizaCom();
        modGlobal::DefinirCaixaMensagem(nullptr);
    }

    // Writes PORTARIS.INI with these lines.
    void ini(const QString &texto)
    {
        QFile f(home.filePath(QStringLiteral("PORTARIS.INI")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }

    // The in-process simulator as the serial (mode 0) or TCP (mode 1) library.
    void simular(qint32 modo)
    {
        contexto->DefinirLinha({ .Comunicacao = modo });
        gravada
            = std::make_shared<BibliotecaGravada>(std::make_shared<SimLoopback>(motor, modo == 1));
        if (modo == 1)
            contexto->DefinirTcp(gravada);
        else
            contexto->DefinirSerial(gravada);
        ASSERT_NE(modZarvo2K::InicializarComunicacao(*contexto, 1, 9600), 0);
    }

    SimTerminal &terminal(quint16 numero, const QString &perfil = QStringLiteral("classico"))
    {
        if (SimTerminal *t = motor.terminal(numero))
            return *t;
        return motor.adicionar(numero, *PerfilFirmware::porNome(perfil));
    }
    // The last payload of a command the simulated terminal took.
    QByteArray bloco(quint16 numero, quint8 codigo)
    {
        const SimTerminal &t = terminal(numero);
        const auto it = t.blocos.find(codigo);
        return it == t.blocos.end() ? QByteArray() : it->second;
    }
    // Commands the simulated terminal received, by code.
    std::vector<quint8> comandosRecebidos(quint16 numero)
    {
        std::vector<quint8> r;
        for (const QuadroRecebido &q : terminal(numero).log)
            r.push_back(q.comando);
        return r;
    }

    QTemporaryDir home;
    std::shared_ptr<RelogioTeste> relogio;
    std::shared_ptr<CaixaGravada> caixa;
    SimMotor motor;
    std::shared_ptr<BibliotecaGravada> gravada;
    // Last, so that it goes first: the event library object it may hold
    // talks to the simulator above.
    std::unique_ptr<ContextoMonitor> contexto;

private:
    std::optional<teste::VariavelDeAmbiente> m_home;
};

inline QByteArray bytes(std::initializer_list<int> valores)
{
    QByteArray r;
    for (int v : valores)
        r.append(char(quint8(v)));
    return r;
}

// Base of the tests that load terminals from a database of either engine.
class TerminalNoBanco : public teste::TesteBanco
{
protected:
    void SetUp() override
    {
        teste::TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ambiente = std::make_unique<AmbienteZarvo>(&conexao());
        ambiente->simular(0);
    }
    void TearDown() override
    {
        ambiente.reset();
        teste::TesteBanco::TearDown();
    }

    void inserirZarvo(quint8 numero, const QVariantMap &mudar = {})
    {
        QVariantMap colunas = zarvoPadrao(numero);
        colunas.insert(mudar);
        inserir(QStringLiteral("Zarvos"), colunas);
    }
    qint32 inserirLocal(const QString &nome, bool senha)
    {
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
            { nome, senha });
        return valor(
            QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = ?"), { nome })
            .toInt();
    }

    // From now on the engine refuses every such change of the table
    // (operacao: INSERT, UPDATE or DELETE), as a full disk or a lost right would.
    void recusar(const QString &tabela, const QString &operacao)
    {
        const QString gatilho = QStringLiteral("recusa_%1_%2").arg(tabela, operacao);
        if (postgres()) {
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION recusa() RETURNS trigger LANGUAGE "
                                "plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
            exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION "
                                "recusa()")
                     .arg(gatilho, operacao, tabela));
        } else {
            exec(QStringLiteral(
                "CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(gatilho, operacao, tabela));
        }
    }

    std::unique_ptr<CZarvo> novo() { return std::make_unique<CZarvo>(*ambiente->contexto); }
    // The monitor's debug file of this test so far.
    static QByteArray debug()
    {
        QFile arquivo(RegistroDebug::CaminhoArquivo());
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }
    // A terminal object created from the database, its simulated twin ready.
    std::unique_ptr<CZarvo> criar(quint8 numero, const QString &perfil = QStringLiteral("classico"))
    {
        ambiente->terminal(numero, perfil);
        auto z = novo();
        const ResultadoZarvo r = z->Create(numero);
        EXPECT_TRUE(r.ok) << r.descricao.toStdString();
        return z;
    }

    std::unique_ptr<AmbienteZarvo> ambiente;
};
