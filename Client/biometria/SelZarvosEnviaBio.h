#pragma once

#include <Conexao.h>
#include <ErroBanco.h>

#include <shared/FilaTemplates.h>

#include <QList>
#include <QString>

// Sending a person's stored templates again to terminals the operator
// chooses, without widgets. The list holds the active biometric terminals
// that can take one of the person's stored template families, each ticked
// when its per-terminal row already says the terminal holds the person's
// user. Sending records every ticked terminal as a holder and queues the
// stored templates for it, all in one transaction: the monitor never sees
// half a send.
class SelZarvosEnviaBio
{
public:
    using Familia = FilaTemplates::Familia;

    struct Item
    {
        qint32 numero = 0;
        QString descricao;
        qint32 equipamento = 0;
        Familia familia = Familia::Nitgen;
        // Ticked at loading: the per-terminal row exists.
        bool marcado = false;

        // "BIO" and the number.
        QString Chave() const;
        // "Zarvo Bio 3 - Portaria".
        QString Texto() const;
        // "ZarvoBio", "ZarvoBioLC" or "ZarvoBioLM".
        QString Tag() const;
    };

    explicit SelZarvosEnviaBio(platform::database::Conexao &conexao)
        : m_conexao(conexao)
    { }

    // The person's stored users by family and the terminals that can take
    // them, in terminal order; an empty list when the database refused.
    [[nodiscard]] platform::database::ErroBanco Carregar(qint64 codPessoa);
    const QList<Item> &Itens() const { return m_itens; }
    qint64 Pessoa() const { return m_pessoa; }

    struct Envio
    {
        enum class Resultado {
            NadaMarcado, // nothing written
            Enviado,
            Falhou, // nothing written: the transaction was rolled back
        };
        Resultado resultado = Resultado::NadaMarcado;
        // Queue rows written or replaced.
        int linhasEnfileiradas = 0;
        // The ticked terminals that got no queue row (the stored row has no
        // card, or the card is too long for the model), in list order.
        QList<Item> semFila;
        platform::database::ErroBanco erro;
    };
    // marcados: one flag per list item, in list order.
    [[nodiscard]] Envio Enviar(const QList<bool> &marcados);

private:
    struct Usuario
    {
        bool existe = false;
        qint64 codigo = 0;
    };
    Usuario &UsuarioDe(Familia familia);

    platform::database::Conexao &m_conexao;
    qint64 m_pessoa = 0;
    Usuario m_usuarios[3];
    QList<Item> m_itens;
};
