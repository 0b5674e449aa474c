/*
 * Writes employee rows, change logs and clock queue entries into the REP manager's database from
 * data read in the program's own database. A public operation reads the company's employer links
 * and the person's data first, then runs its steps for one employer at a time through
 * numaTransacao, which opens a transaction or joins the one already open. NumaTransacao wraps many
 * such calls into one batch: it holds the outer transaction and fills m_lote, the cache that the
 * lookup methods consult before querying. Methods that change Empregado must keep that cache in
 * step or drop the employer from it. Every step hands back a Resultado, and the first failing one
 * stops those after it.
 */
#include "CCadastroGerenciadorRep.h"

#include "IContextoRep.h"
#include "Transacao.h"

#include <shared/RemoveCaracteresEspeciais.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCadastroRep, "portaris.cli.rep.cadastro")

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Execucao;
using platform::database::Registros;

namespace {

// The kinds of queue rows of EnvioRep: employee data, templates, and a third
// kind only the REP manager writes; all three are deleted once sent.
constexpr int kRegistroEmpregado = 1;
constexpr int kTiposRegistroEnviados[] = { 1, 4, 5 };
// Where the Empregado row's values (in the order of its statements) hold
// what gravarEmpregado reads back.
constexpr qsizetype kColunaNomeExibicao = 1;
// Counted from zero in the list CadastraGerenciadorRep builds: name 0, display name 1, password 2,
// PIS 3, employer 4. Reordering that list or the columns of the Empregado statements means
// changing these positions too.
constexpr qsizetype kColunaPis = 3;
constexpr qsizetype kColunaEmpregador = 4;
// The page cache of a batch on SQLite (PRAGMA cache_size: negative, in KiB),
// room for a company's template rows in one transaction; a limit, taken only
// as pages are written.
constexpr int kCacheLoteKiB = -65536;

// A null column comes back as an empty string, so callers need one emptiness test for both null
// and blank values.
QString textoDaColunaRep(const Registros &r, const char *coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    return r.nulo(nome) ? QString() : r.texto(nome);
}

// A null column counts as no.
bool simNaoDaColuna(const Registros &r, const char *coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    return !r.nulo(nome) && r.booleano(nome);
}

// Also carries success: an ErroBanco without an error gives a Resultado whose ok() is true, so a
// method can return the outcome of its last statement through here without testing it first.
CCadastroGerenciadorRep::Resultado falhaDe(const ErroBanco &erro)
{
    return CCadastroGerenciadorRep::Resultado { erro, {} };
}

// Adds what a step said to what the operation says so far; true when the
// operation goes on.
bool juntar(CCadastroGerenciadorRep::Resultado &total, CCadastroGerenciadorRep::Resultado passo)
{
    total.avisos += passo.avisos;
    // The total's error is only ever set here, not cleared, so a later good step cannot hide an
    // earlier failure. The warnings are added in both cases.
    if (!passo.ok())
        total.erro = passo.erro;
    return passo.ok();
}

} // namespace

// Only a reference is kept, so the context has to outlive this object.
CCadastroGerenciadorRep::CCadastroGerenciadorRep(IContextoRep &contexto)
    : m_contexto(contexto)
{ }

QString CCadastroGerenciadorRep::cpfResponsavel() const
{
    return m_contexto.GerenciadorRep().GetCpfResponsavel();
}

