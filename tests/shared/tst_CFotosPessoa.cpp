// A person's photos: the list edited in memory, its save to Fotos on both
// engines, the stored format, and the monitor's reader of the default photo.

#include "BancoDeTeste.h"
#include "CFotosPessoa.h"
#include "TextosCliente.h"
#include "Transacao.h"
#include "console/FotosExibidas.h"
#include "mIntelJPEGLibrary.h"
#include "modDBPic.h"
#include "modDBPicPessoa.h"
#include "modInternacional.h"

#include <QBuffer>
#include <QLabel>
#include <QPixmap>

#include <map>
#include <vector>

namespace teste {
namespace {

// The fixture below keeps all its photos under this one code: guardar writes them there, linhas
// reads back only its rows, and SetUp creates the Pessoas row they name.
constexpr qint32 kPessoa = 7;

// A picture that shows at once a mirror, a turn upside down and red taken
// for blue: red on the left, green at the top right, blue at the bottom right.
QImage imagemAssimetrica(int largura = 64, int altura = 32)
{
    QImage imagem(largura, altura, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the loops must set each one. At the default 64
    // by 32, x below 32 is red; from 32 on, y below 16 is green and the rest blue.
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x)
            imagem.setPixelColor(
                x, y, x < largura / 2 ? QColor(Qt::red) : (y < altura / 2 ? Qt::green : Qt::blue));
    return imagem;
}

// One solid colour survives JPEG compression almost unchanged, so a test can tell which photo it
// holds from a single pixel, by asking for more than 200 in one channel.
QImage imagemLisa(QColor cor, int largura = 16, int altura = 16)
{
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(cor);
    return imagem;
}

// Sees the statements a save runs.
class Comandos : public platform::database::ObservadorComandos
{
public:
    // Keeps the text alone and drops the bound values: the tests count writes, and read what was
    // written from the table itself.
    void comando(const QString &sql, const QVariantList &) override { lista.append(sql); }
    int escritas() const
    {
        // Matches the start of the text exactly, so only statements that begin with upper-case
        // UPDATE or INSERT count. A DELETE is left in the list but adds nothing to the number.
        int n = 0;
        for (const QString &sql : lista)
            n += sql.startsWith(QStringLiteral("UPDATE"))
                || sql.startsWith(QStringLiteral("INSERT"));
        return n;
    }
    QStringList lista;
};

// The sequence is not a field here because it is the key of the map that linhas returns.
struct Linha
{
    bool padrao;
    QByteArray foto;
    // Compares the flag and the bytes together, so one EXPECT_EQ on two maps fails on a wrong
    // default as well as on a photo that was encoded anew.
    bool operator==(const Linha &) const = default;
};

// Rows are put in by guardar and read back by linhas with plain SQL, so neither side of a check
// depends on the class under test. Each test runs once for each database engine.
class FotosPessoa : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be tested here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(TextosCliente::Instalar());
        // The language offset is state shared by the whole program. It is set back here because
        // one test switches to Spanish and the error texts are compared word for word.
        modInternacional::DefinirDeslocamento(0);
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { kPessoa });
    }
    // A stored photo as another station wrote it: a JPEG of quality 90, so
    // that bytes written again by the save (quality 60) would differ.
    QByteArray guardar(qint32 sequencia, bool padrao, QColor cor)
    {
        const QByteArray bytes = *mIntelJPEGLibrary::CodificarJPEG(imagemLisa(cor), 90);
        inserir(QStringLiteral("Fotos"),
            { { QStringLiteral("COD_PESSOA"), kPessoa }, { QStringLiteral("Sequencia"), sequencia },
                { QStringLiteral("Padrao"), padrao }, { QStringLiteral("Foto"), bytes } });
        // The caller keeps these bytes to prove later that a save moved or flagged the photo
        // without encoding it again.
        return bytes;
    }
    // The map orders the rows by sequence, so the query needs no ORDER BY for two results to
    // compare equal.
    std::map<int, Linha> linhas()
    {
        std::map<int, Linha> m;
        auto r = conexao().consultar(
            QStringLiteral("SELECT Sequencia, Padrao, Foto FROM Fotos WHERE COD_PESSOA = ?"),
            { kPessoa });
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        for (r.primeiro(); !r.eof(); r.proximo()) {
            const int seq = int(r.inteiro(QStringLiteral("Sequencia")));
            // Looked up before the assignment below, which would otherwise overwrite the first of
            // two rows with the same sequence and hide the duplicate.
            EXPECT_EQ(m.count(seq), 0u) << "two rows at " << seq;
            m[seq] = { r.booleano(QStringLiteral("Padrao")), r.bytes(QStringLiteral("Foto")) };
        }
        return m;
    }
    // A save on its own, committed at once.
    void gravar(CFotosPessoa &fotos)
    {
        // Saving takes two steps: GravarImagens writes the rows and returns the outcome, and only
        // Gravadas makes the list take it over. If the first fails, the ASSERT leaves this helper
        // before the second, so the list stays as it was; the calling test goes on.
        CFotosPessoa::Gravacao g = fotos.GravarImagens(conexao());
        ASSERT_TRUE(g.ok()) << g.erro.descricao.toStdString()
                            << g.erro.banco.mensagem.toStdString();
        fotos.Gravadas(std::move(g));
    }
};

