#pragma once

#include "ModeloGradeFilhos.h"

#include <ErroBanco.h>

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

class IContextoCadastro;

namespace platform::database {
class Conexao;
}

// An employee's exceptions to his access profile (PerfisDeAcessoExcecao):
// for one location and one period, another time zone than his own (none:
// his own still rules) and, if wanted, a greatest number of entries. The
// grid is a working copy with a trailing blank row for the next exception;
// every value is kept beside its text, so a Null read stays Null when the
// row is written back. An operator grants only what he himself may release,
// checked when he adds, changes or removes a row.
class ExcecoesPerfil
{
public:
    // The keys of a row's values.
    static const QString Local; // the location's description (text)
    static const QString Zona; // the time zone's description, or text 1247
    static const QString Entradas; // the number, or "X" when not counted
    static const QString TextoInicio; // "dd/MM/yyyy HH:mm"
    static const QString TextoFim;
    static const QString CodLocal;
    static const QString CodZona; // -1 for the person's own time zone
    static const QString NumEntradas; // the value: Null when not counted
    static const QString Inicio; // the values as dates
    static const QString Fim;

    // The text of an empty period box.
    static const QString PeriodoVazio;
    static constexpr qint32 SemZona = -1;

    explicit ExcecoesPerfil(IContextoCadastro &contexto);

    ModeloGradeFilhos &Grade() { return m_grade; }
    const ModeloGradeFilhos &Grade() const { return m_grade; }

    // What the editor holds.
    struct Edicao
    {
        // The item data of the chosen location and time zone; invalid when
        // none is chosen (the zone's -1 is a choice: the person's own).
        QVariant codLocal;
        QString local;
        QVariant codZona;
        QString zona;
        bool controlado = false;
        QString numero;
        QString inicio = PeriodoVazio;
        QString fim = PeriodoVazio;
    };
    // Where the focus goes after a refusal.
    enum class Campo { Nenhum, Local, Zona, Numero, Inicio, Fim };
    struct [[nodiscard]] Veredito
    {
        qint32 mensagem = 0; // the text refusing it; 0 when accepted
        Campo foco = Campo::Nenhum;
        // The operator's rights could not be read.
        platform::database::ErroBanco erro = {};
        bool ok() const { return mensagem == 0 && erro.ok(); }
    };

    // The editor opened on a child row: refused when the operator may not
    // release the row's location (1248) or time zone (1249); else what the
    // editor shows.
    Veredito Editar(int linha, Edicao &edicao);
    // Removes a child row, unless the operator may not release its location
    // (1250) or time zone (1251).
    Veredito Excluir(int linha);
    // The editor's OK on a row (the blank row adds an exception): the checks
    // in the order the operator corrects them, then the row written.
    Veredito Confirmar(int linha, const Edicao &edicao);

    // The person's exceptions whose location exists, in the database's
    // order; on a failure the grid is left empty.
    [[nodiscard]] platform::database::ErroBanco Carregar(
        platform::database::Conexao &conexao, qint32 codPessoa);
    void Limpar() { m_grade.Limpar(); }
    // Every exception of the person rewritten from the grid, on the caller's
    // connection (inside the employee's save).
    [[nodiscard]] platform::database::ErroBanco Gravar(
        platform::database::Conexao &conexao, qint32 codPessoa) const;

    // A period box's text as a date: only a complete, real day/month/year
    // hour:minute.
    static std::optional<QDateTime> LerPeriodo(const QString &texto);
    static QString TextoPeriodo(const QDateTime &momento);

private:
    // The operator's level lets him release everything, or the rights of
    // the row's location and time zone allow it: 0, or the refusal given.
    Veredito permitido(const QVariant &codLocal, const QVariant &codZona, qint32 semLocal,
        qint32 semZona, Campo focoLocal = Campo::Nenhum, Campo focoZona = Campo::Nenhum);

    IContextoCadastro &m_contexto;
    ModeloGradeFilhos m_grade;
};
