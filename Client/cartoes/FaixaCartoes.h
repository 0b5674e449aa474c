#pragma once

#include "ErroBanco.h"

#include <QString>

#include <functional>

class IContextoCadastro;

// A run of free cards made at once, each with its number as its bar code.
// The whole run is one transaction with its audit entry: a number the
// database refuses, or an operator who stops a long run, leaves no card of
// it behind.
class FaixaCartoes
{
public:
    // Runs above this many cards are confirmed first and show their
    // progress.
    static constexpr qint64 LimiteSemConfirmacao = 1000;
    // How many cards go between two reports of progress.
    static constexpr qint64 PassoProgresso = 100;

    enum class Resultado {
        Criada,
        Vazia, // a box left empty (806)
        Invalida, // the last number below the first (807)
        Existentes, // a card of the run exists (808)
        NaoConfirmada, // a long run the operator did not confirm
        Interrompida, // stopped by the operator; nothing stays
        Falhou, // the database refused; nothing stays (810)
    };

    struct Retorno
    {
        Resultado resultado = Resultado::Vazia;
        platform::database::ErroBanco erro = {};
        qint64 criados = 0;
    };

    // Asked once for a long run with its size: whether to go on.
    using Confirmacao = std::function<bool(qint64 total)>;
    // Told the cards made so far of the total: whether to go on.
    using Progresso = std::function<bool(qint64 feitos, qint64 total)>;

    explicit FaixaCartoes(IContextoCadastro &contexto)
        : m_contexto(contexto)
    { }

    // The run from the texts as typed (digits only reach the SQL, leading
    // zeros dropped; the audit entry keeps the texts as typed).
    [[nodiscard]] Retorno Cadastrar(const QString &inicio, const QString &fim,
        const Confirmacao &confirmar = {}, const Progresso &progresso = {});

private:
    IContextoCadastro &m_contexto;
};
