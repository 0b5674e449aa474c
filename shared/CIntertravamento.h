#pragma once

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

// An interlock: a named set of doors of which only one may be open at a time.
// The monitor asks it, before a release, which doors share an interlock with
// the door to be released; the release goes ahead only when all of them are
// idle.
class CIntertravamento
{
public:
    // The connection every query runs on; it must outlive the object.
    void Create(platform::database::Conexao &conexao) { m_conexao = &conexao; }

    qint32 Codigo = 0;
    QString descricao;

    // In the order loaded or added; callers count positions from 1.
    const std::vector<CIntertravamentoPorta> &Portas() const { return m_portas; }
    std::vector<CIntertravamentoPorta> &Portas() { return m_portas; }

    // Replaces Portas by every door of every interlock that holds door porta
    // of terminal numero, that door itself excepted; a door that shares
    // several interlocks with it comes once for each. Codigo and descricao
    // stay as they are. On a failed query Portas is left empty and the error
    // is returned.
    platform::database::ErroBanco CarregarIntertravamentos(quint8 numero, quint8 porta);

private:
    platform::database::Conexao *m_conexao = nullptr;
    std::vector<CIntertravamentoPorta> m_portas;
};
