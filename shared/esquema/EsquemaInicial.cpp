// The schema of version 1.9.0. What the first installations held is known
// from what the programs read and write and from what the upgrade steps
// expect to find: the columns the steps drop or convert (Zarvos.MarcarPonto,
// Zarvos.LumoUsaBiometria, the Foto columns, numeric export ids, card numbers
// and bar codes as floating-point numbers with their defaults), the name
// indexes of the file databases, and the reader settings of Configuracoes
// that a later step moves into every terminal.

#include "EsquemaInicial.h"

#include "AbreviacoesEsquema.h"
#include "ConstrutorEsquema.h"
#include "TabelasOriginais.h"

namespace EsquemaInicial {

using namespace platform::database;
using namespace EsquemaPortaris;

namespace {

void pessoas(ConstrutorEsquema &e)
{
    descreverPessoasEFuncionariosOriginais(e);
    e.col("Foto", "IMAGE NULL", "image NULL")
        .col("IDExportacao", "LONG NULL", "int NULL")
        .cols("Login, Senha", "TEXT(20) NULL", "nvarchar(20) NULL")
        .col("NivelDeAcesso", "LONG NULL");

    descreverVisitantesOriginais(e);
    e.col("Foto", "IMAGE NULL", "image NULL")
        .col("IDExportacao", "LONG NULL", "int NULL")
        // The file databases named the visitors' name index after the column.
        .ix("Nome", "-", "Nome");

    descreverVisitasOriginais(e);
}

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

    descreverMensagensEEmpresasOriginais(e);
}

void locaisPerfisEZonas(ConstrutorEsquema &e)
{
    descreverDepartamentosELocaisOriginais(e);
    descreverPermissoesDeLocais(e);
    descreverPerfisEZonas(e);
}

void terminais(ConstrutorEsquema &e)
{
    descreverZarvosOriginais(e);
    // Gone with 1.10.0; the biometric flag renamed with 1.22.0.
    e.col("MarcarPonto", SimNao0)
        .col("LumoUsaBiometria", SimNao0)
        .pk("PK_Zarvos", "Numero")
        .fk("FK_Zarvos_Leitor1Local", "Leitor1Local", "LocaisDeAcesso", "COD_LOCAL", SC)
        .fk("FK_Zarvos_Leitor2Local", "Leitor2Local", "LocaisDeAcesso", "COD_LOCAL", SC)
        .fk("FK_Zarvos_Leitor1AcessoA", "Leitor1AcessoA", "LocaisDeAcesso", "COD_LOCAL", SC)
        .fk("FK_Zarvos_Leitor2AcessoA", "Leitor2AcessoA", "LocaisDeAcesso", "COD_LOCAL", SC);

    e.tabela("Funcoes")
        .col("COD_FUNCAO", "BYTE NOT NULL")
        .col("Habilitada", SimNao0)
        .cols("Linha1, Linha2", "TEXT(16) NULL")
        .col("Tempo", "LONG NULL")
        .pk("PK_Funcoes", "COD_FUNCAO");
    for (int tecla = 0; tecla <= 9; ++tecla)
        e.linha("Funcoes", "COD_FUNCAO, Habilitada, Tempo", { tecla, false, 0 });
}

void registros(ConstrutorEsquema &e)
{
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

    descreverPresencaEArquivosOriginais(e);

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
        .cols("EtiqMargemSuperior, EtiqMargemEsquerda, EtiqLargura, EtiqAltura, "
              "EtiqDistanciaColunas, "
              "EtiqDistanciaLinhas, EtiqAlturaFolha, EtiqLarguraFolha",
            "SINGLE NULL")
        .cols("EtiqLinhas, EtiqColunas", "BYTE NULL")
        .col("EtiqTamanhoPapel", "LONG NULL")
        .cols("EtiqFoto, EtiqCodBarras", SimNao0)
        .col("TipoLeitor", "LONG NULL");
    e.linha("Configuracoes",
        "Versao, Comunicacao, Porta, PortaTCP, ListaOffline, NumDigitos, GravaEventos, "
        "EtiqMargemSuperior, "
        "EtiqMargemEsquerda, EtiqLargura, EtiqAltura, EtiqDistanciaColunas, EtiqDistanciaLinhas, "
        "EtiqAlturaFolha, EtiqLarguraFolha, EtiqLinhas, EtiqColunas, EtiqTamanhoPapel, EtiqFoto, "
        "EtiqCodBarras, "
        "TipoLeitor",
        { QString::fromLatin1(Versao), 0, 1, 0, 0, 14, (1 << 22) - 2, 1.0, 1.0, 8.5, 5.5, 0.5, 0.5,
            29.7, 21.0, 5, 2, 0, true, true, 1 });
}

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

const Esquema &esquema1_9_0(Motor motor)
{
    static const Esquema sqlite = montar(Motor::SQLite);
    static const Esquema postgres = montar(Motor::PostgreSQL);
    return motor == Motor::SQLite ? sqlite : postgres;
}

} // namespace EsquemaInicial
