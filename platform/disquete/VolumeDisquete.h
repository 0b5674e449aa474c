#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file operation's failure, numbered as the collection commands know
// failures: 53 file not found, 70 permission denied, 71 disk not ready, 57
// a device error, 75 any other failure to reach the file.
struct ErroArquivo
{
    qint32 numero = 0;
    QString descricao;
    bool ok() const { return numero == 0; }
};

// The root of a diskette drive: the folder where its medium is mounted (for
// example /media/floppy). File names are the caller's constants, never paths.
class VolumeDisquete
{
public:
    static constexpr qint32 ArquivoNaoEncontrado = 53;
    static constexpr qint32 ErroDispositivo = 57;
    static constexpr qint32 PermissaoNegada = 70;
    static constexpr qint32 DiscoNaoPronto = 71;
    static constexpr qint32 ErroAcesso = 75;

    explicit VolumeDisquete(QString pasta);

    const QString &pasta() const { return m_pasta; }
    // A label given instead of the medium's own (a folder that is no mount
    // point, in tests and on a machine without a drive).
    void DefinirRotulo(std::optional<QString> rotulo) { m_rotulo = std::move(rotulo); }

    // The label of the medium mounted on the folder; empty when nothing is
    // mounted there or the label cannot be read.
    QString Rotulo() const;

    // Creates the file (replacing one of that name) and deletes it again.
    [[nodiscard]] ErroArquivo TestarEscrita(const QString &nome) const;
    // The whole content of the file.
    [[nodiscard]] ErroArquivo Ler(const QString &nome, QByteArray &conteudo) const;
    // Replaces the file's content and waits until the medium holds it.
    [[nodiscard]] ErroArquivo Gravar(const QString &nome, const QByteArray &conteudo) const;

private:
    QString caminho(const QString &nome) const;
    ErroArquivo erro(int numeroSistema, const QString &nome) const;
    // The file opened (flags of open(2)); fd -1 on failure.
    ErroArquivo abrir(const QString &nome, int modo, int &fd) const;

    QString m_pasta;
    std::optional<QString> m_rotulo;
};
