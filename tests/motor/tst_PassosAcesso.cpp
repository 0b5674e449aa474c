// The online access road, from the card read to the release or the denial and
// the access record: against the simulator's terminals in process (modes 0
// and 1) and the simulator program over the event library (mode 2), with the
// real identification and decision, on databases of both engines.
#include "../terminal/AjusteConfiguracao.h"
#include "../terminal/SimuladorEventos.h"
#include "AmbienteAcesso.h"
#include "SiteModo2.h"

#include "comum/modGlobalTabelas.h"
#include "motor/CargaTabelas.h"
#include "motor/ComunsPassos.h"
#include "motor/LinhasRastro.h"
#include "motor/PassosAcesso.h"

#include <modInternacional.h>

#include <QFile>
#include <QRegularExpression>

namespace {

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
        // The allowed access's line names its release's identity, and the
        // row stored for the passage carries that one.
        QString identidade;
        static const QRegularExpression padrao(
            QLatin1String(LinhasRastro::PadraoIdentidadeDaLiberacao));
        for (const QString &l : std::as_const(gravadora.debug))
            if (l.contains(QLatin1String(LinhasRastro::MarcaAcessoLiberado)))
                identidade = padrao.match(l).captured(1);
        ASSERT_FALSE(identidade.isEmpty());
        platform::database::Registros gravada = conexao().consultar(
            QStringLiteral("SELECT NumZarvo FROM LiberacoesGravadas WHERE Liberacao = ?"),
            { identidade });
        gravada.primeiro();
        ASSERT_FALSE(gravada.eof());
        EXPECT_EQ(gravada.valor(0).toInt(), n);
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

// The engine is the one writer of a passage: its event rows and its access
// record are in the database before the console hears of them, and a record
// the database refuses reaches the engine's trace and log.txt while the
// terminal goes back to waiting for cards; it is kept at the station and
// stored once the database takes it.
TEST_P(Acesso, TheEngineStoresAPassageAndItsEventsAndReportsARefusedRecord)
{
    exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { 0x3FFFFE });
    ASSERT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
    carregar(0, { { 1, {} } });
    CZarvo &z = zarvo(1);
    std::vector<qint32> tiposNoAviso; // the Eventos rows each event found stored
    gravadora.aoEvento = [&](EventosZarvo evento, CZarvo &) {
        if (evento == EventosZarvo::AcessoLiberado)
            tiposNoAviso.push_back(valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE "
                                                        "nZarvo = ? AND Tipo = ?"),
                { 1, 4 })
                                       .toInt());
        if (evento == EventosZarvo::GravaBilhete)
            tiposNoAviso.push_back(bilhetes(1, 10));
    };
    const auto eventos = [&] {
        std::vector<qint32> r;
        platform::database::Registros q = conexao().consultar(
            QStringLiteral("SELECT Tipo FROM Eventos WHERE nZarvo = ? ORDER BY Codigo"), { 1 });
        for (q.primeiro(); !q.eof(); q.proximo())
            r.push_back(q.valor(0).toInt());
        return r;
    };
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
    percorrer(z);
    EXPECT_EQ(eventos(), (std::vector<qint32> { 3, 4 }));
    EXPECT_EQ(bilhetes(1, 10), 1);
    EXPECT_EQ(tiposNoAviso, (std::vector<qint32> { 1, 1 })) << "stored before the console was told";
    EXPECT_TRUE(gravadora.falhas.isEmpty());

    if (postgres()) {
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql "
                            "AS $$ BEGIN RAISE EXCEPTION 'refused by the site'; END $$"));
        exec(QStringLiteral("CREATE TRIGGER recusa_Bilhetes_INSERT BEFORE INSERT ON Bilhetes FOR "
                            "EACH ROW EXECUTE FUNCTION recusa()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER recusa_Bilhetes_INSERT BEFORE INSERT ON Bilhetes "
                            "BEGIN SELECT RAISE(ABORT, 'refused by the site'); END"));
    }
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
    percorrer(z);
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(bilhetes(1, 10), 1);
    EXPECT_EQ(eventos(), (std::vector<qint32> { 3, 4, 3, 4 }));
    EXPECT_TRUE(gravadora.falhas.isEmpty());
    const auto guardada = std::find_if(gravadora.debug.begin(), gravadora.debug.end(),
        [](const QString &l) { return l.startsWith(QStringLiteral("Journal: the passage")); });
    ASSERT_NE(guardada, gravadora.debug.end());
    EXPECT_TRUE(guardada->contains(QStringLiteral("terminal 1")));
    EXPECT_TRUE(guardada->contains(QStringLiteral("refused by the site")));
    QFile log(ambiente->home.filePath(QStringLiteral("log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("Evento = 'GravaBilhete'"), 1);
    EXPECT_EQ(ambiente->contexto->Gravador().Pendentes(), 1);
    exec(postgres() ? QStringLiteral("DROP TRIGGER recusa_Bilhetes_INSERT ON Bilhetes")
                    : QStringLiteral("DROP TRIGGER recusa_Bilhetes_INSERT"));
    ambiente->relogio->agoraTick += GravadorRegistros::IntervaloTentativasMs;
    colecao->Visitar();
    EXPECT_EQ(ambiente->contexto->Gravador().Pendentes(), 0);
    EXPECT_EQ(bilhetes(1, 10), 2);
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
    z.Leitura().Leitor = 1;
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
    EXPECT_FALSE(z.Leitura().Pessoa.at(1));
}

// A partner holds its door while an access runs there (a card decided, a
// release out, its door open, forced or still released): not while it is
// configured or collects what it kept after its link came back.
TEST_P(Acesso, TheInterlockRefusesOnlyWhileAPartnerHoldsItsDoor)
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
    CZarvo &parceiro = zarvo(2);
    enum class Marca { Nenhuma, Aberta, Arrombada, LiberadaAberta };
    struct Caso
    {
        const char *nome;
        qint32 estado;
        qint32 proximo;
        Marca marca;
        bool recusa;
    };
    const Caso casos[] = {
        { "door open after a release", estEsperaFecharPorta, 0, Marca::Nenhuma, true },
        { "release waiting for its acknowledgement", estEsperandoEventoZarvoTCPLib,
            estBipCurtoAcessoLiberadoValidaAcesso, Marca::Nenhuma, true },
        { "a card being decided", estValidaAcesso, 0, Marca::Nenhuma, true },
        { "waiting for the turnstile", estEsperaGiroCatraca, 0, Marca::Nenhuma, true },
        { "configuration", estEnviaConfiguracao, 0, Marca::Nenhuma, false },
        { "card wait", estEsperaCartao, 0, Marca::Nenhuma, false },
        { "collecting its kept records", estRecebeBilhetesOFF, 0, Marca::Nenhuma, false },
        { "collecting its kept records (event library)", estEsperandoEventoZarvoTCPLib,
            estRecebeBilhetesOFFZarvoTCPLib, Marca::Nenhuma, false },
        { "counting its kept records", estRecebeContagemBilhetesOFFZarvo3, 0, Marca::Nenhuma,
            false },
        { "sending its offline list", estEnviaListaOffLine, 0, Marca::Nenhuma, false },
        { "denying a card", estEnviaBipLongoAcessoNegado, 0, Marca::Nenhuma, false },
        { "card wait, door left open", estEsperaCartao, 0, Marca::Aberta, true },
        { "configuration, door forced", estEnviaConfiguracao, 0, Marca::Arrombada, true },
        { "card wait, released while open", estEsperaCartao, 0, Marca::LiberadaAberta, true },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("partner: ") + c.nome);
        gravadora.eventos.clear();
        gravadora.debug.clear();
        // The state the command waits for first: in the synchronous modes
        // naming it enters it.
        parceiro.setProximoEstadoTCPOK(c.proximo);
        parceiro.setEstadoAtual(c.estado);
        parceiro.Portas().EstadoPorta.at(1) = c.marca == Marca::Aberta ? 1 : 0;
        parceiro.Portas().ZarvoBloqueado.at(1) = c.marca == Marca::Arrombada;
        parceiro.Portas().Liberacao = {};
        if (c.marca == Marca::LiberadaAberta) {
            PortasZarvo::LiberacaoEmCurso &l = parceiro.Portas().Liberacao;
            l.tick = ambiente->contexto->Relogio().tick();
            l.porta = 1;
            l.janelaMs = LimiteAberturaMs(parceiro.Configuracao().Porta1TempoRele);
            l.portaAberta = l.reaberturaPendente = true;
        }
        z.Leitura().Leitor = 1;
        z.Leitura().tipoEntrada = 2;
        z.Leitura().SentidoCartao = 1;
        ASSERT_TRUE(z.Leitura().setCartao(QStringLiteral("1001")));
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
    parceiro.Portas().Liberacao = {};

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
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Leitor1Porta = 3; });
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
    ASSERT_TRUE(z.Configuracao().VersaoSedmara);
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
        (std::vector<qint32> { estEnviaBipLongoAcessoNegado, estPulsoRele2NegadoSedmara }));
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
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = catraca; });
        z.Leitura().Leitor = 1;
        z.Leitura().tipoEntrada = 2;
        z.Leitura().SentidoCartao = 1;
        ASSERT_TRUE(z.Leitura().setCartao(QStringLiteral("1005")));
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
    ASSERT_EQ(z.Configuracao().Porta1Sensor, 8);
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
    enfileirar(8, z.Configuracao().NivelSensorAberto(), QStringLiteral("0"));
    enfileirar(2, 1, QStringLiteral("1001"));
    colecao->PassoDe(estEsperaCartao)(z);
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 1);
    EXPECT_EQ(z.EstadoAtual(), estEnviaMensagemPadraoArrombamento);
    EXPECT_TRUE(z.Portas().ZarvoBloqueado.at(1));
    EXPECT_EQ(z.ExisteElementoNaFila(), 1);
    // It closes again: freed, its relay switched off, and the end of its
    // watch (beep off, marks reset, the entry configuration that gives the
    // terminal its reader back) before the card wait goes on.
    z.RemoverDaFila();
    enfileirar(8, z.Configuracao().NivelSensorFechado(), QStringLiteral("0"));
    enfileirar(2, 1, QStringLiteral("1001"));
    z.setEstadoAtual(estEsperaCartao);
    const size_t antes = ambiente->comandosRecebidos(1).size();
    colecao->PassoDe(estEsperaCartao)(z);
    EXPECT_EQ(gravadora.contar(EventosZarvo::PortaFechada), 1);
    EXPECT_FALSE(z.Portas().ZarvoBloqueado.at(1));
    EXPECT_EQ(comandosDesde(1, antes).back(), 6);
    EXPECT_EQ(z.ExisteElementoNaFila(), 1);
    for (const qint32 estado :
        { estDesativaBipInfinitoEsperaFecharPorta, estDefineEstadosFechouAPorta,
            estEnviaConfigEntrada, estEnviaMensagemPadraoConfigEntrada }) {
        ASSERT_EQ(z.EstadoAtual(), estado);
        colecao->PassoDe(estado)(z);
    }
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    EXPECT_EQ(z.ExisteElementoNaFila(), 1);
    // The card left behind is read at the next visit.
    colecao->PassoDe(estEsperaCartao)(z);
    EXPECT_EQ(z.EstadoAtual(), estPassouCartao);
    EXPECT_EQ(z.ExisteElementoNaFila(), 0);
    // A housing report of a terminal that has no housing sensor, and a
    // sensor event at a turnstile, are dropped one at a time.
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
    enfileirar(10, 1, QStringLiteral("0"));
    enfileirar(8, z.Configuracao().NivelSensorAberto(), QStringLiteral("0"));
    z.setEstadoAtual(estEsperaCartao);
    colecao->PassoDe(estEsperaCartao)(z);
    EXPECT_EQ(z.ExisteElementoNaFila(), 1);
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
    colecao->PassoDe(estEsperaCartao)(z);
    EXPECT_EQ(z.ExisteElementoNaFila(), 0);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_EQ(gravadora.contar(EventosZarvo::Arrombamento), 1);
}

