// The demo's scripted scenario end to end, once per engine and mode: every
// step's outcome (denials with their codes and trace texts, Bilhetes and
// Eventos rows, alerts, the export file, the tree's offline picture) and the
// counts the demo's summary prints. Mode 2 runs every terminal against the
// simulator program; modes 0 and 1 run them in process on the test's clock.

#include "AmbienteDemo.h"

#include "console/ArvoreZarvos.h"
#include "motor/CargaTabelas.h"
#include "terminal/ComandosZarvo.h"
#include <modInternacional.h>

namespace {

using namespace SiteDemo;

// How soon after T5's keep-alive a card for T1 still counts as clear of
// the next one (they come 5 s apart).
constexpr qint64 kLogoAposManterLigacaoMs = 1000;

class Demo : public SitioDemo
{
protected:
    // The script's commands of one step, in order.
    static std::vector<Passo> etapa(int numero)
    {
        std::vector<Passo> r;
        for (const Passo &p : Roteiro())
            if (p.etapa == numero)
                r.push_back(p);
        return r;
    }
    // Plays the step's i-th command. A card goes to a terminal ready for
    // it: on a loaded machine the engine may still be configuring it again
    // (its readers off meanwhile) when the script's next card comes, and a
    // terminal drops a card its readers are off for. The site also
    // interlocks T1 with T5, and the script means T1's cards for the rules
    // of T1 itself, so they wait for T5 to leave the interlock free too.
    void jogar(int numeroEtapa, size_t i = 0)
    {
        const std::vector<Passo> passos = etapa(numeroEtapa);
        ASSERT_LT(i, passos.size()) << "step " << numeroEtapa;
        const QString &linha = passos[i].comando;
        if (!linha.startsWith(QLatin1String("card "))) {
            comando(linha);
            return;
        }
        const qint32 numero = linha.section(QLatin1Char(' '), 1, 1).toInt();
        const QString leitor = linha.section(QLatin1Char(' '), 2, 2);
        ASSERT_TRUE(
            ate([&] { return pronto(numero, leitor) && (numero != T1 || t5Livre()); }, 30000))
            << linha.toStdString() << "\n"
            << controlar(QStringLiteral("state %1").arg(numero)).toStdString() << "\n"
            << contexto();
        const QString r = controlar(linha);
        ASSERT_EQ(r, QStringLiteral("OK")) << linha.toStdString() << "\n" << contexto();
    }
    // T5 leaves T1's interlock free. With the terminal library T5 also
    // counts as busy while it waits for the answer to the keep-alive it
    // sends from rest every few seconds; a card for T1 goes right after such
    // an answer, so the next keep-alive is seconds away when T1 checks.
    bool t5Livre()
    {
        const CZarvo &t5 = zarvo(T5);
        const qint32 estado = t5.EstadoAtual();
        if (estado != estEsperaCartao && estado != estEnviaConfiguracao)
            return false;
        if (!programa || !t5.Modelo().VersaoFwOKparaPingTCP || t5.Linha().dwTickPingTCP == 0)
            return true;
        return ambiente->contexto->Relogio().tick() - t5.Linha().dwTickPingTCP
            <= kLogoAposManterLigacaoMs;
    }
    qint64 bilhetes(qint32 numero, const char *cartao)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes b JOIN Cartoes c ON "
                                     "c.COD_PESSOA = b.COD_PESSOA WHERE b.NumZarvo = ? AND "
                                     "c.NUM_CARTAO = ?"),
            { numero, QString::fromLatin1(cartao) });
    }
    qint64 bilhetes() { return contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")); }
    qint64 bilhetesDoTipo(qint32 numero, qint32 tipo)
    {
        return contar(
            QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = ? AND Tipo = ?"),
            { numero, tipo });
    }
    // Where the terminal's newest record puts the person (null: outside).
    QVariant localDoUltimoBilhete(qint32 numero)
    {
        return valor(QStringLiteral("SELECT COD_LOCAL FROM Bilhetes WHERE NumZarvo = ? ORDER BY "
                                    "DataHora DESC LIMIT 1"),
            { numero });
    }
    qint64 linhasEventos(qint32 tipo)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = ?"), { tipo });
    }
    QStringList exportadas() const
    {
        QFile f(arquivoExportacao);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList r;
        for (const QByteArray &l : f.readAll().split('\n'))
            if (!l.trimmed().isEmpty())
                r << QString::fromLatin1(l.trimmed());
        return r;
    }
    // The newest export line as record code, identifier and terminal; its
    // date and time must be the run's, in the fixed line's form.
    QString ultimaExportada() const
    {
        const QStringList l = exportadas();
        if (l.isEmpty())
            return {};
        EXPECT_EQ(l.constLast().size(), 39) << l.constLast().toStdString();
        const QStringList campos = l.constLast().split(QLatin1Char(' '));
        if (campos.size() != 5)
            return l.constLast();
        // A run on real time may pass midnight.
        const QString formato = QStringLiteral("dd/MM/yy");
        EXPECT_TRUE(campos[1] == inicio.toString(formato)
            || campos[1] == inicio.addDays(1).toString(formato))
            << l.constLast().toStdString();
        EXPECT_TRUE(QTime::fromString(campos[2], QStringLiteral("HH:mm")).isValid())
            << l.constLast().toStdString();
        return QStringList { campos[0], campos[3], campos[4] }.join(QLatin1Char(' '));
    }
    std::string contexto() const
    {
        return QString(estados() + QLatin1Char('\n') + console->debug.join(QLatin1Char('\n')))
            .toStdString();
    }

    void rodar(qint32 modo);
};

