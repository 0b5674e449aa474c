#pragma once

#include <QString>

// One record read from a diskette, held as the five texts of fixed width the
// storing reads: each value written is left-aligned in its width, filled
// with blanks or cut, and read back at full width.
class CBilhete
{
public:
    static constexpr int LarguraTipo = 3;
    static constexpr int LarguraData = 10;
    static constexpr int LarguraHora = 5;
    // Three places: every terminal number a record byte can hold (up to 255)
    // stays whole, so that the record of terminal 123 is never stored as
    // terminal 12's.
    static constexpr int LarguraZarvo = 3;
    static constexpr int LarguraCartao = 16;

    void setTipo(const QString &v) { m_tipo = ajustar(v, LarguraTipo); }
    const QString &Tipo() const { return m_tipo; }
    void setData(const QString &v) { m_data = ajustar(v, LarguraData); }
    const QString &Data() const { return m_data; }
    void setHora(const QString &v) { m_hora = ajustar(v, LarguraHora); }
    const QString &Hora() const { return m_hora; }
    void setZarvo(const QString &v) { m_zarvo = ajustar(v, LarguraZarvo); }
    const QString &Zarvo() const { return m_zarvo; }
    void setCartao(const QString &v) { m_cartao = ajustar(v, LarguraCartao); }
    const QString &Cartao() const { return m_cartao; }

private:
    static QString ajustar(const QString &v, int largura)
    {
        return v.left(largura).leftJustified(largura, QLatin1Char(' '));
    }

    QString m_tipo = ajustar({}, LarguraTipo);
    QString m_data = ajustar({}, LarguraData);
    QString m_hora = ajustar({}, LarguraHora);
    QString m_zarvo = ajustar({}, LarguraZarvo);
    QString m_cartao = ajustar({}, LarguraCartao);
};
