// The fingerprint enrolment without a window, on both engines, with the
// virtual Nitgen and LC libraries: the device and terminal lists, the card
// box, the checks before a capture, the capture machine tick by tick and
// the rows one enrolment stores.
#include "../VariavelDeAmbiente.h"
#include "../biometria/DedoVirtual.h"
#include "AmbienteCliente.h"
#include "CaixaRoteiro.h"

#include "CadastroBiometria.h"
#include "FerramentasMain.h"

#include <EsperaLeitor.h>
#include <NitHamsterLib.h>
#include <SPL_ASO15LC.h>
#include <modNitgenSDK.h>
#include <shared/MontaTemplate.h>

#include <gtest/gtest.h>

namespace {

using platform::biometria::NomeNBioBSP;
using platform::biometria::NomeSPL_ASO15;

using teste::colocarDedo;

// The capture waits of the LC reader, which may let a tick of the state
// timer fall due (as the event loop would deliver it).
class EsperaComTick final : public platform::biometria::IEsperaLeitor
{
public:
    // Called at each wait when it is set. The LC test puts a tick of the state machine here; in
    // the other tests it stays empty and a wait does nothing.
    std::function<void()> aoEsperar;
    void processarEventos() override
    {
        if (aoEsperar)
            aoEsperar();
    }
    // Ignores the time asked for, so a capture does not slow the tests; what remains of a wait is
    // the chance for a tick to fall due.
    void aguardar(int) override { processarEventos(); }
};

// The fixed time of the object's clock. The expected templates are built with the same value, so
// their stamp can be compared byte by byte.
const QDateTime Agora(QDate(2026, 12, 15), QTime(1, 30, 5));

// Gives the tests an enrolment object whose libraries, waits, folder, clock and message box are
// under their control, with helpers that fill the tables and read back what was shown.
class CadastroBiometriaTeste : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        teste::TesteCliente::SetUp();
        // A skip or a fatal failure in the base class ends only its own SetUp, so it has to be
        // asked for here before the rest is prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Message boxes go to roteiro, which records each request and gives the scripted answers,
        // so no test waits for an operator.
        modGlobal::DefinirCaixaMensagem(roteiro);
    }

    // Builds the object with its dependencies replaced. The caller may first create the
    // VariavelDeAmbiente that chooses the readers, and then calls Abrir itself, because person
    // mode has to be set between the two.
    std::unique_ptr<CadastroBiometria> novo()
    {
        CadastroBiometria::Dependencias d;
        d.nitgen = [] {
            return std::make_unique<platform::biometria::NitHamsterLib>();
        };
        d.sdkLC = platform::biometria::SdkLCPorNome();
        d.espera = espera;
        // One temporary folder serves as program folder and as USB root, so nothing outside it is
        // consulted for either.
        d.pastaPrograma = m_pasta.path();
        d.raizUsb = m_pasta.path();
        d.relogio = [] {
            return Agora;
        };
        return std::make_unique<CadastroBiometria>(*contexto, std::move(d));
    }

    void zarvo(int numero, int equipamento, bool inativo = false)
    {
        zarvoBiometrico(numero, equipamento, inativo);
    }

    // The holder is a QVariant so that a card can be stored with a null one. The code is written
    // both as card number and as bar code.
    void cartao(const QString &codigo, const QVariant &pessoa)
    {
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, DarBaixa, "
                 "Offline, SemDigital, EnviadoListaSemDigital) VALUES (?, ?, ?, ?, ?, 0, 0)"),
            { codigo, codigo, pessoa, false, false });
    }

    void pessoa(int cod)
    {
        funcionarioDeTeste(cod, { { QStringLiteral("Nome"), QStringLiteral("Ana") } });
    }

    // Ana (5) holding card 123 and the terminals of the models given.
    void anaComTerminais(std::initializer_list<std::pair<int, int>> terminais)
    {
        pessoa(5);
        cartao(QStringLiteral("123"), 5);
        for (const auto &[numero, modelo] : terminais)
            zarvo(numero, modelo);
    }

    // The object opened with card 123 typed.
    std::unique_ptr<CadastroBiometria> abertoComCartao123()
    {
        // The card is typed after Abrir, because an opening without a person starts with an empty
        // card box.
        auto c = novo();
        c->Abrir();
        c->AlterarCartao(QStringLiteral("123"));
        return c;
    }

    // Counts the enrolment events for whatever card, so a test can also prove that none was
    // written.
    qint64 auditorias()
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TpEvento = ?"),
            { QStringLiteral("CAD_DIGITAIS_HAMSTER") });
    }

    QStringList textosDispositivos(const CadastroBiometria &c) const
    {
        QStringList t;
        for (const auto &d : c.TelaAtual().dispositivos)
            t << d.texto;
        return t;
    }

    QStringList terminais(const CadastroBiometria &c) const
    {
        QStringList t;
        for (int i = 0; i < c.Terminais().Quantidade(); ++i)
            t << c.Terminais().Item(i).texto;
        return t;
    }

    // Picks out the messages of the checks and of the capture. Other boxes are left out, so a test
    // that must see none at all looks at roteiro->pedidos instead.
    QList<qint32> avisos() const
    {
        return mensagens({ 1532, 13411, 13412, 13414, 13419, 13420, 13602, 13659, 13724 });
    }

    QList<qint32> mensagens(std::initializer_list<qint32> ids) const
    {
        // The outer loop runs over the boxes shown, so the result has their order and not that of
        // the ids, and a message shown twice appears twice.
        QList<qint32> achados;
        for (const auto &p : roteiro->pedidos)
            for (qint32 id : ids)
                if (p.texto == modInternacional::CarregarTexto(id))
                    achados << id;
        return achados;
    }

    // Both fingers through the whole machine on the Nitgen reader.
    void cicloNitgen(CadastroBiometria &c, uint32_t dedo)
    {
        // Needs the card typed and a terminal ticked. The ASSERTs leave this helper only, which is
        // why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
        c.CapturarEnviar();
        ASSERT_TRUE(c.TimerAtivo());
        c.Tick();
        EXPECT_EQ(c.Estado(), 0) << "no capture before the operator asks for one";
        c.Capturar();
        colocarDedo(NomeNBioBSP, dedo);
        // The two ticks take the machine from 0 to 2, where it waits for the operator to ask for
        // the second finger.
        c.Tick();
        c.Tick();
        ASSERT_EQ(c.Estado(), 2);
        c.Capturar();
        // Another number gives another finger, so the two templates of one enrolment differ.
        colocarDedo(NomeNBioBSP, dedo + 1);
        // Gives the second finger at most four ticks; a machine that stops moving then fails the
        // next check and does not hang the test.
        for (int i = 0; i < 4 && c.Estado() != 6; ++i)
            c.Tick();
        ASSERT_EQ(c.Estado(), 6);
        EXPECT_TRUE(c.TimerAtivo());
        // In state 6 the result is settled but the timer still runs; it takes one more tick to
        // stop it.
        c.Tick();
        EXPECT_FALSE(c.TimerAtivo());
    }

    QTemporaryDir m_pasta;
    // Shared with the object, so a test can set aoEsperar after the object has been built.
    std::shared_ptr<EsperaComTick> espera = std::make_shared<EsperaComTick>();
    std::shared_ptr<teste::CaixaRoteiro> roteiro = std::make_shared<teste::CaixaRoteiro>();
};

