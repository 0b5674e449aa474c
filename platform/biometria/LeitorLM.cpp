/*
 * Detects a Morpho reader from the text files of the USB device folders and runs the enrolment
 * tool as a child process. RealizarLeituraLM starts the tool, hands it the database settings on
 * standard input and then waits in a nested event loop, so events are still handled and Cancelar
 * can be called during the wait. m_processo points at that call's local QProcess and is null
 * outside a run; AppIsRunning and Cancelar work through it.
 */
#include "LeitorLM.h"

#include "LeitoresVirtuais.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>

namespace platform::biometria {

namespace {

constexpr int kEsperaFimMs = 3000;

// A file that can't be opened counts as no match. "MORPHO X" is cut to "morpho" and matches; a
// leading space would prevent it.
bool ehMorpho(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString texto = QString::fromUtf8(f.read(64));
    return texto.left(6).toLower() == QLatin1String("morpho");
}

bool temQuebraDeLinha(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

LeitorLM::LeitorLM(DadosBancoLM banco, std::function<QString()> idioma, QString pastaPrograma,
    QString raizUsb, QObject *parent)
    : QObject(parent)
    , m_banco(std::move(banco))
    , m_idioma(std::move(idioma))
    , m_pasta(std::move(pastaPrograma))
    , m_raizUsb(std::move(raizUsb))
{ }

LeitorLM::~LeitorLM()
{
    Cancelar();
}

bool LeitorLM::ExisteLeitorMorpho() const
{
    if (leitor_virtual::LeitoresPresentes().lm)
        return true;
    const QDir raiz(m_raizUsb);
    const QStringList dispositivos = raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &d : dispositivos) {
        if (ehMorpho(raiz.filePath(d + QStringLiteral("/product")))
            || ehMorpho(raiz.filePath(d + QStringLiteral("/manufacturer"))))
            return true;
    }
    return false;
}

QStringList LeitorLM::Argumentos(const QString &cartao, const QList<int> &terminais) const
{
    // An unset m_idioma still yields an empty argument, so the card stays third. Card "12" with
    // terminals 3 and 5 ends the list with "12", "3", "5".
    QStringList args { QStringLiteral("1"), m_idioma ? m_idioma() : QString(), cartao };
    for (int t : terminais)
        args << QString::number(t);
    return args;
}

std::optional<LeitorLM::Falha> LeitorLM::RealizarLeituraLM(
    const QString &cartao, const QList<int> &terminais)
{
    // The settings travel one per line, so a break inside one would shift those after it.
    if (temQuebraDeLinha(m_banco.caminho) || temQuebraDeLinha(m_banco.usuario)
        || temQuebraDeLinha(m_banco.senha))
        return Falha { -1, tr("A database setting holds a line break.") };
    QProcess processo;
    processo.setProgram(QDir(m_pasta).filePath(QString::fromLatin1(NomeFerramenta)));
    processo.setArguments(Argumentos(cartao, terminais));
    processo.setProcessChannelMode(QProcess::ForwardedChannels);
    m_processo = &processo;
    // Cleared before the start, so that a Cancelar called from a slot of Iniciado is still seen
    // below.
    m_cancelado = false;
    processo.start();
    if (!processo.waitForStarted()) {
        m_processo = nullptr;
        return Falha { static_cast<int>(processo.error()), processo.errorString() };
    }
    Q_EMIT Iniciado(processo.processId());
    const QByteArray entrada = (m_banco.caminho + QLatin1Char('\n') + m_banco.usuario
        + QLatin1Char('\n') + m_banco.senha + QLatin1Char('\n'))
                                   .toUtf8();
    processo.write(entrada);
    processo.closeWriteChannel();
    // If the tool has already ended, finished was emitted before the connect, and the loop would
    // never quit.
    if (processo.state() != QProcess::NotRunning && !m_cancelado) {
        QEventLoop laco;
        connect(&processo, &QProcess::finished, &laco, &QEventLoop::quit);
        // Cancelar quits the loop by ending the tool.
        laco.exec();
    }
    m_processo = nullptr;
    return std::nullopt;
}

bool LeitorLM::AppIsRunning() const
{
    return m_processo && m_processo->state() != QProcess::NotRunning;
}

void LeitorLM::Cancelar()
{
    m_cancelado = true;
    if (!AppIsRunning())
        return;
    m_processo->terminate();
    // Blocks the caller for at most about 3 s after terminate and another 3 s after kill.
    if (!m_processo->waitForFinished(kEsperaFimMs)) {
        m_processo->kill();
        m_processo->waitForFinished(kEsperaFimMs);
    }
}

} // namespace platform::biometria
