#pragma once

#include <QString>
#include <QStringList>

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
};
