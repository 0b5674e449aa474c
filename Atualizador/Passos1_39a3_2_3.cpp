// Upgrade steps of the databases at 3.2.3 or older: fingerprint settings of
// the terminals, operator and audit switches, card numbers as text, visitor
// defaults, connected workstations, the denied-access audit trail, template
// queue actions, card-reading settings, the key of visits, meals, and the
// reader settings that move from the settings row into every terminal.

#include "PassoAtualizacao.h"
#include "PassosAuxiliares.h"
#include "modAtualizaBD.h"

#include <algorithm>

namespace AtualizacaoBD {

namespace {

using platform::database::Registros;

// 1.39.0: security level and identification mode of the terminals.
void p1_39_0(ExecutorPasso &x)
{
    x.adicionarColuna("Zarvos", "NivelSegBio", "Long NULL", "[TinyInt] NULL")
        .adicionarColuna("Zarvos", "HabilitaIdentificacao", "YESNO NULL", "[bit] NULL")
        .sql(QStringLiteral("UPDATE Zarvos SET NivelSegBio = 2"))
        .sql(QStringLiteral("UPDATE Zarvos SET HabilitaIdentificacao = ?"), { false })
        .sql(QStringLiteral("UPDATE Zarvos SET HabilitaIdentificacao = ? WHERE UsaBiometria = ?"),
            { true, true });
    // The server engine's upgrader filled these one step earlier.
    if (x.sqlite()) {
        x.sql(QStringLiteral("UPDATE Zarvos SET SegurancaVerifBio = 5 WHERE SegurancaVerifBio IS "
                             "NULL AND UsaBiometria = ?"),
             { true })
            .sql(QStringLiteral("UPDATE Zarvos SET QualidadeRegistroBio = 40 "
                                "WHERE QualidadeRegistroBio IS NULL AND UsaBiometria = ?"),
                { true });
    }
}

// 1.40.0: operators may release doors.
void p1_40_0(ExecutorPasso &x)
{
    x.adicionarColuna("PoliticaSeguranca", "OperadorLiberaPorta", "YESNO NULL", "[bit] NULL")
        .sql(QStringLiteral("UPDATE PoliticaSeguranca SET OperadorLiberaPorta = ?"), { true });
}

// 1.41.0: manual markings switch.
void p1_41_0(ExecutorPasso &x)
{
    x.adicionarColuna("PoliticaSeguranca", "GerarMarcacao", "YESNO NULL", "[bit] NULL")
        .sql(QStringLiteral("UPDATE PoliticaSeguranca SET GerarMarcacao = ?"), { false });
}

// 1.42.3: one marking per minute. The server engine first brought the audit
// trail's date back to the text type it was created with.
void p1_42_3(ExecutorPasso &x)
{
    if (x.postgres())
        x.alterarColuna("TrilhaAuditoria", "DATAHORA", "-", "[varchar](50) NULL");
    x.adicionarColuna("Configuracoes", "ControlarMarcacaoPorMinuto", "YESNO NULL", "[bit] NULL")
        .sql(QStringLiteral("UPDATE Configuracoes SET ControlarMarcacaoPorMinuto = ?"), { false });
}

// A whole number stored as a number becomes the text of its digits: no
// decimal point, no exponent.
QString numeroComoTextoSQLite(const char *coluna)
{
    const QString c = QLatin1String(coluna);
    return QStringLiteral("CASE WHEN typeof(") + c + QStringLiteral(") IN ('integer', 'real') AND ")
        + c + QStringLiteral(" = CAST(") + c + QStringLiteral(" AS INTEGER) THEN CAST(CAST(") + c
        + QStringLiteral(" AS INTEGER) AS TEXT) ELSE CAST(") + c + QStringLiteral(" AS TEXT) END");
}

// A card number becomes the text of its whole digits: a fraction is cut off,
// as the older server engine's conversion through its whole type did, and
// the same on both engines (the server's side is trunc()).
QString numeroDeCartaoSQLite(const char *coluna)
{
    const QString c = QLatin1String(coluna);
    return QStringLiteral("CASE WHEN typeof(") + c + QStringLiteral(") IN ('integer', 'real') ")
        + QStringLiteral("THEN CAST(CAST(") + c + QStringLiteral(" AS INTEGER) AS TEXT) ELSE CAST(")
        + c + QStringLiteral(" AS TEXT) END");
}

// Two cards whose numbers differ only in a fraction would become one number:
// the upgrade refuses, and names them, rather than merge or drop a card.
void recusarCartoesQueColidem(ExecutorPasso &x)
{
    if (!x.ativo())
        return;
    const QString sql = QStringLiteral("SELECT MIN(NUM_CARTAO), MAX(NUM_CARTAO), %1 FROM Cartoes "
                                       "GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY 3")
                            .arg(x.sqlite() ? QLatin1String("CAST(NUM_CARTAO AS INTEGER)")
                                            : QLatin1String("trunc(NUM_CARTAO)"));
    // Only the numbers are read: the cards' other waiting changes need not
    // be made for it, and can join the change of the numbers below.
    Registros r
        = x.consultarColunas(QStringLiteral("Cartoes"), { QStringLiteral("NUM_CARTAO") }, sql);
    if (!r.ok() || r.vazio())
        return;
    const auto numero = [](const QVariant &v) {
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    };
    x.checar(false,
        QStringLiteral("cards %1 and %2 would both become card %3: the number of a card is the "
                       "text of its whole digits; give one of them another number first")
            .arg(numero(r.valor(0)), numero(r.valor(1)),
                QString::number(r.valor(2).toDouble(), 'f', 0)));
}

void cartoesComoTextoSQLite(ExecutorPasso &x)
{
    recusarCartoesQueColidem(x);
    x.removerRestricao(
         QStringLiteral("BilhetesOffline"), QStringLiteral("FK_BilhetesOffline_Cartoes"))
        .alterarColuna("Cartoes", "NUM_CARTAO", "VARCHAR(16) NOT NULL", nullptr,
            numeroDeCartaoSQLite("NUM_CARTAO"))
        .alterarColuna("BilhetesOffline", "NumeroCartao", "VARCHAR(16) NOT NULL", nullptr,
            numeroDeCartaoSQLite("NumeroCartao"))
        .alterarColuna("CartoesProvisorios", "NumeroCartao", "VARCHAR(16) NOT NULL", nullptr,
            numeroDeCartaoSQLite("NumeroCartao"))
        .chaveEstrangeira("BilhetesOffline", "FK_BilhetesOffline_Cartoes", "NumeroCartao",
            "Cartoes", "NUM_CARTAO", CC);
}

// The server engine drops every key and index on the three columns, passes
// the numbers through a whole type and makes them text. The key and index of
// the provisional cards come back under the names this step gives them,
// whichever names the table had (the step that created it used others).
void cartoesComoTextoPostgreSQL(ExecutorPasso &x)
{
    recusarCartoesQueColidem(x);
    removerIndiceSeExistir(x, "CartoesProvisorios", "IX_CartoesProvisorios");
    removerIndiceSeExistir(x, "CartoesProvisorios", "IX_NumeroCartao");
    removerRestricaoSeExistir(x, "CartoesProvisorios", "PK_COD_CARTAOPROVISORIO");
    removerRestricaoSeExistir(x, "CartoesProvisorios", "PK_CartoesProvisorios");
    x.removerIndice(QStringLiteral("BilhetesOffline"), QStringLiteral("IX_NumeroCartao"))
        .removerRestricao(QStringLiteral("UsuariosBio"), QStringLiteral("FK_UsuariosBio_Cartoes"))
        .removerIndice(QStringLiteral("Cartoes"), QStringLiteral("IX_Cartoes"))
        .removerRestricao(
            QStringLiteral("BilhetesOffline"), QStringLiteral("FK_BilhetesOffline_Cartoes"))
        .removerRestricao(QStringLiteral("Cartoes"), QStringLiteral("PK_Cartoes"))
        // The default of the card number goes with its old type.
        .sql(QStringLiteral("ALTER TABLE Cartoes ALTER COLUMN NUM_CARTAO DROP DEFAULT"));
    for (const auto &[tabela, coluna] : { std::pair { "CartoesProvisorios", "NumeroCartao" },
             std::pair { "BilhetesOffline", "NumeroCartao" },
             std::pair { "Cartoes", "NUM_CARTAO" } }) {
        x.alterarColuna(tabela, coluna, "-", "[bigint] NOT NULL", {},
            QStringLiteral("trunc(") + QLatin1String(coluna) + QStringLiteral(")::bigint"));
    }
    for (const auto &[tabela, coluna] : { std::pair { "CartoesProvisorios", "NumeroCartao" },
             std::pair { "BilhetesOffline", "NumeroCartao" },
             std::pair { "Cartoes", "NUM_CARTAO" } }) {
        x.alterarColuna(tabela, coluna, "-", "[nvarchar] (16) NOT NULL", {},
            QLatin1String(coluna) + QStringLiteral("::text"));
    }
    x.criarIndice("CartoesProvisorios", "IX_CartoesProvisorios", "NumeroCartao")
        .chavePrimaria("CartoesProvisorios", "PK_COD_CARTAOPROVISORIO", "COD_CARTAOPROVISORIO")
        .criarIndice("BilhetesOffline", "IX_NumeroCartao", "NumeroCartao")
        .criarIndiceUnico("Cartoes", "IX_Cartoes", "CodigoDeBarras")
        .chaveEstrangeira(
            "UsuariosBio", "FK_UsuariosBio_Cartoes", "Cartao", "Cartoes", "CodigoDeBarras", CE)
        .chavePrimaria("Cartoes", "PK_Cartoes", "NUM_CARTAO")
        .chaveEstrangeira("BilhetesOffline", "FK_BilhetesOffline_Cartoes", "NumeroCartao",
            "Cartoes", "NUM_CARTAO", CC)
        .sql(QStringLiteral("ALTER TABLE Cartoes ALTER COLUMN NUM_CARTAO SET DEFAULT '0'"));
}

// 1.44.1: card numbers become text of up to 16 characters; pending passages.
void p1_44_1(ExecutorPasso &x)
{
    if (x.sqlite())
        cartoesComoTextoSQLite(x);
    else
        cartoesComoTextoPostgreSQL(x);
    // The index on the person serves the monitor's look-up of a person's
    // latest passage.
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("BilhetesTemp")
            .col("COD_PESSOA", "LONG NOT NULL", "[bigint] NOT NULL")
            .col("COD_LOCAL", "LONG NULL", "[bigint] NULL")
            .col("NumZarvo", "BYTE NULL", "[tinyint] NULL")
            .col("DataHora", "DATETIME NOT NULL", "[datetime] NOT NULL")
            .ix("IX_BilhetesTemp", "COD_PESSOA");
    });
}

