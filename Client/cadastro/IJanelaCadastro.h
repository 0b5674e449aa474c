#pragma once

#include "Conexao.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// A failed save or delete as the window's error handlers see it: the typed
// error, the table whose rows still refer to the record (a refused delete),
// and the number the error box shows.
struct ErroCadastro
{
    platform::database::ErroBanco erro;
    QString tabelaReferente;
    // Every table whose rows still refer to it, tabelaReferente first.
    QStringList tabelasReferentes;
    qint32 numero = 0;
    // A value another row holds already: the column of the register's
    // `unicas` that refused it.
    QString colunaUnica = {};
};

// The step before the record is written, inside the save's transaction: the
// record about to be written, which the step may complete (the key of a
// parent row it inserted), and whether it is a new one.
struct ContextoAntesGravacao
{
    platform::database::Conexao &conexao;
    QVariantMap &registro;
    bool novo;
};

// The steps around a row's DELETE, inside the delete's transaction, with the
// row being deleted.
struct ContextoExclusao
{
    platform::database::Conexao &conexao;
    const QVariantMap &linha;
};

// An operation on the current row outside the edit cycle, inside its own
// transaction.
struct ContextoOperacao
{
    platform::database::Conexao &conexao;
    const QVariantMap &linha;
};

// The rows written inside the save's transaction after the record itself:
// the connection (in that transaction) and the stored key.
struct ContextoGravacao
{
    platform::database::Conexao &conexao;
    QVariant chave;
    // Set by a step that found its rows changed at another station since
    // the window read them: the save is refused as a changed record is,
    // and the window shows what is stored.
    bool conflito = false;
};

// What the bar tells the register window. Every event has a default that
// does nothing, so a window answers only those it needs.
class IJanelaCadastro
{
public:
    virtual ~IJanelaCadastro() = default;

    virtual void OnCustomToolClick(const QString &ferramenta) { Q_UNUSED(ferramenta); }
    // A search on an entry without a column: the window positions the bar
    // itself (CVelBarCadastro::IrPara) and answers whether it found a row.
    virtual bool CustomSearchProc(const QString &oQue, const QString &texto, bool proximo)
    {
        Q_UNUSED(oQue);
        Q_UNUSED(texto);
        Q_UNUSED(proximo);
        return false;
    }
    // The same in filter mode: the criterion the rows must meet; none keeps
    // every row.
    virtual std::function<bool(const QVariantMap &)> CustomFilterProc(
        const QString &oQue, const QString &texto)
    {
        Q_UNUSED(oQue);
        Q_UNUSED(texto);
        return {};
    }
    virtual void OnAddNewClick() { }
    virtual void BeforeUpdate(bool &cancelar) { Q_UNUSED(cancelar); }
    virtual void Update() { }
    // Rows the record needs before it is written (a parent row whose key it
    // takes), inside the save's transaction: an error rolls the whole save
    // back and the edit goes on with the buffer as the window left it.
    [[nodiscard]] virtual platform::database::ErroBanco GravarAntes(ContextoAntesGravacao &contexto)
    {
        Q_UNUSED(contexto);
        return {};
    }
    // Child rows and other writes that belong to the save, inside its
    // transaction: an error rolls the whole save back.
    [[nodiscard]] virtual platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto)
    {
        Q_UNUSED(contexto);
        return {};
    }
    virtual void OnUpdateError(const ErroCadastro &erro, bool &tratado)
    {
        Q_UNUSED(erro);
        Q_UNUSED(tratado);
    }
    virtual void AfterUpdate() { }
    virtual void OnCancelEdit(int modoEdicao) { Q_UNUSED(modoEdicao); }
    // The row about to be deleted is handed over.
    virtual void BeforeDelete(const QVariantMap &linha, bool &cancelar)
    {
        Q_UNUSED(linha);
        Q_UNUSED(cancelar);
    }
    // Writes inside the delete's transaction: before the row's DELETE (rows
    // of its own that would otherwise hold it) and after it (rows without a
    // foreign key, a parent row). An error rolls the whole delete back.
    [[nodiscard]] virtual platform::database::ErroBanco ExcluirAntes(ContextoExclusao &contexto)
    {
        Q_UNUSED(contexto);
        return {};
    }
    [[nodiscard]] virtual platform::database::ErroBanco ExcluirDepois(ContextoExclusao &contexto)
    {
        Q_UNUSED(contexto);
        return {};
    }
    virtual void OnDeleteError(const ErroCadastro &erro, bool &tratado)
    {
        Q_UNUSED(erro);
        Q_UNUSED(tratado);
    }
    virtual void AfterDelete() { }
    virtual void Clear() { }
    virtual void Read() { }
    virtual void Editando() { }
};