TEST_P(CadastroBiometriaTeste, DevicesInOrderAndTerminalsOfTheChosenTechnology)
{
    // The names are given in another order than the list expected below, so the order shown is the
    // object's own.
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen,lc,lm");
    // The arguments are terminal number and model. Model 7 goes with the LC reader, 8 with LM, 1
    // and 3 with the USB scanner. Terminal 5 is inactive and terminal 6 has model 2; neither
    // appears in the three lists.
    zarvo(1, 1);
    zarvo(2, 3);
    zarvo(3, 7);
    zarvo(4, 8);
    zarvo(5, 8, true);
    zarvo(6, 2);
    auto c = novo();
    c->Abrir();
    EXPECT_EQ(textosDispositivos(*c),
        (QStringList { QStringLiteral("Leitor LC - USB"), QStringLiteral("Leitor LM - USB"),
            QStringLiteral("Scanner USB") }));
    EXPECT_EQ(c->TelaAtual().dispositivoAtual, 0);
    EXPECT_EQ(terminais(*c),
        (QStringList { QStringLiteral("Todos"), QStringLiteral("Zarvo Bio 3 - Portaria 3") }));

    c->EscolherDispositivo(1);
    EXPECT_EQ(terminais(*c),
        (QStringList { QStringLiteral("Todos"), QStringLiteral("Zarvo Bio 4 - Portaria 4") }));
    c->EscolherDispositivo(2);
    EXPECT_EQ(terminais(*c),
        (QStringList { QStringLiteral("Todos"), QStringLiteral("Zarvo Bio 1 - Portaria 1"),
            QStringLiteral("Zarvo Bio 2 - Portaria 2") }));

    // Ticking every terminal ticks "Todos"; unticking one unticks it; a new
    // choice of device empties every tick.
    c->MarcarTerminal(1, true);
    EXPECT_FALSE(c->Terminais().Marcada(0));
    c->MarcarTerminal(2, true);
    EXPECT_TRUE(c->Terminais().Marcada(0));
    c->MarcarTerminal(1, false);
    EXPECT_FALSE(c->Terminais().Marcada(0));
    // Chooses the device that is already chosen; this too empties the ticks.
    c->EscolherDispositivo(2);
    EXPECT_TRUE(c->TerminaisMarcados().isEmpty());
    c->Fechar();

    // Removes the one terminal of the first device, the device chosen on opening, so the list has
    // nothing to show.
    exec(QStringLiteral("DELETE FROM Zarvos WHERE EquipamentoBiometria = 7"));
    c->Abrir();
    EXPECT_TRUE(terminais(*c).isEmpty()) << "no \"Todos\" without a terminal";
    c->Fechar();
}

