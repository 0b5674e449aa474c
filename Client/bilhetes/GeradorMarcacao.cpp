/*
 * Stores a marking recorded by hand along with everything that has to change with it. Gerar turns
 * away a forbidden or incomplete choice before it opens the transaction. Then escrever inserts the
 * access record, frees the visitor's card on an exit, marks the visit's passage and adds the audit
 * entry. A database error on the way returns before confirmar is reached.
 */
#include "GeradorMarcacao.h"

#include <CSecurityPolicy.h>
#include <Transacao.h>
#include <shared/GravadorBilhete.h>
#include <shared/modInternacional.h>

#include <QLocale>

using namespace platform::database;

namespace {

constexpr qint32 kTipoEntrada = 10;
constexpr qint32 kTipoSaida = 11;
constexpr qint32 kTextoProibido = 13549;

QString momentoRegional(const QDateTime &dataHora)
{
    return QLocale::system().toString(dataHora, QLocale::ShortFormat);
}

} // namespace

GeradorMarcacao::GeradorMarcacao(Conexao &conexao, CSecurityPolicy &politica, bool proibido)
    : m_conexao(conexao)
    , m_politica(politica)
    , m_proibido(proibido)
{ }

GeradorMarcacao::Falta GeradorMarcacao::Verificar(const Escolha &escolha)
{
    if (escolha.codPessoa == -1)
        return Falta::Pessoa;
    // Tests that a choice was made, not its value: a location of -1 is a valid choice and means an
    // exit.
    if (!escolha.local)
        return Falta::Local;
    if (!escolha.zarvo)
        return Falta::Zarvo;
    return Falta::Nenhuma;
}

QString GeradorMarcacao::TextoConfirmacao(const Escolha &escolha)
{
    return modInternacional::CarregarTextoParametros(12215,
        { QStringLiteral("|1"), escolha.nome, QStringLiteral("|2"), escolha.textoLocal,
            QStringLiteral("|3"), escolha.textoZarvo, QStringLiteral("|4"),
            momentoRegional(escolha.dataHora) });
}

// The labels are fixed text, but the moment follows the system locale, so the same marking can
// read differently on two stations.
QString GeradorMarcacao::DescricaoAuditoria(const Escolha &escolha)
{
    return QStringLiteral("Nome:") + escolha.nome + QStringLiteral(", Local:") + escolha.textoLocal
        + QStringLiteral(", Zarvo:") + escolha.textoZarvo + QStringLiteral(", Data Hora:")
        + momentoRegional(escolha.dataHora);
}

ErroBanco GeradorMarcacao::Gerar(const Escolha &escolha, const QDateTime &agora)
{
    // The disabled tool is not the only way to this window: the policy is
    // checked where the marking is written.
    if (m_proibido)
        return ErroBanco::outro(
            modInternacional::CarregarTexto(kTextoProibido), TipoErro::Verificacao);
    if (Verificar(escolha) != Falta::Nenhuma)
        return ErroBanco::outro(
            modInternacional::CarregarTexto(qint32(Verificar(escolha))), TipoErro::Verificacao);
    Transacao t(m_conexao);
    if (!t.ativa())
        return t.erro();
    // Returning here skips confirmar, and t goes out of scope unconfirmed; the all-or-nothing
    // promise rests on that.
    if (ErroBanco e = escrever(escolha, agora); !e.ok())
        return e;
    return t.confirmar();
}

ErroBanco GeradorMarcacao::escrever(const Escolha &escolha, const QDateTime &agora)
{
    // Dereferences local and zarvo untested, so Verificar must have passed first. A location of -1
    // gives type 11, any other gives 10.
    const bool saida = *escolha.local == -1;
    const ResultadoBanco<qint32> ordem = GravadorBilhete::Inserir(m_conexao,
        { escolha.codPessoa, saida ? kTipoSaida : kTipoEntrada, *escolha.local, *escolha.zarvo,
            escolha.dataHora });
    if (!ordem.ok())
        return ordem.erro();
    if (saida) {
        // The visitor's card (an employee has none found here) goes back.
        const Registros cartao = m_conexao.consultar(
            QStringLiteral(
                "SELECT c.NUM_CARTAO FROM Cartoes c INNER JOIN Visitantes v ON "
                "v.COD_PESSOA = c.COD_PESSOA WHERE c.COD_PESSOA = ? ORDER BY c.NUM_CARTAO"),
            { escolha.codPessoa });
        if (!cartao.ok())
            return cartao.erro();
        if (!cartao.vazio()) {
            // COD_PESSOA is tested again so that the card is cleared only while it still belongs
            // to this person.
            const ErroBanco e
                = m_conexao
                      .executar(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL "
                                               "WHERE NUM_CARTAO = ? AND COD_PESSOA = ?"),
                          { cartao.valor(0), escolha.codPessoa })
                      .erro;
            if (!e.ok())
                return e;
        }
    }
    if (ErroBanco e
        = GravadorBilhete::MarcarPassagemVisita(m_conexao, escolha.codPessoa, !saida, agora);
        !e.ok())
        return e;
    // A policy that gives no answer counts as auditing switched off.
    if (m_politica.IsAuditing_Marcacoes().value_or(false)) {
        // A trail that cannot be written does not undo the marking.
        PontoDeSalvamento ponto(m_conexao);
        // Without a savepoint the entry is not attempted. A failed entry goes back to the
        // savepoint, which leaves the earlier writes in place for Gerar to confirm.
        if (ponto.erro().ok()) {
            if (m_politica.AddAuditEntry(QStringLiteral("MARCACOES"), DescricaoAuditoria(escolha)))
                (void)ponto.liberar();
            else
                (void)ponto.voltar();
        }
    }
    return {};
}
