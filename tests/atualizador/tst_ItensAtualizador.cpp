// The updater's items on a sandbox folder tree: the programs, the cipher
// library and the settings' encipherment, the terminal libraries, the
// component libraries and their registration, with the payload the updater
// carries (built from the project's own targets).
#include "../CaminhoConstruido.h"
#include "AmbienteAtualizador.h"
#include "ArquivosCarregados.h"
#include "CAtualizaBibliotecaVersao.h"
#include "CAtualizaCifrel.h"
#include "CAtualizaEXE.h"
#include "CAtualizaRegistravel.h"
#include "CAtualizaVenus.h"
#include "CAtualizaWebCam.h"
#include "CAtualizaZarvo.h"
#include "CConexaoPortaris.h"
#include "CDadosResource.h"
#include "CRegistroComponente.h"
#include "Carimbo.h"
#include "Components.h"
#include "ProgramFolder.h"
#include "modRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

using teste::gravarCarimbado;

// Sandbox fixture for the item tests. The base class gives the folders through pasta(). The
// helpers here build paths in the library and program folders, put stamped files there and read
// versions back. A typical test installs a file, runs Atualizar() on a new item, then compares the
// returned code, the item's CDadosArquivo record and the bytes on disk.
class Itens : public teste::AmbienteAtualizador
{
protected:
    // The helper program's path is set through a static call and so outlives the item that uses
    // it. It is cleared before the base teardown, or a later test would still point at this test's
    // helper.
    void TearDown() override
    {
        CRegistroComponente::DefinirPrograma({});
        AmbienteAtualizador::TearDown();
    }
    QString sistema(const QString &nome) const { return QDir(pasta("sistema")).filePath(nome); }
    // Creates the program's folder but not the program itself, so a "missing" case has an existing
    // folder with no file in it.
    QString programa(const char *pastaPrograma, const char *nome) const
    {
        QDir(pasta("programas")).mkpath(QString::fromLatin1(pastaPrograma));
        return pasta("programas") + QLatin1Char('/') + QString::fromLatin1(pastaPrograma)
            + QLatin1Char('/') + QString::fromLatin1(nome);
    }
    // The bytes of a carried file, found through the same CDadosResource class that the tests use
    // to write payloads. A resource that cannot be opened gives an empty array, not a test
    // failure.
    static QByteArray carga(const char *recurso)
    {
        QFile f(CDadosResource::CaminhoRecurso(QString::fromLatin1(recurso)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Takes the version from the stamp in the file on disk. A check with it therefore covers what
    // was really written, not only what an item put in its record.
    static QString versaoDe(const QString &caminho)
    {
        CDadosArquivo d;
        d.LerInfoArquivo(caminho);
        return d.Versao;
    }
    // Installs a stamped file (or none when versao is null) and returns its bytes.
    QByteArray instalar(const QString &caminho, const char *versao)
    {
        // The file of an earlier case goes first. With a null version the path then stays empty,
        // and the empty array returned is what the caller compares with its later reading of the
        // missing file.
        QFile::remove(caminho);
        if (!versao)
            return {};
        EXPECT_TRUE(gravarCarimbado(caminho, QString::fromLatin1(versao)));
        return lerArquivo(caminho);
    }
};

// Runs each program item against several installed versions. Only a version in the program's own
// list of known ones is replaced; an unlisted, newer or missing one leaves the disk as it was.
TEST_F(Itens, ProgramsAreReplacedOnlyFromAKnownOlderVersion)
{
    struct Caso
    {
        const ProgramaCarregado *programa;
        const char *instalada; // null: no program installed
        int codigo;
        // Whether the carried program must be on disk afterwards. When false, the file must still
        // hold the bytes it had before the run.
        bool escrito;
    };
    const auto *c = &CAtualizaEXE::Cliente;
    const auto *m = &CAtualizaEXE::Monitor;
    for (const Caso &caso : { Caso { c, "6.3.0.7", 24, false }, Caso { c, "1.36.0.21", 28, false },
             Caso { c, "6.3.0.8", 28, false }, Caso { c, "6.3.0.0", 26, true },
             Caso { c, "1.9.0.0", 26, true }, Caso { c, nullptr, 27, false },
             Caso { m, "6.3.0.7", 30, false }, Caso { m, "1.36.0.21", 32, true },
             Caso { m, "6.3.0.8", 34, false }, Caso { m, "5.1.0.7", 32, true },
             Caso { m, nullptr, 33, false } }) {
        const bool cliente = caso.programa == c;
        const QString caminho
            = cliente ? programa("Portaris", "Portaris") : programa("PortarisMon", "PortarisMon");
        // The bytes are kept before the item runs, because the unwritten cases are judged by
        // comparing the whole file and not just its version.
        const QByteArray antes = instalar(caminho, caso.instalada);
        CAtualizaEXE item(*caso.programa);
        const std::string nome = std::string(caso.programa->nome) + " "
            + (caso.instalada ? caso.instalada : "missing");
        EXPECT_EQ(item.Atualizar(), caso.codigo) << nome;
        const CDadosArquivo &d = item.GetDadosArquivoAtualizado();
        EXPECT_EQ(d.CaminhoInstalado, caminho) << nome;
        EXPECT_EQ(d.Nome, QFileInfo(caminho).fileName()) << nome;
        // No database type is set on these items, and the payload expected is then the SQL build.
        // The test of the operator's path covers the other build.
        const QByteArray payload
            = carga(cliente ? "PORTARIS_CLIENTE_SQL.EXE" : "PORTARIS_MONITORAMENTO_SQL.EXE");
        if (caso.escrito) {
            EXPECT_EQ(lerArquivo(caminho), payload) << nome;
            EXPECT_EQ(d.AtualizadoPara, QStringLiteral("6.3.0.7")) << nome;
            EXPECT_EQ(d.TamanhoAtual, double(payload.size())) << nome;
            EXPECT_EQ(d.Versao, QString::fromLatin1(caso.instalada)) << nome;
            EXPECT_EQ(versaoDe(caminho), QStringLiteral("6.3.0.7")) << "the carried build";
        } else {
            EXPECT_EQ(lerArquivo(caminho), antes) << nome;
        }
        // The result equal to the program's base code still fills the record: AtualizadoPara names
        // the carried version although nothing was written, and both sizes agree.
        if (caso.codigo == caso.programa->base) {
            EXPECT_EQ(d.AtualizadoPara, QStringLiteral("6.3.0.7"));
            EXPECT_EQ(d.TamanhoAtual, d.Tamanho());
        }
    }
    // The lengths of the known-version lists are fixed here, so adding or dropping an entry must
    // be matched by a change to these numbers.
    EXPECT_EQ(CAtualizaEXE(CAtualizaEXE::Cliente).VersoesConhecidas().size(), 185);
    EXPECT_EQ(CAtualizaEXE(CAtualizaEXE::Monitor).VersoesConhecidas().size(), 186);
    EXPECT_FALSE(CAtualizaEXE(CAtualizaEXE::Cliente)
                     .VersoesConhecidas()
                     .contains(QStringLiteral("1.36.0.21")));
}

// Covers the two other sources of the program's path: the InstallLocation value under the
// uninstall key, and a file set with SetCaminhoArquivo, which is used even while the key is still
// there.
TEST_F(Itens, ProgramPathComesFromTheUninstallKeyOrTheOperator)
{
    const QString chave = QString::fromLatin1(CAtualizaEXE::Cliente.chaveDesinstalacao);
    const QString local = pasta("instalado");
    QDir().mkpath(local);
    ASSERT_TRUE(gravarCarimbado(local + QStringLiteral("/Portaris"), QStringLiteral("6.3.0.0")));
    // The key's folder is taken as written: with its final separator it
    // names the program, without it no file.
    ASSERT_TRUE(modRegistry::GravarRegistro(modRegistry::HKEY_LOCAL_MACHINE, chave,
        QStringLiteral("InstallLocation"), local + QLatin1Char('/')));
    CAtualizaEXE achado(CAtualizaEXE::Cliente);
    EXPECT_EQ(achado.Atualizar(), 26);
    EXPECT_EQ(
        achado.GetDadosArquivoAtualizado().CaminhoInstalado, local + QStringLiteral("/Portaris"));
    // The same folder without its separator: "instalado" and "Portaris" are joined as
    // "instaladoPortaris", which does not exist. The item answers 27 as for a missing program,
    // although the real one lies inside the folder.
    ASSERT_TRUE(modRegistry::GravarRegistro(
        modRegistry::HKEY_LOCAL_MACHINE, chave, QStringLiteral("InstallLocation"), local));
    CAtualizaEXE semBarra(CAtualizaEXE::Cliente);
    EXPECT_EQ(semBarra.Atualizar(), 27);
    EXPECT_EQ(
        semBarra.GetDadosArquivoAtualizado().CaminhoInstalado, local + QStringLiteral("Portaris"));

    // A file the operator chose: its name counts without letter case, and
    // another name is refused with its path in the record.
    struct Caso
    {
        const char *arquivo;
        int codigo;
    };
    // The key still holds the folder without a separator at this point, so the 26 for PORTARIS can
    // only come from the chosen path. Portaris.bak carries the same version, which leaves its name
    // as the only reason for 29.
    for (const Caso &caso : { Caso { "PORTARIS", 26 }, Caso { "Portaris.bak", 29 } }) {
        const QString caminho = local + QLatin1Char('/') + QString::fromLatin1(caso.arquivo);
        ASSERT_TRUE(gravarCarimbado(caminho, QStringLiteral("6.3.0.0")));
        CAtualizaEXE escolhido(CAtualizaEXE::Cliente);
        // Type 0 selects the Access build as payload, which the comparison after the loop
        // confirms.
        escolhido.SetTipoBancoDados(0);
        escolhido.SetCaminhoArquivo(caminho);
        EXPECT_EQ(escolhido.Atualizar(), caso.codigo) << caso.arquivo;
        EXPECT_EQ(escolhido.GetDadosArquivoAtualizado().CaminhoInstalado, caminho);
    }
    EXPECT_EQ(
        lerArquivo(local + QStringLiteral("/PORTARIS")), carga("PORTARIS_CLIENTE_ACCESS.EXE"));
}

// Needs a real process running from the installed path, so a stamped file alone would not do. The
// item must notice the running program, answer 31 and leave its bytes alone.
TEST_F(Itens, ARunningProgramIsLeftAsItIs)
{
    const QString caminho = programa("PortarisMon", "PortarisMon");
    // A copy of cat serves as the program because, started without arguments, it waits on its
    // standard input and so keeps running for as long as the test needs. The version stamp is
    // appended to the end of the executable, which does not stop it from starting.
    const QString cat = QStandardPaths::findExecutable(QStringLiteral("cat"));
    ASSERT_FALSE(cat.isEmpty());
    ASSERT_TRUE(QFile::copy(cat, caminho));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(teste::carimboVersao(QStringLiteral("6.3.0.0")));
    }
    const QByteArray antes = lerArquivo(caminho);
    QProcess processo;
    processo.start(caminho, {});
    ASSERT_TRUE(processo.waitForStarted());
    CAtualizaEXE item(CAtualizaEXE::Monitor);
    EXPECT_EQ(item.Atualizar(), 31);
    EXPECT_EQ(lerArquivo(caminho), antes);
    // AtualizadoPara stays empty because nothing was installed, while TamanhoAtual already holds
    // the size of the carried build. The size alone therefore does not tell that an update took
    // place.
    EXPECT_TRUE(item.GetDadosArquivoAtualizado().AtualizadoPara.isEmpty());
    EXPECT_EQ(item.GetDadosArquivoAtualizado().TamanhoAtual,
        double(carga("PORTARIS_MONITORAMENTO_SQL.EXE").size()));
    // The reason is read through ErroAtualizacao(), not through the item, and is checked here
    // before another item runs.
    EXPECT_EQ(ErroAtualizacao().RetornarErro5(), CDadosResource::ErroArquivoEmUso);
    // Closing the channel gives cat its end of input, so it exits by itself. The wait has no time
    // limit and depends on this close coming first.
    processo.closeWriteChannel();
    ASSERT_TRUE(processo.waitForFinished(-1));
}

// Unlike the programs, a missing cipher library is installed, with the same code 46 as an update.
TEST_F(Itens, CipherLibraryIsInstalledOverItsOlderVersionsOnly)
{
    struct Caso
    {
        const char *instalada;
        const char *arquivo;
        int codigo;
        bool escrito;
    };
    for (const Caso &caso : { Caso { "2.0.0.0", "libCifrel.so", 44, false },
             Caso { "1.0.0.1", "libCifrel.so", 46, true },
             Caso { "1.0.0.0", "libCifrel.so", 46, true },
             Caso { nullptr, "libCifrel.so", 46, true },
             Caso { "1.5.0.0", "libCifrel.so", 48, false },
             Caso { "1.0.0.1", "libOutra.so", 49, false } }) {
        const QString caminho = sistema(QString::fromLatin1(caso.arquivo));
        const QByteArray antes = instalar(caminho, caso.instalada);
        CAtualizaCifrel item;
        // The path is set only for the foreign name. The other cases leave it unset, which also
        // checks that the item looks for libCifrel.so in the library folder by itself.
        if (QLatin1String(caso.arquivo) != QLatin1String("libCifrel.so"))
            item.SetCaminhoArquivo(caminho);
        const std::string nome = caso.instalada ? caso.instalada : "missing";
        EXPECT_EQ(item.Atualizar(), caso.codigo) << nome;
        EXPECT_EQ(item.GetDadosArquivoAtualizado().CaminhoInstalado, caminho);
        if (caso.escrito) {
            EXPECT_EQ(lerArquivo(caminho), carga("Cifrel.DLL")) << nome;
            EXPECT_EQ(versaoDe(caminho), QStringLiteral("2.0.0.0"));
            EXPECT_EQ(item.GetDadosArquivoAtualizado().AtualizadoPara, QStringLiteral("2.0.0.0"));
        } else {
            EXPECT_EQ(lerArquivo(caminho), antes) << nome;
        }
        QFile::remove(caminho);
    }
}

// Pins the exact cipher text, since values already stored by other programs must stay readable.
// Each pair is checked in both directions; a change that only kept the round trip intact would
// still fail here.
TEST_F(Itens, CipherTextIsTheOtherProgramsStoredForm)
{
    const CAtualizaCifrel cifrel;
    struct Caso
    {
        QString texto;
        const char *cifrado;
    };
    for (const Caso &caso : { Caso { QStringLiteral("abc"), "248C484F42148031" },
             Caso { QStringLiteral("Portaris"), "136120B53D0A5349" },
             Caso { QStringLiteral("sa"), "3AA490F718815CE0" },
             Caso { QStringLiteral("SERVIDOR\\SQL"), "7074057C3ADE3A3B29D28519E5F1722A" } }) {
        EXPECT_EQ(cifrel.CriptText(caso.texto), QString::fromLatin1(caso.cifrado));
        EXPECT_EQ(cifrel.DecriptText(QString::fromLatin1(caso.cifrado)), caso.texto);
    }
    // The stored form is hexadecimal in blocks of 8 bytes, 16 digits each. Eight characters fill
    // one block and give 16 digits, with no extra block added; the ninth opens a second block and
    // gives 32.
    EXPECT_EQ(cifrel.CriptText(QStringLiteral("12345678")).size(), 16);
    EXPECT_EQ(cifrel.CriptText(QStringLiteral("123456789")).size(), 32);
    // Text of blanks alone becomes an empty string, so it does not survive a round trip.
    EXPECT_EQ(cifrel.CriptText(QStringLiteral("   ")), QString());
    EXPECT_EQ(cifrel.DecriptText(QString()), QString());
    // A tilde does not come back as itself: it is read back as a line break. Text that holds a
    // tilde is therefore changed by the round trip.
    EXPECT_EQ(cifrel.DecriptText(cifrel.CriptText(QStringLiteral("a~b"))), QStringLiteral("a\nb"));
}

// Writes plain settings, enciphers them, and checks the raw registry text as well as what the
// readers return. A second run must then change nothing.
TEST_F(Itens, SettingsAreEncipheredOnceAndReadByThePrograms)
{
    const CAtualizaCifrel cifrel;
    const QString chave = QString::fromLatin1(modRegistry::kChavePortaris);
    const QString minusculas = cifrel.CriptText(QStringLiteral("sa")).toLower();
    // A plain password of the stored form's shape is a password, not cipher
    // text; cipher text in lower case is plain text too.
    for (const auto &[nome, valor] :
        { std::pair { "DB Path", QStringLiteral("/dados/Portaris.db") },
            std::pair { "User", minusculas },
            std::pair { "Pwd", QStringLiteral("0123456789ABCDEF") } })
        ASSERT_TRUE(modRegistry::GravarRegistro(
            modRegistry::HKEY_LOCAL_MACHINE, chave, QString::fromLatin1(nome), valor));

    CAtualizaCifrel().CriptografarCredenciais();
    // Reads the registry text as it is stored, without deciphering, unlike modRegistry::Ler used
    // below.
    const auto guardado = [&](const char *nome) {
        return modRegistry::LerRegistroHKLM(chave, QString::fromLatin1(nome));
    };
    const QString dbPath = guardado("DB Path"), user = guardado("User"), pwd = guardado("Pwd");
    for (const QString &v : { dbPath, user, pwd })
        EXPECT_TRUE(CCifrel::TemFormaCifrada(v)) << v.toStdString();
    EXPECT_EQ(
        modRegistry::Ler(modRegistry::Configuracoes::DBPath), QStringLiteral("/dados/Portaris.db"));
    EXPECT_EQ(modRegistry::Ler(modRegistry::Configuracoes::User), minusculas);
    EXPECT_EQ(
        modRegistry::Ler(modRegistry::Configuracoes::Pwd), QStringLiteral("0123456789ABCDEF"));
    // The item's own getters must agree with modRegistry::Ler; both have to give back the text
    // from before the encipherment.
    EXPECT_EQ(cifrel.GetDBDir(), QStringLiteral("/dados/Portaris.db"));
    EXPECT_EQ(cifrel.GetDBUser(), minusculas);
    EXPECT_EQ(cifrel.GetDBPwd(), QStringLiteral("0123456789ABCDEF"));

    // Every later run finds them enciphered and leaves them so.
    CAtualizaCifrel().CriptografarCredenciais();
    // The comparison is with the exact text kept from the first run. Enciphering a value a second
    // time would alter that text and the readers would no longer get the setting back.
    EXPECT_EQ(guardado("DB Path"), dbPath);
    EXPECT_EQ(guardado("User"), user);
    EXPECT_EQ(guardado("Pwd"), pwd);
}

// The updater's database connection reads "DB Path" by the same rule: a
// server named in the stored form's shape is a name, not cipher text.
TEST_F(Itens, DatabasePlaceIsReadByTheEncipheredValueRule)
{
    // Each place is stored twice, first as plain text through GravarRegistro and then enciphered
    // through Gravar, and must read the same both times. Every reading uses a new
    // CConexaoPortaris, so the second cannot be met by a value the first object kept.
    const QString chave = QString::fromLatin1(modRegistry::kChavePortaris);
    for (const QString &local : { QStringLiteral("ABCDEF0123456789"),
             QStringLiteral("/dados/Portaris.db"), QStringLiteral("SERVIDOR") }) {
        ASSERT_TRUE(modRegistry::GravarRegistro(
            modRegistry::HKEY_LOCAL_MACHINE, chave, QStringLiteral("DB Path"), local));
        EXPECT_EQ(CConexaoPortaris().GetDBDir(), local);
        ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::DBPath, local));
        EXPECT_EQ(CConexaoPortaris().GetDBDir(), local) << "enciphered";
    }
}