// 1.45.1: visitor defaults; inactive terminals; turnstile-turn monitoring.
void p1_45_1(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("ConfiguracoesVisitantes")
            .col("ConfiguraVisitantes", "YESNO NULL", "[bit] NULL")
            .cols("COD_ZT, COD_PERFIL, COD_VISITADO", "LONG NULL", "[int] NULL")
            .cols("IgnorarRota, IgnorarAntiPassback, IgnorarEntradas", "YESNO NULL", "[bit] NULL")
            .col("TempoVisita", "DATETIME NULL", "[datetime] NULL")
            .col("SenhaAcesso", "VARCHAR(10) NULL",
                "[nvarchar] (10) COLLATE Latin1_General_CI_AS NULL");
    });
    x.sql(QStringLiteral(
              "INSERT INTO ConfiguracoesVisitantes(ConfiguraVisitantes, COD_ZT, COD_PERFIL, "
              "COD_VISITADO, "
              "IgnorarRota, IgnorarAntiPassback, IgnorarEntradas, TempoVisita, SenhaAcesso) "
              "VALUES(?, 0, 0, 0, ?, ?, ?, NULL, NULL)"),
         { false, true, true, true })
        .adicionarColuna("Zarvos", "ZarvoInativo", "YESNO NULL", "[bit] NULL")
        .sql(QStringLiteral("UPDATE Zarvos SET ZarvoInativo = ?"), { false })
        .adicionarColuna("Configuracoes", "MonitorarGiroCatraca", "YESNO NULL", "[bit] NULL")
        .sql(QStringLiteral("UPDATE Configuracoes SET MonitorarGiroCatraca = ?"), { true });
}

