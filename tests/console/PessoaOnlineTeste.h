/*
 * Keeps the answers about a person in plain public members, which a test writes directly and the
 * code under test reads back through the getters. The setters for origin, destination and ticket
 * time write those same members, so a test can also see what was stored through them. The other
 * setters discard their argument, and the remaining getters give fixed neutral answers: not
 * blocked, not denied, no password, no message.
 */
#pragma once

// A person of an online card read whose every value the test sets, for the
// console's and the record storing's tests.

#include "terminal/IPessoaOnline.h"

class PessoaOnlineTeste final : public IPessoaOnline
{
public:
    qint32 codPessoa = 0;
    QString nome;
    qint32 origem = 0;
    qint16 destino = 0;
    QString origemNome, destinoNome;
    quint8 funcao = 255;
    QDateTime dataHora;
    // Nothing in the class advances this, so a test that stores several records for one person
    // gets the same answer each time.
    qint32 ultimaOrdem = -1;

    // Succeeds without looking at the card number or the terminal, so the members stay as the test
    // set them.
    platform::database::ResultadoBanco<bool> Create(const NumeroDecimal &, CZarvo &) override
    {
        return true;
    }
    platform::database::ResultadoBanco<bool> ValidaAcesso(CZarvo &) override { return true; }
    QString Nome() const override { return nome; }
    bool Bloqueado() const override { return false; }
    bool AcessoNegado() const override { return false; }
    bool isAcessoNegadoPeriodo() const override { return false; }
    bool TemSenhaAcesso() const override { return false; }
    QString SenhaAcesso() const override { return {}; }
    bool SolicitarSenhaOperador() const override { return false; }
    quint8 FuncaoAtiva() const override { return funcao; }
    bool ExisteMsg() const override { return false; }
    void setExisteMsg(bool) override { }
    qint64 MsgInicio() const override { return 0; }
    void setOrigem(qint32 valor) override { origem = valor; }
    void setDestino(qint16 valor) override { destino = valor; }
    void setDataHoraBilhete(const QDateTime &valor) override { dataHora = valor; }
    void setLiberarSomenteSaidaVisitante(bool) override { }
    // An invalid date, whatever dataHora holds: that member answers only for the current ticket.
    QDateTime UltimoBilheteDataHora() const override { return {}; }
    quint8 UltimoBilheteZarvo() const override { return 0; }
    qint32 UltimoBilheteOrdem() const override { return ultimaOrdem; }
    // Not looked up from origem: a test that changes the code has to change the name with it.
    platform::database::ResultadoBanco<QString> OrigemNome() const override { return origemNome; }
    platform::database::ResultadoBanco<QString> DestinoNome() const override { return destinoNome; }

    qint32 TipoPessoa() const override { return Funcionario; }
    qint32 CodPessoa() const override { return codPessoa; }
    qint32 Origem() const override { return origem; }
    qint16 Destino() const override { return destino; }
    bool IgnorarRota() const override { return false; }
    bool IgnorarAntiPassback() const override { return false; }
    bool IgnorarEntradas() const override { return false; }
    bool LiberarSomenteSaidaVisitante() const override { return false; }
    QDateTime DataHoraBilhete() const override { return dataHora; }
    qint32 UltimoBilheteCodLocal() const override { return -1; }

    QString MensagemL1() const override { return {}; }
    QString MensagemL2() const override { return {}; }
    qint32 AlnL1() const override { return 1; }
    qint32 AlnL2() const override { return 1; }
    bool MsgDataHora() const override { return false; }
    quint8 TempoMsg() const override { return 0; }
    void setMsgInicio(qint64) override { }
};