void Demo::rodar(qint32 modo)
{
    abrir(modo);
    if (HasFatalFailure())
        return;
    console->eventos.clear();
    console->debug.clear();

    {
        SCOPED_TRACE("1. Ana at T1: allowed, the door opens and closes, a record");
        jogar(1);
        ASSERT_TRUE(repouso(T1, [&] { return eventos(EventosZarvo::PortaFechada, T1) == 1; }))
            << contexto();
        EXPECT_EQ(eventos(EventosZarvo::AcessoLiberado, T1), 1);
        EXPECT_EQ(eventos(EventosZarvo::PortaAberta, T1), 1);
        EXPECT_EQ(eventos(EventosZarvo::GravaBilhete, T1), 1);
        EXPECT_EQ(bilhetes(T1, CartaoAna), 1);
        EXPECT_EQ(localDoUltimoBilhete(T1).toInt(), Recepcao);
        EXPECT_EQ(linhasEventos(4), 1);
        EXPECT_EQ(exportadas().size(), 1);
        EXPECT_EQ(ultimaExportada(), QStringLiteral("010 0000000000000001 001"));
    }
    {
        SCOPED_TRACE("2. Bruno, blocked for a period, is refused");
        jogar(2);
        ASSERT_TRUE(repouso(T1, [&] { return negados(T1).size() == 1; })) << contexto();
        EXPECT_EQ(negados(T1), std::vector<qint32> { 11 });
        EXPECT_EQ(linhasEventos(11), 1);
        EXPECT_EQ(linhas(*janela->lstViewEventos).value(0), texto(2222));
        EXPECT_EQ(bilhetes(T1, CartaoBruno), 0);
    }
    {
        SCOPED_TRACE("3. Carla, only in the night time zone, is refused by time zone");
        jogar(3);
        ASSERT_TRUE(repouso(T1, [&] { return negados(T1).size() == 2; })) << contexto();
        EXPECT_EQ(negados(T1).back(), 12);
        EXPECT_EQ(trace(T1, texto(3021)), 1);
        EXPECT_EQ(trace(T1, texto(3020)), 1);
        EXPECT_EQ(bilhetes(T1, CartaoCarla), 0);
        EXPECT_EQ(linhasEventos(12), 1);
    }
    {
        SCOPED_TRACE("4. Ana again at the same reader: the route; Eva twice at T6: anti-passback");
        jogar(4, 0);
        ASSERT_TRUE(repouso(T1, [&] { return negados(T1).size() == 3; })) << contexto();
        EXPECT_EQ(negados(T1).back(), 12);
        EXPECT_EQ(trace(T1, texto(3009)), 1);
        EXPECT_EQ(bilhetes(T1, CartaoAna), 1);
        jogar(4, 1);
        ASSERT_TRUE(repouso(T6, [&] { return eventos(EventosZarvo::GravaBilhete, T6) == 1; }))
            << contexto();
        EXPECT_EQ(eventos(EventosZarvo::GirouCatraca, T6), 1);
        EXPECT_EQ(bilhetes(T6, CartaoEva), 1);
        EXPECT_EQ(localDoUltimoBilhete(T6).toInt(), Escritorios);
        EXPECT_EQ(ultimaExportada(), QStringLiteral("010 0000000000000005 006"));
        jogar(4, 2);
        ASSERT_TRUE(repouso(T6, [&] { return negados(T6).size() == 1; })) << contexto();
        EXPECT_EQ(negados(T6), std::vector<qint32> { 12 });
        EXPECT_EQ(trace(T6, texto(3014)), 1);
        EXPECT_EQ(trace(T6, texto(3009)), 0) << "Eva is exempt from the route";
        EXPECT_EQ(bilhetes(T6, CartaoEva), 1);
    }
    {
        SCOPED_TRACE("5. Gil, with a visit, in through the turnstile and out through the urn");
        jogar(5, 0);
        ASSERT_TRUE(repouso(T2, [&] { return eventos(EventosZarvo::GravaBilhete, T2) == 1; }))
            << contexto();
        EXPECT_EQ(eventos(EventosZarvo::GirouCatraca, T2), 1);
        EXPECT_EQ(ultimaExportada(), QStringLiteral("010 0000000000000000 002"));
        jogar(5, 1);
        jogar(5, 2);
        ASSERT_TRUE(repouso(T2, [&] { return eventos(EventosZarvo::GravaBilhete, T2) == 2; }))
            << contexto();
        EXPECT_EQ(bilhetesDoTipo(T2, 11), 1) << "the exit";
        EXPECT_EQ(ultimaExportada(), QStringLiteral("011 0000000000000000 002"));
        // The urn wrote the card off: it is nobody's now.
        EXPECT_TRUE(valor(QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = ?"),
            { QString::fromLatin1(CartaoGil) })
                        .isNull());
    }
    {
        SCOPED_TRACE("6. Hugo, without a visit, is refused");
        jogar(6);
        ASSERT_TRUE(repouso(T2, [&] { return negados(T2).size() == 1; })) << contexto();
        EXPECT_EQ(negados(T2), std::vector<qint32> { 12 });
        EXPECT_EQ(trace(T2, texto(3019)), 1);
    }
    {
        SCOPED_TRACE("7. T1 forced open; a card at T5 meanwhile is refused by the interlock");
        jogar(7, 0);
        ASSERT_TRUE(ate([&] { return eventos(EventosZarvo::Arrombamento, T1) == 1; }, 10000))
            << contexto();
        EXPECT_EQ(linhas(*janela->lstViewAlertas).value(0), texto(2213));
        EXPECT_EQ(linhasEventos(2), 1);
        jogar(7, 1);
        ASSERT_TRUE(repouso(T5, [&] { return negados(T5).size() == 1; })) << contexto();
        EXPECT_EQ(negados(T5), std::vector<qint32> { 22 });
        EXPECT_EQ(linhas(*janela->lstViewEventos).value(0), texto(2234));
        EXPECT_EQ(bilhetes(T5, CartaoDan), 0);
        EXPECT_EQ(linhasEventos(22), 1);
        // The forced door closes again.
        ASSERT_TRUE(repouso(T1, [&] { return eventos(EventosZarvo::PortaFechada, T1) == 2; }))
            << contexto();
    }
    {
        SCOPED_TRACE("8. T1 left open after Ana's exit: the alert and an endless beep");
        const int bips = quadrosRecebidos(T1, ComandoZarvo::LigaBipInfinito);
        jogar(8, 0);
        jogar(8, 1);
        ASSERT_TRUE(
            ate([&] { return eventos(EventosZarvo::PortaEsquecidaAberta, T1) == 1; }, 30000))
            << contexto();
        EXPECT_EQ(bilhetes(T1, CartaoAna), 2);
        EXPECT_TRUE(localDoUltimoBilhete(T1).isNull()) << "Ana left the site";
        EXPECT_EQ(linhas(*janela->lstViewAlertas).value(0), texto(2212));
        EXPECT_EQ(linhasEventos(1), 1);
        EXPECT_EQ(ultimaExportada(), QStringLiteral("011 0000000000000001 001"));
        EXPECT_TRUE(zarvo(T1).Portas().Bipando);
        EXPECT_GT(quadrosRecebidos(T1, ComandoZarvo::LigaBipInfinito), bips);
        const int silencios = quadrosRecebidos(T1, ComandoZarvo::DesligaBipInfinito);
        jogar(8, 2);
        jogar(8, 3);
        ASSERT_TRUE(repouso(T1, [&] { return eventos(EventosZarvo::PortaFechada, T1) == 3; }))
            << contexto();
        EXPECT_FALSE(zarvo(T1).Portas().Bipando);
        EXPECT_GT(quadrosRecebidos(T1, ComandoZarvo::DesligaBipInfinito), silencios);
    }
    {
        SCOPED_TRACE("9. Dan types function 3 and passes T3: a record of type 3");
        jogar(9, 0);
        ASSERT_TRUE(ate([&] { return zarvo(T3).EstadoAtual() == estAguardaFuncao; }, 10000))
            << contexto();
        jogar(9, 1);
        ASSERT_TRUE(ate([&] { return zarvo(T3).EstadoAtual() == estEsperaCartaoFuncao; }, 10000))
            << contexto();
        EXPECT_EQ(zarvo(T3).Portas().FuncaoAtivaATM, FuncaoDan);
        jogar(9, 2);
        ASSERT_TRUE(repouso(T3, [&] { return eventos(EventosZarvo::GravaBilhete, T3) == 1; }))
            << contexto();
        EXPECT_EQ(bilhetesDoTipo(T3, FuncaoDan), 1);
        EXPECT_EQ(ultimaExportada(), QStringLiteral("003 0000000000000004 003"));
    }
    {
        SCOPED_TRACE("10. T4's link drops and comes back: its node's picture follows");
        const QString online = figura(T4);
        ASSERT_FALSE(online.isEmpty());
        jogar(10);
        ASSERT_TRUE(ate([&] { return eventos(EventosZarvo::ZarvoNaoRespondeu, T4) >= 1; }, 60000))
            << contexto();
        EXPECT_EQ(figura(T4), ArvoreZarvos::FiguraSemResposta(online));
        ASSERT_TRUE(repouso(T4, [&] { return eventos(EventosZarvo::ZarvoRespondeu, T4) >= 1; }))
            << contexto();
        EXPECT_EQ(figura(T4), online);
    }
    {
        SCOPED_TRACE("11. Eva's fingerprint at T4: identified and allowed");
        jogar(11);
        ASSERT_TRUE(repouso(T4, [&] { return eventos(EventosZarvo::GravaBilhete, T4) == 1; }))
            << contexto();
        EXPECT_EQ(bilhetes(T4, CartaoEva), 1);
        EXPECT_EQ(localDoUltimoBilhete(T4).toInt(), Laboratorio);
        EXPECT_EQ(ultimaExportada(), QStringLiteral("010 0000000000000005 004"));
    }

    // Every door and turnstile at rest: the summary the demo prints. Seven
    // passages (Ana in and out at T1, Eva at T6 and T4, Gil in and out at
    // T2, Dan at T3), each a Bilhetes row and an export line; six refusals
    // (Bruno, Carla, Ana's route, Eva's anti-passback, Hugo, the interlock).
    ASSERT_TRUE(ate([&] { return todosEsperandoCartao(); }, 30000)) << contexto();
    const auto resumo = LerResumo(conexao(), arquivoExportacao);
    ASSERT_TRUE(resumo.ok()) << resumo.erro().mensagem.toStdString();
    Resumo esperado;
    esperado.liberados = 7;
    esperado.negados = 6;
    esperado.bilhetes = 7;
    esperado.eventos = 36;
    esperado.linhasExportacao = 7;
    EXPECT_EQ(TextoResumo(*resumo), TextoResumo(esperado));
    EXPECT_EQ(resumo->bilhetes, bilhetes());
    EXPECT_EQ(resumo->linhasExportacao, exportadas().size());
    EXPECT_EQ(resumo->eventos, contar(QStringLiteral("SELECT COUNT(*) FROM Eventos")));
}

