// Upgrade steps of the databases at 1.38.0 or older from 1.23.0 on: the
// fingerprint tables, settings and functions of the biometric terminals, the
// bar code as text, security policy and audit trail.

#include "PassoAtualizacao.h"

#include "modDataBase.h"

namespace AtualizacaoBD {

namespace {

using modDataBase::adBoolean;
using modDataBase::adTinyInt;

// A floating-point bar code as the text of its whole digits: no ".0", no
// exponent, never through the locale, and the exact value that was stored.
// Up to 9e18 the whole type holds it; above, a stored number is a multiple of
// 1024 (its last bits are gone), and neither engine turns such a number into
// a decimal exactly (SQLite prints 16 digits, PostgreSQL's numeric takes 15),
// so it goes as that multiple: its 1024th part is exact in the whole type,
// and the product is written in two pieces of digits on SQLite, which has no
// wider type.
const QString NumeroComoTextoSQLite = QStringLiteral(
    "CASE WHEN typeof(%1) IN ('real', 'integer') AND abs(%1) < 9.0e18 THEN "
    "CAST(CAST(round(%1) AS INTEGER) AS TEXT) "
    "WHEN typeof(%1) = 'real' THEN "
    "CAST(CAST(%1 / 1024 AS INTEGER) / 1000000 * 1024 "
    "+ CAST(%1 / 1024 AS INTEGER) % 1000000 * 1024 / 1000000 AS TEXT) "
    "|| substr('00000' || (CAST(%1 / 1024 AS INTEGER) % 1000000 * 1024 % 1000000), -6) "
    "ELSE %1 END");
const QString NumeroComoTextoPostgreSQL
    = QStringLiteral("CASE WHEN abs(%1) < 9.0e18 THEN round(%1)::bigint::text "
                     "ELSE (trunc(%1 / 1024)::bigint::numeric * 1024)::text END");

// Adds columns nullable, fills them through the parameterised command, then
// makes them required (the file database's way); the server adds them
// required with their defaults at once.
struct ColunaObrigatoria
{
    const char *nome;
    const char *access; // the required type, e.g. "YESNO"
    const char *sqlServer; // the whole definition with its default
    int tipoAdo;
    QVariant valor;
};

void adicionarObrigatorias(
    ExecutorPasso &x, const char *tabela, const QList<ColunaObrigatoria> &colunas)
{
    if (x.postgres()) {
        for (const auto &c : colunas)
            x.adicionarColuna(tabela, c.nome, "-", c.sqlServer);
        return;
    }
    QStringList atribuicoes;
    QVariantList pares;
    for (const auto &c : colunas) {
        const QByteArray tipo = QByteArray(c.access) + QByteArray(" NULL");
        x.adicionarColuna(tabela, c.nome, tipo.constData());
        atribuicoes << QLatin1String(c.nome) + QStringLiteral(" = ? ");
        pares << c.tipoAdo << c.valor;
    }
    x.parametrizado(QStringLiteral("UPDATE ") + QLatin1String(tabela) + QStringLiteral(" SET ")
            + atribuicoes.join(QStringLiteral(", ")),
        pares);
    for (const auto &c : colunas) {
        const QByteArray tipo = QByteArray(c.access) + QByteArray(" NOT NULL");
        x.alterarColuna(tabela, c.nome, tipo.constData());
    }
}

// 1.23.0: the queue of templates to send to terminals.
void p1_23_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("TemplatesHamster")
            .col("COD_TEMPLATE", "COUNTER NOT NULL", "[int] IDENTITY (1, 1) NOT NULL")
            .col("NumZarvo", "BYTE NOT NULL", "[tinyint] NOT NULL")
            .col("Usuario", "DOUBLE NOT NULL", "[bigint] NOT NULL")
            // Templates are the reader's bytes, NUL bytes included.
            .col("Template", "LONGBINARY NULL", "VARBINARY(844) NULL")
            .pk("PrimaryKey", "PK_TemplatesHamster", "COD_TEMPLATE")
            .ix("NumZarvo", "IX_NumZarvo", "NumZarvo");
    });
    x.chaveEstrangeira(
        "TemplatesHamster", "FK_TemplatesHamster_Zarvos", "NumZarvo", "Zarvos", "Numero", CC);
}

