// The rules that keep the terminal register's settings consistent: each runs
// when its control's value changes, and its effects apply in order, a
// changed control's own rule running at once.

#include "FormularioZarvo.h"

#include "modGlobal.h"
#include "modInternacional.h"

#include <QLocale>

using T = FormularioZarvo;

namespace {

// The card digits each reader type sets; the bar code's depends on its
// variable digits.
constexpr int DigitosDoLeitor[] = { 14, 14, 8, 10, 6, 10, 14, 10, 16 };

} // namespace

// Central dispatch from a control to its rule. Rules that set another control come back through
// here for that control, so one change can nest several levels deep before the first rule goes on
// to its next line. A control without a case has no effects on the others.
void FormularioZarvo::regra(Controle c)
{
    switch (c) {
    case chkAntiPassback:
        return chkAntiPassback_Click();
    case chkTempoPassBack:
        return chkTempoPassBack_Click();
    // The password label and its two grant or deny options are visible just while the box is
    // ticked; hiding them leaves their values alone.
    case chkSenha:
        return mostrar(
            { lblAcessoSenha, optSenhaLiberaAcesso, optSenhaNegaAcesso }, marcado(chkSenha));
    case chkUtilizaBotaoExterno:
        return chkUtilizaBotaoExterno_Click();
    // The two relays exclude each other. Ticking one clears the other, and the cleared one's rule
    // then finds itself unticked and does nothing, so the chain ends after one step. Both may be
    // clear at once.
    case chkRele1:
        if (marcado(chkRele1))
            definir(chkRele2, 0);
        return;
    case chkRele2:
        if (marcado(chkRele2))
            definir(chkRele1, 0);
        return;
    case cboLeitor:
        return cboLeitor_Click();
    case chkDigitosVariaveis:
        return chkDigitosVariaveis_Click();
    case lstDigitosVariaveis:
        return CarregarQtdDigitos();
    // An empty box or "0" becomes "14", so the digit count doesn't stay blank. This also catches
    // the "0" that CarregarQtdDigitos writes when no length is ticked.
    case txtNumDigitos:
        if (texto(txtNumDigitos).isEmpty() || texto(txtNumDigitos) == QLatin1String("0"))
            definirTexto(txtNumDigitos, QStringLiteral("14"));
        return;
    case cboCripto:
        return cboCripto_Click();
    // The value goes straight through the pointer in m_ambiente as soon as the box changes,
    // without waiting for a save, so that pointer has to be valid whenever rules run.
    case chkNaoValidaSentidoCartao:
        *m_ambiente.naoValidaSentidoCartaoAtual = marcado(chkNaoValidaSentidoCartao);
        return;
    // The subtraction turns the control into a reader index, 0 or 1. It relies on the two
    // enumerators being consecutive; the sensor and relay pairs below depend on the same thing.
    case chkLeitorHabilitadoGeral:
    case chkLeitorHabilitadoGeral1:
        return chkLeitorHabilitadoGeral_Click(c - chkLeitorHabilitadoGeral);
    case chkLeitor2Inv:
        return chkLeitor2Inv_Click();
    case cboSensor:
    case cboSensor1:
        return cboSensor_Click(c - cboSensor);
    case cboRele:
    case cboRele1:
        return cboRele_Click(c - cboRele);
    case chkUtilizaBiometria:
        return chkUtilizaBiometria_Click();
    case cboEquipamentoBiometria:
        return cboEquipamentoBiometria_Click();
    case chkLumoPermiteCadastramento:
        return habilitar(
            { lblCartaoMaster, txtCartaoMaster }, marcado(chkLumoPermiteCadastramento));
    case chkHabMsgLeitor2:
        return chkHabMsgLeitor2_Click();
    // Mirror of chkHabMsgLeitor2, whose rule copies its value back here. The loop stops because
    // setting an equal value is not a change.
    case ckhHabMsgL2:
        return definir(chkHabMsgLeitor2, valor(ckhHabMsgL2));
    case chkCatraca:
        return chkCatraca_Click();
    case chkUrna:
        return chkUrna_Click();
    case chkCatUnidirecional:
        return chkCatUnidirecional_Click();
    case chkBalcaoBiDirecional:
        return chkBalcaoBiDirecional_Click();
    case chkColetorUrna:
        return chkColetorUrna_Click();
    case chkTorniquete:
        return chkTorniquete_Click();
    case OptHabilitaTorniqueteAcesso2:
        return OptHabilitaTorniqueteAcesso2_Click();
    case optZarvoAcesso:
        return optZarvoAcesso_Click();
    case optSireneRele1:
    case optSireneRele2:
        return habilitar(txtDuracaoSirene, true);
    case optSireneReleNenhum:
        return habilitar(txtDuracaoSirene, false);
    case cboMensagem:
        return cboMensagem_Click();
    case chkDataHora:
        return chkDataHora_Click();
    // A cleared selection is -1 and must not reach ExibirFuncao, which uses the number as a list
    // position.
    case cboFuncoes:
        if (valor(cboFuncoes) >= 0)
            ExibirFuncao(valor(cboFuncoes));
        return;
    default:
        return;
    }
}

// Security.

void FormularioZarvo::chkAntiPassback_Click()
{
    if (marcado(chkAntiPassback)) {
        mostrar({ lblTraco, chkTempoPassBack }, true);
        // Called directly because showing chkTempoPassBack doesn't change its value, so its rule
        // wouldn't run by itself and the hours fields could disagree with its tick.
        chkTempoPassBack_Click();
    } else {
        mostrar({ lblTraco, chkTempoPassBack }, false);
        definir(chkTempoPassBack, 0);
        // Needed as well as the line above: if chkTempoPassBack was already clear, setting it to 0
        // changes nothing and its rule doesn't hide these fields.
        mostrar({ dtpHorasPassBack, lblHoras }, false);
    }
}

