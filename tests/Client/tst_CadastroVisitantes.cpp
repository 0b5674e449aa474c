// The visitor register service without a window, on both engines: the save's
// checks in their order, the visits and their checks, the one-transaction
// save, the search, the delete and the card give-back.

#include "AmbienteVisitantes.h"

#include <QHash>
#include <QImage>

#include <functional>
#include <vector>

namespace teste {
namespace {

using R = CCadastroVisitantes::ResultadoSalvarVisitante;
using RV = CCadastroVisitantes::ResultadoValidarVisita;

// Drives the visitor register service against a real database and compares three things: the
// result code, the service's own lists, and the rows left behind. A test usually seeds rows, takes
// a service from servico(), fills its record with preencher or loads it with Procurar, queues
// visit changes in VisitasAlterar, then calls Salvar. What is queued reaches the tables only in
// that save, so several tests check both sides of it. The shared roteiro records the notices and
// questions raised and supplies scripted answers; loops that reuse it clear it between cases.
class CadastroVisitantes : public TesteVisitantes
{
};

// Each row spoils a record that preencher has made valid, and names the one code expected. Rows
// with two faults pin the order: a blank name together with no zone must give NomeInvalido, and an
// open visit edit must win over an operator without rights.
TEST_P(CadastroVisitantes, SaveChecksGiveTheFirstFailureInTheirOrder)
{
    const qint32 carla = funcionario(QStringLiteral("Carla"), QVariant(), 3);
    // The permission rows below are stored under Carla's code, so the session has to name the same
    // operator as the one passed to servico().
    contexto->Sessao().CodPessoa = carla;
    // Each value includes the rights of the one before: first the visitor's own zone, then also
    // the profile's location, then also the profile's zone. Stopping one step short is what makes
    // the next check fail.
    enum Permissoes { Nenhuma, SoZona, ZonaELocal, Todas };
    struct Caso
    {
        const char *nome;
        // Takes the service as well as the record, because the state of a visit being edited is
        // kept in the service.
        std::function<void(CVisitantes &, CCadastroVisitantes &)> ajuste;
        // Level 0 passes without any permission row, so the rows about rights use levels above it.
        qint32 nivel;
        Permissoes permissoes;
        qint32 esperado;
    };
    const auto semNome = [](CVisitantes &v, CCadastroVisitantes &) {
        v.Nome(QStringLiteral("  "));
    };
    // The returned lambda keeps a copy of the pointer n. That is sound only because the callers
    // pass string literals, which outlive the table.
    const auto cartao = [](const char *n) {
        return [n](CVisitantes &v, CCadastroVisitantes &) {
            v.Cartao(QLatin1String(n));
        };
    };
    const auto senha = [](const char *n) {
        return [n](CVisitantes &v, CCadastroVisitantes &) {
            v.SenhaAcesso(QLatin1String(n));
        };
    };
    const auto editando = [](CVisitantes &, CCadastroVisitantes &s) {
        s.EditandoVisita(true);
    };
    // The last two rows are the ones that save. Among the passwords, 004321 is refused just like
    // 4321, so leading zeros do not hide a terminal's master card number.
    const Caso casos[] = {
        { "blank name", semNome, 0, Todas, R::NomeInvalido },
        { "blank name before no zone",
            [](CVisitantes &v, CCadastroVisitantes &) {
                v.Nome(QString());
                v.CodigoZonaTempo(-1);
            },
            0, Todas, R::NomeInvalido },
        { "no zone", [](CVisitantes &v, CCadastroVisitantes &) { v.CodigoZonaTempo(-1); }, 0, Todas,
            R::ZonaInvalida },
        { "no profile", [](CVisitantes &v, CCadastroVisitantes &) { v.CodigoPerfil(-1); }, 0, Todas,
            R::PerfilInvalido },
        { "password with a letter", senha("1a"), 0, Todas, R::SenhaInvalida },
        { "export id not a number",
            [](CVisitantes &v, CCadastroVisitantes &) { v.IDExportacao(QStringLiteral("x")); }, 0,
            Todas, R::IDExportacaoNaoNumerico },
        { "export id of an employee",
            [](CVisitantes &v, CCadastroVisitantes &) { v.IDExportacao(QStringLiteral("77")); }, 0,
            Todas, R::IDExportacaoEmUso },
        { "card missing from the register", cartao("5555"), 0, Todas, R::CartaoRecusado },
        { "card of an employee", cartao("800"), 0, Todas, R::CartaoRecusado },
        { "free card kept for offline use", cartao("900"), 0, Todas, R::CartaoSomenteOffline },
        { "card lent until a moment ahead", cartao("300"), 0, Todas, R::CartaoRecusado },
        { "a terminal's master card", cartao("4321"), 0, Todas, R::CartaoRecusado },
        { "visit being edited", editando, 0, Todas, R::VisitaEmEdicao },
        { "visit being edited before the operator's rights", editando, 1, Nenhuma,
            R::VisitaEmEdicao },
        { "operator may not use the zone", [](CVisitantes &, CCadastroVisitantes &) {}, 1, Nenhuma,
            R::ZonaNaoPermitida },
        { "operator lacks the profile's location", [](CVisitantes &, CCadastroVisitantes &) {}, 1,
            SoZona, R::LocalNaoPermitido },
        { "operator lacks the profile's zone", [](CVisitantes &, CCadastroVisitantes &) {}, 7,
            ZonaELocal, R::ZonaDoPerfilNaoPermitida },
        { "password zero", senha("0"), 0, Todas, R::SenhaIndisponivel },
        { "negative password", senha("-4"), 0, Todas, R::SenhaIndisponivel },
        { "password of a master card", senha("4321"), 0, Todas, R::SenhaIndisponivel },
        { "password of a master card with zeros", senha("004321"), 3, Todas, R::SenhaIndisponivel },
        { "the administrator passes without rights", senha("12"), 0, Nenhuma, R::Salvo },
        { "an operator with every right", cartao("301"), 3, Todas, R::Salvo },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Rights are cleared and granted anew for each row; otherwise the grants of an earlier row
        // would let a later refusal pass.
        exec(QStringLiteral("DELETE FROM ZonasDeTempoPermissoes"));
        exec(QStringLiteral("DELETE FROM LocaisDeAcessoPermissoes"));
        if (c.permissoes != Nenhuma)
            exec(QStringLiteral("INSERT INTO ZonasDeTempoPermissoes (COD_ZT, COD_PESSOA) VALUES "
                                "(?, ?)"),
                { zona, carla });
        if (c.permissoes == ZonaELocal || c.permissoes == Todas)
            exec(QStringLiteral("INSERT INTO LocaisDeAcessoPermissoes (COD_LOCAL, COD_PESSOA) "
                                "VALUES (?, ?)"),
                { local, carla });
        // The profile's zone is a second row in the same table as the visitor's zone, told apart
        // by its COD_ZT.
        if (c.permissoes == Todas)
            exec(QStringLiteral("INSERT INTO ZonasDeTempoPermissoes (COD_ZT, COD_PESSOA) VALUES "
                                "(?, ?)"),
                { zonaNoturna, carla });
        // Counted again for each row, since the rows that do save leave their person in the
        // database.
        const qint64 pessoas = contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas"));
        CCadastroVisitantes &s = servico(c.nivel, carla);
        preencher(s.Visitante());
        // Must come after preencher, which would otherwise overwrite the spoiled field with a
        // valid one.
        c.ajuste(s.Visitante(), s);
        EXPECT_EQ(s.Salvar(true), c.esperado) << erroDe(s).toStdString();
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas")),
            pessoas + (c.esperado == R::Salvo ? 1 : 0))
            << "a refused save writes nothing";
    }
}

// The uniqueness checks have to leave out the visitor being saved. Without that, nobody with an
// export id or a card could be saved a second time.
TEST_P(CadastroVisitantes, AVisitorsOwnExportIdAndCardPassAgain)
{
    CCadastroVisitantes &s = servico();
    preencher(s.Visitante());
    s.Visitante().IDExportacao(QStringLiteral("88"));
    s.Visitante().Cartao(QStringLiteral("1200"));
    ASSERT_EQ(s.Salvar(true), R::Salvo) << erroDe(s).toStdString();
    // Names the card held before the change. It equals the record's card here, so the second save
    // is no change of card.
    s.SalvaCartaoAnterior(QStringLiteral("1200"));
    EXPECT_EQ(s.Salvar(false), R::Salvo) << erroDe(s).toStdString();

    // A second person with the same values shows that the first one passed by being the owner, not
    // because the checks were skipped.
    CCadastroVisitantes &outro = servico();
    preencher(outro.Visitante(), QStringLiteral("Outra"));
    outro.Visitante().IDExportacao(QStringLiteral("88"));
    EXPECT_EQ(outro.Salvar(true), R::IDExportacaoEmUso);
    // The export id is emptied so that the card is the only thing left to refuse.
    outro.Visitante().IDExportacao(QString());
    outro.Visitante().Cartao(QStringLiteral("1200"));
    EXPECT_EQ(outro.Salvar(true), R::CartaoRecusado);
}

// Needs no database, so it is a plain TEST outside the fixture. The value -1 stands for no code
// yet, which is why it must not be 0 or left unset.
TEST(RegistrosDeVisitantes, NewRecordsStartEmptyAndAKeyIsTakenOnce)
{
    const CVisitantes v;
    EXPECT_EQ(v.CodigoDaPessoa(), -1);
    EXPECT_EQ(v.CodigoZonaTempo(), -1);
    EXPECT_EQ(v.CodigoPerfil(), -1);
    for (const QString &t : { v.Nome(), v.Documento(), v.Empresa(), v.IDExportacao(), v.Fone(),
             v.SenhaAcesso(), v.Observacao(), v.Cartao() })
        EXPECT_TRUE(t.isEmpty());
    EXPECT_FALSE(
        v.Bloqueado() || v.IgnorarRota() || v.IgnorarAntiPassBack() || v.IgnorarEntradas());
    EXPECT_EQ(v.Visitas().Contagem(), 0);
    EXPECT_EQ(v.VisitasAlterar().Contagem(), 0);
    EXPECT_EQ(v.Fotos().NumImagens(), 0);

    const CVisitas visita;
    EXPECT_EQ(visita.CodigoVisitante(), -1);
    EXPECT_EQ(visita.CodigoVisitado(), -1);
    EXPECT_EQ(visita.PassouCartao(), -1);
    EXPECT_EQ(visita.CodigoVisita(), -1);
    EXPECT_EQ(visita.TipoOperacao(), 0);

    ColecaoVisitas c;
    const auto primeira = std::make_shared<CVisitas>();
    // Chave(5) yields 5VA, the same text as the literal in the next line, so the second add meets
    // a key already taken. It must return false and leave the first visit in place.
    ASSERT_TRUE(c.Adicionar(primeira, ColecaoVisitas::Chave(5)));
    EXPECT_FALSE(c.Adicionar(std::make_shared<CVisitas>(), QStringLiteral("5VA")));
    EXPECT_EQ(c.Chaves(), QStringList { QStringLiteral("5VA") });
    EXPECT_EQ(c.Item(QStringLiteral("5VA")), primeira);

    CVisitantes comPendentes;
    // The same visit object sits in two collections under different keys: the key is given by the
    // caller and not read from the visit.
    ASSERT_TRUE(comPendentes.VisitasAlterar().Adicionar(primeira, QStringLiteral("1VA")));
    // Setting a null list must leave an empty one, because callers go on to use VisitasAlterar()
    // without testing it.
    comPendentes.VisitasAlterar(nullptr);
    EXPECT_EQ(comPendentes.VisitasAlterar().Contagem(), 0);
}

TEST_P(CadastroVisitantes, PhotosWaitInTheRecordUntilTheSave)
{
    CCadastroVisitantes &s = servico();
    preencher(s.Visitante());
    // Asking for a photo of an empty record gives no image and leaves the reason in the service's
    // last error, where RetornarUltimoErro reads it.
    EXPECT_EQ(s.ProcurarFoto(0), std::nullopt);
    qint32 numero = 0;
    QString descricao;
    s.RetornarUltimoErro(numero, descricao);
    EXPECT_EQ(numero, CFotosPessoa::ErroIndiceInvalido);
    for (Qt::GlobalColor cor : { Qt::red, Qt::blue, Qt::green }) {
        // Width and height differ so that an image read back with its sides swapped would not
        // match.
        QImage foto(16, 12, QImage::Format_RGB32);
        foto.fill(cor);
        ASSERT_TRUE(s.InserirFoto(foto));
    }
    // Three photos less the first leaves indexes 0 and 1. Index 1 is therefore the last that can
    // be made the default, and 2 is out of range.
    ASSERT_TRUE(s.RemoverFoto(0));
    ASSERT_TRUE(s.DefinirFotoPadrao(1));
    EXPECT_FALSE(s.DefinirFotoPadrao(2));
    EXPECT_EQ(s.TotalDeFotos(), 2);
    // Inserting, removing and choosing the default have touched the record alone; no row may exist
    // before Salvar.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Fotos")), 0);
    ASSERT_EQ(s.Salvar(true), R::Salvo) << erroDe(s).toStdString();

    // A second service has to load the photos from the database, whereas s would still have them
    // in memory.
    CCadastroVisitantes &lido = servico();
    // The closing flags true, false load one full record into Visitante(). The list searches
    // further down pass false, true and read ItensEncontrados() instead.
    ASSERT_TRUE(lido.Procurar(QString::number(s.Visitante().CodigoDaPessoa()),
        CCadastroVisitantes::CampoCodigo, CCadastroVisitantes::CampoCodigo, true, false));
    EXPECT_EQ(lido.TotalDeFotos(), 2);
    const auto padrao = lido.ProcurarFoto(1);
    ASSERT_TRUE(padrao.has_value());
    EXPECT_EQ(padrao->size(), QSize(16, 12));
    EXPECT_EQ(lido.Visitante().Fotos().ImagemPadrao().size(), QSize(16, 12));
    EXPECT_TRUE(lido.SenhaOriginal());
    // Starting a new record has to drop what belonged to the loaded one: the password mark and the
    // photos.
    lido.InserirNovoRegistro();
    EXPECT_FALSE(lido.SenhaOriginal());
    EXPECT_EQ(lido.TotalDeFotos(), 0);
}

// ---- visits ----

TEST_P(CadastroVisitantes, NewVisitsAreCheckedAgainstTheStoredOnes)
{
    // The stored visit runs from 10:00 to 11:00 on 10 March, and both ends count as taken. A new
    // visit starting at 11:00 overlaps, one starting at 11:01 does not, and one ending at 10:00
    // overlaps again.
    const qint32 v = visitanteGravado(QStringLiteral("Eva"));
    visita(v, QDateTime(QDate(2026, 3, 10), QTime(10, 0)),
        QDateTime(QDate(2026, 3, 10), QTime(11, 0)));
    // The visit was just inserted, so the highest number is its own. The row that edits it needs
    // that number.
    const qint32 guardada = valor(QStringLiteral("SELECT MAX(COD_VISITA) FROM Visitas")).toInt();
    // A visit of zero length is accepted, while an end one minute before the start is
    // PeriodoInvertido. The row with guardada runs from 10:30 to 11:30 and passes although it
    // overlaps the stored period, because a visit is not compared with itself. A date that does
    // not exist, 31/02, counts as an invalid start.
    const struct
    {
        const char *inicio, *fim;
        qint32 visitado; // 0: the employee
        qint32 codigoVisita; // -1: a new visit
        qint32 esperado;
    } casos[] = {
        { "10/03/2026 11:00", "10/03/2026 12:00", 0, -1, RV::VisitaSobreposta },
        { "10/03/2026 11:01", "10/03/2026 12:00", 0, -1, RV::VisitaAceita },
        { "10/03/2026 09:00", "10/03/2026 13:00", 0, -1, RV::VisitaSobreposta },
        { "10/03/2026 10:15", "10/03/2026 10:45", 0, -1, RV::VisitaSobreposta },
        { "10/03/2026 08:00", "10/03/2026 10:00", 0, -1, RV::VisitaSobreposta },
        { "11/03/2026 10:00", "11/03/2026 10:00", 0, -1, RV::VisitaAceita },
        { "10/03/2026 10:30", "10/03/2026 11:30", 0, guardada, RV::VisitaAceita },
        { "31/02/2026 10:00", "10/03/2026 10:00", 0, -1, RV::InicioInvalido },
        { "10/03/2026 10:00", "amanhã", 0, -1, RV::FimInvalido },
        { "10/03/2026 15:00", "10/03/2026 14:59", 0, -1, RV::PeriodoInvertido },
        { "12/03/2026 10:00", "12/03/2026 11:00", -1, -1, RV::VisitadoInvalido },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.inicio) + " - " + c.fim);
        // A service for each row keeps the visits accepted earlier, still pending and never saved,
        // out of the next comparison. No visitor is loaded into it, so an overlap must be found in
        // the database and not in the record's own list.
        CCadastroVisitantes &s = servico();
        // A visited code of 0 is replaced by the employee Bruno; -1 goes through unchanged to
        // provoke VisitadoInvalido.
        auto nova = novaVisita(
            QLatin1String(c.inicio), QLatin1String(c.fim), c.visitado == 0 ? bruno : c.visitado, v);
        nova->CodigoVisita(c.codigoVisita);
        qint32 numero = 0;
        // InserirVisita hands back the number it gave through numero. AlterarVisita relies on the
        // number already set in the visit.
        const qint32 r
            = c.codigoVisita == -1 ? s.InserirVisita(nova, numero) : s.AlterarVisita(nova);
        EXPECT_EQ(r, c.esperado) << erroDe(s).toStdString();
        // Only an accepted visit may be queued; a refused one must leave nothing for a later save
        // to write.
        EXPECT_EQ(
            s.Visitante().VisitasAlterar().Contagem(), c.esperado == RV::VisitaAceita ? 1 : 0);
        if (c.codigoVisita == -1) {
            // The first new visit is -1; a refused one has no number.
            EXPECT_EQ(numero, -1);
            EXPECT_EQ(s.Visitante().VisitasAlterar().Chaves(),
                c.esperado == RV::VisitaAceita ? QStringList { QStringLiteral("-1VA") }
                                               : QStringList {});
        }
    }
}

