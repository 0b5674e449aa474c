#include "CDadosResource.h"

#include "CErro.h"

#include <EscritaInteira.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QResource>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

const QString kLocalLer = QStringLiteral("CDadosResource::LerDadosResource");
const QString kLocalGerar = QStringLiteral("CDadosResource::GerarArquivo");

void registrarFalhaGerar(qint32 numero, const QString &texto)
{
    ErroAtualizacao().SetarErro2(numero, CErro::Descrever(texto, kLocalGerar));
}

qint32 numeroDoErro(int erro)
{
    return erro == EACCES || erro == EPERM || erro == EROFS ? CDadosResource::ErroAcesso : erro;
}

// The payload's bytes reach the disk before the rename makes them the file.
bool sincronizar(const QString &caminho)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Whether the file holds exactly these bytes. Read piece by piece into one
// small buffer, and left at the first difference: most files compared are
// current, and a whole copy of each would cost more than the comparison.
bool mesmosBytes(const QString &caminho, const QByteArray &dados)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || arquivo.size() != dados.size())
        return false;
    constexpr qint64 kPedaco = 64 * 1024;
    std::array<char, kPedaco> pedaco;
    for (qint64 feito = 0; feito < dados.size();) {
        const qint64 n = std::min(kPedaco, dados.size() - feito);
        if (arquivo.read(pedaco.data(), n) != n
            || std::memcmp(pedaco.data(), dados.constData() + feito, size_t(n)) != 0)
            return false;
        feito += n;
    }
    // A file that grew since its size was read is not the payload.
    char mais;
    return arquivo.read(&mais, 1) == 0;
}

// The payloads of the runs in progress, by their name in lower case, and the
// names the updater carries.
struct CargasGuardadas
{
    std::mutex trava;
    int execucoes = 0;
    QHash<QString, QByteArray> porNome;
    QStringList nomes;
};

CargasGuardadas &cargasGuardadas()
{
    static CargasGuardadas cargas;
    return cargas;
}

} // namespace

CDadosResource::CargasDaExecucao::CargasDaExecucao()
{
    CargasGuardadas &c = cargasGuardadas();
    std::lock_guard trava(c.trava);
    ++c.execucoes;
}

CDadosResource::CargasDaExecucao::~CargasDaExecucao()
{
    CargasGuardadas &c = cargasGuardadas();
    std::lock_guard trava(c.trava);
    if (--c.execucoes == 0) {
        c.porNome.clear();
        c.nomes.clear();
    }
}

QString CDadosResource::CaminhoRecurso(const QString &tipo)
{
    if (tipo.isEmpty())
        return {};
    const QDir pasta(QString::fromLatin1(PrefixoCarga));
    QStringList nomes;
    {
        CargasGuardadas &cargas = cargasGuardadas();
        std::lock_guard trava(cargas.trava);
        if (cargas.execucoes > 0 && cargas.nomes.isEmpty())
            cargas.nomes = pasta.entryList(QDir::Files);
        nomes = cargas.nomes;
    }
    if (nomes.isEmpty())
        nomes = pasta.entryList(QDir::Files);
    for (const QString &nome : nomes) {
        if (nome.compare(tipo, Qt::CaseInsensitive) == 0)
            return pasta.filePath(nome);
    }
    return {};
}

