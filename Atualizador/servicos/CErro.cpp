#include "CErro.h"

#include <system_error>

void CErro::RetornarErro(qint32 &Erro, QString &Descricao) const
{
    Erro = m_numero;
    Descricao = m_descricao;
}

qint32 CErro::RetornarErro2(QString &Descricao) const
{
    Descricao = m_descricao;
    return m_numero;
}

QString CErro::RetornarErro3(qint32 &Erro) const
{
    Erro = m_numero;
    return m_descricao;
}

QString CErro::RetornarErro4() const
{
    return QStringLiteral("0x") + QString::number(quint32(m_numero), 16).toUpper()
        + QStringLiteral("\r\n") + m_descricao;
}

void CErro::SetarErro()
{
    SetarErro2(0, QString());
}

void CErro::SetarErro(const std::exception &falha, const QString &local)
{
    qint32 numero = ErroInterno;
    if (const auto *sistema = dynamic_cast<const std::system_error *>(&falha))
        numero = sistema->code().value();
    SetarErro2(numero, Descrever(QString::fromLocal8Bit(falha.what()), local));
}

void CErro::SetarErro2(qint32 NumeroErro, const QString &Descricao)
{
    m_numero = NumeroErro;
    m_descricao = Descricao;
}

QString CErro::Descrever(const QString &texto, const QString &local)
{
    return texto + QStringLiteral("\r\n") + local + QStringLiteral("\r\n");
}

CErro &ErroAtualizacao()
{
    static CErro erro;
    return erro;
}
