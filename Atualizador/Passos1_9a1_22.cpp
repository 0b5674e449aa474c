// Upgrade steps of the databases at 1.22.0 or older: a terminal column of the
// oldest schema goes, access records are numbered, photos re-encoded and
// moved to their own table, company details, siren schedules, holidays,
// provisional cards, interlocks, e-mail recipients, offline records.

#include "PassoAtualizacao.h"

namespace AtualizacaoBD {

namespace {

// A yes/no column every row gets false in, then required.
void simNaoObrigatorio(ExecutorPasso &x, const char *tabela, const char *coluna)
{
    // Added false in every row at once, instead of adding it, filling it and
    // then making it required: SQLite would rebuild the table for that last
    // change anyway, and the server would write every row twice.
    x.adicionarColunaComValor(tabela, coluna, "YESNO NOT NULL", "[bit] NOT NULL", x.simNao(false));
}

// 1.9.0: the terminal's clocking flag goes; the photo display flag comes.
void p1_9_0(ExecutorPasso &x)
{
    x.removerColuna(QStringLiteral("Zarvos"), QStringLiteral("MarcarPonto"));
    simNaoObrigatorio(x, "Zarvos", "ExibirFoto");
}

// 1.10.0: access records get their order; photos become JPEGs of quality 60.
void p1_10_0(ExecutorPasso &x)
{
    x.adicionarColuna("Bilhetes", "Ordem", "LONG NULL", "[INT] NULL");
    x.criarIndice("Bilhetes", "IX_Bilhetes", "-", "COD_PESSOA")
        .criarIndice("Bilhetes", "IX_Ordem", "-", "Ordem DESC")
        .criarIndice("Bilhetes", "-", "IX_Bilhetes", "COD_PESSOA, Ordem DESC");
    if (x.sqlite()) {
        // The name indexes of the oldest file databases may be missing.
        x.opcional(
            [&] { x.removerIndice(QStringLiteral("Funcionarios"), QStringLiteral("IX_NOME")); });
        x.opcional([&] { x.removerIndice(QStringLiteral("Visitantes"), QStringLiteral("Nome")); });
        x.criarIndice("Funcionarios", "IX_NOME", "Nome")
            .criarIndice("Visitantes", "IX_NOME", "Nome");
    }
    x.converterFotos(QStringLiteral("Funcionarios")).converterFotos(QStringLiteral("Visitantes"));
}

// 1.11.0: photos move into their own table; visitor denial per reader and
// one-way turnstiles.
void p1_11_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("Fotos")
            .col("COD_PESSOA", "LONG NOT NULL", "[int] NOT NULL")
            .col("Sequencia", "SHORT NOT NULL", "[int] NOT NULL")
            .col("Foto", "IMAGE NOT NULL", "[image] NOT NULL")
            .col("Padrao", "YESNO NOT NULL", "[bit] NOT NULL");
    });
    x.chaveEstrangeira("Fotos", "FK_Fotos_Pessoas", "COD_PESSOA", "Pessoas", "COD_PESSOA", CC);
    for (const char *origem : { "Visitantes", "Funcionarios" }) {
        x.sql(QStringLiteral("INSERT INTO Fotos (COD_PESSOA, Sequencia, Foto, Padrao) SELECT "
                             "COD_PESSOA, 0, Foto, ")
            + x.simNao(true) + QStringLiteral(" FROM ") + QLatin1String(origem)
            + QStringLiteral(" WHERE Foto IS NOT NULL"));
    }
    x.removerColuna(QStringLiteral("Funcionarios"), QStringLiteral("Foto"))
        .removerColuna(QStringLiteral("Visitantes"), QStringLiteral("Foto"));
    const char *colunas[] = { "Leitor1NegaVisitante", "Leitor2NegaVisitante", "CatUnidirecional" };
    for (const char *c : colunas)
        x.adicionarColuna("Zarvos", c, "YESNO NULL", "[bit] NULL");
    x.sql(QStringLiteral("UPDATE Zarvos SET Leitor1NegaVisitante = ?, Leitor2NegaVisitante = ?, "
                         "CatUnidirecional = ?"),
        { false, false, false });
    for (const char *c : colunas)
        x.alterarColuna("Zarvos", c, "YESNO NOT NULL", "[bit] NOT NULL");
}

