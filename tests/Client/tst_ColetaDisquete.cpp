// The offline terminals' diskette: the record file read byte by byte, the
// checks of the drive and their result codes on real folders, the copy kept
// before the file is emptied, and the storing of the records with the
// operator's command and its messages, on both engines.
#include "TesteJanela.h"

#include "LinhasBilhetes.h"

#include "../terminal/ZarvoPadrao.h"

#include "CBilheteManutencao.h"
#include "CZarvoDisk.h"

#include "../LimitesDeDisco.h"

#include "CZarvoPortaris.h"
#include "RegistroJanelas.h"
#include "modDisk.h"
#include <cerrno>
#include <cstring>

#include <Transacao.h>
#include <shared/GravadorBilhete.h>
#include <shared/modInternacional.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The moment handed to every collection in these tests. The kept copy takes its name from it, so
// 20 March 2024 at 10:15:30 gives VESTREL-20240320-101530.DAT and the name can be asserted
// exactly.
const QDateTime kAgora(QDate(2024, 3, 20), QTime(10, 15, 30));

// One record: the 15 bytes given and their exclusive-or.
QByteArray registro(
    int tipo, int dia, int mes, int ano, int hora, int minuto, const char *cartao16, int zarvo)
{
    // Layout: six one-byte numbers, eight bytes of card, one byte of terminal. cartao16 must be
    // exactly 16 hexadecimal digits, two to a byte; a shorter text would move the terminal and the
    // check out of their places.
    QByteArray r;
    for (int b : { tipo, dia, mes, ano, hora, minuto })
        r.append(char(b));
    r += QByteArray::fromHex(cartao16);
    r.append(char(zarvo));
    // The check is computed after the other fields are in, so a test that alters a byte of the
    // finished record breaks it on purpose.
    quint8 x = 0;
    for (char c : r)
        x ^= quint8(c);
    r.append(char(x));
    return r;
}

QByteArray cabecalho()
{
    // Filler that is not zero: the collection skips the header by its length, and the tests show
    // that records are still read after these bytes.
    return QByteArray(CZarvoDisk::TamanhoCabecalho, '\x55');
}

QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    // A file that cannot be opened yields a text of its own, so a missing file never compares
    // equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void gravar(const QString &arquivo, const QByteArray &bytes)
{
    // Opening for writing alone cuts the file to nothing first, so earlier content is replaced. A
    // failed ASSERT here leaves only this function: the failure is recorded, but the caller goes
    // on.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A drive's folder with a diskette of the label given in it.
struct Drive
{
    // Must stay the first member: pasta and copias are initialised from it, and members are
    // initialised in the order they are declared. The folder and its content go when the Drive
    // does.
    QTemporaryDir raiz;
    QString pasta = raiz.filePath(QStringLiteral("floppy"));
    QString copias = raiz.filePath(QStringLiteral("home"));
    Drive()
    {
        QDir().mkpath(pasta);
        QDir().mkpath(copias);
    }
    QString arquivo() const { return QDir(pasta).filePath(QStringLiteral("VESTREL.DAT")); }
    // The folder is a plain one and not a mount point, so it has no label to be read; the label is
    // set by hand, the right one unless the test passes another.
    VolumeDisquete volume(const QString &rotulo = QStringLiteral("VESTREL")) const
    {
        VolumeDisquete v(pasta);
        v.DefinirRotulo(rotulo);
        return v;
    }
    // Lists plain visible files only. A hidden leftover would not show here, so a test that must
    // exclude one lists the folder with QDir::Hidden itself.
    QStringList copiasFeitas() const { return QDir(copias).entryList(QDir::Files); }
};

TEST(ArquivoDisquete, TheExampleRecordAndTheEmptiedFile)
{
    Drive d;
    // Byte by byte: 0A is type 10, 05 03 04 is 5/3/2004, 08 05 is 8:05, the next eight bytes are
    // the card with one decimal digit in each half byte, 07 is the terminal and 9A the
    // exclusive-or of the fifteen before it.
    const QByteArray exemplo = QByteArray::fromHex("0A0503040805000000123456789007"
                                                   "9A");
    const QByteArray original = cabecalho() + exemplo;
    gravar(d.arquivo(), original);
    CZarvoDisk disco(d.volume(), d.copias);
    // Must be set before collecting: left alone, the collection ends with SemZarvos and does not
    // open the drive.
    disco.TotalZarvos = 1;
    ASSERT_EQ(disco.ColetarBilhetesDisquete(kAgora), CZarvoDisk::Lido);
    ASSERT_EQ(disco.Bilhetes().size(), 1u);
    const CBilhete &b = disco.Bilhetes().front();
    EXPECT_EQ(b.Tipo(), QStringLiteral("010"));
    // The texts are padded with spaces to a fixed width, hence the trimming. Day, month, hour and
    // minute carry no leading zero, while the type is filled to three digits.
    EXPECT_EQ(b.Data().trimmed(), QStringLiteral("5/3/2004"));
    EXPECT_EQ(b.Hora().trimmed(), QStringLiteral("8:5"));
    EXPECT_EQ(b.Cartao(), QStringLiteral("0000001234567890"));
    EXPECT_EQ(b.Zarvo().trimmed(), QStringLiteral("7"));

    // The emptied file is not of length zero: it is 512 bytes, an end-of-file byte followed by
    // zeros. It is spelled out here, while the later cases compare with
    // CZarvoDisk::ArquivoVazio().
    QByteArray vazio(512, '\0');
    vazio[0] = '\x1A';
    EXPECT_EQ(conteudo(d.arquivo()), vazio);
    ASSERT_EQ(d.copiasFeitas(), QStringList { QStringLiteral("VESTREL-20240320-101530.DAT") });
    EXPECT_EQ(conteudo(QDir(d.copias).filePath(d.copiasFeitas().front())), original);
    EXPECT_EQ(disco.Copia(), QDir(d.copias).filePath(d.copiasFeitas().front()));
}

// The copy the records are kept in before the diskette is emptied: a copy
// the disk refuses (a file-size limit) is said with the system's reason,
// leaves no cut copy, and the diskette keeps its records.
TEST(ArquivoDisquete, ACopyTheDiskRefusesIsSaidAndTheDisketteKeepsItsRecords)
{
    Drive d;
    QByteArray original = cabecalho();
    // Forty records of 16 bytes after the 512 of the header make 1152 bytes, above the limit of
    // 1000 set below. With a file that fits the limit the copy would succeed and nothing would be
    // tested.
    for (int i = 0; i < 40; ++i)
        original += registro(10, 5, 3, 4, 8, 5, "0000000000000001", 2);
    gravar(d.arquivo(), original);
    ASSERT_GT(original.size(), 1000);
    CZarvoDisk disco(d.volume(), d.copias);
    disco.TotalZarvos = 3;
    qint32 resultado = 0;
    {
        // The inner block ends the limit together with the collection, so that the checks after it
        // run under normal conditions.
        const teste::ArquivosLimitados limite(1000);
        resultado = disco.ColetarBilhetesDisquete(kAgora);
    }
    EXPECT_EQ(resultado, CZarvoDisk::FalhaInesperada);
    qint32 erro = 0;
    QString descricao;
    disco.RetornarUltimoErro(erro, descricao);
    EXPECT_TRUE(descricao.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << descricao.toStdString();
    EXPECT_EQ(d.copiasFeitas(), QStringList());
    // Looks for hidden entries and folders too, which copiasFeitas() does not list: a partial copy
    // under another name would be found here.
    EXPECT_EQ(QDir(d.copias).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
    EXPECT_EQ(conteudo(d.arquivo()), original);
}

TEST(ArquivoDisquete, RecordsTakenAndSkipped)
{
    // Year 89 is the last one read as 20xx, so this record must come out as 2089; the case with
    // year 90 below holds the other side of the boundary, 1990.
    const QByteArray bom = registro(11, 31, 12, 89, 23, 59, "0000000000000042", 123);
    QByteArray estragado = registro(10, 1, 1, 90, 0, 0, "0000000000000001", 1);
    // Byte 3 is the year. Turning 90 into 91 after the check was computed leaves a record whose
    // exclusive-or no longer agrees.
    estragado[3] = char(91);
    struct Caso
    {
        const char *nome;
        QByteArray arquivo;
        QStringList esperado; // "tipo data hora zarvo cartao" per record
    };
    // The slot of zeros needs a rule of its own: the exclusive-or of fifteen zeros is zero, so the
    // check byte alone would accept it. The trailing end-of-file byte is less than a whole record
    // and must add nothing.
    const Caso casos[] = {
        { "empty file", QByteArray(), {} },
        { "shorter than the header", QByteArray(100, 'x'), {} },
        { "header only", cabecalho(), {} },
        { "two records and a trailing end-of-file byte",
            cabecalho() + registro(10, 5, 3, 4, 8, 5, "0000000000000001", 2) + bom + "\x1A",
            { QStringLiteral("010|5/3/2004|8:5|2|0000000000000001"),
                QStringLiteral("011|31/12/2089|23:59|123|0000000000000042") } },
        { "a slot of zeros and a broken check are skipped, their neighbours kept",
            cabecalho() + bom + QByteArray(16, '\0') + estragado + bom,
            { QStringLiteral("011|31/12/2089|23:59|123|0000000000000042"),
                QStringLiteral("011|31/12/2089|23:59|123|0000000000000042") } },
        { "year 90 is 1990, 4 is 2004",
            cabecalho() + registro(100, 2, 2, 90, 1, 2, "9999999999999999", 255),
            { QStringLiteral("100|2/2/1990|1:2|255|9999999999999999") } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new drive for each case, so that the count of copies starts from zero and the fixed
        // moment does not give two cases the same copy name in one folder.
        Drive d;
        gravar(d.arquivo(), c.arquivo);
        CZarvoDisk disco(d.volume(), d.copias);
        disco.TotalZarvos = 3;
        ASSERT_EQ(disco.ColetarBilhetesDisquete(kAgora), CZarvoDisk::Lido);
        QStringList lidos;
        for (const CBilhete &b : disco.Bilhetes())
            lidos << QStringList { b.Tipo(), b.Data().trimmed(), b.Hora().trimmed(),
                b.Zarvo().trimmed(), b.Cartao() }
                         .join(u'|');
        EXPECT_EQ(lidos, c.esperado);
        // The file ends in the emptied form even when it held no record. A copy is kept whenever
        // there was at least one byte, so the 100-byte file gets one and the empty file does not.
        EXPECT_EQ(conteudo(d.arquivo()), CZarvoDisk::ArquivoVazio());
        EXPECT_EQ(d.copiasFeitas().size(), c.arquivo.isEmpty() ? 0 : 1);
    }
}

TEST(ArquivoDisquete, FixedWidthTexts)
{
    // Unset texts are already blanks of full width. Type is 3 wide and cuts what is longer, date
    // is 10 wide, so the eight characters of 5/3/2004 gain two spaces.
    CBilhete b;
    EXPECT_EQ(b.Tipo(), QStringLiteral("   "));
    EXPECT_EQ(b.Cartao(), QString(16, u' '));
    b.setData(QStringLiteral("5/3/2004"));
    EXPECT_EQ(b.Data(), QStringLiteral("5/3/2004  "));
    b.setTipo(QStringLiteral("12345"));
    EXPECT_EQ(b.Tipo(), QStringLiteral("123"));
    b.setZarvo(QStringLiteral("123"));
    EXPECT_EQ(b.Zarvo(), QStringLiteral("123")) << "a terminal number is never cut";
}

// A folder the collection cannot write: a read-only file system of its own
// when the test runs as the superuser (whom permissions do not stop), else
// a folder without write permission.
class PastaSomenteLeitura
{
public:
    explicit PastaSomenteLeitura(const QString &pasta, const QByteArray &arquivo)
        : m_pasta(pasta)
    {
        const QByteArray p = QFile::encodeName(pasta);
        if (::geteuid() == 0) {
            // When the mount fails the constructor returns with both flags false, so pronta()
            // tells the test to skip and the destructor does not try to unmount.
            if (::mount("tmpfs", p.constData(), "tmpfs", 0, "size=64k") != 0)
                return;
            m_montada = true;
            // The record file has to be written while the new file system still accepts writes;
            // only then is it remounted read-only. A file written to the folder before the mount
            // would be hidden by it.
            gravar(QDir(pasta).filePath(QStringLiteral("VESTREL.DAT")), arquivo);
            m_pronta
                = ::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        } else {
            gravar(QDir(pasta).filePath(QStringLiteral("VESTREL.DAT")), arquivo);
            // Only the folder loses its write permission, and the file inside keeps its own. What
            // fails on this path is creating a file in the folder, so protection has to be noticed
            // that way.
            m_pronta = ::chmod(p.constData(), 0555) == 0;
        }
    }
    ~PastaSomenteLeitura()
    {
        // Undoes what the constructor did, so that the temporary folder can be removed afterwards.
        // An object of this class must therefore be declared after its Drive, to be destroyed
        // before it. MNT_DETACH lets the unmount succeed even with a file still open.
        const QByteArray p = QFile::encodeName(m_pasta);
        if (m_montada)
            (void)::umount2(p.constData(), MNT_DETACH);
        else
            (void)::chmod(p.constData(), 0755);
    }
    bool pronta() const { return m_pronta; }

private:
    QString m_pasta;
    // Chooses the undoing: unmount when true, give the write permission back when false.
    bool m_montada = false;
    bool m_pronta = false;
};

TEST(ArquivoDisquete, ResultCodesOfTheDrive)
{
    const QByteArray original = cabecalho() + registro(10, 5, 3, 4, 8, 5, "0000000000000001", 2);
    {
        SCOPED_TRACE("no terminal registered: the drive is not touched");
        Drive d;
        gravar(d.arquivo(), original);
        // The label is wrong as well, yet the result is SemZarvos: the number of terminals is
        // checked before the label.
        CZarvoDisk disco(d.volume(QStringLiteral("outro")), d.copias);
        EXPECT_EQ(disco.ColetarBilhetesDisquete(kAgora), CZarvoDisk::SemZarvos);
        EXPECT_EQ(conteudo(d.arquivo()), original);
        EXPECT_EQ(QDir(d.pasta).entryList(QDir::Files).size(), 1);
    }
    // The label must match exactly: lower case, no label and a longer name that begins with the
    // right one are all refused, and the file stays as it was.
    for (const QString &rotulo :
        { QStringLiteral("vestrel"), QString(), QStringLiteral("VESTREL2") }) {
        SCOPED_TRACE(rotulo.toStdString());
        Drive d;
        gravar(d.arquivo(), original);
        CZarvoDisk disco(d.volume(rotulo), d.copias);
        disco.TotalZarvos = 1;
        EXPECT_EQ(disco.ColetarBilhetesDisquete(kAgora), CZarvoDisk::DisqueteInvalido);
        EXPECT_EQ(conteudo(d.arquivo()), original);
    }
    {
        SCOPED_TRACE("a folder that is no mount point has no label of its own");
        Drive d;
        gravar(d.arquivo(), original);
        // Built without DefinirRotulo, unlike the drives of the other blocks, so the label is
        // looked up from the folder itself and none is found.
        CZarvoDisk disco(VolumeDisquete(d.pasta), d.copias);
        disco.TotalZarvos = 1;
        EXPECT_EQ(disco.ColetarBilhetesDisquete(kAgora), CZarvoDisk::DisqueteInvalido);
    }
    {
        SCOPED_TRACE("no record file");
        Drive d;
        CZarvoDisk disco(d.volume(), d.copias);
        disco.TotalZarvos = 1;
        EXPECT_EQ(disco.ColetarBilhetesDisquete(kAgora), CZarvoDisk::SemArquivo);
        qint32 erro = 0;
        QString descricao;
        disco.RetornarUltimoErro(erro, descricao);
        EXPECT_EQ(erro, 53);
        EXPECT_TRUE(descricao.startsWith(QStringLiteral("Arquivo não encontrado")));
        // The collection tries the drive by writing to it, and that trial must be gone even when
        // the outcome is an error.
        EXPECT_TRUE(QDir(d.pasta).entryList(QDir::Files).isEmpty())
            << "the write test leaves nothing";
    }
    {
        SCOPED_TRACE("no diskette: the drive's folder is not there");
        Drive d;
        ASSERT_TRUE(QDir(d.pasta).removeRecursively());
        CZarvoDisk disco(d.volume(), d.copias);
        disco.TotalZarvos = 1;
        EXPECT_EQ(disco.ColetarBilhetesDisquete(kAgora), CZarvoDisk::SemDisquete);
        qint32 erro = 0;
        QString descricao;
        disco.RetornarUltimoErro(erro, descricao);
        EXPECT_EQ(erro, 71);
    }
    {
        SCOPED_TRACE("write-protected");
        Drive d;
        // Declared after d, so its destructor lifts the protection before the temporary folder is
        // deleted.
        PastaSomenteLeitura protegida(d.pasta, original);
        // GTEST_SKIP returns from the whole test and not just from this block, so this block has
        // to stay last or the ones after it would not run.
        if (!protegida.pronta())
            GTEST_SKIP() << "no read-only folder can be made here";
        CZarvoDisk disco(d.volume(), d.copias);
        disco.TotalZarvos = 1;
        EXPECT_EQ(disco.ColetarBilhetesDisquete(kAgora), CZarvoDisk::Protegido);
        qint32 erro = 0;
        QString descricao;
        disco.RetornarUltimoErro(erro, descricao);
        EXPECT_EQ(erro, 70);
        EXPECT_EQ(conteudo(d.arquivo()), original);
        // Protection is noticed before the copy is made: a diskette that cannot be emptied leaves
        // no copy behind.
        EXPECT_TRUE(d.copiasFeitas().isEmpty());
    }
}

// ---- storing, with the operator's command ----

class ColetaDisquete : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        // The base may skip or fail the test, and either only returns from its own SetUp. Without
        // the check below, the inserts would go on with a database that may not be ready.
        TesteJanela::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (auto [cod, nome] :
            { std::pair { 5, "Portaria" }, std::pair { 6, "Garagem" }, std::pair { 7, "Hall" } })
            inserir(QStringLiteral("LocaisDeAcesso"),
                { { QStringLiteral("COD_LOCAL"), cod },
                    { QStringLiteral("Descricao"), QString::fromLatin1(nome) },
                    { QStringLiteral("SolicitarSenha"), false } });
        // Terminal 1: reader 1 leads to 5 and stands in 7, reader 2 leads to 6.
        QVariantMap z1 = zarvoPadrao(1);
        z1.insert(QStringLiteral("Leitor1AcessoA"), 5);
        z1.insert(QStringLiteral("Leitor1Local"), 7);
        z1.insert(QStringLiteral("Leitor2AcessoA"), 6);
        inserir(QStringLiteral("Zarvos"), z1);
        // Terminal 2: leads outside through reader 2, with its write-off.
        QVariantMap z2 = zarvoPadrao(2);
        z2.insert(QStringLiteral("Leitor1AcessoA"), 5);
        // A null location is what marks the way outside, and the records of an exit through this
        // reader are stored with a null COD_LOCAL.
        z2.insert(QStringLiteral("Leitor2AcessoA"), QVariant());
        z2.insert(QStringLiteral("Leitor2BaixaAutomatica"), true);
        inserir(QStringLiteral("Zarvos"), z2);
        QVariantMap z3 = zarvoPadrao(3);
        z3.insert(QStringLiteral("Catraca"), true);
        inserir(QStringLiteral("Zarvos"), z3);
        // Cards are stored without leading zeros, while a record carries sixteen digits:
        // 0000001234567890 on the diskette has to find 1234567890 here.
        pessoa(1, QStringLiteral("1234567890"));
        pessoa(2, QStringLiteral("42"), true);
        // A second card for the visitor, so that a test can tell the return of all his cards from
        // the return of the one he used.
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "Offline) VALUES ('43', '43', 2, ?)"),
            { false });
    }

    void pessoa(int cod, const QString &cartao, bool visitante = false)
    {
        // Tipo and the table of the name must agree: 1 with Visitantes, 0 with Funcionarios. The
        // card text serves as both its number and its bar code.
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, ?)"),
            { cod, visitante ? 1 : 0 });
        exec(visitante
                ? QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (?, ?)")
                : QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
            { cod, QStringLiteral("P%1").arg(cod) });
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "Offline) VALUES (?, ?, ?, ?)"),
            { cartao, cartao, cod, false });
    }

    // One text per row: person, type, location, terminal, order number, date and time. The
    // expected lists below are grouped by person.
    QStringList bilhetes() { return teste::LinhasBilhetes(conexao(), true); }

    // The whole command on a diskette holding these records.
    void coletar(const QByteArray &registros)
    {
        gravar(drive.arquivo(), cabecalho() + registros);
        modDisk::Coleta c { conexao(), drive.volume(), drive.copias, kAgora };
        modDisk::ColetarDisquete(c);
    }

    void ini(const QByteArray &texto)
    {
        // Has to be called before coletar(), so that the command finds the settings when it runs.
        gravar(QDir(m_ambiente.home()).filePath(QStringLiteral("PORTARIS.INI")), texto);
    }

    // The engine refuses every new access record from now on.
    void recusarInsercoes()
    {
        // PostgreSQL needs a function for the trigger to call, while SQLite takes the refusal in
        // the trigger's body. Either way an insert into Bilhetes raises an error until the trigger
        // is dropped.
        if (postgres()) {
            exec(QStringLiteral("CREATE FUNCTION sem_bilhetes() RETURNS trigger LANGUAGE plpgsql "
                                "AS $$ BEGIN RAISE EXCEPTION 'no records'; END $$"));
            exec(QStringLiteral("CREATE TRIGGER sem_bilhetes BEFORE INSERT ON Bilhetes FOR EACH "
                                "ROW EXECUTE FUNCTION sem_bilhetes()"));
        } else {
            exec(QStringLiteral("CREATE TRIGGER sem_bilhetes BEFORE INSERT ON Bilhetes BEGIN "
                                "SELECT RAISE(ABORT, 'no records'); END"));
        }
    }

    Drive drive;
};

