/*
 * Stores one card's two templates and queues them for the chosen terminals, all inside one
 * transaction. Gravar first looks up the card's holder; with one, it updates or inserts the
 * holder's row, whose Codigo the per-terminal rows then need. The terminals are filtered next, and
 * the send rows are queued once for those that remain. An error at a step returns before the
 * commit, with a result that carries the error alone.
 */
#include "GravacaoLM.h"

#include <Dialeto.h>
#include <Registros.h>
#include <Transacao.h>

#include <shared/FilaTemplates.h>

using platform::database::ErroBanco;
using platform::database::Registros;

namespace {

constexpr qint32 kEquipamentoLM = 8;

// The row the person's LM templates live in: the card's own row, else the
// person's first (the one the queueing procedures send), else none.
Registros linhaDoUsuario(platform::database::Conexao &conexao, const QString &cartao, qint64 pessoa)
{
    Registros r = conexao.consultar(
        platform::database::Dialeto::comLimite(
            QStringLiteral("SELECT Codigo FROM UsuariosBioSagem WHERE Cartao = ? ORDER BY Codigo"),
            1),
        { cartao });
    // A failed query returns here too, so the caller sees its error instead of the answer of the
    // second lookup.
    if (!r.ok() || !r.eof())
        return r;
    return conexao.consultar(
        platform::database::Dialeto::comLimite(
            QStringLiteral("SELECT Codigo FROM UsuariosBioSagem WHERE COD_PESSOA = ? "
                           "ORDER BY Codigo"),
            1),
        { pessoa });
}

} // namespace

GravacaoLM::Resultado GravacaoLM::Gravar(const QString &cartao, const QByteArray &template1,
    const QByteArray &template2, const QList<qint32> &terminais)
{
    Resultado resultado;
    // Starts from a fresh Resultado, so a Codigo or terminals gathered before the failure don't
    // reach the caller as if they were stored.
    const auto falhou = [&resultado](const ErroBanco &erro) {
        resultado = Resultado {};
        resultado.erro = erro;
        return resultado;
    };
    platform::database::Transacao transacao(m_conexao);
    if (!transacao.ativa())
        return falhou(transacao.erro());

    const Registros dono = m_conexao.consultar(
        platform::database::Dialeto::comLimite(
            QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE CodigoDeBarras = ?"), 1),
        { cartao });
    if (!dono.ok())
        return falhou(dono.erro());
    // An unknown card and a card whose COD_PESSOA is null are both treated as having no holder.
    const bool temDono = !dono.eof() && !dono.nulo(QStringLiteral("COD_PESSOA"));
    const QByteArray hex1 = FilaTemplates::BytesParaHex(template1);
    const QByteArray hex2 = FilaTemplates::BytesParaHex(template2);

    if (temDono) {
        const qint64 pessoa = dono.inteiro(QStringLiteral("COD_PESSOA"));
        const Registros linha = linhaDoUsuario(m_conexao, cartao, pessoa);
        if (!linha.ok())
            return falhou(linha.erro());
        if (!linha.eof()) {
            resultado.codigo = linha.inteiro(QStringLiteral("Codigo"));
            // Cartao and COD_PESSOA are rewritten as well, since the row may have been found by
            // only one of them. If person 7 has row 12 under card 100 and card 200 is enrolled,
            // row 12 moves to card 200 and no second row is made.
            const auto r = m_conexao.executar(
                QStringLiteral("UPDATE UsuariosBioSagem SET Cartao = ?, COD_PESSOA = ?, "
                               "Template1 = ?, Template2 = ?, DataHoraCadastro = ? "
                               "WHERE Codigo = ?"),
                { cartao, pessoa, hex1, hex2, QString(QLatin1String("")), resultado.codigo });
            if (!r.ok())
                return falhou(r.erro);
        } else {
            const auto r = m_conexao.executar(
                QStringLiteral("INSERT INTO UsuariosBioSagem (COD_PESSOA, Cartao, Template1, "
                               "Template2, DataHoraCadastro) VALUES (?, ?, ?, ?, ?)"),
                { pessoa, cartao, hex1, hex2, QString(QLatin1String("")) });
            if (!r.ok())
                return falhou(r.erro);
            // Reads back the Codigo the insert was given. Neither lookup had found a row for this
            // card or person, so the pair leads to the new one.
            const Registros novo = m_conexao.consultar(
                QStringLiteral("SELECT MAX(Codigo) AS Codigo FROM UsuariosBioSagem "
                               "WHERE COD_PESSOA = ? AND Cartao = ?"),
                { pessoa, cartao });
            if (!novo.ok())
                return falhou(novo.erro());
            resultado.codigo = novo.inteiro(QStringLiteral("Codigo"));
        }
    }

    // Only LM terminals take these templates, whatever numbers came.
    FilaTemplates fila(m_conexao);
    FilaTemplates::Terminais lm;
    for (qint32 numero : terminais) {
        Registros z
            = m_conexao.consultar(QStringLiteral("SELECT Numero, EquipamentoBiometria FROM Zarvos "
                                                 "WHERE Numero = ? AND EquipamentoBiometria = ?"),
                { numero, kEquipamentoLM });
        if (!z.ok())
            return falhou(z.erro());
        // Skips other kinds of terminal and repeats: with 3, 3 and 5 given and 5 not an LM
        // terminal, only 3 is kept, once.
        if (z.eof() || resultado.terminais.contains(numero))
            continue;
        lm << FilaTemplates::TerminaisDe(z);
        resultado.terminais << numero;
        // Without a holder there is no stored row, and codigo is still 0, so there is nothing for
        // a per-terminal row to refer to.
        if (temDono) {
            const auto r = fila.GravarUsuarioEspecifico(
                FilaTemplates::Familia::Lm, resultado.codigo, numero);
            if (!r.ok())
                return falhou(r.erro);
        }
    }
    // Goes by card and templates, not by Codigo, so it also serves a card without a holder.
    const auto enfileirado = fila.EnfileirarTemplatesSagem(cartao, hex1, hex2, lm);
    if (!enfileirado.ok())
        return falhou(enfileirado.erro);
    resultado.linhasEnfileiradas = enfileirado.linhasAfetadas;
    // The commit comes last, and its own failure also clears the result.
    if (const ErroBanco erro = transacao.confirmar(); !erro.ok())
        return falhou(erro);
    return resultado;
}
