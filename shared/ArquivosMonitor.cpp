#include "ArquivosMonitor.h"

#include "RastrosGuardados.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ArquivosMonitor {

namespace {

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
    for (int i = 0; i < 40 && info.isSymLink(); ++i)
        info = QFileInfo(info.symLinkTarget());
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
    return resto == kPendentes || resto.startsWith(QString(kPendentes + u'-'))
        || resto.startsWith(kLiberacoes);
}

bool rastro(const QString &nome)
{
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

bool DoMonitor(const QString &arquivo, const QStringList &bancos, const QStringList &pastas)
{
    if (arquivo.isEmpty())
        return false;
    const Lugar lugar = resolvido(arquivo);
    const QString nome = semCompanheiro(lugar.nome);
    if (diarioAParte(nome))
        return true;
    for (const QString &banco : bancos) {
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

} // namespace ArquivosMonitor
