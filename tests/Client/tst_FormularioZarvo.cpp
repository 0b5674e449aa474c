// The terminal register's settings model: its rules, the load of stored rows
// on both engines and the defaults of a new terminal, driven without a
// window.

#include "../terminal/ZarvoPadrao.h"
#include "BancoDeTeste.h"
#include "ProgramaZarvo.h"

#include "ConfigBiometrica.h"
#include "FormularioZarvo.h"
#include "TextosCliente.h"
#include "modGlobal.h"
#include "modInternacional.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <deque>

namespace {

using namespace teste_zarvo;
using Z = FormularioZarvo;

// A new terminal, with nothing shown yet.
class ModeloZarvo : public ZarvoNovo
{
protected:
    void SetUp() override
    {
        ZarvoNovo::SetUp();
        // Messages recorded while the terminal was being set up are dropped, so a test can compare
        // the whole list with what its own steps caused.
        p.janela.mostradas.clear();
    }
};

// Returns the digit lengths carried by the ticked rows, not their positions, in list order: rows 0
// and 1 ticked give "4" and "6".
QStringList marcados(const Z &f)
{
    QStringList n;
    for (const auto &i : f.itens(Z::lstDigitosVariaveis)) {
        if (i.marcado)
            n << QString::number(i.dado);
    }
    return n;
}

// Returns the key numbers in the order of the list, which the tests need because that order is the
// one in which keys were added.
QList<qint32> funcoesListadas(const Z &f)
{
    QList<qint32> n;
    for (const auto &i : f.itens(Z::lstFuncoes))
        n << i.dado;
    return n;
}

TEST_F(ModeloZarvo, ANewTerminalStartsFromItsDefaults)
{
    EXPECT_EQ(f.dadoSelecionado(Z::cboLeitor), 0);
    EXPECT_EQ(f.texto(Z::txtNumDigitos), QStringLiteral("10"));
    EXPECT_EQ(f.valor(Z::cboCripto), 0);
    // A list has two readings: valor gives the position of the selected row and dadoSelecionado
    // the number stored with it. They can differ, as the module at position 6 carries the number
    // 2.
    EXPECT_EQ(f.dadoSelecionado(Z::cboEquipamentoBiometria), 6) << "Zarvo Bio LFD";
    EXPECT_EQ(f.dadoSelecionado(Z::cboNivelLFD), 0);
    EXPECT_TRUE(f.marcado(Z::optSensorNormal));
    EXPECT_TRUE(f.marcado(Z::optTipoZarvoPlusNet));
    EXPECT_TRUE(f.marcado(Z::optSenhaNegaAcesso));
    // The two readers have separate door groups, the names ending in 1 belonging to reader 2, so
    // "no door" can be chosen in both at once.
    EXPECT_TRUE(f.marcado(Z::optNenhumaPorta) && f.marcado(Z::optNenhumaPorta1));
    EXPECT_TRUE(f.marcado(Z::chkVerificacao) && f.marcado(Z::chkIdentificacao));
    EXPECT_TRUE(f.marcado(Z::chkSinalizacaoSonora) && f.marcado(Z::chkSensorViolacao));
    EXPECT_FALSE(f.habilitado(Z::chkLeitor2Inv));
    EXPECT_FALSE(f.habilitado(Z::cboLeitorLocal)) << "reader 1 is off";
    EXPECT_FALSE(f.visivel(Z::cboEquipamentoBiometria) && f.habilitado(Z::cboEquipamentoBiometria));
    EXPECT_TRUE(f.marcado(Z::optSireneReleNenhum));
    // The window is told which terminal's sirens to list. A new terminal has no number yet, so 0
    // is passed; loading terminal 5 passes 5.
    EXPECT_EQ(p.janela.sirenes, QList<qint32> { 0 }) << "the siren list is emptied";
    EXPECT_TRUE(f.habilitado(Z::fraTab0)) << "Novo unlocks the fields";
    EXPECT_EQ(f.legendaJanela(), QStringLiteral("Cadastro de Zarvos"));
    // Every message shows the date on line 1 and its own text on line 2.
    const QString linhas2[] = { QStringLiteral("Passe o cartao"), QStringLiteral("Acesso liberado"),
        QStringLiteral("Acesso negado") };
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(
            f.MensagensDisplay()[m], (MensagemDisplay { Z::MarcadorDataHora(), linhas2[m], 1, 2 }));
    }
    EXPECT_TRUE(f.marcado(Z::chkDataHora));
    // The box shows the date and time spelled out, although the message itself holds just the
    // marker. The text can be compared because the test environment gives a fixed time.
    EXPECT_EQ(f.texto(Z::txtMensagem), QStringLiteral("07/03/2026 09:05:04"));
    EXPECT_EQ(f.Alinhamento(1), 2);
    EXPECT_EQ(f.AlinhamentoMostrado(1), 2);
    // The date line shows centred, while the value kept for it is 1.
    EXPECT_EQ(f.Alinhamento(0), 1);
    EXPECT_EQ(f.AlinhamentoMostrado(0), 2);
    EXPECT_TRUE(p.janela.mostradas.isEmpty());
    EXPECT_TRUE(p.janela.perguntas.isEmpty());
}

TEST_F(ModeloZarvo, EachReaderTypeSetsItsCardDigits)
{
    // Type 0 comes last because the form already starts with it. Placed there, it is a real change
    // from type 7 and has to bring the 14 digits and the cipher frame back.
    const struct
    {
        int tipo;
        const char *digitos;
    } casos[] = { { 1, "14" }, { 2, "8" }, { 3, "10" }, { 4, "6" }, { 5, "10" }, { 6, "14" },
        { 7, "10" }, { 0, "14" } };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo);
        f.definir(Z::cboLeitor, caso.tipo);
        EXPECT_EQ(f.texto(Z::txtNumDigitos), QLatin1String(caso.digitos));
        EXPECT_EQ(f.visivel(Z::chkNaoValidaSentidoCartao), caso.tipo == 0);
        EXPECT_EQ(f.visivel(Z::FraCripto), caso.tipo == 0);
        if (caso.tipo != 0) {
            // Position -1 means that no row is selected, which differs from position 0, the "no
            // cipher" choice of a new terminal.
            EXPECT_EQ(f.valor(Z::cboCripto), -1) << "the cipher is cleared";
        }
    }
    // QR code: 16 digits, every length selected, the list locked.
    f.definir(Z::cboLeitor, 8);
    EXPECT_EQ(f.texto(Z::txtNumDigitos), QStringLiteral("16"));
    EXPECT_EQ(marcados(f).join(QLatin1Char(',')), QStringLiteral("4,6,8,10,12,14,16"));
    EXPECT_FALSE(f.habilitado(Z::lstDigitosVariaveis));
    // A length of n digits adds 2 to the power n - 1, so the lengths 4 to 16 in steps of 2 give 8
    // + 32 + 128 + 512 + 2048 + 8192 + 32768 = 43688.
    EXPECT_EQ(f.CalcularDigitosVariaveis(), 43688);
    EXPECT_EQ(f.ObterNumeroDigitosSelecionado(), 16);
    EXPECT_TRUE(p.janela.mostradas.isEmpty());
}

TEST_F(ModeloZarvo, VariableLengthsGiveTheGreatestOneAndNoneGivesFourteen)
{
    f.definir(Z::cboLeitor, 0);
    f.definir(Z::chkDigitosVariaveis, 1);
    EXPECT_FALSE(f.habilitado(Z::txtNumDigitos));
    EXPECT_TRUE(f.visivel(Z::fraDigitosVariaveis));
    // Rows are ticked by position and the lengths start at 4 in steps of 2, so row 1 is 6 and row
    // 4 is 12. The greatest ticked length becomes the digit count, and the mask is 32 for 6 plus
    // 2048 for 12.
    f.marcarItem(Z::lstDigitosVariaveis, 1, true); // 6
    f.marcarItem(Z::lstDigitosVariaveis, 4, true); // 12
    EXPECT_EQ(f.texto(Z::txtNumDigitos), QStringLiteral("12"));
    EXPECT_EQ(f.CalcularDigitosVariaveis(), 32 + 2048);
    // Choosing the bar code again computes the count, then clears every
    // length: the count ends at "0", which the box turns into "14".
    f.definir(Z::cboLeitor, 1);
    EXPECT_TRUE(f.marcado(Z::chkDigitosVariaveis)) << "kept, but hidden";
    EXPECT_FALSE(f.visivel(Z::chkDigitosVariaveis));
    // The lengths are looked at after returning to type 0, where the option is visible again. The
    // option itself was never unticked, yet its list is empty, so the count falls back to 14.
    f.definir(Z::cboLeitor, 0);
    EXPECT_TRUE(marcados(f).isEmpty());
    EXPECT_EQ(f.texto(Z::txtNumDigitos), QStringLiteral("14"));
    // The QR code with the option on: each new length recomputes, up to 16.
    f.definir(Z::cboLeitor, 8);
    EXPECT_EQ(f.texto(Z::txtNumDigitos), QStringLiteral("16"));
    // Unticking the option empties the list even while the QR code is selected. With no length
    // left, both the mask and the selected digit count are 0.
    f.definir(Z::chkDigitosVariaveis, 0);
    EXPECT_TRUE(marcados(f).isEmpty());
    EXPECT_FALSE(f.visivel(Z::FraCripto)) << "no cipher for a QR code";
    EXPECT_EQ(f.CalcularDigitosVariaveis(), 0);
    EXPECT_EQ(f.ObterNumeroDigitosSelecionado(), 0);
    // Emptying the digit box, or a "0", gives "14".
    for (const char *t : { "", "0" }) {
        // A 9 is written first because the previous pass left 14 in the box. The rule is thus seen
        // turning a different value into 14, not just leaving it alone.
        f.definirTexto(Z::txtNumDigitos, QStringLiteral("9"));
        f.definirTexto(Z::txtNumDigitos, QLatin1String(t));
        EXPECT_EQ(f.texto(Z::txtNumDigitos), QStringLiteral("14"));
    }
}

