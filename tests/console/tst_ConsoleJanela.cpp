// The main window as the polling engine's console, offscreen, on both
// engines: a scripted collection raises the engine's events and the tests
// read the lists, the Eventos rows, the access records, the tree and the
// trace file.

#include "../motor/ServidorSmtps.h"
#include "../terminal/AjusteConfiguracao.h"
#include "ColecaoRoteiro.h"
#include "JanelaNoBanco.h"
#include "PessoaOnlineTeste.h"

#include "comum/modGlobalTabelas.h"
#include "console/ArvoreZarvos.h"
#include "console/DumpZarvos.h"
#include "motor/CargaTabelas.h"
#include "motor/ConsoleComRegistro.h"
#include "motor/LinhaEvento.h"
#include <CDebug.h>
#include <EnviadorEmailAlarme.h>
#include <frmAutorizacao.h>
#include <frmDebug.h>
#include <frmMain.h>

#include <modInternacional.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <clocale>
#include <string>

namespace {

// Fixture of the window's tests. Terminals queued by adicionar move into the scripted collection
// when abrir builds the window, and a test goes on changing them through the references it kept.
// Events go in through motor or the window itself, and the results are read from the widgets, the
// database and the trace file.
class Console : public JanelaNoBanco
{
protected:
    void SetUp() override
    {
        JanelaNoBanco::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp, so it has to
        // be asked about again before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The numbers the tests below give their terminals, so that either one has its row.
        for (const quint8 n : { 3, 4 })
            inserirZarvo(n);
        local1 = inserirLocal(QStringLiteral("Recepção"), false);
        destino1 = inserirLocal(QStringLiteral("Escritórios"), false);
        local2 = inserirLocal(QStringLiteral("Pátio"), false);
        gravarTodos(true);
    }
    void TearDown() override
    {
        // The window was built on the base's context, so it has to be gone before the base takes
        // its environment down.
        janela.reset();
        JanelaNoBanco::TearDown();
    }

    // Every event type recorded, or none.
    void gravarTodos(bool todos)
    {
        // -1 has every bit set and 0 has none, so whichever bit belongs to a type, it is on or off
        // with the rest. The types are then loaded again into the context, so that its
        // TiposEventos follows the new mask.
        exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { todos ? -1 : 0 });
        ASSERT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
    }

