#pragma once

#include "modDataBaseConexao.h"

#include <memory>

// The administration program's one database object: its connection, opened
// from the stored settings by the opening the monitor uses too, with the
// administration program's texts and connection window rules. Releasing it
// closes the connection.
class CPortarisDB : public modDataBase::ProgramaBanco
{
public:
    CPortarisDB();
    ~CPortarisDB() override;

    // The connection of the last Connect; open after a successful one.
    platform::database::Conexao &Conexao() override;
    platform::database::Conexao &Connection() { return Conexao(); }

    // Opens the connection, asking the connection window for new settings
    // as long as opening fails and the operator confirms. False when the
    // connection is not open: Cancelar has called FimPrograma, or the window
    // was closed without a choice.
    [[nodiscard]] bool Connect();

    // The stored settings as the opening uses them: the server (asking the
    // window when none is stored), the login, password and provider with
    // their defaults stored when missing.
    QString GetDBDir();
    QString GetDBUser() const;
    QString GetDBPwd() const;
    QString GetDBProvedor() const;

private:
    std::unique_ptr<platform::database::Conexao> m_conexao;
};
