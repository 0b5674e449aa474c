#pragma once

#include "ApresentacaoGravada.h"
#include "BancoDeTeste.h"
#include "LinhasPdf.h"

#include <SequenciaRelatorio.h>
#include <TextosCliente.h>
#include <modGlobal.h>
#include <modInternacional.h>

#include <QTemporaryDir>

namespace teste {

// A terminal with the settings every terminal row needs.
inline void inserirZarvo(
    platform::database::Conexao &conexao, int numero, const QVariant &descricao = {})
{
    const auto e = conexao.executar(
        QStringLiteral("INSERT INTO Zarvos (Numero, Descricao, ExibirFoto, "
                       "Leitor1NegaVisitante, Leitor2NegaVisitante, CatUnidirecional, "
                       "ReleSirene, DuracaoSirene, Leitor1BaixaAutomatica, "
                       "Leitor2BaixaAutomatica, BalcaoBidirecional, UsaBiometria, "
                       "EquipamentoBiometria, HabMsgVerLeitor2) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, 1, ?)"),
        QVariantList { numero, descricao } + QVariantList(9, false));
    EXPECT_TRUE(e.ok()) << e.erro.mensagem.toStdString();
}

// A report test on a database of the engine under test: the administration
// program's texts in Portuguese, the message box recorded.
class TesteRelatorio : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(TextosCliente::Instalar());
        modInternacional::DefinirDeslocamento(0);
        caixa = std::make_shared<CaixaGravada>();
        modGlobal::DefinirCaixaMensagem(caixa);
    }
    void TearDown() override
    {
        modInternacional::DefinirDeslocamento(0);
        modGlobal::DefinirCaixaMensagem(nullptr);
        TesteBanco::TearDown();
    }

    void zarvo(int numero, const QVariant &descricao = {})
    {
        inserirZarvo(conexao(), numero, descricao);
    }

    // The one preview a run opened, as a PDF read back; empty when the run
    // opened none.
    QStringList pdf(const PreviasGravadas &tela)
    {
        if (tela.previas.size() != 1)
            return {};
        const QString arquivo = pasta.filePath(QStringLiteral("relatorio.pdf"));
        QString erro;
        if (!platform::relatorio::Relatorio::pdf(tela.previas.first(), arquivo, &erro))
            return { erro };
        return linhasPdf(arquivo);
    }

    // A run as the tests read it: its one preview as a PDF read back, or
    // "not shown" and the last message the run gave.
    QStringList mostrado(DesfechoRelatorio desfecho, const PreviasGravadas &tela)
    {
        if (desfecho != DesfechoRelatorio::Mostrado || tela.previas.size() != 1) {
            return { QStringLiteral("not shown"),
                caixa->pedidos.isEmpty() ? QString() : caixa->pedidos.last().texto };
        }
        return pdf(tela);
    }

    QTemporaryDir pasta;
    std::shared_ptr<CaixaGravada> caixa;
};

} // namespace teste
