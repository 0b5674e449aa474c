// The save of a terminal: the row's columns written from the settings.

#include "FormularioZarvo.h"

#include "ValidacaoZarvo.h"

#include <QDate>
#include <QTime>

using T = FormularioZarvo;

namespace {

// These four numbers are compared with the data of the item chosen in cboEquipamentoBiometria, so
// they must stay equal to the data that list carries; gravarBiometria picks its group of columns
// by them.
constexpr qint32 kModuloLumo = 2;
constexpr qint32 kModuloLFD = 6;
constexpr qint32 kModuloLC = 7;
constexpr qint32 kModuloLM = 8;

// The number at the start of a box's text, 0 when there is none.
qint64 numero(const QString &texto)
{
    return static_cast<qint64>(ValidacaoZarvo::Valor(texto));
}

// A location of a reader list: the outside of the controlled area (-1) and
// no selection are stored as Null, which the schema's references accept.
QVariant local(const std::optional<qint32> &dado)
{
    // Zero passes as a real location; only an absent or negative value becomes Null. The presence
    // test comes first because an empty optional must not be dereferenced. The Null is typed
    // LongLong, the type of the value returned below.
    if (!dado || *dado < 0)
        return QVariant(QMetaType(QMetaType::LongLong));
    return static_cast<qint64>(*dado);
}

QVariant nulo()
{
    return QVariant(QMetaType(QMetaType::LongLong));
}

// Null is tested before the numbers because toLongLong gives 0 for a Null, which would make it
// equal to location 0. Two Nulls count as the same place.
bool mesmoLocal(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toLongLong() == b.toLongLong();
}

// Puts the six door columns of both doors at zero, replacing whatever the map already holds under
// those names. For "1" these are Sensor1, Rele1, TempoPorta1Aberta, Leitor1Porta, TempoPorta1 and
// AcionaBipPorta1.
void zerarPortas(QVariantMap &c)
{
    for (const char *n : { "1", "2" }) {
        const QString p = QLatin1String(n);
        c.insert(QStringLiteral("Sensor") + p, 0);
        c.insert(QStringLiteral("Rele") + p, 0);
        c.insert(QStringLiteral("TempoPorta%1Aberta").arg(p), 0);
        c.insert(QStringLiteral("Leitor%1Porta").arg(p), 0);
        c.insert(QStringLiteral("TempoPorta") + p, 0);
        c.insert(QStringLiteral("AcionaBipPorta") + p, false);
    }
}

} // namespace

// Each step inserts into the same map, and an insert replaces an earlier value, so the order
// matters: gravarPortas reads back the locations left by gravarLeitores, gravarCatracaEMensagens
// may zero the doors again, and gravarLeituraDeCartao may replace the turnstile time. The stored
// row is only read, to detect a changed master card.
T::LinhaGravada FormularioZarvo::Update(const QVariantMap &armazenada)
{
    LinhaGravada g;
    QVariantMap &c = g.colunas;
    gravarIdentidade(c);
    // Shows in the box the same address that goes to the row, so it has to follow
    // gravarIdentidade, which inserts it. A Null address reads back as empty text.
    definirTexto(txtEnderecoIP, c.value(QStringLiteral("EnderecoIP")).toString());
    gravarLeitores(c);
    gravarPortas(c);
    gravarBiometria(c, armazenada, g);
    gravarCatracaEMensagens(c);
    // The audit entry belongs to the save's transaction (its caller).
    BloquearCampos(true);
    if (marcado(chkBalcaoBiDirecional) && !marcado(optTipoZarvoPlusNetII)) {
        habilitar(chkCatracaInv, false);
        definir(chkCatracaInv, 0);
    }
    gravarLeituraDeCartao(c);
    return g;
}