TEST_P(FotosPessoa, DeletingTheMiddleDefaultMovesTheLastUpAndMakesTheFirstDefault)
{
    // Three photos with the middle one as default: red at 0, green at 1, blue at 2. Once green is
    // deleted, red must stay at 0 and become the default, and blue must move from 2 to 1.
    const QByteArray b0 = guardar(0, false, Qt::red);
    guardar(1, true, Qt::green);
    const QByteArray b2 = guardar(2, false, Qt::blue);

    CFotosPessoa fotos;
    ASSERT_TRUE(fotos.LerImagens(conexao(), kPessoa).ok());
    ASSERT_EQ(fotos.NumImagens(), 3);
    EXPECT_GT(fotos.ImagemPadrao().pixelColor(4, 4).green(), 200);

    ASSERT_TRUE(fotos.ApagarImagem(1).ok());
    EXPECT_EQ(fotos.NumImagens(), 2);
    // The default is gone until the save chooses another.
    EXPECT_TRUE(fotos.ImagemPadrao().isNull());
    QImage segunda;
    // Positions close up at once in memory: index 1 now answers with blue, which was at 2,
    // although the table has not been touched yet.
    ASSERT_TRUE(fotos.Imagem(1, segunda).ok());
    EXPECT_GT(segunda.pixelColor(4, 4).blue(), 200);

    Comandos comandos;
    // Attached after the read and the deletion, so that it records the statements of the save
    // alone.
    conexao().definirObservador(&comandos);
    gravar(fotos);
    // The photo that moved keeps its stored bytes; the one that became the
    // default is rewritten with its own.
    EXPECT_EQ(linhas(), (std::map<int, Linha> { { 0, { true, b0 } }, { 1, { false, b2 } } }));
    // Row 0 updated; row 1, deleted first, is made again (an update that
    // finds no row, then an insert).
    EXPECT_EQ(comandos.escritas(), 3);
    // Red is the default in the list itself, without reading the table again, because Gravadas has
    // taken over the save's choice.
    EXPECT_TRUE(fotos.ImagemPadrao().pixelColor(4, 4).red() > 200);

    // Emptied so that the count below belongs to the second save alone, which must find nothing
    // pending.
    comandos.lista.clear();
    gravar(fotos);
    EXPECT_EQ(comandos.escritas(), 0) << comandos.lista.join(u'\n').toStdString();
    EXPECT_EQ(linhas().size(), 2u);
    // The connection was given the address of a local object, so it must let go of it before the
    // test returns.
    conexao().definirObservador(nullptr);

    ASSERT_TRUE(fotos.LerImagens(conexao(), kPessoa).ok());
    ASSERT_EQ(fotos.Itens().size(), 2);
    // The photo stored at 2 now reads back at 1, so sequence and position agree again and there is
    // no gap.
    EXPECT_EQ(fotos.Itens()[1].Sequencia, 1);
}

