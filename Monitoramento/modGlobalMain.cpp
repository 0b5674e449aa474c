#include "modGlobalMain.h"

#include "ContextoMonitor.h"
#include "LogonOperador.h"
#include "frmIdioma.h"
#include "frmLogon.h"
#include "frmMain.h"
#include "mIntelJPEGLibrary.h"
#include "modComponenteEmail.h"
#include "modProcesso.h"

#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcMain, "portaris.mon.inicio")

namespace {

// The windows of the start on the window system. The logon checks are the
// context's, which the main window keeps using.
class JanelasInicio : public IJanelasInicio
{
public:
    JanelasInicio(ContextoMonitor &contexto, bool comTela)
        : m_contexto(contexto)
        , m_comTela(comTela)
    { }

    qint32 RecebeIdioma() override
    {
        if (!m_comTela) {
            // Nobody could answer the window: the run is in Portuguese and
            // nothing is stored, so a start on a display still asks.
            qCWarning(lcMain) << "no display to ask for the language: Portuguese";
            return 0;
        }
        frmIdioma idioma;
        return idioma.RecebeIdioma();
    }

    bool MostrarLogon() override
    {
        if (!m_comTela) {
            // Nobody can type a logon here, and a window nobody sees would
            // hold the start for good: the program ends saying which setting
            // asks for it, with a status its service manager takes for a
            // failure it does not retry.
            qCCritical(lcMain).noquote()
                << "the security policy asks for the operator's logon at the monitor's start "
                   "(PoliticaSeguranca.PedirSenhaLoginMon = 1, \"Pedir senha ao iniciar "
                   "Monitoramento\" on the Segurança page of the administration program's "
                   "settings) and this start has no display to ask it on: the monitor ends. "
                   "Turn that setting off for a station without a display, or run the monitor "
                   "on a display";
            modProcesso::EncerrarProcesso(modProcesso::SaidaConfiguracao);
            return false;
        }
        frmLogon logon(m_contexto, [this] { return abrirPrincipal(); });
        logon.exec();
        return logon.AbriuPrincipal();
    }

    void MostrarPrincipal() override { abrirPrincipal(); }

private:
    frmMain *abrirPrincipal()
    {
        auto *principal = new frmMain(m_contexto);
        principal->setAttribute(Qt::WA_DeleteOnClose);
        // A window whose load ended the program (the port did not open) is
        // not shown: the program ends without entering its loop.
        if (principal->Encerrado())
            return principal;
        principal->show();
        principal->activateWindow();
        return principal;
    }

    ContextoMonitor &m_contexto;
    bool m_comTela;
};

} // namespace

namespace modGlobal {

FimInicio Main(ContextoMonitor &contexto, const QStringList &argumentos, bool comTela)
{
    JanelasInicio janelas(contexto, comTela);
    OpcoesInicio opcoes;
    opcoes.argumentos = argumentos;
    opcoes.bibliotecaEmail = modComponenteEmail::BibliotecaInstalada();
    opcoes.jpegDisponivel = mIntelJPEGLibrary::IJLDisponivel;
    return SequenciaInicio(contexto, janelas, std::move(opcoes)).Executar();
}

} // namespace modGlobal
