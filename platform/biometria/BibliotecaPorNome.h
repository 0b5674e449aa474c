#pragma once

#include <QString>

#include <stdexcept>

// A fingerprint library bound by name: loaded from the running program's
// folder first, then through the library path, when its first function is
// wanted, and kept loaded while the program runs. A missing library or
// function is an ErroBibliotecaBiometria for the caller of that call. With
// PORTARIS_BIOMETRIA=nenhum no fingerprint library is installed: every
// library counts as missing.
namespace platform::biometria {

class ErroBibliotecaBiometria : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class BibliotecaPorNome
{
public:
    // nome: a file name, looked for as above, or a path with a folder.
    explicit BibliotecaPorNome(QString nome);

    // The address of the exported function; the same on every call.
    void *Funcao(const char *simbolo);
    template<typename Fn> Fn Funcao(Fn &guardada, const char *simbolo)
    {
        if (!guardada)
            guardada = reinterpret_cast<Fn>(Funcao(simbolo));
        return guardada;
    }
    const QString &Nome() const { return m_nome; }

private:
    QString m_nome;
    void *m_handle = nullptr;
};

} // namespace platform::biometria