TEST_P(FotosPessoa, ABadIndexIsRefusedWithTheTextOfTheLanguageAndChangesNothing)
{
    guardar(0, true, Qt::red);
    guardar(1, false, Qt::green);
    CFotosPessoa fotos;
    ASSERT_TRUE(fotos.LerImagens(conexao(), kPessoa).ok());

    struct Caso
    {
        qint32 indice;
        bool apagar;
        const char *origem;
    };
    // With two photos the valid positions are 0 and 1, so -1 and 2 are the nearest wrong values on
    // each side, tried for reading and for deleting.
    const Caso casos[] = {
        { -1, false, "CFotosPessoa::GetImagem" },
        { 2, false, "CFotosPessoa::GetImagem" },
        { -1, true, "CFotosPessoa::ApagarImagem" },
        { 2, true, "CFotosPessoa::ApagarImagem" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.origem + std::to_string(c.indice));
        // Yellow is in neither stored photo. Finding it still there after the call shows that a
        // refused read leaves the caller's image alone.
        QImage imagem = imagemLisa(Qt::yellow);
        const ErroFotos erro
            = c.apagar ? fotos.ApagarImagem(c.indice) : fotos.Imagem(c.indice, imagem);
        EXPECT_EQ(erro.numero, -2147221504);
        EXPECT_EQ(erro.origem, QString::fromLatin1(c.origem));
        EXPECT_EQ(erro.descricao, QStringLiteral("Índice da imagem inválido!"));
        EXPECT_EQ(imagem.pixelColor(0, 0), QColor(Qt::yellow));
        EXPECT_EQ(fotos.NumImagens(), 2);
        for (const auto &item : fotos.Itens())
            EXPECT_FALSE(item.Apagada || item.Alterada);
    }

    // The same error is asked for again after the switch, on the same list, to show that its text
    // is chosen when the error is made and not when the list is read.
    modInternacional::DefinirDeslocamento(
        modInternacional::DeslocamentoDe(modInternacional::Idioma::Espanhol));
    QImage imagem;
    EXPECT_EQ(fotos.Imagem(5, imagem).descricao, QStringLiteral("¡Índice de la imagen inválido!"));
    modInternacional::DefinirDeslocamento(0);

    // An index past the end changes no default either.
    fotos.IndiceImagemPadrao(2);
    // A refused default would show only as a photo marked as changed, so those flags are what is
    // looked at.
    for (const auto &item : fotos.Itens())
        EXPECT_FALSE(item.Alterada);
}

TEST_P(FotosPessoa, ANewPersonsPhotosAreStoredFromZeroWithTheFirstAsDefaultAsUprightJpeg)
{
    CFotosPessoa fotos;
    // A list that was neither read nor given a person has the code -1, no photos and a null
    // default picture, all without touching the database.
    EXPECT_EQ(fotos.CodPessoa(), -1);
    EXPECT_EQ(fotos.NumImagens(), 0);
    EXPECT_TRUE(fotos.ImagemPadrao().isNull());
    const QImage assimetrica = imagemAssimetrica();
    // Photos can be added while the person still has no code. The code is needed only by the save,
    // and is set just before it.
    fotos.IncluirImagem(assimetrica);
    fotos.IncluirImagem(imagemLisa(Qt::green));
    fotos.IncluirImagem(imagemLisa(Qt::blue, 8, 24));
    ASSERT_EQ(fotos.Itens().size(), 3);
    // In memory the new photos count from 1, so the three have 1, 2 and 3. The save renumbers them
    // by position, which is why the rows are looked up at 0, 1 and 2.
    EXPECT_EQ(fotos.Itens()[0].Sequencia, 1);
    EXPECT_EQ(fotos.Itens()[2].Sequencia, 3);

    fotos.CodPessoa(kPessoa);
    gravar(fotos);
    const auto m = linhas();
    ASSERT_EQ(m.size(), 3u);
    // No default was chosen, so the save gives the flag to the first photo and to no other.
    EXPECT_TRUE(m.at(0).padrao);
    EXPECT_FALSE(m.at(1).padrao || m.at(2).padrao);

    for (const auto &[seq, linha] : m) {
        SCOPED_TRACE(seq);
        ASSERT_GT(linha.foto.size(), 4);
        // A JPEG stream begins with the marker FF D8 and ends with FF D9. The size is checked
        // first so that the two markers alone cannot pass for a picture.
        EXPECT_TRUE(linha.foto.startsWith("\xFF\xD8"));
        EXPECT_TRUE(linha.foto.endsWith("\xFF\xD9"));
    }
    // Quality 60 of the 24-bit copy, byte for byte.
    EXPECT_EQ(m.at(0).foto,
        *mIntelJPEGLibrary::CodificarJPEG(mIntelJPEGLibrary::CreateFromPicture(assimetrica), 60));

    const QImage lida = modDBPic::LerFotoBD(m.at(0).foto);
    ASSERT_EQ(lida.size(), assimetrica.size());
    // JPEG loses some precision, so each channel may differ by up to 39. That is far less than the
    // distance between pure red, green and blue.
    const auto perto = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
            && std::abs(a.blue() - b.blue()) < 40;
    };
    // The three points lie well inside their areas, away from the borders at x 32 and y 16 where
    // compression mixes colours. A mirror would move red to the right, a turn upside down would
    // swap green and blue, and swapped channels would make the first point blue.
    EXPECT_TRUE(perto(lida.pixelColor(8, 8), Qt::red));
    EXPECT_TRUE(perto(lida.pixelColor(56, 4), Qt::green));
    EXPECT_TRUE(perto(lida.pixelColor(56, 28), Qt::blue));
    // The 8 by 24 picture is not square, so width and height taken for each other would show.
    EXPECT_EQ(modDBPic::LerFotoBD(m.at(2).foto).size(), QSize(8, 24));
}

