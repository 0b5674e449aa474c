#include "modGlobalMain.h"

#include "LogonOperador.h"
#include "frmIdioma.h"
#include "frmLogon.h"
#include "frmMain.h"
#include "mIntelJPEGLibrary.h"
#include "modComponenteEmail.h"
#include "modDataBase.h"

#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcMain, "portaris.mon.inicio")

namespace {

// The windows of the start on the window system. The logon checks live as
// long as the program, as the main window keeps using them.
class JanelasInicio : public IJanelasInicio
{
public:
    explicit JanelasInicio(bool comTela)
        : m_comTela(comTela)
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
        frmLogon logon(logonOperador(), [this] { return abrirPrincipal(); });
        logon.exec();
        return logon.AbriuPrincipal();
    }

    void MostrarPrincipal() override { abrirPrincipal(); }

private:
    static LogonOperador &logonOperador()
    {
        static LogonOperador logon(
            modGlobal::Politica(), &modDataBase::Conexao, modGlobal::Cifrel());
        return logon;
    }

    frmMain *abrirPrincipal()
    {
        auto *principal = new frmMain(logonOperador());
        principal->setAttribute(Qt::WA_DeleteOnClose);
        principal->show();
        principal->activateWindow();
        return principal;
    }

    bool m_comTela;
};

} // namespace

namespace modGlobal {

FimInicio Main(const QStringList &argumentos, bool comTela)
{
    static JanelasInicio janelas(comTela);
    OpcoesInicio opcoes;
    opcoes.argumentos = argumentos;
    opcoes.bibliotecaEmail = modComponenteEmail::BibliotecaInstalada();
    opcoes.jpegDisponivel = mIntelJPEGLibrary::IJLDisponivel;
    return SequenciaInicio(janelas, std::move(opcoes)).Executar();
}

} // namespace modGlobal
