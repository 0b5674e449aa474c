#pragma once

#include <QString>

#include <exception>

// The last failure of the updater's services: a number and a description. A
// new recording replaces the old one; nothing accumulates. Never fails.
class CErro
{
public:
    // The number recorded for a failure that carries no number of its own.
    static constexpr qint32 ErroInterno = 51;

    void RetornarErro(qint32 &Erro, QString &Descricao) const;
    qint32 RetornarErro2(QString &Descricao) const;
    QString RetornarErro3(qint32 &Erro) const;
    // "0x" + the number in upper-case hexadecimal (a negative number as its
    // 32-bit two's complement) + CR LF + the description.
    QString RetornarErro4() const;
    qint32 RetornarErro5() const { return m_numero; }
    QString RetornarErro6() const { return m_descricao; }

    // No failure in hand: 0 and an empty text.
    void SetarErro();
    // The failure in hand, with the place it was caught in ("Classe::Operacao"):
    // its number (a system error's own, else ErroInterno) and its text, CR LF,
    // the place, CR LF.
    void SetarErro(const std::exception &falha, const QString &local);
    void SetarErro2(qint32 NumeroErro, const QString &Descricao);

    // The description the services record: text, CR LF, place, CR LF.
    static QString Descrever(const QString &texto, const QString &local);

private:
    qint32 m_numero = 0;
    QString m_descricao;
};

// The updater's one shared holder, alive for the whole run.
CErro &ErroAtualizacao();
