#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFileDevice;

namespace platform {

// Writes everything it is given to a file, or says why it could not. A
// write the system cuts short (a file-size limit, a disk that fills) counts
// as written in Qt's files, which then say nothing, and QSaveFile commits
// the cut file: here the rest is written again until the system refuses it
// with its reason ("File too large", "No space left on device"). Blocks
// are gathered before they go, so that a writer of many small pieces (a
// PDF) pays few system calls. The file is open (unbuffered is best) before
// this device is.
class EscritaInteira : public QIODevice
{
public:
    explicit EscritaInteira(QFileDevice &destino, QObject *dono = nullptr);
    ~EscritaInteira() override;

    bool isSequential() const override { return true; }
    // Why the file stopped taking bytes; empty while it takes them.
    QString erro() const { return m_erro; }
    // Writes what is gathered; false with erro set.
    [[nodiscard]] bool concluir();

    // Writes all of dados to destino; empty, or the system's reason.
    [[nodiscard]] static QString escreverTudo(QIODevice &destino, const char *dados, qint64 n);

protected:
    qint64 readData(char *dados, qint64 n) override;
    qint64 writeData(const char *dados, qint64 n) override;

private:
    bool esvaziar();

    QFileDevice &m_destino;
    QByteArray m_bloco;
    QString m_erro;
};

} // namespace platform