// 1.46.0: the fingerprint settings of security level 3 become those of level 2.
void p1_46_0(ExecutorPasso &x)
{
    x.sql(QStringLiteral(
        "UPDATE Zarvos SET NivelSegBio = 2, FiltroBio = 0, SegurancaIdentBio = 7, CapturaBio = 0, "
        "SegurancaVerifBio = 4 WHERE NivelSegBio = 3"));
}

// 1.47.1: connected workstations and the denied-access audit trail, whose
// date is text until the next step.
void p1_47_1(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("MaquinasConectadas")
            .col("Maquina", "VARCHAR(100) NULL", "nchar(100) NULL")
            .col("Usuario", "VARCHAR(50) NULL", "nchar(50) NULL")
            .col("UltimoLogin", "DATETIME NULL", "datetime NULL")
            .col("IPEstacao", "VARCHAR(20) NULL", "nchar(20) NULL");
    });
    x.adicionarColuna("Configuracoes", "IDExportacaoVazio", "YESNO NOT NULL DEFAULT 0",
        "[bit] NOT NULL default 0");
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("TrilhaAuditoriaAcessosNegados")
            .col("IDAUDITORIA", "COUNTER", "[bigint] IDENTITY(1,1) NOT NULL")
            .cols("TPEVENTO, COD_PESSOA, NOME, LOGIN, IPESTACAO", "varchar(50) NULL",
                "[varchar](50) NULL")
            .col("DESCALT", "varchar(255) NULL", "[varchar](255) NULL")
            .col("DATAHORA", "varchar(50) NULL", "[varchar](50) NULL");
    });
    x.adicionarColuna(
         "Auditoria", "AcessoNegado", "YESNO NOT NULL DEFAULT 0", "[BIT] NOT NULL DEFAULT 0")
        .adicionarColuna("Configuracoes", "ExibeRelTrilhaAuditoria", "YESNO NOT NULL DEFAULT 0",
            "[BIT] NOT NULL DEFAULT 0");
}