TEST_F(ModeloZarvo, CipherChoicesWarnOnlyWhenTheOperatorMakesThem)
{
    f.definir(Z::cboCripto, 1);
    // The fake window records the ids of the messages in order, so this checks both which warning
    // appeared and that nothing else did.
    EXPECT_EQ(p.janela.idsMostrados(), QList<qint32> { 2744 });
    const MensagemZarvo &aviso = p.janela.mostradas.first();
    EXPECT_EQ(aviso.titulo, QStringLiteral("Configurações"));
    EXPECT_EQ(aviso.botoes, modGlobal::vbExclamation);
    // The two spaces before the second name belong to the expected message text.
    EXPECT_TRUE(aviso.texto.contains(QStringLiteral("Zarvo Acesso e  Zarvo Acesso Bio")));
    EXPECT_TRUE(f.visivel(Z::txtCaminho) && f.visivel(Z::txtNomeEmpresa));
    EXPECT_TRUE(f.texto(Z::txtCaminho).isEmpty());
    f.definirTexto(Z::txtCaminho, QStringLiteral("/srv/cifra/qxb.cfg"));
    // Moving from cipher 1 to 2 empties the path as well as hiding it, so a file chosen for one
    // cipher cannot stay behind for the other. It also fixes the digit count at 16 and locks the
    // box.
    f.definir(Z::cboCripto, 2);
    EXPECT_EQ(p.janela.idsMostrados(), (QList<qint32> { 2744, 2767 }));
    EXPECT_FALSE(f.visivel(Z::txtCaminho));
    EXPECT_TRUE(f.texto(Z::txtCaminho).isEmpty());
    EXPECT_EQ(f.texto(Z::txtNumDigitos), QStringLiteral("16"));
    EXPECT_FALSE(f.habilitado(Z::txtNumDigitos));
    // Going back to no cipher unlocks the digit box but leaves the 16 in it. It gives no warning
    // either, which is why the count of messages stays at 2.
    f.definir(Z::cboCripto, 0);
    EXPECT_TRUE(f.habilitado(Z::txtNumDigitos));
    EXPECT_EQ(f.texto(Z::txtNumDigitos), QStringLiteral("16"));
    EXPECT_EQ(p.janela.mostradas.size(), 2);
}

TEST_F(ModeloZarvo, TheCipherFileIsPickedFromTheFolderOfThePathInTheBox)
{
    f.definir(Z::cboCripto, 1);
    f.definirTexto(Z::txtCaminho, QStringLiteral("/srv/cifra/qxb.cfg"));
    // The fake dialog answers with whatever is set here; a reset value stands for a cancelled
    // dialog.
    p.janela.arquivo = QStringLiteral("/srv/outra/nova.CFG");
    f.cmdEscolheArquivo_Click();
    p.janela.arquivo.reset();
    f.cmdEscolheArquivo_Click();
    ASSERT_EQ(p.janela.pedidosArquivo.size(), 2);
    EXPECT_EQ(p.janela.pedidosArquivo[0],
        qMakePair(QStringLiteral("/srv/cifra"), QStringLiteral("qxb.cfg")));
    // The second request starts from the file picked by the first, so the folder is taken from the
    // box at the time of the click and not remembered from the opening.
    EXPECT_EQ(p.janela.pedidosArquivo[1],
        qMakePair(QStringLiteral("/srv/outra"), QStringLiteral("nova.CFG")));
    EXPECT_EQ(f.texto(Z::txtCaminho), QStringLiteral("/srv/outra/nova.CFG"))
        << "a cancelled dialog keeps the path";
}

TEST_F(ModeloZarvo, SecurityRules)
{
    f.definir(Z::chkAntiPassback, 1);
    EXPECT_TRUE(f.visivel(Z::chkTempoPassBack) && f.visivel(Z::lblTraco));
    EXPECT_EQ(f.legenda(Z::chkTempoPassBack), QStringLiteral("Avaliar todas as marcações"));
    // The caption follows the tick: without it all markings are evaluated, with it just those of
    // the last period, whose length then becomes visible.
    f.definir(Z::chkTempoPassBack, 1);
    EXPECT_EQ(
        f.legenda(Z::chkTempoPassBack), QStringLiteral("Avaliar as marcações da(s) última(s)"));
    EXPECT_TRUE(f.visivel(Z::dtpHorasPassBack));
    // Clearing anti-passback clears the period, whose rule resets its caption.
    f.definir(Z::chkAntiPassback, 0);
    EXPECT_FALSE(f.marcado(Z::chkTempoPassBack));
    EXPECT_EQ(f.legenda(Z::chkTempoPassBack), QStringLiteral("Avaliar todas as marcações"));
    EXPECT_FALSE(f.visivel(Z::dtpHorasPassBack) || f.visivel(Z::chkTempoPassBack));

    f.definir(Z::chkSenha, 1);
    EXPECT_TRUE(f.visivel(Z::optSenhaLiberaAcesso));
    EXPECT_TRUE(f.marcado(Z::optSenhaNegaAcesso)) << "the choice does not change";

    f.definir(Z::chkUtilizaBotaoExterno, 1);
    EXPECT_TRUE(f.visivel(Z::chkRele1));
    f.definir(Z::chkRele1, 1);
    // When the operator ticks them, the two relays exclude each other, so the second clears the
    // first. A stored terminal may still have both, and the load has to keep them.
    f.definir(Z::chkRele2, 1);
    EXPECT_FALSE(f.marcado(Z::chkRele1));
    // Switching the external button off must clear the relay as well as hide it, or a hidden tick
    // would remain.
    f.definir(Z::chkUtilizaBotaoExterno, 0);
    EXPECT_FALSE(f.marcado(Z::chkRele2));
    EXPECT_FALSE(f.visivel(Z::chkRele1) || f.visivel(Z::lblAcionaRele));

    f.definir(Z::chkNaoValidaSentidoCartao, 1);
    // The choice is written to the program's own state, outside this form, so a form opened later
    // in the same run can show it again.
    EXPECT_TRUE(p.naoValidaSentido) << "kept for the run";
}

