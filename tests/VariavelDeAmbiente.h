#pragma once

// An environment variable set for as long as the object lives; what was
// there before is put back afterwards, and a variable that was not set is
// removed again rather than left empty.

#include <QByteArray>
#include <QtGlobal>

namespace teste {

class VariavelDeAmbiente
{
public:
    VariavelDeAmbiente(const char *nome, const QByteArray &valor)
        : m_nome(nome)
        , m_existia(qEnvironmentVariableIsSet(nome))
        , m_antes(qgetenv(nome))
    {
        qputenv(nome, valor);
    }
    ~VariavelDeAmbiente()
    {
        if (m_existia)
            qputenv(m_nome, m_antes);
        else
            qunsetenv(m_nome);
    }
    VariavelDeAmbiente(const VariavelDeAmbiente &) = delete;
    VariavelDeAmbiente &operator=(const VariavelDeAmbiente &) = delete;

private:
    const char *m_nome;
    bool m_existia;
    QByteArray m_antes;
};

} // namespace teste
