#pragma once

#include <Layout.h>

#include <QList>

// The pieces the report layouts are built of: fonts, labels (fixed texts or
// string-table texts), text boxes bound to a field, lines, sections, and the
// page footer and period line that most layouts share. Sizes in twips.
namespace ControlesLayout {

platform::relatorio::Fonte fonte(double pontos, bool negrito);
platform::relatorio::Controle rotulo(const QString &nome, const QRect &caixa, const QString &texto,
    platform::relatorio::Fonte f, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop);
// A label showing the text of textoId in the run's language.
platform::relatorio::Controle texto(const QString &id, qint32 textoId, const QRect &caixa,
    platform::relatorio::Fonte f, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop);
platform::relatorio::Controle campo(const QString &nome, const QString &nomeCampo,
    const QRect &caixa, platform::relatorio::Fonte f, const QString &formato = {});
platform::relatorio::Controle linha(const QString &nome, int x, int y, int largura);
platform::relatorio::Secao secao(const QString &nome, platform::relatorio::Secao::Tipo tipo,
    int altura, const QString &nivel = {});
// A layout named nome, its caption the text of tag.
platform::relatorio::Layout novo(const QString &nome, qint32 tag, int largura);
// "Página:" and "%p" at the right edge of the page footer, in bold.
platform::relatorio::Secao rodapePagina(const QString &rotuloPagina, qint32 textoPagina,
    const QString &rotuloNumero, int largura, double pontos);
// "Período:" (or its like), the start, "até" and the end of a period on
// one line of a page header, the two dates as placeholders.
QList<platform::relatorio::Controle> periodo(const QString &rotuloPeriodo, qint32 textoPeriodo,
    platform::relatorio::Fonte fontePeriodo, const QString &inicio, const QString &rotuloAte,
    const QString &fim, const platform::relatorio::Fonte &f, int largura = 2000);

// The placeholder of the date labels until the caller fills them.
inline constexpr auto MarcadorData = "00/00/0000 00:00";

} // namespace ControlesLayout
