// Templates queued in a database of each engine reach the biometric boards of
// the simulator program over the event library (communication mode 2), one
// job at a time as the polling engine runs them: the row taken, the
// inclusion or removal sent, the board's verdict read, the row deleted. What
// each board then holds is read back through the simulator's control socket.
#include "AjusteConfiguracao.h"
#include "AmbienteTerminal.h"
#include "SimuladorEventos.h"

#include "comum/modGlobal.h"
#include "comum/modGlobalBiometria.h"
#include <shared/FilaTemplates.h>
#include <shared/MontaTemplate.h>

#include <set>

namespace {

using platform::database::Execucao;

// The engine's event handlers as far as a template job needs them: data
// replies and the records of verdict tickets are left in the terminal's
// BufferRecebidoTCP; other tickets go to the terminal's online decoder.
class EventosBio final : public IEventos
{
public:
    std::map<int, CZarvo *> zarvos;
    std::set<int> conectados;

    void Ack(std::int32_t, std::uint8_t) override { }
    void Nack(std::int32_t, std::uint8_t) override { }
    void Timeout(std::int32_t, std::uint8_t) override { }
    void Data(std::int32_t id, std::uint8_t, const ZarvoBytes &d) override
    {
        if (CZarvo *z = zarvo(id))
            z->setBufferRecebidoTCP(bytesDoEvento(d));
    }
    void Ticket(std::int32_t id, const ZarvoBytes &d, bool &ack) override
    {
        const QByteArray ticket = bytesDoEvento(d);
        CZarvo *z = zarvo(id);
        ack = false;
        if (z == nullptr || ticket.isEmpty() || quint8(ticket.at(0)) != 1)
            return;
        const QByteArray registro = ticket.mid(2, 22);
        if (!registro.isEmpty() && quint8(registro.at(0)) == 13) {
            z->setBufferRecebidoTCP(registro); // the board's verdict
            ack = true;
            return;
        }
        ack = z->ReceberTicketOnline(ticket, true);
    }
    void Connected(std::int32_t id) override { conectados.insert(id); }
    void Disconnected(std::int32_t) override { }

private:
    CZarvo *zarvo(std::int32_t id)
    {
        const auto it = zarvos.find(id);
        return it == zarvos.end() ? nullptr : it->second;
    }
};

QByteArray padrao(int tamanho, int semente)
{
    QByteArray b(tamanho, '\0');
    for (int i = 0; i < tamanho; ++i)
        b[i] = char((i * 31 + semente * 17 + i / 7) & 0xFF);
    return b;
}

const QByteArray Cabecalho404(
    "NB\x07\x00", 4); // the 404-byte form the fingerprint layer makes of a 400-byte one

// Terminals of the scenario: number, technology, queue table, simulator profile.
struct Placa
{
    quint8 numero;
    int equipamento;
    const char *tabela;
};
constexpr Placa Nitgen { 3, 5, "TemplatesHamster" };
constexpr Placa Cama { 4, 7, "TemplatesHamsterCama" };
constexpr Placa Sagem { 5, 8, "TemplatesHamsterSagem" };
constexpr Placa Antiga { 6, 3, "TemplatesHamster" }; // a board of firmware 5, model 83
constexpr Placa Classica { 7, 1, "TemplatesHamster" }; // firmware 4.50

class TemplatesNoSimulador : public teste::TesteBanco
{
protected:
    void SetUp() override
    {
        teste::TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        garantirAplicacao();
        ambiente = std::make_unique<AmbienteZarvo>(&conexao());
        ASSERT_TRUE(ligarSimuladorEventos(*ambiente->contexto, sim,
            QStringLiteral("[terminal.3]\nlink=tcp\nprofile=acesso2\n"
                           "[terminal.4]\nlink=tcp\nprofile=acesso2\n"
                           "[terminal.5]\nlink=tcp\nprofile=acesso2\n"
                           "[terminal.6]\nlink=tcp\nprofile=bio\n"
                           "[terminal.7]\nlink=tcp\nprofile=plus\n"),
            &eventos));
        ASSERT_TRUE(esperar([&] { return eventos.conectados.size() == 5; }));
        for (const Placa &p : { Nitgen, Cama, Sagem, Antiga, Classica })
            ASSERT_NO_FATAL_FAILURE(abrir(p));
    }
    void TearDown() override
    {
        if (ambiente) {
            eventos.zarvos.clear();
            modZarvo2K::FinalizarComunicacao(*ambiente->contexto);
            zarvos.clear();
            ambiente.reset();
        }
        CZarvo::QtdeTemplatesBio = 2;
        teste::TesteBanco::TearDown();
    }