TEST_P(FotosPessoa, ChoosingTheDefaultAgainRewritesItAndAPhotoAddedAndDeletedLeavesNoTrace)
{
    const QByteArray b0 = guardar(0, true, Qt::red);
    const QByteArray b1 = guardar(1, false, Qt::green);
    CFotosPessoa fotos;
    ASSERT_TRUE(fotos.LerImagens(conexao(), kPessoa).ok());
    // The blue photo gets index 2 and is deleted there before any save, so the table must never
    // hear of it.
    fotos.IncluirImagem(imagemLisa(Qt::blue));
    ASSERT_TRUE(fotos.ApagarImagem(2).ok());
    // Photo 0 already is the default. Choosing it again still marks it for writing, which is the
    // one write expected below.
    fotos.IndiceImagemPadrao(0);

    Comandos comandos;
    conexao().definirObservador(&comandos);
    gravar(fotos);
    conexao().definirObservador(nullptr);
    // The single write is that of row 0. Anything written for the blue photo would raise the
    // number.
    EXPECT_EQ(comandos.escritas(), 1);
    EXPECT_EQ(linhas(), (std::map<int, Linha> { { 0, { true, b0 } }, { 1, { false, b1 } } }));

    fotos.IndiceImagemPadrao(1);
    gravar(fotos);
    // Moving the default changes the flag of both rows, while each keeps its quality 90 bytes.
    EXPECT_EQ(linhas(), (std::map<int, Linha> { { 0, { false, b0 } }, { 1, { true, b1 } } }));
}

TEST_P(FotosPessoa, DeletingEveryPhotoRemovesEveryRowOfThePerson)
{
    guardar(0, true, Qt::red);
    guardar(1, false, Qt::green);
    // A row beyond the list's end, as a station that stopped halfway left it.
    guardar(5, false, Qt::blue);
    CFotosPessoa fotos;
    ASSERT_TRUE(fotos.LerImagens(conexao(), kPessoa).ok());
    // Each deletion moves the next photo to position 0, so the same index removes all three.
    ASSERT_TRUE(fotos.ApagarImagem(0).ok());
    ASSERT_TRUE(fotos.ApagarImagem(0).ok());
    ASSERT_TRUE(fotos.ApagarImagem(0).ok());
    gravar(fotos);
    // The row at sequence 5 must go too, though three photos take only the positions 0 to 2.
    EXPECT_TRUE(linhas().empty());
    // Itens can also hold entries marked as deleted, so it is empty only because the save has
    // dropped those as well.
    EXPECT_TRUE(fotos.Itens().isEmpty());
}

TEST_P(FotosPessoa, APictureThatCannotBeEncodedFailsTheSaveAndTheTransactionKeepsTheTable)
{
    const QByteArray b0 = guardar(0, true, Qt::red);
    const QByteArray b1 = guardar(1, false, Qt::green);
    CFotosPessoa fotos;
    ASSERT_TRUE(fotos.LerImagens(conexao(), kPessoa).ok());
    ASSERT_TRUE(fotos.ApagarImagem(0).ok());
    // A null image is accepted by the list without complaint. The trouble appears only when the
    // save tries to encode it.
    fotos.IncluirImagem(QImage());
    {
        // Nothing confirms this transaction, so the end of the block rolls it back. That is why
        // the table is read after the closing brace: whatever the save did before it failed must
        // be undone by then.
        platform::database::Transacao transacao(conexao());
        ASSERT_TRUE(transacao.ativa());
        const ErroFotos erro = fotos.GravarImagens(conexao()).erro;
        EXPECT_FALSE(erro.ok());
        // The number comes from the JPEG module, while the origin names the save, so a caller sees
        // both what failed and where.
        EXPECT_EQ(erro.numero, mIntelJPEGLibrary::ErroJPEG);
        EXPECT_EQ(erro.origem, QStringLiteral("CFotosPessoa::GravarImagens"));
        EXPECT_TRUE(erro.descricao.startsWith(QStringLiteral("Failed to save to JPG ")));
    }
    EXPECT_EQ(linhas(), (std::map<int, Linha> { { 0, { true, b0 } }, { 1, { false, b1 } } }));
}

