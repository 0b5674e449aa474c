#include "CPortarisDB.h"

CPortarisDB::CPortarisDB()
    : ProgramaBanco(modDataBase::PerfilConexaoCliente)
    , m_conexao(std::make_unique<platform::database::Conexao>())
{ }

CPortarisDB::~CPortarisDB()
{
    m_conexao->fechar();
}

platform::database::Conexao &CPortarisDB::Conexao()
{
    return *m_conexao;
}

bool CPortarisDB::Connect()
{
    if (!modDataBase::AbrirBanco(*this))
        return false;
    // A session the server ended (a restart, an administrator) is opened
    // again by the next statement outside a transaction, as the monitor's
    // is: the operator saves again without restarting the program.
    m_conexao->definirReaberturaNoDiario();
    return true;
}

QString CPortarisDB::GetDBDir()
{
    return modDataBase::ObterServidor(*this);
}

QString CPortarisDB::GetDBUser() const
{
    return modDataBase::ObterUsuario();
}

QString CPortarisDB::GetDBPwd() const
{
    return modDataBase::ObterSenha();
}

QString CPortarisDB::GetDBProvedor() const
{
    return modDataBase::ObterProvedor();
}