    // Queues a terminal for the next abrir; one added after that call is not in the open window's
    // collection. The reference stays valid through both moves, because what moves is the
    // unique_ptr and not the CZarvo it owns.
    CZarvo &adicionar(quint8 numero, const QString &nome)
    {
        auto z = novo();
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
            conf.Numero = numero;
            conf.Nome = nome;
            conf.Leitor1Habilitado = true;
            conf.Leitor1Local = local1;
            conf.Leitor1NomeLocal = QStringLiteral("Recepção");
            conf.Leitor1AcessoA = destino1;
            conf.Leitor2Local = local2;
            conf.Leitor2NomeLocal = QStringLiteral("Pátio");
        });
        // pessoa files its person under the reader in use, so one is chosen here.
        z->Leitura().Leitor = 1;
        pendentes.push_back(std::move(z));
        return *pendentes.back();
    }

    // Terminal 4, "Portaria": door 1 at reader 1, with a sensor that reports.
    CZarvo &portaria()
    {
        CZarvo &z = adicionar(4, QStringLiteral("Portaria"));
        // The sensor's input and the reading's input type are the same 8. That ties a door event
        // to door 1, and Leitor1Porta ties door 1 to reader 1, whose location the alert row then
        // shows.
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Porta1Sensor = 8; });
        z.Leitura().tipoEntrada = 8;
        ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Leitor1Porta = 1; });
        return z;
    }

    // Terminal 3, whose door 1 opens at a location that asks for a
    // password: a release there needs an administrator's consent.
    CZarvo &portaComConsentimento()
    {
        CZarvo &porta = adicionar(3, QStringLiteral("Portaria"));
        ajustarConfiguracao(porta, [&](ConfiguracaoZarvo &conf) {
            conf.Leitor1Porta = 1;
            conf.Porta1Rele = 1;
            conf.Leitor1LocalSolicitarSenha = true;
        });
        return porta;
    }

    // The consent windows open. They have no parent: each stands on top of
    // every window.
    static QList<frmAutorizacao *> autorizacoesAbertas()
    {
        QList<frmAutorizacao *> r;
        // Having no parent, they cannot be found among the main window's children. A window that
        // waits for its deferred deletion is still in this list, which is why the tests deliver
        // those deletions before they count.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<frmAutorizacao *>(w))
                r.push_back(a);
        return r;
    }

    // Builds the window on the terminals queued so far and leaves the queue empty, so a test may
    // queue again and open another window.
    frmMain &abrir()
    {
        // A lambda that held the vector of unique_ptr itself could only be moved, and a
        // std::function accepts only callables that can be copied. The shared_ptr makes the
        // capture copyable.
        auto pendentesAgora
            = std::make_shared<std::vector<std::unique_ptr<CZarvo>>>(std::move(pendentes));
        ambiente->contexto->FabricaColecao = [this, pendentesAgora](IConsoleZarvos &) {
            auto c = std::make_unique<ColecaoRoteiro>();
            // The terminals leave on the first call: a second collection made by the same factory
            // would have none.
            c->zarvos = std::move(*pendentesAgora);
            colecao = c.get();
            return std::unique_ptr<IColecaoZarvos>(std::move(c));
        };
        janela = std::make_unique<frmMain>(*ambiente->contexto);
        return *janela;
    }
    // The window told of the engine's events as the engine tells it: what an
    // event stores is stored by the one writer first.
    IConsoleZarvos &motor(frmMain &j)
    {
        // Every call replaces the wrapper of the call before, so the returned reference is good
        // only until the next call. The tests use it within one statement.
        pelaEscrita = std::make_unique<ConsoleComRegistro>(ambiente->contexto->Gravador(), j);
        return *pelaEscrita;
    }

    // Puts a person at the reader in use. The result is the same object the terminal holds, so a
    // test can go on changing it after the window is open. The fixed 1520 is the code the Bilhetes
    // queries look for.
    std::shared_ptr<PessoaOnlineTeste> pessoa(CZarvo &z, const QString &nome)
    {
        auto p = std::make_shared<PessoaOnlineTeste>();
        p->codPessoa = 1520;
        p->nome = nome;
        p->destino = qint16(destino1);
        p->destinoNome = QStringLiteral("Escritórios");
        p->origem = local1;
        p->origemNome = QStringLiteral("Recepção");
        // Taken once, here: moving the test's clock later does not change this person's ticket
        // time.
        p->dataHora = ambiente->relogio->dataHora;
        z.Leitura().Pessoa[z.Leitura().Leitor] = p;
        return p;
    }

    // QVariant keeps a NULL apart from a zero, which the tests of the location column depend on.
    struct Evento
    {
        QVariant tipo, local, observacao, zarvo;
    };
    std::vector<Evento> eventos()
    {
        std::vector<Evento> r;
        // In the order of Codigo, so that back() is the row stored last and the indexes follow the
        // order of the events.
        platform::database::Registros q = conexao().consultar(QStringLiteral(
            "SELECT Tipo, COD_LOCAL, Observacao, nZarvo FROM Eventos ORDER BY Codigo"));
        // Not an ASSERT: that one returns without a value, which a function with a result does not
        // allow.
        EXPECT_TRUE(q.ok());
        for (q.primeiro(); !q.eof(); q.proximo())
            r.push_back({ q.valor(0), q.valor(1), q.valor(2), q.valor(3) });
        return r;
    }
    static QString texto(qint32 id) { return modInternacional::CarregarTexto(id); }
    QByteArray debugFile() const
    {
        // A file that does not exist reads as empty, so a trace that never wrote and an empty file
        // look the same to the tests.
        QFile f(ambiente->home.filePath(QString::fromLatin1(RegistroDebug::kArquivo)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    qint32 local1 = 0, destino1 = 0, local2 = 0;
    std::vector<std::unique_ptr<CZarvo>> pendentes;
    ColecaoRoteiro *colecao = nullptr;
    // Held by pointer so that a test can destroy the window halfway and look at what is left.
    std::unique_ptr<frmMain> janela;
    std::unique_ptr<ConsoleComRegistro> pelaEscrita;
};

// Every event that only adds a row: its list, its type text and colour, and
// whether an Eventos row follows.
TEST_P(Console, EveryEngineEventGivesItsRowColourAndRecord)
{
    CZarvo &z = portaria();
    frmMain &j = abrir();
    pessoa(z, QStringLiteral("Ana"));
    struct Caso
    {
        EventosZarvo evento;
        // Both the index into the context's TiposEventos and the value stored in Eventos.Tipo.
        qint32 tipo;
        // True for the alert list, false for the event list; no event goes to both.
        bool alerta;
        bool registra;
    };
    // SetUp switched every recording bit on, so the cases marked as not recorded stay out of
    // Eventos whatever the mask says.
    const Caso casos[] = {
        { EventosZarvo::PassouCartao, 3, false, true },
        { EventosZarvo::AcessoLiberado, 4, false, true },
        { EventosZarvo::GirouCatraca, 15, false, true },
        { EventosZarvo::PortaAberta, 5, false, true },
        { EventosZarvo::PortaFechada, 6, false, true },
        { EventosZarvo::PortaNaoFoiAberta, 16, false, false },
        { EventosZarvo::PortaEsquecidaAberta, 1, true, true },
        { EventosZarvo::Arrombamento, 2, true, true },
        { EventosZarvo::ZarvosAbertos, 29, true, true },
        { EventosZarvo::ZarvosFechados, 30, true, true },
        { EventosZarvo::ZarvoPrincipalFechado, 31, true, true },
        { EventosZarvo::ZarvoPrincipalAberto, 32, true, true },
        { EventosZarvo::ZarvoAuxiliarFechado, 33, true, true },
        { EventosZarvo::ZarvoAuxiliarAberto, 34, true, true },
        { EventosZarvo::ModeloBioSemResposta, 35, false, false },
        { EventosZarvo::InicioColetaBilhetesOFF, 17, false, false },
        { EventosZarvo::FimColetaBilhetesOFF, 18, false, false },
        { EventosZarvo::NaoGirouCatraca, 20, false, false },
        { EventosZarvo::TipoBioInvalido, 25, false, false },
        { EventosZarvo::ModeloBioInvalido, 26, false, false },
        { EventosZarvo::teTipoBioInvalido16DigitosInferiorFW5, 27, false, false },
        { EventosZarvo::UrnaCheia, 28, false, false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "type " << c.tipo);
        // Neither the lists nor the table are emptied between cases, so each case is judged by the
        // difference it makes.
        const size_t antes = eventos().size();
        const int alertas = j.lstViewAlertas->topLevelItemCount();
        const int linhas = j.lstViewEventos->topLevelItemCount();
        motor(j).Evento(c.evento, z);
        QTreeWidget *lista = c.alerta ? j.lstViewAlertas : j.lstViewEventos;
        EXPECT_EQ(j.lstViewAlertas->topLevelItemCount(), alertas + (c.alerta ? 1 : 0));
        EXPECT_EQ(j.lstViewEventos->topLevelItemCount(), linhas + (c.alerta ? 0 : 1));
        const modGlobal::TipoEvento &d = ambiente->contexto->TiposEventos[size_t(c.tipo)];
        // New rows go in at the top: item 0 belongs to this case, and the last item is the oldest
        // one.
        QTreeWidgetItem *l = lista->topLevelItem(0);
        // Only the start is compared, since a row may add to the description, as a card pass with
        // a function key does.
        EXPECT_TRUE(l->text(0).startsWith(d.Descricao));
        const QColor cor = l->foreground(0).color();
        // Cor holds red in its lowest byte, then green, then blue, while qRgb puts red highest. A
        // Cor of 255 is therefore pure red: 255 & 0xFF gives 255, and the two shifted bytes give
        // 0.
        EXPECT_EQ(qRgb(cor.red(), cor.green(), cor.blue()),
            qRgb(d.Cor & 0xFF, (d.Cor >> 8) & 0xFF, (d.Cor >> 16) & 0xFF));
        // The event list has a user column that the alert list lacks, so the terminal's name
        // stands one column further right: 3 instead of 2.
        EXPECT_EQ(l->text(c.alerta ? 2 : 3), QStringLiteral("Portaria"));
        const auto e = eventos();
        // Has to stop the test: back() on an empty vector is undefined.
        ASSERT_EQ(e.size(), antes + (c.registra ? 1 : 0));
        if (c.registra) {
            EXPECT_EQ(e.back().tipo.toInt(), c.tipo);
            EXPECT_EQ(e.back().zarvo.toInt(), 4);
            EXPECT_LE(e.back().observacao.toString().size(), 50);
        }
    }
    // The cases included the invalid biometry events, and the window remembers having been told of
    // one.
    EXPECT_TRUE(j.ExisteTipoBioInvalido());
    // The door alert names reader 1's side: its sensor is door 1's.
    EXPECT_EQ(j.lstViewAlertas->topLevelItem(j.lstViewAlertas->topLevelItemCount() - 1)->text(1),
        QStringLiteral("Recepção"));
}

TEST_P(Console, AnEngineAlertIsListedWithItsTextAndNeverRecorded)
{
    CZarvo &z = adicionar(4, QStringLiteral("Portaria"));
    frmMain &j = abrir();
    // Counted after the window opened, so that rows from its start would not be taken for the
    // alert's.
    const size_t antes = eventos().size();
    const int linhas = j.lstViewEventos->topLevelItemCount();
    const QString aviso = QStringLiteral("Erro comunicando com o Zarvo 4!");
    j.AdicionaEvento(IConsoleZarvos::AlertaDoMotor, z, aviso);
    ASSERT_GE(j.lstViewAlertas->topLevelItemCount(), 1);
    QTreeWidgetItem *l = j.lstViewAlertas->topLevelItem(0);
    // The text is the caller's own, not a description taken from TiposEventos.
    EXPECT_EQ(l->text(0), aviso);
    EXPECT_EQ(l->text(2), QStringLiteral("Portaria"));
    EXPECT_FALSE(l->text(3).isEmpty());
    EXPECT_EQ(l->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(j.lstViewEventos->topLevelItemCount(), linhas);
    // Every type's recording is on here, so the missing row is the alert's own rule and not the
    // mask's doing.
    EXPECT_EQ(eventos().size(), antes);
}

TEST_P(Console, DenialsAreListedUnderTheirReason)
{
    CZarvo &z = adicionar(4, QStringLiteral("Portaria"));
    z.Leitura().tipoEntrada = 1;
    z.Leitura().setCartao(QStringLiteral("123456"));
    frmMain &j = abrir();
    // The order matters: 7 is raised while no person is at the reader, and Bruno, put there at 11,
    // stays for all the reasons after it.
    for (const qint32 motivo : { 7, 11, 12, 19, 21, 22 }) {
        SCOPED_TRACE(motivo);
        if (motivo == 11)
            pessoa(z, QStringLiteral("Bruno"));
        motor(j).AcessoNegado(motivo, z);
        QTreeWidgetItem *l = j.lstViewEventos->topLevelItem(0);
        EXPECT_EQ(l->text(0), ambiente->contexto->TiposEventos[size_t(motivo)].Descricao);
        const QString usuario = l->text(1);
        // 22 shows the card number although Bruno is at the reader by then, so it is the reason
        // that chooses the column's content and not just the lack of a person.
        if (motivo == 7 || motivo == 22) {
            EXPECT_EQ(usuario, z.Leitura().Cartao().texto());
        } else if (motivo != 19) {
            EXPECT_EQ(usuario, QStringLiteral("Bruno"));
        }
    }
    const auto e = eventos();
    // Six reasons less 19 leave five rows: 7, 11, 12, 21 and 22, in that order.
    ASSERT_EQ(e.size(), 5u); // 19 is never recorded
    EXPECT_EQ(e[0].observacao.toString(), texto(1229) + z.Leitura().Cartao().texto());
    EXPECT_EQ(e[1].observacao.toString(), QStringLiteral("Bruno"));
    // The location is local1, on the reader's side, and not destino1, which the denial kept the
    // person from reaching.
    EXPECT_EQ(e[1].local.toInt(), local1);
}

TEST_P(Console, ListsKeepTheNewest151Rows)
{
    CZarvo &z = adicionar(4, QStringLiteral("Portaria"));
    frmMain &j = abrir();
    // With the mask at 0 the 320 events below must leave Eventos empty, which is checked after the
    // loop.
    gravarTodos(false);
    for (int i = 0; i < 160; ++i) {
        // No person is at the reader, so the user column shows the card number, and a different
        // number in each round tells the rows apart.
        z.Leitura().setCartao(QString::number(1000 + i));
        motor(j).Evento(EventosZarvo::PassouCartao, z);
        motor(j).Evento(EventosZarvo::Arrombamento, z);
    }
    EXPECT_EQ(j.lstViewEventos->topLevelItemCount(), 151);
    EXPECT_EQ(j.lstViewAlertas->topLevelItemCount(), 151);
    // The cards run from 1000 to 1159. Of 160 rows 151 stay, so the nine oldest, 1000 to 1008, are
    // gone: 1159 is at the top and 1009 at the bottom.
    EXPECT_EQ(j.lstViewEventos->topLevelItem(0)->text(1), QStringLiteral("1159"));
    EXPECT_EQ(j.lstViewEventos->topLevelItem(150)->text(1), QStringLiteral("1009"));
    EXPECT_TRUE(eventos().empty());
    // "Limpa" empties its own list only.
    j.mnuLimpaEventos->trigger();
    EXPECT_EQ(j.lstViewEventos->topLevelItemCount(), 0);
    EXPECT_EQ(j.lstViewAlertas->topLevelItemCount(), 151);
}

TEST_P(Console, CardPassedWithAFunctionKeyNamesIt)
{
    CZarvo &z = adicionar(4, QStringLiteral("Portaria"));
    z.Leitura().tipoEntrada = 1;
    z.Portas().FuncaoAtivaATM = 3;
    // One way, so that input 1 gives reader 1's location without regard to the card's direction.
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.CatracaUnidirecional = true; });
    frmMain &j = abrir();
    motor(j).Evento(EventosZarvo::PassouCartao, z);
    EXPECT_EQ(
        j.lstViewEventos->topLevelItem(0)->text(0), QStringLiteral("Passou cartão - Função 3"));
    EXPECT_EQ(j.lstViewEventos->topLevelItem(0)->text(2), QStringLiteral("Recepção"));
    // At an input other than 1 to 3: no key, no Local, NULL location.
    z.Leitura().tipoEntrada = 8;
    // The function key is still 3: the suffix goes away because of the input type alone.
    motor(j).Evento(EventosZarvo::PassouCartao, z);
    EXPECT_EQ(j.lstViewEventos->topLevelItem(0)->text(0), QStringLiteral("Passou cartão"));
    EXPECT_TRUE(j.lstViewEventos->topLevelItem(0)->text(2).isEmpty());
    const auto e = eventos();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].local.toInt(), local1);
    // A pass without a location is stored as NULL and not as location 0.
    EXPECT_TRUE(e[1].local.isNull());
}

