// The terminal register's checks before saving, driven over the settings
// model without a window: the first failing check, its message, tab and
// focus, on both engines (one check looks the master card up).

#include "../terminal/ZarvoPadrao.h"
#include "BancoDeTeste.h"
#include "ProgramaZarvo.h"

#include "ValidacaoZarvo.h"
#include "modGlobal.h"
#include "modInternacional.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace teste_zarvo;
using Z = FormularioZarvo;
using A = AbaZarvo;

// A new terminal that passes every check: number 5, reader 1 from outside
// the area to "Sala", no doors, no siren.
struct Terminal
{
    // Starts from the defaults of a new terminal and fills in what the checks demand. The combo
    // boxes are set by position in their list, not by a stored code.
    Terminal()
    {
        AbrirNovo(f);
        f.definirTexto(Z::txtNumero, QStringLiteral("5"));
        f.definirTexto(Z::txtDescricao, QStringLiteral("Portaria"));
        f.definir(Z::chkLeitorHabilitadoGeral, 1);
        f.definir(Z::cboLeitorLocal, 0);
        f.definir(Z::cboLeitorAcessoA, 2);
        // Drops whatever was shown while the terminal was being opened, so that a test starts with
        // an empty record of boxes.
        p.janela.mostradas.clear();
    }
    // Must stay before f: members are built in the order they are declared, and f takes its
    // environment from p. It is also destroyed after f, which may still use it.
    Programa p;
    Z f { p.ambiente() };
};

// One change to the valid terminal and the refusal it must bring. An empty aba or foco is itself
// expected: the refusal then names no tab or no control.
struct Caso
{
    const char *nome;
    std::function<void(Z &)> preparar;
    qint32 id;
    std::optional<A> aba;
    std::optional<Z::Controle> foco;
};

// Chooses the relay that sounds the siren and sets its duration as typed text, so that empty and
// out-of-range values can be tried.
void sirene(Z &f, Z::Controle rele, const char *duracao)
{
    f.definir(rele, 1);
    f.definirTexto(Z::txtDuracaoSirene, QLatin1String(duracao));
}

// Turns the external button on and says which of the two doors it opens. Both flags are always
// written, so the default does not matter.
void botao(Z &f, bool rele1, bool rele2)
{
    f.definir(Z::chkUtilizaBotaoExterno, 1);
    f.definir(Z::chkRele1, rele1);
    f.definir(Z::chkRele2, rele2);
}

// A door's relay, held for 3 seconds.
void rele(Z &f, int porta, int rele)
{
    // Indice steps from the control of the first door to that of the same kind for the given one:
    // porta 0 is cboRele and 1 is cboRele1. The relay is a position in the list, where 0 means
    // none. Setting the time as well keeps the check of the relay time from answering first.
    f.definir(Z::Indice(Z::cboRele, porta), rele);
    f.definirTexto(Z::Indice(Z::txtTempoAcPorta, porta), QStringLiteral("3"));
}

// Makes the terminal a turnstile, whose time is passed as text because the empty one is a case
// too.
void catraca(Z &f, const char *tempo)
{
    f.definir(Z::chkCatraca, 1);
    f.definirTexto(Z::txtTempoAcionamento, QLatin1String(tempo));
}

