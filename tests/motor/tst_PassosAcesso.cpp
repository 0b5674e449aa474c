// The online access road, from the card read to the release or the denial and
// the access record: against the simulator's terminals in process (modes 0
// and 1) and the simulator program over the event library (mode 2), with the
// real identification and decision, on databases of both engines.
#include "../terminal/SimuladorEventos.h"
#include "AmbienteMotor.h"

#include <IdentificacaoOnline.h>
#include <PassosAcesso.h>
#include <modBilhetes.h>

#include <algorithm>

namespace {

// A console that stores the access records as the main window does.
class ConsoleQueGrava : public ConsoleGravada
{
public:
    ContextoMonitor *contexto = nullptr;
    QStringList falhas;

    void Evento(EventosZarvo evento, CZarvo &zarvo) override
    {
        ConsoleGravada::Evento(evento, zarvo);
        if (evento == EventosZarvo::GravaBilhete)
            anotar(modBilhetes::GravarBilhete(*contexto, zarvo));
    }
    void GravaBilheteNegadoBloqueado(CZarvo &zarvo, quint8 tipo) override
    {
        ConsoleGravada::GravaBilheteNegadoBloqueado(zarvo, tipo);
        anotar(modBilhetes::GravarBilheteTipo(*contexto, zarvo, tipo));
    }
    // The events of the road, in order, for one terminal.
    std::vector<EventosZarvo> estrada(qint32 numero) const
    {
        std::vector<EventosZarvo> r;
        for (const EventoGravado &e : eventos)
            if (e.zarvo == numero && e.evento != EventosZarvo::ZarvoRespondeu
                && e.evento != EventosZarvo::ZarvoNaoRespondeu)
                r.push_back(e.evento);
        return r;
    }
    std::vector<qint32> negados(qint32 numero) const
    {
        std::vector<qint32> r;
        for (const EventoGravado &e : eventos)
            if (e.zarvo == numero && e.evento == EventosZarvo::AcessoNegado)
                r.push_back(e.argumento);
        return r;
    }

private:
    void anotar(const modBilhetes::ResultadoBilhete &r)
    {
        if (!r.ok())
            falhas << r.erro.mensagem;
    }
};

constexpr qint32 Ana = 1520, Beto = 1530, Caio = 1540, Eva = 1600;

class Acesso : public TesteMotor
{
protected:
    void SetUp() override
    {
        TesteMotor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gravadora.contexto = ambiente->contexto.get();
        L1 = local(QStringLiteral("Recepção"));
        A1 = local(QStringLiteral("Escritórios"));
        exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
            { QStringLiteral("Sempre") });
        const qint32 zona = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo")).toInt();
        exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Dom, Seg, Ter, "
                            "Qua, Qui, Sex, Sab, Fer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { zona, QStringLiteral("00:00:00"), QStringLiteral("23:59:59"), true, true, true, true,
                true, true, true, true });
        exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
            { QStringLiteral("Geral") });
        const qint32 perfil
            = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso")).toInt();
        for (qint32 destino : { A1, L1 })
            exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT, "
                                "NumEntradas) VALUES (?, ?, ?, ?)"),
                { perfil, destino, zona, QVariant() });
        const auto pessoa = [&](qint32 codigo, int tipo, const QString &nome, const QVariant &p,
                                bool bloqueado, const QString &cartao) {
            exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, ?)"),
                { codigo, tipo });
            // Employees go anywhere their profile lets them, whatever their
            // last passage.
            exec(
                QStringLiteral("INSERT INTO %1 (COD_PESSOA, Nome, COD_PERFIL, COD_ZT, Bloqueado, "
                               "IgnorarRota) VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(tipo == 0 ? QStringLiteral("Funcionarios") : QStringLiteral("Visitantes")),
                { codigo, nome, p, p.isNull() ? QVariant() : QVariant(zona), bloqueado,
                    tipo == 0 });
            exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                                "Offline) VALUES (?, ?, ?, ?)"),
                { cartao, cartao, codigo, false });
        };
        pessoa(Ana, 0, QStringLiteral("Ana"), perfil, false, QStringLiteral("1001"));
        pessoa(Beto, 0, QStringLiteral("Beto"), QVariant(), false, QStringLiteral("1002"));
        pessoa(Caio, 0, QStringLiteral("Caio"), perfil, true, QStringLiteral("1003"));
        pessoa(Eva, 1, QStringLiteral("Eva"), perfil, false, QStringLiteral("1005"));
        // Eva's visit of now, and one long over.
        for (const auto &[inicio, fim] : { std::pair { QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                               QDateTime(QDate(2027, 12, 31), QTime(0, 0)) },
                 std::pair { QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                     QDateTime(QDate(2025, 1, 2), QTime(0, 0)) } })
            exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, "
                                "VALIDADE_FIM, PassouCartao) VALUES (?, ?, ?, ?)"),
                { Eva, inicio, fim, 0 });
    }

    qint32 local(const QString &nome)
    {
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
            { nome, false });
        return valor(
            QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = ?"), { nome })
            .toInt();
    }
    // A door from L1 to A1 at reader 1 (door 1, no sensor) with the changes given.
    QVariantMap porta(const QVariantMap &mudar = {}) const
    {
        QVariantMap c { { QStringLiteral("Leitor1Local"), L1 },
            { QStringLiteral("Leitor1AcessoA"), A1 }, { QStringLiteral("Leitor2Local"), A1 },
            { QStringLiteral("Leitor2AcessoA"), L1 },
            { QStringLiteral("MsgNegadoL1"), QStringLiteral("ABC") },
            { QStringLiteral("AlNegadoL1"), 2 } };
        c.insert(mudar);
        return c;
    }
    void identificacao()
    {
        ContextoMonitor &c = *ambiente->contexto;
        auto id = std::make_shared<IdentificacaoOnline>(
            conexao(), c.Relogio(), c.Funcoes, c.Politica());
        id->DefinirGravarDebug([this](const QString &linha) { gravadora.GravarDebug(linha); });
        c.DefinirIdentificacao(id);
    }
    // Terminals in the database and the simulator in process, the collection
    // loaded in mode 0 or 1, each terminal configured up to state 27.
    void carregar(qint32 modo, const std::map<quint8, QVariantMap> &zarvos)
    {
        for (const auto &[numero, mudar] : zarvos) {
            inserirZarvo(numero, porta(mudar));
            ambiente->terminal(numero);
        }
        ambiente->simular(modo);
        identificacao();
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        for (int i = 0; i < 400; ++i) {
            bool todos = true;
            for (const auto &[numero, mudar] : zarvos)
                todos = todos && zarvo(numero).EstadoAtual() == estEsperaCartao;
            if (todos)
                break;
            // A collection of stored records ends after seconds of silence.
            ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(1);
            colecao->Visitar();
        }
        for (const auto &[numero, mudar] : zarvos)
            ASSERT_EQ(zarvo(numero).EstadoAtual(), estEsperaCartao) << int(numero);
        gravadora.eventos.clear();
        gravadora.debug.clear();
    }
    // Runs the terminal's steps until it is back in state 27 (or in `ate`),
    // 250 ms of the clock per step; the states whose steps ran.
    std::vector<qint32> percorrer(CZarvo &z, qint32 ate = estEsperaCartao, int maximo = 200)
    {
        std::vector<qint32> estados;
        do {
            estados.push_back(z.EstadoAtual());
            colecao->PassoDe(z.EstadoAtual())(z);
            ambiente->relogio->agoraTick += 250;
        } while (z.EstadoAtual() != ate && int(estados.size()) < maximo
            && colecao->TemPasso(z.EstadoAtual()));
        return estados;
    }
    // The display lines of the system messages (command 104) the terminal took.
    QStringList mensagens(quint8 numero)
    {
        QStringList r;
        for (const QuadroRecebido &q : ambiente->terminal(numero).log)
            if (q.comando == 104)
                r << QString::fromLatin1(q.dados.left(32));
        return r;
    }
    std::vector<quint8> comandosDesde(quint8 numero, size_t inicio)
    {
        const std::vector<quint8> todos = ambiente->comandosRecebidos(numero);
        return std::vector<quint8>(
            todos.begin() + qint64(std::min(inicio, todos.size())), todos.end());
    }
    int bilhetes(quint8 numero, qint32 tipo)
    {
        return valor(
            QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = ? AND Tipo = ?"),
            { numero, tipo })
            .toInt();
    }

    ConsoleQueGrava gravadora;
    qint32 L1 = 0, A1 = 0;
};

