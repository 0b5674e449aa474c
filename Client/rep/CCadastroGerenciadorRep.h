#pragma once

#include "ErroBanco.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <QHash>

#include <functional>
#include <optional>

class IContextoRep;

namespace platform::database {
class Conexao;
class Registros;
} // namespace platform::database

// Keeps the REP manager's database (the separate program that runs the
// electronic time clocks) in step with the program's employees and their
// fingerprint templates. An employee with REP data (FuncionariosIntegracao)
// whose company is linked to employers of that database (EmpresaEmpregadorREP)
// becomes one Empregado row per employer; each change is logged per time
// clock (LogEmpregados) and queued for the clocks (EnvioRep,
// TemplatesEnvioREP), which the other program then works off.
//
// The callers run these calls after their own commit, only while the
// integration is on; a failure here never undoes what the caller saved. Each
// operation on one employer is one transaction on the REP manager's
// database: a failing statement, or a database that cannot be reached, leaves
// nothing of that operation there, and comes back as a result the caller
// shows. Values are always bound.
//
// The object keeps the templates last set (SetTemplateLN/LC/LM) and the PIS
// and company the employee had before the save, between calls.
class CCadastroGerenciadorRep
{
public:
    // The reader technology of a template: its tables and time-clock models.
    enum class TipoBio : qint16 { LN = 0, LC = 1, LM = 2 };

    // Something to tell the operator that did not stop the operation.
    struct Aviso
    {
        // A text of the program's table (13780), or 0 with the text in
        // descricao (a failed removal, with the error's number as titulo).
        qint32 texto = 0;
        QString descricao;
        QString titulo;
        bool critico = false;
    };

    struct [[nodiscard]] Resultado
    {
        // The failure that stopped the operation; what it had begun on the
        // REP manager's database was undone.
        platform::database::ErroBanco erro;
        QList<Aviso> avisos;
        bool ok() const { return erro.ok(); }
    };

    // A time clock of an employer and its model (Rep.TerminalId).
    struct RepModelo
    {
        qint64 repId = 0;
        qint32 terminalId = 0;
    };

    explicit CCadastroGerenciadorRep(IContextoRep &contexto);

    // Runs the calls made in passos in one transaction on the REP manager's
    // database, which each of them then joins: a company's
    // resynchronisation, thousands of rows, commits once and is undone
    // whole when a call fails. On SQLite the program's database is read in
    // one read transaction meanwhile: passos reads it and writes only
    // through these calls.
    Resultado NumaTransacao(const std::function<Resultado()> &passos);

    // --- employees -------------------------------------------------------

    // Writes the employee as an Empregado row under every existing employer
    // linked to the company (found by SalvaPis, so a changed PIS updates
    // the same row); unless synchronising, also logs the change and queues a
    // send to each clock of the employer. A person without REP data is an
    // error; one with an empty PIS writes nothing.
    Resultado CadastraGerenciadorRep(qint32 codEmpresa, qint64 codPessoa, bool sincroniza);
    // For every employer linked to the company: logs and queues the
    // exclusion, queues the removal of the templates and deletes the
    // Empregado row. A person without a PIS touches nothing.
    Resultado DeletaFuncionario(qint64 codPessoa, qint32 codEmpresa);
    // Withdraws the first employee send of each clock of the employer
    // (CancelarOperacao 1) and queues a new one.
    Resultado EnviaRepEmpregados(qint32 empregadorId);
    // Deletes the queue rows the REP manager marked sent (kinds 1, 4, 5).
    Resultado ApagarEnviaRep();
    // Deletes every pending change logged for the employer.
    Resultado ApagaLogEmpregados(qint32 empregadorId);

    void SetSalvaPis(const QString &pis) { m_salvaPis = pis; }
    QString getSalvaPis() const { return m_salvaPis; }
    void SetSalvaEmpresa(qint16 empresa) { m_salvaEmpresa = empresa; }
    qint16 getSalvaEmpresa() const { return m_salvaEmpresa; }

    // --- templates -------------------------------------------------------

