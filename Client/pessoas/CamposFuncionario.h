#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

// The employee register's values that its save, its checks and its window
// share, apart from the register itself (CadastroFuncionarios).

// The employee register's tab pages, in the strip's order, and which of
// their frames are enabled.
struct AbasFuncionario
{
    enum Aba {
        AbaDados,
        AbaPermissoes,
        AbaCartoesProvisorios,
        AbaExcecoes,
        AbaMensagens,
        AbaFotos
    };
    static constexpr int Numero = 6;
    using Estado = std::array<bool, Numero>;
};

// What the employee register's data and permission controls hold.
struct CamposFuncionario
{
    QString nome;
    QVariant codEmpresa;
    QVariant codDepartamento;
    QVariant codZt;
    QVariant codPerfil;
    bool rota = false;
    bool antipassback = true;
    bool entradas = true;
    QString cartao;
    QString senhaAcesso;
    QString matricula;
    QString observacao;
    QString idExportacao;
    // What the checks last filled the export identification with from
    // the card; while the box still shows it, it follows the card.
    std::optional<QString> idExportacaoDoCartao;
    QString documento;
    bool bloqueado = false;
    bool periodo = false;
    QDateTime inicioBloqueio;
    QDateTime fimBloqueio;
    QString nomeUsuario;
    // What the operator typed in the password box since the row was
    // shown; untouched, the box is empty and the stored password stays.
    QString senha;
    bool senhaDigitada = false;
    QVariant nivel;
    bool forcarTrocaSenha = true;
    bool senhaBloqueada = false;
};
