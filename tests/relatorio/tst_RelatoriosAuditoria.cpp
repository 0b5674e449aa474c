// The audit-trail and profile-change reports on both engines, over entries
// written through the shared security policy as the registers write them:
// the person's code cut from the description in code, which entries each
// kind selects, the period's bounds at ":00" and ":59", names by code and by
// card, entries that name nobody or no number, through the run sequence into
// a PDF read back.

#include "AmbienteRelatorios.h"
#include "FerramentaRelatorio.h"

#include <CCifrel.h>
#include <CSecurityPolicy.h>
#include <IContextoSeguranca.h>
#include <RelatoriosAuditoria.h>
#include <Transacao.h>

using namespace platform::relatorio;
namespace Auditoria = RelatoriosAuditoria;
using Auditoria::Corte;
using Auditoria::Tipo;

namespace teste {
namespace {

TEST(CodigoPessoaAuditoria, CutsTheCodeWithAndWithoutTheFinalHyphen)
{
    struct Caso
    {
        const char *descricao;
        const char *comHifen;
        const char *semHifen;
    };
    const Caso casos[] = {
        { "INC/ALT FUNCIONARIO:123 - (Perfil de Acesso)", "123", "123" },
        { "Cadastrou Digital Cartão:4500", "4500", "" },
        { "INC/ALT FUNCIONARIO:77", "77", "" },
        { "DEL FUNCIONARIO: 9 ", "9", "" },
        // Without ":" the text is read from its first character.
        { "42 - (Nome)", "42", "42" },
        { "sem dois pontos", "sem dois pontos", "" },
        // The first ":" and the first "-" after it.
        { "A:B:12-x-y", "B:12", "B:12" },
        { "INC/ALT FUNCIONARIO:abc - (Nome)", "abc", "abc" },
        { "Configuração Visitantes: Perfil de Acesso", "Perfil de Acesso", "" },
        { "", "", "" },
        { "x:", "", "" },
    };
    for (const Caso &c : casos) {
        const QString d = QString::fromUtf8(c.descricao);
        SCOPED_TRACE(c.descricao);
        EXPECT_EQ(Auditoria::CodigoPessoa(d, Corte::ComHifenFinal), QString::fromUtf8(c.comHifen));
        EXPECT_EQ(Auditoria::CodigoPessoa(d, Corte::SemHifenFinal), QString::fromUtf8(c.semHifen));
    }
    EXPECT_EQ(Auditoria::CodigoNumerico(u"0045"_qs), 45);
    EXPECT_EQ(Auditoria::CodigoNumerico(u"4500"_qs), 4500);
    for (const char *nenhum : { "", "abc", "12a", "-3", "1.5", "1234567890123456789" })
        EXPECT_EQ(Auditoria::CodigoNumerico(QString::fromLatin1(nenhum)), std::nullopt) << nenhum;
}

// Which entries each kind takes, as the words were matched on the server:
// letters of any case, "_" any one character, a missing column never.
TEST(CodigoPessoaAuditoria, EachKindTakesTheEntriesWithItsWords)
{
    const QVariant nulo(QMetaType::fromType<QString>());
    struct Caso
    {
        const char *nome;
        QVariant evento;
        QVariant descricao;
        QList<Tipo> tipos;
    };
    const QVariant f(u"FUNCIONARIOS"_qs);
    const Caso casos[] = {
        { "login change", f, u"INC/ALT FUNCIONARIO:1 - (Login)"_qs, { Tipo::Operadores } },
        { "any case", u"funcionarios"_qs, u"inc/alt funcionario:1 - (nivel de acesso)"_qs,
            { Tipo::Operadores } },
        { "name change", f, u"INC/ALT FUNCIONARIO:1 - (Nome)"_qs, { Tipo::Funcionarios } },
        { "profile change", f, u"INC/ALT FUNCIONARIO:1 - (Perfil de Acesso)"_qs,
            { Tipo::Funcionarios, Tipo::PerfilAlterado } },
        { "within a longer event kind", u"X_FUNCIONARIOS_Y"_qs, u"DEL FUNCIONARIO:1"_qs,
            { Tipo::Funcionarios } },
        { "profile named by another kind", u"VISITANTES"_qs,
            u"INC/ALT FUNCIONARIO:7-Perfil de Acesso"_qs, { Tipo::PerfilAlterado } },
        { "employee words without the event kind", u"LOGIN"_qs, u"Nome"_qs, {} },
        { "no description", f, nulo, {} },
        { "no event kind", nulo, u"INC/ALT FUNCIONARIO:1 - (Senha)"_qs, {} },
        { "fingerprints", u"CAD_DIGITAIS_HAMSTER"_qs, u"Cadastrou Digital Cartão:4500"_qs,
            { Tipo::Digitais } },
        // "_" stands for any one character, as it did in the pattern.
        { "any character for _", u"templates-bio"_qs, nulo, { Tipo::Digitais } },
        { "a character is needed for _", u"TEMPLATESBIO"_qs, nulo, {} },
        { "accents are not letters of the word", f, u"INC/ALT FUNCIONARIO:1 - (Nível de Acesso)"_qs,
            { Tipo::Funcionarios } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        for (Tipo t :
            { Tipo::Operadores, Tipo::Funcionarios, Tipo::Digitais, Tipo::PerfilAlterado })
            EXPECT_EQ(Auditoria::DoTipo(t, c.evento, c.descricao), c.tipos.contains(t)) << int(t);
    }
}

TEST(CodigoPessoaAuditoria, KindsChecksAndTitles)
{
    QList<qint32> textos;
    QList<Tipo> tipos;
    for (const auto &o : Auditoria::Opcoes()) {
        textos << o.texto;
        tipos << o.tipo;
    }
    EXPECT_EQ(textos, (QList<qint32> { 1331, 1333, 1334, 1335, 1351 }));
    EXPECT_EQ(tipos,
        (QList<Tipo> { Tipo::Operadores, Tipo::Funcionarios, Tipo::Digitais, Tipo::Configuracoes,
            Tipo::PerfilAlterado }));
    const QDateTime t(QDate(2024, 3, 5), QTime(8, 0));
    struct Caso
    {
        QDateTime inicio, fim;
        std::optional<Tipo> tipo;
        Auditoria::Recusa recusa;
    };
    const Caso casos[] = {
        { t, t, Tipo::Digitais, Auditoria::Recusa::Nenhuma },
        { t, t.addSecs(-60), Tipo::Digitais, Auditoria::Recusa::PeriodoInvalido },
        { t, t.addSecs(-60), std::nullopt, Auditoria::Recusa::PeriodoInvalido },
        { t, t, std::nullopt, Auditoria::Recusa::NadaEscolhido },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Auditoria::Conferir({ c.inicio, c.fim, c.tipo }), c.recusa);
}

// A program's context as the security policy sees it, with the test's clock.
class ContextoAuditoria : public IContextoSeguranca
{
public:
    ContextoAuditoria(platform::database::Conexao &conexao, CSecurityPolicy::Relogio relogio)
        : m_conexao(conexao)
        , m_cifrel(QStringLiteral("0123456789ABCDEF"), QStringLiteral("FEDCBA9876543210"))
        , m_politica(*this, std::move(relogio))
    { }
    platform::database::Conexao &Conexao() override { return m_conexao; }
    SessaoOperador &Sessao() override { return sessao; }
    const CCifrel &Cifrel() override { return m_cifrel; }
    CSecurityPolicy &Politica() override { return m_politica; }
    void GravarFalha(const QString &mensagem) override { falhas << mensagem; }

    SessaoOperador sessao;
    QStringList falhas;

private:
    platform::database::Conexao &m_conexao;
    CCifrel m_cifrel;
    CSecurityPolicy m_politica;
};

QDateTime dia5(int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2024, 3, 5), QTime(hora, minuto, segundo));
}

class AuditoriaRelatorio : public TesteRelatorio
{
protected:
    void SetUp() override
    {
        TesteRelatorio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        contexto = std::make_unique<ContextoAuditoria>(conexao(), [this] { return agora; });
        contexto->sessao.Nome = u"Oscar"_qs;
        contexto->sessao.Login = u"oscar"_qs;
        contexto->sessao.IPEstacao = u"10.0.0.5"_qs;
        dados = std::make_unique<PortarisData>(conexao());
        fixture();
    }
    void TearDown() override
    {
        dados.reset();
        contexto.reset();
        TesteRelatorio::TearDown();
    }

