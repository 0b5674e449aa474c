#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The station row the login wrote to MaquinasConectadas; closing the main
// window deletes it, and only it.
struct MaquinaConectada
{
    QString maquina;
    QString usuario;
    QDateTime ultimoLogin;
};

// The station of the run: the row its login wrote, none before the login
// or after the row is gone.
class IContextoEstacao
{
public:
    virtual ~IContextoEstacao() = default;
    virtual std::optional<MaquinaConectada> &EstacaoRegistrada() = 0;
};