TEST_P(Acesso, AnAllowedCardAtADoorWithoutSensorIsDecidedAndRecordedInTheSynchronousModes)
{
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE("mode " + std::to_string(modo));
        const quint8 n = quint8(modo + 1);
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        carregar(modo, { { n, {} } });
        CZarvo &z = zarvo(n);
        const size_t antes = ambiente->comandosRecebidos(n).size();
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
        std::vector<qint32> estados = percorrer(z);
        estados.erase(std::unique(estados.begin(), estados.end()), estados.end());
        EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
        EXPECT_EQ(
            estados, (std::vector<qint32> { 27, 28, 29, 34, 33, 37, 38, 39, 74, 40, 25, 26 }));
        EXPECT_EQ(gravadora.estrada(n),
            (std::vector<EventosZarvo> { EventosZarvo::PassouCartao, EventosZarvo::AcessoLiberado,
                EventosZarvo::GravaBilhete, EventosZarvo::EnviarEmail }));
        EXPECT_EQ(gravadora.linhasDebug(QStringLiteral(
                      "(ValidaAcesso) (Zarvo: %1) ACESSO_LIB: Pessoa: [Ana] Origem: [%2] "
                      "Destino: [%3]")
                                            .arg(n)
                                            .arg(L1)
                                            .arg(A1)),
            1)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(bilhetes(n, 10), 1);
        EXPECT_TRUE(gravadora.falhas.isEmpty())
            << gravadora.falhas.join(QLatin1Char(' ')).toStdString();
        // The release message, relay 1 of the door, the confirmation beep,
        // then the entry configuration and the standard message.
        const std::vector<quint8> c = comandosDesde(n, antes);
        const auto depois = [&](quint8 comando, std::vector<quint8>::const_iterator de) {
            return std::find(de, c.end(), comando);
        };
        const auto msg = depois(104, c.begin());
        const auto rele = depois(1, msg);
        const auto bip = depois(8, rele);
        const auto entrada = depois(107, bip);
        EXPECT_NE(entrada, c.end());
        EXPECT_EQ(mensagens(n).value(mensagens(n).size() - 2),
            QStringLiteral("    LIBERADO    ") + QStringLiteral("     ENTRE      "));
    }
}

