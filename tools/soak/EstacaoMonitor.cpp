#include "EstacaoMonitor.h"

#include <shared/RastrosGuardados.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace {

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

bool esperarCondicao(const std::function<bool()> &condicao, int limiteMs)
{
    const QDeadlineTimer limite(limiteMs);
    while (!condicao()) {
        if (limite.hasExpired())
            return false;
        QThread::msleep(25);
        // A program that ended is only known as such once its end is read.
        QCoreApplication::processEvents();
    }
    return true;
}

EstacaoMonitor::EstacaoMonitor(Opcoes opcoes)
    : m_opcoes(std::move(opcoes))
{
    m_processo.setProcessChannelMode(QProcess::MergedChannels);
}

EstacaoMonitor::~EstacaoMonitor()
{
    if (rodando() && !parar())
        matar();
}

bool EstacaoMonitor::instalar(QString *erro)
{
    const QDir pasta(m_opcoes.pasta);
    if (!pasta.mkpath(QStringLiteral("config"))) {
        *erro = QStringLiteral("cannot make ") + m_opcoes.pasta;
        return false;
    }
    const QString registro = pasta.filePath(QStringLiteral("registry.ini"));
    QFile::remove(registro);
    if (!QFile::copy(m_opcoes.registroSite, registro)) {
        *erro = QStringLiteral("cannot copy the site's settings from ") + m_opcoes.registroSite;
        return false;
    }
    QFile ini(pasta.filePath(QStringLiteral("PORTARIS.INI")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *erro = ini.errorString();
        return false;
    }
    // Every start's trace is kept for the ledger, however long the run.
    ini.write(QStringLiteral("[%1]\n%2=1000000\n%3=1048576\n")
                  .arg(QLatin1String(RastrosGuardados::kSecao),
                      QLatin1String(RastrosGuardados::kChaveArquivos),
                      QLatin1String(RastrosGuardados::kChaveMegabytes))
                  .toLatin1());
    ini.write("[NaoCarregar]\n");
    for (int n : m_opcoes.outrosTerminais)
        ini.write(QStringLiteral("ZARVO%1=1\n").arg(n).toLatin1());
    ini.close();

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PORTARIS_HOME"), m_opcoes.pasta);
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta.filePath(QStringLiteral("config")));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.insert(QStringLiteral("PORTARIS_DEBUG"), QStringLiteral("1"));
    ambiente.insert(QStringLiteral("PORTARIS_ZARVO_TCP_ADDRESS"), m_opcoes.enderecoEscuta);
    for (const QString &variavel : m_opcoes.ambiente)
        ambiente.insert(
            variavel.section(QLatin1Char('='), 0, 0), variavel.section(QLatin1Char('='), 1));
    m_processo.setProcessEnvironment(ambiente);
    m_processo.setStandardOutputFile(arquivoSaida(), QIODevice::Append);
    m_instalado = true;
    return true;
}

bool EstacaoMonitor::iniciar(QString *erro, int limiteMs)
{
    QString motivo;
    if (erro == nullptr)
        erro = &motivo;
    if (!comecar(erro))
        return false;
    if (esperarCondicao([&] { return aberta() || !rodando(); }, limiteMs) && aberta())
        return true;
    *erro = QStringLiteral("the monitor did not open its main window:\n")
        + QString::fromUtf8(saida().mid(m_inicioSaida));
    return false;
}

bool EstacaoMonitor::comecar(QString *erro)
{
    QString motivo;
    if (erro == nullptr)
        erro = &motivo;
    if (!m_instalado && !instalar(erro))
        return false;
    m_inicioSaida = QFileInfo(arquivoSaida()).size();
    // The monitor keeps the last start's trace apart as it starts; here that
    // is done, by the monitor's own rule and limits (its PORTARIS.INI),
    // before the program runs, so that the trace read from now on is always
    // this start's. The limits keep each start's: a fault is often read two
    // kills later.
    if (!RastrosGuardados::Guardar(m_opcoes.pasta, erro))
        return false;
    m_posicaoRastro = 0;
    m_processo.start(m_opcoes.programa, {});
    if (!m_processo.waitForStarted()) {
        *erro = m_processo.errorString();
        return false;
    }
    return true;
}

