// What the steps from 1.38.0 on do to the rows a database already holds,
// on both engines: each case seeds a database at the version just before a
// step, upgrades it to 6.3.7 and reads the rows back.

#include "BancoAtualizavel.h"

#include <QDateTime>

using namespace platform::database;

namespace teste {
namespace {

class DadosDosPassos : public ::testing::TestWithParam<Motor>
{
protected:
    void SetUp() override
    {
        m_b = std::make_unique<BancoAtualizavel>(GetParam());
        PREPARAR_BANCO(*m_b, Modelo::Inicial);
    }
    void atualizarTudo()
    {
        CAtualizaBD item;
        ASSERT_EQ(m_b->atualizar(std::nullopt, &item), rbdAtualizado) << item.falha().toStdString();
        ASSERT_EQ(m_b->versao(), QStringLiteral("6.3.7"));
    }
    QVariant valor(const char *sql, const QVariantList &v = {})
    {
        return m_b->valor(QLatin1String(sql), v);
    }
    qint64 contar(const char *sql, const QVariantList &v = {})
    {
        return valor(sql, v).toLongLong();
    }
    void terminal(int numero, QVariantMap mais = {})
    {
        mais.insert(QStringLiteral("Numero"), numero);
        m_b->inserir(QStringLiteral("Zarvos"), mais);
    }

    std::unique_ptr<BancoAtualizavel> m_b;
};

// 1.38.0: the people there get the password fields (SQLite fills them as it
// rebuilds the table for the step's other changes, PostgreSQL by an update).
TEST_P(DadosDosPassos, PessoasGanhamOsCamposDeSenha)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("1.38.0")));
    m_b->exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
    m_b->inserir(QStringLiteral("Funcionarios"),
        { { QStringLiteral("COD_PESSOA"), valor("SELECT MAX(COD_PESSOA) FROM Pessoas") },
            { QStringLiteral("Nome"), QStringLiteral("Ana") },
            { QStringLiteral("Login"), QStringLiteral("ana") } });
    atualizarTudo();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Funcionarios WHERE Login = 'ana' AND "
                     "PrecisaAlterarSenha = ? AND CriptedData = ? AND CountSenhaInvalida = 0",
                  { false, false }),
        1);
    EXPECT_TRUE(valor("SELECT DtUltimaAlteracaoSenha FROM Funcionarios").isNull());
    // A person added afterwards gets the columns' defaults, as in a new database.
    m_b->exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
    m_b->exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) SELECT MAX(COD_PESSOA), "
                             "'Bia' FROM Pessoas"));
    EXPECT_TRUE(valor("SELECT CountSenhaInvalida FROM Funcionarios WHERE Nome = 'Bia'").isNull());
}

// 1.39.0: identification follows the biometrics switch; the file engine's
// upgrader also fills two module settings (the server engine's did it one
// step earlier, so a server database at 1.39.0 keeps Null).
TEST_P(DadosDosPassos, IdentificacaoEAjustesBiometricosDosTerminais)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("1.39.0")));
    // Null module settings (the server engine's columns default to 0).
    const QVariant nulo(QMetaType(QMetaType::Int));
    terminal(1,
        { { QStringLiteral("UsaBiometria"), true }, { QStringLiteral("SegurancaVerifBio"), nulo },
            { QStringLiteral("QualidadeRegistroBio"), nulo } });
    terminal(2,
        { { QStringLiteral("UsaBiometria"), false }, { QStringLiteral("SegurancaVerifBio"), nulo },
            { QStringLiteral("QualidadeRegistroBio"), nulo } });
    atualizarTudo();
    EXPECT_TRUE(valor("SELECT HabilitaIdentificacao FROM Zarvos WHERE Numero = 1").toBool());
    EXPECT_FALSE(valor("SELECT HabilitaIdentificacao FROM Zarvos WHERE Numero = 2").toBool());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Zarvos WHERE NivelSegBio = 2"), 2);
    const QVariant verif = valor("SELECT SegurancaVerifBio FROM Zarvos WHERE Numero = 1");
    if (m_b->sqlite()) {
        EXPECT_EQ(verif.toInt(), 5);
        EXPECT_EQ(valor("SELECT QualidadeRegistroBio FROM Zarvos WHERE Numero = 1").toInt(), 40);
    } else {
        EXPECT_TRUE(verif.isNull());
    }
    EXPECT_TRUE(valor("SELECT SegurancaVerifBio FROM Zarvos WHERE Numero = 2").isNull());
    // 4.0.11: tamper sensor and sound signal on for every terminal.
    EXPECT_EQ(
        contar(
            "SELECT COUNT(*) FROM Zarvos WHERE HabSensorViolacao = ? AND HabSinalizacaoSonora = ?",
            { true, true }),
        2);
    EXPECT_FALSE(valor("SELECT DesabilitaWebServer FROM Configuracoes").toBool());
    // 3.2.3: a settings row without allowed card lengths gives "0" (the
    // same meaning), not an empty text.
    EXPECT_EQ(valor("SELECT DigitosVariaveis FROM Zarvos WHERE Numero = 2").toString(),
        QStringLiteral("0"));
    EXPECT_EQ(valor("SELECT NaoValidaSentidoCartao FROM Zarvos WHERE Numero = 2").toInt(), 0);
    // 2.0.4: existing terminals keep Null; the default serves new ones.
    EXPECT_TRUE(valor("SELECT TimeoutIdentificacao FROM Zarvos WHERE Numero = 1").isNull());
}

