/*
 * Creates a run of consecutive free cards from two typed numbers. Cadastrar checks the bounds,
 * then looks for stored cards inside the run, then asks about a long run, and only after that
 * opens the transaction. The inserts and one audit entry for the whole run share that transaction,
 * so each return before confirmar leaves the run uncommitted.
 */
#include "FaixaCartoes.h"

#include "IContextoCadastro.h"
#include "Registros.h"
#include "Transacao.h"

#include <shared/modPortarisClientGlobal.h>

using platform::database::ErroBanco;

FaixaCartoes::Retorno FaixaCartoes::Cadastrar(const QString &inicio, const QString &fim,
    const Confirmacao &confirmar, const Progresso &progresso)
{
    const QString de = modPortarisClientGlobal::SomenteDigitos(inicio);
    const QString ate = modPortarisClientGlobal::SomenteDigitos(fim);
    if (de.trimmed().isEmpty() || ate.trimmed().isEmpty())
        return { Resultado::Vazia };
    // At most 16 digits each: whole numbers well inside 64 bits.
    const qint64 primeiro = de.toLongLong();
    const qint64 ultimo = ate.toLongLong();
    if (ultimo < primeiro)
        return { Resultado::Invalida };

    auto &conexao = m_contexto.Conexao();
    // Compared as numbers here: a stored number that is no number must not
    // make the search fail on PostgreSQL.
    auto r = conexao.consultar(QStringLiteral("SELECT NUM_CARTAO FROM Cartoes"));
    if (!r.ok())
        return { Resultado::Falhou, r.erro() };
    for (r.primeiro(); !r.eof(); r.proximo()) {
        bool numero = false;
        const qint64 n = r.texto(QStringLiteral("NUM_CARTAO")).trimmed().toLongLong(&numero);
        // Both ends belong to the run, and one card inside it refuses the whole run. Stored
        // numbers that do not parse are passed over.
        if (numero && n >= primeiro && n <= ultimo)
            return { Resultado::Existentes };
    }

    // Both ends count: 100 to 1099 is 1000 cards and goes ahead unasked, 100 to 1100 is 1001 and
    // counts as long.
    const qint64 total = ultimo - primeiro + 1;
    const bool longa = total > LimiteSemConfirmacao;
    if (longa && confirmar && !confirmar(total))
        return { Resultado::NaoConfirmada };

    platform::database::Transacao t(conexao);
    if (!t.erro().ok())
        return { Resultado::Falhou, t.erro() };
    qint64 feitos = 0;
    for (qint64 n = primeiro; n <= ultimo; ++n) {
        const QString numero = QString::number(n);
        const auto e = conexao.executar(
            QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, COD_PESSOA, CodigoDeBarras, DarBaixa, "
                           "Offline) VALUES (?, NULL, ?, ?, ?)"),
            { numero, numero, false, false });
        if (!e.ok())
            return { Resultado::Falhou, e.erro };
        ++feitos;
        // A run of 1050 reports at 100, 200 and so on up to 1000, then at 1050. A false answer
        // stops the run even at the last card, since nothing is committed yet.
        if (longa && progresso && (feitos % PassoProgresso == 0 || n == ultimo)
            && !progresso(feitos, total))
            return { Resultado::Interrompida };
    }
    const auto auditar = m_contexto.Politica().IsAuditing_Cartoes();
    if (!auditar)
        return { Resultado::Falhou,
            ErroBanco::outro(QStringLiteral("the audit switch is unread")) };
    if (*auditar
        && !m_contexto.Politica().AddAuditEntry(QStringLiteral("CARTOES"),
            QStringLiteral("INC FAIXA CARTOES:") + de + QStringLiteral(" / ") + ate))
        return { Resultado::Falhou,
            ErroBanco::outro(QStringLiteral("the audit entry was refused")) };
    if (const auto e = t.confirmar(); !e.ok())
        return { Resultado::Falhou, e };
    return { Resultado::Criada, {}, feitos };
}