TEST_P(Acesso, ARefusalShowsItsMessageBeepsLongAndWaitsTwoSeconds)
{
    carregar(0, { { 1, {} } });
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1002"), 1));
    percorrer(z, estEnviaBipLongoAcessoNegado);
    ASSERT_EQ(z.EstadoAtual(), estEnviaBipLongoAcessoNegado);
    EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 12 }));
    // Line 1 centred: 6 blanks, the 3 characters, 7 blanks; line 2 right-aligned.
    EXPECT_EQ(mensagens(1).constLast(),
        QStringLiteral("      ABC       ") + QStringLiteral("PROCURE PORTARIA"));
    const size_t antes = ambiente->comandosRecebidos(1).size();
    colecao->PassoDe(estEnviaBipLongoAcessoNegado)(z);
    EXPECT_EQ(comandosDesde(1, antes), (std::vector<quint8> { 9 }));
    ASSERT_EQ(z.EstadoAtual(), estEsperaParaMsgNegaAcesso);
    ambiente->relogio->agoraTick += 2000;
    colecao->PassoDe(estEsperaParaMsgNegaAcesso)(z);
    EXPECT_EQ(z.EstadoAtual(), estEsperaParaMsgNegaAcesso) << "2000 ms are not more than 2000";
    ambiente->relogio->agoraTick += 1;
    colecao->PassoDe(estEsperaParaMsgNegaAcesso)(z);
    ASSERT_EQ(z.EstadoAtual(), estHabilitaLeitores);
    colecao->PassoDe(estHabilitaLeitores)(z);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_TRUE(z.AceitaLeitor(1));
    EXPECT_EQ(bilhetes(1, 10), 0);

    // A wrong keypad password always shows the same two lines.
    z.Leitor = 1;
    colecao->Acesso().NegaAcesso(z, 21);
    EXPECT_EQ(mensagens(1).constLast(),
        QStringLiteral(" Acesso negado  ") + QStringLiteral(" Senha invalida "));
    EXPECT_EQ(z.EstadoAtual(), estEnviaBipLongoAcessoNegado);
}

