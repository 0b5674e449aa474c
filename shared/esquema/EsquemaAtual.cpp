// The tables of schema version 6.3.7, as data. Each column gives its type in
// the words of the Access statements (followed by the SQLite database) and,
// where the SQL Server statements differ, in theirs (followed by PostgreSQL).
// Tables that come with the oldest databases have types chosen here from the
// way the programs read and write them; the others are as their upgrade steps
// leave them.

#include "EsquemaAtual.h"

#include "AbreviacoesEsquema.h"
#include "ConstrutorEsquema.h"
#include "CriacaoBanco.h"
#include "TabelasOriginais.h"

namespace EsquemaPortaris {

using namespace platform::database;

namespace {

// Builds the complete table description of one schema version in memory, once per engine, and
// hands it out read-only; criar passes it on to be turned into a real database. One builder
// travels through the describing functions in turn and keeps the table opened last, so a col, pk,
// ix or fk call belongs to that table. That lets pessoas, cartoes and locais extend a table which
// a shared function has just opened, and makes the last table such a function opens part of its
// contract. The shared functions also serve EsquemaInicial, so a change in one alters version
// 1.9.0 too.
void pessoas(ConstrutorEsquema &e)
{
    // Funcionarios, not Pessoas, is the open table after this call, so the columns below go to the
    // employees. They stay out of the shared function because 1.9.0 has them otherwise:
    // IDExportacao as a number, Login and Senha 20 characters wide instead of 60.
    descreverPessoasEFuncionariosOriginais(e);
    e.col("IDExportacao", "TEXT(20) NULL", "NVARCHAR(20) NULL")
        .cols("Login, Senha", "TEXT(60) NULL", "[varchar](60) NULL")
        .col("NivelDeAcesso", "LONG NULL")
        .col("DtUltimaAlteracaoSenha", "DATETIME NULL", "[datetime] NULL")
        .cols("CriptedData, PrecisaAlterarSenha", "YESNO NULL", "[bit] NULL")
        .col("CountSenhaInvalida", "LONG NULL", "[bigint] NULL")
        .col("Documento", "TEXT(20) NULL", "[nvarchar] (20) NULL");

    // Leaves Visitantes open. The shared function sets no index on the name, since 1.9.0 has one
    // only in the file databases and under another name; here both engines get IX_NOME.
    descreverVisitantesOriginais(e);
    e.col("IDExportacao", "TEXT(20) NULL", "NVARCHAR(20) NULL").ix("IX_NOME", "Nome");

    // The shared Visitas has no key of its own. COD_VISITA is added here as a counter and becomes
    // the key, named differently on each engine.
    descreverVisitasOriginais(e);
    e.col("COD_VISITA", "COUNTER NOT NULL", "[Int] IDENTITY(1,1) PRIMARY KEY")
        .pk("PK_COD_VISITA", "PK_Visitas", "COD_VISITA")
        .ix("IX_Visitas_VisitanteInicio", "COD_VISITANTE, VALIDADE_INICIO");

    // No foreign keys here, unlike Funcionarios and Visitantes: that is what allows the row below
    // to store 0 in the three code columns without a matching row in another table.
    e.tabela("ConfiguracoesVisitantes")
        .col("ConfiguraVisitantes", "YESNO NULL", "[bit] NULL")
        .cols("COD_ZT, COD_PERFIL, COD_VISITADO", "LONG NULL", "[int] NULL")
        .cols("IgnorarRota, IgnorarAntiPassback, IgnorarEntradas", "YESNO NULL", "[bit] NULL")
        .col("TempoVisita", "DATETIME NULL", "[datetime] NULL")
        .col(
            "SenhaAcesso", "VARCHAR(10) NULL", "[nvarchar] (10) COLLATE Latin1_General_CI_AS NULL");
    // Names and values pair up by position: seven names, seven values, so ConfiguraVisitantes is
    // false, the three codes are 0 and the three Ignorar flags are true. TempoVisita and
    // SenhaAcesso are not named and get no value from this row.
    e.linha("ConfiguracoesVisitantes",
        "ConfiguraVisitantes, COD_ZT, COD_PERFIL, COD_VISITADO, IgnorarRota, IgnorarAntiPassback, "
        "IgnorarEntradas",
        { false, 0, 0, 0, true, true, true });
}

void cartoes(ConstrutorEsquema &e)
{
    // The server default '0' serves at most one row: NUM_CARTAO is the key and CodigoDeBarras is
    // unique, so a second card inserted without its own values is refused. The file databases have
    // no default, and both values must be given. COD_PESSOA may be null, for a card that belongs
    // to nobody.
    e.tabela("Cartoes")
        .col("NUM_CARTAO", "VARCHAR(16) NOT NULL", "[nvarchar] (16) NOT NULL DEFAULT ('0')")
        .col("CodigoDeBarras", "TEXT(20) NOT NULL", "varchar(20) NOT NULL DEFAULT ('0')")
        .col("COD_PESSOA", "LONG NULL")
        .col("DarBaixa", SimNao0)
        .col("Offline", "YESNO NOT NULL", "[bit] NOT NULL")
        .cols("SemDigital, EnviadoListaSemDigital", "Byte NULL", "[TinyInt] DEFAULT (0) NULL")
        .pk("PK_Cartoes", "NUM_CARTAO")
        .ux("IX_Cartoes", "CodigoDeBarras")
        .ix("IX_Cartoes_COD_PESSOA", "COD_PESSOA");

    // NumeroCartao is not tied to Cartoes, and its index is not unique, so one number can appear
    // in several periods from Inicio to Fim. The second index finds a person's rows by their end
    // date.
    e.tabela("CartoesProvisorios")
        .col("COD_CARTAOPROVISORIO", "COUNTER NOT NULL", "[int] IDENTITY (1, 1) NOT NULL")
        .col("NumeroCartao", "VARCHAR(16) NOT NULL", "[nvarchar] (16) NOT NULL")
        .col("COD_PESSOA", "LONG NOT NULL", "[int] NOT NULL")
        .cols("Inicio, Fim", "DATETIME NOT NULL", "[datetime] NOT NULL")
        .pk("PK_COD_CARTAOPROVISORIO", "COD_CARTAOPROVISORIO")
        .ix("IX_NumeroCartao", "IX_CartoesProvisorios", "NumeroCartao")
        .ix("IX_CartoesProvisorios_PessoaFim", "COD_PESSOA, Fim")
        .fk("FK_CartoesProvisorios_Pessoas", "COD_PESSOA", "Pessoas", "COD_PESSOA", CC);

    // In 1.9.0 the picture was a column of Funcionarios and Visitantes. Here it hangs on the
    // person's number, with Sequencia leaving room for several pictures, and goes when the Pessoas
    // row is deleted.
    e.tabela("Fotos")
        .col("COD_PESSOA", "LONG NOT NULL", "[int] NOT NULL")
        .col("Sequencia", "SHORT NOT NULL", "[int] NOT NULL")
        .col("Foto", "IMAGE NOT NULL", "[image] NOT NULL")
        .col("Padrao", "YESNO NOT NULL", "[bit] NOT NULL")
        .fk("FK_Fotos_Pessoas", "COD_PESSOA", "Pessoas", "COD_PESSOA", CC);

    // Empresas is opened last in this function, so the address and contact columns below extend
    // the companies and not Mensagens. They are all nullable: a company needs no more than its
    // Descricao.
    descreverMensagensEEmpresasOriginais(e);
    e.col("CNPJ", "TEXT(18) NULL")
        .col("Endereco", "TEXT(120) NULL")
        .col("CEP", "TEXT(9) NULL")
        .col("Complemento", "TEXT(70) NULL")
        .col("Cidade", "TEXT(50) NULL")
        .col("UF", "TEXT(2) NULL")
        .cols("Telefone, Telefone2, Fax", "TEXT(13) NULL")
        .col("Contato", "TEXT(80) NULL")
        .col("Email", "TEXT(70) NULL")
        .col("Observacao", "TEXT(255) NULL");
}

void locais(ConstrutorEsquema &e)
{
    // Leaves LocaisDeAcesso open for the column that follows.
    descreverDepartamentosELocaisOriginais(e);
    // Has to stay between the two calls: descreverPermissoesDeLocais opens another table, and
    // after it this column would land in LocaisDeAcessoPermissoes.
    e.col("SolicitarSenha", "YESNO NOT NULL", "[bit] NOT NULL");
    descreverPermissoesDeLocais(e);

    // One row per address, so a location can have several. The rows follow their location when it
    // is deleted or its number changes.
    e.tabela("LocaisDeAcessoEmails")
        .col("COD_EMAIL", "COUNTER NOT NULL", "[int] IDENTITY (1, 1) NOT NULL")
        .col("COD_LOCAL", "LONG NOT NULL", "[int] NOT NULL")
        .col("Email", "TEXT(100) NOT NULL", "[nvarchar] (100) NOT NULL")
        .pk("PK_COD_EMAIL", "PK_LocaisDeAcessoEmails", "COD_EMAIL")
        .fk("FK_LocaisDeAcessoEmails_LocaisDeAcesso", "COD_LOCAL", "LocaisDeAcesso", "COD_LOCAL",
            CC);
}

void feriadosEIntertravamentos(ConstrutorEsquema &e)
{
    // The date is indexed but not unique, so two holidays may fall on the same day.
    e.tabela("Feriados")
        .col("COD_FERIADO", "COUNTER", "[int] IDENTITY (1, 1) NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL", "[nvarchar] (50) NOT NULL")
        .col("Data", "DATETIME NOT NULL", "[datetime] NOT NULL")
        .col("Repete", "YESNO NOT NULL", "[bit] NOT NULL")
        .pk("PK_COD_FERIADO", "PK_Feriados", "COD_FERIADO")
        .ix("IX_Data", "IX_Feriados", "Data");

    e.tabela("Intertravamentos")
        .col("COD_INTERTRAVAMENTO", "COUNTER NOT NULL", "[int] IDENTITY (1, 1) NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL", "[nvarchar] (50) NOT NULL")
        .pk("PK_COD_INTERTRAVAMENTO", "PK_Intertravamentos", "COD_INTERTRAVAMENTO")
        .ux("IX_Descricao", "Descricao");

    // A member is a terminal together with one of its doors. Both parents cascade: deleting the
    // interlock or the terminal removes the row, and renumbering a terminal in Zarvos carries over
    // to NumZarvo.
    e.tabela("IntertravamentosDados")
        .col("COD_INTERTRAVAMENTO", "LONG NOT NULL", "[int] NOT NULL")
        .cols("NumZarvo, Porta", "BYTE NOT NULL", "[tinyint] NOT NULL")
        .fk("FK_IntertravamentosDados_Intertravamentos", "COD_INTERTRAVAMENTO", "Intertravamentos",
            "COD_INTERTRAVAMENTO", CC)
        .fk("FK_IntertravamentosDados_Zarvos", "NumZarvo", "Zarvos", "Numero", CC);

    e.tabela("Refeicoes")
        .col("Codigo", "COUNTER", "[int] IDENTITY (1, 1) NOT NULL")
        .col("Descricao", "Varchar(50) NOT NULL",
            "[nvarchar](50) COLLATE Latin1_General_CI_AS NOT NULL")
        .col("HoraInicio", "Varchar(10) NOT NULL",
            "[nvarchar](10) COLLATE Latin1_General_CI_AS NOT NULL")
        .col("HoraFim", "Varchar(10) NOT NULL", "[nvarchar](10) NOT NULL")
        .pk("PK_Refeicoes", "Codigo");

    // The key makes both columns required on every engine.
    e.tabela("LocaisRefeicao")
        .cols("CodLocal, CodRefeicao", "int NOT NULL", "INT NOT NULL")
        .pk("PK_LocaisRefeicao", "CodLocal, CodRefeicao")
        .fk("FK_Refeicoes_LocaisRefeicao", "CodRefeicao", "Refeicoes", "Codigo", CC)
        .fk("FK_LocaisAcesso_LocaisRefeicao", "CodLocal", "LocaisDeAcesso", "COD_LOCAL", CC);
}

} // namespace

// Opens Funcionarios last, which both callers rely on to add their own columns. Columns that
// differ between 1.9.0 and the current version belong in the callers, not here.
void descreverPessoasEFuncionariosOriginais(ConstrutorEsquema &e)
{
    // This counter hands out the numbers for employees and visitors alike. Their COD_PESSOA is a
    // plain number that is both their key and a reference here, so the Pessoas row must exist
    // first, and deleting it removes the employee or visitor row as well.
    e.tabela("Pessoas")
        .col("COD_PESSOA", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("Tipo", "LONG NULL DEFAULT 0")
        .pk("PK_Pessoas", "COD_PESSOA");

    // Department, time zone and profile do not cascade, so removing one never removes employees.
    // An employee without one of them needs null there: a 0 would count as a reference and would
    // need a row numbered 0, while those counters start at 1.
    e.tabela("Funcionarios")
        .col("COD_PESSOA", "LONG NOT NULL")
        .col("Nome", "TEXT(50) NOT NULL")
        .cols("COD_DEPARTAMENTO, COD_ZT, COD_PERFIL", "LONG NULL")
        .cols("IgnorarRota, IgnorarAntiPassback, IgnorarEntradas", SimNao0)
        .col("SenhaAcesso", "TEXT(10) NULL")
        .col("Matricula", "TEXT(20) NULL")
        .col("Observacao", "TEXT(255) NULL")
        .col("Bloqueado", SimNao0)
        .cols("InicioBloqueio, FimBloqueio", "DATETIME NULL")
        .pk("PK_Funcionarios", "COD_PESSOA")
        .ix("IX_NOME", "Nome")
        .fk("FK_Funcionarios_Pessoas", "COD_PESSOA", "Pessoas", "COD_PESSOA", CC)
        .fk("FK_Funcionarios_Departamentos", "COD_DEPARTAMENTO", "Departamentos",
            "COD_DEPARTAMENTO", SC)
        .fk("FK_Funcionarios_ZonasDeTempo", "COD_ZT", "ZonasDeTempo", "COD_ZT", SC)
        .fk("FK_Funcionarios_PerfisDeAcesso", "COD_PERFIL", "PerfisDeAcesso", "COD_PERFIL", SC);
}

// Leaves Visitantes open, without a name index, for the callers to complete.
void descreverVisitantesOriginais(ConstrutorEsquema &e)
{
    e.tabela("Visitantes")
        .col("COD_PESSOA", "LONG NOT NULL")
        .col("Nome", "TEXT(50) NOT NULL")
        .col("Documento", "TEXT(25) NULL")
        .col("Empresa", "TEXT(100) NULL")
        .col("Fone", "TEXT(25) NULL")
        .col("Observacao", "TEXT(255) NULL")
        .cols("COD_ZT, COD_PERFIL", "LONG NULL")
        .col("SenhaAcesso", "TEXT(10) NULL")
        .cols("Bloqueado, IgnorarRota, IgnorarAntiPassback, IgnorarEntradas", SimNao0)
        .pk("PK_Visitantes", "COD_PESSOA")
        .fk("FK_Visitantes_Pessoas", "COD_PESSOA", "Pessoas", "COD_PESSOA", CC)
        .fk("FK_Visitantes_PerfisDeAcesso", "COD_PERFIL", "PerfisDeAcesso", "COD_PERFIL", SC);
}

// Describes Visitas without a primary key, as 1.9.0 has it. The table stays open, and the current
// version adds the key straight after the call.
void descreverVisitasOriginais(ConstrutorEsquema &e)
{
    e.tabela("Visitas")
        .col("COD_VISITANTE", "LONG NOT NULL")
        .cols("VALIDADE_INICIO, VALIDADE_FIM", "DATETIME NOT NULL")
        .col("COD_VISITADO", "LONG NULL")
        .col("PassouCartao", "LONG NOT NULL DEFAULT 0")
        .ix("IX_Visitas_COD_VISITANTE", "COD_VISITANTE")
        .ix("IX_Visitas_COD_VISITADO", "COD_VISITADO");
}

void descreverMensagensEEmpresasOriginais(ConstrutorEsquema &e)
{
    // DataHora is a yes/no flag in this table, not a moment as in Bilhetes or Eventos; the period
    // is in Inicio and Fim. The two lines hold 16 characters each.
    e.tabela("Mensagens")
        .col("COD_PESSOA", "LONG NOT NULL")
        .col("DataHora", SimNao0)
        .col("Linha1", "TEXT(16) NULL")
        .col("AlinhamentoL1", "BYTE NULL")
        .col("Linha2", "TEXT(16) NULL")
        .cols("AlinhamentoL2, Tempo", "BYTE NULL")
        .cols("Inicio, Fim", "DATETIME NULL")
        .ix("IX_Mensagens", "COD_PESSOA");

    // Must remain the last table of this function, because the current version appends columns to
    // it.
    e.tabela("Empresas")
        .col("COD_EMPRESA", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL")
        .pk("PK_Empresas", "COD_EMPRESA");
}

void descreverDepartamentosELocaisOriginais(ConstrutorEsquema &e)
{
    // A company with departments is not cascaded away: its departments have to be moved or deleted
    // first.
    e.tabela("Departamentos")
        .col("COD_DEPARTAMENTO", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("COD_EMPRESA", "LONG NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL")
        .pk("PK_Departamentos", "COD_DEPARTAMENTO")
        .fk("FK_Departamentos_Empresas", "COD_EMPRESA", "Empresas", "COD_EMPRESA", SC);

    // Descriptions are unique, so two locations cannot share a name. This table must stay last
    // here, since locais adds SolicitarSenha to it.
    e.tabela("LocaisDeAcesso")
        .col("COD_LOCAL", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL")
        .pk("PK_LocaisDeAcesso", "COD_LOCAL")
        .ux("IX_LocaisDeAcesso", "Descricao");
}

// Kept apart from the table of locations so that a caller can still extend LocaisDeAcesso before
// this opens the next one. The two-column key allows a single row per location and person.
void descreverPermissoesDeLocais(ConstrutorEsquema &e)
{
    e.tabela("LocaisDeAcessoPermissoes")
        .cols("COD_LOCAL, COD_PESSOA", "LONG NOT NULL")
        .pk("PK_LocaisDeAcessoPermissoes", "COD_LOCAL, COD_PESSOA")
        .fk("FK_LocaisDeAcessoPermissoes_Locais", "COD_LOCAL", "LocaisDeAcesso", "COD_LOCAL", CC);
}

// Used unchanged by both versions; no caller adds columns afterwards. The references run ahead of
// the descriptions: PerfisDeAcessoDados names ZonasDeTempo, which is described further down.
void descreverPerfisEZonas(ConstrutorEsquema &e)
{
    e.tabela("PerfisDeAcesso")
        .col("COD_PERFIL", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL")
        .pk("PK_PerfisDeAcesso", "COD_PERFIL")
        .ux("IX_PerfisDeAcesso", "Descricao");

    // The lines of a profile go with the profile, but a location or time zone does not take them
    // along. The index on COD_PERFIL is not unique, so a profile may list the same location more
    // than once, for example with two different time zones.
    e.tabela("PerfisDeAcessoDados")
        .cols("COD_PERFIL, COD_LOCAL", "LONG NOT NULL")
        .cols("COD_ZT, NumEntradas", "LONG NULL")
        .ix("IX_PerfisDeAcessoDados", "COD_PERFIL")
        .fk("FK_PerfisDeAcessoDados_PerfisDeAcesso", "COD_PERFIL", "PerfisDeAcesso", "COD_PERFIL",
            CC)
        .fk("FK_PerfisDeAcessoDados_LocaisDeAcesso", "COD_LOCAL", "LocaisDeAcesso", "COD_LOCAL", SC)
        .fk("FK_PerfisDeAcessoDados_ZonasDeTempo", "COD_ZT", "ZonasDeTempo", "COD_ZT", SC);

    // Tied to a person instead of a profile and limited in time: unlike the profile lines, both
    // ends of the period are required.
    e.tabela("PerfisDeAcessoExcecao")
        .cols("COD_PESSOA, COD_LOCAL", "LONG NOT NULL")
        .cols("COD_ZT, NumEntradas", "LONG NULL")
        .cols("Inicio, Fim", "DATETIME NOT NULL")
        .ix("IX_PerfisDeAcessoExcecao", "COD_PESSOA")
        .fk("FK_PerfisDeAcessoExcecao_ZonasDeTempo", "COD_ZT", "ZonasDeTempo", "COD_ZT", SC);

    // A zone is only a name here. Its time ranges are rows of ZonasDeTempoDados, each with its own
    // day flags, and they are deleted with the zone.
    e.tabela("ZonasDeTempo")
        .col("COD_ZT", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL")
        .pk("PK_ZonasDeTempo", "COD_ZT")
        .ux("IX_ZonasDeTempo", "Descricao");

    // Times of day as "hh:nn:ss" texts: the monitor compares them with such
    // a text, so they must sort as texts.
    e.tabela("ZonasDeTempoDados")
        .col("COD_ZT", "LONG NOT NULL")
        .cols("Inicio, Fim", "TEXT(8) NOT NULL")
        .cols("Seg, Ter, Qua, Qui, Sex, Sab, Dom, Fer", SimNao0)
        .ix("IX_ZonasDeTempoDados", "COD_ZT")
        .fk("FK_ZonasDeTempoDados_ZonasDeTempo", "COD_ZT", "ZonasDeTempo", "COD_ZT", CC);

    e.tabela("ZonasDeTempoPermissoes")
        .cols("COD_ZT, COD_PESSOA", "LONG NOT NULL")
        .pk("PK_ZonasDeTempoPermissoes", "COD_ZT, COD_PESSOA")
        .fk("FK_ZonasDeTempoPermissoes_ZonasDeTempo", "COD_ZT", "ZonasDeTempo", "COD_ZT", CC);
}

// These four are defined in other source files, for example descreverRegistros in
// EsquemaRegistros.cpp. They are declared outside the unnamed namespace because names inside it
// are private to this file and the linker would not find the definitions. If a parameter list
// changes there, this file still compiles and the build fails only when linking.
void descreverTerminais(ConstrutorEsquema &e);
void descreverBiometria(ConstrutorEsquema &e);
void descreverRegistros(ConstrutorEsquema &e);
void descreverConfiguracoes(ConstrutorEsquema &e);

} // namespace EsquemaPortaris

namespace EsquemaAtual {

using namespace platform::database;
using namespace EsquemaPortaris;

// Returns a reference to an object that lives until the program ends, so callers may keep it.
const Esquema &esquema(Motor motor)
{
    // Fills a fresh description for one engine. The functions need not run in the order of the
    // references: pessoas already names Departamentos and ZonasDeTempo, which locais and
    // descreverPerfisEZonas describe later. What matters is that each extended table gets its
    // extra columns before another one is opened, and the functions see to that themselves.
    static const auto construir = [](Motor m) {
        Esquema esquema(m, QString::fromLatin1(Versao));
        ConstrutorEsquema e(esquema);
        pessoas(e);
        cartoes(e);
        locais(e);
        descreverPerfisEZonas(e);
        feriadosEIntertravamentos(e);
        descreverTerminais(e);
        descreverBiometria(e);
        descreverRegistros(e);
        descreverConfiguracoes(e);
        return esquema;
    };
    // The first call builds both descriptions, whichever engine it asks for; later calls only
    // choose. The language runs the initialisation of these statics once, even when threads make
    // the first call together.
    static const Esquema sqlite = construir(Motor::SQLite);
    static const Esquema postgres = construir(Motor::PostgreSQL);
    // Every engine other than SQLite gets the PostgreSQL description, so a new Motor value would
    // need its own branch here.
    return motor == Motor::SQLite ? sqlite : postgres;
}

ErroBanco criar(Conexao &conexao)
{
    // The engine comes from the connection itself, so a caller cannot pair a database with the
    // other engine's description. The result of criarEsquema is returned unchanged.
    return criarEsquema(conexao, esquema(conexao.motor()));
}

} // namespace EsquemaAtual
