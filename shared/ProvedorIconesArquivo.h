#pragma once

#include <QFileIconProvider>

// The icons and type names a file list shows, taken from each entry's name
// alone. Qt's own provider reads the first bytes of a file whose suffix does
// not tell its type (a SQLite database's "-wal" and "-shm" files, or the
// database itself), and closing that read drops every POSIX lock the process
// holds on the file, SQLite's included: another program would then take the
// database for unused and delete its log under this one. Listing a folder
// with this provider opens no file. The kinds it names ("Pasta", "Arquivo
// TXT") are the program's texts, in the language of the run.
class ProvedorIconesArquivo : public QFileIconProvider
{
public:
    static constexpr qint32 TextoPasta = 13802;
    static constexpr qint32 TextoArquivo = 13803;
    // "Arquivo |1", |1 the extension in capitals.
    static constexpr qint32 TextoArquivoTipo = 13804;
    static constexpr qint32 TextoUnidade = 13805;

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
};