TEST_P(ColetaDisquete, LocationsOrderAndTheResultMessage)
{
    // A record numbered 41 and dated later than those of the diskette. The new ones must continue
    // from the person's highest number, 42 and 43, whatever their dates; person 2, with no record
    // yet, starts at 1.
    exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, COD_LOCAL, NumZarvo, DataHora, "
                        "Ordem) VALUES (1, 10, 5, 1, ?, 41)"),
        { QDateTime(QDate(2025, 1, 1), QTime(9, 0)) });
    const char *ana = "0000001234567890";
    // Of the ten, the first four are stored. The three of terminal 7 count as one unregistered
    // terminal, since terminals are counted and not records; card 99 belongs to nobody. Type 50
    // and the record of terminal 3, a Catraca, are left out of the four counts checked below.
    coletar(registro(111, 5, 3, 24, 8, 0, ana, 1) + registro(11, 5, 3, 24, 9, 0, ana, 1)
        + registro(10, 5, 3, 24, 10, 0, "0000000000000042", 2)
        + registro(11, 5, 3, 24, 11, 0, "0000000000000042", 2)
        + registro(10, 5, 3, 24, 8, 0, ana, 7) + registro(10, 5, 3, 24, 8, 1, ana, 7)
        + registro(10, 5, 3, 24, 8, 2, ana, 7) + registro(10, 5, 3, 24, 8, 3, "0000000000000099", 1)
        + registro(50, 5, 3, 24, 8, 4, ana, 1) + registro(10, 5, 3, 24, 8, 5, ana, 3));
    EXPECT_EQ(bilhetes(),
        (QStringList { QStringLiteral("1 10 5 1 41 2025-01-01 09:00"),
            QStringLiteral("1 111 5 1 42 2024-03-05 08:00"),
            QStringLiteral("1 11 6 1 43 2024-03-05 09:00"),
            QStringLiteral("2 10 5 2 1 2024-03-05 10:00"),
            QStringLiteral("2 11 null 2 2 2024-03-05 11:00") }));
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE COD_PESSOA = 2")).toInt() == 0)
        << "the visitor who left through a write-off reader gives back all his cards";
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = '1234567890'"))
            .toInt(),
        1);
    ASSERT_EQ(roteiro->pedidos.size(), 2);
    EXPECT_EQ(roteiro->pedidos[0].texto, modInternacional::CarregarTexto(3086));
    EXPECT_EQ(roteiro->pedidos[0].botoes, 0x41);
    const QStringList linhas = roteiro->pedidos[1].texto.split(QStringLiteral("\r\n"));
    ASSERT_GE(linhas.size(), 6);
    EXPECT_EQ(linhas.mid(0, 6),
        (QStringList { QStringLiteral("Os bilhetes foram salvos com sucesso!"), QString(),
            QStringLiteral("Bilhetes Salvos: 4"), QStringLiteral("Bilhetes coletados: 10"),
            QStringLiteral("Bilhetes não associados: 1"),
            QStringLiteral("Zarvos não cadastrados: 1") }));
    // The message ends with the name of the copy, so the operator can find it.
    EXPECT_TRUE(roteiro->pedidos[1].texto.endsWith(drive.copiasFeitas().value(0)))
        << roteiro->pedidos[1].texto.toStdString();
    EXPECT_EQ(roteiro->pedidos[1].botoes, 0x40);
}