TEST_F(ModeloZarvo, ReaderRules)
{
    f.definir(Z::chkLeitorHabilitadoGeral, 1);
    // Here -1 is the number carried by the first row, "outside the controlled area", so something
    // is selected. Further down, a position of -1 means that the list has no selection at all.
    EXPECT_EQ(f.dadoSelecionado(Z::cboLeitorLocal), -1) << "(fora da área de controle de acesso)";
    EXPECT_EQ(f.itens(Z::cboLeitorLocal).first().texto,
        QStringLiteral("(fora da área de controle de acesso)"));
    EXPECT_TRUE(f.habilitado(Z::chkLeitorNegaVisitante) && f.habilitado(Z::chkBaixaAutomatica));
    EXPECT_TRUE(f.habilitado(Z::chkLeitor2Inv) && f.habilitado(Z::chkTeclado));
    EXPECT_TRUE(f.habilitado(Z::optPorta1));
    // These values are set so that switching the reader off has something to clear: the place, the
    // visitor option and the door must all go back.
    f.definir(Z::cboLeitorAcessoA, 2);
    f.definir(Z::optPorta1, 1);
    f.definir(Z::chkLeitorNegaVisitante, 1);
    f.definir(Z::chkLeitorHabilitadoGeral, 0);
    EXPECT_EQ(f.valor(Z::cboLeitorLocal), -1);
    EXPECT_EQ(f.valor(Z::cboLeitorAcessoA), -1);
    EXPECT_FALSE(f.marcado(Z::chkLeitorNegaVisitante));
    EXPECT_FALSE(f.habilitado(Z::chkLeitorNegaVisitante));
    EXPECT_TRUE(f.marcado(Z::optNenhumaPorta));

    // Reader 2 as the return of reader 1.
    f.definir(Z::chkLeitorHabilitadoGeral, 1);
    f.definir(Z::chkLeitorHabilitadoGeral1, 1);
    f.definir(Z::cboLeitorLocal1, 1);
    // Reader 2 was enabled with a place of its own. Making it the return of reader 1 clears and
    // locks both, but the visitor options stay open because they still apply to it.
    f.definir(Z::chkLeitor2Inv, 1);
    EXPECT_FALSE(f.marcado(Z::chkLeitorHabilitadoGeral1));
    EXPECT_FALSE(f.habilitado(Z::chkLeitorHabilitadoGeral1));
    EXPECT_EQ(f.valor(Z::cboLeitorLocal1), -1);
    EXPECT_FALSE(f.habilitado(Z::cboLeitorLocal1) || f.habilitado(Z::optPorta1_1));
    EXPECT_TRUE(f.habilitado(Z::chkLeitorNegaVisitante1)) << "its visitor options stay in use";
    f.definir(Z::chkLeitor2Inv, 0);
    EXPECT_FALSE(f.habilitado(Z::chkLeitorNegaVisitante1));
    EXPECT_TRUE(f.habilitado(Z::chkLeitorHabilitadoGeral1));

    // Doors: "Nenhum" empties and locks the times; a sensor unlocks them.
    f.definir(Z::cboSensor, 2);
    f.definirTexto(Z::txtTempoBip, QStringLiteral("30"));
    f.definir(Z::chkAcionaBip, 1);
    f.definir(Z::cboSensor, 0);
    EXPECT_TRUE(f.texto(Z::txtTempoBip).isEmpty());
    EXPECT_FALSE(f.marcado(Z::chkAcionaBip) || f.habilitado(Z::chkAcionaBip));
    // The relay of the second door works in the same way on its own time box: position 2 unlocks
    // it and position 0 locks it.
    f.definir(Z::cboRele1, 2);
    EXPECT_TRUE(f.habilitado(Z::txtTempoAcPorta1));
    f.definir(Z::cboRele1, 0);
    EXPECT_FALSE(f.habilitado(Z::txtTempoAcPorta1));
}

TEST_F(ModeloZarvo, TurnstileCollectorAndTourniquetExcludeEachOther)
{
    // Reader 1 gets door 2 and a sensor before the turnstile is ticked, so the test can tell that
    // the turnstile takes them away and not that they were empty from the start.
    f.definir(Z::chkLeitorHabilitadoGeral, 1);
    f.definir(Z::optPorta2, 1);
    f.definir(Z::cboSensor, 1);
    f.definir(Z::chkCatraca, 1);
    EXPECT_TRUE(f.marcado(Z::optNenhumaPorta) && f.marcado(Z::optNenhumaPorta1));
    EXPECT_FALSE(f.habilitado(Z::optPorta1) || f.habilitado(Z::optPorta2));
    EXPECT_EQ(f.valor(Z::cboSensor), 0);
    EXPECT_FALSE(f.habilitado(Z::cboSensor) || f.habilitado(Z::cboLeitorTorniquete1));
    EXPECT_FALSE(f.marcado(Z::chkLeitor2Inv) || f.habilitado(Z::chkLeitor2Inv));
    // The collector refuses a turnstile.
    f.definir(Z::chkColetorUrna, 1);
    // The refusal is a critical message titled with the form's name, and the tick is taken back;
    // the turnstile that was there first stays.
    EXPECT_EQ(p.janela.idsMostrados(), QList<qint32> { 1576 });
    EXPECT_TRUE(p.janela.mostradas.first().tituloVersao);
    EXPECT_EQ(p.janela.mostradas.first().titulo, QStringLiteral("Cadastro de Zarvos"));
    EXPECT_EQ(p.janela.mostradas.first().botoes, modGlobal::vbCritical);
    EXPECT_FALSE(f.marcado(Z::chkColetorUrna));
    // An urn takes reader 2 and the return reader out of use.
    f.definir(Z::chkUrna, 1);
    EXPECT_FALSE(f.habilitado(Z::chkLeitorHabilitadoGeral1) || f.habilitado(Z::chkSaidaLib));
    f.definir(Z::chkUrna, 0);
    EXPECT_TRUE(f.habilitado(Z::chkLeitorHabilitadoGeral1) && f.habilitado(Z::chkSaidaLib));
    // The counter turnstile of the older model clears "Invertida" for good.
    f.definir(Z::chkCatracaInv, 1);
    f.definir(Z::chkBalcaoBiDirecional, 1);
    EXPECT_FALSE(f.marcado(Z::chkCatracaInv) || f.habilitado(Z::chkCatracaInv));
    // Unticking the counter turnstile does not unlock the inverted option, so its lock outlasts
    // the choice that caused it.
    f.definir(Z::chkBalcaoBiDirecional, 0);
    EXPECT_FALSE(f.habilitado(Z::chkCatracaInv));
    // Clearing the turnstile gives the doors back.
    f.definirTexto(Z::txtTempoAcionamento, QStringLiteral("7"));
    f.definir(Z::chkCatraca, 0);
    EXPECT_TRUE(f.texto(Z::txtTempoAcionamento).isEmpty());
    EXPECT_TRUE(f.habilitado(Z::cboSensor) && f.habilitado(Z::optPorta1));
    EXPECT_TRUE(f.habilitado(Z::cboLeitorTorniquete1));
    // The collector, then the turnstile: refused the other way.
    f.definir(Z::chkColetorUrna, 1);
    EXPECT_TRUE(f.habilitado(Z::txtTempoAcionamentoCU));
    f.definir(Z::chkCatraca, 1);
    EXPECT_EQ(p.janela.idsMostrados(), (QList<qint32> { 1576, 1575 }));
    EXPECT_FALSE(f.marcado(Z::chkCatraca));
    // The tourniquet clears the collector; an empty time becomes 5 seconds.
    f.definir(Z::chkTorniquete, 1);
    // The tourniquet replaces the collector silently instead of refusing it. No third message is
    // recorded, as the count at the end of the test confirms.
    EXPECT_FALSE(f.marcado(Z::chkColetorUrna));
    EXPECT_EQ(f.texto(Z::txtTempoAcionamentoTorniquete), QStringLiteral("5"));
    // These are list positions: 0 is relay 1 and 1 is relay 2, so an ordinary tourniquet starts
    // with a different relay for each reader.
    EXPECT_EQ(f.valor(Z::cboLeitorTorniquete1), 0);
    EXPECT_EQ(f.valor(Z::cboLeitorTorniquete2), 1);
    // "Zarvo Acesso 2": both relays 1, reader 2 as the return reader.
    f.definir(Z::OptHabilitaTorniqueteAcesso2, 1);
    EXPECT_EQ(f.valor(Z::cboLeitorTorniquete2), 0);
    EXPECT_TRUE(f.marcado(Z::chkLeitor2Inv));
    EXPECT_FALSE(f.marcado(Z::chkLeitorHabilitadoGeral1));
    EXPECT_FALSE(f.habilitado(Z::cboLeitorTorniquete1) || f.habilitado(Z::chkLeitor2Inv));
    // Clearing the tourniquet with that model still takes reader 2.
    f.definir(Z::chkTorniquete, 0);
    EXPECT_TRUE(f.marcado(Z::chkLeitor2Inv));
    EXPECT_TRUE(f.texto(Z::txtTempoAcionamentoTorniquete).isEmpty());
    // With the tourniquet off, choosing a model changes nothing.
    f.definir(Z::optZarvoAcesso, 1);
    EXPECT_TRUE(f.marcado(Z::chkLeitor2Inv));
    EXPECT_EQ(p.janela.mostradas.size(), 2);
}

