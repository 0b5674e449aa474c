/*
 * Lets a test play the identification step that comes before an access decision. The test writes
 * the public fields of one person, the getters hand them back unchanged, and the identification
 * returns that same shared person for whatever card it is asked about. A field changed between two
 * cards therefore shows at the next getter call, with no new object needed.
 */
#pragma once

// A person as the access decision would hand it to the terminal object,
// with every answer set by the test, and an identification that returns it.

#include "terminal/CZarvo.h"
#include "terminal/IPessoaAcesso.h"

class PessoaAcessoTeste final : public IPessoaAcesso
{
public:
    qint32 tipo = Funcionario;
    qint32 cod = 1;
    qint32 origem = 0;
    qint16 destino = 0;
    bool ignorarRota = false, ignorarAntiPassback = false, ignorarEntradas = false,
         somenteSaida = false;
    // Fixed at 10:30 on the last day of 2026, so results do not vary with the day of the run.
    QDateTime dataHora = QDateTime(QDate(2026, 12, 31), QTime(10, 30, 0));
    qint32 ultimoLocal = 0;

    QString MensagemL1() const override { return {}; }
    QString MensagemL2() const override { return {}; }
    qint32 AlnL1() const override { return 1; }
    qint32 AlnL2() const override { return 1; }
    bool MsgDataHora() const override { return false; }
    quint8 TempoMsg() const override { return 0; }
    void setMsgInicio(qint64) override { }
    qint32 TipoPessoa() const override { return tipo; }
    qint32 CodPessoa() const override { return cod; }
    qint32 Origem() const override { return origem; }
    qint16 Destino() const override { return destino; }
    bool IgnorarRota() const override { return ignorarRota; }
    bool IgnorarAntiPassback() const override { return ignorarAntiPassback; }
    bool IgnorarEntradas() const override { return ignorarEntradas; }
    bool LiberarSomenteSaidaVisitante() const override { return somenteSaida; }
    QDateTime DataHoraBilhete() const override { return dataHora; }
    qint32 UltimoBilheteCodLocal() const override { return ultimoLocal; }
};

class IdentificacaoTeste final : public IIdentificacaoPessoa
{
public:
    std::shared_ptr<PessoaAcessoTeste> pessoa = std::make_shared<PessoaAcessoTeste>();
    // Card texts in call order, repeats included.
    std::vector<QString> cartoes;
    std::shared_ptr<IPessoaAcesso> Identificar(const NumeroDecimal &cartao, CZarvo &) override
    {
        // Recorded before the person is returned, so a card is noted even when the test has set
        // pessoa to null.
        cartoes.push_back(cartao.texto());
        return pessoa;
    }
};