    // The terminal's row, its object, and what the engine learns of its
    // board before a template job: the firmware version through the link.
    void abrir(const Placa &p)
    {
        QVariantMap colunas = zarvoPadrao(p.numero);
        colunas[QStringLiteral("UsaBiometria")] = true;
        colunas[QStringLiteral("EquipamentoBiometria")] = p.equipamento;
        inserir(QStringLiteral("Zarvos"), colunas);
        auto z = std::make_unique<CZarvo>(*ambiente->contexto);
        ASSERT_TRUE(z->Create(p.numero).ok);
        eventos.zarvos[p.numero] = z.get();
        qint32 alta = -1, baixa = -1, variacao = -1;
        ASSERT_TRUE(z->RecebeVersaoFirmware(alta, baixa, variacao));
        ASSERT_TRUE(esperar([&] { return z->BufferRecebidoTCP().size() >= 5; }));
        z->LerVersaoFirmware(z->BufferRecebidoTCP());
        if (p.numero == Antiga.numero) {
            // What the board identification leaves for an older Nitgen board.
            z->Biometria().ModeloBio = QStringLiteral("83");
            ambiente->contexto->Conhecidos().DefinirModeloBio(p.numero, QStringLiteral("83"));
        }
        zarvos[p.numero] = std::move(z);
    }

    CZarvo &zarvo(const Placa &p) { return *zarvos.at(p.numero); }