void FormularioZarvo::gravarIdentidade(QVariantMap &c) const
{
    c.insert(QStringLiteral("ZarvoInativo"), marcado(chkZarvoInativo));
    c.insert(QStringLiteral("Numero"), numero(texto(txtNumero)));
    c.insert(QStringLiteral("Descricao"), texto(txtDescricao));
    const QString endereco = ValidacaoZarvo::EnderecoCanonico(texto(txtEnderecoIP));
    // An address with no canonical form is stored as a Null string, not as empty text.
    c.insert(QStringLiteral("EnderecoIP"),
        endereco.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(endereco));
    c.insert(QStringLiteral("VerificarEnderecoIP"), marcado(chkVerificarEnderecoIP));
    c.insert(QStringLiteral("AntiPassback"), marcado(chkAntiPassback));
    c.insert(QStringLiteral("ControlarEntradas"), marcado(chkControleEntradas));
    // A time of day, bound as one: both engines refuse the "hh:mm" text in
    // a date column.
    QVariant periodo(QMetaType(QMetaType::QDateTime));
    // Unticked, the column stays a Null of date type. Ticked, "02:30" becomes 1899-12-30 02:30, on
    // day zero of OLE Automation dates; text that is not HH:mm gives an invalid time, which
    // QDateTime turns into midnight.
    if (marcado(chkTempoPassBack)) {
        periodo = QDateTime(QDate(1899, 12, 30),
            QTime::fromString(texto(dtpHorasPassBack), QStringLiteral("HH:mm")));
    }
    c.insert(QStringLiteral("TempoAvaliarAntiPassback"), periodo);
    c.insert(QStringLiteral("Senha"), marcado(chkSenha));
    // The result is 0 only when both the password box and optSenhaLiberaAcesso are marked; with
    // the password off it is 1 whatever the option says.
    c.insert(QStringLiteral("ControleSemSenha"),
        marcado(chkSenha) && marcado(optSenhaLiberaAcesso) ? 0 : 1);
    c.insert(QStringLiteral("LogicaSensor"), marcado(optSensorInvertido) ? 1 : 0);
    // Stored by negation: any type other than optTipoZarvoPlusNet gives true, including when no
    // type is marked.
    c.insert(QStringLiteral("Zarvo2"), !marcado(optTipoZarvoPlusNet));
    c.insert(QStringLiteral("ExibirFoto"), marcado(chkFoto));
}

// When chkLeitor2Inv is marked, reader 2 mirrors reader 1 and its own lists are ignored. With 3 in
// cboLeitorLocal and 7 in cboLeitorAcessoA, and reader 1 enabled, reader 1 is stored as 3 to 7 and
// reader 2 as 7 to 3.
void FormularioZarvo::gravarLeitores(QVariantMap &c) const
{
    const bool leitor1 = marcado(chkLeitorHabilitadoGeral);
    const bool inverso = marcado(chkLeitor2Inv);
    c.insert(QStringLiteral("Leitor1Habilitado"), leitor1);
    c.insert(QStringLiteral("AceitaTeclado"), marcado(chkTeclado));
    c.insert(
        QStringLiteral("Leitor1Local"), leitor1 ? local(dadoSelecionado(cboLeitorLocal)) : nulo());
    // The inverse mode enables reader 2 by itself, even if its own box is unmarked.
    c.insert(QStringLiteral("Leitor2Habilitado"), inverso || marcado(chkLeitorHabilitadoGeral1));
    QVariant local2 = nulo();
    if (inverso)
        local2 = local(dadoSelecionado(cboLeitorAcessoA));
    else if (marcado(chkLeitorHabilitadoGeral1))
        local2 = local(dadoSelecionado(cboLeitorLocal1));
    c.insert(QStringLiteral("Leitor2Local"), local2);
    // Unlike the locations above, the destinations are stored even for a reader that is disabled.
    c.insert(QStringLiteral("Leitor1AcessoA"), local(dadoSelecionado(cboLeitorAcessoA)));
    c.insert(QStringLiteral("Leitor2AcessoA"),
        local(dadoSelecionado(inverso ? cboLeitorLocal : cboLeitorAcessoA1)));
    c.insert(QStringLiteral("Leitor1NegaVisitante"), marcado(chkLeitorNegaVisitante));
    c.insert(QStringLiteral("Leitor2NegaVisitante"), marcado(chkLeitorNegaVisitante1));
    c.insert(QStringLiteral("Leitor1BaixaAutomatica"), marcado(chkBaixaAutomatica));
    c.insert(QStringLiteral("Leitor2BaixaAutomatica"), marcado(chkBaixaAutomatica1));
}

