/*
 * Stores terminals and the information they reported straight into a test database, so that a test
 * can start from rows already there. A derived class supplies the connection through banco(), and
 * both helpers insert through it with bound values. The terminal row and its information row carry
 * the same terminal number, which the caller must give to both.
 */
#pragma once

#include "BancoDeTeste.h"

#include <QString>
#include <QVariant>

namespace teste {

// Registered terminals and the rows the monitor writes about them.
class InformacoesNoBanco
{
protected:
    virtual ~InformacoesNoBanco() = default;
    virtual platform::database::Conexao &banco() = 0;

    // Each switch is stored off and each number as 0, so the terminal has no biometrics and no
    // siren time; only number and description vary between tests.
    void registrarZarvo(int numero, const QString &descricao)
    {
        const auto r = banco().executar(
            QStringLiteral(
                "INSERT INTO Zarvos (Numero, Descricao, ExibirFoto, Leitor1NegaVisitante, "
                "Leitor2NegaVisitante, CatUnidirecional, ReleSirene, DuracaoSirene, "
                "Leitor1BaixaAutomatica, Leitor2BaixaAutomatica, BalcaoBidirecional, "
                "UsaBiometria, EquipamentoBiometria, HabMsgVerLeitor2) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { numero, descricao, false, false, false, false, 0, 0, false, false, false, false, 0,
                false });
        // A failed ASSERT_TRUE leaves only this helper, so the calling test goes on unless it
        // checks HasFatalFailure().
        ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
    }

    // What a terminal reported, with the statement and the value kinds the
    // monitor stores its information record with (texts, the line a number,
    // the card pattern a number's text).
    struct Informacao
    {
        // Number and line have no default, so the caller sets both; the fields below may be left
        // out.
        int numero;
        int linha;
        QVariant firmware = QStringLiteral("3.10");
        QVariant modulo = QString();
        QVariant versaoModulo = QString();
        QVariant equipamento = QStringLiteral("CATRACA");
        QVariant ip = QStringLiteral("10.0.0.21");
        QVariant servidor = QStringLiteral("10.0.0.2");
        QVariant mascara = QStringLiteral("255.255.255.0");
        QVariant porta = QStringLiteral("3000");
        QVariant gateway = QStringLiteral("10.0.0.1");
        QVariant complementar = QStringLiteral("0.0");
        QVariant complementarBio = QString();
        QVariant tecnologia = QString();
    };
    void informar(const Informacao &i)
    {
        // The values follow the column order; the card pattern is always the text "0" and has no
        // field in Informacao.
        const auto r = banco().executar(
            QStringLiteral(
                "INSERT INTO InformacaoZarvoOnline (NumeroZarvo, CodigoLinha, VersaoFirmware, "
                "ModuloBiometrico, VersaoModuloBio, Equipamento, Ip_equipamento, Ip_servidor, "
                "PadraoCartao, MascaraRede, Porta_Servidor, Gateway, VFWComplementar, "
                "FWComplementarBio, tecnologiaBio) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { i.numero, i.linha, i.firmware, i.modulo, i.versaoModulo, i.equipamento, i.ip,
                i.servidor, QString::number(0), i.mascara, i.porta, i.gateway, i.complementar,
                i.complementarBio, i.tecnologia });
        ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
    }
};

} // namespace teste