// Tries to connect once when there is no open connection, then looks again. The connection stays
// with the context's REP manager; callers borrow the pointer and must not delete it. On failure
// erro is filled with a lost-connection error, so a null result always comes with a reason.
Conexao *CCadastroGerenciadorRep::ligacao(ErroBanco &erro)
{
    CGerenciadorRepBD &rep = m_contexto.GerenciadorRep();
    if (!rep.Connection() || !rep.Connection()->aberta())
        rep.Connect();
    if (rep.Connection() && rep.Connection()->aberta())
        return rep.Connection();
    erro = ErroBanco::outro(QStringLiteral("the REP manager's database cannot be opened"),
        platform::database::TipoErro::ConexaoPerdida);
    return nullptr;
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::numaTransacao(
    const std::function<Resultado(Conexao &)> &passos)
{
    ErroBanco erro;
    Conexao *rep = ligacao(erro);
    if (!rep)
        return falhaDe(erro);
    // Inside an open transaction the steps just run: nothing is committed here, and a failure
    // travels up as a result to whoever opened the transaction, which then leaves it unconfirmed.
    // This is how the calls made within NumaTransacao become part of its single commit.
    if (rep->emTransacao())
        return passos(*rep);
    platform::database::Transacao t(*rep);
    if (!t.erro().ok())
        return falhaDe(t.erro());
    Resultado r = passos(*rep);
    // The commit counts as the last step: if it fails, its error becomes the result. After a
    // failed step confirmar is not reached, and the changes are undone.
    if (r.ok())
        r.erro = t.confirmar();
    if (!r.ok())
        qCWarning(lcCadastroRep).noquote()
            << "a change to the REP manager's database was undone:" << r.erro.mensagem;
    return r;
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::NumaTransacao(
    const std::function<Resultado()> &passos)
{
    // The batch starts with an empty cache, and having m_lote set is what switches the lookup
    // methods to reading once. It is dropped again after the transaction ends, because values read
    // here may be out of date for later calls.
    m_lote.emplace();
    // A resynchronisation writes megabytes of template rows: with SQLite's
    // default page cache (2 MB) the transaction spills its pages into the
    // log halfway and writes again those it dirties later. The batch's own
    // cache is larger; the connection gets its own back afterwards.
    std::optional<QVariant> cacheAntes;
    // This error is not reported from here: when the connection cannot be opened, numaTransacao
    // below asks for it again and returns the reason.
    ErroBanco semLigacao;
    if (Conexao *rep = ligacao(semLigacao);
        rep && rep->motor() == platform::database::Motor::SQLite && !rep->emTransacao()) {
        // The present size is read before it is changed, and remembered only if the change worked,
        // so that cacheAntes holds a value exactly when there is something to restore. The batch's
        // size of -65536 KiB is 64 MiB.
        const Registros atual = rep->consultar(QStringLiteral("PRAGMA cache_size"));
        if (atual.ok() && !atual.eof()
            && rep->executar(QStringLiteral("PRAGMA cache_size = %1").arg(kCacheLoteKiB)).ok())
            cacheAntes = atual.valor(0);
    }
    Resultado r = numaTransacao([&](Conexao &rep) {
        // On SQLite every read outside a transaction takes and drops the
        // file's locks and checks the log again: a resynchronisation reads
        // the program's database thousands of times, so the batch reads it
        // in one read transaction (one picture of it, as the save left it).
        Conexao &principal = m_contexto.Conexao();
        // A read transaction is opened only if the program's connection is a different one and has
        // none open, since one opened by somebody else must not be ended here. If it cannot be
        // started the batch still runs, with each read on its own.
        const bool lerNumaSo = principal.motor() == platform::database::Motor::SQLite
            && &principal != &rep && !principal.emTransacao() && principal.iniciarTransacao().ok();
        Resultado feito = passos();
        if (lerNumaSo) {
            // Ends the read transaction whether or not the steps worked, otherwise the program's
            // connection would stay inside it. Its own error counts only when the steps succeeded,
            // so the first cause is the one reported; it then also keeps the outer transaction
            // from being committed.
            const ErroBanco fim = principal.confirmar();
            if (feito.ok())
                feito.erro = fim;
        }
        return feito;
    });
    m_lote.reset();
    // Takes the connection as it stands instead of calling ligacao, which could open a new one
    // that never had the batch's cache size.
    if (Conexao *rep = m_contexto.GerenciadorRep().Connection();
        cacheAntes && rep && rep->aberta()) {
        const Execucao volta
            = rep->executar(QStringLiteral("PRAGMA cache_size = %1").arg(cacheAntes->toLongLong()));
        if (!volta.ok())
            qCWarning(lcCadastroRep).noquote()
                << "the REP manager's page cache stays at the batch's size:" << volta.erro.mensagem;
    }
    return r;
}

ErroBanco CCadastroGerenciadorRep::vinculos(qint32 codEmpresa, QList<Vinculo> &lista)
{
    // A cached answer replaces the list, while a fresh read appends to it, so callers pass an
    // empty list. A failed read is not cached, and the next call tries again.
    if (m_lote && m_lote->vinculos.contains(codEmpresa)) {
        lista = m_lote->vinculos.value(codEmpresa);
        return {};
    }
    Registros r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT EmpregadorId, Cnpj_Cpf_EmpregadorId FROM EmpresaEmpregadorREP "
                       "WHERE Cod_Empresa = ?"),
        { codEmpresa });
    for (; r.ok() && !r.eof(); r.proximo())
        lista.append({ qint32(r.inteiro(QStringLiteral("EmpregadorId"))),
            textoDaColunaRep(r, "Cnpj_Cpf_EmpregadorId") });
    if (m_lote && r.ok())
        m_lote->vinculos.insert(codEmpresa, lista);
    return r.erro();
}

