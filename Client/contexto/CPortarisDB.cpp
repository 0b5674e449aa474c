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
    return modDataBase::AbrirBanco(*this);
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
