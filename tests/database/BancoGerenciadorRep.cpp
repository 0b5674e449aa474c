/*
 * Describes another program's tables as constant column lists and creates them in a database of
 * their own for tests to fill and read. esquema turns the lists into an Esquema; preparar creates
 * it in an empty BancoDeTeste database, and inserir consults it again to learn whether a table has
 * a key to report. preparar must succeed before inserir or valor is called, since both go through
 * m_conexao. The remaining methods restate the connection parameters as the link's settings expect
 * them.
 */
#include "BancoGerenciadorRep.h"

#include "CriacaoBanco.h"

#include <span>

using namespace platform::database;

namespace teste {

namespace {

// One column of a table. tamanho is given for the Texto columns, such as 18 for Cnpj, and stays 0
// for the other types.
struct ColunaRep
{
    const char *nome;
    Tipo tipo;
    int tamanho = 0;
};

// The REP manager's tables, with only the columns the integration reads or
// writes: the employers, their employees and the employees' pending changes
// per time clock, the time clocks, the send queues and the three kinds of
// fingerprint templates. A table whose first column numbers itself has it
// as its key.
constexpr ColunaRep kEmpregador[]
    = { { "EmpregadorId", Tipo::AutoNumero }, { "RazaoSocial", Tipo::Texto, 150 },
          { "Cnpj", Tipo::Texto, 18 }, { "Cpf", Tipo::Texto, 14 }, { "Cei", Tipo::Texto, 14 } };
constexpr ColunaRep kEmpregado[] = { { "EmpregadoId", Tipo::AutoNumero },
    { "EmpregadorId", Tipo::Inteiro }, { "Pis", Tipo::Texto, 20 }, { "Nome", Tipo::Texto, 100 },
    { "NomeExibicao", Tipo::Texto, 16 }, { "Senha", Tipo::Texto, 20 },
    { "VerificaBio", Tipo::SimNao }, { "Teclado", Tipo::Texto, 18 }, { "Numero", Tipo::Texto, 18 },
    { "NumeroProx", Tipo::Texto, 18 }, { "NumeroBarras", Tipo::Texto, 18 },
    { "DuplaVerificacao", Tipo::SimNao } };
constexpr ColunaRep kLogEmpregados[]
    = { { "EmpregadoId", Tipo::Inteiro }, { "Pis", Tipo::Texto, 20 }, { "STATUS", Tipo::Texto, 50 },
          { "RepId", Tipo::Inteiro }, { "TipoAtualizacao", Tipo::Texto, 1 },
          { "Nome", Tipo::Texto, 100 }, { "EmpregadorId", Tipo::Inteiro } };
constexpr ColunaRep kRep[] = { { "RepId", Tipo::AutoNumero }, { "EmpregadorId", Tipo::Inteiro },
    { "TerminalId", Tipo::Inteiro } };
constexpr ColunaRep kEnvioRep[] = { { "EmpregadorId", Tipo::Inteiro }, { "Rep", Tipo::Inteiro },
    { "TipoRegistro", Tipo::Inteiro }, { "Enviado", Tipo::Inteiro }, { "RepClient", Tipo::Inteiro },
    { "AcaoTemplate", Tipo::Texto, 1 }, { "CpfResponsavel", Tipo::Texto, 14 },
    { "ModeloTemplate", Tipo::Inteiro }, { "ChamadaClient", Tipo::Inteiro },
    { "CancelarOperacao", Tipo::Inteiro } };
// The three template tables share their columns.
constexpr ColunaRep kTemplates[] = { { "TemplatesId", Tipo::AutoNumero },
    { "EmpregadorId", Tipo::Inteiro }, { "EmpregadoId", Tipo::Inteiro },
    { "Template1", Tipo::Memo }, { "Template2", Tipo::Memo }, { "Senha", Tipo::Texto, 32 },
    { "TipoTemplate", Tipo::Inteiro }, { "InfoNivelSeguranca", Tipo::Inteiro },
    { "NivelSeguranca", Tipo::Inteiro }, { "CartaoSemEmpregado", Tipo::Inteiro } };
constexpr ColunaRep kTemplatesEnvioRep[] = { { "TemplatesId", Tipo::Inteiro },
    { "Rep", Tipo::Inteiro }, { "EmpregadoId", Tipo::Inteiro }, { "TipoTemplate", Tipo::Inteiro },
    { "Enviado", Tipo::Inteiro }, { "Acao", Tipo::Texto, 1 } };

// The span only refers to its column array, without copying it. That holds because the arrays are
// constants at namespace scope, and it lets arrays of different lengths sit in one list.
struct TabelaRep
{
    const char *nome;
    std::span<const ColunaRep> colunas;
};
// A table added here is created by preparar and known to inserir with no further change, as both
// work from esquema.
constexpr TabelaRep kTabelasRep[] = { { "Empregador", kEmpregador }, { "Empregado", kEmpregado },
    { "LogEmpregados", kLogEmpregados }, { "Rep", kRep }, { "EnvioRep", kEnvioRep },
    { "TemplatesNitgen", kTemplates }, { "TemplatesCama", kTemplates },
    { "TemplatesSagem", kTemplates }, { "TemplatesEnvioREP", kTemplatesEnvioRep } };

} // namespace

BancoGerenciadorRep::BancoGerenciadorRep(Motor motor)
    : m_motor(motor)
    , m_banco(motor)
{ }

// m_banco drops its database in its own destructor, which runs after this body.
BancoGerenciadorRep::~BancoGerenciadorRep()
{
    // Closed before the database is dropped.
    m_conexao.reset();
}

Esquema BancoGerenciadorRep::esquema(Motor motor)
{
    Esquema e(motor, QStringLiteral("rep"));
    for (const TabelaRep &t : kTabelasRep) {
        Tabela tabela;
        tabela.nome = QString::fromLatin1(t.nome);
        for (const ColunaRep &c : t.colunas) {
            DefinicaoColuna d;
            d.tipo = c.tipo;
            d.tamanho = c.tamanho;
            // Every column except a self-numbering one accepts null, so a test can insert only the
            // columns it cares about: in Empregador, RazaoSocial may be left out.
            d.nulo = !d.autoNumero();
            tabela.colunas.append({ QString::fromLatin1(c.nome), d });
        }
        // Only the first column is examined, so a self-numbering column must come first to become
        // the key. Empregador gets PK_Empregador on EmpregadorId; LogEmpregados, EnvioRep and
        // TemplatesEnvioREP start with a plain Inteiro and get no key.
        if (t.colunas.front().tipo == Tipo::AutoNumero)
            tabela.chavePrimaria = Indice { QStringLiteral("PK_") + tabela.nome,
                { ColunaIndice { QString::fromLatin1(t.colunas.front().nome) } }, true };
        e.tabelas().append(tabela);
    }
    return e;
}

bool BancoGerenciadorRep::preparar(QString *motivo)
{
    // Vazio, because the tables come from esquema below and not from the system's own schema. On
    // failure motivo is already filled and m_conexao stays null.
    if (!m_banco.preparar(motivo, Modelo::Vazio))
        return false;
    m_conexao = std::make_unique<Conexao>();
    ErroBanco e = m_conexao->abrir(m_banco.parametros());
    if (e.ok())
        e = criarEsquema(*m_conexao, esquema(m_motor));
    // The prefix tells this database's errors apart from those of the test's main database, which
    // may be prepared in the same test.
    if (!e.ok())
        *motivo = QStringLiteral("the REP manager's database: ") + e.mensagem;
    return e.ok();
}

QString BancoGerenciadorRep::caminhoBD() const
{
    // On PostgreSQL local already holds the host, with ":port" when a port is configured, so it is
    // passed on as it is.
    return m_motor == Motor::SQLite ? ParametrosConexao::arquivoSQLite(parametros().local)
                                    : parametros().local;
}

QString BancoGerenciadorRep::nomeBD() const
{
    return m_motor == Motor::SQLite ? QString() : parametros().banco;
}

QString BancoGerenciadorRep::usuario() const
{
    return parametros().usuario;
}

qint64 BancoGerenciadorRep::inserir(const QString &tabela, const QVariantMap &colunas)
{
    QStringList marcas;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        marcas << QStringLiteral("?");
    // keys() and values() both follow the map's key order, so each bound value meets its own
    // column.
    const Execucao r = m_conexao->executar(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabela, colunas.keys().join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
        colunas.values());
    EXPECT_TRUE(r.ok()) << tabela.toStdString() << ": " << r.erro.mensagem.toStdString();
    // Held in a local variable because t is looked up in it and used below.
    const Esquema e = esquema(m_motor);
    const Tabela *t = e.tabela(tabela);
    // An insert that failed, a table esquema does not list and a table without a key all give -1.
    // A row in Rep returns its new RepId, a row in EnvioRep returns -1.
    if (!r.ok() || !t || !t->chavePrimaria)
        return -1;
    // Read on the connection that made the insert, before any other statement runs on it.
    return m_conexao->ultimoIdInserido();
}

QVariant BancoGerenciadorRep::valor(const QString &sql, const QVariantList &valores)
{
    Registros r = m_conexao->consultar(sql, valores);
    // A failed query is recorded without stopping the test, and the function still returns a
    // value.
    EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << r.erro().mensagem.toStdString();
    return r.valor(0);
}

} // namespace teste
