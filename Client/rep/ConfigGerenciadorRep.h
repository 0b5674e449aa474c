#pragma once

#include "CGerenciadorRepBD.h"
#include "ErroBanco.h"

#include <shared/modGlobal.h>

#include <QString>

class IContextoRep;

// The settings of the link to the REP manager's database as its window
// (frmConfigGerenciadorRep) edits them, without widgets: the boxes' texts,
// which layout shows, what is enabled, the values each engine keeps while
// the other one shows, and the window's buttons. The window copies its
// boxes in before each action and shows the state after it.
//
// The window offers the server engine only; a file link already stored is
// shown (with its own layout) and can be switched to a server, never chosen
// anew.
class ConfigGerenciadorRep
{
public:
    explicit ConfigGerenciadorRep(IContextoRep &contexto);

    static constexpr auto kNomeBDPadrao = "GerenciadorZarvoRep";
    static constexpr auto kUsuarioPadrao = "USR_GERENCIADOR";
    // The REP manager's own file, where it installs it.
    static constexpr auto kArquivoPadrao = "/opt/Vestrel/Gerenciador Zarvo Rep/DB/Rep.db";

    // The texts of the four boxes that follow the engine.
    struct Campos
    {
        QString caminho;
        QString nomeBD;
        QString usuario;
        QString senha;
    };

    struct Estado
    {
        bool marcado = false; // "&Habilitado"
        bool sql = true; // the server option is selected
        bool layoutSql = false; // "Servidor:" and its rows; else "Caminho MDB:" and "..."
        bool camposHabilitados = false; // engine, place, name, login, password, provider, Testar
        bool accessHabilitado = false;
        bool okHabilitado = false;
        int provedor = 0; // 0 "SQLOLEDB.1", 1 "SQLNCLI11"
        Campos campos;
        QString cpf;
    };

    const Estado &estado() const { return m_estado; }
    // What the operator typed, before each action.
    void DefinirCampos(const Campos &campos, const QString &cpf);
    void DefinirProvedor(int indice) { m_estado.provedor = indice; }

    // The window opens: from the stored link when the integration is on,
    // else with every box empty.
    void Abrir();
    // The check box clicked (or set by the opening).
    void ClicarHabilita(bool marcado);
    void SelecionarSql();
    void SelecionarAccess();

    // "SQLNCLI11" for the second entry, "SQLOLEDB.1" for any other; empty
    // unless the server option is selected.
    QString ObterProvedor() const;
    // The entry of a stored provider: the second for "SQLNCLI11", else the first.
    static int IndiceProvedor(const QString &provedor);
    // The CPF as stored: without "-" and ".".
    static QString LimparCpf(const QString &cpf);
    // Eleven characters whose last two are the check digits of the first
    // nine (a character that is no digit counts 0).
    static bool ValidarCpf(const QString &cpf);

    // Where the window puts the focus after a refusal.
    enum class Foco { Nenhum, Caminho, Cpf };
    // What a button leaves for the window to do: a message to show (0:
    // none, or the test showed its own), with the error's details; the focus;
    // whether the window closes.
    struct Resposta
    {
        qint32 mensagem = 0;
        std::optional<modGlobal::Erro> erro;
        Foco foco = Foco::Nenhum;
        bool fechar = false;
    };

    // "Testar": the required boxes, then a connection that says how it went.
    Resposta Testar();
    // "OK" with the box ticked: the checks, the CPF, a connection, then the
    // row, enabled, with its audit entry in one transaction; 13661 once it
    // is stored.
    Resposta SalvarHabilitada();
    // "OK" with the box clear, after Yes to 13663: the integration is off at
    // once; the row is stored disabled with its audit entry.
    Resposta SalvarDesabilitada();
    // The window closes in any way: the test's connection is closed.
    void Fechar();

private:
    void CarregarValoresPadrao();
    [[nodiscard]] std::optional<Resposta> verificar(bool comCpf) const;
    [[nodiscard]] bool testarConexao(bool salvaDados);

    IContextoRep &m_contexto;
    Estado m_estado;
    Campos m_salvosSql;
    Campos m_salvosAccess;
};