TEST_P(Acesso, ABlockedPersonIsRefusedUnderCode11AndAudited)
{
    exec(QStringLiteral("UPDATE Auditoria SET AcessoNegado = ?"), { true });
    carregar(1, { { 1, {} } });
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1003"), 1));
    percorrer(z);
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 11 }));
    EXPECT_GE(valor(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoriaAcessosNegados WHERE "
                                   "DescAlt = ?"),
                  { QStringLiteral("ACESSO_NEG: Usuário Bloqueado (%1)").arg(Caio) })
                  .toInt(),
        1);
    EXPECT_EQ(bilhetes(1, 10), 0);
}

TEST_P(Acesso, AnUnknownCardIsRefusedWithCode7)
{
    carregar(0, { { 1, {} } });
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("99999"), 1));
    percorrer(z);
    EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 7 }));
    EXPECT_EQ(
        gravadora.linhasDebug(QStringLiteral(
            "(PassouCartao) (Zarvo: 1) ACESSO_NEG: Pessoa não identificada. Cartão: [99999]")),
        1);
    EXPECT_FALSE(z.Pessoa.at(1));
}

TEST_P(Acesso, TheInterlockRefusesWhileAPartnerDoorIsBusy)
{
    carregar(0, { { 1, {} }, { 2, {} } });
    inserirZarvo(3, porta({ { QStringLiteral("ZarvoInativo"), true } }));
    exec(QStringLiteral("INSERT INTO Intertravamentos (Descricao) VALUES (?)"),
        { QStringLiteral("Eclusa") });
    const qint64 eclusa = conexao().ultimoIdInserido();
    for (int numero : { 1, 2, 3 })
        exec(QStringLiteral("INSERT INTO IntertravamentosDados (COD_INTERTRAVAMENTO, NumZarvo, "
                            "Porta) VALUES (?, ?, ?)"),
            { eclusa, numero, 1 });
    CZarvo &z = zarvo(1);
    struct Caso
    {
        qint32 parceiro;
        bool recusa;
    };
    for (const Caso c :
        { Caso { estEsperaFecharPorta, true }, Caso { estEsperandoEventoZarvoTCPLib, true },
            Caso { estEnviaConfiguracao, false }, Caso { estEsperaCartao, false } }) {
        SCOPED_TRACE("partner in state " + std::to_string(c.parceiro));
        gravadora.eventos.clear();
        gravadora.debug.clear();
        zarvo(2).setEstadoAtual(c.parceiro);
        z.Leitor = 1;
        z.tipoEntrada = 2;
        z.SentidoCartao = 1;
        ASSERT_TRUE(z.setCartao(QStringLiteral("1001")));
        z.setEstadoAtual(estPassouCartao);
        colecao->PassoDe(estPassouCartao)(z);
        EXPECT_EQ(
            gravadora.negados(1), c.recusa ? std::vector<qint32> { 22 } : std::vector<qint32> {});
        EXPECT_EQ(
            gravadora.linhasDebug(QStringLiteral("(PassouCartao) (Zarvo: 1) ACESSO_NEG: Sistema "
                                                 "intertravamento. Cartão: [1001]")),
            c.recusa ? 1 : 0);
        EXPECT_EQ(z.EstadoAtual(),
            c.recusa ? estEnviaBipLongoAcessoNegado : estDesligaBipInfinitoPassouCartao);
    }

    // A reader whose door is neither 1 nor 2 asks nothing of the interlocks.
    struct Contagem : platform::database::ObservadorComandos
    {
        int consultas = 0;
        void comando(const QString &sql, const QVariantList &) override
        {
            consultas += sql.contains(QLatin1String("IntertravamentosDados"));
        }
    } contagem;
    conexao().definirObservador(&contagem);
    zarvo(2).setEstadoAtual(estEsperaFecharPorta);
    z.Leitor1Porta = 3;
    z.setEstadoAtual(estPassouCartao);
    colecao->PassoDe(estPassouCartao)(z);
    conexao().definirObservador(nullptr);
    EXPECT_EQ(contagem.consultas, 0);
    EXPECT_EQ(z.EstadoAtual(), estDesligaBipInfinitoPassouCartao);
}

