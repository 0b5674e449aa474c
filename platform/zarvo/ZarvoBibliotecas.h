#pragma once

#include "ZarvoCom.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

// How the monitor reaches the terminal libraries: each is loaded by name
// (next to the program first, then on the library path) and each function is
// bound by name at its first call, so a site may put another implementation
// in its place. A missing library or function is an error raised to the
// caller of that call.
namespace zarvo {

class ErroBiblioteca : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr auto NomeZarvo2K = "libZarvo2K.so";
inline constexpr auto NomeZarvoTcp = "libZarvoTcp.so";
inline constexpr auto NomeZarvoCom = "libZarvoCom.so";

// The call surface of the serial and TCP libraries. Payloads are byte arrays
// (one byte per character of the callers' texts). Buffers are grown to the
// stated length before a call, so a library never writes past them.
class BibliotecaZarvo
{
public:
    virtual ~BibliotecaZarvo() = default;
    virtual int InicializaCom(int porta, int velocidade) = 0;
    // Serial library only; the TCP library raises ErroBiblioteca.
    virtual int InicializaComModem(int porta, int velocidade) = 0;
    virtual void FinalizaCom() = 0;
    virtual int Envia_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo)
        = 0;
    virtual int Recebe_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo)
        = 0;
    virtual int Recebe_Dados_E_Nao_Responde(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo)
        = 0;
    // The serial library takes the response byte only (the terminal is that
    // of the last exchange); the TCP library takes both.
    virtual int Envia_Resposta(int terminal, int resposta) = 0;
    // Serial library only.
    virtual short Modem_Str(const QByteArray &texto) = 0;
    virtual short Le_Modem() = 0;
    // TCP library only.
    virtual int Conectado(int terminal) = 0;
    // TCP library only: the terminals that may identify themselves, as
    // IZarvo::DefinirTerminais; it holds for later openings too.
    virtual void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) = 0;
    // What went over the library's links since it was loaded; zeros from a
    // library that does not count (a site's own without Zarvo2K_Trafego or
    // ZarvoTcp_Trafego).
    virtual TrafegoZarvo Trafego() { return {}; }
    // Why the last InicializaCom failed, in the library's words; empty from
    // a library that does not say (a site's own without Zarvo2K_UltimoErro
    // or ZarvoTcp_UltimoErro).
    virtual QString UltimoErro() { return {}; }
};

// The serial library (libZarvo2K.so) or the TCP library (libZarvoTcp.so);
// nome may be a file name with a folder. Loading happens at the first call.
std::unique_ptr<BibliotecaZarvo> abrirZarvo2K(
    const QString &nome = QString::fromLatin1(NomeZarvo2K));
std::unique_ptr<BibliotecaZarvo> abrirZarvoTcp(
    const QString &nome = QString::fromLatin1(NomeZarvoTcp));

// The COM library's classes (libZarvoCom.so), created by class identifier.
// Raise ErroBiblioteca when the library, its factory or the class is missing.
std::unique_ptr<IZarvo> criarZarvoInterface(
    const QString &nome = QString::fromLatin1(NomeZarvoCom));
std::unique_ptr<IBlockingInterface> criarBlockingInterface(
    const QString &nome = QString::fromLatin1(NomeZarvoCom));

// The folder of the running program, where the libraries are looked for first.
QString pastaDoPrograma();

} // namespace zarvo
