#pragma once

#include <QString>
#include <QtGlobal>

// The display message the terminal object sends next (EnviaMensagem): its
// two lines, each kept at exactly the display's 16 columns, their
// alignments, and how long the terminal shows it. The engine's steps prepare
// it and the send takes it as it stands.
class MensagemDisplayZarvo
{
public:
    qint32 MsgAlinhamento1 = 0, MsgAlinhamento2 = 0;
    quint8 MsgTempo = 0;

    // Exactly 16 characters: padded with blanks or cut.
    const QString &MsgLinha1() const { return m_MsgLinha1; }
    void setMsgLinha1(const QString &texto);
    const QString &MsgLinha2() const { return m_MsgLinha2; }
    void setMsgLinha2(const QString &texto);

private:
    QString m_MsgLinha1 = QString(16, QLatin1Char(' '));
    QString m_MsgLinha2 = QString(16, QLatin1Char(' '));
};
