#include "modAtualizaBD.h"

#include "Dialeto.h"
#include "Transacao.h"
#include "modDBPicPessoa.h"

#include <QRegularExpression>

namespace modAtualizaBD {

using namespace platform::database;

namespace {

// Only known tables reach the statements below; they are never outside input,
// but a name is checked all the same before it becomes SQL text.
bool nomeSeguro(const QString &nome)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return valido.match(nome).hasMatch();
}

} // namespace

ConfiguracoesLegadas &Legado()
{
    static ConfiguracoesLegadas legado;
    return legado;
}

std::optional<QByteArray> FotoEmJPEG(const QByteArray &foto, QString *erro)
{
    const QImage figura = modDBPic::ArrayToPicture(foto);
    if (figura.isNull()) {
        if (erro)
            *erro = QStringLiteral("the photo is not a picture");
        return std::nullopt;
    }
    QString motivo;
    auto jpeg = modDBPic::GravarFotoBD(figura, &motivo);
    if (!jpeg && erro)
        *erro = QStringLiteral("Failed to save to JPG ") + motivo;
    return jpeg;
}

bool ConverterFotoJPEG(Conexao &conexao, const QString &tabela, const QVariant &codPessoa,
    const QByteArray &foto, QString *erro)
{
    if (!nomeSeguro(tabela)) {
        if (erro)
            *erro = QStringLiteral("invalid table name");
        return false;
    }
    QString motivo;
    const auto jpeg = FotoEmJPEG(foto, &motivo);
    if (!jpeg) {
        if (erro)
            *erro = tabela + QStringLiteral(" ") + codPessoa.toString() + QStringLiteral(": ")
                + motivo;
        return false;
    }
    const Execucao r = conexao.executar(
        QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET Foto = ? WHERE COD_PESSOA = ?"),
        { *jpeg, codPessoa });
    if (!r.ok() || r.linhasAfetadas != 1) {
        if (erro)
            *erro = tabela + QStringLiteral(" ") + codPessoa.toString() + QStringLiteral(": ")
                + (r.ok() ? QStringLiteral("the row was not updated") : r.erro.mensagem);
        return false;
    }
    return true;
}

bool ConverterFotosDaTabela(Conexao &conexao, const QString &tabela, QString *erro)
{
    if (!nomeSeguro(tabela)) {
        if (erro)
            *erro = QStringLiteral("invalid table name");
        return false;
    }
    // Only the rows that hold a photo: most persons of a large site have none.
    Registros pessoas = conexao.consultar(QStringLiteral("SELECT COD_PESSOA FROM ") + tabela
        + QStringLiteral(" WHERE Foto IS NOT NULL AND length(Foto) > 0"));
    if (!pessoas.ok()) {
        if (erro)
            *erro = pessoas.erro().mensagem;
        return false;
    }
    // One photo at a time: a site's photos together may not fit in memory.
    for (; !pessoas.eof(); pessoas.proximo()) {
        const QVariant cod = pessoas.valor(0);
        Registros r = conexao.consultar(
            QStringLiteral("SELECT Foto FROM ") + tabela + QStringLiteral(" WHERE COD_PESSOA = ?"),
            { cod });
        if (!r.ok()) {
            if (erro)
                *erro = r.erro().mensagem;
            return false;
        }
        if (r.vazio() || r.nulo(QStringLiteral("Foto")))
            continue;
        const QByteArray foto = r.bytes(QStringLiteral("Foto"));
        if (foto.isEmpty())
            continue;
        if (!ConverterFotoJPEG(conexao, tabela, cod, foto, erro))
            return false;
    }
    return true;
}

bool TabelaExiste(Conexao &conexao, const QString &tabela)
{
    if (!nomeSeguro(tabela))
        return false;
    const QString sql = Dialeto::comLimite(QStringLiteral("SELECT * FROM ") + tabela, 1);
    if (!conexao.emTransacao())
        return conexao.consultar(sql).ok();
    PontoDeSalvamento ponto(conexao);
    if (!ponto.erro().ok())
        return false;
    if (!conexao.consultar(sql).ok())
        return false; // the savepoint takes the failed read back
    // A savepoint that cannot be released leaves the transaction unusable:
    // the caller learns it at its next statement.
    return ponto.liberar().ok();
}

} // namespace modAtualizaBD
