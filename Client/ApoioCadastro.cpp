/*
 * Gives registers their shared audit hooks and message boxes. AuditoriaPelaPolitica packs
 * callbacks bound to the client context into one object, while the other functions look up
 * numbered texts and show them through modGlobal::ExibirMensagem.
 */
#include "ApoioCadastro.h"

#include "CVelBarCadastro.h"
#include "ContextoCliente.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>

AuditoriaCadastro AuditoriaPelaPolitica(ContextoCliente &contexto, InterruptorAuditoria interruptor,
    const QString &tipo, std::function<QString(const QVariantMap &gravada)> textoGravacao,
    std::function<QString(const QVariantMap &excluida)> textoExclusao)
{
    // The policy is asked at each use: the context may make a new one.
    AuditoriaCadastro a;
    // Both lambdas hold the context by reference, so it must outlive the returned object and its
    // copies.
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
    // The caption goes in the third argument here, where MensagemCadastro passes std::nullopt and
    // puts its caption fourth.
    modGlobal::ExibirMensagem(texto, icone, modInternacional::CarregarTexto(titulo));
}