// 1.46.0: level 3 becomes level 2 with its module settings; other levels stay.
TEST_P(DadosDosPassos, NivelTresDeSegurancaViraNivelDois)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("1.46.0")));
    terminal(
        1, { { QStringLiteral("NivelSegBio"), 3 }, { QStringLiteral("SegurancaVerifBio"), 9 } });
    terminal(
        2, { { QStringLiteral("NivelSegBio"), 1 }, { QStringLiteral("SegurancaVerifBio"), 9 } });
    atualizarTudo();
    Registros r = m_b->conexao().consultar(
        QStringLiteral("SELECT NivelSegBio, FiltroBio, SegurancaIdentBio, CapturaBio, "
                       "SegurancaVerifBio FROM Zarvos ORDER BY Numero"));
    ASSERT_EQ(r.contagem(), 2);
    EXPECT_EQ(r.valor(0).toInt(), 2);
    EXPECT_EQ(r.valor(1).toInt(), 0);
    EXPECT_EQ(r.valor(2).toInt(), 7);
    EXPECT_EQ(r.valor(3).toInt(), 0);
    EXPECT_EQ(r.valor(4).toInt(), 4);
    r.proximo();
    EXPECT_EQ(r.valor(0).toInt(), 1);
    EXPECT_EQ(r.valor(4).toInt(), 9);
}

// 1.44.1: card numbers become the text of their digits, in the card, its
// loan and its offline records, which still follow the card.
TEST_P(DadosDosPassos, NumerosDeCartaoViramTextoDosDigitos)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("1.44.1")));
    const double numero = 1234567890123456.0;
    m_b->exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
    const QVariant pessoa = valor("SELECT MAX(COD_PESSOA) FROM Pessoas");
    terminal(1);
    m_b->inserir(QStringLiteral("Cartoes"),
        { { QStringLiteral("NUM_CARTAO"), numero },
            { QStringLiteral("CodigoDeBarras"), QStringLiteral("77") } });
    m_b->inserir(QStringLiteral("CartoesProvisorios"),
        { { QStringLiteral("NumeroCartao"), numero }, { QStringLiteral("COD_PESSOA"), pessoa } });
    m_b->inserir(QStringLiteral("BilhetesOffline"),
        { { QStringLiteral("NumeroCartao"), numero }, { QStringLiteral("NumeroZarvo"), 1 },
            { QStringLiteral("Ordem"), 1 } });
    atualizarTudo();
    const QString texto = QStringLiteral("1234567890123456");
    EXPECT_EQ(valor("SELECT NUM_CARTAO FROM Cartoes").toString(), texto);
    EXPECT_EQ(valor("SELECT NumeroCartao FROM CartoesProvisorios").toString(), texto);
    EXPECT_EQ(valor("SELECT NumeroCartao FROM BilhetesOffline").toString(), texto);
    m_b->exec(QStringLiteral("DELETE FROM Cartoes WHERE NUM_CARTAO = ?"), { texto });
    EXPECT_EQ(contar("SELECT COUNT(*) FROM BilhetesOffline"), 0);
}