    qint32 fila(const Placa &p, const QString &usuario, const QVariant &t1,
        const QVariant &t2 = nulo(), const QVariant &acao = QVariant())
    {
        exec(QStringLiteral("INSERT INTO %1 (NumZarvo, Usuario, Template, Template2, Acao) VALUES "
                            "(?, ?, ?, ?, ?)")
                 .arg(QLatin1String(p.tabela)),
            { int(p.numero), usuario, t1, t2, acao });
        return valor(
            QStringLiteral("SELECT MAX(COD_TEMPLATE) FROM %1").arg(QLatin1String(p.tabela)))
            .toInt();
    }
    int linhas(const Placa &p)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NumZarvo = ?")
                         .arg(QLatin1String(p.tabela)),
            { int(p.numero) })
            .toInt();
    }
    void cartao(const QString &numero, const QString &barras)
    {
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline, SemDigital, DarBaixa) "
                 "VALUES (?, ?, ?, 0, ?)"),
            { numero, barras, false, true });
    }
    static QVariant nulo() { return QVariant(QMetaType(QMetaType::QByteArray)); }

    // What the board holds of a user: its two templates, or nothing.
    std::optional<std::pair<QByteArray, QByteArray>> naPlaca(const Placa &p, const QString &usuario)
    {
        const QStringList r
            = sim.controle(QStringLiteral("bio %1 user %2").arg(p.numero).arg(usuario))
                  .split(QLatin1Char(' '));
        if (r.size() != 3 || r[0] != QLatin1String("OK"))
            return std::nullopt;
        const auto bytes = [](const QString &h) {
            return h == QLatin1String("-") ? QByteArray() : QByteArray::fromHex(h.toLatin1());
        };
        return std::pair { bytes(r[1]), bytes(r[2]) };
    }
    int usuariosNaPlaca(const Placa &p)
    {
        const QString r = sim.controle(QStringLiteral("bio %1").arg(p.numero));
        const qsizetype i = r.indexOf(QLatin1String("users="));
        return i < 0 ? -1 : r.mid(i + 6).section(QLatin1Char(' '), 0, 0).toInt();
    }

    // The board's verdict on what was just sent, once it came.
    qint32 veredito(CZarvo &z)
    {
        esperar([&] { return z.RecebeRetornoBio() != 0; });
        return z.RecebeRetornoBio();
    }

    static constexpr qint32 SemLinha = -1;
    // One template job as the polling engine runs it: take the next row, send
    // it (or remove its user), read the verdict; a row done (1), refused (2)
    // or, unless the user is to be replaced, already there (3) leaves the
    // queue; a full base (4) keeps it.
    qint32 job(const Placa &p)
    {
        CZarvo &z = zarvo(p);
        if (!z.RecebeProximoTemplateHamster())
            return SemLinha;
        z.setBufferRecebidoTCP({});
        const bool remocao = z.Biometria().AcaoTemplateHamster == 1;
        const bool enviado = remocao ? z.ExcluirUsuarioBio(z.Biometria().NumUsuarioHamster,
                                 qint16(z.Configuracao().EquipamentoBiometria))
                                     : z.EnviaTemplateHamster();
        EXPECT_TRUE(enviado) << z.Biometria().UltimoErroBio.toStdString();
        if (!enviado)
            return 0;
        qint32 v = veredito(z);
        if (v == 3 && !remocao && z.Configuracao().SobrescreverTemplate) {
            z.setBufferRecebidoTCP({});
            EXPECT_TRUE(z.ExcluirUsuarioBio(
                z.TemplateHamsterNV().Usuario, qint16(z.Configuracao().EquipamentoBiometria)));
            EXPECT_EQ(veredito(z), 1);
            z.setBufferRecebidoTCP({});
            EXPECT_TRUE(z.EnviaTemplateHamster());
            v = veredito(z);
        }
        qint32 codigo = z.Biometria().CodTemplateHamster;
        if (v == 1 || v == 2 || v == 3) {
            EXPECT_TRUE(z.ExcluiTemplateHamster(codigo));
        }
        return v;
    }

    EventosBio eventos;
    std::unique_ptr<AmbienteZarvo> ambiente;
    std::map<quint8, std::unique_ptr<CZarvo>> zarvos;
    SimProcesso sim;
};

TEST_P(TemplatesNoSimulador, QueuedRowsOfEachTechnologyReachTheirBoardAndLeaveTheQueue)
{
    const QByteArray sagemA = padrao(256, 1), sagemB = padrao(256, 2);
    const QByteArray antigaA = padrao(400, 3), antigaB = padrao(400, 4);
    const QByteArray camaA = padrao(502, 5), camaB = padrao(502, 6);
    const QByteArray nitgen = padrao(816, 7);
    struct Caso
    {
        Placa placa;
        QString usuario;
        QVariant template1, template2;
        QByteArray esperadoA, esperadoB;
    };
    const Caso casos[] = {
        { Nitgen, QStringLiteral("0000001234"), nitgen, nulo(), nitgen.left(404),
            nitgen.mid(404, 404) },
        { Cama, QStringLiteral("1234567890123"), camaA, camaB, camaA, camaB },
        // LM templates are stored as hexadecimal text and sent as 256 bytes.
        { Sagem, QStringLiteral("4321"), sagemA.toHex().toUpper(), sagemB.toHex(), sagemA, sagemB },
        // The older board takes the 404-byte form of 400-byte templates.
        { Antiga, QStringLiteral("12345678"), antigaA, antigaB, Cabecalho404 + antigaA,
            Cabecalho404 + antigaB },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.placa.tabela);
        fila(c.placa, c.usuario, c.template1, c.template2);
    }
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.placa.numero);
        EXPECT_EQ(job(c.placa), 1);
        const auto recebido = naPlaca(c.placa, c.usuario);
        ASSERT_TRUE(recebido.has_value());
        EXPECT_EQ(recebido->first.toHex(), c.esperadoA.toHex());
        EXPECT_EQ(recebido->second.toHex(), c.esperadoB.toHex());
        EXPECT_EQ(usuariosNaPlaca(c.placa), 1) << "each board holds its own rows only";
        EXPECT_EQ(linhas(c.placa), 0);
        EXPECT_EQ(job(c.placa), SemLinha);
    }
}

