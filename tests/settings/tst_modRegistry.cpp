/*
 * Checks the settings store at three levels: raw texts under a root and key, the transfer of old
 * user settings to the machine store at start-up, and named settings with defaults and
 * enciphering. Transfer tests first put values into the user or machine store, then call
 * MigrarConfiguracoes and read both stores back. Its result says whether the start may go on, and
 * caixa->pedidos shows whether the operator was told anything. The tests count on starting with
 * empty stores.
 */
#include "AmbienteTeste.h"

#include "CCifrel.h"
#include "Registry.h"
#include "modRegistry.h"

using namespace modRegistry;
using platform::Registry;
using platform::RegistryScope;

namespace {

const QString kChavePrograma = QString::fromLatin1(kChavePortaris);
const QString kVirtual = QString::fromLatin1(kChaveVirtualStore);

class ModRegistryTest : public AmbienteTeste
{
protected:
    // Writes to the user store directly, without GravarRegistro and its conversions, so the value
    // is there exactly as given. The ASSERT inside ends this helper, not the test that called it.
    static void gravarUsuario(const char *nome, const QString &valor)
    {
        ASSERT_TRUE(Registry(RegistryScope::User)
                        .setValue(kChavePrograma, QString::fromLatin1(nome), valor));
    }
};

TEST_F(ModRegistryTest, AnEmptyTextIsStoredAsOneBlank)
{
    // A null text is written as one blank. MigrarConfiguracoes relies on the difference between
    // that blank and a missing value, which reads as empty.
    ASSERT_TRUE(
        GravarRegistro(HKEY_LOCAL_MACHINE, kChavePrograma, QStringLiteral("Provedor"), QString()));
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("Provedor")), QStringLiteral(" "));
}

TEST_F(ModRegistryTest, MissingValuesAndUnknownRootsReadEmpty)
{
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("Idioma")), QString());
    EXPECT_EQ(LerRegistroHKCU(QStringLiteral("Software\\Outro"), QStringLiteral("x")), QString());
    // Reading from an unknown root looks the same as a missing value; writing to one reports
    // failure.
    EXPECT_EQ(LerRegistro(Raiz(0x80000000u), kChavePrograma, QStringLiteral("Idioma")), QString());
    EXPECT_FALSE(GravarRegistro(
        Raiz(0x80000003u), kChavePrograma, QStringLiteral("x"), QStringLiteral("1")));
}

TEST_F(ModRegistryTest, TextsAreKeptAsTheAnsiCodePageHoldsThemAndCutAtANul)
{
    // The euro sign and the accents exist in the ANSI code page and survive; the Greek letter does
    // not and is stored as a question mark.
    ASSERT_TRUE(GravarRegistro(
        HKEY_CURRENT_USER, kChavePrograma, QStringLiteral("a"), QStringLiteral("Ação € Ω")));
    EXPECT_EQ(LerRegistroHKCU(kChavePrograma, QStringLiteral("a")), QStringLiteral("Ação € ?"));
    // What follows the NUL is lost, so binary data cannot be kept in these values.
    ASSERT_TRUE(GravarRegistro(HKEY_CURRENT_USER, kChavePrograma, QStringLiteral("b"),
        QStringLiteral("antes") + QChar(u'\0') + QStringLiteral("depois")));
    EXPECT_EQ(LerRegistroHKCU(kChavePrograma, QStringLiteral("b")), QStringLiteral("antes"));
}

TEST_F(ModRegistryTest, LongValuesReadWhole)
{
    // An enciphered server name of 80 characters is 160 digits; longer ones
    // must not turn into "not set".
    const QString longo(4096, QLatin1Char('A'));
    ASSERT_TRUE(
        GravarRegistro(HKEY_LOCAL_MACHINE, kChavePrograma, QStringLiteral("DB Path"), longo));
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("DB Path")), longo);
}

TEST_F(ModRegistryTest, FreshMachineTransfersNothing)
{
    EXPECT_TRUE(MigrarConfiguracoes());
    EXPECT_TRUE(caixa->pedidos.isEmpty());
    // Looking for old settings must not create the machine key as a side effect.
    EXPECT_FALSE(Registry(RegistryScope::Machine).keyExists(kChavePrograma));
}