TEST_P(CadastroVisitantes, PendingVisitsAreKeyedAndQueuedOnce)
{
    // The test uses two services: s for visits that exist only in the queue, e for changes to the
    // stored one.
    const qint32 v = visitanteGravado(QStringLiteral("Eva"));
    visita(v, QDateTime(QDate(2026, 3, 10), QTime(10, 0)),
        QDateTime(QDate(2026, 3, 10), QTime(11, 0)));
    const qint32 guardada = valor(QStringLiteral("SELECT MAX(COD_VISITA) FROM Visitas")).toInt();
    CCadastroVisitantes &s = servico();
    ASSERT_TRUE(s.Procurar(QString::number(v), CCadastroVisitantes::CampoCodigo,
        CCadastroVisitantes::CampoCodigo, true, false))
        << erroDe(s).toStdString();
    // Loading the visitor brings his stored visits, keyed by their own numbers, and leaves the
    // pending list for changes.
    ASSERT_EQ(s.Visitante().Visitas().Chaves(), QStringList { ColecaoVisitas::Chave(guardada) });

    qint32 n1 = 0, n2 = 0;
    ASSERT_EQ(s.InserirVisita(novaVisita(QStringLiteral("12/03/2026 08:00"),
                                  QStringLiteral("12/03/2026 09:00"), bruno, v),
                  n1),
        RV::VisitaAceita);
    ASSERT_EQ(s.InserirVisita(novaVisita(QStringLiteral("13/03/2026 08:00"),
                                  QStringLiteral("13/03/2026 09:00"), bruno, v),
                  n2),
        RV::VisitaAceita);
    // New visits are numbered below zero: no stored visit has their keys.
    EXPECT_EQ(n1, -1);
    EXPECT_EQ(n2, -2);
    EXPECT_EQ(s.Visitante().VisitasAlterar().Chaves(),
        (QStringList { QStringLiteral("-1VA"), QStringLiteral("-2VA") }));
    // A new visit changed again stays new; removed, it is not written.
    auto outra = novaVisita(
        QStringLiteral("12/03/2026 08:00"), QStringLiteral("12/03/2026 10:00"), bruno, v);
    // The number n1 points at the queued visit, not at a row. The change therefore replaces the
    // object under -1VA but must keep the operation Inserir, as there is no row that an update
    // could reach.
    outra->CodigoVisita(n1);
    EXPECT_EQ(s.AlterarVisita(outra), RV::VisitaAceita) << erroDe(s).toStdString();
    EXPECT_EQ(s.Visitante().VisitasAlterar().Item(QStringLiteral("-1VA")), outra);
    EXPECT_EQ(outra->TipoOperacao(), CVisitas::Inserir);
    // Removing a visit that was never stored just drops its entry. Nothing is queued for deletion,
    // and the other new visit keeps its number.
    EXPECT_TRUE(s.PrepararRemoverVisita(n2));
    EXPECT_EQ(s.Visitante().VisitasAlterar().Chaves(), QStringList { QStringLiteral("-1VA") });
    EXPECT_FALSE(s.PrepararRemoverVisita(-7)) << "no new visit of that number";
    EXPECT_EQ(s.Visitante().VisitasAlterar().Contagem(), 1);

    // Stored visits are keyed by their own numbers, from 1 as well: the
    // changes go through a service with no pending new visit.
    CCadastroVisitantes &e = servico();
    ASSERT_TRUE(e.Procurar(QString::number(v), CCadastroVisitantes::CampoCodigo,
        CCadastroVisitantes::CampoCodigo, true, false));
    VisitaPtr armazenada;
    // The visit comes back through the second argument, with its dates as day/month/year text and
    // the visited person's name already looked up.
    ASSERT_TRUE(e.ProcurarVisita(guardada, armazenada));
    EXPECT_EQ(armazenada->Inicio(), QStringLiteral("10/03/2026 10:00"));
    EXPECT_EQ(armazenada->NomeVisitado(), QStringLiteral("Bruno"));
    // Both changes overlap the stored 10:00 to 11:00 of the very visit they change, which is
    // accepted because they carry its number.
    auto primeira = novaVisita(
        QStringLiteral("10/03/2026 10:00"), QStringLiteral("10/03/2026 11:30"), bruno, v);
    primeira->CodigoVisita(guardada);
    auto segunda = novaVisita(
        QStringLiteral("10/03/2026 10:00"), QStringLiteral("10/03/2026 12:30"), bruno, v);
    segunda->CodigoVisita(guardada);
    // A stored visit has one pending entry: the last change, or its removal.
    EXPECT_EQ(e.AlterarVisita(primeira), RV::VisitaAceita);
    EXPECT_EQ(e.AlterarVisita(segunda), RV::VisitaAceita) << erroDe(e).toStdString();
    // Compares pointers, so it is the second object itself that must be queued, not the first one
    // with new values.
    EXPECT_EQ(e.Visitante().VisitasAlterar().Item(ColecaoVisitas::Chave(guardada)), segunda)
        << "the second change takes the first one's place";
    EXPECT_EQ(segunda->TipoOperacao(), CVisitas::Alterar);
    EXPECT_EQ(e.Visitante().VisitasAlterar().Contagem(), 1);
    // The removal takes the place of the pending change under the same key. Were both kept, the
    // save would have two orders for one row.
    EXPECT_TRUE(e.PrepararRemoverVisita(guardada)) << erroDe(e).toStdString();
    ASSERT_EQ(e.Visitante().VisitasAlterar().Contagem(), 1);
    EXPECT_EQ(e.Visitante().VisitasAlterar().Item(ColecaoVisitas::Chave(guardada))->TipoOperacao(),
        CVisitas::Remover);
    // A removed visit is no longer listed: changing or removing it again is
    // refused, with the reason, and the removal stays queued.
    const QString jaExcluida = modInternacional::CarregarTexto(2089);
    EXPECT_EQ(e.AlterarVisita(primeira), RV::ErroNaVisita);
    EXPECT_TRUE(erroDe(e).endsWith(jaExcluida)) << erroDe(e).toStdString();
    EXPECT_FALSE(e.PrepararRemoverVisita(guardada));
    EXPECT_TRUE(erroDe(e).endsWith(jaExcluida)) << erroDe(e).toStdString();
    EXPECT_EQ(e.Visitante().VisitasAlterar().Item(ColecaoVisitas::Chave(guardada))->TipoOperacao(),
        CVisitas::Remover);
    EXPECT_EQ(e.Visitante().VisitasAlterar().Contagem(), 1);
}