// Which bit of GravaEventos records which types.
TEST_P(Console, RecordingBitsSwitchTheirTypes)
{
    CZarvo &z = adicionar(4, QStringLiteral("Portaria"));
    frmMain &j = abrir();
    pessoa(z, QStringLiteral("Ana"));
    struct Caso
    {
        // The position in the mask, not the mask's value: 5 stands for 1 << 5, that is 32.
        int bit;
        // In the order the loop below raises them, since the rows are compared as a sequence.
        std::vector<qint32> gravados;
    };
    // A bit's number is not a type's number: bit 12 records types 9 and 23 but not 12, and bit 22
    // does not record type 22. The last two cases show bits that record none of the types tried.
    const Caso casos[]
        = { { 5, { 12, 22 } }, { 12, { 9, 23 } }, { 11, { 13, 36 } }, { 0, {} }, { 22, {} } };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.bit);
        // The rows of the previous case would otherwise be counted in this one.
        exec(QStringLiteral("DELETE FROM Eventos"));
        exec(QStringLiteral("UPDATE Configuracoes SET GravaEventos = ?"), { 1 << c.bit });
        ASSERT_TRUE(modGlobal::CarregarTiposEventos(*ambiente->contexto).ok);
        // Type 3 is raised in every case and expected in none: these five bits do not cover it.
        for (const qint32 tipo : { 9, 12, 13, 22, 23, 36, 3 })
            j.AdicionaEvento(tipo, z);
        std::vector<qint32> tipos;
        for (const Evento &e : eventos())
            tipos.push_back(e.tipo.toInt());
        EXPECT_EQ(tipos, c.gravados);
    }
}