// 1.48.0: the audit trails' dates become dates. The texts are read by one
// parser on both engines, day first as the older server engine was told to
// read them, or in the ISO form the monitor writes; the column then takes
// them in the stored form.
void p1_48_0(ExecutorPasso &x)
{
    for (const char *tabela : { "TrilhaAuditoria", "TrilhaAuditoriaAcessosNegados" }) {
        normalizarDatasDeTexto(x, tabela, "DATAHORA", "IDAUDITORIA");
        x.alterarColuna(tabela, "DATAHORA", "DATETIME NULL", "[datetime] NULL", {},
            QStringLiteral("CAST(DATAHORA AS timestamp)"));
    }
    x.adicionarColuna("TrilhaAuditoriaAcessosNegados", "NumZarvo", "INT NOT NULL DEFAULT 0");
}

// 1.49.4: template queue actions; the queued user becomes the card's code as
// text; the template write-off interval goes.
void p1_49_4(ExecutorPasso &x)
{
    x.adicionarColuna("TemplatesHamster", "Acao", "LONG NULL", "[INT] NULL")
        .alterarColuna("TemplatesHamster", "Usuario", "VARCHAR(16) NOT NULL",
            "[nvarchar] (16) NOT NULL", numeroComoTextoSQLite("Usuario"),
            QStringLiteral("Usuario::text"));
    // The server engine named the default and dropped it before the column.
    if (x.postgres())
        x.sql(QStringLiteral(
            "ALTER TABLE Configuracoes ALTER COLUMN IntervaloDarBaixaTemplates DROP DEFAULT"));
    x.removerColuna(QStringLiteral("Configuracoes"), QStringLiteral("IntervaloDarBaixaTemplates"));
}

