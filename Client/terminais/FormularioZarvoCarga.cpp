// Showing a stored terminal and the defaults of a new one. Each step sets
// controls as an operator would, so the rules of the controls it changes run
// and bring the dependent settings into line.

#include "FormularioZarvo.h"

#include "ConfigBiometrica.h"
#include "modInternacional.h"

#include <QTime>

namespace {

// A column the load cannot show; it stops the load.
struct ColunaInvalida
{
    // Name of the column that stopped the load; Read copies it into ResultadoLeitura together with
    // the reason.
    QString coluna;
    // Portuguese phrase for the reason, such as "está vazia" for a required column that is Null.
    QString motivo;
};

} // namespace

// Reads the row's columns as the load needs them; a column that breaks what
// the load relies on ends the load with its name.
class FormularioZarvo::Leitor
{
public:
    // Keeps only a reference to the row, so the row must outlive the reader; Read creates the
    // reader on its own stack for one load.
    explicit Leitor(const LinhaZarvo &linha)
        : m_linha(linha)
    { }

    // Looks the column up and keeps the result in m_valor. The returned reference points at that
    // one member, so the next read through any method of this class replaces what it shows; copy
    // the value before reading another column.
    const QVariant &valor(const char *coluna)
    {
        const QString nome = QLatin1String(coluna);
        // A column missing from the row is an error even for readers that accept a Null. Columns
        // of a branch the load does not take are not looked up, so their absence goes unnoticed.
        if (!m_linha.tem(nome))
            throw ColunaInvalida { nome, QStringLiteral("a linha não tem a coluna") };
        m_valor = m_linha.valor(nome);
        return m_valor;
    }
    bool nulo(const char *coluna) { return valor(coluna).isNull(); }
    // A yes/no column: Null is off.
    int sim(const char *coluna)
    {
        const QVariant &v = valor(coluna);
        return !v.isNull() && v.toBool() ? 1 : 0;
    }
    // For yes/no columns where Null may not pass as off: Null stops the load, anything else is
    // read as sim reads it.
    int simExigido(const char *coluna)
    {
        if (nulo(coluna))
            throw ColunaInvalida { QLatin1String(coluna), QStringLiteral("está vazia") };
        return sim(coluna);
    }
    // A time of day, stored as a date and time or as "H:mm" text.
    QTime hora(const char *coluna)
    {
        const QVariant &v = valor(coluna);
        QTime t = v.toDateTime().time();
        // Plain text such as "8:05" gives no valid date and time, so it is parsed here as hours
        // and minutes. A value that fails both ways, Null included, stops the load.
        if (!t.isValid())
            t = QTime::fromString(v.toString().trimmed(), QStringLiteral("H:mm"));
        if (!t.isValid())
            throw ColunaInvalida { QLatin1String(coluna), QStringLiteral("não é uma hora") };
        return t;
    }
    // A number; nullopt for a Null.
    std::optional<qint64> numero(const char *coluna)
    {
        const QVariant &v = valor(coluna);
        if (v.isNull())
            return std::nullopt;
        // Null has already been returned as nullopt, so a failed conversion here means the column
        // holds something that is not a number. That stops the load even where the caller has a
        // default for Null.
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            throw ColunaInvalida { QLatin1String(coluna), QStringLiteral("não é um número") };
        return n;
    }
    qint64 exigido(const char *coluna)
    {
        const auto n = numero(coluna);
        if (!n)
            throw ColunaInvalida { QLatin1String(coluna), QStringLiteral("está vazia") };
        return *n;
    }
    // A position of a list of maximo + 1 entries.
    int posicao(const char *coluna, qint64 maximo)
    {
        const qint64 n = exigido(coluna);
        if (n < 0 || n > maximo)
            throw ColunaInvalida { QLatin1String(coluna),
                QStringLiteral("%1 não está entre 0 e %2").arg(n).arg(maximo) };
        return static_cast<int>(n);
    }
    // Text; Null gives the empty text.
    QString texto(const char *coluna) { return valor(coluna).toString(); }
    QString textoExigido(const char *coluna)
    {
        if (valor(coluna).isNull())
            throw ColunaInvalida { QLatin1String(coluna), QStringLiteral("está vazia") };
        // m_valor still holds the column just tested, so it is not looked up a second time. An
        // empty text that is not Null is accepted.
        return m_valor.toString();
    }
    // The fallback stands in for Null only; text that is not a number still stops the load.
    QString numeroOu(const char *coluna, const QString &seNulo)
    {
        const auto n = numero(coluna);
        return n ? QString::number(*n) : seNulo;
    }

private:
    const LinhaZarvo &m_linha;
    // The last value read, which is what the reference returned by valor refers to.
    QVariant m_valor;
};