// Validar stops at the first failing check, so a row has to satisfy those that come before the one
// it aims at. This is why many rows fill in times or locations that their name does not mention.
// When a check is added or moved, rows may start to report another id.
const Caso Recusas[] = {
    { "number not numeric", [](Z &f) { f.definirTexto(Z::txtNumero, QStringLiteral("ab")); }, 1506,
        A::Geral, Z::txtNumero },
    { "number 0", [](Z &f) { f.definirTexto(Z::txtNumero, QStringLiteral("0")); }, 1507, A::Geral,
        Z::txtNumero },
    { "number 100", [](Z &f) { f.definirTexto(Z::txtNumero, QStringLiteral("100")); }, 1507,
        A::Geral, Z::txtNumero },
    { "description of blanks", [](Z &f) { f.definirTexto(Z::txtDescricao, QStringLiteral("   ")); },
        1508, A::Geral, Z::txtDescricao },
    { "anti-passback period 00:00",
        [](Z &f) {
            // Both boxes have to be ticked before the period is looked at; with the second left
            // out, the same 00:00 passes among the accepted settings.
            f.definir(Z::chkAntiPassback, 1);
            f.definir(Z::chkTempoPassBack, 1);
            f.definirTexto(Z::dtpHorasPassBack, QStringLiteral("00:00"));
        },
        1509, A::Seguranca, Z::dtpHorasPassBack },
    { "both readers disabled", [](Z &f) { f.definir(Z::chkLeitorHabilitadoGeral, 0); }, 1510,
        A::Leitor1, Z::chkLeitorHabilitadoGeral },
    { "reader 1 without a location", [](Z &f) { f.definir(Z::cboLeitorLocal, -1); }, 1511,
        A::Leitor1, Z::cboLeitorLocal },
    { "reader 2 without a location",
        [](Z &f) {
            // Reader 2 starts disabled and is not checked until it is enabled.
            f.definir(Z::chkLeitorHabilitadoGeral1, 1);
            f.definir(Z::cboLeitorLocal1, -1);
        },
        1511, A::Leitor2, Z::cboLeitorLocal1 },
    { "reader 1 without a destination", [](Z &f) { f.definir(Z::cboLeitorAcessoA, -1); }, 1512,
        A::Leitor1, Z::cboLeitorAcessoA },
    { "reader 2 without a destination",
        [](Z &f) {
            // The location is given so that 1511 does not answer in place of the missing
            // destination.
            f.definir(Z::chkLeitorHabilitadoGeral1, 1);
            f.definir(Z::cboLeitorLocal1, 1);
            f.definir(Z::cboLeitorAcessoA1, -1);
        },
        1512, A::Leitor2, Z::cboLeitorAcessoA1 },
    { "door 1 without a sensor entry", [](Z &f) { f.definir(Z::cboSensor, -1); }, 1513, A::Porta1,
        Z::cboSensor },
    { "door 2 without a relay entry", [](Z &f) { f.definir(Z::cboRele1, -1); }, 1514, A::Porta2,
        Z::cboRele1 },
    { "door-open time not a number",
        [](Z &f) {
            // Any sensor other than position 0 makes the door-open time necessary. The rows use
            // both doors, so the tab and the focus are seen to follow the door.
            f.definir(Z::cboSensor, 1);
            f.definirTexto(Z::txtTempoBip, QStringLiteral("x"));
        },
        1515, A::Porta1, Z::txtTempoBip },
    { "door-open time 0",
        [](Z &f) {
            f.definir(Z::cboSensor1, 3);
            f.definirTexto(Z::txtTempoBip1, QStringLiteral("0"));
        },
        1516, A::Porta2, Z::txtTempoBip1 },
    { "door-open time 51",
        [](Z &f) {
            // The first value above the limit; 50 is among the accepted settings.
            f.definir(Z::cboSensor, 1);
            f.definirTexto(Z::txtTempoBip, QStringLiteral("51"));
        },
        1516, A::Porta1, Z::txtTempoBip },
    { "relay time not a number",
        [](Z &f) {
            // An empty text counts as not a number, 1517, and not as a time of 0, which would be
            // out of range.
            f.definir(Z::cboRele, 1);
            f.definirTexto(Z::txtTempoAcPorta, QStringLiteral(""));
        },
        1517, A::Porta1, Z::txtTempoAcPorta },
    { "relay time 256",
        [](Z &f) {
            // A relay may be held up to 255, far longer than the 50 allowed for the door-open
            // time, so the two limits must not be mixed up.
            f.definir(Z::cboRele1, 2);
            f.definirTexto(Z::txtTempoAcPorta1, QStringLiteral("256"));
        },
        1518, A::Porta2, Z::txtTempoAcPorta1 },
    { "turnstile time empty", [](Z &f) { catraca(f, ""); }, 1519, A::Catraca,
        Z::txtTempoAcionamento },
    { "turnstile time 0", [](Z &f) { catraca(f, "0"); }, 1520, A::Catraca, Z::txtTempoAcionamento },
    { "collector time empty",
        [](Z &f) {
            // The collector has a tick, a time field and messages of its own; the turnstile itself
            // stays off here.
            f.definir(Z::chkColetorUrna, 1);
            f.definirTexto(Z::txtTempoAcionamentoCU, QString());
        },
        1573, A::Catraca, Z::txtTempoAcionamentoCU },
    { "collector time 51",
        [](Z &f) {
            f.definir(Z::chkColetorUrna, 1);
            f.definirTexto(Z::txtTempoAcionamentoCU, QStringLiteral("51"));
        },
        1574, A::Catraca, Z::txtTempoAcionamentoCU },
    { "both doors on sensor 2",
        [](Z &f) {
            for (Z::Controle c : { Z::cboSensor, Z::cboSensor1 }) {
                // The distance from cboSensor is 0 for the first door and 1 for the second, which
                // picks txtTempoBip or txtTempoBip1. This holds as long as the two sensor controls
                // are neighbours in the enumeration. The valid time of 10 lets the row get as far
                // as the clash.
                f.definir(c, 2);
                f.definirTexto(Z::Indice(Z::txtTempoBip, c - Z::cboSensor), QStringLiteral("10"));
            }
        },
        1521, A::Porta1, Z::cboSensor },
    { "both doors on relay 1",
        [](Z &f) {
            // The times set by rele are valid, so what remains is the shared relay. It is reported
            // on the first door although either one could be changed.
            rele(f, 0, 1);
            rele(f, 1, 1);
        },
        1522, A::Porta1, Z::cboRele },
    { "door 1 opened but inactive", [](Z &f) { f.definir(Z::optPorta1, 1); }, 1523, A::Porta1,
        std::nullopt },
    { "door 2 opened by reader 2 but inactive",
        [](Z &f) {
            // Reader 2 has to be complete before its choice of door is judged: enabled, with a
            // location and a destination. The door it opens has neither sensor nor relay, hence
            // 1524.
            f.definir(Z::chkLeitorHabilitadoGeral1, 1);
            f.definir(Z::cboLeitorLocal1, 1);
            f.definir(Z::cboLeitorAcessoA1, 0);
            f.definir(Z::optPorta2_1, 1);
        },
        1524, A::Porta2, std::nullopt },
    { "master card longer than the card digits",
        [](Z &f) {
            // The length is checked only while enrolment by the terminal is ticked; the same
            // twelve digits pass without the tick among the accepted settings.
            f.definir(Z::chkLumoPermiteCadastramento, 1);
            f.definirTexto(Z::txtCartaoMaster, QStringLiteral("123456789012"));
        },
        1525, A::Lumo, std::nullopt },
    { "master card not a number",
        [](Z &f) {
            f.definir(Z::chkLumoPermiteCadastramento, 1);
            f.definirTexto(Z::txtCartaoMaster, QStringLiteral("12a"));
        },
        1525, A::Lumo, std::nullopt },
    { "QXB cipher without a file",
        [](Z &f) {
            // One of the two QXB settings is given and the other left out, in this row and in the
            // next, so each message is seen by itself. With both given the cipher brings a warning
            // and no refusal.
            f.definir(Z::cboCripto, 1);
            f.definirTexto(Z::txtNomeEmpresa, QStringLiteral("Firma"));
        },
        2735, std::nullopt, std::nullopt },
    { "QXB cipher without a company",
        [](Z &f) {
            f.definir(Z::cboCripto, 1);
            f.definirTexto(Z::txtCaminho, QStringLiteral("/tmp/chave.txt"));
        },
        2736, std::nullopt, std::nullopt },
    { "3 card digits", [](Z &f) { f.definirTexto(Z::txtNumDigitos, QStringLiteral("3")); }, 2676,
        std::nullopt, std::nullopt },
    { "17 card digits", [](Z &f) { f.definirTexto(Z::txtNumDigitos, QStringLiteral("17")); }, 2676,
        std::nullopt, std::nullopt },
    { "siren duration empty", [](Z &f) { sirene(f, Z::optSireneRele1, ""); }, 1526, A::Sirene,
        std::nullopt },
    { "siren duration 256", [](Z &f) { sirene(f, Z::optSireneRele2, "256"); }, 1526, A::Sirene,
        std::nullopt },
    { "siren on the relay of a chosen door, reader disabled",
        [](Z &f) {
            // The door's relay clashes with the siren's although reader 2, whose choice this is,
            // was never enabled. A check limited to enabled readers would let this through.
            rele(f, 1, 2);
            f.definir(Z::optPorta2_1, 1);
            sirene(f, Z::optSireneRele2, "10");
        },
        1527, A::Sirene, std::nullopt },
    { "siren relay 1 with a turnstile",
        [](Z &f) {
            // The time of 3 is valid, so the turnstile's own check passes and the siren's relay is
            // what gets refused.
            catraca(f, "3");
            sirene(f, Z::optSireneRele1, "10");
        },
        1528, A::Sirene, std::nullopt },
    { "siren relay 2 with a turnstile and an urn",
        [](Z &f) {
            // The urn is ticked on top of the turnstile, and relay 2 is then refused for the siren
            // with a message different from that for relay 1.
            catraca(f, "3");
            f.definir(Z::chkUrna, 1);
            sirene(f, Z::optSireneRele2, "10");
        },
        1529, A::Sirene, std::nullopt },
    { "external button and sensor 1 on door 2",
        [](Z &f) {
            // The button is set to a valid choice of door, so the refusal comes from the sensor:
            // with an external button, sensor 1 may not serve door 2.
            f.definir(Z::cboSensor1, 1);
            f.definirTexto(Z::txtTempoBip1, QStringLiteral("10"));
            botao(f, true, false);
        },
        13680, A::Porta2, Z::cboSensor1 },
    { "external button without relays", [](Z &f) { botao(f, false, false); }, 13681, A::Seguranca,
        std::nullopt },
    { "external button on door 1 no reader opens", [](Z &f) { botao(f, true, false); }, 13708,
        A::Leitor1, std::nullopt },
    { "external button on door 2, reader 2 disabled", [](Z &f) { botao(f, false, true); }, 13708,
        A::Leitor2, std::nullopt },
    { "external button on door 1 without its relay",
        [](Z &f) {
            // The sensor makes the door active, so 1523 does not answer, and it is sensor 2 to
            // keep clear of the rule about sensor 1. A reader opens the door too. What is left
            // missing is the relay, hence 13709.
            f.definir(Z::cboSensor, 2);
            f.definirTexto(Z::txtTempoBip, QStringLiteral("10"));
            f.definir(Z::optPorta1, 1);
            botao(f, true, false);
        },
        13709, A::Porta1, std::nullopt },
    { "external button on door 2 without its relay",
        [](Z &f) {
            // The same for the second door, opened here by reader 1 through optPorta2 while reader
            // 2 stays disabled.
            f.definir(Z::cboSensor1, 2);
            f.definirTexto(Z::txtTempoBip1, QStringLiteral("10"));
            f.definir(Z::optPorta2, 1);
            botao(f, false, true);
        },
        13709, A::Porta2, std::nullopt },
};

