/*
 * Counts the rows a rule's clause finds for a card. Named placeholders become plain "?" marks one
 * by one, and their values are then sorted into the order of the text, because binding goes by
 * position. CCartaoProvisorio runs it for its rules while validating.
 */
#include "CCP_MValidacao.h"

#include "CCartaoProvisorio.h"

#include <Conexao.h>

#include <QLoggingCategory>

#include <algorithm>
#include <vector>

Q_LOGGING_CATEGORY(lcValidacao, "portaris.cartaoprovisorio")

namespace {

struct Marcador
{
    qsizetype posicao;
    QString nome;
    QVariant valor;
};

} // namespace

std::optional<qint32> CCP_MValidacao::Validar(
    platform::database::Conexao &conexao, const CCartaoProvisorio &cartao) const
{
    QString clausula = ClausulaValidacao;
    std::vector<Marcador> marcadores;
    const std::vector<std::pair<QString, QVariant>> valores = {
        { QStringLiteral("?Codigo"), cartao.codigo() },
        { QStringLiteral("?NumeroCartao"), cartao.NumeroCartao.toString() },
        { QStringLiteral("?Pessoa"), cartao.Pessoa },
        { QStringLiteral("?Inicio"), aoMinuto(cartao.Inicio) },
        { QStringLiteral("?Fim"), aoMinuto(cartao.Fim) },
    };
    // Each placeholder in its turn, at its first occurrence; the markers keep
    // their order in the final text for binding.
    for (const auto &[nome, valor] : valores) {
        const qsizetype i = clausula.indexOf(nome);
        // A placeholder the clause does not name binds nothing.
        if (i < 0)
            continue;
        // The text shrinks, so markers further right move left. In "WHERE a = ?Fim AND b =
        // ?Codigo", ?Codigo is replaced first, at 23; replacing ?Fim at 10 then moves it by 3 to
        // 20.
        clausula.replace(i, nome.size(), QStringLiteral("?"));
        for (Marcador &m : marcadores)
            if (m.posicao > i)
                m.posicao -= nome.size() - 1;
        marcadores.push_back({ i, nome, valor });
    }
    std::sort(marcadores.begin(), marcadores.end(),
        [](const Marcador &a, const Marcador &b) { return a.posicao < b.posicao; });
    QVariantList parametros;
    for (const Marcador &m : marcadores)
        parametros << m.valor;
    const auto r = conexao.consultar(QStringLiteral("SELECT COUNT(*) AS nRegistros FROM ")
            + NomeTabela + QLatin1Char(' ') + clausula,
        parametros);
    if (!r.ok()) {
        qCWarning(lcValidacao).noquote()
            << "provisional-card rule on" << NomeTabela << "failed:" << r.erro().mensagem;
        return std::nullopt;
    }
    // Answering 0 here would pass the rule without a count.
    if (r.vazio())
        return std::nullopt;
    return qint32(r.inteiro(QStringLiteral("nRegistros")));
}
