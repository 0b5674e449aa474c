#pragma once

#include "Conexao.h"
#include "ErroBanco.h"

#include <QElapsedTimer>
#include <QTimer>

class QThread;

#include <functional>
#include <memory>

namespace platform::database {

class Conexao;

// The one owner of a connection's reopening once its link is lost (the
// server restarted or ended the session, the file went away, or a call was
// given up because the server left it unanswered): the state of the loss,
// the tries of the statements and of its own timer, and the question to a
// PostgreSQL server on a thread of its own, so that a server that does not
// answer never holds the connection's thread.
//
// A loss found by a statement outside a transaction is tried again at once,
// once (the person after a restart is answered); a loss found inside one,
// once its rollback ended it, at the next statement. While the reopening
// fails, a server that refused at once (restarting) is tried again by a
// statement at most every IntervaloTentativaMs; one that kept the try
// waiting, or left a call unanswered, is tried by the timer alone, at most
// as often. A PostgreSQL session is opened on a thread of its own, so that
// a server that does not answer, or a slow link, never holds the
// connection's thread: a statement waits for it at most what its owner
// allows now (Conexao::esperaReabertura: what is left of the oldest waiting
// card's time, in a program that serves doors), and an opening not done by
// then is taken by the next statement or the timer once it is. The timer
// goes on trying while no statement comes. An explicit close by the owner is
// never undone, nor held by an opening under way: the opening is given up,
// and its thread closes the session once it has it. The aviso hears every
// try and how it went.
class ReaberturaConexao
{
public:
    using Aviso = std::function<void(const ErroBanco &perda, const ErroBanco &reabertura)>;
    static constexpr int IntervaloMs = 100;
    static constexpr qint64 IntervaloTentativaMs = 250;
    static constexpr qint64 TentativaLentaMs = 500;

    ReaberturaConexao(Conexao &conexao, Aviso aviso);
    ~ReaberturaConexao();
    ReaberturaConexao(const ReaberturaConexao &) = delete;
    ReaberturaConexao &operator=(const ReaberturaConexao &) = delete;

    // Before a statement outside a transaction.
    void antes();
    // A statement outside a transaction failed with erro: true when the
    // connection is open again on a new link.
    bool depois(const ErroBanco &erro);
    // The connection's owner saw a statement fail on a lost link (inside a
    // transaction, say, or on a connection closed before): when the link is
    // gone it is taken as lost, and tried again by the next statement or
    // the timer.
    void verificar(const ErroBanco &causa);
    // A call outlived its bound and its session was given up.
    void semResposta(const ErroBanco &perda);
    // The connection's owner opened or closed it.
    void aberta();
    void fechada();

    // Lost and not open again yet.
    bool perdida() const { return m_estado == Estado::Recusada || m_estado == Estado::Calada; }

private:
    enum class Estado {
        Aberta,
        Fechada, // by its owner: nothing is tried
        Recusada, // lost; the last try was refused at once
        Calada, // lost; the server kept the last try waiting or left a call unanswered
    };

    void perder(const ErroBanco &perda);
    ErroBanco reabrirAgora();
    struct Abertura;
    // PostgreSQL: the opening on its thread, started when none is under way.
    void iniciarAbertura();
    // On the opening's thread: the session handed over to the connection's
    // thread, or closed there when nobody takes it any more.
    static void abrirSessao(
        std::shared_ptr<Abertura> abertura, ParametrosConexao parametros, QThread *destino);
    // Whether the opening on its thread is done, waiting for it at most
    // esperaMs (the largest qint64: as long as it takes).
    bool aberturaPronta(qint64 esperaMs);
    // The opening done on its thread made the connection's, or its failure
    // taken.
    ErroBanco adotar();
    // An opening that nobody takes any more (the owner closed or opened the
    // connection meanwhile, or it is no longer lost): closed now when done,
    // else by its thread once done.
    void abandonarAbertura();
    void tentar();

    Conexao &m_conexao;
    Aviso m_aviso;
    Estado m_estado = Estado::Aberta;
    ErroBanco m_perda;
    bool m_reabrindo = false;
    QElapsedTimer m_desdeTentativa;
    QTimer m_timer;
    // PostgreSQL: the session being opened off the connection's thread, and
    // since when.
    std::shared_ptr<Abertura> m_abertura;
    QElapsedTimer m_desdeAbertura;
};

} // namespace platform::database