// Settings that pass, each changing the valid terminal a little.
const std::pair<const char *, std::function<void(Z &)>> Aceitos[] = {
    { "number 1",
        [](Z &f) {
            // Both ends of the range, 1 here and 99 next, stand against the refused 0 and 100.
            f.definirTexto(Z::txtNumero, QStringLiteral("1"));
        } },
    { "number 99",
        [](Z &f) {
            f.definirTexto(Z::txtNumero, QStringLiteral("99"));
        } },
    { "anti-passback period not ticked",
        [](Z &f) {
            // The period is 00:00 but its own box is not ticked, so it is not checked.
            f.definir(Z::chkAntiPassback, 1);
            f.definirTexto(Z::dtpHorasPassBack, QStringLiteral("00:00"));
        } },
    { "anti-passback period 00:01",
        [](Z &f) {
            f.definir(Z::chkAntiPassback, 1);
            f.definir(Z::chkTempoPassBack, 1);
            f.definirTexto(Z::dtpHorasPassBack, QStringLiteral("00:01"));
        } },
    { "turnstile: doors not checked",
        [](Z &f) {
            // A sensor of -1 is refused with 1513 on a terminal with doors. With a turnstile the
            // doors are passed over, and 50 is the longest turnstile time tried.
            f.definir(Z::cboSensor, -1);
            catraca(f, "50");
        } },
    { "both doors on Nenhum",
        [](Z &f) {
            // Position 0 means no sensor. Two doors that both have none do not share one, so the
            // clash check must leave 0 out.
            f.definir(Z::cboSensor, 0);
            f.definir(Z::cboSensor1, 0);
        } },
    { "door relay time 255 and open time 50",
        [](Z &f) {
            // Both times at their upper limits, on a door that a reader opens and that is active
            // through its relay and its sensor.
            f.definir(Z::cboRele, 2);
            f.definirTexto(Z::txtTempoAcPorta, QStringLiteral("255"));
            f.definir(Z::cboSensor, 3);
            f.definirTexto(Z::txtTempoBip, QStringLiteral("50"));
            f.definir(Z::optPorta1, 1);
        } },
    { "12-digit master card without enrolment",
        [](Z &f) {
            f.definirTexto(Z::txtCartaoMaster, QStringLiteral("123456789012"));
        } },
    { "siren on relay 2, duration 255",
        [](Z &f) {
            // The counterpart of the clash: the door holds relay 1 and the siren takes relay 2, at
            // its longest duration of 255.
            rele(f, 0, 1);
            f.definir(Z::optPorta1, 1);
            sirene(f, Z::optSireneRele2, "255");
        } },
    { "external button on door 1 with its relay",
        [](Z &f) {
            // The door uses relay 2 while the button's first box is ticked. That box therefore
            // stands for door 1 and not for the relay with that number.
            rele(f, 0, 2);
            f.definir(Z::optPorta1, 1);
            botao(f, true, false);
        } },
};