// Runs the steps in an order they depend on: the terminal type and the readers are settled before
// the turnstile, door, collector and tourniquet steps that test them. When a column stops the
// load, the controls already set keep the new row's values and the later ones still show what they
// held before, so the caller must check the result before using the screen.
FormularioZarvo::ResultadoLeitura FormularioZarvo::Read(const LinhaZarvo &linha)
{
    Leitor l(linha);
    ResultadoLeitura resultado;
    try {
        lerIdentidade(l);
        lerSeguranca(l);
        lerLeitores(l);
        lerCatracaEPortas(l);
        lerColetorETorniquete(l);
        lerBiometria(l);
        lerMensagensEFuncoes(l);
        lerSirene(l);
        // Built from the boxes just filled, so it needs lerIdentidade to have run. It comes before
        // the card settings are read, so a failure there leaves the new caption in place.
        m_legendaJanela = modInternacional::CarregarTexto(1401) + QStringLiteral(" - ")
            + texto(txtNumero) + QStringLiteral(" - ") + texto(txtDescricao);
        lerLeituraDeCartao(l);
    } catch (const ColunaInvalida &falha) {
        resultado = { false, falha.coluna, falha.motivo };
        // The exception can leave a step between raising one of these flags and lowering it, for
        // example on a Null HabMsgVerLeitor2. Without this the model would go on reporting a load
        // in progress.
        m_carregandoMensagem = m_carregandoMsgLeitor2 = m_carregandoCripto = false;
    }
    // Reached after success and after a bad column alike, so a half-shown terminal is locked as
    // well.
    BloquearCampos(true);
    return resultado;
}

void FormularioZarvo::lerIdentidade(Leitor &l)
{
    definir(chkZarvoInativo, l.sim("ZarvoInativo"));
    definirTexto(txtNumero, QString::number(l.exigido("Numero")));
    definirTexto(txtDescricao, l.textoExigido("Descricao"));
    definirTexto(txtEnderecoIP, l.valor("EnderecoIP").toString().trimmed());
    definir(chkVerificarEnderecoIP, l.sim("VerificarEnderecoIP"));
}

void FormularioZarvo::lerSeguranca(Leitor &l)
{
    definir(chkAntiPassback, l.sim("AntiPassback"));
    // The time limit is used only with anti-passback on and a stored time. In every other case the
    // hours go back to "00:00" and are hidden, while the box that turns the limit on stays visible
    // as long as anti-passback is on.
    if (marcado(chkAntiPassback) && !l.nulo("TempoAvaliarAntiPassback")) {
        mostrar(chkTempoPassBack, true);
        definir(chkTempoPassBack, 1);
        definirTexto(
            dtpHorasPassBack, l.hora("TempoAvaliarAntiPassback").toString(QStringLiteral("HH:mm")));
        mostrar({ dtpHorasPassBack, lblHoras }, true);
    } else {
        mostrar(chkTempoPassBack, marcado(chkAntiPassback));
        definir(chkTempoPassBack, 0);
        definirTexto(dtpHorasPassBack, QStringLiteral("00:00"));
        mostrar({ dtpHorasPassBack, lblHoras }, false);
    }
    // definir runs a rule only when the value changes. The direct call applies the rule also when
    // the previous terminal had the same setting.
    chkTempoPassBack_Click();

    definir(chkControleEntradas, l.sim("ControlarEntradas"));
    definir(chkSenha, l.sim("Senha"));
    const bool senha = marcado(chkSenha);
    mostrar({ lblAcessoSenha, optSenhaLiberaAcesso, optSenhaNegaAcesso }, senha);
    // Only a stored 0 chooses free access. Null counts as 1, and with the password off the column
    // is not read, so both end on denied access.
    if (senha && l.numero("ControleSemSenha").value_or(1) == 0)
        definir(optSenhaLiberaAcesso, 1);
    else
        definir(optSenhaNegaAcesso, 1);

    definir(chkFoto, l.sim("ExibirFoto"));
    definir(l.numero("LogicaSensor").value_or(0) == 0 ? optSensorNormal : optSensorInvertido, 1);
    definir(l.sim("Zarvo2") ? optTipoZarvoPlusNetII : optTipoZarvoPlusNet, 1);
    const auto nivel = l.numero("NivelSegBio");
    // Null and 3 both show position 2; 0, 1 and 2 show their own position. Any other number, such
    // as 4, is refused by posicao and stops the load.
    if (!nivel || *nivel == 3)
        definir(cboNivelSeguranca, 2);
    else
        definir(cboNivelSeguranca, l.posicao("NivelSegBio", 2));
}

