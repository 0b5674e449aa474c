/*
 * Gathers card numbers as packed decimal entries and lays them out as one block of fixed size.
 * Cards are converted as they are inserted, so RetornarListaBio only checks the count and
 * assembles; LimparListaBio must come before a new list.
 */
#include "biometria/CZarvoBio.h"

#include "biometria/modListaSemDigital.h"

void CZarvoBio::LimparListaBio()
{
    m_usuarios = 0;
    m_lista.clear();
}

bool CZarvoBio::ConverterNumeroBCD(const QString &cartao, QByteArray &bcd)
{
    const auto entrada
        = modListaSemDigital::Entrada(cartao, modListaSemDigital::FormatoLista250().bytesEntrada);
    bcd = entrada.value_or(QByteArray());
    return entrada.has_value();
}

bool CZarvoBio::InserirUsrListaBio(const QString &cartao)
{
    QByteArray bcd;
    if (!ConverterNumeroBCD(cartao, bcd))
        return false;
    m_lista.push_back(bcd);
    // Kept equal to the size of m_lista: the capacity test relies on it.
    ++m_usuarios;
    return true;
}

bool CZarvoBio::RetornarListaBio(QByteArray &lista) const
{
    // The list of 250 holds no more: a longer one is refused, not cut.
    const modListaSemDigital::Formato formato = modListaSemDigital::FormatoLista250();
    if (m_usuarios > formato.capacidade)
        return false;
    lista = modListaSemDigital::Montar(formato, m_lista);
    return lista.size() == TamanhoLista;
}
