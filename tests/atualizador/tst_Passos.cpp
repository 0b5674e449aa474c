// The steps from 1.9.0 to 1.38.0 on a 1.9.0 database with rows, on both engines.

#include "BaseAtualizacao.h"
#include "Catalogo.h"
#include "EsquemaAtual.h"
#include "Fotos.h"

#include <QDateTime>

namespace teste {
namespace {

using namespace platform::database;

// Fixture run once for each engine. semear fills a 1.9.0 database with rows chosen so that each
// conversion has something to act on; tests that look only at structure or versions call criarBase
// alone.
class Passos : public BaseAtualizacao
{
protected:
    void semear()
    {
        criarBase();
        // The logical values are bound and not written into the SQL, so one statement serves both
        // engines. The two terminals hold opposite values, which tells a copied column from one
        // filled with a fixed default.
        exec(QStringLiteral("INSERT INTO Zarvos (Numero, Descricao, LumoUsaBiometria) VALUES (1, "
                            "'Portaria', ?)"),
            { true });
        exec(QStringLiteral("INSERT INTO Zarvos (Numero, Descricao, LumoUsaBiometria) VALUES (2, "
                            "'Garagem', ?)"),
            { false });
        // People 1 and 2 become employees, 3 and 4 visitors. Their photos cover the four cases in
        // turn: PNG, NULL, BMP and empty.
        for (int cod = 1; cod <= 4; ++cod)
            exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, Foto, IDExportacao, "
                            "Login) VALUES (1, 'Ana', ?, 77, 'ana')"),
            { figura("PNG") });
        // Foto is not named here, so it stays NULL and this person must have no row in Fotos.
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (2, 'Bia')"));
        exec(
            QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, Foto) VALUES (3, 'Caio', ?)"),
            { figura("BMP") });
        // QByteArray("") is empty but not null, which sets this photo apart from the missing one
        // above.
        exec(
            QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome, Foto) VALUES (4, 'Duda', ?)"),
            { QByteArray("") });
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA) VALUES (?, ?, 1)"),
            { 1001.0, 12345678901234.0 });
        // Both codes are below 2^53, about 9.007 × 10^15, so a double holds them exactly. This one
        // has 16 digits, so writing it with only 15 significant digits would already change it.
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA) VALUES (?, ?, 3)"),
            { 1002.0, 1234567890123456.0 });
        exec(
            QStringLiteral(
                "INSERT INTO Bilhetes (COD_PESSOA, Tipo, NumZarvo, DataHora) VALUES (1, 10, 1, ?)"),
            { QDateTime(QDate(2005, 3, 4), QTime(8, 0)) });
    }

    // A column name cannot be a bound parameter, so it is joined into the text and only the number
    // is bound. The QVariant comes back as read, so callers can tell NULL from 0.
    QVariant zarvo(int numero, const char *coluna)
    {
        return valor(QStringLiteral("SELECT ") + QLatin1String(coluna)
                + QStringLiteral(" FROM Zarvos WHERE Numero = ?"),
            { numero });
    }
};

