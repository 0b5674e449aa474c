// The monitor reads an employee as the administration program's register
// writes it: a block period saved through the register's logic refuses the
// card inside the period and lets it through outside, on both engines.
#include "FuncionarioPeloCadastro.h"
#include "TextosMonitor.h"

namespace {

class FuncionarioGravado : public FuncionarioPeloCadastro
{
};

TEST_P(FuncionarioGravado, ABlockPeriodSavedByTheRegisterIsTheMonitorsToo)
{
    const qint32 departamento = departamentoObras();

    // The administration program's part, with its own texts.
    QString erro;
    const auto registro = novoFuncionario(QStringLiteral("Ana"), departamento);
    ASSERT_TRUE(registro);
    auto &[cliente, bar, cadastro] = *registro;
    auto &c = cadastro.Campos;
    // The checks before a save want a time zone and a profile.
    exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
        { QStringLiteral("Comercial") });
    exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
        { QStringLiteral("Geral") });
    c.codZt = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo"));
    c.codPerfil = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso"));
    c.bloqueado = true;
    c.periodo = true;
    c.inicioBloqueio = QDateTime(QDate(2026, 3, 10), QTime(8, 0));
    c.fimBloqueio = QDateTime(QDate(2026, 3, 20), QTime(18, 0));
    bar.Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar.Editando());
    cartao(QStringLiteral("1001"), bar.Campo(QStringLiteral("COD_PESSOA")));
    // The monitor's part, with its texts again.
    ASSERT_TRUE(TextosMonitor::Instalar(&erro)) << erro.toStdString();

    struct Caso
    {
        QDateTime momento;
        bool bloqueado;
    } casos[] = {
        { QDateTime(QDate(2026, 3, 15), QTime(14, 5)), true },
        { QDateTime(QDate(2026, 3, 10), QTime(8, 0)), true },
        { QDateTime(QDate(2026, 3, 21), QTime(9, 0)), false },
        { QDateTime(QDate(2026, 3, 9), QTime(23, 59)), false },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.momento.toString(Qt::ISODate).toStdString());
        z->Leitura().DataHoraEvento = caso.momento;
        auto [p, r] = identificar(QStringLiteral("1001"));
        ASSERT_TRUE(r.ok() && *r);
        EXPECT_EQ(p->Nome(), QStringLiteral("Ana"));
        EXPECT_EQ(p->Bloqueado(), caso.bloqueado);
        EXPECT_FALSE(p->AcessoNegado());
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, FuncionarioGravado,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
