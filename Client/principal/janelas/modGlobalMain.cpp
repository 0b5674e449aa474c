/*
 * Runs the client's start sequence against real windows: a local object implements the sequence's
 * window interface, the sequence decides the order, and the overrides open the windows and hand
 * back the answers. The splash and the main window are held through guarded pointers because both
 * delete themselves on closing, while the dialogs live on the stack of the call that shows them.
 */
#include "modGlobalMain.h"

#include "ContextoCliente.h"
#include "RegistroJanelas.h"
#include "frmIdioma.h"
#include "frmLogon.h"
#include "frmMain.h"
#include "frmSobre.h"
#include "frmTermoUso.h"
#include "frmTrocarSenha.h"
#include "mIntelJPEGLibrary.h"
#include "modBarcode.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcMainCli, "portaris.cli.inicio")

namespace {

// The windows of the start. The main window they make lives on after the
// start, deleted when it closes.
class JanelasInicio : public IJanelasInicioCliente
{
public:
    JanelasInicio(ContextoCliente &contexto, const RegistroJanelas &janelas, bool comTela)
        : m_contexto(contexto)
        , m_janelas(janelas)
        , m_comTela(comTela)
    { }

    ~JanelasInicio() override { FecharSplash(); }

    qint32 RecebeIdioma() override
    {
        if (!m_comTela) {
            qCWarning(lcMainCli) << "no display to ask for the language: Portuguese";
            return 0;
        }
        frmIdioma idioma;
        return idioma.RecebeIdioma();
    }

    void MostrarSplash() override
    {
        m_splash = new frmSobre;
        m_splash->setAttribute(Qt::WA_DeleteOnClose);
        m_splash->ShowAsSplashScreen();
    }

    void FecharSplash() override
    {
        // The guarded pointer is null before the splash is shown and again once the closed window
        // is deleted, so the destructor can call this whether or not the sequence already did.
        if (m_splash)
            m_splash->close();
    }

    bool MostrarTermoUso() override
    {
        frmTermoUso termo(m_contexto.Conexao());
        termo.ChamadaAbertura = true;
        termo.exec();
        // Both flags must hold: a window that ended without finishing counts as a refusal.
        return termo.TerminouTela && termo.TermoAceito;
    }

    bool MostrarLogon() override
    {
        frmLogon logon(m_contexto);
        logon.exec();
        return logon.Aceito();
    }

    void MostrarTrocaSenha() override
    {
        frmTrocarSenha troca(m_contexto);
        troca.exec();
    }

    void MostrarOperadorNoTitulo() override { principal().MostrarOperadorNoTitulo(); }

    void MostrarPrincipal() override
    {
        frmMain &janela = principal();
        janela.show();
        janela.activateWindow();
    }

    void RemoverFonteCodigoBarras() override { modBarcode::RemoverFonteCodigoBarras(); }

private:
    // Makes the main window on the first call, whether that comes from the caption or from the
    // showing, so the operator's name can be set before the window is visible.
    frmMain &principal()
    {
        if (!m_principal) {
            m_principal = new frmMain(m_contexto, m_janelas);
            m_principal->setAttribute(Qt::WA_DeleteOnClose);
        }
        return *m_principal;
    }

    ContextoCliente &m_contexto;
    const RegistroJanelas &m_janelas;
    bool m_comTela;
    QPointer<frmSobre> m_splash;
    QPointer<frmMain> m_principal;
};

} // namespace

namespace modGlobal {

FimInicioCliente Main(ContextoCliente &contexto, const RegistroJanelas &janelas, bool comTela)
{
    JanelasInicio janelasInicio(contexto, janelas, comTela);
    return SequenciaInicioCliente(contexto, janelasInicio, mIntelJPEGLibrary::IJLDisponivel)
        .Executar();
}

} // namespace modGlobal