// A busy terminal's steps read its door's reports seconds late, so a
// release is judged on its door as the monitor had heard it when the
// release went out: the state last read, then the door's reports still
// queued, in the order heard. A closing queued behind the opening the door
// is open by, or an opening queued behind the closing read, decides; a
// closing heard before the opening the door is open by closes nothing.
// Judged open, the passage is on record at the release; judged shut, at the
// opening that follows. Either way one row, and the release's journal line
// says the same as its step.
TEST_P(Acesso, AReleaseIsJudgedOnItsDoorAsHeardWhenItWentOut)
{
    carregar(0, { { 1, { { QStringLiteral("Sensor1"), 1 } } } });
    CZarvo &z = zarvo(1);
    const qint32 aberto = z.Configuracao().NivelSensorAberto();
    const qint32 fechado = z.Configuracao().NivelSensorFechado();
    qint64 &tick = ambiente->relogio->agoraTick;
    // The terminal's clock runs with the engine's tick, as a terminal's runs
    // with real time: its stamps then tell an opening after the release.
    qint64 visto = tick;
    const auto alcancar = [&] {
        ambiente->motor.relogio().avancar(tick - visto);
        visto = tick;
    };
    struct Relato
    {
        bool abre;
        qint64 antesMs; // heard that long before the release went out
    };
    struct Caso
    {
        const char *nome;
        qint32 lida; // the door as the steps last read it
        std::optional<qint64> aberturaAntesMs; // the opening it is open by, heard then
        std::vector<Relato> fila;
        bool aberta;
    };
    const std::vector<Caso> casos = {
        { "shut as read, nothing queued", 0, std::nullopt, {}, false },
        { "open as read, nothing queued", 1, 3000, {}, true },
        { "open as read, its closing queued", 1, 3000, { { false, 1000 } }, false },
        { "shut as read, an opening queued", 0, std::nullopt, { { true, 1000 } }, true },
        { "open as read, a closing heard before that opening queued", 1, 1000, { { false, 3000 } },
            true },
        { "shut as read, an opening and its closing queued", 0, std::nullopt,
            { { true, 2000 }, { false, 1000 } }, false },
    };
    int linhas = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int antes = bilhetes(1, 10);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        (void)percorrer(z, estLiberaAcesso);
        ASSERT_EQ(z.EstadoAtual(), estLiberaAcesso)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        z.Portas().EstadoPorta.at(1) = c.lida;
        z.Portas().AberturaOuvida.at(1).reset();
        if (c.aberturaAntesMs)
            z.Portas().AberturaOuvida.at(1) = tick - *c.aberturaAntesMs;
        for (const Relato &r : c.fila) {
            auto e = std::make_shared<CEvento>();
            e->TipoEvento = z.Configuracao().Porta1Sensor;
            e->SentidoCartao = r.abre ? aberto : fechado;
            e->Cartao = *NumeroDecimal::deTexto(QStringLiteral("0"));
            e->DataHoraEvento = ambiente->relogio->dataHora;
            e->Ouvido = tick - r.antesMs;
            z.InserirNaFila(e);
        }
        colecao->PassoDe(estLiberaAcesso)(z);
        EXPECT_EQ(z.Portas().Liberacao.portaAberta, c.aberta);
        const auto abertas = ambiente->contexto->Gravador().LiberacoesAbertas();
        ASSERT_EQ(abertas.size(), 1u);
        EXPECT_EQ(abertas.front().portaAberta, c.aberta);
        (void)percorrer(z, estDefineEstadosValidaAcesso);
        colecao->PassoDe(estDefineEstadosValidaAcesso)(z);
        EXPECT_EQ(z.EstadoAtual(), c.aberta ? estEsperaFecharPorta : estEsperaAbrirPorta);
        EXPECT_EQ(bilhetes(1, 10), antes + (c.aberta ? 1 : 0));
        // The reports heard before the release are read (a shut door's
        // wait takes no opening but one heard after the release went out),
        // then the door opens for the release and closes.
        while (z.ExisteElementoNaFila() > 0)
            z.RemoverDaFila();
        alcancar();
        if (!c.aberta) {
            ASSERT_TRUE(ambiente->motor.porta(1, 1, true));
            (void)percorrer(z, estEsperaFecharPorta, 40);
            EXPECT_EQ(z.EstadoAtual(), estEsperaFecharPorta);
            alcancar();
        }
        ASSERT_TRUE(ambiente->motor.porta(1, 1, false));
        (void)percorrer(z, estEsperaCartao, 60);
        ASSERT_EQ(z.EstadoAtual(), estEsperaCartao)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(bilhetes(1, 10), antes + 1)
            << "one row per release\n"
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(gravadora.linhasDebug(QStringLiteral("A porta 1 não foi aberta")), 0);
        ++linhas;
        tick += 10000;
        alcancar();
    }
    EXPECT_EQ(bilhetes(1, 10), linhas);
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
    // The debug line of Ana's card allowed at terminal 1.
    QString liberadaAna() const
    {
        return QStringLiteral(
            "(ValidaAcesso) (Zarvo: 1) ACESSO_LIB: Pessoa: [Ana] Origem: [%1] Destino: [%2]")
            .arg(L1)
            .arg(A1);
    }
    // Terminal 1 in mode 2 on the simulator, its engine polling.
    void iniciarTerminal1()
    {
        ASSERT_TRUE(prepararSimuladorModo2(*ambiente->contexto, conexao(), sim, terminalTcp()));
        inserirZarvo(1, porta({ { QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1") } }));
        identificacao();
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
    }
    SimProcesso sim;
};

TEST_P(AcessoEventos, AnAllowedCardIsDecidedAndRecorded)
{
    ASSERT_NO_FATAL_FAILURE(iniciarTerminal1());
    ASSERT_TRUE(chegou(zarvo(1), estEsperaCartao));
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
    EXPECT_EQ(gravadora.linhasDebug(liberadaAna()), 1);
    EXPECT_EQ(bilhetes(1, 10), 1);

    // A card from the terminal's blocked list of a plain terminal is decided
    // by the rules.
    ASSERT_EQ(sim.controle(QStringLiteral("card 1 1 1002 blocked")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return !gravadora.negados(1).empty(); }, 30000));
    EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 12 }));
    EXPECT_EQ(sim.controle(QStringLiteral("card 1 2 1002 blocked")).left(3), QStringLiteral("ERR"));
}