// 1.25.0: fingerprint users, those of single terminals, and six settings.
void p1_25_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("UsuariosBio")
            .col(
                "Codigo", "COUNTER NOT NULL", "[int] IDENTITY (1, 1) NOT FOR REPLICATION  NOT NULL")
            .col("Cartao", "DOUBLE NOT NULL", "[float] NOT NULL")
            .col("Senha", "TEXT(16) NULL", "[nvarchar] (16) COLLATE Latin1_General_CI_AS NULL")
            .col("Master", "TEXT(1) NULL", "[nvarchar] (1) COLLATE Latin1_General_CI_AS NULL")
            .col("Template1", "LONGBINARY NOT NULL", "VARBINARY(404) NOT NULL")
            .col("Template2", "LONGBINARY NULL", "VARBINARY(404) NULL")
            .col("DataHoraCadastro", "TEXT(8) NULL",
                "[nvarchar] (8) COLLATE Latin1_General_CI_AS NULL")
            .pk("PrimaryKey", "PK_UsuariosBio", "Codigo")
            .ix("IX_UsuariosBio_Cartao", "Cartao");
    });
    x.chaveEstrangeira(
        "UsuariosBio", "FK_UsuariosBio_Cartoes", "Cartao", "Cartoes", "CodigoDeBarras", CE);
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("UsuariosEspecificosBio")
            .col("CodigoUsuario", "LONG NOT NULL", "[int] NOT NULL")
            .col("NumeroZarvo", "BYTE NOT NULL", "[tinyint] NOT NULL")
            .ix("IX_UsuariosEspecificosBio_CodigoUsuario", "CodigoUsuario")
            .ix("IX_UsuariosEspecificosBio_NumeroZarvo", "NumeroZarvo");
    });
    x.chaveEstrangeira("UsuariosEspecificosBio", "FK_UsuariosEspecificosBio_Zarvos", "NumeroZarvo",
         "Zarvos", "Numero", CE)
        .chaveEstrangeira("UsuariosEspecificosBio", "FK_UsuariosEspecificosBio_UsuariosBio",
            "CodigoUsuario", "UsuariosBio", "Codigo", CC);
    adicionarObrigatorias(x, "Configuracoes",
        { { "HabilitarRelogioSegundos", "YESNO", "[bit] DEFAULT (0) NOT NULL", adBoolean, false },
            { "HabilitarCadastroDigitaisBio", "YESNO", "[bit] DEFAULT (0) NOT NULL", adBoolean,
                false },
            { "SobrescreverDigitaisBio", "YESNO", "[bit] DEFAULT (1) NOT NULL", adBoolean, true },
            { "IntervaloBuscaTemplate", "BYTE", "[tinyint] DEFAULT (10) NOT NULL", adTinyInt, 10 },
            { "TempoEsperaAutorizacao", "BYTE", "[tinyint] DEFAULT (15) NOT NULL", adTinyInt, 15 },
            { "IntervaloDarBaixaTemplates", "BYTE", "[tinyint] DEFAULT (60) NOT NULL", adTinyInt,
                60 } });
}

// 1.26.0: what each function key does.
void p1_26_0(ExecutorPasso &x)
{
    QList<ColunaObrigatoria> colunas;
    for (const char *nome : { "PermitirVisitantes", "AcionaPorta1", "AcionaPorta2", "ConsultaZona",
             "ConsultaAntipassback", "ConsultaRota", "ConsultaNumeroEntradas" })
        colunas.append({ nome, "YESNO", "[bit] DEFAULT (0) NOT NULL", adBoolean, false });
    colunas.append({ "LiberaCatraca", "BYTE", "[tinyint] DEFAULT (0) NOT NULL", adTinyInt, 0 });
    colunas.append(
        { "FazVerificacaoBiometrica", "YESNO", "[bit] DEFAULT (0) NOT NULL", adBoolean, false });
    adicionarObrigatorias(x, "Funcoes", colunas);
}