TEST_P(Console, EventRowsKeepQuotesCutLongTextsAndStoreNoLocationAsNull)
{
    CZarvo &z = adicionar(4, QStringLiteral("Portaria"));
    frmMain &j = abrir();
    // The apostrophe would end a text literal if the name were pasted into the SQL.
    auto p = pessoa(z, QStringLiteral("Maria D'Ávila"));
    // Changes the person already at the terminal's reader, as p is the same object.
    p->destino = -2;
    motor(j).Evento(EventosZarvo::AcessoLiberado, z);
    p->destino = -1;
    motor(j).Evento(EventosZarvo::AcessoLiberado, z);
    // Goes to the alert list. In the event list the newest row is therefore the passage to -1, and
    // row 1 the passage to -2.
    motor(j).Evento(EventosZarvo::ZarvosFechados, z); // a 56-character text
    const auto e = eventos();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].observacao.toString(), QStringLiteral("Maria D'Ávila"));
    EXPECT_TRUE(e[0].local.isNull());
    EXPECT_TRUE(e[1].local.isNull());
    // The first 50 characters are stored, so 56 lose their last six; the list's text is not
    // limited by this.
    EXPECT_EQ(e[2].observacao.toString(), ambiente->contexto->TiposEventos[30].Descricao.left(50));
    // Destination -2 leaves the Local column unwritten.
    EXPECT_TRUE(j.lstViewEventos->topLevelItem(1)->text(2).isEmpty());
}

TEST_P(Console, StoredRecordsComeFromTheEngineEvents)
{
    CZarvo &z = adicionar(4, QStringLiteral("Portaria"));
    frmMain &j = abrir();
    pessoa(z, QStringLiteral("Ana"));
    // The passage is stored as type 10, while the denial is stored under the type handed over with
    // it, 13. Both belong to person 1520, so Ordem runs on from 1 to 2, although the person's own
    // ultimaOrdem stays at -1.
    motor(j).Evento(EventosZarvo::GravaBilhete, z);
    motor(j).GravaBilheteNegadoBloqueado(z, 13);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = 1520 AND "
                                   "Tipo = 10 AND Ordem = 1"))
                  .toInt(),
        1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = 1520 AND "
                                   "Tipo = 13 AND Ordem = 2"))
                  .toInt(),
        1);
}

// The alarm mail of a recorded passage, through the window's own handler:
// it reaches an implicit-TLS server addressed to the destination's
// recipients; a failed attempt, and a recipient list that cannot be read,
// each leave one trace line and no dialog; an attempt that ends after the
// window is gone calls nobody back.
TEST_P(Console, TheAlarmMailOfAPassageLeavesThroughTheWindow)
{
    CertificadoTeste certificado;
    ASSERT_TRUE(certificado.pronto()) << "openssl could not make the test certificate";
    ServidorSmtps servidor(certificado.tls());
    // Filed under destino1, where the person of this passage is going: recipients are found by the
    // destination and not by the reader's location.
    exec(QStringLiteral("INSERT INTO LocaisDeAcessoEmails (COD_LOCAL, Email) VALUES (?, ?)"),
        { destino1, QStringLiteral("seguranca@site.example") });
    EmailAlarme::Conta conta;
    conta.Ativo = true;
    conta.Servidor = QStringLiteral("127.0.0.1");
    conta.Porta = servidor.porta();
    conta.Usuario = QStringLiteral("alarme@portaris.example");
    conta.Senha = QStringLiteral("segredo-da-conta");
    // The certificate is made by the test itself, so the connection is accepted only while the
    // account names it as its authority. The second attempt fails for want of this.
    conta.ArquivoCA = certificado.arquivo();
    ambiente->contexto->DefinirContaEmailAlarme(conta);
    // Belongs to the context and not to the window, so it can still be asked after the window is
    // destroyed at the end.
    EnviadorEmailAlarme &enviador = ambiente->contexto->EnviadorAlarme();

    CZarvo &z = adicionar(4, QStringLiteral("Portaria"));
    frmMain &j = abrir();
    // The failures below are looked for in the trace file, so the trace has to be on before the
    // first of them.
    j.miDebug->trigger();
    ASSERT_NE(j.PortarisDebug(), nullptr);
    pessoa(z, QStringLiteral("Ana"));
    // The time the mail must state: 7 March 2024 becomes 07/03/2024, day first.
    z.Leitura().DataHoraEvento = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9));
    motor(j).Evento(EventosZarvo::GravaBilhete, z);
    motor(j).Evento(EventosZarvo::EnviarEmail, z);
    // Both conditions are needed: the server can have the whole message before the sender has
    // finished with its attempt.
    ASSERT_TRUE(
        esperarEmail([&] { return !servidor.mensagens.isEmpty() && enviador.Pendentes() == 0; }));
    EXPECT_TRUE(servidor.comandos.contains("RCPT TO:<seguranca@site.example>"));
    const QByteArray &dados = servidor.mensagens[0];
    // The headers end at the first empty line, and the 4 skips its two line ends. What follows is
    // Base64, whose line breaks the decoder ignores.
    const QString corpo
        = QString::fromUtf8(QByteArray::fromBase64(dados.mid(dados.indexOf("\r\n\r\n") + 4)));
    EXPECT_TRUE(corpo.contains(QStringLiteral("Data/Hora: 07/03/2024 14:05:09\r\n"
                                              "Local: Escritórios\r\nPessoa: Ana\r\n")))
        << corpo.toStdString();

    // A server nothing vouches for: the mail is not sent.
    conta.ArquivoCA.clear();
    ambiente->contexto->DefinirContaEmailAlarme(conta);
    motor(j).Evento(EventosZarvo::EnviarEmail, z);
    ASSERT_TRUE(esperarEmail([&] { return enviador.Pendentes() == 0; }));
    // Delivers whatever the finished attempt has posted while the trace is still open to take its
    // line.
    QCoreApplication::sendPostedEvents();
    // The recipients cannot be read.
    exec(QStringLiteral("ALTER TABLE LocaisDeAcessoEmails RENAME TO LocaisDeAcessoEmailsFora"));
    motor(j).Evento(EventosZarvo::EnviarEmail, z);
    // Renamed back at once, since the last attempt needs the recipients. The read has to fail
    // inside the Evento call above: made any later, it would find the table again.
    exec(QStringLiteral("ALTER TABLE LocaisDeAcessoEmailsFora RENAME TO LocaisDeAcessoEmails"));
    // Ends the trace before its file is read.
    j.miDebug->trigger();
    const QStringList linhas
        = QString::fromUtf8(debugFile()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(linhas
                  .filter(QStringLiteral("E-mail de alarme não enviado para "
                                         "seguranca@site.example: "))
                  .size(),
        1)
        << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linhas
                  .filter(QStringLiteral("Alarm e-mail: the recipients of the passage at "
                                         "terminal 4 could not be read: "))
                  .size(),
        1)
        << linhas.join(QLatin1Char('\n')).toStdString();
    // The account's password starts with this word, so no part of the trace may carry it.
    EXPECT_TRUE(linhas.filter(QStringLiteral("segredo")).isEmpty());
    // Still the one message of the first attempt: neither failure brought a second one to the
    // server.
    EXPECT_EQ(servidor.mensagens.size(), 1);
    EXPECT_TRUE(ambiente->caixa->pedidos.empty());

    // An attempt still under way when the window goes.
    ServidorMudo mudo;
    conta.Porta = mudo.porta();
    ambiente->contexto->DefinirContaEmailAlarme(conta);
    motor(j).Evento(EventosZarvo::EnviarEmail, z);
    // Proves that the attempt has reached the server and is under way before the window is
    // destroyed.
    ASSERT_TRUE(esperarEmail([&] { return mudo.conexoes() == 1; }));
    // The order is the point of this part: the window goes first, and only then does the server
    // hang up, so the attempt ends with no window to report to.
    janela.reset();
    mudo.desligar();
    ASSERT_TRUE(esperarEmail([&] { return enviador.Pendentes() == 0; }));
    // A call posted to the destroyed window would run here and fail the test.
    QCoreApplication::sendPostedEvents();
}