// A stored visit changed, then an unrelated one added: both are written,
// and afterwards the new one is known by its stored number.
TEST_P(CadastroVisitantes, ANewVisitNeverTakesTheKeyOfAChangedStoredOne)
{
    const qint32 v = visitanteGravado(QStringLiteral("Eva"));
    // Several stored visits push the highest number above 1, which the loop of new visits further
    // down needs in order to run at all.
    for (int dia : { 2, 3, 4 })
        visita(v, QDateTime(QDate(2026, 3, dia), QTime(10, 0)),
            QDateTime(QDate(2026, 3, dia), QTime(11, 0)));
    CCadastroVisitantes &s = servico();
    ASSERT_TRUE(s.Procurar(QString::number(v), CCadastroVisitantes::CampoCodigo,
        CCadastroVisitantes::CampoCodigo, true, false))
        << erroDe(s).toStdString();
    // The change below is dated the 4th, so this has to be the visit of the 4th. With another one
    // picked, the change would overlap that day's visit and be refused.
    const VisitaPtr guardada = s.Visitante().Visitas().Itens().last();
    const qint32 codigo = guardada->CodigoVisita();
    // A number below 2 would leave the loop below without a single pass, and the test would prove
    // nothing. The upper bound keeps the loop short.
    ASSERT_GE(codigo, 2);
    ASSERT_LE(codigo, 60) << "a fresh database numbers from 1";
    auto alterada = novaVisita(
        QStringLiteral("04/03/2026 10:00"), QStringLiteral("04/03/2026 11:30"), bruno, v);
    alterada->CodigoVisita(codigo);
    ASSERT_EQ(s.AlterarVisita(alterada), RV::VisitaAceita) << erroDe(s).toStdString();
    // Enough new visits that one of them is the pending change number that
    // the stored visit has.
    const QDate primeiroDia(2027, 1, 1);
    // With codigo 3 the queue holds one change and then two new visits, on 2 and 3 January 2027,
    // so the last is the third entry. A numbering that counted entries upward from 1 would give it
    // the key 3VA and replace the change.
    for (qint32 i = 1; i < codigo; ++i) {
        const QString dia = primeiroDia.addDays(i).toString(QStringLiteral("dd/MM/yyyy"));
        qint32 numero = 0;
        ASSERT_EQ(s.InserirVisita(novaVisita(dia + QStringLiteral(" 08:00"),
                                      dia + QStringLiteral(" 09:00"), bruno, v),
                      numero),
            RV::VisitaAceita)
            << i << ": " << erroDe(s).toStdString();
        EXPECT_LT(numero, 0);
    }
    // The visitor has no card, so the former card is empty and the save has no change of card to
    // deal with.
    s.SalvaCartaoAnterior(QString());
    ASSERT_EQ(s.Salvar(false), R::Salvo) << erroDe(s).toStdString();
    // Number and new end are looked for in the same row, which shows that the change updated the
    // stored visit in place.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITA = ? AND "
                                    "VALIDADE_FIM = ?"),
                  { codigo, QDateTime(QDate(2026, 3, 4), QTime(11, 30)) }),
        1);
    // Three visits were stored and codigo - 1 were added: with codigo 3 that makes 5. A smaller
    // count would mean that an entry was lost from the queue.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ?"), { v }),
        3 + codigo - 1);
    // The register now knows every visit by its stored number.
    QStringList chaves;
    // The expected keys are read in order of start, so the service's list must have that order
    // too, with no negative key left in it.
    auto r = conexao().consultar(
        QStringLiteral("SELECT COD_VISITA FROM Visitas WHERE COD_VISITANTE = ? ORDER BY "
                       "VALIDADE_INICIO"),
        { v });
    for (r.primeiro(); !r.eof(); r.proximo())
        chaves << ColecaoVisitas::Chave(r.valor(0).toInt());
    EXPECT_EQ(s.Visitante().Visitas().Chaves(), chaves);
}