// 1.27.0: named parameters.
void p1_27_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("Parametros")
            .col("Nome", "TEXT (20) NOT NULL", "[Varchar] (20) NOT NULL")
            .col("Valor", "TEXT (50) NULL", "[Varchar] (50) NULL")
            .pk("PK_NOME", "PK_PARAMETROS", "Nome");
    });
}

// 1.28.0: the verification message on the second reader.
void p1_28_0(ExecutorPasso &x)
{
    adicionarObrigatorias(x, "Zarvos",
        { { "HabMsgVerLeitor2", "YESNO", "[bit] DEFAULT (0) NOT NULL", adBoolean, false } });
}

// 1.29.0: biometric tuning of the terminals, empty for those already there.
void p1_29_0(ExecutorPasso &x)
{
    x.adicionarColunas("Zarvos",
        "GanhoBio, BrilhoBio, ContrasteBio, SegurancaIdentBio, SegurancaVerifBio, "
        "QualidadeRegistroBio, "
        "QualidadeVerifBio, FiltroBio, CapturaBio, NumCapturasBio, TempoCaptura",
        "Byte NULL", "[TinyInt] DEFAULT (0) NULL");
}

// 1.30.0: cards without fingerprints.
void p1_30_0(ExecutorPasso &x)
{
    x.adicionarColunas(
        "Cartoes", "SemDigital, EnviadoListaSemDigital", "Byte NULL", "[TinyInt] DEFAULT (0) NULL");
}

// 1.31.0: the bar code becomes text; automatic exports; exported records;
// export ids as text.
void p1_31_0(ExecutorPasso &x)
{
    const QString conversao = x.sqlite() ? NumeroComoTextoSQLite : NumeroComoTextoPostgreSQL;
    x.removerRestricao(QStringLiteral("UsuariosBio"), QStringLiteral("FK_UsuariosBio_Cartoes"));
    if (x.postgres()) {
        // The server's unique constraint and index on the bar codes go and
        // come back around the change.
        x.removerIndice(QStringLiteral("UsuariosBio"), QStringLiteral("IX_UsuariosBio_Cartao"))
            .removerIndice(QStringLiteral("Cartoes"), QStringLiteral("IX_Cartoes"));
    }
    x.alterarColuna("Cartoes", "CodigoDeBarras", "TEXT(20) NOT NULL",
         "varchar(20) NOT NULL DEFAULT ('0')", conversao.arg(QStringLiteral("CodigoDeBarras")),
         conversao.arg(QStringLiteral("CodigoDeBarras")))
        .alterarColuna("UsuariosBio", "Cartao", "TEXT(20) NOT NULL", "varchar(20) NOT NULL",
            conversao.arg(QStringLiteral("Cartao")), conversao.arg(QStringLiteral("Cartao")))
        .adicionarColuna("Arquivos", "Automatico", "BYTE NULL", "[TinyInt] DEFAULT (0) NULL")
        .adicionarColuna("Bilhetes", "Exportado", "BYTE NULL", "[TinyInt] DEFAULT (0) NULL");
    if (x.postgres()) {
        x.criarIndice("UsuariosBio", "IX_UsuariosBio_Cartao", "Cartao")
            .criarIndiceUnico("Cartoes", "IX_Cartoes", "CodigoDeBarras");
    }
    x.chaveEstrangeira(
        "UsuariosBio", "FK_UsuariosBio_Cartoes", "Cartao", "Cartoes", "CodigoDeBarras", CE);
    for (const char *tabela : { "Funcionarios", "Visitantes" }) {
        x.alterarColuna(tabela, "IDExportacao", "TEXT(20) NULL", "NVARCHAR(20) NULL",
            QStringLiteral("CAST(IDExportacao AS TEXT)"), QStringLiteral("IDExportacao::text"));
    }
}

// 1.32.0: renumbering a terminal carries into its fingerprint users.
void p1_32_0(ExecutorPasso &x)
{
    x.removerRestricao(QStringLiteral("UsuariosEspecificosBio"),
         QStringLiteral("FK_UsuariosEspecificosBio_Zarvos"))
        .chaveEstrangeira("UsuariosEspecificosBio", "FK_UsuariosEspecificosBio_Zarvos",
            "NumeroZarvo", "Zarvos", "Numero", CC);
}

