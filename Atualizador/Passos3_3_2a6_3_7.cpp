// Upgrade steps of the databases at 6.3.6 or older: the LC and LM fingerprint
// families, the keyed event table, word renaming, the REP integration
// tables, the stored fingerprint users bound to persons, the terminals'
// reported information and product lines, and the final stamp.

#include "Esquema.h"
#include "PassoAtualizacao.h"
#include "PassosAuxiliares.h"

namespace AtualizacaoBD {

namespace {

using platform::database::Tabela;

// 3.3.2, 3.3.3, 3.3.4: stamps only. The file engine's upgrader counted one
// version further than the server engine's.
void p3_3_2(ExecutorPasso &x)
{
    x.carimbar(QStringLiteral("3.3.3"));
}

void p3_3_3(ExecutorPasso &x)
{
    if (x.sqlite())
        x.carimbar(QStringLiteral("3.3.4"));
}

void p3_3_4(ExecutorPasso &x)
{
    x.carimbar(x.sqlite() ? QStringLiteral("3.3.5") : QStringLiteral("3.3.4"));
}

// The LC family's stored users, users per terminal and template queue.
// Templates are the reader's bytes (see the current schema).
void tabelasLC(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("UsuariosBioCama")
            .col("Codigo", "COUNTER", "INT NOT NULL identity(1,1)")
            .col("Cartao", "TEXT(20) NULL", "[nvarchar] (20) NULL")
            .col("Senha", "TEXT(16) NULL", "[nvarchar] (16) NULL")
            .col("Master", "TEXT(1) NULL", "[nvarchar] (1) NULL")
            .cols("Template1, Template2", "LONGBINARY NULL", "VARBINARY(1000) NULL")
            .col("DataHoraCadastro", "Text(8) NULL", "[nvarchar] (8) NULL");
        e.tabela("UsuariosEspecificosBioCama")
            .cols("CodigoUsuario, NumeroZarvo", "INTEGER NULL", "[int] NULL");
        e.tabela("TemplatesHamsterCama")
            .col("COD_TEMPLATE", "COUNTER", "INT NOT NULL identity(1,1)")
            .col("NumZarvo", "Integer NULL", "[int] NULL")
            .col("Usuario", "TEXT(16) NULL", "[nvarchar] (16) NULL")
            .cols("Template, Template2", "LONGBINARY NULL", "VARBINARY(1000) NULL")
            .col("Acao", "INTEGER NULL", "[int] NULL");
    });
    x.adicionarColuna("TemplatesHamster", "Template2", "LONGBINARY NULL", "VARBINARY(1000) NULL")
        .adicionarColunas("Zarvos", "SegurancaIdentBioLC, TimeoutIdentificacaoLC, DedoDuplicado",
            "INTEGER NULL", "int NULL");
}

// The event table as it is from here on: keyed, numbered by the database.
void descreverEventos(ConstrutorEsquema &e, const char *nome)
{
    e.tabela(nome)
        .col("Codigo", "COUNTER primary key", "Int identity(1,1) primary key")
        .col("Tipo", "Byte NULL", "[tinyint] NULL")
        .col("DataHora", "DATETIME NULL")
        .col("COD_LOCAL", "INTEGER NULL", "Int NULL")
        .col("Observacao", "TEXT(50) NULL", "Varchar(50) NULL")
        .col("nZarvo", "Byte NULL", "[tinyint] NULL")
        .pk("PK_Eventos", "Codigo");
}

// The events get a key. Every old row is kept, in the order the engine
// stores them, numbered from 1; the columns are copied by name. SQLite builds
// the new table under a passing name, copies, drops and renames in one
// rebuild; PostgreSQL does the same by hand and gives the key its final name.
// The index on the date serves the event report and the purge by period.
void eventosComChave(ExecutorPasso &x)
{
    if (!x.tabelaExiste(QStringLiteral("Eventos"))) {
        x.criarTabela([](ConstrutorEsquema &e) { descreverEventos(e, "Eventos"); });
        x.criarIndice("Eventos", "IX_Eventos_DataHora", "DataHora");
        return;
    }
    if (x.sqlite()) {
        platform::database::Esquema esquema(x.motor(), {});
        ConstrutorEsquema construtor(esquema);
        descreverEventos(construtor, "Eventos");
        construtor.ix("IX_Eventos_DataHora", "DataHora");
        const Tabela nova = esquema.tabelas().constFirst();
        x.reconstruirTabela(QStringLiteral("Eventos"), [nova](Tabela &t, QString *) {
            t.colunas = nova.colunas;
            t.chavePrimaria = nova.chavePrimaria;
            t.indices = nova.indices;
            t.estrangeiras.clear();
            return true;
        });
        return;
    }
    x.criarTabela([](ConstrutorEsquema &e) { descreverEventos(e, "EventosNew"); })
        .sql(
            QStringLiteral("INSERT INTO EventosNew (Tipo, DataHora, COD_LOCAL, Observacao, nZarvo) "
                           "SELECT Tipo, DataHora, COD_LOCAL, Observacao, nZarvo FROM Eventos"))
        .removerTabela(QStringLiteral("Eventos"))
        .renomearTabela(QStringLiteral("EventosNew"), QStringLiteral("Eventos"));
    renomearRestricao(x, "Eventos", "EventosNew", "PK_Eventos");
    x.criarIndice("Eventos", "IX_Eventos_DataHora", "DataHora");
}