// Adds, changes and removals of visits in any order before one save: every
// new visit keeps a number no other pending visit has, a visit has one
// pending entry (its last change, or its removal), and the save writes what
// the list shows. Steps: "+" adds a visit on the next day of March
// (08:00-09:00), "~k" changes the k-th added (its first change to
// 10:00-11:00 of its day, the next to 11:00-12:00 ...), "-k" removes it; "~s"
// and "-s" change (first to 14:00-15:00, then 15:00-16:00 ...) and remove the
// stored visit of the 20th (10:00-11:00); "+@" and "+#" add a visit on the
// 20th at 10:00-11:00 (the stored visit's period) and at 14:00-15:00 (its
// first change's). A step after "!" must be refused, with a reason (an
// overlap for an add), and change nothing.
TEST_P(CadastroVisitantes, AnyOrderOfAddsChangesAndRemovalsKeepsEveryVisitApart)
{
    // In "+ + -1 +" the adds get -1 and -2, the first is removed, and the next add gets -3 instead
    // of using -1 again. That leaves -2VA and -3VA pending, and the save writes the 2nd and 3rd
    // beside the stored 20th.
    const struct
    {
        // Overlaps are judged by the pending state. "-s +@" passes as the removal frees 10:00,
        // while "~s !+#" fails because the change has taken 14:00. In "~s ~s !+#" the visit has
        // moved to 15:00-16:00, and an add ending at 15:00 still touches it.
        const char *passos;
        // The stored visit's number differs from case to case, so the table can only mark its
        // place with "s".
        std::vector<const char *> chaves; // pending, in order; "s" the stored visit's
        std::vector<const char *> gravadas; // stored after the save, by start
    } casos[] = {
        { "+ + -1 +", { "-2VA", "-3VA" }, { "02 08:00", "03 08:00", "20 10:00" } },
        { "+ -1 +", { "-2VA" }, { "02 08:00", "20 10:00" } },
        { "+ + -2 +", { "-1VA", "-3VA" }, { "01 08:00", "03 08:00", "20 10:00" } },
        { "+ + -1 -2 + +", { "-3VA", "-4VA" }, { "03 08:00", "04 08:00", "20 10:00" } },
        { "+ ~1 -1 +", { "-2VA" }, { "02 08:00", "20 10:00" } },
        { "+ + + -2 ~3 +", { "-1VA", "-3VA", "-4VA" },
            { "01 08:00", "03 10:00", "04 08:00", "20 10:00" } },
        { "~s + -1 +", { "s", "-2VA" }, { "02 08:00", "20 14:00" } },
        { "-s + + -2 +", { "s", "-1VA", "-3VA" }, { "01 08:00", "03 08:00" } },
        { "+ -s -1 + ~2", { "s", "-2VA" }, { "02 10:00" } },
        { "~s ~s", { "s" }, { "20 15:00" } },
        { "~s -s", { "s" }, {} },
        { "~s ~s ~s", { "s" }, { "20 16:00" } },
        { "~s ~s -s", { "s" }, {} },
        { "~s -s +", { "s", "-1VA" }, { "01 08:00" } },
        { "+ ~s ~1 ~s -1", { "s" }, { "20 15:00" } },
        { "~s + ~s ~1 -s", { "s", "-1VA" }, { "01 10:00" } },
        { "+ ~1", { "-1VA" }, { "01 10:00", "20 10:00" } },
        { "+ ~1 ~1", { "-1VA" }, { "01 11:00", "20 10:00" } },
        { "+ -1", {}, { "20 10:00" } },
        { "+ ~1 ~1 -1 + ~2", { "-2VA" }, { "02 10:00", "20 10:00" } },
        { "-s !~s", { "s" }, {} },
        { "-s !-s +", { "s", "-1VA" }, { "01 08:00" } },
        { "~s -s !~s !-s", { "s" }, {} },
        { "+ -1 !~1 !-1 +", { "-2VA" }, { "02 08:00", "20 10:00" } },
        { "!+@", {}, { "20 10:00" } },
        { "-s +@", { "s", "-1VA" }, { "20 10:00" } },
        { "~s +@", { "s", "-1VA" }, { "20 10:00", "20 14:00" } },
        { "~s !+# -s +#", { "s", "-1VA" }, { "20 14:00" } },
        { "~s ~s ~s +#", { "s", "-1VA" }, { "20 14:00", "20 16:00" } },
        { "~s ~s !+#", { "s" }, { "20 15:00" } },
    };
    int caso = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.passos);
        // Each case gets a visitor of its own, since visits saved by earlier cases stay in the
        // database. Those share Bruno and often the same hours, yet do not clash, as they belong
        // to other visitors.
        const qint32 v = visitanteGravado(QStringLiteral("Eva %1").arg(++caso));
        visita(v, QDateTime(QDate(2026, 3, 20), QTime(10, 0)),
            QDateTime(QDate(2026, 3, 20), QTime(11, 0)));
        const qint32 guardada
            = valor(QStringLiteral("SELECT MAX(COD_VISITA) FROM Visitas")).toInt();
        CCadastroVisitantes &s = servico();
        ASSERT_TRUE(s.Procurar(QString::number(v), CCadastroVisitantes::CampoCodigo,
            CCadastroVisitantes::CampoCodigo, true, false))
            << erroDe(s).toStdString();
        // Builds a visit of one hour in March 2026: periodo(3, 8) runs from 03/03/2026 08:00 to
        // 09:00. The lambda captures only the visitor's code, so the visited person is left at 0
        // and each caller must set him.
        auto periodo = [v](int dia, int hora) {
            const QString d = QStringLiteral("%1/03/2026 ").arg(dia, 2, 10, QLatin1Char('0'));
            return novaVisita(d + QStringLiteral("%1:00").arg(hora, 2, 10, QLatin1Char('0')),
                d + QStringLiteral("%1:00").arg(hora + 1, 2, 10, QLatin1Char('0')), 0, v);
        };
        // Holds the numbers in order of adding, and a removal does not take its number out. The
        // k-th added visit is thus at k - 1 throughout, even for a step that aims at a removed
        // one.
        QList<qint32> numeros;
        QHash<qint32, int> mudancas; // changes so far, by visit number
        for (QString passo : QString::fromLatin1(c.passos).split(QLatin1Char(' '))) {
            const bool recusado = passo.startsWith(QLatin1Char('!'));
            if (recusado) {
                passo.remove(0, 1);
                // Taken before the attempt, since a refused step must leave the same keys in the
                // same order.
                const QStringList antes = s.Visitante().VisitasAlterar().Chaves();
                if (passo.at(0) == QLatin1Char('+')) {
                    qint32 numero = 0;
                    auto nova = periodo(20, passo.at(1) == QLatin1Char('@') ? 10 : 14);
                    nova->CodigoVisitado(bruno);
                    EXPECT_EQ(s.InserirVisita(nova, numero), RV::VisitaSobreposta)
                        << passo.toStdString();
                    EXPECT_EQ(s.Visitante().VisitasAlterar().Chaves(), antes)
                        << passo.toStdString();
                    continue;
                }
                const qint32 alvo = passo.mid(1) == QLatin1String("s")
                    ? guardada
                    : numeros.at(passo.mid(1).toInt() - 1);
                if (passo.at(0) == QLatin1Char('~')) {
                    // The hour from 18:00 on the 20th is free in all the cases, so an overlap
                    // cannot be the cause of the refusal. It has to come from the visit being
                    // removed already.
                    auto alterada = periodo(20, 18);
                    alterada->CodigoVisitado(bruno);
                    alterada->CodigoVisita(alvo);
                    EXPECT_EQ(s.AlterarVisita(alterada), RV::ErroNaVisita) << passo.toStdString();
                } else {
                    EXPECT_FALSE(s.PrepararRemoverVisita(alvo)) << passo.toStdString();
                }
                qint32 erro = 0;
                QString motivo;
                s.RetornarUltimoErro(erro, motivo);
                EXPECT_FALSE(motivo.isEmpty())
                    << passo.toStdString() << ": refused without a reason";
                EXPECT_EQ(s.Visitante().VisitasAlterar().Chaves(), antes) << passo.toStdString();
                continue;
            }
            const QChar op = passo.at(0);
            const bool guardadaAlvo = passo.mid(1) == QLatin1String("s");
            // For a bare "+", "+@" or "+#" the conversion finds no number and gives 0, and k is
            // not used there.
            const int k = guardadaAlvo ? 0 : passo.mid(1).toInt();
            if (op == QLatin1Char('+')) {
                qint32 numero = 0;
                // The day follows the count of all adds so far, removed ones included: the third
                // plain add falls on the 3rd whatever happened to the first two.
                auto nova = passo.size() == 1         ? periodo(int(numeros.size()) + 1, 8)
                    : passo.at(1) == QLatin1Char('@') ? periodo(20, 10)
                                                      : periodo(20, 14);
                nova->CodigoVisitado(bruno);
                ASSERT_EQ(s.InserirVisita(nova, numero), RV::VisitaAceita)
                    << passo.toStdString() << ": " << erroDe(s).toStdString();
                EXPECT_LT(numero, 0);
                // Removed visits are still in numeros, so this also catches a number given out a
                // second time after a removal.
                EXPECT_FALSE(numeros.contains(numero)) << numero;
                numeros << numero;
            } else if (op == QLatin1Char('~')) {
                const qint32 alvo = guardadaAlvo ? guardada : numeros.at(k - 1);
                // A visit not seen before starts at 0, and the increment comes after the read. The
                // first change of the stored visit therefore starts at 14:00 and the second at
                // 15:00, while added visits start from 10:00.
                const int vez = mudancas[alvo]++;
                auto alterada = guardadaAlvo ? periodo(20, 14 + vez) : periodo(k, 10 + vez);
                alterada->CodigoVisitado(bruno);
                alterada->CodigoVisita(alvo);
                ASSERT_EQ(s.AlterarVisita(alterada), RV::VisitaAceita)
                    << passo.toStdString() << ": " << erroDe(s).toStdString();
            } else {
                ASSERT_TRUE(s.PrepararRemoverVisita(guardadaAlvo ? guardada : numeros.at(k - 1)))
                    << passo.toStdString() << ": " << erroDe(s).toStdString();
            }
        }
        QStringList chaves;
        for (const char *chave : c.chaves)
            chaves << (*chave == 's' ? ColecaoVisitas::Chave(guardada) : QLatin1String(chave));
        EXPECT_EQ(s.Visitante().VisitasAlterar().Chaves(), chaves);

        // These visitors were stored without a card, so the former card is empty as well.
        s.SalvaCartaoAnterior(QString());
        ASSERT_EQ(s.Salvar(false), R::Salvo) << erroDe(s).toStdString();
        QStringList gravadas;
        auto r = conexao().consultar(QStringLiteral("SELECT VALIDADE_INICIO FROM Visitas WHERE "
                                                    "COD_VISITANTE = ? ORDER BY VALIDADE_INICIO"),
            { v });
        // Day and time are enough to tell the visits apart, as they all fall in March 2026.
        for (r.primeiro(); !r.eof(); r.proximo())
            gravadas << r.valor(0).toDateTime().toString(QStringLiteral("dd HH:mm"));
        QStringList esperadas;
        for (const char *inicio : c.gravadas)
            esperadas << QLatin1String(inicio);
        EXPECT_EQ(gravadas, esperadas);
        // The service lists, after the save, what it wrote: the window
        // refills its grid from this list.
        QStringList listadas;
        for (const VisitaPtr &visita : s.Visitante().Visitas().Itens()) {
            // An unreadable start gives an empty result; its raw text is listed instead, so that
            // it shows up in the failure message.
            const auto inicio = CVisitas::LerDataHora(visita->Inicio());
            listadas << (inicio ? inicio->toString(QStringLiteral("dd HH:mm")) : visita->Inicio());
        }
        EXPECT_EQ(listadas, esperadas);
    }
}