// Checks the two guards of the card box: what becomes of a pasted text, and which typed characters
// are let in.
TEST_P(CadastroBiometriaTeste, CardBoxKeepsDigitsWithoutLeadingZeros)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    auto c = novo();
    c->Abrir();
    const struct
    {
        const char *colado;
        // "00123" becomes "123" and "0" becomes empty, as nothing is left without the leading
        // zeros. A dash inside empties the whole box, but a blank in front is dropped. Nineteen
        // digits are cut to the first sixteen.
        const char *fica;
    } casos[] = { { "00123", "123" }, { "12-34", "" }, { "0", "" },
        { "1234567890123456789", "1234567890123456" }, { " 42", "42" }, { "700", "700" } };
    for (const auto &caso : casos) {
        c->AlterarCartao(QString::fromLatin1(caso.colado));
        EXPECT_EQ(c->TelaAtual().cartao, QString::fromLatin1(caso.fica)) << caso.colado;
    }
    // Digits pass, and so do some control codes, but not code 27. A space is refused when typed,
    // although a pasted blank in front of the digits is accepted.
    for (int tecla : { int('0'), int('9'), 3, 8, 13, 22, 24 })
        EXPECT_TRUE(CadastroBiometria::TeclaCartaoAceita(tecla)) << tecla;
    for (int tecla : { int('a'), int('-'), int(' '), 27 })
        EXPECT_FALSE(CadastroBiometria::TeclaCartaoAceita(tecla)) << tecla;
    c->Fechar();
}