// Readers 1 and 2, and whether reader 2 is the return of reader 1.
void FormularioZarvo::lerLeitores(Leitor &l)
{
    definir(chkLeitorHabilitadoGeral, l.sim("Leitor1Habilitado"));
    const bool leitor1 = marcado(chkLeitorHabilitadoGeral);
    habilitar(cboLeitorLocal, leitor1);
    // Position 0 is a provisional choice for an enabled reader; the stored location is selected by
    // the last loop of this method.
    definir(cboLeitorLocal, leitor1 ? 0 : -1);
    if (leitor1)
        definir(chkTeclado, l.sim("AceitaTeclado"));
    habilitar(chkTeclado, leitor1);
    habilitar({ chkLeitorNegaVisitante, chkBaixaAutomatica }, leitor1);
    definir(chkLeitorNegaVisitante, leitor1 ? l.sim("Leitor1NegaVisitante") : 0);
    definir(chkBaixaAutomatica, leitor1 ? l.sim("Leitor1BaixaAutomatica") : 0);
    habilitar({ lblLeitorLocal, lblLeitorAcessoA, cboLeitorAcessoA, lblAtivaPorta, optNenhumaPorta,
                  optPorta1, optPorta2 },
        leitor1);
    if (!leitor1)
        definir(cboLeitorAcessoA, -1);

    // A Null location is "outside the controlled area" (-1).
    const auto local = [&l](const char *coluna) {
        return l.numero(coluna).value_or(-1);
    };
    // Reader 2 is the return of reader 1 when both are enabled and their locations mirror each
    // other. With reader 1 at 4 leading to 7 and reader 2 at 7 leading to 4, this is true. Null
    // compares as -1, so "outside" on both matching sides also counts.
    const bool retorno = l.sim("Leitor1Habilitado") && l.sim("Leitor2Habilitado")
        && local("Leitor2Local") == local("Leitor1AcessoA")
        && local("Leitor1Local") == local("Leitor2AcessoA");
    if (retorno) {
        definir(chkLeitor2Inv, 1);
        definir(chkLeitorHabilitadoGeral1, 0);
        habilitar(
            { chkLeitorHabilitadoGeral1, cboLeitorLocal1, cboLeitorAcessoA1, lblLeitorLocal1,
                lblLeitorAcessoA1, lblAtivaPorta1, optNenhumaPorta1, optPorta1_1, optPorta2_1 },
            false);
        definir(cboLeitorLocal1, -1);
        definir(cboLeitorAcessoA1, -1);
    } else {
        definir(chkLeitor2Inv, 0);
    }

    // A return reader is shown through chkLeitor2Inv with its own enabled box off, although the
    // row stores reader 2 as enabled. The steps below therefore treat it as disabled.
    if (marcado(chkLeitor2Inv))
        definir(chkLeitorHabilitadoGeral1, 0);
    else
        definir(chkLeitorHabilitadoGeral1, l.sim("Leitor2Habilitado"));
    const bool leitor2 = marcado(chkLeitorHabilitadoGeral1);
    habilitar(cboLeitorLocal1, leitor2);
    definir(cboLeitorLocal1, leitor2 ? 0 : -1);
    // The visitor settings of reader 2 still apply when it serves as the return, so they are read
    // and unlocked in that case too, unlike its locations and door options.
    const bool visitantes2 = leitor2 || marcado(chkLeitor2Inv);
    habilitar({ chkLeitorNegaVisitante1, chkBaixaAutomatica1 }, visitantes2);
    definir(chkLeitorNegaVisitante1, visitantes2 ? l.sim("Leitor2NegaVisitante") : 0);
    definir(chkBaixaAutomatica1, visitantes2 ? l.sim("Leitor2BaixaAutomatica") : 0);
    habilitar({ lblLeitorLocal1, lblLeitorAcessoA1, cboLeitorAcessoA1, lblAtivaPorta1,
                  optNenhumaPorta1, optPorta1_1, optPorta2_1 },
        leitor2);
    if (!leitor2)
        definir(cboLeitorAcessoA1, -1);

    for (int i = 0; i < 2; ++i) {
        const char *porta = i == 0 ? "Leitor1Porta" : "Leitor2Porta";
        const auto n = l.numero(porta).value_or(0);
        // 1 and 2 pick that door; Null and any other number pick none. Indice relies on the two
        // readers' controls being neighbours in the enum: Indice(optPorta1, 1) is optPorta1_1, so
        // an entry inserted between them would break this.
        definir(n == 1 ? Indice(optPorta1, i)
                       : (n == 2 ? Indice(optPorta2, i) : Indice(optNenhumaPorta, i)),
            1);
        if (marcado(Indice(chkLeitorHabilitadoGeral, i)))
            selecionarDado(
                Indice(cboLeitorAcessoA, i), local(i == 0 ? "Leitor1AcessoA" : "Leitor2AcessoA"));
    }
    for (int i = 0; i < 2; ++i) {
        if (marcado(Indice(chkLeitorHabilitadoGeral, i)))
            selecionarDado(
                Indice(cboLeitorLocal, i), local(i == 0 ? "Leitor1Local" : "Leitor2Local"));
    }
}

