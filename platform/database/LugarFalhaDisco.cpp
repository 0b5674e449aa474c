/*
 * Works out which folder a message should name when SQLite could not write. The PassoDe forms
 * gather the facts from a connection and a statement, given directly or taken from QtSql's
 * handles, and LugarFalhaDisco weighs them. The system error is the connection's latest, so the
 * facts are to be gathered before other work on that connection replaces it.
 */
#include "LugarFalhaDisco.h"

#include "TextosOperador.h"

#include "FuncoesSQLite.h"
#include "PastaTemporaria.h"

#include <LimiteArquivos.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>

#include <sqlite3.h>

#include <cerrno>

namespace platform::database {

namespace {

sqlite3_stmt *comandoDe(const QSqlQuery &consulta)
{
    const QSqlResult *resultado = consulta.result();
    const QVariant handle = resultado ? resultado->handle() : QVariant();
    // The type name is checked first, since another driver's handle holds something else;
    // constData then points to the stored pointer, which takes one more dereference.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

sqlite3 *bancoDe(const QSqlQuery &consulta)
{
    const QSqlDriver *driver = consulta.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The largest of the database's files: itself, its log, its journal.
qint64 maiorArquivoDoBanco(const QString &arquivo)
{
    // A file that does not exist has size 0, so a missing log or journal changes nothing: a 3 GB
    // database with a 4 GB log gives 4 GB.
    qint64 maior = 0;
    for (const char *sufixo : { "", "-wal", "-journal" })
        maior = std::max(maior, QFileInfo(arquivo + QLatin1String(sufixo)).size());
    return maior;
}

} // namespace

PassoSQLite PassoDe(sqlite3 *db, sqlite3_stmt *st)
{
    PassoSQLite p;
    if (db) {
        // The name is null or empty for a database in memory or a temporary one, and arquivoBanco
        // then stays empty.
        if (const char *nome = sqlite3_db_filename(db, "main"); nome && *nome)
            p.arquivoBanco = QString::fromLocal8Bit(nome);
        p.erroSistema = sqlite3_system_errno(db);
    }
    p.somenteLeitura = st && sqlite3_stmt_readonly(st);
    return p;
}

// No statement is known here, so somenteLeitura stays false and the database's folder is named
// whenever there is a file name.
PassoSQLite PassoDe(const QSqlDatabase &banco)
{
    PassoSQLite p = PassoDe(handleSQLite(banco), nullptr);
    if (p.arquivoBanco.isEmpty())
        p.arquivoBanco = banco.databaseName();
    return p;
}

PassoSQLite PassoDe(const QSqlQuery &consulta)
{
    return PassoDe(bancoDe(consulta), comandoDe(consulta));
}

QString LugarFalhaDisco(const PassoSQLite &passo, PalavrasLugar palavras)
{
    const auto dizer = [palavras](TextosOperador::Texto texto, const QStringList &partes) {
        return palavras == PalavrasLugar::DoPrograma ? TextosOperador::Dizer(texto, partes)
                                                     : TextosOperador::DizerEmIngles(texto, partes);
    };
    const auto comEspaco = [palavras](const QString &pasta) {
        return palavras == PalavrasLugar::DoPrograma ? PastaTemporaria::ComEspacoNoIdioma(pasta)
                                                     : PastaTemporaria::ComEspaco(pasta);
    };
    // A write past the limit fails with EFBIG, whichever the folder.
    const bool peloLimite = passo.erroSistema == EFBIG && platform::LimiteTamanhoArquivo() > 0;
    const auto noLimite = [&](const QString &lugar) {
        return dizer(TextosOperador::Texto::LimiteEm,
            { dizer(TextosOperador::Texto::LimiteTamanho, { platform::TamanhoLimite() }), lugar });
    };
    if (passo.somenteLeitura || passo.arquivoBanco.isEmpty()) {
        const QString pasta = dizer(TextosOperador::Texto::PastaTemporariaSQLite,
            { comEspaco(PastaTemporaria::DoSQLite()) });
        // The temporary files have no name to measure, so only the system error can point to the
        // limit here.
        return peloLimite ? noLimite(pasta) : pasta;
    }
    const QString doBanco = QFileInfo(passo.arquivoBanco).absolutePath();
    const QString pasta = dizer(TextosOperador::Texto::PastaDoBanco, { comEspaco(doBanco) });
    // The files are measured too, as the system error may be unknown: with erroSistema at 0, a log
    // grown to the limit still gets the limit named.
    if (peloLimite || !platform::LimiteAlcancado(maiorArquivoDoBanco(passo.arquivoBanco)).isEmpty())
        return noLimite(pasta);
    return pasta;
}

} // namespace platform::database