// 1.44.1: a fraction of a card number is cut off on both engines, in the
// card and in what refers to it; two cards that would so become one number
// stop the upgrade, which names them.
TEST_P(DadosDosPassos, FracaoDoNumeroDeCartaoECortada)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("1.44.1")));
    terminal(1);
    m_b->exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
    const QVariant pessoa = valor("SELECT MAX(COD_PESSOA) FROM Pessoas");
    for (const auto &[numero, barras] : { std::pair { 1000001.4, "71" },
             std::pair { 1000002.6, "72" }, std::pair { 1000003.0, "73" } }) {
        m_b->inserir(QStringLiteral("Cartoes"),
            { { QStringLiteral("NUM_CARTAO"), numero },
                { QStringLiteral("CodigoDeBarras"), QLatin1String(barras) } });
    }
    m_b->inserir(QStringLiteral("CartoesProvisorios"),
        { { QStringLiteral("NumeroCartao"), 1000002.6 },
            { QStringLiteral("COD_PESSOA"), pessoa } });
    m_b->inserir(QStringLiteral("BilhetesOffline"),
        { { QStringLiteral("NumeroCartao"), 1000002.6 }, { QStringLiteral("NumeroZarvo"), 1 },
            { QStringLiteral("Ordem"), 1 } });

    // 1000003.9 and 1000003 would both be card 1000003.
    m_b->inserir(QStringLiteral("Cartoes"),
        { { QStringLiteral("NUM_CARTAO"), 1000003.9 },
            { QStringLiteral("CodigoDeBarras"), QStringLiteral("74") } });
    CAtualizaBD item;
    ASSERT_EQ(m_b->atualizar(std::nullopt, &item), rbdFalha);
    EXPECT_TRUE(item.falha().contains(
        QStringLiteral("cards 1000003 and 1000003.9 would both become card 1000003")))
        << item.falha().toStdString();
    EXPECT_EQ(m_b->versao(), QStringLiteral("1.44.1"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Cartoes"), 4);

    m_b->exec(QStringLiteral("DELETE FROM Cartoes WHERE CodigoDeBarras = '74'"));
    atualizarTudo();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Cartoes WHERE NUM_CARTAO IN ('1000001', '1000002', "
                     "'1000003')"),
        3);
    EXPECT_EQ(
        valor("SELECT NumeroCartao FROM CartoesProvisorios").toString(), QStringLiteral("1000002"));
    EXPECT_EQ(
        valor("SELECT NumeroCartao FROM BilhetesOffline").toString(), QStringLiteral("1000002"));
    m_b->exec(QStringLiteral("DELETE FROM Cartoes WHERE NUM_CARTAO = '1000002'"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM BilhetesOffline"), 0);
}

// The same from a version whose later steps leave changes of the cards
// waiting when 1.44.1 looks for cards that would collide: the numbers are
// read as stored, and the check still refuses.
TEST_P(DadosDosPassos, CartoesQueColidemRecusadosComMudancasAEsperar)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("1.31.0")));
    terminal(1);
    for (const auto &[numero, barras] : { std::pair { 1000003.0, 73.0 },
             std::pair { 1000003.9, 74.0 }, std::pair { 1000005.5, 75.0 } }) {
        m_b->inserir(QStringLiteral("Cartoes"),
            { { QStringLiteral("NUM_CARTAO"), numero },
                { QStringLiteral("CodigoDeBarras"), barras } });
    }
    CAtualizaBD item;
    ASSERT_EQ(m_b->atualizar(std::nullopt, &item), rbdFalha);
    EXPECT_TRUE(item.falha().contains(
        QStringLiteral("cards 1000003 and 1000003.9 would both become card 1000003")))
        << item.falha().toStdString();
    EXPECT_EQ(m_b->versao(), QStringLiteral("1.31.0"));

    m_b->exec(QStringLiteral("DELETE FROM Cartoes WHERE CodigoDeBarras = 74"));
    atualizarTudo();
    EXPECT_EQ(valor("SELECT CodigoDeBarras FROM Cartoes WHERE NUM_CARTAO = '1000005'").toString(),
        QStringLiteral("75"));
    EXPECT_EQ(valor("SELECT CodigoDeBarras FROM Cartoes WHERE NUM_CARTAO = '1000003'").toString(),
        QStringLiteral("73"));
}