TEST_P(ColetaDisquete, ATwoWayReaderStandsInItsLocationForBothExits)
{
    // Marks terminal 1 as two-way. Type 11 is then stored in 7, where reader 1 stands, and not in
    // reader 2's 6; type 111 also goes to 7 and not to 5. The entry of type 110 still goes to 5.
    ini("[DuploSentido]\r\nZARVO1=1\r\n");
    const char *ana = "0000001234567890";
    coletar(registro(11, 5, 3, 24, 8, 0, ana, 1) + registro(111, 5, 3, 24, 9, 0, ana, 1)
        + registro(110, 5, 3, 24, 10, 0, ana, 1));
    EXPECT_EQ(bilhetes(),
        (QStringList { QStringLiteral("1 11 7 1 1 2024-03-05 08:00"),
            QStringLiteral("1 111 7 1 2 2024-03-05 09:00"),
            QStringLiteral("1 110 5 1 3 2024-03-05 10:00") }));
}

TEST_P(ColetaDisquete, ProvisionalCardComesFirst)
{
    pessoa(3, QStringLiteral("77"));
    // The card of person 1 is lent to person 3 from 7:00 on. The end is counted from the real
    // clock, so the loan is still open whenever the test runs. The record of 8:00 goes to the
    // borrower, that of 6:00 to the owner.
    exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, Fim) "
                        "VALUES ('1234567890', 3, ?, ?)"),
        { QDateTime(QDate(2024, 3, 5), QTime(7, 0)), QDateTime::currentDateTime().addDays(30) });
    const char *ana = "0000001234567890";
    coletar(registro(10, 5, 3, 24, 8, 0, ana, 1) + registro(10, 5, 3, 24, 6, 0, ana, 1));
    EXPECT_EQ(bilhetes(),
        (QStringList { QStringLiteral("1 10 5 1 1 2024-03-05 06:00"),
            QStringLiteral("3 10 5 1 1 2024-03-05 08:00") }));
}

