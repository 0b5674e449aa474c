#pragma once

#include <SessaoOperador.h>

#include <QString>

class IContextoSeguranca;

// What the authorization window does on OK, without the window: whether the
// typed login and password are an administrator's (access level 0), and the
// audit entry of the release from the monitor.
class ConsentimentoOperador
{
public:
    explicit ConsentimentoOperador(IContextoSeguranca &contexto);

    struct Resultado
    {
        bool concedido = false;
        // The administrator who consented (when concedido).
        SessaoOperador operador;
        // Why the check could not be made (the database, the cipher);
        // the consent is then refused.
        QString erro;
    };

    // The login and password exactly as typed; they are enciphered first
    // when the security policy keeps operators' credentials enciphered. The
    // login names operators as the database compares text, the password must
    // equal the stored one letter for letter.
    [[nodiscard]] Resultado Verificar(const QString &login, const QString &senha) const;

    // "Lib. Acesso: <person>,<location> - MON" under "LIB_MONITORAMENTO",
    // when releases from the monitor are audited: for every OK, granted or
    // not. The row names the administrator who consented, or, when the
    // consent was refused, the login typed. False when the row could not be
    // written or the switch not read (the reason went to the failure
    // record).
    bool Auditar(const QString &pessoa, const QString &local, const QString &loginDigitado,
        const Resultado &resultado) const;

private:
    IContextoSeguranca &m_contexto;
};
