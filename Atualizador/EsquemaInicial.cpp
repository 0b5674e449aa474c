// The schema of version 1.9.0. What the first installations held is known
// from what the programs read and write and from what the upgrade steps
// expect to find: the columns the steps drop or convert (Zarvos.MarcarPonto,
// Zarvos.LumoUsaBiometria, the Foto columns, numeric export ids, card numbers
// and bar codes as floating-point numbers with their defaults), the name
// indexes of the file databases, and the reader settings of Configuracoes
// that a later step moves into every terminal.

#include "EsquemaInicial.h"

#include "ConstrutorEsquema.h"
#include "TabelasOriginais.h"

namespace EsquemaInicial {

using namespace platform::database;

namespace {

// With CC, child rows follow their parent: a changed key is carried over and a deleted parent
// takes them along. With SC a parent row still referred to cannot simply go, so the program must
// clear the references first.
constexpr auto CC = Cascata::AtualizacaoEExclusao;
constexpr auto SC = Cascata::Nenhuma;
// Yes/no columns hold no Null: a row inserted without them gets 0, so readers need no third case.
constexpr auto SimNao0 = "YESNO NOT NULL DEFAULT 0";

// Employees and visitors share one number range: Pessoas hands out COD_PESSOA, and the row in
// Funcionarios or Visitantes reuses it as both primary and foreign key. A person's row in Pessoas
// must therefore be inserted first, and deleting it removes the matching employee or visitor row
// by cascade.
void pessoas(ConstrutorEsquema &e)
{
    e.tabela("Pessoas")
        .col("COD_PESSOA", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("Tipo", "LONG NULL DEFAULT 0")
        .pk("PK_Pessoas", "COD_PESSOA");

    // References are given by name, so this table can point to Departamentos although cartoes()
    // describes that one later. The three SC references are nullable: an employee may have no
    // department, time zone or profile, but one in use cannot be deleted from under him.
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
        .col("Foto", "IMAGE NULL", "image NULL")
        .col("IDExportacao", "LONG NULL", "int NULL")
        .cols("Login, Senha", "TEXT(20) NULL", "nvarchar(20) NULL")
        .col("NivelDeAcesso", "LONG NULL")
        .pk("PK_Funcionarios", "COD_PESSOA")
        .ix("IX_NOME", "-", "Nome")
        .fk("FK_Funcionarios_Pessoas", "COD_PESSOA", "Pessoas", "COD_PESSOA", CC)
        .fk("FK_Funcionarios_Departamentos", "COD_DEPARTAMENTO", "Departamentos", "COD_DEPARTAMENTO", SC)
        .fk("FK_Funcionarios_ZonasDeTempo", "COD_ZT", "ZonasDeTempo", "COD_ZT", SC)
        .fk("FK_Funcionarios_PerfisDeAcesso", "COD_PERFIL", "PerfisDeAcesso", "COD_PERFIL", SC);

    // COD_ZT has no foreign key here, unlike in Funcionarios, so the database does not check a
    // visitor's time zone; only the profile is checked.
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
        .col("Foto", "IMAGE NULL", "image NULL")
        .col("IDExportacao", "LONG NULL", "int NULL")
        .pk("PK_Visitantes", "COD_PESSOA")
        // The file databases named the visitors' name index after the column.
        .ix("Nome", "-", "Nome")
        .fk("FK_Visitantes_Pessoas", "COD_PESSOA", "Pessoas", "COD_PESSOA", CC)
        .fk("FK_Visitantes_PerfisDeAcesso", "COD_PERFIL", "PerfisDeAcesso", "COD_PERFIL", SC);

    // A visit has neither a primary key nor foreign keys: the same visitor may have several rows,
    // even identical ones, and deleting a person leaves the visits behind. The two indexes serve
    // searches only.
    e.tabela("Visitas")
        .col("COD_VISITANTE", "LONG NOT NULL")
        .cols("VALIDADE_INICIO, VALIDADE_FIM", "DATETIME NOT NULL")
        .col("COD_VISITADO", "LONG NULL")
        .col("PassouCartao", "LONG NOT NULL DEFAULT 0")
        .ix("IX_Visitas_COD_VISITANTE", "COD_VISITANTE")
        .ix("IX_Visitas_COD_VISITADO", "COD_VISITADO");
}

// COD_PESSOA is nullable, so a card can exist without a holder. It has an index but no foreign
// key, so nothing in the schema frees a card when its holder is deleted.
void cartoes(ConstrutorEsquema &e)
{
    // Card numbers and bar codes were floating-point numbers; SQL Server kept
    // their defaults in the constraints DF_Cartoes_NUM_CARTAO and
    // DF_Cartoes_CodigoDeBarras, and the uniqueness of the bar code in IX_Cartoes.
    e.tabela("Cartoes")
        .col("NUM_CARTAO", "DOUBLE NOT NULL", "float NOT NULL DEFAULT (0)")
        .col("CodigoDeBarras", "DOUBLE NOT NULL", "float NOT NULL DEFAULT (0)")
        .col("COD_PESSOA", "LONG NULL")
        .col("DarBaixa", SimNao0)
        .pk("PK_Cartoes", "NUM_CARTAO")
        .ux("IX_Cartoes", "CodigoDeBarras")
        .ix("IX_Cartoes_COD_PESSOA", "COD_PESSOA");

    // The index on COD_PESSOA is not unique, so one person may have several messages. No foreign
    // key ties them to the person.
    e.tabela("Mensagens")
        .col("COD_PESSOA", "LONG NOT NULL")
        .col("DataHora", SimNao0)
        .col("Linha1", "TEXT(16) NULL")
        .col("AlinhamentoL1", "BYTE NULL")
        .col("Linha2", "TEXT(16) NULL")
        .cols("AlinhamentoL2, Tempo", "BYTE NULL")
        .cols("Inicio, Fim", "DATETIME NULL")
        .ix("IX_Mensagens", "COD_PESSOA");

    e.tabela("Empresas")
        .col("COD_EMPRESA", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL")
        .pk("PK_Empresas", "COD_EMPRESA");

    // Each department needs a company, and the reference does not cascade: a company that still
    // has departments cannot be deleted.
    e.tabela("Departamentos")
        .col("COD_DEPARTAMENTO", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("COD_EMPRESA", "LONG NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL")
        .pk("PK_Departamentos", "COD_DEPARTAMENTO")
        .fk("FK_Departamentos_Empresas", "COD_EMPRESA", "Empresas", "COD_EMPRESA", SC);
}

void locaisPerfisEZonas(ConstrutorEsquema &e)
{
    // The unique index refuses two access places of the same description, whatever their
    // COD_LOCAL.
    e.tabela("LocaisDeAcesso")
        .col("COD_LOCAL", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL")
        .pk("PK_LocaisDeAcesso", "COD_LOCAL")
        .ux("IX_LocaisDeAcesso", "Descricao");

    // The pair is the key, so a person is listed at most once for each place. Deleting the place
    // deletes its permissions; COD_PESSOA has no such reference, so deleting the person does not.
    e.tabela("LocaisDeAcessoPermissoes")
        .cols("COD_LOCAL, COD_PESSOA", "LONG NOT NULL")
        .pk("PK_LocaisDeAcessoPermissoes", "COD_LOCAL, COD_PESSOA")
        .fk("FK_LocaisDeAcessoPermissoes_Locais", "COD_LOCAL", "LocaisDeAcesso", "COD_LOCAL", CC);

    descreverPerfisEZonas(e);
}

void terminais(ConstrutorEsquema &e)
{
    // This call must leave Zarvos as the builder's current table, because the chain below starts
    // with col() and not with tabela(). Describing another table in between would put these
    // columns, the key and the references on the wrong one.
    descreverZarvosOriginais(e);
    // Gone with 1.10.0; the biometric flag renamed with 1.22.0.
    e.col("MarcarPonto", SimNao0)
        .col("LumoUsaBiometria", SimNao0)
        .pk("PK_Zarvos", "Numero")
        .fk("FK_Zarvos_Leitor1Local", "Leitor1Local", "LocaisDeAcesso", "COD_LOCAL", SC)
        .fk("FK_Zarvos_Leitor2Local", "Leitor2Local", "LocaisDeAcesso", "COD_LOCAL", SC)
        .fk("FK_Zarvos_Leitor1AcessoA", "Leitor1AcessoA", "LocaisDeAcesso", "COD_LOCAL", SC)
        .fk("FK_Zarvos_Leitor2AcessoA", "Leitor2AcessoA", "LocaisDeAcesso", "COD_LOCAL", SC);

    // COD_FUNCAO is the key and is not a counter, so the program chooses the numbers itself.
    e.tabela("Funcoes")
        .col("COD_FUNCAO", "BYTE NOT NULL")
        .col("Habilitada", SimNao0)
        .cols("Linha1, Linha2", "TEXT(16) NULL")
        .col("Tempo", "LONG NULL")
        .pk("PK_Funcoes", "COD_FUNCAO");
    // Seeds ten rows, COD_FUNCAO 0 to 9, all disabled and with Tempo 0. Linha1 and Linha2 are not
    // named and stay Null, so readers must accept a function without text.
    for (int tecla = 0; tecla <= 9; ++tecla)
        e.linha("Funcoes", "COD_FUNCAO, Habilitada, Tempo", {tecla, false, 0});
}

void registros(ConstrutorEsquema &e)
{
    // NumZarvo cascades: deleting a terminal deletes all its records here, and renumbering it
    // renumbers them. COD_PESSOA and COD_LOCAL have no reference, so records outlive the person
    // and the place.
    e.tabela("Bilhetes")
        .col("COD_PESSOA", "LONG NOT NULL")
        .col("COD_LOCAL", "LONG NULL")
        .cols("Tipo, NumZarvo", "BYTE NOT NULL")
        .col("DataHora", "DATETIME NOT NULL")
        .ix("IX_Bilhetes_DataHora", "DataHora")
        .fk("FK_Bilhetes_Zarvos", "NumZarvo", "Zarvos", "Numero", CC);

    // Without a key until 3.3.5 rebuilds it.
    e.tabela("Eventos")
        .col("Tipo", "Byte NULL", "[tinyint] NULL")
        .col("DataHora", "DATETIME NULL")
        .col("COD_LOCAL", "INTEGER NULL", "Int NULL")
        .col("Observacao", "TEXT(50) NULL", "Varchar(50) NULL")
        .col("nZarvo", "Byte NULL", "[tinyint] NULL");

    // No key, so nothing here stops a person from having several rows.
    e.tabela("Presenca").col("COD_PESSOA", "LONG NOT NULL").col("DataHora", "DATETIME NULL");

    // Both the description and the path are unique: two export files can share neither. Only these
    // two texts are required; the rest may be Null.
    e.tabela("Arquivos")
        .col("COD_ARQUIVO", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL")
        .col("Caminho", "TEXT(255) NOT NULL")
        .col("Formula", "TEXT(255) NULL")
        .cols("TipoExportacao, PessoasExportar, Marcacoes, TipoBilhetes", "LONG NULL")
        .cols("TextoEntrada, TextoSaida, TextoFuncao0, TextoFuncao1, TextoFuncao2, TextoFuncao3, TextoFuncao4, "
              "TextoFuncao5, TextoFuncao6, TextoFuncao7, TextoFuncao8, TextoFuncao9",
              "TEXT(50) NULL")
        .pk("PK_Arquivos", "COD_ARQUIVO")
        .ux("IX_Arquivos_Descricao", "Descricao")
        .ux("IX_Arquivos_Caminho", "Caminho");

    // Links export files to terminals, each pair once. Deleting the file removes its links, but
    // NumZarvo has no reference, so deleting a terminal leaves them.
    e.tabela("ArquivosZarvos")
        .cols("COD_ARQUIVO, NumZarvo", "LONG NOT NULL")
        .pk("PK_ArquivosZarvos", "COD_ARQUIVO, NumZarvo")
        .fk("FK_ArquivosZarvos_Arquivos", "COD_ARQUIVO", "Arquivos", "COD_ARQUIVO", CC);
}

void configuracoes(ConstrutorEsquema &e)
{
    // NumDigitos and TipoLeitor: the reader settings that 3.2.3 moves into
    // every terminal (SQL Server keeps NumDigitos).
    e.tabela("Configuracoes")
        .col("Versao", "TEXT(20) NULL")
        .cols("Comunicacao, Porta, PortaTCP, ListaOffline, NumDigitos, GravaEventos", "LONG NULL")
        .cols("EtiqMargemSuperior, EtiqMargemEsquerda, EtiqLargura, EtiqAltura, EtiqDistanciaColunas, "
              "EtiqDistanciaLinhas, EtiqAlturaFolha, EtiqLarguraFolha",
              "SINGLE NULL")
        .cols("EtiqLinhas, EtiqColunas", "BYTE NULL")
        .col("EtiqTamanhoPapel", "LONG NULL")
        .cols("EtiqFoto, EtiqCodBarras", "YESNO NOT NULL DEFAULT 0")
        .col("TipoLeitor", "LONG NULL");
    // Values match the column names by position, 21 of each, so a column added to the list needs
    // its value at the same place. NumDigitos starts at 14, and GravaEventos at (1 << 22) - 2 =
    // 4194302, which sets bits 1 to 21 and leaves bit 0 clear. Versao takes the same constant as
    // the schema itself, so row and description agree.
    e.linha("Configuracoes",
            "Versao, Comunicacao, Porta, PortaTCP, ListaOffline, NumDigitos, GravaEventos, EtiqMargemSuperior, "
            "EtiqMargemEsquerda, EtiqLargura, EtiqAltura, EtiqDistanciaColunas, EtiqDistanciaLinhas, "
            "EtiqAlturaFolha, EtiqLarguraFolha, EtiqLinhas, EtiqColunas, EtiqTamanhoPapel, EtiqFoto, EtiqCodBarras, "
            "TipoLeitor",
            {QString::fromLatin1(Versao), 0, 1, 0, 0, 14, (1 << 22) - 2, 1.0, 1.0, 8.5, 5.5, 0.5, 0.5, 29.7, 21.0, 5, 2,
             0, true, true, 1});
}

// The builder writes into the local schema through a reference, so every part must be described
// before the schema is returned.
Esquema montar(Motor motor)
{
    Esquema esquema(motor, QString::fromLatin1(Versao));
    ConstrutorEsquema e(esquema);
    pessoas(e);
    cartoes(e);
    locaisPerfisEZonas(e);
    terminais(e);
    registros(e);
    configuracoes(e);
    return esquema;
}

} // namespace

// Both schemas are built on the first call, whichever engine is asked for, and live until the
// program ends, so callers may keep the reference. Any engine other than SQLite gets the
// PostgreSQL form.
const Esquema &esquema1_9_0(Motor motor)
{
    static const Esquema sqlite = montar(Motor::SQLite);
    static const Esquema postgres = montar(Motor::PostgreSQL);
    return motor == Motor::SQLite ? sqlite : postgres;
}

} // namespace EsquemaInicial
