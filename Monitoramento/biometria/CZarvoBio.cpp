#include "CZarvoBio.h"

void CZarvoBio::LimparListaBio()
{
    m_usuarios = 0;
    m_lista.clear();
}

bool CZarvoBio::ConverterNumeroBCD(const QString &cartao, QByteArray &bcd)
{
    bcd.clear();
    const QString digitos = cartao.trimmed();
    if (digitos.isEmpty() || digitos.size() > 10)
        return false;
    for (QChar c : digitos)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    const QString texto = digitos.rightJustified(10, QLatin1Char('0'));
    for (int i = 0; i < 10; i += 2)
        bcd.append(char(texto[i].digitValue() << 4 | texto[i + 1].digitValue()));
    return true;
}

bool CZarvoBio::InserirUsrListaBio(const QString &cartao)
{
    QByteArray bcd;
    if (!ConverterNumeroBCD(cartao, bcd))
        return false;
    m_lista += bcd;
    ++m_usuarios;
    return true;
}

bool CZarvoBio::RetornarListaBio(QByteArray &lista) const
{
    if (m_usuarios > 255 || m_lista.size() > TamanhoLista - 1)
        return false;
    lista = QByteArray(1, char(m_usuarios)) + m_lista + QByteArray(TamanhoLista - 1 - m_lista.size(), char(0xFF));
    return lista.size() == TamanhoLista;
}
