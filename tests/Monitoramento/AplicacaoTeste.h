#pragma once

#include <QApplication>
#include <QByteArray>

namespace teste {

// The application object the window tests need, made at the first call and
// never destroyed: the database drivers' globals are gone by the time statics
// are destroyed at exit. nomePrograma becomes the application's name.
inline void Aplicacao(const char *nomePrograma = "tst")
{
    static int argc = 1;
    static char nome[64] = {};
    static char *argv[] = { nome, nullptr };
    if (QApplication::instance())
        return;
    qstrncpy(nome, nomePrograma, sizeof nome);
    new QApplication(argc, argv);
}

} // namespace teste