// Runs the checks in a table: each case fails at one point and must show the messages up to that
// point and no later ones.
TEST_P(CadastroBiometriaTeste, ChecksBeforeACaptureInTheirOrder)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    pessoa(5);
    for (const char *n : { "123", "123456789", "12345678", "12345678901" })
        cartao(QString::fromLatin1(n), 5);
    zarvo(1, 1);
    zarvo(3, 3);
    zarvo(5, 5);
    zarvo(6, 6);
    auto c = novo();
    c->Abrir();
    ASSERT_EQ(terminais(*c).size(), 5);

    // respostas are the answers given to the boxes, esperado the messages in the order shown, and
    // captura tells whether the run starts.
    struct Caso
    {
        const char *nome;
        int dispositivo;
        const char *cartao;
        QList<int> marcar; // rows of the list
        QList<qint32> respostas;
        QList<qint32> esperado;
        bool captura;
    };
    // The order is device, empty card, holder, ticked terminals, length of the number. "Yes" to a
    // card without holder goes on to the next check, which is why that case shows two messages.
    // Nine digits are too many for row 2 but not for row 1; eleven are too many for row 1 but not
    // for rows 3 and 4.
    const Caso casos[] = {
        { "no device", -1, "123", { 1 }, {}, { 13411 }, false },
        { "empty card", 0, "", { 1 }, {}, { 13412 }, false },
        { "card without holder, No", 0, "99", { 1 }, { modGlobal::vbNo }, { 13724 }, false },
        { "card without holder, Yes", 0, "99", {}, { modGlobal::vbYes }, { 13724, 13414 }, false },
        { "nothing ticked", 0, "123", {}, {}, { 13414 }, false },
        { "9 digits, Bio Light", 0, "123456789", { 2 }, {}, { 13659 }, false },
        { "9 digits, Bio, 5 and 6", 0, "123456789", { 1, 3, 4 }, {}, {}, true },
        { "11 digits, Bio", 0, "12345678901", { 1 }, {}, { 13659 }, false },
        { "11 digits, 5 and 6", 0, "12345678901", { 3, 4 }, {}, {}, true },
        { "8 digits, every model", 0, "12345678", { 0 }, {}, {}, true },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Choosing the device empties the ticks of the previous case, so each case starts with
        // none; -1 stands for no choice.
        c->EscolherDispositivo(caso.dispositivo);
        c->AlterarCartao(QString::fromLatin1(caso.cartao));
        for (int linha : caso.marcar)
            c->MarcarTerminal(linha, true);
        roteiro->pedidos.clear();
        roteiro->respostas = caso.respostas;
        c->CapturarEnviar();
        EXPECT_EQ(avisos(), caso.esperado);
        EXPECT_EQ(c->TimerAtivo(), caso.captura);
        if (caso.captura) {
            EXPECT_EQ(c->TelaAtual().status, modInternacional::CarregarTexto(13413));
            // During a run the closing button cancels and the lists are locked, so that card and
            // terminals cannot change under the capture.
            EXPECT_TRUE(c->TelaAtual().fecharCancela);
            EXPECT_FALSE(c->TelaAtual().listasHabilitadas);
            EXPECT_FALSE(c->FecharOuCancelar()) << "the first press cancels";
            EXPECT_TRUE(c->TelaAtual().capturarEnviarHabilitado);
        }
    }
    c->Fechar();
    // Each run that started was cancelled before a finger was captured, so the queue must be
    // empty.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 0);
}

