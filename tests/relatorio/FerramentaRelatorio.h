#pragma once

#include "../CaminhoConstruido.h"
#include "LinhasPdf.h"

#include <Conexao.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace teste {

// Runs the report runner program over a test database, the credentials
// through its environment as an installer gives them; its exit code (-1
// when it did not finish), its standard error in erros, its standard output
// in saida.
inline int rodarFerramentaRelatorio(const platform::database::ParametrosConexao &p,
    const QStringList &argumentos, QString *erros = nullptr, QString *saida = nullptr)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PORTARIS_DB_USER"), p.usuario);
    ambiente.insert(QStringLiteral("PORTARIS_DB_PASSWORD"), p.senha);
    processo.setProcessEnvironment(ambiente);
    processo.start(portaris::teste::CaminhoConstruido(PORTARIS_RELATORIO_TOOL),
        QStringList { QStringLiteral("--provider"), p.provedor, QStringLiteral("--location"),
            p.local, QStringLiteral("--database"), p.banco }
            + argumentos);
    if (!processo.waitForFinished(60000))
        return -1;
    if (erros)
        *erros = QString::fromUtf8(processo.readAllStandardError());
    if (saida)
        *saida = QString::fromUtf8(processo.readAllStandardOutput());
    return processo.exitCode();
}

// A report as the runner program writes it for the dialog's choices given
// as its options, at the moment agora: its PDF read back, or, when it found
// nothing, "not shown" and its message, as a test reads the dialog's run
// (TesteRelatorio::mostrado); its exit code and standard error otherwise.
inline QStringList relatorioDaFerramenta(const platform::database::ParametrosConexao &p,
    const QString &pasta, const QStringList &argumentos, const QDateTime &agora)
{
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("ferramenta.pdf"));
    QFile::remove(arquivo);
    QString erros;
    const int codigo = rodarFerramentaRelatorio(p,
        argumentos
            + QStringList { QStringLiteral("--now"),
                agora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("--pdf"),
                arquivo },
        &erros);
    if (codigo == 0)
        return linhasPdf(arquivo);
    // The report's message is its last line; Qt may say things before it.
    const QString mensagem = erros.trimmed().split(u'\n').last();
    if (codigo == 1 && !QFile::exists(arquivo))
        return { QStringLiteral("not shown"), mensagem.mid(mensagem.indexOf(u": ") + 2) };
    return { QStringLiteral("exit %1").arg(codigo), mensagem };
}

} // namespace teste
