#pragma once

#include <Conexao.h>
#include <ErroBanco.h>

#include <QString>
#include <QTimer>

#include <functional>
#include <future>

class IRelogioZarvo;

// The run's database connection, found gone (the server restarted, or
// ended the session), opened again as soon as the server takes it, while the
// terminals go on being served: what the database cannot take meanwhile
// waits in the station's journals, and a card whose decision needs it is
// refused with its reason. A statement that finds the link gone opens it
// again at once (Conexao::definirReabertura), so that the person after a
// restart is answered; when the server is not back yet, the connection is
// tried again as soon as it answers, a PostgreSQL server first asked on a thread
// of its own whether it takes connections (Conexao::servidorAceita), so that
// a server that does not answer never holds the doors.
class ReaberturaBanco
{
public:
    // How often the connection is looked at, and a question to the server
    // started at most, while it is lost: it is open again within about a
    // quarter of a second of the server taking connections.
    static constexpr int IntervaloMs = 100;
    static constexpr qint64 IntervaloSondaMs = 250;
    // How often a reopening that keeps failing is said again.
    static constexpr qint64 AvisoMs = 60000;

    // What is said, once when the connection is found gone (perdida) and
    // once when it is open again: the line for the output and the trace.
    using Aviso = std::function<void(bool perdida, const QString &linha)>;

    ReaberturaBanco(platform::database::Conexao &conexao, IRelogioZarvo &relogio, Aviso aviso);
    ~ReaberturaBanco();
    ReaberturaBanco(const ReaberturaBanco &) = delete;
    ReaberturaBanco &operator=(const ReaberturaBanco &) = delete;

    // A statement failed on a lost connection: unless the connection is open
    // again already, it is said and tried again from now on.
    void Perdida(const platform::database::ErroBanco &causa);
    // The connection is found gone and not open again yet.
    bool SemBanco() const { return m_semBanco; }

private:
    void tentar();
    void voltou();
    void dizerFalha(const QString &motivo);

    platform::database::Conexao &m_conexao;
    IRelogioZarvo &m_relogio;
    Aviso m_aviso;
    QTimer m_timer;
    // PostgreSQL: whether the server takes connections, asked off the
    // window's thread.
    std::future<bool> m_sonda;
    bool m_semBanco = false;
    qint64 m_ultimoAviso = 0;
    qint64 m_inicioSonda = 0; // when the last question to the server was asked
};
