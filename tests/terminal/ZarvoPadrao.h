/*
 * Builds one terminal row as a map from column name to value, which callers overlay with their own
 * columns before inserting it. Only the number and the description built from it vary, so two rows
 * differ elsewhere only where a caller changed them. EnderecoIP, VerificarEnderecoIP and
 * ZarvoInativo are not in the map: unless a caller adds them, the database's own defaults decide,
 * and a test of the admission list relies on that.
 */
#pragma once

// A terminal row that the tests and the benchmarks insert and load.

#include <QString>
#include <QVariantMap>

// A terminal row: every column a door terminal needs (a null QVariant
// writes NULL).
inline QVariantMap zarvoPadrao(quint8 numero)
{
    // Reads the literal as Latin-1, one character per byte. The texts below are plain ASCII; an
    // accented letter stored as two UTF-8 bytes would come out as two characters.
    const auto t = [](const char *s) {
        return QVariant(QString::fromLatin1(s));
    };
    // For number 3 the description is "Porta 3". Paired columns carry different values, such as 5
    // and 6 for the door times, 20 and 21 for the open-door times and 1 and 2 for the relays, so a
    // test can tell when door 1 and door 2 are swapped. Map keys are case-sensitive: an overlay
    // replaces a value only when it spells the column exactly as here, otherwise it adds a second
    // entry.
    return {
        { QStringLiteral("Numero"), numero },
        { QStringLiteral("Descricao"), QStringLiteral("Porta %1").arg(numero) },
        { QStringLiteral("FuncoesHabilitadas"), 0 },
        { QStringLiteral("Leitor1Habilitado"), true },
        { QStringLiteral("Leitor2Habilitado"), false },
        { QStringLiteral("Leitor1Porta"), 1 },
        { QStringLiteral("Leitor2Porta"), 0 },
        { QStringLiteral("AceitaTeclado"), false },
        { QStringLiteral("Sensor1"), 0 },
        { QStringLiteral("Sensor2"), 0 },
        { QStringLiteral("Rele1"), 1 },
        { QStringLiteral("Rele2"), 2 },
        { QStringLiteral("TempoPorta1"), 5 },
        { QStringLiteral("TempoPorta2"), 6 },
        { QStringLiteral("TempoPorta1Aberta"), 20 },
        { QStringLiteral("TempoPorta2Aberta"), 21 },
        { QStringLiteral("AcionaBipPorta1"), false },
        { QStringLiteral("AcionaBipPorta2"), false },
        { QStringLiteral("LogicaSensor"), 0 },
        { QStringLiteral("AntiPassback"), false },
        { QStringLiteral("ControlarEntradas"), false },
        { QStringLiteral("Senha"), false },
        { QStringLiteral("ControleSemSenha"), 0 },
        { QStringLiteral("Catraca"), false },
        { QStringLiteral("CatracaInvertida"), false },
        { QStringLiteral("CatracaSaidaLib"), false },
        { QStringLiteral("TempoAcionamentoCatraca"), 4 },
        { QStringLiteral("Urna"), false },
        { QStringLiteral("MsgPadraoL1"), t("BEM VINDO") },
        { QStringLiteral("MsgPadraoL2"), t("PASSE O CARTAO") },
        { QStringLiteral("MsgLiberadoL1"), t("LIBERADO") },
        { QStringLiteral("MsgLiberadoL2"), t("ENTRE") },
        { QStringLiteral("MsgNegadoL1"), t("NEGADO") },
        { QStringLiteral("MsgNegadoL2"), t("PROCURE PORTARIA") },
        { QStringLiteral("AlPadraoL1"), 2 },
        { QStringLiteral("AlPadraoL2"), 1 },
        { QStringLiteral("AlLiberadoL1"), 2 },
        { QStringLiteral("AlLiberadoL2"), 2 },
        { QStringLiteral("AlNegadoL1"), 2 },
        { QStringLiteral("AlNegadoL2"), 3 },
        { QStringLiteral("LumoEnviaTemplates"), false },
        { QStringLiteral("LumoRecebeTemplates"), false },
        { QStringLiteral("LumoTransmissaoDeCadastros"), false },
        { QStringLiteral("LumoPermiteCadastramento"), false },
        { QStringLiteral("ExibirFoto"), false },
        { QStringLiteral("Leitor1NegaVisitante"), false },
        { QStringLiteral("Leitor2NegaVisitante"), false },
        { QStringLiteral("CatUnidirecional"), false },
        { QStringLiteral("ReleSirene"), 0 },
        { QStringLiteral("DuracaoSirene"), 0 },
        { QStringLiteral("Leitor1BaixaAutomatica"), false },
        { QStringLiteral("Leitor2BaixaAutomatica"), false },
        { QStringLiteral("BalcaoBidirecional"), false },
        { QStringLiteral("UsaBiometria"), false },
        { QStringLiteral("EquipamentoBiometria"), 0 },
        { QStringLiteral("HabMsgVerLeitor2"), false },
        { QStringLiteral("ColetorUrna"), false },
        { QStringLiteral("TempoAcionamentoColetorUrna"), 2 },
        { QStringLiteral("Zarvo2"), false },
        { QStringLiteral("NumDigitos"), 10 },
        { QStringLiteral("TipoLeitor"), 1 },
        { QStringLiteral("TipoCriptografia"), 0 },
        { QStringLiteral("DigitosVariaveis"), t("0") },
        { QStringLiteral("NaoValidaSentidoCartao"), false },
        { QStringLiteral("HabSensorViolacao"), false },
        { QStringLiteral("HabSinalizacaoSonora"), false },
    };
}
