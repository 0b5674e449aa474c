#pragma once

#include "LayoutCronvel.h"

#include <ErroBanco.h>

#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class cCriptaDecripta;
namespace platform::database {
class Conexao;
}

// An export layout (a row of Arquivos with its terminals in ArquivosZarvos
// and its locations in ArquivosLocais), as loaded once for one export run,
// and the line it makes of each access record (ticket).
//
// Kinds (TipoExportacao): 1 the customisable line of the template Formula,
// 2 the fixed line LayoutCronvel, 3 the fixed line scrambled by
// cCriptaDecripta::CriptaXor2B.

// The kinds of item of a template, with the code the layout editor knows
// them by.
enum class TokenFormula : qint32 {
    Dia = 1, // {DD}
    Mes = 2, // {MM}
    Ano2 = 3, // {AA}
    Ano4 = 4, // {AAAA}
    Hora = 5, // {HH}
    Minuto = 6, // {NN}
    Cartao = 7, // {CCCC} to {CCCCCCCCCCCCCCCC}
    TipoPessoa = 8, // {P}
    Nome = 9, // {OOOOOOOOOOOOO}
    EntradaSaida = 10, // {E/S}
    Literal = 11, // [text]
    Sequencia = 12, // {S} to {SSSSS}
    Zarvo = 13, // {II}
    Identificador = 14, // {TTTTTTTTTT}
    Local = 15, // {LLLLLLLLLLLLL}
};

struct ItemFormula
{
    qint32 Tipo = 0;
    // The text of a literal.
    QString Texto;
    // The digit count of a sequence item.
    quint8 Digitos = 0;

    bool operator==(const ItemFormula &) const = default;
};

enum class TipoExportacao : qint32 { Customizavel = 1, Cronvel = 2, CronvelCripto = 3 };

enum class TipoPessoaExportada { Funcionario, Visitante };

using PosicaoMarcacao = LayoutCronvel::PosicaoMarcacao;

struct ArquivoExportacao
{
    QString Caminho;
    QString Formula;
    // 1 every ticket of the period; 0 each person's first and last ticket
    // of each day.
    qint32 Marcacoes = 0;
    // 1 employees, 2 visitors, 3 both (employees first).
    qint32 PessoasExportar = 0;
    qint32 TipoExportacao = 0;
    // 0 TextoEntrada, 1 TextoSaida, 2 to 11 TextoFuncao0 to TextoFuncao9.
    std::array<QString, 12> Textos;
    // The card item's digit count (0 without one) and its mask.
    int DigitosCartao = 0;
    QString MascaraCartao;
    // The ticket types (Bilhetes.Tipo) the layout takes, in the order the
    // bits are read.
    QList<qint32> TiposBilhete;
    // The terminals and the locations it takes; an empty list takes every
    // one. ForaDaArea: the tickets without a location too (code 9999).
    QList<qint64> Zarvos;
    QList<qint64> Locais;
    bool ForaDaArea = false;
    // The template's items, filled by InterpretarFormula.
    QList<ItemFormula> Itens;

    // The conditions the batch export appends to its WHERE clause, with
    // their values to bind after the period's; empty when nothing is left
    // out.
    QString CondicaoLocais() const;
    QString CondicaoZarvos() const;
    QString CondicaoTipos() const;
    QVariantList ValoresCondicoes() const;
};

// One access record as the batch export reads it.
struct LinhaBilheteExportacao
{
    qint64 COD_PESSOA = 0;
    QDateTime DataHora;
    qint32 TipoMarcacao = 0;
    QVariant COD_LOCAL;
    QString NUM_CARTAO;
    QString Nome;
    QVariant NumZarvo;
    QString DescricaoLocal;
    QVariant IDExportacao;
};

// Kept by the caller for one pass of the all-tickets mode.
struct EstadoAlternancia
{
    qint64 ultimaPessoa = -1;
    QDate ultimoDia;
    int paridade = 0;
};

// The texts of the chosen language the customisable line writes: the kinds
// of person (3415, 3416) and the location of a ticket without one (1504).
struct TextosExportacao
{
    QString funcionario;
    QString visitante;
    QString foraDaArea;

    static TextosExportacao Carregar();
};

struct LinhaExportacao
{
    QString texto;
    bool gravar = true;
};

struct CargaArquivoExportacao
{
    std::optional<ArquivoExportacao> arquivo;
    platform::database::ErroBanco erro;
};

// Reads the layout: its row, its terminals, its locations. Fails on a
// missing row, a null among the values the export needs, a card item
// without its end, or no ticket type.
[[nodiscard]] CargaArquivoExportacao CarregarArquivoExportacao(
    platform::database::Conexao &conexao, qint64 codArquivo);

// The template's items; nullopt for a literal without its closing "]".
[[nodiscard]] std::optional<QList<ItemFormula>> InterpretarFormula(const QString &formula);

// The line of one ticket. At position Todas of the fixed kinds, turns the
// alternation; each sequence item of the template advances the counter,
// also on a line that is then not written.
[[nodiscard]] LinhaExportacao MontarLinhaExportacao(const ArquivoExportacao &arquivo,
    const LinhaBilheteExportacao &linha, TipoPessoaExportada tipoPessoa, PosicaoMarcacao posicao,
    EstadoAlternancia &alternancia, qint32 &sequencia, const TextosExportacao &textos);

// The bytes of a line as they go into the file: the ANSI code page,
// scrambled when asked, then CR LF.
QByteArray BytesLinhaExportacao(const QString &linha, bool cripto, const cCriptaDecripta &cripta);

// Appends the line to the open file; false when it could not be written.
[[nodiscard]] bool GravarLinhaExportacao(QIODevice &arquivo, const ArquivoExportacao &layout,
    const QString &linha, const cCriptaDecripta &cripta);
