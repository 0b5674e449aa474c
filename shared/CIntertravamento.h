#pragma once

#include "BufferAlteracoes.h"

#include <ErroBanco.h>

#include <QString>
#include <QtGlobal>

#include <vector>

namespace platform::database {
class Conexao;
}

// One door of an interlock: door 1 or 2 of a terminal.
class CIntertravamentoPorta
{
public:
    // The door's edit state in the interlocks register.
    static constexpr qint32 EstadoGravada = 0;
    static constexpr qint32 EstadoAdicionada = 1;
    static constexpr qint32 EstadoRemovida = 2;
    static constexpr qint32 EstadoDescartada = 3;

    quint8 NumeroZarvo = 0;
    // The terminal's description, for display only.
    QString DescricaoZarvo;
    quint8 Porta = 0;
    qint32 Estado = EstadoGravada;
};

static_assert(
    CIntertravamentoPorta::EstadoAdicionada == BufferAlteracoes<CIntertravamentoPorta>::Adicionado
    && CIntertravamentoPorta::EstadoRemovida == BufferAlteracoes<CIntertravamentoPorta>::Removido
    && CIntertravamentoPorta::EstadoDescartada
        == BufferAlteracoes<CIntertravamentoPorta>::Descartado);

// An interlock: a named set of doors of which only one may be open at a time.
// The monitor asks it, before a release, which doors share an interlock with
// the door to be released; the release goes ahead only when all of them are
// idle. The interlocks register edits one through it: doors added and
// removed accumulate as edit states, and a save writes only those.
class CIntertravamento
{
public:
    // The connection every query runs on; it must outlive the object.
    void Create(platform::database::Conexao &conexao) { m_conexao = &conexao; }

    qint32 Codigo = 0;
    QString descricao;

    // In the order loaded or added; callers count positions from 1. Removed
    // doors stay in place until the save is confirmed.
    const std::vector<CIntertravamentoPorta> &Portas() const { return m_portas.Itens(); }
    std::vector<CIntertravamentoPorta> &Portas() { return m_portas.Itens(); }

    // Code 0, no description, no doors.
    void Limpar();
    // The interlock of that code with its doors (those whose terminal
    // exists), all stored. encontrado is false, and the object left as it
    // was, when no interlock has the code.
    [[nodiscard]] platform::database::ErroBanco Carregar(qint32 codigo, bool &encontrado);
    // A new door, to be inserted by the next save; answers its position,
    // which is the new count. Repetitions are ValidarPortas's to find.
    qint32 AdicionarPorta(quint8 numeroZarvo, const QString &descricaoZarvo, quint8 porta);
    // The door at a position leaves the interlock: a door added in this edit
    // is discarded (never written), a stored one is deleted by the next save.
    bool RemoverPorta(qint32 posicao) { return m_portas.Remover(posicao); }
    // False when two doors of the interlock (neither removed) are the same
    // door of the same terminal.
    bool ValidarPortas() const;
    // Writes the added and removed doors of the interlock Codigo (for a new
    // one, the code the database has just given it), stopping at the first
    // failure. The caller holds the transaction; the states change only with
    // PortasGravadas, after the commit, so that a rolled-back save keeps its
    // pending doors.
    [[nodiscard]] platform::database::ErroBanco SalvarPortas();
    void PortasGravadas() { m_portas.Confirmar(); }

    // Replaces Portas by every door of every interlock that holds door porta
    // of terminal numero, that door itself excepted; a door that shares
    // several interlocks with it comes once for each. Codigo and descricao
    // stay as they are. On a failed query Portas is left empty and the error
    // is returned.
    platform::database::ErroBanco CarregarIntertravamentos(quint8 numero, quint8 porta);

private:
    platform::database::ErroBanco semConexao() const;

    platform::database::Conexao *m_conexao = nullptr;
    BufferAlteracoes<CIntertravamentoPorta> m_portas;
};