// 1.50.3, 1.51.1, 1.55.0: three settings switches, off.
void p1_50_3(ExecutorPasso &x)
{
    x.adicionarColuna(
        "Configuracoes", "Variacao11", "YESNO NOT NULL DEFAULT 0", "[bit] NOT NULL DEFAULT 0");
}

void p1_51_1(ExecutorPasso &x)
{
    x.adicionarColuna("Configuracoes", "NaoValidaSentidoCartao", "YESNO NOT NULL DEFAULT 0",
        "[bit] NOT NULL DEFAULT 0");
}

void p1_55_0(ExecutorPasso &x)
{
    x.adicionarColuna("Configuracoes", "LiberaSaidaVisita", "YESNO NOT NULL DEFAULT 0",
        "[bit] NOT NULL DEFAULT 0");
}

// 1.56.1: allowed card lengths.
void p1_56_1(ExecutorPasso &x)
{
    x.adicionarColuna("Configuracoes", "DigitosVariaveis", "TEXT(8) NOT NULL DEFAULT '0'",
        "nvarchar(8) NOT NULL DEFAULT '0'");
}

// 1.57.1: an empty variable-digits setting becomes "0". The settings row must
// be there.
void p1_57_1(ExecutorPasso &x)
{
    if (!x.ativo())
        return;
    platform::database::Registros r
        = x.conexao().consultar(QStringLiteral("SELECT DigitosVariaveis FROM Configuracoes"));
    if (!r.ok()) {
        x.registrar(r.erro(), QStringLiteral("SELECT DigitosVariaveis FROM Configuracoes"));
        return;
    }
    x.checar(!r.vazio(), QStringLiteral("Configuracoes has no settings row"));
    if (x.ativo() && r.texto(QStringLiteral("DigitosVariaveis")).isEmpty())
        x.sql(QStringLiteral("UPDATE Configuracoes SET DigitosVariaveis = '0'"));
}

// 1.58.5: templates per user. The file engine added the required column
// empty and filled it; SQLite needs it filled before it is required.
void p1_58_5(ExecutorPasso &x)
{
    if (x.sqlite()) {
        x.adicionarColuna("Configuracoes", "QtdeTemplatesBio", "TEXT(1) NULL")
            .sql(QStringLiteral("UPDATE Configuracoes SET QtdeTemplatesBio = '2'"))
            .alterarColuna("Configuracoes", "QtdeTemplatesBio", "TEXT(1) NOT NULL");
    } else {
        x.adicionarColuna(
            "Configuracoes", "QtdeTemplatesBio", "-", "nvarchar(1) NOT NULL DEFAULT '2'");
    }
}

// 2.0.4: identification time-out and fake-finger level; existing terminals
// keep Null, as on both older engines.
void p2_0_4(ExecutorPasso &x)
{
    adicionarComPadraoSemPreencher(
        x, "Zarvos", "TimeoutIdentificacao", "Byte NULL", "[TinyInt] NULL", "70");
    adicionarComPadraoSemPreencher(x, "Zarvos", "NivelLFD", "Byte NULL", "[TinyInt] NULL", "0");
}

// 3.0.0: a longer export folder.
void p3_0_0(ExecutorPasso &x)
{
    x.alterarColuna("Configuracoes", "LocalArquivo", "TEXT(200) NULL", "nvarchar(200) NULL");
}

// 3.0.3: visits get a key, numbered in the order the rows are stored.
void p3_0_3(ExecutorPasso &x)
{
    if (x.sqlite()) {
        const auto chave = x.coluna("COD_VISITA", "COUNTER NOT NULL", nullptr);
        if (!chave)
            return;
        x.reconstruirTabela(
            QStringLiteral("Visitas"), [chave](platform::database::Tabela &t, QString *) {
                t.colunas.append(*chave);
                t.chavePrimaria = platform::database::Indice { QStringLiteral("PK_COD_VISITA"),
                    { { chave->nome, false } }, true };
                return true;
            });
    } else {
        x.adicionarColuna("Visitas", "COD_VISITA", "-", "[Int] IDENTITY(1,1) NOT NULL")
            .chavePrimaria("Visitas", "PK_Visitas", "COD_VISITA");
    }
}

