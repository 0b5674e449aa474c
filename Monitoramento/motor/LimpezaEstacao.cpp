/*
 * Empties the rows that the last run left for a set of terminals, without holding the program up
 * when another connection locks the table. Limpar makes the first attempt; if the wait runs out,
 * the table goes into m_pendentes and Tentar repeats the work until the map is empty. The turns
 * table needs more care, since rows of this run may join the old ones before a retry succeeds: its
 * old rows are listed and deleted singly. While that list cannot be read, GiroDestaExecucao must
 * be told of this run's turns, so that the later read leaves them out.
 */
#include "motor/LimpezaEstacao.h"

#include "Transacao.h"
#include "comum/modGlobalTabelas.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcLimpeza, "portaris.mon.limpeza")

using platform::database::ErroBanco;
using platform::database::TipoErro;

namespace {

bool deGiros(const QString &tabela)
{
    return tabela == QLatin1String(LimpezaEstacao::TabelaGiros);
}

// A pending turn's moment as both engines give it back: to the second.
QDateTime aoSegundo(const QDateTime &momento)
{
    QDateTime r = momento;
    r.setTime(QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
    return r;
}

} // namespace

// Only a wait that ran out queues the table; other errors go back to the caller with nothing kept
// for Tentar. The timeout is returned even though the table was queued.
ErroBanco LimpezaEstacao::Limpar(
    const QString &tabela, const QString &coluna, const QList<qint16> &terminais, int esperaMs)
{
    if (terminais.isEmpty())
        return {};
    Tabela p { coluna, terminais, {} };
    // Before this run wrote anything: every row of these terminals is the
    // last run's.
    const ErroBanco erro = [&] {
        // The lambda's scope ends this transaction before the read below opens another on the same
        // connection.
        platform::database::Transacao t(m_conexao);
        if (!t.ativa())
            return t.erro();
        if (ErroBanco e = m_conexao.limitarEsperaNaTransacao(esperaMs); !e.ok())
            return e;
        if (ErroBanco e = modGlobal::LimparDosTerminais(m_conexao, tabela, coluna, terminais);
            !e.ok())
            return e;
        return t.confirmar();
    }();
    if (erro.ok() || erro.tipo != TipoErro::TempoEsgotado)
        return erro;
    if (deGiros(tabela)) {
        // Read now, before this run writes any (a writer's lock lets them be
        // read): only these are the last run's.
        platform::database::Transacao t(m_conexao);
        ErroBanco lidos = t.ativa() ? m_conexao.limitarEsperaNaTransacao(esperaMs) : t.erro();
        if (lidos.ok())
            lidos = lerGiros(p);
        if (lidos.ok() && p.giros->empty()) {
            qCInfo(lcLimpeza) << "the last run left no pending turn at this station's terminals";
            return {};
        }
        // With the read failed, p.giros stays unset, and that is what makes girosPorLer true and
        // starts the recording of this run's turns.
        if (!lidos.ok())
            qCWarning(lcLimpeza).noquote()
                << "the pending turns the last run left cannot be read now; they are read once "
                   "the lock ends:"
                << lidos.mensagem;
    }
    m_pendentes[tabela] = std::move(p);
    return erro;
}

// The list of terminals must not be empty, which both callers check first: terminals 3 and 7 give
// "IN (?,?)", none would give the invalid "IN ()". p.giros is set only at the end, so a failed
// query leaves it marked as unread.
ErroBanco LimpezaEstacao::lerGiros(Tabela &p)
{
    QStringList marcas;
    QVariantList valores;
    for (const qint16 n : p.terminais) {
        marcas << QStringLiteral("?");
        valores << n;
    }
    platform::database::Registros r = m_conexao.consultar(
        QStringLiteral("SELECT COD_PESSOA, NumZarvo, DataHora FROM BilhetesTemp WHERE NumZarvo "
                       "IN (%1)")
            .arg(marcas.join(QLatin1Char(','))),
        valores);
    if (!r.ok())
        return r.erro();
    std::vector<Giro> giros;
    for (; !r.eof(); r.proximo()) {
        Giro giro { qint32(r.inteiro(QStringLiteral("COD_PESSOA"))),
            qint32(r.inteiro(QStringLiteral("NumZarvo"))), r.dataHora(QStringLiteral("DataHora")) };
        if (!giroDestaExecucao(giro))
            giros.push_back(std::move(giro));
    }
    p.giros = std::move(giros);
    return {};
}

ErroBanco LimpezaEstacao::apagarGiros(const Tabela &p)
{
    // A turn of this run at the same terminal may be pending by now: the
    // rows of the last run go one by one.
    for (const auto &[pessoa, zarvo, momento] : *p.giros) {
        // TerminalRefeito shortens the list of terminals but not the turns already read, so those
        // of a removed terminal are skipped here.
        if (!p.terminais.contains(qint16(zarvo)))
            continue;
        const ErroBanco e = m_conexao
                                .executar(QStringLiteral("DELETE FROM BilhetesTemp WHERE "
                                                         "COD_PESSOA = ? AND NumZarvo = ? AND "
                                                         "DataHora = ?"),
                                    { pessoa, zarvo, momento })
                                .erro;
        if (!e.ok())
            return e;
    }
    return {};
}

ErroBanco LimpezaEstacao::tentar(const QString &tabela, Tabela &p, int esperaMs)
{
    if (p.terminais.isEmpty())
        return {};
    platform::database::Transacao t(m_conexao);
    if (!t.ativa())
        return t.erro();
    if (ErroBanco e = m_conexao.limitarEsperaNaTransacao(esperaMs); !e.ok())
        return e;
    if (!deGiros(tabela)) {
        if (ErroBanco e = modGlobal::LimparDosTerminais(m_conexao, tabela, p.coluna, p.terminais);
            !e.ok())
            return e;
        return t.confirmar();
    }
    // A read the lock refused is a read again: this run's rows may be in
    // the table by now, and a terminal's rows are never taken as a whole.
    if (!p.giros) {
        // Once read, the list survives a failed delete, and the next attempt goes straight to
        // apagarGiros.
        if (ErroBanco e = lerGiros(p); !e.ok())
            return e;
    }
    if (ErroBanco e = apagarGiros(p); !e.ok())
        return e;
    return t.confirmar();
}

bool LimpezaEstacao::Tentar(int esperaMs)
{
    for (auto it = m_pendentes.begin(); it != m_pendentes.end();) {
        const ErroBanco erro = tentar(it->first, it->second, esperaMs);
        // A passing error keeps the table for the next call; success or a lasting error takes it
        // out, the latter with only a warning in the log.
        if (!erro.ok() && erro.passageira()) {
            ++it;
            continue;
        }
        if (erro.ok())
            qCInfo(lcLimpeza).noquote()
                << "the rows this station's terminals left in" << it->first << "are emptied";
        else
            qCWarning(lcLimpeza).noquote()
                << "cannot empty" << it->first << "of the last run's rows:" << erro.mensagem;
        it = m_pendentes.erase(it);
    }
    // The recorded turns serve only to filter a read still to come, so they must last until it
    // succeeds.
    if (!girosPorLer())
        m_destaExecucao.clear();
    return m_pendentes.empty();
}

// Takes a terminal out of the pending work, so that a later retry does not delete its rows in this
// table.
void LimpezaEstacao::TerminalRefeito(const QString &tabela, qint16 numero)
{
    const auto it = m_pendentes.find(tabela);
    if (it == m_pendentes.end())
        return;
    it->second.terminais.removeAll(numero);
    if (it->second.terminais.isEmpty())
        m_pendentes.erase(it);
}

// False also while the old turns are still unread, so it does not prove that the turn belongs to
// this run. The moment is compared as given, with no cut to the second.
bool LimpezaEstacao::GiroAnterior(
    qint32 codPessoa, qint32 numZarvo, const QDateTime &dataHora) const
{
    const auto it = m_pendentes.find(QString::fromLatin1(TabelaGiros));
    if (it == m_pendentes.end() || !it->second.giros
        || !it->second.terminais.contains(qint16(numZarvo)))
        return false;
    const std::vector<Giro> &giros = *it->second.giros;
    return std::find(giros.begin(), giros.end(), Giro { codPessoa, numZarvo, dataHora })
        != giros.end();
}

void LimpezaEstacao::GiroDestaExecucao(qint32 codPessoa, qint32 numZarvo, const QDateTime &dataHora)
{
    if (girosPorLer())
        m_destaExecucao.emplace_back(codPessoa, numZarvo, aoSegundo(dataHora));
}

bool LimpezaEstacao::giroDestaExecucao(const Giro &giro) const
{
    const auto &[pessoa, zarvo, momento] = giro;
    // Both sides are cut to the second: a turn recorded at 10:15:30.750 matches a row read back as
    // 10:15:30.
    return std::find(m_destaExecucao.begin(), m_destaExecucao.end(),
               Giro { pessoa, zarvo, aoSegundo(momento) })
        != m_destaExecucao.end();
}

bool LimpezaEstacao::girosPorLer() const
{
    const auto it = m_pendentes.find(QString::fromLatin1(TabelaGiros));
    return it != m_pendentes.end() && !it->second.giros;
}