// Needs the reader columns from gravarLeitores already in the map, since the last test compares
// them to decide whether reader 2 shares reader 1's door. For readers stored as 3 to 7 and 7 to 3,
// Leitor2Porta takes the value of Leitor1Porta, replacing what the loop chose.
void FormularioZarvo::gravarPortas(QVariantMap &c) const
{
    // A turnstile has no doors to store, and the early return also skips the shared-door test at
    // the end.
    if (marcado(chkCatraca)) {
        zerarPortas(c);
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        const int rele = valor(Indice(cboRele, i));
        c.insert(QStringLiteral("Sensor") + n, valor(Indice(cboSensor, i)));
        c.insert(QStringLiteral("Rele") + n, rele);
        c.insert(
            QStringLiteral("TempoPorta%1Aberta").arg(n), numero(texto(Indice(txtTempoBip, i))));
        // Without a relay there is nothing to drive, so the time is stored as 0 whatever the box
        // holds.
        c.insert(QStringLiteral("TempoPorta") + n,
            rele == 0 ? 0 : numero(texto(Indice(txtTempoAcPorta, i))));
        c.insert(QStringLiteral("AcionaBipPorta") + n, marcado(Indice(chkAcionaBip, i)));

        // Reader 2 as the way back of reader 1 goes through reader 1's door.
        int leitor = i;
        if (i == 1 && marcado(chkLeitor2Inv)) {
            leitor = 0;
        } else if (!marcado(Indice(chkLeitorHabilitadoGeral, i))) {
            // A disabled reader gets door 0 and its door options are not consulted.
            c.insert(QStringLiteral("Leitor%1Porta").arg(n), 0);
            continue;
        }
        // Door 2 is the fallback: it is stored whenever neither of the two options tested below is
        // marked.
        int porta = 2;
        if (marcado(Indice(optNenhumaPorta, leitor)))
            porta = 0;
        else if (marcado(Indice(optPorta1, leitor)))
            porta = 1;
        c.insert(QStringLiteral("Leitor%1Porta").arg(n), porta);
    }
    // The way back through the same door: reader 2 leads where reader 1
    // starts and starts where reader 1 leads.
    if (c.value(QStringLiteral("Leitor1Habilitado")).toBool()
        && c.value(QStringLiteral("Leitor2Habilitado")).toBool()
        && mesmoLocal(
            c.value(QStringLiteral("Leitor2Local")), c.value(QStringLiteral("Leitor1AcessoA")))
        && mesmoLocal(
            c.value(QStringLiteral("Leitor1Local")), c.value(QStringLiteral("Leitor2AcessoA"))))
        c.insert(QStringLiteral("Leitor2Porta"), c.value(QStringLiteral("Leitor1Porta")));
}

