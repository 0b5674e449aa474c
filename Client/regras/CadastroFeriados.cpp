/*
 * Builds the holiday register's description: its table, key and columns, the level barred from
 * deletion with the text that refuses it, and the audit texts for saving and deleting.
 */
#include "CadastroFeriados.h"

#include "ApoioCadastro.h"
#include "ConjuntoRegistros.h"
#include "IContextoCadastro.h"

DescricaoCadastro CadastroFeriados::Descricao(IContextoCadastro &contexto)
{
    // Refuses deletion to level 5.
    constexpr qint32 kSemPermissaoFeriados = 1007;
    const QString descricao = QStringLiteral("Descricao");
    const auto campo = [](const QVariantMap &l, const QString &coluna) {
        return ConjuntoRegistros::valor(l, coluna).toString();
    };
    DescricaoCadastro d { QStringLiteral("Feriados"), QStringLiteral("COD_FERIADO"),
        QStringLiteral("Data"), { QStringLiteral("Data"), descricao, QStringLiteral("Repete") } };
    d.politica.niveisSemExclusao = { 5 };
    d.politica.mensagemSemExclusao = kSemPermissaoFeriados;
    // The lambdas capture by value because the description keeps them and they run after this
    // function has returned. Deleting row 7, "Natal", gives "DEL FERIADO:7 DESC:Natal".
    d.auditoria = AuditoriaPelaPolitica(
        contexto, &CSecurityPolicy::IsAuditing_Feriados, QStringLiteral("FERIADOS"),
        [campo, descricao](const QVariantMap &l) -> QString {
            return QStringLiteral("INC/ALT FERIADO DESC:") + campo(l, descricao);
        },
        [campo, descricao](const QVariantMap &l) -> QString {
            return QStringLiteral("DEL FERIADO:") + campo(l, QStringLiteral("COD_FERIADO"))
                + QStringLiteral(" DESC:") + campo(l, descricao);
        });
    return d;
}
