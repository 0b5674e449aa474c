#pragma once

#include "CCifrel.h"
#include "modRegistry.h"

#include <biometria/LeitorLM.h>

// What the enrolment window hands the LM capture tool, from the declared
// settings: the database path, login and password deciphered (an empty
// login or password is the setting's declared default), and the language as
// stored.
namespace modLeitorLM {

inline platform::biometria::DadosBancoLM LerDadosBanco()
{
    const CCifrel cifrel = modRegistry::NovoCifrel();
    return { modRegistry::Ler(modRegistry::Configuracoes::DBPath, cifrel),
        modRegistry::Ler(modRegistry::Configuracoes::User, cifrel),
        modRegistry::Ler(modRegistry::Configuracoes::Pwd, cifrel) };
}

inline QString LerIdioma()
{
    const modRegistry::Configuracao &idioma = modRegistry::Configuracoes::Idioma;
    return modRegistry::LerRegistro(
        idioma.raiz, QString::fromLatin1(idioma.chave), QString::fromLatin1(idioma.nome));
}

} // namespace modLeitorLM