// Enrols two fingers for terminals of four models and compares each queue row with a layout built
// here from the stored templates.
TEST_P(CadastroBiometriaTeste, NitgenEnrolmentStoresTheRowsOfEachModel)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    anaComTerminais({ { 11, 1 }, { 13, 3 }, { 15, 5 }, { 16, 6 } });
    auto c = abertoComCartao123();
    c->MarcarTerminal(0, true);
    ASSERT_NO_FATAL_FAILURE(cicloNitgen(*c, 40));
    EXPECT_EQ(c->TelaAtual().status, modInternacional::CarregarTexto(13421));
    EXPECT_EQ(c->TelaAtual().corStatus, CadastroBiometria::Cor::Azul);
    EXPECT_TRUE(roteiro->pedidos.isEmpty())
        << roteiro->textos().join(QLatin1Char('|')).toStdString();

    ASSERT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio")), 1);
    const QByteArray std1
        = valor(QStringLiteral("SELECT Template1 FROM UsuariosBio WHERE Cartao = ? AND "
                               "COD_PESSOA = ?"),
            { QStringLiteral("123"), 5 })
              .toByteArray();
    const QByteArray std2
        = valor(QStringLiteral("SELECT Template2 FROM UsuariosBio")).toByteArray();
    // The sizes are asserted first, because the expected rows below are put together from these
    // two templates.
    ASSERT_EQ(std1.size(), 404);
    ASSERT_EQ(std2.size(), 404);
    ASSERT_NE(std1, std2);
    // The virtual reader's Bio Light export is its standard one without the
    // 4-byte header.
    const QByteArray light1 = std1.mid(4);
    const QByteArray light2 = std2.mid(4);
    const QByteArray carimbo = modTemplatesZarvo::MontaDataCadastro(Agora);

    // The row expected in the queue for one terminal: the user it is sent for, the main template
    // and the second one.
    struct Linha
    {
        int numero;
        QString usuario;
        QByteArray modelo, modelo2;
    };
    // Model 1 takes both standard templates and the stamp in one block. Model 3 takes 18 zero
    // bytes, both light templates, the stamp and 9 bytes of 0xFF. Models 5 and 6 take the first
    // template alone and the card number filled with zeros to 16 digits. The second finger is also
    // stored by itself in Template2.
    const Linha esperadas[] = {
        { 11, QStringLiteral("123"), std1 + std2 + carimbo, std2 },
        { 13, QStringLiteral("123"),
            QByteArray(18, '\0') + light1 + light2 + carimbo + QByteArray(9, char(0xFF)), light2 },
        { 15, QStringLiteral("0000000000000123"), std1, std2 },
        { 16, QStringLiteral("0000000000000123"), std1, std2 },
    };
    ASSERT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 4);
    for (const Linha &l : esperadas) {
        SCOPED_TRACE(l.numero);
        auto r = conexao().consultar(QStringLiteral("SELECT Usuario, Template, Template2, Acao "
                                                    "FROM TemplatesHamster WHERE NumZarvo = ?"),
            { l.numero });
        ASSERT_FALSE(r.eof());
        EXPECT_EQ(r.texto(QStringLiteral("Usuario")), l.usuario);
        EXPECT_EQ(r.bytes(QStringLiteral("Template")), l.modelo);
        EXPECT_EQ(r.bytes(QStringLiteral("Template2")), l.modelo2);
        EXPECT_TRUE(r.nulo(QStringLiteral("Acao")));
    }
    // With a stamp of 8 bytes the first block has 404 + 404 + 8 = 816 bytes and the second 18 +
    // 400 + 400 + 8 + 9 = 835.
    EXPECT_EQ(esperadas[0].modelo.size(), 816);
    EXPECT_EQ(esperadas[1].modelo.size(), 835);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBio")), 4);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TpEvento = ? "
                                    "AND DescAlt = ?"),
                  { QStringLiteral("CAD_DIGITAIS_HAMSTER"),
                      QStringLiteral("Cadastrou Digital Cartão:123") }),
        1);

    // A second enrolment of the card overwrites its stored row and adds no
    // second per-terminal row.
    c->MarcarTerminal(0, true);
    ASSERT_NO_FATAL_FAILURE(cicloNitgen(*c, 60));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio")), 1);
    // Other fingers were used, so a different first template shows that the row was overwritten
    // and not merely kept.
    EXPECT_NE(valor(QStringLiteral("SELECT Template1 FROM UsuariosBio")).toByteArray(), std1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBio")), 4);
    // The queue grows with each enrolment, 4 rows and 4 more, while the tables that hold the
    // card's current state do not.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 8);
    c->Fechar();
}

// The operator is asked about the missing holder, and the run goes on. The templates are queued
// for the terminal, but the two tables of stored users stay empty.
TEST_P(CadastroBiometriaTeste, CardWithoutHolderGoesToTheTerminalsOnly)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    // A typed null, so the parameter is bound as an integer column without a value.
    cartao(QStringLiteral("77"), QVariant(QMetaType::fromType<int>()));
    zarvo(1, 1);
    auto c = novo();
    c->Abrir();
    c->AlterarCartao(QStringLiteral("77"));
    c->MarcarTerminal(1, true);
    ASSERT_NO_FATAL_FAILURE(cicloNitgen(*c, 8));
    EXPECT_EQ(avisos(), QList<qint32> { 13724 });
    EXPECT_EQ(c->TelaAtual().status, modInternacional::CarregarTexto(13421));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster WHERE Usuario = ?"),
                  { QStringLiteral("77") }),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBio")), 0);
    c->Fechar();
}