void FormularioZarvo::lerCatracaEPortas(Leitor &l)
{
    // Going through 0 makes a stored 1 a real change, so the turnstile rule runs even when the
    // previous terminal also had a turnstile. The collector is cleared as well before the
    // turnstile is set, and lerColetorETorniquete gives it its stored value later.
    definir(chkCatraca, 0);
    definir(chkColetorUrna, 0);
    definir(chkCatraca, l.sim("Catraca"));
    if (marcado(chkCatraca)) {
        // A turnstile terminal has no door settings, so the door controls are disabled and
        // emptied, and the row's door columns are not read.
        HabilitarPortas(false);
        for (int i = 0; i < 2; ++i) {
            definir(Indice(cboSensor, i), 0);
            definir(Indice(cboRele, i), 0);
            definirTexto(Indice(txtTempoBip, i), {});
            definir(Indice(chkAcionaBip, i), 0);
        }
        definirTexto(
            txtTempoAcionamento, l.numeroOu("TempoAcionamentoCatraca", QStringLiteral("0")));
        definir(chkCatracaInv, l.sim("CatracaInvertida"));
        definir(chkSaidaLib, l.sim("CatracaSaidaLib"));
        definir(chkUrna, l.sim("Urna"));
        // One-way and two-way counter exclude each other on the screen: the chosen one is ticked
        // and the other cleared and disabled. If the row stores both, one-way wins because it is
        // tested first.
        if (l.sim("CatUnidirecional")) {
            habilitar(chkCatUnidirecional, true);
            definir(chkCatUnidirecional, 1);
            definir(chkBalcaoBiDirecional, 0);
            habilitar(chkBalcaoBiDirecional, false);
        } else if (l.sim("BalcaoBidirecional")) {
            habilitar(chkCatUnidirecional, false);
            definir(chkCatUnidirecional, 0);
            habilitar(chkBalcaoBiDirecional, true);
            definir(chkBalcaoBiDirecional, 1);
            // With the two-way counter, only the Plus Net II type keeps the inverted setting read
            // above; the other type has it cleared and locked. This relies on lerSeguranca having
            // set the type already.
            if (marcado(optTipoZarvoPlusNetII)) {
                habilitar(chkCatracaInv, true);
            } else {
                definir(chkCatracaInv, 0);
                habilitar(chkCatracaInv, false);
            }
        } else {
            habilitar(chkCatUnidirecional, true);
            definir(chkCatUnidirecional, 0);
            habilitar(chkBalcaoBiDirecional, true);
            definir(chkBalcaoBiDirecional, 0);
        }
        // A turnstile terminal never shows reader 2 in use nor as return.
        habilitar(chkLeitor2Inv, false);
        definir(chkLeitor2Inv, 0);
        habilitar(chkLeitorHabilitadoGeral1, false);
        definir(chkLeitorHabilitadoGeral1, 0);
    } else {
        // A Null reads as off: the previous terminal's tourniquet must not
        // stay on the screen, where the next save would store it.
        definir(chkTorniquete, l.sim("Torniquete"));
        definir(OptHabilitaTorniqueteAcesso2, l.sim("TorniqueteZarvo2"));
        if (marcado(chkTorniquete)) {
            const std::pair<Controle, const char *> Reles[]
                = { { cboLeitorTorniquete1, "ReleLeitor1" },
                      { cboLeitorTorniquete2, "ReleLeitor2" } };
            // Null leaves the relay list without a selection; a stored value must be 0 or 1, or
            // the load stops.
            for (const auto &[lista, coluna] : Reles)
                definir(lista, l.nulo(coluna) ? -1 : l.posicao(coluna, 1));
        } else {
            // Doors are read only when there is neither turnstile nor tourniquet.
            lerPortas(l);
        }
        for (Controle c :
            { chkCatracaInv, chkSaidaLib, chkUrna, chkCatUnidirecional, chkBalcaoBiDirecional }) {
            definir(c, 0);
            habilitar(c, false);
        }
        definirTexto(txtTempoAcionamento, {});
        // Emptied for now; when the tourniquet is on, lerColetorETorniquete fills it from
        // TempoAcionamentoCatraca, the column the turnstile time also comes from.
        definirTexto(txtTempoAcionamentoTorniquete, {});
        habilitar(txtTempoAcionamento, false);
        habilitar(chkLeitorHabilitadoGeral1, !marcado(chkLeitor2Inv));
    }
    const bool catraca = marcado(chkCatraca);
    habilitar({ lblTempoAcionamento, lblSegundos, txtTempoAcionamento }, catraca);
    if (catraca) {
        // Free exit can be changed only while the one-way, two-way counter and collecting urn
        // boxes are all off; ticking one of them in the row is enough to lock it.
        habilitar(chkSaidaLib,
            !marcado(chkBalcaoBiDirecional) && !marcado(chkCatUnidirecional) && !marcado(chkUrna));
        habilitar(chkUrna, true);
        // Overrides the doors lerLeitores took from the row, since the readers of a turnstile
        // terminal drive no door.
        definir(optNenhumaPorta, 1);
        definir(optNenhumaPorta1, 1);
    }
}