TEST_P(Passos, De1_9_0Ate1_39_0)
{
    semear();
    // All the steps run in one call here; the last test covers the same way in stages.
    ASSERT_EQ(rodar(QStringLiteral("1.39.0")), rbdAtualizado) << m_item.falha().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT Versao FROM Configuracoes")).toString(),
        QStringLiteral("1.39.0"));
    // 0 belongs to a start from 1.9.0; the last test finds 27 when its final run starts from
    // 1.38.0.
    EXPECT_EQ(m_item.GetDadosArquivoAtualizado().VersaoOriginal, 0);

    // Photos: re-encoded as JPEG and moved into Fotos; a NULL one stays out,
    // an empty one is copied as it is.
    Registros fotos = conexao().consultar(QStringLiteral(
        "SELECT COD_PESSOA, Sequencia, Foto, Padrao FROM Fotos ORDER BY COD_PESSOA"));
    ASSERT_TRUE(fotos.ok());
    // Four people give three rows: 1, 3 and 4. Person 2 had a NULL photo.
    ASSERT_EQ(fotos.contagem(), 3);
    // The rows come ordered by person, and proximo moves on at the end of each turn, so after the
    // loop the cursor stands on person 4, the empty photo.
    for (const int cod : { 1, 3 }) {
        ASSERT_EQ(fotos.inteiro(QStringLiteral("COD_PESSOA")), cod);
        const QByteArray jpeg = fotos.bytes(QStringLiteral("Foto"));
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8")) << cod;
        EXPECT_EQ(QImage::fromData(jpeg, "JPEG").size(), QSize(4, 3));
        EXPECT_EQ(fotos.inteiro(QStringLiteral("Sequencia")), 0);
        EXPECT_TRUE(fotos.booleano(QStringLiteral("Padrao")));
        fotos.proximo();
    }
    EXPECT_EQ(fotos.inteiro(QStringLiteral("COD_PESSOA")), 4);
    EXPECT_TRUE(fotos.bytes(QStringLiteral("Foto")).isEmpty());
    // The old column must be gone once the photos have moved. The space after the name keeps a
    // column whose name merely begins with foto from matching.
    for (const char *tabela : { "Funcionarios", "Visitantes" })
        EXPECT_FALSE(tabelaNoBanco(QString::fromLatin1(tabela))
                         .join(QLatin1Char('\n'))
                         .contains(QLatin1String("column foto ")));

    // Bar codes as the text of their digits.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CodigoDeBarras FROM Cartoes WHERE COD_PESSOA = 1")).toString(),
        QStringLiteral("12345678901234"));
    // The longer code is the one that would show rounding or an exponent if the number had been
    // turned into text carelessly.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CodigoDeBarras FROM Cartoes WHERE COD_PESSOA = 3")).toString(),
        QStringLiteral("1234567890123456"));
    EXPECT_EQ(valor(QStringLiteral("SELECT IDExportacao FROM Funcionarios WHERE COD_PESSOA = 1"))
                  .toString(),
        QStringLiteral("77"));

    // Terminals.
    EXPECT_EQ(zarvo(1, "Descricao").toString(), QStringLiteral("Portaria"));
    EXPECT_TRUE(zarvo(1, "UsaBiometria").toBool());
    EXPECT_FALSE(zarvo(2, "UsaBiometria").toBool());
    // This new column follows the terminal's biometrics setting, true for 1 and false for 2, and
    // is not one default for both.
    EXPECT_TRUE(zarvo(1, "HabilitaVerificacao").toBool());
    EXPECT_FALSE(zarvo(2, "HabilitaVerificacao").toBool());
    // toBool() is also false for NULL, so this accepts a column left unfilled as well as one set
    // to false.
    for (const char *falso : { "ExibirFoto", "Leitor1NegaVisitante", "CatUnidirecional",
             "BalcaoBidirecional", "HabMsgVerLeitor2", "ColetorUrna", "Zarvo2" })
        EXPECT_FALSE(zarvo(1, falso).toBool()) << falso;
    EXPECT_EQ(zarvo(1, "EquipamentoBiometria").toInt(), 2);
    EXPECT_EQ(zarvo(1, "ReleSirene").toInt(), 0);
    EXPECT_EQ(zarvo(1, "TempoAcionamentoColetorUrna").toInt(), 0);
    EXPECT_TRUE(zarvo(1, "GanhoBio").isNull());
    // The server gets these two with 1.38.0, the file database with 1.39.0.
    EXPECT_EQ(zarvo(1, "SegurancaVerifBio").isNull(), !postgres());
    if (postgres()) {
        EXPECT_EQ(zarvo(1, "SegurancaVerifBio").toInt(), 5);
        EXPECT_EQ(zarvo(1, "QualidadeRegistroBio").toInt(), 40);
    }
    // Terminal 2 does not use biometrics, so its value stays NULL on both engines.
    EXPECT_TRUE(zarvo(2, "SegurancaVerifBio").isNull());

    // Settings, function keys, security.
    Registros cfg = conexao().consultar(QStringLiteral("SELECT * FROM Configuracoes"));
    EXPECT_FALSE(cfg.booleano(QStringLiteral("HabilitarRelogioSegundos")));
    EXPECT_FALSE(cfg.booleano(QStringLiteral("HabilitarCadastroDigitaisBio")));
    EXPECT_TRUE(cfg.booleano(QStringLiteral("SobrescreverDigitaisBio")));
    EXPECT_EQ(cfg.inteiro(QStringLiteral("IntervaloBuscaTemplate")), 10);
    EXPECT_EQ(cfg.inteiro(QStringLiteral("TempoEsperaAutorizacao")), 15);
    EXPECT_EQ(cfg.inteiro(QStringLiteral("IntervaloDarBaixaTemplates")), 60);
    // In SQL a NULL matches neither comparison, so the count reaches 10 only if both new columns
    // were filled in those rows.
    EXPECT_EQ(
        valor(
            QStringLiteral(
                "SELECT COUNT(*) FROM Funcoes WHERE PermitirVisitantes = ? AND LiberaCatraca = 0"),
            { false })
            .toInt(),
        10);
    Registros pol = conexao().consultar(QStringLiteral("SELECT * FROM PoliticaSeguranca"));
    // The seed puts nothing in this table, so its single row comes from the update.
    ASSERT_EQ(pol.contagem(), 1);
    EXPECT_EQ(pol.inteiro(QStringLiteral("CompMinDigitSenha")), 1);
    EXPECT_TRUE(pol.booleano(QStringLiteral("PedirSenhaLoginMon")));
    EXPECT_EQ(pol.texto(QStringLiteral("HabComplexidadeSenha")), QStringLiteral("0"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM Auditoria WHERE Login = ? AND AltFeriados = ?"),
            { false, false })
            .toInt(),
        1);
    Registros ana
        = conexao().consultar(QStringLiteral("SELECT * FROM Funcionarios WHERE COD_PESSOA = 1"));
    EXPECT_FALSE(ana.booleano(QStringLiteral("PrecisaAlterarSenha")));
    EXPECT_FALSE(ana.booleano(QStringLiteral("CriptedData")));
    EXPECT_EQ(ana.inteiro(QStringLiteral("CountSenhaInvalida")), 0);
    // An existing user gets no invented date for the last password change; the column stays NULL.
    EXPECT_TRUE(ana.nulo(QStringLiteral("DtUltimaAlteracaoSenha")));
    EXPECT_EQ(ana.texto(QStringLiteral("Login")), QStringLiteral("ana"));
    // The seed has a single ticket, so no filter is needed; it predates the column and keeps it
    // NULL.
    EXPECT_TRUE(valor(QStringLiteral("SELECT Ordem FROM Bilhetes")).isNull());
}

