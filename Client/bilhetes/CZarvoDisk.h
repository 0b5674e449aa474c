#pragma once

#include "CBilhete.h"
#include "CBilheteManutencao.h"

#include <VolumeDisquete.h>

#include <QDateTime>

#include <vector>

// Reads a collection diskette of the offline terminals: checks the label,
// that the medium can be written and holds the record file, takes every
// valid record in file order, keeps a dated copy of the file in the program
// folder, and empties the file for the terminal's next records.
class CZarvoDisk
{
public:
    static constexpr int TamanhoCabecalho = 512;

    // The result codes of a collection.
    enum Resultado : qint32 {
        Lido = 0,
        FalhaInesperada = 1,
        DisqueteInvalido = 2,
        Protegido = 3,
        SemDisquete = 4,
        SemArquivo = 5,
        SemZarvos = 6,
    };

    // copias: the folder the dated copy of the record file goes to.
    CZarvoDisk(VolumeDisquete volume, QString copias);

    qint32 TotalZarvos = 0;
    const std::vector<CBilhete> &Bilhetes() const { return m_bilhetes; }

    // One collection; agora names the copy.
    [[nodiscard]] qint32 ColetarBilhetesDisquete(const QDateTime &agora);
    void RetornarUltimoErro(qint32 &erro, QString &descricao) const;
    // The copy of the record file this collection kept; empty when none.
    const QString &Copia() const { return m_copia; }

    static QString NomeArquivo() { return QStringLiteral("VESTREL.DAT"); }
    static QString Rotulo() { return QStringLiteral("VESTREL"); }
    // What an emptied record file holds: 0x1A and 511 zero bytes.
    static QByteArray ArquivoVazio();

private:
    qint32 falha(const ErroArquivo &erro, qint32 resultado);
    [[nodiscard]] ErroArquivo copiar(const QByteArray &conteudo, const QDateTime &agora);

    VolumeDisquete m_volume;
    QString m_pastaCopias;
    std::vector<CBilhete> m_bilhetes;
    qint32 m_erro = 0;
    QString m_descricao;
    QString m_copia;
    CBilheteManutencao m_manutencao;
};
