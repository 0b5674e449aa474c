#pragma once

// The fixtures of the configuration chain's tests and of the steps that
// run inside it: one terminal against the simulator in process (modes 0
// and 1) or with events raised by the test (mode 2), and the simulator
// program over the event library with every step recorded.

#include "../terminal/SimuladorEventos.h"
#include "AmbienteMotor.h"

#include "terminal/ComandosZarvo.h"

#include <modInternacional.h>

namespace teste_configuracao {

class Configuracao : public TesteMotor
{
protected:
    // One terminal of the given profile in the database and the simulator,
    // the collection loaded in mode 0 or 1 and polling started; the test
    // visits by hand.
    CZarvo &carregar(qint32 modo, quint8 numero, const QString &perfil = QStringLiteral("classico"),
        const QVariantMap &mudar = {})
    {
        inserirZarvo(numero, mudar);
        ambiente->terminal(numero, perfil);
        ambiente->simular(modo);
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
        EXPECT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        return zarvo(numero);
    }
    // The same in mode 2 without an event library: the test raises the
    // events itself.
    CZarvo &carregarEventos(quint8 numero, const QVariantMap &mudar = {})
    {
        inserirZarvo(numero, mudar);
        ambiente->contexto->DefinirLinha({ .Comunicacao = ContextoMonitor::ComunicacaoTCPLib });
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
        auto z = std::make_unique<CZarvo>(*ambiente->contexto);
        EXPECT_TRUE(z->Create(numero).ok);
        colecao->Add(std::move(z), COLZarvo::Chave(numero));
        colecao->IniciaPolling();
        return zarvo(numero);
    }
    // A new console and no collection over an empty terminal table, for a
    // test that loads its terminal again in the other mode.
    void recomecar()
    {
        console = ConsoleGravada();
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
    }
    // Runs the step of `estado` once on the terminal.
    void passo(CZarvo &z, qint32 estado)
    {
        z.setEstadoAtual(estado);
        colecao->Visitar();
    }
    // Visits until the terminal rests in state 27 (at most `maximo` visits);
    // the states whose steps ran, in order. A collection of stored records
    // sees one second pass per visit.
    std::vector<qint32> caminhar(CZarvo &z, int maximo = 200)
    {
        std::vector<qint32> caminho;
        for (int i = 0; i < maximo && z.EstadoAtual() != estEsperaCartao; ++i) {
            if (z.EstadoAtual() == estRecebeBilhetesOFF)
                ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(1);
            caminho.push_back(z.EstadoAtual());
            colecao->Visitar();
        }
        return caminho;
    }
    int comandos(quint8 numero, quint8 codigo)
    {
        int n = 0;
        for (quint8 c : ambiente->comandosRecebidos(numero))
            n += c == codigo;
        return n;
    }
    SimTerminal &sim(quint8 numero) { return ambiente->terminal(numero); }
    void versao(quint8 numero, quint8 maior, quint8 menor, quint8 variacao = 0)
    {
        sim(numero).perfil.versaoMaior = maior;
        sim(numero).perfil.versaoMenor = menor;
        sim(numero).perfil.variacao = variacao;
    }
};

// Without its repeats (the collection's waiting visits).
inline std::vector<qint32> semRepeticao(const std::vector<qint32> &c)
{
    std::vector<qint32> r;
    for (qint32 e : c)
        if (r.empty() || r.back() != e)
            r.push_back(e);
    return r;
}

// The whole chain of a plain terminal over the event library: the simulator
// program on a real socket, the engine on its timer.
class CadeiaEventos : public Configuracao
{
protected:
    // The simulator's terminal sections, and the terminals' columns by number.
    void iniciar(const QString &secoes, const std::map<quint8, QVariantMap> &zarvos)
    {
        ASSERT_TRUE(prepararSimuladorModo2(*ambiente->contexto, conexao(), sim, secoes));
        for (const auto &[numero, mudar] : zarvos) {
            QVariantMap colunas = mudar;
            colunas.insert(QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1"));
            inserirZarvo(numero, colunas);
        }
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
        // Every step that ran, and the state it left the terminal in.
        for (qint32 e = 1; e <= COLZarvo::UltimoEstado; ++e) {
            COLZarvo::Passo original = colecao->PassoDe(e);
            if (!original)
                continue;
            // The resting state's own steps (the wait for a card) are not
            // the chain's.
            if (e == estEsperaCartao)
                continue;
            colecao->DefinirPasso(e, [this, e, original](CZarvo &z) {
                original(z);
                passos[z.Configuracao().Numero].emplace_back(e, z.EstadoAtual());
            });
        }
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
    }
    void TearDown() override
    {
        if (colecao)
            colecao->EncerraPolling();
        if (ambiente)
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
        Configuracao::TearDown();
    }
    // The steps that ran at the terminal, without repeats.
    std::vector<qint32> caminho(qint32 numero = 1)
    {
        std::vector<qint32> c;
        for (const auto &[estado, depois] : passos[numero])
            if (c.empty() || c.back() != estado)
                c.push_back(estado);
        return c;
    }

    // ZarvoRespondeu raised by the chain (state 27 raises it at every visit).
    int respondeuNaCadeia(qint32 numero = 0) const
    {
        int n = 0;
        for (const auto &e : console.eventos)
            n += e.evento == EventosZarvo::ZarvoRespondeu && e.estado != estEsperaCartao
                && (numero == 0 || e.zarvo == numero);
        return n;
    }

    SimProcesso sim;
    // By terminal: each step that ran and the state it left the terminal in.
    std::map<qint32, std::vector<std::pair<qint32, qint32>>> passos;
};

} // namespace teste_configuracao
