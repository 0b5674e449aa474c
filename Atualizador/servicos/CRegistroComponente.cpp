#include "CRegistroComponente.h"

#include "ComponentAbi.h"
#include "LeitorElf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcRegistroComponente, "portaris.atualizador.registro", QtInfoMsg)

namespace {

QString &programaDefinido()
{
    static QString programa;
    return programa;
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
    const bool oferece = LeitorElf::ExportaSimbolo(mapa, tamanho, PORTARIS_REGISTER_SERVER_SYMBOL);
    arquivo.unmap(const_cast<uchar *>(mapa));
    return oferece;
}

bool CRegistroComponente::OfereceRegistro(const QByteArray &conteudo)
{
    return LeitorElf::ExportaSimbolo(reinterpret_cast<const uchar *>(conteudo.constData()),
        conteudo.size(), PORTARIS_REGISTER_SERVER_SYMBOL);
}

CRegistroComponente::Resultado CRegistroComponente::Registrar(const QString &biblioteca)
{
    return registrarSeOferece(biblioteca, OfereceRegistro(biblioteca));
}

CRegistroComponente::Resultado CRegistroComponente::Registrar(
    const QString &biblioteca, const QByteArray &conteudo)
{
    return registrarSeOferece(biblioteca, OfereceRegistro(conteudo));
}

CRegistroComponente::Resultado CRegistroComponente::registrarSeOferece(
    const QString &biblioteca, bool oferece)
{
    if (!oferece) {
        qCDebug(lcRegistroComponente).noquote() << biblioteca << "offers no registration";
        return Resultado::SemRegistro;
    }
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(Programa(), { QFileInfo(biblioteca).absoluteFilePath() });
    if (!processo.waitForStarted()) {
        qCWarning(lcRegistroComponente).noquote() << "cannot start" << Programa() << "to register"
                                                  << biblioteca << ":" << processo.errorString();
        return Resultado::NaoIniciado;
    }
    if (!processo.waitForFinished(TempoLimiteMs)) {
        processo.kill();
        processo.waitForFinished();
        qCWarning(lcRegistroComponente).noquote()
            << "the registration of" << biblioteca << "did not end within" << TempoLimiteMs / 1000
            << "s; it was stopped";
        return Resultado::NaoIniciado;
    }
    const QString saida = QString::fromLocal8Bit(processo.readAll()).trimmed();
    const bool ok = processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
    if (ok)
        qCInfo(lcRegistroComponente).noquote() << "registered" << biblioteca << "(exit status 0)";
    else
        qCWarning(lcRegistroComponente).noquote()
            << "the registration of" << biblioteca << "failed, exit status" << processo.exitCode()
            << ":" << saida;
    return ok ? Resultado::Registrado : Resultado::Recusado;
}
