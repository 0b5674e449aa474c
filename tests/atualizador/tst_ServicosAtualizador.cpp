// The services the updater's items share, on real files and folders of a
// sandbox: the error holder, the update log, the texts, the path helpers and
// the settings writer, the payloads, the files' version stamps, the folders
// and the library probes.
#include "../CaminhoConstruido.h"
#include "../LimitesDeDisco.h"
#include "AmbienteAtualizador.h"
#include "CDadosArquivo.h"
#include "CDadosResource.h"
#include "CDebug.h"
#include "CLoadLibrary.h"
#include "CVersionInfo.h"
#include "Carimbo.h"
#include "ProgramFolder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace {

using teste::AmbienteAtualizador;

using teste::carimbo;
using teste::CRLF;

using Servicos = AmbienteAtualizador;

// One holder goes through all the rows, so each row also shows that the failure before it was
// replaced in full. The number prints as an unsigned 32-bit value: 75 is 4 * 16 + 11, hence 0x4B,
// and -1 comes out as 0xFFFFFFFF.
TEST_F(Servicos, ErrorHolderKeepsTheLastFailureAndWritesItsNumberInHexadecimal)
{
    CErro erro;
    EXPECT_EQ(erro.RetornarErro4(), QStringLiteral("0x0") + CRLF);

    struct Caso
    {
        qint32 numero;
        const char *descricao;
        const char *texto;
    };
    // A description follows the number's line exactly as given: it gets no line end of its own,
    // and line ends inside it stay. The lowest number is spelled as a subtraction because
    // 2147483648 does not fit a 32-bit int.
    for (const Caso &c :
        { Caso { 75, "x", "0x4B\r\nx" }, Caso { 0, "", "0x0\r\n" },
            Caso { 1813, "a\r\nCDadosResource::LerDadosResource\r\n",
                "0x715\r\na\r\nCDadosResource::LerDadosResource\r\n" },
            Caso { -1, "n", "0xFFFFFFFF\r\nn" }, Caso { -2147483647 - 1, "", "0x80000000\r\n" } }) {
        erro.SetarErro2(c.numero, QString::fromLatin1(c.descricao));
        EXPECT_EQ(erro.RetornarErro4(), QString::fromLatin1(c.texto));
        // Starts at a number that no row uses, so a match below means RetornarErro wrote it.
        qint32 n = 7;
        QString d;
        erro.RetornarErro(n, d);
        EXPECT_EQ(n, c.numero);
        EXPECT_EQ(d, QString::fromLatin1(c.descricao));
        EXPECT_EQ(erro.RetornarErro2(d), c.numero);
        EXPECT_EQ(erro.RetornarErro3(n), QString::fromLatin1(c.descricao));
        EXPECT_EQ(erro.RetornarErro5(), c.numero);
        EXPECT_EQ(erro.RetornarErro6(), QString::fromLatin1(c.descricao));
    }
    // Without arguments the holder is cleared and reads like a new one.
    erro.SetarErro();
    EXPECT_EQ(erro.RetornarErro4(), QStringLiteral("0x0") + CRLF);

    // An exception that carries a system code passes it on as the number. Only the end of the text
    // is compared, because the wording before it belongs to the standard library.
    erro.SetarErro(
        std::system_error(ENOENT, std::generic_category(), "sem arquivo"), QStringLiteral("C::Op"));
    EXPECT_EQ(erro.RetornarErro5(), ENOENT);
    EXPECT_TRUE(erro.RetornarErro6().endsWith(CRLF + QStringLiteral("C::Op") + CRLF));
    // An exception without a code of its own gets 51, printed as 0x33; its message and the
    // operation follow, one to a line.
    erro.SetarErro(std::runtime_error("falhou"), QStringLiteral("C::Op"));
    EXPECT_EQ(erro.RetornarErro4(),
        QStringLiteral("0x33") + CRLF + QStringLiteral("falhou") + CRLF + QStringLiteral("C::Op")
            + CRLF);
}

