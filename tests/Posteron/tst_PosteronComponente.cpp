/*
 * Registers the component library named by BIBLIOTECA_POSTERON and uses it through IEmailControl
 * as a client program would. Each test gets a fresh Components over two registry files in a
 * temporary folder, so a registration made by one test is not there for the next. The first test
 * checks lookup by name, the second takes one mail from the queue to a local SMTP server.
 */
#include "../CaminhoConstruido.h"
#include "ServidorSmtp.h"

#include <Components.h>
#include <IEmailControl.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace platform;

class PosteronComponenteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        componentes.emplace(
            Registry(pasta.filePath(QStringLiteral("maquina.json")), RegistryScope::Machine),
            Registry(pasta.filePath(QStringLiteral("usuario.json")), RegistryScope::User),
            RegistryScope::Machine);
    }

    QTemporaryDir pasta;
    // Built in SetUp once the folder is known to be valid. Declared after pasta, so it is
    // destroyed before the folder is removed.
    std::optional<Components> componentes;
};

TEST_F(PosteronComponenteTest, TheLibraryRegistersItsClassUnderTheProgIdAndTheClassId)
{
    EXPECT_FALSE(
        componentes->create<Posteron::IEmailControl>(QString::fromLatin1(Posteron::kProgId)))
        << "nothing is registered yet";
    ASSERT_TRUE(
        componentes->registerServer(portaris::teste::CaminhoConstruido(BIBLIOTECA_POSTERON)));
    for (const char *nome : { Posteron::kProgId, Posteron::kClassId }) {
        CreatedObject falha;
        const auto controle
            = componentes->create<Posteron::IEmailControl>(QString::fromLatin1(nome), &falha);
        ASSERT_TRUE(controle) << nome << ": " << falha.message.toStdString();
        EXPECT_EQ(controle->Versao(), 0);
    }
    const auto classe = componentes->find(QString::fromLatin1(Posteron::kProgId));
    ASSERT_TRUE(classe);
    EXPECT_EQ(classe->classId, QString::fromLatin1(Posteron::kClassId));
}

// The monitor's use: created by class id, started, given its server, then
// stopped. A queued mail reaches the server with the component's own
// periods.
TEST_F(PosteronComponenteTest, ACreatedComponentSendsAQueuedMailToItsServer)
{
    ASSERT_TRUE(
        componentes->registerServer(portaris::teste::CaminhoConstruido(BIBLIOTECA_POSTERON)));
    auto controle
        = componentes->create<Posteron::IEmailControl>(QString::fromLatin1(Posteron::kClassId));
    ASSERT_TRUE(controle);
    // Until Inicializar has run, a mail is refused with its own error code.
    EXPECT_EQ(controle->SendEmail({}, QStringLiteral("a@x"), {}, {}, {}, {}),
        Posteron::kErroNaoInicializado);
    ASSERT_TRUE(controle->Inicializar());
    ServidorSmtp smtp;
    ASSERT_EQ(controle->AddSMTPServer(QStringLiteral("principal"), QStringLiteral("127.0.0.1"),
                  smtp.porta(), {}, {}, Posteron::enmPosteronAUTHMethod_UNKNOWN),
        Posteron::kSemErro);
    ASSERT_EQ(controle->SendEmail(QStringLiteral("monitor@x"), QStringLiteral("op@x"), {}, {},
                  QStringLiteral("Porta aberta"), QStringLiteral("Porta 3")),
        Posteron::kSemErro);
    // qWaitFor keeps this thread's events running while it waits, for at most 120000 ms, two
    // minutes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return smtp.mensagens.size() == 1; }, 120000));
    const QByteArray &mensagem = smtp.mensagens.first();
    EXPECT_TRUE(mensagem.contains("\r\nSubject: Porta aberta\r\n")) << mensagem.constData();
    EXPECT_TRUE(mensagem.endsWith("\r\n\r\nPorta 3"))
        << "an empty line between the headers and the body: " << mensagem.constData();
    EXPECT_TRUE(controle->Finalizar());
    // Declared before smtp, controle would outlive it at the end of the scope; the reset lets the
    // component go while the server still exists.
    controle.reset();
}

} // namespace
