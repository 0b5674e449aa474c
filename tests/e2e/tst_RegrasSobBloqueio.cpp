// The demo site's rules while an office holds the database, against the
// simulator program over the event library, on databases of both engines:
// the passages wait in the station's journal, and the decisions see them as
// they see stored ones. Eva, who is exempt from the route, enters through
// the tourniquet T6 and is refused the next two times by anti-passback; Dan
// passes the entrance T1 and is let through the offices' door T3, whose
// route starts where the entrance left him. Once the office lets go, the
// three passages are stored, once each.
#include "AmbienteDemo.h"

#include <Conexao.h>

namespace {

using namespace SiteDemo;

class RegrasSobBloqueio : public SitioDemo
{
protected:
    void TearDown() override
    {
        if (escritorio.aberta())
            escritorio.fechar();
        SitioDemo::TearDown();
    }

    // The office's lock of a long save: the whole SQLite file, or the
    // record tables of the server.
    void travar()
    {
        ASSERT_TRUE(escritorio.abrir(m_banco->parametros()).ok());
        for (const QString &sql : postgres()
                ? QStringList { QStringLiteral("BEGIN"),
                    QStringLiteral("LOCK TABLE Bilhetes, Eventos IN EXCLUSIVE MODE") }
                : QStringList { QStringLiteral("BEGIN IMMEDIATE") }) {
            const platform::database::ErroBanco e = escritorio.executar(sql).erro;
            ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
        }
    }
    void destravar()
    {
        const platform::database::ErroBanco e = escritorio.executar(QStringLiteral("COMMIT")).erro;
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    }

    // The card at reader 1 of a terminal ready for it; back once the
    // terminal is at rest with one more decision (a passage or a refusal).
    void cartao(qint32 numero, const char *cartaoLido)
    {
        ASSERT_TRUE(ate([&] { return pronto(numero, QStringLiteral("1")); }, 30000))
            << "T" << numero << " not ready\n"
            << contexto();
        const qsizetype antes = decisoes(numero);
        const QString r
            = controlar(QStringLiteral("card %1 1 %2").arg(numero).arg(QLatin1String(cartaoLido)));
        ASSERT_EQ(r, QStringLiteral("OK")) << contexto();
        ASSERT_TRUE(repouso(numero, [&] { return decisoes(numero) > antes; })) << contexto();
    }
    qsizetype decisoes(qint32 numero) const
    {
        return eventos(EventosZarvo::GravaBilhete, numero) + qsizetype(negados(numero).size());
    }
    qint64 bilhetesDe(qint32 numero, const char *cartaoLido)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes b JOIN Cartoes c ON "
                                     "c.COD_PESSOA = b.COD_PESSOA WHERE b.NumZarvo = ? AND "
                                     "c.NUM_CARTAO = ?"),
            { numero, QString::fromLatin1(cartaoLido) });
    }
    std::string contexto() const
    {
        return QString(estados() + QLatin1Char('\n') + console->debug.join(QLatin1Char('\n')))
            .toStdString();
    }

    // An office's own connection to the site's database.
    platform::database::Conexao escritorio;
};

TEST_P(RegrasSobBloqueio, EvasReentryIsRefusedAndDansRouteFollowsTheEntranceUnderAnOfficesLock)
{
    abrir(ContextoMonitor::ComunicacaoTCPLib);
    if (HasFatalFailure())
        return;
    travar();
    if (HasFatalFailure())
        return;

    // Eva three times through the tourniquet, the same way.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        cartao(T6, CartaoEva);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(eventos(EventosZarvo::GravaBilhete, T6), 1) << contexto();
    EXPECT_EQ(negados(T6).size(), 2u) << contexto();
    EXPECT_EQ(trace(T6, texto(3014)), 2) << "anti-passback\n" << contexto();

    // Dan in through the entrance, then on through the offices' door. The
    // entrance is interlocked with the laboratory: on a loaded machine the
    // laboratory may still be at a step of its own, and the entrance then
    // refuses by rule, so the card waits for every door at rest.
    ASSERT_TRUE(ate([&] { return todosEsperandoCartao(); }, 30000)) << contexto();
    cartao(T1, CartaoDan);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(eventos(EventosZarvo::GravaBilhete, T1), 1) << contexto();
    cartao(T3, CartaoDan);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(trace(T3, texto(3009)), 0) << "the route\n" << contexto();
    EXPECT_TRUE(negados(T3).empty()) << contexto();
    EXPECT_EQ(eventos(EventosZarvo::GravaBilhete, T3), 1) << contexto();

    // Nothing reached the database while the office held it: the rules
    // judged on the journal.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")), 0);
    destravar();
    EXPECT_TRUE(
        ate([&] { return contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")) >= 3; }, 60000))
        << contexto();
    ASSERT_TRUE(ate([&] { return todosEsperandoCartao(); }, 30000)) << contexto();
    EXPECT_EQ(bilhetesDe(T6, CartaoEva), 1);
    EXPECT_EQ(bilhetesDe(T1, CartaoDan), 1);
    EXPECT_EQ(bilhetesDe(T3, CartaoDan), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")), 3);
}

PORTARIS_AMBOS_MOTORES(RegrasSobBloqueio);

} // namespace