TEST_F(Servicos, UpdateLogIsNamedByTheMomentAndAppendsBareLinesInTheProgramFolder)
{
    // Day, month and two-digit year come first, then hour, minute and second, all padded with
    // zeros: 5 March 2015 at 14:07:09 gives 05_03_15_14_07_09.
    EXPECT_EQ(CDebug::NomeArquivoAtualizacao(QDateTime(QDate(2015, 3, 5), QTime(14, 7, 9))),
        QStringLiteral("AtualizacaoPortaris05_03_15_14_07_09.log"));
    // Day 31 cannot pass for a month, so this date pins the order, and 2009 shows that the year
    // keeps its zero as 09.
    EXPECT_EQ(CDebug::NomeArquivoAtualizacao(QDateTime(QDate(2009, 12, 31), QTime(23, 59, 58))),
        QStringLiteral("AtualizacaoPortaris31_12_09_23_59_58.log"));

    // A fixed name instead of the current moment, so the test knows which file to look for and
    // remove.
    const QString nome = QStringLiteral("AtualizacaoPortaris01_02_03_04_05_06.log");
    const QString arquivo = platform::ProgramFolder::filePath(nome);
    struct Caso
    {
        bool habilitado;
        bool grava;
        bool evento;
        bool arquivo;
    };
    // The event needs just the first switch, the file needs both. The row that writes must stay
    // last: every row starts by removing the file, and the bytes compared after the loop are the
    // ones this row leaves.
    for (const Caso &c : { Caso { false, true, false, false }, Caso { true, false, true, false },
             Caso { true, true, true, true } }) {
        QFile::remove(arquivo);
        CDebug log;
        QStringList eventos;
        // The handler captures the list by reference, so eventos has to outlive the log's calls;
        // both live for one row.
        log.EnviandoDebug = [&](const QString &linha) {
            eventos << linha;
        };
        log.DebugHabilitado(c.habilitado);
        log.GravaDebug(c.grava);
        log.NomeArquivo(nome);
        log.GravarDebug(QStringLiteral("primeira"), false);
        // This text ends in its own CR LF and the log adds another, which is why the expected
        // bytes end in two pairs. The accented letters take one byte each, E7 and E3, where UTF-8
        // would take two.
        log.GravarDebug(QStringLiteral("0x4B\r\nAção\r\n"), false);
        EXPECT_EQ(!eventos.isEmpty(), c.evento);
        EXPECT_EQ(QFileInfo::exists(arquivo), c.arquivo);
    }
    // The two lines in call order, each followed by CR LF, a text's own CR LF
    // pairs unchanged, in the single-byte code page.
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("primeira\r\n0x4B\r\nA\xE7\xE3o\r\n\r\n"));

    // Both switches are on but no file is named: the event must still arrive.
    CDebug semNome;
    semNome.DebugHabilitado(true);
    semNome.GravaDebug(true);
    QString recebido;
    semNome.EnviandoDebug = [&](const QString &linha) {
        recebido = linha;
    };
    // The second argument asks for the time stamp in front of the text, which the calls above left
    // out with false.
    semNome.GravarDebug(QStringLiteral("sem arquivo"), true);
    EXPECT_TRUE(recebido.endsWith(QStringLiteral("] -> sem arquivo")));
    // Position 0 holds the opening bracket; the next 19 characters are the stamp, 10 for the date,
    // a blank and 8 for the time.
    EXPECT_TRUE(
        QDateTime::fromString(recebido.mid(1, 19), QStringLiteral("dd/MM/yyyy HH:mm:ss")).isValid())
        << recebido.toStdString();
}