    void entrada(const QDateTime &quando, const QString &tipo, const QString &descricao)
    {
        agora = quando;
        ASSERT_TRUE(contexto->Politica().AddAuditEntry(tipo, descricao))
            << contexto->falhas.join(u'\n').toStdString();
    }

    // Ana (123) and Bruno (7); Bruno holds card 0000004500.
    void fixture()
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (123, 0), (7, 0)"));
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (123, 'Ana'), "
                            "(7, 'Bruno')"));
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "Offline) VALUES ('4500', '0000004500', 7, ?), ('X1', 'ABC', 7, ?)"),
            { false, false });
        const QString f = u"FUNCIONARIOS"_qs;
        // Before the period's first minute.
        entrada(QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59)), f,
            u"INC/ALT FUNCIONARIO:123 - (Nome)"_qs);
        entrada(dia5(8, 0, 0), f, u"INC/ALT FUNCIONARIO:123 - (Login)"_qs);
        entrada(dia5(8, 1, 0), f, u"INC/ALT FUNCIONARIO:7 - (Perfil de Acesso)"_qs);
        entrada(dia5(8, 2, 0), f, u"INC/ALT FUNCIONARIO:123 - (Nome)"_qs);
        entrada(dia5(8, 3, 0), f, u"INC/ALT FUNCIONARIO:abc - (Nome)"_qs);
        entrada(dia5(8, 4, 0), f, u"INC/ALT FUNCIONARIO:999 - (Perfil de Acesso)"_qs);
        entrada(dia5(8, 5, 0), f, u"DEL FUNCIONARIO:7"_qs);
        entrada(dia5(8, 6, 0), u"CAD_DIGITAIS_HAMSTER"_qs, u"Cadastrou Digital Cartão:4500"_qs);
        entrada(dia5(8, 7, 0), u"TEMPLATES_BIO"_qs, u"Cadastrou Digital Cartão:ABC"_qs);
        entrada(
            dia5(8, 8, 0), u"CONFIGURACOES"_qs, u"Configuração Visitantes: Perfil de Acesso"_qs);
        entrada(dia5(8, 9, 0), u"LOGIN"_qs, u"Efetuou Login CLI"_qs);
        entrada(dia5(8, 10, 0), u"VISITANTES"_qs, u"INC/ALT FUNCIONARIO:7-Perfil de Acesso"_qs);
        entrada(dia5(8, 10, 0), f, u"INC/ALT FUNCIONARIO:123"_qs);
        // The end's own minute is whole: 59 seconds in.
        entrada(dia5(12, 30, 59), f, u"INC/ALT FUNCIONARIO:123 - (Senha)"_qs);
        entrada(dia5(12, 31, 0), f, u"INC/ALT FUNCIONARIO:123 - (Nivel de Acesso)"_qs);
    }

    QStringList rodar(std::optional<Tipo> tipo, DesfechoRelatorio *desfecho = nullptr,
        const QDateTime &inicio = dia5(0, 0), const QDateTime &fim = dia5(12, 30))
    {
        PreviasGravadas tela;
        const DesfechoRelatorio d
            = Auditoria::Executar(*dados, { inicio, fim, tipo }, tela, dia5(13, 0));
        if (desfecho)
            *desfecho = d;
        EXPECT_FALSE(tela.ampulheta);
        if (!tela.previas.isEmpty())
            titulo = tela.previas.first().titulo;
        return pdf(tela);
    }

    QDateTime agora;
    std::unique_ptr<ContextoAuditoria> contexto;
    std::unique_ptr<PortarisData> dados;
    QString titulo;
};