// Every card of the site, read at reader 1 of T1 at the run's start, names
// its holder: Fábio's lent card names him, and his own card nobody while the
// loan runs.
TEST_P(Demo, EveryCardOfTheSiteIdentifiesItsHolder)
{
    ContextoMonitor &c = *ambiente->contexto;
    inicio = inicioTeste();
    {
        platform::database::Transacao t(conexao());
        const platform::database::ErroBanco e = SiteDemo::Criar(
            conexao(), inicio, { pasta.filePath(QStringLiteral("export.txt")), 0, 3570 });
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
        ASSERT_TRUE(t.confirmar().ok());
    }
    ambiente->relogio->dataHora = inicio;
    ASSERT_TRUE(modGlobal::CarregarFuncoes(c).ok);
    IdentificacaoOnline identificacao(c.Conexao(), c.Relogio(), c.Funcoes, c.Politica());
    CZarvo z(c);
    ASSERT_TRUE(z.Create(T1).ok);
    z.Leitura().DataHoraEvento = inicio;
    z.Leitura().Leitor = 1;
    z.Leitura().tipoEntrada = 2;
    z.Portas().FuncaoAtivaATM = 255;
    const std::pair<const char *, const char *> casos[] = {
        { CartaoAna, "Ana Operadora" },
        { CartaoBruno, "Bruno Almeida" },
        { CartaoCarla, "Carla Souza" },
        { CartaoDan, "Dan Pereira" },
        { CartaoEva, "Eva Lima" },
        { CartaoProvisorioFabio, "Fábio Rocha" },
        { CartaoFabio, nullptr },
        { CartaoGil, "Gil Tavares" },
        { CartaoHugo, "Hugo Mendes" },
    };
    for (const auto &[cartao, nome] : casos) {
        SCOPED_TRACE(cartao);
        const auto pessoa = std::dynamic_pointer_cast<IPessoaOnline>(
            identificacao.Identificar(*NumeroDecimal::deTexto(QString::fromLatin1(cartao)), z));
        ASSERT_TRUE(identificacao.UltimoErro().ok())
            << identificacao.UltimoErro().mensagem.toStdString();
        if (!nome) {
            EXPECT_EQ(pessoa, nullptr);
            continue;
        }
        ASSERT_NE(pessoa, nullptr);
        EXPECT_EQ(pessoa->Nome(), QString::fromUtf8(nome));
    }
}

TEST_P(Demo, TheScenarioInMode2)
{
    rodar(ContextoMonitor::ComunicacaoTCPLib);
}

TEST_P(Demo, TheScenarioInMode0)
{
    rodar(0);
}

TEST_P(Demo, TheScenarioInMode1)
{
    rodar(1);
}

PORTARIS_AMBOS_MOTORES(Demo);

} // namespace
