#pragma once

#include "AmbienteCliente.h"
#include "CaixaRoteiro.h"

#include "RegistroJanelas.h"
#include "frmCadastro.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace teste {

// A register window opened offscreen as the program opens it (through the
// window registry), over a database of the engine under test, with a message
// box that records and answers from a script.
template<typename Janela> class TesteJanelaCadastro : public TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        modGlobal::DefinirCaixaMensagem(roteiro);
    }

    std::unique_ptr<Janela> abrir(
        const QString &nome, qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        const auto registro = RegistroJanelas::Programa();
        const auto *fabrica = registro.Procurar(nome);
        EXPECT_NE(fabrica, nullptr) << nome.toStdString();
        std::unique_ptr<Janela> j(
            fabrica ? static_cast<Janela *>((*fabrica)(*contexto, nullptr)) : nullptr);
        if (j)
            j->show();
        return j;
    }

    static void clicar(frmCadastro &j, Ferramenta f) { j.Acao(f)->trigger(); }

    static void digitar(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, texto);
    }

    QStringList mensagens() const { return roteiro->textos(); }
    static QString texto(qint32 id) { return modInternacional::CarregarTexto(id); }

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

    std::shared_ptr<CaixaRoteiro> roteiro = std::make_shared<CaixaRoteiro>();
};

} // namespace teste
