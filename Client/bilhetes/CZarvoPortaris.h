#pragma once

#include "CBilhete.h"

#include <Conexao.h>

#include <QDateTime>

#include <vector>

// Stores the records read from a diskette as access records: for each, the
// terminal and its readers, the person behind the card, the location the
// record leads to, one Bilhetes row numbered in the person's sequence, and a
// departed visitor's cards freed. The rows go in short transactions of a
// batch of records each, so that a monitor storing passages of the same
// people meanwhile waits at most for one batch.
class CZarvoPortaris
{
public:
    // Records stored per transaction.
    static constexpr int RegistrosPorLote = 200;

    explicit CZarvoPortaris(platform::database::Conexao &conexao);

    platform::database::Conexao &Conexao() { return m_conexao; }
    bool SQLServer = false;
    void setBilhetes(std::vector<CBilhete> bilhetes) { m_bilhetes = std::move(bilhetes); }

    // Records whose card has no holder (or that name no moment or card).
    const std::vector<CBilhete> &BilhetesNaoAssociados() const { return m_naoAssociados; }
    // Terminals the records name that are not registered, each once.
    const std::vector<qint32> &ZarvosNaoCadastrados() const { return m_naoCadastrados; }
    // Registered turnstile terminals, whose records are not stored, each once.
    const std::vector<qint32> &ZarvosNaoDisk() const { return m_naoDisk; }
    qint32 TotalBilhetesSalvos() const { return m_salvos; }

    // True when every record went through; false on a database failure (the
    // batches committed before it stay) and when there is no record.
    [[nodiscard]] bool SalvarBilhetes();
    // The number of registered terminals; 0 for none or a failure.
    [[nodiscard]] qint32 ExisteZarvoCadastrado();
    void RetornarUltimoErro(qint32 &erro, QString &descricao) const;

private:
    struct Zarvo;
    enum class Desfecho { Salvo, Ignorado, Falha };

    Desfecho salvarBilhete(const CBilhete &bilhete, std::vector<std::optional<Zarvo>> &zarvos);
    Desfecho falha(const platform::database::ErroBanco &erro);
    void anotar(std::vector<qint32> &lista, qint32 numero);

    platform::database::Conexao &m_conexao;
    std::vector<CBilhete> m_bilhetes;
    std::vector<CBilhete> m_naoAssociados;
    std::vector<qint32> m_naoCadastrados;
    std::vector<qint32> m_naoDisk;
    qint32 m_salvos = 0;
    qint32 m_erro = 0;
    QString m_descricao;
};