// A card whose identification or decision is under way when its terminal's
// link drops is no card given up: it waits in the terminal's object while
// the link comes back and the terminal is configured again, then it is
// answered at the terminal and recorded once, its reading not stored twice.
// Its 5 s are over by then: it is refused with that reason, and no door
// opens for it.
TEST_P(AcessoEventos, ACardBeingDecidedWhenItsLinkDropsIsDecidedOnceTheLinkIsBack)
{
    exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { 0x3FFFFE });
    ASSERT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
    ASSERT_NO_FATAL_FAILURE(iniciarTerminal1());
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(chegou(z, estEsperaCartao));
    const auto linhas = [&](qint32 tipo) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE nZarvo = ? AND Tipo = ?"),
            { 1, tipo })
            .toInt();
    };
    struct Caso
    {
        const char *nome;
        qint32 passo; // held, as behind a slow database, until the link dropped
        QString cartao;
        qint32 tipoDecisao; // the decision's Eventos row
        int bilhetes; // access records of the card
    };
    const Caso casos[] = {
        { "identification of a card nobody holds", estPassouCartao, QStringLiteral("9999"), 12, 0 },
        { "decision of Ana's card", estValidaAcesso, QStringLiteral("1001"), 12, 0 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Eventos"));
        exec(QStringLiteral("DELETE FROM Bilhetes"));
        gravadora.eventos.clear();
        const COLZarvo::Passo passo = colecao->PassoDe(c.passo);
        const auto caiu = std::make_shared<bool>(false);
        colecao->DefinirPasso(c.passo, [passo, caiu](CZarvo &t) {
            if (*caiu)
                passo(t);
        });
        ASSERT_EQ(
            sim.controle(QStringLiteral("card 1 1 %1 1").arg(c.cartao)), QStringLiteral("OK"));
        ASSERT_TRUE(chegou(z, c.passo));
        ASSERT_EQ(sim.controle(QStringLiteral("drop 1 1500")), QStringLiteral("OK"));
        ASSERT_TRUE(esperar(
            [&] { return gravadora.contar(EventosZarvo::ZarvoNaoRespondeu, 1) > 0; }, 30000));
        *caiu = true;
        const bool decidido = esperar(
            [&] {
                return linhas(c.tipoDecisao) > 0 && z.EstadoAtual() == estEsperaCartao
                    && z.ExisteElementoNaFila() == 0;
            },
            30000);
        colecao->DefinirPasso(c.passo, passo);
        ASSERT_TRUE(decidido) << "state " << z.EstadoAtual() << ", "
                              << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(linhas(3), 1) << "the reading";
        EXPECT_EQ(linhas(c.tipoDecisao), 1) << "the decision";
        EXPECT_EQ(bilhetes(1, 10), c.bilhetes);
        EXPECT_GE(colecao->ZarvosConectados(), 1);
    }
    // The terminal answered the allowed card once the link was back, past
    // its time: refused.
    EXPECT_EQ(gravadora.linhasDebug(liberadaAna()), 0);
    EXPECT_GE(gravadora.linhasDebug(QStringLiteral("ran out")), 2)
        << gravadora.debug.join(QLatin1Char('\n')).toStdString();
}

