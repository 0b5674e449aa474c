/*
 * Fills in the person and the destination of an event from a journaled release, asking the
 * database only for what the release lacks. Ler first settles which texts are missing, opens one
 * limit that spans its reads, then sends each query through primeiroTexto. That helper turns no
 * row, a null value and a failed read alike into nullopt, so Ler falls back to a default text and
 * still returns a usable result.
 */
#include "motor/PessoaDaLiberacao.h"

#include "decisao/CPessoa.h"
#include "decisao/LeituraLimitada.h"

#include <Conexao.h>
#include <Registros.h>

#include <QLoggingCategory>

#include <optional>

namespace modPessoaDaLiberacao {

namespace {

Q_LOGGING_CATEGORY(lcPessoaLiberacao, "portaris.mon.eventos")

constexpr qint32 ForaDaArea = -1;

// The first column of the first row, or nullopt (none, or the read failed:
// said in the log).
std::optional<QString> primeiroTexto(
    platform::database::Conexao &conexao, const QString &sql, const QVariantList &valores)
{
    const platform::database::Registros r = conexao.consultar(sql, valores);
    if (!r.ok()) {
        qCWarning(lcPessoaLiberacao).noquote()
            << "cannot read for a release's event:" << r.erro().mensagem;
        return std::nullopt;
    }
    if (r.vazio() || r.valor(0).isNull())
        return std::nullopt;
    return r.valor(0).toString();
}

} // namespace

PessoaDoEvento Ler(platform::database::Conexao &conexao, const DiarioLiberacoes::Liberacao &l)
{
    PessoaDoEvento p;
    p.nome = l.nome;
    // A null local becomes -1. Only a destination above 0 is looked up, so -1 and 0 both get their
    // text from NomeSemDescricao.
    p.destino = l.local.isNull() ? ForaDaArea : l.local.toInt();
    const bool lerNome = p.nome.isEmpty() && l.codPessoa != 0;
    // Held in an optional so that a release needing no read never touches the connection; once
    // made, it lasts until the function returns.
    std::optional<LeituraLimitada> limite;
    if (lerNome || p.destino > 0)
        limite.emplace(conexao);
    if (lerNome)
        p.nome = primeiroTexto(conexao,
            QStringLiteral("SELECT Nome FROM Funcionarios WHERE COD_PESSOA = ? UNION ALL "
                           "SELECT Nome FROM Visitantes WHERE COD_PESSOA = ?"),
            { l.codPessoa, l.codPessoa })
                     .value_or(QString());
    std::optional<QString> descricao;
    if (p.destino > 0)
        descricao = primeiroTexto(conexao,
            QStringLiteral("SELECT Descricao FROM LocaisDeAcesso WHERE COD_LOCAL = ?"),
            { p.destino });
    // A description that is present but empty is kept; only nullopt brings the substitute text.
    p.destinoNome = descricao ? *descricao : CPessoa::NomeSemDescricao(p.destino);
    return p;
}

} // namespace modPessoaDaLiberacao