TEST_P(CadastroBiometriaTeste, FailedCaptureOrCancelStoresAndAuditsNothing)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    anaComTerminais({ { 1, 1 } });
    auto c = abertoComCartao123();
    c->MarcarTerminal(1, true);

    // No finger on the reader: the first capture fails.
    c->CapturarEnviar();
    c->Capturar();
    c->Tick();
    c->Tick();
    EXPECT_EQ(c->Estado(), 6);
    EXPECT_EQ(c->TelaAtual().status, modInternacional::CarregarTexto(13419));
    EXPECT_EQ(c->TelaAtual().corStatus, CadastroBiometria::Cor::Vermelho);
    // As after a success, one more tick stops the timer, and the window can start another run.
    c->Tick();
    EXPECT_FALSE(c->TimerAtivo());
    EXPECT_TRUE(c->TelaAtual().capturarEnviarHabilitado);

    // Cancelled after the first finger: the next run starts at 0 with an
    // empty FIR list.
    c->MarcarTerminal(1, true);
    c->CapturarEnviar();
    c->Capturar();
    colocarDedo(NomeNBioBSP, 3);
    c->Tick();
    c->Tick();
    ASSERT_EQ(c->Estado(), 2);
    // The first press during a run cancels it and returns false, which tells the caller not to
    // close the window.
    EXPECT_FALSE(c->FecharOuCancelar());
    EXPECT_FALSE(c->TimerAtivo());
    EXPECT_FALSE(c->TelaAtual().fecharCancela);
    // The terminal is not ticked again, so the run also shows that a cancel keeps the ticks. The
    // helper expects state 0 at its start and would fail on a state left from the cancelled run.
    ASSERT_NO_FATAL_FAILURE(cicloNitgen(*c, 20));
    EXPECT_EQ(c->TelaAtual().status, modInternacional::CarregarTexto(13421));

    EXPECT_EQ(auditorias(), 1) << "only the stored enrolment is audited";
    // One terminal and one completed run make one row; the failed and the cancelled run added
    // none.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 1);
    c->Fechar();
}

// Lets ticks of the state timer arrive while a capture is still waiting. Such a nested tick must
// not start the step again or store the result twice.
TEST_P(CadastroBiometriaTeste, LcEnrolmentWithTicksFallingDueDuringTheCapture)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "lc");
    pessoa(5);
    cartao(QStringLiteral("4321"), 5);
    zarvo(7, 7);
    zarvo(8, 7);
    auto c = novo();
    int ticksDuranteEspera = 0;
    // Stands for the event loop: a wait inside a capture calls Tick on the same object. The
    // counter is there to prove that this really happened.
    espera->aoEsperar = [&] {
        ++ticksDuranteEspera;
        c->Tick();
    };
    int imagens = 0;
    // Counts the changes that came with a picture, since the picture is seen only while the
    // capture is running.
    QObject::connect(c.get(), &CadastroBiometria::Mudou, [&] {
        const QImage &imagem = c->TelaAtual().imagem;
        imagens += imagem.isNull() ? 0 : 1;
    });
    c->Abrir();
    ASSERT_EQ(textosDispositivos(*c), QStringList { QStringLiteral("Leitor LC - USB") });
    c->AlterarCartao(QStringLiteral("4321"));
    c->MarcarTerminal(0, true);
    c->CapturarEnviar();
    ASSERT_TRUE(c->TimerAtivo());
    c->Capturar();
    // The LC capture is given the finger three times, and at least three pictures are expected
    // from it.
    for (int i = 0; i < 3; ++i)
        colocarDedo(NomeSPL_ASO15, 5);
    c->Tick();
    c->Tick();
    ASSERT_EQ(c->Estado(), 2) << c->TelaAtual().status.toStdString();
    EXPECT_GE(imagens, 3) << "the reader's pictures are shown";
    c->Capturar();
    for (int i = 0; i < 3; ++i)
        colocarDedo(NomeSPL_ASO15, 9);
    // Stops as soon as the timer does, and after four ticks in any case.
    for (int i = 0; i < 4 && c->TimerAtivo(); ++i)
        c->Tick();
    EXPECT_FALSE(c->TimerAtivo());
    // Without a nested tick the checks that follow would pass without having tested anything.
    EXPECT_GT(ticksDuranteEspera, 0);
    EXPECT_EQ(c->TelaAtual().status, modInternacional::CarregarTexto(13421));

    auto r = conexao().consultar(QStringLiteral("SELECT NumZarvo, Usuario, Template, Template2 "
                                                "FROM TemplatesHamsterCama ORDER BY NumZarvo"));
    // Two terminals make two rows; a step repeated by a nested tick would show here as more.
    ASSERT_EQ(r.contagem(), 2) << "each queue row once";
    const QByteArray lc1 = r.bytes(QStringLiteral("Template"));
    EXPECT_EQ(lc1.size(), 502);
    EXPECT_EQ(r.texto(QStringLiteral("Usuario")), QStringLiteral("0000000000004321"));
    EXPECT_EQ(r.bytes(QStringLiteral("Template2")).size(), 502);
    auto armazenado = conexao().consultar(QStringLiteral(
        "SELECT Cartao, Template1, DataHoraCadastro, COD_PESSOA FROM UsuariosBioCama"));
    ASSERT_EQ(armazenado.contagem(), 1);
    EXPECT_EQ(armazenado.bytes(QStringLiteral("Template1")), lc1);
    // Both checks are needed: the column has to hold an empty text and not NULL.
    EXPECT_EQ(armazenado.texto(QStringLiteral("DataHoraCadastro")), QString());
    EXPECT_FALSE(armazenado.nulo(QStringLiteral("DataHoraCadastro")));
    EXPECT_EQ(armazenado.inteiro(QStringLiteral("COD_PESSOA")), 5);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBioCama")), 2);
    // The function refers to variables of this test, so it is taken out before the closing.
    espera->aoEsperar = nullptr;
    c->Fechar();
}