// 1.31.0: bar codes become the text of their exact stored value on both
// engines, also from 9e18 on, where neither engine's own conversion keeps
// every digit.
TEST_P(DadosDosPassos, CodigoDeBarrasGrandeViraTextoExato)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("1.31.0")));
    const struct
    {
        double numero;
        const char *texto;
    } casos[] = {
        { 1.0, "1" },
        { 123456789012.0, "123456789012" },
        { 8999999999999998976.0, "8999999999999998976" },
        { 9000000000000000000.0, "9000000000000000000" },
        { 9123456789012345678.0, "9123456789012345856" },
        { 12345678901234567890.0, "12345678901234567168" },
        { 99999999999999983616.0, "99999999999999983616" },
    };
    double cartao = 1;
    for (const auto &caso : casos) {
        m_b->inserir(QStringLiteral("Cartoes"),
            { { QStringLiteral("NUM_CARTAO"), cartao++ },
                { QStringLiteral("CodigoDeBarras"), caso.numero } });
    }
    atualizarTudo();
    cartao = 1;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(valor("SELECT CodigoDeBarras FROM Cartoes WHERE NUM_CARTAO = ?",
                      { QString::number(cartao++, 'f', 0) })
                      .toString(),
            QLatin1String(caso.texto));
    }
}

// 1.48.0: audit dates kept as text become dates, read by one parser on both
// engines: day first with one or two digits per field and optional seconds,
// or the ISO form the monitor writes; an empty text becomes Null.
TEST_P(DadosDosPassos, DatasDaAuditoriaViramDatas)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("1.48.0")));
    const struct
    {
        const char *texto;
        QDateTime data; // invalid: Null
    } casos[] = {
        { "31/12/2020 23:59:58", QDateTime(QDate(2020, 12, 31), QTime(23, 59, 58)) },
        { "2021-02-03 04:05:06", QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6)) },
        { "05/06/2021", QDateTime(QDate(2021, 6, 5), QTime(0, 0)) },
        { "5/3/2024 07:04:09", QDateTime(QDate(2024, 3, 5), QTime(7, 4, 9)) },
        { "5/3/2024 7:4", QDateTime(QDate(2024, 3, 5), QTime(7, 4)) },
        { " 29/02/2024 10:00:00 ", QDateTime(QDate(2024, 2, 29), QTime(10, 0)) },
        { "2021-2-3 4:05", QDateTime(QDate(2021, 2, 3), QTime(4, 5)) },
        { "", QDateTime() },
        { "   ", QDateTime() },
    };
    for (const auto &caso : casos) {
        m_b->inserir(QStringLiteral("TrilhaAuditoria"),
            { { QStringLiteral("DESCALT"), QLatin1String(caso.texto) },
                { QStringLiteral("DATAHORA"), QLatin1String(caso.texto) } });
    }
    m_b->inserir(QStringLiteral("TrilhaAuditoriaAcessosNegados"),
        { { QStringLiteral("DATAHORA"), QStringLiteral("1/2/2022 10:11:12") } });
    atualizarTudo();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto);
        const QVariant data = valor("SELECT DATAHORA FROM TrilhaAuditoria WHERE DESCALT = ?",
            { QLatin1String(caso.texto) });
        if (caso.data.isValid())
            EXPECT_EQ(data.toDateTime(), caso.data);
        else
            EXPECT_TRUE(data.isNull());
    }
    EXPECT_EQ(valor("SELECT DATAHORA FROM TrilhaAuditoriaAcessosNegados").toDateTime(),
        QDateTime(QDate(2022, 2, 1), QTime(10, 11, 12)));
    EXPECT_EQ(contar("SELECT NumZarvo FROM TrilhaAuditoriaAcessosNegados"), 0);
}