void FormularioZarvo::chkTempoPassBack_Click()
{
    const bool ultimas = marcado(chkTempoPassBack);
    // The caption follows the tick too: text 1431 when the hours limit is on, 1430 when it is off.
    m_estado[chkTempoPassBack].legenda = modInternacional::CarregarTexto(ultimas ? 1431 : 1430);
    mostrar({ dtpHorasPassBack, lblHoras }, ultimas);
}

void FormularioZarvo::chkUtilizaBotaoExterno_Click()
{
    if (marcado(chkUtilizaBotaoExterno)) {
        mostrar({ chkRele1, chkRele2, lblAcionaRele }, true);
    } else {
        // The relays are cleared before they are hidden, so no relay stays chosen behind an
        // external button that is not in use.
        definir(chkRele1, 0);
        definir(chkRele2, 0);
        mostrar({ chkRele1, chkRele2, lblAcionaRele }, false);
    }
}

// Reader type.

void FormularioZarvo::cboLeitor_Click()
{
    // With no reader selected there is no code, and the dependent controls keep their present
    // state.
    const auto codigo = dadoSelecionado(cboLeitor);
    if (!codigo)
        return;
    const int entradas = static_cast<int>(m_estado[lstDigitosVariaveis].itens.size());
    // Code 0 is the one reader type here that can have either a fixed or a variable length. The
    // tick decides which frame shows, the list of lengths or the encryption settings; the two are
    // not shown together.
    if (*codigo == 0) {
        mostrar({ chkDigitosVariaveis, lblTipDigitosVariaveis, chkNaoValidaSentidoCartao }, true);
        if (marcado(chkDigitosVariaveis)) {
            mostrar(fraDigitosVariaveis, true);
            mostrar(FraCripto, false);
            CarregarQtdDigitos();
        } else {
            mostrar(fraDigitosVariaveis, false);
            mostrar(FraCripto, true);
            definirTexto(txtNumDigitos, QStringLiteral("14"));
        }
        for (int p = 0; p < entradas; ++p)
            marcarItem(lstDigitosVariaveis, p, false);
        // Undoes the lock that code 8 puts on the list, in case that reader was selected before.
        habilitar(lstDigitosVariaveis, true);
    } else if (*codigo >= 1 && *codigo <= 7) {
        // The code indexes the table directly: code 2 gives 8 digits, code 4 gives 6. These
        // readers have a fixed length, so variable digits and encryption are both hidden.
        definirTexto(txtNumDigitos, QString::number(DigitosDoLeitor[*codigo]));
        mostrar({ FraCripto, chkDigitosVariaveis, fraDigitosVariaveis }, false);
        // Cleared before it is hidden, because its rule passes the new value on to m_ambiente;
        // hiding alone would leave the old setting in force there.
        definir(chkNaoValidaSentidoCartao, 0);
        mostrar(chkNaoValidaSentidoCartao, false);
        LimparCriptografia();
    } else if (*codigo == 8) {
        // The 16 agrees with a fully ticked list, whose last entry, position 6, stands for 2 * 6 +
        // 4 = 16 digits.
        definirTexto(txtNumDigitos, QString::number(DigitosDoLeitor[8]));
        mostrar(chkDigitosVariaveis, true);
        mostrar(FraCripto, false);
        definir(chkNaoValidaSentidoCartao, 0);
        mostrar({ chkNaoValidaSentidoCartao, lblTipDigitosVariaveis }, false);
        // Every length is ticked and the list is locked, so with this reader the user can't narrow
        // the accepted lengths.
        for (int p = 0; p < entradas; ++p)
            marcarItem(lstDigitosVariaveis, p, true);
        habilitar(lstDigitosVariaveis, false);
    }
}

void FormularioZarvo::chkDigitosVariaveis_Click()
{
    // An empty selection compares unequal to 8, so having no reader counts as a reader other than
    // the QR code.
    const bool qrCode = dadoSelecionado(cboLeitor) == 8;
    const int entradas = static_cast<int>(m_estado[lstDigitosVariaveis].itens.size());
    if (marcado(chkDigitosVariaveis)) {
        if (qrCode) {
            habilitar(lstDigitosVariaveis, false);
            mostrar(fraDigitosVariaveis, true);
            for (int p = 0; p < entradas; ++p)
                marcarItem(lstDigitosVariaveis, p, true);
            habilitar(txtNumDigitos, false);
            mostrar(FraCripto, false);
        } else {
            mostrar(fraDigitosVariaveis, true);
            mostrar(FraCripto, false);
            habilitar(txtNumDigitos, false);
            // Variable digits and encryption exclude each other, so the mode returns to its first
            // entry and the file path and company name are emptied.
            definir(cboCripto, 0);
            definirTexto(txtCaminho, {});
            definirTexto(txtNomeEmpresa, {});
        }
    } else {
        mostrar(fraDigitosVariaveis, false);
        // Encryption comes back with a fixed length, except for the QR-code reader, which doesn't
        // offer it.
        mostrar(FraCripto, !qrCode);
        habilitar(txtNumDigitos, true);
        DesmarcarDigitosVariaveis();
    }
}

