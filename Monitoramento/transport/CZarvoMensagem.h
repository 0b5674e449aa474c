#pragma once

#include <QString>

// One display message of a maintenance terminal.
class CZarvoMensagem
{
public:
    bool MsgChk() const { return m_msgChk; }
    void setMsgChk(bool emUso) { m_msgChk = emUso; }
    const QString &Mensagem() const { return m_mensagem; }
    void setMensagem(const QString &texto) { m_mensagem = texto; }
    // The text is shown with the terminal's Greek character map.
    bool Grego() const { return m_grego; }
    void setGrego(bool grego) { m_grego = grego; }

private:
    bool m_msgChk = false;
    QString m_mensagem;
    bool m_grego = false;
};
