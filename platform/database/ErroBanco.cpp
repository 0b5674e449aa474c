#include "ErroBanco.h"

#include "Dialeto.h"
#include "LugarFalhaDisco.h"

#include <QSqlError>

namespace platform::database {

namespace {

TipoErro classificarPostgreSQL(const QString &estado, const QString &mensagem)
{
    if (estado == QLatin1String("23503"))
        return TipoErro::ChaveEstrangeira;
    if (estado == QLatin1String("23505"))
        return TipoErro::Unicidade;
    if (estado == QLatin1String("23502"))
        return TipoErro::NaoNulo;
    if (estado == QLatin1String("22001"))
        return TipoErro::ValorLongo;
    if (estado == QLatin1String("23514"))
        return mensagem.contains(Dialeto::SufixoTamanho) ? TipoErro::ValorLongo
                                                         : TipoErro::Verificacao;
    if (estado == QLatin1String("55P03") || estado == QLatin1String("57014"))
        return TipoErro::TempoEsgotado;
    if (estado == QLatin1String("53100"))
        return TipoErro::DiscoCheio;
    if (estado == QLatin1String("25006"))
        return TipoErro::SomenteLeitura;
    if (estado == QLatin1String("58030"))
        return TipoErro::FalhaDisco;
    if (estado.startsWith(QLatin1String("08")) || estado == QLatin1String("57P01")
        || estado == QLatin1String("57P02") || estado == QLatin1String("57P03"))
        return TipoErro::ConexaoPerdida;
    return TipoErro::Outro;
}

// SQLite's primary result codes of a disk that refuses the write.
constexpr int SqliteIoErr = 10;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteFull = 13;
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteNotADb = 26;

// The result codes after which the file itself is out of reach.
bool arquivoFora(const QString &codigo)
{
    bool numero = false;
    const int bruto = codigo.toInt(&numero);
    if (!numero || bruto <= 0)
        return true;
    const int resultado = bruto & 0xff;
    return resultado == SqliteCantOpen || resultado == SqliteNotADb;
}

TipoErro classificarSQLite(const QString &codigo, const QString &mensagem)
{
    // The engine's result code first: Qt's driver reports a failed step as a
    // connection error whatever its cause, and its message may be
    // translated. An extended code carries the primary one in its low byte.
    bool numero = false;
    const int resultado = codigo.toInt(&numero) & 0xff;
    if (numero) {
        if (resultado == SqliteFull)
            return TipoErro::DiscoCheio;
        if (resultado == SqliteReadOnly)
            return TipoErro::SomenteLeitura;
        if (resultado == SqliteIoErr)
            return TipoErro::FalhaDisco;
        if (resultado == SqliteBusy || resultado == SqliteLocked)
            return TipoErro::TempoEsgotado;
    }
    if (mensagem.contains(QLatin1String("FOREIGN KEY constraint failed")))
        return TipoErro::ChaveEstrangeira;
    if (mensagem.contains(QLatin1String("UNIQUE constraint failed")))
        return TipoErro::Unicidade;
    if (mensagem.contains(QLatin1String("NOT NULL constraint failed")))
        return TipoErro::NaoNulo;
    if (mensagem.contains(QLatin1String("CHECK constraint failed")))
        return mensagem.contains(Dialeto::SufixoTamanho) ? TipoErro::ValorLongo
                                                         : TipoErro::Verificacao;
    if (mensagem.contains(QLatin1String("database is locked")))
        return TipoErro::TempoEsgotado;
    if (mensagem.contains(QLatin1String("database or disk is full")))
        return TipoErro::DiscoCheio;
    if (mensagem.contains(QLatin1String("attempt to write a readonly database")))
        return TipoErro::SomenteLeitura;
    if (mensagem.contains(QLatin1String("disk I/O error")))
        return TipoErro::FalhaDisco;
    if (mensagem.contains(QLatin1String("unable to open")))
        return TipoErro::ConexaoPerdida;
    return TipoErro::Outro;
}

} // namespace

ErroBanco ErroBanco::de(const QSqlError &erro, Motor motor, const PassoSQLite *passo)
{
    if (erro.type() == QSqlError::NoError)
        return {};
    ErroBanco e;
    e.mensagem = erro.text().trimmed();
    e.codigo = erro.nativeErrorCode();
    if (motor == Motor::PostgreSQL) {
        e.tipo = classificarPostgreSQL(e.codigo, e.mensagem);
        // Without a state the server never answered.
        if (e.codigo.isEmpty() && erro.type() == QSqlError::ConnectionError)
            e.tipo = TipoErro::ConexaoPerdida;
    } else {
        e.tipo = classificarSQLite(e.codigo, e.mensagem);
        // SQLite says "disk is full" whether the database's disk or its own
        // temporary folder ran out, or a file-size limit stopped it: the
        // message names the place the step could not write.
        if (passo && (e.tipo == TipoErro::DiscoCheio || e.tipo == TipoErro::FalhaDisco)) {
            e.mensagem += QStringLiteral(" (") + LugarFalhaDisco(*passo) + u')';
            e.lugar = LugarFalhaDisco(*passo, PalavrasLugar::DoPrograma);
        }
    }
    // Qt's SQLite driver calls every failed step a connection error: only a
    // file out of reach is one (a trigger's refusal, say, is not).
    if (e.tipo == TipoErro::Outro && erro.type() == QSqlError::ConnectionError
        && (motor == Motor::PostgreSQL || arquivoFora(e.codigo)))
        e.tipo = TipoErro::ConexaoPerdida;
    return e;
}

ErroBanco ErroBanco::outro(QString mensagem, TipoErro tipo)
{
    ErroBanco e;
    e.tipo = tipo;
    e.mensagem = std::move(mensagem);
    return e;
}

QString nomeTipoErro(TipoErro tipo)
{
    switch (tipo) {
    case TipoErro::Nenhum:
        return QStringLiteral("none");
    case TipoErro::ChaveEstrangeira:
        return QStringLiteral("foreign key");
    case TipoErro::Unicidade:
        return QStringLiteral("unique");
    case TipoErro::NaoNulo:
        return QStringLiteral("not null");
    case TipoErro::Verificacao:
        return QStringLiteral("check");
    case TipoErro::ValorLongo:
        return QStringLiteral("value too long");
    case TipoErro::ConexaoPerdida:
        return QStringLiteral("connection lost");
    case TipoErro::TempoEsgotado:
        return QStringLiteral("timed out");
    case TipoErro::DiscoCheio:
        return QStringLiteral("disk full");
    case TipoErro::SomenteLeitura:
        return QStringLiteral("read-only");
    case TipoErro::FalhaDisco:
        return QStringLiteral("disk error");
    case TipoErro::Outro:
        break;
    }
    return QStringLiteral("other");
}

} // namespace platform::database