// The greatest length ticked, "0" when none is (which the box turns into
// "14").
void FormularioZarvo::CarregarQtdDigitos()
{
    // With a fixed length the list has no say, and the number already in the box must stay.
    if (!marcado(chkDigitosVariaveis))
        return;
    int quantidade = 0;
    const auto &itens = m_estado[lstDigitosVariaveis].itens;
    for (int p = 0; p < itens.size(); ++p) {
        // Entry p stands for 2 * p + 4 digits, matching the 4, 6 ... 16 built by
        // PreencherDigitosVariaveis; change both together. Positions rise, so the last tick found
        // wins: ticks at 1 and 4 give 6, then 12, and 12 is kept.
        if (itens.at(p).marcado)
            quantidade = 2 * p + 4;
    }
    definirTexto(txtNumDigitos, QString::number(quantidade));
}

void FormularioZarvo::cboCripto_Click()
{
    const int p = valor(cboCripto);
    // Entry 2 forces 16 digits and locks the box. Other entries free the box but keep the number
    // in it.
    if (p == 2) {
        habilitar(txtNumDigitos, false);
        definirTexto(txtNumDigitos, QStringLiteral("16"));
    } else {
        habilitar(txtNumDigitos, true);
    }
    // The path and company name are emptied on every change of mode, even towards entry 1, which
    // is the one that shows them. Code restoring stored values must therefore set the mode first
    // and the texts afterwards.
    definirTexto(txtCaminho, {});
    definirTexto(txtNomeEmpresa, {});
    mostrar({ txtCaminho, txtNomeEmpresa, cmdEscolheArquivo, Label15, Label16 }, p == 1);
    // The notice appears for entries 1 and 2 only. It is held back while settings load, and also
    // on the first run of this rule, since m_criptografiaInicializada is not set until the end.
    if (!m_carregandoCripto && m_criptografiaInicializada && (p == 1 || p == 2)) {
        const qint32 id = p == 1 ? 2744 : 2767;
        mostrarMensagem({ id, modInternacional::CarregarTexto(id),
            modGlobal::vbExclamation | modGlobal::vbOKOnly, modInternacional::CarregarTexto(2601),
            false });
    }
    m_criptografiaInicializada = true;
}

// Leaves encryption with no selection. Where that is a change, the rule of cboCripto also hides
// the file fields and unlocks the digit count. The texts are emptied here too, as that rule
// doesn't run when the selection was already -1.
void FormularioZarvo::LimparCriptografia()
{
    definir(cboCripto, -1);
    definirTexto(txtCaminho, {});
    definirTexto(txtNomeEmpresa, {});
}

void FormularioZarvo::PreencherDigitosVariaveis()
{
    QList<Item> itens;
    // Seven entries, 4 to 16 in steps of 2. Each keeps its length as its data, from which
    // CarregarDigitosVariaveis works out the bit to test.
    for (int n = 4; n <= 16; n += 2)
        itens.append(
            { QString::number(n) + QLatin1Char(' ') + modInternacional::CarregarTexto(13561), n,
                false });
    m_estado[lstDigitosVariaveis].itens = itens;
}

// The stored lengths of a bar-code or QR-code reader.
void FormularioZarvo::CarregarDigitosVariaveis()
{
    // Leaves without touching anything for other reader types, and also when none is selected,
    // since an empty value differs from both 0 and 8.
    const auto codigo = dadoSelecionado(cboLeitor);
    if (codigo != 0 && codigo != 8)
        return;
    // This compares text, not numbers: an empty string and "0" both fail the test and mean that no
    // variable lengths are stored.
    if (!(m_digitosVariaveisRegistro > QLatin1String("0"))) {
        definir(chkDigitosVariaveis, 0);
        return;
    }
    // Ticked before the list is filled in. For a QR-code reader this box's rule ticks every
    // length, so the stored mask has to be applied afterwards to have the last word.
    definir(chkDigitosVariaveis, 1);
    const qint64 mascara = m_digitosVariaveisRegistro.toLongLong();
    const int entradas = static_cast<int>(m_estado[lstDigitosVariaveis].itens.size());
    for (int p = 0; p < entradas; ++p) {
        const int n = m_estado[lstDigitosVariaveis].itens.at(p).dado;
        // Length n is bit n - 1 of the mask. A stored "40" is 8 + 32, bits 3 and 5, and so ticks 4
        // and 6 digits.
        marcarItem(lstDigitosVariaveis, p, (mascara & (qint64(1) << (n - 1))) != 0);
    }
}

void FormularioZarvo::DesmarcarDigitosVariaveis()
{
    // Runs once chkDigitosVariaveis is clear, so CarregarQtdDigitos returns early and the fixed
    // length in the box is not replaced while the ticks go.
    for (int p = static_cast<int>(m_estado[lstDigitosVariaveis].itens.size()) - 1; p >= 0; --p)
        marcarItem(lstDigitosVariaveis, p, false);
}

// Readers and doors.

void FormularioZarvo::visitantesLigados(int leitor, bool ligar)
{
    const Controle nega = Indice(chkLeitorNegaVisitante, leitor);
    const Controle baixa = Indice(chkBaixaAutomatica, leitor);
    // Switching off also clears both options, so that a disabled box doesn't keep a tick;
    // switching on leaves the choice to the user.
    habilitar({ nega, baixa }, ligar);
    if (!ligar) {
        definir(nega, 0);
        definir(baixa, 0);
    }
}

void FormularioZarvo::visitantesSeguemLeitor(int leitor)
{
    // Reader 2 counts as in use through either of two boxes, chkLeitor2Inv or its own enabling
    // box, while reader 1 has just one.
    if (leitor == 0)
        visitantesLigados(0, marcado(chkLeitorHabilitadoGeral));
    else
        visitantesLigados(1, marcado(chkLeitor2Inv) || marcado(chkLeitorHabilitadoGeral1));
}

