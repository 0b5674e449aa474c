#pragma once

#include "DescricaoCadastro.h"
#include "ErroBanco.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class CSecurityPolicy;
class IContextoCadastro;
class ModeloGradeFilhos;
namespace platform::database {
class Conexao;
class Registros;
} // namespace platform::database

// A register's audit entries through the run's security policy: the area's
// switch (a member such as CSecurityPolicy::IsAuditing_Feriados), the kind,
// and the texts of a save and of a delete.
using InterruptorAuditoria = std::optional<bool> (CSecurityPolicy::*)();
AuditoriaCadastro AuditoriaPelaPolitica(IContextoCadastro &contexto,
    InterruptorAuditoria interruptor, const QString &tipo,
    std::function<QString(const QVariantMap &gravada)> textoGravacao,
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

// A child grid filled from a query: one grid row per record (linha makes
// it). A failed query leaves the grid as it was.
[[nodiscard]] platform::database::ErroBanco CarregarFilhos(platform::database::Conexao &conexao,
    const QString &sql, const QVariantList &valores, ModeloGradeFilhos &grade,
    const std::function<QVariantMap(const platform::database::Registros &)> &linha);
// A row's stored children replaced inside the row's save: the delete of the
// key's children (exclusao, the key its one value), then one insert per
// child (inclusao, the key then the child's values). Stops at the first
// error.
[[nodiscard]] platform::database::ErroBanco RegravarFilhos(platform::database::Conexao &conexao,
    const QString &exclusao, const QString &inclusao, const QVariant &chave,
    const QList<QVariantList> &filhos);