TEST_P(AuditoriaRelatorio, EachKindListsItsEntriesInOrderWithTheEmployeesName)
{
    const QString periodo = u"Período: 05/03/2024 00:00 a 05/03/2024 12:30"_qs;
    const QString colunas = u"ID Data/Hora IP Operador Funcionário Descrição"_qs;
    const auto cabecalho = [&](const char *palavra) {
        return QStringList { u"Portaris - Relatório de Trilha de Auditoria de "_qs
                + QString::fromUtf8(palavra),
            periodo, colunas };
    };
    const auto linha = [](int id, const char *hora, const char *resto) -> QString {
        return QString::number(id) + u" 05/03/2024 "_qs + QString::fromLatin1(hora)
            + u" 10.0.0.5 Oscar "_qs + QString::fromUtf8(resto);
    };
    const QString pagina = u"Página: 1"_qs;
    struct Caso
    {
        const char *nome;
        Tipo tipo;
        QStringList linhas;
    };
    const Caso casos[] = {
        { "operators", Tipo::Operadores,
            cabecalho("Operadores")
                + QStringList { linha(2, "08:00:00", "Ana INC/ALT FUNCIONARIO:123 - (Login)"),
                    linha(14, "12:30:59", "Ana INC/ALT FUNCIONARIO:123 - (Senha)"), pagina } },
        // The entry whose code is no number, or names nobody, is listed
        // without a name.
        { "employees", Tipo::Funcionarios,
            cabecalho("Funcionários")
                + QStringList { linha(3, "08:01:00",
                                    "Bruno INC/ALT FUNCIONARIO:7 - (Perfil de Acesso)"),
                    linha(4, "08:02:00", "Ana INC/ALT FUNCIONARIO:123 - (Nome)"),
                    linha(5, "08:03:00", "INC/ALT FUNCIONARIO:abc - (Nome)"),
                    linha(6, "08:04:00", "INC/ALT FUNCIONARIO:999 - (Perfil de Acesso)"),
                    linha(7, "08:05:00", "Bruno DEL FUNCIONARIO:7"),
                    linha(13, "08:10:00", "Ana INC/ALT FUNCIONARIO:123"), pagina } },
        // By the card's number, its bar code read as a number.
        { "fingerprints", Tipo::Digitais,
            cabecalho("Digitais")
                + QStringList { linha(8, "08:06:00", "Bruno Cadastrou Digital Cartão:4500"),
                    linha(9, "08:07:00", "Cadastrou Digital Cartão:ABC"), pagina } },
        { "settings", Tipo::Configuracoes,
            QStringList { u"Portaris - Relatório de Trilha de Auditoria de Configurações "
                          u"Avançadas"_qs,
                periodo, u"ID Data/Hora IP Operador Descrição"_qs,
                linha(10, "08:08:00", "Configuração Visitantes: Perfil de Acesso"), pagina } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(rodar(c.tipo).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        EXPECT_EQ(titulo, u"Relatório de trilhas de auditoria "_qs);
    }
    EXPECT_TRUE(caixa->pedidos.isEmpty());
}

TEST_P(AuditoriaRelatorio, ProfileChangesListEveryKindOfEntryThatNamesTheProfile)
{
    const QStringList esperado { u"Portaris - Relatório de Trilha de Auditoria de Funcionário com "
                                 u"Perfil de Acesso Alterado"_qs,
        u"Período: 05/03/2024 00:00 a 05/03/2024 12:30"_qs,
        u"ID Data/Hora IP Operador Funcionário"_qs,
        u"3 05/03/2024 08:01:00 10.0.0.5 Oscar Bruno"_qs,
        // Nobody of that code.
        u"6 05/03/2024 08:04:00 10.0.0.5 Oscar"_qs,
        // Of another event kind, with no "-" after the code: still listed,
        // by the code before the "-".
        u"12 05/03/2024 08:10:00 10.0.0.5 Oscar Bruno"_qs, u"Página: 1"_qs };
    EXPECT_EQ(
        rodar(Tipo::PerfilAlterado).join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
    EXPECT_EQ(titulo, u"Relatório de trilhas de auditoria "_qs);
}

// The report's rows, read from the engine's values and converted only for
// the entries of the kind, are the general command's rows of those entries:
// every field of the statement and the operator's name, of the same type and
// value, and the code cut from the description.
TEST_P(AuditoriaRelatorio, EachKindsRowsAreTheCommandsRowsOfItsEntries)
{
    class Colhidas : public ConsumidorNiveis
    {
    public:
        bool inicioGrupo(int, const LinhaNivel &) override { return true; }
        bool detalhe(int, const LinhaNivel &linha) override
        {
            linhas << linha;
            return true;
        }
        bool fimGrupo(int, const LinhaNivel &) override { return true; }
        QList<LinhaNivel> linhas;
    };
    const QStringList campos { u"IDAuditoria"_qs, u"TpEvento"_qs, u"Nome"_qs, u"Login"_qs,
        u"IPEstacao"_qs, u"DescAlt"_qs, u"DataHora"_qs, u"NomeTrilha"_qs, u"CodigoPessoa"_qs };
    // An entry without a description or an address: its nulls stay nulls.
    exec(u"INSERT INTO TrilhaAuditoria (TpEvento, Nome, Login, DataHora) VALUES (?, ?, ?, ?)"_qs,
        { u"FUNCIONARIOS"_qs, u"Oscar"_qs, u"oscar"_qs, dia5(9, 0) });
    for (const Tipo tipo : { Tipo::Operadores, Tipo::Funcionarios, Tipo::Digitais,
             Tipo::Configuracoes, Tipo::PerfilAlterado }) {
        SCOPED_TRACE(int(tipo));
        const Auditoria::Escolha escolha { dia5(0, 0), dia5(12, 30), tipo };
        const ComandoHierarquico comando = Auditoria::Comando(escolha);
        Colhidas todas;
        ASSERT_TRUE(comando.avaliar(conexao(), todas).ok());
        QHash<qint64, LinhaNivel> porId;
        for (const LinhaNivel &l : todas.linhas)
            porId.insert(l.valor(u"IDAuditoria"_qs).toLongLong(), l);
        Colhidas doTipo;
        ASSERT_TRUE(Auditoria::LerEntradas(conexao(), escolha, comando, doTipo).ok());
        ASSERT_FALSE(doTipo.linhas.isEmpty());
        qint64 anterior = 0;
        for (const LinhaNivel &l : doTipo.linhas) {
            const qint64 id = l.valor(u"IDAuditoria"_qs).toLongLong();
            SCOPED_TRACE(id);
            EXPECT_GT(id, anterior);
            anterior = id;
            const auto achada = porId.constFind(id);
            ASSERT_NE(achada, porId.constEnd());
            const LinhaNivel &geral = *achada;
            EXPECT_TRUE(
                Auditoria::DoTipo(tipo, geral.valor(u"TpEvento"_qs), geral.valor(u"DescAlt"_qs)));
            for (const QString &campo : campos) {
                const QVariant lido = l.valor(campo);
                const QVariant esperado = geral.valor(campo);
                EXPECT_EQ(lido.typeId(), esperado.typeId()) << campo.toStdString();
                EXPECT_EQ(lido.isNull(), esperado.isNull()) << campo.toStdString();
                EXPECT_EQ(lido, esperado) << campo.toStdString();
            }
        }
        // Every entry of the kind is there, and no other.
        qsizetype doTipoNoGeral = 0;
        for (const LinhaNivel &l : todas.linhas)
            doTipoNoGeral
                += Auditoria::DoTipo(tipo, l.valor(u"TpEvento"_qs), l.valor(u"DescAlt"_qs));
        EXPECT_EQ(doTipo.linhas.size(), doTipoNoGeral);
    }
}

TEST_P(AuditoriaRelatorio, OneMinutePeriodTakesItsWholeMinuteAndNothingGivesTheMessage)
{
    // Start and end in the same minute: seconds 00 to 59.
    const QStringList minuto = rodar(Tipo::Operadores, nullptr, dia5(12, 30), dia5(12, 30));
    ASSERT_EQ(minuto.size(), 5) << minuto.join(u'\n').toStdString();
    EXPECT_TRUE(minuto.at(3).startsWith(u"14 05/03/2024 12:30:59"_qs));

    DesfechoRelatorio d {};
    EXPECT_TRUE(rodar(Tipo::Digitais, &d, dia5(9, 0), dia5(12, 0)).isEmpty());
    EXPECT_EQ(d, DesfechoRelatorio::Vazio);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_EQ(caixa->pedidos.last().texto, modInternacional::CarregarTexto(4606));
    EXPECT_EQ(caixa->pedidos.last().titulo, u"Portaris"_qs);
    EXPECT_EQ(caixa->pedidos.last().botoes, modGlobal::vbInformation);

    // The names are read after the rows: a failed read is the run's error.
    exec(QStringLiteral("ALTER TABLE Funcionarios RENAME TO FuncionariosAntes"));
    EXPECT_TRUE(rodar(Tipo::Funcionarios, &d).isEmpty());
    EXPECT_EQ(d, DesfechoRelatorio::Falhou);
    EXPECT_EQ(caixa->pedidos.last().botoes, modGlobal::vbCritical);
}

// The entries of a long period go on in their order whatever way their
// names are read: held a thousand at a time and read by their codes, or, once
// they name many employees not read yet, every employee's name in one read;
// an entry of another kind in between is dropped, and a code that names
// nobody or is no number gives an empty name.
TEST_P(AuditoriaRelatorio, LongPeriodKeepsTheOrderAndTheNamesWhicheverWayTheyAreRead)
{
    // Each entry as "id|code|name" and each inside a group of its own.
    class Colhidas : public ConsumidorNiveis
    {
    public:
        bool inicioGrupo(int nivel, const LinhaNivel &) override
        {
            abertos += nivel == 0 ? 1 : 100;
            return true;
        }
        bool detalhe(int nivel, const LinhaNivel &linha) override
        {
            EXPECT_EQ(nivel, 1);
            EXPECT_EQ(abertos, 1);
            linhas << linha.valor(u"IDAuditoria"_qs).toString() + u'|'
                    + linha.valor(u"CodigoPessoa"_qs).toString() + u'|'
                    + linha.valor(u"NomeFuncionario"_qs).toString();
            return true;
        }
        bool fimGrupo(int, const LinhaNivel &) override
        {
            --abertos;
            return true;
        }
        int abertos = 0;
        QStringList linhas;
    };
    struct Caso
    {
        const char *nome;
        int primeiro; // the first employee's code
        int existentes; // employees of the codes from primeiro on
        int codigos; // distinct codes the entries name, cycled over
        int entradas;
    };
    const Caso casos[] = {
        { "few employees, more entries than a batch", 1001, 50, 60, 2300 },
        { "many employees", 3001, 500, 600, 1300 },
        // Codes far beyond the number of employees, near the column's top.
        { "many employees of large codes", 2147483000, 300, 400, 900 },
    };
    const QDateTime inicio(QDate(2024, 3, 6), QTime(0, 0));
    QStringList esperadas;
    qint64 id = 15; // the fixture's entries come first
    {
        platform::database::Transacao t(conexao());
        ASSERT_TRUE(t.ativa());
        for (const Caso &c : casos) {
            for (int k = c.primeiro; k < c.primeiro + c.existentes; ++k) {
                exec(u"INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"_qs, { k });
                exec(u"INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"_qs,
                    { k, QString(u"F"_qs + QString::number(k)) });
            }
        }
        // Each case within an hour of its own.
        int hora = 0;
        for (const Caso &c : casos) {
            for (int i = 0; i < c.entradas; ++i) {
                const QDateTime quando = inicio.addSecs(hora * 3600 + i);
                const QString insercao
                    = u"INSERT INTO TrilhaAuditoria (TpEvento, Nome, Login, "
                      u"IPEstacao, DescAlt, DataHora) VALUES (?, ?, ?, ?, ?, ?)"_qs;
                if (i % 10 == 9) {
                    // Another kind: dropped.
                    exec(insercao,
                        { u"LOGIN"_qs, u"Oscar"_qs, u"oscar"_qs, u"10.0.0.5"_qs,
                            u"Efetuou Login CLI"_qs, quando });
                    ++id;
                    continue;
                }
                const int k = c.primeiro + (i * 7) % c.codigos;
                const QString codigo
                    = i % 13 == 5 ? u"x"_qs + QString::number(k) : QString::number(k);
                exec(insercao,
                    { u"FUNCIONARIOS"_qs, u"Oscar"_qs, u"oscar"_qs, u"10.0.0.5"_qs,
                        QString(u"INC/ALT FUNCIONARIO:"_qs + codigo + u" - (Nome)"_qs), quando });
                ++id;
                const bool nomeado = codigo == QString::number(k) && k < c.primeiro + c.existentes;
                esperadas << QString::number(id) + u'|' + codigo + u'|'
                        + (nomeado ? u"F"_qs + QString::number(k) : QString());
            }
            ++hora;
        }
        ASSERT_TRUE(t.confirmar().ok());
    }
    // Each case alone (its hour, the last minute taken whole), then both.
    qsizetype antes = 0;
    int hora = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const qsizetype suas = c.entradas - c.entradas / 10;
        const Auditoria::Escolha escolha { inicio.addSecs(hora * 3600),
            inicio.addSecs(hora * 3600 + 59 * 60), Tipo::Funcionarios };
        ++hora;
        Colhidas colhidas;
        ASSERT_TRUE(
            Auditoria::LerEntradas(conexao(), escolha, Auditoria::Comando(escolha), colhidas).ok());
        EXPECT_EQ(colhidas.linhas.join(u'\n').toStdString(),
            esperadas.mid(antes, suas).join(u'\n').toStdString());
        EXPECT_EQ(colhidas.abertos, 0);
        antes += suas;
    }
    const Auditoria::Escolha tudo { inicio, inicio.addSecs(hora * 3600 - 60), Tipo::Funcionarios };
    Colhidas colhidas;
    ASSERT_TRUE(Auditoria::LerEntradas(conexao(), tudo, Auditoria::Comando(tudo), colhidas).ok());
    EXPECT_EQ(colhidas.linhas.join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
}

// A names' read that fails is the report's error, whether the names were read
// by their codes or every one of them while the entries were read: never a
// report with the names left empty.
TEST_P(AuditoriaRelatorio, AFailedReadOfTheNamesIsTheReportsError)
{
    class Contadas : public ConsumidorNiveis
    {
    public:
        bool inicioGrupo(int, const LinhaNivel &) override { return true; }
        bool detalhe(int, const LinhaNivel &) override { return true; }
        bool fimGrupo(int, const LinhaNivel &) override { return true; }
    };
    struct Caso
    {
        const char *nome;
        int codigos; // distinct codes, one entry each
        int hora;
    };
    const Caso casos[] = {
        { "read by their codes", 3, 14 },
        { "every name read ahead", 600, 15 },
    };
    {
        platform::database::Transacao t(conexao());
        ASSERT_TRUE(t.ativa());
        for (const Caso &c : casos) {
            for (int i = 0; i < c.codigos; ++i)
                exec(u"INSERT INTO TrilhaAuditoria (TpEvento, Nome, Login, IPEstacao, DescAlt, "
                     u"DataHora) VALUES (?, ?, ?, ?, ?, ?)"_qs,
                    { u"FUNCIONARIOS"_qs, u"Oscar"_qs, u"oscar"_qs, u"10.0.0.5"_qs,
                        QString(u"INC/ALT FUNCIONARIO:"_qs + QString::number(5000 + i)
                            + u" - (Nome)"_qs),
                        dia5(c.hora, 0).addSecs(i) });
        }
        ASSERT_TRUE(t.confirmar().ok());
    }
    exec(u"ALTER TABLE Funcionarios RENAME COLUMN Nome TO NomeAntigo"_qs);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Auditoria::Escolha escolha { dia5(c.hora, 0), dia5(c.hora, 59), Tipo::Funcionarios };
        Contadas contadas;
        const platform::database::ErroBanco e
            = Auditoria::LerEntradas(conexao(), escolha, Auditoria::Comando(escolha), contadas);
        EXPECT_FALSE(e.ok());
        EXPECT_FALSE(e.mensagem.isEmpty());
    }
}

// The runner program builds the dialog's request from the same choices and
// reads the entries as its run does: the same pages, for every kind.
TEST_P(AuditoriaRelatorio, TheRunnerWritesWhatTheDialogShows)
{
    for (const Tipo tipo : { Tipo::Operadores, Tipo::Funcionarios, Tipo::Digitais,
             Tipo::Configuracoes, Tipo::PerfilAlterado }) {
        const QString codigo = QString::number(qint32(tipo));
        SCOPED_TRACE(codigo.toStdString());
        const QStringList dialogo = rodar(tipo);
        EXPECT_FALSE(dialogo.isEmpty());
        EXPECT_EQ(relatorioDaFerramenta(m_banco->parametros(), pasta.path(),
                      { u"--report"_qs,
                          tipo == Tipo::PerfilAlterado ? u"rptFuncionariosPerfilAcessoAlterado"_qs
                                                       : u"tolRelTrilhasAuditorias"_qs,
                          u"--param"_qs, u"inicio=2024-03-05 00:00:00"_qs, u"--param"_qs,
                          u"fim=2024-03-05 12:30:00"_qs, u"--param"_qs, u"tipo="_qs + codigo },
                      dia5(13, 0))
                      .join(u'\n')
                      .toStdString(),
            dialogo.join(u'\n').toStdString());
    }
}

PORTARIS_AMBOS_MOTORES(AuditoriaRelatorio);

} // namespace
} // namespace teste
