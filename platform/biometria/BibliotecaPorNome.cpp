/*
 * Finds a library by name, opens it on first use and hands out its function addresses. Funcao asks
 * carregada for the handle, which looks in a table shared by all objects and calls abrir when the
 * name is not there. Two objects with the same name thus share one handle, and failures leave as
 * ErroBibliotecaBiometria.
 */
#include "BibliotecaPorNome.h"

#include "virtual/LeitoresVirtuais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <dlfcn.h>

namespace platform::biometria {

namespace {

QString pastaDoExecutavel()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

void *abrir(const QString &nome)
{
    if (nome.contains(QLatin1Char('/')))
        return dlopen(QFile::encodeName(nome).constData(), RTLD_NOW | RTLD_LOCAL);
    const QString aoLado = QDir(pastaDoExecutavel()).filePath(nome);
    void *handle = nullptr;
    // A copy beside the program that exists but fails to load does not end the search: the plain
    // name is tried next.
    if (QFileInfo::exists(aoLado))
        handle = dlopen(QFile::encodeName(aoLado).constData(), RTLD_NOW | RTLD_LOCAL);
    return handle ? handle : dlopen(QFile::encodeName(nome).constData(), RTLD_NOW | RTLD_LOCAL);
}

// Loaded libraries stay loaded: functions taken from them may be held
// anywhere. All calls come from the window thread.
void *carregada(const QString &nome)
{
    static QHash<QString, void *> abertas;
    if (leitor_virtual::LeitoresPresentes().nenhum)
        throw ErroBibliotecaBiometria(
            "no fingerprint library is installed (PORTARIS_BIOMETRIA=nenhum): "
            + nome.toStdString());
    if (void *handle = abertas.value(nome))
        return handle;
    void *handle = abrir(nome);
    // A failed load is not kept in the table, so a later call tries again.
    if (!handle) {
        const char *motivo = dlerror();
        throw ErroBibliotecaBiometria("cannot load the fingerprint library " + nome.toStdString()
            + ": " + (motivo ? motivo : "unknown reason"));
    }
    abertas.insert(nome, handle);
    return handle;
}

} // namespace

BibliotecaPorNome::BibliotecaPorNome(QString nome)
    : m_nome(std::move(nome))
{ }

void *BibliotecaPorNome::Funcao(const char *simbolo)
{
    if (!m_handle)
        m_handle = carregada(m_nome);
    dlerror();
    void *f = dlsym(m_handle, simbolo);
    // A null address counts as a missing function.
    if (!f)
        throw ErroBibliotecaBiometria(
            "the fingerprint library " + m_nome.toStdString() + " lacks " + simbolo);
    return f;
}

} // namespace platform::biometria
