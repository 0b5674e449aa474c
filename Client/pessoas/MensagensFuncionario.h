#pragma once

#include "ModeloGradeFilhos.h"

#include <ErroBanco.h>

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace platform::database {
class Conexao;
}

// The messages the terminals show an employee (Mensagens): two lines of up
// to 16 characters, each with its alignment, a display time and a period;
// the first line may be the date and time instead. No two periods of one
// employee may touch or overlap. The grid is a working copy; every value is
// kept beside its text, so a message written back untouched is written as
// it was read (a Null period or time, an alignment code of another program).
class MensagensFuncionario
{
public:
    // The keys of a row's values.
    static const QString Linha1; // for a date-and-time message, its preview
    static const QString Linha2;
    static const QString Tempo; // as typed
    static const QString TextoInicio; // "dd/MM/yyyy HH:mm"
    static const QString TextoFim;
    static const QString DataHora; // 1 or 0
    static const QString AlinhamentoL1; // the codes as stored
    static const QString AlinhamentoL2;
    static const QString ValorTempo;
    static const QString Inicio; // the values as dates
    static const QString Fim;

    static constexpr int TamanhoLinha = 16;

    MensagensFuncionario();

    ModeloGradeFilhos &Grade() { return m_grade; }
    const ModeloGradeFilhos &Grade() const { return m_grade; }

    // The clock of the date-and-time previews.
    std::function<QDateTime()> Agora = [] {
        return QDateTime::currentDateTime();
    };

    // What the editor holds.
    struct Edicao
    {
        bool dataHora = false;
        QString linha1;
        QString linha2;
        // The codes of the two lines; a message read with another code keeps
        // it until the operator presses the line's button.
        QVariant alinhamento1 = 1;
        QVariant alinhamento2 = 1;
        QString tempo;
        QDateTime inicio;
        QDateTime fim;
    };
    enum class Campo { Nenhum, Linha1, Inicio, Tempo };
    struct [[nodiscard]] Veredito
    {
        qint32 mensagem = 0; // the text refusing it; 0 when accepted
        Campo foco = Campo::Nenhum;
        bool ok() const { return mensagem == 0; }
    };

    // A new message: both lines empty and left-justified, the period at the
    // present minute.
    Edicao Nova() const;
    // The editor on a message row (a date-and-time message shows the present
    // date and time, centred).
    Edicao Editar(int linha) const;
    // The date-and-time box ticked or not: line 1 and its alignment as they
    // then are.
    void MarcarDataHora(Edicao &edicao, bool marcado) const;
    // The editor's OK: alterada is the row being changed, -1 for a new
    // message appended at the bottom.
    Veredito Confirmar(int alterada, const Edicao &edicao);
    void Excluir(int linha) { m_grade.Remover(linha); }

    // The person's messages by start; on a failure the grid is left empty.
    [[nodiscard]] platform::database::ErroBanco Carregar(
        platform::database::Conexao &conexao, qint32 codPessoa);
    void Limpar() { m_grade.Limpar(); }
    // Every message of the person rewritten from the grid, in its order.
    [[nodiscard]] platform::database::ErroBanco Gravar(
        platform::database::Conexao &conexao, qint32 codPessoa) const;

    static QString TextoPeriodo(const QDateTime &momento);

private:
    ModeloGradeFilhos m_grade;
};
