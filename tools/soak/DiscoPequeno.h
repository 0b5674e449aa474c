#pragma once

#include <QString>

// A small file system the run mounts over a folder (tmpfs, which takes root),
// filled to the last byte by a file for a while and then freed: the disk of a
// station, or of a SQLite database, that is full. Unmounted when it goes.
class DiscoPequeno
{
public:
    DiscoPequeno(QString pasta, int tamanhoMb);
    ~DiscoPequeno();
    DiscoPequeno(const DiscoPequeno &) = delete;
    DiscoPequeno &operator=(const DiscoPequeno &) = delete;

    const QString &pasta() const { return m_pasta; }
    // Mounts it over the folder (made when missing); false (erro says why)
    // when this process may not mount or the mount failed.
    [[nodiscard]] bool montar(QString *erro);
    bool montado() const { return m_montado; }
    // Takes every free byte with the filler file; false (erro) when room is
    // left. Its size is what it took.
    [[nodiscard]] bool encher(QString *erro);
    qint64 enchimentoKb() const { return m_enchimento / 1024; }
    // Removes the filler file.
    void esvaziar();
    bool cheio() const { return m_enchimento > 0; }
    qint64 livreKb() const;
    // What is there is copied off the small disk (a SQLite database by
    // SQLite itself, whole with its log) and the disk unmounted: the folder
    // holds it afterwards. Whatever reads or writes there ends first.
    void desmontar();

private:
    QString m_pasta;
    int m_tamanhoMb = 0;
    bool m_montado = false;
    qint64 m_enchimento = 0;
};
