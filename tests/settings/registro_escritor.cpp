// Writes many values into one settings store, as a program starting at the
// same time as others would: registro_escritor <store file> <name> <count>.
#include "Registry.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    platform::Registry store(QString::fromLocal8Bit(argv[1]), platform::RegistryScope::Machine);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        const platform::Outcome done = store.setValue(QStringLiteral("Software\\Vestrel\\Portaris"),
            QStringLiteral("%1_%2").arg(name).arg(i), QString::number(i));
        if (!done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.message));
            return 1;
        }
    }
    return 0;
}