void FormularioZarvo::chkLeitorHabilitadoGeral_Click(int i)
{
    // Serves both readers, with i = 0 or 1. The shared part handles location, access and doors;
    // the branches on i handle what differs, such as the keypad for the first and the message box
    // for the second.
    const bool e = marcado(Indice(chkLeitorHabilitadoGeral, i));
    habilitar(Indice(cboLeitorLocal, i), e);
    if (e) {
        definir(Indice(cboLeitorLocal, i), 0);
        visitantesLigados(i, true);
    } else {
        definir(Indice(cboLeitorLocal, i), -1);
        if (i == 0) {
            visitantesLigados(0, false);
            // A reader out of use must not go on opening a door, so its door choice falls back to
            // none.
            definir(optNenhumaPorta, 1);
        } else if (marcado(chkLeitor2Inv)) {
            // Clearing reader 2 doesn't take away its visitor options while chkLeitor2Inv is
            // ticked, because that box uses them too.
            visitantesLigados(1, true);
        } else {
            visitantesLigados(1, false);
            definir(optNenhumaPorta1, 1);
        }
    }
    habilitar({ Indice(lblLeitorLocal, i), Indice(lblLeitorAcessoA, i), Indice(cboLeitorAcessoA, i),
                  Indice(optNenhumaPorta, i), Indice(lblAtivaPorta, i) },
        e);
    // The "no door" choice follows the reader alone, but actual doors also need the turnstile to
    // be off.
    habilitar({ Indice(optPorta1, i), Indice(optPorta2, i) }, e && !marcado(chkCatraca));
    if (i == 0) {
        // Comes after the general door line on purpose: with the collector on, it overrides what
        // that line just enabled for reader 1.
        if (marcado(chkColetorUrna)) {
            definir(optNenhumaPorta, 1);
            habilitar({ optPorta1, optPorta2 }, false);
        }
        const bool semOutroAparelho = !marcado(chkCatraca) && !marcado(chkColetorUrna);
        // With the tourniquet on, the return reader also requires OptHabilitaTorniqueteAcesso2 to
        // be off, since that option ticks the return reader itself and locks it.
        const bool retorno
            = marcado(chkTorniquete) ? e && !marcado(OptHabilitaTorniqueteAcesso2) : e;
        habilitar(chkLeitor2Inv, semOutroAparelho && retorno);
        // The return reader and the keypad start unticked after every change of reader 1, whether
        // it was switched on or off.
        definir(chkLeitor2Inv, 0);
        habilitar(chkTeclado, e);
        definir(chkTeclado, 0);
        // Narrows what visitantesLigados set above: with the collector on, the visitor options
        // stay disabled even though the reader is enabled.
        habilitar({ chkLeitorNegaVisitante, chkBaixaAutomatica }, e && !marcado(chkColetorUrna));
    } else {
        habilitar(ckhHabMsgL2, e);
    }
    if (!e)
        definir(Indice(cboLeitorAcessoA, i), -1);
}

void FormularioZarvo::chkLeitor2Inv_Click()
{
    // Reader 2 is reset whichever way the box changed. The lines below repeat part of that
    // reader's own rule, because the rule doesn't run when the reader was already clear.
    definir(chkLeitorHabilitadoGeral1, 0);
    habilitar(cboLeitorLocal1, false);
    definir(cboLeitorLocal1, -1);
    habilitar({ lblLeitorLocal1, lblLeitorAcessoA1, cboLeitorAcessoA1 }, false);
    definir(cboLeitorAcessoA1, -1);
    habilitar({ lblAtivaPorta1, optNenhumaPorta1, optPorta1_1, optPorta2_1 }, false);
    visitantesLigados(1, marcado(chkLeitor2Inv));
    // Reader 2 can be enabled by hand only if none of these four boxes takes its place.
    habilitar(chkLeitorHabilitadoGeral1,
        !marcado(chkLeitor2Inv) && !marcado(chkBalcaoBiDirecional) && !marcado(chkCatUnidirecional)
            && !marcado(chkUrna));
}

// A door list without a selection counts as a sensor or a relay.
void FormularioZarvo::cboSensor_Click(int i)
{
    const bool sensor = valor(Indice(cboSensor, i)) != 0;
    habilitar({ Indice(chkAcionaBip, i), Indice(lblBipSegundos, i), Indice(txtTempoBip, i),
                  Indice(lblTempoPortaAberta, i) },
        sensor);
    // Position 0 means no sensor. The beep and its time are then emptied, not just disabled, so no
    // stale time stays behind.
    if (!sensor) {
        definirTexto(Indice(txtTempoBip, i), {});
        definir(Indice(chkAcionaBip, i), 0);
    }
}

void FormularioZarvo::cboRele_Click(int i)
{
    const bool rele = valor(Indice(cboRele, i)) != 0;
    habilitar({ Indice(lblTempoAcionamentoPorta, i), Indice(txtTempoAcPorta, i),
                  Indice(lblPortaAcSegundos, i) },
        rele);
    // Same principle as for the sensor: without a relay the activation time is emptied.
    if (!rele)
        definirTexto(Indice(txtTempoAcPorta, i), {});
}