TEST_F(ModeloZarvo, BiometricRulesAndTheFirmwareQuestion)
{
    f.definir(Z::chkUtilizaBiometria, 1);
    // A new terminal starts with the LFD module selected, so showing the biometric options brings
    // up its level list at once.
    EXPECT_TRUE(f.visivel(Z::cboNivelLFD)) << "the LFD module is chosen";
    f.definir(Z::cboEquipamentoBiometria, 6); // Zarvo Lumo
    // Position 6 holds the module numbered 2. The steps below also choose modules by position, so
    // a change in the order of the list has to stop the test here.
    ASSERT_EQ(f.dadoSelecionado(Z::cboEquipamentoBiometria), 2);
    EXPECT_FALSE(f.marcado(Z::chkVerificacao) || f.habilitado(Z::chkVerificacao));
    EXPECT_FALSE(f.habilitado(Z::cboNivelSeguranca));
    EXPECT_FALSE(f.visivel(Z::chkHabMsgLeitor2));
    EXPECT_TRUE(f.visivel(Z::chkLumoEnviaTemplates));
    f.definir(Z::cboEquipamentoBiometria, 4); // Zarvo Bio
    // The previous module had cleared and locked the two modes. Choosing this one must tick and
    // unlock them again, or the terminal would be left without a way to recognise a finger.
    EXPECT_TRUE(f.marcado(Z::chkVerificacao) && f.habilitado(Z::chkIdentificacao));
    EXPECT_FALSE(f.visivel(Z::cboNivelLFD) || f.visivel(Z::chkLumoEnviaTemplates));
    f.definir(Z::chkLumoPermiteCadastramento, 1);
    EXPECT_TRUE(f.habilitado(Z::txtCartaoMaster));
    f.definirTexto(Z::txtCartaoMaster, QStringLiteral("123"));
    f.definir(Z::chkLumoPermiteCadastramento, 0);
    // Switching enrolment off locks the master card box but keeps its number, so the value is
    // still there if the option comes back.
    EXPECT_FALSE(f.habilitado(Z::txtCartaoMaster));
    EXPECT_EQ(f.texto(Z::txtCartaoMaster), QStringLiteral("123"));

    // Ticking the messages of reader 2 asks once; No clears both boxes.
    f.definir(Z::chkHabMsgLeitor2, 1);
    ASSERT_EQ(p.janela.perguntas.size(), 1);
    const MensagemZarvo &q = p.janela.perguntas.first();
    EXPECT_EQ(q.id, 1549);
    EXPECT_EQ(q.botoes, modGlobal::vbQuestion | modGlobal::vbYesNo);
    EXPECT_TRUE(q.texto.endsWith(QStringLiteral("\r\nVocê deseja habilitar essa opção?")));
    EXPECT_FALSE(f.marcado(Z::chkHabMsgLeitor2) || f.marcado(Z::ckhHabMsgL2));
    // One Yes is queued, so this time the tick stays and the second box, which mirrors the first,
    // is ticked with it.
    p.janela.respostas = { true };
    f.definir(Z::chkHabMsgLeitor2, 1);
    EXPECT_TRUE(f.marcado(Z::chkHabMsgLeitor2) && f.marcado(Z::ckhHabMsgL2));
    // The LED box follows without a question, both ways.
    f.definir(Z::ckhHabMsgL2, 0);
    EXPECT_FALSE(f.marcado(Z::chkHabMsgLeitor2));
    f.definir(Z::ckhHabMsgL2, 1);
    EXPECT_TRUE(f.marcado(Z::chkHabMsgLeitor2));
    EXPECT_EQ(p.janela.perguntas.size(), 2);

    // Clearing biometrics hides the options and keeps their values.
    f.definir(Z::chkUtilizaBiometria, 0);
    EXPECT_FALSE(f.visivel(Z::chkVerificacao) || f.visivel(Z::chkHabMsgLeitor2));
    EXPECT_TRUE(f.marcado(Z::chkVerificacao) && f.marcado(Z::chkHabMsgLeitor2));
    // This option is ticked while biometrics are off. Turning them on clears it, unlike the other
    // options, which come back with the values they had.
    f.definir(Z::chkEnvioAutomaticoBioVisitante, 1);
    f.definir(Z::chkUtilizaBiometria, 1);
    EXPECT_FALSE(f.marcado(Z::chkEnvioAutomaticoBioVisitante));

    // The advanced dialog is told whether the module is the Light one.
    f.definir(Z::cboEquipamentoBiometria, 5); // Zarvo Bio Light
    // The handler is called directly, since the button itself is neither visible nor enabled with
    // this module. It must pass the module kind to the shared values and open the dialog once.
    f.cmdAvancado_Click();
    EXPECT_TRUE(p.bio.BioLight);
    EXPECT_EQ(p.janela.configBio, 1);
    EXPECT_FALSE(f.visivel(Z::cmdAvancado) || f.habilitado(Z::cmdAvancado));
}

TEST_F(ModeloZarvo, FunctionKeysAreListedInTheOrderAdded)
{
    // The key settings belong to the program and are read when a key is chosen, so the test
    // changes them there and then selects the key.
    p.funcoes[4].Habilitada = false;
    f.definir(Z::cboFuncoes, 4);
    EXPECT_TRUE(f.visivel(Z::txtFuncaoDesabilitada));
    EXPECT_EQ(f.texto(Z::txtFuncaoDesabilitada), QStringLiteral("Desabilitada"));
    EXPECT_FALSE(f.habilitado(Z::cmdIncluirFuncao));
    EXPECT_FALSE(f.visivel(Z::txtDisplayL1));
    p.funcoes[3].Linha1 = Z::MarcadorDataHora();
    f.definir(Z::cboFuncoes, 3);
    // The preview uses a short form of the date and time and ends in a space, 15 characters in
    // all, unlike the longer text in the message box.
    EXPECT_EQ(f.texto(Z::txtDisplayL1), QStringLiteral("07/03/26 09:05 "));
    EXPECT_TRUE(f.habilitado(Z::cmdIncluirFuncao));

    // The larger key goes first so that the order of adding can be told apart from numeric order.
    for (int tecla : { 7, 2 }) {
        f.definir(Z::cboFuncoes, tecla);
        f.cmdIncluirFuncao_Click();
    }
    EXPECT_EQ(funcoesListadas(f), (QList<qint32> { 7, 2 }));
    EXPECT_EQ(f.itens(Z::lstFuncoes).first().texto, QStringLiteral("Função 7"));
    // Key n adds 2 to the power n + 1, so key 7 gives 256 and key 2 gives 8, in total 264.
    EXPECT_EQ(f.ValorFuncoesHabilitadas(), 264);
    // A key disabled after it was listed stays in the list but no longer counts, which leaves 256.
    p.funcoes[2].Habilitada = false;
    EXPECT_EQ(f.ValorFuncoesHabilitadas(), 256);

    // A key already listed is refused; removed, it can be added again.
    f.definir(Z::cboFuncoes, 7);
    f.cmdIncluirFuncao_Click();
    EXPECT_EQ(p.janela.idsMostrados(), QList<qint32> { 1502 });
    EXPECT_EQ(p.janela.mostradas.first().titulo, f.legendaJanela());
    f.selecionarFuncaoHabilitada(0);
    f.cmdExcluirFuncao_Click();
    // The first click removes key 7 and leaves no row selected, so the second must do nothing
    // instead of taking key 2 as well.
    f.cmdExcluirFuncao_Click();
    EXPECT_EQ(funcoesListadas(f), QList<qint32> { 2 }) << "nothing selected: nothing removed";
    // The key list still has 7 chosen, so it can be added again at once; it now lands after 2.
    f.cmdIncluirFuncao_Click();
    EXPECT_EQ(funcoesListadas(f), (QList<qint32> { 2, 7 }));
}

TEST_F(ModeloZarvo, MessagesKeepTheirTextsAndAlignmentsWhileSwitching)
{
    f.BloquearCampos(false);
    // The alignment button cycles left, centred, right, left.
    f.definir(Z::chkDataHora, 0);
    // Taking the date away empties the line instead of leaving the last date as ordinary text. The
    // alignment falls back to the stored 1, so the three clicks that follow give 2, 3 and 1.
    EXPECT_TRUE(f.texto(Z::txtMensagem).isEmpty());
    EXPECT_EQ(f.Alinhamento(0), 1);
    EXPECT_TRUE(f.habilitado(Z::txtMensagem));
    QList<int> ciclo;
    for (int i = 0; i < 3; ++i) {
        f.cmdAlinhamento_Click(0);
        ciclo << f.Alinhamento(0);
    }
    EXPECT_EQ(ciclo, (QList<int> { 2, 3, 1 }));

    f.definirTexto(Z::txtMensagem, QStringLiteral("BEM VINDO"));
    f.cmdAlinhamento_Click(0); // centred
    f.definirTexto(Z::txtMensagem1, QStringLiteral("PASSE"));
    // Choosing another message first stores the one on the screen. Both lines and the centred
    // alignment of message 0 depend on this, as they are read back after the return.
    f.definir(Z::cboMensagem, 2);
    EXPECT_TRUE(f.marcado(Z::chkDataHora)) << "the denied message shows the date";
    EXPECT_EQ(f.Alinhamento(0), 2) << "the date line is centred";
    EXPECT_EQ(f.texto(Z::txtMensagem1), QStringLiteral("Acesso negado"));
    f.definir(Z::cboMensagem, 0);
    EXPECT_EQ(f.texto(Z::txtMensagem), QStringLiteral("BEM VINDO"));
    EXPECT_EQ(f.Alinhamento(0), 2);
    EXPECT_EQ(f.texto(Z::txtMensagem1), QStringLiteral("PASSE"));
    // The screen showed this date line centred, with alignment 2, yet switching away stored 1. The
    // display rule for a date line must not leak into the stored value.
    EXPECT_EQ(f.MensagensDisplay()[2],
        (MensagemDisplay { Z::MarcadorDataHora(), QStringLiteral("Acesso negado"), 1, 2 }))
        << "a date line is stored with the marker and alignment 1";
    f.GuardarMensagemAtual();
    EXPECT_EQ(f.MensagensDisplay()[0],
        (MensagemDisplay { QStringLiteral("BEM VINDO"), QStringLiteral("PASSE"), 2, 2 }));
}

