#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace platform::relatorio {

// A text box's data format, in the classic syntax the layouts give: "dd" day,
// "MM"/"mm" month (minutes right after an hour), "yy"/"yyyy" year, "Hh", "HH"
// or "hh" hour of a 24-hour clock, "Nn"/"nn" minutes,
// "Ss"/"ss" seconds, "0" a whole number; everything else is written as it
// stands. An empty format is the general one. A yes/no display shows one of
// two texts.
struct FormatoDados
{
    QString formato;
    // Shown for an empty (NULL) value.
    QString textoNulo;
    // A yes/no display: both set.
    QString textoVerdadeiro;
    QString textoFalso;

    QString aplicar(const QVariant &valor) const;

    // A date or time as the pattern writes it.
    static QString data(const QDateTime &momento, const QString &padrao);
    // The general format: texts as they are, whole numbers in decimal,
    // dates as day/month/year with the time when it is not midnight.
    static QString geral(const QVariant &valor);
};

// A format read once for the many values of a run: which of its kinds it is
// and, for a date's pattern, its pieces in order, rather than worked out again
// from its text for every row.
class FormatoPreparado
{
public:
    explicit FormatoPreparado(const FormatoDados &formato);

    QString aplicar(const QVariant &valor) const;

    // One piece of a date's pattern: a figure, or a run of the pattern's own
    // characters written as they stand.
    struct Peca
    {
        enum class Tipo : quint8 { Dia, Mes, Minuto, Ano, AnoCurto, Hora, Segundo, Literal };
        Tipo tipo = Tipo::Literal;
        qsizetype inicio = 0;
        qsizetype tamanho = 0;
    };
    static QList<Peca> pecas(const QString &padrao);

private:
    enum class Tipo : quint8 { Geral, SimNao, Inteiro, Data, Texto };

    FormatoDados m_formato;
    Tipo m_tipo = Tipo::Geral;
    QList<Peca> m_pecas;
};

} // namespace platform::relatorio
