#include "CVersionInfo.h"

#include "LeitorElf.h"

#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>

namespace {

// Put together at run time, so that the reader's own code does not carry the
// marker it looks for.
QByteArray marcadorVersao()
{
    QByteArray m = QByteArrayLiteral("PORTARIS-VERSION");
    m += QByteArrayLiteral("INFO-1");
    m.append(24 - m.size(), '\0');
    return m;
}

enum Palavra {
    vfAssinatura = 0,
    vfArquivoMS = 2,
    vfArquivoLS = 3,
    vfProdutoMS = 4,
    vfProdutoLS = 5
};

} // namespace

QString CVersionInfo::TextoVersao(quint32 maisSignificativo, quint32 menosSignificativo)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(maisSignificativo >> 16)
        .arg(maisSignificativo & 0xFFFFu)
        .arg(menosSignificativo >> 16)
        .arg(menosSignificativo & 0xFFFFu);
}

QString CVersionInfo::Procurar(const QString &strFile)
{
    if (strFile.isEmpty())
        return {};
    const auto existe = [](const QString &caminho) {
        const QFileInfo info(caminho);
        return info.exists() && info.isFile() ? info.absoluteFilePath() : QString();
    };
    if (strFile.contains(QLatin1Char('/')))
        return existe(strFile);
    QStringList pastas;
    if (QCoreApplication::instance())
        pastas << QCoreApplication::applicationDirPath();
    pastas << QDir::currentPath() << platform::ProgramFolder::systemFolder();
    pastas << qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &pasta : std::as_const(pastas)) {
        if (const QString achado = existe(QDir(pasta).filePath(strFile)); !achado.isEmpty())
            return achado;
    }
    return {};
}

bool CVersionInfo::GetVersionInfo(const QString &strFile)
{
    m_caminho.clear();
    m_data = {};
    m_registro = {};
    const QString caminho = Procurar(strFile);
    if (caminho.isEmpty())
        return false;
    const QFileInfo info(caminho);
    m_caminho = caminho;
    m_data = info.lastModified();
    m_tamanho = double(info.size());

    // Unbuffered: the stamp's section is read in a few small pieces.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // A program carries its own stamp in a section of its own; the updater
    // also carries other stamped files, whose stamps must not be taken for
    // its own. Only that section is read: the programs are many megabytes.
    QByteArray lido;
    const uchar *mapa = nullptr;
    QByteArrayView conteudo;
    if (auto secao = LeitorElf::LerSecao(arquivo, ".portaris_versao")) {
        lido = std::move(*secao);
        conteudo = lido;
    } else {
        mapa = arquivo.map(0, arquivo.size());
        if (!mapa) {
            if (!arquivo.seek(0))
                return false;
            lido = arquivo.readAll();
        }
        conteudo = mapa ? QByteArrayView(mapa, arquivo.size()) : QByteArrayView(lido);
    }
    const QByteArray marcador = marcadorVersao();
    const qsizetype tamanhoRegistro = PalavrasRegistro * 4;
    for (qsizetype pos = conteudo.indexOf(marcador); pos >= 0;
         pos = conteudo.indexOf(marcador, pos + 1)) {
        const qsizetype inicio = pos + marcador.size();
        if (inicio + tamanhoRegistro > conteudo.size())
            break;
        const uchar *palavras = reinterpret_cast<const uchar *>(conteudo.data()) + inicio;
        if (qFromLittleEndian<quint32>(palavras) != Assinatura)
            continue;
        for (int i = 0; i < PalavrasRegistro; ++i)
            m_registro[size_t(i)] = qFromLittleEndian<quint32>(palavras + 4 * i);
        return true;
    }
    return false;
}

QString CVersionInfo::FileDate() const
{
    if (!m_data.isValid())
        return {};
    return QLocale::system().toString(m_data, QLocale::ShortFormat);
}

QString CVersionInfo::FileVersion() const
{
    return TextoVersao(m_registro[vfArquivoMS], m_registro[vfArquivoLS]);
}

QString CVersionInfo::ProductVersion() const
{
    return TextoVersao(m_registro[vfProdutoMS], m_registro[vfProdutoLS]);
}