// Alarm recipients without an alarm account: nothing can be sent, and the
// installer is told so, with the command that sets the account, once at
// start (the log and the debug file) and in the debug window when it opens.
TEST_P(Console, AlarmRecipientsWithoutAnAccountAreReportedAtStart)
{
    // Named by its path beside the program: the station's PATH has no tool.
    const QString comando
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("portaris-db"))
        + QStringLiteral(" alarm-mail --server");
    // Looks only for the command, so the wording around it can change. The file ends its lines
    // with CR LF, while the debug window's text, counted further down, has plain LF.
    const auto linhasComAviso = [&](const QString &texto) {
        return texto.split(QStringLiteral("\r\n")).filter(comando).size();
    };
    EmailAlarme::Conta conta;
    conta.Ativo = true;
    conta.Servidor = QStringLiteral("smtp.site.example");
    conta.Usuario = QStringLiteral("alarme@site.example");
    struct Caso
    {
        const char *nome;
        bool destinatarios;
        bool comConta;
        int avisos;
    };
    const Caso casos[] = {
        { "neither recipients nor account", false, false, 0 },
        { "recipients, no account", true, false, 1 },
        { "recipients and an account", true, true, 0 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM LocaisDeAcessoEmails"));
        if (c.destinatarios)
            exec(
                QStringLiteral("INSERT INTO LocaisDeAcessoEmails (COD_LOCAL, Email) VALUES (?, ?)"),
                { destino1, QStringLiteral("seguranca@site.example") });
        // A default Conta counts as having no account.
        ambiente->contexto->DefinirContaEmailAlarme(c.comConta ? conta : EmailAlarme::Conta());
        // The notice of the case before would otherwise still be in the file and be counted again.
        QFile::remove(ambiente->home.filePath(QString::fromLatin1(RegistroDebug::kArquivo)));
        // Queued anew in each case, because abrir moved the previous terminal into the previous
        // window.
        adicionar(4, QStringLiteral("Portaria"));
        frmMain &j = abrir();
        // Read before the trace is switched on: the notice of the start reaches the file without
        // it.
        EXPECT_EQ(linhasComAviso(QString::fromUtf8(debugFile())), c.avisos);
        j.miDebug->trigger();
        ASSERT_NE(j.PortarisDebug(), nullptr);
        const QString janelaDebug = j.PortarisDebug()->janela()->txtDebug()->toPlainText();
        EXPECT_EQ(janelaDebug.split(QLatin1Char('\n')).filter(comando).size(), c.avisos)
            << janelaDebug.toStdString();
        j.miDebug->trigger();
        // abrir builds the new window before it lets go of the old one, so without this two
        // windows would exist side by side for a moment.
        janela.reset();
    }
}

// The Data/Hora column as a Brazilian and an American station show it: the
// short numeric date and the time to the second, in both lists; a station
// without a locale shows the date in numbers too.
TEST_P(Console, ListTimesCarryTheSecondsInTheStationsLocale)
{
    struct Caso
    {
        const char *locale;
        const char *texto;
    };
    // The date and hour are chosen so that formats cannot be confused: 14 cannot be a month, and
    // 14 hours reads as 2 PM on a twelve-hour clock. The station without a locale is expected to
    // show the Brazilian form.
    const Caso casos[] = {
        { "pt_BR.UTF-8", "14/12/2026 14:05:09" },
        { "en_US.UTF-8", "12/14/26 2:05:09 PM" },
        { "C", "14/12/2026 14:05:09" },
    };
    // A QLocale made without arguments is the current default, kept here to be put back after each
    // case.
    const QLocale antes;
    QStringList ausentes;
    CZarvo &z = portaria();
    frmMain &j = abrir();
    pessoa(z, QStringLiteral("Ana"));
    // The rows take their time from the test's clock, so moving it sets what both lists must show.
    ambiente->relogio->dataHora = QDateTime(QDate(2026, 12, 14), QTime(14, 5, 9));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.locale);
        // The station's own locale must exist for the case to mean anything.
        const std::string sistema = std::setlocale(LC_ALL, nullptr);
        // A trial only: a null result means the locale is not installed, and the next line
        // restores the process's own either way.
        const bool instalado = std::setlocale(LC_ALL, c.locale) != nullptr;
        std::setlocale(LC_ALL, sistema.c_str());
        if (!instalado) {
            // Noted and passed over, so that the locales that are installed still get tested.
            ausentes << QString::fromLatin1(c.locale);
            continue;
        }
        // The part before the dot: pt_BR.UTF-8 gives pt_BR, and C, having no dot, stays as it is.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale).section(QLatin1Char('.'), 0, 0)));
        // One event for each list: the card pass goes to the events, the door left open to the
        // alerts.
        motor(j).Evento(EventosZarvo::PassouCartao, z);
        motor(j).Evento(EventosZarvo::PortaEsquecidaAberta, z);
        QLocale::setDefault(antes);
        const auto coluna = [](QTreeWidget *lista, int n) {
            // Some versions of the locale data put a narrow no-break space, U+202F, before AM and
            // PM. It is turned into a plain space so that the expected text holds with either.
            return lista->topLevelItem(0)->text(n).replace(QChar(0x202F), QLatin1Char(' '));
        };
        EXPECT_EQ(coluna(j.lstViewEventos, 4), QString::fromLatin1(c.texto));
        EXPECT_EQ(coluna(j.lstViewAlertas, 3), QString::fromLatin1(c.texto));
    }
    // Comes last, after the installed locales have been checked, so that a missing one shows as a
    // skip and not as a pass.
    if (!ausentes.isEmpty())
        GTEST_SKIP() << "not installed on this machine, so not tested: the locales "
                     << ausentes.join(QStringLiteral(", ")).toStdString()
                     << " (locale-gen them, with the locales package)";
}

TEST_P(Console, StatusLineHidesItselfOnlyWhenAsked)
{
    adicionar(4, QStringLiteral("Portaria"));
    frmMain &j = abrir();
    EXPECT_TRUE(j.fraStatus->isHidden());
    j.SetaStatus(QStringLiteral("Atualizando"), false);
    EXPECT_FALSE(j.fraStatus->isHidden());
    EXPECT_EQ(j.lblStatus->text(), QStringLiteral("Atualizando"));
    // Without the request to hide, no timer runs and the text stays until something else changes
    // it.
    EXPECT_FALSE(j.tmrStatus->isActive());
    j.SetaStatus(QStringLiteral("Pronto"), true);
    EXPECT_TRUE(j.tmrStatus->isActive());
    // In milliseconds. The test checks that the timer is set and does not wait for the line to
    // disappear.
    EXPECT_EQ(j.tmrStatus->interval(), 5000);
}

