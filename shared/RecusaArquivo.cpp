#include "RecusaArquivo.h"

#include "ArquivosMonitor.h"
#include "BancosAbertos.h"
#include "Conexao.h"
#include "ProgramFolder.h"
#include "modInternacional.h"

#include <QDir>
#include <QFileInfo>

namespace RecusaArquivo {

QString Motivo(const QString &arquivo)
{
    const auto texto = [&](qint32 id, const char *ingles) {
        return modInternacional::CarregarTextoOu(id, ingles)
            .replace(QStringLiteral("|1"), QDir::toNativeSeparators(arquivo));
    };
    // A pattern typed as a name (the older dialog took it as a filter) is no
    // file any program could write or read back.
    const QString nome = QFileInfo(arquivo).fileName();
    if (nome.contains(u'*') || nome.contains(u'?'))
        return texto(TextoCuringa,
            "The name |1 holds * or ?, which cannot be part of a file's name. Type another name.");
    // Reading or writing a file of the open database by other means than
    // SQLite would cost the program its locks on it.
    if (platform::database::Conexao::arquivoDeBancoAberto(arquivo))
        return texto(
            TextoArquivoDoBanco, "The file |1 belongs to the open database. Choose another file.");
    // The monitor's journals hold what it has not stored yet, and it appends
    // to them (and to its traces) while it runs: an export written over one
    // would lose records, and the monitor's own export would write into it.
    if (ArquivosMonitor::DoMonitor(arquivo, platform::database::arquivosDeBancosAbertos(),
            { platform::ProgramFolder::path(),
                qEnvironmentVariable(ArquivosMonitor::kVariavelPastaDiarios) }))
        return texto(TextoArquivoDoMonitor,
            "The file |1 is kept by the monitor beside the database (a journal of what it has not "
            "stored yet, or its trace). Choose another file.");
    return {};
}

} // namespace RecusaArquivo
