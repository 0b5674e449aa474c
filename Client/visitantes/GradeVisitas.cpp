/*
 * Turns a visitor's visits into text rows, proposes a period for a new one and checks a period
 * against the rows. Conflito reads the texts back with CVisitas::LerDataHora, so rows and editor
 * have to hold a form it can read, and then compares them as keys cut to the minute.
 */
#include "GradeVisitas.h"

#include "CVisitantes.h"

namespace {

// The moment of a row or of the editor, as text that sorts as time does.
QString chaveDeTempo(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

QList<GradeVisitas::Linha> GradeVisitas::LinhasDe(const CVisitantes &visitante)
{
    QList<Linha> linhas;
    for (const VisitaPtr &v : visitante.Visitas().Itens()) {
        // The values follow the field order of Linha; three of them are qint32, so a swap would
        // still compile.
        linhas.append({ v->NomeVisitado(), v->Inicio(), v->Fim(), v->CodigoVisitado(),
            v->PassouCartao(), v->CodigoVisita() });
    }
    return linhas;
}

QString GradeVisitas::Texto(const QDateTime &momento)
{
    return CVisitas::TextoDataHora(momento);
}

GradeVisitas::Periodo GradeVisitas::PeriodoNovo(
    const QDateTime &agora, const std::optional<ConfiguracoesVisitantes::Padroes> &padroes)
{
    // Defaults of 02:30 give 150 minutes: at 10:00 the proposal is 09:59 to 12:30.
    const qint64 minutos = padroes ? padroes->MinutosVisita() : 0;
    return { Texto(agora.addSecs(-60)), Texto(agora.addSecs(60 * minutos)) };
}

bool GradeVisitas::Conflito(const QList<Linha> &linhas, std::optional<qint32> visitado,
    const Periodo &periodo, int alterando)
{
    if (!visitado)
        return false;
    const auto inicio = CVisitas::LerDataHora(periodo.inicio);
    const auto fim = CVisitas::LerDataHora(periodo.fim);
    for (int i = 0; i < linhas.size(); ++i) {
        const Linha &l = linhas.at(i);
        if (alterando >= 0 ? i == alterando : l.codigoVisitado != *visitado)
            continue;
        if (!inicio || !fim || *fim < *inicio)
            return true;
        const auto ri = CVisitas::LerDataHora(l.inicio);
        const auto rf = CVisitas::LerDataHora(l.fim);
        const QString s = chaveDeTempo(*inicio);
        const QString e = chaveDeTempo(*fim);
        // An unreadable bound becomes an empty key, which sorts before any moment.
        const QString rs = ri ? chaveDeTempo(*ri) : QString();
        const QString re = rf ? chaveDeTempo(*rf) : QString();
        auto entre = [](const QString &x, const QString &de, const QString &ate) {
            return de <= x && x <= ate;
        };
        // The last two tests catch a row that lies wholly inside the period. Bounds are inclusive:
        // 10:00 to 11:00 conflicts with 11:00 to 12:00.
        if (entre(s, rs, re) || entre(e, rs, re) || entre(rs, s, e) || entre(re, s, e))
            return true;
    }
    return false;
}
