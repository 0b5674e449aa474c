#pragma once

#include "CartoesProvisoriosFuncionario.h"
#include "ExcecoesPerfil.h"
#include "FotosFuncionario.h"
#include "MensagensFuncionario.h"

#include <ErroBanco.h>

class IContextoCadastro;

namespace platform::database {
class Conexao;
}

// The child rows an employee owns besides his own row, as the employee
// window edits them on their tabs: loaded when an employee is shown, emptied
// for a new one, and rewritten inside the employee's save, each kind after
// the other so that a failing statement rolls the whole save back.
class DadosComplementares
{
public:
    explicit DadosComplementares(IContextoCadastro &contexto);

    ExcecoesPerfil Excecoes;
    MensagensFuncionario Mensagens;
    CartoesProvisoriosFuncionario Cartoes;
    FotosFuncionario Fotos;
    // The employee shown; 0 for a new one, which no card belongs to yet.
    qint32 CodPessoa() const { return m_codPessoa; }

    // Every kind loaded for the person; the first failure is returned, the
    // kinds after it left empty.
    [[nodiscard]] platform::database::ErroBanco Carregar(qint32 codPessoa);
    void Limpar();
    // Every kind written for the person, on the save's connection.
    [[nodiscard]] platform::database::ErroBanco Salvar(
        platform::database::Conexao &conexao, qint32 codPessoa);
    // The photos, at their own step of the save, before the child rows.
    [[nodiscard]] platform::database::ErroBanco SalvarFotos(
        platform::database::Conexao &conexao, qint32 codPessoa);
    // After the save's rollback: the cards as they were before it, so that
    // the next save writes them again.
    void DesfazerGravacao();
    // After the save's commit: what it wrote is what is stored.
    void Gravados();

private:
    IContextoCadastro &m_contexto;
    qint32 m_codPessoa = 0;
    // The cards were written by a save that has not been shown again yet.
    bool m_cartoesGravados = false;
};
