#pragma once

class COLZarvo;
class CZarvo;

// The operator's consent to an access (states 35 and 36): the request is
// queued in the collection's COLAutorizacoes, the terminal waits in 36 until
// the window answered it, then goes on to the access rules (33) or to the
// denial. State 34, which decides whether consent is needed, is the access
// road's.
//
// While a reader waits, its EstaSolicitandoSenhaOperador mark is set; a
// terminal found with the mark outside state 36 left the wait another way
// (sent back to its configuration, a failed step, the console), and its
// requests are dropped, so that no later answer reaches a later access.
class PassosAutorizacao
{
public:
    explicit PassosAutorizacao(COLZarvo &colecao);
    PassosAutorizacao(const PassosAutorizacao &) = delete;
    PassosAutorizacao &operator=(const PassosAutorizacao &) = delete;

    // Drops the requests of a terminal that no longer waits for them; the
    // loop calls it at every visit.
    void Purgar(CZarvo &z);

private:
    void solicitandoSenhaOperador(CZarvo &z); // 35
    void verificaSenhaOperador(CZarvo &z); // 36

    COLZarvo &m_colecao;
};