    // The two templates of one reader, as stored: one byte per template
    // byte. An LM template stored as 512 hexadecimal digits is taken as the
    // 256 bytes they spell.
    void SetTemplateLN(const QByteArray &template1, const QByteArray &template2);
    void SetTemplateLC(const QByteArray &template1, const QByteArray &template2);
    void SetTemplateLM(const QByteArray &template1, const QByteArray &template2);
    bool getAssociouBio() const { return m_associouBio; }
    TipoBio tipoBio() const { return m_tipo; }

    // Two upper-case hexadecimal digits per byte.
    static QString BinToAsc(const QByteArray &bytes);
    // The 256 bytes of an LM template stored as 512 hexadecimal digits; any
    // other value as it is.
    static QByteArray BytesTemplateLM(const QByteArray &guardado);

    // Writes the current kind's template row of the employee (by PIS) under
    // the employer and queues it for the employer's clocks of that kind; a
    // company synchronisation (sincroniza) queues only the template rows.
    // An employee with no Empregado row under the employer gets message
    // 13780 and nothing is written. A failing attempt is undone and tried
    // again, three times at most; then its error comes back.
    Resultado EnvioBiometria(const QString &pis, qint32 empregadorId, bool sincroniza);
    // For each kind the card (NUM_CARTAO) has templates of, LN first, then
    // LC, then LM: EnvioBiometria under every employer linked to the
    // company.
    Resultado VerificaTemplate(
        const QString &cartao, qint32 codEmpresa, const QString &pis, bool sincroniza);
    // Queues the removal of the employee's templates from the employer's
    // clocks of their kind and deletes the employee's template rows.
    Resultado ExcluiTemplatesFuncionarios(const QString &pis, qint32 empregadorId);
    // Queues one removal on one clock. A failure is undone and reported as
    // a warning: the caller goes on with the next clock.
    Resultado EnviaExcluiTemplatesReps(
        qint64 templatesId, qint64 repId, qint64 empregadoId, qint32 empregadorId);
    // Queue the template row for each clock given: an inclusion, after a
    // removal on models up to 12. EnviarUmTemplate also queues the sends
    // (EnvioRep); EnviarTodosTemplates, for a company synchronisation, only
    // the template rows.
    Resultado EnviarUmTemplate(qint64 templatesId, const QList<RepModelo> &reps, qint64 empregadoId,
        qint32 empregadorId, TipoBio tipo);
    Resultado EnviarTodosTemplates(qint64 templatesId, const QList<RepModelo> &reps,
        qint64 empregadoId, qint32 empregadorId, TipoBio tipo);
    // Queues the template send of one clock (after a removal on models up
    // to 12), with the template code given as ModeloTemplate.
    Resultado SincronizaEnvioRepTemplates(qint32 empregadorId, qint64 repId, qint32 tipoTemplate);
    // Withdraws (CancelarOperacao 1) every queued send of each existing
    // employer linked to the company.
    Resultado PararEnvioRepProcessando(qint32 codEmpresa);

private:
    struct Vinculo
    {
        qint32 empregadorId = 0;
        QString documento;
    };
    struct Empregado
    {
        bool achado = false;
        qint64 empregadoId = 0;
        QString nomeExibicao;
    };

    // The REP manager's connection, opened from the stored settings when it
    // is not open; null (and the reason in erro) when it cannot be.
    platform::database::Conexao *ligacao(platform::database::ErroBanco &erro);
    // Runs the steps in one transaction on the REP manager's database (or
    // inside the one already open there).
    Resultado numaTransacao(const std::function<Resultado(platform::database::Conexao &)> &passos);
    platform::database::ErroBanco vinculos(qint32 codEmpresa, QList<Vinculo> &lista);