void FormularioZarvo::gravarBiometria(
    QVariantMap &c, const QVariantMap &armazenada, LinhaGravada &g) const
{
    const bool bio = marcado(chkUtilizaBiometria);
    // With nothing chosen the module is 1, which matches none of the constants and so takes the
    // general branch of the security levels.
    const qint32 modulo = dadoSelecionado(cboEquipamentoBiometria).value_or(1);
    c.insert(QStringLiteral("UsaBiometria"), bio);
    c.insert(QStringLiteral("EquipamentoBiometria"), modulo);

    const bool lumo = modulo == kModuloLumo;
    // These three flags are forced to false for any other module, even if their boxes are still
    // marked.
    c.insert(QStringLiteral("LumoEnviaTemplates"), lumo && marcado(chkLumoEnviaTemplates));
    c.insert(QStringLiteral("LumoRecebeTemplates"), lumo && marcado(chkLumoRecebeTemplates));
    c.insert(QStringLiteral("LumoTransmissaoDeCadastros"),
        lumo && marcado(chkLumoTransmissaoDeCadastros));
    c.insert(QStringLiteral("LumoPermiteCadastramento"), marcado(chkLumoPermiteCadastramento));
    c.insert(QStringLiteral("HabilitaVerificacao"), bio && marcado(chkVerificacao));
    c.insert(QStringLiteral("HabilitaIdentificacao"), bio && marcado(chkIdentificacao));
    // For this module the visitor sending, sound and violation columns are not put in the map at
    // all, so the map holds no value for them.
    if (lumo) {
        c.insert(QStringLiteral("HabMsgVerLeitor2"), false);
    } else {
        c.insert(QStringLiteral("EnvioAutomaticoBioVisitante"),
            bio && marcado(chkEnvioAutomaticoBioVisitante));
        c.insert(
            QStringLiteral("HabMsgVerLeitor2"), marcado(chkHabMsgLeitor2) || marcado(ckhHabMsgL2));
        c.insert(QStringLiteral("HabSinalizacaoSonora"), marcado(chkSinalizacaoSonora));
        c.insert(QStringLiteral("HabSensorViolacao"), marcado(chkSensorViolacao));
    }

    // With biometrics off the tuning columns are zeroed, except NivelSegBio, which takes 2. The
    // columns particular to the LC and LM modules are not inserted.
    if (!bio) {
        for (const char *n :
            { "NumCapturasBio", "TempoCaptura", "GanhoBio", "BrilhoBio", "ContrasteBio",
                "QualidadeVerifBio", "QualidadeRegistroBio", "FiltroBio", "SegurancaIdentBio",
                "CapturaBio", "SegurancaVerifBio", "TimeoutIdentificacao", "NivelLFD" })
            c.insert(QLatin1String(n), 0);
        c.insert(QStringLiteral("NivelSegBio"), 2);
    } else {
        const int nivel = valor(cboNivelSeguranca);
        // Only the stored column falls back to 2; nivel itself stays negative, and escrever tests
        // it below.
        c.insert(QStringLiteral("NivelSegBio"), nivel < 0 ? 2 : nivel);
        for (const auto &[n, v] :
            { std::pair { "NumCapturasBio", 5 }, { "TempoCaptura", 5 }, { "GanhoBio", 2 },
                { "BrilhoBio", 45 }, { "ContrasteBio", 20 }, { "QualidadeVerifBio", 30 },
                { "QualidadeRegistroBio", 40 }, { "TimeoutIdentificacao", 70 } })
            c.insert(QLatin1String(n), v);
        c.insert(QStringLiteral("NivelLFD"),
            modulo == kModuloLFD ? dadoSelecionado(cboNivelLFD).value_or(0) : 0);

        // The security levels by technology: the first values are written
        // whatever the level, the others by the level chosen.
        struct Nivel
        {
            const char *coluna;
            // Indexed by the chosen level, so position 0 is the value for level 0 and position 2
            // for level 2.
            int valores[3];
        };
        auto escrever = [&](std::initializer_list<std::pair<const char *, int>> sempre,
                            std::initializer_list<Nivel> porNivel) {
            // The fixed values go first so that a column listed in both groups ends with its value
            // by level. In the general branch FiltroBio is set to 1 here and becomes 0 at level 2.
            for (const auto &[n, v] : sempre)
                c.insert(QLatin1String(n), v);
            // Keeps the index inside the three values of Nivel; outside 0 to 2 only the fixed
            // values are written.
            if (nivel < 0 || nivel > 2)
                return;
            for (const Nivel &n : porNivel)
                c.insert(QLatin1String(n.coluna), n.valores[nivel]);
        };
        // At level 1 this module stores 4 in both SegurancaIdentBioLC and SegurancaVerifBio.
        if (modulo == kModuloLC) {
            escrever({ { "DedoDuplicado", 1 }, { "TimeOutIdentificacaoLC", 5 } },
                { { "SegurancaIdentBioLC", { 5, 4, 3 } }, { "SegurancaVerifBio", { 5, 4, 4 } } });
        } else if (modulo == kModuloLM) {
            // No fixed values here, so a level outside 0 to 2 writes none of these columns. Level
            // 0 gives 7, 7 and 1.
            escrever({},
                { { "SegurancaIdentBioLM", { 7, 6, 5 } }, { "SegurancaVerificacaoLM", { 7, 6, 5 } },
                    { "DigitalLatenteLM", { 1, 0, 0 } } });
        } else {
            // Serves every other module, the LFD one included. Level 2 gives 7 for identification,
            // 4 for verification and 0 for both FiltroBio and CapturaBio.
            escrever({ { "FiltroBio", 1 }, { "CapturaBio", 1 } },
                { { "SegurancaIdentBio", { 9, 8, 7 } }, { "SegurancaVerifBio", { 5, 4, 4 } },
                    { "FiltroBio", { 1, 1, 0 } }, { "CapturaBio", { 1, 1, 0 } } });
        }

        // The former master card is handed to the caller only when the stored row had one and the
        // box now differs from it. The comparison is exact, so added spaces count as a change.
        const QVariant anterior = LinhaZarvo(armazenada).valor(QStringLiteral("CartaoMaster"));
        if (!anterior.isNull() && anterior.isValid()
            && anterior.toString() != texto(txtCartaoMaster))
            g.cartaoMasterAnterior = anterior.toString();
    }
    // With the box unmarked the column is left out of the map. Blank text is stored as Null; other
    // text goes in as typed, since the trim serves only the test.
    if (marcado(chkLumoPermiteCadastramento)) {
        const QString cartao = texto(txtCartaoMaster);
        c.insert(QStringLiteral("CartaoMaster"),
            cartao.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                       : QVariant(cartao));
    }
}

