/*
 * Keeps the traces of past runs as numbered files. At a start, Guardar moves the trace left by the
 * run before to the next number and prunes the oldest by count and size. A marker file, created by
 * Guardar and removed by Serviu, tells the next start whether this one ever served; if not, its
 * trace joins the newest kept one instead of taking a number. All state lies in the folder, so
 * Guardar has to run before the new run writes its trace, and Serviu after Guardar.
 */
#include "RastrosGuardados.h"

#include "IniFile.h"
#include "modINI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace RastrosGuardados {

namespace {

constexpr int kDigitos = 3;
constexpr int kMaiorNumero = 999;

struct Guardado
{
    int numero = 0;
    QString caminho;
};

// Debug.NNN.txt, oldest (lowest number) first; the case of the name as the
// monitor writes it.
std::vector<Guardado> guardados(const QDir &pasta)
{
    // At most nine digits, so that toInt cannot overflow.
    static const QRegularExpression nome(QStringLiteral("^Debug\\.(\\d{3,9})\\.txt$"));
    std::vector<Guardado> r;
    for (const QString &arquivo : pasta.entryList({ QStringLiteral("Debug.*.txt") }, QDir::Files)) {
        const QRegularExpressionMatch m = nome.match(arquivo);
        if (m.hasMatch())
            r.push_back({ m.captured(1).toInt(), pasta.filePath(arquivo) });
    }
    // Sorted by number, not by name: as text, Debug.1000.txt would come before Debug.999.txt.
    std::sort(r.begin(), r.end(),
        [](const Guardado &a, const Guardado &b) { return a.numero < b.numero; });
    return r;
}

QString nomeGuardado(const QDir &pasta, int numero)
{
    return pasta.filePath(
        QStringLiteral("Debug.%1.txt").arg(numero, kDigitos, 10, QLatin1Char('0')));
}

// After Debug.999.txt the kept ones are numbered from 000 again, in their
// order: the names keep sorting as the starts came.
bool renumerar(const QDir &pasta, std::vector<Guardado> &lista, QString *erro)
{
    // From the lowest up, distinct numbers never move to a higher one, so each target name is free
    // when its turn comes: 005, 998, 999 become 000, 001, 002.
    for (size_t i = 0; i < lista.size(); ++i) {
        const QString novo = nomeGuardado(pasta, int(i));
        if (lista[i].caminho == novo)
            continue;
        if (!QFile::rename(lista[i].caminho, novo)) {
            *erro = QStringLiteral("cannot rename %1 to %2").arg(lista[i].caminho, novo);
            return false;
        }
        // The list follows each rename, as the caller prunes by these paths afterwards.
        lista[i] = { int(i), novo };
    }
    return true;
}

// Takes the list oldest first and drops from its front until both limits hold: four traces of 10
// MB under a limit of 25 MB lose the two oldest. A file limit of 0 works as 1.
void podar(std::vector<Guardado> lista, const Limites &limites)
{
    qint64 total = 0;
    for (const Guardado &g : lista)
        total += QFileInfo(g.caminho).size();
    // The newest, the run just ended, always stays.
    while (lista.size() > 1
        && (qint64(lista.size()) > std::max(limites.arquivos, 1) || total > limites.bytes)) {
        // The size is read while the file still exists. Total and list shrink even if the removal
        // fails, so the loop ends.
        total -= QFileInfo(lista.front().caminho).size();
        QFile::remove(lista.front().caminho);
        lista.erase(lista.begin());
    }
}

// Appends the trace of a start that never served to the newest kept trace
// and removes it; false (erro says why) when its lines could not all be
// moved: the trace then stays where it is.
bool juntarAoUltimo(const QString &rastro, const QString &ultimo, QString *erro)
{
    QFile origem(rastro);
    QFile destino(ultimo);
    if (!origem.open(QIODevice::ReadOnly) || !destino.open(QIODevice::Append)) {
        *erro = QStringLiteral("cannot append %1 to %2").arg(rastro, ultimo);
        return false;
    }
    const QByteArray linhas = origem.readAll();
    // Taken before the write, as the length to cut back to when write or flush fails.
    const qint64 antes = destino.size();
    if (destino.write(linhas) != linhas.size() || !destino.flush()) {
        // Nothing doubled at the next start: the kept trace as it was.
        destino.resize(antes);
        *erro = QStringLiteral("cannot append %1 to %2: %3")
                    .arg(rastro, ultimo, destino.errorString());
        return false;
    }
    destino.close();
    origem.close();
    if (!QFile::remove(rastro)) {
        *erro = QStringLiteral("cannot remove %1 once appended to %2").arg(rastro, ultimo);
        return false;
    }
    return true;
}

void marcarInicio(const QDir &pasta)
{
    QFile marca(pasta.filePath(QString::fromLatin1(kMarcaInicio)));
    // Without it the start only counts as one that served.
    if (!marca.exists() && marca.open(QIODevice::WriteOnly))
        marca.close();
}

} // namespace