class ChecagemZarvo : public teste::TesteBanco
{
};

TEST_P(ChecagemZarvo, TheFirstFailingCheckRefusesOnItsTabAndControl)
{
    for (const Caso &caso : Recusas) {
        SCOPED_TRACE(caso.nome);
        // A new terminal for each row, because Validar takes the settings in a form it may change
        // and the rows must not build on one another.
        Terminal t;
        caso.preparar(t.f);
        const auto r = ValidacaoZarvo::Validar(t.f, 1, conexao());
        // erro tells that a query failed and recusa that a check did. A database failure has to be
        // ruled out first, or a missing refusal could be misread.
        ASSERT_TRUE(r.erro.ok()) << r.erro.mensagem.toStdString();
        ASSERT_TRUE(r.recusa.has_value());
        EXPECT_EQ(r.recusa->mensagem.id, caso.id);
        EXPECT_EQ(r.recusa->aba, caso.aba);
        EXPECT_EQ(r.recusa->foco, caso.foco);
        EXPECT_FALSE(r.aceito());
    }
}

TEST_P(ChecagemZarvo, SettingsWithinTheirLimitsPass)
{
    {
        Terminal t;
        const auto r = ValidacaoZarvo::Validar(t.f, 1, conexao());
        // The id in the message shows which check refused; the test for recusa keeps the message
        // from reading an empty one when the failure has another cause.
        EXPECT_TRUE(r.aceito()) << (r.recusa ? r.recusa->mensagem.id : 0);
        EXPECT_TRUE(r.avisos.isEmpty());
    }
    for (const auto &[nome, preparar] : Aceitos) {
        SCOPED_TRACE(nome);
        Terminal t;
        preparar(t.f);
        const auto r = ValidacaoZarvo::Validar(t.f, 1, conexao());
        EXPECT_TRUE(r.aceito()) << (r.recusa ? r.recusa->mensagem.id : 0);
    }
}