// 1.12.0: siren schedules.
void p1_12_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("HorariosSirene")
            .col("NumZarvo", "BYTE NOT NULL", "[tinyint] NOT NULL")
            .col("Horario", "DATETIME NOT NULL", "[datetime] NOT NULL")
            .col("DiasHabilitados", "BYTE NOT NULL", "[tinyint] NOT NULL")
            .col("Desativada", "YESNO NOT NULL", "[bit] NOT NULL");
    });
    x.chaveEstrangeira(
        "HorariosSirene", "FK_HorariosSirene_Zarvos", "NumZarvo", "Zarvos", "Numero", CC);
    x.adicionarColunas("Zarvos", "ReleSirene, DuracaoSirene", "BYTE NULL", "[tinyint] NULL");
    x.sql(QStringLiteral("UPDATE Zarvos SET ReleSirene = 0, DuracaoSirene = 0"));
    x.alterarColuna("Zarvos", "ReleSirene", "BYTE NOT NULL", "[tinyint] NOT NULL")
        .alterarColuna("Zarvos", "DuracaoSirene", "BYTE NOT NULL", "[tinyint] NOT NULL");
}

// 1.13.0: company details, not filled.
void p1_13_0(ExecutorPasso &x)
{
    x.adicionarColuna("Empresas", "CNPJ", "TEXT(18) NULL")
        .adicionarColuna("Empresas", "Endereco", "TEXT(120) NULL")
        .adicionarColuna("Empresas", "CEP", "TEXT(9) NULL")
        .adicionarColuna("Empresas", "Complemento", "TEXT(70) NULL")
        .adicionarColuna("Empresas", "Cidade", "TEXT(50) NULL")
        .adicionarColuna("Empresas", "UF", "TEXT(2) NULL")
        .adicionarColunas("Empresas", "Telefone, Telefone2, Fax", "TEXT(13) NULL")
        .adicionarColuna("Empresas", "Contato", "TEXT(80) NULL")
        .adicionarColuna("Empresas", "Email", "TEXT(70) NULL")
        .adicionarColuna("Empresas", "Observacao", "TEXT(255) NULL");
    // The older file engine refused empty texts unless a column allowed them;
    // both engines here keep an empty text as it is.
}

// 1.16.0: holidays; automatic card write-off per reader.
void p1_16_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("Feriados")
            .col("COD_FERIADO", "COUNTER", "[int] IDENTITY (1, 1) NOT NULL")
            .col("Descricao", "TEXT(50) NOT NULL", "[nvarchar] (50) NOT NULL")
            .col("Data", "DATETIME NOT NULL", "[datetime] NOT NULL")
            .col("Repete", "YESNO NOT NULL", "[bit] NOT NULL")
            .pk("PK_COD_FERIADO", "PK_Feriados", "COD_FERIADO")
            .ix("IX_Data", "IX_Feriados", "Data");
    });
    x.adicionarColunas(
        "Zarvos", "Leitor1BaixaAutomatica, Leitor2BaixaAutomatica", "YESNO NULL", "[bit] NULL");
    x.sql(
        QStringLiteral("UPDATE Zarvos SET Leitor1BaixaAutomatica = ?, Leitor2BaixaAutomatica = ?"),
        { false, false });
    x.alterarColuna("Zarvos", "Leitor1BaixaAutomatica", "YESNO NOT NULL", "[bit] NOT NULL")
        .alterarColuna("Zarvos", "Leitor2BaixaAutomatica", "YESNO NOT NULL", "[bit] NOT NULL");
}

