#pragma once

#include "CErro.h"

#include <QString>

// Probes whether a library loads, and whether it exports a function, in the
// system's library search order. Its own holder keeps the last probe's
// outcome.
class CLoadLibrary
{
public:
    bool LocalizarDLL(const QString &NomeDLL);
    bool LocalizarFuncaoDentroDLL(const QString &NomeDLL, const QString &NomeFuncao);
    // The holder in its current state; a fresh one takes its place.
    CErro GetLastError();

private:
    bool sondar(const QString &nome, const QString *funcao);
    CErro m_erro;
};
