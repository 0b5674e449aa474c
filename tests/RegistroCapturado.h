#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace teste {

// The lines the program logs through Qt, gathered while the object lives
// (and no longer shown).
class RegistroCapturado
{
public:
    RegistroCapturado()
    {
        s_atual = this;
        m_anterior = qInstallMessageHandler(&RegistroCapturado::mensagem);
    }
    ~RegistroCapturado()
    {
        qInstallMessageHandler(m_anterior);
        s_atual = nullptr;
    }
    RegistroCapturado(const RegistroCapturado &) = delete;
    RegistroCapturado &operator=(const RegistroCapturado &) = delete;

    QStringList linhas;

private:
    static void mensagem(QtMsgType, const QMessageLogContext &, const QString &texto)
    {
        if (s_atual)
            s_atual->linhas << texto;
    }
    static inline RegistroCapturado *s_atual = nullptr;
    QtMessageHandler m_anterior = nullptr;
};

} // namespace teste