TEST_F(Servicos, TextsInEachLanguageAndTheFileBlockPaddedToColumnThirty)
{
    struct Caso
    {
        quint8 idioma;
        const char *titulo;
        const char *texto106;
    };
    for (const Caso &c : { Caso { 1, "Update Portaris", "O software Portaris já está atualizado!" },
             Caso { 2, "Update Portaris", "¡El software Portaris ya está actualizado!" },
             Caso { 3, "Update Portaris", "The Portaris software is already up to date!" } }) {
        // The language is state shared by all the text functions, so it has to be set before the
        // texts are read and it stays in force for the lines after the loop.
        modAtualizador::DefinirIdioma(c.idioma);
        EXPECT_EQ(modAtualizador::CarregarTexto(1), QString::fromUtf8(c.titulo));
        EXPECT_EQ(modAtualizador::CarregarTexto(106), QString::fromUtf8(c.texto106));
        // Eight CR LF pairs cut the block into nine pieces: seven lines of text, the blank line,
        // and the empty rest after the last pair.
        const QStringList linhas = modAtualizador::CarregarTexto(104).split(CRLF);
        ASSERT_EQ(linhas.size(), 9) << "seven lines, an empty one, and the end";
        // indexOf counts from 0, so 29 is the thirtieth column. A translated label that is longer
        // than its padding would push the bar out of line and fail here.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(linhas[i].indexOf(QLatin1Char('|')), 29)
                << int(c.idioma) << ": " << linhas[i].toStdString();
        EXPECT_TRUE(linhas[7].isEmpty() && linhas[8].isEmpty());
    }
    // English has no texts 116 to 126: the Portuguese ones show.
    modAtualizador::DefinirIdioma(3);
    EXPECT_EQ(modAtualizador::CarregarTexto(116), QStringLiteral("Atualizar qual Portaris?"));
    EXPECT_EQ(modAtualizador::CarregarTexto(126),
        QStringLiteral("Localizando o banco de dados do Portaris"));
    // A number that neither English nor the Portuguese fallback has raises an exception; no empty
    // text is returned in its place.
    EXPECT_THROW(modAtualizador::CarregarTexto(13736), modInternacional::TextoInexistente);
    // A code outside 1 to 3 keeps the language.
    modAtualizador::DefinirIdioma(9);
    // 20000 is the offset of language 3, still in force from before the refused code.
    EXPECT_EQ(modAtualizador::OffsetIdioma(), 20000);
    modAtualizador::DefinirIdioma(1);
    // The list alternates a marker and the text that takes its place, so here |1 becomes
    // Zarvo2K.dll.
    EXPECT_EQ(modAtualizador::CarregarTextoParametros(
                  109, { QStringLiteral("|1"), QStringLiteral("Zarvo2K.dll") }),
        QStringLiteral("Arquivo não encontrado - Selecione o arquivo Zarvo2K.dll"));
}

TEST_F(Servicos, PathHelpersTakeBothSeparators)
{
    struct Caso
    {
        const char *caminho;
        const char *diretorio;
        const char *nome;
    };
    // The folder keeps its closing separator. The name is what follows the last separator before
    // the dot, so both are needed: b.txt has no separator and C:\a\b no dot, and both give an
    // empty name. With the dot in a folder, C:\a.b\c gives a.b\c.
    for (const Caso &c :
        { Caso { "C:\\a\\b.txt", "C:\\a\\", "b.txt" }, Caso { "b.txt", "", "" },
            Caso { "C:\\a\\", "C:\\a\\", "" }, Caso { "C:\\a\\b", "C:\\a\\", "" },
            Caso { "C:\\a.b\\c", "C:\\a.b\\", "a.b\\c" },
            Caso { "C:\\Windows\\system32\\Zarvo2K.dll", "C:\\Windows\\system32\\", "Zarvo2K.dll" },
            Caso { "/usr/lib/libZarvo2K.so", "/usr/lib/", "libZarvo2K.so" },
            Caso { "/opt/Portaris/Portaris.exe", "/opt/Portaris/", "Portaris.exe" },
            Caso { "", "", "" } }) {
        const QString caminho = QString::fromLatin1(c.caminho);
        EXPECT_EQ(modAtualizador::ExtrairDiretorio(caminho), QString::fromLatin1(c.diretorio))
            << c.caminho;
        EXPECT_EQ(modAtualizador::ExtrairNomeArquivo(caminho), QString::fromLatin1(c.nome))
            << c.caminho;
    }
}

TEST_F(Servicos, SettingsWriterStoresAnEmptyTextAsOneBlank)
{
    const QString chave = QStringLiteral("Software\\Vestrel\\Portaris\\Teste");
    // Both rows write the same value, so the second also shows that an existing text is
    // overwritten. A reader of these settings has to take a single blank as no text.
    for (const auto &[texto, lido] : { std::pair { QString(), QStringLiteral(" ") },
             std::pair { QStringLiteral("C:\\dados"), QStringLiteral("C:\\dados") } }) {
        ASSERT_TRUE(modAtualizador::GravarValorRegistro(
            modRegistry::HKEY_LOCAL_MACHINE, chave, QStringLiteral("Valor"), texto));
        EXPECT_EQ(modRegistry::LerRegistro(
                      modRegistry::HKEY_LOCAL_MACHINE, chave, QStringLiteral("Valor")),
            lido);
    }
}

