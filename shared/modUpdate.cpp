#include "modUpdate.h"

#include "modGlobal.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcVersao, "portaris.versao")

namespace modUpdate {

std::optional<QString> VersaoBanco(platform::database::Conexao &conexao)
{
    platform::database::Registros r
        = conexao.consultar(QStringLiteral("SELECT * FROM Configuracoes"));
    if (!r.ok()) {
        qCWarning(lcVersao).noquote() << "cannot read the settings row:" << r.erro().mensagem;
        return std::nullopt;
    }
    if (r.eof() || !r.temCampo(QStringLiteral("Versao")))
        return std::nullopt;
    return r.nulo(QStringLiteral("Versao")) ? QString() : r.texto(QStringLiteral("Versao"));
}

bool VerificarVersaoBanco(platform::database::Conexao &conexao)
{
    const std::optional<QString> versao = VersaoBanco(conexao);
    const QString esperada = modGlobal::VersaoTexto();
    if (versao && *versao == esperada)
        return true;
    qCWarning(lcVersao).noquote() << "the database carries version"
                                  << versao.value_or(QStringLiteral("(none)"))
                                  << "and this program is" << esperada;
    return false;
}

} // namespace modUpdate