// A person's stored templates, queued by the administration program's
// procedures for one terminal of each family, reach the boards under the
// user number each family sends: the card padded to 16 digits.
TEST_P(TemplatesNoSimulador, StoredTemplatesQueuedPerFamilyReachTheirBoards)
{
    exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
    const qint64 pessoa = valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
    cartao(QStringLiteral("81"), QStringLiteral("12345678"));
    exec(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = ?"), { pessoa });
    struct Caso
    {
        Placa placa;
        const char *armazenados;
        QByteArray template1, template2;
        Execucao (FilaTemplates::*enfileirar)(qint64, const FilaTemplates::Terminais &);
    };
    const Caso casos[] = {
        { Nitgen, "UsuariosBio", padrao(404, 1), padrao(404, 2),
            &FilaTemplates::EnfileirarDigitaisHamster },
        { Cama, "UsuariosBioCama", padrao(502, 3), padrao(502, 4),
            &FilaTemplates::EnfileirarDigitaisCama },
        // LM templates are stored as bytes and queued as hexadecimal text.
        { Sagem, "UsuariosBioSagem", padrao(256, 5), padrao(256, 6),
            &FilaTemplates::EnfileirarDigitaisSagem },
    };
    FilaTemplates fila(conexao());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.armazenados);
        exec(QStringLiteral("INSERT INTO %1 (COD_PESSOA, Template1, Template2) VALUES (?, ?, ?)")
                 .arg(QLatin1String(c.armazenados)),
            { pessoa, c.template1, c.template2 });
    }
    const Execucao vinculo = fila.VincularCartaoUsuariosBio(pessoa, QStringLiteral("81"));
    ASSERT_TRUE(vinculo.ok()) << vinculo.erro.mensagem.toStdString();
    ASSERT_EQ(vinculo.linhasAfetadas, 3);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.armazenados);
        const Execucao e = (fila.*c.enfileirar)(
            pessoa, { FilaTemplates::Terminal { c.placa.numero, c.placa.equipamento } });
        ASSERT_TRUE(e.ok()) << e.erro.mensagem.toStdString();
        ASSERT_EQ(e.linhasAfetadas, 1);
        EXPECT_EQ(job(c.placa), 1);
        const auto recebido = naPlaca(c.placa, QStringLiteral("0000000012345678"));
        ASSERT_TRUE(recebido.has_value());
        EXPECT_EQ(recebido->first.toHex(), c.template1.toHex());
        EXPECT_EQ(recebido->second.toHex(), c.template2.toHex());
        EXPECT_EQ(linhas(c.placa), 0);
    }
}