// ---- save ----

TEST_P(CadastroVisitantes, ASaveWritesEverythingInOneTransactionAndNoticesAfter)
{
    // The first save is made to fail inside the database and the second repeats it from the same
    // record. This shows both that nothing is left half written and that the record can still be
    // saved.
    CCadastroVisitantes &s = servico();
    CVisitantes &v = s.Visitante();
    // The apostrophe would break an SQL statement put together by joining text.
    preencher(v, QStringLiteral("Joana D'Ávila"));
    v.Cartao(QStringLiteral("1200"));
    // A password of blanks must pass the checks and be stored as NULL, which is tested after the
    // second save.
    v.SenhaAcesso(QStringLiteral("  "));
    v.Observacao(QString(300, QLatin1Char('x'))); // longer than its column
    QImage foto(8, 8, QImage::Format_RGB32);
    foto.fill(Qt::darkCyan);
    ASSERT_TRUE(s.InserirFoto(foto));
    qint32 n = 0;
    for (int dia : { 12, 13 })
        ASSERT_EQ(s.InserirVisita(novaVisita(QStringLiteral("%1/03/2026 08:00").arg(dia),
                                      QStringLiteral("%1/03/2026 18:00").arg(dia), bruno),
                      n),
            RV::VisitaAceita);
    const qint64 pessoas = contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas"));

    // The text passes the service's checks and is refused only when written, so the result is the
    // general ErroAoSalvar and not one of the check codes.
    EXPECT_EQ(s.Salvar(true), R::ErroAoSalvar);
    // The code must return to -1: the person row was rolled back, and a retry that kept its number
    // would point at nobody.
    EXPECT_EQ(v.CodigoDaPessoa(), -1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas")), pessoas);
    // One card has a holder before the save. A count of 2 would mean that card 1200 stayed tied to
    // a visitor who was never stored.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE COD_PESSOA IS NOT NULL")), 1);
    EXPECT_EQ(v.VisitasAlterar().Contagem(), 2) << "a failed save keeps the pending visits";
    qint32 numero = 0;
    QString descricao;
    s.RetornarUltimoErro(numero, descricao);
    // The reason for the failure has to outlast the rollback, or the operator would get an error
    // with no cause.
    EXPECT_NE(numero, 0);
    EXPECT_FALSE(conexao().emTransacao());

    // Only the remark is corrected. Photo, card and both visits are not entered again and must
    // come from what the record kept.
    v.Observacao(QStringLiteral("Fornecedor"));
    ASSERT_EQ(s.Salvar(true), R::Salvo) << erroDe(s).toStdString();
    const qint32 codigo = v.CodigoDaPessoa();
    ASSERT_GT(codigo, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT Nome FROM Visitantes WHERE COD_PESSOA = ?"), { codigo })
                  .toString(),
        QStringLiteral("Joana D'Ávila"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitantes WHERE COD_PESSOA = ? AND "
                                    "SenhaAcesso IS NULL AND IDExportacao IS NULL"),
                  { codigo }),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ? AND "
                                    "PassouCartao = 0 AND COD_VISITADO = ?"),
                  { codigo, bruno }),
        2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE NUM_CARTAO = '1200' AND "
                                    "COD_PESSOA = ? AND DarBaixa = ?"),
                  { codigo, false }),
        1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Fotos WHERE COD_PESSOA = ?"), { codigo }), 1);
    EXPECT_EQ(v.VisitasAlterar().Contagem(), 0);

    // A change never writes PassouCartao; a removal takes the row and the
    // stored entry.
    exec(QStringLiteral("UPDATE Visitas SET PassouCartao = 1 WHERE COD_VISITANTE = ?"), { codigo });
    CCadastroVisitantes &e = servico();
    ASSERT_TRUE(e.Procurar(QString::number(codigo), CCadastroVisitantes::CampoCodigo,
        CCadastroVisitantes::CampoCodigo, true, false));
    // A copy of the list, because preparing a removal takes the visit out of the service's list
    // and would shift the positions used below.
    const QList<VisitaPtr> guardadas = e.Visitante().Visitas().Itens();
    ASSERT_EQ(guardadas.size(), 2);
    EXPECT_EQ(guardadas.at(0)->PassouCartao(), 1);
    auto alterada = novaVisita(
        QStringLiteral("12/03/2026 09:00"), QStringLiteral("12/03/2026 17:00"), bruno, codigo);
    alterada->CodigoVisita(guardadas.at(0)->CodigoVisita());
    ASSERT_EQ(e.AlterarVisita(alterada), RV::VisitaAceita);
    ASSERT_TRUE(e.PrepararRemoverVisita(guardadas.at(1)->CodigoVisita()));
    e.SalvaCartaoAnterior(QStringLiteral("1200"));
    ASSERT_EQ(e.Salvar(false), R::Salvo) << erroDe(e).toStdString();
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ?"), { codigo }),
        1);
    // The new start and the mark set directly in the table must be in the same row: the update has
    // to change the period without resetting PassouCartao.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITA = ? AND "
                                    "PassouCartao = 1 AND VALIDADE_INICIO = ?"),
                  { alterada->CodigoVisita(), QDateTime(QDate(2026, 3, 12), QTime(9, 0)) }),
        1);
    // After the save the removed visit is gone from the service's list too, without loading the
    // visitor again.
    EXPECT_EQ(e.Visitante().Visitas().Chaves(),
        QStringList { ColecaoVisitas::Chave(alterada->CodigoVisita()) });
    EXPECT_TRUE(roteiro->pedidos.isEmpty()) << "no templates, no notice";
}