// The doors of a terminal without turnstile or tourniquet.
void FormularioZarvo::lerPortas(Leitor &l)
{
    static const struct
    {
        const char *sensor, *rele, *bip, *aberta, *tempo;
    } Colunas[] = {
        { "Sensor1", "Rele1", "AcionaBipPorta1", "TempoPorta1Aberta", "TempoPorta1" },
        { "Sensor2", "Rele2", "AcionaBipPorta2", "TempoPorta2Aberta", "TempoPorta2" },
    };
    for (int i = 0; i < 2; ++i) {
        const auto &c = Colunas[i];
        definir(Indice(cboSensor, i), l.nulo(c.sensor) ? 0 : l.posicao(c.sensor, 3));
        definir(Indice(cboRele, i), l.nulo(c.rele) ? 0 : l.posicao(c.rele, 2));
        // The open-door time is required once a sensor is set: Null in TempoPorta1Aberta then
        // stops the load. With sensor 0 the alarm and its time are not read.
        if (valor(Indice(cboSensor, i)) != 0) {
            definir(Indice(chkAcionaBip, i), l.sim(c.bip));
            definirTexto(Indice(txtTempoBip, i), QString::number(l.exigido(c.aberta)));
        }
        const bool rele = valor(Indice(cboRele, i)) != 0;
        habilitar({ Indice(txtTempoAcPorta, i), Indice(lblTempoAcionamentoPorta, i),
                      Indice(lblPortaAcSegundos, i) },
            rele);
        if (rele) {
            // A relay needs a time, so Null and 0 both become 5 seconds, while a stored 8 shows as
            // "8". With relay 0 the time is neither read nor enabled.
            const qint64 tempo = l.numero(c.tempo).value_or(0);
            definirTexto(Indice(txtTempoAcPorta, i),
                tempo == 0 ? QStringLiteral("5") : QString::number(tempo));
        }
    }
}

void FormularioZarvo::lerColetorETorniquete(Leitor &l)
{
    // Cleared first so that a stored 1 is a change and the collector rule runs, as with the
    // turnstile.
    definir(chkColetorUrna, 0);
    definir(chkColetorUrna, l.sim("ColetorUrna"));
    const bool coletor = marcado(chkColetorUrna);
    habilitar({ lblTempoAcionamentoCU, lblSegundosCU, txtTempoAcionamentoCU }, coletor);
    if (coletor) {
        definir(optNenhumaPorta, 1);
        definir(optNenhumaPorta1, 1);
        habilitar({ optPorta1, optPorta2, optPorta1_1, optPorta2_1 }, false);
        definirTexto(
            txtTempoAcionamentoCU, l.numeroOu("TempoAcionamentoColetorUrna", QStringLiteral("0")));
    } else {
        habilitar({ optPorta1, optPorta2 }, true);
    }
    for (int i = 0; i < 2; ++i) {
        if (marcado(Indice(chkLeitorHabilitadoGeral, i)))
            habilitar({ Indice(optPorta1, i), Indice(optPorta2, i) }, !marcado(chkCatraca));
    }
    // The tourniquet time defaults to 10 when Null, whereas the turnstile reads the same column
    // with a default of 0. The door options are locked after the loop above, which would otherwise
    // unlock them for the enabled readers.
    if (marcado(chkTorniquete)) {
        definirTexto(txtTempoAcionamentoTorniquete,
            l.numeroOu("TempoAcionamentoCatraca", QStringLiteral("10")));
        for (int i = 0; i < 2; ++i) {
            if (marcado(Indice(chkLeitorHabilitadoGeral, i)))
                habilitar({ Indice(optPorta1, i), Indice(optPorta2, i) }, false);
        }
    } else {
        definirTexto(txtTempoAcionamentoTorniquete, {});
    }
    HabilitarPortas(!marcado(chkTorniquete) && !marcado(chkCatraca));
    // Called directly because the sensor values need not have changed, in which case definir would
    // have run no rule. They come last, once it is settled whether the doors are enabled at all.
    cboSensor_Click(0);
    cboSensor_Click(1);
}