// The stored text of a Nitgen-family row is cut by its length; a 400-byte
// template goes out in the 404-byte form.
TEST_P(TemplatesNoSimulador, TheStoredTextIsSplitAtItsLengths)
{
    struct Caso
    {
        const char *nome;
        QByteArray template1;
        QVariant template2;
        QByteArray esperadoA, esperadoB;
    };
    QByteArray t840 = padrao(840, 1);
    t840[20] = 3;
    QByteArray t830 = padrao(830, 2);
    t830[20] = 4;
    const QByteArray t816 = padrao(816, 3), t512 = padrao(512, 4), t404 = padrao(404, 5),
                     segundo = padrao(404, 6);
    const QByteArray t400 = padrao(400, 7), t400b = padrao(400, 8);
    const Caso casos[] = {
        { "816: two templates of 404", t816, nulo(), t816.left(404), t816.mid(404, 404) },
        { "longer, 21st byte 3: from 18 and 422", t840, nulo(), t840.mid(17, 404),
            t840.mid(421, 404) },
        { "longer: 400 from 19 and 419, sent as 404", t830, nulo(),
            Cabecalho404 + t830.mid(18, 400), Cabecalho404 + t830.mid(418, 400) },
        { "512 whole, the second from Template2", t512, segundo, t512.left(404), segundo },
        { "404 alone: used twice", t404, nulo(), t404, t404 },
        { "400 and 400: both sent as 404", t400, t400b, Cabecalho404 + t400, Cabecalho404 + t400b },
    };
    int usuario = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString u = QString::number(++usuario);
        fila(Nitgen, u, c.template1, c.template2);
        ASSERT_EQ(job(Nitgen), 1);
        const auto recebido = naPlaca(Nitgen, u);
        ASSERT_TRUE(recebido.has_value());
        EXPECT_EQ(recebido->first.toHex(), c.esperadoA.toHex());
        EXPECT_EQ(recebido->second.toHex(), c.esperadoB.toHex());
    }
    // With one template per user the board gets the first one only.
    CZarvo::QtdeTemplatesBio = 1;
    fila(Nitgen, QStringLiteral("200"), t816);
    ASSERT_EQ(job(Nitgen), 1);
    const auto um = naPlaca(Nitgen, QStringLiteral("200"));
    ASSERT_TRUE(um.has_value());
    EXPECT_EQ(um->first, t816.left(404));
    EXPECT_TRUE(um->second.isEmpty());
    EXPECT_EQ(linhas(Nitgen), 0);
}

// The rows an enrolment writes for each Nitgen model, with the Bio and Bio
// Light texts built as the administration program builds them: the board
// holds the enrolled templates, whatever the row's layout.
TEST_P(TemplatesNoSimulador, EnrolledRowsOfEveryNitgenModelReachTheBoard)
{
    const QByteArray std1 = Cabecalho404 + padrao(400, 21), std2 = Cabecalho404 + padrao(400, 22);
    const QByteArray light1 = padrao(400, 23), light2 = padrao(400, 24);
    const QDateTime momento(QDate(2026, 12, 15), QTime(1, 45, 0));
    struct Caso
    {
        const char *nome;
        QString usuario;
        QByteArray modelo, modelo2;
        QByteArray esperadoA, esperadoB;
    };
    const Caso casos[] = {
        { "Bio", QStringLiteral("123"),
            modTemplatesZarvo::MontaTemplate(std1, std2, false, momento), std2, std1, std2 },
        { "Bio Light", QStringLiteral("124"),
            modTemplatesZarvo::MontaTemplate(light1, light2, true, momento), light2,
            Cabecalho404 + light1, Cabecalho404 + light2 },
        { "up to 16 digits", QStringLiteral("0000000000000125"), std1, std2, std1, std2 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        fila(Nitgen, c.usuario, c.modelo, c.modelo2);
        ASSERT_EQ(job(Nitgen), 1);
        const auto recebido = naPlaca(Nitgen, c.usuario);
        ASSERT_TRUE(recebido.has_value());
        EXPECT_EQ(recebido->first.toHex(), c.esperadoA.toHex());
        EXPECT_EQ(recebido->second.toHex(), c.esperadoB.toHex());
    }
    EXPECT_EQ(linhas(Nitgen), 0);
}

// A card whose number differs from its bar code: its removal is queued by
// the number and carried out under the bar code, at every board of every
// technology; the card's pending write-off ends with its rows.
TEST_P(TemplatesNoSimulador, RemovalsQueuedForACardRemoveItsUserFromEveryBoard)
{
    cartao(QStringLiteral("7001"), QStringLiteral("1234567"));
    for (const Placa &p : { Nitgen, Cama, Sagem, Antiga }) {
        SCOPED_TRACE(p.numero);
        const QByteArray t
            = p.equipamento == 8 ? padrao(256, p.numero).toHex() : padrao(400, p.numero);
        fila(p, QStringLiteral("1234567"), t, t);
        fila(p, QStringLiteral("55"), t, t); // another user, which stays
        ASSERT_EQ(job(p), 1);
        ASSERT_EQ(job(p), 1);
        ASSERT_EQ(usuariosNaPlaca(p), 2);
    }
    for (auto enfileirar : { modGlobal::EnfileirarExclusaoHamster,
             modGlobal::EnfileirarExclusaoCama, modGlobal::EnfileirarExclusaoSagem })
        ASSERT_TRUE(enfileirar(conexao(), QStringLiteral("7001")).ok());
    for (const Placa &p : { Nitgen, Cama, Sagem, Antiga }) {
        SCOPED_TRACE(p.numero);
        ASSERT_EQ(linhas(p), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT Template FROM %1 WHERE NumZarvo = ?")
                            .arg(QLatin1String(p.tabela)),
                      { int(p.numero) })
                      .toByteArray(),
            QByteArray("a"));
        EXPECT_EQ(job(p), 1);
        EXPECT_FALSE(naPlaca(p, QStringLiteral("1234567")).has_value());
        EXPECT_TRUE(naPlaca(p, QStringLiteral("55")).has_value());
        EXPECT_EQ(linhas(p), 0);
    }
    EXPECT_FALSE(
        valor(QStringLiteral("SELECT DarBaixa FROM Cartoes WHERE NUM_CARTAO = '7001'")).toBool());
}