TEST_P(CadastroVisitantes, ACardChangeTellsWhatHappensToTheFingerprintsAfterTheCommit)
{
    // The text has the marker |1, which is replaced here by the former card's number.
    const QString removido = modInternacional::CarregarTextoParametros(
        13757, { QStringLiteral("|1"), QStringLiteral("1200") });
    const QString alterado = modInternacional::CarregarTexto(13759);
    const QString enviado = modInternacional::CarregarTexto(13758) + QStringLiteral(": 5120.");
    // Notice and queue follow separate rules. Without templates the removals are still queued but
    // nothing is announced. Clearing the card announces a removal even where terminals take
    // visitors' templates, as there is no new card to send. Keeping the card does neither.
    const struct
    {
        const char *nome;
        bool envioAutomatico;
        const char *anterior, *novo;
        bool digitais;
        QString aviso; // empty: none
        int remocoes; // rows queued for the former card, one per family
    } casos[] = {
        { "changed card, terminals take visitors' templates", true, "1200", "5120", true, alterado,
            3 },
        { "changed card, no terminal takes them", false, "1200", "5120", true, removido, 3 },
        { "a first card", true, "", "5120", true, enviado, 0 },
        { "no templates", true, "1200", "5120", false, QString(), 3 },
        { "card cleared", true, "1200", "", true, removido, 3 },
        { "card kept", true, "1200", "1200", true, QString(), 0 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        esvaziarFilas();
        for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        // The visitor of the case before still holds one of these cards, and a card with a holder
        // is refused.
        exec(QStringLiteral(
            "UPDATE Cartoes SET COD_PESSOA = NULL WHERE NUM_CARTAO IN ('1200', '5120')"));
        exec(QStringLiteral("UPDATE Zarvos SET EnvioAutomaticoBioVisitante = ?"),
            { c.envioAutomatico });
        roteiro->pedidos.clear();
        roteiro->emTransacao.clear();
        // An empty former card gives a visitor who never had one, so there is nothing to remove
        // from the terminals.
        const qint32 p = visitanteGravado(QStringLiteral("Eva"), QLatin1String(c.anterior));
        if (c.digitais)
            digital(p, QLatin1String(c.anterior));
        CCadastroVisitantes &s = servico();
        ASSERT_TRUE(s.Procurar(QString::number(p), CCadastroVisitantes::CampoCodigo,
            CCadastroVisitantes::CampoCodigo, true, false));
        EXPECT_EQ(s.Visitante().Cartao(), QLatin1String(c.anterior));
        // Must be done before the next line overwrites the record's card, since the removals and
        // the notice concern the former one.
        s.SalvaCartaoAnterior(s.Visitante().Cartao());
        s.Visitante().Cartao(QLatin1String(c.novo));
        ASSERT_EQ(s.Salvar(false), R::Salvo) << erroDe(s).toStdString();
        EXPECT_EQ(roteiro->textos(), c.aviso.isEmpty() ? QStringList() : QStringList { c.aviso });
        // Expects one false for each recorded notice, meaning that no transaction was open when it
        // was shown. With no notice both lists are empty.
        EXPECT_EQ(roteiro->emTransacao, QList<bool>(roteiro->pedidos.size(), false))
            << "the notice comes after the commit";
        EXPECT_EQ(remocoes(QStringLiteral("1200")), c.remocoes);
        // The template tables keep the card with two zeros in front, so 5120 becomes 005120. A
        // cleared card has no such value to compare.
        if (c.digitais && *c.novo) {
            for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
                EXPECT_EQ(valor(QStringLiteral("SELECT Cartao FROM %1 WHERE COD_PESSOA = ?")
                                    .arg(QLatin1String(tabela)),
                              { p })
                              .toString(),
                    QString(QStringLiteral("00") + QLatin1String(c.novo)))
                    << tabela;
        }
        // Sent to the LC terminal too when the terminals take visitors'
        // templates.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamsterCama WHERE Usuario "
                                        "LIKE '%5120' AND Acao IS NULL")),
            c.aviso == alterado || c.aviso == enviado ? 1 : 0);
    }
}

