#pragma once

#include "VerificacoesFuncionario.h"

#include <ErroBanco.h>
#include <ResultadoBanco.h>

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class CCadastroGerenciadorRep;
class CGerenciadorRepBD;

namespace platform::database {
class Conexao;
}

// An employee's data for the electronic time clocks of the REP manager (the
// row FuncionariosIntegracao, at most one per employee): the PIS, the
// keypad, proximity and bar-code numbers, the employee number on the clock
// and the verification mode with its password. It loads the row, fills the
// numbers from the card, checks the data before a save (the PIS rule, the
// numbers no other employee of the company holds) and writes the row inside
// the employee's save. Only while the link to the REP manager is on.
class DadosGerenciadorRep
{
public:
    using Recusa = VerificacoesFuncionario::Recusa;
    using Verificacao = VerificacoesFuncionario::Verificacao;

    // The verification list, by position.
    enum Modo { Desabilitado = 0, Biometrico = 1, Dupla = 2, Senha = 3 };
    // The texts of the list, in its order.
    static QList<qint32> TextosModos();

    struct Campos
    {
        QString pis;
        QString numTeclado;
        QString numCartaoBarras;
        QString numCartaoProx;
        QString matricula;
        int modo = Desabilitado;
        QString senha;
        QString confirmaSenha;
    };
    Campos Dados;
    // The employee has a stored row; recomputed by every uniqueness lookup.
    bool PossuiIntegracao = false;
    // The PIS as shown once the row was loaded; kept when he has none.
    QString PisLido;

    // The PIS check digit (weights 3, 2, 9, 8, 7, 6, 5, 4, 3, 2) of an
    // eleven-digit PIS, "." and "-" and "//" taken out first.
    static bool ValidarPIS(const QString &pis);
    // The name the clock shows: its first 16 characters, cleaned of what
    // the clock cannot show, in capitals.
    static QString NomeExibicao(const QString &nome);

    // The employee's row into the boxes; none leaves them empty at
    // "Desabilitado". Null columns read as empty.
    [[nodiscard]] platform::database::ErroBanco Carregar(
        platform::database::Conexao &conexao, qint32 codPessoa);
    // A new employee: nothing stored, the mode at "Desabilitado".
    void Novo();
    // Every number from the card's bar code, or from the PIS when the card
    // is not registered; nothing without a card, or when both card numbers
    // already are the card.
    [[nodiscard]] platform::database::ErroBanco PreencherNumerosCartao(
        platform::database::Conexao &conexao, const QString &cartao);
    // Leaving the bar-code box gives its number to the empty proximity,
    // keypad and employee-number boxes; leaving the proximity box to the
    // empty bar-code and keypad boxes.
    void SairCartaoBarras();
    void SairCartaoProx();

    // What the checks before a save take besides the boxes.
    struct Entrada
    {
        QString cartao;
        QVariant codEmpresa;
        // 0 for an employee never stored.
        qint32 codPessoa = 0;
        QString cpfResponsavel;
        // Whether the REP manager asks for the PIS rule: nullopt when its
        // database could not be opened (reported, and the link is off).
        std::function<platform::database::ResultadoBanco<std::optional<bool>>()> regraPis;
        // The answer to 13673 (a 12-digit PIS not starting with 0): Yes.
        std::function<bool()> aceitarPis12;
    };
    // The time-clock checks, in order, after every other check passed: the
    // boxes are normalised, padded and defaulted in place, and stay so
    // whatever the outcome. The first failure is the verdict.
    [[nodiscard]] Verificacao Verificar(
        platform::database::Conexao &conexao, const Entrada &entrada);
    // The PIS box alone: an eleven-digit PIS gets its leading 0.
    [[nodiscard]] std::optional<Recusa> VerificarPIS(const std::function<bool()> &aceitarPis12);
    // No other employee of the company holds the PIS or a number, in this
    // order: PIS, keypad, proximity, bar code, employee number.
    [[nodiscard]] Verificacao VerificarDadosGerenciador(
        platform::database::Conexao &conexao, qint32 codEmpresa, qint32 codPessoa);
    // Whether the REP manager's settings ask for the PIS rule: its
    // Configuracoes of six fields or fewer always do, a longer one when
    // ValidaPis is true.
    [[nodiscard]] static platform::database::ResultadoBanco<std::optional<bool>> RegraPis(
        CGerenciadorRepBD &link);

    // Inside the employee's save: his row written whole (another station
    // may have written it meanwhile), and the PIS the REP manager knows him
    // by handed to rep.
    [[nodiscard]] platform::database::ErroBanco Salvar(platform::database::Conexao &conexao,
        qint32 codPessoa, const QString &nome, CCadastroGerenciadorRep &rep);

private:
    [[nodiscard]] platform::database::ResultadoBanco<bool> ExisteDuplicidadeGerenciador(
        platform::database::Conexao &conexao, const char *coluna, const QString &valor,
        qint32 codEmpresa, qint32 codPessoa);
};
