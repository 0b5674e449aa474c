// RegistraComponente <library>: the component layer's self-registration of
// one library, in a process of its own, for the updater. Exit status 0 when
// registered, 1 when the registration failed (the reason on standard
// error), 2 on a wrong command line.
#include "Components.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication aplicacao(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() != 2) {
        std::fprintf(stderr, "usage: RegistraComponente <library>\n");
        return 2;
    }
    const platform::Outcome feito = platform::Components().registerServer(argumentos.at(1));
    if (!feito) {
        std::fprintf(stderr, "%s\n", qPrintable(feito.message));
        return 1;
    }
    return 0;
}