// A card that waits out its 5 s behind its terminal's other work, before
// its first read or between its reads and its decision, is refused by its
// own clock: the reason says its time ran out, not that the database was
// slow, and a refusal before the card is identified names nobody, not the
// person whose card that reader decided before it.
TEST_P(AcessoEventos, ACardWhoseTimeRanOutBeforeItsReadsIsRefusedForItsTimeNamingNobody)
{
    exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { 0x3FFFFE });
    ASSERT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
    ASSERT_NO_FATAL_FAILURE(iniciarTerminal1());
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(chegou(z, estEsperaCartao));
    ASSERT_EQ(sim.controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::AcessoLiberado, 1) == 1
                && z.EstadoAtual() == estEsperaCartao;
        },
        30000));
    struct Caso
    {
        const char *nome;
        qint32 passo; // held until the card's time is out
        const char *tag;
        const char *cartao;
        bool identificado; // the stored reason names the card's person
    };
    const Caso casos[] = {
        { "before its first read", estPassouCartao, "PassouCartao", "9999", false },
        { "allowed, before its release", estLiberaAcesso, "LiberaAcesso", "1001", true },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Eventos"));
        gravadora.debug.clear();
        const COLZarvo::Passo passo = colecao->PassoDe(c.passo);
        colecao->DefinirPasso(c.passo, [passo](CZarvo &t) {
            if (t.Leitura().Prazo.vencido())
                passo(t);
        });
        ASSERT_EQ(sim.controle(QStringLiteral("card 1 1 %1 1").arg(QLatin1String(c.cartao))),
            QStringLiteral("OK"));
        const auto recusas = [&] {
            return valor(
                QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE nZarvo = ? AND Tipo = ?"),
                { 1, 12 })
                .toInt();
        };
        const bool recusada
            = esperar([&] { return recusas() == 1 && z.EstadoAtual() == estEsperaCartao; }, 30000);
        colecao->DefinirPasso(c.passo, passo);
        ASSERT_TRUE(recusada) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        const QString razao
            = valor(QStringLiteral("SELECT Observacao FROM Eventos WHERE nZarvo = ? AND Tipo = ?"),
                { 1, 12 })
                  .toString();
        if (c.identificado)
            EXPECT_TRUE(razao.startsWith(modInternacional::CarregarTexto(2926) + u" - "))
                << razao.toStdString();
        else
            EXPECT_EQ(razao, modInternacional::CarregarTexto(2926));
        EXPECT_EQ(gravadora.linhasDebug(
                      QStringLiteral("(%1) (Zarvo: 1) %2 Cartão: [%3]")
                          .arg(QLatin1String(c.tag), modInternacional::CarregarTexto(2925),
                              QLatin1String(c.cartao))),
            1)
            << gravadora.debug.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(gravadora.linhasDebug(modInternacional::CarregarTexto(2923)), 0);
    }
    EXPECT_EQ(bilhetes(1, 10), 1) << "no door opened for a card out of time";
}