// 1.34.0: export file, company name and cipher of the settings (read by the
// version detection when present).
void p1_34_0(ExecutorPasso &x)
{
    x.adicionarColuna("Configuracoes", "LocalArquivo", "TEXT(100) NULL", "[nvarchar] (100) NULL")
        .adicionarColuna("Configuracoes", "NomeEmpresa", "TEXT(100) NULL", "[nvarchar] (100) NULL")
        .adicionarColuna("Configuracoes", "TipoCriptografia", "BYTE NULL", "[tinyint] NULL");
}

// 1.35.0: verification follows the biometric flag.
void p1_35_0(ExecutorPasso &x)
{
    x.adicionarColuna("Zarvos", "HabilitaVerificacao", "YESNO NULL", "[bit] NULL")
        .sql(QStringLiteral("UPDATE Zarvos SET HabilitaVerificacao = UsaBiometria"));
}

// 1.36.0: the card collector urn.
void p1_36_0(ExecutorPasso &x)
{
    x.adicionarColuna("Zarvos", "ColetorUrna", "YESNO NULL", "[bit] NULL")
        .sql(QStringLiteral("UPDATE Zarvos SET ColetorUrna = ?"), { false })
        .adicionarColuna("Zarvos", "TempoAcionamentoColetorUrna", "Byte NULL", "[TinyInt] NULL")
        .sql(QStringLiteral("UPDATE Zarvos SET TempoAcionamentoColetorUrna = 0"));
}

// 1.37.0: the terminal model flag; records whose card the database lacks.
void p1_37_0(ExecutorPasso &x)
{
    x.adicionarColuna("Zarvos", "Zarvo2", "YESNO NULL", "[bit] NULL")
        .sql(QStringLiteral("UPDATE Zarvos SET Zarvo2 = ?"), { false });
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("BilhetesInvalidos")
            .col("ID", "COUNTER", "[bigint] IDENTITY(1,1) NOT NULL")
            .cols("NumZarvo, Tipo", "INTEGER NULL", "[tinyint] NULL")
            .col("DataHora", "DATETIME NULL", "[datetime] NULL")
            .col("Cod_barras", "VARCHAR(50) NULL",
                "[varchar](50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL");
    });
}

void tabelasDeSeguranca(ConstrutorEsquema &e)
{
    e.tabela("Auditoria")
        .cols("Login, Logoff, AltPerfil, AltZonaTempo, AltLocaisAcesso, AltCadZarvos, AltCadFunc, "
              "AltCadVisit, "
              "LibAcessoMon, BloqLogin, Marcacoes, UsuarioBIO, AltCartoes, AltFeriados",
            "YESNO NULL", "[bit] NULL");
    e.tabela("TrilhaAuditoria")
        .col("IDAUDITORIA", "COUNTER", "[bigint] IDENTITY(1,1)")
        .cols("TPEVENTO, COD_PESSOA, NOME, LOGIN, IPESTACAO", "VARCHAR(50) NULL",
            "[varchar](50) NULL")
        .col("DESCALT", "VARCHAR(255) NULL", "[varchar](255) NULL")
        .col("DATAHORA", "VARCHAR(50) NULL", "[varchar](50) NULL");
    e.tabela("HistoricoSenhas")
        .col("IDSenha", "COUNTER", "[bigint] IDENTITY(1,1)")
        .cols("COD_PESSOA, Senha", "VARCHAR(50) NULL", "[varchar](50) NULL")
        .col("Cripted", "YESNO NULL", "[bit] NULL");
    e.tabela("PoliticaSeguranca")
        .col("CompMinDigitSenha", "LONG NULL", "[bigint] NULL")
        .col("HabComplexidadeSenha", "YESNO NULL", "[varchar](50) NULL")
        .cols("PeriodoTrocaSenha, NaoPermitirNSenhas, BloqueioAposNMalSucedidas", "LONG NULL",
            "[bigint] NULL")
        .cols("HabilitarCriptoSenhaLogin, PedirSenhaLoginMon", "YESNO NULL", "[bit] NULL");
}