bool CDadosResource::LerDadosResource(qint16 IDResource, const QString &Tipo)
{
    Q_UNUSED(IDResource)
    CargasGuardadas &cargas = cargasGuardadas();
    const QString chave = Tipo.toLower();
    {
        std::lock_guard trava(cargas.trava);
        if (const auto guardada = cargas.porNome.constFind(chave);
            guardada != cargas.porNome.cend()) {
            m_dados = *guardada;
            m_carregado = true;
            return true;
        }
    }
    const QString caminho = CaminhoRecurso(Tipo);
    const QResource recurso(caminho);
    if (caminho.isEmpty() || !recurso.isValid()) {
        m_carregado = false;
        ErroAtualizacao().SetarErro2(ErroRecursoInexistente,
            CErro::Descrever(QStringLiteral("The updater carries no file ") + Tipo, kLocalLer));
        return false;
    }
    // A payload carried as it is stays where the program holds it (the
    // payloads are linked into the program and live as long as it does); the
    // others are unpacked.
    const bool comprimida = recurso.compressionAlgorithm() != QResource::NoCompression;
    if (!comprimida)
        m_dados = QByteArray::fromRawData(
            reinterpret_cast<const char *>(recurso.data()), recurso.size());
    else
        m_dados = recurso.uncompressedData();
    if (m_dados.size() < 2) {
        m_carregado = false;
        // Whoever reads the log must know which file to replace, and why.
        const QString motivo = comprimida && m_dados.isEmpty()
            ? QStringLiteral("its %1 packed bytes do not unpack").arg(recurso.size())
            : QStringLiteral("it holds %1 byte(s), less than any file").arg(m_dados.size());
        ErroAtualizacao().SetarErro2(ErroCargaDanificada,
            CErro::Descrever(
                QStringLiteral("The updater's copy of %1 is damaged: %2").arg(Tipo, motivo),
                kLocalLer));
        return false;
    }
    m_carregado = true;
    std::lock_guard trava(cargas.trava);
    if (cargas.execucoes > 0)
        cargas.porNome.insert(chave, m_dados);
    return true;
}

bool CDadosResource::ProgramaEmExecucao(const QString &caminho)
{
    const QString alvo = QFileInfo(caminho).canonicalFilePath();
    if (alvo.isEmpty())
        return false;
    const QStringList processos = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : processos) {
        bool numero = false;
        pid.toLongLong(&numero);
        if (!numero)
            continue;
        const QString exe
            = QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"));
        if (exe == alvo)
            return true;
    }
    return false;
}

bool CDadosResource::GerarArquivo(const QString &NomeCaminhoArquivo)
{
    if (!m_carregado) {
        registrarFalhaGerar(CErro::ErroInterno,
            QStringLiteral("No payload was loaded to write to ") + NomeCaminhoArquivo);
        return false;
    }
    m_carregado = false;
    const QFileInfo destino(NomeCaminhoArquivo);
    // A file that already holds these very bytes is left as it is: an update
    // of a current site rewrites nothing, and waits for no disk.
    if (destino.isFile() && destino.size() == m_dados.size()
        && mesmosBytes(NomeCaminhoArquivo, m_dados))
        return true;
    if (destino.exists() && ProgramaEmExecucao(NomeCaminhoArquivo)) {
        registrarFalhaGerar(ErroArquivoEmUso,
            QStringLiteral("The file is a program that is running: ") + NomeCaminhoArquivo);
        return false;
    }
    // A program keeps its permissions; a new one may run when the payload is
    // a program.
    QFileDevice::Permissions permissoes = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (destino.exists())
        permissoes = QFile::permissions(NomeCaminhoArquivo) | QFileDevice::WriteOwner;
    else if (m_dados.startsWith("\x7F"
                                "ELF"))
        permissoes |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

    // A read-only target is made writable first: the replacement refuses to
    // take the place of a file its user may not write, and an installation
    // whose files were made read-only is still updated without root.
    if (destino.exists() && !destino.isWritable()) {
        errno = 0;
        if (!QFile::setPermissions(NomeCaminhoArquivo, permissoes)) {
            const int erro = errno;
            registrarFalhaGerar(ErroAcesso,
                (erro ? QString::fromLocal8Bit(std::strerror(erro))
                      : QStringLiteral("Permission denied"))
                    + QStringLiteral(": ") + NomeCaminhoArquivo);
            return false;
        }
    }

    // The temporary file is flushed to disk before it is renamed over the
    // target, so the target is never left half written.
    if (const auto falhou
        = platform::EscritaInteira::gravarArquivo(NomeCaminhoArquivo, m_dados, permissoes)) {
        using Passo = platform::EscritaInteira::FalhaArquivo::Passo;
        int erro = falhou->erro;
        // A folder closed to this user is said as such, whatever step found it.
        if ((falhou->passo == Passo::Abrir || falhou->passo == Passo::Permissoes)
            && !QFileInfo(destino.absolutePath()).isWritable())
            erro = EACCES;
        registrarFalhaGerar(erro ? numeroDoErro(erro) : EIO, falhou->motivo);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    sincronizar(destino.absolutePath());
    return true;
}
