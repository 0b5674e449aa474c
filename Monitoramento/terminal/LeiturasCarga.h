#pragma once

#include <Registros.h>

#include <QList>
#include <QString>
#include <QVariantList>

#include <vector>

namespace platform::database {
class Conexao;
}

// The rows a terminal's settings load reads, each read once for every load
// it serves: the start loads all terminals from one round trip to the
// server instead of a dozen per terminal. It holds what it read for as long
// as it lives: one load, or the loads of one start, never longer (an
// operator's change after them is read afresh).
class LeiturasCarga
{
public:
    explicit LeiturasCarga(platform::database::Conexao &conexao);
    LeiturasCarga(const LeiturasCarga &) = delete;
    LeiturasCarga &operator=(const LeiturasCarga &) = delete;

    // Sends the loads' reads of these terminals together (one round trip
    // on PostgreSQL); what does not come so is read when asked for.
    void antecipar(const QList<quint8> &numeros);
    // The rows of that read, from what was read already or else from the
    // server (an answer that failed is not kept: it is asked again).
    platform::database::Registros consultar(const QString &sql, const QVariantList &valores);

    // The statements of the load (the same text is the same read).
    static QString Configuracoes();
    static QString Zarvo();
    static QString Locais();
    static QString HorariosSirene();
    static QVariantList ValoresZarvo(quint8 numero) { return { numero }; }
    static QVariantList ValoresSirene(quint8 numero) { return { numero, false }; }

private:
    struct Lida
    {
        QString sql;
        QVariantList valores;
        platform::database::Registros registros;
    };

    platform::database::Conexao &m_conexao;
    std::vector<Lida> m_lidas;
};