// The diskette comes in after the loan has ended: what the borrower did
// during it is still his, as the monitor would have recorded it.
TEST_P(ColetaDisquete, ALoanEndedBeforeTheCollectionStillOwnsTheRecordsOfItsPeriod)
{
    pessoa(3, QStringLiteral("77"));
    // The loan runs from 7:00 to 12:00 and is over by kAgora, so each record must be judged by its
    // own time: 8:00 falls inside it and goes to person 3, 13:00 after it and goes back to person
    // 1.
    exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, Fim) "
                        "VALUES ('1234567890', 3, ?, ?)"),
        { QDateTime(QDate(2024, 3, 5), QTime(7, 0)), QDateTime(QDate(2024, 3, 5), QTime(12, 0)) });
    const char *ana = "0000001234567890";
    coletar(registro(10, 5, 3, 24, 8, 0, ana, 1) + registro(10, 5, 3, 24, 13, 0, ana, 1));
    EXPECT_EQ(bilhetes(),
        (QStringList { QStringLiteral("1 10 5 1 1 2024-03-05 13:00"),
            QStringLiteral("3 10 5 1 1 2024-03-05 08:00") }));
}

TEST_P(ColetaDisquete, MessagesOfTheOtherOutcomes)
{
    {
        SCOPED_TRACE("only the header");
        coletar(QByteArray());
        ASSERT_EQ(roteiro->pedidos.size(), 2);
        EXPECT_TRUE(roteiro->pedidos[1].texto.startsWith(modInternacional::CarregarTexto(3093)));
        EXPECT_EQ(roteiro->pedidos[1].botoes, 0x40);
        EXPECT_TRUE(bilhetes().isEmpty());
    }
    {
        SCOPED_TRACE("cancel at the first question: the drive is not touched");
        // The script keeps adding to its list of messages, so it is cleared before each outcome to
        // make the counts and indexes below start again.
        roteiro->pedidos.clear();
        roteiro->respostas = { modGlobal::vbCancel };
        const QByteArray antes = cabecalho() + registro(10, 5, 3, 24, 8, 0, "0000001234567890", 1);
        gravar(drive.arquivo(), antes);
        modDisk::Coleta c { conexao(), drive.volume(), drive.copias, kAgora };
        modDisk::ColetarDisquete(c);
        EXPECT_EQ(roteiro->pedidos.size(), 1);
        EXPECT_EQ(conteudo(drive.arquivo()), antes);
    }
    struct Caso
    {
        const char *nome;
        std::function<void()> preparar;
        QString rotulo;
        qint32 texto;
    };
    // The case that deletes the terminals must stay last: they are not put back, and their absence
    // is noticed before the label, so a later case would get message 3090 in place of its own.
    const Caso casos[] = {
        { "wrong label", [] {}, QStringLiteral("vestrel"), 3085 },
        { "no record file", [this] { QFile::remove(drive.arquivo()); }, QStringLiteral("VESTREL"),
            3089 },
        { "no terminal", [this] { exec(QStringLiteral("DELETE FROM Zarvos")); },
            QStringLiteral("VESTREL"), 3090 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        roteiro->pedidos.clear();
        // The file is written anew before preparar() runs, because one case removes it and the
        // next needs it there.
        gravar(drive.arquivo(), cabecalho());
        c.preparar();
        modDisk::Coleta coleta { conexao(), drive.volume(c.rotulo), drive.copias, kAgora };
        modDisk::ColetarDisquete(coleta);
        ASSERT_EQ(roteiro->pedidos.size(), 2);
        EXPECT_EQ(roteiro->pedidos[1].texto, modInternacional::CarregarTexto(c.texto));
        EXPECT_EQ(roteiro->pedidos[1].botoes, 0x10);
    }
}

TEST_P(ColetaDisquete, ADatabaseFailureIsMessage3092AndTheCopyKeepsTheRecords)
{
    recusarInsercoes();
    coletar(registro(10, 5, 3, 24, 8, 0, "0000001234567890", 1));
    ASSERT_EQ(roteiro->pedidos.size(), 2);
    const QStringList linhas = roteiro->pedidos[1].texto.split(QStringLiteral("\r\n"));
    ASSERT_GE(linhas.size(), 3);
    EXPECT_EQ(linhas[0], QStringLiteral("Ocorreu um erro desconhecido."));
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("Erro: 0x ")));
    // The prefix checked above is 9 characters long, so what follows is the error number alone,
    // whose hexadecimal letters must be capitals.
    EXPECT_EQ(linhas[1].mid(9).toUpper(), linhas[1].mid(9));
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("Descrição: ")));
    EXPECT_EQ(roteiro->pedidos[1].botoes, 0x10);
    ASSERT_EQ(drive.copiasFeitas().size(), 1);
    // The header and the one record: the copy was complete before the database refused it, so the
    // passage can still be recovered from there.
    EXPECT_EQ(conteudo(QDir(drive.copias).filePath(drive.copiasFeitas().front())).size(), 512 + 16);
}

