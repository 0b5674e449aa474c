// The whole upgrade chain: a database of any known version ends at 6.3.7
// with exactly the schema of a new database, table by table, column by
// column, key by key.
//
// Deliberate differences between an upgraded and a new database: none in the
// schema. Where the two older engines differed (key names, nullability,
// defaults, a reference only one of them had, a column one engine renamed in
// place and the other added anew), a new database of each engine follows its
// engine's upgrade, columns in the order the upgrade leaves them. What the
// steps write differently per engine is data (TermoAceito false or Null, the
// stamps on the way); tst_DadosDosPassos checks it.

#include "../CaminhoConstruido.h"
#include "BancoAtualizavel.h"
#include "VersoesBD.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace platform::database;

namespace teste {
namespace {

class Cadeia : public ::testing::TestWithParam<Motor>
{
};

// The versions a database may start from: the oldest one, versions with no
// step of their own (1.24.0, 1.33.0), the first one of each range and of
// each engine-specific step, and the last ones before the current version.
const char *const VersoesDePartida[] = { "1.9.0", "1.24.0", "1.33.0", "1.39.0", "1.56.0", "3.2.2",
    "3.3.5", "4.0.1", "5.0.1", "5.1.7", "6.3.4", "6.3.6" };

TEST_P(Cadeia, DeCadaVersaoConhecidaChegaAoEsquemaDeUmBancoNovo)
{
    const QString novo = descricaoDeBancoNovo(GetParam());
    for (const char *versao : VersoesDePartida) {
        SCOPED_TRACE(versao);
        BancoAtualizavel b(GetParam());
        PREPARAR_BANCO(b, Modelo::Inicial);
        ASSERT_TRUE(b.montar(QLatin1String(versao)));
        // A file of an older installation may still use the rollback journal.
        if (GetParam() == Motor::SQLite) {
            ASSERT_EQ(b.valor(QStringLiteral("PRAGMA journal_mode = DELETE")).toString(),
                QStringLiteral("delete"));
        }
        CAtualizaBD item;
        ASSERT_EQ(b.atualizar(std::nullopt, &item), rbdAtualizado) << item.falha().toStdString();
        if (GetParam() == Motor::SQLite) {
            EXPECT_EQ(
                b.valor(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        }
        EXPECT_EQ(item.GetDadosArquivoAtualizado().VersaoOriginal,
            *VersoesBD::indiceDaVersao(QLatin1String(versao)));
        EXPECT_EQ(b.versao(), QStringLiteral("6.3.7"));
        EXPECT_EQ(b.descrever().toStdString(), novo.toStdString());
        EXPECT_TRUE(item.avisos().isEmpty())
            << item.avisos().join(QStringLiteral("; ")).toStdString();
    }
}

// A database already current that lacks the indexes of the fingerprint
// tables, the audit trail's by date or the records' by person and period
// (made before they were described) gets them, and is still reported
// current.
TEST_P(Cadeia, BancoAtualSemIndicesDasDigitaisRecebeOs)
{
    BancoAtualizavel b(GetParam());
    PREPARAR_BANCO(b, Modelo::Atual);
    const QString completo = b.descrever();
    const std::pair<const char *, const char *> indices[] = {
        { "UsuariosBio", "IX_UsuariosBio_Pessoa" },
        { "UsuariosBioCama", "IX_UsuariosBioCama_Cartao" },
        { "UsuariosBioCama", "IX_UsuariosBioCama_Pessoa" },
        { "UsuariosBioSagem", "IX_UsuariosBioSagem_Cartao" },
        { "UsuariosBioSagem", "IX_UsuariosBioSagem_Pessoa" },
        { "TemplatesHamster", "IX_NumZarvoUsuario" },
        { "TemplatesHamsterCama", "IX_NumZarvoUsuario" },
        { "TemplatesHamsterSagem", "IX_NumZarvoUsuario" },
        { "CartoesProvisorios", "IX_CartoesProvisorios_PessoaFim" },
        { "Visitas", "IX_Visitas_VisitanteInicio" },
        { "TrilhaAuditoria", "IX_TrilhaAuditoria_DataHora" },
        { "Bilhetes", "IX_Bilhetes_PessoaDataHoraLocal" },
    };
    for (const auto &[tabela, nome] : indices)
        b.exec(Dialeto(GetParam()).removerIndice(QLatin1String(tabela), QLatin1String(nome)));
    // The name indexes the server lacked before; the file engine always had
    // them.
    if (GetParam() == Motor::PostgreSQL)
        for (const char *tabela : { "Funcionarios", "Visitantes" })
            b.exec(Dialeto(GetParam())
                       .removerIndice(QLatin1String(tabela), QStringLiteral("IX_NOME")));
    ASSERT_NE(b.descrever(), completo);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        CAtualizaBD item;
        EXPECT_EQ(b.atualizar(std::nullopt, &item), rbdJaAtualizado) << item.falha().toStdString();
        EXPECT_EQ(b.descrever().toStdString(), completo.toStdString());
    }
}

// A database already current whose loans are indexed by person alone (made
// before the index by person and end) gets the wider index and loses the
// narrow one, and is still reported current.
TEST_P(Cadeia, BancoAtualComIndiceDeEmprestimosPorPessoaRecebeOPorPessoaEFim)
{
    BancoAtualizavel b(GetParam());
    PREPARAR_BANCO(b, Modelo::Atual);
    const QString completo = b.descrever();
    const Dialeto d(GetParam());
    b.exec(d.removerIndice(
        QStringLiteral("CartoesProvisorios"), QStringLiteral("IX_CartoesProvisorios_PessoaFim")));
    b.exec(QStringLiteral("CREATE INDEX %1 ON CartoesProvisorios (COD_PESSOA)")
               .arg(Dialeto::nomeFisico(QStringLiteral("CartoesProvisorios"),
                   QStringLiteral("IX_CartoesProvisorios_COD_PESSOA"))));
    ASSERT_NE(b.descrever(), completo);
    CAtualizaBD item;
    EXPECT_EQ(b.atualizar(std::nullopt, &item), rbdJaAtualizado) << item.falha().toStdString();
    EXPECT_EQ(b.descrever().toStdString(), completo.toStdString());
}

TEST_P(Cadeia, BancoAtualNaoEMexido)
{
    BancoAtualizavel b(GetParam());
    PREPARAR_BANCO(b, Modelo::Atual);
    b.exec(QStringLiteral("INSERT INTO Renomear (De, Para) VALUES (?, ?)"),
        { QStringLiteral("Cartão"), QStringLiteral("Crachá") });
    const QString antes = b.descrever();
    CAtualizaBD item;
    EXPECT_EQ(b.atualizar(std::nullopt, &item), rbdJaAtualizado);
    EXPECT_EQ(
        item.GetDadosArquivoAtualizado().VersaoOriginal, VersoesBD::IndiceInformadoQuandoAtual);
    EXPECT_EQ(b.versao(), QStringLiteral("6.3.7"));
    EXPECT_EQ(b.descrever().toStdString(), antes.toStdString());
    EXPECT_EQ(b.valor(QStringLiteral("SELECT Para FROM Renomear WHERE De = ?"),
                   { QStringLiteral("Cartão") })
                  .toString(),
        QStringLiteral("Crachá"));
}

// A step that fails late in the chain (an audit date no form reads) undoes
// every step before it: the database is again at the version it started
// from, schema and rows as they were.
TEST_P(Cadeia, FalhaNoMeioDaCadeiaVoltaAVersaoDePartida)
{
    BancoAtualizavel b(GetParam());
    PREPARAR_BANCO(b, Modelo::Inicial);
    ASSERT_TRUE(b.montar(QStringLiteral("1.39.0")));
    b.inserir(QStringLiteral("TrilhaAuditoria"),
        { { QStringLiteral("TPEVENTO"), QStringLiteral("LOGIN") },
            { QStringLiteral("DATAHORA"), QStringLiteral("ontem à tarde") } });
    const QString antes = b.descrever();
    CAtualizaBD item;
    EXPECT_EQ(b.atualizar(std::nullopt, &item), rbdFalha);
    EXPECT_NE(item.falha().indexOf(QLatin1String("1.48.0")), -1) << item.falha().toStdString();
    EXPECT_EQ(b.versao(), QStringLiteral("1.39.0"));
    EXPECT_EQ(b.descrever().toStdString(), antes.toStdString());
    EXPECT_EQ(b.valor(QStringLiteral("SELECT DATAHORA FROM TrilhaAuditoria")).toString(),
        QStringLiteral("ontem à tarde"));
}

// The file engine gives the space its database held free back to the file
// system when the upgrade leaves a large part of the file free (here: the
// pages of rows deleted before).
TEST_P(Cadeia, EspacoLivreDoArquivoVoltaAoFimDaAtualizacao)
{
    if (GetParam() != Motor::SQLite)
        GTEST_SKIP() << "the server keeps the space of its tables itself";
    BancoAtualizavel b(GetParam());
    PREPARAR_BANCO(b, Modelo::Inicial);
    b.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                          "i < 100000) INSERT INTO Pessoas (COD_PESSOA, Tipo) SELECT i, 0 FROM n"));
    b.exec(QStringLiteral("DELETE FROM Pessoas"));
    ASSERT_GT(b.valor(QStringLiteral("PRAGMA freelist_count")).toLongLong(),
        b.valor(QStringLiteral("PRAGMA page_count")).toLongLong() / 2);
    EXPECT_EQ(b.atualizar(), rbdAtualizado);
    EXPECT_EQ(b.valor(QStringLiteral("PRAGMA freelist_count")).toLongLong(), 0);
}

// The installer's tool does the same: create an oldest database, upgrade it,
// and describe it as a new one.
TEST_P(Cadeia, FerramentaAtualizaDe1_9_0A6_3_7)
{
    BancoDeTeste velho(GetParam()), novo(GetParam());
    QString motivo;
    if (!velho.preparar(&motivo) || !novo.preparar(&motivo)) {
        if (GetParam() == Motor::PostgreSQL && !BancoDeTeste::postgreSQLObrigatorio())
            GTEST_SKIP() << motivo.toStdString();
        FAIL() << motivo.toStdString();
    }
    auto rodar = [&](const ParametrosConexao &p, const QStringList &args) {
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PORTARIS_DB_USER"), p.usuario);
        env.insert(QStringLiteral("PORTARIS_DB_PASSWORD"), p.senha);
        proc.setProcessEnvironment(env);
        QStringList todos = args;
        todos << QStringLiteral("--engine") << nomeMotor(GetParam()) << QStringLiteral("--location")
              << p.local;
        if (GetParam() == Motor::PostgreSQL)
            todos << QStringLiteral("--database") << p.banco;
        proc.start(portaris::teste::CaminhoConstruido(PORTARIS_DB_TOOL), todos);
        EXPECT_TRUE(proc.waitForFinished(300000));
        EXPECT_EQ(proc.exitCode(), 0) << args.join(QLatin1Char(' ')).toStdString() << ": "
                                      << proc.readAllStandardError().toStdString();
        return QString::fromUtf8(proc.readAllStandardOutput());
    };
    rodar(velho.parametros(),
        { QStringLiteral("create"), QStringLiteral("--version"), QStringLiteral("1.9.0") });
    EXPECT_NE(rodar(velho.parametros(), { QStringLiteral("upgrade") })
                  .indexOf(QLatin1String("version after 6.3.7")),
        -1);
    rodar(novo.parametros(), { QStringLiteral("create") });
    EXPECT_EQ(rodar(velho.parametros(), { QStringLiteral("describe") }).toStdString(),
        rodar(novo.parametros(), { QStringLiteral("describe") }).toStdString());
}

PORTARIS_AMBOS_MOTORES(Cadeia);

} // namespace
} // namespace teste