TEST_P(Acesso, TheCustomerVariantRefusesACardFromTheTerminalsBlockedList)
{
    exec(QStringLiteral("UPDATE Configuracoes SET Variacao11 = ?"), { true });
    carregar(
        0, { { 1, { { QStringLiteral("AlNegadoL1"), 1 }, { QStringLiteral("AlNegadoL2"), 1 } } } });
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(z.VersaoSedmara);
    ASSERT_TRUE(ambiente->motor.apresentarCartaoLista(1, QStringLiteral("1001"), 99));
    percorrer(z, estEnviaBipLongoAcessoNegado);
    EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 11 }));
    EXPECT_EQ(gravadora.contar(EventosZarvo::GravaBilheteNegadoBloqueado), 1);
    EXPECT_EQ(bilhetes(1, 13), 1);
    EXPECT_EQ(mensagens(1).constLast(),
        QStringLiteral(" Identificacao  ") + QStringLiteral(" Bloqueada      "));
    EXPECT_EQ(gravadora.linhasDebug(
                  QStringLiteral("(ValidaAcesso ) (Zarvo: 1)  Identificação Bloqueada Lista Zarvo "
                                 "Pessoa: [Ana]")),
        1);
    // The variant goes through its relay step; the refusal was no blocking
    // one, so no pulse.
    const std::vector<qint32> resto = percorrer(z);
    EXPECT_EQ(std::vector<qint32>(resto.begin(), resto.begin() + 2),
        (std::vector<qint32> { estEnviaBipLongoAcessoNegado, estLigaLedVermelhoZarvoNet3 }));
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
}

TEST_P(Acesso, ReaderTwoOfASharedDoorAsksToWaitAndVisitsAreMarkedAtDoorsOnly)
{
    carregar(0,
        { { 1,
            { { QStringLiteral("Leitor2Habilitado"), true },
                { QStringLiteral("Leitor2Porta"), 1 } } } });
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 2, QStringLiteral("1001"), 1));
    percorrer(z, estLiberaAcesso);
    ASSERT_EQ(z.EstadoAtual(), estLiberaAcesso);
    EXPECT_EQ(mensagens(1).constLast(),
        QString(16, QLatin1Char(' ')) + QStringLiteral("Aguarde...      "));

    // A visitor at reader 1 of a door marks the visit of now; at a turnstile
    // nothing is marked.
    const auto marcadas = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE PassouCartao = 1 AND "
                                    "VALIDADE_FIM > ?"),
            { QDateTime(QDate(2026, 6, 1), QTime(0, 0)) })
            .toInt();
    };
    for (const bool catraca : { true, false }) {
        SCOPED_TRACE(catraca ? "turnstile" : "door");
        z.Catraca = catraca;
        z.Leitor = 1;
        z.tipoEntrada = 2;
        z.SentidoCartao = 1;
        ASSERT_TRUE(z.setCartao(QStringLiteral("1005")));
        z.setEstadoAtual(estPassouCartao);
        colecao->PassoDe(estPassouCartao)(z);
        EXPECT_EQ(marcadas(), catraca ? 0 : 1);
    }
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE PassouCartao = 1")).toInt(), 1);
}

TEST_P(Acesso, EachStepTakesOneQueuedEventOff)
{
    carregar(0, { { 1, { { QStringLiteral("Sensor1"), 1 } } } });
    CZarvo &z = zarvo(1);
    ASSERT_EQ(z.Porta1Sensor, 8);
    const auto enfileirar = [&](qint32 tipo, qint32 sentido, const QString &cartao) {
        auto e = std::make_shared<CEvento>();
        e->TipoEvento = tipo;
        e->SentidoCartao = sentido;
        e->Cartao = *NumeroDecimal::deTexto(cartao);
        e->LeitorOwner = 1;
        e->DataHoraEvento = ambiente->relogio->dataHora;
        z.InserirNaFila(e);
    };
    // The door opens without a release: forced, reader 1 blocked.
    enfileirar(8, z.NivelSensorAberto(), QStringLiteral("0"));
    enfileirar(2, 1, QStringLiteral("1001"));
    colecao->PassoDe(estEsperaCartao)(z);
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 1);
    EXPECT_EQ(z.EstadoAtual(), estEnviaMensagemPadraoArrombamento);
    EXPECT_TRUE(z.ZarvoBloqueado.at(1));
    EXPECT_EQ(z.ExisteElementoNaFila(), 1);
    // It closes again: freed, its relay switched off.
    z.RemoverDaFila();
    enfileirar(8, z.NivelSensorFechado(), QStringLiteral("0"));
    enfileirar(2, 1, QStringLiteral("1001"));
    z.setEstadoAtual(estEsperaCartao);
    const size_t antes = ambiente->comandosRecebidos(1).size();
    colecao->PassoDe(estEsperaCartao)(z);
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaFechada), 1);
    EXPECT_FALSE(z.ZarvoBloqueado.at(1));
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(comandosDesde(1, antes).back(), 6);
    EXPECT_EQ(z.ExisteElementoNaFila(), 1);
    // The card left behind is read at the next visit.
    colecao->PassoDe(estEsperaCartao)(z);
    EXPECT_EQ(z.EstadoAtual(), estPassouCartao);
    EXPECT_EQ(z.ExisteElementoNaFila(), 0);
    // A housing report of a terminal that has no housing sensor, and a
    // sensor event at a turnstile, are dropped one at a time.
    z.Catraca = true;
    enfileirar(10, 1, QStringLiteral("0"));
    enfileirar(8, z.NivelSensorAberto(), QStringLiteral("0"));
    z.setEstadoAtual(estEsperaCartao);
    colecao->PassoDe(estEsperaCartao)(z);
    EXPECT_EQ(z.ExisteElementoNaFila(), 1);
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    colecao->PassoDe(estEsperaCartao)(z);
    EXPECT_EQ(z.ExisteElementoNaFila(), 0);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 1);
}