// The tables no later step changes are already as a new database has them.
TEST_P(Passos, TabelasComoNoEsquemaAtual)
{
    // Only the structure is compared, so the database is created without the sample rows.
    criarBase();
    ASSERT_EQ(rodar(QStringLiteral("1.39.0")), rbdAtualizado) << m_item.falha().toStdString();
    const QString atual = textoDoEsquema(EsquemaAtual::esquema(GetParam()));
    for (const char *tabela : { "Fotos", "HorariosSirene", "Feriados", "Intertravamentos",
             "IntertravamentosDados", "LocaisDeAcessoEmails", "Empresas", "LocaisDeAcesso",
             "Funcoes", "Parametros", "UsuariosEspecificosBio", "HistoricoSenhas", "Arquivos",
             "BilhetesInvalidos", "Visitantes", "Pessoas", "Departamentos", "Mensagens" }) {
        const QString nome = QString::fromLatin1(tabela);
        // Each side is reduced to the lines describing one table, so a failure shows that table
        // alone and not the whole schema.
        QStringList descrita = tabelaNaDescricao(atual, nome);
        // The last step gives the server the visitors' name index.
        if (GetParam() == Motor::PostgreSQL && nome == QLatin1String("Visitantes"))
            descrita.removeAll(QStringLiteral("  index ix_nome (nome)"));
        EXPECT_EQ(tabelaNoBanco(nome).join(QLatin1Char('\n')).toStdString(),
            descrita.join(QLatin1Char('\n')).toStdString())
            << tabela;
    }
}

// A database at an intermediate version runs only the steps after it: the
// earlier ones would fail on the objects they create.
TEST_P(Passos, SoOsPassosDepoisDaVersao)
{
    criarBase();
    // Each run starts where the last one stopped: 1.9.0 to 1.24.0, then to 1.33.0, 1.38.0 and
    // 1.39.0. A step repeated across a boundary would make a run fail.
    for (const char *versao : { "1.24.0", "1.33.0", "1.38.0", "1.39.0" }) {
        ASSERT_EQ(rodar(QString::fromLatin1(versao)), rbdAtualizado)
            << versao << ": " << m_item.falha().toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT Versao FROM Configuracoes")).toString(),
            QString::fromLatin1(versao));
    }
    // The value belongs to the latest run, which began at 1.38.0, and not to the first, which
    // began at 1.9.0.
    EXPECT_EQ(m_item.GetDadosArquivoAtualizado().VersaoOriginal, 27);
    // Four runs must still leave one row, so the step that adds it ran once.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PoliticaSeguranca")).toInt(), 1);
}

// Tests written with TEST_P run only when given parameters; this supplies the engines, so a new
// fixture of this kind needs its own line.
PORTARIS_AMBOS_MOTORES(Passos);

} // namespace
} // namespace teste
