#pragma once

#include "CCifrel.h"
#include "Conexao.h"

#include <memory>

// The updater's connection to the installation's database. It finds the
// database's location when the user gave none ("DB Path" in the settings
// store, enciphered or, from older installations, plain), and remembers a
// location that worked, enciphered, for the next run and the other programs.
// A failed connection leaves "DB Path" as it was: blanking it would leave no
// program able to find the database. A file that is no SQLite database (an
// empty file, any other file) fails to connect like a missing one, so that
// the updater asks for another location and remembers nothing.
class CConexaoPortaris
{
public:
    void Setprovedor(const QString &provedor) { m_provedor = provedor; }
    // 0 the file database (SQLite), 1 the server database (PostgreSQL).
    void SetTipoBancoDados(int tipo) { m_tipo = tipo; }
    void SetCaminho(const QString &caminho) { m_caminho = caminho; }

    // Opens a new connection in conexao (any earlier one is released). True
    // when it is open.
    bool AbrirConexaoBD(std::unique_ptr<platform::database::Conexao> &conexao);
    // Closes and releases the connection; never fails.
    static void FecharConexao(std::unique_ptr<platform::database::Conexao> &conexao);
    // The location remembered in the settings store, deciphered; empty when
    // there is none.
    QString GetDBDir() const;

    // The server database's name (default "Portaris"), and credentials that
    // take the place of the configured ones (the tools' and tests' own).
    void SetNomeBanco(const QString &nome) { m_nomeBanco = nome; }
    void SetCredenciais(const QString &usuario, const QString &senha);

    // How long a statement of the updater waits for a lock that another
    // program holds before it fails (and the upgrade with it, as "database in
    // use"), in milliseconds.
    void SetEsperaPorBloqueio(int ms) { m_esperaBloqueio = ms; }
    static constexpr int EsperaPorBloqueioPadrao = 30000;

    // Whether the error is a lock another program held longer than the wait.
    static bool bancoEmUso(
        const platform::database::ErroBanco &erro, platform::database::Motor motor);
    // The error's text for the updater's report; a lock says "database in use".
    static QString descrever(
        const platform::database::ErroBanco &erro, platform::database::Motor motor);

    // The location used by the last AbrirConexaoBD and why it failed.
    const QString &localUsado() const { return m_local; }
    const platform::database::ErroBanco &erro() const { return m_erro; }

private:
    // "DB Path" as stored, read by the enciphered-value rule.
    static CCifrel::ValorGuardado lerLocalGuardado(const CCifrel &cifrel);
    platform::database::ParametrosConexao parametros() const;
    platform::database::ErroBanco limitarEspera(platform::database::Conexao &conexao) const;

    int m_tipo = 1;
    QString m_caminho;
    QString m_provedor;
    QString m_nomeBanco = QStringLiteral("Portaris");
    std::optional<QPair<QString, QString>> m_credenciais;
    QString m_local;
    int m_esperaBloqueio = EsperaPorBloqueioPadrao;
    platform::database::ErroBanco m_erro;
};
