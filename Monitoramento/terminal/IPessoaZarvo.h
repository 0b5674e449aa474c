#pragma once

#include <QString>
#include <QtGlobal>

// What a terminal object uses of the person identified at one of its
// readers: the person's pending display message. The access decision's
// person class implements it.
class IPessoaZarvo
{
public:
    virtual ~IPessoaZarvo() = default;
    virtual QString MensagemL1() const = 0;
    virtual QString MensagemL2() const = 0;
    virtual qint32 AlnL1() const = 0; // 1 left, 2 centre, 3 right
    virtual qint32 AlnL2() const = 0;
    // Line 1 shows the terminal's date and time instead (character 254).
    virtual bool MsgDataHora() const = 0;
    virtual quint8 TempoMsg() const = 0;
    // The moment the message display started (a tick of the terminal clock).
    virtual void setMsgInicio(qint64 tick) = 0;
};