// The question arises for a visitor who has templates and pending visits but no card. It must be
// put before anything is written, as a No has to leave even the name unchanged.
TEST_P(CadastroVisitantes, DecliningTheQuestionAboutVisitsWithoutACardWritesNothing)
{
    exec(QStringLiteral("UPDATE Zarvos SET EnvioAutomaticoBioVisitante = ?"), { true });
    const qint32 p = visitanteGravado(QStringLiteral("Eva"));
    digital(p, QString());
    CCadastroVisitantes &s = servico();
    ASSERT_TRUE(s.Procurar(QString::number(p), CCadastroVisitantes::CampoCodigo,
        CCadastroVisitantes::CampoCodigo, true, false));
    qint32 n = 0;
    for (int dia : { 12, 13 })
        ASSERT_EQ(s.InserirVisita(novaVisita(QStringLiteral("%1/03/2026 08:00").arg(dia),
                                      QStringLiteral("%1/03/2026 18:00").arg(dia), bruno, p),
                      n),
            RV::VisitaAceita);
    s.Visitante().Nome(QStringLiteral("Eva Nova"));
    // The script answers the question with No once; the later save then runs without a scripted
    // answer.
    roteiro->respostas = { modGlobal::vbNo };
    EXPECT_EQ(s.Salvar(false), R::VisitasSemCartaoRecusadas);
    EXPECT_EQ(roteiro->textos(), QStringList { modInternacional::CarregarTexto(13725) });
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitas")), 0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Nome FROM Visitantes WHERE COD_PESSOA = ?"), { p }).toString(),
        QStringLiteral("Eva"));

    roteiro->pedidos.clear();
    // The same service saves again without the visits being entered anew, so the refusal must have
    // left the queue and the new name in the record.
    EXPECT_EQ(s.Salvar(false), R::Salvo) << "Yes goes on";
    EXPECT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Visitas")), 2);
}

// ---- search ----

TEST_P(CadastroVisitantes, ListSearchesLoadTheBriefRecordSortedByName)
{
    // The visitors are stored in an order other than that of their names, so an unsorted result
    // would be noticed. Bruna must not match either search: her name lacks "ana" and her card 4000
    // lacks "12".
    const qint32 mariana = visitanteGravado(
        QStringLiteral("Mariana"), QString(), QStringLiteral("RG 2"), QStringLiteral("Acme"));
    const qint32 ana = visitanteGravado(
        QStringLiteral("Ana Lima"), QStringLiteral("5120"), QStringLiteral("RG 1"));
    const qint32 juliana = visitanteGravado(QStringLiteral("Juliana"), QStringLiteral("1200"));
    visitanteGravado(QStringLiteral("Bruna"), QStringLiteral("4000"));

    CCadastroVisitantes &s = servico();
    // The blanks around the text are dropped, case is ignored and the match may be anywhere in the
    // name: " ana " finds Ana Lima, Juliana and Mariana.
    ASSERT_TRUE(s.Procurar(QStringLiteral(" ana "), CCadastroVisitantes::CampoNome,
        CCadastroVisitantes::CampoNome, false, true))
        << erroDe(s).toStdString();
    QStringList achados;
    // The texts go in through a single call of arg, so a percent sign inside one of them would not
    // be taken for a place marker.
    for (const VisitantePtr &v : s.ItensEncontrados())
        achados << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(v->CodigoDaPessoa())
                       .arg(v->Nome(), v->Documento(), v->Empresa(), v->IDExportacao(), v->Cartao(),
                           v->Fone());
    // Builds the expected line in the same layout. The stored export id is 1000 plus the person's
    // code, and nothing follows the last bar because the telephone is not loaded.
    const auto linha
        = [](qint32 c, const char *nome, const char *doc, const char *empresa, const char *cartao) {
              return QStringLiteral("%1|%2|%3|%4|%5|%6|")
                  .arg(c)
                  .arg(QString::fromUtf8(nome), QLatin1String(doc), QLatin1String(empresa),
                      QString::number(1000 + c), QLatin1String(cartao));
          };
    EXPECT_EQ(achados,
        (QStringList { linha(ana, "Ana Lima", "RG 1", "", "5120"),
            linha(juliana, "Juliana", "", "", "1200"),
            linha(mariana, "Mariana", "RG 2", "Acme", "") }))
        << "the brief load leaves the telephone out";

    // Searches by part of the card but sorts by name: 5120 and 1200 both contain 12, and Ana Lima
    // comes first although her card would sort second.
    ASSERT_TRUE(s.Procurar(QStringLiteral("12"), CCadastroVisitantes::CampoCartao,
        CCadastroVisitantes::CampoNome, false, true));
    QStringList cartoes;
    for (const VisitantePtr &v : s.ItensEncontrados())
        cartoes << v->Nome() + QLatin1Char(':') + v->Cartao();
    EXPECT_EQ(
        cartoes, (QStringList { QStringLiteral("Ana Lima:5120"), QStringLiteral("Juliana:1200") }));

    // Blank text finds nothing, yet it is no error. The number starts at -1 so that the 0 must
    // really have been written by the service.
    for (const char *texto : { "", "   " }) {
        EXPECT_FALSE(s.Procurar(QLatin1String(texto), CCadastroVisitantes::CampoNome,
            CCadastroVisitantes::CampoNome, false, true));
        qint32 numero = -1;
        QString descricao;
        s.RetornarUltimoErro(numero, descricao);
        EXPECT_EQ(numero, 0);
    }
    EXPECT_FALSE(s.Procurar(QStringLiteral("Zé"), CCadastroVisitantes::CampoNome,
        CCadastroVisitantes::CampoNome, false, true));
    EXPECT_TRUE(roteiro->pedidos.isEmpty());
}

