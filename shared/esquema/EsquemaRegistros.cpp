// Access records, events, exports, settings, audit and REP tables of schema
// version 6.3.7 (see EsquemaAtual.cpp).

#include "AbreviacoesEsquema.h"
#include "ConstrutorEsquema.h"
#include "EsquemaAtual.h"
#include "TabelasOriginais.h"

namespace EsquemaPortaris {

using namespace platform::database;

namespace {

// Describes the tables that collect what happens at the terminals, the exports made from it, and
// the settings, audit and integration tables. EsquemaAtual::esquema enters through
// descreverRegistros and descreverConfiguracoes, which run the private functions on the one
// builder they are given. Where two types or names are given, the first is for the file databases
// and the second for the server; "-" leaves the item out on that engine. So in Bilhetes the name
// IX_Bilhetes covers COD_PESSOA alone in the files, but COD_PESSOA and Ordem DESC on the server,
// where IX_Bilhetes_PessoaOrdem is therefore not needed.
void bilhetes(ConstrutorEsquema &e)
{
    // A terminal's records go with it: deleting a terminal loses them, as
    // the terminal register warns.
    e.tabela("Bilhetes")
        .col("COD_PESSOA", "LONG NOT NULL")
        .col("COD_LOCAL", "LONG NULL")
        .cols("Tipo, NumZarvo", "BYTE NOT NULL")
        .col("DataHora", "DATETIME NOT NULL")
        .col("Ordem", "LONG NULL", "[INT] NULL")
        .col("Exportado", "BYTE NULL", "[TinyInt] DEFAULT (0) NULL")
        .ix("IX_Bilhetes", "-", "COD_PESSOA")
        .ix("-", "IX_Bilhetes", "COD_PESSOA, Ordem DESC")
        .ix("IX_Ordem", "-", "Ordem DESC")
        .ix("IX_Bilhetes_DataHora", "DataHora")
        // The online decision reads a person's newest record by order and
        // by date, and counts a person's records of one day.
        .ix("IX_Bilhetes_PessoaOrdem", "-", "COD_PESSOA, Ordem DESC")
        .ix("IX_Bilhetes_PessoaDataHora", "COD_PESSOA, DataHora")
        // The tracking reports read each person's records of a period in
        // time order, with their order and location: from the index alone,
        // without fetching a row per record.
        .ix("IX_Bilhetes_PessoaDataHoraLocal", "COD_PESSOA, DataHora, Ordem, COD_LOCAL")
        .fk("FK_Bilhetes_Zarvos", "NumZarvo", "Zarvos", "Numero", CC);
    // Opens a new table, so further columns or indexes of Bilhetes have to go above this call.
    descreverLiberacoesGravadas(e);

    // Identified by card number, not by person. The number must exist in Cartoes, hence the same
    // type and width as NUM_CARTAO there. All three references cascade: deleting the card, the
    // location or the terminal deletes these records, and a changed card number is carried over.
    e.tabela("BilhetesOffline")
        .col("NumeroCartao", "VARCHAR(16) NOT NULL", "[nvarchar] (16) NOT NULL")
        .col("COD_LOCAL", "LONG NULL", "[int] NULL")
        .col("NumeroZarvo", "BYTE NOT NULL", "[tinyint] NOT NULL")
        .col("Tipo", "BYTE NULL", "[tinyint] NULL")
        .col("DataHora", "DATETIME NOT NULL", "[datetime] NOT NULL")
        .col("Ordem", "LONG NOT NULL", "[int] NOT NULL")
        .ix("NumeroCartao", "IX_NumeroCartao", "NumeroCartao")
        .fk("FK_BilhetesOffline_Cartoes", "NumeroCartao", "Cartoes", "NUM_CARTAO", CC)
        .fk("FK_BilhetesOffline_LocaisDeAcesso", "COD_LOCAL", "LocaisDeAcesso", "COD_LOCAL", CC)
        .fk("FK_BilhetesOffline_Zarvos", "NumeroZarvo", "Zarvos", "Numero", CC);

    // Has no foreign keys, and its data columns are nullable, so a record can be stored even if
    // its code matches no card and its terminal is not registered. That is what BilhetesOffline
    // cannot take.
    e.tabela("BilhetesInvalidos")
        .col("ID", "COUNTER", "[bigint] IDENTITY(1,1) NOT NULL")
        .cols("NumZarvo, Tipo", "INTEGER NULL", "[tinyint] NULL")
        .col("DataHora", "DATETIME NULL", "[datetime] NULL")
        .col("Cod_barras", "VARCHAR(50) NULL",
            "[varchar](50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL");

    // Without key or references. NumZarvo may be null here, while Bilhetes requires it.
    e.tabela("BilhetesTemp")
        .col("COD_PESSOA", "LONG NOT NULL", "[bigint] NOT NULL")
        .col("COD_LOCAL", "LONG NULL", "[bigint] NULL")
        .col("NumZarvo", "BYTE NULL", "[tinyint] NULL")
        .col("DataHora", "DATETIME NOT NULL", "[datetime] NOT NULL")
        .ix("IX_BilhetesTemp", "COD_PESSOA");

    // The terminal and location numbers are plain values without foreign keys, so events stay when
    // a terminal is deleted, unlike the records in Bilhetes. The key is stated twice, in the words
    // of Codigo and as PK_Eventos; a change has to touch both.
    e.tabela("Eventos")
        .col("Codigo", "COUNTER primary key", "Int identity(1,1) primary key")
        .col("Tipo", "Byte NULL", "[tinyint] NULL")
        .col("DataHora", "DATETIME NULL")
        .col("COD_LOCAL", "INTEGER NULL", "Int NULL")
        .col("Observacao", "TEXT(50) NULL", "Varchar(50) NULL")
        .col("nZarvo", "Byte NULL", "[tinyint] NULL")
        .pk("PK_Eventos", "Codigo")
        .ix("IX_Eventos_DataHora", "DataHora");
}

void arquivos(ConstrutorEsquema &e)
{
    // Leaves Arquivos open, so Automatico is added to the exports and not to Presenca. The column
    // is missing in 1.9.0 and therefore not part of the shared function.
    descreverPresencaEArquivosOriginais(e);
    e.col("Automatico", "BYTE NULL", "[TinyInt] DEFAULT (0) NULL");

    // One row per export and terminal. Only the export is a foreign key: deleting it clears its
    // rows, while NumZarvo is not checked against Zarvos.
    e.tabela("ArquivosZarvos")
        .cols("COD_ARQUIVO, NumZarvo", "LONG NOT NULL")
        .pk("PK_ArquivosZarvos", "COD_ARQUIVO, NumZarvo")
        .fk("FK_ArquivosZarvos_Arquivos", "COD_ARQUIVO", "Arquivos", "COD_ARQUIVO", CC);

    // Unlike ArquivosZarvos this has neither key nor foreign keys, so the database does not remove
    // these rows along with their export and does not stop a pair from being stored twice.
    e.tabela("ArquivosLocais")
        .col("COD_ARQUIVO", "Integer NOT NULL", "[int] NOT NULL")
        .col("Cod_Local", "Integer Not Null", "[int] Not null");
}

// Describes the settings table and its single starting row. Names and values of the row match by
// position, 30 of each, so a new entry must go to the same place in both lists. (1 << 22) - 2 is
// 4194302, which sets bits 1 to 21 and leaves bit 0 clear. The version comes from the constant
// that esquema also gives the description, so the two cannot drift apart.
void configuracoes(ConstrutorEsquema &e)
{
    // Several required columns, such as IntervaloBuscaTemplate, have a default only on the server,
    // so the row must supply them for the file databases. It repeats the server's defaults: 10,
    // 15, "2", and true for SobrescreverDigitaisBio. Columns the row leaves out either have a
    // default of 0, like Variacao11, or stay null, like the SMTP settings. NumDigitos is listed
    // twice because only its position differs; each engine gets it once.
    e.tabela("Configuracoes")
        .col("Versao", "TEXT(20) NULL")
        .cols("Comunicacao, Porta, PortaTCP, ListaOffline", "LONG NULL")
        // The file engine's upgrade dropped the digit count with the other
        // reader settings and added it again later, at the end.
        .col("NumDigitos", "-", "LONG NULL")
        .col("GravaEventos", "LONG NULL")
        .cols("EtiqMargemSuperior, EtiqMargemEsquerda, EtiqLargura, EtiqAltura, "
              "EtiqDistanciaColunas, "
              "EtiqDistanciaLinhas, EtiqAlturaFolha, EtiqLarguraFolha",
            "SINGLE NULL")
        .cols("EtiqLinhas, EtiqColunas", "BYTE NULL")
        .col("EtiqTamanhoPapel", "LONG NULL")
        .cols("EtiqFoto, EtiqCodBarras", SimNao0)
        .col("IPServidorSMTP", "TEXT(100) NULL", "nvarchar(100) NULL")
        .col("PortaServidorSMTP", "LONG NULL", "int NULL")
        .cols("UserSMTP, PassSMTP", "TEXT(100) NULL", "nvarchar(100) NULL")
        .cols("HabilitarRelogioSegundos, HabilitarCadastroDigitaisBio", "YESNO NOT NULL",
            "bit NOT NULL DEFAULT (0)")
        .col("SobrescreverDigitaisBio", "YESNO NOT NULL", "bit NOT NULL DEFAULT (1)")
        .col("IntervaloBuscaTemplate", "BYTE NOT NULL", "tinyint NOT NULL DEFAULT (10)")
        .col("TempoEsperaAutorizacao", "BYTE NOT NULL", "tinyint NOT NULL DEFAULT (15)")
        .cols("ControlarMarcacaoPorMinuto, MonitorarGiroCatraca", "YESNO NULL", "bit NULL")
        .cols("IDExportacaoVazio, ExibeRelTrilhaAuditoria, Variacao11, LiberaSaidaVisita", SimNao0,
            "bit NOT NULL DEFAULT 0")
        .col("QtdeTemplatesBio", "TEXT(1) NOT NULL", "nvarchar(1) NOT NULL DEFAULT '2'")
        .col("PermissaoEntrada", SimNao0, "BIT DEFAULT (0) NOT NULL")
        .col("NumDigitos", "LONG NULL", "-")
        .col("DesabilitaWebServer", "YESNO NULL", "bit NULL")
        .col("TermoAceito", SimNao0, "Bit NULL");
    // The settings of a new installation: every event kind recorded, cards of
    // 14 digits, a badge sheet of ten labels on A4.
    e.linha("Configuracoes",
        "Versao, Comunicacao, Porta, PortaTCP, ListaOffline, NumDigitos, GravaEventos, "
        "EtiqMargemSuperior, "
        "EtiqMargemEsquerda, EtiqLargura, EtiqAltura, EtiqDistanciaColunas, EtiqDistanciaLinhas, "
        "EtiqAlturaFolha, EtiqLarguraFolha, EtiqLinhas, EtiqColunas, EtiqTamanhoPapel, EtiqFoto, "
        "EtiqCodBarras, "
        "HabilitarRelogioSegundos, HabilitarCadastroDigitaisBio, SobrescreverDigitaisBio, "
        "IntervaloBuscaTemplate, TempoEsperaAutorizacao, ControlarMarcacaoPorMinuto, "
        "MonitorarGiroCatraca, "
        "QtdeTemplatesBio, DesabilitaWebServer, TermoAceito",
        { QString::fromLatin1(EsquemaAtual::Versao), 0, 1, 0, 0, 14, (1 << 22) - 2, 1.0, 1.0, 8.5,
            5.5, 0.5, 0.5, 29.7, 21.0, 5, 2, 0, true, true, false, false, true, 10, 15, false, true,
            QStringLiteral("2"), false, false });
}

void seguranca(ConstrutorEsquema &e)
{
    // HabComplexidadeSenha is a yes/no column in the file databases but text on the server, so
    // code that reads or writes it has to cope with both.
    e.tabela("PoliticaSeguranca")
        .col("CompMinDigitSenha", "LONG NULL", "bigint NULL")
        .col("HabComplexidadeSenha", "YESNO NULL", "varchar(50) NULL")
        .cols("PeriodoTrocaSenha, NaoPermitirNSenhas, BloqueioAposNMalSucedidas", "LONG NULL",
            "bigint NULL")
        .cols("HabilitarCriptoSenhaLogin, PedirSenhaLoginMon, OperadorLiberaPorta, GerarMarcacao",
            "YESNO NULL", "bit NULL");
    // Two value lists for the same nine columns, the first for the files and the second for the
    // server. They differ only in the second value, false against the text "0", because of the
    // column type. A new column needs its value in both.
    e.linha("PoliticaSeguranca",
        "CompMinDigitSenha, HabComplexidadeSenha, PeriodoTrocaSenha, NaoPermitirNSenhas, "
        "BloqueioAposNMalSucedidas, HabilitarCriptoSenhaLogin, PedirSenhaLoginMon, "
        "OperadorLiberaPorta, "
        "GerarMarcacao",
        { 1, false, 0, 0, 0, false, true, true, false },
        { 1, QStringLiteral("0"), 0, 0, 0, false, true, true, false });

    // COD_PESSOA is text here although it is a number in Pessoas; PostgreSQL does not compare the
    // two without a cast. Cripted is kept per row, so entries of both kinds can stand side by
    // side.
    e.tabela("HistoricoSenhas")
        .col("IDSenha", "COUNTER", "bigint IDENTITY(1,1)")
        .cols("COD_PESSOA, Senha", "VARCHAR(50) NULL", "varchar(50) NULL")
        .col("Cripted", "YESNO NULL", "bit NULL");

    // The 14 names serve twice, for the columns and for the starting row below, which keeps the
    // two in the same order.
    constexpr auto Areas
        = "Login, Logoff, AltPerfil, AltZonaTempo, AltLocaisAcesso, AltCadZarvos, AltCadFunc, "
          "AltCadVisit, LibAcessoMon, BloqLogin, Marcacoes, UsuarioBIO, AltCartoes, AltFeriados";
    // AcessoNegado stands apart from the list because it is required and defaults to 0, while the
    // others may be null.
    e.tabela("Auditoria")
        .cols(Areas, "YESNO NULL", "bit NULL")
        .col("AcessoNegado", SimNao0, "BIT NOT NULL DEFAULT 0");
    // Switches every area off: 14 names plus AcessoNegado make 15 values, so the 15 must grow with
    // Areas. The round brackets matter, as QVariantList{15, false} would be a list of two values.
    // The joined text is a temporary that lives until the call returns.
    e.linha("Auditoria",
        (QString::fromLatin1(Areas) + QStringLiteral(", AcessoNegado")).toLatin1().constData(),
        QVariantList(15, false));

    // Two tables with the same columns. The order of the names matters: the table named last stays
    // open after the loop and receives NumZarvo. The name is wrapped in QByteArray so that ==
    // compares the characters; between two plain char pointers it would compare addresses.
    for (const char *nome : { "TrilhaAuditoria", "TrilhaAuditoriaAcessosNegados" }) {
        e.tabela(nome)
            .col("IDAUDITORIA", "COUNTER", "bigint IDENTITY(1,1) NOT NULL")
            .cols("TPEVENTO, COD_PESSOA, NOME, LOGIN, IPESTACAO", "VARCHAR(50) NULL",
                "varchar(50) NULL")
            .col("DESCALT", "VARCHAR(255) NULL", "varchar(255) NULL")
            .col("DATAHORA", "DATETIME NULL", "datetime NULL");
        // The audit-trail reports read one period of a table that only grows.
        if (QByteArray(nome) == "TrilhaAuditoria")
            e.ix("IX_TrilhaAuditoria_DataHora", "DATAHORA");
    }
    // Belongs to TrilhaAuditoriaAcessosNegados alone, the table the loop opened last. With the
    // default 0 a row can be inserted without naming a terminal.
    e.col("NumZarvo", "INT NOT NULL DEFAULT 0", "INT NOT NULL DEFAULT 0");

    // nchar on SQL Server, kept here without the padding (see DIALETO.md).
    e.tabela("MaquinasConectadas")
        .col("Maquina", "VARCHAR(100) NULL", "nchar(100) NULL")
        .col("Usuario", "VARCHAR(50) NULL", "nchar(50) NULL")
        .col("UltimoLogin", "DATETIME NULL", "datetime NULL")
        .col("IPEstacao", "VARCHAR(20) NULL", "nchar(20) NULL");
}

void parametros(ConstrutorEsquema &e)
{
    // Settings as pairs of name and text, so a new one is a new row and needs no new column.
    e.tabela("Parametros")
        .col("Nome", "TEXT (20) NOT NULL", "Varchar (20) NOT NULL")
        .col("Valor", "TEXT (50) NULL", "Varchar (50) NULL")
        .pk("PK_NOME", "PK_PARAMETROS", "Nome");
    // This name is exactly 20 characters long and fills the column. PostgreSQL refuses a longer
    // one, while SQLite does not enforce the width.
    e.linha("Parametros", "Nome, Valor",
        { QStringLiteral("Utiliza500SemDigital"), QStringLiteral("0") });

    // Holds the pairs that cRenomear carries. Only the server keeps De unique; in a file database
    // the same word can have two rows, so readers cannot count on a single match there.
    e.tabela("Renomear")
        .col("Codigo", "COUNTER primary key", "Int identity(1,1) primary key")
        .cols("De, Para", "TEXT(50) NULL", "Varchar(50) NULL")
        .pk("PK_Renomear", "Codigo")
        .ux("-", "IX_DE", "De");
}

void integracao(ConstrutorEsquema &e)
{
    // Like Configuracoes, this starts with one row, and no key limits it to one.
    e.tabela("ConfiguracoesIntegracao")
        .col("Habilitada", "YESNO NULL", "bit NULL")
        .col("TipoBD", "INTEGER NULL", "integer NULL")
        .col("CaminhoBD", "TEXT(255) NULL", "nvarchar(255) COLLATE Latin1_General_CI_AS NULL")
        .col("NomeBD", "TEXT(60) NULL", "nvarchar(60) COLLATE Latin1_General_CI_AS NULL")
        .cols("Usuario, Senha", "TEXT(128) NULL", "nvarchar(128) COLLATE Latin1_General_CI_AS NULL")
        .col("Provedor", "TEXT(60) NULL", "nvarchar(60) NULL")
        .col("Cpf", "TEXT(20) NULL", "nvarchar(20) NULL");
    // The integration starts switched off. Provedor and Cpf are not named in the row and stay
    // null.
    e.linha("ConfiguracoesIntegracao", "Habilitada, TipoBD, CaminhoBD, NomeBD, Usuario, Senha",
        { false, 0, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
            QStringLiteral("") });

    // The file databases accept nulls and long texts here, while the server requires all three
    // columns and stops at 18 characters. A row copied from a file to the server can therefore be
    // refused.
    e.tabela("EmpresaEmpregadorREP")
        .cols("Cod_Empresa, EmpregadorId", "INTEGER NULL", "integer NOT NULL")
        .col("Cnpj_Cpf_EmpregadorId", "Text(255) NULL",
            "nvarchar(18) COLLATE Latin1_General_CI_AS NOT NULL");

    // The reference to Pessoas does not cascade, unlike that of Funcionarios, so a person's row
    // here has to be deleted before the person. Only the file databases have a primary key.
    // NomeExibicao and PIS may be null there but are required on the server.
    e.tabela("FuncionariosIntegracao")
        .col("COD_PESSOA", "INTEGER PRIMARY KEY NOT NULL", "int NOT NULL")
        .col("NomeExibicao", "TEXT(16) NULL", "nvarchar(16) COLLATE Latin1_General_CI_AS NOT NULL")
        .col("PIS", "TEXT(20) NULL", "varchar(20) COLLATE Latin1_General_CI_AS NOT NULL")
        .cols("Numero, NumeroProx, NumeroBarras, Matricula", "TEXT(18) NULL", "varchar(18) NULL")
        .cols("VerificaBio, DuplaVerificacao", "YESNO NULL", "bit NULL")
        .col("Senha", "Text(20) NULL", "varchar(20) NULL")
        .pk("PK_FuncionariosIntegracao", "-", "COD_PESSOA")
        .fk("FK_Pessoas_FuncionariosIntegracao", "COD_PESSOA", "Pessoas", "COD_PESSOA", SC);
}

} // namespace

// Liberacao alone is the key, so the same identity is refused even when it comes with another
// terminal or another time.
void descreverLiberacoesGravadas(ConstrutorEsquema &e)
{
    // No reference to the terminal: the identity outlives a terminal taken
    // out of the register, and a second row of its release must still be
    // refused.
    e.tabela("LiberacoesGravadas")
        .col("Liberacao", "TEXT(32) NOT NULL", "VARCHAR(32) NOT NULL")
        .col("NumZarvo", "INTEGER NOT NULL", "int NOT NULL")
        .col("DataHora", "DATETIME NOT NULL")
        .pk("PK_LiberacoesGravadas", "Liberacao");
}

// Shared with version 1.9.0. Arquivos has to be opened last, because arquivos adds a column right
// after the call.
void descreverPresencaEArquivosOriginais(ConstrutorEsquema &e)
{
    // Neither key nor index, so the database itself does not limit a person to one row.
    e.tabela("Presenca").col("COD_PESSOA", "LONG NOT NULL").col("DataHora", "DATETIME NULL");

    // Description and path are each unique, so two exports cannot be set to the same file. The
    // texts for functions 0 to 9 match the ten rows that the 1.9.0 description puts into Funcoes.
    e.tabela("Arquivos")
        .col("COD_ARQUIVO", "COUNTER NOT NULL", "int IDENTITY(1,1) NOT NULL")
        .col("Descricao", "TEXT(50) NOT NULL")
        .col("Caminho", "TEXT(255) NOT NULL")
        .col("Formula", "TEXT(255) NULL")
        .cols("TipoExportacao, PessoasExportar, Marcacoes, TipoBilhetes", "LONG NULL")
        .cols("TextoEntrada, TextoSaida, TextoFuncao0, TextoFuncao1, TextoFuncao2, TextoFuncao3, "
              "TextoFuncao4, "
              "TextoFuncao5, TextoFuncao6, TextoFuncao7, TextoFuncao8, TextoFuncao9",
            "TEXT(50) NULL")
        .pk("PK_Arquivos", "COD_ARQUIVO")
        .ux("IX_Arquivos_Descricao", "Descricao")
        .ux("IX_Arquivos_Caminho", "Caminho");
}

// The way in from EsquemaAtual.cpp, which declares this function by hand; bilhetes and arquivos
// are private to this file.
void descreverRegistros(ConstrutorEsquema &e)
{
    bilhetes(e);
    arquivos(e);
}

// The second way in, called last by esquema. The four calls do not depend on each other's order,
// since each opens its own tables before adding to them.
void descreverConfiguracoes(ConstrutorEsquema &e)
{
    configuracoes(e);
    seguranca(e);
    parametros(e);
    integracao(e);
}

} // namespace EsquemaPortaris
