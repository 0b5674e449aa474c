#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace portaris::teste {

// What the build makes beside the tests (programs, libraries, the database
// server's state) and the project's own files reach a test as paths relative
// to the folder of the running program, the build's bin folder. An absolute
// path compiled in would differ in every clone of the project, and the
// compiler cache would compile each such test anew for each clone.
inline QString CaminhoConstruido(const char *relativo)
{
    static const QString pasta = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir::cleanPath(pasta + u'/' + QString::fromUtf8(relativo));
}

} // namespace portaris::teste
