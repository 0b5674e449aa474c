#pragma once

// Small operations the upgrade steps of the later ranges share, beyond what
// ExecutorPasso offers.

#include "PassoAtualizacao.h"

#include <optional>

namespace AtualizacaoBD {

// Reader types (Zarvos.TipoLeitor): 0 bar code ... 8 QR code.
inline constexpr int TipoLeitorMinimo = 0;
inline constexpr int TipoLeitorMaximo = 8;

// Whether the table (which must exist) has the column, whatever its case.
bool colunaExiste(ExecutorPasso &x, const QString &tabela, const QString &coluna);
// PostgreSQL: whether the table holds a constraint of that logical name.
bool restricaoExiste(ExecutorPasso &x, const char *tabela, const char *nomeLogico);

// Drops an index or a key/reference when the table has it, and does nothing
// otherwise (for names that depend on the way a database came).
void removerIndiceSeExistir(ExecutorPasso &x, const char *tabela, const char *nomeLogico);
void removerRestricaoSeExistir(ExecutorPasso &x, const char *tabela, const char *nomeLogico);

// PostgreSQL: a key or reference made under another table's name (a table
// built under a passing name and renamed) takes the name it has in a new
// database.
void renomearRestricao(
    ExecutorPasso &x, const char *tabela, const char *tabelaAnterior, const char *nomeLogico);

// Adds a nullable column whose default serves only the rows added later: the
// older engines left existing rows Null, while PostgreSQL would fill them.
// padrao is the SQL literal of the default (PostgreSQL only).
void adicionarComPadraoSemPreencher(ExecutorPasso &x, const char *tabela, const char *nome,
    const char *access, const char *sqlServerSemPadrao, const char *padrao);

// A date and time kept as text, as the stored form "yyyy-MM-dd HH:mm:ss":
// day first "d/m/yyyy" or the ISO "yyyy-m-d", each with an optional time
// "h:m" or "h:m:s" (one or two digits per field), and only a date that
// exists. An empty or blank text gives a null text (no date); a text that
// is no such date gives nothing.
std::optional<QString> dataDeTexto(const QString &texto);

// Turns the dates kept as text in the column into the stored form, with the
// parser above, so that the column's change of type reads them alike on both
// engines. A text that is no date fails the step and names the row by its
// key column and the text: the upgrade does not throw a date away.
void normalizarDatasDeTexto(
    ExecutorPasso &x, const char *tabela, const char *coluna, const char *chave);

// The steps from 5.1.7 to the final stamp (Passos5_1_7a6_3_7.cpp).
void passos5_1_7a6_3_7(QList<Passo> &lista);

// Ours: the address each TCP terminal must connect from (Zarvos.EnderecoIP)
// and whether it is checked (VerificarEnderecoIP, on by default); nothing when
// the columns are there or there is no terminal table. Run by the last step
// and on a database already at the current version that lacks them.
void enderecosDosTerminais(ExecutorPasso &x);

// Ours: the indexes by which the fingerprint tables are read per person
// (COD_PESSOA of the stored users), per card (their Cartao) and per terminal
// and user (the template queues), the loans per person and end (asked by every
// employee card's decision; it replaces the one by person alone, dropped), a visitor's visits in
// time order, by which the employee and visitor registers open in name order (IX_NOME, which the
// file engine always had), and by which the audit-trail reports read a period (its DATAHORA), and
// by which the tracking reports read a person's records of a period (COD_PESSOA, DataHora, Ordem,
// COD_LOCAL); each only where its table exists and it is missing. Run by the last step and on a
// database already at the current version that lacks one (indicesPropriosFaltam).
void indicesProprios(ExecutorPasso &x);
bool indicesPropriosFaltam(platform::database::Conexao &conexao);

// Ours: the table of the releases whose passage's row is stored
// (LiberacoesGravadas), which the monitor writes with each row; nothing when
// it is there or there is no Bilhetes. Run by the last step and on a database already at the
// current version that lacks it (liberacoesGravadasFaltam).
void liberacoesGravadas(ExecutorPasso &x);
bool liberacoesGravadasFaltam(platform::database::Conexao &conexao);

} // namespace AtualizacaoBD
