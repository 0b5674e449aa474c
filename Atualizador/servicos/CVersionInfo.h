#pragma once

#include <QDateTime>
#include <QString>

#include <array>

// A file's version stamp, date and size. The deliverables carry the stamp
// the build embeds (cmake/VersaoArquivo.cmake): a marker followed by the 13
// words of the older platform's fixed version record.
class CVersionInfo
{
public:
    // Searches the file (a path stands where it is; a bare name is looked for
    // in the program's folder, the current folder, the library folder and
    // PATH), reads its date and size, then its stamp. False when it is not
    // found or carries no stamp; what was read before stays.
    bool GetVersionInfo(const QString &strFile);

    // In the system's short regional date and time format; empty until read.
    QString FileDate() const;
    // "major.minor.revision.build" of the file and product version words;
    // "0.0.0.0" when no stamp was read.
    QString FileVersion() const;
    QString ProductVersion() const;
    const QString &FilePath() const { return m_caminho; }
    double FileSize() const { return m_tamanho; }

    // The four numbers of a version's two 32-bit words.
    static QString TextoVersao(quint32 maisSignificativo, quint32 menosSignificativo);
    // The full path the search finds for strFile; empty when none.
    static QString Procurar(const QString &strFile);

    static constexpr int PalavrasRegistro = 13;
    static constexpr quint32 Assinatura = 0xFEEF04BDu;

private:
    QString m_caminho;
    QDateTime m_data;
    double m_tamanho = 0;
    std::array<quint32, PalavrasRegistro> m_registro {};
};