TEST_F(Servicos, PayloadLoadsByNameInAnyCaseAndFailsWithTheHolderFilled)
{
    CDadosResource carga;
    // Before a load the size is 0.
    EXPECT_EQ(carga.TamanhoRes(), 0);
    struct Caso
    {
        const char *tipo;
        bool carrega;
        qint32 numero;
        double tamanho;
    };
    // Three spellings of one name must find the same 59 bytes. The last two rows fail for
    // different reasons: one payload does not exist, the other exists but is too short to be a
    // file, and its size of 1 can still be read.
    for (const Caso &c : { Caso { "PORTARIS_TESTE.EXE", true, 0, 59 },
             Caso { "portaris_teste.exe", true, 0, 59 }, Caso { "Portaris_Teste.Exe", true, 0, 59 },
             Caso { "NAOEXISTE.DLL", false, CDadosResource::ErroRecursoInexistente, -1 },
             Caso { "UMBYTE.DLL", false, CDadosResource::ErroCargaDanificada, 1 } }) {
        // A marker from an earlier failure: the failing rows must replace 99 with their own
        // number, not merely leave something in the holder.
        ErroAtualizacao().SetarErro2(99, QStringLiteral("antes"));
        CDadosResource r;
        EXPECT_EQ(r.LerDadosResource(1, QString::fromLatin1(c.tipo)), c.carrega) << c.tipo;
        // A size of -1 marks the row whose size is not compared.
        if (c.tamanho >= 0) {
            EXPECT_EQ(r.TamanhoRes(), c.tamanho) << c.tipo;
        }
        if (!c.carrega) {
            EXPECT_EQ(ErroAtualizacao().RetornarErro5(), c.numero) << c.tipo;
            EXPECT_TRUE(ErroAtualizacao().RetornarErro6().endsWith(
                CRLF + QStringLiteral("CDadosResource::LerDadosResource") + CRLF));
        }
    }
    // A damaged payload is logged with its number, the file and what is
    // wrong with it.
    ErroAtualizacao().SetarErro2(99, QStringLiteral("antes"));
    // Uses the object declared at the top, so that the write further down runs on one whose only
    // load has failed.
    ASSERT_TRUE(carga.LerDadosResource(1, QStringLiteral("UMBYTE.DLL")) == false);
    EXPECT_EQ(ErroAtualizacao().RetornarErro4(),
        QStringLiteral("0xD") + CRLF
            + QStringLiteral("The updater's copy of UMBYTE.DLL is damaged: it holds 1 byte(s), "
                             "less than any file")
            + CRLF + QStringLiteral("CDadosResource::LerDadosResource") + CRLF);
    // Nothing loaded: the write names the file it could not write.
    EXPECT_FALSE(carga.GerarArquivo(QStringLiteral("/tmp/nunca.dll")));
    EXPECT_NE(ErroAtualizacao().RetornarErro5(), 0);
    // The holder already carried 13 from the failed load, so it is the path in the text that shows
    // the write has filled it anew.
    EXPECT_TRUE(ErroAtualizacao().RetornarErro6().contains(QStringLiteral("/tmp/nunca.dll")));
}

