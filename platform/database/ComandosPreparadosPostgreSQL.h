#pragma once

#include "ComandosPreparados.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace platform::database {

// The PostgreSQL statements one connection runs again and again, prepared
// once on the connection's own libpq session (the one QtSql's driver holds,
// so they run inside the transactions and under the session's bounds the
// connection set) and run there with new values. QtSql's driver sends each
// run as a text of its own with every value written into it and reads the
// rows back one result per row through its value conversions: more than the
// server's own work on a short indexed read. Rows come back typed as the
// driver types them and errors worded and classified as it words them.
// A statement the session still has open through QtSql is never interleaved
// with: aceita says no, and the caller runs the text through QtSql.
class ComandosPreparadosPostgreSQL final : public ComandosPreparados
{
public:
    // At most limite statements are kept: a new text beyond them lets the
    // set go and starts it again.
    ComandosPreparadosPostgreSQL(pg_conn *sessao, std::size_t limite);
    ~ComandosPreparadosPostgreSQL() override;
    ComandosPreparadosPostgreSQL(const ComandosPreparadosPostgreSQL &) = delete;
    ComandosPreparadosPostgreSQL &operator=(const ComandosPreparadosPostgreSQL &) = delete;

    // Whether sql with that many values can run here now: one statement
    // with a marker for each value, on a session that has no other
    // statement under way.
    bool aceita(const QString &sql, qsizetype valores) const;

    [[nodiscard]] Registros consultar(const QString &sql, const QVariantList &valores) override;
    [[nodiscard]] ErroBanco executar(
        const QString &sql, const QVariantList &valores, int *linhasAfetadas) override;
    // Reads that do not depend on each other, sent in one round trip
    // (libpq's pipeline mode: each statement not kept yet prepared in it
    // too), their rows in the same order. Each text must be one aceita
    // takes. On an error, r holds the answers of the reads before the one
    // that failed and that one's error (worded as a single run words it);
    // the reads after it were not run.
    [[nodiscard]] ErroBanco consultarJuntos(
        const std::vector<std::pair<QString, QVariantList>> &leituras, std::vector<Registros> &r);
    // The statements are freed on the server by the next run outside a
    // transaction (a failed transaction refuses every statement, and a
    // failed free would end a sound one).
    void esquecer() override;
    std::size_t quantidade() const override { return m_comandos.size(); }

private:
    struct Comando
    {
        QByteArray nome;
        int marcadores = 0;
        // The result's fields, read again when the server's types change.
        QStringList nomes;
        QHash<QString, int> indices;
        std::vector<unsigned int> oids;
        QList<QMetaType::Type> tipos;
        bool lidos = false;
    };

    // The kept statement of a text, or nothing; the last text looked up
    // is remembered (aceita's, then its run's), as hashing a statement's
    // text costs more than comparing it.
    Comando *guardado(const QString &sql) const;
    Comando *preparar(const QString &sql, ErroBanco *erro);
    ErroBanco rodar(
        const QString &sql, const QVariantList &valores, Registros *linhas, int *afetadas);
    ErroBanco rodarUmaVez(const QString &sql, const QVariantList &valores, Registros *linhas,
        int *afetadas, QByteArray *estado);
    // noServidor: the server still holds it, to be freed.
    void descartar(const QString &sql, bool noServidor);
    void liberarDescartados();
    void lerCampos(Comando &c, const pg_result *r) const;
    void lerLinhas(Comando &c, const pg_result *r, Registros *linhas) const;

    pg_conn *m_sessao;
    std::size_t m_limite;
    quint64 m_proximoNome = 0;
    std::unordered_map<QString, Comando, AmostraTexto> m_comandos;
    mutable QString m_ultimoTexto;
    mutable Comando *m_ultimo = nullptr;
    // Names still prepared on the server that no text uses any more.
    QList<QByteArray> m_descartados;
};

} // namespace platform::database