TEST_P(ChecagemZarvo, BoxesAndTitles)
{
    Terminal t;
    // Number 0 shows the plain form of an error: the critical icon, the register's own title and
    // the version added to it.
    t.f.definirTexto(Z::txtNumero, QStringLiteral("0"));
    auto r = ValidacaoZarvo::Validar(t.f, 1, conexao());
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->mensagem.texto,
        QStringLiteral("Número do Zarvo inválido (são válidos valores entre 1 e 99)!"));
    EXPECT_EQ(r.recusa->mensagem.botoes, modGlobal::vbCritical);
    EXPECT_EQ(r.recusa->mensagem.titulo, QStringLiteral("Cadastro de Zarvos"));
    EXPECT_TRUE(r.recusa->mensagem.tituloVersao);

    // This variable hides the helper function of the same name within the test, which is why the
    // call below is written with ::. The same goes for botao further down.
    Terminal sirene;
    catraca(sirene.f, "3");
    ::sirene(sirene.f, Z::optSireneRele1, "10");
    r = ValidacaoZarvo::Validar(sirene.f, 1, conexao());
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->mensagem.botoes, modGlobal::vbExclamation);
    EXPECT_FALSE(r.recusa->mensagem.tituloVersao) << "a plain warning box";
    EXPECT_EQ(r.recusa->mensagem.titulo, QStringLiteral("Cadastro de Zarvos"));

    Terminal botao;
    ::botao(botao.f, false, true);
    r = ValidacaoZarvo::Validar(botao.f, 1, conexao());
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->mensagem.texto,
        QStringLiteral("Para utilizar o botão externo, ativar a porta 2."));
    EXPECT_EQ(r.recusa->mensagem.titulo, botao.f.legendaJanela()) << "the window's caption";

    // Validar also corrects: besides refusing 17, it writes 14 back into the field. The settings
    // passed in are therefore not necessarily the same after the call.
    Terminal digitos;
    digitos.f.definirTexto(Z::txtNumDigitos, QStringLiteral("17"));
    r = ValidacaoZarvo::Validar(digitos.f, 1, conexao());
    ASSERT_TRUE(r.recusa);
    EXPECT_TRUE(r.recusa->mensagem.titulo.isEmpty());
    EXPECT_EQ(digitos.f.texto(Z::txtNumDigitos), QStringLiteral("14"));
}