TEST_F(Servicos, PayloadIsWrittenOnceWholeOverReadOnlyAndLongerFiles)
{
    // The expected bytes come straight from the resource file, not through the class under test,
    // so an error in its reading cannot hide in both sides of the comparison.
    QFile recurso(CDadosResource::CaminhoRecurso(QStringLiteral("PORTARIS_TESTE.EXE")));
    ASSERT_TRUE(recurso.open(QIODevice::ReadOnly));
    const QByteArray esperado = recurso.readAll();
    const QString pastaAlvo = pasta("programas");

    struct Caso
    {
        const char *nome;
        QByteArray antes; // empty: no file there
        bool somenteLeitura;
    };
    // The 4096 old bytes are longer than the 59 of the payload: writing over them without cutting
    // the file would leave a tail of z and fail the comparison. The third target has lost its
    // write permission, yet it must be replaced as well.
    for (const Caso &c :
        { Caso { "novo.exe", {}, false }, Caso { "longo.exe", QByteArray(4096, 'z'), false },
            Caso { "protegido.exe", QByteArray("antigo"), true } }) {
        const QString alvo = QDir(pastaAlvo).filePath(QString::fromLatin1(c.nome));
        if (!c.antes.isEmpty()) {
            QFile f(alvo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.antes);
            f.close();
            if (c.somenteLeitura) {
                ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            }
        }
        CDadosResource r;
        ASSERT_TRUE(r.LerDadosResource(1, QStringLiteral("PORTARIS_TESTE.EXE")));
        EXPECT_TRUE(r.GerarArquivo(alvo))
            << c.nome << ": " << ErroAtualizacao().RetornarErro4().toStdString();
        EXPECT_EQ(lerArquivo(alvo), esperado) << c.nome;
        // Written once: a second write needs a new load.
        ErroAtualizacao().SetarErro2(99, QStringLiteral("antes"));
        // The refused second write has to leave alone what the first one put there, which is
        // compared again below.
        EXPECT_FALSE(r.GerarArquivo(alvo));
        EXPECT_EQ(ErroAtualizacao().RetornarErro4(),
            QStringLiteral("0x33") + CRLF + QStringLiteral("No payload was loaded to write to ")
                + alvo + CRLF + QStringLiteral("CDadosResource::GerarArquivo") + CRLF);
        EXPECT_EQ(lerArquivo(alvo), esperado);
    }
    // Nothing of a half-written file is ever left beside the target.
    EXPECT_EQ(QDir(pastaAlvo).entryList(QDir::Files).size(), 3);
}