void FormularioZarvo::gravarCatracaEMensagens(QVariantMap &c)
{
    const bool catraca = marcado(chkCatraca);
    c.insert(QStringLiteral("Catraca"), catraca);
    c.insert(QStringLiteral("TempoAcionamentoCatraca"),
        catraca ? numero(texto(txtTempoAcionamento)) : 0);
    c.insert(QStringLiteral("CatracaInvertida"), marcado(chkCatracaInv));
    c.insert(QStringLiteral("CatracaSaidaLib"), marcado(chkSaidaLib));
    c.insert(QStringLiteral("Urna"), marcado(chkUrna));
    c.insert(QStringLiteral("CatUnidirecional"), marcado(chkCatUnidirecional));
    c.insert(QStringLiteral("BalcaoBidirecional"), marcado(chkBalcaoBiDirecional));
    const bool coletor = marcado(chkColetorUrna);
    // Must run after gravarPortas, whose door values it wipes; called earlier, they would be
    // written over the zeros.
    if (coletor)
        zerarPortas(c);
    c.insert(QStringLiteral("ColetorUrna"), coletor);
    c.insert(QStringLiteral("TempoAcionamentoColetorUrna"),
        coletor ? numero(texto(txtTempoAcionamentoCU)) : 0);

    // Has to stay ahead of the loop that reads m_mensagens. A negative index, meaning no message
    // is chosen, skips it.
    if (valor(cboMensagem) >= 0)
        GuardarMensagemAtual();
    // The order is tied to the indexes of m_mensagens, which needs at least three entries: moving
    // a name would store one message's text in another's columns.
    static const char *const Nomes[] = { "Padrao", "Liberado", "Negado" };
    for (int m = 0; m < 3; ++m) {
        const MensagemDisplay &d = m_mensagens.at(m);
        const QString n = QLatin1String(Nomes[m]);
        // Longer lines are cut to their first 16 characters; shorter ones are stored unpadded.
        c.insert(QStringLiteral("Msg%1L1").arg(n), d.Linha1.left(16));
        c.insert(QStringLiteral("Msg%1L2").arg(n), d.Linha2.left(16));
        c.insert(QStringLiteral("Al%1L1").arg(n), d.AlinhamentoL1);
        c.insert(QStringLiteral("Al%1L2").arg(n), d.AlinhamentoL2);
    }
    c.insert(QStringLiteral("FuncoesHabilitadas"), ValorFuncoesHabilitadas());

    // With neither relay option marked the siren has relay 0, and its duration is stored as 0 too.
    int rele = 0;
    if (marcado(optSireneRele1))
        rele = 1;
    else if (marcado(optSireneRele2))
        rele = 2;
    c.insert(QStringLiteral("ReleSirene"), rele);
    c.insert(QStringLiteral("DuracaoSirene"), rele == 0 ? 0 : numero(texto(txtDuracaoSirene)));
}