// 3.1.1: meals and where they are served; entry permission switch.
void p3_1_1(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("Refeicoes")
            .col("Codigo", "COUNTER", "[int] IDENTITY (1, 1) NOT NULL")
            .col("Descricao", "Varchar(50) NOT NULL",
                "[nvarchar](50) COLLATE Latin1_General_CI_AS NOT NULL")
            .col("HoraInicio", "Varchar(10) NOT NULL",
                "[nvarchar](10) COLLATE Latin1_General_CI_AS NOT NULL")
            .col("HoraFim", "Varchar(10) NOT NULL", "[nvarchar](10) NOT NULL")
            .pk("PK_Refeicoes", "Codigo");
        e.tabela("LocaisRefeicao")
            .cols("CodLocal, CodRefeicao", "int NOT NULL", "INT NOT NULL")
            .pk("PK_LocaisRefeicao", "CodLocal, CodRefeicao");
    });
    x.chaveEstrangeira(
         "LocaisRefeicao", "FK_Refeicoes_LocaisRefeicao", "CodRefeicao", "Refeicoes", "Codigo", CC)
        .chaveEstrangeira("LocaisRefeicao", "FK_LocaisAcesso_LocaisRefeicao", "CodLocal",
            "LocaisDeAcesso", "COD_LOCAL", CC)
        .adicionarColuna("Configuracoes", "PermissaoEntrada", "YESNO NOT NULL DEFAULT 0",
            "[BIT] DEFAULT (0) NOT NULL");
}

// A text setting the settings row did not have, or had Null, is empty.
QString texto(const QString &valor)
{
    return valor.isNull() ? QStringLiteral("") : valor;
}

// The reader settings the detection kept from the settings row, as every
// terminal gets them. Two of them would not be valid codes as they are
// kept: the reader type is the stored one minus 1, so a stored 0 (or none)
// would give -1, and the nearest reader type is 0, the bar code; the allowed
// card lengths of a settings row that had none would be empty, and the code
// that means the same ("only the digit count") is "0".
QVariantList leitoresDoLegado(bool sqlite)
{
    const auto &l = modAtualizaBD::Legado();
    const int tipoLeitor = std::clamp<int>(l.TipoLeitor, TipoLeitorMinimo, TipoLeitorMaximo);
    const QString digitos
        = l.DigitosVariaveis.trimmed().isEmpty() ? QStringLiteral("0") : l.DigitosVariaveis;
    const QVariant sentido = sqlite ? QVariant(int(l.NaoValidaSentidoCartao != 0))
                                    : QVariant(l.NaoValidaSentidoCartao != 0);
    return { int(l.NumDigitos), tipoLeitor, digitos, texto(l.NomeEmpresa), texto(l.LocalArquivo),
        int(l.TipoCriptografia), sentido };
}

