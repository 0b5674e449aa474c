/*
 * Gathers the steps that registers share: audit hooks bound to a context, message boxes, and the
 * loading and rewriting of child rows. The two database helpers show nothing themselves; they
 * return the error, which a caller can pass to MostrarErroBanco.
 */
#include "ApoioCadastro.h"

#include "CVelBarCadastro.h"
#include "Conexao.h"
#include "IContextoCadastro.h"
#include "ModeloGradeFilhos.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>

AuditoriaCadastro AuditoriaPelaPolitica(IContextoCadastro &contexto,
    InterruptorAuditoria interruptor, const QString &tipo,
    std::function<QString(const QVariantMap &gravada)> textoGravacao,
    std::function<QString(const QVariantMap &excluida)> textoExclusao)
{
    // The policy is asked at each use: the context may make a new one.
    AuditoriaCadastro a;
    // Both lambdas hold contexto by reference, so it must outlive the returned AuditoriaCadastro.
    a.ligada = [&contexto, interruptor] {
        return (contexto.Politica().*interruptor)();
    };
    a.registrar = [&contexto](const QString &t, const QString &texto) {
        return contexto.Politica().AddAuditEntry(t, texto);
    };
    a.tipo = tipo;
    a.textoGravacao = std::move(textoGravacao);
    a.textoExclusao = std::move(textoExclusao);
    return a;
}

void MostrarErroBanco(const platform::database::ErroBanco &erro)
{
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(7801), modGlobal::vbCritical,
        modGlobal::Erro { NumeroErro(erro), erro.mensagem }, QString(), -1);
}

void MensagemCadastro(qint32 texto, qint32 icone, qint32 titulo)
{
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(texto), icone, std::nullopt,
        modInternacional::CarregarTexto(titulo), -1);
}

void AvisoCadastro(const QString &texto, qint32 icone, qint32 titulo)
{
    modGlobal::ExibirMensagem(texto, icone, modInternacional::CarregarTexto(titulo));
}

platform::database::ErroBanco CarregarFilhos(platform::database::Conexao &conexao,
    const QString &sql, const QVariantList &valores, ModeloGradeFilhos &grade,
    const std::function<QVariantMap(const platform::database::Registros &)> &linha)
{
    auto r = conexao.consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    // Rows are collected first and handed over once: three records give one Definir call with
    // three rows, none gives it an empty list. linha receives the cursor itself and must not move
    // it, or records would be skipped.
    QList<QVariantMap> linhas;
    for (r.primeiro(); !r.eof(); r.proximo())
        linhas << linha(r);
    grade.Definir(linhas);
    return {};
}

platform::database::ErroBanco RegravarFilhos(platform::database::Conexao &conexao,
    const QString &exclusao, const QString &inclusao, const QVariant &chave,
    const QList<QVariantList> &filhos)
{
    // No transaction is opened here, so after a failed insert only the caller's rollback brings
    // the deleted children back.
    if (auto e = conexao.executar(exclusao, { chave }).erro; !e.ok())
        return e;
    for (const auto &valores : filhos) {
        // Key 7 with children {a} and {b} runs the insert with {7, a}, then {7, b}; an empty list
        // leaves just the delete.
        if (auto e = conexao.executar(inclusao, QVariantList { chave } + valores).erro; !e.ok())
            return e;
    }
    return {};
}
