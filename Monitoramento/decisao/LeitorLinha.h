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

    QString texto(QLatin1String campo) { return exigir(campo) ? m_r.texto(campo) : QString(); }
    bool booleano(QLatin1String campo) { return exigir(campo) && m_r.booleano(campo); }
    qint64 inteiro(QLatin1String campo) { return exigir(campo) ? m_r.inteiro(campo) : 0; }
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
        if (!exigir(campo))
            return {};
        const QDateTime v = m_r.dataHora(campo);
        if (!v.isValid())
            m_erro = platform::database::ErroBanco::outro(
                nome(campo) + QStringLiteral(" is no date and time"),
                platform::database::TipoErro::Verificacao);
        return v;
    }
    // Null is a value here.
    std::optional<QString> textoOuNulo(QLatin1String campo)
    {
        if (!temCampo(campo) || m_r.nulo(campo))
            return std::nullopt;
        return m_r.texto(campo);
    }
    QDateTime dataHoraOuNula(QLatin1String campo)
    {
        if (!temCampo(campo) || m_r.nulo(campo))
            return {};
        return dataHora(campo);
    }
    bool nulo(QLatin1String campo) { return temCampo(campo) && m_r.nulo(campo); }
    // A Null yes/no counts as no.
    bool booleanoOuFalso(QLatin1String campo) { return temCampo(campo) && m_r.booleano(campo); }
    // A time of day kept as text "hh:mm:ss".
    QTime hora(QLatin1String campo)
    {
        const QString texto = this->texto(campo);
        if (!m_erro.ok())
            return {};
        const QTime v = QTime::fromString(texto.trimmed(), QStringLiteral("H:mm:ss"));
        if (!v.isValid())
            m_erro = platform::database::ErroBanco::outro(
                nome(campo) + QStringLiteral(" is no time of day: ") + texto,
                platform::database::TipoErro::Verificacao);
        return v;
    }

private:
    QString nome(QLatin1String campo) const { return m_tabela + QLatin1Char('.') + campo; }
    bool temCampo(QLatin1String campo)
    {
        if (!m_erro.ok())
            return false;
        if (!m_r.temCampo(campo)) {
            m_erro
                = platform::database::ErroBanco::outro(QStringLiteral("no column ") + nome(campo));
            return false;
        }
        return true;
    }
    bool exigir(QLatin1String campo)
    {
        if (!temCampo(campo))
            return false;
        if (m_r.nulo(campo)) {
            m_erro = platform::database::ErroBanco::outro(
                nome(campo) + QStringLiteral(" is Null"), platform::database::TipoErro::NaoNulo);
            return false;
        }
        return true;
    }

    const platform::database::Registros &m_r;
    QString m_tabela;
    platform::database::ErroBanco m_erro;
};