// 1.17.0: two-way counters.
void p1_17_0(ExecutorPasso &x)
{
    simNaoObrigatorio(x, "Zarvos", "BalcaoBidirecional");
}

// 1.18.0: provisional cards.
void p1_18_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("CartoesProvisorios")
            .col("COD_CARTAOPROVISORIO", "COUNTER NOT NULL", "[int] IDENTITY (1, 1) NOT NULL")
            .col("NumeroCartao", "DOUBLE NOT NULL", "[float] NOT NULL")
            .col("COD_PESSOA", "LONG NOT NULL", "[int] NOT NULL")
            .cols("Inicio, Fim", "DATETIME NOT NULL", "[datetime] NOT NULL")
            .pk("PK_COD_CARTAOPROVISORIO", "PK_CartoesProvisorios", "COD_CARTAOPROVISORIO")
            .ix("IX_NumeroCartao", "NumeroCartao");
    });
    x.chaveEstrangeira("CartoesProvisorios", "FK_CartoesProvisorios_Pessoas", "COD_PESSOA",
        "Pessoas", "COD_PESSOA", CC);
}

// 1.19.0: interlocks.
void p1_19_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("Intertravamentos")
            .col("COD_INTERTRAVAMENTO", "COUNTER NOT NULL", "[int] IDENTITY (1, 1) NOT NULL")
            .col("Descricao", "TEXT(50) NOT NULL", "[nvarchar] (50) NOT NULL")
            .pk("PK_COD_INTERTRAVAMENTO", "PK_Intertravamentos", "COD_INTERTRAVAMENTO")
            .ux("IX_Descricao", "Descricao");
        e.tabela("IntertravamentosDados")
            .col("COD_INTERTRAVAMENTO", "LONG NOT NULL", "[int] NOT NULL")
            .cols("NumZarvo, Porta", "BYTE NOT NULL", "[tinyint] NOT NULL");
    });
    x.chaveEstrangeira("IntertravamentosDados", "FK_IntertravamentosDados_Intertravamentos",
         "COD_INTERTRAVAMENTO", "Intertravamentos", "COD_INTERTRAVAMENTO", CC)
        .chaveEstrangeira("IntertravamentosDados", "FK_IntertravamentosDados_Zarvos", "NumZarvo",
            "Zarvos", "Numero", CC);
}

// 1.20.0: e-mail recipients per location; password request per location;
// the mail server settings.
void p1_20_0(ExecutorPasso &x)
{
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("LocaisDeAcessoEmails")
            .col("COD_EMAIL", "COUNTER NOT NULL", "[int] IDENTITY (1, 1) NOT NULL")
            .col("COD_LOCAL", "LONG NOT NULL", "[int] NOT NULL")
            .col("Email", "TEXT(100) NOT NULL", "[nvarchar] (100) NOT NULL")
            .pk("PK_COD_EMAIL", "PK_LocaisDeAcessoEmails", "COD_EMAIL");
    });
    x.chaveEstrangeira("LocaisDeAcessoEmails", "FK_LocaisDeAcessoEmails_LocaisDeAcesso",
        "COD_LOCAL", "LocaisDeAcesso", "COD_LOCAL", CC);
    simNaoObrigatorio(x, "LocaisDeAcesso", "SolicitarSenha");
    x.adicionarColuna("Configuracoes", "IPServidorSMTP", "TEXT(100) NULL", "[nvarchar] (100) NULL")
        .adicionarColuna("Configuracoes", "PortaServidorSMTP", "LONG NULL", "[int] NULL")
        .adicionarColuna("Configuracoes", "UserSMTP", "TEXT(100) NULL", "[nvarchar] (100) NULL")
        .adicionarColuna("Configuracoes", "PassSMTP", "TEXT(100) NULL", "[nvarchar] (100) NULL");
}

