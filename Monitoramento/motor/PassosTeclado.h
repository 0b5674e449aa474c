#pragma once

#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <optional>

class COLZarvo;
class CZarvo;

// The keypad dialogues of a terminal: the personal access password after a
// card (states 56 to 60) and the choice of a function before a card (61 to
// 67). One step per state and visit, entered into the collection's step
// table by the constructor.
//
// The two waits (the password, 58; the function's digit, 63; the function's
// card, 66) share one pattern: the time limit first, then one poll; a door
// event goes to the door routines, a silent terminal back to its
// configuration, anything else the state does not name leaves it waiting.
class PassosTeclado
{
public:
    explicit PassosTeclado(COLZarvo &colecao);
    PassosTeclado(const PassosTeclado &) = delete;
    PassosTeclado &operator=(const PassosTeclado &) = delete;

private:
    void enviaMensagemSenhaAcesso(CZarvo &z); // 56
    void habilitaTecladoSenhaAcesso(CZarvo &z); // 57
    void aguardaSenha(CZarvo &z); // 58
    void acessoNegadoEsperaSenha(CZarvo &z); // 59
    void acessoNegadoSenhaInvalida(CZarvo &z); // 60
    void preparaFuncao(CZarvo &z); // 61
    void habilitaTecladoFuncao(CZarvo &z); // 62
    void aguardaFuncao(CZarvo &z); // 63
    void enviaMensagemFuncaoValida(CZarvo &z); // 64
    void habilitaEntradasCartaoFuncao(CZarvo &z); // 65
    void esperaCartaoFuncao(CZarvo &z); // 66
    void enviaMensagemFuncaoInvalida(CZarvo &z); // 67

    // One poll of a waiting state: the entry type to handle, or none when
    // the pattern handled the answer itself (door event, silent terminal).
    std::optional<qint32> esperar(CZarvo &z, const char *tag, std::initializer_list<qint32> toma);
    // A send of states 61 and 62, retried at the next visits up to the
    // retry limit.
    void enviarComRetry(CZarvo &z, const char *tag, bool enviado, qint32 proximo);
    void cartaoFuncao(CZarvo &z); // the card step of 66
    void negarSenha(CZarvo &z, const char *tag, qint32 texto);
    void debug(const CZarvo &z, const char *tag, const QString &texto);
    qint64 tick() const;

    COLZarvo &m_colecao;
};