TEST(FormularioZarvoAbertura, TheDirectionBoxComesBackAsTheRunLeftIt)
{
    // The program state is declared before the form, which works on it, so it is built first and
    // destroyed last.
    Programa p;
    p.naoValidaSentido = true;
    Z f { p.ambiente() };
    // Opening runs in this order: the lists are filled, the fields cleared, then the opening
    // concluded. The direction box must come out ticked although the fields were cleared in
    // between.
    f.Abrir(Locais);
    EXPECT_EQ(f.valor(Z::cboCripto), 0);
    EXPECT_EQ(f.valor(Z::cboNivelSeguranca), 2);
    EXPECT_EQ(f.itens(Z::cboEquipamentoBiometria).size(), 7);
    EXPECT_EQ(f.itens(Z::lstDigitosVariaveis).last().texto, QStringLiteral("16 dígitos"));
    f.Clear();
    f.ConcluirAbertura(true);
    EXPECT_TRUE(f.visivel(Z::chkNaoValidaSentidoCartao));
    EXPECT_TRUE(f.marcado(Z::chkNaoValidaSentidoCartao));
    EXPECT_FALSE(f.habilitado(Z::fraTab0)) << "browsing until Novo";
    EXPECT_TRUE(p.janela.mostradas.isEmpty()) << "opening never warns";
}

TEST(FormularioZarvoTeclas, KeyFiltersAndLengths)
{
    // The codes below 32 are control characters: 8 is Backspace, 13 Enter and 22 Ctrl+V. The third
    // column is the text already in the box, which matters for the length: a 16th character is
    // accepted and a 17th refused, but Backspace still works in a full box.
    const struct
    {
        Z::Controle c;
        int codigo;
        const char *atual;
        bool aceita;
    } casos[] = {
        { Z::txtNumDigitos, '7', "", true },
        { Z::txtNumDigitos, 22, "", false }, // no pasting into the digit count
        { Z::txtNumDigitos, 8, "1", true },
        { Z::txtCartaoMaster, 22, "", true },
        { Z::txtCartaoMaster, 'a', "", false },
        { Z::txtNumero, 13, "", true },
        { Z::txtTempoAcPorta1, '-', "", false },
        { Z::txtMensagem, 'x', "123456789012345", true },
        { Z::txtMensagem1, 'x', "1234567890123456", false },
        { Z::txtMensagem1, 8, "1234567890123456", true },
        { Z::txtDescricao, 'x', "", true },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.c << " " << caso.codigo);
        EXPECT_EQ(Z::AceitaTecla(caso.c, caso.codigo, QLatin1String(caso.atual)), caso.aceita);
    }
    EXPECT_EQ(Z::LimiteTexto(Z::txtCartaoMaster), 14);
    EXPECT_EQ(Z::LimiteTexto(Z::txtTempoAcPorta), 3);
    EXPECT_EQ(Z::LimiteTexto(Z::txtTempoAcPorta1), 0);
    EXPECT_EQ(Z::LimiteTexto(Z::txtNumero), 2);
}

// The advanced biometric values and their dialog.
class ConfigBio : public testing::Test
{
protected:
    Programa p;
    // Refers to the values held by the program and not to a copy, so these tests work on the same
    // object that the settings form uses. The program has to be declared first.
    ConfigBiometrica &bio = p.bio;
};

TEST_F(ConfigBio, DefaultsShowInTheLabels)
{
    // The gain is moved away from its default of 2, so the label proves that restoring really
    // changed it.
    bio.GanhoBio = 8;
    bio.RestaurarValoresDefault();
    // Brings the held values into the controls; the labels are read from those.
    bio.Ativar();
    const std::pair<ConfigBiometrica::Controle, const char *> rotulos[] = {
        { ConfigBiometrica::sldGanho, "Ganho: 2" },
        { ConfigBiometrica::sldBrilho, "Brilho: 40" },
        { ConfigBiometrica::sldContraste, "Contraste: 20" },
        { ConfigBiometrica::sldIdentificacaoSeguranca, "Identificação: 8" },
        { ConfigBiometrica::sldVerificacaoSeguranca, "Verificação: 5" },
        { ConfigBiometrica::sldRegistroQualidade, "Cadastro: 40" },
        { ConfigBiometrica::sldVerificacaoQualidade, "Reconhecimento: 30" },
        { ConfigBiometrica::sldCaptura, "Número de capturas: 5" },
        { ConfigBiometrica::sldTempo, "Tempo de espera da captura: 5" },
    };
    for (const auto &[controle, texto] : rotulos)
        EXPECT_EQ(bio.Rotulo(controle), QString::fromUtf8(texto));
    EXPECT_EQ(bio.Posicao(ConfigBiometrica::chkFiltro), 0);
    EXPECT_EQ(bio.TimeoutIdentificacao, 70);
    EXPECT_EQ(bio.NivelLFD, 0);
}

TEST_F(ConfigBio, TheGainIsShownAsItsExponentPlusOne)
{
    // Gains 1, 2, 4 and 8 take positions 1 to 4. A value in between moves up, so 3 shows at
    // position 3; 0 shows at the lowest position and 64 at the highest.
    const std::pair<int, int> casos[]
        = { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 3 }, { 8, 4 }, { 0, 1 }, { 64, 4 } };
    for (const auto &[ganho, posicao] : casos)
        EXPECT_EQ(ConfigBiometrica::PosicaoDoGanho(ganho), posicao) << ganho;
    // Because position p is saved as 2 to the power p - 1, a gain of 3 does not survive the
    // dialog: it shows at position 3 and OK writes 4, even though nothing was moved.
    bio.GanhoBio = 3;
    bio.Ativar();
    bio.Ok();
    EXPECT_EQ(bio.GanhoBio, 4) << "saved back as its position's power of two";
    bio.Ativar();
    bio.Definir(ConfigBiometrica::sldGanho, 1);
    bio.Ok();
    EXPECT_EQ(bio.GanhoBio, 1);
}

TEST_F(ConfigBio, CancelKeepsTheValuesAndOkMarksThemChanged)
{
    bio.FiltroBio = -1;
    bio.Ativar();
    EXPECT_EQ(bio.Posicao(ConfigBiometrica::chkFiltro), 1) << "-1 shows ticked";
    // Moving a slider changes its position and not the held value, so Cancel has nothing to undo
    // and the brightness is still 40.
    bio.Definir(ConfigBiometrica::sldBrilho, 90);
    bio.Cancelar();
    EXPECT_EQ(bio.BrilhoBio, 40);
    EXPECT_FALSE(bio.Alterado);
    bio.Ativar();
    bio.Ok();
    EXPECT_TRUE(bio.Alterado) << "OK without a change still counts";
    // The stored -1 was shown as ticked, and OK writes the position back, so the value becomes 1.
    EXPECT_EQ(bio.FiltroBio, 1);
    // Opening the dialog again lowers the changed mark, so it tells about the latest opening
    // alone.
    bio.Ativar();
    EXPECT_FALSE(bio.Alterado);
    // Restoring the defaults changes the held values at once.
    bio.Definir(ConfigBiometrica::sldBrilho, 90);
    // OK makes 90 the held brightness first. Without it the 40 found after Cancel could not be
    // credited to restoring the defaults.
    bio.Ok();
    bio.Ativar();
    bio.RestaurarValoresDefault();
    bio.Cancelar();
    EXPECT_EQ(bio.BrilhoBio, 40);
    EXPECT_FALSE(bio.Alterado);
    EXPECT_EQ(ConfigBiometrica::PerguntaRestaurar(),
        QStringLiteral("Deseja restaurar os valores padrão?"));
    // Sliders keep to their ranges.
    bio.Definir(ConfigBiometrica::sldIdentificacaoSeguranca, 2);
    // The 2 lies below this slider's range and is raised to its lowest position, 6, instead of
    // being refused.
    EXPECT_EQ(bio.Posicao(ConfigBiometrica::sldIdentificacaoSeguranca), 6);
}