TEST_F(Itens, ASettingIsNeverLostWhenTheCipherFails)
{
    // The fixture cipher passes blocks through and fails on a block that
    // starts with "X"; installed where the item takes its library from.
    ASSERT_TRUE(QFile::copy(portaris::teste::CaminhoConstruido(CIFREL_FALHA_PATH),
        sistema(QStringLiteral("libCifrel.so"))));
    const QString chave = QString::fromLatin1(modRegistry::kChavePortaris);
    // Three ways to end without a usable cipher text. The "User" value has the stored form's shape
    // of 16 hexadecimal digits, so it also checks that a failed deciphering does not damage a
    // value that looks enciphered.
    const std::pair<const char *, QString> valores[] = {
        { "DB Path", QStringLiteral("Xdados") }, // cannot be enciphered
        { "User", QStringLiteral("5862636465666768") }, // cannot be deciphered
        { "Pwd", QStringLiteral("   ") }, // blanks stay as they are
    };
    for (const auto &[nome, valor] : valores)
        ASSERT_TRUE(modRegistry::GravarRegistro(
            modRegistry::HKEY_LOCAL_MACHINE, chave, QString::fromLatin1(nome), valor));
    CAtualizaCifrel().CriptografarCredenciais();
    // The raw registry text is compared, so an empty or half-converted value left by a failed call
    // would show here.
    for (const auto &[nome, valor] : valores)
        EXPECT_EQ(modRegistry::LerRegistroHKLM(chave, QString::fromLatin1(nome)), valor) << nome;
}

