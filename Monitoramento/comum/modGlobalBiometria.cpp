/*
 * Queues the removal of fingerprint users through FilaTemplates and stores a user received from a
 * terminal. The removals are single calls that omit cards without a fingerprint. Storing is a
 * chain: GravarUsuarioBioRecebido validates the table name and card number and makes sure a
 * transaction is open, gravarUsuarioBio decides whether the card may be stored, and guardarUsuario
 * writes the user and then its presence in the terminal. The first error ends the chain and
 * travels back in the Execucao, so a transaction opened here is confirmed only after the writes
 * succeeded.
 */
#include "comum/modGlobalBiometria.h"

#include <ChaveCartao.h>
#include <Transacao.h>
#include <shared/FilaTemplates.h>

#include <optional>

namespace modGlobal {

namespace {

using platform::database::Conexao;
using platform::database::Execucao;

// The monitor's removals concern only cards whose holder must show a finger.
constexpr auto SoComDigital = FilaTemplates::CartoesSemDigital::Omitir;

} // namespace

Execucao EnfileirarExclusaoHamster(Conexao &conexao, const QString &cartao)
{
    return FilaTemplates(conexao).EnfileirarExclusaoHamster(cartao, SoComDigital);
}

Execucao EnfileirarExclusaoCama(Conexao &conexao, const QString &cartao)
{
    return FilaTemplates(conexao).EnfileirarExclusaoCama(cartao, SoComDigital);
}

Execucao EnfileirarExclusaoSagem(Conexao &conexao, const QString &cartao)
{
    return FilaTemplates(conexao).EnfileirarExclusaoSagem(cartao, SoComDigital);
}

Execucao EnfileirarExclusaoCodigoDeBarras(Conexao &conexao, const QString &codigoDeBarras)
{
    return FilaTemplates(conexao).EnfileirarExclusaoCodigoDeBarras(codigoDeBarras, SoComDigital);
}

namespace {

using platform::database::ErroBanco;
using platform::database::Registros;

// The stored-user table and its matching presence table. Both names go into statement text, where
// a bound parameter cannot stand, so they must come from the fixed list in tabelasUsuario.
struct TabelasUsuario
{
    QString usuarios;
    QString especificos;
};

// Only the three stored-user tables: the name becomes part of the statements.
std::optional<TabelasUsuario> tabelasUsuario(const QString &tabela)
{
    for (const char *nome : { "UsuariosBio", "UsuariosBioSagem", "UsuariosBioCama" }) {
        const QString usuarios = QLatin1String(nome);
        // The name returned is the list's spelling, not the caller's. mid(11) drops "UsuariosBio"
        // and keeps the suffix: "usuariosbiosagem" gives UsuariosBioSagem and
        // UsuariosEspecificosBioSagem, while "UsuariosBio" leaves no suffix.
        if (tabela.compare(usuarios, Qt::CaseInsensitive) == 0)
            return TabelasUsuario { usuarios,
                QStringLiteral("UsuariosEspecificosBio") + usuarios.mid(11) };
    }
    return std::nullopt;
}

struct DadosUsuarioBio
{
    QString master, senha, dataHora;
    QByteArray template1, template2;
};

// The row count of -1 keeps a failure apart from 0, which means the user was not stored but
// nothing went wrong.
Execucao erroDe(const ErroBanco &erro)
{
    return { erro, -1 };
}

// The stored user of the card (added or updated) and its presence in the
// terminal; the card's own row gives the code stored and the holder.
Execucao guardarUsuario(Conexao &c, qint32 terminal, const DadosUsuarioBio &d,
    const TabelasUsuario &t, const Registros &cartao, const QString &chave)
{
    // The code comes from the Cartoes row, not from what the terminal sent: if "123" arrives and
    // the row holds "00123", "00123" is stored.
    const QString codigoDeBarras = cartao.texto(QStringLiteral("CodigoDeBarras"));
    // A card without a holder binds a typed null, so COD_PESSOA becomes NULL instead of person 0.
    const QVariant pessoa = cartao.nulo(QStringLiteral("COD_PESSOA"))
        ? QVariant(QMetaType(QMetaType::Int))
        : QVariant(cartao.inteiro(QStringLiteral("COD_PESSOA")));
    // This order must match the column order of both the INSERT and the UPDATE below; the UPDATE
    // only appends the row's Codigo for its WHERE.
    const QVariantList valores { d.master, codigoDeBarras, d.senha, d.template1, d.template2,
        d.dataHora, pessoa };
    // The search goes by the card's key rather than its text, so a user already stored under
    // another spelling of the number is updated, not added twice.
    const Registros existente
        = c.consultar(QStringLiteral("SELECT Codigo FROM %1 WHERE ").arg(t.usuarios)
                + ChaveCartao::Igual(QStringLiteral("Cartao")),
            { chave });
    if (!existente.ok())
        return erroDe(existente.erro());
    qint64 codigo = 0;
    if (existente.vazio()) {
        const Execucao e = c.executar(
            QStringLiteral("INSERT INTO %1 (Master, Cartao, Senha, Template1, Template2, "
                           "DataHoraCadastro, COD_PESSOA) VALUES (?, ?, ?, ?, ?, ?, ?)")
                .arg(t.usuarios),
            valores);
        if (!e.ok())
            return e;
        ErroBanco erro;
        // The presence row refers to the user by this id, so it has to be read before another
        // insert runs on the connection.
        codigo = c.ultimoIdInserido(&erro);
        if (!erro.ok())
            return erroDe(erro);
    } else {
        codigo = existente.inteiro(QStringLiteral("Codigo"));
        const Execucao e = c.executar(
            QStringLiteral("UPDATE %1 SET Master = ?, Cartao = ?, Senha = ?, Template1 = ?, "
                           "Template2 = ?, DataHoraCadastro = ?, COD_PESSOA = ? WHERE Codigo = ?")
                .arg(t.usuarios),
            valores + QVariantList { codigo });
        if (!e.ok())
            return e;
    }
    // Counting first keeps one presence row per user and terminal: receiving the same user again
    // from terminal 5 adds nothing, while receiving it from terminal 6 adds a row.
    const Registros presente = c.consultar(
        QStringLiteral(
            "SELECT COUNT(*) AS nTotal FROM %1 WHERE CodigoUsuario = ? AND NumeroZarvo = ?")
            .arg(t.especificos),
        { codigo, terminal });
    if (!presente.ok())
        return erroDe(presente.erro());
    if (presente.inteiro(QStringLiteral("nTotal")) < 1) {
        const Execucao e
            = c.executar(QStringLiteral("INSERT INTO %1 (CodigoUsuario, NumeroZarvo) VALUES (?, ?)")
                             .arg(t.especificos),
                { codigo, terminal });
        if (!e.ok())
            return e;
    }
    // A fixed 1 means "stored", however many statements it took.
    return { {}, 1 };
}

// Applies the rules on which cards may be stored, before anything is written. A card that fails
// them gives 0 rows and no error.
Execucao gravarUsuarioBio(Conexao &c, qint32 terminal, const DadosUsuarioBio &d,
    const TabelasUsuario &t, const QString &chave)
{
    // The card's rows, read once: whether any has a holder, and the first
    // one to store the user under.
    Registros cartao
        = c.consultar(QStringLiteral("SELECT CodigoDeBarras, COD_PESSOA FROM Cartoes WHERE ")
                + ChaveCartao::Igual(QStringLiteral("CodigoDeBarras")),
            { chave });
    if (!cartao.ok())
        return erroDe(cartao.erro());
    // Several rows can match one key, for example "123" and "00123", so the scan goes on until one
    // with a holder is found.
    bool detido = false;
    for (cartao.primeiro(); !cartao.eof() && !detido; cartao.proximo())
        detido = !cartao.nulo(QStringLiteral("COD_PESSOA"));
    // The loop has moved the cursor, and guardarUsuario reads the current row, so it must go back
    // to the first one.
    cartao.primeiro();
    // An empty result also arrives here with detido false. Such a card may pass as a master card,
    // and is then stopped by the check for an empty result below.
    if (!detido) {
        // A card nobody holds is kept only as a terminal's master card.
        const Registros master
            = c.consultar(QStringLiteral("SELECT COUNT(*) AS nTotal FROM Zarvos C WHERE ")
                    + ChaveCartao::Igual(QStringLiteral("C.CartaoMaster")),
                { chave });
        if (!master.ok())
            return erroDe(master.erro());
        if (master.inteiro(QStringLiteral("nTotal")) < 1)
            return { {}, 0 };
    }
    if (cartao.vazio())
        return { {}, 0 }; // no card row: nothing to store the user under
    return guardarUsuario(c, terminal, d, t, cartao, chave);
}

} // namespace

Execucao GravarUsuarioBioRecebido(Conexao &conexao, qint32 terminal, const QString &master,
    const QString &cartao, const QString &senha, const QByteArray &template1,
    const QByteArray &template2, const QString &dataHoraCadastro, const QString &tabela)
{
    // The table name and the card number are checked before a transaction is opened, so a refused
    // call sends nothing to the database.
    const auto tabelas = tabelasUsuario(tabela);
    if (!tabelas)
        return erroDe(
            ErroBanco::outro(QStringLiteral("not a table of biometric users: %1").arg(tabela)));
    const auto chave = ChaveCartao::Numero(cartao);
    if (!chave)
        return erroDe(ErroBanco::outro(
            QStringLiteral("the card of a received user is not a number: %1").arg(cartao)));
    const DadosUsuarioBio dados { master, senha, dataHoraCadastro, template1, template2 };
    // A transaction is opened only when the caller has none. Otherwise the writes join the
    // caller's, and confirming or undoing them is left to the caller.
    std::optional<platform::database::Transacao> transacao;
    if (!conexao.emTransacao()) {
        transacao.emplace(conexao);
        if (!transacao->erro().ok())
            return erroDe(transacao->erro());
    }
    const Execucao r = gravarUsuarioBio(conexao, terminal, dados, *tabelas, *chave);
    // On a failure confirmar is not reached and the transaction is left unconfirmed. A card that
    // was not stored is still ok, and confirms a transaction without writes.
    if (r.ok() && transacao) {
        const ErroBanco erro = transacao->confirmar();
        if (!erro.ok())
            return erroDe(erro);
    }
    return r;
}

} // namespace modGlobal
