#pragma once

#include <QString>

#include <stdexcept>

// An error raised to the caller by the terminal transport and the maintenance
// objects, with the number, source and description callers and the debug
// trace show. Expected failures (a terminal that does not answer) are results,
// never this; it stands for misuse and for what a site must fix.
class ErroZarvo : public std::runtime_error
{
public:
    // Numbers the callers know.
    static constexpr qint32 NaoImplementado = -1; // member the link kind does not have
    static constexpr qint32 ArgumentoInvalido = 5; // bad argument, key not in a register
    static constexpr qint32 Estouro = 6; // a value does not fit
    static constexpr qint32 ForaDoIntervalo = 9; // index outside its range
    static constexpr qint32 ObjetoInexistente = 91; // the library object does not exist
    static constexpr qint32 ChaveDuplicada = 457; // key already in a register
    static constexpr qint32 ConfiguracaoIncompativel = qint32(0x80040000u);

    ErroZarvo(qint32 numero, QString origem, QString descricao)
        : std::runtime_error(QString(origem + QStringLiteral(": ") + descricao).toStdString())
        , m_numero(numero)
        , m_origem(std::move(origem))
        , m_descricao(std::move(descricao))
    { }

    // What a member the link kind does not have raises.
    static ErroZarvo naoImplementado(const QString &origem)
    {
        return ErroZarvo(NaoImplementado, origem, QStringLiteral("Não implementado nessa classe"));
    }

    qint32 numero() const { return m_numero; }
    const QString &origem() const { return m_origem; }
    const QString &descricao() const { return m_descricao; }

private:
    qint32 m_numero;
    QString m_origem;
    QString m_descricao;
};