// Both terminal libraries share one class and differ only in the BibliotecaVersionada row given to
// it, so the table mixes them to check that each uses its own file, codes and payload.
TEST_F(Itens, TerminalLibrariesFollowTheirVersionRows)
{
    struct Caso
    {
        const BibliotecaVersionada *biblioteca;
        const char *instalada;
        const char *escolhido; // a file the operator chose; null: the library folder's
        int codigo;
        bool escrito;
    };
    const auto *k2 = &CAtualizaBibliotecaVersao::Zarvo2K;
    const auto *tcp = &CAtualizaBibliotecaVersao::ZarvoTCP;
    for (const Caso &caso :
        { Caso { k2, "1.0.6.0", nullptr, 0, false }, Caso { k2, "1.0.3.0", nullptr, 2, true },
            Caso { k2, "1.0.7.0", nullptr, 4, false }, Caso { k2, nullptr, nullptr, 3, false },
            Caso { k2, "1.0.3.0", "libZarvo2K.so.antiga", 5, false },
            Caso { tcp, "1.0.3.5", nullptr, 20, true }, Caso { tcp, "1.0.4.2", nullptr, 18, false },
            Caso { tcp, "1.0.5.0", nullptr, 22, false } }) {
        const QString arquivo = caso.biblioteca == k2 ? QStringLiteral("libZarvo2K.so")
                                                      : QStringLiteral("libZarvoTcp.so");
        const QString caminho
            = sistema(caso.escolhido ? QString::fromLatin1(caso.escolhido) : arquivo);
        const QByteArray antes = instalar(caminho, caso.instalada);
        CAtualizaBibliotecaVersao item(*caso.biblioteca);
        if (caso.escolhido)
            item.SetCaminhoArquivo(caminho);
        const std::string nome
            = arquivo.toStdString() + " " + (caso.instalada ? caso.instalada : "missing");
        EXPECT_EQ(item.Atualizar(), caso.codigo) << nome;
        const CDadosArquivo &d = item.GetDadosArquivoAtualizado();
        EXPECT_EQ(d.CaminhoInstalado, caminho);
        // Nome is the library's own file name even when the operator chose another file; only
        // CaminhoInstalado shows the chosen path.
        EXPECT_EQ(d.Nome, arquivo);
        if (caso.escrito) {
            EXPECT_EQ(
                lerArquivo(caminho), carga(caso.biblioteca == k2 ? "ZARVO2K.DLL" : "ZARVOTCP.DLL"))
                << nome;
            EXPECT_EQ(versaoDe(caminho), QString::fromLatin1(caso.biblioteca->versaoAtual));
        } else {
            EXPECT_EQ(lerArquivo(caminho), antes) << nome;
        }
        QFile::remove(caminho);
    }
}

