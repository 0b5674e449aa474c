// Storing a collected record: whose passage it was (a provisional card valid
// at the record's time first, then the card's holder), its number in the
// person's sequence, where the device says it led, and one row with its
// follow-up. Everything of one record is written in one transaction, so a
// database failure keeps nothing of it and the terminal keeps the record.
#include "terminal/CZarvo.h"

#include "terminal/ContextoTerminal.h"

#include "GravadorBilhete.h"
#include "OrdemBilhete.h"
#include "comum/modGlobalBiometria.h"
#include "transport/RelogioZarvo.h"

#include "comum/RegistroDebug.h"
#include <Conexao.h>
#include <Transacao.h>

using BancoErro = platform::database::ErroBanco;
using platform::database::Registros;

namespace {

enum class Classe { Entrada, Saida, Outra };

Classe classe(quint8 tipo)
{
    if (tipo <= 10 || (tipo >= 100 && tipo <= 110))
        return Classe::Entrada;
    if (tipo == 11 || tipo == 111)
        return Classe::Saida;
    return Classe::Outra;
}

QVariant local(qint32 destino)
{
    return destino == -1 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(destino);
}

} // namespace

std::optional<DestinoBilhete> CZarvo::DestinoBilheteColetado(quint8 Tipo) const
{
    using S = SeguimentoBilhete;
    const Classe c = classe(Tipo);
    if (m_Configuracao.Catraca && m_Configuracao.CatracaUnidirecional && m_Configuracao.CatracaUrna)
        return DestinoBilhete { m_Configuracao.Leitor2AcessoA, S::SaidaVisitante, 2 };
    if (m_Configuracao.Catraca) {
        if (c == Classe::Outra
            || (!m_Configuracao.Leitor1Habilitado && !m_Configuracao.Leitor2Habilitado))
            return std::nullopt;
        const bool entrada = c == Classe::Entrada;
        if (m_Configuracao.Leitor1Habilitado && m_Configuracao.Leitor2Habilitado) {
            if (m_Configuracao.CatracaUrna)
                return entrada
                    ? DestinoBilhete { m_Configuracao.Leitor1AcessoA, S::EntradaVisitante, 1 }
                    : DestinoBilhete { m_Configuracao.Leitor2AcessoA, S::SaidaVisitante, 2 };
            return entrada
                ? DestinoBilhete { m_Configuracao.Leitor1AcessoA, S::BaixaAutomatica, 1 }
                : DestinoBilhete { m_Configuracao.Leitor2AcessoA, S::BaixaAutomatica, 2 };
        }
        if (m_Configuracao.Leitor1Habilitado)
            return DestinoBilhete { entrada || m_Configuracao.CatracaUnidirecional
                    ? m_Configuracao.Leitor1AcessoA
                    : m_Configuracao.Leitor1Local,
                S::BaixaAutomatica, 1 };
        return DestinoBilhete { entrada || m_Configuracao.CatracaUnidirecional
                ? m_Configuracao.Leitor2AcessoA
                : m_Configuracao.Leitor2Local,
            S::BaixaAutomatica, 2 };
    }
    if (m_Configuracao.ColetorUrna) {
        if (c == Classe::Outra)
            return std::nullopt;
        return c == Classe::Entrada
            ? DestinoBilhete { m_Configuracao.Leitor1AcessoA, S::EntradaVisitante, 1 }
            : DestinoBilhete { m_Configuracao.Leitor2AcessoA, S::SaidaVisitante, 2 };
    }
    if (m_Configuracao.Leitor1DuploSentido) {
        if (c == Classe::Outra)
            return std::nullopt;
        return DestinoBilhete { c == Classe::Entrada ? m_Configuracao.Leitor1AcessoA
                                                     : m_Configuracao.Leitor1Local,
            S::BaixaAutomatica, 1 };
    }
    // A door whose reader 1 reads one way: 111 counts as an entry there.
    if (Tipo <= 10 || (Tipo >= 100 && Tipo <= 111))
        return DestinoBilhete { m_Configuracao.Leitor1AcessoA, S::BaixaAutomatica, 1 };
    if (Tipo == 11)
        return DestinoBilhete { m_Configuracao.Leitor2AcessoA, S::BaixaAutomatica, 2 };
    return std::nullopt;
}

