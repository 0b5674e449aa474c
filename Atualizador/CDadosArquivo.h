#pragma once

#include <QString>

// The record of one item of the updater, as its result list shows it.
class CDadosArquivo
{
public:
    QString Nome;
    QString Versao;
    int VersaoOriginal = 0;
    QString AtualizadoPara;
    QString CaminhoInstalado;
};
