// Terminal and fingerprint tables of schema version 6.3.7 (see EsquemaAtual.cpp).

#include "AbreviacoesEsquema.h"
#include "ConstrutorEsquema.h"
#include "TabelasOriginais.h"

namespace EsquemaPortaris {

using namespace platform::database;

namespace {

// The columns every terminal has had since the oldest databases.
void zarvosBase(ConstrutorEsquema &e)
{
    // Must come first: it opens the table Zarvos and leaves it current. The col calls here and in
    // zarvosPassos name no table, so they land in whichever table was opened last.
    descreverZarvosOriginais(e);
    // The server engine renamed the oldest databases' yes/no column in
    // place; the file engine added a new one (below).
    e.col("UsaBiometria", "-", "[bit] NOT NULL DEFAULT (0)");
}

// The columns the upgrade steps added, in the order of the steps.
void zarvosPassos(ConstrutorEsquema &e)
{
    // Still adds to Zarvos, which zarvosBase left current; opening another table between the two
    // would send these columns there. Each col takes the file engine's type, then the server's,
    // and "-" leaves the column out of that engine. So UsaBiometria follows BalcaoBidirecional in
    // the file engine, while on the server it stands right after the oldest columns. The two types
    // are not always equal in range: NivelSegBio is a Long in the file engine but a TinyInt, 0 to
    // 255, on the server, so a value must stay in that range to fit both.
    e.col("ExibirFoto", "YESNO NOT NULL", "[BIT] NOT NULL")
        .cols("Leitor1NegaVisitante, Leitor2NegaVisitante, CatUnidirecional", "YESNO NOT NULL",
            "[bit] NOT NULL")
        .cols("ReleSirene, DuracaoSirene", "BYTE NOT NULL", "[tinyint] NOT NULL")
        .cols("Leitor1BaixaAutomatica, Leitor2BaixaAutomatica, BalcaoBidirecional",
            "YESNO NOT NULL", "[bit] NOT NULL")
        .col("UsaBiometria", "YESNO NOT NULL", "-")
        .col("EquipamentoBiometria", "BYTE NOT NULL", "[tinyint] NOT NULL")
        .col("HabMsgVerLeitor2", "YESNO NOT NULL", "[bit] DEFAULT (0) NOT NULL")
        .cols("GanhoBio, BrilhoBio, ContrasteBio, SegurancaIdentBio, SegurancaVerifBio, "
              "QualidadeRegistroBio, "
              "QualidadeVerifBio, FiltroBio, CapturaBio, NumCapturasBio, TempoCaptura",
            "Byte NULL", "[TinyInt] DEFAULT (0) NULL")
        .cols("HabilitaVerificacao, ColetorUrna", "YESNO NULL", "[bit] NULL")
        .col("TempoAcionamentoColetorUrna", "Byte NULL", "[TinyInt] NULL")
        .col("Zarvo2", "YESNO NULL", "[bit] NULL")
        .col("NivelSegBio", "Long NULL", "[TinyInt] NULL")
        .cols("HabilitaIdentificacao, ZarvoInativo", "YESNO NULL", "[bit] NULL")
        .col("TimeoutIdentificacao", "Byte NULL", "[TinyInt] DEFAULT (70) NULL")
        .col("NivelLFD", "Byte NULL", "[TinyInt] DEFAULT (0) NULL")
        .cols("NumDigitos, TipoLeitor", "INT NULL", "int NULL")
        .col("DigitosVariaveis", "VARCHAR(8) NOT NULL DEFAULT '0'",
            "[nvarchar](8) NULL DEFAULT ('0')")
        .col("TipoCriptografia", "INT NULL", "[int] NULL")
        .col("NomeEmpresa", "VARCHAR(100) NULL",
            "[nvarchar] (100) COLLATE Latin1_General_CI_AS NULL")
        .col("LocalArquivo", "VARCHAR(200) NULL",
            "[nvarchar] (200) COLLATE Latin1_General_CI_AS NULL")
        .col("NaoValidaSentidoCartao", "BYTE NOT NULL DEFAULT 0", "[bit] NULL DEFAULT ((0))")
        .cols("SegurancaIdentBioLC, TimeoutIdentificacaoLC, DedoDuplicado", "INTEGER NULL",
            "int NULL")
        .cols("HabSensorViolacao, HabSinalizacaoSonora", "YESNO NULL", "Bit NULL")
        .col("BotaoExternoColetor", "INTEGER NULL", "int NULL")
        .col("EnvioAutomaticoBioVisitante", "YESNO NULL", "[bit] NOT NULL DEFAULT ((0))")
        .col("Torniquete", "YESNO NULL", "BIT NULL")
        .cols("ReleLeitor1, ReleLeitor2", "INTEGER NULL", "INT NULL")
        .cols("SegurancaIdentBioLM, SegurancaVerificacaoLM, DigitalLatenteLM", "Byte NULL",
            "int NULL")
        .col("TorniqueteZarvo2", "YESNO NULL", "[bit] NULL")
        // The address a TCP terminal must connect from, unless the site
        // switched the check off for it (a terminal behind changing
        // addresses).
        .col("EnderecoIP", "TEXT(15) NULL", "[nvarchar] (15) NULL")
        .col("VerificarEnderecoIP", "YESNO NOT NULL DEFAULT 1", "[bit] NOT NULL DEFAULT (1)")
        .pk("PK_Zarvos", "Numero")
        .fk("FK_Zarvos_Leitor1Local", "Leitor1Local", "LocaisDeAcesso", "COD_LOCAL", SC)
        .fk("FK_Zarvos_Leitor2Local", "Leitor2Local", "LocaisDeAcesso", "COD_LOCAL", SC)
        .fk("FK_Zarvos_Leitor1AcessoA", "Leitor1AcessoA", "LocaisDeAcesso", "COD_LOCAL", SC)
        .fk("FK_Zarvos_Leitor2AcessoA", "Leitor2AcessoA", "LocaisDeAcesso", "COD_LOCAL", SC);
}

// Builds the tables that stand around Zarvos, and fills Funcoes and LinhaProduto with their fixed
// rows. Each tabela call changes the current table, so Zarvos must be complete, keys included,
// before this runs.
void outrasDeTerminal(ConstrutorEsquema &e)
{
    // NumZarvo repeats the byte type of Zarvos.Numero, because the server accepts a foreign key
    // only between columns of the same type. There is no primary key: a terminal has one row for
    // each siren time, and the table itself does not stop the same time from being entered twice.
    e.tabela("HorariosSirene")
        .col("NumZarvo", "BYTE NOT NULL", "[tinyint] NOT NULL")
        .col("Horario", "DATETIME NOT NULL", "[datetime] NOT NULL")
        .col("DiasHabilitados", "BYTE NOT NULL", "[tinyint] NOT NULL")
        .col("Desativada", "YESNO NOT NULL", "[bit] NOT NULL")
        .fk("FK_HorariosSirene_Zarvos", "NumZarvo", "Zarvos", "Numero", CC);

    // COD_FUNCAO is the digit of the key, so the primary key allows one row per function key.
    // Where col gets a single type text, as for Tempo, no separate server type is written here.
    e.tabela("Funcoes")
        .col("COD_FUNCAO", "BYTE NOT NULL")
        .col("Habilitada", SimNao0)
        .cols("Linha1, Linha2", "TEXT(16) NULL")
        .col("Tempo", "LONG NULL")
        .cols("PermitirVisitantes, AcionaPorta1, AcionaPorta2, ConsultaZona, ConsultaAntipassback, "
              "ConsultaRota, "
              "ConsultaNumeroEntradas",
            "YESNO NOT NULL", "[bit] DEFAULT (0) NOT NULL")
        .col("LiberaCatraca", "BYTE NOT NULL", "[tinyint] DEFAULT (0) NOT NULL")
        .col("FazVerificacaoBiometrica", "YESNO NOT NULL", "[bit] DEFAULT (0) NOT NULL")
        .pk("PK_Funcoes", "COD_FUNCAO");
    // The ten function keys, switched off.
    for (int tecla = 0; tecla <= 9; ++tecla) {
        // Values pair with the column names by position, twelve of each, so a column added to the
        // list needs its value at the same place. Key 3, for example, gives COD_FUNCAO 3,
        // Habilitada false, Tempo 0, seven false flags from PermitirVisitantes to
        // ConsultaNumeroEntradas, LiberaCatraca 0 and FazVerificacaoBiometrica false. Linha1 and
        // Linha2 are not listed, since they may be NULL.
        e.linha("Funcoes",
            "COD_FUNCAO, Habilitada, Tempo, PermitirVisitantes, AcionaPorta1, AcionaPorta2, "
            "ConsultaZona, "
            "ConsultaAntipassback, ConsultaRota, ConsultaNumeroEntradas, LiberaCatraca, "
            "FazVerificacaoBiometrica",
            { tecla, false, 0, false, false, false, false, false, false, false, 0, false });
    }

    // Opens a table of its own, so the next columns need a tabela call before them.
    descreverInformacaoZarvoOnline(e);

    // Descricao holds 30 characters; the longest names below, such as "Torniquete Zarvo", take 16.
    // The codes are written out by the loop and are not generated by the database.
    e.tabela("LinhaProduto")
        .col("Codigo", "INTEGER NULL", "int NULL")
        .col("Descricao", "Text(30) NULL", "VarChar(30) NULL");
    // Product lines as the terminals report them; 13 is not used.
    static const char *const Linhas[] = {
        "Zarvo Plus",
        "Zarvo Net",
        "Zarvo Plus II",
        "Zarvo Net II",
        "Zarvo Bio",
        "Zarvo Lumo",
        "Zarvo Bio Light",
        "Zarvo Bio 16",
        "Zarvo Bio LFD",
        "Zarvo Bio LC",
        "Placa leitora",
        "Placa biometrica",
        "Catraca Zarvo",
        "Zarvo Acesso",
        "Coletor Zarvo",
        "Torniquete Zarvo",
        "Zarvo Bio LM",
        "Zarvo Acesso 2",
        "Zarvo Acesso Bio",
    };
    // The code of a product line comes from its place in the list. Inserting or removing a name in
    // the middle would renumber all the names after it, so a new line goes at the end, where it
    // would get 20.
    int codigo = 0;
    for (const char *nome : Linhas) {
        // fromLatin1 reads one byte as one character, so the names above must stay plain ASCII; an
        // accented letter saved as UTF-8 would come out as two characters.
        e.linha("LinhaProduto", "Codigo, Descricao", { codigo, QString::fromLatin1(nome) });
        // Jumps over 13: "Catraca Zarvo" gets 12, the step is then 2, and "Zarvo Acesso" gets 14.
        // The nineteen names therefore end at 19, with "Zarvo Acesso Bio".
        codigo += codigo == 12 ? 2 : 1;
    }
}

// Describes three parallel tables of biometric users, which differ in template size and in the
// keys that tie them to cards and persons. The server limits a template to 404 bytes in
// UsuariosBio, 1000 in UsuariosBioCama and 512 in UsuariosBioSagem, so a template cannot simply be
// moved from one table to another.
void usuariosBio(ConstrutorEsquema &e)
{
    // Template1 is required and Template2 is optional, so a user can be stored with one template
    // but not with none. Codigo is numbered by the database and is what UsuariosEspecificosBio
    // refers to. The key to Cartoes has "-" as its first name, in the file engine's place, and
    // ends in CE where the key to Pessoas ends in SC; keep that difference when copying these
    // lines.
    e.tabela("UsuariosBio")
        .col("Codigo", "COUNTER NOT NULL", "[int] IDENTITY (1, 1) NOT FOR REPLICATION  NOT NULL")
        // NULL when the user is bound to no card (the card was taken back):
        // the file engine takes it too, as the server engine does.
        .col("Cartao", "TEXT(20) NULL", "varchar(20) Null")
        .col("Senha", "TEXT(16) NULL", "[nvarchar] (16) COLLATE Latin1_General_CI_AS NULL")
        .col("Master", "TEXT(1) NULL", "[nvarchar] (1) COLLATE Latin1_General_CI_AS NULL")
        // Templates are the reader's bytes, NUL bytes included.
        .col("Template1", "LONGBINARY NOT NULL", "VARBINARY(404) NOT NULL")
        .col("Template2", "LONGBINARY NULL", "VARBINARY(404) NULL")
        .col("DataHoraCadastro", "TEXT(8) NULL", "[nvarchar] (8) COLLATE Latin1_General_CI_AS NULL")
        .col("COD_PESSOA", "INTEGER NULL", "[int] NULL")
        .pk("PrimaryKey", "PK_UsuariosBio", "Codigo")
        .ix("IX_UsuariosBio_Cartao", "Cartao")
        .ix("IX_UsuariosBio_Pessoa", "COD_PESSOA")
        .fk("-", "FK_UsuariosBio_Cartoes", "Cartao", "Cartoes", "CodigoDeBarras", CE)
        .fk("FK_Pessoas_UsuariosBio", "FK_UsuariosBio_Pessoas", "COD_PESSOA", "Pessoas",
            "COD_PESSOA", SC);

    // Here both templates may be NULL, so a row can exist before it has one. Codigo is numbered by
    // the database but is not declared as a primary key, and the key to Cartoes ends in SC, unlike
    // the one in UsuariosBio.
    e.tabela("UsuariosBioCama")
        .col("Codigo", "COUNTER", "INT NOT NULL identity(1,1)")
        .col("Cartao", "TEXT(20) NULL", "varchar(20) NULL")
        .col("Senha", "TEXT(16) NULL", "[nvarchar] (16) NULL")
        .col("Master", "TEXT(1) NULL", "[nvarchar] (1) NULL")
        .cols("Template1, Template2", "LONGBINARY NULL", "VARBINARY(1000) NULL")
        .col("DataHoraCadastro", "Text(8) NULL", "[nvarchar] (8) NULL")
        .col("COD_PESSOA", "INTEGER NULL", "[int] NULL")
        .ix("IX_UsuariosBioCama_Cartao", "Cartao")
        .ix("IX_UsuariosBioCama_Pessoa", "COD_PESSOA")
        .fk("-", "FK_UsuariosBioCAMA_Cartoes", "Cartao", "Cartoes", "CodigoDeBarras", SC)
        .fk("FK_Pessoas_UsuariosBioCama", "FK_UsuariosBioCama_Pessoas", "COD_PESSOA", "Pessoas",
            "COD_PESSOA", SC);

    // Cartao and COD_PESSOA are indexed but have no foreign keys, so the database neither checks
    // them nor changes them when a card or person is deleted. Code that reads this table has to
    // expect a card or person that is no longer there.
    e.tabela("UsuariosBioSagem")
        .col("Codigo", "COUNTER", "INT NOT NULL identity(1,1)")
        .col("COD_PESSOA", "INTEGER NULL", "[int] NULL")
        .col("Cartao", "TEXT(20) NULL", "[nvarchar] (20) NULL")
        .col("Senha", "TEXT(16) NULL", "[nvarchar] (16) NULL")
        .col("Master", "TEXT(1) NULL", "[nvarchar] (1) NULL")
        .cols("Template1, Template2", "LONGBINARY NULL", "VARBINARY(512) NULL")
        .col("DataHoraCadastro", "Text(8) NULL", "[nvarchar] (8) NULL")
        .ix("IX_UsuariosBioSagem_Cartao", "Cartao")
        .ix("IX_UsuariosBioSagem_Pessoa", "COD_PESSOA");
}

// Describes the tables that tie biometric users and templates to single terminals, again in three
// variants. The first of each group has foreign keys to Zarvos; the Cama and Sagem ones have none.
void filasBio(ConstrutorEsquema &e)
{
    // One row pairs one user with one terminal: user 7 on terminals 1 and 4 takes two rows. Each
    // column has its own index, so the pairs can be looked up from either side. No unique key
    // covers the pair, so whoever inserts must avoid repeating it.
    e.tabela("UsuariosEspecificosBio")
        .col("CodigoUsuario", "LONG NOT NULL", "[int] NOT NULL")
        .col("NumeroZarvo", "BYTE NOT NULL", "[tinyint] NOT NULL")
        .ix("IX_UsuariosEspecificosBio_CodigoUsuario", "CodigoUsuario")
        .ix("IX_UsuariosEspecificosBio_NumeroZarvo", "NumeroZarvo")
        .fk("FK_UsuariosEspecificosBio_UsuariosBio", "CodigoUsuario", "UsuariosBio", "Codigo", CC)
        .fk("FK_UsuariosEspecificosBio_Zarvos", "NumeroZarvo", "Zarvos", "Numero", CC);
    // Both tables get the same two columns, nullable and without keys or indexes. Codes of deleted
    // users or terminals stay until the program removes them.
    for (const char *nome : { "UsuariosEspecificosBioCama", "UsuariosEspecificosBioSagem" })
        e.tabela(nome).cols("CodigoUsuario, NumeroZarvo", "INTEGER NULL", "[int] NULL");

    // On the server the two templates have different limits, 844 bytes for Template and 1000 for
    // Template2, so they are not interchangeable. The index on NumZarvo and Usuario serves a
    // search by terminal, or by terminal and user, but not by user alone, because the terminal
    // comes first.
    e.tabela("TemplatesHamster")
        .col("COD_TEMPLATE", "COUNTER NOT NULL", "[int] IDENTITY (1, 1) NOT NULL")
        .col("NumZarvo", "BYTE NOT NULL", "[tinyint] NOT NULL")
        .col("Usuario", "VARCHAR(16) NOT NULL", "[nvarchar] (16) NOT NULL")
        .col("Template", "LONGBINARY NULL", "VARBINARY(844) NULL")
        .col("Acao", "LONG NULL", "[INT] NULL")
        .col("Template2", "LONGBINARY NULL", "VARBINARY(1000) NULL")
        .pk("PrimaryKey", "PK_TemplatesHamster", "COD_TEMPLATE")
        .ix("NumZarvo", "IX_NumZarvo", "NumZarvo")
        .ix("IX_NumZarvoUsuario", "NumZarvo, Usuario")
        .fk("FK_TemplatesHamster_Zarvos", "NumZarvo", "Zarvos", "Numero", CC);
    // Each pair holds a table name and the server type of its templates: 1000 bytes for Cama and
    // 512 for Sagem, the same limits as in UsuariosBioCama and UsuariosBioSagem. A change to one
    // of these sizes belongs in both places. std::pair is spelled out because a braced list of
    // bare braces would give the loop no type to deduce.
    for (const auto &[nome, modelo] :
        { std::pair { "TemplatesHamsterCama", "VARBINARY(1000) NULL" },
            std::pair { "TemplatesHamsterSagem", "VARBINARY(512) NULL" } }) {
        // The index name IX_NumZarvoUsuario is also used in TemplatesHamster; that works because
        // index names need to be unique only within their table.
        e.tabela(nome)
            .col("COD_TEMPLATE", "COUNTER", "INT NOT NULL identity(1,1)")
            .col("NumZarvo", "Integer NULL", "[int] NULL")
            .col("Usuario", "TEXT(16) NULL", "[nvarchar] (16) NULL")
            .cols("Template, Template2", "LONGBINARY NULL", modelo)
            .col("Acao", "INTEGER NULL", "[int] NULL")
            .ix("IX_NumZarvoUsuario", "NumZarvo, Usuario");
    }
}

} // namespace

// Kept outside the unnamed namespace because the updater's baseline calls it too. A column added
// here would also appear in that baseline, as if the oldest databases had it, so new columns go to
// zarvosPassos. No primary key is set here; zarvosPassos adds it.
void descreverZarvosOriginais(ConstrutorEsquema &e)
{
    // Numero is a byte, which limits terminal numbers to 0 to 255 and fixes the type of the
    // columns that refer to it by foreign key. The four reader location columns may be NULL, and a
    // NULL passes the foreign keys that zarvosPassos puts on them.
    e.tabela("Zarvos")
        .col("Numero", "BYTE NOT NULL")
        .col("Descricao", "TEXT(50) NULL")
        .col("FuncoesHabilitadas", "LONG NULL")
        .cols("Leitor1Habilitado, Leitor2Habilitado", SimNao0)
        .cols("Leitor1Local, Leitor2Local, Leitor1AcessoA, Leitor2AcessoA, Leitor1Porta, "
              "Leitor2Porta",
            "LONG NULL")
        .col("AceitaTeclado", SimNao0)
        .cols("Sensor1, Sensor2, Rele1, Rele2, TempoPorta1, TempoPorta2, TempoPorta1Aberta, "
              "TempoPorta2Aberta",
            "LONG NULL")
        .cols("AcionaBipPorta1, AcionaBipPorta2", SimNao0)
        .col("LogicaSensor", "LONG NULL")
        .col("AntiPassback", SimNao0)
        .col("TempoAvaliarAntiPassback", "DATETIME NULL")
        .cols("ControlarEntradas, Senha", SimNao0)
        .col("ControleSemSenha", "LONG NULL")
        .cols("Catraca, CatracaInvertida, CatracaSaidaLib", SimNao0)
        .col("TempoAcionamentoCatraca", "LONG NULL")
        .col("Urna", SimNao0)
        .col("CartaoMaster", "TEXT(20) NULL")
        .cols("MsgPadraoL1, MsgPadraoL2, MsgLiberadoL1, MsgLiberadoL2, MsgNegadoL1, MsgNegadoL2",
            "TEXT(16) NULL")
        .cols("AlPadraoL1, AlPadraoL2, AlLiberadoL1, AlLiberadoL2, AlNegadoL1, AlNegadoL2",
            "LONG NULL")
        .cols("LumoEnviaTemplates, LumoRecebeTemplates, LumoTransmissaoDeCadastros, "
              "LumoPermiteCadastramento",
            SimNao0);
}

// An upgrade step builds the same table through this function, so a change here alters what that
// step creates as well. A column that comes later needs a step of its own.
void descreverInformacaoZarvoOnline(ConstrutorEsquema &e)
{
    e.tabela("InformacaoZarvoOnline")
        .cols("NumeroZarvo, CodigoLinha", "INTEGER NULL", "int NULL")
        .col("VersaoFirmware", "TEXT(10) NULL", "VARCHAR(10) NULL")
        .col("ModuloBiometrico", "TEXT(20) NULL", "VARCHAR(20) NULL")
        .col("VersaoModuloBio", "TEXT(10) NULL", "VARCHAR(10) NULL")
        .col("Equipamento", "TEXT(20) NULL", "VARCHAR(20) NULL")
        .cols("IP_equipamento, IP_Servidor", "TEXT(16) NULL", "VARCHAR(16) NULL")
        .col("PadraoCartao", "TEXT(10) NULL", "VARCHAR(10) NULL")
        .cols("MascaraRede, Porta_Servidor, Gateway", "TEXT(16) NULL", "VARCHAR(16) NULL")
        .col("VFWComplementar", "TEXT(10) NULL", "VARCHAR(10) NULL")
        .col("FWComplementarBio", "TEXT(50) NULL", "VARCHAR(50) NULL")
        .col("TecnologiaBIO", "Text(10) NULL", "VarChar(10) NULL");
}

// Describes the terminal side of the schema. The three calls depend on their order, because the
// builder passes the current table from one to the next.
void descreverTerminais(ConstrutorEsquema &e)
{
    zarvosBase(e);
    // Needs Zarvos to be current still, so nothing that opens a table may come between this call
    // and zarvosBase.
    zarvosPassos(e);
    outrasDeTerminal(e);
}

// Describes the biometric side: first the users, then the tables that refer to them and to the
// terminals. It opens its own tables, so it does not depend on which table was current before.
void descreverBiometria(ConstrutorEsquema &e)
{
    usuariosBio(e);
    filasBio(e);
}

} // namespace EsquemaPortaris
