/*
 * Runs one SQLite statement forward, row by row, on a connection handle it uses but does not
 * close. abrir prepares it, binds the values and takes the first step, so the reader it returns
 * already stands on the first row or at the end. proximoBruto then moves from row to row, and
 * bruto and valor read the row the statement stands on. m_temLinha tells whether the last step
 * gave a row, and m_linhaPendente that the row stepped on opening is still to be handed on.
 */
#include "LeitorSQLite.h"

#include "ComandosPreparadosSQLite.h"
#include "VigiaLeitura.h"

#include <QElapsedTimer>
#include <QSqlError>

#include <sqlite3.h>

namespace platform::database {

std::unique_ptr<LeitorSQLite> LeitorSQLite::abrir(
    sqlite3 *db, const QString &sql, const QVariantList &valores, ErroBanco &erro)
{
    sqlite3_stmt *st = nullptr;
    if (ErroBanco e = prepararSQLite(db, sql, 0, &st); !e.ok()) {
        erro = std::move(e);
        return nullptr;
    }
    // The reader owns the statement from here, so the failing returns below finalize it through
    // the destructor.
    std::unique_ptr<LeitorSQLite> leitor(new LeitorSQLite(db, st));
    // SQLite runs with NULL in a parameter left unbound, so a short list would give wrong rows
    // instead of an error.
    if (sqlite3_bind_parameter_count(st) != valores.size()) {
        erro = ErroBanco::de(QSqlError(QString(), QStringLiteral("Parameter count mismatch"),
                                 QSqlError::StatementError),
            Motor::SQLite);
        return nullptr;
    }
    for (qsizetype i = 0; i < valores.size(); ++i) {
        // SQLite numbers parameters from 1: value 0 of the list goes to parameter 1.
        if (ligarValorSQLite(st, int(i + 1), valores.at(i)) != SQLITE_OK) {
            erro = erroSQLite(db, "Unable to bind parameters", false);
            return nullptr;
        }
    }
    if (!leitor->passo(erro))
        return nullptr;
    leitor->m_linhaPendente = leitor->m_temLinha;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        QString nome = QString::fromUtf8(sqlite3_column_name(st, i));
        nome.remove(QLatin1Char('"'));
        leitor->m_nomes << nome;
    }
    return leitor;
}

LeitorSQLite::LeitorSQLite(sqlite3 *db, sqlite3_stmt *st)
    : m_db(db)
    , m_st(st)
{ }

LeitorSQLite::~LeitorSQLite()
{
    sqlite3_finalize(m_st);
}

namespace {

// How many of the engine's steps go between two looks at the clock while a
// statement works before its next row (a sort of a million records): a few
// microseconds of work.
constexpr int PassosEntreOlhadas = 4000;

// The thread's VigiaLeitura asked while the engine works, every
// VigiaLeitura::IntervaloMs: the window answers, and its stop interrupts the
// statement where it is.
struct EsperaSQLite
{
    QElapsedTimer desde;
    bool parou = false;

    static int olhar(void *dados)
    {
        auto *espera = static_cast<EsperaSQLite *>(dados);
        if (espera->desde.elapsed() < VigiaLeitura::IntervaloMs)
            return 0;
        // Restarted before asking, so the time spent in continuar counts towards the next
        // interval.
        espera->desde.start();
        if (VigiaLeitura::continuar())
            return 0;
        // A nonzero return makes the step fail as interrupted; the flag lets passo tell this stop
        // from an error of the engine's own.
        espera->parou = true;
        return 1;
    }
};

} // namespace

bool LeitorSQLite::passo(ErroBanco &erro)
{
    if (!VigiaLeitura::ativa())
        return passoSemVigia(erro);
    EsperaSQLite espera;
    espera.desde.start();
    sqlite3_progress_handler(m_db, PassosEntreOlhadas, &EsperaSQLite::olhar, &espera);
    const bool ok = passoSemVigia(erro);
    // The handler holds the address of the local espera, so it must be gone before this returns,
    // whether the step succeeded or failed.
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    if (espera.parou) {
        m_temLinha = false;
        erro = VigiaLeitura::erroParada();
        return false;
    }
    return ok;
}

bool LeitorSQLite::passoSemVigia(ErroBanco &erro)
{
    const int rc = sqlite3_step(m_st);
    m_temLinha = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return true;
    erro = erroSQLite(m_db, "Unable to fetch row", true, m_st);
    return false;
}

// The values are appended to linha, which is not cleared here: the caller passes it empty.
bool LeitorSQLite::proximo(QList<QVariant> &linha, ErroBanco &erro)
{
    if (!proximoBruto(erro))
        return false;
    const int n = int(m_nomes.size());
    linha.reserve(n);
    for (int col = 0; col < n; ++col)
        linha << valorColunaSQLite(m_st, col);
    return true;
}

// With two rows, the first call only clears the pending mark, the second steps to row two, the
// third steps to the end and returns false. Later calls stop at m_temLinha without stepping, since
// SQLite would run a finished statement again from its start.
bool LeitorSQLite::proximoBruto(ErroBanco &erro)
{
    if (m_linhaPendente)
        m_linhaPendente = false;
    else if (!m_temLinha || !passo(erro) || !m_temLinha)
        return false;
    return true;
}

ValorBruto LeitorSQLite::bruto(int coluna) const
{
    ValorBruto v;
    if (coluna < 0 || coluna >= m_nomes.size())
        return v;
    // As valorColunaSQLite reads them.
    switch (sqlite3_column_type(m_st, coluna)) {
    case SQLITE_INTEGER:
        v.tipo = ValorBruto::Tipo::Inteiro;
        v.inteiro = sqlite3_column_int64(m_st, coluna);
        break;
    case SQLITE_FLOAT:
        v.tipo = ValorBruto::Tipo::Real;
        v.real = sqlite3_column_double(m_st, coluna);
        break;
    case SQLITE_NULL:
        v.tipo = ValorBruto::Tipo::Nulo;
        break;
    case SQLITE_BLOB:
        break;
    default: {
        // The text is asked for before its length, as the call may convert the value to UTF-8 and
        // change its size. The view points into the statement's memory and is good only until the
        // next step or the reader's end.
        const auto *texto = reinterpret_cast<const char *>(sqlite3_column_text(m_st, coluna));
        v.tipo = ValorBruto::Tipo::Texto;
        v.texto = QByteArrayView(texto, sqlite3_column_bytes(m_st, coluna));
        break;
    }
    }
    return v;
}

QVariant LeitorSQLite::valor(int coluna) const
{
    if (coluna < 0 || coluna >= m_nomes.size())
        return {};
    return valorColunaSQLite(m_st, coluna);
}

} // namespace platform::database