// The largest digit count of the terminals; 14 when none has one.
int maiorNumDigitos(ExecutorPasso &x)
{
    if (!x.ativo())
        return 14;
    platform::database::Registros r
        = x.conexao().consultar(QStringLiteral("SELECT Max(NumDigitos) AS Numero FROM Zarvos"));
    if (!r.ok()) {
        x.registrar(r.erro(), QStringLiteral("SELECT Max(NumDigitos) AS Numero FROM Zarvos"));
        return 14;
    }
    return r.vazio() || r.nulo(QStringLiteral("Numero")) ? 14
                                                         : int(r.inteiro(QStringLiteral("Numero")));
}

// 3.3.5: the LC family, the keyed events, the settings' digit count again.
void p3_3_5(ExecutorPasso &x)
{
    tabelasLC(x);
    eventosComChave(x);
    // The file engine's upgrader dropped the digit count of the settings row
    // one step earlier; the server engine's kept it. Added where missing.
    if (x.ativo()
        && !colunaExiste(x, QStringLiteral("Configuracoes"), QStringLiteral("NumDigitos")))
        x.adicionarColuna("Configuracoes", "NumDigitos", "INTEGER NULL", "int NULL");
    const int digitos = maiorNumDigitos(x);
    x.sql(QStringLiteral("UPDATE Configuracoes SET Versao = ?, NumDigitos = ?"),
        { QStringLiteral("4.0.0"), digitos });
}

// 4.0.0: word renaming; an odd digit count becomes 14.
void p4_0_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("Renomear")
            .col("Codigo", "COUNTER primary key", "Int identity(1,1) primary key")
            .cols("De, Para", "TEXT(50) NULL", "Varchar(50) NULL")
            .pk("PK_Renomear", "Codigo")
            .ux("-", "IX_DE", "De");
    });
    x.sql(QStringLiteral("UPDATE Configuracoes SET NumDigitos = 14 WHERE (NumDigitos % 2) <> 0"));
    if (x.sqlite())
        x.carimbar(QStringLiteral("4.0.1"));
}

// 4.0.7: the employee's identity document.
void p4_0_7(ExecutorPasso &x)
{
    x.adicionarColuna("Funcionarios", "Documento", "TEXT(20) NULL", "[nvarchar] (20) NULL");
}

// 4.0.11: tamper sensor and sound signal of the terminals, on; the
// terminals' web server switch. The file engine's upgrader left the switch
// Null; both engines write "no" here, the value the programs read it as.
void p4_0_11(ExecutorPasso &x)
{
    x.adicionarColuna("Zarvos", "HabSensorViolacao", "YESNO NULL", "Bit NULL")
        .adicionarColuna("Zarvos", "HabSinalizacaoSonora", "YESNO NULL", "Bit NULL")
        .adicionarColuna("Configuracoes", "DesabilitaWebServer", "YESNO NULL", "bit NULL")
        .sql(QStringLiteral("UPDATE Zarvos SET HabSensorViolacao = ?"), { true })
        .sql(QStringLiteral("UPDATE Zarvos SET HabSinalizacaoSonora = ?"), { true })
        .sql(QStringLiteral("UPDATE Configuracoes SET DesabilitaWebServer = ?"), { false });
}

