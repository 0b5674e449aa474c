/*
 * Turns the records handed to setBilhetes into access rows, committing them in batches.
 * SalvarBilhetes empties m_bilhetes and passes the records one at a time to salvarBilhete, which
 * stores a record, skips it or reports a failure that ends the run. Skipped records may leave a
 * trace in the lists of cards without holder, unregistered terminals and turnstiles, which start
 * afresh on each run. A database failure goes through falha, which keeps its number and text for
 * RetornarUltimoErro. The records have to be set again before another run, as the previous one
 * consumed them.
 */
#include "CZarvoPortaris.h"

#include <Transacao.h>
#include <shared/GravadorBilhete.h>
#include <shared/OrdemBilhete.h>
#include <shared/modINI.h>

#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace platform::database;

// A terminal's settings as the storing of its records reads them.
struct CZarvoPortaris::Zarvo
{
    qint32 numero = 0;
    bool cadastrado = false;
    bool catraca = false;
    // -1 stands for no controlled location, the value localOuFora gives for a null column.
    qint32 leitor1AcessoA = -1, leitor1Local = -1, leitor2AcessoA = -1;
    bool leitor1Baixa = false, leitor2Baixa = false;
    bool duploSentido = false;
};

namespace {

qint32 localOuFora(const Registros &r, const QString &campo)
{
    return r.nulo(campo) ? -1 : qint32(r.inteiro(campo));
}

// The moment of a record: day/month/four-digit year and hour:minute, whatever
// the workstation's date settings.
QDateTime momentoDe(const CBilhete &b)
{
    const QDate data = QDate::fromString(b.Data().trimmed(), QStringLiteral("d/M/yyyy"));
    const QTime hora = QTime::fromString(b.Hora().trimmed(), QStringLiteral("H:m"));
    // Checked apart because a valid date with an invalid time would make a QDateTime at midnight;
    // the null moment returned here lets salvarBilhete set the record aside instead.
    if (!data.isValid() || !hora.isValid())
        return {};
    return QDateTime(data, hora);
}

// The card as the register stores it: decimal, without leading zeros; empty
// when the record's digits are not all decimal.
QString cartaoDe(const CBilhete &b)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    const QString texto = b.Cartao().trimmed();
    if (!digitos.match(texto).hasMatch())
        return {};
    qsizetype i = 0;
    // Stops before the last digit so that a card of zeros keeps one: "000123" gives "123" and
    // "0000" gives "0".
    while (i < texto.size() - 1 && texto.at(i) == QLatin1Char('0'))
        ++i;
    return texto.mid(i);
}

} // namespace

CZarvoPortaris::CZarvoPortaris(platform::database::Conexao &conexao)
    : m_conexao(conexao)
{ }

void CZarvoPortaris::RetornarUltimoErro(qint32 &erro, QString &descricao) const
{
    erro = m_erro;
    descricao = m_descricao;
}

// Returns Desfecho::Falha so that salvarBilhete can record an error and leave in one statement.
CZarvoPortaris::Desfecho CZarvoPortaris::falha(const ErroBanco &erro)
{
    // The engine's own number when it has one; the provider's general
    // failure otherwise (PostgreSQL's codes are not numbers).
    bool numerico = false;
    const qint32 codigo = erro.codigo.toInt(&numerico);
    // A code such as "42P01" does not convert, so the general number is kept, which as a qint32 is
    // -2147467259. A code of 0 is replaced too, since it would read as no error.
    m_erro = numerico && codigo != 0 ? codigo : qint32(0x80004005u);
    m_descricao = erro.mensagem;
    return Desfecho::Falha;
}

void CZarvoPortaris::anotar(std::vector<qint32> &lista, qint32 numero)
{
    // The linear search keeps the numbers in order of first appearance; the lists stay short, as
    // salvarBilhete accepts 256 terminal numbers at most.
    if (std::find(lista.begin(), lista.end(), numero) == lista.end())
        lista.push_back(numero);
}

qint32 CZarvoPortaris::ExisteZarvoCadastrado()
{
    const Registros r
        = m_conexao.consultar(QStringLiteral("SELECT COUNT(*) AS mZarvos FROM Zarvos"));
    if (!r.ok()) {
        falha(r.erro());
        return 0;
    }
    return r.vazio() ? 0 : qint32(std::max<qint64>(r.inteiro(QStringLiteral("mZarvos")), 0));
}

bool CZarvoPortaris::SalvarBilhetes()
{
    m_naoAssociados.clear();
    m_naoCadastrados.clear();
    m_naoDisk.clear();
    m_salvos = 0;
    // The records are taken out before anything can fail, so a second call without setBilhetes
    // finds none and returns false.
    const std::vector<CBilhete> bilhetes = std::move(m_bilhetes);
    m_bilhetes.clear();
    if (bilhetes.empty())
        return false;
    // With 450 records the batches cover indexes 0 to 199, 200 to 399 and 400 to 449; fim is
    // exclusive and the last batch may be short.
    for (std::size_t inicio = 0; inicio < bilhetes.size(); inicio += RegistrosPorLote) {
        const std::size_t fim = std::min(bilhetes.size(), inicio + RegistrosPorLote);
        Transacao t(m_conexao);
        if (!t.ativa()) {
            falha(t.erro());
            return false;
        }
        // A batch reads terminals and cards before it writes: a monitor
        // storing a passage in between would otherwise leave it unable to
        // write on SQLite.
        if (const ErroBanco e = OrdemBilhete::ReservarEscrita(m_conexao); !e.ok()) {
            falha(e);
            return false;
        }
        // Read once per batch: nothing of a terminal changes what a record
        // of another terminal gets.
        std::vector<std::optional<Zarvo>> zarvos(256);
        // Counted apart from m_salvos, which grows after the commit, so that rows of a batch that
        // failed are not reported as saved.
        qint32 salvosNoLote = 0;
        for (std::size_t i = inicio; i < fim; ++i) {
            const Desfecho d = salvarBilhete(bilhetes[i], zarvos);
            if (d == Desfecho::Falha)
                return false;
            // Adds 1 for a stored record and 0 for a skipped one, which does not stop the batch.
            salvosNoLote += d == Desfecho::Salvo;
        }
        if (const ErroBanco e = t.confirmar(); !e.ok()) {
            falha(e);
            return false;
        }
        m_salvos += salvosNoLote;
    }
    return true;
}