// A payload the disk refuses (a file-size limit) is said with the system's
// reason, and the program it replaces keeps its bytes: a cut copy is never
// renamed over it.
TEST_F(Servicos, APayloadTheDiskRefusesIsSaidAndTheProgramKeepsItsBytes)
{
    const QString alvo = QDir(pasta("programas")).filePath(QStringLiteral("limitado.exe"));
    {
        // The inner block closes the file, which puts the old bytes on disk before the payload is
        // written.
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    CDadosResource r;
    ASSERT_TRUE(r.LerDadosResource(1, QStringLiteral("PORTARIS_TESTE.EXE")));
    // Starts as true, so the false expected below can only come from the call.
    bool gerado = true;
    {
        // The payload is 59 bytes.
        const teste::ArquivosLimitados limite(16);
        // With a limit of 16 bytes the 59 cannot all be written. The guard lives just for this
        // call, so the checks after it run without the limit.
        gerado = r.GerarArquivo(alvo);
    }
    EXPECT_FALSE(gerado);
    EXPECT_EQ(ErroAtualizacao().RetornarErro5(), EFBIG);
    EXPECT_TRUE(
        ErroAtualizacao().RetornarErro6().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << ErroAtualizacao().RetornarErro6().toStdString();
    EXPECT_EQ(lerArquivo(alvo), QByteArray("antigo"));
    // Hidden files are listed too, so a temporary copy whose name starts with a dot would also be
    // noticed.
    EXPECT_EQ(QDir(pasta("programas")).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("limitado.exe") });
}

TEST_F(Servicos, PayloadRefusesARunningProgramAndAFolderItCannotWrite)
{
    // A copy of a program that waits for its input runs from the target.
    const QString programa = QDir(pasta("programas")).filePath(QStringLiteral("rodando"));
    // QFile::copy carries the permissions over, so the copy can be run. Without arguments cat
    // reads its standard input and stays alive until that closes.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/cat"), programa));
    const QByteArray antes = lerArquivo(programa);
    QProcess processo;
    processo.start(programa, {});
    // The write must not be tried before the program runs, or there would be nothing in use to
    // refuse.
    ASSERT_TRUE(processo.waitForStarted());

    CDadosResource r;
    ASSERT_TRUE(r.LerDadosResource(1, QStringLiteral("PORTARIS_TESTE.EXE")));
    // Linux refuses to open a running program's file for writing but lets a rename replace it. The
    // refusal expected here must therefore survive a change in the way the payload reaches its
    // target.
    EXPECT_FALSE(r.GerarArquivo(programa));
    EXPECT_EQ(ErroAtualizacao().RetornarErro5(), CDadosResource::ErroArquivoEmUso);
    EXPECT_TRUE(ErroAtualizacao().RetornarErro6().endsWith(
        CRLF + QStringLiteral("CDadosResource::GerarArquivo") + CRLF));
    EXPECT_EQ(lerArquivo(programa), antes);
    // The end of input lets cat finish by itself; the wait that follows has no time limit.
    processo.closeWriteChannel();
    ASSERT_TRUE(processo.waitForFinished(-1));

    // A folder no one may write in, not even the administrator.
    CDadosResource s;
    ASSERT_TRUE(s.LerDadosResource(1, QStringLiteral("PORTARIS_TESTE.EXE")));
    EXPECT_FALSE(s.GerarArquivo(QStringLiteral("/proc/sys/portaris.exe")));
    EXPECT_EQ(ErroAtualizacao().RetornarErro5(), CDadosResource::ErroAcesso);
}

TEST_F(Servicos, VersionStampsReadFromFilesAndDeliverables)
{
    // Each 32-bit word holds two parts, the upper 16 bits first: (6 << 16) | 3 reads as 6.3, and a
    // second word of 7 as 0.7.
    EXPECT_EQ(
        CVersionInfo::TextoVersao((6u << 16) | 3u, (0u << 16) | 7u), QStringLiteral("6.3.0.7"));
    // 65535 is the largest a part can be; read as a signed number it would print -1.
    EXPECT_EQ(CVersionInfo::TextoVersao((10u << 16) | 65535u, 0), QStringLiteral("10.65535.0.0"));

    struct Caso
    {
        const char *nome;
        QByteArray conteudo; // empty: the file is missing
        bool lido;
        const char *versao;
        const char *produto;
    };
    for (const Caso &c :
        { Caso { "carimbado.dll",
              carimbo(0xFEEF04BDu, (6u << 16) | 3u, 7u, (6u << 16) | 3u, (7u << 16) | 2u), true,
              "6.3.0.7", "6.3.7.2" },
            Caso { "sem_assinatura.dll", carimbo(0x12345678u, 1, 2, 3, 4), false, "0.0.0.0",
                "0.0.0.0" },
            Caso { "texto.dll", QByteArrayLiteral("sem carimbo"), false, "0.0.0.0", "0.0.0.0" },
            Caso { "faltando.dll", {}, false, "0.0.0.0", "0.0.0.0" } }) {
        const QString caminho = QDir(pasta("sistema")).filePath(QString::fromLatin1(c.nome));
        if (!c.conteudo.isEmpty()) {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.conteudo);
        }
        CDadosArquivo dados;
        EXPECT_EQ(dados.LerInfoArquivo(caminho), c.lido) << c.nome;
        EXPECT_EQ(dados.Versao, QString::fromLatin1(c.versao)) << c.nome;
        EXPECT_EQ(dados.VersaoProduto(), QString::fromLatin1(c.produto)) << c.nome;
        // The path asked for is kept even when no file is there, unlike Caminho, which stays empty
        // then.
        EXPECT_EQ(dados.CaminhoInstalado, caminho);
        if (c.conteudo.isEmpty()) {
            EXPECT_TRUE(dados.Caminho().isEmpty());
            EXPECT_EQ(dados.Tamanho(), 0);
            EXPECT_TRUE(dados.Data().isEmpty());
        } else {
            // Path, size and date are filled for files without a stamp too, so a false from
            // LerInfoArquivo means that no version was read, not that the file is missing.
            EXPECT_EQ(dados.Caminho(), caminho);
            EXPECT_EQ(dados.Tamanho(), double(c.conteudo.size()));
            EXPECT_FALSE(dados.Data().isEmpty());
        }
    }

    // The build stamps every deliverable with the project's version, and a
    // file the updater carries under a version of its own (the cipher
    // library) with that one; a bare name is found in the library folder.
    for (const auto &[entregavel, versao] :
        { std::pair { portaris::teste::CaminhoConstruido(ATUALIZAPORTARIS_PATH),
              QStringLiteral(PORTARIS_VERSAO_ESPERADA) },
            std::pair {
                portaris::teste::CaminhoConstruido(CIFREL_PATH), QStringLiteral("2.0.0.0") } }) {
        CVersionInfo info;
        ASSERT_TRUE(info.GetVersionInfo(entregavel)) << entregavel.toStdString();
        EXPECT_EQ(info.FileVersion(), versao);
        EXPECT_EQ(info.ProductVersion(), versao);
        EXPECT_EQ(info.FilePath(), QFileInfo(entregavel).absoluteFilePath());
    }
    // A deliverable whose section table is lost or points anywhere is
    // searched whole for its stamp, as a file of another kind.
    const QByteArray cifrel = lerArquivo(portaris::teste::CaminhoConstruido(CIFREL_PATH));
    // The edits below write and read at fixed positions in the header and cut 200 bytes off the
    // end, so a missing or tiny library must stop the test here.
    ASSERT_GT(cifrel.size(), 4096);
    // The copies share their bytes with cifrel until the first write to them, so each edit stays
    // in its own copy.
    QByteArray tabelaLonge = cifrel;
    // In a 64-bit ELF header the section table's offset takes the 8 bytes at 0x28, lowest first.
    // They become 0xFFFFFFFFFFFFFFF0, so adding the size of one 64-byte entry already wraps past
    // zero.
    for (int i = 0; i < 8; ++i)
        tabelaLonge[0x28 + i] = char(i == 0 ? 0xF0 : 0xFF);
    // The two bytes read as 0x7FFF, section 32767, far beyond what an ordinary library has.
    QByteArray nomesFora = cifrel;
    nomesFora[0x3E] = char(0xFF); // the section of the names' table
    nomesFora[0x3F] = char(0x7F);
    // Every section as long as the address space: its end wraps round.
    QByteArray tamanhosEnormes = cifrel;
    const auto *cabecalho = reinterpret_cast<const uchar *>(cifrel.constData());
    const quint64 tabela = qFromLittleEndian<quint64>(cabecalho + 0x28);
    // The count of sections is at 0x3C, each entry takes 64 bytes and its size field lies 0x20
    // into it, so entry 2 is written at the table plus 160. A section at offset 0x1000 with this
    // size would end at exactly 0, which passes a plain check of the end against the file's
    // length.
    for (quint16 i = 0; i < qFromLittleEndian<quint16>(cabecalho + 0x3C); ++i)
        qToLittleEndian<quint64>(Q_UINT64_C(0xFFFFFFFFFFFFF000),
            reinterpret_cast<uchar *>(tamanhosEnormes.data()) + tabela + 64 * i + 0x20);
    // Linkers usually put the section table at the end of the file, so losing 200 bytes costs it
    // its last three entries of 64 bytes and part of a fourth.
    for (const auto &[nome, conteudo] :
        { std::pair { "cortado.so", cifrel.left(cifrel.size() - 200) },
            std::pair { "tabela_longe.so", tabelaLonge }, std::pair { "nomes_fora.so", nomesFora },
            std::pair { "tamanhos_enormes.so", tamanhosEnormes } }) {
        const QString caminho = QDir(pasta("sistema")).filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(conteudo), conteudo.size());
        // Closing flushes the buffer; without it GetVersionInfo could open a file that is still
        // short.
        f.close();
        CVersionInfo info;
        EXPECT_TRUE(info.GetVersionInfo(caminho)) << nome;
        EXPECT_EQ(info.FileVersion(), QStringLiteral("2.0.0.0")) << nome;
    }

    // The copy has a name of its own, so the bare name can only be answered from the folder it was
    // put in.
    QFile::copy(portaris::teste::CaminhoConstruido(CIFREL_PATH),
        QDir(pasta("sistema")).filePath(QStringLiteral("libCopia.so")));
    CVersionInfo porNome;
    EXPECT_TRUE(porNome.GetVersionInfo(QStringLiteral("libCopia.so")));
    EXPECT_EQ(porNome.FilePath(), QDir(pasta("sistema")).filePath(QStringLiteral("libCopia.so")));
}

