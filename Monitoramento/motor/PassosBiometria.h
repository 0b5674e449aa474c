#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class COLZarvo;
class CZarvo;
class ContextoMotor;

// The biometric board of a terminal during the configuration chain: which
// fingerprint module it carries (states 78 to 80) and whether that module
// fits the biometric equipment registered for the terminal, the board's
// version for the newer equipment (99 to 101), the answer to the biometric
// settings that state 8 sent (107, 108) and, for tourniquets and two-housing
// terminals, the identification and verification switches (106, 109, 110).
// After them the chain goes on with the offline-record check (84 on the
// access line, else 2).
//
// The board answers a request with reply 220 (17 bytes, firmware below 6)
// or 240 (18 bytes, firmware 6 and later): the status byte is at index 0 of
// the first and index 1 of the second (0 nothing yet, 1 done), the data
// follows it. The answer is read from BufferRecebidoTCP, where the event
// library's data event puts it and where the synchronous modes keep it.
class PassosBiometria
{
public:
    // Enters the steps of states 8, 78 to 80, 99 to 101 and 106 to 110.
    explicit PassosBiometria(COLZarvo &colecao);

    // A module model as the board reported it, mapped to the codes of
    // EquipamentoBiometria: 0 not recognised, 4 a module no equipment
    // takes. The name is what the terminal's information shows; none where
    // the model keeps the name it had.
    struct Modulo
    {
        std::optional<QString> nome;
        qint32 familia = 0;
    };
    static Modulo Familia(quint8 versaoSuperior, const QString &modeloBio);
    // The module of family `familia` fits the registered equipment on that
    // firmware (versaoFW, e.g. 503) with the technology the terminal reports
    // (0 LN, 1 LC, other LM).
    static bool Compativel(
        qint16 versaoFW, qint32 equipamento, qint32 familia, quint8 tipoBiometria);

private:
    qint32 limite() const;
    // The offline-record check that follows the biometric states.
    static void proximaVerificacao(CZarvo &z);
    // Built packets (the settings block, request 60) go over the event
    // library only: in the synchronous modes the step that would send one
    // says so and the chain goes on with the offline-record check. True
    // when the step was skipped.
    bool semPacotes(CZarvo &z, const char *tag);
    // A poll for the board's answer, at most one per 100 ms: `respondeu` on
    // an answer (also the state that follows it), `semResposta` without;
    // `zeraPing`: an answer also counts as the link's keep-alive.
    void sondar(CZarvo &z, qint32 respondeu, qint32 semResposta, bool zeraPing);
    // The judgement of states 108 and 110: true once the board took what
    // was sent, or after the answers without data ran out; otherwise it is
    // asked again (107) or, at the tenth and eleventh, judged again.
    bool respostaAceita(CZarvo &z);

    void enviaAjustes(CZarvo &z); // 8
    void pedeModelo(CZarvo &z); // 78
    void sondaModelo(CZarvo &z); // 79
    void leModelo(CZarvo &z); // 80
    void pedeVersao(CZarvo &z); // 99
    void sondaVersao(CZarvo &z); // 100
    void leVersao(CZarvo &z); // 101
    void enviaModos(CZarvo &z); // 106
    void sondaAjustes(CZarvo &z); // 107
    void leAjustes(CZarvo &z); // 108
    void sondaModos(CZarvo &z); // 109
    void leModos(CZarvo &z); // 110

    COLZarvo &m_colecao;
    ContextoMotor &m_contexto;
};