// The board knows a user by the digits the inclusion sent; a stored user
// text with a separator is removed under the same digits.
TEST_P(TemplatesNoSimulador, ARemovalReachesTheUserItsInclusionMade)
{
    for (const Placa &p : { Nitgen, Antiga }) {
        SCOPED_TRACE(p.numero);
        fila(p, QStringLiteral("12-345"), padrao(400, 1), padrao(400, 2));
        ASSERT_EQ(job(p), 1);
        ASSERT_TRUE(naPlaca(p, QStringLiteral("12345")).has_value());
        fila(p, QStringLiteral("12-345"), QByteArray("a"), nulo(), 1);
        EXPECT_EQ(job(p), 1);
        EXPECT_EQ(usuariosNaPlaca(p), 0);
        EXPECT_EQ(linhas(p), 0);
    }
}

TEST_P(TemplatesNoSimulador, AUserTheBoardHoldsIsKeptOrReplaced)
{
    const QByteArray primeiro = padrao(502, 1), segundo = padrao(502, 2);
    ajustarConfiguracao(
        zarvo(Cama), [&](ConfiguracaoZarvo &conf) { conf.SobrescreverTemplate = false; });
    fila(Cama, QStringLiteral("777"), primeiro);
    ASSERT_EQ(job(Cama), 1);
    fila(Cama, QStringLiteral("777"), segundo);
    EXPECT_EQ(job(Cama), 3); // the user exists: the row goes, the board keeps its templates
    EXPECT_EQ(linhas(Cama), 0);
    EXPECT_EQ(naPlaca(Cama, QStringLiteral("777"))->first, primeiro);

    ajustarConfiguracao(
        zarvo(Cama), [&](ConfiguracaoZarvo &conf) { conf.SobrescreverTemplate = true; });
    fila(Cama, QStringLiteral("777"), segundo);
    EXPECT_EQ(job(Cama), 1); // removed and sent again
    EXPECT_EQ(linhas(Cama), 0);
    EXPECT_EQ(naPlaca(Cama, QStringLiteral("777"))->first, segundo);
    EXPECT_EQ(usuariosNaPlaca(Cama), 1);
}

TEST_P(TemplatesNoSimulador, AFullBaseAnswersFullAndTheRowWaits)
{
    ASSERT_EQ(sim.controle(QStringLiteral("bio 5 capacity 1")), QStringLiteral("OK"));
    fila(Sagem, QStringLiteral("1"), padrao(256, 1).toHex());
    fila(Sagem, QStringLiteral("2"), padrao(256, 2).toHex());
    ASSERT_EQ(job(Sagem), 1);
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        SCOPED_TRACE(tentativa);
        EXPECT_EQ(job(Sagem), 4);
        EXPECT_EQ(linhas(Sagem), 1);
    }
    EXPECT_EQ(usuariosNaPlaca(Sagem), 1);
    ASSERT_EQ(sim.controle(QStringLiteral("bio 5 capacity 2")), QStringLiteral("OK"));
    EXPECT_EQ(job(Sagem), 1);
    EXPECT_EQ(linhas(Sagem), 0);
    EXPECT_EQ(usuariosNaPlaca(Sagem), 2);
}