// 3.2.3: the reader settings move from the settings row into every terminal.
void p3_2_3(ExecutorPasso &x)
{
    if (x.sqlite()) {
        x.adicionarColunas("Zarvos", "NumDigitos, TipoLeitor", "INT NULL")
            .adicionarColuna("Zarvos", "DigitosVariaveis", "VARCHAR(8) NOT NULL DEFAULT '0'")
            .adicionarColuna("Zarvos", "TipoCriptografia", "INT NULL")
            .adicionarColuna("Zarvos", "NomeEmpresa", "VARCHAR(100) NULL")
            .adicionarColuna("Zarvos", "LocalArquivo", "VARCHAR(200) NULL")
            .adicionarColuna("Zarvos", "NaoValidaSentidoCartao", "BYTE NOT NULL DEFAULT 0");
    } else {
        x.adicionarColunas("Zarvos", "NumDigitos, TipoLeitor", "-", "int NULL")
            .adicionarColuna("Zarvos", "DigitosVariaveis", "-", "[nvarchar](8) NULL DEFAULT ('0')")
            .adicionarColuna("Zarvos", "TipoCriptografia", "-", "[int] NULL")
            .adicionarColuna(
                "Zarvos", "NomeEmpresa", "-", "[nvarchar] (100) COLLATE Latin1_General_CI_AS NULL")
            .adicionarColuna(
                "Zarvos", "LocalArquivo", "-", "[nvarchar] (200) COLLATE Latin1_General_CI_AS NULL")
            .adicionarColuna("Zarvos", "NaoValidaSentidoCartao", "-", "[bit] NULL DEFAULT ((0))");
    }
    x.sql(QStringLiteral("UPDATE Zarvos SET NumDigitos = ?, TipoLeitor = ?, DigitosVariaveis = ?, "
                         "NomeEmpresa = ?, "
                         "LocalArquivo = ?, TipoCriptografia = ?, NaoValidaSentidoCartao = ? WHERE "
                         "Numero = Numero"),
        leitoresDoLegado(x.sqlite()));
    // The server engine kept the digit count in the settings row and dropped
    // the named defaults before their columns.
    QStringList sair { QStringLiteral("TipoLeitor"), QStringLiteral("DigitosVariaveis"),
        QStringLiteral("NomeEmpresa"), QStringLiteral("LocalArquivo"),
        QStringLiteral("TipoCriptografia"), QStringLiteral("NaoValidaSentidoCartao") };
    if (x.sqlite()) {
        sair.prepend(QStringLiteral("NumDigitos"));
    } else {
        x.sql(QStringLiteral(
                  "ALTER TABLE Configuracoes ALTER COLUMN NaoValidaSentidoCartao DROP DEFAULT"))
            .sql(QStringLiteral(
                "ALTER TABLE Configuracoes ALTER COLUMN DigitosVariaveis DROP DEFAULT"));
    }
    // A settings row that never had one of the older reader columns gave
    // every terminal 0 or an empty text; there is nothing of it to drop.
    for (const auto &coluna : sair) {
        if (colunaExiste(x, QStringLiteral("Configuracoes"), coluna))
            x.removerColuna(QStringLiteral("Configuracoes"), coluna);
    }
}

} // namespace

void passos1_39a3_2_3(QList<Passo> &l)
{
    l << Passo { "1.39.0", Guarda::AteIndice, 28, p1_39_0 }
      << Passo { "1.40.0", Guarda::AteIndice, 29, p1_40_0 }
      << Passo { "1.41.0", Guarda::AteIndice, 30, p1_41_0 }
      << Passo { "1.42.3", Guarda::AteIndice, 33, p1_42_3 }
      << Passo { "1.44.1", Guarda::AteIndice, 36, p1_44_1 }
      << Passo { "1.45.1", Guarda::AteIndice, 38, p1_45_1 }
      << Passo { "1.46.0", Guarda::AteIndice, 39, p1_46_0 }
      << Passo { "1.47.1", Guarda::AteIndice, 41, p1_47_1 }
      << Passo { "1.48.0", Guarda::AteIndice, 42, p1_48_0 }
      << Passo { "1.49.4", Guarda::AteIndice, 47, p1_49_4 }
      << Passo { "1.50.3", Guarda::AteIndice, 51, p1_50_3 }
      << Passo { "1.51.1", Guarda::AteIndice, 53, p1_51_1 }
      << Passo { "1.55.0", Guarda::AntesDe, 58, p1_55_0 }
      << Passo { "1.56.1", Guarda::AntesDe, 60, p1_56_1 }
      << Passo { "1.57.1", Guarda::AteIndice, 61, p1_57_1 }
      << Passo { "1.58.5", Guarda::AntesDe, 72, p1_58_5 }
      << Passo { "2.0.4", Guarda::AntesDe, 77, p2_0_4 }
      << Passo { "3.0.0", Guarda::AteIndice, 77, p3_0_0 }
      << Passo { "3.0.3", Guarda::AntesDe, 81, p3_0_3 }
      << Passo { "3.1.1", Guarda::AntesDe, 83, p3_1_1 }
      << Passo { "3.2.3", Guarda::AntesDe, 90, p3_2_3 };
}

} // namespace AtualizacaoBD