TEST_F(Itens, ComponentLibrariesAreAlwaysWrittenAtTheirVersion)
{
    // The loop runs over the item table itself, so a row added there is tested without a change
    // here. Each row must have an entry in ArquivosCarregados under its name, which supplies the
    // file and resource names.
    for (const BibliotecaRegistravel &b : CAtualizaRegistravel::Itens) {
        const ArquivoCarregado &a = ArquivosCarregados::De(QString::fromLatin1(b.nome));
        const QString caminho = sistema(QString::fromLatin1(a.arquivo));
        // A newer installed copy is written over as well.
        ASSERT_TRUE(gravarCarimbado(caminho, QStringLiteral("99.0.0.0")));
        CAtualizaRegistravel item(b);
        // A path set by the operator has no effect on these items: the file must still be written
        // in the library folder and the record must name that place.
        item.SetCaminhoArquivo(QStringLiteral("/ignorado/") + QString::fromLatin1(a.arquivo));
        EXPECT_EQ(item.Atualizar(), b.codigoFeito) << b.classe;
        EXPECT_EQ(lerArquivo(caminho), carga(a.recurso)) << b.classe;
        EXPECT_EQ(versaoDe(caminho), QString::fromLatin1(b.versao)) << b.classe;
        const CDadosArquivo &d = item.GetDadosArquivoAtualizado();
        EXPECT_EQ(d.CaminhoInstalado, caminho);
        EXPECT_EQ(d.AtualizadoPara, QString::fromLatin1(b.versao));
        EXPECT_EQ(d.TamanhoAtual, double(carga(a.recurso).size()));
        // The fresh copy of the LM reader's files.
        QFile::remove(caminho);
        CAtualizaRegistravel novo(b);
        EXPECT_TRUE(novo.CopiarParaSistemaDLL()) << b.classe;
        EXPECT_EQ(lerArquivo(caminho), carga(a.recurso)) << b.classe;
        EXPECT_EQ(novo.GetDadosArquivoAtualizado().AtualizadoPara, QString::fromLatin1(b.versao));
    }
}

