// Upgrade steps of the databases at 6.3.6 or older, from 5.1.7 on: stored
// fingerprint users bound to persons, the terminals' reported information and
// product lines, turnstile and relay settings, the LM fingerprint family, the
// export layouts' locations, the terms of use, the terminals' addresses, and
// the final stamp.

#include "Esquema.h"
#include "EsquemaAtual.h"
#include "PassoAtualizacao.h"
#include "PassosAuxiliares.h"
#include "TabelasOriginais.h"
#include "modAtualizaBD.h"

#include <optional>

namespace AtualizacaoBD {

namespace {

constexpr auto SC = Cascata::Nenhuma;

// The stored users of the Nitgen and LC families get the person who holds
// their card; a user whose card is unknown, has no holder or names a person
// that does not exist is removed. Users per terminal of a removed Nitgen user
// go with it (the reference cascades on PostgreSQL; SQLite runs the upgrade
// with references off, so it is done here on both engines alike).
void usuariosBioComPessoa(ExecutorPasso &x)
{
    if (x.sqlite()) {
        x.adicionarColuna("UsuariosBio", "COD_PESSOA", "INTEGER NULL");
        x.opcional([&] {
            x.chaveEstrangeira(
                "UsuariosBio", "FK_Pessoas_UsuariosBio", "COD_PESSOA", "Pessoas", "COD_PESSOA", SC);
        });
        x.opcional([&] { x.adicionarColuna("UsuariosBioCama", "COD_PESSOA", "INTEGER NULL"); });
        x.opcional([&] {
            x.chaveEstrangeira("UsuariosBioCama", "FK_Pessoas_UsuariosBioCama", "COD_PESSOA",
                "Pessoas", "COD_PESSOA", SC);
        });
        x.opcional([&] {
            x.removerRestricao(
                QStringLiteral("UsuariosBio"), QStringLiteral("FK_UsuariosBio_Cartoes"));
        });
        // A user whose card was taken back keeps its templates without a
        // card (Cartao NULL), on this engine as on the server.
        x.alterarColuna("UsuariosBio", "Cartao", "TEXT(20) NULL", "-");
    } else {
        x.adicionarColuna("UsuariosBioCama", "COD_PESSOA", "-", "[int] NULL")
            .chaveEstrangeira("UsuariosBioCama", "FK_UsuariosBioCama_Pessoas", "COD_PESSOA",
                "Pessoas", "COD_PESSOA", SC)
            .adicionarColuna("UsuariosBio", "COD_PESSOA", "-", "[int] NULL")
            .chaveEstrangeira(
                "UsuariosBio", "FK_UsuariosBio_Pessoas", "COD_PESSOA", "Pessoas", "COD_PESSOA", SC)
            .alterarColuna("UsuariosBio", "Cartao", "-", "varchar(20) Null");
    }
    for (const char *tabela : { "UsuariosBio", "UsuariosBioCama" }) {
        const QString t = QLatin1String(tabela);
        x.sql(QStringLiteral("UPDATE ") + t
            + QStringLiteral(" SET COD_PESSOA = (SELECT c.COD_PESSOA FROM Cartoes c ")
            + QStringLiteral("WHERE c.CodigoDeBarras = ") + t
            + QStringLiteral(".Cartao AND EXISTS ")
            + QStringLiteral("(SELECT 1 FROM Pessoas p WHERE p.COD_PESSOA = c.COD_PESSOA))"));
    }
    x.sql(QStringLiteral("DELETE FROM UsuariosEspecificosBio WHERE CodigoUsuario IN "
                         "(SELECT Codigo FROM UsuariosBio WHERE COD_PESSOA IS NULL)"))
        .sql(QStringLiteral("DELETE FROM UsuariosBio WHERE COD_PESSOA IS NULL"))
        .sql(QStringLiteral("DELETE FROM UsuariosBioCama WHERE COD_PESSOA IS NULL"));
}

// What the terminals report about themselves, and the product lines that
// report names. The product lines are those a new database holds.
void informacaoDosTerminais(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("LinhaProduto")
            .col("Codigo", "INTEGER NULL", "int NULL")
            .col("Descricao", "Text(30) NULL", "VarChar(30) NULL");
        EsquemaPortaris::descreverInformacaoZarvoOnline(e);
    });
    x.adicionarColuna("Zarvos", "Torniquete", "YESNO NULL", "BIT NULL")
        .adicionarColunas("Zarvos", "ReleLeitor1, ReleLeitor2", "INTEGER NULL", "INT NULL")
        .sql(QStringLiteral("UPDATE Zarvos SET Torniquete = ?, ReleLeitor1 = 0, ReleLeitor2 = 0"),
            { false });
    for (const auto &linha : EsquemaAtual::esquema(x.motor()).linhasFixas()) {
        if (linha.tabela == QLatin1String("LinhaProduto"))
            x.sql(QStringLiteral("INSERT INTO LinhaProduto (Codigo, Descricao) VALUES (?, ?)"),
                linha.valores);
    }
}

