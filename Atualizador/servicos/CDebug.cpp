#include "CDebug.h"

#include "AnsiCodePage.h"
#include "ProgramFolder.h"

#include <QDateTime>
#include <QFile>

void CDebug::GravarDebug(const QString &strDescription, bool UsarDataHora)
{
    if (!m_habilitado)
        return;
    const QString linha = UsarDataHora ? QStringLiteral("[")
            + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
            + QStringLiteral("] -> ") + strDescription
                                       : strDescription;
    if (EnviandoDebug)
        EnviandoDebug(linha);
    if (!m_grava || m_nomeArquivo.isEmpty())
        return;
    // A line that cannot be written is lost; the update goes on.
    QFile arquivo(platform::ProgramFolder::filePath(m_nomeArquivo));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    arquivo.write(platform::AnsiCodePage::fromUnicode(linha) + QByteArrayLiteral("\r\n"));
    arquivo.close();
}

QString CDebug::NomeArquivoAtualizacao(const QDateTime &momento)
{
    return QStringLiteral("AtualizacaoPortaris")
        + momento.toString(QStringLiteral("dd_MM_yy_HH_mm_ss")) + QStringLiteral(".log");
}