PORTARIS_AMBOS_MOTORES(Acesso);

// The road over the event library: the simulator program on a real socket,
// the engine on its timer.
class AcessoEventos : public Acesso
{
protected:
    void TearDown() override
    {
        if (colecao)
            colecao->EncerraPolling();
        if (ambiente)
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
        Acesso::TearDown();
    }
    SimProcesso sim;
};

TEST_P(AcessoEventos, AnAllowedCardIsDecidedAndRecorded)
{
    garantirAplicacao();
    const quint16 portaTcp = portaLivre();
    exec(QStringLiteral("UPDATE Configuracoes SET PortaTCP = ?"), { portaTcp });
    ASSERT_TRUE(sim.iniciar(
        QStringLiteral("[simulator]\ncontrol={dir}/controle\ntcp=127.0.0.1:%1\n").arg(portaTcp)
        + QStringLiteral("[terminal.1]\nlink=tcp\nprofile=classico\nfirmware=8.79\n")));
    ambiente->contexto->DefinirFabricaZarvoInterface(
        [] { return zarvo::criarZarvoInterface(QStringLiteral(ZARVOCOM_PATH)); });
    inserirZarvo(1, porta({ { QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1") } }));
    ambiente->contexto->Comunicacao = ContextoMonitor::ComunicacaoTCPLib;
    ambiente->contexto->DefinirRelogio(nullptr);
    identificacao();
    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
    ASSERT_TRUE(colecao->Create());
    colecao->IniciaPolling();
    ASSERT_TRUE(esperar([&] { return zarvo(1).EstadoAtual() == estEsperaCartao; }, 30000));
    gravadora.eventos.clear();
    ASSERT_EQ(sim.controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::EnviarEmail) == 1
                && zarvo(1).EstadoAtual() == estEsperaCartao;
        },
        30000))
        << zarvo(1).EstadoAtual();
    EXPECT_EQ(gravadora.estrada(1),
        (std::vector<EventosZarvo> { EventosZarvo::PassouCartao, EventosZarvo::AcessoLiberado,
            EventosZarvo::GravaBilhete, EventosZarvo::EnviarEmail }));
    EXPECT_EQ(gravadora.linhasDebug(
                  QStringLiteral("(ValidaAcesso) (Zarvo: 1) ACESSO_LIB: Pessoa: [Ana] Origem: "
                                 "[%1] Destino: [%2]")
                      .arg(L1)
                      .arg(A1)),
        1);
    EXPECT_EQ(bilhetes(1, 10), 1);

    // A card from the terminal's blocked list of a plain terminal is decided
    // by the rules.
    ASSERT_EQ(sim.controle(QStringLiteral("card 1 1 1002 blocked")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return !gravadora.negados(1).empty(); }, 30000));
    EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 12 }));
    EXPECT_EQ(sim.controle(QStringLiteral("card 1 2 1002 blocked")).left(3), QStringLiteral("ERR"));
}

PORTARIS_AMBOS_MOTORES(AcessoEventos);

} // namespace
