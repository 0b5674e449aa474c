// Upgrade steps of the databases at 1.22.0 or older: a terminal column of the
// oldest schema goes, access records are numbered, photos re-encoded and
// moved to their own table, company details, siren schedules, holidays,
// provisional cards, interlocks, e-mail recipients, offline records.

#include "PassoAtualizacao.h"

namespace AtualizacaoBD {

namespace {

constexpr auto CC = Cascata::AtualizacaoEExclusao;

// A yes/no column every row gets false in, then required.
void simNaoObrigatorio(ExecutorPasso &x, const char *tabela, const char *coluna)
{
    x.adicionarColuna(tabela, coluna, "YESNO NULL", "[bit] NULL");
    x.sql(QStringLiteral("UPDATE ") + QLatin1String(tabela) + QStringLiteral(" SET ") + QLatin1String(coluna)
              + QStringLiteral(" = ?"),
          {false});
    x.alterarColuna(tabela, coluna, "YESNO NOT NULL", "[bit] NOT NULL");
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
        x.opcional([&] { x.removerIndice(QStringLiteral("Funcionarios"), QStringLiteral("IX_NOME")); });
        x.opcional([&] { x.removerIndice(QStringLiteral("Visitantes"), QStringLiteral("Nome")); });
        x.criarIndice("Funcionarios", "IX_NOME", "Nome").criarIndice("Visitantes", "IX_NOME", "Nome");
    }
    x.converterFotos(QStringLiteral("Funcionarios")).converterFotos(QStringLiteral("Visitantes"));
}

} // namespace

void passos1_9a1_22(QList<Passo> &l)
{
    l << Passo{"1.9.0", Guarda::AntesDe, 1, p1_9_0}
      << Passo{"1.10.0", Guarda::AteIndice, 1, p1_10_0};
}

} // namespace AtualizacaoBD