TEST_F(Itens, TerminalComLibraryAndVenus)
{
    struct Caso
    {
        const char *instalada;
        int codigo;
        bool escrito;
    };
    const QString zarvo = sistema(QStringLiteral("libZarvoCom.so"));
    for (const Caso &caso : { Caso { "2.0.0.9", 12, false }, Caso { "2.0.0.5", 14, true },
             Caso { "3.0.0.0", 14, true }, Caso { nullptr, 15, false } }) {
        const QByteArray antes = instalar(zarvo, caso.instalada);
        CAtualizaZarvo item;
        const std::string nome = caso.instalada ? caso.instalada : "missing";
        EXPECT_EQ(item.Atualizar(), caso.codigo) << nome;
        EXPECT_EQ(lerArquivo(zarvo), caso.escrito ? carga("ZARVO.DLL") : antes) << nome;
        if (caso.escrito) {
            EXPECT_EQ(item.GetDadosArquivoAtualizado().AtualizadoPara, QStringLiteral("2.0.0.9"));
        }
    }
    // The last case left no file behind, so this shows that CopiarParaSistemaDLL installs the
    // library where Atualizar would decline.
    CAtualizaZarvo novo;
    EXPECT_TRUE(novo.CopiarParaSistemaDLL());
    EXPECT_EQ(versaoDe(zarvo), QStringLiteral("2.0.0.9"));

    // Venus: written only where 32-bit programs run on a 64-bit system.
    const QString venus = sistema(QStringLiteral("libVenus.so"));
    // Both runs answer 53 whether or not the file is written, so the code alone does not tell them
    // apart and the presence of the file has to be checked.
    CAtualizaVenus semWow64;
    EXPECT_EQ(semWow64.Atualizar(), 53);
    EXPECT_FALSE(QFileInfo::exists(venus));
    // Replaces the system probe with a fixed answer. It is still in force for the item with the
    // wrong name below, so that refusal with 50 comes from the name and not from the system.
    modAtualizador::DefinirProcessoEmWow64([] { return true; });
    CAtualizaVenus comWow64;
    EXPECT_EQ(comWow64.Atualizar(), 53);
    EXPECT_EQ(lerArquivo(venus), carga("VENUS.DLL"));
    CAtualizaVenus errado;
    errado.SetCaminhoArquivo(sistema(QStringLiteral("libOutra.so")));
    EXPECT_EQ(errado.Atualizar(), 50);
    EXPECT_FALSE(QFileInfo::exists(sistema(QStringLiteral("libOutra.so"))));
}

