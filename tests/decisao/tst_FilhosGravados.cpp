// The monitor reads an employee's child rows as the administration
// program's register writes them: an exception without a time zone of its
// own lets the person's own zone rule the location during its period, on
// both engines.
#include "FuncionarioPeloCadastro.h"
#include "TextosMonitor.h"

namespace {

class FilhosGravados : public FuncionarioPeloCadastro
{
};

TEST_P(FilhosGravados, AnExceptionWithoutZoneUsesThePersonsOwnZone)
{
    const qint32 departamento = departamentoObras();
    // The person's own zone: weekdays from 8 to 18. His profile allows
    // nothing, so only the exception can let him in.
    exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
        { QStringLiteral("Comercial") });
    const qint32 zona = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo")).toInt();
    exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Dom, Seg, Ter, Qua, "
                        "Qui, Sex, Sab, Fer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { zona, QStringLiteral("08:00:00"), QStringLiteral("17:59:59"), false, true, true, true,
            true, true, false, false });
    exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
        { QStringLiteral("Geral") });
    const qint32 perfil = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso")).toInt();

    QString erro;
    const auto registro = novoFuncionario(QStringLiteral("Ana"), departamento);
    ASSERT_TRUE(registro);
    auto &[cliente, bar, cadastro] = *registro;
    auto &c = cadastro.Campos;
    c.codZt = zona;
    c.codPerfil = perfil;
    ExcecoesPerfil::Edicao e;
    e.codLocal = A1;
    e.local = QStringLiteral("Escritórios");
    e.codZona = ExcecoesPerfil::SemZona;
    e.inicio = QStringLiteral("16/03/2026 00:00");
    e.fim = QStringLiteral("17/03/2026 23:59");
    ASSERT_TRUE(cadastro.Filhos.Excecoes.Confirmar(0, e).ok());
    bar.Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar.Editando());
    const QVariant ana = bar.Campo(QStringLiteral("COD_PESSOA"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM PerfisDeAcessoExcecao WHERE COD_PESSOA = ? "
                             "AND COD_ZT IS NULL AND NumEntradas IS NULL"),
            { ana })
            .toInt(),
        1);
    cartao(QStringLiteral("1001"), ana);
    ASSERT_TRUE(TextosMonitor::Instalar(&erro)) << erro.toStdString();

    struct Caso
    {
        QDateTime momento;
        bool permitido;
    } casos[] = {
        // Monday and Tuesday inside the exception: the own zone's hours.
        { QDateTime(QDate(2026, 3, 16), QTime(10, 0)), true },
        { QDateTime(QDate(2026, 3, 17), QTime(17, 59)), true },
        { QDateTime(QDate(2026, 3, 16), QTime(20, 0)), false },
        // Wednesday, after the exception: the profile allows nothing.
        { QDateTime(QDate(2026, 3, 18), QTime(10, 0)), false },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.momento.toString(Qt::ISODate).toStdString());
        porta();
        z->Leitura().DataHoraEvento = caso.momento;
        auto [p, r] = identificar(QStringLiteral("1001"));
        ASSERT_TRUE(r.ok() && *r);
        z->Leitura().Pessoa.at(z->Leitura().Leitor) = p;
        const auto decidido = p->ValidaAcesso(*z);
        ASSERT_TRUE(decidido.ok()) << decidido.erro().mensagem.toStdString();
        EXPECT_EQ(*decidido, caso.permitido);
    }
}

TEST_P(FilhosGravados, AProvisionalCardSavedByTheRegisterNamesItsBorrowerInItsPeriod)
{
    const qint32 departamento = departamentoObras();
    // A free card of the register, lent for one day.
    cartao(QStringLiteral("2002"), QVariant(QMetaType::fromType<int>()));

    QString erro;
    const auto registro = novoFuncionario(QStringLiteral("Ana"), departamento);
    ASSERT_TRUE(registro);
    auto &[cliente, bar, cadastro] = *registro;
    // The checks before a save want a time zone and a profile.
    exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
        { QStringLiteral("Comercial") });
    exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
        { QStringLiteral("Geral") });
    cadastro.Campos.codZt = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo"));
    cadastro.Campos.codPerfil = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso"));
    const QDateTime inicio(QDate(2026, 3, 16), QTime(8, 0));
    const QDateTime fim(QDate(2026, 3, 16), QTime(18, 0));
    // Not saved yet: checked as nobody's.
    ASSERT_TRUE(cadastro.Filhos.Cartoes
                    .Confirmar(-1, QStringLiteral("2002"), inicio, fim, cadastro.Filhos.CodPessoa())
                    .ok());
    bar.Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar.Editando());
    ASSERT_TRUE(TextosMonitor::Instalar(&erro)) << erro.toStdString();

    struct Caso
    {
        QDateTime momento;
        bool dela;
    } casos[] = {
        { QDateTime(QDate(2026, 3, 16), QTime(12, 0)), true },
        { inicio, true },
        { fim, true },
        { QDateTime(QDate(2026, 3, 16), QTime(18, 1)), false },
        { QDateTime(QDate(2026, 3, 15), QTime(12, 0)), false },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.momento.toString(Qt::ISODate).toStdString());
        porta();
        z->Leitura().DataHoraEvento = caso.momento;
        auto [p, r] = identificar(QStringLiteral("2002"));
        ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        EXPECT_EQ(*r && p->Nome() == QStringLiteral("Ana"), caso.dela);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, FilhosGravados,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