// Boards below firmware 5: models 83, 1, 48 and 64 take the 400-byte form of
// a 404-byte pair; a firmware from 500 on with one template per user gets
// one template. A template the fingerprint layer refuses is reported and
// nothing goes out.
TEST_P(TemplatesNoSimulador, OlderBoardsGetTheFormTheirModelTakes)
{
    const QByteArray a = padrao(400, 1), b = padrao(400, 2);
    struct Caso
    {
        const char *nome;
        QString modelo;
        qint16 versaoFW;
        qint16 templatesPorUsuario;
        QByteArray template1, template2;
        bool enviado;
        QByteArray esperadoA, esperadoB;
        QString mensagem = {}; // what the operator is shown
    };
    const Caso casos[] = {
        { "model 64: converted to 400", QStringLiteral("64"), 450, 2, Cabecalho404 + a,
            Cabecalho404 + b, true, a, b },
        { "model 65: as stored", QStringLiteral("65"), 450, 2, Cabecalho404 + a, Cabecalho404 + b,
            true, Cabecalho404 + a, Cabecalho404 + b },
        { "firmware 500, one template per user", QStringLiteral("83"), 500, 1, Cabecalho404 + a,
            Cabecalho404 + b, true, a, QByteArray() },
        { "firmware 499: two templates all the same", QStringLiteral("1"), 499, 1, Cabecalho404 + a,
            Cabecalho404 + b, true, a, b },
        { "a template the layer refuses", QStringLiteral("48"), 450, 2, padrao(404, 9),
            Cabecalho404 + b, false, {}, {},
            QStringLiteral("Falha na importação do template (Invalid template data)") },
        { "model not known yet", QString(), 450, 2, Cabecalho404 + a, Cabecalho404 + b, false, {},
            {} },
    };
    CZarvo &z = zarvo(Classica);
    int usuario = 300;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString u = QString::number(++usuario);
        z.Biometria().ModeloBio = c.modelo;
        ambiente->contexto->Conhecidos().DefinirModeloBio(Classica.numero, c.modelo);
        z.Modelo().versaoFW = c.versaoFW;
        CZarvo::QtdeTemplatesBio = c.templatesPorUsuario;
        ambiente->caixa->pedidos.clear();
        fila(Classica, u, c.template1, c.template2);
        ASSERT_TRUE(z.RecebeProximoTemplateHamster());
        z.setBufferRecebidoTCP({});
        ASSERT_EQ(z.EnviaTemplateHamster(), c.enviado);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(ambiente->caixa->pedidos.empty());
        } else {
            ASSERT_EQ(ambiente->caixa->pedidos.size(), 1u);
            EXPECT_EQ(ambiente->caixa->pedidos[0].texto, c.mensagem);
        }
        qint32 codigo = z.Biometria().CodTemplateHamster;
        if (!c.enviado) {
            EXPECT_FALSE(naPlaca(Classica, u).has_value());
            ASSERT_TRUE(z.ExcluiTemplateHamster(codigo));
            continue;
        }
        ASSERT_EQ(veredito(z), 1);
        ASSERT_TRUE(z.ExcluiTemplateHamster(codigo));
        const auto recebido = naPlaca(Classica, u);
        ASSERT_TRUE(recebido.has_value());
        EXPECT_EQ(recebido->first.toHex(), c.esperadoA.toHex());
        EXPECT_EQ(recebido->second.toHex(), c.esperadoB.toHex());
    }
}

PORTARIS_AMBOS_MOTORES(TemplatesNoSimulador);

} // namespace