// For the LM reader a separate tool writes the templates; GravarDigitalLM then brings the stored
// row into its final form, dates it and writes the audit entry.
TEST_P(CadastroBiometriaTeste, LmStepConvertsWhatTheToolStoredAndAuditsIt)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "lm");
    pessoa(5);
    cartao(QStringLiteral("555"), 5);
    zarvo(8, 8);
    // Stored as 512 hexadecimal digits, these 256 bytes must come back as bytes. The second
    // template is stored as raw bytes and must stay unchanged, so the step has to tell the two
    // forms apart.
    const QByteArray placa(256, '\x5a');
    const QByteArray bruto(256, '\x01');
    auto c = novo();
    c->Abrir();
    ASSERT_EQ(textosDispositivos(*c), QStringList { QStringLiteral("Leitor LM - USB") });
    c->AlterarCartao(QStringLiteral("555"));
    EXPECT_FALSE(c->GravarDigitalLM()) << "the tool stored nothing for the card";
    EXPECT_EQ(auditorias(), 0);

    // Puts in the row that the tool would have stored for the card, which was missing at the first
    // call.
    exec(QStringLiteral("INSERT INTO UsuariosBioSagem (COD_PESSOA, Cartao, Template1, Template2) "
                        "VALUES (?, ?, ?, ?)"),
        { 5, QStringLiteral("555"), placa.toHex().toUpper(), bruto });
    ASSERT_TRUE(c->GravarDigitalLM());
    auto r = conexao().consultar(
        QStringLiteral("SELECT Template1, Template2, DataHoraCadastro FROM UsuariosBioSagem"));
    ASSERT_EQ(r.contagem(), 1);
    EXPECT_EQ(r.bytes(QStringLiteral("Template1")), placa) << "512 digits become the 256 bytes";
    EXPECT_EQ(r.bytes(QStringLiteral("Template2")), bruto);
    EXPECT_FALSE(r.nulo(QStringLiteral("DataHoraCadastro")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TpEvento = ? "
                                    "AND DescAlt = ?"),
                  { QStringLiteral("CAD_DIGITAIS_HAMSTER"),
                      QStringLiteral("Cadastrou Digital Cartão:555") }),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamsterSagem")), 0)
        << "the tool queues the LM rows, not the store";

    // Without the capture tool the run ends with its failure, and the window
    // is usable again.
    c->MarcarTerminal(0, true);
    roteiro->pedidos.clear();
    c->CapturarEnviar();
    EXPECT_FALSE(c->TimerAtivo());
    EXPECT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_TRUE(c->TelaAtual().janelaHabilitada);
    // Still the entry of the direct call above; the run that failed wrote none.
    EXPECT_EQ(auditorias(), 1);
    c->Fechar();
}

// Makes the store fail after its first tables are written and expects these to be empty again,
// then repeats the same call with the table back in place.
TEST_P(CadastroBiometriaTeste, AStoreThatFailsPartWayLeavesNothingBehind)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    anaComTerminais({ { 1, 1 }, { 5, 5 } });
    auto c = abertoComCartao123();
    c->MarcarTerminal(0, true);
    // The per-terminal rows come after the queue rows and the stored row.
    exec(QStringLiteral("ALTER TABLE UsuariosEspecificosBio RENAME TO UsuariosEspecificosBioX"));
    // Templates made by hand, so the store can be called without a reader. They have the sizes
    // used elsewhere: 404 bytes for the standard form, 400 for the light one.
    CadastroBiometria::Capturas capturas;
    capturas.std1 = QByteArray(404, '\x11');
    capturas.std2 = QByteArray(404, '\x22');
    capturas.light1 = QByteArray(400, '\x33');
    capturas.light2 = QByteArray(400, '\x44');
    EXPECT_FALSE(c->GravarDigitalNitgen(capturas));
    EXPECT_EQ(roteiro->pedidos.size(), 1) << "the database's error is shown";
    for (const char *tabela : { "TemplatesHamster", "UsuariosBio" })
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))), 0)
            << tabela;
    EXPECT_EQ(auditorias(), 0);
    exec(QStringLiteral("ALTER TABLE UsuariosEspecificosBioX RENAME TO UsuariosEspecificosBio"));
    // The same object, ticks and templates succeed now, so the failure left nothing in the object
    // that would block a second attempt.
    EXPECT_TRUE(c->GravarDigitalNitgen(capturas));
    // One queue row for each of the two terminals; more would mean that rows of the failed store
    // had stayed.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 2);
    c->Fechar();
}

