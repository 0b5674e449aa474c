// The automatic card write-off: a visitor leaving the controlled area through
// a reader set for it gives the card back. Every card of the visitor is
// marked returned and freed, every biometric terminal is asked to forget the
// card's fingerprint user, and the stored fingerprint users lose the card.
#include "terminal/CZarvo.h"

#include "comum/modGlobalBiometria.h"

#include <Conexao.h>
#include <Transacao.h>

#include <optional>

using BancoErro = platform::database::ErroBanco;
using platform::database::Registros;

namespace {

// The cards the person holds, by number; nothing on a database error.
std::optional<QStringList> cartoesDaPessoa(
    platform::database::Conexao &conexao, qint32 codPessoa, BancoErro &erro)
{
    Registros r = conexao.consultar(
        QStringLiteral("SELECT NUM_CARTAO FROM Cartoes WHERE COD_PESSOA = ?"), { codPessoa });
    if (!r.ok()) {
        erro = r.erro();
        return std::nullopt;
    }
    QStringList cartoes;
    for (; !r.eof(); r.proximo())
        cartoes << r.texto(QStringLiteral("NUM_CARTAO"));
    return cartoes;
}

} // namespace

bool CZarvo::LeitorEfetuaBaixa(quint8 leitor) const
{
    if (leitor < 1 || leitor > 2)
        return false;
    // A two-way terminal has one setting for both of its readers: reader 1's.
    return m_Configuracao.EfetuaBaixaAutomatica.at(leitor)
        || ((m_Modelo.ZarvoAcesso2 || m_Configuracao.BalcaoBidirecional)
            && m_Configuracao.EfetuaBaixaAutomatica.at(1));
}

BancoErro CZarvo::AnalisaBaixaAutomatica(qint32 pCodigoPessoa, qint32 pDestino, quint8 pLeitor)
{
    const bool online = pCodigoPessoa == -1;
    qint32 codPessoa = pCodigoPessoa;
    if (online) {
        const auto pessoa = pessoaAcesso(m_Leitura.Leitor);
        if (!pessoa)
            return {};
        if (!LeitorEfetuaBaixa(m_Leitura.Leitor) || pessoa->TipoPessoa() != IPessoaAcesso::Visitante
            || pessoa->Destino() != -1)
            return {};
        codPessoa = pessoa->CodPessoa();
    } else {
        if (!LeitorEfetuaBaixa(pLeitor) || pDestino != -1)
            return {};
        const Registros v = conexao().consultar(
            QStringLiteral("SELECT COD_PESSOA FROM Visitantes WHERE COD_PESSOA = ?"),
            { codPessoa });
        if (!v.ok() || v.vazio())
            return v.erro();
    }
    return DarBaixaCartoesPessoa(codPessoa);
}

BancoErro CZarvo::DarBaixaCartoesPessoa(qint32 codPessoa)
{
    // The offline storing runs inside the record's transaction; the online
    // path gets one of its own, so that a card is never left half written
    // off (removals queued but still held, or freed with its user kept).
    std::optional<platform::database::Transacao> t;
    if (!conexao().emTransacao()) {
        t.emplace(conexao());
        if (!t->ativa())
            return t->erro();
    }
    BancoErro erro;
    const std::optional<QStringList> cartoes = cartoesDaPessoa(conexao(), codPessoa, erro);
    if (!cartoes)
        return erro;
    // Every card the visitor holds: the fingerprint user of a second card
    // must leave the terminals as well, or it would still open them for the
    // card's next holder.
    for (const QString &cartao : *cartoes) {
        for (auto enfileirar : { modGlobal::EnfileirarExclusaoHamster,
                 modGlobal::EnfileirarExclusaoCama, modGlobal::EnfileirarExclusaoSagem }) {
            erro = enfileirar(conexao(), cartao).erro;
            if (!erro.ok())
                return erro;
        }
    }
    erro = conexao()
               .executar(QStringLiteral("UPDATE Cartoes SET DarBaixa = ? WHERE COD_PESSOA = ?"),
                   { true, codPessoa })
               .erro;
    if (erro.ok())
        erro = conexao()
                   .executar(
                       QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL WHERE COD_PESSOA = ?"),
                       { codPessoa })
                   .erro;
    for (const QString &cartao : *cartoes) {
        if (!erro.ok())
            break;
        erro = DesvinculaBioDB(cartao);
    }
    if (erro.ok() && t)
        erro = t->confirmar();
    return erro;
}

BancoErro CZarvo::DesvinculaBioDB(const QString &numUsuario)
{
    // The stored users keep their templates (they belong to the person); only
    // the card they were bound to, by its bar code, is taken away.
    for (const char *tabela : { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" }) {
        const BancoErro erro
            = conexao()
                  .executar(
                      QStringLiteral("UPDATE %1 SET Cartao = NULL WHERE Cartao IN "
                                     "(SELECT CodigoDeBarras FROM Cartoes WHERE NUM_CARTAO = ?)")
                          .arg(QLatin1String(tabela)),
                      { numUsuario })
                  .erro;
        if (!erro.ok())
            return erro;
    }
    return {};
}
