#pragma once

#include <QString>

// The record of one item of the updater: what was installed, where, and what
// was written, as the update log shows it.
class CDadosArquivo
{
public:
    QString AtualizadoPara; // version written; empty when nothing was
    QString Nome; // the file the item deploys
    double TamanhoAtual = 0; // bytes after the update
    QString CaminhoInstalado;
    int VersaoOriginal = 0; // the database item's: index of the version it found
    QString Versao; // version of the installed copy before the update

    const QString &Caminho() const { return m_caminho; }
    double Tamanho() const { return m_tamanho; }
    const QString &VersaoProduto() const { return m_versaoProduto; }
    const QString &Data() const { return m_data; }

    // Reads the installed copy's version stamp, path, size and date. True
    // when found and stamped; the fields hold what was read either way
    // ("0.0.0.0" for the versions of a file without a stamp).
    bool LerInfoArquivo(const QString &caminho);

private:
    QString m_caminho;
    double m_tamanho = 0;
    QString m_versaoProduto;
    QString m_data;
};