// The save runs inside its caller's transaction: until that commits, the
// list keeps every change pending, so a save rolled back is written whole
// by the next one.
TEST_P(FotosPessoa, ASaveRolledBackLeavesEveryChangeForTheNextSave)
{
    guardar(0, true, Qt::red);
    const QByteArray b1 = guardar(1, false, Qt::green);
    CFotosPessoa fotos;
    ASSERT_TRUE(fotos.LerImagens(conexao(), kPessoa).ok());
    ASSERT_TRUE(fotos.ApagarImagem(0).ok());
    // Pending after this line: red gone, green moved from 1 to 0 and due to become the default,
    // blue new at 1.
    fotos.IncluirImagem(imagemLisa(Qt::blue));
    const auto antes = linhas();
    {
        platform::database::Transacao transacao(conexao());
        ASSERT_TRUE(transacao.ativa());
        // The outcome is never handed to Gravadas and dies with the block, so the list goes on
        // treating every change as unsaved.
        CFotosPessoa::Gravacao g = fotos.GravarImagens(conexao());
        ASSERT_TRUE(g.ok());
        // The same connection sees its own uncommitted rows, so the two new rows are visible until
        // the rollback.
        EXPECT_EQ(linhas().size(), 2u);
        ASSERT_TRUE(transacao.desfazer().ok());
    }
    EXPECT_EQ(linhas(), antes);
    gravar(fotos);
    const auto depois = linhas();
    ASSERT_EQ(depois.size(), 2u);
    // Green is now row 0 with the flag and its original bytes, so the rollback cost it neither its
    // move nor its stored encoding.
    EXPECT_EQ(depois.at(0), (Linha { true, b1 }));
    EXPECT_FALSE(depois.at(1).padrao);
    QImage azul;
    ASSERT_TRUE(fotos.Imagem(1, azul).ok());
    EXPECT_GT(azul.pixelColor(4, 4).blue(), 200);
    // Committed and taken: the next save has nothing to write.
    Comandos comandos;
    conexao().definirObservador(&comandos);
    gravar(fotos);
    conexao().definirObservador(nullptr);
    EXPECT_EQ(comandos.escritas(), 0);
    EXPECT_EQ(linhas(), depois);
}