// 5.0.1, server engine only: LC users whose card is gone are removed, and
// the LC users refer to their card (without cascade) unless they do already.
void p5_0_1(ExecutorPasso &x)
{
    if (!x.postgres())
        return;
    x.sql(QStringLiteral(
        "DELETE FROM UsuariosBioCama WHERE Cartao IN (SELECT Cartao FROM UsuariosBioCama "
        "LEFT JOIN Cartoes ON Cartao = CodigoDeBarras WHERE CodigoDeBarras IS NULL)"));
    if (x.ativo() && !restricaoExiste(x, "UsuariosBioCama", "FK_UsuariosBioCAMA_Cartoes")) {
        x.alterarColuna("UsuariosBioCama", "Cartao", "-", "varchar(20) NULL")
            .chaveEstrangeira("UsuariosBioCama", "FK_UsuariosBioCAMA_Cartoes", "Cartao", "Cartoes",
                "CodigoDeBarras", Cascata::Nenhuma);
    }
}

// 5.0.8: the REP integration tables with their settings row; the collector's
// external button.
void p5_0_8(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("ConfiguracoesIntegracao")
            .col("Habilitada", "YESNO NULL", "[bit] NULL")
            .col("TipoBD", "INTEGER NULL", "[integer] NULL")
            .col("CaminhoBD", "TEXT(255) NULL", "[nvarchar](255) COLLATE Latin1_General_CI_AS NULL")
            .col("NomeBD", "TEXT(60) NULL", "[nvarchar](60) COLLATE Latin1_General_CI_AS NULL")
            .cols("Usuario, Senha", "TEXT(128) NULL",
                "[nvarchar](128) COLLATE Latin1_General_CI_AS NULL");
        e.tabela("EmpresaEmpregadorREP")
            .cols("Cod_Empresa, EmpregadorId", "INTEGER NULL", "[integer] NOT NULL")
            .col("Cnpj_Cpf_EmpregadorId", "Text(255) NULL",
                "[nvarchar](18) COLLATE Latin1_General_CI_AS NOT NULL");
        e.tabela("FuncionariosIntegracao")
            .col("COD_PESSOA", "INTEGER PRIMARY KEY NOT NULL", "[int] NOT NULL")
            .col("NomeExibicao", "TEXT(16) NULL",
                "[nvarchar](16) COLLATE Latin1_General_CI_AS NOT NULL")
            .col("PIS", "TEXT(20) NULL", "[varchar](20) COLLATE Latin1_General_CI_AS NOT NULL")
            .cols("Numero, NumeroProx, NumeroBarras, Matricula", "TEXT(18) NULL",
                "[varchar](18) COLLATE Latin1_General_CI_AS NULL")
            .cols("VerificaBio, DuplaVerificacao", "YESNO NULL", "[bit] NULL")
            .col("Senha", "Text(20) NULL", "[varchar](20) COLLATE Latin1_General_CI_AS NULL")
            .pk("PK_FuncionariosIntegracao", "-", "COD_PESSOA")
            .fk("FK_Pessoas_FuncionariosIntegracao", "COD_PESSOA", "Pessoas", "COD_PESSOA",
                Cascata::Nenhuma);
    });
    x.sql(QStringLiteral("INSERT INTO ConfiguracoesIntegracao (Habilitada, TipoBD, CaminhoBD, "
                         "NomeBD, Usuario, Senha) "
                         "VALUES (?, 0, '', '', '', '')"),
         { false })
        .adicionarColuna("Zarvos", "BotaoExternoColetor", "INTEGER NULL", "int NULL")
        .sql(QStringLiteral("UPDATE Zarvos SET BotaoExternoColetor = 0"));
}

} // namespace

void passos3_3_2a6_3_7(QList<Passo> &l)
{
    l << Passo { "3.3.2", Guarda::AteIndice, 92, p3_3_2 }
      << Passo { "3.3.3", Guarda::AteIndice, 93, p3_3_3 }
      << Passo { "3.3.4", Guarda::AteIndice, 94, p3_3_4 }
      << Passo { "3.3.5", Guarda::AteIndice, 95, p3_3_5 }
      << Passo { "4.0.0", Guarda::AntesDe, 97, p4_0_0 }
      << Passo { "4.0.7", Guarda::AntesDe, 104, p4_0_7 }
      << Passo { "4.0.11", Guarda::AntesDe, 108, p4_0_11 }
      << Passo { "5.0.1", Guarda::AteIndice, 109, p5_0_1 }
      << Passo { "5.0.8", Guarda::AntesDe, 117, p5_0_8 };
    passos5_1_7a6_3_7(l);
}

} // namespace AtualizacaoBD