// Stores names from Lote 000 to Lote 499. The zeros in front make the order of the text the same
// as that of the numbers, so the last name listed is known beforehand.
TEST_P(CadastroVisitantes, AListStopsAtFiveHundredAndSaysSo)
{
    const QString aviso = modInternacional::CarregarTextoParametros(
        5206, { QStringLiteral("|1"), QStringLiteral("500") });
    {
        // One transaction spares 500 separate commits. It has to be confirmed before the searches,
        // as rows not committed would be undone.
        platform::database::Transacao t(conexao());
        for (int i = 0; i < 500; ++i)
            visitanteGravado(QStringLiteral("Lote %1").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(t.confirmar().ok());
    }
    // The notice is due as soon as the list is full: with exactly 500 matches nothing was left
    // out, and it is still shown. The 501st name sorts last and must not appear.
    for (int total : { 500, 501 }) {
        SCOPED_TRACE(total);
        if (total == 501)
            visitanteGravado(QStringLiteral("Lote 500"));
        roteiro->pedidos.clear();
        CCadastroVisitantes &s = servico();
        ASSERT_TRUE(s.Procurar(QStringLiteral("Lote"), CCadastroVisitantes::CampoNome,
            CCadastroVisitantes::CampoNome, false, true));
        ASSERT_EQ(s.ItensEncontrados().size(), 500);
        EXPECT_EQ(s.ItensEncontrados().last()->Nome(), QStringLiteral("Lote 499"));
        EXPECT_EQ(roteiro->textos(), QStringList { aviso });
    }
}

// ---- delete and card give-back ----

TEST_P(CadastroVisitantes, DeleteAndGiveBackFollowTheOperatorsLevel)
{
    const struct
    {
        qint32 nivel;
        // The two methods do not share their codes. Excluir gives 0 when it has deleted, while
        // DarBaixaCartao gives 1 when it has given the card back and 0 when it failed. In both, 2
        // is the refusal for the operator's level: at 4 both are refused, at 5 only the delete.
        qint32 excluir, darBaixa;
    } casos[] = { { 4, 2, 2 }, { 5, 2, 1 } };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nivel);
        esvaziarFilas();
        // Each case starts with the card free and not given back, whatever the case before did to
        // it.
        exec(QStringLiteral(
                 "UPDATE Cartoes SET COD_PESSOA = NULL, DarBaixa = ? WHERE NUM_CARTAO = '1200'"),
            { false });
        const qint32 p = visitanteGravado(QStringLiteral("Eva"), QStringLiteral("1200"));
        CCadastroVisitantes &s = servico(c.nivel);
        ASSERT_TRUE(s.Procurar(QString::number(p), CCadastroVisitantes::CampoCodigo,
            CCadastroVisitantes::CampoCodigo, true, false));
        EXPECT_EQ(s.Excluir(), c.excluir);
        EXPECT_EQ(
            contar(QStringLiteral("SELECT COUNT(*) FROM Visitantes WHERE COD_PESSOA = ?"), { p }),
            1);
        EXPECT_EQ(s.DarBaixaCartao(), c.darBaixa);
        // A card given back has no holder and carries the DarBaixa mark; both must be set in the
        // same row.
        EXPECT_EQ(
            contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE NUM_CARTAO = '1200' AND "
                                  "COD_PESSOA IS NULL AND DarBaixa = ?"),
                { true }),
            c.darBaixa == 1 ? 1 : 0);
        // The record loses its card only when the give-back went through; after a refusal it must
        // still show what the database holds.
        EXPECT_EQ(s.Visitante().Cartao(), c.darBaixa == 1 ? QString() : QStringLiteral("1200"));
        EXPECT_EQ(remocoes(QStringLiteral("1200")), c.darBaixa == 1 ? 3 : 0);
    }
}

TEST_P(CadastroVisitantes, DeletingAVisitorFreesHisCardAndTakesHisVisits)
{
    const qint32 p = visitanteGravado(QStringLiteral("Eva"), QStringLiteral("1200"));
    // A second visitor with a visit at the same hours shows that the delete goes by visitor and
    // not by period.
    const qint32 outro = visitanteGravado(QStringLiteral("Ivo"));
    visita(p, QDateTime(QDate(2026, 3, 10), QTime(10, 0)),
        QDateTime(QDate(2026, 3, 10), QTime(11, 0)));
    visita(outro, QDateTime(QDate(2026, 3, 10), QTime(10, 0)),
        QDateTime(QDate(2026, 3, 10), QTime(11, 0)));
    digital(p, QStringLiteral("1200"));
    CCadastroVisitantes &s = servico(3);
    ASSERT_TRUE(s.Procurar(QString::number(p), CCadastroVisitantes::CampoCodigo,
        CCadastroVisitantes::CampoCodigo, true, false));
    // Here 0 means success. Level 3 is enough to delete, unlike the 4 and 5 of the test before.
    ASSERT_EQ(s.Excluir(), 0) << erroDe(s).toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE NUM_CARTAO = '1200' AND "
                                    "COD_PESSOA IS NULL")),
        1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ?"), { p }), 0);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE COD_VISITANTE = ?"), { outro }),
        1);
    // The visitor has a row in Pessoas as well as in Visitantes, and leaving it would keep a
    // person with no register entry.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE COD_PESSOA = ?"), { p }), 0);
    for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" })
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_PESSOA = ?")
                             .arg(QLatin1String(tabela)),
                      { p }),
            0)
            << tabela;
    // One removal is queued for each family of terminals. The card number has to be known for
    // that, although the visitor is gone by then.
    EXPECT_EQ(remocoes(QStringLiteral("1200")), 3);
    // The service's record is emptied, so a save that follows cannot write to the deleted code.
    EXPECT_EQ(s.Visitante().CodigoDaPessoa(), -1);
}

TEST_P(CadastroVisitantes, AFailedGiveBackLeavesTheCardAndTheQueueAsTheyWere)
{
    const qint32 p = visitanteGravado(QStringLiteral("Eva"), QStringLiteral("1200"));
    CCadastroVisitantes &s = servico();
    // The visitor is loaded before the card changes hands, so the service goes on believing that
    // the card 1200 is Eva's.
    ASSERT_TRUE(s.Procurar(QString::number(p), CCadastroVisitantes::CampoCodigo,
        CCadastroVisitantes::CampoCodigo, true, false));
    // Another station gave the card to someone else meanwhile.
    const qint32 ivo = visitanteGravado(QStringLiteral("Ivo"));
    exec(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = ? WHERE NUM_CARTAO = '1200'"), { ivo });
    // The card is no longer this visitor's, so the give-back must fail with 0 and a reason. Going
    // by the card number alone, it would take the card from Ivo.
    EXPECT_EQ(s.DarBaixaCartao(), 0);
    qint32 numero = 0;
    QString descricao;
    s.RetornarUltimoErro(numero, descricao);
    EXPECT_NE(numero, 0);
    EXPECT_EQ(s.Visitante().Cartao(), QStringLiteral("1200"));
    // Removals and the card's release stand or fall together: a queued removal would take Ivo's
    // card out of the terminals while he still holds it.
    EXPECT_EQ(remocoes(QStringLiteral("1200")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE NUM_CARTAO = '1200' AND "
                                    "COD_PESSOA = ? AND DarBaixa = ?"),
                  { ivo, false }),
        1);
}

// A suite of TEST_P cases runs only once it is instantiated for its parameters, which here are the
// two engines. The plain TEST above needs no such line.
PORTARIS_AMBOS_MOTORES(CadastroVisitantes);

} // namespace
} // namespace teste
