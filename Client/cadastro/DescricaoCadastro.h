#pragma once

#include <shared/SessaoOperador.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// Which operator levels may do what in a register. The bar enforces it for
// every trigger (a tool, the context menu, a shortcut or code), so that a
// disabled button is never the only guard.
struct PoliticaCadastro
{
    // Levels that only browse and search ("Consulta").
    QList<qint32> niveisSomenteConsulta = { 4 };
    // Levels refused deletion, and the text number of the refusal (shown
    // with the error icon under the bar's message title).
    QList<qint32> niveisSemExclusao = {};
    qint32 mensagemSemExclusao = 0;
    // Levels refused a new record, and the text of the refusal (shown with
    // the warning icon).
    QList<qint32> niveisSemInclusao = {};
    qint32 mensagemSemInclusao = 0;
    // Level 7 leaves read-only mode on Editar: only the register that lets
    // that level change a part of its records sets it.
    bool edicaoNivel7 = false;

    // Columns only some operators may write, whatever the window shows: a
    // save whose buffer differs from the stored row in a group the session
    // may not write, for that row, is refused with the group's text (error
    // icon) and writes nothing. The stored row is empty for a new record.
    struct GrupoColunas
    {
        QStringList colunas;
        std::function<bool(const SessaoOperador &sessao, const QVariantMap &armazenada)> gravavel;
        qint32 mensagem = 0;
    };
    QList<GrupoColunas> gruposProtegidos = {};
};

// A register's audit entries. The bar writes them inside the transaction of
// the save or the delete, after the row was written, so that an entry stands
// for a change that happened; a failure to write one rolls the change back.
struct AuditoriaCadastro
{
    // The area's switch; none: the register writes no entries. No value
    // (the switch could not be read) fails the save.
    std::function<std::optional<bool>()> ligada;
    // Writes one entry; false when it could not.
    std::function<bool(const QString &tipo, const QString &texto)> registrar;
    QString tipo;
    // The entry of a save, from the row as stored (its key included), and
    // of a delete, from the row deleted.
    std::function<QString(const QVariantMap &gravada)> textoGravacao;
    std::function<QString(const QVariantMap &excluida)> textoExclusao;
    // In place of textoGravacao, where one save writes several entries: from
    // the row as stored before the save (empty for a new record) and the row
    // as stored after it, its key included; written in the list's order.
    std::function<QStringList(const QVariantMap &antes, const QVariantMap &gravada)>
        entradasGravacao;
};

// What a register window edits: its table, the key the database assigns or
// the window writes, the order the rows are shown in and the columns the
// window writes. Every name here is a program constant, never typed text.
struct DescricaoCadastro
{
    QString tabela;
    QString chave;
    QString ordem;
    QStringList colunas;
    // Columns whose values no two rows may share, checked inside the save
    // even where the engine holds no unique index for them.
    QStringList unicas = {};
    // The register's own text for a value already taken, by column of
    // `unicas` (warning icon); a column without one gets the error box.
    QHash<QString, qint32> mensagensUnicas = {};
    PoliticaCadastro politica = {};
    AuditoriaCadastro auditoria = {};
    // The columns the register shows in its lists and searches on. When it
    // declares them, its row set keeps only the key and these, and the
    // whole row is read by its key when it is shown: a large register then
    // neither fills the memory nor keeps every row's secrets there. None:
    // whole rows.
    QStringList colunasLeves = {};
    // Whether a save may change the key the window writes (a card's
    // number); the row is then stored under the new key.
    bool chaveAlteravel = false;
};