void FormularioZarvo::HabilitarPortas(bool sim)
{
    for (int i = 0; i < 2; ++i) {
        habilitar(
            { Indice(lblSensor, i), Indice(lblRele, i), Indice(cboSensor, i), Indice(cboRele, i) },
            sim);
        // Enabling stops at the two lists. The time and beep fields wait for cboSensor_Click and
        // cboRele_Click, which open them when something other than position 0 is chosen.
        if (sim)
            continue;
        definir(Indice(cboSensor, i), 0);
        definir(Indice(cboRele, i), 0);
        // Repeats the work of the sensor and relay rules, which don't run when the lists were
        // already at 0.
        definirTexto(Indice(txtTempoBip, i), {});
        habilitar(
            { Indice(chkAcionaBip, i), Indice(lblBipSegundos, i), Indice(lblTempoPortaAberta, i),
                Indice(txtTempoBip, i), Indice(txtTempoAcPorta, i) },
            false);
        definirTexto(Indice(txtTempoAcPorta, i), {});
        habilitar({ Indice(lblTempoAcionamentoPorta, i), Indice(lblPortaAcSegundos, i) }, false);
        definir(Indice(chkAcionaBip, i), 0);
    }
}

// Biometrics.

void FormularioZarvo::chkUtilizaBiometria_Click()
{
    if (marcado(chkUtilizaBiometria)) {
        habilitar(cboEquipamentoBiometria, true);
        // Enabling the list doesn't change its selection, so its rule is called by hand to show
        // again the fields that belong to the current module.
        cboEquipamentoBiometria_Click();
        mostrar(chkEnvioAutomaticoBioVisitante, true);
        definir(chkEnvioAutomaticoBioVisitante, 0);
    } else {
        habilitar(cboEquipamentoBiometria, false);
        // The fields are hidden but keep their values, and the module selection stays for when
        // biometrics is ticked again.
        mostrar(
            { chkLumoEnviaTemplates, chkLumoPermiteCadastramento, lblCartaoMaster, txtCartaoMaster,
                chkLumoRecebeTemplates, chkLumoTransmissaoDeCadastros, chkHabMsgLeitor2,
                cmdAvancado, chkVerificacao, chkIdentificacao, lblNivelSeguranca, cboNivelSeguranca,
                lblNivelLFD, cboNivelLFD, chkEnvioAutomaticoBioVisitante },
            false);
    }
}

void FormularioZarvo::cboEquipamentoBiometria_Click()
{
    const auto codigo = dadoSelecionado(cboEquipamentoBiometria);
    // Nothing changes without a selection or for a code outside 1 to 8; code 4 is skipped as well.
    if (!codigo || *codigo < 1 || *codigo > 8 || *codigo == 4)
        return;
    const bool lumo = *codigo == 2;
    const bool lfd = *codigo == 6;
    mostrar({ chkLumoPermiteCadastramento, lblCartaoMaster, txtCartaoMaster }, true);
    mostrar({ chkLumoEnviaTemplates, chkLumoRecebeTemplates, chkLumoTransmissaoDeCadastros }, lumo);
    if (lumo) {
        mostrar({ chkHabMsgLeitor2, cmdAvancado }, false);
    } else if (!lfd) {
        mostrar(chkHabMsgLeitor2, true);
    }
    for (Controle modo : { chkVerificacao, chkIdentificacao }) {
        mostrar(modo, true);
        // Code 2 gets both modes unticked and locked. The other modules start with both ticked and
        // free, so choosing another module discards earlier changes to them.
        definir(modo, lumo ? 0 : 1);
        habilitar(modo, !lumo);
    }
    mostrar({ lblNivelSeguranca, cboNivelSeguranca }, true);
    habilitar(cboNivelSeguranca, !lumo);
    if (lfd)
        mostrar(chkHabMsgLeitor2, true);
    if (!lumo)
        mostrar({ lblNivelLFD, cboNivelLFD }, lfd);
}

void FormularioZarvo::chkHabMsgLeitor2_Click()
{
    // The question is for a tick made on this box. When the tick comes from ckhHabMsgL2 that box
    // is already on, so nothing is asked, and loading stored settings doesn't ask either.
    if (!m_carregandoMsgLeitor2 && marcado(chkHabMsgLeitor2) && !marcado(ckhHabMsgL2)) {
        const QString crlf = QStringLiteral("\r\n");
        const bool sim = m_ambiente.janela->Perguntar({ 1549,
            modInternacional::CarregarTexto(1549) + crlf + modInternacional::CarregarTexto(1550)
                + crlf + modInternacional::CarregarTexto(1551),
            modGlobal::vbQuestion | modGlobal::vbYesNo, modGlobal::TituloAplicacao(), false });
        // On "no" this runs the rule again with the box clear, which clears ckhHabMsgL2 too; on
        // "yes" the value is unchanged and nothing nests.
        definir(chkHabMsgLeitor2, sim ? 1 : 0);
    }
    definir(ckhHabMsgL2, valor(chkHabMsgLeitor2));
}

void FormularioZarvo::PreencherNiveisLFD()
{
    // Position and data agree, 0 to 3, and the list starts at level 0.
    preencher(cboNivelLFD,
        { { modInternacional::CarregarTexto(13594), 0, false },
            { modInternacional::CarregarTexto(13546), 1, false },
            { modInternacional::CarregarTexto(13545), 2, false },
            { modInternacional::CarregarTexto(13544), 3, false } });
    definir(cboNivelLFD, 0);
}

void FormularioZarvo::CarregarEquipamentosBiometria(bool incluirNovos)
{
    QList<Item> modulos;
    // Text and module code.
    static const std::pair<qint32, qint32> Novos[]
        = { { 13595, 6 }, { 13596, 7 }, { 13778, 8 }, { 13572, 5 } };
    static const std::pair<qint32, qint32> Sempre[] = { { 1546, 1 }, { 1548, 3 }, { 1547, 2 } };
    // The newer modules go first, which decides the default: the first entry is code 6 when they
    // are included and code 1 when they are not.
    if (incluirNovos) {
        for (const auto &[id, codigo] : Novos)
            modulos.append({ modInternacional::CarregarTexto(id), codigo, false });
    }
    for (const auto &[id, codigo] : Sempre)
        modulos.append({ modInternacional::CarregarTexto(id), codigo, false });
    // A new list: the first entry is a new selection, which runs the rule.
    preencher(cboEquipamentoBiometria, modulos);
    definir(cboEquipamentoBiometria, 0);
}

