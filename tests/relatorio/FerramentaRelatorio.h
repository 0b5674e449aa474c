#pragma once

#include <Conexao.h>

#include <QProcess>
#include <QStringList>

namespace teste {

// Runs the report runner program over a test database, the credentials
// through its environment as an installer gives them; its exit code (-1
// when it did not finish), its standard error in erros.
inline int rodarFerramentaRelatorio(const platform::database::ParametrosConexao &p,
    const QStringList &argumentos, QString *erros = nullptr)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PORTARIS_DB_USER"), p.usuario);
    ambiente.insert(QStringLiteral("PORTARIS_DB_PASSWORD"), p.senha);
    processo.setProcessEnvironment(ambiente);
    processo.start(QString::fromUtf8(PORTARIS_RELATORIO_TOOL),
        QStringList { QStringLiteral("--provider"), p.provedor, QStringLiteral("--location"),
            p.local, QStringLiteral("--database"), p.banco }
            + argumentos);
    if (!processo.waitForFinished(60000))
        return -1;
    if (erros)
        *erros = QString::fromUtf8(processo.readAllStandardError());
    return processo.exitCode();
}

} // namespace teste