// --- employees ---------------------------------------------------------------

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::CadastraGerenciadorRep(
    qint32 codEmpresa, qint64 codPessoa, bool sincroniza)
{
    QList<Vinculo> links;
    // Links and personal data come from the program's database and are read before any transaction
    // on the REP manager's database is opened for an employer.
    if (ErroBanco e = vinculos(codEmpresa, links); !e.ok())
        return falhaDe(e);
    // The columns the row takes, named as they are read below: a name read
    // in another case is looked up through a lowered copy of every name.
    Registros funcionario = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT Funcionarios.Nome, FuncionariosIntegracao.PIS AS Pis, "
                       "FuncionariosIntegracao.NomeExibicao, FuncionariosIntegracao.Senha, "
                       "FuncionariosIntegracao.VerificaBio, FuncionariosIntegracao.Numero, "
                       "FuncionariosIntegracao.Matricula, FuncionariosIntegracao.NumeroProx, "
                       "FuncionariosIntegracao.NumeroBarras, "
                       "FuncionariosIntegracao.DuplaVerificacao FROM "
                       "FuncionariosIntegracao INNER JOIN Funcionarios ON "
                       "FuncionariosIntegracao.COD_PESSOA = Funcionarios.COD_PESSOA "
                       "WHERE FuncionariosIntegracao.COD_PESSOA = ?"),
        { codPessoa });
    if (!funcionario.ok())
        return falhaDe(funcionario.erro());
    // A person without this row is an error here, whereas DeletaFuncionario treats the same case
    // as nothing to do.
    if (funcionario.eof())
        return falhaDe(ErroBanco::outro(
            QStringLiteral("the person %1 has no time-clock data").arg(codPessoa)));
    const QString pis = textoDaColunaRep(funcionario, "Pis");
    // A synchronisation has no earlier PIS to search by, so the current one takes its place.
    // Otherwise m_salvaPis must already hold the PIS from before the save, set through
    // SetSalvaPis. The value stays in the object after the call.
    if (sincroniza)
        m_salvaPis = pis;
    // An empty PIS would find, and overwrite, any employee of the employer
    // stored without one.
    if (pis.trimmed().isEmpty() || m_salvaPis.trimmed().isEmpty())
        return {};
    // This cleaned, upper-case name goes to both the Empregado row and the log; the display name
    // is written as it is stored.
    const QString nome = RemoveCaracteresEspeciais(textoDaColunaRep(funcionario, "Nome")).toUpper();

    // The row's values, read off the person once for every employer.
    const QString nomeExibicao = textoDaColunaRep(funcionario, "NomeExibicao");
    // The order is that of the columns in gravarEmpregado's two statements, which bind by
    // position. The empty fifth value is the employer, filled in there for each link. The column
    // Teclado receives the person's Numero, and the column Numero receives Matricula.
    const QVariantList valores { nome, nomeExibicao, textoDaColunaRep(funcionario, "Senha"), pis,
        QVariant(), simNaoDaColuna(funcionario, "VerificaBio"),
        textoDaColunaRep(funcionario, "Numero"), textoDaColunaRep(funcionario, "Matricula"),
        textoDaColunaRep(funcionario, "NumeroProx"), textoDaColunaRep(funcionario, "NumeroBarras"),
        simNaoDaColuna(funcionario, "DuplaVerificacao") };

    Resultado total;
    for (const Vinculo &v : links) {
        // The row is written before the log because GravaLogEmpregados looks the employee up by
        // the new PIS, which the table holds only after gravarEmpregado. A synchronisation stops
        // after clearing the sent queue rows, with no log and no send.
        Resultado r = numaTransacao([&](Conexao &rep) {
            bool existe = false;
            Resultado passo = ExisteEmpregador(rep, v.empregadorId, v.documento, existe);
            if (passo.ok() && existe)
                passo = gravarEmpregado(rep, valores, v.empregadorId);
            if (passo.ok())
                passo = apagarEnviaRep(rep);
            if (passo.ok() && !sincroniza)
                passo = GravaLogEmpregados(rep, v.empregadorId, pis, QLatin1Char('I'), nome);
            if (passo.ok() && !sincroniza)
                passo = enviaRepEmpregados(rep, v.empregadorId);
            return passo;
        });
        // Outside a batch each employer has its own transaction: if the second of three links
        // fails, the first stays written and the third is not tried. Inside NumaTransacao all of
        // them are undone together.
        if (!juntar(total, r))
            break;
    }
    return total;
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::gravarEmpregado(
    Conexao &rep, QVariantList valores, qint32 empregadorId)
{
    Empregado achado;
    // Searches by the PIS from before the save. If it changed from 111 to 222, the row of 111 is
    // found and rewritten with 222, keeping its EmpregadoId and so its ties to the log.
    if (Resultado r = empregadoDe(rep, m_salvaPis, empregadorId, achado); !r.ok())
        return r;
    // valores was passed by value, so filling in the employer does not disturb the list the caller
    // reuses for the next link.
    valores[kColunaEmpregador] = empregadorId;
    const QString pis = valores.at(kColunaPis).toString();
    const QString nomeExibicao = valores.at(kColunaNomeExibicao).toString();
    if (achado.achado) {
        const Execucao e
            = rep.executar(QStringLiteral("UPDATE Empregado SET Nome = ?, NomeExibicao = ?, "
                                          "Senha = ?, Pis = ?, EmpregadorId = ?, VerificaBio = ?, "
                                          "Teclado = ?, Numero = ?, NumeroProx = ?, "
                                          "NumeroBarras = ?, DuplaVerificacao = ? "
                                          "WHERE EmpregadoId = ?"),
                valores + QVariantList { achado.empregadoId });
        // A changed PIS moves the row: read the employer's again when asked.
        if (e.ok() && pis.toUpper() != m_salvaPis.toUpper())
            esquecerEmpregados(empregadorId);
        else if (e.ok() && m_lote && m_lote->empregados.contains(empregadorId))
            m_lote->empregados[empregadorId][pis.toUpper()].nomeExibicao = nomeExibicao;
        return falhaDe(e.erro);
    }
    // No row under the old PIS means a new employee for this employer.
    qint64 empregadoId = 0;
    if (Resultado r = inserirComChave(rep,
            QStringLiteral("INSERT INTO Empregado (Nome, NomeExibicao, Senha, Pis, EmpregadorId, "
                           "VerificaBio, Teclado, Numero, NumeroProx, NumeroBarras, "
                           "DuplaVerificacao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            QStringLiteral("EmpregadoId"), valores, empregadoId);
        !r.ok())
        return r;
    // The cache is touched only if this employer's employees were already read; otherwise the next
    // lookup reads the new row from the table. An entry already there for the PIS is kept, in line
    // with the rule that the first row of a PIS wins.
    if (m_lote && m_lote->empregados.contains(empregadorId)
        && !m_lote->empregados[empregadorId].contains(pis.toUpper()))
        m_lote->empregados[empregadorId].insert(pis.toUpper(), { true, empregadoId, nomeExibicao });
    return {};
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::inserirComChave(Conexao &rep,
    const QString &insercao, const QString &chave, const QVariantList &valores, qint64 &id)
{
    // SQLite keeps the rows RETURNING gives back in a temporary table of
    // their own, made and dropped at every insert, which costs more than
    // the insert of a small row; the key of the connection's last insert
    // is the same value (the numbering key is the row's identity there).
    if (rep.motor() == platform::database::Motor::SQLite) {
        // On this engine the name in chave is not used. The key must be asked for right after the
        // insert, on the same connection, before another insert replaces it.
        const Execucao e = rep.executar(insercao, valores);
        if (!e.ok())
            return falhaDe(e.erro);
        ErroBanco erro;
        id = rep.ultimoIdInserido(&erro);
        return falhaDe(erro);
    }
    // Run as a query because the insert now returns a row, for example one ending in RETURNING
    // EmpregadoId.
    Registros novo = rep.consultar(insercao + QStringLiteral(" RETURNING ") + chave, valores);
    if (!novo.ok())
        return falhaDe(novo.erro());
    id = novo.inteiro(chave);
    return {};
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::DeletaFuncionario(
    qint64 codPessoa, qint32 codEmpresa)
{
    Registros integracao = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT Pis FROM FuncionariosIntegracao WHERE COD_PESSOA = ?"),
        { codPessoa });
    if (!integracao.ok())
        return falhaDe(integracao.erro());
    // A person with no row here is handled like one with an empty PIS: the method returns success
    // and changes nothing.
    const QString pis = integracao.eof() ? QString() : textoDaColunaRep(integracao, "Pis");
    // Without a PIS the delete would take every employee of the employer
    // stored without one.
    if (pis.trimmed().isEmpty())
        return {};
    QList<Vinculo> links;
    if (ErroBanco e = vinculos(codEmpresa, links); !e.ok())
        return falhaDe(e);
    Resultado total;
    for (const Vinculo &v : links) {
        // The Empregado row goes last, because the log needs its EmpregadoId and display name. If
        // no row is found, GravaLogEmpregados writes nothing and reports no error.
        Resultado r = numaTransacao([&](Conexao &rep) {
            Empregado empregado;
            Resultado passo = empregadoDe(rep, pis, v.empregadorId, empregado);
            if (passo.ok())
                passo = GravaLogEmpregados(
                    rep, v.empregadorId, pis, QLatin1Char('E'), empregado.nomeExibicao);
            if (passo.ok())
                passo = enviaRepEmpregados(rep, v.empregadorId);
            if (passo.ok())
                juntar(passo, excluiTemplatesFuncionarios(rep, pis, v.empregadorId));
            // The delete below takes every row with this PIS under the employer, not only the
            // first one that the cache holds, so the employer is dropped whole and read again when
            // next needed.
            if (passo.ok())
                esquecerEmpregados(v.empregadorId);
            if (passo.ok())
                passo = falhaDe(rep.executar(QStringLiteral("DELETE FROM Empregado WHERE Pis = ? "
                                                            "AND EmpregadorId = ?"),
                                       { pis, v.empregadorId })
                                    .erro);
            return passo;
        });
        if (!juntar(total, r))
            break;
    }
    return total;
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::EnviaRepEmpregados(qint32 empregadorId)
{
    return numaTransacao([&](Conexao &rep) { return enviaRepEmpregados(rep, empregadorId); });
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::enviaRepEmpregados(
    Conexao &rep, qint32 empregadorId)
{
    QList<RepModelo> reps;
    // An error from this read is caught by the check at the top of the loop, or by the return if
    // there are no clocks.
    Resultado r = repsDe(rep, empregadorId, QString(), reps);
    // The queue has no key of its own: the engine's row identity picks the
    // first pending send of the clock.
    const QString idLinha = rep.motor() == platform::database::Motor::SQLite
        ? QStringLiteral("rowid")
        : QStringLiteral("ctid");
    for (const RepModelo &m : reps) {
        if (!r.ok())
            break;
        // The same row identity fills all three places of %1. A clock with nothing queued matches
        // no row, which is not an error, and the new send is still added.
        r.erro = rep.executar(QStringLiteral("UPDATE EnvioRep SET CancelarOperacao = 1 WHERE "
                                             "%1 = (SELECT %1 FROM EnvioRep WHERE "
                                             "EmpregadorId = ? AND Rep = ? AND TipoRegistro = ? "
                                             "ORDER BY %1 LIMIT 1)")
                                  .arg(idLinha),
                        { empregadorId, m.repId, kRegistroEmpregado })
                     .erro;
        // The new row starts with Enviado 0, so apagarEnviaRep leaves it alone until it has been
        // marked sent.
        if (r.ok())
            r.erro = rep.executar(QStringLiteral("INSERT INTO EnvioRep (EmpregadorId, Rep, "
                                                 "TipoRegistro, Enviado, RepClient, "
                                                 "CpfResponsavel, ChamadaClient) "
                                                 "VALUES (?, ?, ?, 0, 0, ?, 1)"),
                            { empregadorId, m.repId, kRegistroEmpregado, cpfResponsavel() })
                         .erro;
    }
    return r;
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::ApagarEnviaRep()
{
    return numaTransacao([&](Conexao &rep) { return apagarEnviaRep(rep); });
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::apagarEnviaRep(Conexao &rep)
{
    // Once per batch: rows marked sent meanwhile go at the next save.
    if (m_lote) {
        // Every employee of a resynchronisation passes through here, so only the first call of the
        // batch runs the deletes.
        if (m_lote->enviadosApagados)
            return {};
        m_lote->enviadosApagados = true;
    }
    for (int tipo : kTiposRegistroEnviados) {
        const Execucao e = rep.executar(
            QStringLiteral("DELETE FROM EnvioRep WHERE Enviado = 1 AND TipoRegistro = ?"),
            { tipo });
        if (!e.ok())
            return falhaDe(e.erro);
    }
    return {};
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::ApagaLogEmpregados(qint32 empregadorId)
{
    return numaTransacao([&](Conexao &rep) {
        return falhaDe(rep.executar(QStringLiteral("DELETE FROM LogEmpregados WHERE "
                                                   "EmpregadorId = ?"),
                              { empregadorId })
                           .erro);
    });
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::GravaLogEmpregados(
    Conexao &rep, qint32 empregadorId, const QString &pis, QChar tipo, const QString &nome)
{
    // Only E means exclusion; any other letter is logged as a pending update.
    const bool exclusao = tipo == QLatin1Char('E');
    const QString status
        = exclusao ? QStringLiteral("Exclusão Pendente") : QStringLiteral("Atualização Pendente");
    const QString nomeLog = nome.toUpper();
    Empregado empregado;
    Resultado r = empregadoDe(rep, pis, empregadorId, empregado);
    // The log refers to the employee by EmpregadoId, so without a row there is nothing to log and
    // the result is still a success.
    if (!r.ok() || !empregado.achado)
        return r;
    QList<RepModelo> reps;
    r = repsDe(rep, empregadorId, QString(), reps);
    const QString inserir = QStringLiteral(
        "INSERT INTO LogEmpregados (EmpregadoId, Pis, STATUS, RepId, TipoAtualizacao, Nome, "
        "EmpregadorId) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const RepModelo &m : reps) {
        if (!r.ok())
            break;
        // This answer is used twice below, for the update and for the insert. It is taken before
        // either runs, so the exclusion row added in between does not count as an existing one.
        Registros existentes = rep.consultar(
            QStringLiteral("SELECT RepId FROM LogEmpregados WHERE RepId = ? AND EmpregadoId = ?"),
            { m.repId, empregado.empregadoId });
        if (!existentes.ok())
            return falhaDe(existentes.erro());
        // The rows already there are updated before the exclusion of an old
        // PIS is added, so that the update leaves that new row as written.
        if (!existentes.eof())
            r.erro = rep.executar(QStringLiteral("UPDATE LogEmpregados SET Pis = ?, STATUS = ?, "
                                                 "TipoAtualizacao = ?, Nome = ? "
                                                 "WHERE EmpregadoId = ? AND RepId = ?"),
                            { pis, status, QString(tipo), nomeLog, empregado.empregadoId, m.repId })
                         .erro;
        if (r.ok() && !exclusao && pis != m_salvaPis)
            r.erro = rep.executar(inserir,
                            { empregado.empregadoId, m_salvaPis, status, m.repId,
                                QStringLiteral("E"), nomeLog, empregadorId })
                         .erro;
        if (r.ok() && existentes.eof())
            r.erro = rep.executar(inserir,
                            { empregado.empregadoId, pis, status, m.repId, QString(tipo), nomeLog,
                                empregadorId })
                         .erro;
    }
    return r;
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::ExisteEmpregador(
    Conexao &rep, qint32 empregadorId, const QString &documento, bool &existe)
{
    // Both parts matter to the answer, so both form the key: employer 7 with document 123 is kept
    // under 7|123.
    const QString chave = QString::number(empregadorId) + QLatin1Char('|') + documento;
    if (m_lote && m_lote->empregadores.contains(chave)) {
        existe = m_lote->empregadores.value(chave);
        return {};
    }
    // The identifier alone is not enough: the linked document must also match the employer's Cnpj
    // or Cpf.
    Registros r = rep.consultar(QStringLiteral("SELECT EmpregadorId FROM Empregador WHERE "
                                               "EmpregadorId = ? AND (Cnpj = ? OR Cpf = ?)"),
        { empregadorId, documento, documento });
    existe = r.ok() && !r.eof();
    if (m_lote && r.ok())
        m_lote->empregadores.insert(chave, existe);
    return falhaDe(r.erro());
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::empregadoDe(
    Conexao &rep, const QString &pis, qint32 empregadorId, Empregado &empregado)
{
    // A batch reads each employer's employees once; the first of a PIS wins,
    // as it does when read one by one.
    if (m_lote) {
        // The test is for the employer, not the employee: one query loads all its employees, and
        // later lookups for any PIS need no query.
        if (!m_lote->empregados.contains(empregadorId)) {
            Registros r = rep.consultar(
                QStringLiteral("SELECT EmpregadoId, Pis, NomeExibicao FROM Empregado WHERE "
                               "EmpregadorId = ? ORDER BY EmpregadoId"),
                { empregadorId });
            if (!r.ok())
                return falhaDe(r.erro());
            // Indexing creates the employer's entry even when the query gave no rows, so an
            // employer without employees is not read again.
            QHash<QString, Empregado> &doEmpregador = m_lote->empregados[empregadorId];
            for (; !r.eof(); r.proximo()) {
                // Keys are upper-cased here and in every lookup and update of this cache; one that
                // skipped this could miss its entry.
                const QString chave = textoDaColunaRep(r, "Pis").toUpper();
                if (!doEmpregador.contains(chave))
                    doEmpregador.insert(chave,
                        { true, r.inteiro(QStringLiteral("EmpregadoId")),
                            textoDaColunaRep(r, "NomeExibicao") });
            }
        }
        // A PIS that is not there gives a default Empregado, whose achado is false.
        empregado = m_lote->empregados.value(empregadorId).value(pis.toUpper());
        return {};
    }
    Registros r = rep.consultar(
        QStringLiteral("SELECT EmpregadoId, NomeExibicao FROM Empregado WHERE Pis = ? AND "
                       "EmpregadorId = ? ORDER BY EmpregadoId"),
        { pis, empregadorId });
    if (!r.ok())
        return falhaDe(r.erro());
    // When nothing is found only achado is set, so callers must check it before using the other
    // fields.
    empregado.achado = !r.eof();
    if (empregado.achado) {
        empregado.empregadoId = r.inteiro(QStringLiteral("EmpregadoId"));
        empregado.nomeExibicao = textoDaColunaRep(r, "NomeExibicao");
    }
    return {};
}

// Dropping the entry is enough, as the next empregadoDe for this employer reads the table again.
// Outside a batch there is nothing to drop.
void CCadastroGerenciadorRep::esquecerEmpregados(qint32 empregadorId)
{
    if (m_lote)
        m_lote->empregados.remove(empregadorId);
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::repsDe(
    Conexao &rep, qint32 empregadorId, const QString &modelos, QList<RepModelo> &reps)
{
    // The model filter is part of the key, because the same employer has a different list for each
    // filter; employer 7 without a filter is kept under 7| alone.
    const QString chave = QString::number(empregadorId) + QLatin1Char('|') + modelos;
    if (m_lote && m_lote->reps.contains(chave)) {
        reps = m_lote->reps.value(chave);
        return {};
    }
    // The model sets are the program's own constants.
    const QString filtro
        = modelos.isEmpty() ? QString() : QStringLiteral(" AND TerminalId ") + modelos;
    // The filter becomes part of the SQL text, completing the condition on TerminalId, so it must
    // be a whole comparison such as an IN list. Only the employer is bound.
    Registros r = rep.consultar(QStringLiteral("SELECT RepId, TerminalId FROM Rep WHERE "
                                               "EmpregadorId = ?%1 ORDER BY RepId")
                                    .arg(filtro),
        { empregadorId });
    // Rows are appended, so callers pass an empty list. A clock without a model gets terminalId 0.
    for (; r.ok() && !r.eof(); r.proximo())
        reps.append({ r.inteiro(QStringLiteral("RepId")),
            r.nulo(QStringLiteral("TerminalId"))
                ? 0
                : qint32(r.inteiro(QStringLiteral("TerminalId"))) });
    if (m_lote && r.ok())
        m_lote->reps.insert(chave, reps);
    return falhaDe(r.erro());
}
