/*
 * Loads the terminal libraries at run time and turns calls on C++ objects into calls of their C
 * functions. A BibliotecaDinamica holds only a name and a serial flag; its methods look up the
 * symbol through the handle that carregar opens or reuses. Creating one therefore succeeds even
 * when the library is absent, and the first call throws. The classes of the COM library are
 * reached the same way through a factory function, and the object it returns is then called
 * directly.
 */
#include "ZarvoBibliotecas.h"

#include "ZarvoTcp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <dlfcn.h>

namespace zarvo {

namespace {

using FnInicializa = int (*)(int, int);
using FnFinaliza = void (*)();
using FnDados = int (*)(int, char *, int, int, int);
using FnRespostaSerial = int (*)(int);
using FnRespostaTcp = int (*)(int, int);
using FnModemStr = short (*)(const char *);
using FnLeModem = short (*)();
using FnConectado = int (*)(int);
using FnDefinirTerminais = int (*)(const ZarvoTcpTerminal *, int);
using FnCriarObjeto = void *(*)(const char *);
using FnTrafego = void (*)(unsigned long long *);

// Libraries stay loaded while the program runs: objects and functions taken
// from them may be in use anywhere.
void *carregar(const QString &nome)
{
    // Handles are kept under the name exactly as given. A failed load is not entered, so a later
    // call tries again.
    static QHash<QString, void *> abertas;
    if (void *handle = abertas.value(nome))
        return handle;
    void *handle = nullptr;
    QString erro;
    if (nome.contains(QLatin1Char('/'))) {
        // RTLD_LOCAL keeps the symbols of the libraries apart, as the serial and TCP ones share
        // names such as InicializaCom. RTLD_NOW makes an unresolved symbol fail here instead of
        // during a later call.
        handle = dlopen(QFile::encodeName(nome).constData(), RTLD_NOW | RTLD_LOCAL);
    } else {
        const QString aoLado = QDir(pastaDoPrograma()).filePath(nome);
        if (QFileInfo::exists(aoLado))
            handle = dlopen(QFile::encodeName(aoLado).constData(), RTLD_NOW | RTLD_LOCAL);
        // Reached when no file lies beside the program, and also when that file would not load;
        // the reason reported below is then that of this second attempt.
        if (!handle)
            handle = dlopen(QFile::encodeName(nome).constData(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!handle) {
        const char *motivo = dlerror();
        throw ErroBiblioteca("cannot load the terminal library " + nome.toStdString() + ": "
            + (motivo ? motivo : "unknown reason"));
    }
    abertas.insert(nome, handle);
    return handle;
}

// Nothing checks the cast, so Fn has to match the exported function's real parameters. The symbol
// is looked up again on each call.
template<typename Fn> Fn funcao(const QString &nome, const char *simbolo)
{
    void *handle = carregar(nome);
    dlerror();
    void *f = dlsym(handle, simbolo);
    if (!f)
        throw ErroBiblioteca("the terminal library " + nome.toStdString() + " lacks " + simbolo);
    return reinterpret_cast<Fn>(f);
}

// Grows a buffer to the stated length (never shrinks it), so the library
// may write that many bytes.
char *preparar(QByteArray &buffer, int tamanho)
{
    if (tamanho > 0 && buffer.size() < tamanho)
        buffer.append(QByteArray(tamanho - buffer.size(), '\0'));
    // data() on a non-const QByteArray detaches it, so what the library writes does not reach
    // other copies that shared the bytes.
    return buffer.data();
}

class BibliotecaDinamica final : public BibliotecaZarvo
{
public:
    BibliotecaDinamica(QString nome, bool serial)
        : m_nome(std::move(nome))
        , m_serial(serial)
    { }

    int InicializaCom(int porta, int velocidade) override
    {
        return funcao<FnInicializa>(m_nome, "InicializaCom")(porta, velocidade);
    }
    int InicializaComModem(int porta, int velocidade) override
    {
        return funcao<FnInicializa>(m_nome, "InicializaComModem")(porta, velocidade);
    }
    void FinalizaCom() override { funcao<FnFinaliza>(m_nome, "FinalizaCom")(); }
    int Envia_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override
    {
        return dados("Envia_Dados", terminal, buffer, comando, tamanho, protocolo);
    }
    int Recebe_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override
    {
        return dados("Recebe_Dados", terminal, buffer, comando, tamanho, protocolo);
    }
    int Recebe_Dados_E_Nao_Responde(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override
    {
        return dados("Recebe_Dados_E_Nao_Responde", terminal, buffer, comando, tamanho, protocolo);
    }
    int Envia_Resposta(int terminal, int resposta) override
    {
        // The two libraries export this name with different parameters; called in the TCP shape,
        // the serial one would take the terminal for the response.
        if (m_serial)
            return funcao<FnRespostaSerial>(m_nome, "Envia_Resposta")(resposta);
        return funcao<FnRespostaTcp>(m_nome, "Envia_Resposta")(terminal, resposta);
    }
    short Modem_Str(const QByteArray &texto) override
    {
        return funcao<FnModemStr>(m_nome, "Modem_Str")(texto.constData());
    }
    short Le_Modem() override { return funcao<FnLeModem>(m_nome, "Le_Modem")(); }
    int Conectado(int terminal) override
    {
        return funcao<FnConectado>(m_nome, "Conectado")(terminal);
    }
    void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) override
    {
        const auto f = funcao<FnDefinirTerminais>(m_nome, "ZarvoTcp_DefinirTerminais");
        // The entries borrow the address texts from terminais and hold only during this call. The
        // loop variable is a reference for that reason: the texts of a copy would be gone after
        // each round.
        std::vector<ZarvoTcpTerminal> lista;
        lista.reserve(terminais.size());
        for (const TerminalAdmitido &t : terminais)
            lista.push_back({ t.numero, t.endereco.c_str(), t.verificarEndereco ? 1 : 0 });
        if (f(lista.data(), static_cast<int>(lista.size())) == 0)
            throw ErroBiblioteca(
                m_nome.toStdString() + " refused the list of terminals it may admit");
    }

    QString UltimoErro() override
    {
        dlerror();
        using FnErro = const char *(*)();
        // Looked up without funcao, because a missing function is no error here and gives an empty
        // text. A library that cannot be loaded still throws.
        const auto f = reinterpret_cast<FnErro>(
            dlsym(carregar(m_nome), m_serial ? "Zarvo2K_UltimoErro" : "ZarvoTcp_UltimoErro"));
        const char *texto = f ? f() : nullptr;
        return texto ? QString::fromLocal8Bit(texto) : QString();
    }

    TrafegoZarvo Trafego() override
    {
        dlerror();
        const auto f = reinterpret_cast<FnTrafego>(
            dlsym(carregar(m_nome), m_serial ? "Zarvo2K_Trafego" : "ZarvoTcp_Trafego"));
        if (f == nullptr)
            return {};
        unsigned long long c[4] = {};
        f(c);
        return { c[0], c[1], c[2], c[3] };
    }

private:
    int dados(const char *simbolo, int terminal, QByteArray &buffer, int comando, int tamanho,
        int protocolo)
    {
        // The function is bound before the length is tested, so a missing one throws even for a
        // negative length, which otherwise returns 0 without a call.
        const auto f = funcao<FnDados>(m_nome, simbolo);
        if (tamanho < 0)
            return 0;
        return f(terminal, preparar(buffer, tamanho), comando, tamanho, protocolo);
    }

    QString m_nome;
    bool m_serial;
};

template<typename Interface>
std::unique_ptr<Interface> criar(const QString &nome, const char *classe)
{
    void *objeto = funcao<FnCriarObjeto>(nome, "ZarvoCom_CriarObjeto")(classe);
    if (!objeto)
        throw ErroBiblioteca(
            "the terminal library " + nome.toStdString() + " has no class " + classe);
    // The cast is right only if the factory's pointer was made from an Interface pointer. The
    // caller owns the object from here, and its code stays in memory because libraries are never
    // unloaded.
    return std::unique_ptr<Interface>(static_cast<Interface *>(objeto));
}

} // namespace

QString pastaDoPrograma()
{
    // The link leads to the running executable, so the folder does not depend on the working
    // directory.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

std::unique_ptr<BibliotecaZarvo> abrirZarvo2K(const QString &nome)
{
    return std::make_unique<BibliotecaDinamica>(nome, true);
}

std::unique_ptr<BibliotecaZarvo> abrirZarvoTcp(const QString &nome)
{
    return std::make_unique<BibliotecaDinamica>(nome, false);
}

std::unique_ptr<IZarvo> criarZarvoInterface(const QString &nome)
{
    return criar<IZarvo>(nome, ZARVO_CLSID_ZARVOINTERFACE);
}

std::unique_ptr<IBlockingInterface> criarBlockingInterface(const QString &nome)
{
    return criar<IBlockingInterface>(nome, ZARVO_CLSID_BLOCKINGINTERFACE);
}

} // namespace zarvo