// 1.48.0: a text that is no date, or a date that does not exist, fails the
// upgrade on both engines (nothing changes), naming the table, the row's key
// and the text.
TEST_P(DadosDosPassos, TextoQueNaoEDataFalhaNomeandoALinha)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("1.48.0")));
    const char *tabelas[] = { "TrilhaAuditoria", "TrilhaAuditoriaAcessosNegados" };
    for (const char *texto : { "31/02/2005 10:00:00", "ontem", "12/31/2020 10:00:00",
             "2021-02-03 25:00:00", "2021-02-03 04:05:06.5" }) {
        for (const char *tabela : tabelas) {
            SCOPED_TRACE(std::string(tabela) + " " + texto);
            m_b->exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
            for (const char *boa : { "01/01/2020 08:00:00", texto })
                m_b->inserir(
                    QLatin1String(tabela), { { QStringLiteral("DATAHORA"), QLatin1String(boa) } });
            const QString chave
                = valor((QStringLiteral("SELECT MAX(IDAUDITORIA) FROM ") + QLatin1String(tabela))
                            .toLatin1())
                      .toString();
            CAtualizaBD item;
            ASSERT_EQ(m_b->atualizar(std::nullopt, &item), rbdFalha);
            const QString falha = item.falha();
            EXPECT_TRUE(falha.contains(QLatin1String(tabela) + QStringLiteral(" row IDAUDITORIA ")
                + chave + QStringLiteral(": \"") + QLatin1String(texto) + QLatin1Char('"')))
                << falha.toStdString();
            EXPECT_EQ(m_b->versao(), QStringLiteral("1.48.0"));
            EXPECT_EQ(valor((QStringLiteral("SELECT DATAHORA FROM ") + QLatin1String(tabela)
                                + QStringLiteral(" WHERE IDAUDITORIA = ") + chave)
                                .toLatin1())
                          .toString(),
                QLatin1String(texto));
            m_b->exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
        }
    }
}

// 3.2.3: the reader settings of the settings row go to every terminal. The
// stored reader type is 1-based; a stored 0 gives the bar code (0), not -1.
TEST_P(DadosDosPassos, LeitoresVaoParaCadaTerminal)
{
    struct Caso
    {
        int tipoArmazenado, tipoNoTerminal;
    };
    for (const Caso caso : { Caso { 1, 0 }, Caso { 6, 5 }, Caso { 0, 0 } }) {
        SCOPED_TRACE(caso.tipoArmazenado);
        BancoAtualizavel b(GetParam());
        PREPARAR_BANCO(b, Modelo::Inicial);
        ASSERT_TRUE(b.montar(QStringLiteral("1.57.2")));
        b.exec(QStringLiteral("UPDATE Configuracoes SET NumDigitos = 14, TipoLeitor = ?, "
                              "DigitosVariaveis = '40', "
                              "NomeEmpresa = ?, LocalArquivo = ?, TipoCriptografia = 0, "
                              "NaoValidaSentidoCartao = ?"),
            { caso.tipoArmazenado, QStringLiteral("Casa d'Água"), QStringLiteral("/srv/export"),
                true });
        for (int n : { 1, 2 })
            b.inserir(QStringLiteral("Zarvos"), { { QStringLiteral("Numero"), n } });
        CAtualizaBD item;
        ASSERT_EQ(b.atualizar(std::nullopt, &item), rbdAtualizado) << item.falha().toStdString();
        Registros r = b.conexao().consultar(
            QStringLiteral("SELECT NumDigitos, TipoLeitor, DigitosVariaveis, NomeEmpresa, "
                           "LocalArquivo, TipoCriptografia, "
                           "NaoValidaSentidoCartao FROM Zarvos ORDER BY Numero"));
        ASSERT_EQ(r.contagem(), 2);
        for (; !r.eof(); r.proximo()) {
            EXPECT_EQ(r.valor(0).toInt(), 14);
            EXPECT_EQ(r.valor(1).toInt(), caso.tipoNoTerminal);
            EXPECT_EQ(r.valor(2).toString(), QStringLiteral("40"));
            EXPECT_EQ(r.valor(3).toString(), QStringLiteral("Casa d'Água"));
            EXPECT_EQ(r.valor(4).toString(), QStringLiteral("/srv/export"));
            EXPECT_EQ(r.valor(5).toInt(), 0);
            EXPECT_EQ(r.valor(6).toInt(), 1);
        }
        // 3.3.5: the settings' digit count is the terminals' largest one.
        EXPECT_EQ(b.valor(QStringLiteral("SELECT NumDigitos FROM Configuracoes")).toInt(), 14);
    }
}

