/*
 * Decides whether a database fits this program by comparing its stored version with the program's
 * own. One query feeds a chain of cases, from failed read to empty table to differing version. The
 * state starts as Atual, and only a case that finds a problem changes it.
 */
#include "modUpdate.h"

#include "modGlobal.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcVersao, "portaris.versao")

namespace modUpdate {

namespace {

// A missing settings table tells an old database from one that cannot be
// read at all.
bool semTabela(const platform::database::ErroBanco &erro)
{
    // 42P01 is PostgreSQL's code for an undefined table; the message text is the one SQLite gives.
    return erro.codigo == QLatin1String("42P01")
        || erro.mensagem.contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}

} // namespace

VerificacaoVersao VerificarVersaoBanco(platform::database::Conexao &conexao)
{
    const QString esperada = modGlobal::VersaoTexto();
    // Selecting every column keeps a missing Versao from failing the query, so it is reported as
    // OutraVersao and not as BancoIlegivel.
    platform::database::Registros r
        = conexao.consultar(QStringLiteral("SELECT * FROM Configuracoes"));
    VerificacaoVersao v;
    if (!r.ok()) {
        v.estado = semTabela(r.erro()) ? EstadoVersao::SemTabela : EstadoVersao::BancoIlegivel;
        v.motivo = QStringLiteral("cannot read the settings table: ") + r.erro().mensagem;
    } else if (r.eof()) {
        v.estado = EstadoVersao::SemConfiguracoes;
        v.motivo = QStringLiteral("the settings table has no row");
    } else {
        const QString versao = !r.temCampo(QStringLiteral("Versao")) ? QStringLiteral("(none)")
            : r.nulo(QStringLiteral("Versao"))                       ? QString()
                                               : r.texto(QStringLiteral("Versao"));
        if (versao != esperada) {
            v.estado = EstadoVersao::OutraVersao;
            v.motivo = QStringLiteral("the database carries version \"%1\" and this program is %2")
                           .arg(versao, esperada);
        }
    }
    if (v.estado != EstadoVersao::Atual)
        qCWarning(lcVersao).noquote() << v.motivo;
    return v;
}

} // namespace modUpdate
