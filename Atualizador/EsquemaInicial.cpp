#include "EsquemaInicial.h"

#include "ConstrutorEsquema.h"

namespace EsquemaInicial {

using namespace platform::database;

namespace {

Esquema montar(Motor motor)
{
    Esquema esquema(motor, QString::fromLatin1(Versao));
    return esquema;
}

} // namespace

const Esquema &esquema1_9_0(Motor motor)
{
    static const Esquema sqlite = montar(Motor::SQLite);
    static const Esquema postgres = montar(Motor::PostgreSQL);
    return motor == Motor::SQLite ? sqlite : postgres;
}

} // namespace EsquemaInicial
