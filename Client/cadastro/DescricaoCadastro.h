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
};
