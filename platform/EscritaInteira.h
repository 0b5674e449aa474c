#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <optional>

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

    // Why a whole file could not be written, and at which step; the file
    // it was to replace is left as it was.
    struct FalhaArquivo
    {
        enum class Passo { Abrir, Escrever, Permissoes, Confirmar };
        Passo passo = Passo::Abrir;
        QString motivo; // the system's words
        int erro = 0; // errno when the system gave one, else 0
    };
    // Writes dados as the whole of the file at caminho, through a new file
    // that takes the old one's place only once all of it was written and
    // synced (QSaveFile). Unbuffered, so that a write the disk refuses (a
    // full disk, a file-size limit) is said at that write instead of taken
    // for done and committed cut. permissoes, when given, are the new
    // file's before it takes the place.
    [[nodiscard]] static std::optional<FalhaArquivo> gravarArquivo(const QString &caminho,
        QByteArrayView dados, std::optional<QFileDevice::Permissions> permissoes = std::nullopt);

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
