#include "EmailControl.h"

#include "CPosteron.h"
#include "modPosteron.h"
#include "modPosteronTimer.h"

namespace {
// The component's version is 1.0.0; clients read its minor part.
constexpr int kVersaoMenor = 0;
} // namespace

int EmailControl::Versao() const
{
    return kVersaoMenor;
}

int EmailControl::AddSMTPServer(const QString &prmServerName, const QString &prmServerAddress,
    qint32 prmServerPort, const QString &prmUser, const QString &prmPass,
    Posteron::enmPosteronAUTHMethod prmAuthMethod)
{
    auto &fila = modPosteron::State().SharedQueue;
    if (!fila)
        return Posteron::kErroNaoInicializado;
    return fila->AddSMTPServer(
        prmServerName, prmServerAddress, prmServerPort, prmUser, prmPass, prmAuthMethod);
}

int EmailControl::SendEmail(const QString &prmEmailFrom, const QString &prmEmailTo,
    const QString &prmBCC, const QString &prmCCC, const QString &prmSubject, const QString &prmBody,
    const QString &prmServer)
{
    auto &fila = modPosteron::State().SharedQueue;
    if (!fila)
        return Posteron::kErroNaoInicializado;
    if (fila->Emails().size() > kMaxQueued)
        fila->TakeOldestEmail();
    fila->AddEmail(prmEmailFrom, prmEmailTo, prmBCC, prmCCC, prmSubject, prmBody, prmServer);
    return Posteron::kSemErro;
}

void EmailControl::DefinirSeguranca(
    const QString &prmArquivoCA, const QString &prmNomeTLS, bool prmCredenciaisSemTLS)
{
    modPosteron::Security &seguranca = modPosteron::State().security;
    seguranca.caFile = prmArquivoCA;
    seguranca.tlsName = prmNomeTLS;
    seguranca.credentialsWithoutTls = prmCredenciaisSemTLS;
}

void EmailControl::Assinar(Posteron::IEmailControlEventos *prmObservador)
{
    modPosteron::State().observers.subscribe(prmObservador);
}

void EmailControl::Cancelar(Posteron::IEmailControlEventos *prmObservador)
{
    modPosteron::State().observers.unsubscribe(prmObservador);
}

bool EmailControl::Inicializar()
{
    // A repeated start begins afresh: the mail in progress and the old
    // queue end, and only one queue timer runs.
    modPosteronTimer::StopSending();
    modPosteron::State().SharedQueue = std::make_shared<CPosteron>();
    return modPosteronTimer::StartQueueTimer();
}

bool EmailControl::Finalizar()
{
    // Mails still queued would never be sent: the queue, its servers and
    // their connections go now.
    modPosteronTimer::StopSending();
    modPosteron::State().SharedQueue.reset();
    return true;
}
