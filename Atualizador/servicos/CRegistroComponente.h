#pragma once

#include <QByteArray>
#include <QString>

// The registration of a library the updater installed, through the component
// layer's self-registration (PortarisRegisterServer). The library's code runs
// when it is loaded, so the registration runs in a process of its own, the
// program RegistraComponente beside the updater, started with an argument
// list and waited for with a time-out; its exit status is logged. Libraries
// without the registration function (the terminal libraries, the stand-ins)
// have nothing to register: the programs load them by file name.
class CRegistroComponente
{
public:
    static constexpr auto NomePrograma = "RegistraComponente";
    static constexpr int TempoLimiteMs = 60000;

    enum class Resultado {
        Registrado,
        SemRegistro, // the library offers no registration: nothing to do
        Recusado, // the helper ran and the registration failed (logged)
        NaoIniciado, // the helper could not be started or did not end
    };

    // Whether the library exports the registration function, read from its
    // dynamic symbol table without loading it.
    static bool OfereceRegistro(const QString &biblioteca);
    // The same, of a library's bytes already in memory.
    static bool OfereceRegistro(const QByteArray &conteudo);
    [[nodiscard]] static Resultado Registrar(const QString &biblioteca);
    // The same, of a library the caller has just written with conteudo,
    // which is read instead of the file.
    [[nodiscard]] static Resultado Registrar(const QString &biblioteca, const QByteArray &conteudo);

    // The helper program: beside the running program, unless set (tools,
    // tests); an empty text restores the default.
    static QString Programa();
    static void DefinirPrograma(const QString &programa);

private:
    static Resultado registrarSeOferece(const QString &biblioteca, bool oferece);
};
