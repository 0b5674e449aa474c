#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class NotaEstacao;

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
    // The note that keeps the row known on this machine until it is
    // deleted, held for the run (none where the program folder cannot hold
    // one). Apart from the row's values, which may be copied freely.
    virtual std::shared_ptr<NotaEstacao> &NotaDaEstacao() = 0;
};
