/*
 * Queues the removal of a card's user from the biometric terminals with a single INSERT from a
 * SELECT, so the database itself finds the terminals and skips requests already pending. The three
 * public functions differ only in the queue table and the equipment codes they pass.
 */
#include "modGlobalBiometria.h"

namespace modGlobal {

namespace {

platform::database::Execucao enfileirarExclusao(platform::database::Conexao &conexao, const QString &tabela,
                                                const QString &equipamentos, const QString &cartao)
{
    // Table name and code list cannot be bound as values, so they are put into the text and come
    // from the literals below; the card is bound. The join pairs the card with every matching
    // terminal: with five of them and two requests pending, three rows are added.
    return conexao.executar(
        QStringLiteral("INSERT INTO %1 (NumZarvo, Usuario, Template, Acao) "
                       "SELECT Zarvos.Numero, Cartoes.CodigoDeBarras, ?, 1 FROM Cartoes, Zarvos "
                       "WHERE Cartoes.NUM_CARTAO = ? AND COALESCE(Cartoes.SemDigital, 0) = 0 "
                       "AND Zarvos.UsaBiometria = ? AND Zarvos.EquipamentoBiometria IN (%2) "
                       "AND NOT EXISTS (SELECT * FROM %1 T WHERE T.NumZarvo = Zarvos.Numero "
                       "AND T.Usuario = Cartoes.CodigoDeBarras AND T.Acao = 1)")
            .arg(tabela, equipamentos),
        {QByteArray("a"), cartao, true});
}

} // namespace

platform::database::Execucao EnfileirarExclusaoHamster(platform::database::Conexao &conexao, const QString &cartao)
{
    return enfileirarExclusao(conexao, QStringLiteral("TemplatesHamster"), QStringLiteral("1, 3, 5, 6"), cartao);
}

platform::database::Execucao EnfileirarExclusaoCama(platform::database::Conexao &conexao, const QString &cartao)
{
    return enfileirarExclusao(conexao, QStringLiteral("TemplatesHamsterCama"), QStringLiteral("7"), cartao);
}

platform::database::Execucao EnfileirarExclusaoSagem(platform::database::Conexao &conexao, const QString &cartao)
{
    return enfileirarExclusao(conexao, QStringLiteral("TemplatesHamsterSagem"), QStringLiteral("8"), cartao);
}

} // namespace modGlobal