// Whether another station changed the person's photos since this list read
// or saved them.
TEST_P(FotosPessoa, TheStoredPhotosAreComparedWithThoseLastReadOrSaved)
{
    guardar(0, true, Qt::red);
    CFotosPessoa fotos;
    ASSERT_TRUE(fotos.LerImagens(conexao(), kPessoa).ok());
    // A failed comparison is recorded as a test failure and then counts as false, so the result is
    // never read when there is none.
    auto comoLidas = [&] {
        const auto r = fotos.ComoLidas(conexao());
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        return r.ok() && *r;
    };
    EXPECT_TRUE(comoLidas());
    fotos.IncluirImagem(imagemLisa(Qt::blue));
    EXPECT_TRUE(comoLidas()) << "a change in memory is no one else's";
    gravar(fotos);
    EXPECT_TRUE(comoLidas()) << "the save's own rows";

    struct Caso
    {
        const char *nome;
        QString sql;
        QVariantList valores;
    };
    const QByteArray outra = *mIntelJPEGLibrary::CodificarJPEG(imagemLisa(Qt::green), 90);
    // The cases run in order on the same table and each builds on the one before. The first leaves
    // rows 0, 1 and 2; the second then turns their flags from true, false, false into the
    // opposite. Between them they change the number of rows, a flag and the bytes.
    const Caso casos[] = {
        { "another photo added",
            QStringLiteral("INSERT INTO Fotos (COD_PESSOA, Sequencia, "
                           "Padrao, Foto) VALUES (?, 2, ?, ?)"),
            { kPessoa, false, outra } },
        { "the default moved",
            QStringLiteral("UPDATE Fotos SET Padrao = NOT Padrao WHERE "
                           "COD_PESSOA = ?"),
            { kPessoa } },
        { "a photo replaced",
            QStringLiteral("UPDATE Fotos SET Foto = ? WHERE COD_PESSOA = ? AND "
                           "Sequencia = 1"),
            { outra, kPessoa } },
        { "a photo removed",
            QStringLiteral("DELETE FROM Fotos WHERE COD_PESSOA = ? AND "
                           "Sequencia = 1"),
            { kPessoa } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Reading again makes the state left by the previous case the new basis for comparison, so
        // the difference found below comes from this case alone.
        ASSERT_TRUE(fotos.LerImagens(conexao(), kPessoa).ok());
        EXPECT_TRUE(comoLidas());
        exec(c.sql, c.valores);
        EXPECT_FALSE(comoLidas());
    }
}

TEST_P(FotosPessoa, TheMonitorShowsTheDefaultPhotoTheRegisterStored)
{
    exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
        { kPessoa, QStringLiteral("Ana Lima") });
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline) "
                        "VALUES ('11', '0011', ?, ?)"),
        { kPessoa, false });
    CFotosPessoa fotos;
    fotos.CodPessoa(kPessoa);
    fotos.IncluirImagem(imagemLisa(Qt::green));
    fotos.IncluirImagem(imagemAssimetrica(40, 30));
    // Chosen explicitly, because otherwise the save would make the first photo the default. The
    // second is 40 by 30 against 16 by 16, so its size tells which one was shown.
    fotos.IndiceImagemPadrao(1);
    gravar(fotos);

    std::optional<FotosExibidas::FotoPessoa> foto;
    ASSERT_TRUE(FotosExibidas::LerFoto(conexao(), 0, kPessoa, foto).ok());
    ASSERT_TRUE(foto.has_value());
    EXPECT_EQ(foto->nome, QStringLiteral("Ana Lima"));
    // The monitor receives the bytes exactly as stored, with no decoding in between.
    EXPECT_EQ(foto->foto, linhas().at(1).foto);

    auto r = conexao().consultar(
        QStringLiteral("SELECT Foto FROM Fotos WHERE COD_PESSOA = ? AND Padrao = ?"),
        { kPessoa, true });
    // A QLabel is a widget, so this test needs a running QApplication besides the database.
    QLabel controle;
    ASSERT_TRUE(modDBPic::CarregarFotoBD(controle, &r, QStringLiteral("Foto")));
    // The label shows the default photo at its own size, not scaled.
    EXPECT_EQ(controle.pixmap().size(), QSize(40, 30));
}

// A TEST_P runs only once it is instantiated, so without this line none of the tests above would
// be executed.
PORTARIS_AMBOS_MOTORES(FotosPessoa);

TEST(ArrayToPicture, MakesAPictureFromTheBytesOfEveryImageFormatTheProgramsMeet)
{
    const QImage original = imagemAssimetrica(20, 10);
    for (const char *formato : { "BMP", "PNG", "JPEG", "ICO", "PPM" }) {
        SCOPED_TRACE(formato);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The buffer has no file name from which the format could be taken, so it is named here.
        // QImage returns false when Qt has no writer for it, which stops the test before the
        // reading is judged.
        ASSERT_TRUE(original.save(&buffer, formato));
        const QImage imagem = modDBPic::ArrayToPicture(bytes);
        ASSERT_EQ(imagem.size(), original.size());
        EXPECT_GT(imagem.pixelColor(2, 2).red(), 200);
        // In 20 by 10 the point (17, 8) lies at the bottom right and must be blue. Rows read in
        // the wrong order, as can happen with a BMP stored from the bottom up, would give green.
        EXPECT_GT(imagem.pixelColor(17, 8).blue(), 200);
    }
    // The smallest GIF: one transparent pixel.
    const QByteArray gif
        = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    // Qt reads GIF but does not write it, hence the bytes given here. Only the size is compared,
    // since a transparent pixel has no colour worth checking.
    EXPECT_EQ(modDBPic::ArrayToPicture(gif).size(), QSize(1, 1));
    // Empty input, plain text and a JPEG marker with nothing after it must each give a null image.
    for (const QByteArray &nada :
        { QByteArray(), QByteArray("not a picture"), QByteArray("\xFF\xD8") })
        EXPECT_TRUE(modDBPic::ArrayToPicture(nada).isNull());
}

} // namespace
} // namespace teste