TEST_P(Console, TreeShowsTerminalsAndSwitchesTheirPictures)
{
    CZarvo &porta = adicionar(3, QStringLiteral("Portaria"));
    // The doors are crossed on purpose, reader 1 opening door 2 and reader 2 door 1, so that a
    // mix-up of reader and door cannot go unnoticed.
    ajustarConfiguracao(porta, [&](ConfiguracaoZarvo &conf) {
        conf.Leitor1Porta = 2;
        conf.Leitor2Porta = 1;
        conf.Porta1Rele = 1;
        conf.Porta2Rele = 2;
    });
    // Same description: the number keeps the nodes apart.
    CZarvo &catraca = adicionar(4, QStringLiteral("Portaria"));
    ajustarConfiguracao(catraca, [&](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
    frmMain &j = abrir();
    ASSERT_EQ(j.tvwZarvos->topLevelItemCount(), 2);
    QTreeWidgetItem *no = j.tvwZarvos->topLevelItem(0);
    ASSERT_EQ(no->childCount(), 2);
    EXPECT_EQ(no->child(0)->text(0), QStringLiteral("Abrir a porta do leitor 1"));
    // The text names the reader while the tag holds the door: reader 1 carries 2 here, and reader
    // 2 carries 1.
    EXPECT_EQ(no->child(0)->data(0, frmMain::PapelTag).toInt(), 2);
    EXPECT_EQ(no->child(1)->text(0), QStringLiteral("Abrir a porta do leitor 2"));
    EXPECT_EQ(no->child(1)->data(0, frmMain::PapelTag).toInt(), 1);
    QTreeWidgetItem *no2 = j.tvwZarvos->topLevelItem(1);
    // Not the terminal's number, which is 4: the value matches its second place in the tree.
    EXPECT_EQ(no2->data(0, frmMain::PapelTag).toInt(), 2);
    // The X marks a terminal that has not answered, which is how each one starts.
    EXPECT_EQ(no2->data(0, frmMain::PapelFigura).toString(), QStringLiteral("CatracaNormalX"));
    // Answers and silences switch the picture, never twice.
    motor(j).Evento(EventosZarvo::ZarvoRespondeu, catraca);
    EXPECT_EQ(no2->data(0, frmMain::PapelFigura).toString(), QStringLiteral("CatracaNormal"));
    motor(j).Evento(EventosZarvo::ZarvoRespondeu, catraca);
    EXPECT_EQ(no2->data(0, frmMain::PapelFigura).toString(), QStringLiteral("CatracaNormal"));
    // Silence twice over must add a single X, just as the second answer above had no second X to
    // remove.
    motor(j).Evento(EventosZarvo::ZarvoNaoRespondeu, catraca);
    motor(j).Evento(EventosZarvo::ZarvoNaoRespondeu, catraca);
    EXPECT_EQ(no2->data(0, frmMain::PapelFigura).toString(), QStringLiteral("CatracaNormalX"));
    // Terminal 3 has had no event, so the answers of terminal 4 must leave its picture alone.
    EXPECT_EQ(no->data(0, frmMain::PapelFigura).toString(), QStringLiteral("ZarvoX"));
    // An operator below the administrator without the policy's switch sees
    // terminals only.
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET OperadorLiberaPorta = ?"), { false });
    ambiente->contexto->OperadorLogado.NivelDeAcesso = 2;
    // Fills the tree again, so the item pointers taken before are not used past this point; the
    // items are fetched anew.
    j.PreencheTreeViewPorta();
    ASSERT_EQ(j.tvwZarvos->topLevelItemCount(), 2);
    EXPECT_EQ(j.tvwZarvos->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(j.tvwZarvos->topLevelItem(1)->childCount(), 0);
}

// A door whose location asks for a password is released only through the
// consent window: the click opens it, a second click meanwhile opens no
// other, and Cancel releases nothing and lets the next click ask again.
TEST_P(Console, AReleaseThatNeedsConsentWaitsForTheAuthorizationWindow)
{
    CZarvo &porta = portaComConsentimento();
    frmMain &j = abrir();
    ASSERT_EQ(j.tvwZarvos->topLevelItemCount(), 1);
    ASSERT_GE(j.tvwZarvos->topLevelItem(0)->childCount(), 1);
    QTreeWidgetItem *no = j.tvwZarvos->topLevelItem(0)->child(0);
    // Taken before the click, to show later that the cancelled release left the terminal's state
    // alone.
    const auto estadoAntes = porta.EstadoAtual();
    const auto abertas = &autorizacoesAbertas;

    // Calls the click's handler directly, without a mouse event.
    j.tvwZarvos_NodeClick(no);
    QList<frmAutorizacao *> janelas = abertas();
    ASSERT_EQ(janelas.size(), 1);
    EXPECT_EQ(janelas.first()->Modo(), 1);
    // Stays set while the question is open; it has to fall again on Cancel, or the next click
    // could not ask.
    EXPECT_TRUE(j.PedindoAutorizacao);
    j.tvwZarvos_NodeClick(no);
    EXPECT_EQ(abertas().size(), 1);

    janelas.first()->cmdCancelar_Click();
    EXPECT_FALSE(j.PedindoAutorizacao);
    // The cancelled window is deleted through a deferred event, and no event loop runs here to
    // deliver it. Naming the event type has it delivered now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(abertas().isEmpty());
    EXPECT_EQ(porta.EstadoAtual(), estadoAntes);
    EXPECT_TRUE(eventos().empty());

    // Only the asking is tried again; the consent is not given in this test.
    j.tvwZarvos_NodeClick(no);
    janelas = abertas();
    ASSERT_EQ(janelas.size(), 1);
    // The window outlives the main window: the next test in this process
    // must not find it.
    janelas.first()->cmdCancelar_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(abertas().isEmpty());
}

// The consent window stands above every window, without a parent: a
// release still waiting for consent goes with the main window that would
// run it, so that no window of a closed console is left asking.
TEST_P(Console, AReleaseWaitingForConsentGoesWithTheMainWindow)
{
    portaComConsentimento();
    frmMain &j = abrir();
    ASSERT_GE(j.tvwZarvos->topLevelItemCount(), 1);
    ASSERT_GE(j.tvwZarvos->topLevelItem(0)->childCount(), 1);
    j.tvwZarvos_NodeClick(j.tvwZarvos->topLevelItem(0)->child(0));
    ASSERT_EQ(autorizacoesAbertas().size(), 1);

    // Destroys the main window while the question is still unanswered.
    janela.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<frmAutorizacao *> restantes = autorizacoesAbertas();
    // Not an ASSERT, so that the clean-up below runs even when a window was left.
    EXPECT_TRUE(restantes.isEmpty());
    // Whatever the outcome, the next test in this process finds none.
    qDeleteAll(restantes);
}

TEST_P(Console, TraceStartsWithTheDumpAndEndsTwiceThroughTheMenu)
{
    CZarvo &z = adicionar(3, QStringLiteral("Portaria"));
    ajustarConfiguracao(
        z, [&](ConfiguracaoZarvo &conf) { conf.TempoAvaliarAntiPassback = QTime(0, 30); });
    frmMain &j = abrir();
    // Off: nothing reaches the file.
    j.GravarDebug(QStringLiteral("perdida"));
    // The window is open but the trace is off, so the line just handed over must be lost and not
    // kept for later.
    EXPECT_TRUE(debugFile().isEmpty());
    j.miDebug->trigger();
    ASSERT_NE(j.PortarisDebug(), nullptr);
    EXPECT_TRUE(j.miDebug->isChecked());
    j.GravarDebug(QStringLiteral("linha do motor"));
    j.miDebug->trigger();
    EXPECT_EQ(j.PortarisDebug(), nullptr);
    EXPECT_FALSE(j.miDebug->isChecked());
    const QStringList linhas
        = QString::fromUtf8(debugFile()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Two opening lines, one for the single terminal, one that closes the dump, the engine's line,
    // and the closing text twice.
    ASSERT_EQ(linhas.size(), 7);
    // Compared by their ends, as each line may begin with something of its own before the text.
    EXPECT_TRUE(linhas[0].endsWith(texto(1259)));
    EXPECT_TRUE(linhas[1].endsWith(texto(1260)));
    EXPECT_TRUE(linhas[2].endsWith(DumpZarvos::Linha(z)));
    EXPECT_TRUE(linhas[3].endsWith(texto(1261)));
    EXPECT_TRUE(linhas[4].endsWith(QStringLiteral("linha do motor")));
    EXPECT_TRUE(linhas[5].endsWith(texto(1262)));
    EXPECT_TRUE(linhas[6].endsWith(texto(1262)));
    // A new trace in the same run goes on in the run's file: what the first
    // one wrote stays (the runs before are kept beside it at each start);
    // closing its window ends it too.
    j.miDebug->trigger();
    ASSERT_NE(j.PortarisDebug(), nullptr);
    const QStringList depois
        = QString::fromUtf8(debugFile()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Has to stop the test: the line at index linhas.size(), read below, must exist.
    ASSERT_GT(depois.size(), linhas.size());
    EXPECT_EQ(depois.mid(0, linhas.size()), linhas);
    EXPECT_TRUE(depois[linhas.size()].endsWith(texto(1259)));
    // The other way to end a trace: the menu item has to lose its check mark although nobody
    // touched the menu.
    j.PortarisDebug()->janela()->close();
    EXPECT_EQ(j.PortarisDebug(), nullptr);
    EXPECT_FALSE(j.miDebug->isChecked());
}

PORTARIS_AMBOS_MOTORES(Console);

// The rules without a window.
class RegrasConsole : public TerminalNoBanco
{
};

TEST_P(RegrasConsole, DumpLineOfATerminal)
{
    auto z = novo();
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
        conf.Numero = 3;
        // Brackets inside the name are written as they are, although the line uses brackets to
        // enclose its values.
        conf.Nome = QStringLiteral("Portaria [A]");
        conf.AntiPassbackHabilitado = true;
        conf.TempoAvaliarAntiPassback = QTime(1, 30);
        conf.EquipamentoBiometria = 0;
    });
    const QString l = DumpZarvos::Linha(*z);
    EXPECT_TRUE(l.startsWith(QStringLiteral("Zarvo: [3] Descrição: [Portaria [A]] Anti-passback: "
                                            "[True] Avaliação anti-passback: [01:30:00]  "
                                            "Controlar entradas: [False] ")))
        << l.toStdString();
    EXPECT_TRUE(l.endsWith(QStringLiteral("Equipamento biométrico: [0]")));
    // The double space after the evaluation time is part of the format, and the only one in the
    // line.
    EXPECT_EQ(l.count(QStringLiteral("  ")), 1);
    // Without terminals the dump still has its two opening lines and its closing one, with nothing
    // between them.
    EXPECT_EQ(DumpZarvos::Texto({}),
        QStringList({ modInternacional::CarregarTexto(1259), modInternacional::CarregarTexto(1260),
            modInternacional::CarregarTexto(1261) }));
}

TEST_P(RegrasConsole, DoorAndReleaseNodes)
{
    using ArvoreZarvos::Preenchimento;
    struct Caso
    {
        const char *nome;
        // The doors of readers 1 and 2, with 0 for a reader that has none.
        qint32 l1, l2;
        bool catraca, sedmara, torniquete, coletor;
        Preenchimento modo;
        std::vector<const char *> chaves; // after "I5"
        // Text numbers, one for each key and in the same order.
        std::vector<qint32> textos;
    };
    // Door keys count nodes, not readers: reader 2 alone still gives P1. Two different doors get a
    // text each, 1222 and 1223, while a single door, shared or not, gets 1221. The mode matters
    // too: the Sedmara turnstile shows its door only after the operator change, and the collector
    // and tourniquet nodes appear here after the reset.
    const Caso casos[] = {
        { "crossed doors", 2, 1, false, false, false, false, Preenchimento::Carga, { "P1", "P2" },
            { 1222, 1223 } },
        { "one door for both", 1, 1, false, false, false, false, Preenchimento::Carga, { "P1" },
            { 1221 } },
        { "only reader 2", 0, 2, false, false, false, false, Preenchimento::Carga, { "P1" },
            { 1221 } },
        { "Sedmara turnstile at load", 1, 0, true, true, false, false, Preenchimento::Carga,
            { "C" }, { 1224 } },
        { "Sedmara turnstile after an operator change", 1, 0, true, true, false, false,
            Preenchimento::TrocaOperador, { "P1", "C" }, { 1221, 1224 } },
        { "turnstile and collector at load", 0, 0, true, false, true, true, Preenchimento::Carga,
            { "C" }, { 1224 } },
        { "turnstile, collector and tourniquet after a reset", 0, 0, true, false, true, true,
            Preenchimento::Reset, { "C", "CAN", "T" }, { 1224, 1224, 1224 } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto z = novo();
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
            conf.Numero = 5;
            conf.Leitor1Porta = c.l1;
            conf.Leitor2Porta = c.l2;
            conf.Catraca = c.catraca;
            conf.VersaoSedmara = c.sedmara;
            conf.IsTorniquete = c.torniquete;
            conf.ColetorUrna = c.coletor;
        });
        // The true allows this operator to release doors; with false, checked below, no mode gives
        // a single node.
        const auto filhos = ArvoreZarvos::Filhos(*z, true, c.modo);
        // Has to stop the test, as the loop indexes the expected lists by the size of the result.
        ASSERT_EQ(filhos.size(), c.chaves.size());
        for (size_t i = 0; i < filhos.size(); ++i) {
            // For example I5 and P1 give I5P1: the terminal's number in the key keeps the nodes of
            // two terminals apart.
            EXPECT_EQ(filhos[i].chave, QStringLiteral("I5") + QLatin1String(c.chaves[i]));
            EXPECT_EQ(filhos[i].texto, modInternacional::CarregarTexto(c.textos[i]));
            EXPECT_EQ(filhos[i].figura, QStringLiteral("Porta"));
        }
        EXPECT_TRUE(ArvoreZarvos::Filhos(*z, false, c.modo).empty());
    }
}

TEST_P(RegrasConsole, TerminalPictures)
{
    using ArvoreZarvos::Preenchimento;
    auto z = novo();
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.IsTorniquete = true; });
    // The same tourniquet has another picture at load than after an operator change or a reset.
    EXPECT_EQ(ArvoreZarvos::FiguraZarvo(*z, Preenchimento::Carga), QStringLiteral("LumoX"));
    EXPECT_EQ(
        ArvoreZarvos::FiguraZarvo(*z, Preenchimento::TrocaOperador), QStringLiteral("ZarvoX"));
    EXPECT_EQ(ArvoreZarvos::FiguraZarvo(*z, Preenchimento::Reset), QStringLiteral("ZarvoX"));
    // With biometrics on, the reset gives the picture that the load gave without it.
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) { conf.UsaBiometria = true; });
    EXPECT_EQ(ArvoreZarvos::FiguraZarvo(*z, Preenchimento::Reset), QStringLiteral("LumoX"));
    // The tourniquet and biometrics settings are still on, so this also shows that the turnstile
    // is decided before them.
    ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
        conf.Catraca = true;
        conf.CatracaInvertida = true;
    });
    EXPECT_EQ(ArvoreZarvos::FiguraZarvo(*z, Preenchimento::Reset), QStringLiteral("CatracaInvX"));
}