// Checks run from the cheapest to the dearest: terminal, then moment and card, then holder, then
// kind. Ignorado lets the batch go on; Falha makes SalvarBilhetes return before the commit.
CZarvoPortaris::Desfecho CZarvoPortaris::salvarBilhete(
    const CBilhete &bilhete, std::vector<std::optional<Zarvo>> &zarvos)
{
    bool numeroOk = false;
    const qint32 n = bilhete.Zarvo().trimmed().toInt(&numeroOk);
    const qint32 tipo = bilhete.Tipo().trimmed().toInt();
    // The bound also protects the index into zarvos: 255 is accepted, while 256 or text that is no
    // number is skipped without entering a list.
    if (!numeroOk || n < 0 || n >= qint32(zarvos.size()))
        return Desfecho::Ignorado;
    if (!zarvos[n]) {
        const Registros r = m_conexao.consultar(
            QStringLiteral(
                "SELECT Catraca, Leitor1BaixaAutomatica, Leitor2BaixaAutomatica, "
                "Leitor1AcessoA, Leitor2AcessoA, Leitor1Local FROM Zarvos WHERE Numero = ?"),
            { n });
        if (!r.ok())
            return falha(r.erro());
        Zarvo z;
        z.numero = n;
        // An unregistered terminal is cached as well, so its further records in the batch cost no
        // query.
        z.cadastrado = !r.vazio();
        if (z.cadastrado) {
            z.catraca = r.booleano(QStringLiteral("Catraca"));
            z.leitor1Baixa = r.booleano(QStringLiteral("Leitor1BaixaAutomatica"));
            z.leitor2Baixa = r.booleano(QStringLiteral("Leitor2BaixaAutomatica"));
            z.leitor1AcessoA = localOuFora(r, QStringLiteral("Leitor1AcessoA"));
            z.leitor2AcessoA = localOuFora(r, QStringLiteral("Leitor2AcessoA"));
            z.leitor1Local = localOuFora(r, QStringLiteral("Leitor1Local"));
            z.duploSentido = modINI::LerDuploSentido(qint16(n)) == QLatin1String("1");
        }
        zarvos[n] = z;
    }
    const Zarvo &z = *zarvos[n];
    if (!z.cadastrado) {
        anotar(m_naoCadastrados, n);
        return Desfecho::Ignorado;
    }
    if (z.catraca) {
        anotar(m_naoDisk, n);
        return Desfecho::Ignorado;
    }

    const QDateTime momento = momentoDe(bilhete);
    const QString cartao = cartaoDe(bilhete);
    // Without a moment or a card no holder can be looked up, so the record joins those without
    // one.
    if (!momento.isValid() || cartao.isEmpty()) {
        m_naoAssociados.push_back(bilhete);
        return Desfecho::Ignorado;
    }
    const ResultadoBanco<qint32> pessoa = GravadorBilhete::PessoaDoCartao(
        m_conexao, cartao, momento, GravadorBilhete::BuscaProvisorio::PorNumeroCadastrado);
    if (!pessoa.ok())
        return falha(pessoa.erro());
    if (*pessoa < 1) {
        m_naoAssociados.push_back(bilhete);
        return Desfecho::Ignorado;
    }

    // Where the record led, and whose reader's write-off counts.
    const bool entrada = (tipo >= 0 && tipo <= 10) || (tipo >= 100 && tipo <= 110);
    const bool saida = tipo == 11 || tipo == 111;
    qint32 local = -1;
    bool baixa = false;
    // On a two-way terminal reader 1 serves both directions: kind 5 leads to leitor1AcessoA and
    // kind 11 to leitor1Local. Without two-way use, kind 11 takes reader 2's location and
    // write-off, and kind 111 those of reader 1.
    if (entrada || (saida && z.duploSentido)) {
        local = entrada ? z.leitor1AcessoA : z.leitor1Local;
        baixa = z.leitor1Baixa;
    } else if (tipo == 111) {
        local = z.leitor1AcessoA;
        baixa = z.leitor1Baixa;
    } else if (tipo == 11) {
        local = z.leitor2AcessoA;
        baixa = z.leitor2Baixa;
    } else {
        // A kind no terminal writes for a passage: no row, and not counted
        // as saved either.
        return Desfecho::Ignorado;
    }

    const ResultadoBanco<qint32> ordem
        = GravadorBilhete::Inserir(m_conexao, { *pessoa, tipo, local, n, momento });
    if (!ordem.ok())
        return falha(ordem.erro());
    // Cards are freed when the deciding reader writes off and the record leads outside (-1). This
    // follows the insert inside the same batch, and the holder must be a visitor, so other people
    // keep their cards.
    if (baixa && local == -1) {
        const ResultadoBanco<bool> visitante = GravadorBilhete::Visitante(m_conexao, *pessoa);
        if (!visitante.ok())
            return falha(visitante.erro());
        if (*visitante) {
            if (const ErroBanco e = GravadorBilhete::LiberarCartoes(m_conexao, *pessoa); !e.ok())
                return falha(e);
        }
    }
    return Desfecho::Salvo;
}