// 3.3.5 and 4.0.0: every event kept, numbered from 1 in stored order; the
// settings' digit count is the terminals' largest, 14 without one, and an
// odd count becomes 14.
TEST_P(DadosDosPassos, EventosNumeradosEContagemDeDigitos)
{
    struct Caso
    {
        std::optional<int> maior;
        int esperado;
    };
    for (const Caso caso : { Caso { 16, 16 }, Caso { 15, 14 }, Caso { std::nullopt, 14 } }) {
        SCOPED_TRACE(caso.maior.value_or(-1));
        BancoAtualizavel b(GetParam());
        PREPARAR_BANCO(b, Modelo::Inicial);
        ASSERT_TRUE(b.montar(QStringLiteral("3.3.5")));
        for (const char *obs : { "terceiro", "primeiro", "segundo" }) {
            b.exec(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora, COD_LOCAL, Observacao, "
                                  "nZarvo) VALUES (1, ?, NULL, ?, 1)"),
                { QDateTime(QDate(2024, 1, 1), QTime(8, 0)), QLatin1String(obs) });
        }
        if (caso.maior) {
            b.inserir(QStringLiteral("Zarvos"),
                { { QStringLiteral("Numero"), 1 }, { QStringLiteral("NumDigitos"), 4 } });
            b.inserir(QStringLiteral("Zarvos"),
                { { QStringLiteral("Numero"), 2 }, { QStringLiteral("NumDigitos"), *caso.maior } });
        }
        CAtualizaBD item;
        ASSERT_EQ(b.atualizar(std::nullopt, &item), rbdAtualizado) << item.falha().toStdString();
        Registros r = b.conexao().consultar(
            QStringLiteral("SELECT Codigo, Observacao FROM Eventos ORDER BY Codigo"));
        QStringList ordem;
        for (int esperado = 1; !r.eof(); r.proximo(), ++esperado) {
            EXPECT_EQ(r.valor(0).toInt(), esperado);
            ordem << r.valor(1).toString();
        }
        EXPECT_EQ(ordem.join(QLatin1Char(',')), QStringLiteral("terceiro,primeiro,segundo"));
        EXPECT_EQ(
            b.valor(QStringLiteral("SELECT NumDigitos FROM Configuracoes")).toInt(), caso.esperado);
        // New events go on from the last number.
        b.exec(QStringLiteral("INSERT INTO Eventos (Tipo, Observacao) VALUES (2, 'novo')"));
        EXPECT_EQ(
            b.valor(QStringLiteral("SELECT Codigo FROM Eventos WHERE Observacao = 'novo'")).toInt(),
            4);
    }
}

// 3.0.3: visits get a key numbered from 1.
TEST_P(DadosDosPassos, VisitasGanhamChave)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("3.0.3")));
    for (int visitante : { 10, 20 })
        m_b->inserir(QStringLiteral("Visitas"), { { QStringLiteral("COD_VISITANTE"), visitante } });
    atualizarTudo();
    EXPECT_EQ(valor("SELECT COD_VISITA FROM Visitas WHERE COD_VISITANTE = 10").toInt(), 1);
    EXPECT_EQ(valor("SELECT COD_VISITA FROM Visitas WHERE COD_VISITANTE = 20").toInt(), 2);
    m_b->inserir(QStringLiteral("Visitas"), { { QStringLiteral("COD_VISITANTE"), 30 } });
    EXPECT_EQ(valor("SELECT COD_VISITA FROM Visitas WHERE COD_VISITANTE = 30").toInt(), 3);
}