ResultadoArmazenamento CZarvo::ArmazenarBilheteColetado(
    const BilheteColetado &bilhete, bool listaOffline)
{
    ResultadoArmazenamento r = armazenar(bilhete, listaOffline);
    // A row the database refuses for the record's own values (a reference or
    // a range) would be refused at every collection: it is kept as an invalid
    // record instead, so that nothing is lost and the terminal can move on.
    if (!r.ok() && r.erro.violacaoDeIntegridade()) {
        ResultadoArmazenamento invalido = armazenarInvalido(bilhete);
        if (invalido.ok())
            r = std::move(invalido);
    }
    // A re-send and a second passage of the same minute look alike: the
    // record is dropped, and the installer can see that it was.
    if (r.Repetido)
        RegistroDebug::Gravar(
            QStringLiteral("Zarvo %1: stored record of card %2 at %3 (kind %4) is already "
                           "stored: dropped as a repeat")
                .arg(m_Configuracao.Numero)
                .arg(bilhete.Cartao, bilhete.DataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                .arg(int(bilhete.Tipo)));
    return r;
}

namespace {

// A terminal sends a stored record again when our acknowledgement was lost on
// the line or the monitor stopped between the commit and the acknowledgement.
// The record carries no number of its own: the same terminal, minute, card
// and kind is the same record, and it is stored once. The look-up runs in the
// transaction that would store it.
std::optional<bool> jaGravado(platform::database::Conexao &conexao, const QString &sql,
    const QVariantList &identidade, BancoErro &erro)
{
    const Registros r = conexao.consultar(sql, identidade);
    if (!r.ok()) {
        erro = r.erro();
        return std::nullopt;
    }
    return !r.vazio();
}

ResultadoArmazenamento repetido()
{
    ResultadoArmazenamento r;
    r.Repetido = true;
    return r;
}

} // namespace

ResultadoArmazenamento CZarvo::armazenarInvalido(const BilheteColetado &bilhete)
{
    ResultadoArmazenamento r;
    platform::database::Transacao t(conexao());
    if (!t.ativa())
        return { false, false, t.erro() };
    if (BancoErro e = conexao().limitarEsperaNaTransacao(EsperaBloqueioColetaMs); !e.ok())
        return { false, false, e };
    const auto existe = jaGravado(conexao(),
        QStringLiteral("SELECT 1 FROM BilhetesInvalidos WHERE NumZarvo = ? AND DataHora = ? "
                       "AND Tipo = ? AND cod_barras = ?"),
        { int(m_Configuracao.Numero), bilhete.DataHora, int(bilhete.Tipo), bilhete.Cartao },
        r.erro);
    if (!existe)
        return r;
    if (*existe)
        return repetido();
    r.erro
        = conexao()
              .executar(QStringLiteral(
                            "INSERT INTO BilhetesInvalidos (Tipo, NumZarvo, DataHora, cod_barras) "
                            "VALUES (?, ?, ?, ?)"),
                  { int(bilhete.Tipo), int(m_Configuracao.Numero), bilhete.DataHora,
                      bilhete.Cartao })
              .erro;
    if (r.ok())
        r.erro = t.confirmar();
    r.Invalido = r.ok();
    return r;
}

namespace {

// The offline list numbers its rows per card number, not per person: no other
// writer numbers that table.
std::optional<qint64> proximaOrdemOffline(
    platform::database::Conexao &conexao, const QString &cartao, BancoErro &erro)
{
    const Registros r = conexao.consultar(
        QStringLiteral("SELECT MAX(Ordem) AS UltOrdem FROM BilhetesOffline WHERE NumeroCartao = ?"),
        { cartao });
    if (!r.ok()) {
        erro = r.erro();
        return std::nullopt;
    }
    if (r.vazio() || r.nulo(QStringLiteral("UltOrdem")))
        return 1;
    return r.inteiro(QStringLiteral("UltOrdem")) + 1;
}

} // namespace

ResultadoArmazenamento CZarvo::armazenar(const BilheteColetado &bilhete, bool listaOffline)
{
    BancoErro erro;
    qint64 codPessoa = 0;
    bool atribuivel = true;
    if (listaOffline) {
        // The offline table refers to registered card numbers only.
        const Registros c = conexao().consultar(
            QStringLiteral("SELECT NUM_CARTAO FROM Cartoes WHERE NUM_CARTAO = ?"),
            { bilhete.Cartao });
        if (!c.ok())
            return { false, false, c.erro() };
        atribuivel = !c.vazio();
    } else {
        const auto pessoa = GravadorBilhete::PessoaDoCartao(conexao(), bilhete.Cartao,
            bilhete.DataHora, GravadorBilhete::BuscaProvisorio::PorCodigoLido);
        if (!pessoa.ok())
            return { false, false, pessoa.erro() };
        codPessoa = *pessoa;
        atribuivel = codPessoa >= 1;
    }
    const std::optional<DestinoBilhete> destino
        = atribuivel ? DestinoBilheteColetado(bilhete.Tipo) : std::nullopt;
    if (!destino)
        return armazenarInvalido(bilhete);

    platform::database::Transacao t(conexao());
    if (!t.ativa())
        return { false, false, t.erro() };
    if (BancoErro e = conexao().limitarEsperaNaTransacao(EsperaBloqueioColetaMs); !e.ok())
        return { false, false, e };
    // The person's lock before the look-up: another station storing the same
    // person's records waits here instead of making this transaction's write
    // fail, and a record sent again to two stations is stored once.
    if (!listaOffline) {
        erro = OrdemBilhete::Bloquear(conexao(), qint32(codPessoa));
        if (!erro.ok())
            return { false, false, erro };
    }
    const auto existe = listaOffline
        ? jaGravado(conexao(),
            QStringLiteral("SELECT 1 FROM BilhetesOffline WHERE NumeroZarvo = ? AND DataHora = ? "
                           "AND Tipo = ? AND NumeroCartao = ?"),
            { int(m_Configuracao.Numero), bilhete.DataHora, int(bilhete.Tipo), bilhete.Cartao },
            erro)
        : jaGravado(conexao(),
            QStringLiteral("SELECT 1 FROM Bilhetes WHERE NumZarvo = ? AND DataHora = ? "
                           "AND Tipo = ? AND COD_PESSOA = ?"),
            { int(m_Configuracao.Numero), bilhete.DataHora, int(bilhete.Tipo), codPessoa }, erro);
    if (!existe)
        return { false, false, erro };
    if (*existe)
        return repetido();
    if (listaOffline) {
        const auto ordem = proximaOrdemOffline(conexao(), bilhete.Cartao, erro);
        if (!ordem)
            return { false, false, erro };
        erro = conexao()
                   .executar(QStringLiteral("INSERT INTO BilhetesOffline (NumeroCartao, Tipo, "
                                            "COD_LOCAL, NumeroZarvo, "
                                            "DataHora, Ordem) VALUES (?, ?, ?, ?, ?, ?)"),
                       { bilhete.Cartao, int(bilhete.Tipo), local(destino->Destino),
                           int(m_Configuracao.Numero), bilhete.DataHora, *ordem })
                   .erro;
    } else {
        const auto ordem = GravadorBilhete::Inserir(conexao(),
            { qint32(codPessoa), int(bilhete.Tipo), destino->Destino, int(m_Configuracao.Numero),
                bilhete.DataHora });
        erro = ordem.erro();
        if (erro.ok())
            erro = seguimento(bilhete, qint32(codPessoa), *destino);
    }
    if (erro.ok())
        erro = t.confirmar();
    return { erro.ok(), false, erro };
}

BancoErro CZarvo::seguimento(
    const BilheteColetado &bilhete, qint32 codPessoa, const DestinoBilhete &destino)
{
    using S = SeguimentoBilhete;
    if (destino.Seguimento == S::Nenhum)
        return {};
    if (destino.Seguimento == S::BaixaAutomatica)
        return AnalisaBaixaAutomaticaOffline
            ? AnalisaBaixaAutomaticaOffline(codPessoa, destino.Destino, destino.Leitor)
            : BancoErro {};
    const auto visitante = GravadorBilhete::Visitante(conexao(), codPessoa);
    if (!visitante.ok() || !*visitante)
        return visitante.erro();
    const bool saida = destino.Seguimento == S::SaidaVisitante;
    BancoErro erro = GravadorBilhete::MarcarPassagemVisita(
        conexao(), codPessoa, !saida, m_contexto.Relogio().agora());
    if (!erro.ok() || !saida)
        return erro;
    // The terminal reports the code it reads, the code its board knows.
    erro = modGlobal::EnfileirarExclusaoCodigoDeBarras(conexao(), bilhete.Cartao).erro;
    if (!erro.ok())
        return erro;
    return conexao()
        .executar(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL WHERE CodigoDeBarras = ?"),
            { bilhete.Cartao })
        .erro;
}
