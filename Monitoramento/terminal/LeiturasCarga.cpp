/*
 * Serves the settings load from a list of answers already read, each found by its statement text
 * and its values together. antecipar and the load build their reads from the same static
 * functions, so that both ask for identical text and values.
 */
#include "terminal/LeiturasCarga.h"

#include <Conexao.h>

#include <algorithm>

using platform::database::Registros;

LeiturasCarga::LeiturasCarga(platform::database::Conexao &conexao)
    : m_conexao(conexao)
{ }

QString LeiturasCarga::Configuracoes()
{
    return QStringLiteral("SELECT * FROM Configuracoes");
}

QString LeiturasCarga::Zarvo()
{
    return QStringLiteral("SELECT * FROM Zarvos WHERE Numero = ?");
}

QString LeiturasCarga::Locais()
{
    return QStringLiteral("SELECT COD_LOCAL, SolicitarSenha, Descricao FROM LocaisDeAcesso");
}

QString LeiturasCarga::HorariosSirene()
{
    return QStringLiteral(
        "SELECT Horario, DiasHabilitados FROM HorariosSirene WHERE NumZarvo = ? AND "
        "Desativada = ?");
}

void LeiturasCarga::antecipar(const QList<quint8> &numeros)
{
    // The results are dropped and m_lidas is not filled here; consultar fills it when the load
    // asks.
    m_conexao.anteciparLeituras([&] {
        (void)m_conexao.consultar(Configuracoes());
        (void)m_conexao.consultar(Locais());
        for (const quint8 numero : numeros) {
            (void)m_conexao.consultar(Zarvo(), ValoresZarvo(numero));
            (void)m_conexao.consultar(HorariosSirene(), ValoresSirene(numero));
        }
    });
}

Registros LeiturasCarga::consultar(const QString &sql, const QVariantList &valores)
{
    // The values must match too: two terminals share the text of Zarvo() and differ only in the
    // number.
    const auto lida = std::find_if(m_lidas.begin(), m_lidas.end(),
        [&](const Lida &l) { return l.sql == sql && l.valores == valores; });
    if (lida != m_lidas.end()) {
        // The copy goes back to its first row, so each load reads from the start.
        Registros r = lida->registros;
        r.primeiro();
        return r;
    }
    Registros r = m_conexao.consultar(sql, valores);
    if (r.ok())
        m_lidas.push_back({ sql, valores, r });
    return r;
}