// Turnstile, collector and tourniquet.

// The exit side goes out of use: free exit, reader 2 and the return reader.
void FormularioZarvo::travarLadoSaida()
{
    // Each of the three is cleared as well as disabled, so an exit setting can't stay on where the
    // user is unable to reach it.
    habilitar(chkSaidaLib, false);
    definir(chkSaidaLib, 0);
    definir(chkLeitorHabilitadoGeral1, 0);
    habilitar(chkLeitorHabilitadoGeral1, false);
    definir(chkLeitor2Inv, 0);
    habilitar(chkLeitor2Inv, false);
}

void FormularioZarvo::chkCatraca_Click()
{
    const bool e = marcado(chkCatraca);
    // Turnstile and collector can't be on together, and the one already ticked wins. Clearing the
    // box runs this rule again with e false, which applies the whole "off" state, so the outer
    // call just returns.
    if (e && marcado(chkColetorUrna)) {
        mostrarMensagem({ 1575, modInternacional::CarregarTexto(1575), modGlobal::vbCritical,
            modInternacional::CarregarTexto(1401), true });
        definir(chkCatraca, 0);
        return;
    }
    habilitar({ lblTempoAcionamento, lblSegundos, txtTempoAcionamento, chkCatracaInv, chkSaidaLib,
                  chkUrna, chkCatUnidirecional, chkBalcaoBiDirecional },
        e);
    if (e) {
        definir(optNenhumaPorta, 1);
        definir(optNenhumaPorta1, 1);
        definir(chkLeitor2Inv, 0);
        habilitar(chkLeitor2Inv, false);
    } else {
        definir(chkBalcaoBiDirecional, 0);
        definir(chkCatracaInv, 0);
        habilitar(chkCatracaInv, false);
        definir(chkSaidaLib, 0);
        definir(chkUrna, 0);
        definir(chkCatUnidirecional, 0);
        definirTexto(txtTempoAcionamento, {});
        habilitar(chkLeitorHabilitadoGeral1, !marcado(chkLeitor2Inv));
        habilitar({ chkLeitor2Inv, chkTeclado }, marcado(chkLeitorHabilitadoGeral));
    }
    for (int i = 0; i < 2; ++i) {
        // Only a reader in use gets its door choices back; for the others they stay as that
        // reader's own rule left them.
        if (marcado(Indice(chkLeitorHabilitadoGeral, i)))
            habilitar({ Indice(optPorta1, i), Indice(optPorta2, i) }, !e);
    }
    HabilitarPortas(!e);
    // Ticking the turnstile thereby clears the tourniquet as well.
    HabilitarLeitoresTorniquete(!e);
}

void FormularioZarvo::chkUrna_Click()
{
    if (marcado(chkUrna)) {
        travarLadoSaida();
        for (Controle c : { chkLeitorNegaVisitante, chkLeitorNegaVisitante1, chkBaixaAutomatica,
                 chkBaixaAutomatica1 }) {
            habilitar(c, false);
            definir(c, 0);
        }
    } else if (marcado(chkCatraca) && !marcado(chkCatUnidirecional)
        && !marcado(chkBalcaoBiDirecional)) {
        // The plain turnstile, neither one-way nor counter, gets its exit side back, and the
        // visitor options again follow their readers.
        habilitar({ chkSaidaLib, chkLeitorHabilitadoGeral1 }, true);
        visitantesSeguemLeitor(0);
        visitantesSeguemLeitor(1);
    } else {
        // Either the turnstile is off or another kind still holds the exit side, so the exit
        // controls stay as they are and just the visitor options are worked out again.
        visitantesSeguemLeitor(0);
        if (!marcado(chkLeitorHabilitadoGeral1))
            visitantesLigados(1, false);
    }
}

// A one-way or counter turnstile takes the exit side and excludes the other
// kind.
void FormularioZarvo::tomarLeitor2(Controle outroTipo)
{
    travarLadoSaida();
    visitantesLigados(1, false);
    definir(outroTipo, 0);
    // The other kind stays locked until devolverLeitor2 opens it again.
    habilitar(outroTipo, false);
}

void FormularioZarvo::chkCatUnidirecional_Click()
{
    if (marcado(chkCatUnidirecional)) {
        tomarLeitor2(chkBalcaoBiDirecional);
        habilitar(chkCatracaInv, true);
        return;
    }
    habilitar(chkCatracaInv, true);
    devolverLeitor2(chkBalcaoBiDirecional);
}

// The last of one-way, counter turnstile or urn cleared: with the turnstile
// on, the free exit and reader 2 come back unless the urn still takes them,
// and the other kind of turnstile can be chosen again.
void FormularioZarvo::devolverLeitor2(Controle outroTipo)
{
    // With the turnstile off there is nothing to give back: these controls belong to it. This is
    // also the path taken when chkCatraca_Click clears the kinds one by one.
    if (!marcado(chkCatraca))
        return;
    if (!marcado(chkUrna)) {
        habilitar({ chkSaidaLib, chkLeitorHabilitadoGeral1 }, true);
        visitantesSeguemLeitor(1);
    }
    habilitar(outroTipo, true);
}