// The database refuses a card's identification for a cause that is neither
// a lock nor a lost connection (here its table is gone): the card is
// refused with that reason, on the display, in the trace and in its event,
// instead of its terminal going back to its configuration with no word; the
// next card finds the table back and is let through.
TEST_P(AcessoEventos, ACardTheDatabaseRefusesToIdentifyIsRefusedWithItsReason)
{
    exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { 0x3FFFFE });
    ASSERT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
    ASSERT_NO_FATAL_FAILURE(iniciarTerminal1());
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(chegou(z, estEsperaCartao));
    const auto recusas = [&] {
        return valor(
            QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE nZarvo = ? AND Tipo = ?"), { 1, 12 })
            .toInt();
    };
    exec(QStringLiteral("ALTER TABLE Cartoes RENAME TO CartoesFora"));
    ASSERT_EQ(sim.controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    const bool recusada
        = esperar([&] { return recusas() == 1 && z.EstadoAtual() == estEsperaCartao; }, 30000);
    exec(QStringLiteral("ALTER TABLE CartoesFora RENAME TO Cartoes"));
    ASSERT_TRUE(recusada) << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT Observacao FROM Eventos WHERE nZarvo = ? AND Tipo = ?"),
                  { 1, 12 })
                  .toString(),
        modInternacional::CarregarTexto(2935))
        << "the refusal names nobody";
    EXPECT_EQ(gravadora.linhasDebug(QStringLiteral("(Zarvo: 1) %1 Cartão: [1001]")
                                        .arg(modInternacional::CarregarTexto(2934))),
        1)
        << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 0);

    ASSERT_EQ(sim.controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::AcessoLiberado, 1) == 1
                && z.EstadoAtual() == estEsperaCartao;
        },
        30000))
        << gravadora.debug.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(bilhetes(1, 10), 1);
}