TEST_P(ChecagemZarvo, CipherWarningsNeverRefuse)
{
    // File and company are both filled in, so nothing refuses and the warning is left by itself.
    // aceito() must stay true with a warning present; a caller that wants to show it has to read
    // avisos separately.
    Terminal qxb;
    qxb.f.definir(Z::cboCripto, 1);
    qxb.f.definirTexto(Z::txtCaminho, QStringLiteral("/tmp/chave.txt"));
    qxb.f.definirTexto(Z::txtNomeEmpresa, QStringLiteral("Firma"));
    auto r = ValidacaoZarvo::Validar(qxb.f, 1, conexao());
    EXPECT_TRUE(r.aceito());
    ASSERT_EQ(r.avisos.size(), 1);
    EXPECT_EQ(r.avisos.first().id, 2744);
    EXPECT_EQ(r.avisos.first().titulo, QStringLiteral("Configurações"));

    // The warning is shown even when a later check refuses.
    Terminal wzf;
    wzf.f.definir(Z::cboCripto, 2);
    // A duration of 0 is refused with 1526. The siren is checked after the cipher, so both the
    // warning and the refusal must be in the result.
    sirene(wzf.f, Z::optSireneRele1, "0");
    r = ValidacaoZarvo::Validar(wzf.f, 1, conexao());
    ASSERT_EQ(r.avisos.size(), 1);
    EXPECT_EQ(r.avisos.first().id, 2767);
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->mensagem.id, 1526);
}