TEST_F(Itens, WebCamIsFoundWhereItsClassIsRegistered)
{
    // With no registered class there is no place to update, and the library folder must not
    // receive a copy either.
    CAtualizaWebCam naoRegistrada;
    EXPECT_EQ(naoRegistrada.Atualizar(), 71);
    EXPECT_FALSE(QFileInfo::exists(sistema(QStringLiteral("libWebCam.so"))));

    const QString outra = pasta("camera");
    QDir().mkpath(outra);
    struct Caso
    {
        const char *arquivo;
        int codigo;
    };
    // Both files have the same old version and are registered under the same class, the second
    // registration following the first. Only the file name differs, and that turns 70 into 73.
    for (const Caso &caso : { Caso { "libWebCam.so", 70 }, Caso { "libCamera.so", 73 } }) {
        const QString registrada = outra + QLatin1Char('/') + QString::fromLatin1(caso.arquivo);
        ASSERT_TRUE(gravarCarimbado(registrada, QStringLiteral("0.9.0.0")));
        ASSERT_TRUE(platform::Components().registerClass(
            { QStringLiteral("{5B0E33B2-7D4A-4F0C-9A51-2C8E71D0A6F3}"),
                QString::fromLatin1(CAtualizaWebCam::ProgId), registrada,
                QStringLiteral("WebCam") }));
        // The log's file name is derived from this moment. The test passes the same value to the
        // item and to NomeArquivoAtualizacao, which is how it finds the log that the item wrote.
        const QDateTime criacao(QDate(2026, 12, 14), QTime(10, 20, 30));
        CAtualizaWebCam item(criacao);
        EXPECT_EQ(item.Atualizar(), caso.codigo) << caso.arquivo;
        if (caso.codigo != 70)
            continue;
        // The copy in the library folder and the registered one, each once.
        EXPECT_EQ(lerArquivo(registrada), carga("WebCam.DLL"));
        EXPECT_EQ(lerArquivo(sistema(QStringLiteral("libWebCam.so"))), carga("WebCam.DLL"));
        const CDadosArquivo &d = item.GetDadosArquivoAtualizado();
        EXPECT_EQ(d.CaminhoInstalado, registrada);
        EXPECT_EQ(d.Versao, QStringLiteral("0.9.0.0"));
        EXPECT_EQ(d.AtualizadoPara, QStringLiteral("1.0.0.0"));
        const QString log = QString::fromLatin1(
            lerArquivo(platform::ProgramFolder::filePath(CDebug::NomeArquivoAtualizacao(criacao))));
        EXPECT_TRUE(log.contains(registrada)) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("0.9.0.0")));
        // The log must show the path and version as plain text, with no bar character anywhere in
        // it.
        EXPECT_FALSE(log.contains(QLatin1Char('|'))) << log.toStdString();
    }
}