// 5.1.7: automatic sending of visitors' fingerprints; fingerprint users bound
// to persons; the REP link's provider; reported information; turnstiles.
void p5_1_7(ExecutorPasso &x)
{
    if (x.sqlite()) {
        x.adicionarColuna("Zarvos", "EnvioAutomaticoBioVisitante", "YESNO NULL")
            .sql(QStringLiteral("UPDATE Zarvos SET EnvioAutomaticoBioVisitante = ?"), { false });
    } else {
        x.adicionarColuna(
            "Zarvos", "EnvioAutomaticoBioVisitante", "-", "[bit] NOT NULL DEFAULT ((0))");
    }
    usuariosBioComPessoa(x);
    x.adicionarColuna("ConfiguracoesIntegracao", "Provedor", "TEXT(60) NULL", "nvarchar(60) NULL");
    informacaoDosTerminais(x);
}

// 6.0.1: the taxpayer number of whoever changes the time clocks.
void p6_0_1(ExecutorPasso &x)
{
    x.adicionarColuna("ConfiguracoesIntegracao", "Cpf", "TEXT(20) NULL", "nvarchar(20) NULL");
}

// 6.3.0: the LM fingerprint family, its terminal settings, the second
// tourniquet model and the export layouts' locations.
void p6_3_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("UsuariosBioSagem")
            .col("Codigo", "COUNTER", "INT NOT NULL identity(1,1)")
            .col("COD_PESSOA", "INTEGER NULL", "[int] NULL")
            .col("Cartao", "TEXT(20) NULL", "[nvarchar] (20) NULL")
            .col("Senha", "TEXT(16) NULL", "[nvarchar] (16) NULL")
            .col("Master", "TEXT(1) NULL", "[nvarchar] (1) NULL")
            .cols("Template1, Template2", "LONGBINARY NULL", "VARBINARY(512) NULL")
            .col("DataHoraCadastro", "Text(8) NULL", "[nvarchar] (8) NULL");
        e.tabela("UsuariosEspecificosBioSagem")
            .cols("CodigoUsuario, NumeroZarvo", "INTEGER NULL", "[int] NULL");
        e.tabela("TemplatesHamsterSagem")
            .col("COD_TEMPLATE", "COUNTER", "INT NOT NULL identity(1,1)")
            .col("NumZarvo", "Integer NULL", "[int] NULL")
            .col("Usuario", "TEXT(16) NULL", "[nvarchar] (16) NULL")
            .cols("Template, Template2", "LONGBINARY NULL", "VARBINARY(512) NULL")
            .col("Acao", "INTEGER NULL", "[int] NULL");
    });
    x.adicionarColunas("Zarvos", "SegurancaIdentBioLM, SegurancaVerificacaoLM, DigitalLatenteLM",
        "Byte NULL", "int NULL");
    const auto arquivosLocais = [&] {
        x.criarTabela([](ConstrutorEsquema &e) {
            e.tabela("ArquivosLocais")
                .col("COD_ARQUIVO", "Integer NOT NULL", "[int] NOT NULL")
                .col("Cod_Local", "Integer Not Null", "[int] Not null");
        });
    };
    if (x.sqlite()) {
        arquivosLocais();
        x.adicionarColuna("Zarvos", "TorniqueteZarvo2", "YESNO NULL");
        x.carimbar(QStringLiteral("6.3.1"));
    } else {
        x.adicionarColuna("Zarvos", "TorniqueteZarvo2", "-", "[bit] NULL");
        arquivosLocais();
    }
}