void FormularioZarvo::lerBiometria(Leitor &l)
{
    definir(chkUtilizaBiometria, l.sim("UsaBiometria"));
    const qint64 modulo = l.exigido("EquipamentoBiometria");
    // The list is filled before the selection, since only an entry already in it can be selected.
    // Stored equipment 5 to 8 asks for the newer entries too: a 6 does, a 2 does not.
    CarregarEquipamentosBiometria(modulo >= 5 && modulo <= 8);
    selecionarDado(cboEquipamentoBiometria, static_cast<qint32>(modulo));
    // Run by hand because the biometrics box may already have had this value, and it follows the
    // equipment selection so that it works with this terminal's equipment.
    chkUtilizaBiometria_Click();
    definir(chkLumoEnviaTemplates, l.sim("LumoEnviaTemplates"));
    definir(chkLumoRecebeTemplates, l.sim("LumoRecebeTemplates"));
    definir(chkLumoTransmissaoDeCadastros, l.sim("LumoTransmissaoDeCadastros"));
    definir(chkLumoPermiteCadastramento, l.sim("LumoPermiteCadastramento"));
    definir(chkEnvioAutomaticoBioVisitante, l.sim("EnvioAutomaticoBioVisitante"));
    definir(chkSinalizacaoSonora, l.sim("HabSinalizacaoSonora"));
    definir(chkSensorViolacao, l.sim("HabSensorViolacao"));

    // The external button of the collector. A stored 3 drives both relays:
    // the boxes are set together, since each one's rule would clear the
    // other and the next save would lose relay 1.
    definir(chkUtilizaBotaoExterno, 0);
    definir(chkRele1, 0);
    definir(chkRele2, 0);
    const qint64 botao = l.numero("BotaoExternoColetor").value_or(0);
    if (botao != 0) {
        definir(chkUtilizaBotaoExterno, 1);
        // Writing m_estado directly runs no rule. A stored 1 ticks only relay 1, 2 only relay 2,
        // and 3 both.
        m_estado[chkRele1].valor = botao == 1 || botao == 3 ? 1 : 0;
        m_estado[chkRele2].valor = botao == 2 || botao == 3 ? 1 : 0;
    }

    // A Null in the verification column turns both modes on, and the identification column is then
    // not looked at.
    if (l.nulo("HabilitaVerificacao")) {
        definir(chkVerificacao, 1);
        definir(chkIdentificacao, 1);
    } else {
        definir(chkVerificacao, l.sim("HabilitaVerificacao"));
        definir(chkIdentificacao, l.sim("HabilitaIdentificacao"));
    }

    // Marks the change as coming from the load and not from the operator. The column is read while
    // the flag is up, so a Null there relies on Read to lower it. The one column sets both boxes.
    m_carregandoMsgLeitor2 = true;
    const int mensagens2 = l.simExigido("HabMsgVerLeitor2");
    definir(chkHabMsgLeitor2, mensagens2);
    definir(ckhHabMsgL2, mensagens2);
    m_carregandoMsgLeitor2 = false;

    lerAjustesBiometricos(l);
    definirTexto(txtCartaoMaster, l.texto("CartaoMaster"));
}

// The advanced values: the defaults, then every stored one; a gain of 0
// puts them all back to the defaults.
void FormularioZarvo::lerAjustesBiometricos(Leitor &l)
{
    ConfigBiometrica &bio = *m_ambiente.configBio;
    // The values object is shared for the whole run, so it is reset first; otherwise a Null column
    // would keep the previous terminal's value.
    bio.RestaurarValoresDefault();
    const std::pair<const char *, qint16 *> Valores[] = {
        { "GanhoBio", &bio.GanhoBio },
        { "BrilhoBio", &bio.BrilhoBio },
        { "ContrasteBio", &bio.ContrasteBio },
        { "SegurancaIdentBio", &bio.SegurancaIdentBio },
        { "SegurancaVerifBio", &bio.SegurancaVerifBio },
        { "QualidadeRegistroBio", &bio.QualidadeRegistroBio },
        { "QualidadeVerifBio", &bio.QualidadeVerifBio },
        { "FiltroBio", &bio.FiltroBio },
        { "CapturaBio", &bio.CapturaBio },
        { "NumCapturasBio", &bio.NumCapturasBio },
        { "TempoCaptura", &bio.TempoCaptura },
        { "TimeoutIdentificacao", &bio.TimeoutIdentificacao },
        { "NivelLFD", &bio.NivelLFD },
    };
    for (const auto &[coluna, destino] : Valores) {
        if (const auto n = l.numero(coluna))
            *destino = static_cast<qint16>(*n);
    }
    // The LFD list must be filled before its stored level can be selected by item data.
    PreencherNiveisLFD();
    selecionarDado(cboNivelLFD, bio.NivelLFD);
    if (bio.GanhoBio == 0)
        bio.RestaurarValoresDefault();
}

void FormularioZarvo::lerMensagensEFuncoes(Leitor &l)
{
    static const char *const Colunas[3][4] = {
        { "MsgPadraoL1", "MsgPadraoL2", "AlPadraoL1", "AlPadraoL2" },
        { "MsgLiberadoL1", "MsgLiberadoL2", "AlLiberadoL1", "AlLiberadoL2" },
        { "MsgNegadoL1", "MsgNegadoL2", "AlNegadoL1", "AlNegadoL2" },
    };
    for (int m = 0; m < 3; ++m) {
        m_mensagens[m] = { l.textoExigido(Colunas[m][0]), l.textoExigido(Colunas[m][1]),
            static_cast<int>(l.exigido(Colunas[m][2])),
            static_cast<int>(l.exigido(Colunas[m][3])) };
    }
    m_carregandoMensagem = true;
    definir(cboMensagem, 0);
    m_carregandoMensagem = false;
    m_mensagemAtual = 0;
    // Called directly because the list may already have been at position 0, so setting it need not
    // run a rule. The three records are complete by now.
    exibirMensagemDisplay(0);

    m_estado[lstFuncoes].itens.clear();
    m_funcaoSelecionada = -1;
    const qint64 funcoes = l.numero("FuncoesHabilitadas").value_or(0);
    for (int f = 0; f <= 9; ++f) {
        // Function f is stored in bit f + 1, so bit 0 is ignored. A value of 10 has bits 1 and 3
        // set and lists functions 0 and 2; 1024 has bit 10 and lists function 9. Null counts as 0
        // and leaves the list empty.
        if (funcoes & (qint64(1) << (f + 1)))
            m_estado[lstFuncoes].itens.append(
                { modInternacional::CarregarTexto(1481) + QLatin1Char(' ') + QString::number(f), f,
                    false });
    }
}

