// The monitor readies its e-mail component from the machine's settings and
// takes the component's lines into its own debug file.
#include "../VariavelDeAmbiente.h"

#include "comum/RegistroDebug.h"
#include <IEmailControl.h>
#include <modComponenteEmail.h>
#include <modRegistry.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// What the monitor hands the component; the component itself is tested on
// its own against a real SMTP peer.
class ComponenteGravador : public Posteron::IEmailControl
{
public:
    // This and the overrides that return 0 or true without touching a member only satisfy the
    // interface; the test reads nothing from them.
    int Versao() const override { return 0; }
    int AddSMTPServer(const QString &, const QString &, qint32, const QString &, const QString &,
        Posteron::enmPosteronAUTHMethod) override
    {
        return 0;
    }
    using Posteron::IEmailControl::SendEmail;
    int SendEmail(const QString &, const QString &, const QString &, const QString &,
        const QString &, const QString &, const QString &) override
    {
        return 0;
    }
    void DefinirSeguranca(
        const QString &prmArquivoCA, const QString &prmNomeTLS, bool prmCredenciaisSemTLS) override
    {
        arquivoCA = prmArquivoCA;
        nomeTls = prmNomeTLS;
        semTls = prmCredenciaisSemTLS;
    }
    void Assinar(Posteron::IEmailControlEventos *prmObservador) override
    {
        // The pointer is kept without ownership, so whoever registers must call Cancelar before
        // the observer goes.
        observador = prmObservador;
    }
    void Cancelar(Posteron::IEmailControlEventos *prmObservador) override
    {
        // Only the observer now registered is removed; a Cancelar for another pointer leaves the
        // registration as it is.
        if (observador == prmObservador)
            observador = nullptr;
    }
    bool Inicializar() override { return true; }
    bool Finalizar() override { return true; }

    QString arquivoCA, nomeTls;
    // Starts as true, the opposite of what the unset case expects, so that case passes only if
    // Preparar really hands over false.
    bool semTls = true;
    Posteron::IEmailControlEventos *observador = nullptr;
};

TEST(ComponenteEmail, TheSecuritySettingsReachTheComponentAndItsLinesTheDebugFile)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Points the settings and the debug file at the temporary folder, so it must be in place
    // before the first Gravar.
    const teste::VariavelDeAmbiente home("PORTARIS_HOME", QFile::encodeName(pasta.path()));
    const struct
    {
        const char *semTls;
        bool esperado;
    } casosTls[] = { { nullptr, false }, { "1", true }, { "0", false }, { "sim", false } };
    // The rounds share one store and nothing removes a setting, so the unset case has to come
    // first. After it, "1" gives true, while "0" and "sim" give false: a word meaning yes is not
    // enough.
    for (const auto &caso : casosTls) {
        if (caso.semTls) {
            ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::CredenciaisSemTlsSmtp,
                QString::fromLatin1(caso.semTls)));
        }
        ASSERT_TRUE(modRegistry::Gravar(
            modRegistry::Configuracoes::ArquivoCASmtp, QStringLiteral("/etc/portaris/ca.pem")));
        ASSERT_TRUE(
            modRegistry::Gravar(modRegistry::Configuracoes::NomeTlsSmtp, QStringLiteral("smtp.x")));
        // A new component in each round keeps the values of the round before from satisfying the
        // checks.
        ComponenteGravador componente;
        modComponenteEmail::Preparar(componente);
        EXPECT_EQ(componente.semTls, caso.esperado) << (caso.semTls ? caso.semTls : "(unset)");
        EXPECT_EQ(componente.arquivoCA, QStringLiteral("/etc/portaris/ca.pem"));
        EXPECT_EQ(componente.nomeTls, QStringLiteral("smtp.x"));
        ASSERT_TRUE(componente.observador);
        // Plays the component's part by reporting a line to the observer that Preparar registered.
        // This has to happen before Soltar, which must leave no observer behind.
        componente.observador->Depuracao(QStringLiteral("E-mail to a@x: sent through 10.0.0.1:25"));
        modComponenteEmail::Soltar(componente);
        EXPECT_FALSE(componente.observador);
    }
    // Read after the loop, when every round has sent its line. The text sought begins with the end
    // of the prefix that the debug file puts before a line.
    QFile debug(RegistroDebug::CaminhoArquivo());
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    EXPECT_TRUE(debug.readAll().contains("] -> E-mail to a@x: sent through 10.0.0.1:25"));
}

} // namespace