bool EstacaoMonitor::aberta() const
{
    // Only this start's output is read: the log of a long run grows large.
    QFile f(arquivoSaida());
    if (!f.open(QIODevice::ReadOnly) || !f.seek(m_inicioSaida))
        return false;
    return f.readAll().contains("main window open");
}

void EstacaoMonitor::matar()
{
    if (!rodando())
        return;
    ::kill(static_cast<pid_t>(m_processo.processId()), SIGKILL);
    m_processo.waitForFinished(-1);
}

bool EstacaoMonitor::parar(int limiteMs)
{
    if (!rodando())
        return true;
    ::kill(static_cast<pid_t>(m_processo.processId()), SIGTERM);
    if (!m_processo.waitForFinished(limiteMs))
        return false;
    return m_processo.exitStatus() == QProcess::NormalExit && m_processo.exitCode() == 0;
}

QString EstacaoMonitor::arquivoSaida() const
{
    return m_opcoes.arquivoSaida.isEmpty()
        ? QDir(m_opcoes.pasta).filePath(QStringLiteral("saida.log"))
        : m_opcoes.arquivoSaida;
}

QByteArray EstacaoMonitor::saida() const
{
    return lerArquivo(arquivoSaida());
}

QByteArray EstacaoMonitor::rastro() const
{
    return lerArquivo(QDir(m_opcoes.pasta).filePath(QStringLiteral("Debug.txt")));
}

QByteArray EstacaoMonitor::diario() const
{
    const QDir pasta(m_opcoes.pasta);
    QByteArray r;
    for (const QString &nome :
        pasta.entryList({ QStringLiteral("RegistrosPendentes-*") }, QDir::Files, QDir::Name))
        r += lerArquivo(pasta.filePath(nome));
    return r;
}

bool EstacaoMonitor::configurados(const QList<int> &terminais) const
{
    const QByteArray linhas = rastro();
    for (int n : terminais)
        if (!linhas.contains(
                QStringLiteral("(EnviaConfiguracaoOnLine) (Zarvo: %1)").arg(n).toUtf8()))
            return false;
    return true;
}

QList<int> EstacaoMonitor::novosConfigurados()
{
    QFile f(QDir(m_opcoes.pasta).filePath(QStringLiteral("Debug.txt")));
    if (!f.open(QIODevice::ReadOnly) || !f.seek(m_posicaoRastro))
        return {};
    const QByteArray novo = f.readAll();
    // A line still being written is read whole at the next call.
    const qsizetype fim = novo.lastIndexOf('\n') + 1;
    m_posicaoRastro += fim;
    static const QByteArray marca = QByteArrayLiteral("(EnviaConfiguracaoOnLine) (Zarvo: ");
    QList<int> r;
    for (qsizetype i = novo.indexOf(marca); i >= 0 && i < fim; i = novo.indexOf(marca, i + 1)) {
        const qsizetype inicio = i + marca.size();
        r << novo.mid(inicio, novo.indexOf(')', inicio) - inicio).toInt();
    }
    return r;
}

qint64 EstacaoMonitor::memoriaResidenteKb() const
{
    if (!rodando())
        return -1;
    const QByteArray estado
        = lerArquivo(QStringLiteral("/proc/%1/status").arg(m_processo.processId()));
    for (const QByteArray &linha : estado.split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int EstacaoMonitor::arquivosAbertos() const
{
    if (!rodando())
        return -1;
    const QString processo = QStringLiteral("/proc/%1").arg(m_processo.processId());
    const int abertos = int(QDir(processo + QStringLiteral("/fd"))
                                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                                .size());
    // Qt's painter fills large areas on a pool of threads of its own that
    // grows with the cores busy at the moment, up to one a core, and each of
    // them holds one event descriptor: on a loaded machine the offscreen
    // windows' repaints alone made station B look as if it leaked a few.
    // Those are bounded by the machine, not by the run, so they are left out.
    int doPintor = 0;
    const QStringList tarefas
        = QDir(processo + QStringLiteral("/task")).entryList(QDir::NoDotAndDotDot | QDir::Dirs);
    for (const QString &t : tarefas)
        if (lerArquivo(processo + QStringLiteral("/task/") + t + QStringLiteral("/comm")).trimmed()
            == "Thread (pooled)")
            ++doPintor;
    return abertos - doPintor;
}
