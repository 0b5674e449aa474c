#pragma once

#include "ErroBanco.h"

#include <QString>
#include <QStringList>

class IContextoCadastro;

// The cards that pass the biometric terminals without a finger
// (Cartoes.SemDigital 1). Every change is written at once, in one
// transaction with its audit entry, and marks the card not sent, so that
// the monitor sends the list to the terminals again.
class CartoesSemDigital
{
public:
    // The most cards a list shows.
    static constexpr int MaximoListado = 16351;

    explicit CartoesSemDigital(IContextoCadastro &contexto);

    // The list's size for the exempt-list setting: 3 8000, 2 1000, 1 500,
    // any other 250.
    static int Limite(qint32 ajuste);

    // The listed cards, in numeric order.
    [[nodiscard]] platform::database::ErroBanco Carregar();
    const QStringList &Cartoes() const { return m_cartoes; }
    int Total() const { return m_total; }
    int LimiteLista() const { return m_limite; }
    bool NoLimite() const { return m_total >= m_limite; }
    // "Total: 12 / 250".
    QString TextoTotal() const;

    enum class Inclusao {
        Incluido,
        NaoCadastrado, // no card, or more than one, has that bar code (6302)
        JaIncluido, // listed already; its row was marked not sent again (6303)
        Falhou,
    };
    // A number as typed or pasted; a text that is not digits reaches no SQL.
    [[nodiscard]] Inclusao Incluir(const QString &digitado, platform::database::ErroBanco *erro);
    // The listed card at that position leaves the list (and the terminals at
    // their next list). False only when the database refused.
    [[nodiscard]] bool Excluir(int posicao, platform::database::ErroBanco *erro);

private:
    IContextoCadastro &m_contexto;
    QStringList m_cartoes;
    int m_total = 0;
    int m_limite = 250;
};