// 6.3.3: the terms of use. The file engine's column is required and false,
// the server engine's optional and Null.
void p6_3_3(ExecutorPasso &x)
{
    x.adicionarColuna("Configuracoes", "TermoAceito", "YESNO NOT NULL DEFAULT 0", "Bit NULL")
        .carimbar(QStringLiteral("6.3.4"));
}

// 6.3.6: every database that reaches an upgrader ends at the current version,
// with the indexes by which the online decision reads a person's records and
// the terminals' addresses.
void p6_3_6(ExecutorPasso &x)
{
    enderecosDosTerminais(x);
    indicesProprios(x);
    liberacoesGravadas(x);
    x.criarIndice("Bilhetes", "IX_Bilhetes_PessoaOrdem", "-", "COD_PESSOA, Ordem DESC")
        .criarIndice("Bilhetes", "IX_Bilhetes_PessoaDataHora", "COD_PESSOA, DataHora")
        .carimbar(QString::fromLatin1(EsquemaAtual::Versao));
}

} // namespace

void enderecosDosTerminais(ExecutorPasso &x)
{
    if (!x.ativo() || !x.tabelaExiste(QStringLiteral("Zarvos"))
        || x.conexao()
               .consultar(QStringLiteral("SELECT * FROM Zarvos WHERE 1 = 0"))
               .temCampo(QStringLiteral("EnderecoIP")))
        return;
    x.adicionarColuna("Zarvos", "EnderecoIP", "TEXT(15) NULL", "[nvarchar] (15) NULL")
        .adicionarColuna("Zarvos", "VerificarEnderecoIP", "YESNO NOT NULL DEFAULT 1",
            "[bit] NOT NULL DEFAULT (1)");
}

namespace {

struct IndiceProprio
{
    const char *tabela;
    const char *nome;
    const char *colunas;
    // Made on the server only: the file engine's own steps always made it
    // (and on an upgrade it may still be waiting among their indexes).
    bool soServidor = false;
};

constexpr IndiceProprio IndicesProprios[] = {
    { "UsuariosBio", "IX_UsuariosBio_Pessoa", "COD_PESSOA" },
    { "UsuariosBioCama", "IX_UsuariosBioCama_Cartao", "Cartao" },
    { "UsuariosBioCama", "IX_UsuariosBioCama_Pessoa", "COD_PESSOA" },
    { "UsuariosBioSagem", "IX_UsuariosBioSagem_Cartao", "Cartao" },
    { "UsuariosBioSagem", "IX_UsuariosBioSagem_Pessoa", "COD_PESSOA" },
    { "TemplatesHamster", "IX_NumZarvoUsuario", "NumZarvo, Usuario" },
    { "TemplatesHamsterCama", "IX_NumZarvoUsuario", "NumZarvo, Usuario" },
    { "TemplatesHamsterSagem", "IX_NumZarvoUsuario", "NumZarvo, Usuario" },
    // Every employee card asks whether a loan covers its holder now: without
    // it each decision reads every loan the site ever made, and with the
    // person alone every loan its holder ever had; the end skips the ended.
    { "CartoesProvisorios", "IX_CartoesProvisorios_PessoaFim", "COD_PESSOA, Fim" },
    // A visitor's visits in time order: the registered-visits report asks
    // for each visit's next one.
    { "Visitas", "IX_Visitas_VisitanteInicio", "COD_VISITANTE, VALIDADE_INICIO" },
    // Without them the server sorts every row by name at each opening of
    // the register.
    { "Funcionarios", "IX_NOME", "Nome", true },
    { "Visitantes", "IX_NOME", "Nome", true },
    // The audit-trail reports read one period of the whole trail.
    { "TrilhaAuditoria", "IX_TrilhaAuditoria_DataHora", "DATAHORA" },
    // The tracking reports read each person's records of a period from
    // the index alone.
    { "Bilhetes", "IX_Bilhetes_PessoaDataHoraLocal", "COD_PESSOA, DataHora, Ordem, COD_LOCAL" },
};

// Indexes of ours that a wider one above replaced: a database made before
// it loses them once it has the wider one.
constexpr std::pair<const char *, const char *> IndicesSubstituidos[] = {
    { "CartoesProvisorios", "IX_CartoesProvisorios_COD_PESSOA" },
};

// How many indexes of that name the table has; none when the table is
// missing, nothing when the catalog cannot be read (the step's own
// statements then report it).
std::optional<qint64> indicesComONome(
    platform::database::Conexao &conexao, const char *tabelaIndice, const char *nome)
{
    const QString tabela = QString::fromLatin1(tabelaIndice);
    if (!modAtualizaBD::TabelaExiste(conexao, tabela))
        return 0;
    const QString fisico
        = platform::database::Dialeto::nomeFisico(tabela, QString::fromLatin1(nome));
    const platform::database::Registros r = conexao.consultar(conexao.motor() == Motor::SQLite
            ? QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master "
                             "WHERE type = 'index' AND name = ? COLLATE NOCASE")
            : QStringLiteral("SELECT COUNT(*) AS n FROM pg_indexes "
                             "WHERE schemaname = current_schema() AND indexname = lower(?)"),
        { fisico });
    if (!r.ok())
        return std::nullopt;
    return r.inteiro(QStringLiteral("n"));
}

