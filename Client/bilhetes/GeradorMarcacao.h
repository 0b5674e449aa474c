#pragma once

#include <Conexao.h>

#include <QDateTime>
#include <QString>

#include <optional>

class CSecurityPolicy;

// A manual marking: an access an operator records by hand, stored as an
// ordinary access record numbered in the person's sequence, with the
// visitor's visit and card kept in step. Every write of one marking, its
// audit entry included, is one transaction: a marking is stored whole or
// not at all.
class GeradorMarcacao
{
public:
    // What the window's controls hold.
    struct Escolha
    {
        qint32 codPessoa = -1;
        QString nome;
        // The location's number (-1: leaving the controlled area) and text;
        // nothing while no item is chosen.
        std::optional<qint32> local;
        QString textoLocal;
        std::optional<qint32> zarvo;
        QString textoZarvo;
        QDateTime dataHora;
    };

    // The first missing choice, as the message that names it.
    enum class Falta { Nenhuma, Pessoa = 12212, Local = 12213, Zarvo = 12214 };

    // proibido: the security policy keeps operators from generating
    // markings.
    GeradorMarcacao(platform::database::Conexao &conexao, CSecurityPolicy &politica, bool proibido);

    static Falta Verificar(const Escolha &escolha);
    // Message 12215 with the marking's texts; the moment in the station's
    // regional form.
    static QString TextoConfirmacao(const Escolha &escolha);
    static QString DescricaoAuditoria(const Escolha &escolha);

    // Stores a complete marking (agora: the present moment, which picks the
    // visit). Stops at the first failure, keeping nothing of the marking.
    [[nodiscard]] platform::database::ErroBanco Gerar(
        const Escolha &escolha, const QDateTime &agora);

private:
    platform::database::ErroBanco escrever(const Escolha &escolha, const QDateTime &agora);

    platform::database::Conexao &m_conexao;
    CSecurityPolicy &m_politica;
    bool m_proibido;
};