// 5.1.7 (and 5.0.1 on the server engine): stored fingerprint users get the
// holder of their card; users whose card is free or unknown go, with their
// users-per-terminal rows. Product lines, turnstile settings, terms of use.
TEST_P(DadosDosPassos, UsuariosBiometricosComPessoaELinhasDeProduto)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("5.0.1")));
    m_b->exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
    const QVariant pessoa = valor("SELECT MAX(COD_PESSOA) FROM Pessoas");
    terminal(1);
    m_b->inserir(QStringLiteral("Cartoes"),
        { { QStringLiteral("NUM_CARTAO"), QStringLiteral("1") },
            { QStringLiteral("CodigoDeBarras"), QStringLiteral("111") },
            { QStringLiteral("COD_PESSOA"), pessoa } });
    m_b->inserir(QStringLiteral("Cartoes"),
        { { QStringLiteral("NUM_CARTAO"), QStringLiteral("2") },
            { QStringLiteral("CodigoDeBarras"), QStringLiteral("222") } });
    for (const char *cartao : { "111", "222" })
        m_b->inserir(
            QStringLiteral("UsuariosBio"), { { QStringLiteral("Cartao"), QLatin1String(cartao) } });
    const QVariant livre = valor("SELECT Codigo FROM UsuariosBio WHERE Cartao = '222'");
    m_b->inserir(QStringLiteral("UsuariosEspecificosBio"),
        { { QStringLiteral("CodigoUsuario"), livre }, { QStringLiteral("NumeroZarvo"), 1 } });
    for (const char *cartao : { "111", "999" })
        m_b->inserir(QStringLiteral("UsuariosBioCama"),
            { { QStringLiteral("Cartao"), QLatin1String(cartao) } });
    atualizarTudo();
    EXPECT_EQ(valor("SELECT COD_PESSOA FROM UsuariosBio WHERE Cartao = '111'"), pessoa);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM UsuariosBio"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM UsuariosEspecificosBio"), 0);
    EXPECT_EQ(valor("SELECT COD_PESSOA FROM UsuariosBioCama WHERE Cartao = '111'"), pessoa);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM UsuariosBioCama"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LinhaProduto"), 19);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LinhaProduto WHERE Codigo = 13"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Zarvos WHERE Torniquete = ? AND ReleLeitor1 = 0 AND "
                     "ReleLeitor2 = 0 "
                     "AND EnvioAutomaticoBioVisitante = ?",
                  { false, false }),
        1);
    const QVariant termo = valor("SELECT TermoAceito FROM Configuracoes");
    if (m_b->sqlite())
        EXPECT_FALSE(termo.toBool());
    else
        EXPECT_TRUE(termo.isNull());
}

// The single rows the steps create, as a new database holds them.
TEST_P(DadosDosPassos, LinhasUnicasComoNumBancoNovo)
{
    ASSERT_TRUE(m_b->montar(QStringLiteral("1.39.0")));
    atualizarTudo();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ConfiguracoesVisitantes WHERE ConfiguraVisitantes = ? "
                     "AND COD_ZT = 0 "
                     "AND COD_PERFIL = 0 AND COD_VISITADO = 0 AND IgnorarRota = ? AND "
                     "IgnorarAntiPassback = ? "
                     "AND IgnorarEntradas = ? AND TempoVisita IS NULL AND SenhaAcesso IS NULL",
                  { false, true, true, true }),
        1);
    EXPECT_EQ(
        contar("SELECT COUNT(*) FROM ConfiguracoesIntegracao WHERE Habilitada = ? AND TipoBD = 0 "
               "AND CaminhoBD = '' AND Provedor IS NULL AND Cpf IS NULL",
            { false }),
        1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PoliticaSeguranca WHERE OperadorLiberaPorta = ? AND "
                     "GerarMarcacao = ?",
                  { true, false }),
        1);
    EXPECT_EQ(valor("SELECT QtdeTemplatesBio FROM Configuracoes").toString(), QStringLiteral("2"));
    // On both engines "no", as the programs read it (the file engine's
    // upgrader left it Null; STEPS.md).
    const QVariant webServer = valor("SELECT DesabilitaWebServer FROM Configuracoes");
    EXPECT_FALSE(webServer.isNull());
    EXPECT_FALSE(webServer.toBool());
}

PORTARIS_AMBOS_MOTORES(DadosDosPassos);

} // namespace
} // namespace teste