void FormularioZarvo::lerSirene(Leitor &l)
{
    const qint64 rele = l.exigido("ReleSirene");
    if (rele == 0) {
        definir(optSireneReleNenhum, 1);
        definirTexto(txtDuracaoSirene, {});
        habilitar(txtDuracaoSirene, false);
    } else if (rele == 1 || rele == 2) {
        definir(rele == 1 ? optSireneRele1 : optSireneRele2, 1);
        // The duration is required only when the siren has a relay; with relay 0 the box is
        // emptied and locked without reading the column.
        definirTexto(txtDuracaoSirene, QString::number(l.exigido("DuracaoSirene")));
        habilitar(txtDuracaoSirene, true);
    }
    mostrar(fraDadosSirene, false);
    mostrar({ fraHorariosSireneCad, fraSireneRele }, true);
    // The siren times are not in this row; the window loads them by terminal number.
    m_ambiente.janela->CarregarSirenes(static_cast<qint32>(l.exigido("Numero")));
}

void FormularioZarvo::lerLeituraDeCartao(Leitor &l)
{
    definir(chkNaoValidaSentidoCartao, l.sim("NaoValidaSentidoCartao"));
    definir(cboLeitor, l.posicao("TipoLeitor", 8));
    m_digitosVariaveisRegistro = l.textoExigido("DigitosVariaveis");
    // Set after the reader type, so that nothing the type's rule does to this box can replace the
    // stored count.
    definirTexto(txtNumDigitos, QString::number(l.exigido("NumDigitos")));
    CarregarDigitosVariaveis();

    // Only the reader type at position 0 has a cipher; any other type leaves the cipher list
    // without a selection. Cipher position 0 needs nothing more, while 1 and 2 require the file
    // and the company name, and a Null in either stops the load.
    if (valor(cboLeitor) == 0) {
        // The flag is up while the cipher is set from the row. An invalid TipoCriptografia throws
        // before the flag is lowered here, and Read lowers it instead.
        m_carregandoCripto = true;
        definir(cboCripto, l.posicao("TipoCriptografia", 2));
        m_carregandoCripto = false;
        if (valor(cboCripto) >= 1) {
            definirTexto(txtCaminho, l.textoExigido("LocalArquivo"));
            definirTexto(txtNomeEmpresa, l.textoExigido("NomeEmpresa"));
        }
    } else {
        m_carregandoCripto = false;
        definir(cboCripto, -1);
    }
}