TEST_F(Servicos, FoldersFollowTheMapAndTheInstalledClient)
{
    // The four folders are, in order, Windows, the system's, the system's for 32-bit programs, and
    // the installed programs'. They are given without a closing separator, and the getters add it.
    CInfoSistema::Definir({ QStringLiteral("/w"), QStringLiteral("/s/lib"),
        QStringLiteral("/s/lib32"), QStringLiteral("/p") });
    // Made once and asked after every change below: the object must follow the shared map and not
    // keep the folders it was created under.
    const CInfoSistema info;
    EXPECT_EQ(info.RetornarDiretorioWindows(), QStringLiteral("/w/"));
    EXPECT_EQ(info.RetornarDiretorioSystem(), QStringLiteral("/s/lib/"));
    // Replaces the question whether this is a 32-bit process on a 64-bit system; a yes switches
    // the system folder to the third one of the map.
    modAtualizador::DefinirProcessoEmWow64([] { return true; });
    EXPECT_EQ(info.RetornarDiretorioSystem(), QStringLiteral("/s/lib32/"));
    EXPECT_EQ(info.RetornarDiretorioArquivosProgramas(), QStringLiteral("/p/"));
    EXPECT_EQ(info.caminhoExecutavelCliente(), QStringLiteral("/p/Portaris/"));
    // Until this value exists the client's folder is the programs' folder plus Portaris. Once
    // written it wins and comes back as stored, with no separator added.
    ASSERT_TRUE(modAtualizador::GravarValorRegistro(modRegistry::HKEY_LOCAL_MACHINE,
        QString::fromLatin1(CInfoSistema::ChaveDesinstalacaoCliente),
        QStringLiteral("InstallLocation"), QStringLiteral("/srv/portaris")));
    EXPECT_EQ(info.caminhoExecutavelCliente(), QStringLiteral("/srv/portaris"));

    // Without a map of its own: the sandbox's folders.
    CInfoSistema::Restaurar();
    // An empty function takes the replaced answer away again; otherwise the system folder asked
    // for below would still be the 32-bit one.
    modAtualizador::DefinirProcessoEmWow64({});
    EXPECT_EQ(info.RetornarDiretorioWindows(), pasta("home") + QLatin1Char('/'));
    EXPECT_EQ(info.RetornarDiretorioSystem(), pasta("sistema") + QLatin1Char('/'));
    EXPECT_EQ(info.RetornarDiretorioArquivosProgramas(), pasta("programas") + QLatin1Char('/'));
}

