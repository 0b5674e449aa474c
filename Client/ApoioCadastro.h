#pragma once

#include "DescricaoCadastro.h"
#include "ErroBanco.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class CSecurityPolicy;
class ContextoCliente;

// A register's audit entries through the run's security policy: the area's
// switch (a member such as CSecurityPolicy::IsAuditing_Feriados), the kind,
// and the texts of a save and of a delete.
using InterruptorAuditoria = std::optional<bool> (CSecurityPolicy::*)();
AuditoriaCadastro AuditoriaPelaPolitica(ContextoCliente &contexto, InterruptorAuditoria interruptor,
    const QString &tipo, std::function<QString(const QVariantMap &gravada)> textoGravacao,
    std::function<QString(const QVariantMap &excluida)> textoExclusao);

// The error box of a failed database step (text 7801 with the error's number
// and the engine's words).
void MostrarErroBanco(const platform::database::ErroBanco &erro);

// A register's message through the program's box: the text, the icon
// (modGlobal::vbCritical or vbExclamation), the register's caption as the
// extra title, no error details.
void MensagemCadastro(qint32 texto, qint32 icone, qint32 titulo);
// A plain box titled with the register's caption alone.
void AvisoCadastro(const QString &texto, qint32 icone, qint32 titulo);