TEST_P(ChecagemZarvo, AMasterCardInUseAndTheChangeOfModuleKind)
{
    exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
    // The key was given by the database, so it is read back as the highest one, in a way that
    // works on both engines.
    const qint64 pessoa = valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
    inserir(QStringLiteral("Cartoes"),
        { { QStringLiteral("NUM_CARTAO"), QStringLiteral("4321") },
            { QStringLiteral("CodigoDeBarras"), QStringLiteral("4321") },
            { QStringLiteral("COD_PESSOA"), pessoa }, { QStringLiteral("Offline"), false } });
    Terminal t;
    // With enrolment ticked the card is checked, and 4321 is a short number that passes the form
    // check. The refusal 13553 can thus come from the lookup in the cards just stored.
    t.f.definir(Z::chkUtilizaBiometria, 1);
    t.f.definir(Z::chkLumoPermiteCadastramento, 1);
    t.f.definirTexto(Z::txtCartaoMaster, QStringLiteral("4321"));
    auto r = ValidacaoZarvo::Validar(t.f, 1, conexao());
    ASSERT_TRUE(r.erro.ok()) << r.erro.mensagem.toStdString();
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->mensagem.id, 13553);
    EXPECT_EQ(r.recusa->aba, A::Lumo);

    // One digit away from the stored card and not in use, so the same settings now pass.
    t.f.definirTexto(Z::txtCartaoMaster, QStringLiteral("4322"));
    r = ValidacaoZarvo::Validar(t.f, 1, conexao());
    EXPECT_TRUE(r.aceito());
    EXPECT_FALSE(r.biometriaAlterada) << "LFD and Bio are of one kind";

    // The module is found by the value behind its list entry, as its position may differ from that
    // value.
    for (int i = 0; i < t.f.itens(Z::cboEquipamentoBiometria).size(); ++i) {
        if (t.f.itens(Z::cboEquipamentoBiometria).at(i).dado == 3)
            t.f.definir(Z::cboEquipamentoBiometria, i);
    }
    EXPECT_EQ(ValidacaoZarvo::TipoBiometria(t.f), 0);
    r = ValidacaoZarvo::Validar(t.f, 1, conexao());
    // The change of kind is reported in a field of its own, next to the result of the checks, so
    // the caller can react to it without a refusal.
    EXPECT_TRUE(r.biometriaAlterada) << "to Light";
}

// The address the monitor admits the terminal from, against the site's
// communication and the other stored terminals: 11 at 10.0.0.7 checked,
// 12 at 10.0.0.8 unchecked, 13 at 10.0.0.9 checked but inactive, and 14
// written by hand as 010.000.000.010.
TEST_P(ChecagemZarvo, TheAdmittedAddressIsADottedOneNoOtherCheckedTerminalHas)
{
    // Stores another terminal with the default settings of its number and replaces the three
    // fields that matter here. The address is written as given, without being brought to the
    // dotted form, which is what makes the row for terminal 14 possible.
    const auto outro = [this](quint8 n, const char *endereco, bool verificar, bool inativo) {
        QVariantMap c = zarvoPadrao(n);
        c[QStringLiteral("EnderecoIP")] = QLatin1String(endereco);
        c[QStringLiteral("VerificarEnderecoIP")] = verificar;
        c[QStringLiteral("ZarvoInativo")] = inativo;
        inserir(QStringLiteral("Zarvos"), c);
    };
    outro(11, "10.0.0.7", true, false);
    outro(12, "10.0.0.8", false, false);
    outro(13, "10.0.0.9", true, true);
    outro(14, "010.000.000.010", true, false);
    struct CasoEndereco
    {
        const char *nome;
        int comunicacao;
        const char *endereco;
        bool verificar;
        bool inativo;
        qint32 id; // 0: accepted
        // 5 is none of the stored terminals. The row that uses 11 shows that a terminal's own
        // stored address does not count against it.
        const char *numero = "5";
        const char *sufixo = "";
    };
    // Three rules are pinned. A malformed address is refused even with the check off or the
    // terminal inactive. A shared one, 13786, needs both terminals to be checked and active. A
    // missing one, 13785, matters with communication 1 or 2 when this terminal is checked and
    // active, and never with 0.
    const CasoEndereco casos[] = {
        { "three parts", 0, "192.168.0", true, false, 13784 },
        { "a part over 255", 0, "256.1.1.1", true, false, 13784 },
        { "five parts", 0, "1.2.3.4.5", true, false, 13784 },
        { "empty parts", 0, "1..3.4", true, false, 13784 },
        { "a name", 1, "portaria", false, false, 13784 },
        { "malformed, check off", 0, "10.0.0", false, true, 13784 },
        { "another checked terminal's", 0, "10.0.0.7", true, false, 13786, "5", " 11" },
        { "the same with blanks", 0, " 10.0.0.7 ", true, false, 13786, "5", " 11" },
        { "written another way", 0, "10.0.0.10", true, false, 13786, "5", " 14" },
        { "its own stored address", 0, "10.0.0.7", true, false, 0, "11" },
        { "shared, this check off", 1, "10.0.0.7", false, false, 0 },
        { "shared, this terminal inactive", 1, "10.0.0.7", true, true, 0 },
        { "shared with an unchecked terminal", 0, "10.0.0.8", true, false, 0 },
        { "shared with an inactive terminal", 0, "10.0.0.9", true, false, 0 },
        { "a free address", 2, "192.168.0.20", true, false, 0 },
        { "none, serial site", 0, "", true, false, 0 },
        { "none, TCP library", 1, "", true, false, 13785 },
        { "none, event library", 2, "  ", true, false, 13785 },
        { "none, TCP, check off", 1, "", false, false, 0 },
        { "none, TCP, inactive", 2, "", true, true, 0 },
    };
    for (const CasoEndereco &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Set anew for every row, so the communication kind of the row before does not carry over.
        // The four stored terminals stay the same throughout.
        exec(QStringLiteral("UPDATE Configuracoes SET Comunicacao = ?"), { caso.comunicacao });
        Terminal t;
        t.f.definirTexto(Z::txtNumero, QLatin1String(caso.numero));
        t.f.definirTexto(Z::txtEnderecoIP, QLatin1String(caso.endereco));
        t.f.definir(Z::chkVerificarEnderecoIP, caso.verificar);
        t.f.definir(Z::chkZarvoInativo, caso.inativo);
        const auto r = ValidacaoZarvo::Validar(t.f, 1, conexao());
        ASSERT_TRUE(r.erro.ok()) << r.erro.mensagem.toStdString();
        if (caso.id == 0) {
            EXPECT_TRUE(r.aceito()) << (r.recusa ? r.recusa->mensagem.id : 0);
            continue;
        }
        ASSERT_TRUE(r.recusa);
        EXPECT_EQ(r.recusa->mensagem.id, caso.id);
        // For a shared address the number of the other terminal follows the text, as in " 11", so
        // the user can find it. The other two messages end without an addition.
        EXPECT_EQ(r.recusa->mensagem.texto,
            modInternacional::CarregarTexto(caso.id) + QLatin1String(caso.sufixo));
        EXPECT_EQ(r.recusa->aba, A::Geral);
        EXPECT_EQ(r.recusa->foco, Z::txtEnderecoIP);
    }
}

