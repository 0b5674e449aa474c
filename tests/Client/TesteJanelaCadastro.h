#pragma once

#include "TesteJanela.h"

#include "frmCadastro.h"

#include <QAction>
#include <QComboBox>

namespace teste {

// A register window opened as the program opens it, with the bar's tools
// and the audit trail at hand.
template<typename Janela> class TesteJanelaCadastro : public TesteJanela
{
protected:
    std::unique_ptr<Janela> abrir(
        const QString &nome, qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return TesteJanela::abrir<Janela>(nome, nivel);
    }

    static void clicar(frmCadastro &j, Ferramenta f) { j.Acao(f)->trigger(); }
    // Novo, and the description typed.
    static void novo(Janela &j, const QString &descricao)
    {
        clicar(j, Ferramenta::Novo);
        digitar(j.txtDescricao, descricao);
    }

    // The audit entries of a kind, oldest first.
    QStringList trilha(const QString &tipo)
    {
        QStringList t;
        auto r = conexao().consultar(
            QStringLiteral("SELECT DESCALT FROM TrilhaAuditoria WHERE TPEVENTO = ? "
                           "ORDER BY IDAUDITORIA"),
            { tipo });
        for (r.primeiro(); !r.eof(); r.proximo())
            t << r.valor(0).toString();
        return t;
    }
};

} // namespace teste
