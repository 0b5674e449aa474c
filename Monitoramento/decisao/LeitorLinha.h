#pragma once

#include <Registros.h>

#include <QDateTime>
#include <QString>

#include <optional>

// Reads the current row of a result; the first column that is missing or
// Null where a value is needed leaves its error, and what is read after it
// does not matter.
class LeitorLinha
{
public:
    LeitorLinha(const platform::database::Registros &r, QLatin1String tabela)
        : m_r(r)
        , m_tabela(tabela)
    { }

    const platform::database::ErroBanco &erro() const { return m_erro; }

    QString texto(QLatin1String campo)
    {
        const int i = exigir(campo);
        return i < 0 ? QString() : celula(i).toString();
    }
    bool booleano(QLatin1String campo)
    {
        const int i = exigir(campo);
        return i >= 0 && platform::database::Registros::booleanoDe(celula(i));
    }
    qint64 inteiro(QLatin1String campo)
    {
        const int i = exigir(campo);
        return i < 0 ? 0 : celula(i).toLongLong();
    }
    quint8 byte(QLatin1String campo)
    {
        const qint64 v = inteiro(campo);
        if (m_erro.ok() && (v < 0 || v > 255))
            m_erro = platform::database::ErroBanco::outro(
                nome(campo) + QStringLiteral(" is no byte value: ") + QString::number(v),
                platform::database::TipoErro::Verificacao);
        return quint8(v);
    }
    QDateTime dataHora(QLatin1String campo)
    {
        const int i = exigir(campo);
        if (i < 0)
            return {};
        const QDateTime v = platform::database::Registros::dataHoraDe(celula(i));
        if (!v.isValid())
            m_erro = platform::database::ErroBanco::outro(
                nome(campo) + QStringLiteral(" is no date and time"),
                platform::database::TipoErro::Verificacao);
        return v;
    }
    // Null is a value here.
    std::optional<QString> textoOuNulo(QLatin1String campo)
    {
        const int i = indice(campo);
        if (i < 0 || celula(i).isNull())
            return std::nullopt;
        return celula(i).toString();
    }
    QDateTime dataHoraOuNula(QLatin1String campo)
    {
        const int i = indice(campo);
        if (i < 0 || celula(i).isNull())
            return {};
        return dataHora(campo);
    }
    bool nulo(QLatin1String campo)
    {
        const int i = indice(campo);
        return i >= 0 && celula(i).isNull();
    }
    // A Null yes/no counts as no.
    bool booleanoOuFalso(QLatin1String campo)
    {
        const int i = indice(campo);
        return i >= 0 && platform::database::Registros::booleanoDe(celula(i));
    }
    // A time of day kept as text "hh:mm:ss" (the hour may have one figure).
    QTime hora(QLatin1String campo)
    {
        const QString texto = this->texto(campo);
        if (!m_erro.ok())
            return {};
        const QTime v = horaDoTexto(QStringView(texto).trimmed());
        if (!v.isValid())
            m_erro = platform::database::ErroBanco::outro(
                nome(campo) + QStringLiteral(" is no time of day: ") + texto,
                platform::database::TipoErro::Verificacao);
        return v;
    }

    // "H:mm:ss" read figure by figure; invalid for anything else.
    static QTime horaDoTexto(QStringView t)
    {
        const qsizetype h = t.size() - 6;
        if (h < 1 || h > 2 || t[h] != u':' || t[h + 3] != u':')
            return {};
        int v[3] = { 0, 0, 0 };
        const qsizetype inicio[3] = { 0, h + 1, h + 4 };
        const qsizetype fim[3] = { h, h + 3, h + 6 };
        for (int p = 0; p < 3; ++p) {
            for (qsizetype i = inicio[p]; i < fim[p]; ++i) {
                const char16_t c = t[i].unicode();
                if (c < u'0' || c > u'9')
                    return {};
                v[p] = v[p] * 10 + (c - u'0');
            }
        }
        if (!QTime::isValid(v[0], v[1], v[2]))
            return {};
        return QTime(v[0], v[1], v[2]);
    }

private:
    // The value of a field found (indice gave it) in the current row, read
    // where the row holds it rather than copied out; an empty value past the
    // rows.
    const QVariant &celula(int i) const
    {
        static const QVariant nenhum;
        if (m_r.eof())
            return nenhum;
        const QList<QVariant> &linha = m_r.linhas().at(m_r.posicao());
        return i < linha.size() ? linha.at(i) : nenhum;
    }
    QString nome(QLatin1String campo) const { return QString(m_tabela) + QLatin1Char('.') + campo; }
    // The field's place; -1, with the error, when it is missing or an
    // earlier read failed.
    int indice(QLatin1String campo)
    {
        if (!m_erro.ok())
            return -1;
        const int i = m_r.indiceCampo(campo);
        if (i < 0)
            m_erro
                = platform::database::ErroBanco::outro(QStringLiteral("no column ") + nome(campo));
        return i;
    }
    // The field's place when it holds a value; -1, with the error, otherwise.
    int exigir(QLatin1String campo)
    {
        const int i = indice(campo);
        if (i >= 0 && celula(i).isNull()) {
            m_erro = platform::database::ErroBanco::outro(
                nome(campo) + QStringLiteral(" is Null"), platform::database::TipoErro::NaoNulo);
            return -1;
        }
        return i;
    }

    const platform::database::Registros &m_r;
    // Named only in an error: no copy of its own at every row.
    QLatin1String m_tabela;
    platform::database::ErroBanco m_erro;
};