// 1.38.0: security policy, audit trail and password history.
void p1_38_0(ExecutorPasso &x)
{
    x.criarTabela(tabelasDeSeguranca);
    x.alterarColuna("Funcionarios", "Login", "TEXT(60) NULL", "[varchar](60) NULL")
        .alterarColuna("Funcionarios", "Senha", "TEXT(60) NULL", "[varchar](60) NULL")
        .adicionarColuna(
            "Funcionarios", "DtUltimaAlteracaoSenha", "DATETIME NULL", "[datetime] NULL");
    // Every person starts with these values. On SQLite the changes above
    // rebuild the people's table, which takes them as it copies the rows; the
    // server keeps them aside without writing the rows. Either way no pass
    // over the people after it.
    x.adicionarColunaComValor(
         "Funcionarios", "CriptedData", "YESNO NULL", "[bit] NULL", x.simNao(false))
        .adicionarColunaComValor(
            "Funcionarios", "PrecisaAlterarSenha", "YESNO NULL", "[bit] NULL", x.simNao(false))
        .adicionarColunaComValor("Funcionarios", "CountSenhaInvalida", "LONG NULL", "[bigint] NULL",
            QStringLiteral("0"));
    // The server kept the password complexity switch as the text "0".
    const QVariant complexidade = x.sqlite() ? QVariant(false) : QVariant(QStringLiteral("0"));
    x.sql(QStringLiteral("INSERT INTO PoliticaSeguranca (CompMinDigitSenha, HabComplexidadeSenha, "
                         "PeriodoTrocaSenha, "
                         "NaoPermitirNSenhas, BloqueioAposNMalSucedidas, "
                         "HabilitarCriptoSenhaLogin, PedirSenhaLoginMon) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { 1, complexidade, 0, 0, 0, false, true });
    x.sql(QStringLiteral("INSERT INTO Auditoria (Login, Logoff, AltPerfil, AltZonaTempo, "
                         "AltLocaisAcesso, AltCadZarvos, "
                         "AltCadFunc, AltCadVisit, LibAcessoMon, BloqLogin, Marcacoes, UsuarioBIO, "
                         "AltCartoes, AltFeriados) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QVariantList(14, false));
    if (x.postgres()) {
        // The file database gets these with 1.39.0.
        x.sql(QStringLiteral("UPDATE Zarvos SET SegurancaVerifBio = 5 WHERE SegurancaVerifBio IS "
                             "NULL AND UsaBiometria = ?"),
             { true })
            .sql(QStringLiteral("UPDATE Zarvos SET QualidadeRegistroBio = 40 WHERE "
                                "QualidadeRegistroBio IS NULL "
                                "AND UsaBiometria = ?"),
                { true });
    }
}

} // namespace

void passos1_23a1_38(QList<Passo> &l)
{
    l << Passo { "1.23.0", Guarda::AteIndice, 12, p1_23_0 }
      << Passo { "1.25.0", Guarda::AteIndice, 14, p1_25_0 }
      << Passo { "1.26.0", Guarda::AteIndice, 15, p1_26_0 }
      << Passo { "1.27.0", Guarda::AteIndice, 16, p1_27_0 }
      << Passo { "1.28.0", Guarda::AteIndice, 17, p1_28_0 }
      << Passo { "1.29.0", Guarda::AteIndice, 18, p1_29_0 }
      << Passo { "1.30.0", Guarda::AteIndice, 19, p1_30_0 }
      << Passo { "1.31.0", Guarda::AteIndice, 20, p1_31_0 }
      << Passo { "1.32.0", Guarda::AteIndice, 21, p1_32_0 }
      << Passo { "1.34.0", Guarda::AteIndice, 23, p1_34_0 }
      << Passo { "1.35.0", Guarda::AteIndice, 24, p1_35_0 }
      << Passo { "1.36.0", Guarda::AteIndice, 25, p1_36_0 }
      << Passo { "1.37.0", Guarda::AteIndice, 26, p1_37_0 }
      << Passo { "1.38.0", Guarda::AteIndice, 27, p1_38_0 };
}

} // namespace AtualizacaoBD
