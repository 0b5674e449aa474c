#include "CRegistroComponente.h"

#include "ComponentAbi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QtEndian>

#include <cstring>

Q_LOGGING_CATEGORY(lcRegistroComponente, "portaris.atualizador.registro")

namespace {

QString &programaDefinido()
{
    static QString programa;
    return programa;
}

template<class T> bool lerCampo(const uchar *base, qint64 tamanho, qint64 pos, T &valor)
{
    if (pos < 0 || pos + qint64(sizeof(T)) > tamanho)
        return false;
    valor = qFromLittleEndian<T>(base + pos);
    return true;
}

// Searches a 64-bit little-endian ELF file's dynamic symbols for a defined
// symbol of that name. Every offset is checked against the file's size.
bool exportaSimbolo(const uchar *e, qint64 n, const char *simbolo)
{
    if (n < 64 || std::memcmp(e, "\x7F" "ELF", 4) != 0 || e[4] != 2 || e[5] != 1)
        return false;
    quint64 shoff = 0;
    quint16 shentsize = 0, shnum = 0;
    if (!lerCampo(e, n, 0x28, shoff) || !lerCampo(e, n, 0x3A, shentsize)
        || !lerCampo(e, n, 0x3C, shnum) || shentsize < 64)
        return false;
    const qint64 nomeTamanho = qint64(std::strlen(simbolo));
    for (quint16 i = 0; i < shnum; ++i) {
        const qint64 sh = qint64(shoff) + qint64(i) * shentsize;
        quint32 tipo = 0, link = 0;
        quint64 offset = 0, tamanho = 0;
        if (!lerCampo(e, n, sh + 4, tipo) || !lerCampo(e, n, sh + 0x18, offset)
            || !lerCampo(e, n, sh + 0x20, tamanho) || !lerCampo(e, n, sh + 0x28, link))
            return false;
        constexpr quint32 kDynsym = 11;
        if (tipo != kDynsym)
            continue;
        const qint64 shs = qint64(shoff) + qint64(link) * shentsize;
        quint64 strOffset = 0, strTamanho = 0;
        if (link >= shnum || !lerCampo(e, n, shs + 0x18, strOffset)
            || !lerCampo(e, n, shs + 0x20, strTamanho) || qint64(strOffset + strTamanho) > n)
            return false;
        for (quint64 s = 0; s + 24 <= tamanho; s += 24) {
            quint32 nome = 0;
            quint16 secao = 0;
            if (!lerCampo(e, n, qint64(offset + s), nome)
                || !lerCampo(e, n, qint64(offset + s + 6), secao))
                return false;
            if (secao == 0 || qint64(nome) + nomeTamanho >= qint64(strTamanho))
                continue;
            const char *texto = reinterpret_cast<const char *>(e + strOffset + nome);
            if (std::memcmp(texto, simbolo, size_t(nomeTamanho) + 1) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

QString CRegistroComponente::Programa()
{
    if (!programaDefinido().isEmpty())
        return programaDefinido();
    const QString executavel = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QDir(QFileInfo(executavel).absolutePath()).filePath(QString::fromLatin1(NomePrograma));
}

void CRegistroComponente::DefinirPrograma(const QString &programa)
{
    programaDefinido() = programa;
}

bool CRegistroComponente::OfereceRegistro(const QString &biblioteca)
{
    QFile arquivo(biblioteca);
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    const qint64 tamanho = arquivo.size();
    const uchar *mapa = arquivo.map(0, tamanho);
    if (!mapa)
        return false;
    const bool oferece = exportaSimbolo(mapa, tamanho, PORTARIS_REGISTER_SERVER_SYMBOL);
    arquivo.unmap(const_cast<uchar *>(mapa));
    return oferece;
}

CRegistroComponente::Resultado CRegistroComponente::Registrar(const QString &biblioteca)
{
    if (!OfereceRegistro(biblioteca)) {
        qCDebug(lcRegistroComponente).noquote() << biblioteca << "offers no registration";
        return Resultado::SemRegistro;
    }
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(Programa(), { QFileInfo(biblioteca).absoluteFilePath() });
    if (!processo.waitForStarted()) {
        qCWarning(lcRegistroComponente).noquote()
            << "cannot start" << Programa() << "to register" << biblioteca << ":"
            << processo.errorString();
        return Resultado::NaoIniciado;
    }
    if (!processo.waitForFinished(TempoLimiteMs)) {
        processo.kill();
        processo.waitForFinished();
        qCWarning(lcRegistroComponente).noquote()
            << "the registration of" << biblioteca << "did not end within"
            << TempoLimiteMs / 1000 << "s; it was stopped";
        return Resultado::NaoIniciado;
    }
    const QString saida = QString::fromLocal8Bit(processo.readAll()).trimmed();
    const bool ok
        = processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
    if (ok)
        qCInfo(lcRegistroComponente).noquote() << "registered" << biblioteca << "(exit status 0)";
    else
        qCWarning(lcRegistroComponente).noquote()
            << "the registration of" << biblioteca << "failed, exit status"
            << processo.exitCode() << ":" << saida;
    return ok ? Resultado::Registrado : Resultado::Recusado;
}
