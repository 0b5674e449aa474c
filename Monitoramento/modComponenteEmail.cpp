/*
 * Tests at start-up whether the e-mail component can be created, registers the installed library
 * when it cannot, and readies a component for sending. Verificar creates a short-lived object
 * before and again after the registration, so its verdict rests on a real creation and not on what
 * the registration reported. Preparar and Soltar are a pair around one shared event sink: the
 * first subscribes it, the second withdraws it.
 */
#include "modComponenteEmail.h"

#include "IEmailControl.h"
#include "comum/RegistroDebug.h"
#include "comum/modGlobalTabelas.h"
#include "modRegistry.h"

#include <Components.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEmail, "portaris.mon.email")

namespace modComponenteEmail {

namespace {

// True when an object can be created and answers a version of 0 or more.
bool utilizavel(platform::Components &componentes)
{
    platform::CreatedObject falha;
    const auto objeto = componentes.create<Posteron::IEmailControl>(
        QString::fromLatin1(Posteron::kProgId), &falha);
    if (!objeto) {
        qCInfo(lcEmail).noquote() << "e-mail component not creatable:" << falha.message;
        return false;
    }
    const int versao = objeto->Versao();
    if (versao < 0) {
        qCInfo(lcEmail).noquote() << "e-mail component answers version" << versao;
        return false;
    }
    return true;
}

// The component's lines, in the monitor's debug file like its own.
class RastroEmail : public Posteron::IEmailControlEventos
{
public:
    void Depuracao(const QString &prmLinha) override { RegistroDebug::Gravar(prmLinha); }
};

// Made at the first use and kept for the rest of the run, so Soltar hands Cancelar the same
// pointer that Preparar gave Assinar.
RastroEmail &rastro()
{
    static RastroEmail r;
    return r;
}

} // namespace

void Preparar(Posteron::IEmailControl &componente)
{
    using namespace modRegistry::Configuracoes;
    // For the last argument only "1", blanks around it aside, gives true; an empty or any other
    // value gives false.
    componente.DefinirSeguranca(modRegistry::Ler(ArquivoCASmtp).trimmed(),
        modRegistry::Ler(NomeTlsSmtp).trimmed(),
        modRegistry::Ler(CredenciaisSemTlsSmtp).trimmed() == QLatin1String("1"));
    componente.Assinar(&rastro());
}

void Soltar(Posteron::IEmailControl &componente)
{
    componente.Cancelar(&rastro());
}

QString BibliotecaInstalada()
{
#ifdef PORTARIS_MON_BIBLIOTECA_EMAIL
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral(PORTARIS_MON_BIBLIOTECA_EMAIL));
#else
    return {};
#endif
}

Verificacao Verificar(platform::Components &componentes, const QString &bibliotecaInstalada)
{
    if (utilizavel(componentes))
        return Verificacao::Presente;
    if (bibliotecaInstalada.isEmpty())
        return Verificacao::NaoCarregado;
    if (!QFileInfo::exists(bibliotecaInstalada)) {
        qCWarning(lcEmail).noquote()
            << "the e-mail component is missing from the installation:" << bibliotecaInstalada;
        return Verificacao::Ausente;
    }
    const platform::Outcome feito = componentes.registerServer(bibliotecaInstalada);
    // A refused registration is only logged: the second creation attempt decides between
    // Registrado and Ausente.
    if (!feito)
        qCWarning(lcEmail).noquote()
            << "cannot register" << bibliotecaInstalada << ":" << feito.message;
    return utilizavel(componentes) ? Verificacao::Registrado : Verificacao::Ausente;
}

} // namespace modComponenteEmail
