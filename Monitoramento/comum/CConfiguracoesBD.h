#pragma once

#include "Conexao.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// A few settings of the single Configuracoes row, for the terminal protocol
// and the polling engine. Each caller makes its own short-lived object: read
// the row, get or change values, write the changes back.
class CConfiguracoesBD
{
public:
    CConfiguracoesBD() = default;
    CConfiguracoesBD(const CConfiguracoesBD &) = delete;
    CConfiguracoesBD &operator=(const CConfiguracoesBD &) = delete;

    // False for no connection or a closed one; the object keeps what it had.
    bool SetConexao(platform::database::Conexao *conexao);
    // Reads the row afresh; pending changes are dropped. False on failure:
    // Erro() says why, and a lost connection (TipoErro::ConexaoPerdida) is
    // the failure the caller must handle rather than read as "no settings".
    [[nodiscard]] bool LerConfiguracoes();
    // The same from a read of "SELECT * FROM Configuracoes" made elsewhere
    // (read once for several users).
    [[nodiscard]] bool UsarConfiguracoes(platform::database::Registros lidos);
    // Writes the changes made through the Set operations; true when that
    // caused no failure (also when there was nothing to write).
    bool AtualizarConfiguracoes();

    // A value of the current row; nullopt (Erro() says why) when nothing was
    // read, the row is missing, or the value is Null or out of range.
    std::optional<bool> GetDesabilitaWebServer()
    {
        return sim(QStringLiteral("DesabilitaWebServer"));
    }
    void SetDesabilitaWebServer(bool v) { mudar(QStringLiteral("DesabilitaWebServer"), v); }
    std::optional<bool> GetHabilitarRelogioSegundos()
    {
        return sim(QStringLiteral("HabilitarRelogioSegundos"));
    }
    void SetHabilitarRelogioSegundos(bool v)
    {
        mudar(QStringLiteral("HabilitarRelogioSegundos"), v);
    }
    std::optional<bool> GetHabilitarCadastroDigitaisBio()
    {
        return sim(QStringLiteral("HabilitarCadastroDigitaisBio"));
    }
    void SetHabilitarCadastroDigitaisBio(bool v)
    {
        mudar(QStringLiteral("HabilitarCadastroDigitaisBio"), v);
    }
    std::optional<bool> GetSobrescreverDigitaisBio()
    {
        return sim(QStringLiteral("SobrescreverDigitaisBio"));
    }
    void SetSobrescreverDigitaisBio(bool v) { mudar(QStringLiteral("SobrescreverDigitaisBio"), v); }
    std::optional<quint8> GetIntervaloBuscaTemplate()
    {
        return byte(QStringLiteral("IntervaloBuscaTemplate"));
    }
    void SetIntervaloBuscaTemplate(quint8 v) { mudar(QStringLiteral("IntervaloBuscaTemplate"), v); }
    std::optional<quint8> GetTempoEsperaAutorizacao()
    {
        return byte(QStringLiteral("TempoEsperaAutorizacao"));
    }
    void SetTempoEsperaAutorizacao(quint8 v) { mudar(QStringLiteral("TempoEsperaAutorizacao"), v); }

    const platform::database::ErroBanco &Erro() const { return m_erro; }

private:
    std::optional<QVariant> valor(const QString &coluna);
    std::optional<bool> sim(const QString &coluna);
    std::optional<quint8> byte(const QString &coluna);
    void mudar(const QString &coluna, const QVariant &valor);

    platform::database::Conexao *m_conexao = nullptr;
    std::optional<platform::database::Registros> m_configuracoes;
    // Changed columns (lower-case name) with their new values, and whether
    // they still have to be written.
    QHash<QString, QVariant> m_valores;
    QHash<QString, bool> m_pendentes;
    platform::database::ErroBanco m_erro;
};