TEST_F(ModRegistryTest, ABlankLanguageOnTheMachineStopsTheTransfer)
{
    // The blank counts as a language that is set. The transfer looks at the raw text here, unlike
    // Ler, which treats blanks as missing.
    ASSERT_TRUE(GravarRegistro(
        HKEY_LOCAL_MACHINE, kChavePrograma, QStringLiteral("Idioma"), QStringLiteral(" ")));
    gravarUsuario("DB Path", QStringLiteral("ABCD"));
    EXPECT_TRUE(MigrarConfiguracoes());
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("DB Path")), QString());
    // A skipped transfer must also leave the user key alone, or its values would be lost without a
    // copy.
    EXPECT_EQ(LerRegistroHKCU(kChavePrograma, QStringLiteral("DB Path")), QStringLiteral("ABCD"));
}

TEST_F(ModRegistryTest, UserValuesMoveToTheMachineAndTheUserKeyGoes)
{
    // These values look like cipher text and must arrive digit for digit; the transfer copies them
    // without deciphering.
    gravarUsuario("DB Path", QStringLiteral("0123456789ABCDEF"));
    gravarUsuario("User", QStringLiteral("FEDCBA9876543210"));
    gravarUsuario("Pwd", QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    EXPECT_TRUE(MigrarConfiguracoes());
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("DB Path")),
        QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("User")),
        QStringLiteral("FEDCBA9876543210"));
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("Pwd")),
        QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    // The user had no language, so an empty text was written and became one blank. That blank
    // marks the transfer as done for later starts.
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("Idioma")), QStringLiteral(" "));
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("Provedor")), QStringLiteral(" "));
    EXPECT_FALSE(Registry(RegistryScope::User).keyExists(kChavePrograma));
    EXPECT_TRUE(caixa->pedidos.isEmpty());
    // The next start finds the language and only deletes the VirtualStore copy.
    gravarUsuario("DB Path", QStringLiteral("OUTRO"));
    // The second run must not replace the machine's server name with the new user value, which
    // would undo what was set since.
    EXPECT_TRUE(MigrarConfiguracoes());
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("DB Path")),
        QStringLiteral("0123456789ABCDEF"));
}

TEST_F(ModRegistryTest, WithoutAUserServerNothingMovesAndTheUserKeyStays)
{
    // The server name "DB Path" decides whether there is anything to transfer; a user name and a
    // language without it are not enough.
    gravarUsuario("User", QStringLiteral("X"));
    gravarUsuario("Idioma", QStringLiteral("3"));
    EXPECT_TRUE(MigrarConfiguracoes());
    EXPECT_EQ(LerRegistroHKLM(kChavePrograma, QStringLiteral("Idioma")), QString());
    EXPECT_EQ(LerRegistroHKCU(kChavePrograma, QStringLiteral("User")), QStringLiteral("X"));
}