TEST_F(ConfigBio, TheCaptureCountFollowsItsBoxOnlyOnTheLightModule)
{
    for (bool light : { false, true }) {
        bio.BioLight = light;
        bio.Ativar();
        EXPECT_EQ(bio.QualidadeVisivel(), !light);
        // Ticking the box frees the capture count on the Light module and has no such effect on
        // the others. The quality sliders go the opposite way and are hidden on the Light module.
        bio.Definir(ConfigBiometrica::chkCaptura, 1);
        EXPECT_EQ(bio.CapturaHabilitada(), light);
        bio.Definir(ConfigBiometrica::chkCaptura, 0);
        EXPECT_FALSE(bio.CapturaHabilitada());
    }
}

// Stored terminals, read from a real row of each engine.
class CargaZarvo : public teste::TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A skipped or failed base SetUp leaves no usable database, so the inserts below must not
        // run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The places are inserted out of alphabetical order, so finding "Garagem" first shows that
        // the read sorts by name.
        for (const char *local : { "Sala", "Portaria", "Garagem" })
            inserir(QStringLiteral("LocaisDeAcesso"),
                { { QStringLiteral("Descricao"), QLatin1String(local) },
                    { QStringLiteral("SolicitarSenha"), false } });
        const auto locais = Z::LerLocais(conexao());
        ASSERT_TRUE(locais.ok()) << locais.erro().mensagem.toStdString();
        ASSERT_EQ(locais->size(), 3);
        EXPECT_EQ(locais->first().descricao, QStringLiteral("Garagem")) << "ordered by name";
        for (const auto &l : *locais)
            codigos.insert(l.descricao, l.codigo);
        f.Abrir(*locais);
        // The opening is concluded and its messages dropped before a row is loaded, so any message
        // seen later comes from the test itself.
        f.ConcluirAbertura(false);
        p.janela.mostradas.clear();
    }

    // The standard row with the given columns changed, stored and read
    // back through the model.
    Z::ResultadoLeitura carregar(const QVariantMap &mudancas, quint8 numero = 5)
    {
        QVariantMap linha = zarvoPadrao(numero);
        // Inserting a key that exists replaces its value, so a test names just the columns it
        // cares about. An empty QVariant stores Null.
        for (auto it = mudancas.cbegin(); it != mudancas.cend(); ++it)
            linha.insert(it.key(), it.value());
        // Each call adds a row, so a test that loads several terminals must give each its own
        // number.
        inserir(QStringLiteral("Zarvos"), linha);
        const auto lida = LinhaZarvo::Ler(conexao(), numero);
        EXPECT_TRUE(lida.ok());
        // An ASSERT cannot be used in a function that returns a value, and EXPECT goes on after a
        // failure. This return keeps a missing row from being dereferenced.
        if (!lida.ok() || !lida->has_value())
            return { false, {}, QStringLiteral("no row") };
        return f.Read(**lida);
    }

    QHash<QString, qint32> codigos;
    // The form is built from the program's environment, so the program must stay declared above
    // it.
    Programa p;
    Z f { p.ambiente() };
};

TEST_P(CargaZarvo, AStoredTerminalIsShownAsStoredAndLocked)
{
    // The row mixes Nulls, zeros and pairs of options that the operator could not tick together.
    // Columns not named here come from the standard row, such as the beep time 20 and the second
    // door's time 6.
    const Z::ResultadoLeitura r = carregar({
        { QStringLiteral("Leitor1Local"), codigos.value(QStringLiteral("Portaria")) },
        { QStringLiteral("Leitor1AcessoA"), QVariant() },
        { QStringLiteral("AceitaTeclado"), true },
        { QStringLiteral("Leitor1NegaVisitante"), true },
        { QStringLiteral("Sensor1"), 2 },
        { QStringLiteral("AcionaBipPorta1"), true },
        { QStringLiteral("TempoPorta1"), 0 },
        { QStringLiteral("AntiPassback"), true },
        { QStringLiteral("TempoAvaliarAntiPassback"),
            QDateTime(QDate(1899, 12, 30), QTime(0, 30)) },
        { QStringLiteral("Senha"), true },
        { QStringLiteral("ControleSemSenha"), 0 },
        { QStringLiteral("NivelSegBio"), 0 },
        { QStringLiteral("FuncoesHabilitadas"), 6 },
        { QStringLiteral("MsgPadraoL1"), Z::MarcadorDataHora() },
        { QStringLiteral("AlPadraoL2"), 3 },
        { QStringLiteral("ReleSirene"), 2 },
        { QStringLiteral("DuracaoSirene"), 15 },
        { QStringLiteral("BotaoExternoColetor"), 3 },
    });
    ASSERT_TRUE(r.ok) << r.coluna.toStdString() << ": " << r.motivo.toStdString();
    EXPECT_EQ(f.texto(Z::txtNumero), QStringLiteral("5"));
    EXPECT_EQ(f.legendaJanela(), QStringLiteral("Cadastro de Zarvos - 5 - Porta 5"));
    EXPECT_FALSE(f.habilitado(Z::fraTab0) || f.habilitado(Z::txtDescricao)) << "browsing";
    EXPECT_TRUE(f.marcado(Z::chkTempoPassBack));
    // The period is stored as a date with a time, and 30 December 1899 is day zero of OLE dates.
    // The time part, 00:30, is what the box shows.
    EXPECT_EQ(f.texto(Z::dtpHorasPassBack), QStringLiteral("00:30"));
    EXPECT_TRUE(f.visivel(Z::dtpHorasPassBack));
    EXPECT_TRUE(f.marcado(Z::optSenhaLiberaAcesso));
    // A stored level of 0 is a real choice and must stay 0; a Null becomes the medium level 2.
    EXPECT_EQ(f.valor(Z::cboNivelSeguranca), 0);
    EXPECT_EQ(f.dadoSelecionado(Z::cboLeitorLocal), codigos.value(QStringLiteral("Portaria")));
    EXPECT_EQ(f.dadoSelecionado(Z::cboLeitorAcessoA), -1) << "Null: outside the area";
    EXPECT_TRUE(f.marcado(Z::chkTeclado) && f.marcado(Z::chkLeitorNegaVisitante));
    EXPECT_TRUE(f.marcado(Z::optPorta1));
    EXPECT_FALSE(f.marcado(Z::chkLeitor2Inv));
    EXPECT_EQ(f.valor(Z::cboSensor), 2);
    EXPECT_TRUE(f.marcado(Z::chkAcionaBip));
    EXPECT_EQ(f.texto(Z::txtTempoBip), QStringLiteral("20"));
    EXPECT_EQ(f.texto(Z::txtTempoAcPorta), QStringLiteral("5")) << "a time of 0 shows as 5";
    EXPECT_EQ(f.texto(Z::txtTempoAcPorta1), QStringLiteral("6"));
    // The mask 6 is 2 + 4. With 2 to the power n + 1 for key n, these are keys 0 and 1.
    EXPECT_EQ(funcoesListadas(f), (QList<qint32> { 0, 1 }));
    EXPECT_TRUE(f.marcado(Z::chkDataHora));
    EXPECT_EQ(f.Alinhamento(1), 3);
    EXPECT_TRUE(f.marcado(Z::optSireneRele2));
    EXPECT_EQ(f.texto(Z::txtDuracaoSirene), QStringLiteral("15"));
    EXPECT_EQ(p.janela.sirenes, QList<qint32> { 5 });
    EXPECT_TRUE(f.marcado(Z::chkUtilizaBotaoExterno));
    // The stored 3 means both relays. Loading must get round the rule that lets one tick clear the
    // other, or the second relay would drop the first.
    EXPECT_TRUE(f.marcado(Z::chkRele1) && f.marcado(Z::chkRele2)) << "both relays survive";
    EXPECT_EQ(f.dadoSelecionado(Z::cboLeitor), 1);
    EXPECT_EQ(f.texto(Z::txtNumDigitos), QStringLiteral("10"));
    EXPECT_EQ(f.valor(Z::cboCripto), -1);
    EXPECT_TRUE(p.janela.mostradas.isEmpty());
    EXPECT_TRUE(p.janela.perguntas.isEmpty());
    // The three loading marks must be down again when the read ends, ready for the operator's own
    // changes.
    EXPECT_FALSE(f.CarregandoMensagem() || f.CarregandoMsgLeitor2() || f.CarregandoCripto());
}

