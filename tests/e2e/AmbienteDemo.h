#pragma once

// The demo site run end to end: the site's database on either engine, the
// monitor's main window (offscreen) with the real polling engine, the real
// identification and decision, and the site's simulated terminals: in
// process on the test's clock in communication modes 0 and 1, the
// simulator program over the event library on real time in mode 2. A run
// plays the scenario's commands one by one, each as soon as the engine has
// shown the outcome of the one before.

#include "../CaminhoConstruido.h"
#include "../Monitoramento/AplicacaoTeste.h"
#include "../terminal/AmbienteTerminal.h"
#include "../zarvo/SimProcesso.h"
#include "ConsoleEspelho.h"

#include "comum/modGlobalTabelas.h"
#include "decisao/IdentificacaoOnline.h"
#include "motor/COLZarvo.h"
#include "motor/CargaTabelas.h"
#include "terminal/EstadoZarvo.h"
#include <SimCenario.h>
#include <SimControle.h>
#include <SiteDemo.h>
#include <Transacao.h>
#include <ZarvoBibliotecas.h>
#include <frmAutorizacao.h>
#include <frmMain.h>
#include <modInternacional.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class SitioDemo : public teste::TesteBanco
{
protected:
    // The moment the runs on the test's clock start: a working day without
    // a holiday, in the middle of the morning.
    static QDateTime inicioTeste() { return QDateTime(QDate(2026, 3, 10), QTime(10, 0)); }

    void SetUp() override
    {
        teste::Aplicacao("tst_Demo");
        teste::TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(pasta.isValid());
        ambiente = std::make_unique<AmbienteZarvo>(&conexao());
        // The run ends with the test, not with the program.
        ambiente->contexto->Encerramento = [] {
        };
    }
    void TearDown() override
    {
        if (colecao)
            colecao->EncerraPolling();
        janela.reset();
        colecao = nullptr;
        console.reset();
        if (ambiente && m_modo == ContextoMonitor::ComunicacaoTCPLib)
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
        programa.reset();
        controle.reset();
        ambiente.reset();
        teste::TesteBanco::TearDown();
    }

    // The demo site in the test's database, its simulated terminals ready
    // (in process for modes 0 and 1, the simulator program for mode 2), the
    // main window open on it with the engine polling, and every terminal
    // waiting for a card. Runs on the test's clock start at inicioTeste(),
    // mode 2 at the moment it starts.
    void abrir(qint32 modo)
    {
        m_modo = modo;
        ContextoMonitor &c = *ambiente->contexto;
        const bool biblioteca = modo == ContextoMonitor::ComunicacaoTCPLib;
        const quint16 porta = biblioteca ? portaLivre() : 3570;
        arquivoExportacao = pasta.filePath(QStringLiteral("export.txt"));
        inicio = biblioteca ? QDateTime::currentDateTime() : inicioTeste();
        {
            platform::database::Transacao t(conexao());
            const platform::database::ErroBanco e
                = SiteDemo::Criar(conexao(), inicio, { arquivoExportacao, modo, porta });
            ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
            ASSERT_TRUE(t.confirmar().ok());
        }
        SiteDemo::OpcoesCenario opcoes;
        opcoes.portaTcp = porta;
        opcoes.comRoteiro = false;
        if (biblioteca) {
            opcoes.controle = QStringLiteral("{dir}/controle");
            programa = std::make_unique<SimProcesso>();
            ASSERT_TRUE(programa->iniciar(SiteDemo::Cenario(opcoes)));
            c.DefinirFabricaZarvoInterface([] {
                return zarvo::criarZarvoInterface(
                    portaris::teste::CaminhoConstruido(ZARVOCOM_PATH));
            });
            c.DefinirLinha({ .Comunicacao = modo });
            // The simulator program runs on real time: so does the engine.
            c.DefinirRelogio(nullptr);
        } else {
            // The same terminals, with the keys of their scenario sections.
            opcoes.serial = pasta.filePath(QStringLiteral("ttyZ1"));
            QFile arquivo(pasta.filePath(QStringLiteral("cenario.ini")));
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(SiteDemo::Cenario(opcoes).toUtf8());
            arquivo.close();
            SimCenario cenario;
            QString erro;
            ASSERT_TRUE(cenario.ler(arquivo.fileName(), erro)) << erro.toStdString();
            ambiente->relogio->dataHora = inicio;
            ambiente->motor.relogio().parar(inicio);
            // The tick at the start; both clocks count from there.
            m_tick = ambiente->relogio->agoraTick;
            // The engine's waits and retry pauses move the terminals' time too.
            ambiente->relogio->duranteEventos = [this] {
                sincronizar();
            };
            controle = std::make_unique<SimControle>(ambiente->motor);
            for (const SimCenario::Terminal &t : cenario.terminais)
                ambiente->motor.adicionar(t.numero, t.firmware);
            for (const SimCenario::Terminal &t : cenario.terminais)
                for (const QString &linha : t.comandos)
                    ASSERT_TRUE(controle->executar(linha).startsWith(QLatin1String("OK")))
                        << linha.toStdString();
            ambiente->simular(modo);
        }
        // What the start loads before the main window opens.
        for (const auto carga : { modGlobal::CarregarTiposEventos, modGlobal::CarregarFuncoes,
                 modGlobal::CarregarConfiguracaoSMTP }) {
            const modGlobal::ResultadoCarga r = carga(c);
            ASSERT_TRUE(r.ok) << r.erro.toStdString();
        }
        c.DefinirIdentificacao(std::make_shared<IdentificacaoOnline>(
            c.Conexao(), c.Relogio(), c.Funcoes, c.Politica()));
        // As the program makes it: the engine reports to the main window
        // (here through the recording mirror) and asks for consent in one
        // authorization window.
        c.FabricaColecao = [this](IConsoleZarvos &principal) {
            console = std::make_unique<ConsoleEspelho>(principal);
            auto nova = std::make_unique<COLZarvo>(*ambiente->contexto, *console);
            COLAutorizacoes &fila = nova->Autorizacoes();
            fila.DefinirJanela(std::make_unique<frmAutorizacao>(
                *ambiente->contexto, &fila, dynamic_cast<QWidget *>(&principal)));
            colecao = nova.get();
            return std::unique_ptr<IColecaoZarvos>(std::move(nova));
        };
        janela = std::make_unique<frmMain>(c);
        ASSERT_NE(colecao, nullptr);
        ASSERT_EQ(colecao->Count(), qint32(SiteDemo::TerminaisSimulados().size()));
        colecao->IniciaPolling();
        ASSERT_TRUE(ate([this] { return todosEsperandoCartao(); }, 120000))
            << estados().toStdString() << "\n"
            << console->debug.join(QLatin1Char('\n')).toStdString();
    }

    // One control command of the scenario, as its script would run it. A
    // terminal in process is on the serial line, which has no connection to
    // drop: it falls silent instead, long enough for the monitor to give it
    // up (a biometric terminal only after more than 15 s without an answer).
    void comando(QString linha)
    {
        const QStringList partes = linha.split(QLatin1Char(' '));
        if (!programa && partes.size() == 3 && partes[0] == QLatin1String("disconnect"))
            linha = QStringLiteral("drop %1 %2")
                        .arg(partes[1])
                        .arg(std::max(partes[2].toInt(), kSilencioSerialMs));
        const QString r = controlar(linha);
        ASSERT_TRUE(r.startsWith(QLatin1String("OK")))
            << linha.toStdString() << ": " << r.toStdString();
    }
    // The simulator's answer to a control command.
    QString controlar(const QString &linha)
    {
        return programa ? programa->controle(linha) : controle->executar(linha);
    }

    // How many frames of that command the simulated terminal took (of its
    // newest 4,096), from its frame log.
    int quadrosRecebidos(quint16 numero, quint8 codigo)
    {
        const QString r = controlar(QStringLiteral("log %1").arg(numero));
        EXPECT_TRUE(r.startsWith(QLatin1String("OK"))) << r.toStdString();
        int n = 0;
        for (const QString &quadro : r.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            n += quadro.section(QLatin1Char(':'), 1, 1) == QString::number(codigo);
        return n;
    }

    // Lets the run go on until the condition holds, at most limiteMs of the
    // run's clock: visits 25 ms of the test's clock apart in modes 0 and 1,
    // the event loop on real time in mode 2. False when the time ran out.
    bool ate(const std::function<bool()> &condicao, qint64 limiteMs)
    {
        if (programa)
            return esperar(condicao, int(limiteMs));
        const qint64 fim = ambiente->relogio->agoraTick + limiteMs;
        while (!condicao()) {
            if (ambiente->relogio->agoraTick > fim)
                return false;
            colecao->Visitar();
            ambiente->relogio->agoraTick += kPassoMs;
            sincronizar();
        }
        return true;
    }
    bool todosEsperandoCartao() const
    {
        for (const auto &z : *colecao)
            if (z->EstadoAtual() != estEsperaCartao)
                return false;
        return true;
    }
    QString estados() const
    {
        QStringList r;
        for (const auto &z : *colecao)
            r << QStringLiteral("T%1:%2").arg(z->Configuracao().Numero).arg(z->EstadoAtual());
        return r.join(QLatin1Char(' '));
    }
    CZarvo &zarvo(qint32 numero) const { return colecao->Item(COLZarvo::Chave(numero)); }
    // The engine waits for a card at the terminal (or for a function's
    // card) and the terminal has the reader on.
    bool pronto(qint32 numero, const QString &leitor)
    {
        const qint32 estado = zarvo(numero).EstadoAtual();
        if (estado != estEsperaCartao && estado != estEsperaCartaoFuncao)
            return false;
        const QString r = controlar(QStringLiteral("state %1").arg(numero));
        const qsizetype i = r.indexOf(QLatin1String(" inputs="));
        return i >= 0 && r.mid(i + 8, 2).contains(leitor);
    }
    // Waits until the condition holds and the terminal is at rest again,
    // waiting for a card.
    bool repouso(qint32 numero, const std::function<bool()> &condicao, qint64 limiteMs = 30000)
    {
        return ate(
            [&] { return condicao() && zarvo(numero).EstadoAtual() == estEsperaCartao; }, limiteMs);
    }
    int eventos(EventosZarvo evento, qint32 numero) const
    {
        return console->contar(evento, numero);
    }
    std::vector<qint32> negados(qint32 numero) const
    {
        std::vector<qint32> r;
        for (const auto &e : console->eventos)
            if (e.zarvo == numero && e.evento == EventosZarvo::AcessoNegado)
                r.push_back(e.argumento);
        return r;
    }
    // Trace lines of the terminal that hold the text.
    int trace(qint32 numero, const QString &texto) const
    {
        const QString zarvo = QStringLiteral("(Zarvo: %1)").arg(numero);
        int n = 0;
        for (const QString &l : console->debug)
            n += l.contains(zarvo) && l.contains(texto);
        return n;
    }
    static QString texto(qint32 id) { return modInternacional::CarregarTexto(id); }

    // The tree node's picture of a terminal.
    QString figura(qint32 numero) const
    {
        const QString chave = COLZarvo::Chave(numero);
        for (int i = 0; i < janela->tvwZarvos->topLevelItemCount(); ++i) {
            QTreeWidgetItem *no = janela->tvwZarvos->topLevelItem(i);
            if (no->data(0, frmMain::PapelChave).toString() == chave)
                return no->data(0, frmMain::PapelFigura).toString();
        }
        return {};
    }
    // The texts of the first column of a list, newest first.
    static QStringList linhas(const QTreeWidget &lista)
    {
        QStringList r;
        for (int i = 0; i < lista.topLevelItemCount(); ++i)
            r << lista.topLevelItem(i)->text(0);
        return r;
    }
    qint64 contar(const QString &sql, const QVariantList &valores = {})
    {
        return valor(sql, valores).toLongLong();
    }

    static constexpr qint64 kPassoMs = 25;
    static constexpr int kSilencioSerialMs = 20000;

    QTemporaryDir pasta;
    std::unique_ptr<AmbienteZarvo> ambiente;
    std::unique_ptr<SimControle> controle;
    std::unique_ptr<SimProcesso> programa;
    // Before the window, which owns the engine that reports to it.
    std::unique_ptr<ConsoleEspelho> console;
    std::unique_ptr<frmMain> janela;
    COLZarvo *colecao = nullptr;
    QString arquivoExportacao;
    QDateTime inicio;

private:
    // One time for the engine and the terminals: whichever of the two
    // clocks moved (the engine's waits and retry pauses, the loopback's
    // waits for answers that do not come) moves the other as far.
    void sincronizar()
    {
        RelogioTeste &r = *ambiente->relogio;
        const qint64 motor = r.agoraTick - m_tick;
        const qint64 terminais = inicio.msecsTo(ambiente->motor.relogio().agora());
        const qint64 decorrido = std::max(motor, terminais);
        r.agoraTick = m_tick + decorrido;
        r.dataHora = inicio.addMSecs(decorrido);
        ambiente->motor.relogio().avancar(decorrido - terminais);
        ambiente->motor.processarAgenda();
    }

    qint32 m_modo = 0;
    qint64 m_tick = 0;
};