TEST_F(Itens, OnlyLibrariesThatOfferRegistrationAreRegistered)
{
    // Only the test component offers registration. The next two are real libraries that do not,
    // and the last file carries a version stamp and a library's extension but is still turned
    // down.
    EXPECT_TRUE(CRegistroComponente::OfereceRegistro(
        portaris::teste::CaminhoConstruido(COMPONENTE_TESTE_PATH)));
    EXPECT_FALSE(CRegistroComponente::OfereceRegistro(
        portaris::teste::CaminhoConstruido(CIFREL_FALHA_PATH)));
    EXPECT_FALSE(
        CRegistroComponente::OfereceRegistro(portaris::teste::CaminhoConstruido(ZARVOCOM_PATH)));
    ASSERT_TRUE(gravarCarimbado(sistema(QStringLiteral("texto.so")), QStringLiteral("1.0.0.0")));
    EXPECT_FALSE(CRegistroComponente::OfereceRegistro(sistema(QStringLiteral("texto.so"))));
    // No helper has been named yet in this test, and the answer is already SemRegistro.
    EXPECT_EQ(CRegistroComponente::Registrar(sistema(QStringLiteral("texto.so"))),
        CRegistroComponente::Resultado::SemRegistro);

    // The helper loads libraries from its own folder only: both in the
    // sandbox's library folder, the registration lands in the sandbox's store.
    const QString ajudante = sistema(QStringLiteral("RegistraComponente"));
    ASSERT_TRUE(
        QFile::copy(portaris::teste::CaminhoConstruido(REGISTRA_COMPONENTE_PATH), ajudante));
    const QString componente = sistema(QStringLiteral("libComponenteTeste.so"));
    ASSERT_TRUE(QFile::copy(portaris::teste::CaminhoConstruido(COMPONENTE_TESTE_PATH), componente));
    CRegistroComponente::DefinirPrograma(ajudante);
    EXPECT_EQ(
        CRegistroComponente::Registrar(componente), CRegistroComponente::Resultado::Registrado);
    // The class is looked up in this process after the helper has ended, so it also shows that
    // both processes work on the same store.
    const auto registrada = platform::Components().find(QStringLiteral("Teste.Contador"));
    ASSERT_TRUE(registrada.has_value());
    EXPECT_EQ(registrada->library, componente);

    // A library elsewhere is refused by the helper; a missing helper never
    // starts.
    const QString fora = pasta("fora");
    QDir().mkpath(fora);
    ASSERT_TRUE(QFile::copy(portaris::teste::CaminhoConstruido(COMPONENTE_TESTE_PATH),
        fora + QStringLiteral("/libC.so")));
    EXPECT_EQ(CRegistroComponente::Registrar(fora + QStringLiteral("/libC.so")),
        CRegistroComponente::Resultado::Recusado);
    // Only libC.so was copied to this folder, so the helper's path names no file. The component is
    // the one registered successfully above, which leaves the helper as the only cause of
    // NaoIniciado.
    CRegistroComponente::DefinirPrograma(pasta("fora") + QStringLiteral("/RegistraComponente"));
    EXPECT_EQ(
        CRegistroComponente::Registrar(componente), CRegistroComponente::Resultado::NaoIniciado);
}