PORTARIS_AMBOS_MOTORES(AcessoEventos);

// Terminals 1 and 2 of the simulator program interlocked over the event
// library.
class IntertravamentoEventos : public SiteModo2
{
};

// At the start terminal 2 hands over the records it kept (its collection
// held there): a card at terminal 1 meanwhile passes, as a partner that
// collects holds no door; and the collection then ends as it would.
TEST_P(IntertravamentoEventos, ACardPassesWhileThePartnerCollectsItsKeptRecords)
{
    ASSERT_NO_FATAL_FAILURE(prepararSite(2));
    exec(QStringLiteral("INSERT INTO Intertravamentos (Descricao) VALUES (?)"),
        { QStringLiteral("Eclusa") });
    const qint64 eclusa = conexao().ultimoIdInserido();
    for (int numero : { 1, 2 })
        exec(QStringLiteral("INSERT INTO IntertravamentosDados (COD_INTERTRAVAMENTO, NumZarvo, "
                            "Porta) VALUES (?, ?, ?)"),
            { eclusa, numero, 1 });
    identificacao();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(sim->controle(QStringLiteral("offline 2 10 1001")), QStringLiteral("OK"));

    colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
    const COLZarvo::Passo coleta = colecao->PassoDe(estRecebeBilhetesOFFZarvoTCPLib);
    const auto segura = std::make_shared<bool>(true);
    colecao->DefinirPasso(estRecebeBilhetesOFFZarvoTCPLib, [coleta, segura](CZarvo &t) {
        if (!*segura || t.Configuracao().Numero != 2)
            coleta(t);
    });
    ASSERT_TRUE(colecao->Create());
    colecao->IniciaPolling();
    ASSERT_TRUE(chegou(zarvo(1), estEsperaCartao)) << rastro().toStdString();
    ASSERT_TRUE(chegou(zarvo(2), estRecebeBilhetesOFFZarvoTCPLib)) << rastro().toStdString();

    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::AcessoLiberado, 1) > 0
                || !gravadora.negados(1).empty();
        },
        30000))
        << rastro().toStdString();
    EXPECT_EQ(zarvo(2).EstadoAtual(), estRecebeBilhetesOFFZarvoTCPLib) << "still collecting";
    EXPECT_EQ(gravadora.negados(1), std::vector<qint32> {}) << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 1);

    *segura = false;
    ASSERT_TRUE(chegou(zarvo(2), estEsperaCartao)) << rastro().toStdString();
    colecao->DefinirPasso(estRecebeBilhetesOFFZarvoTCPLib, coleta);
}

