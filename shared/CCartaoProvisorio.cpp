#include "CCartaoProvisorio.h"

#include <Conexao.h>

using platform::database::Registros;

const QString CCartaoProvisorio::TabelaMonitor
    = QStringLiteral("CartoesProvisorios INNER JOIN Cartoes ON Cartoes.NUM_CARTAO = "
                     "CartoesProvisorios.NumeroCartao");
const QString CCartaoProvisorio::CampoCodigoMonitor = QStringLiteral("COD_CARTAOPROVISORIO");
const QString CCartaoProvisorio::CampoNumeroCartaoMonitor = QStringLiteral("CodigoDeBarras");
const QString CCartaoProvisorio::CampoPessoaMonitor
    = QStringLiteral("CartoesProvisorios.COD_PESSOA");
const QString CCartaoProvisorio::CampoInicioMonitor = QStringLiteral("Inicio");
const QString CCartaoProvisorio::CampoFimMonitor = QStringLiteral("Fim");

namespace {

// The name a column comes back under: the part after the first "." (up to
// the next one) of a qualified name.
QString nomeNoResultado(const QString &coluna)
{
    const qsizetype ponto = coluna.indexOf(QLatin1Char('.'));
    if (ponto < 0)
        return coluna;
    return coluna.mid(ponto + 1).section(QLatin1Char('.'), 0, 0);
}

} // namespace

void CCartaoProvisorio::Create(const QString &prmBdNomeTabela, const QString &prmBdCampoCodigo,
    const QString &prmBdCampoNumeroCartao, const QString &prmBdCampoPessoa,
    const QString &prmBdCampoInicio, const QString &prmBdCampoFim,
    platform::database::Conexao &prmConexao, qint32 prmSGBD)
{
    m_tabela = prmBdNomeTabela;
    m_campoCodigo = prmBdCampoCodigo;
    m_campoNumero = prmBdCampoNumeroCartao;
    m_campoPessoa = prmBdCampoPessoa;
    m_campoInicio = prmBdCampoInicio;
    m_campoFim = prmBdCampoFim;
    m_conexao = &prmConexao;
    m_sgbd = prmSGBD;
    m_regras.clear();
}

void CCartaoProvisorio::CreateMonitor(platform::database::Conexao &conexao)
{
    Create(TabelaMonitor, CampoCodigoMonitor, CampoNumeroCartaoMonitor, CampoPessoaMonitor,
        CampoInicioMonitor, CampoFimMonitor, conexao, SGBDServidor);
}

void CCartaoProvisorio::Destroy()
{
    while (!m_regras.empty())
        m_regras.pop_back();
    m_conexao = nullptr;
}

void CCartaoProvisorio::Limpar()
{
    m_codigo = 0;
    NumeroCartao = 0;
    Pessoa = 0;
    Inicio = Fim = QDateTime::currentDateTime();
}

QString CCartaoProvisorio::colunas() const
{
    return QStringList { m_campoCodigo, m_campoNumero, m_campoPessoa, m_campoInicio, m_campoFim }
        .join(QStringLiteral(", "));
}

bool CCartaoProvisorio::carregarLinha(
    const QString &sql, const QVariantList &valores, bool pessoaPorNomeCurto)
{
    if (m_conexao == nullptr)
        return false;
    const Registros r = m_conexao->consultar(sql, valores);
    if (!r.ok() || r.vazio())
        return false;
    const QString pessoa = pessoaPorNomeCurto ? nomeNoResultado(m_campoPessoa) : m_campoPessoa;
    const QString inicio = nomeNoResultado(m_campoInicio), fim = nomeNoResultado(m_campoFim);
    if (r.nulo(nomeNoResultado(m_campoCodigo)) || r.nulo(pessoa) || r.nulo(inicio) || r.nulo(fim)
        || !r.temCampo(nomeNoResultado(m_campoNumero)))
        return false;
    m_codigo = qint32(r.inteiro(nomeNoResultado(m_campoCodigo)));
    NumeroCartao = r.valor(nomeNoResultado(m_campoNumero));
    Pessoa = qint32(r.inteiro(pessoa));
    Inicio = r.dataHora(inicio);
    Fim = r.dataHora(fim);
    if (!Inicio.isValid() || !Fim.isValid())
        return false;
    Estado = EstadoCarregado;
    return true;
}