void FormularioZarvo::gravarLeituraDeCartao(QVariantMap &c)
{
    // No selection gives -1, which fails both the variable-digits test and the cipher test below.
    const qint32 tipo = dadoSelecionado(cboLeitor).value_or(-1);
    c.insert(QStringLiteral("TipoLeitor"), tipo);
    c.insert(QStringLiteral("NumDigitos"), numero(texto(txtNumDigitos)));
    // Variable digits apply only to types 0 and 8. Both branches store the column as text, "0"
    // standing for none.
    if ((tipo != 0 && tipo != 8) || !marcado(chkDigitosVariaveis)) {
        c.insert(QStringLiteral("DigitosVariaveis"), QStringLiteral("0"));
    } else {
        c.insert(QStringLiteral("DigitosVariaveis"), QString::number(CalcularDigitosVariaveis()));
        // The box's rule turns a largest length of 0 into 14.
        definirTexto(txtNumDigitos, QString::number(ObterNumeroDigitosSelecionado()));
        // Read back from the box, not from the computed number, so that the value after the box's
        // rule replaces the one inserted above.
        c.insert(QStringLiteral("NumDigitos"), numero(texto(txtNumDigitos)));
    }
    // Only a bar-code reader of fixed length is enciphered: whatever the
    // box holds, no other reader stores a cipher it cannot have.
    const bool cifravel = tipo == 0 && !marcado(chkDigitosVariaveis);
    // An index below 1, including -1 for no selection, is stored as 0 and also empties the file
    // path and company name.
    const int cripto = cifravel ? valor(cboCripto) : 0;
    c.insert(QStringLiteral("TipoCriptografia"), cripto < 1 ? 0 : cripto);
    c.insert(QStringLiteral("LocalArquivo"), cripto < 1 ? QString() : texto(txtCaminho));
    c.insert(QStringLiteral("NomeEmpresa"), cripto < 1 ? QString() : texto(txtNomeEmpresa));
    c.insert(QStringLiteral("NaoValidaSentidoCartao"), valor(chkNaoValidaSentidoCartao));
    int botao = 0;
    // The relays add up as bits: relay 1 gives 1, relay 2 gives 2, both give 3. Without the
    // external button the value is 0 even if the relay boxes are marked.
    if (marcado(chkUtilizaBotaoExterno))
        botao = (marcado(chkRele1) ? 1 : 0) + (marcado(chkRele2) ? 2 : 0);
    c.insert(QStringLiteral("BotaoExternoColetor"), botao);

    const bool torniquete = marcado(chkTorniquete);
    c.insert(QStringLiteral("Torniquete"), torniquete);
    c.insert(
        QStringLiteral("TorniqueteZarvo2"), torniquete && marcado(OptHabilitaTorniqueteAcesso2));
    c.insert(QStringLiteral("ReleLeitor1"), dadoSelecionado(cboLeitorTorniquete1).value_or(-1));
    c.insert(QStringLiteral("ReleLeitor2"), dadoSelecionado(cboLeitorTorniquete2).value_or(-1));
    if (torniquete) {
        // The tourniquet holds a passage open for at least 5 seconds.
        const QString tempo = texto(txtTempoAcionamentoTorniquete);
        // The box is corrected before it is read, so the screen and the row agree: "3" or text
        // that is not a number becomes 5, while "7" is kept.
        if (!ValidacaoZarvo::Numerico(tempo) || ValidacaoZarvo::Valor(tempo) <= 5)
            definirTexto(txtTempoAcionamentoTorniquete, QStringLiteral("5"));
        // Replaces the time inserted by gravarCatracaEMensagens, so this method must run after it;
        // when both devices are marked, the tourniquet's time is the one stored.
        c.insert(QStringLiteral("TempoAcionamentoCatraca"),
            numero(texto(txtTempoAcionamentoTorniquete)));
    }
}
