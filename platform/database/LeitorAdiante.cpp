/*
 * Hands out a result's rows one at a time, forward only, from a PostgreSQL reader, a SQLite reader
 * or a QSqlQuery. proximo copies the next row into m_linha, while proximoBruto only advances the
 * engine's reader and leaves the values to be fetched by index. When either fails to get a row
 * from its source, the source is released, while m_erro stays readable.
 */
#include "LeitorAdiante.h"

#include "LeitorPostgreSQL.h"
#include "LeitorSQLite.h"
#include "LugarFalhaDisco.h"
#include "Registros.h"

#include <QSqlError>
#include <QSqlRecord>

namespace platform::database {

// With no source set, proximo returns false at once and the error is all there is to read.
LeitorAdiante::LeitorAdiante(ErroBanco erro)
    : m_erro(std::move(erro))
{ }

LeitorAdiante::LeitorAdiante(std::unique_ptr<LeitorPostgreSQL> leitor)
    : m_postgres(std::move(leitor))
    , m_motor(Motor::PostgreSQL)
{
    // Asks the member, since leitor is already empty after the move.
    tomarNomes(m_postgres->nomes());
}

LeitorAdiante::LeitorAdiante(std::unique_ptr<LeitorSQLite> leitor)
    : m_sqlite(std::move(leitor))
    , m_motor(Motor::SQLite)
{
    tomarNomes(m_sqlite->nomes());
}

void LeitorAdiante::tomarNomes(const QStringList &nomes)
{
    // These readers give each value as Qt's driver of their engine gives it:
    // nothing is converted afterwards.
    m_nomes = nomes;
    // Names are keyed in lower case for indiceCampo; if two columns share a name, the later one
    // wins.
    for (qsizetype i = 0; i < m_nomes.size(); ++i) {
        m_indices.insert(m_nomes.at(i).toLower(), int(i));
        m_deData << false;
    }
}

// Unlike the engine readers, a query's values need converting, so the date columns are worked out
// once here and not for every row.
LeitorAdiante::LeitorAdiante(std::unique_ptr<QSqlQuery> consulta, Motor motor)
    : m_consulta(std::move(consulta))
    , m_motor(motor)
{
    const QSqlRecord registro = m_consulta->record();
    for (int i = 0; i < registro.count(); ++i) {
        m_nomes << registro.fieldName(i);
        m_indices.insert(registro.fieldName(i).toLower(), i);
        m_deData << Registros::colunaDeData(registro, i, motor);
    }
}

LeitorAdiante::LeitorAdiante(LeitorAdiante &&) noexcept = default;

LeitorAdiante &LeitorAdiante::operator=(LeitorAdiante &&outro) noexcept
{
    // Moving a reader onto itself would otherwise release its own source.
    if (this != &outro) {
        terminar();
        m_postgres = std::move(outro.m_postgres);
        m_sqlite = std::move(outro.m_sqlite);
        m_consulta = std::move(outro.m_consulta);
        m_motor = outro.m_motor;
        m_erro = std::move(outro.m_erro);
        m_nomes = std::move(outro.m_nomes);
        m_indices = std::move(outro.m_indices);
        m_deData = std::move(outro.m_deData);
        m_linha = std::move(outro.m_linha);
        m_lidas = outro.m_lidas;
        m_folga = outro.m_folga;
        m_bruta = outro.m_bruta;
    }
    return *this;
}

LeitorAdiante::~LeitorAdiante()
{
    terminar();
}

// Drops only the sources; m_linha and m_erro are left as they are.
void LeitorAdiante::terminar()
{
    m_consulta.reset();
    m_postgres.reset();
    m_sqlite.reset();
}

bool LeitorAdiante::proximo()
{
    m_bruta = false;
    if ((m_postgres || m_sqlite) && m_erro.ok()) {
        // A fresh list per row: a reader's caller may keep the previous one.
        QList<QVariant> linha;
        // Room for m_folga values beyond the columns: 5 columns and a m_folga of 2 reserve 7.
        if (m_folga > 0)
            linha.reserve(m_nomes.size() + m_folga);
        const bool lida
            = m_postgres ? m_postgres->proximo(linha, m_erro) : m_sqlite->proximo(linha, m_erro);
        // The end and a failure both come here; the reader was given m_erro to fill.
        if (!lida) {
            m_linha.clear();
            terminar();
            return false;
        }
        m_linha = std::move(linha);
        ++m_lidas;
        return true;
    }
    if (!m_consulta || !m_erro.ok())
        return false;
    if (!m_consulta->next()) {
        // next() returns false both at the end and on a failure; only lastError tells them apart.
        if (m_consulta->lastError().type() != QSqlError::NoError) {
            // The step must be taken from the query before terminar destroys it.
            const PassoSQLite passo = PassoDe(*m_consulta);
            m_erro = ErroBanco::de(
                m_consulta->lastError(), m_motor, m_motor == Motor::SQLite ? &passo : nullptr);
        }
        m_linha.clear();
        // The end releases the statement's read at once.
        terminar();
        return false;
    }
    // A fresh list per row: a reader's caller may keep the previous one.
    QList<QVariant> linha;
    linha.reserve(m_nomes.size() + m_folga);
    for (qsizetype i = 0; i < m_nomes.size(); ++i)
        linha << Registros::valorLido(m_consulta->value(int(i)), m_deData.at(i));
    m_linha = std::move(linha);
    ++m_lidas;
    return true;
}

bool LeitorAdiante::proximoBruto()
{
    m_bruta = false;
    if (!daBrutosEmTodoMotor() || !m_erro.ok())
        return false;
    // Clears the row an earlier proximo left, so that its values are not taken for this one's.
    m_linha.clear();
    if (!(m_sqlite ? m_sqlite->proximoBruto(m_erro) : m_postgres->proximoBruto(m_erro))) {
        terminar();
        return false;
    }
    // Set only once a row is there, so it stays false after the end or an error.
    m_bruta = true;
    ++m_lidas;
    return true;
}

// Reads from the reader's current row; once the source is released, or over a QSqlQuery, the
// result is an empty ValorBruto.
ValorBruto LeitorAdiante::bruto(int indice) const
{
    if (m_sqlite)
        return m_sqlite->bruto(indice);
    return m_postgres ? m_postgres->bruto(indice) : ValorBruto();
}

QVariant LeitorAdiante::valorDoMotor(int indice) const
{
    if (m_sqlite)
        return m_sqlite->valor(indice);
    return m_postgres ? m_postgres->valor(indice) : QVariant();
}

QDateTime LeitorAdiante::dataHora(const QString &campo) const
{
    return Registros::dataHoraDe(valor(campo));
}

// Ignores case, as the keys are stored in lower case; -1 when no column has the name.
int LeitorAdiante::indiceCampo(const QString &nome) const
{
    return m_indices.value(nome.toLower(), -1);
}

} // namespace platform::database
