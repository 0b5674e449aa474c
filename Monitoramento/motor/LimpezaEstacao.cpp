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

} // namespace

ErroBanco LimpezaEstacao::Limpar(
    const QString &tabela, const QString &coluna, const QList<qint16> &terminais, int esperaMs)
{
    Tabela p { coluna, terminais, {} };
    const ErroBanco erro = tentar(tabela, p, esperaMs);
    if (erro.ok() || erro.tipo != TipoErro::TempoEsgotado || terminais.isEmpty())
        return erro;
    // The rows are read under the lock (a writer's lock lets them be read):
    // only they are the last run's.
    if (deGiros(tabela)) {
        if (const ErroBanco lidos = lerGiros(p); !lidos.ok())
            qCWarning(lcLimpeza).noquote()
                << "the pending turns the last run left cannot be read:" << lidos.mensagem;
    }
    m_pendentes[tabela] = std::move(p);
    return erro;
}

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
    for (; !r.eof(); r.proximo())
        p.giros.emplace_back(qint32(r.inteiro(QStringLiteral("COD_PESSOA"))),
            qint32(r.inteiro(QStringLiteral("NumZarvo"))), r.dataHora(QStringLiteral("DataHora")));
    return {};
}

ErroBanco LimpezaEstacao::tentar(const QString &tabela, const Tabela &p, int esperaMs)
{
    if (p.terminais.isEmpty())
        return {};
    platform::database::Transacao t(m_conexao);
    if (!t.ativa())
        return t.erro();
    if (ErroBanco e = m_conexao.limitarEsperaNaTransacao(esperaMs); !e.ok())
        return e;
    if (!deGiros(tabela) || p.giros.empty()) {
        if (ErroBanco e = modGlobal::LimparDosTerminais(m_conexao, tabela, p.coluna, p.terminais);
            !e.ok())
            return e;
        return t.confirmar();
    }
    // A turn of this run at the same terminal may be pending by now: the
    // rows of the last run go one by one.
    for (const auto &[pessoa, zarvo, momento] : p.giros) {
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
    return t.confirmar();
}

bool LimpezaEstacao::Tentar(int esperaMs)
{
    for (auto it = m_pendentes.begin(); it != m_pendentes.end();) {
        const ErroBanco erro = tentar(it->first, it->second, esperaMs);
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
    return m_pendentes.empty();
}

void LimpezaEstacao::TerminalRefeito(const QString &tabela, qint16 numero)
{
    const auto it = m_pendentes.find(tabela);
    if (it == m_pendentes.end())
        return;
    it->second.terminais.removeAll(numero);
    if (it->second.terminais.isEmpty())
        m_pendentes.erase(it);
}

bool LimpezaEstacao::GiroAnterior(
    qint32 codPessoa, qint32 numZarvo, const QDateTime &dataHora) const
{
    const auto it = m_pendentes.find(QString::fromLatin1(TabelaGiros));
    if (it == m_pendentes.end() || !it->second.terminais.contains(qint16(numZarvo)))
        return false;
    const std::vector<Giro> &giros = it->second.giros;
    return std::find(giros.begin(), giros.end(), Giro { codPessoa, numZarvo, dataHora })
        != giros.end();
}
