/*
 * Builds the names of the monitor's journals and their companions, and tells whether a path would
 * reach one of the monitor's files. DoMonitor resolves the path and judges it by name and folder,
 * then falls back to looking for the same file under another name. Nothing is kept between calls,
 * so each answer reflects the links and folders as they are at that moment.
 */
#include "ArquivosMonitor.h"

#include "RastrosGuardados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace ArquivosMonitor {

namespace {

// These pieces both build the names and recognise them, so a change moves both sides together. The
// exception is kDiario, which the pattern in diarioAParte spells out again.
const QString kPendentes = QStringLiteral("-pendentes");
const QString kLiberacoes = QStringLiteral("-liberacoes-");
const QString kDiario = QStringLiteral(".diario");
const QString kReserva = QStringLiteral(".reserva");
const QString kNovo = QStringLiteral(".novo");

// The folder as the file system resolves it, and the name, of the file a
// write through arquivo would reach (a chain of links followed as the
// kernel does, also to a file not there yet).
struct Lugar
{
    QString pasta;
    QString nome;
};

Lugar resolvido(const QString &arquivo)
{
    QFileInfo info(arquivo);
    // The limit ends the walk when links point at each other in a circle.
    for (int i = 0; i < 40 && info.isSymLink(); ++i)
        info = QFileInfo(info.symLinkTarget());
    // Only the folder is made canonical, because the file itself may not exist yet and
    // canonicalFilePath answers an empty text for a missing path.
    const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath();
    return { pasta.isEmpty() ? QDir::cleanPath(info.absolutePath()) : pasta, info.fileName() };
}

QString pastaResolvida(const QString &pasta)
{
    const QString c = QFileInfo(pasta).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(pasta).absoluteFilePath()) : c;
}

// The journal a companion belongs to; the name itself otherwise.
QString semCompanheiro(const QString &nome)
{
    // Undoes Reserva: ".a.diario.reserva" has 17 characters, so 17 - 1 - 8 = 8 are taken from
    // position 1, giving "a.diario".
    if (nome.startsWith(u'.') && nome.endsWith(kReserva))
        return nome.mid(1, nome.size() - 1 - kReserva.size());
    if (nome.endsWith(kNovo))
        return nome.chopped(kNovo.size());
    return nome;
}

bool diarioAParte(const QString &nome)
{
    static const QRegularExpression padrao(
        QStringLiteral("^(Registros|Liberacoes)Pendentes-.*\\.diario$"));
    return padrao.match(nome).hasMatch();
}

bool diarioDoBanco(const QString &nome, const QString &nomeBanco)
{
    if (!nome.startsWith(nomeBanco))
        return false;
    const QStringView resto = QStringView(nome).mid(nomeBanco.size());
    // With the database "dados.db", "dados.db-pendentes" and "dados.db-pendentes-PC1" match, but
    // "dados.db-pendentes2" does not: the text must end there or go on with "-".
    return resto == kPendentes || resto.startsWith(QString(kPendentes + u'-'))
        || resto.startsWith(kLiberacoes);
}

bool rastro(const QString &nome)
{
    // "Debug.001.txt" matches; "Debug.12.txt" has too few digits.
    static const QRegularExpression guardado(QStringLiteral("^Debug\\.\\d{3,9}\\.txt$"));
    return nome == QLatin1String(RastrosGuardados::kArquivo)
        || nome == QLatin1String(RastrosGuardados::kMarcaInicio) || nome == QLatin1String(kLog)
        || guardado.match(nome).hasMatch();
}

} // namespace

QString DiarioRegistrosAnterior(const QString &arquivoBanco)
{
    return arquivoBanco + kPendentes;
}

QString DiarioRegistros(const QString &arquivoBanco, const QString &estacao)
{
    return DiarioRegistrosAnterior(arquivoBanco) + u'-' + estacao;
}

QString DiarioLiberacoes(const QString &arquivoBanco, const QString &estacao)
{
    return arquivoBanco + kLiberacoes + estacao;
}

QString NomeDiarioRegistros(const QStringList &partes)
{
    // Gives a bare name without a folder. Its beginning and ending must keep matching
    // diarioAParte, or the journal would no longer be recognised.
    return QStringLiteral("RegistrosPendentes-") + partes.join(u'-') + kDiario;
}

QString NomeDiarioLiberacoes(const QStringList &partes)
{
    return QStringLiteral("LiberacoesPendentes-") + partes.join(u'-') + kDiario;
}

QString Reserva(const QString &diario)
{
    const QFileInfo info(diario);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + kReserva;
}

QString Novo(const QString &diario)
{
    return diario + kNovo;
}

namespace {

// By the name and the folder the file is reached under.
bool peloNome(const Lugar &lugar, const QStringList &bancos, const QStringList &pastas)
{
    const QString nome = semCompanheiro(lugar.nome);
    if (diarioAParte(nome))
        return true;
    for (const QString &banco : bancos) {
        // The database's own links are followed too, so that both folders are compared in their
        // resolved form.
        const Lugar doBanco = resolvido(banco);
        if (doBanco.pasta != lugar.pasta)
            continue;
        if (diarioDoBanco(nome, doBanco.nome) || rastro(nome))
            return true;
    }
    for (const QString &pasta : pastas) {
        if (!pasta.isEmpty() && pastaResolvida(pasta) == lugar.pasta && rastro(nome))
            return true;
    }
    return false;
}

// The same file as one of those in the folders they are kept in, under
// another name (a hard link).
bool mesmoQueUm(const QString &arquivo, const QStringList &bancos, const QStringList &pastas)
{
    struct stat alvo
    {
    };
    // A file with a single name cannot be a hard link to another, and one that does not exist
    // cannot either, so the folders need not be searched.
    if (::stat(QFile::encodeName(arquivo).constData(), &alvo) != 0 || alvo.st_nlink < 2)
        return false;
    QStringList onde = pastas;
    for (const QString &banco : bancos)
        onde << resolvido(banco).pasta;
    for (const QString &pasta : onde) {
        if (pasta.isEmpty())
            continue;
        const QDir dir(pastaResolvida(pasta));
        // Hidden files must be listed, since a reserve's name begins with a dot.
        for (const QString &nome : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            struct stat outro
            {
            };
            // The name is tested first, so only the monitor's files are asked for their identity.
            // Device and inode are both compared because inode numbers repeat across file systems.
            if (peloNome({ dir.path(), nome }, bancos, pastas)
                && ::stat(QFile::encodeName(dir.filePath(nome)).constData(), &outro) == 0
                && outro.st_dev == alvo.st_dev && outro.st_ino == alvo.st_ino)
                return true;
        }
    }
    return false;
}

} // namespace

bool DoMonitor(const QString &arquivo, const QStringList &bancos, const QStringList &pastas)
{
    if (arquivo.isEmpty())
        return false;
    return peloNome(resolvido(arquivo), bancos, pastas) || mesmoQueUm(arquivo, bancos, pastas);
}

} // namespace ArquivosMonitor