// A monitor on another connection stores a passage just as the store of a
// diskette, having read its terminals and cards, is about to write: the
// passage waits for the batch or goes in before it, and the store still
// stores every record.
TEST_P(ColetaDisquete, AMonitorsPassageWhileTheRecordsAreStoredNeitherFailsTheStoreNorIsLost)
{
    platform::database::ParametrosConexao p = m_banco->parametros();
    // The passage is attempted from inside the store's own call, which cannot go on until the
    // attempt returns. If the batch already holds the lock, a short wait lets the monitor give up
    // and the store continue.
    p.esperaBloqueioMs = 100;
    platform::database::Conexao monitor;
    ASSERT_TRUE(monitor.abrir(p).ok());
    struct AntesDaEscrita : platform::database::ObservadorComandos
    {
        platform::database::Conexao *monitor = nullptr;
        bool leu = false, feito = false, passagemGravada = false;
        void comando(const QString &sql, const QVariantList &) override
        {
            // Whatever does not begin with SELECT counts as a write. The passage is tried at the
            // first write that follows a read, when the store has already read and is about to act
            // on it.
            const bool escrita = !sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
            leu |= !escrita;
            if (!escrita || !leu || feito)
                return;
            // Set before the attempt, so that it is made once whatever its result. passagemGravada
            // becomes true only if the transaction opened, the insert worked and the confirmation
            // did too.
            feito = true;
            // Numbered as the monitor numbers its passages, under the
            // person's lock.
            platform::database::Transacao t(*monitor);
            passagemGravada = t.ativa()
                && GravadorBilhete::Inserir(
                    *monitor, { 1, 10, 5, 1, QDateTime(QDate(2024, 3, 4), QTime(7, 0)) })
                       .ok()
                && t.confirmar().ok();
        }
    } observador;
    observador.monitor = &monitor;
    conexao().definirObservador(&observador);
    coletar(registro(10, 5, 3, 24, 8, 5, "0000001234567890", 1)
        + registro(11, 5, 3, 24, 17, 30, "0000001234567890", 1));
    // The observer is a local object, so it is taken off before an ASSERT can return and leave the
    // connection with a pointer to something destroyed. It also keeps the queries below out of its
    // sight.
    conexao().definirObservador(nullptr);
    // Without this the test could pass with no passage ever attempted.
    ASSERT_TRUE(observador.feito);
    ASSERT_GE(roteiro->pedidos.size(), 1);
    EXPECT_TRUE(roteiro->pedidos.back().texto.contains(QStringLiteral("Bilhetes Salvos: 2")))
        << roteiro->pedidos.back().texto.toStdString();
    // Whether the passage went in before the batch or was refused while it
    // held the file, no record of the diskette is lost or shares a number.
    const auto r = conexao().consultar(
        QStringLiteral("SELECT COUNT(*) AS n, COUNT(DISTINCT Ordem) AS o FROM Bilhetes "
                       "WHERE COD_PESSOA = ?"),
        { 1 });
    // Two records of the diskette, and a third when the passage got in. As many distinct order
    // numbers as rows shows that no two of them took the same number.
    EXPECT_EQ(r.inteiro(QStringLiteral("n")), 2 + (observador.passagemGravada ? 1 : 0));
    EXPECT_EQ(r.inteiro(QStringLiteral("o")), r.inteiro(QStringLiteral("n")));
}

TEST_P(ColetaDisquete, TheToolRunsTheCommandAndOpensNoWindow)
{
    // This local hides the function registro() of this file, which cannot be called by that name
    // inside this test.
    const auto registro = RegistroJanelas::Programa();
    const auto *d = registro.Procurar(QStringLiteral("modDisk.ColetarDisquete"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ferramenta, QStringLiteral("tolColetarBilZarvoDisk"));
    roteiro->respostas = { modGlobal::vbCancel };
    // Runs the whole command. The scripted cancel ends it at the first question, and the null
    // result tells that there is no window to show.
    EXPECT_EQ(d->fabrica(*contexto, nullptr), nullptr);
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_EQ(roteiro->pedidos[0].texto,
        QStringLiteral("Insira no drive A: o diskette com os dados coletados do Zarvo Disk"));
}

// Runs the ColetaDisquete tests on each engine. Those of ArquivoDisquete are plain tests without a
// database and run once.
PORTARIS_AMBOS_MOTORES(ColetaDisquete);

} // namespace
