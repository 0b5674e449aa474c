#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Builds a terminal's list of cards that pass without a fingerprint: a count
// byte, then each card as 5 bytes of packed decimal (10 digits, first pair
// first), filled with 0xFF to 1,251 bytes. At most 250 cards fit. The layout
// is modListaSemDigital's list of 250 (FormatoLista250).
class CZarvoBio
{
public:
    static constexpr int TamanhoLista = 1251;

    void LimparListaBio();
    // False, leaving the list as it was, for a card that is no number of up
    // to 10 digits.
    bool InserirUsrListaBio(const QString &cartao);
    // False when the cards do not fit (more than 250).
    bool RetornarListaBio(QByteArray &lista) const;

private:
    static bool ConverterNumeroBCD(const QString &cartao, QByteArray &bcd);

    qint32 m_usuarios = 0;
    std::vector<QByteArray> m_lista; // the entries, in the order inserted
};