// Compares the right to enrol with the reachability of the menu entry for levels 0 to 7, so that
// the two rules cannot drift apart unnoticed.
TEST_P(CadastroBiometriaTeste, LevelsWithoutTheToolCannotEnrol)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    anaComTerminais({ { 1, 1 } });
    auto c = novo();
    c->Abrir();
    for (qint32 nivel = 0; nivel <= 7; ++nivel) {
        SCOPED_TRACE(nivel);
        // The level is changed while the object is open, so PodeCadastrar and CapturarEnviar have
        // to read it from the session at each call.
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        FerramentasMain::EstadoMenu estado;
        estado.nivel = nivel;
        const bool menu = FerramentasMain::Alcancavel(QStringLiteral("tolCadTemplates"), estado);
        EXPECT_EQ(c->PodeCadastrar(), menu);
        c->AlterarCartao(QStringLiteral("123"));
        c->MarcarTerminal(1, true);
        roteiro->pedidos.clear();
        c->CapturarEnviar();
        EXPECT_EQ(c->TimerAtivo(), menu);
        // A level without the right sees message 1532 alone: card and terminal are valid, and no
        // other warning may appear beside it.
        EXPECT_EQ(avisos(), menu ? QList<qint32> {} : QList<qint32> { 1532 });
        (void)c->FecharOuCancelar();
    }
    contexto->OperadorSessao.NivelDeAcesso = 4;
    EXPECT_FALSE(c->PodeCadastrar()) << "Consulta";
    c->Fechar();
}

// Person mode is set before the opening, locks the card box to the person's card and ends with the
// closing.
TEST_P(CadastroBiometriaTeste, PersonModeLastsUntilTheClosing)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    anaComTerminais({ { 1, 1 } });
    auto c = novo();
    c->CadastroFuncionario(QStringLiteral("Ana"), QStringLiteral("123"), QStringLiteral("5"));
    EXPECT_EQ(c->GetPessoaNome(), QStringLiteral("Ana"));
    EXPECT_EQ(c->getCodPessoa(), QStringLiteral("5"));
    c->Abrir();
    EXPECT_TRUE(c->TelaAtual().modoPessoa);
    EXPECT_EQ(c->TelaAtual().nomePessoa, QStringLiteral("Ana"));
    EXPECT_EQ(c->TelaAtual().cartao, QStringLiteral("123"));
    EXPECT_FALSE(c->TelaAtual().cartaoEditavel);
    EXPECT_FALSE(c->TelaAtual().enviarHabilitado) << "no stored templates yet";
    c->MarcarTerminal(1, true);
    ASSERT_NO_FATAL_FAILURE(cicloNitgen(*c, 30));
    // The enrolment has stored templates for the person, so they can now be sent.
    EXPECT_TRUE(c->TelaAtual().enviarHabilitado);
    c->Fechar();

    // The second opening has no person set before it and must start like an ordinary one: empty
    // card, editable box, no name.
    c->Abrir();
    EXPECT_FALSE(c->TelaAtual().modoPessoa);
    EXPECT_TRUE(c->TelaAtual().cartaoEditavel);
    EXPECT_TRUE(c->TelaAtual().cartao.isEmpty());
    EXPECT_TRUE(c->GetPessoaNome().isEmpty());
    c->Fechar();
}

} // namespace

// Runs the tests above on both engines; a TEST_P body does not run without such an instantiation.
PORTARIS_AMBOS_MOTORES(CadastroBiometriaTeste);