    // Runs the insert (without RETURNING) and gives back the key the engine
    // gave the new row in its column chave.
    static Resultado inserirComChave(platform::database::Conexao &rep, const QString &insercao,
        const QString &chave, const QVariantList &valores, qint64 &id);
    // valores: the Empregado row's columns as its statements list them, the
    // employer's left to fill.
    Resultado gravarEmpregado(
        platform::database::Conexao &rep, QVariantList valores, qint32 empregadorId);
    Resultado GravaLogEmpregados(platform::database::Conexao &rep, qint32 empregadorId,
        const QString &pis, QChar tipo, const QString &nome);
    Resultado enviaRepEmpregados(platform::database::Conexao &rep, qint32 empregadorId);
    Resultado apagarEnviaRep(platform::database::Conexao &rep);
    Resultado ExisteEmpregador(platform::database::Conexao &rep, qint32 empregadorId,
        const QString &documento, bool &existe);
    Resultado empregadoDe(platform::database::Conexao &rep, const QString &pis, qint32 empregadorId,
        Empregado &empregado);
    void esquecerEmpregados(qint32 empregadorId);
    // The employee's template row of the current kind under the employer; 0
    // when there is none.
    Resultado templateDe(platform::database::Conexao &rep, qint64 empregadoId, qint32 empregadorId,
        qint64 &templatesId);
    Resultado repsDe(platform::database::Conexao &rep, qint32 empregadorId, const QString &modelos,
        QList<RepModelo> &reps);

    Resultado envioBiometria(
        platform::database::Conexao &rep, const QString &pis, qint32 empregadorId, bool sincroniza);
    Resultado GravaTemplateEmpregado(platform::database::Conexao &rep, qint64 empregadoId,
        qint32 empregadorId, qint64 &templatesId);
    Resultado ApagaTemplatesEmpregado(platform::database::Conexao &rep, qint64 empregadoId);
    Resultado excluiTemplatesFuncionarios(
        platform::database::Conexao &rep, const QString &pis, qint32 empregadorId);
    Resultado enviaExcluiTemplatesReps(platform::database::Conexao &rep, qint64 templatesId,
        qint64 repId, qint64 empregadoId, qint32 empregadorId);
    Resultado enviarTemplate(platform::database::Conexao &rep, qint64 templatesId,
        const QList<RepModelo> &reps, qint64 empregadoId, qint32 empregadorId, TipoBio tipo,
        bool comEnvio);
    Resultado sincronizaEnvioRepTemplates(
        platform::database::Conexao &rep, qint32 empregadorId, qint64 repId, qint32 tipoTemplate);
    // The card's stored templates of each kind, in one read.
    struct TemplatesCartao
    {
        TipoBio tipo = TipoBio::LN;
        QByteArray template1;
        QByteArray template2;
    };
    platform::database::ErroBanco CarregaTemplates(
        const QString &cartao, QList<TemplatesCartao> &achados);
    // Takes one kind's pair in, as the reader's SetTemplate operation does.
    void CarregaTemplate(const TemplatesCartao &achado);
    platform::database::ErroBanco quantidadeTemplates(qint16 &quantidade);

    QString cpfResponsavel() const;

    IContextoRep &m_contexto;
    // Inside NumaTransacao, what every employee of the batch reads alike
    // (the company's links, the employers, their clocks, the template count)
    // is read once; outside it, every call reads afresh.
    struct Lote
    {
        QHash<qint32, QList<Vinculo>> vinculos;
        QHash<QString, bool> empregadores;
        QHash<QString, QList<RepModelo>> reps;
        std::optional<qint16> quantidade;
        // The employees (by employer and PIS) and template rows (by table
        // and employer, then employee) of the employers read so far, kept as
        // the batch writes them.
        QHash<qint32, QHash<QString, Empregado>> empregados;
        QHash<QString, QHash<qint64, qint64>> templates;
        bool enviadosApagados = false;
    };
    std::optional<Lote> m_lote;
    bool m_associouBio = false;
    QByteArray m_template1;
    QByteArray m_template2;
    QByteArray m_templateLC1;
    QByteArray m_templateLC2;
    TipoBio m_tipo = TipoBio::LN;
    QString m_salvaPis;
    qint16 m_salvaEmpresa = 0;
};
