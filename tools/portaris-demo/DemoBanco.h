#pragma once

#include "SiteDemo.h"

#include <QDateTime>
#include <QString>

// The demo's installation: a SQLite database of the current schema with the
// demo site (SiteDemo) in a folder, and the settings that point the programs
// at it.
namespace DemoBanco {

inline constexpr auto kLoginOperador = "operador";
inline constexpr auto kSenhaOperador = "portaris";

struct Resultado
{
    bool ok = true;
    bool criado = false; // the database was made by this call
    QString anterior; // where an older demo's database was put aside, if one was
    QString arquivo;
    QString erro;
};

struct Opcoes
{
    bool pedirLogon = false; // the monitor asks for the operator's logon
    // Makes the site ready for a run of the script that starts at inicio
    // (SiteDemo::Reiniciar); otherwise an existing site is left as it is.
    bool novaExecucao = false;
    QDateTime inicio;
    quint16 portaTcp = 3570; // where the monitor listens for the terminals
};

// The database file and the automatic export file of the folder.
QString ArquivoBanco(const QString &pasta);
QString ArquivoExportacao(const QString &pasta);

// Makes the database in pasta when it is missing, and when it holds the site
// of an older demo (which is put aside beside it, not deleted), then sets
// whether the monitor asks for a logon and the monitor's port, and stores the
// settings: provider "SQLite", "DB Path" and, when none is stored yet, the
// language (Portuguese). The settings store is the one PORTARIS_HOME and
// XDG_CONFIG_HOME name.
Resultado Preparar(const QString &pasta, const Opcoes &opcoes);

// The counts of the folder's database and export file.
platform::database::ResultadoBanco<SiteDemo::Resumo> Resumo(const QString &pasta);

} // namespace DemoBanco
