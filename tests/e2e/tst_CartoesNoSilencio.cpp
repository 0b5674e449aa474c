// The monitor program and the simulator program on a PostgreSQL server of
// the test program's own, a card every 2 s at one door (T3: no sensor, its
// display holds each answer about 2 s, so the reads queue up) while the
// server falls silent: every process of it stopped (SIGSTOP: a paused
// machine, a stalled disk) for 35 s, or an office holding the record tables
// in ACCESS EXCLUSIVE for 2 minutes; then it goes on. No door opens more
// than 5 s after its card, whatever waited in the queue meanwhile; every
// read has its one word in the trace, and a read that waited past its time
// is refused on the terminal's display; every release is one row and one
// export line.

#include "../ServidorDoPrograma.h"
#include "ProgramaEstacao.h"

#include <Conexao.h>

#include <QElapsedTimer>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <set>

namespace {

using platform::database::Motor;
using teste::kCartoesSemSaudacao;
using teste::kPrazoCartaoMs;
using teste::ServidorDoPrograma;

const auto *const g_servidor = ::testing::AddGlobalTestEnvironment(new ServidorDoPrograma);

// The display's answer to a read that waited past its time: present the
// card again.
const QString kPedidoDeNovo = QStringLiteral("Acesso Negado|Passe o cartao");

class CartoesNoSilencio : public teste::ProgramaEstacao
{
protected:
    // What silences the server and what lets it go on.
    struct Silencio
    {
        std::function<::testing::AssertionResult()> comecar;
        std::function<::testing::AssertionResult()> acabar;
        qint64 duracaoMs = 0;
    };

    // A card every 2 s at T3 from 4 s before the silence to 10 s after it,
    // then every check on what the station did with them.
    void passarCartoes(const Silencio &silencio)
    {
        ASSERT_NO_FATAL_FAILURE(abrir({ SiteDemo::T3 }));
        ASSERT_EQ(controlar(QStringLiteral("walk 3 1 open 300 close 1000")), QStringLiteral("OK"));
        const Antes antes { contar(kBilhetes), exportadas(), mostradas(kPedidoDeNovo),
            veredictos(3).size(), QDateTime::currentDateTime() };
        QList<QDateTime> cartoes;
        {
            bool silenciado = false;
            const auto fimDoSilencio = qScopeGuard([&] {
                if (silenciado)
                    (void)silencio.acabar();
            });
            QElapsedTimer desde;
            desde.start();
            const qint64 ultimo = kAntesMs + silencio.duracaoMs + kDepoisMs;
            for (qint64 proximo = 0; proximo <= ultimo; proximo += kIntervaloMs) {
                (void)esperarCondicao(
                    [&] { return desde.elapsed() >= proximo; }, int(kIntervaloMs + 1000));
                if (!silenciado && proximo == kAntesMs) {
                    ASSERT_TRUE(silencio.comecar());
                    silenciado = true;
                } else if (silenciado && proximo >= kAntesMs + silencio.duracaoMs) {
                    ASSERT_TRUE(silencio.acabar());
                    silenciado = false;
                    std::cout << "the server speaks again " << desde.elapsed() << " ms in\n";
                }
                cartoes << QDateTime::currentDateTime();
                ASSERT_EQ(
                    controlar(QStringLiteral("card 3 1 ")
                        + kCartoesSemSaudacao.at(cartoes.size() % kCartoesSemSaudacao.size())),
                    QStringLiteral("OK"));
                colherReles(antes.momento);
            }
        }
        // Every read has its word: released, refused or not decided.
        ASSERT_TRUE(esperarCondicao(
            [&] {
                colherReles(antes.momento);
                return palavras(antes.veredictos).size() >= cartoes.size();
            },
            90000))
            << palavras(antes.veredictos).size() << " words for " << cartoes.size() << " cards\n"
            << fim();
        ASSERT_TRUE(esperarCondicao(
            [&] {
                colherReles(antes.momento);
                return controlar(QStringLiteral("state 3")).contains(u"relays=00");
            },
            30000));
        colherReles(antes.momento);
        conferir(antes, cartoes);
    }

private:
    static constexpr qint64 kIntervaloMs = 2000;
    static constexpr qint64 kAntesMs = 4000;
    static constexpr qint64 kDepoisMs = 10000;
    static constexpr qint64 kMargemMs = 500;
    inline static const QString kBilhetes
        = QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = 3");

    // What the station had done before the cards, and when they began.
    struct Antes
    {
        qint64 bilhetes = 0;
        qint64 exportadas = 0;
        int mostradas = 0;
        qsizetype veredictos = 0;
        QDateTime momento;
    };

    // The relay commands T3 took since `desde`; the log holds its newest
    // 4,096 frames, read far more often than that many come.
    void colherReles(const QDateTime &desde)
    {
        for (const teste::QuadroRecebido &q : quadrosDesde(3, 0))
            if (q.tipo == QLatin1String("command") && q.codigo == 1 && q.momento >= desde)
                m_reles.insert(q.momento);
    }
    // The words that end T3's reads since its first `desde` verdicts; a
    // card allowed whose time ran out before its release went has a second
    // word at the release ("… not released", then its refusal), left out.
    QList<QByteArray> palavras(qsizetype desde) const
    {
        QList<QByteArray> linhas;
        for (const QByteArray &l : veredictos(3).mid(desde))
            if (!l.contains("(LiberaAcesso)"))
                linhas << l;
        return linhas;
    }

