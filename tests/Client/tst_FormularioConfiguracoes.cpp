// The settings dialog's logic without its window: the checks of its pages
// and their messages, what a function key shows and stores, and the rights
// of a save, on both engines.
#include "AmbienteCliente.h"

#include "FormularioConfiguracoes.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using F = FormularioConfiguracoes;

// Turns the result of a check into text that can be compared directly. A passed check holds no
// refusal and gives a null QString, which Qt treats as equal to the empty string expected by a
// passing row.
QString msg(const std::optional<F::Recusa> &r)
{
    return r ? r->texto : QString();
}

class FormularioConfiguracoesTeste : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        // In googletest a skip or a fatal failure inside the base SetUp returns from that function
        // alone, so this override has to look for both before it uses the connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(modConfig::CarregarConfiguracoes(conexao(), contexto->Config).ok);
    }
    // Looks the wording up by its id, so these tests compare with the program's own text table
    // instead of a copied sentence.
    static QString t(qint32 id) { return modInternacional::CarregarTexto(id); }
};

TEST_P(FormularioConfiguracoesTeste, SecurityNumbersAreCheckedInOrderWithTheirLimits)
{
    struct Caso
    {
        const char *minimo, *bloqueio, *periodo, *reuso;
        bool complexidade;
        const char *mensagem; // empty: passes
        const char *campo;
    };
    // The values 16, 9, 601 and 9 lie one past their limits, while the passing row sits on all
    // four maxima: 15, 8, 600 and 8. Ticking complexity raises the least length from 1 to 2, which
    // is why "1" is refused there.
    const Caso casos[] = {
        { "0", "0", "0", "0", false, "Valor inválido para o tamanho da senha! (No mínimo: 1)",
            "txbCompMinimo" },
        { "", "0", "0", "0", false, "Valor inválido para o tamanho da senha! (No mínimo: 1)",
            "txbCompMinimo" },
        { "16", "0", "0", "0", false, "Valor inválido para o tamanho da senha! (No máximo: 15)",
            "txbCompMinimo" },
        { "1", "0", "0", "0", true, "Valor inválido para o tamanho da senha! (No mínimo: 2)",
            "txbCompMinimo" },
        { "15", "8", "600", "8", true, "", "" },
        { "4", "9", "0", "0", false,
            "Valor inválido para a quantidade de retentativas! (No máximo: 8)",
            "txbNumBloqTentativas" },
        { "4", "", "0", "0", false,
            "Valor inválido para a quantidade de retentativas! (No máximo: 8)",
            "txbNumBloqTentativas" },
        { "4", "3", "601", "0", false,
            "Valor inválido para o periodo de troca de senha! (No máximo: 600)",
            "txbPeriodoTroca" },
        { "4", "3", "0", "9", false,
            "Valor inválido para a quantidade de reutilizações de senha! (No máximo: 8)",
            "txbImpedirReutilizacao" },
        // Pasted letters are no number.
        { "4", "3", "2x", "0", false,
            "Valor inválido para o periodo de troca de senha! (No máximo: 600)",
            "txbPeriodoTroca" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        const auto r
            = F::ChecarSeguranca({ QString::fromLatin1(c.minimo), QString::fromLatin1(c.bloqueio),
                QString::fromLatin1(c.periodo), QString::fromLatin1(c.reuso), c.complexidade });
        // The messages hold accented letters in UTF-8, so they need fromUtf8. With fromLatin1,
        // enough for the plain digits above, "á" would become two characters.
        EXPECT_EQ(msg(r), QString::fromUtf8(c.mensagem));
        // The passing row has no refusal, and reading the field of an empty optional would be
        // undefined.
        if (r) {
            EXPECT_EQ(r->campo, QString::fromLatin1(c.campo));
            EXPECT_EQ(r->pagina, F::Seguranca);
        }
    }
}

TEST_P(FormularioConfiguracoesTeste, BadgeSecondsAndDigitFieldsGiveTheirMessages)
{
    // The current locale writes 1.5 as "1,5" or "1.5", so the margin is a valid decimal whatever
    // separator the machine uses.
    const QString decimal = QLocale().toString(1.5);
    F::NumerosEtiqueta n { decimal, QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("5"),
        QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"), false,
        QString(), QString() };
    EXPECT_FALSE(F::ChecarEtiquetas(n));
    // Starting from an accepted set, one field is spoiled and then repaired before the next, so
    // each message can be put down to a single field.
    n.margemEsquerda = QStringLiteral("abc");
    EXPECT_EQ(msg(F::ChecarEtiquetas(n)), t(2679));
    n.margemEsquerda = QStringLiteral("1");
    n.linhas = QStringLiteral("300");
    EXPECT_EQ(msg(F::ChecarEtiquetas(n)), t(2682));
    n.linhas = QStringLiteral("5");
    // The custom size is checked only for the custom paper.
    n.personalizado = true;
    // Both paper sizes are still empty. The width is reported first, and once it holds 20 the
    // message moves on to the next one.
    EXPECT_EQ(msg(F::ChecarEtiquetas(n)), t(2686));
    n.larguraPapel = QStringLiteral("20");
    EXPECT_EQ(msg(F::ChecarEtiquetas(n)), t(2687));

    // The samples fit an even count from 4 to 16: 3 and 18 lie outside, 5 and 15 are odd, and an
    // empty or lettered box counts as no number.
    for (const char *ruim : { "3", "5", "15", "18", "", "x" })
        EXPECT_EQ(msg(F::ChecarDigitos(QString::fromLatin1(ruim))), t(13607)) << ruim;
    for (const char *bom : { "4", "10", "16" })
        EXPECT_FALSE(F::ChecarDigitos(QString::fromLatin1(bom))) << bom;

    EXPECT_EQ(msg(F::ChecarSegundos(QString(), QStringLiteral("10"))), t(2712));
    EXPECT_EQ(msg(F::ChecarSegundos(QStringLiteral("0"), QStringLiteral("10"))), t(2712));
    EXPECT_EQ(msg(F::ChecarSegundos(QStringLiteral("15"), QStringLiteral("0"))), t(2713));
    EXPECT_EQ(F::ChecarSegundos(QStringLiteral("15"), QStringLiteral("0"))->campo,
        QStringLiteral("txtTempoBuscaDigitais"));
    EXPECT_FALSE(F::ChecarSegundos(QStringLiteral("1"), QStringLiteral("60")));
    // Unlike the checks above, this one corrects instead of refusing: 20 is cut to 15, and 9 comes
    // back unchanged.
    EXPECT_EQ(F::LimitarEspera(QStringLiteral("20")), QStringLiteral("15"));
    EXPECT_EQ(F::LimitarEspera(QStringLiteral("9")), QStringLiteral("9"));

    // A first argument of -1 is refused with its own message. With 0, the -1 in second place is
    // refused even beside a numeric text, while 2 accepts that same -1.
    EXPECT_EQ(msg(F::ChecarComunicacao(-1, 0, QString())), t(2674));
    EXPECT_EQ(msg(F::ChecarComunicacao(1, -1, QStringLiteral("35a"))), t(2675));
    EXPECT_EQ(msg(F::ChecarComunicacao(0, -1, QStringLiteral("3570"))), t(2675));
    EXPECT_FALSE(F::ChecarComunicacao(2, -1, QStringLiteral("99999")));
}

TEST_P(FormularioConfiguracoesTeste, AFunctionKeyShowsAndStoresByItsRules)
{
    modConfig::DadosFuncao f;
    f.Habilitada = true;
    f.Linha1 = F::MarcadorDataHora();
    f.Linha2 = QStringLiteral("BOM DIA");
    f.Tempo = 5;
    f.ConsultaRota = true;
    f.ConsultaAntipassback = true;
    f.ConsultaZona = false;
    f.ConsultaNumeroEntradas = true;
    f.LiberaCatraca = 2;
    // The key is stored with the zone query off but anti-passback and entry count on. Both come
    // out cleared on the screen, and storing the screen then clears them in the data too.
    const F::TelaFuncao tela = F::MostrarFuncao(f);
    EXPECT_TRUE(tela.dataHora);
    EXPECT_TRUE(tela.linha1.isEmpty());
    EXPECT_EQ(tela.tempo, QStringLiteral("5"));
    EXPECT_FALSE(tela.antipassback);
    EXPECT_FALSE(tela.numeroEntradas);
    const modConfig::DadosFuncao guardada = F::GravarFuncao(tela);
    EXPECT_EQ(guardada.Linha1, QString(QChar(254)));
    EXPECT_EQ(guardada.Linha2, f.Linha2);
    EXPECT_FALSE(guardada.ConsultaAntipassback);
    EXPECT_FALSE(guardada.ConsultaNumeroEntradas);
    EXPECT_TRUE(guardada.ConsultaRota);
    EXPECT_EQ(guardada.LiberaCatraca, 2);

    // A disabled key shows nothing, and an empty time stores 0.
    f.Habilitada = false;
    const F::TelaFuncao desligada = F::MostrarFuncao(f);
    EXPECT_TRUE(desligada.linha2.isEmpty());
    EXPECT_FALSE(desligada.rota);
    EXPECT_EQ(F::GravarFuncao(desligada).Tempo, 0);

    for (const char *ruim : { "", "0", "16" }) {
        const auto r = F::ChecarTempoFuncao(true, QString::fromLatin1(ruim));
        // The lines below read the refusal, so a time that passed by mistake must end the test
        // here.
        ASSERT_TRUE(r) << ruim;
        EXPECT_EQ(r->texto, QStringLiteral("O tempo da função deve estar entre 1 e 15!"));
        EXPECT_TRUE(r->aviso);
    }
    EXPECT_FALSE(F::ChecarTempoFuncao(false, QString()));
    EXPECT_FALSE(F::ChecarTempoFuncao(true, QStringLiteral("15")));
}

TEST_P(FormularioConfiguracoesTeste, RightsDecideWhatASaveMayDo)
{
    operador(10, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x1"), 1, false, 2);
    // Reads the table on each call, so the checks see what a save wrote and not what the form or
    // the context holds.
    const auto limiar = [this] {
        return valor(QStringLiteral("SELECT BloqueioAposNMalSucedidas FROM PoliticaSeguranca"))
            .toInt();
    };
    // "Consulta" may look only: nothing is written whatever triggered it.
    contexto->OperadorSessao.NivelDeAcesso = 4;
    {
        // Each form lives in its own block and is built after the access level is set, so no edit
        // carries over from one level to the next.
        F f(*contexto);
        EXPECT_FALSE(f.PodeSalvar());
        f.Edicao.EtiqLinhas = 9;
        EXPECT_EQ(f.Salvar(), F::Resultado::Recusado);
        EXPECT_NE(valor(QStringLiteral("SELECT EtiqLinhas FROM Configuracoes")).toInt(), 9);
    }
    // Another level saves its pages, never the security values.
    contexto->OperadorSessao.NivelDeAcesso = 1;
    {
        F f(*contexto);
        EXPECT_TRUE(f.PodeSalvar());
        EXPECT_FALSE(f.MostraSeguranca());
        f.Edicao.EtiqLinhas = 9;
        // The security values are changed straight in the edited copy, past the hidden page. The
        // save still succeeds, and the threshold in the table must stay 0.
        f.Edicao.BloqueioAposNMalSucedidas = 5;
        f.Edicao.AuditoriaLogin = !f.Edicao.AuditoriaLogin;
        f.Edicao.DesabilitaWebServer = !f.Edicao.DesabilitaWebServer;
        EXPECT_EQ(f.Salvar(), F::Resultado::Salvo);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT EtiqLinhas FROM Configuracoes")).toInt(), 9);
    EXPECT_EQ(contexto->Config.EtiqLinhas, 9);
    EXPECT_EQ(limiar(), 0);
    // The query has no COUNT: the helper returns the stored value, the 2 given to the operator at
    // the start. It drops to 0 once the administrator's save raises the threshold from 0 to 5.
    EXPECT_EQ(contar(QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria")), 1);
    // The administrator's do.
    contexto->OperadorSessao.NivelDeAcesso = 0;
    F f(*contexto);
    EXPECT_TRUE(f.MostraSeguranca());
    // The texts go in the order of the security check: least length 6, lockout after 5, change
    // period 30, reuse 2, then complexity.
    f.CopiarSeguranca({ QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("30"),
        QStringLiteral("2"), true });
    EXPECT_EQ(f.Salvar(), F::Resultado::Salvo);
    EXPECT_EQ(limiar(), 5);
    EXPECT_EQ(contar(QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios")), 0);
    EXPECT_EQ(contexto->Config.PeriodoTrocaSenha, 30);
}

// Googletest runs no TEST_P body without an instantiation; this one supplies the engines.
PORTARIS_AMBOS_MOTORES(FormularioConfiguracoesTeste);

} // namespace