TEST_F(Servicos, LibraryProbesAnswerAndKeepTheirOutcome)
{
    struct Caso
    {
        const char *biblioteca;
        const char *funcao; // null: the library alone
        bool achou;
    };
    // The rows keep bare pointers, so this array has to live as long as the loop.
    const QByteArray cifrel = portaris::teste::CaminhoConstruido(CIFREL_PATH).toUtf8();
    // The same library appears with a function it has and with one it lacks, so a missing function
    // is told apart from a missing library. An empty name is a failure like the others and must
    // leave an error behind.
    for (const Caso &c :
        { Caso { "libc.so.6", nullptr, true }, Caso { "libNaoExiste.so", nullptr, false },
            Caso { "libc.so.6", "printf", true }, Caso { "libc.so.6", "FuncaoQueNaoExiste", false },
            Caso { cifrel.constData(), nullptr, true }, Caso { "", nullptr, false } }) {
        CLoadLibrary sonda;
        const QString nome = QString::fromLatin1(c.biblioteca);
        const bool achou = c.funcao
            ? sonda.LocalizarFuncaoDentroDLL(nome, QString::fromLatin1(c.funcao))
            : sonda.LocalizarDLL(nome);
        EXPECT_EQ(achou, c.achou) << c.biblioteca << " " << (c.funcao ? c.funcao : "");
        const CErro erro = sonda.GetLastError();
        EXPECT_EQ(erro.RetornarErro5() == 0, c.achou);
        EXPECT_EQ(erro.RetornarErro6().isEmpty(), c.achou);
        // Reading the error also clears it: a caller that needs the outcome twice must keep the
        // first copy.
        const CErro depois = sonda.GetLastError();
        EXPECT_EQ(depois.RetornarErro4(), QStringLiteral("0x0") + CRLF);
    }
}

} // namespace
