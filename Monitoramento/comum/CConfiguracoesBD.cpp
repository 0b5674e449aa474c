/*
 * Holds one settings row in memory with an overlay of changed values. A getter looks in the
 * overlay first and then in the row; a setter only touches the overlay and marks the column as
 * pending. AtualizarConfiguracoes sends the pending columns in one UPDATE, which needs both a
 * connection and a row read before. Failed reads, conversions and writes leave their reason in
 * m_erro.
 */
#include "comum/CConfiguracoesBD.h"

#include <QStringList>

using platform::database::ErroBanco;

bool CConfiguracoesBD::SetConexao(platform::database::Conexao *conexao)
{
    if (!conexao || !conexao->aberta())
        return false;
    // The connection is not owned, so it must outlive its use here.
    m_conexao = conexao;
    return true;
}

bool CConfiguracoesBD::LerConfiguracoes()
{
    // Cleared before the connection is tested, so a failed read leaves no old values behind.
    m_configuracoes.reset();
    m_valores.clear();
    m_pendentes.clear();
    if (!m_conexao) {
        m_erro = ErroBanco::outro(
            QStringLiteral("no connection"), platform::database::TipoErro::ConexaoPerdida);
        return false;
    }
    return UsarConfiguracoes(m_conexao->consultar(QStringLiteral("SELECT * FROM Configuracoes")));
}

bool CConfiguracoesBD::UsarConfiguracoes(platform::database::Registros lidos)
{
    m_configuracoes.reset();
    m_valores.clear();
    m_pendentes.clear();
    // The error must be copied before the result is moved away below.
    m_erro = lidos.erro();
    if (!lidos.ok())
        return false;
    m_configuracoes = std::move(lidos);
    return true;
}

bool CConfiguracoesBD::AtualizarConfiguracoes()
{
    QStringList atribuicoes;
    QVariantList valores;
    for (auto it = m_pendentes.cbegin(); it != m_pendentes.cend(); ++it) {
        // Names and values are gathered in the same pass, so each "?" meets its own value.
        atribuicoes << it.key() + QStringLiteral(" = ?");
        valores << m_valores.value(it.key());
    }
    // Tested first, so having nothing to write succeeds even without a connection.
    if (atribuicoes.isEmpty())
        return true;
    if (!m_conexao || !m_configuracoes) {
        m_erro = ErroBanco::outro(QStringLiteral("the settings were not read"));
        return false;
    }
    // The table holds one row.
    const auto feito = m_conexao->executar(
        QStringLiteral("UPDATE Configuracoes SET ") + atribuicoes.join(QStringLiteral(", ")),
        valores);
    m_erro = feito.erro;
    // After a failure the marks stay and the next call sends the columns again. The overlay is
    // kept even on success, because the row in memory still has the old values.
    if (feito.ok())
        m_pendentes.clear();
    return feito.ok();
}

std::optional<QVariant> CConfiguracoesBD::valor(const QString &coluna)
{
    const QString chave = coluna.toLower();
    if (m_valores.contains(chave))
        return m_valores.value(chave);
    if (!m_configuracoes) {
        m_erro = ErroBanco::outro(QStringLiteral("the settings were not read"));
        return std::nullopt;
    }
    if (m_configuracoes->eof() || !m_configuracoes->temCampo(coluna)
        || m_configuracoes->nulo(coluna)) {
        m_erro = ErroBanco::outro(coluna + QStringLiteral(" has no value"));
        return std::nullopt;
    }
    return m_configuracoes->valor(coluna);
}

std::optional<bool> CConfiguracoesBD::sim(const QString &coluna)
{
    const auto v = valor(coluna);
    if (!v)
        return std::nullopt;
    if (v->typeId() != QMetaType::QString)
        return v->toBool();
    // PostgreSQL hands a boolean over as its text.
    const QString s = v->toString().trimmed();
    // Text that is neither word counts as a number: "1" is true, while "f" converts to 0 and is
    // false.
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0 || s.toLongLong() != 0;
}

std::optional<quint8> CConfiguracoesBD::byte(const QString &coluna)
{
    const auto v = valor(coluna);
    if (!v)
        return std::nullopt;
    bool ok = false;
    const qint64 n = v->toLongLong(&ok);
    // Checked before narrowing: 300 would otherwise turn into 44.
    if (!ok || n < 0 || n > 255) {
        m_erro = ErroBanco::outro(coluna + QStringLiteral(" out of range: ") + v->toString());
        return std::nullopt;
    }
    return static_cast<quint8>(n);
}

void CConfiguracoesBD::mudar(const QString &coluna, const QVariant &valor)
{
    // One lower-case key per column makes a second change replace the first, whatever the case of
    // the name.
    const QString chave = coluna.toLower();
    m_valores.insert(
        chave, valor.typeId() == QMetaType::UChar ? QVariant(int(valor.value<quint8>())) : valor);
    m_pendentes.insert(chave, true);
}