void FormularioZarvo::chkBalcaoBiDirecional_Click()
{
    const bool modeloSetas = marcado(optTipoZarvoPlusNetII);
    if (marcado(chkBalcaoBiDirecional)) {
        tomarLeitor2(chkCatUnidirecional);
        // Only optTipoZarvoPlusNetII keeps the inversion option with a counter turnstile; for
        // other models it is cleared and locked.
        if (!modeloSetas) {
            habilitar(chkCatracaInv, false);
            definir(chkCatracaInv, 0);
        }
        return;
    }
    if (modeloSetas)
        habilitar(chkCatracaInv, true);
    devolverLeitor2(chkCatUnidirecional);
}

void FormularioZarvo::chkColetorUrna_Click()
{
    const bool e = marcado(chkColetorUrna);
    // The counterpart of the check in chkCatraca_Click: here the turnstile was ticked first, so
    // the collector is refused and its rule runs again with e false.
    if (e && marcado(chkCatraca)) {
        mostrarMensagem({ 1576, modInternacional::CarregarTexto(1576), modGlobal::vbCritical,
            modInternacional::CarregarTexto(1401), true });
        definir(chkColetorUrna, 0);
        return;
    }
    if (e) {
        travarLadoSaida();
        for (Controle c : { chkLeitorNegaVisitante, chkLeitorNegaVisitante1, chkBaixaAutomatica,
                 chkBaixaAutomatica1 }) {
            habilitar(c, false);
            definir(c, 0);
        }
        definir(optNenhumaPorta, 1);
        definir(optNenhumaPorta1, 1);
        habilitar({ optPorta1, optPorta2 }, false);
        definir(chkTorniquete, 0);
    } else {
        habilitar({ chkLeitorHabilitadoGeral1, chkLeitor2Inv, chkLeitorNegaVisitante,
                      chkLeitorNegaVisitante1, chkBaixaAutomatica, chkBaixaAutomatica1, optPorta1,
                      optPorta2 },
            true);
    }
    habilitar({ lblTempoAcionamentoCU, lblSegundosCU, txtTempoAcionamentoCU }, e);
    if (!e)
        definirTexto(txtTempoAcionamentoCU, {});
    // Must come after chkTorniquete is cleared above, because that box's rule enables the doors
    // when the turnstile is off. Called earlier, the collector would end up with the doors
    // enabled.
    HabilitarPortas(!e);
}

void FormularioZarvo::chkTorniquete_Click()
{
    if (marcado(chkTorniquete)) {
        // The other two devices go first: clearing them runs rules that enable the doors and the
        // tourniquet lists, and the lines below must have the last word.
        definir(chkCatraca, 0);
        definir(chkColetorUrna, 0);
        definir(cboLeitorTorniquete1, 0);
        definir(cboLeitorTorniquete2, 1);
        HabilitaCamposTorniquete(true);
        definir(optNenhumaPorta, 1);
        definir(optNenhumaPorta1, 1);
        for (int i = 0; i < 2; ++i) {
            if (marcado(Indice(chkLeitorHabilitadoGeral, i)))
                habilitar({ Indice(optPorta1, i), Indice(optPorta2, i) }, false);
        }
        HabilitarPortas(false);
        // Five is just the starting value; a time already typed is kept.
        if (texto(txtTempoAcionamentoTorniquete).isEmpty())
            definirTexto(txtTempoAcionamentoTorniquete, QStringLiteral("5"));
        habilitar(chkLeitor2Inv, !marcado(OptHabilitaTorniqueteAcesso2));
    } else {
        HabilitaCamposTorniquete(false);
        for (int i = 0; i < 2; ++i) {
            if (marcado(Indice(chkLeitorHabilitadoGeral, i)))
                habilitar({ Indice(optPorta1, i), Indice(optPorta2, i) }, true);
        }
        // The tourniquet may have been cleared by the turnstile's own rule, through
        // HabilitarLeitoresTorniquete, and then the doors must stay disabled.
        if (!marcado(chkCatraca))
            HabilitarPortas(true);
        habilitar(chkLeitor2Inv, true);
    }
    habilitar(chkTeclado, marcado(chkLeitorHabilitadoGeral));
    HabilitaTorniquete2();
}

void FormularioZarvo::HabilitaCamposTorniquete(bool sim)
{
    habilitar({ lblTorniqueteLeitor1, lblTorniqueteLeitor2, cboLeitorTorniquete1,
                  cboLeitorTorniquete2, OptHabilitaTorniqueteAcesso2, optZarvoAcesso },
        sim);
    if (!sim)
        definirTexto(txtTempoAcionamentoTorniquete, {});
}

void FormularioZarvo::HabilitaTorniquete2()
{
    // With this option both lists point to the first reader and chkLeitor2Inv stands in for reader
    // 2; otherwise the lists take positions 0 and 1, one for each reader.
    if (marcado(OptHabilitaTorniqueteAcesso2)) {
        definir(cboLeitorTorniquete1, 0);
        definir(cboLeitorTorniquete2, 0);
        definir(chkLeitor2Inv, 1);
        definir(chkLeitorHabilitadoGeral1, 0);
        definir(chkLeitorNegaVisitante1, 0);
        habilitar({ cboLeitorTorniquete1, cboLeitorTorniquete2 }, false);
    } else {
        definir(cboLeitorTorniquete1, 0);
        definir(cboLeitorTorniquete2, 1);
        definir(chkLeitorHabilitadoGeral1, 0);
        // This method also runs when the tourniquet has just been unticked, and then the lists
        // must stay disabled.
        if (marcado(chkTorniquete))
            habilitar({ cboLeitorTorniquete1, cboLeitorTorniquete2 }, true);
    }
}

