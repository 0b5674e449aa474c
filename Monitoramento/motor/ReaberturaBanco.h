#pragma once

#include <Conexao.h>
#include <ErroBanco.h>

#include <QString>

#include <functional>

class IRelogioZarvo;

// What the station's operators are told of the run's database connection
// found gone (the server restarted, ended the session, or stopped
// answering) while the terminals go on being served: what the database
// cannot take meanwhile waits in the station's journals, and a card whose
// decision needs it is refused with its reason. The connection itself is
// opened again by its own reopening (Conexao::definirReabertura), the one
// owner of that and of whether it is lost; this says when it was lost,
// now and then that it still is, and when it is open again.
class ReaberturaBanco
{
public:
    // How often a reopening that keeps failing is said again.
    static constexpr qint64 AvisoMs = 60000;

    // What is said, once when the connection is found gone (perdida) and
    // once when it is open again: the line for the output and the trace.
    using Aviso = std::function<void(bool perdida, const QString &linha)>;

    ReaberturaBanco(platform::database::Conexao &conexao, IRelogioZarvo &relogio, Aviso aviso);
    ~ReaberturaBanco();
    ReaberturaBanco(const ReaberturaBanco &) = delete;
    ReaberturaBanco &operator=(const ReaberturaBanco &) = delete;

    // A statement failed on a lost connection (inside a transaction, say):
    // the connection takes it as lost when it is, and tries it again from
    // now on.
    void Perdida(const platform::database::ErroBanco &causa);
    // The connection is found gone and not open again yet.
    bool SemBanco() const { return m_conexao.perdida(); }

private:
    void tentativa(const platform::database::ErroBanco &perda,
        const platform::database::ErroBanco &reabertura);

    platform::database::Conexao &m_conexao;
    IRelogioZarvo &m_relogio;
    Aviso m_aviso;
    // The loss was said, and its end not yet.
    bool m_perdaDita = false;
    qint64 m_ultimoAviso = 0;
};