// Runs each test of the suite on both engines and names it after the engine, so a failure tells
// which one it came from.
INSTANTIATE_TEST_SUITE_P(Motores, ChecagemZarvo,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

// Numerico and Valor answer different questions: "12a" is not a number as a whole, yet its value
// is 12, because reading stops at the first character that does not fit. Blanks between digits are
// skipped, which makes " 1 7" 17, and a text without leading digits gives 0. A field must be
// checked with Numerico before its value can be relied on.
TEST(NumerosDoTexto, AsTheOlderRuntimeReadThem)
{
    EXPECT_TRUE(ValidacaoZarvo::Numerico(QStringLiteral(" 12 ")));
    EXPECT_TRUE(ValidacaoZarvo::Numerico(QStringLiteral("1.5")));
    EXPECT_FALSE(ValidacaoZarvo::Numerico(QString()));
    EXPECT_FALSE(ValidacaoZarvo::Numerico(QStringLiteral("12a")));
    EXPECT_EQ(ValidacaoZarvo::Valor(QStringLiteral("12a")), 12);
    EXPECT_EQ(ValidacaoZarvo::Valor(QStringLiteral(" 1 7")), 17);
    EXPECT_EQ(ValidacaoZarvo::Valor(QString()), 0);
    EXPECT_EQ(ValidacaoZarvo::Valor(QStringLiteral("ab")), 0);
}

TEST(EnderecoDoZarvo, TheDottedFormTheMonitorComparesWith)
{
    const std::pair<const char *, const char *> casos[] = { { "192.168.001.010", "192.168.1.10" },
        { " 10.0.0.7 ", "10.0.0.7" }, { "0.0.0.0", "0.0.0.0" }, { "000.0.00.255", "0.0.0.255" },
        { "portaria", "portaria" }, { "1.2.3.1000", "1.2.3.1000" }, { "", "" } };
    for (const auto &[texto, esperado] : casos)
        EXPECT_EQ(ValidacaoZarvo::EnderecoCanonico(QLatin1String(texto)), QLatin1String(esperado))
            << texto;
}

} // namespace
