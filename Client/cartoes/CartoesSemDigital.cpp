/*
 * Keeps the in-memory list of cards with SemDigital 1 in step with the Cartoes table. Carregar
 * fills it in numeric order, and Incluir relies on that order to find a new card's place. Incluir
 * and Excluir change the row first, then write the audit entry, then commit, and touch the list
 * and its count after that. A database error on the way therefore leaves both as they were.
 */
#include "CartoesSemDigital.h"

#include "Dialeto.h"
#include "IContextoCadastro.h"
#include "Registros.h"
#include "Transacao.h"
#include "modConfig.h"

#include <shared/modInternacional.h>
#include <shared/modPortarisClientGlobal.h>

#include <algorithm>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTotal = 6304;

// Digit strings without leading zeros, compared as the numbers they are.
int CompararNumeros(const QString &a, const QString &b)
{
    // Without leading zeros the longer string is the larger number, and equal lengths sort as
    // text: 95 comes before 120 by length, 120 before 125 by text. Nothing is converted, so no
    // length can overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool SoDigitos(const QString &texto)
{
    // True for an empty text as well, so Incluir tests for that separately. Digits of other
    // scripts, which QChar::isDigit would accept, are refused.
    return std::all_of(texto.begin(), texto.end(),
        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

ErroBanco AuditarSemDigital(IContextoCadastro &contexto, const QString &texto)
{
    const auto ligada = contexto.Politica().IsAuditing_Cartoes();
    // An unread switch is an error, not auditing turned off: the callers run this before
    // confirmar, so a change that could not be audited is not committed.
    if (!ligada)
        return ErroBanco::outro(QStringLiteral("the audit switch is unread"));
    if (*ligada && !contexto.Politica().AddAuditEntry(QStringLiteral("CARTOES"), texto))
        return ErroBanco::outro(QStringLiteral("the audit entry was refused"));
    return {};
}

} // namespace

CartoesSemDigital::CartoesSemDigital(IContextoCadastro &contexto)
    : m_contexto(contexto)
    , m_limite(Limite(contexto.Configuracoes().TamanhoListaSemDigital))
{ }

int CartoesSemDigital::Limite(qint32 ajuste)
{
    switch (ajuste) {
    case 3:
        return 8000;
    case 2:
        return 1000;
    case 1:
        return 500;
    default:
        return 250;
    }
}

QString CartoesSemDigital::TextoTotal() const
{
    return modInternacional::CarregarTexto(kTotal) + QLatin1Char(' ') + QString::number(m_total)
        + QStringLiteral(" / ") + QString::number(m_limite);
}

ErroBanco CartoesSemDigital::Carregar()
{
    auto r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT CodigoDeBarras FROM Cartoes WHERE SemDigital = ?"), { 1 });
    if (!r.ok())
        return r.erro();
    QStringList lidos;
    for (r.primeiro(); !r.eof(); r.proximo())
        lidos << r.texto(QStringLiteral("CodigoDeBarras"));
    // Ordered here: a cast in SQL would lose the whole list on PostgreSQL
    // over one code that is no number.
    std::stable_sort(lidos.begin(), lidos.end(), [](const QString &a, const QString &b) {
        // Zeros are stripped for the comparison alone; the list keeps each code as stored.
        return CompararNumeros(modPortarisClientGlobal::RemoverZerosEsquerda(a),
                   modPortarisClientGlobal::RemoverZerosEsquerda(b))
            < 0;
    });
    m_cartoes = lidos.mid(0, MaximoListado);
    m_total = static_cast<int>(m_cartoes.size());
    return {};
}

CartoesSemDigital::Inclusao CartoesSemDigital::Incluir(const QString &digitado, ErroBanco *erro)
{
    const QString numero = modPortarisClientGlobal::RemoverZerosEsquerda(digitado);
    if (numero.isEmpty() || !SoDigitos(numero))
        return Inclusao::NaoCadastrado;

    auto &conexao = m_contexto.Conexao();
    platform::database::Transacao t(conexao);
    ErroBanco e = t.erro();
    platform::database::Execucao u;
    if (e.ok()) {
        u = conexao.executar(QStringLiteral("UPDATE Cartoes SET SemDigital = ?, "
                                            "EnviadoListaSemDigital = ? WHERE CodigoDeBarras = ?"),
            { 1, 0, numero });
        e = u.erro;
    }
    // Zero rows means an unknown code, two or more a shared one. Returning before confirmar leaves
    // the update uncommitted, and erro stays untouched because the database refused nothing.
    if (e.ok() && u.linhasAfetadas != 1)
        return Inclusao::NaoCadastrado;
    if (e.ok())
        e = AuditarSemDigital(m_contexto, QStringLiteral("INC/ALT CARTAO SEM DIG.:") + digitado);
    if (e.ok())
        e = t.confirmar();
    if (!e.ok()) {
        if (erro)
            *erro = e;
        return Inclusao::Falhou;
    }

    qsizetype lugar = m_cartoes.size();
    for (qsizetype i = 0; i < m_cartoes.size(); ++i) {
        const int c = CompararNumeros(m_cartoes.at(i), numero);
        // The commit is already done, so the row of a listed card has been marked not sent again;
        // the list and count stay as they are.
        if (c == 0)
            return Inclusao::JaIncluido;
        // The first larger entry gives the place: with 5, 40 and 300 listed, 57 goes in at
        // position 2. If none is larger, lugar keeps the list's size and the number is appended.
        if (c > 0) {
            lugar = i;
            break;
        }
    }
    m_cartoes.insert(lugar, numero);
    ++m_total;
    return Inclusao::Incluido;
}

bool CartoesSemDigital::Excluir(int posicao, ErroBanco *erro)
{
    if (posicao < 0 || posicao >= m_cartoes.size())
        return true;
    const QString numero = m_cartoes.at(posicao);
    auto &conexao = m_contexto.Conexao();
    platform::database::Transacao t(conexao);
    ErroBanco e = t.erro();
    // SemDigital 2 no longer matches the filter in Carregar. This runs before the query below, so
    // the card being removed cannot be the one picked there.
    if (e.ok())
        e = conexao
                .executar(QStringLiteral("UPDATE Cartoes SET SemDigital = ?, "
                                         "EnviadoListaSemDigital = ? WHERE CodigoDeBarras = ?"),
                    { 2, 0, numero })
                .erro;
    if (e.ok())
        e = AuditarSemDigital(m_contexto, QStringLiteral("DEL CARTAO SEM DIG.:") + numero);
    if (e.ok()) {
        // One listed card marked not sent as well: a terminal that takes the
        // list again wants it whole.
        auto r = conexao.consultar(
            platform::database::Dialeto::comLimite(
                QStringLiteral("SELECT NUM_CARTAO FROM Cartoes WHERE EnviadoListaSemDigital = ? "
                               "AND SemDigital = ?"),
                1),
            { 1, 1 });
        e = r.erro();
        r.primeiro();
        if (e.ok() && !r.eof())
            e = conexao
                    .executar(QStringLiteral("UPDATE Cartoes SET EnviadoListaSemDigital = ? "
                                             "WHERE NUM_CARTAO = ?"),
                        { 0, r.texto(QStringLiteral("NUM_CARTAO")) })
                    .erro;
    }
    if (e.ok())
        e = t.confirmar();
    if (!e.ok()) {
        if (erro)
            *erro = e;
        return false;
    }
    // Gone from the list even where no row had it any more.
    m_cartoes.removeAt(posicao);
    --m_total;
    return true;
}
