/*
 * Runs the steps that come before the main window, each of which can end the start with a null
 * result. The settings are migrated first, then the translator is installed, the language is asked
 * for and the runtime is checked. The main window is built last, because its constructor already
 * loads and translates texts.
 */
#include "InicioAtualizador.h"

#include "CErro.h"
#include "ICaixaMensagem.h"
#include "frmIdioma.h"
#include "frmPrincipal.h"
#include "modAtualizador.h"
#include "modGlobal.h"
#include "modInternacionalJanelas.h"
#include "modRegistry.h"

#include <QApplication>
#include <QWidget>

namespace InicioAtualizador {

void InstalarTradutor()
{
    modAtualizador::DefinirTradutorJanelas([] {
        const QWidgetList janelas = QApplication::topLevelWidgets();
        for (QWidget *janela : janelas) {
            if (qobject_cast<Atualizador::frmIdioma *>(janela)
                || qobject_cast<frmPrincipal *>(janela))
                modInternacional::TraduzirFormulario(*janela);
        }
    });
}

std::unique_ptr<frmPrincipal> Main(
    std::shared_ptr<IFabricaItens> fabrica, IDialogosAtualizacao *perguntas)
{
    if (!modRegistry::MigrarConfiguracoes())
        return nullptr;
    modAtualizador::DefinirOffsetIdioma(0);
    modAtualizador::AtualizarTituloAplicacao();
    ErroAtualizacao().SetarErro();
    // Must come before the language window, whose constructor already chooses a language.
    InstalarTradutor();
    {
        // The result of exec() is not needed: EncerrarPrograma() tells an ended program from a
        // confirmed language. The block destroys this window before the next step.
        Atualizador::frmIdioma idioma;
        idioma.exec();
        if (idioma.EncerrarPrograma())
            return nullptr;
    }
    if (!modAtualizador::VerificaFramework()) {
        PedidoMensagem pedido;
        pedido.texto = modAtualizador::CarregarTexto(207);
        pedido.botoes = modGlobal::vbExclamation | modGlobal::vbOKOnly;
        pedido.titulo = modAtualizador::TituloAplicacao();
        modGlobal::CaixaMensagem().Mostrar(pedido);
        return nullptr;
    }
    return std::make_unique<frmPrincipal>(std::move(fabrica), perguntas);
}

} // namespace InicioAtualizador
