// What the administration program's visitor register writes is what the
// monitor's online decision reads: a visitor saved with his card and a visit
// through the register service is admitted within the visit, its ends
// included, and refused a minute after it, on databases of both engines.

#include "../Client/CaixaRoteiro.h"
#include "AmbientePessoa.h"

#include <CCadastroVisitantes.h>

namespace {

class VisitaDoCadastro : public PessoaNoBanco
{
protected:
    // Puts each moment on one date, so the zone's weekday flags, the visit's period and the
    // reading times differ only by hour and minute.
    static QDateTime as(int hora, int minuto)
    {
        return QDateTime(QDate(2026, 3, 16), QTime(hora, minuto)); // a Monday
    }
};

TEST_P(VisitaDoCadastro, AVisitSavedByTheRegisterAdmitsWithinItsPeriod)
{
    exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
        { QStringLiteral("Comercial") });
    const qint32 zona = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo")).toInt();
    // The zone covers Monday from 08:00:00 to 17:59:59, far wider than the visit from 10:00 to
    // 11:00. All five moments tried below lie inside it, so a refusal at 09:59 or 11:01 comes from
    // the visit's period and not from the zone.
    exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Dom, Seg, Ter, Qua, "
                        "Qui, Sex, Sab, Fer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { zona, QStringLiteral("08:00:00"), QStringLiteral("17:59:59"), false, true, true, true,
            true, true, false, false });
    exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
        { QStringLiteral("Visitas") });
    const qint32 perfil = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso")).toInt();
    exec(QStringLiteral(
             "INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT) VALUES (?, ?, ?)"),
        { perfil, A1, zona });
    const qint32 ana = funcionario(QStringLiteral("Ana Souza"));
    // The second argument is a null that still carries the int type, unlike a default QVariant,
    // which has no type at all.
    cartao(QStringLiteral("1005"), QVariant(QMetaType::fromType<int>()));

    // The service gets a clock fixed at 09:00 on the day of the visit, an hour before it begins,
    // so the outcome does not depend on the day the test is run.
    teste::CaixaRoteiro caixa;
    // An administrator: no time-zone permission is asked.
    CCadastroVisitantes servico(conexao(), caixa, {}, [] { return as(9, 0); });
    servico.NivelOperador(0);
    // Held by reference: the setters must fill the visitor object that the service itself keeps,
    // not a copy of it.
    CVisitantes &v = servico.Visitante();
    v.Nome(QStringLiteral("Eva Lima"));
    v.CodigoZonaTempo(zona);
    v.CodigoPerfil(perfil);
    v.IgnorarRota(true);
    v.Cartao(QStringLiteral("1005"));
    auto visita = std::make_shared<CVisitas>();
    // The period is given as day/month/year text and has to mean the same date that as() builds.
    visita->Inicio(QStringLiteral("16/03/2026 10:00"));
    visita->Fim(QStringLiteral("16/03/2026 11:00"));
    visita->CodigoVisitado(ana);
    qint32 numero = 0;
    ASSERT_EQ(servico.InserirVisita(visita, numero), CCadastroVisitantes::VisitaAceita);
    ASSERT_EQ(servico.Salvar(true), CCadastroVisitantes::Salvo);
    EXPECT_TRUE(caixa.pedidos.isEmpty());

    const struct
    {
        QDateTime momento;
        bool admitido;
    } casos[] = {
        { as(9, 59), false },
        { as(10, 0), true },
        { as(10, 30), true },
        { as(11, 0), true },
        { as(11, 1), false },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.momento.toString(Qt::ISODate).toStdString());
        porta();
        z->Leitura().DataHoraEvento = c.momento;
        auto [p, identificada] = identificar(QStringLiteral("1005"));
        ASSERT_TRUE(identificada.ok() && *identificada)
            << identificada.erro().mensagem.toStdString();
        // ValidaAcesso is handed the whole terminal, so the person is first placed in its reading,
        // in the slot of the reader in use.
        z->Leitura().Pessoa.at(z->Leitura().Leitor) = p;
        const auto decisao = p->ValidaAcesso(*z);
        // A failed decision is not a refusal: without this check an error could be mistaken for
        // one of the expected false results.
        ASSERT_TRUE(decisao.ok()) << decisao.erro().mensagem.toStdString();
        EXPECT_EQ(*decisao, c.admitido);
    }
}

PORTARIS_AMBOS_MOTORES(VisitaDoCadastro);

} // namespace