// Whether the table can take the index and does not have it.
bool indiceFalta(platform::database::Conexao &conexao, const IndiceProprio &ix)
{
    if ((ix.soServidor && conexao.motor() == Motor::SQLite)
        || !modAtualizaBD::TabelaExiste(conexao, QString::fromLatin1(ix.tabela)))
        return false;
    return indicesComONome(conexao, ix.tabela, ix.nome) == 0;
}

bool substituidoPresente(platform::database::Conexao &conexao, const char *tabela, const char *nome)
{
    return indicesComONome(conexao, tabela, nome).value_or(0) > 0;
}

} // namespace

void indicesProprios(ExecutorPasso &x)
{
    for (const IndiceProprio &ix : IndicesProprios)
        if (x.ativo() && indiceFalta(x.conexao(), ix))
            x.criarIndice(ix.tabela, ix.nome, ix.colunas);
    for (const auto &[tabela, nome] : IndicesSubstituidos)
        if (x.ativo() && substituidoPresente(x.conexao(), tabela, nome))
            x.removerIndice(QString::fromLatin1(tabela), QString::fromLatin1(nome));
}

bool indicesPropriosFaltam(platform::database::Conexao &conexao)
{
    for (const IndiceProprio &ix : IndicesProprios)
        if (indiceFalta(conexao, ix))
            return true;
    for (const auto &[tabela, nome] : IndicesSubstituidos)
        if (substituidoPresente(conexao, tabela, nome))
            return true;
    return false;
}

void liberacoesGravadas(ExecutorPasso &x)
{
    if (!x.ativo() || !x.tabelaExiste(QStringLiteral("Bilhetes"))
        || x.tabelaExiste(QStringLiteral("LiberacoesGravadas")))
        return;
    x.criarTabela([](ConstrutorEsquema &e) { EsquemaPortaris::descreverLiberacoesGravadas(e); });
}

bool liberacoesGravadasFaltam(platform::database::Conexao &conexao)
{
    return modAtualizaBD::TabelaExiste(conexao, QStringLiteral("Bilhetes"))
        && !modAtualizaBD::TabelaExiste(conexao, QStringLiteral("LiberacoesGravadas"));
}

void passos5_1_7a6_3_7(QList<Passo> &l)
{
    l << Passo { "5.1.7", Guarda::AntesDe, 125, p5_1_7 }
      << Passo { "6.0.1", Guarda::AntesDe, 127, p6_0_1 }
      << Passo { "6.3.0", Guarda::AntesDe, 130, p6_3_0 }
      << Passo { "6.3.3", Guarda::AntesDe, 133, p6_3_3 }
      << Passo { "6.3.6", Guarda::AntesDe, 136, p6_3_6 };
}

} // namespace AtualizacaoBD