// The card-pass rule: one line per row that decides.
TEST_P(RegrasConsole, CardPassLocation)
{
    // Each location is named after its variable, so that the expected text and code can be read
    // side by side.
    const qint32 L1 = inserirLocal(QStringLiteral("L1"), false);
    const qint32 A1 = inserirLocal(QStringLiteral("A1"), false);
    const qint32 L2 = inserirLocal(QStringLiteral("L2"), false);
    const qint32 A2 = inserirLocal(QStringLiteral("A2"), false);
    struct Caso
    {
        const char *nome;
        qint32 entrada;
        // Applied on top of the common configuration, so a case states only what makes it differ.
        std::function<void(CZarvo &)> montar;
        const char *texto; // null: the column is not written
        qint32 codigo;
    };
    const auto nada = [](CZarvo &) {
    };
    // Text and code are separate results and may name different sides: input 1 with direction 0
    // shows L2 but records L1, and direction 1 does the reverse. An unwritten column does not
    // imply a zero code either, so each case gives both.
    const std::vector<Caso> casos = {
        { "1 one way", 1,
            [](CZarvo &z) {
                ajustarConfiguracao(
                    z, [](ConfiguracaoZarvo &conf) { conf.CatracaUnidirecional = true; });
            },
            "L1", L1 },
        { "1 direction 0 urn", 1,
            [](CZarvo &z) {
                // The urn makes the difference: without it the same direction 0 gives L2 and L1,
                // as the next case shows.
                z.Leitura().SentidoCartao = 0;
                ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.CatracaUrna = true; });
            },
            nullptr, 0 },
        { "1 direction 0", 1, [](CZarvo &z) { z.Leitura().SentidoCartao = 0; }, "L2", L1 },
        { "1 direction 1", 1, [](CZarvo &z) { z.Leitura().SentidoCartao = 1; }, "L1", L2 },
        { "1 direction 1 urn with counter", 1,
            [](CZarvo &z) {
                z.Leitura().SentidoCartao = 1;
                ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) {
                    // With BalcaoBidirecional set as well, the urn no longer matters, and the
                    // result is that of plain direction 1.
                    conf.CatracaUrna = conf.BalcaoBidirecional = true;
                });
            },
            "L1", L2 },
        { "1 special reader", 1,
            [](CZarvo &z) {
                // 66 is neither 0 nor 1, so the reader's type decides. The expected text is empty
                // but written, unlike the null of the case that follows.
                z.Leitura().SentidoCartao = 66;
                z.Modelo().TipoLeitor = 4;
            },
            "", L1 },
        { "1 otherwise", 1, [](CZarvo &z) { z.Leitura().SentidoCartao = 66; }, nullptr, 0 },
        { "2 turnstile reader 2 in use", 2,
            [](CZarvo &z) {
                ajustarConfiguracao(z,
                    [](ConfiguracaoZarvo &conf) { conf.Catraca = conf.Leitor2Habilitado = true; });
            },
            "L1", L1 },
        { "2 turnstile reader 2 in use, finger", 2,
            [](CZarvo &z) {
                ajustarConfiguracao(z,
                    [](ConfiguracaoZarvo &conf) { conf.Catraca = conf.Leitor2Habilitado = true; });
                // The finger only takes the text away: the code stays L1, as for a card at the
                // same reader.
                z.Biometria().IdentificacaoBio = true;
            },
            nullptr, L1 },
        { "2 turnstile direction 0", 2,
            [](CZarvo &z) {
                ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
                z.Leitura().SentidoCartao = 0;
            },
            "A1", A1 },
        { "2 turnstile otherwise", 2,
            [](CZarvo &z) {
                ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
                // A direction other than 0 leaves this turnstile with neither a text nor a code.
                z.Leitura().SentidoCartao = 66;
            },
            nullptr, 0 },
        { "2 door, collector", 2,
            [](CZarvo &z) {
                // The collector suppresses the location at input 2, but at input 3 further down it
                // gives A1.
                ajustarConfiguracao(z, [](ConfiguracaoZarvo &conf) { conf.ColetorUrna = true; });
            },
            nullptr, 0 },
        { "2 door one way", 2, nada, "L1", L1 },
        { "2 door both ways, direction 0", 2,
            [](CZarvo &z) {
                // Reading both ways makes the direction count: 0 gives the far side, A1, where a
                // one-way door gives L1.
                ajustarConfiguracao(
                    z, [&](ConfiguracaoZarvo &conf) { conf.Leitor1DuploSentido = true; });
                z.Leitura().SentidoCartao = 0;
            },
            "A1", A1 },
        { "3 turnstile reader 1 in use", 3,
            [](CZarvo &z) {
                // With reader 1 in use, input 3 points to the far side of reader 1; without it,
                // the next case reaches A2, the far side of reader 2.
                ajustarConfiguracao(z,
                    [](ConfiguracaoZarvo &conf) { conf.Catraca = conf.Leitor1Habilitado = true; });
            },
            "A1", A1 },
        { "3 turnstile direction 0", 3,
            [](CZarvo &z) {
                ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.Catraca = true; });
                z.Leitura().SentidoCartao = 0;
            },
            "A2", A2 },
        { "3 door, collector", 3,
            [](CZarvo &z) {
                ajustarConfiguracao(z, [](ConfiguracaoZarvo &conf) { conf.ColetorUrna = true; });
            },
            "A1", A1 },
        { "3 door", 3, nada, "L2", L2 },
        { "other input", 9, nada, nullptr, 0 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new terminal for each case, so that no setting of one case reaches the next.
        auto z = novo();
        ajustarConfiguracao(*z, [&](ConfiguracaoZarvo &conf) {
            conf.Leitor1Local = L1;
            conf.Leitor1NomeLocal = QStringLiteral("L1");
            conf.Leitor1AcessoA = A1;
            conf.Leitor2Local = L2;
            conf.Leitor2NomeLocal = QStringLiteral("L2");
            conf.Leitor2AcessoA = A2;
        });
        z->Leitura().tipoEntrada = c.entrada;
        // After the common configuration and the input type, so that the case has the last word.
        c.montar(*z);
        const modLinhaEvento::LocalDoCartao r = modLinhaEvento::LocalPassouCartao(*z);
        // The optional keeps a column that is not written apart from one written with an empty
        // text.
        EXPECT_EQ(
            r.texto, c.texto ? std::optional<QString>(QString::fromUtf8(c.texto)) : std::nullopt);
        EXPECT_EQ(r.codigo, c.codigo);
    }
}

PORTARIS_AMBOS_MOTORES(RegrasConsole);

} // namespace