// Prepares the defaults but not a complete new terminal: the sensor logic, the terminal type and
// the inactive box are set by OnAddNewClick. Since definir runs a rule only on a change, the
// places where dependent settings must be settled regardless apply the rule explicitly.
void FormularioZarvo::Clear()
{
    definirTexto(txtNumero, {});
    definirTexto(txtDescricao, {});
    definirTexto(txtEnderecoIP, {});
    definir(chkVerificarEnderecoIP, 1);
    definir(chkAntiPassback, 0);
    mostrar(chkTempoPassBack, false);
    definir(chkControleEntradas, 0);
    definir(chkSenha, 0);
    definir(optSenhaNegaAcesso, 1);
    mostrar({ lblAcessoSenha, optSenhaLiberaAcesso, optSenhaNegaAcesso }, false);

    definir(cboLeitorLocal, -1);
    definir(cboLeitorLocal1, -1);
    // The rule runs even if the reader was already off, so its dependent controls are reset
    // whatever terminal was shown before.
    definirEAplicar(chkLeitorHabilitadoGeral, 0);
    definirEAplicar(chkLeitorHabilitadoGeral1, 0);
    definir(chkLeitor2Inv, 0);
    habilitar(chkLeitor2Inv, false);
    definir(chkTeclado, 0);
    habilitar(chkTeclado, false);
    habilitar(chkLeitorHabilitadoGeral1, true);

    for (int i = 0; i < 2; ++i) {
        definir(Indice(chkAcionaBip, i), 0);
        definirTexto(Indice(txtTempoBip, i), {});
        // Locked because the relays are set to 0 below; a door time is usable only with a relay,
        // as in lerPortas.
        habilitar({ Indice(lblTempoAcionamentoPorta, i), Indice(txtTempoAcPorta, i),
                      Indice(lblPortaAcSegundos, i) },
            false);
        definirTexto(Indice(txtTempoAcPorta, i), {});
        definir(Indice(cboSensor, i), 0);
        definir(Indice(cboRele, i), 0);
    }

    definir(chkUtilizaBiometria, 0);
    definir(cboEquipamentoBiometria, 0);
    // Applies the biometrics rule even if the box was already clear, after the equipment has gone
    // back to the first entry.
    chkUtilizaBiometria_Click();
    for (Controle c : { chkLumoEnviaTemplates, chkLumoPermiteCadastramento, chkLumoRecebeTemplates,
             chkLumoTransmissaoDeCadastros })
        definir(c, 0);
    definirTexto(txtCartaoMaster, {});
    habilitar({ lblCartaoMaster, txtCartaoMaster }, false);
    for (Controle c : { chkVerificacao, chkIdentificacao, chkSinalizacaoSonora, chkSensorViolacao })
        definir(c, 1);

    definir(chkCatraca, 0);
    habilitar({ lblTempoAcionamento, lblSegundos, txtTempoAcionamento }, false);
    for (Controle c :
        { chkCatracaInv, chkSaidaLib, chkUrna, chkCatUnidirecional, chkBalcaoBiDirecional }) {
        habilitar(c, false);
        definir(c, 0);
    }
    definirTexto(txtTempoAcionamento, {});
    definirTexto(txtTempoAcionamentoCU, {});
    habilitar(txtTempoAcionamentoCU, false);
    definir(chkColetorUrna, 0);
    definir(optNenhumaPorta, 1);
    definir(optNenhumaPorta1, 1);
    HabilitarPortas(true);

    limparMensagens();

    definir(cboFuncoes, 0);
    // Refreshes the function's texts even when the list was already at its first entry.
    ExibirFuncao(0);
    m_estado[lstFuncoes].itens.clear();
    m_funcaoSelecionada = -1;

    mostrar(fraDadosSirene, false);
    definirTexto(dtpHoraSirene, QStringLiteral("00:00"));
    for (int d = 0; d < 7; ++d)
        definir(Indice(chkSireneDia, d), 0);
    definir(chkDesativarSirene, 0);
    definir(optSireneReleNenhum, 1);
    definirTexto(txtDuracaoSirene, {});
    habilitar(txtDuracaoSirene, false);
    mostrar({ fraHorariosSireneCad, fraSireneRele }, true);
    m_ambiente.janela->LimparSirenes();

    definir(chkHabMsgLeitor2, 0);
    m_ambiente.configBio->RestaurarValoresDefault();
    BloquearCampos(true);

    definir(cboLeitor, 0);
    // Follows the reader type for the same reason as in the load: the default of 10 digits must be
    // the last value written.
    definirTexto(txtNumDigitos, QStringLiteral("10"));
    definir(cboCripto, 0);
    definir(chkNaoValidaSentidoCartao, 0);
    definir(chkDigitosVariaveis, 0);
    DesmarcarDigitosVariaveis();

    for (Controle c : { chkUtilizaBotaoExterno, chkRele1, chkRele2, chkUtilizaBiometria })
        definir(c, 0);
    HabilitarLeitoresTorniquete(false);
}

// Every message of a new terminal shows the date and time on line 1.
void FormularioZarvo::limparMensagens()
{
    const qint32 linhas2[] = { 1530, 1531, 1532 };
    for (int m = 0; m < 3; ++m)
        m_mensagens[m] = { MarcadorDataHora(), modInternacional::CarregarTexto(linhas2[m]), 1, 2 };
    m_carregandoMensagem = true;
    definir(cboMensagem, 0);
    m_carregandoMensagem = false;
    m_mensagemAtual = 0;
    definir(chkDataHora, 1);
    habilitar({ txtMensagem, cmdAlinhamento }, false);
    m_alinhamento[0] = 1;
    // The editor shows the current date and time, while the record still holds the marker.
    definirTexto(txtMensagem, dataHoraAtual());
    definirTexto(txtMensagem1, m_mensagens[0].Linha2);
    m_alinhamento[1] = 1;
    cmdAlinhamento_Click(1);
}

void FormularioZarvo::OnAddNewClick()
{
    BloquearCampos(false);
    m_legendaJanela = modInternacional::CarregarTexto(1401);
    definir(optSensorNormal, 1);
    definir(optTipoZarvoPlusNet, 1);
    definir(chkZarvoInativo, 0);
    // A new terminal may use any equipment, so the newer entries are offered without the check the
    // load makes.
    CarregarEquipamentosBiometria(true);
    definir(cboNivelLFD, 0);
}

void FormularioZarvo::Editando()
{
    BloquearCampos(false);
    // Must follow the unlocking, which enables the number box along with the other text boxes.
    habilitar(txtNumero, false);
}

void FormularioZarvo::BloquearCampos(bool bloquear)
{
    // Relies on the 13 tab pages being consecutive in the enum, from fraTab0 to fraTab12. Apart
    // from the pages and the text boxes listed below, controls keep the enabled state their rules
    // gave them.
    for (int p = fraTab0; p <= fraTab12; ++p)
        habilitar(static_cast<Controle>(p), !bloquear);
    habilitar(
        { txtNumero, txtDescricao, txtEnderecoIP, txtCartaoMaster, txtDisplayL1, txtDisplayL2,
            txtDuracaoSirene, txtFuncaoDesabilitada, txtMensagem, txtMensagem1, txtTempoAcionamento,
            txtTempoAcPorta, txtTempoAcPorta1, txtTempoBip, txtTempoBip1 },
        !bloquear);
}