// Terminal 2's door has no sensor and a relay of 15 s: a card there holds
// the interlock for as long as the relay holds, the terminal back at its
// card wait meanwhile (nothing tells the door opened or closed). Ana's card
// at terminal 1 then is refused for the interlock; once the relay's time is
// over, her card passes.
TEST_P(IntertravamentoEventos, ADoorWithoutASensorHoldsTheInterlockWhileItsRelayHolds)
{
    ASSERT_NO_FATAL_FAILURE(prepararSite(2));
    constexpr quint8 kRele = 15;
    exec(QStringLiteral("UPDATE Zarvos SET TempoPorta1 = ? WHERE Numero = ?"), { kRele, 2 });
    exec(QStringLiteral("INSERT INTO Intertravamentos (Descricao) VALUES (?)"),
        { QStringLiteral("Eclusa") });
    const qint64 eclusa = conexao().ultimoIdInserido();
    for (int numero : { 1, 2 })
        exec(QStringLiteral("INSERT INTO IntertravamentosDados (COD_INTERTRAVAMENTO, NumZarvo, "
                            "Porta) VALUES (?, ?, ?)"),
            { eclusa, numero, 1 });
    identificacao();
    ASSERT_NO_FATAL_FAILURE(iniciarMotor());
    CZarvo &t2 = zarvo(2);
    const auto decisoes = [&](qint32 numero) {
        return gravadora.contar(EventosZarvo::AcessoLiberado, numero)
            + qint32(gravadora.negados(numero).size());
    };

    ASSERT_EQ(sim->controle(QStringLiteral("card 2 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar(
        [&] {
            return gravadora.contar(EventosZarvo::AcessoLiberado, 2) == 1
                && t2.EstadoAtual() == estEsperaCartao;
        },
        30000))
        << rastro().toStdString();
    ASSERT_TRUE(t2.Portas().Liberacao.tick.has_value());
    const qint64 saiu = *t2.Portas().Liberacao.tick;
    const auto relogio = [&] {
        return ambiente->contexto->Relogio().tick();
    };

    const qint64 antes = relogio();
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return decisoes(1) == 1; }, 30000)) << rastro().toStdString();
    // The card was read within the relay's time (its limit, with a margin
    // the load of a busy machine cannot eat).
    ASSERT_LT(antes - saiu, LimiteAberturaMs(kRele) - 5000) << "the card came too late to tell";
    EXPECT_EQ(gravadora.negados(1), std::vector<qint32> { 22 }) << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 0);

    ASSERT_TRUE(esperar(
        [&] {
            return zarvo(1).EstadoAtual() == estEsperaCartao
                && relogio() - saiu > LimiteAberturaMs(kRele);
        },
        60000));
    ASSERT_EQ(sim->controle(QStringLiteral("card 1 1 1001 1")), QStringLiteral("OK"));
    ASSERT_TRUE(esperar([&] { return decisoes(1) == 2; }, 30000)) << rastro().toStdString();
    EXPECT_EQ(gravadora.contar(EventosZarvo::AcessoLiberado, 1), 1) << rastro().toStdString();
}

PORTARIS_AMBOS_MOTORES(IntertravamentoEventos);

} // namespace