TEST_P(CargaZarvo, ATurnstileNeverShowsReaderTwo)
{
    // The row contradicts itself on purpose: it has a turnstile together with reader 2, door 2, a
    // sensor and an inverted counter. The load has to end in the state that the turnstile rules
    // allow.
    const Z::ResultadoLeitura r = carregar({
        { QStringLiteral("Catraca"), true },
        { QStringLiteral("Leitor2Habilitado"), true },
        { QStringLiteral("Leitor2Porta"), 2 },
        { QStringLiteral("Sensor1"), 1 },
        { QStringLiteral("TempoAcionamentoCatraca"), QVariant() },
        { QStringLiteral("BalcaoBidirecional"), true },
        { QStringLiteral("CatracaInvertida"), true },
    });
    ASSERT_TRUE(r.ok) << r.coluna.toStdString();
    EXPECT_FALSE(
        f.marcado(Z::chkLeitorHabilitadoGeral1) || f.habilitado(Z::chkLeitorHabilitadoGeral1));
    EXPECT_FALSE(f.marcado(Z::chkLeitor2Inv) || f.habilitado(Z::chkLeitor2Inv));
    EXPECT_TRUE(f.marcado(Z::optNenhumaPorta) && f.marcado(Z::optNenhumaPorta1));
    EXPECT_EQ(f.itens(Z::cboSensor).at(f.valor(Z::cboSensor)).texto, QStringLiteral("Nenhum"));
    EXPECT_EQ(f.valor(Z::cboRele), 0);
    EXPECT_EQ(f.valor(Z::cboRele1), 0);
    // The turnstile's Null time shows as 0. Other times differ: a door's stored 0 shows as 5, and
    // a tourniquet's Null as 10.
    EXPECT_EQ(f.texto(Z::txtTempoAcionamento), QStringLiteral("0"));
    EXPECT_TRUE(f.marcado(Z::chkBalcaoBiDirecional));
    EXPECT_FALSE(f.marcado(Z::chkCatracaInv)) << "the older model has no inverted counter";
    EXPECT_TRUE(p.janela.mostradas.isEmpty());
}

TEST_P(CargaZarvo, ReaderTwoAsTheReturnOfReaderOne)
{
    const qint32 sala = codigos.value(QStringLiteral("Sala"));
    const qint32 portaria = codigos.value(QStringLiteral("Portaria"));
    // Reader 1 leads from Sala to Portaria and reader 2 from Portaria back to Sala. This mirrored
    // pair is shown as the return option, not as a second reader with places of its own.
    const Z::ResultadoLeitura r = carregar({
        { QStringLiteral("Leitor2Habilitado"), true },
        { QStringLiteral("Leitor1Local"), sala },
        { QStringLiteral("Leitor1AcessoA"), portaria },
        { QStringLiteral("Leitor2Local"), portaria },
        { QStringLiteral("Leitor2AcessoA"), sala },
        { QStringLiteral("Leitor2NegaVisitante"), true },
    });
    ASSERT_TRUE(r.ok) << r.coluna.toStdString();
    EXPECT_TRUE(f.marcado(Z::chkLeitor2Inv));
    EXPECT_FALSE(
        f.marcado(Z::chkLeitorHabilitadoGeral1) || f.habilitado(Z::chkLeitorHabilitadoGeral1));
    EXPECT_EQ(f.valor(Z::cboLeitorLocal1), -1);
    EXPECT_TRUE(f.marcado(Z::chkLeitorNegaVisitante1)) << "its visitor options are still loaded";
    EXPECT_TRUE(f.habilitado(Z::chkLeitorNegaVisitante1));
    EXPECT_EQ(f.dadoSelecionado(Z::cboLeitorAcessoA), portaria);
}

TEST_P(CargaZarvo, LoadingNeverWarnsNorAsksButTheOperatorsChoiceDoes)
{
    // Columns are reader type, cipher, stored digits, then the cipher position and digits shown.
    // The second row turns 12 into 16; in the third the reader is no bar code, so its cipher is
    // dropped and its 0 digits show as 14.
    const struct
    {
        int leitor;
        int cifra;
        int digitos;
        int posicaoCifra;
        const char *digitosMostrados;
    } casos[] = {
        { 0, 1, 12, 1, "12" }, // QXB
        { 0, 2, 12, 2, "16" }, // WZF fixes 16 digits
        { 1, 1, 0, -1, "14" }, // no cipher but for a bar code; 0 digits show 14
    };
    // The first row must be terminal 20, since that QXB terminal is read again after the loop.
    quint8 numero = 20;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.cifra);
        const Z::ResultadoLeitura r = carregar(
            {
                { QStringLiteral("TipoLeitor"), caso.leitor },
                { QStringLiteral("NumDigitos"), caso.digitos },
                { QStringLiteral("TipoCriptografia"), caso.cifra },
                { QStringLiteral("LocalArquivo"), QStringLiteral("/srv/qxb.cfg") },
                { QStringLiteral("NomeEmpresa"), QStringLiteral("ACME") },
                { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), 1 },
                { QStringLiteral("HabMsgVerLeitor2"), true },
            },
            numero++);
        ASSERT_TRUE(r.ok) << r.coluna.toStdString();
        EXPECT_EQ(f.valor(Z::cboCripto), caso.posicaoCifra);
        EXPECT_EQ(f.texto(Z::txtNumDigitos), QLatin1String(caso.digitosMostrados));
        // One stored column ticks both boxes. The operator would be asked first, but a load must
        // not ask, because the answer is already in the row.
        EXPECT_TRUE(f.marcado(Z::chkHabMsgLeitor2) && f.marcado(Z::ckhHabMsgL2));
        EXPECT_EQ(f.itens(Z::cboEquipamentoBiometria).size(), 3) << "the short list";
    }
    EXPECT_TRUE(p.janela.mostradas.isEmpty());
    EXPECT_TRUE(p.janela.perguntas.isEmpty());
    // The file and company of a QXB terminal.
    ASSERT_TRUE(f.Read(**LinhaZarvo::Ler(conexao(), 20)));
    EXPECT_EQ(f.texto(Z::txtCaminho), QStringLiteral("/srv/qxb.cfg"));
    EXPECT_EQ(f.texto(Z::txtNomeEmpresa), QStringLiteral("ACME"));
    EXPECT_TRUE(f.visivel(Z::txtCaminho));
    f.Editando();
    // Editing opens the description but leaves the number locked, since the number identifies the
    // row being edited.
    EXPECT_FALSE(f.habilitado(Z::txtNumero));
    EXPECT_TRUE(f.habilitado(Z::txtDescricao));
    // The terminal already has cipher 1, so going through 0 makes the second step a real change.
    // The same value that loaded silently now gives the warning.
    f.definir(Z::cboCripto, 0);
    f.definir(Z::cboCripto, 1);
    EXPECT_EQ(p.janela.idsMostrados(), QList<qint32> { 2744 });
}

TEST_P(CargaZarvo, StoredTuningAndLengths)
{
    // The masks follow the digit rule: 40 is 8 + 32, for lengths 4 and 6, and 32776 is 8 + 32768,
    // for 4 and 16. In the second row the gain of 0 overrides even the stored brightness of 90,
    // which goes back to 40.
    const struct
    {
        const char *nome;
        QVariantMap colunas;
        int ganho;
        int brilho;
        QStringList comprimentos;
    } casos[] = {
        { "stored tuning; a Null keeps the default",
            { { QStringLiteral("GanhoBio"), 8 }, { QStringLiteral("BrilhoBio"), QVariant() },
                { QStringLiteral("ContrasteBio"), 70 }, { QStringLiteral("NivelLFD"), 2 },
                { QStringLiteral("TipoLeitor"), 0 },
                { QStringLiteral("DigitosVariaveis"), QStringLiteral("40") } },
            8, 40, { QStringLiteral("4"), QStringLiteral("6") } },
        { "a gain of 0 restores every default",
            { { QStringLiteral("GanhoBio"), 0 }, { QStringLiteral("BrilhoBio"), 90 },
                { QStringLiteral("NivelLFD"), 2 }, { QStringLiteral("TipoLeitor"), 8 },
                { QStringLiteral("DigitosVariaveis"), QStringLiteral("32776") } },
            2, 40, { QStringLiteral("4"), QStringLiteral("16") } },
        { "a mask of 0 clears the option",
            { { QStringLiteral("GanhoBio"), 1 }, { QStringLiteral("BrilhoBio"), QVariant() },
                { QStringLiteral("NivelLFD"), 2 }, { QStringLiteral("TipoLeitor"), 0 },
                { QStringLiteral("DigitosVariaveis"), QStringLiteral("0") } },
            1, 40, {} },
    };
    quint8 numero = 10;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Z::ResultadoLeitura r = carregar(caso.colunas, numero++);
        ASSERT_TRUE(r.ok) << r.coluna.toStdString();
        EXPECT_EQ(p.bio.GanhoBio, caso.ganho);
        EXPECT_EQ(p.bio.BrilhoBio, caso.brilho);
        // Restoring the defaults does not touch this list: it shows the stored 2 even in the row
        // whose gain is 0.
        EXPECT_EQ(f.dadoSelecionado(Z::cboNivelLFD), 2) << "the list keeps the stored level";
        EXPECT_EQ(f.marcado(Z::chkDigitosVariaveis), !caso.comprimentos.isEmpty());
        EXPECT_EQ(marcados(f), caso.comprimentos);
    }
}

