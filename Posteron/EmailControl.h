#pragma once

#include "IEmailControl.h"

// The component's one class. It holds nothing of its own: every object
// works on the queue and the timers of its thread.
class EmailControl : public Posteron::IEmailControl
{
public:
    // The most mails the queue holds: a mail that finds more waiting pushes
    // the oldest out.
    static constexpr int kMaxQueued = 500;

    int Versao() const override;
    int AddSMTPServer(const QString &prmServerName, const QString &prmServerAddress,
        qint32 prmServerPort, const QString &prmUser, const QString &prmPass,
        Posteron::enmPosteronAUTHMethod prmAuthMethod) override;
    using Posteron::IEmailControl::SendEmail;
    int SendEmail(const QString &prmEmailFrom, const QString &prmEmailTo, const QString &prmBCC,
        const QString &prmCCC, const QString &prmSubject, const QString &prmBody,
        const QString &prmServer) override;
    void DefinirSeguranca(
        const QString &prmArquivoCA, const QString &prmNomeTLS, bool prmCredenciaisSemTLS) override;
    void Assinar(Posteron::IEmailControlEventos *prmObservador) override;
    void Cancelar(Posteron::IEmailControlEventos *prmObservador) override;
    bool Inicializar() override;
    bool Finalizar() override;
};
