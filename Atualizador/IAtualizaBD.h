#pragma once

namespace platform::database {
class Conexao;
}

// An engine's upgrader: runs every step the version index calls for on the
// connection, in one transaction.
class IAtualizaBD
{
public:
    virtual ~IAtualizaBD() = default;
    // True when the upgrade was committed.
    virtual bool Atualizar() = 0;
    // The open connection; the upgrader uses it until it is released.
    virtual void SetConexao(platform::database::Conexao &conexao) = 0;
    virtual void SetVersaoOriginal(int indice) = 0;
};