// One stored value and what a control shows for it: its value (a number) or
// its text.
TEST_P(CargaZarvo, StoredValuesAndTheirDefaults)
{
    const QVariant nulo;
    const struct
    {
        const char *nome;
        QVariantMap colunas;
        Z::Controle controle;
        QVariant esperado;
    } casos[] = {
        { "a Null security level is the medium one", { { QStringLiteral("NivelSegBio"), nulo } },
            Z::cboNivelSeguranca, 2 },
        { "level 3 too", { { QStringLiteral("NivelSegBio"), 3 } }, Z::cboNivelSeguranca, 2 },
        { "external button 4: the box alone", { { QStringLiteral("BotaoExternoColetor"), 4 } },
            Z::chkUtilizaBotaoExterno, 1 },
        { "... and no relay", { { QStringLiteral("BotaoExternoColetor"), 4 } }, Z::chkRele1, 0 },
        { "a tourniquet's Null time is 10",
            { { QStringLiteral("Torniquete"), true },
                { QStringLiteral("TempoAcionamentoCatraca"), nulo } },
            Z::txtTempoAcionamentoTorniquete, QStringLiteral("10") },
        { "the tourniquet's relay of reader 1",
            { { QStringLiteral("Torniquete"), true }, { QStringLiteral("ReleLeitor1"), 1 } },
            Z::cboLeitorTorniquete1, 1 },
        { "a tourniquet has no door settings", { { QStringLiteral("Torniquete"), true } },
            Z::cboRele, 0 },
        { "a Null verification mode turns both modes on",
            { { QStringLiteral("HabilitaVerificacao"), nulo },
                { QStringLiteral("HabilitaIdentificacao"), false } },
            Z::chkIdentificacao, 1 },
        { "a collector's Null time is 0",
            { { QStringLiteral("ColetorUrna"), true },
                { QStringLiteral("TempoAcionamentoColetorUrna"), nulo } },
            Z::txtTempoAcionamentoCU, QStringLiteral("0") },
        { "a collector shows no door", { { QStringLiteral("ColetorUrna"), true } },
            Z::optNenhumaPorta, 1 },
        { "anti-passback without a period", { { QStringLiteral("AntiPassback"), true } },
            Z::chkTempoPassBack, 0 },
        { "a Null master card is an empty box", { { QStringLiteral("CartaoMaster"), nulo } },
            Z::txtCartaoMaster, QString() },
        { "the master card", { { QStringLiteral("CartaoMaster"), QStringLiteral("00123") } },
            Z::txtCartaoMaster, QStringLiteral("00123") },
        { "the sensor logic", { { QStringLiteral("LogicaSensor"), 1 } }, Z::optSensorInvertido, 1 },
        { "the model with arrow keys", { { QStringLiteral("Zarvo2"), true } },
            Z::optTipoZarvoPlusNetII, 1 },
        { "a siren without relay", { { QStringLiteral("ReleSirene"), 0 } }, Z::optSireneReleNenhum,
            1 },
        { "a door without relay shows no time", { { QStringLiteral("Rele1"), 0 } },
            Z::txtTempoAcPorta, QString() },
    };
    // The order of the table matters: numbering starts at 30, so the seventh row, a tourniquet,
    // becomes terminal 36, which is read again after the loop.
    quint8 numero = 30;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Z::ResultadoLeitura r = carregar(caso.colunas, numero++);
        ASSERT_TRUE(r.ok) << r.coluna.toStdString();
        // The type of the expected value picks the comparison: a QString is held against the
        // control's text, a number against its position or tick. An empty box is therefore
        // expected as QString() and not as a Null variant.
        if (caso.esperado.typeId() == QMetaType::QString) {
            EXPECT_EQ(f.texto(caso.controle), caso.esperado.toString());
        } else {
            EXPECT_EQ(f.valor(caso.controle), caso.esperado.toInt());
        }
    }
    // Browsing to a terminal without a tourniquet leaves none on the screen.
    ASSERT_TRUE(f.Read(**LinhaZarvo::Ler(conexao(), 36)));
    ASSERT_TRUE(f.marcado(Z::chkTorniquete));
    // Number 60 lies clear of the numbers used by the table. The Null must count as no tourniquet
    // and also bring back the door times that the tourniquet had emptied.
    ASSERT_TRUE(carregar({ { QStringLiteral("Torniquete"), nulo } }, 60));
    EXPECT_FALSE(f.marcado(Z::chkTorniquete));
    EXPECT_EQ(f.texto(Z::txtTempoAcPorta), QStringLiteral("5")) << "its doors are loaded";
    EXPECT_TRUE(p.janela.mostradas.isEmpty());
}

TEST_P(CargaZarvo, ABrokenRowStopsTheLoadAndSaysWhichColumn)
{
    // No reader type has the number 12, so the load must stop and name this column, which is what
    // a user would need to find the broken value.
    const Z::ResultadoLeitura r = carregar({ { QStringLiteral("TipoLeitor"), 12 } });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.coluna, QStringLiteral("TipoLeitor"));
    EXPECT_FALSE(f.habilitado(Z::fraTab0)) << "the fields end locked";
    // A load that stops half-way must lower its loading marks just as a complete one does.
    EXPECT_FALSE(f.CarregandoCripto() || f.CarregandoMensagem() || f.CarregandoMsgLeitor2());
    const auto nenhuma = LinhaZarvo::Ler(conexao(), 77);
    // A number without a row is no error: the read succeeds and holds no terminal, so callers have
    // to test both.
    ASSERT_TRUE(nenhuma.ok());
    EXPECT_FALSE(nenhuma->has_value());
}

TEST_P(CargaZarvo, AMasterCardInUseByAHolderOrAsAKeypadPassword)
{
    exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
    // The code is generated by the database, and reading the greatest one back works in the same
    // way on both engines.
    const qint64 pessoa = valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toLongLong();
    // This card has no person, while card 55 below belongs to one, whose keypad password is 0077.
    // The three cases tell apart a free card, a held card and a password.
    inserir(QStringLiteral("Cartoes"),
        { { QStringLiteral("NUM_CARTAO"), QStringLiteral("0012") },
            { QStringLiteral("CodigoDeBarras"), QStringLiteral("0012") },
            { QStringLiteral("Offline"), false } });
    inserir(QStringLiteral("Cartoes"),
        { { QStringLiteral("NUM_CARTAO"), QStringLiteral("55") },
            { QStringLiteral("CodigoDeBarras"), QStringLiteral("55") },
            { QStringLiteral("COD_PESSOA"), pessoa }, { QStringLiteral("Offline"), false } });
    inserir(QStringLiteral("Funcionarios"),
        { { QStringLiteral("COD_PESSOA"), pessoa },
            { QStringLiteral("Nome"), QStringLiteral("Ana") },
            { QStringLiteral("SenhaAcesso"), QStringLiteral("0077") } });
    f.Clear();
    f.OnAddNewClick();
    // The card is looked up just for a terminal that enrols by itself, so biometrics and then
    // enrolment are switched on first.
    f.definir(Z::chkUtilizaBiometria, 1);
    f.definir(Z::chkLumoPermiteCadastramento, 1);
    // Cards and passwords are compared differently. "0055" matches the held card 55, so leading
    // zeros do not matter there; "77" does not match the password "0077", which has to be typed
    // exactly.
    const struct
    {
        const char *cartao;
        bool livre;
    } casos[] = {
        { "0012", true }, // a card without a holder does not count
        { "12", true }, { "0055", false }, // a held card, by its number
        { "0077", false }, // a keypad password as typed
        { "77", true }, { "   ", true }, // blanks are never looked up
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.cartao);
        f.definirTexto(Z::txtCartaoMaster, QLatin1String(caso.cartao));
        const auto r = f.VerificarCartaoMaster(conexao());
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_EQ(*r, caso.livre);
        // The form keeps the outcome of the latest lookup as the opposite of the returned value,
        // and it must be set and lowered again as the cases alternate.
        EXPECT_EQ(f.CartaoMasterEmUso(), !caso.livre);
    }
    f.definirTexto(Z::txtCartaoMaster, QStringLiteral("0077"));
    // The number of a password in use is still in the box, since switching enrolment off keeps the
    // text. The answer is nevertheless that the card is free.
    f.definir(Z::chkLumoPermiteCadastramento, 0);
    const auto semCadastro = f.VerificarCartaoMaster(conexao());
    ASSERT_TRUE(semCadastro.ok());
    EXPECT_TRUE(*semCadastro) << "not looked up without enrolment at the terminal";
}

// Gives the stored-terminal tests their engines; the model tests above use plain TEST_F or TEST
// and need no database.
PORTARIS_AMBOS_MOTORES(CargaZarvo);

} // namespace
