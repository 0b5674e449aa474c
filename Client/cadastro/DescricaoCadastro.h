#pragma once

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
    PoliticaCadastro politica = {};
    AuditoriaCadastro auditoria = {};
};