TEST_F(ModRegistryTest, TheVirtualStoreCopyIsDeletedAtEveryStart)
{
    // The value lies in a subkey, so the deletion has to take the whole tree, not just the values
    // of the top key.
    ASSERT_TRUE(Registry(RegistryScope::User)
                    .setValue(kVirtual + QStringLiteral("\\Sub"), QStringLiteral("x"),
                        QStringLiteral("1")));
    // With a language on the machine the transfer step is skipped, which shows that the deletion
    // does not depend on it.
    ASSERT_TRUE(GravarRegistro(
        HKEY_LOCAL_MACHINE, kChavePrograma, QStringLiteral("Idioma"), QStringLiteral("1")));
    EXPECT_TRUE(MigrarConfiguracoes());
    EXPECT_FALSE(Registry(RegistryScope::User).keyExists(kVirtual));
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

// The first start without the right to write the machine store: the user
// key stays, the operator is told, and start-up must end.
TEST_F(ModRegistryTest, AMachineStoreThatCannotBeWrittenEndsTheStart)
{
    gravarUsuario("DB Path", QStringLiteral("ABCD"));
    // A plain file is put where a folder would be needed. No folder can be created below it, even
    // with administrator rights, so the write fails wherever the test runs.
    QFile bloqueio(pasta() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    qputenv("PORTARIS_HOME", QFile::encodeName(pasta() + QStringLiteral("/arquivo/home")));
    // False tells the caller to end the start-up.
    EXPECT_FALSE(MigrarConfiguracoes());
    ASSERT_EQ(caixa->pedidos.size(), 1);
    const PedidoMensagem &pedido = caixa->pedidos.first();
    // Just the fixed beginning is compared, since the error number and its description depend on
    // the system.
    EXPECT_TRUE(pedido.texto.startsWith(
        QStringLiteral("Ocorreu um erro ao copiar o registro, o primeiro acesso deve "
                       "ser realizado por um administrador. \rNº: ")))
        << pedido.texto.toStdString();
    EXPECT_TRUE(pedido.texto.contains(QStringLiteral(" - ")));
    // The mask 0x70 picks the icon bits out of the button flags.
    EXPECT_EQ(pedido.botoes & 0x70, modGlobal::vbCritical);
    EXPECT_EQ(pedido.titulo, modGlobal::TituloAplicacao());
    EXPECT_EQ(LerRegistroHKCU(kChavePrograma, QStringLiteral("DB Path")), QStringLiteral("ABCD"));
}

TEST_F(ModRegistryTest, SettingsFallBackToTheirDefaultsWhenMissingOrBlank)
{
    // Nothing is stored yet, so each value below is the setting's built-in default, handed out in
    // plain text even for settings that are stored enciphered.
    EXPECT_EQ(Ler(Configuracoes::Provedor), QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(Ler(Configuracoes::User), QStringLiteral("USR_PORTARIS"));
    EXPECT_EQ(Ler(Configuracoes::Pwd), QStringLiteral("mvx817"));
    EXPECT_EQ(Ler(Configuracoes::ChaveCifrel1), QStringLiteral("9E1A7C0F3B86D2E5"));
    EXPECT_EQ(Ler(Configuracoes::ChaveCifrel2), QStringLiteral("F07B19E3A6C58D21"));
    // Two blanks count as missing for Ler, which keeps the blank that an empty text turns into
    // from becoming a provider name.
    ASSERT_TRUE(GravarRegistro(
        HKEY_LOCAL_MACHINE, kChavePrograma, QStringLiteral("Provedor"), QStringLiteral("  ")));
    EXPECT_EQ(Ler(Configuracoes::Provedor), QStringLiteral("SQLOLEDB.1"));
    ASSERT_TRUE(Gravar(Configuracoes::Provedor, QStringLiteral("SQLNCLI11")));
    EXPECT_EQ(
        LerRegistroHKLM(kChavePrograma, QStringLiteral("Provedor")), QStringLiteral("SQLNCLI11"));
}

TEST_F(ModRegistryTest, EncipheredSettingsAreStoredWithTheInstallationKeys)
{
    ASSERT_TRUE(Gravar(Configuracoes::User, QStringLiteral("operador")));
    const QString guardado = LerRegistroHKLM(kChavePrograma, QStringLiteral("User"));
    // The expected value is computed with the default keys, since this machine has none of its own
    // yet.
    EXPECT_EQ(guardado,
        CCifrel(QStringLiteral("9E1A7C0F3B86D2E5"), QStringLiteral("F07B19E3A6C58D21"))
            .CriptText(QStringLiteral("operador")));
    EXPECT_EQ(Ler(Configuracoes::User), QStringLiteral("operador"));
    // A site with its own keys reads its values with them.
    ASSERT_TRUE(Gravar(Configuracoes::ChaveCifrel1, QStringLiteral("0123456789ABCDEF")));
    // The stored text is still the one made with the old key. After a key change the enciphered
    // settings have to be saved again, as the next step does.
    EXPECT_NE(Ler(Configuracoes::User), QStringLiteral("operador"));
    ASSERT_TRUE(Gravar(Configuracoes::User, QStringLiteral("operador")));
    // The same name under another key must give another stored text; otherwise the key setting
    // would not be reaching the cipher.
    EXPECT_NE(LerRegistroHKLM(kChavePrograma, QStringLiteral("User")), guardado);
    EXPECT_EQ(Ler(Configuracoes::User), QStringLiteral("operador"));
}

} // namespace