// Ties the stamp in each payload to the version its item reports and compares with. If the two
// drifted apart, a freshly installed file would not be recognised as current on the next run.
TEST_F(Itens, EveryCarriedFileIsStampedWithItsItemsVersion)
{
    struct Caso
    {
        const char *recurso;
        const char *versao;
    };
    for (const Caso &caso : { Caso { "PORTARIS_CLIENTE_ACCESS.EXE", "6.3.0.7" },
             Caso { "PORTARIS_MONITORAMENTO_SQL.EXE", "6.3.0.7" }, Caso { "Cifrel.DLL", "2.0.0.0" },
             Caso { "ZARVO.DLL", "2.0.0.9" }, Caso { "ZARVO2K.DLL", "1.0.6.0" },
             Caso { "ZARVOTCP.DLL", "1.0.4.2" }, Caso { "VENUS.DLL", "1.0.0.0" },
             Caso { "WebCam.DLL", "1.0.0.0" } }) {
        const QString caminho = sistema(QString::fromLatin1(caso.recurso));
        CDadosResource r;
        // The resource has to be loaded before GerarArquivo can write it. The target is named
        // after the resource, which does not matter here because the version is read from the
        // content.
        ASSERT_TRUE(r.LerDadosResource(1, QString::fromLatin1(caso.recurso))) << caso.recurso;
        ASSERT_TRUE(r.GerarArquivo(caminho));
        EXPECT_EQ(versaoDe(caminho), QString::fromLatin1(caso.versao)) << caso.recurso;
    }
}

// A file that already holds the payload is left in place (the same file,
// not a copy); one of the same size that differs anywhere, even in a byte
// far into it, is written over.
TEST_F(Itens, APayloadIsWrittenOverEveryFileButAnIdenticalOne)
{
    const QByteArray payload = carga("NBioBSPCOM.dll");
    // The size must pass 196608 bytes so that the byte at 65536 lies well inside the payload and
    // the last byte lies beyond the third 64 KiB stretch. A smaller payload would make the cases
    // weaker without failing them.
    ASSERT_GT(payload.size(), 3 * 64 * 1024);
    struct Caso
    {
        const char *nome;
        qsizetype mudado; // the byte changed; -1: none
        bool mantido;
    };
    for (const Caso &c : { Caso { "igual.so", -1, true }, Caso { "primeiro.so", 0, false },
             Caso { "fronteira.so", 64 * 1024, false },
             Caso { "ultimo.so", payload.size() - 1, false } }) {
        const QString caminho = sistema(QString::fromLatin1(c.nome));
        QByteArray antes = payload;
        // XOR with a constant other than zero always changes the byte and keeps the length, so a
        // comparison by size alone would wrongly take the file for identical.
        if (c.mudado >= 0)
            antes[c.mudado] = char(antes[c.mudado] ^ 0x5A);
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(antes), antes.size());
        }
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(caminho).constData(), &st), 0);
        // The inode is noted before the write because the content ends up equal in all four cases;
        // only the file's identity tells a kept file from a replaced one.
        const ino_t inode = st.st_ino;

        CDadosResource r;
        ASSERT_TRUE(r.LerDadosResource(1, QStringLiteral("NBioBSPCOM.dll")));
        ASSERT_TRUE(r.GerarArquivo(caminho)) << c.nome;
        EXPECT_EQ(lerArquivo(caminho), payload) << c.nome;
        ASSERT_EQ(::stat(QFile::encodeName(caminho).constData(), &st), 0);
        // This works in both directions: the identical file keeps its inode, and a differing one
        // must get a new inode. Writing the payload into the existing file would therefore fail
        // the test even with correct bytes.
        EXPECT_EQ(st.st_ino == inode, c.mantido) << c.nome;
    }
}

} // namespace