// 1.21.0: the biometric flag is no longer the Lumo's alone; which biometric
// equipment a terminal has.
void p1_21_0(ExecutorPasso &x)
{
    if (x.sqlite()) {
        x.adicionarColuna("Zarvos", "UsaBiometria", "YESNO NULL")
            .sql(QStringLiteral("UPDATE Zarvos SET UsaBiometria = LumoUsaBiometria"))
            .removerColuna(QStringLiteral("Zarvos"), QStringLiteral("LumoUsaBiometria"))
            .alterarColuna("Zarvos", "UsaBiometria", "YESNO NOT NULL");
    } else {
        // In place, keeping its type and nullability.
        x.renomearColuna(QStringLiteral("Zarvos"), QStringLiteral("LumoUsaBiometria"),
            QStringLiteral("UsaBiometria"));
    }
    x.adicionarColuna("Zarvos", "EquipamentoBiometria", "BYTE NULL", "[tinyint] NULL")
        .sql(QStringLiteral("UPDATE Zarvos SET EquipamentoBiometria = 2"))
        .alterarColuna("Zarvos", "EquipamentoBiometria", "BYTE NOT NULL", "[tinyint] NOT NULL");
}

// 1.22.0: offline cards and the records terminals keep offline.
void p1_22_0(ExecutorPasso &x)
{
    simNaoObrigatorio(x, "Cartoes", "Offline");
    x.criarTabela([](ConstrutorEsquema &e) {
        e.tabela("BilhetesOffline")
            .col("NumeroCartao", "DOUBLE NOT NULL", "[float] NOT NULL")
            .col("COD_LOCAL", "LONG NULL", "[int] NULL")
            .col("NumeroZarvo", "BYTE NOT NULL", "[tinyint] NOT NULL")
            .col("Tipo", "BYTE NULL", "[tinyint] NULL")
            .col("DataHora", "DATETIME NOT NULL", "[datetime] NOT NULL")
            .col("Ordem", "LONG NOT NULL", "[int] NOT NULL");
    });
    x.chaveEstrangeira("BilhetesOffline", "FK_BilhetesOffline_Cartoes", "NumeroCartao", "Cartoes",
         "NUM_CARTAO", CC)
        .chaveEstrangeira("BilhetesOffline", "FK_BilhetesOffline_LocaisDeAcesso", "COD_LOCAL",
            "LocaisDeAcesso", "COD_LOCAL", CC)
        .chaveEstrangeira(
            "BilhetesOffline", "FK_BilhetesOffline_Zarvos", "NumeroZarvo", "Zarvos", "Numero", CC);
    x.criarIndice("BilhetesOffline", "NumeroCartao", "IX_NumeroCartao", "NumeroCartao");
}

} // namespace

void passos1_9a1_22(QList<Passo> &l)
{
    l << Passo { "1.9.0", Guarda::AntesDe, 1, p1_9_0 }
      << Passo { "1.10.0", Guarda::AteIndice, 1, p1_10_0 }
      << Passo { "1.11.0", Guarda::AteIndice, 2, p1_11_0 }
      << Passo { "1.12.0", Guarda::AteIndice, 3, p1_12_0 }
      << Passo { "1.13.0", Guarda::AteIndice, 4, p1_13_0 }
      << Passo { "1.16.0", Guarda::AteIndice, 5, p1_16_0 }
      << Passo { "1.17.0", Guarda::AteIndice, 6, p1_17_0 }
      << Passo { "1.18.0", Guarda::AteIndice, 7, p1_18_0 }
      << Passo { "1.19.0", Guarda::AteIndice, 8, p1_19_0 }
      << Passo { "1.20.0", Guarda::AteIndice, 9, p1_20_0 }
      << Passo { "1.21.0", Guarda::AteIndice, 10, p1_21_0 }
      << Passo { "1.22.0", Guarda::AteIndice, 11, p1_22_0 };
}

} // namespace AtualizacaoBD
