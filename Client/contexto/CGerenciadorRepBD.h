#pragma once

#include "Conexao.h"

#include <QString>

#include <memory>
#include <optional>

class CCifrel;

// The link to the database of the REP manager, the separate program that
// manages electronic time clocks: its settings (the single row of
// ConfiguracoesIntegracao) and a short-lived connection that each user opens
// with Connect and closes with FechaConexao. A file database of the REP
// manager (TipoBD 0) is a SQLite file at CaminhoBD; a server one (TipoBD 1)
// is the PostgreSQL database NomeBD on the server CaminhoBD.
class CGerenciadorRepBD
{
public:
    CGerenciadorRepBD();
    ~CGerenciadorRepBD();
    CGerenciadorRepBD(const CGerenciadorRepBD &) = delete;
    CGerenciadorRepBD &operator=(const CGerenciadorRepBD &) = delete;

    // The connection of the last Connect or TestConnect, open or not; null
    // before the first and after FechaConexao.
    platform::database::Conexao *Connection() const { return m_conexao.get(); }

    // Opens a connection from the values given and says how it went: at
    // start (inicializacao) only a failure is shown, with text 13660; from
    // the settings window a missing driver (13739), any other failure (7603)
    // and the success of a plain test (13662). A test before saving
    // (salvaDados) shows no success: the save says 13661 once the row is
    // stored. The connection stays open on success.
    [[nodiscard]] bool TestConnect(const QString &caminho, const QString &usuario,
        const QString &senha, bool bancoSQL, const QString &nomeBD, const QString &provedor,
        bool salvaDados, bool inicializacao);
    // Opens a connection from the stored settings; a failure is shown (13739
    // or 7603) and turns the integration off for the run.
    void Connect();

    QString GetDBRepPwd() const { return m_senha; }
    QString GetDBRepUser() const { return m_usuario; }
    QString GetDBRepNomeBD() const { return m_nomeBD; }
    QString GetDBRepPath() const { return m_caminho; }
    QString GetDBRepTipo() const { return textoSimNao(m_bancoSQL); }
    QString GetDBRepProvedor() const { return m_provedor; }
    QString GetHabilitada() const { return textoSimNao(m_habilitada); }
    QString GetCpfResponsavel() const { return m_cpf; }
    // Sets the run's switch IntegracaoRepHabilitada (not the stored flag).
    void SetHabilitada(bool habilita) { IntegracaoRepHabilitada = habilita; }

    // Reads the settings row over the program's connection and says whether
    // the integration is on: at start (inicializacao) an enabled link is
    // also tried, and a failure turns it off for the run (the row keeps
    // saying enabled). The password is stored enciphered; a row an older
    // version wrote holds it plain and is read as it is. nullopt when the
    // row cannot be read.
    [[nodiscard]] std::optional<bool> GetServidor(
        platform::database::Conexao &principal, const CCifrel &cifrel, bool inicializacao);
    // Closes and drops the connection; nothing when there is none.
    void FechaConexao();

    // The one switch every user of the integration tests: false until the
    // start sets it.
    bool IntegracaoRepHabilitada = false;

    // What the settings window stores to switch the link on.
    struct Configuracao
    {
        bool bancoSQL = true;
        QString caminho;
        QString nomeBD;
        QString usuario;
        QString senha;
        QString provedor;
        QString cpf;
    };
    // Writes the single settings row as enabled, with the password
    // enciphered (never plain: a password the cipher cannot take is a
    // failure and nothing is written). Inside the caller's transaction.
    [[nodiscard]] static platform::database::ErroBanco GravarHabilitada(
        platform::database::Conexao &principal, const CCifrel &cifrel,
        const Configuracao &configuracao);
    // Writes the row as disabled: the flag off and the place, the login and
    // the password cleared; the engine, the provider and the CPF are kept.
    [[nodiscard]] static platform::database::ErroBanco GravarDesabilitada(
        platform::database::Conexao &principal);

private:
    static QString textoSimNao(bool valor)
    {
        return valor ? QStringLiteral("True") : QStringLiteral("False");
    }
    // The failure of the last opening; empty after a success.
    platform::database::ErroBanco abrir(const QString &caminho, const QString &usuario,
        const QString &senha, bool bancoSQL, const QString &nomeBD, const QString &provedor);

    bool m_habilitada = false;
    bool m_bancoSQL = false;
    QString m_caminho;
    QString m_nomeBD;
    QString m_usuario;
    QString m_senha;
    QString m_provedor;
    QString m_cpf;
    std::unique_ptr<platform::database::Conexao> m_conexao;
};