bool CCartaoProvisorio::CarregarPorCartao(
    const QString &prmNumeroCartao, const std::optional<QDateTime> &prmDataHora)
{
    QString sql = QStringLiteral("SELECT ") + colunas() + QStringLiteral(" FROM ") + m_tabela
        + QStringLiteral(" WHERE ") + m_campoNumero + QStringLiteral(" = ?");
    QVariantList valores { prmNumeroCartao };
    if (prmDataHora) {
        if (!dataValida())
            return false;
        sql += QStringLiteral(" AND (? BETWEEN ") + m_campoInicio + QStringLiteral(" AND ")
            + m_campoFim + QStringLiteral(")");
        valores << aoMinuto(*prmDataHora);
    }
    return carregarLinha(sql, valores, true);
}

bool CCartaoProvisorio::Carregar(qint32 codigo)
{
    return carregarLinha(QStringLiteral("SELECT ") + colunas() + QStringLiteral(" FROM ") + m_tabela
            + QStringLiteral(" WHERE ") + m_campoCodigo + QStringLiteral(" = ?"),
        { codigo }, false);
}

bool CCartaoProvisorio::Incluir()
{
    if (m_conexao == nullptr || !dataValida())
        return false;
    return m_conexao
        ->executar(QStringLiteral("INSERT INTO ") + m_tabela + QStringLiteral(" (") + m_campoNumero
                + QStringLiteral(", ") + m_campoPessoa + QStringLiteral(", ") + m_campoInicio
                + QStringLiteral(", ") + m_campoFim + QStringLiteral(") VALUES (?, ?, ?, ?)"),
            { NumeroCartao, Pessoa, aoMinuto(Inicio), aoMinuto(Fim) })
        .ok();
}

bool CCartaoProvisorio::Alterar()
{
    if (m_conexao == nullptr || !dataValida())
        return false;
    return m_conexao
        ->executar(QStringLiteral("UPDATE ") + m_tabela + QStringLiteral(" SET ") + m_campoNumero
                + QStringLiteral(" = ?, ") + m_campoPessoa + QStringLiteral(" = ?, ")
                + m_campoInicio + QStringLiteral(" = ?, ") + m_campoFim
                + QStringLiteral(" = ? WHERE ") + m_campoCodigo + QStringLiteral(" = ?"),
            { NumeroCartao, Pessoa, aoMinuto(Inicio), aoMinuto(Fim), m_codigo })
        .ok();
}

bool CCartaoProvisorio::Excluir(qint32 codigo)
{
    if (m_conexao == nullptr)
        return false;
    return m_conexao
        ->executar(QStringLiteral("DELETE FROM ") + m_tabela + QStringLiteral(" WHERE ")
                + m_campoCodigo + QStringLiteral(" = ?"),
            { codigo == -1 ? m_codigo : codigo })
        .ok();
}

void CCartaoProvisorio::AdicionarMetodoValidacao(const QString &nomeTabela, const QString &clausula)
{
    m_regras.push_back({ nomeTabela, clausula });
}

bool CCartaoProvisorio::ValidarCartaoProvisorio()
{
    bool numero = false;
    const double n = NumeroCartao.toString().toDouble(&numero);
    if (numero && n < 0)
        return false;
    if (Inicio > Fim)
        return false;
    if (Estado == EstadoExcluir)
        return true;
    if (m_conexao == nullptr || !dataValida())
        return false;
    // The same card lent to another person in a period that meets this one.
    const QString entre
        = QStringLiteral(" BETWEEN ") + m_campoInicio + QStringLiteral(" AND ") + m_campoFim;
    const Registros r = m_conexao->consultar(QStringLiteral("SELECT COUNT(*) AS nRegistros FROM ")
            + m_tabela + QStringLiteral(" WHERE ") + m_campoNumero + QStringLiteral(" = ? AND ")
            + m_campoPessoa + QStringLiteral(" <> ? AND ((?") + entre + QStringLiteral(") OR (?")
            + entre + QStringLiteral(") OR (? <= ") + m_campoInicio + QStringLiteral(" AND ? >= ")
            + m_campoFim + QStringLiteral("))"),
        { NumeroCartao.toString(), Pessoa, aoMinuto(Inicio), aoMinuto(Fim), aoMinuto(Inicio),
            aoMinuto(Fim) });
    if (!r.ok() || r.vazio() || r.inteiro(QStringLiteral("nRegistros")) > 0)
        return false;
    // A rule whose count failed cannot show the card valid.
    for (const CCP_MValidacao &regra : m_regras)
        if (regra.Validar(*m_conexao, *this).value_or(1) > 0)
            return false;
    return true;
}