void FormularioZarvo::HabilitarLeitoresTorniquete(bool sim)
{
    habilitar({ cboLeitorTorniquete1, cboLeitorTorniquete2 }, sim);
    if (sim)
        return;
    // Must precede the two lines below: clearing the tourniquet runs HabilitaTorniquete2, which
    // puts 0 or 1 back into the lists. The -1 has to come last for them to end without a
    // selection.
    definir(chkTorniquete, 0);
    definir(cboLeitorTorniquete1, -1);
    definir(cboLeitorTorniquete2, -1);
}

void FormularioZarvo::OptHabilitaTorniqueteAcesso2_Click()
{
    if (!marcado(chkTorniquete))
        return;
    HabilitaTorniquete2();
    // Follows HabilitaTorniquete2 because ticking chkLeitor2Inv there enables both visitor options
    // of reader 2. The refusal option is then locked again, and just the automatic return stays
    // available.
    habilitar({ chkLeitorHabilitadoGeral1, chkLeitorNegaVisitante1 }, false);
    habilitar(chkBaixaAutomatica1, true);
    definir(optNenhumaPorta1, 1);
    habilitar({ chkLeitor2Inv, cboLeitorTorniquete1, cboLeitorTorniquete2 }, false);
}

void FormularioZarvo::optZarvoAcesso_Click()
{
    if (!marcado(chkTorniquete))
        return;
    definir(cboLeitorTorniquete1, 0);
    definir(cboLeitorTorniquete2, 1);
    definir(chkLeitorHabilitadoGeral1, 0);
    habilitar({ chkLeitorHabilitadoGeral1, chkLeitorNegaVisitante1, chkBaixaAutomatica1 }, true);
    definir(optNenhumaPorta1, 1);
    definir(chkLeitor2Inv, 1);
    // Unlike the other option, this one leaves the return reader and both lists open to the user.
    habilitar({ chkLeitor2Inv, cboLeitorTorniquete1, cboLeitorTorniquete2 }, true);
}

// Display messages and function keys.

QString FormularioZarvo::dataHoraAtual() const
{
    // The C locale keeps the digits and separators the same whatever the system's language. The
    // clock comes from m_ambiente, not from the system directly.
    return QLocale::c().toString(m_ambiente.agora(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Line n takes alignment a: one step of its button from a - 1. An
// alignment outside 1 to 3 shows left-aligned.
void FormularioZarvo::linhaComAlinhamento(int linha, int alinhamento)
{
    // A stored 3 becomes 2 and the step brings it to 3; a stored 0 or 7 becomes 0 and ends at 1.
    m_alinhamento.at(linha) = alinhamento >= 1 && alinhamento <= 3 ? alinhamento - 1 : 0;
    cmdAlinhamento_Click(linha);
}

void FormularioZarvo::exibirMensagemDisplay(int posicao)
{
    const MensagemDisplay m = m_mensagens.at(posicao);
    if (m.Linha1 == MarcadorDataHora()) {
        definirEAplicar(chkDataHora, 1);
    } else {
        // The box is cleared before the text is set, because its rule empties txtMensagem and
        // resets the alignment; the other way round the message would be lost.
        definirEAplicar(chkDataHora, 0);
        definirTexto(txtMensagem, m.Linha1);
        linhaComAlinhamento(0, m.AlinhamentoL1);
    }
    definirTexto(txtMensagem1, m.Linha2);
    linhaComAlinhamento(1, m.AlinhamentoL2);
}

void FormularioZarvo::cboMensagem_Click()
{
    if (m_carregandoMensagem)
        return;
    const int nova = valor(cboMensagem);
    if (nova < 0 || nova > 2)
        return;
    // Has to come before the new message is shown, which overwrites the text boxes. Until the last
    // line m_mensagemAtual still names the old message.
    GuardarMensagemAtual();
    exibirMensagemDisplay(nova);
    m_mensagemAtual = nova;
}

void FormularioZarvo::chkDataHora_Click()
{
    const bool dataHora = marcado(chkDataHora);
    habilitar({ txtMensagem, cmdAlinhamento }, !dataHora);
    // The button step below adds one, so the date ends at alignment 2 and ordinary text at 1, the
    // left.
    m_alinhamento[0] = dataHora ? 1 : 0;
    definirTexto(txtMensagem, dataHora ? dataHoraAtual() : QString());
    cmdAlinhamento_Click(0);
}

void FormularioZarvo::ExibirFuncao(int indice)
{
    // No range check here: the index must be a valid position in funcoes. The rule of cboFuncoes
    // filters out the negative ones.
    const modConfig::DadosFuncao &f = m_ambiente.funcoes->at(indice);
    // For a disabled function the notice replaces the two display lines, which are emptied so that
    // the previous function's text doesn't linger in them.
    if (!f.Habilitada) {
        mostrar(txtFuncaoDesabilitada, true);
        habilitar(cmdIncluirFuncao, false);
        definirTexto(txtDisplayL1, {});
        definirTexto(txtDisplayL2, {});
        mostrar({ txtDisplayL1, txtDisplayL2 }, false);
        return;
    }
    mostrar(txtFuncaoDesabilitada, false);
    // The marker is replaced by the present time with a two-digit year and no seconds, plus a
    // space: 15 characters. It is a snapshot, taken when the function is shown.
    definirTexto(txtDisplayL1,
        f.Linha1 == MarcadorDataHora()
            ? QLocale::c().toString(m_ambiente.agora(), QStringLiteral("dd/MM/yy HH:mm"))
                + QLatin1Char(' ')
            : f.Linha1);
    definirTexto(txtDisplayL2, f.Linha2);
    mostrar({ txtDisplayL1, txtDisplayL2 }, true);
    habilitar(cmdIncluirFuncao, true);
}