Limites LerLimites(const QString &pasta)
{
    Limites l;
    const QDir dir(pasta);
    QString ini = dir.filePath(QString::fromLatin1(modINI::kArquivo));
    // Files copied from other sites may name it in any case.
    for (const QString &nome : dir.entryList(QDir::Files))
        if (nome.compare(QLatin1String(modINI::kArquivo), Qt::CaseInsensitive) == 0)
            ini = dir.filePath(nome);
    const platform::IniFile arquivo(ini);
    bool ok = false;
    const qint64 arquivos = arquivo
                                .readString(QString::fromLatin1(kSecao),
                                    QString::fromLatin1(kChaveArquivos), QString())
                                .toLongLong(&ok);
    // A missing, non-numeric or negative value leaves the default of Limites in place.
    if (ok && arquivos >= 0)
        l.arquivos = int(std::min<qint64>(arquivos, 1000000));
    const qint64 megabytes = arquivo
                                 .readString(QString::fromLatin1(kSecao),
                                     QString::fromLatin1(kChaveMegabytes), QString())
                                 .toLongLong(&ok);
    if (ok && megabytes >= 0)
        l.bytes = std::min<qint64>(megabytes, qint64(1) << 40) * 1024 * 1024;
    // The cap of 2^40 megabytes makes at most 2^60 bytes, which still fits in a qint64.
    return l;
}

bool Guardar(const QString &pasta, QString *erro)
{
    return Guardar(pasta, LerLimites(pasta), erro);
}

bool Guardar(const QString &pasta, const Limites &limites, QString *erro)
{
    QString motivo;
    // The helpers write through erro without testing it, so a null one is pointed at a local
    // string.
    if (erro == nullptr)
        erro = &motivo;
    const QDir dir(pasta);
    const QString rastro = dir.filePath(QString::fromLatin1(kArquivo));
    const QFileInfo info(rastro);
    // Must be read before marcarInicio, which creates the very marker tested here.
    const bool naoServiu = QFileInfo::exists(dir.filePath(QString::fromLatin1(kMarcaInicio)));
    marcarInicio(dir);
    if (!info.exists() || info.size() == 0)
        return true;
    std::vector<Guardado> lista = guardados(dir);
    if (naoServiu && !lista.empty())
        return juntarAoUltimo(rastro, lista.back().caminho, erro);
    // One above the highest, leaving gaps unfilled: after 004 and 007 comes 008, so that number
    // order stays age order.
    int proximo = lista.empty() ? 0 : lista.back().numero + 1;
    if (proximo > kMaiorNumero) {
        if (!renumerar(dir, lista, erro))
            return false;
        // Three renumbered traces hold 000 to 002, so the new one takes 003.
        proximo = int(lista.size());
    }
    const QString destino = nomeGuardado(dir, proximo);
    if (!QFile::rename(rastro, destino)) {
        *erro = QStringLiteral("cannot rename %1 to %2").arg(rastro, destino);
        return false;
    }
    // Added last, the trace just kept counts towards the limits and is the one podar spares.
    lista.push_back({ proximo, destino });
    podar(std::move(lista), limites);
    return true;
}

void Serviu(const QString &pasta)
{
    QFile::remove(QDir(pasta).filePath(QString::fromLatin1(kMarcaInicio)));
}

QStringList EmOrdem(const QString &pasta)
{
    const QDir dir(pasta);
    QStringList r;
    for (const Guardado &g : guardados(dir))
        r << g.caminho;
    // The current trace is newer than the kept ones, hence last.
    const QString rastro = dir.filePath(QString::fromLatin1(kArquivo));
    if (QFile::exists(rastro))
        r << rastro;
    return r;
}

} // namespace RastrosGuardados
