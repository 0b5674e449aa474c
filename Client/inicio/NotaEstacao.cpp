#include "NotaEstacao.h"

#include "Conexao.h"
#include "FileLock.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

using platform::FileLock;
using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Motor;

namespace {

constexpr auto kSufixoNota = ".estacao";
constexpr auto kSufixoTrava = ".trava";
// The station's operators share the program folder.
constexpr QFileDevice::Permissions kPermissoes = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
constexpr QFileDevice::Permissions kPermissoesPasta
    = kPermissoes | QFileDevice::ExeOwner | QFileDevice::ExeGroup;
// The login time, to the second, as the row holds it.
const QString kFormatoHora = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString trava(const QString &nota)
{
    return nota.left(nota.size() - qsizetype(qstrlen(kSufixoNota))) + QLatin1String(kSufixoTrava);
}

} // namespace

QString NotaEstacao::Pasta()
{
    return platform::ProgramFolder::filePath(QStringLiteral("estacoes"));
}

QString NotaEstacao::IdentidadeBanco(const Conexao &conexao)
{
    if (conexao.motor() == Motor::SQLite) {
        const QFileInfo arquivo(conexao.banco().databaseName());
        const QString real = arquivo.canonicalFilePath();
        return QStringLiteral("sqlite:") + (real.isEmpty() ? arquivo.absoluteFilePath() : real);
    }
    const auto &p = conexao.parametros();
    return QStringLiteral("postgresql:%1/%2").arg(p.local, p.banco);
}

std::unique_ptr<NotaEstacao> NotaEstacao::Anotar(
    const QString &pasta, const QString &banco, const MaquinaConectada &estacao, QString &erro)
{
    // The program folder is the installation's: a machine without one (a
    // test, a tool) keeps no notes rather than making it.
    const QFileInfo pai(QFileInfo(pasta).absolutePath());
    if (!pai.isDir()) {
        erro = QStringLiteral("no program folder %1").arg(pai.filePath());
        return nullptr;
    }
    if (const auto feito = platform::ensureFolder(pasta, kPermissoesPasta); !feito) {
        erro = feito.message;
        return nullptr;
    }
    const QString nome = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString arquivo = QDir(pasta).filePath(nome + QLatin1String(kSufixoNota));
    // Locked before it is written: the next start never takes a note being
    // written for a gone one.
    auto travaNota = std::make_unique<FileLock>(trava(arquivo), kPermissoes);
    if (const auto feito = travaNota->acquire(0); !feito) {
        erro = feito.message;
        return nullptr;
    }
    QByteArray texto;
    texto += "banco=" + banco.toUtf8().toPercentEncoding() + '\n';
    texto += "maquina=" + estacao.maquina.toUtf8().toPercentEncoding() + '\n';
    texto += "usuario=" + estacao.usuario.toUtf8().toPercentEncoding() + '\n';
    texto += "login=" + estacao.ultimoLogin.toString(kFormatoHora).toLatin1() + '\n';
    if (const auto feito = platform::writeFileAtomically(arquivo, texto, kPermissoes); !feito) {
        erro = feito.message;
        QFile::remove(trava(arquivo));
        return nullptr;
    }
    return std::unique_ptr<NotaEstacao>(new NotaEstacao(arquivo, std::move(travaNota)));
}

NotaEstacao::NotaEstacao(QString arquivo, std::unique_ptr<FileLock> trava)
    : m_arquivo(std::move(arquivo))
    , m_trava(std::move(trava))
{ }

NotaEstacao::~NotaEstacao() = default;

void NotaEstacao::Descartar()
{
    if (m_arquivo.isEmpty())
        return;
    // The note first: a start that takes the lock between the two finds no
    // note and does nothing.
    QFile::remove(m_arquivo);
    QFile::remove(trava(m_arquivo));
    m_arquivo.clear();
    m_trava.reset();
}

NotaEstacao::Limpeza NotaEstacao::Limpar(
    Conexao &conexao, const QString &pasta, const QString &banco)
{
    Limpeza limpeza;
    const QStringList notas = QDir(pasta).entryList(
        { QStringLiteral("*") + QLatin1String(kSufixoNota) }, QDir::Files, QDir::Name);
    for (const QString &nome : notas) {
        const QString arquivo = QDir(pasta).filePath(nome);
        FileLock travaNota(trava(arquivo), kPermissoes);
        // Locked: its run is alive, and deletes its own row.
        if (!travaNota.acquire(0))
            continue;
        QFile nota(arquivo);
        // Gone meanwhile (another start or its own run took it): the lock
        // file the lock may have made again goes too, no run uses its name.
        if (!nota.open(QIODevice::ReadOnly)) {
            if (!nota.exists())
                QFile::remove(trava(arquivo));
            continue;
        }
        QHash<QByteArray, QString> valores;
        for (const QByteArray &linha : nota.readAll().split('\n')) {
            const qsizetype igual = linha.indexOf('=');
            if (igual > 0)
                valores.insert(linha.left(igual),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(linha.mid(igual + 1))));
        }
        nota.close();
        if (valores.value(QByteArrayLiteral("banco")) != banco)
            continue;
        const QDateTime login
            = QDateTime::fromString(valores.value(QByteArrayLiteral("login")), kFormatoHora);
        if (login.isValid()) {
            const auto feito = conexao.executar(
                QStringLiteral("DELETE FROM MaquinasConectadas WHERE Maquina = ? AND Usuario = ? "
                               "AND UltimoLogin = ?"),
                { valores.value(QByteArrayLiteral("maquina")),
                    valores.value(QByteArrayLiteral("usuario")), login });
            if (!feito.ok()) {
                limpeza.erro = feito.erro;
                return limpeza;
            }
            limpeza.removidas += int(feito.linhasAfetadas);
        }
        // An unreadable note names no row: it goes too.
        QFile::remove(arquivo);
        QFile::remove(trava(arquivo));
    }
    return limpeza;
}