    void conferir(const Antes &antes, const QList<QDateTime> &cartoes)
    {
        const QList<QByteArray> linhas = palavras(antes.veredictos);
        EXPECT_EQ(linhas.size(), cartoes.size()) << fim();
        qsizetype foraDoPrazo = 0;
        for (const QByteArray &l : veredictos(3).mid(antes.veredictos))
            foraDoPrazo += l.contains("(LiberaAcesso)") && l.contains("not released");
        const qsizetype liberadas
            = std::count_if(linhas.begin(), linhas.end(),
                  [](const QByteArray &l) { return l.contains("ACESSO_LIB"); })
            - foraDoPrazo;
        const qsizetype naoDecididas = std::count_if(linhas.begin(), linhas.end(),
            [](const QByteArray &l) { return l.contains("not decided"); });
        const qint64 reles = qint64(m_reles.size());
        std::cout << cartoes.size() << " cards: " << liberadas << " released, " << naoDecididas
                  << " past their time in the queue, " << reles << " relay commands\n";
        EXPECT_GT(liberadas, 0);
        EXPECT_LT(liberadas, cartoes.size()) << "every card released: the server was never silent";
        const QStringList tardias = liberacoesTardias(
            cartoes, QList<QDateTime>(m_reles.begin(), m_reles.end()), kPrazoCartaoMs + kMargemMs);
        EXPECT_TRUE(tardias.isEmpty()) << tardias.join(QLatin1Char('\n')).toStdString() << "\n"
                                       << fim();
        EXPECT_EQ(reles, liberadas) << fim();
        // Each read that waited past its time asked its person, on the
        // display, to present the card again.
        EXPECT_GE(mostradas(kPedidoDeNovo) - antes.mostradas, naoDecididas)
            << controlar(QStringLiteral("shown 3")).toStdString();
        // One row and one export line per release, none lost or doubled.
        EXPECT_TRUE(esperarCondicao(
            [&] {
                return contar(kBilhetes) - antes.bilhetes >= reles
                    && exportadas() - antes.exportadas >= reles;
            },
            60000));
        EXPECT_TRUE(estacao->parar());
        EXPECT_EQ(contar(kBilhetes) - antes.bilhetes, reles) << fim();
        EXPECT_EQ(exportadas() - antes.exportadas, reles);
    }

    qint64 exportadas() const
    {
        QFile f(pasta.filePath(QStringLiteral("export.txt")));
        return f.open(QIODevice::ReadOnly) ? qint64(f.readAll().count("\r\n")) : 0;
    }
    // How often T3's display showed the message "LINE1|LINE2".
    int mostradas(const QString &mensagem) const
    {
        const QString mostradas = controlar(QStringLiteral("shown 3")).mid(3);
        for (const QString &m : mostradas.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (m.section(QLatin1Char('='), 0, -2) == mensagem)
                return m.section(QLatin1Char('='), -1).toInt();
        return 0;
    }

    std::set<QDateTime> m_reles;
};

// Every process of the server stopped for 35 s (up to the first card after
// them: 36 s).
TEST_P(CartoesNoSilencio, AStoppedServerOpensNoDoorPastItsCardsTime)
{
    const auto sinal = [](int s) {
        return ServidorDoPrograma::sinalizar(s)
            ? ::testing::AssertionSuccess()
            : ::testing::AssertionFailure() << "the server's processes were not found";
    };
    ASSERT_NO_FATAL_FAILURE(
        passarCartoes({ [&] { return sinal(SIGSTOP); }, [&] { return sinal(SIGCONT); }, 35000 }));
}

// An office's session holds the tables the passages and events go to in
// ACCESS EXCLUSIVE (LOCK TABLE's own mode, VACUUM FULL's) for 2 minutes:
// past every bound of the station's own.
TEST_P(CartoesNoSilencio, AnOfficesLockOnTheRecordsOpensNoDoorPastItsCardsTime)
{
    platform::database::Conexao escritorio;
    const auto travar = [&] {
        if (!escritorio.abrir(parametros).ok() || !escritorio.iniciarTransacao().ok())
            return ::testing::AssertionFailure() << "the office's session did not open";
        const auto r = escritorio.executar(
            QStringLiteral("LOCK TABLE Bilhetes, Eventos, BilhetesTemp, InformacaoZarvoOnline, "
                           "LiberacoesGravadas IN ACCESS EXCLUSIVE MODE"));
        if (!r.ok())
            return ::testing::AssertionFailure() << r.erro.mensagem.toStdString();
        return ::testing::AssertionSuccess();
    };
    const auto soltar = [&] {
        const auto e = escritorio.desfazer();
        escritorio.fechar();
        return e.ok() ? ::testing::AssertionSuccess()
                      : ::testing::AssertionFailure() << e.mensagem.toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(passarCartoes({ travar, soltar, 120000 }));
}

INSTANTIATE_TEST_SUITE_P(
    Servidor, CartoesNoSilencio, ::testing::Values(Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace
