#pragma once

#include "CCadastroGerenciadorRep.h"
#include "CamposFuncionario.h"
#include "IJanelaCadastro.h"
#include "VerificacoesFuncionario.h"

#include <QString>

#include <QDateTime>

#include <functional>
#include <optional>

class DadosGerenciadorRep;
class CVelBarCadastro;
class COLCartaoProvisorio;
class IContextoRep;

// What saving and deleting an employee does beyond the employee's own row,
// for the employee register: the checks shown with their tab and focus, the
// card given inside the save's transaction, the permission rows of a plain
// user dropped, the stored templates following a changed card with the
// terminals' removal and send rows, the notice of what the terminals will
// do once the save is confirmed; and the delete's rights and clean-up inside
// the delete's transaction.
class GravacaoFuncionario
{
public:
    // What the employee register lends its save: the values it shows, read
    // as each step runs, and the steps it does for it.
    struct Registro
    {
        CamposFuncionario &campos;
        // The card he held as the row was shown, and as it was read.
        const QString &cartaoAnterior;
        const QString &cartaoLido;
        // The window's title, for the messages that carry it.
        const QString &titulo;
        const AbasFuncionario::Estado &abas;
        // A refused save unlocks the controls; a level-7 operator's check
        // leaves the provisional cards' edit.
        bool &camposBloqueados;
        bool &editandoProvisorios;

        // The password the checks compare (typed, or the stored one).
        std::function<QString()> senhaEfetiva;
        std::function<QDateTime()> agora;
        std::function<void(int aba)> selecionarAba;
        // His time-clock data while the REP manager's link is on; null
        // while it is off.
        std::function<DadosGerenciadorRep *()> gerenciador;
        // The REP manager's side of the employee shown.
        std::function<CCadastroGerenciadorRep &()> rep;
        // The card a person holds as stored (empty: none).
        std::function<platform::database::ErroBanco(
            platform::database::Conexao &conexao, qint32 codPessoa, QString &cartao)>
            cartaoGuardado;
    };

    GravacaoFuncionario(IContextoRep &contexto, CVelBarCadastro &bar, Registro registro);

    // The employee's provisional cards as edited, checked before a save;
    // none while that tab is not there.
    COLCartaoProvisorio *Provisorios = nullptr;

    // The checks before a save: a refusal is shown, its tab chosen, and the
    // control to focus named in ControleFoco; a database error is shown and
    // refuses too.
    void Verificar(bool &cancelar);
    std::optional<VerificacoesFuncionario::Recusa> UltimaRecusa;
    // The control that takes the focus after the last refusal (its object
    // name; empty: none), as the frames it lies in allow. A control needing
    // only to be visible is named; the window looks at that itself.
    QString ControleFoco;

    // Inside the save's transaction, after the row: the employee holds the
    // typed card only; no other station may have given it meanwhile.
    [[nodiscard]] platform::database::ErroBanco AtribuirCartao(ContextoGravacao &contexto);
    // Then, after the photos and child rows: the permission rows of a plain
    // user, and the stored templates and terminal queues of a changed card.
    [[nodiscard]] platform::database::ErroBanco Filas(ContextoGravacao &contexto);
    // After the commit: what the terminals will do, when a card change
    // queued anything.
    void MostrarAviso();
    // After the commit, while the link is on and he has a PIS: the REP
    // manager's database follows the save (the sent queue cleared, the
    // company he left, his rows under the company's employers, his
    // templates). Each failure is shown and the steps after it still run,
    // unless the database could not be opened; the save stays.
    void SincronizarGerenciador(qint32 codPessoa);

    // A store the database refused as an integrity violation: its words
    // shown, the data tab in front, the focus on the name; the edit goes on.
    void OnUpdateError(const ErroCadastro &erro, bool &tratado);

    // The rights by level, the last administrator, and a confirmation
    // before the only operator leaves the program without a logon.
    void BeforeDelete(const QVariantMap &linha, bool &cancelar);
    // Inside the delete's transaction, before the row goes: the fingerprints
    // and the terminals' users of his card, his time-clock data, his cards
    // freed, and his rows without a foreign key (messages, profile
    // exceptions, the visits that name him).
    [[nodiscard]] platform::database::ErroBanco ExcluirAntes(ContextoExclusao &contexto);
    // After the delete: what the REP manager's database refused, shown.
    void AposExcluir();

private:
    // Inside the save, with the link on and a PIS: his time-clock row, and
    // the stored templates of the card he held moved to the new card.
    [[nodiscard]] platform::database::ErroBanco SalvarGerenciador(
        platform::database::Conexao &conexao, qint32 cod);
    // Before the delete's transaction (his PIS is read from his time-clock
    // row, which the delete takes): the REP manager's rows of him under the
    // company's employers.
    void ExcluirDoGerenciador(const QVariantMap &linha);
    void podeExcluir(const QVariantMap &linha, bool &cancelar);
    // One step on the REP manager's database: its warnings and its failure
    // shown; false when it failed.
    bool Relatar(const CCadastroGerenciadorRep::Resultado &resultado);
    [[nodiscard]] platform::database::ErroBanco filasDoCartao(
        platform::database::Conexao &conexao, qint32 cod, const QString &cartao);

    IContextoRep &m_contexto;
    CVelBarCadastro &m_bar;
    Registro m_registro;
    std::optional<QString> m_aviso;
    // The card he held as the save began, read inside it.
    QString m_cartaoGuardado;
    // The REP manager's failures of the delete, shown after it.
    QStringList m_falhasExclusao;
};
