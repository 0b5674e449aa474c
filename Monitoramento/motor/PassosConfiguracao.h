#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <optional>
#include <set>

class COLZarvo;
class CZarvo;
class ContextoMotor;

// The configuration chain that every terminal runs before it serves online
// accesses, and again whenever anything goes wrong with it: from state 1
// (connection test and offline reception) through the firmware check, the
// offline records, the terminal's information, the outputs, messages,
// clock, function keys and the door check to the online and entry
// configuration, ending in state 27 with ZarvoRespondeu. One step per state
// and visit, entered into the collection's step table by the constructor.
// In communication mode 2 a step that sends names the state that follows
// the terminal's answer and waits for it in state 0.
class PassosConfiguracao
{
public:
    // Enters the steps of states 1 to 7, 9 to 26, 72, 76, 83 to 86, 97 and
    // 98 (state 8 is the biometric steps').
    explicit PassosConfiguracao(COLZarvo &colecao);

    // State 6: the first firmware-version check.
    void EstadoRecebeVersaoFirmware(CZarvo &z);
    // State 97: the terminal is asked for its information.
    void EstadoRecebeInformacoes(CZarvo &z);
    // Closes an offline collection: FimColetaBilhetesOFF once, then marked
    // done with its debug line.
    void registrarColetouBilhete(CZarvo &z);

private:
    // A step that sends one command per visit and, after LimiteTimeOuts
    // failures, starts the chain again at state 1 with its error line.
    struct Repeticao
    {
        const char *tag; // the step's literal in its debug lines
        qint32 textoErro;
        qint32 textoRetry;
        bool contagemEntreParenteses; // "Timeout: (3)" rather than "Timeout: 3"
    };
    // True when the send went through; false when it failed (counted, retry
    // line) or the step gave up.
    bool repetido(CZarvo &z, const Repeticao &r, const std::function<bool()> &enviar);
    void debug(const char *tag, const CZarvo &z, const QString &texto);
    bool modoEventos() const;
    qint32 limite() const;

    void enviaConfiguracao(CZarvo &z); // 1
    void verificaSeTemBilhetesOFF(CZarvo &z); // 2
    void recebeBilhetesOFF(CZarvo &z); // 3
    void recebeBilhetesOFFEventos(CZarvo &z); // 4
    void enviaConfiguracaoOnLine(CZarvo &z); // 5
    void verificaBufferVersaoFirmware(CZarvo &z); // 7
    void enviaHorariosSirene(CZarvo &z); // 9
    void enviaConfigOnOff(CZarvo &z); // 10
    void configuraRedeLumo(CZarvo &z); // 11
    void enviaRelogio(CZarvo &z); // 16
    void verificaVersaoZarvo(CZarvo &z); // 18
    void verificaBufferVersaoZarvo(CZarvo &z); // 19
    void enviaConfiguracoesFuncoes(CZarvo &z); // 20
    void ajustaEstadoPorta1(CZarvo &z); // 21
    void verificaBufferPorta1(CZarvo &z); // 22
    void ajustaEstadoPorta2(CZarvo &z); // 23
    void verificaBufferPorta2(CZarvo &z); // 24
    void enviaConfigEntrada(CZarvo &z); // 25
    void enviaMensagemPadraoConfigEntrada(CZarvo &z); // 26
    void enviaCriptografiaBarras(CZarvo &z); // 72
    void configuraZarvo2(CZarvo &z); // 76
    void desligaLedVermelho(CZarvo &z); // 83
    void pedeQuantidadeBilhetesOFF(CZarvo &z); // 84
    void recebeQuantidadeBilhetesOFF(CZarvo &z); // 85
    void tomaQuantidadeBilhetesOFF(CZarvo &z); // 86
    void gravaInformacoes(CZarvo &z); // 98
    // At state 1 with the turnstile's turns watched: the terminal's
    // pending turns dropped (its door waits for a new card).
    void largarGirosPendentes(CZarvo &z);

    // A door found open during the check: recorded, its person let go.
    void portaEsquecidaAberta(CZarvo &z, quint8 porta, bool avisar);
    // A watched door found closed during the check: its watch ended.
    void fimDaVigia(CZarvo &z, quint8 porta);
    // The check of a door by its sensor's level (none: no reading).
    void verificarPorta(CZarvo &z, quint8 porta, std::optional<quint8> nivel, bool avisar);
    // After the door check: the door wait when a door was found open.
    static void aposPortas(CZarvo &z);
    // What the chain stores for the terminal, once its entry configuration
    // (its readers) went out: the database never holds the readers.
    void gravarDepoisDosLeitores(CZarvo &z);

    COLZarvo &m_colecao;
    ContextoMotor &m_contexto;
    // By terminal number: the door whose watch the check ended, its close to
    // be recorded; the information the terminal reported, to be stored.
    std::map<qint32, quint8> m_fechadasNaVolta;
    std::set<qint32> m_informacoesAGravar;
};
