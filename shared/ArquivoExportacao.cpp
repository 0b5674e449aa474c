/*
 * Loads an export layout from the database and turns ticket rows into the lines of an export file.
 * CarregarArquivoExportacao reads the layout and its filters; the Condicao methods give SQL
 * fragments with placeholders, and ValoresCondicoes the values to bind. InterpretarFormula splits
 * the formula into items, which the caller must put in Itens because loading does not.
 * MontarLinhaExportacao then builds each line, from those items or through LayoutCronvel, and
 * GravarLinhaExportacao encodes and writes it. The sequence number and the alternation state
 * belong to the caller and carry on from line to line.
 */
#include "ArquivoExportacao.h"

#include "AnsiCodePage.h"
#include "cCriptaDecripta.h"
#include "modInternacional.h"

#include <Conexao.h>

using platform::database::Conexao;
using platform::database::ErroBanco;

namespace {

constexpr qint32 kTextoFuncionario = 3415;
constexpr qint32 kTextoVisitante = 3416;
constexpr qint32 kTextoForaDaArea = 1504;

// Each type stands beside its offline twin, 100 higher; the functions 0 to 9 are paired in the
// same way with 100 to 109.
constexpr qint32 kEntradaSaida[] = { 10, 110, 11, 111 };
// Bit 1 of TipoBilhetes takes all four entry and exit types together, and bits 2 to 11 take the
// functions 0 to 9. Bit 0 is not looked at.
constexpr qint32 kBitEntradaSaida = 1 << 1;
constexpr int kPrimeiroBitFuncao = 2;
constexpr int kFuncoes = 10;
constexpr qint32 kDeslocamentoOfflineExp = 100;
// A location code that stands for no location: it becomes the ForaDaArea flag, because such
// tickets have a null COD_LOCAL that no number would match.
constexpr qint64 kForaDaArea = 9999;
// The digit count of an item is kept in a quint8, which holds no more than this.
constexpr int kMaxDigitosSequencia = 255;

// The order is that of Textos: entry at 0, exit at 1, function n at n + 2. Moving a name here
// would put its text under another type.
const char *const kColunasTexto[] = { "TextoEntrada", "TextoSaida", "TextoFuncao0", "TextoFuncao1",
    "TextoFuncao2", "TextoFuncao3", "TextoFuncao4", "TextoFuncao5", "TextoFuncao6", "TextoFuncao7",
    "TextoFuncao8", "TextoFuncao9" };

// Three values give "?, ?, ?". Zero gives an empty string, which would make IN () invalid SQL, so
// callers need at least one value.
QString marcadores(qsizetype n)
{
    QString m;
    m.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i)
        m += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return m;
}

CargaArquivoExportacao falhaCarga(const QString &motivo)
{
    return { std::nullopt, ErroBanco::outro(motivo) };
}

// 1-based position of the first occurrence, 0 when missing, as the card
// item's width is measured.
qsizetype posicao(const QString &formula, QLatin1String trecho)
{
    return formula.indexOf(trecho, 0, Qt::CaseInsensitive) + 1;
}

// For example, 6 has bits 1 and 2 set and gives 10, 110, 11, 111 and then 0, 100. Without a known
// bit the list is empty, which the loader refuses.
QList<qint32> tiposDosBits(qint64 bits)
{
    QList<qint32> tipos;
    if (bits & kBitEntradaSaida)
        tipos.append(QList<qint32>(std::begin(kEntradaSaida), std::end(kEntradaSaida)));
    for (int n = 0; n < kFuncoes; ++n) {
        if (bits & (qint64(1) << (n + kPrimeiroBitFuncao)))
            tipos << n << kDeslocamentoOfflineExp + n;
    }
    return tipos;
}

// Writes the last two digits only, so 7 becomes 07. It spares a temporary string for each date and
// time item.
void doisDigitos(QString &destino, int valor)
{
    destino += QLatin1Char(char('0' + (valor / 10) % 10));
    destino += QLatin1Char(char('0' + valor % 10));
}

bool entradaOuSaidaExp(qint32 tipo)
{
    return std::find(std::begin(kEntradaSaida), std::end(kEntradaSaida), tipo)
        != std::end(kEntradaSaida);
}

QString textoDoTipo(const ArquivoExportacao &a, const LinhaBilheteExportacao &l, PosicaoMarcacao p)
{
    if (entradaOuSaidaExp(l.TipoMarcacao)) {
        // For a first or last ticket the position alone decides the text, whatever entry or exit
        // type was recorded.
        switch (p) {
        case PosicaoMarcacao::Primeira:
            return a.Textos[0];
        case PosicaoMarcacao::Ultima:
            return a.Textos[1];
        case PosicaoMarcacao::Todas:
            break;
        }
        // The whole period's tickets follow the location: a ticket into any
        // location is an entry, one out of the controlled area an exit.
        return l.COD_LOCAL.isNull() ? a.Textos[1] : a.Textos[0];
    }
    // Offline types fall back to their function: 103 becomes 3 and takes Textos[5]. The entry and
    // exit types, 110 and 111 among them, were dealt with above, and any other number gives no
    // text.
    const qint32 funcao = l.TipoMarcacao >= kDeslocamentoOfflineExp
        ? l.TipoMarcacao - kDeslocamentoOfflineExp
        : l.TipoMarcacao;
    if (funcao >= 0 && funcao < kFuncoes)
        return a.Textos[kPrimeiroBitFuncao + funcao];
    return {};
}

// A person without a card gets the field of zeros: a line of a fixed-width
// layout keeps its width, and the fields after the card their places.
void cartao(QString &destino, const QString &numero, int digitos)
{
    // Keeps the rightmost digits and pads on the left: with a width of 6, 12345678 gives 345678
    // and 123 gives 000123.
    const QString fim = numero.right(digitos);
    destino += QString(digitos - fim.size(), QLatin1Char('0'));
    destino += fim;
}

LinhaExportacao linhaCustomizavel(const ArquivoExportacao &a, const LinhaBilheteExportacao &l,
    TipoPessoaExportada tipoPessoa, PosicaoMarcacao posicao, qint32 &sequencia,
    const TextosExportacao &textos)
{
    LinhaExportacao r;
    // Room for a usual line at once rather than growing it item by item.
    r.texto.reserve(96);
    const QDate dia = l.DataHora.date();
    const QTime hora = l.DataHora.time();
    // Items are written in formula order straight after one another; separators appear only where
    // the formula has literals.
    for (const ItemFormula &item : a.Itens) {
        switch (static_cast<TokenFormula>(item.Tipo)) {
        case TokenFormula::Dia:
            doisDigitos(r.texto, dia.day());
            break;
        case TokenFormula::Mes:
            doisDigitos(r.texto, dia.month());
            break;
        case TokenFormula::Ano2:
            doisDigitos(r.texto, dia.year() % 100);
            break;
        case TokenFormula::Ano4:
            r.texto += QString::number(dia.year()).rightJustified(4, QLatin1Char('0'));
            break;
        case TokenFormula::Hora:
            doisDigitos(r.texto, hora.hour());
            break;
        case TokenFormula::Minuto:
            doisDigitos(r.texto, hora.minute());
            break;
        case TokenFormula::Cartao:
            cartao(r.texto, l.NUM_CARTAO, a.DigitosCartao);
            break;
        case TokenFormula::TipoPessoa:
            r.texto += tipoPessoa == TipoPessoaExportada::Funcionario ? textos.funcionario
                                                                      : textos.visitante;
            break;
        case TokenFormula::Nome:
            r.texto += LayoutCronvel::SemQuebras(l.Nome);
            break;
        case TokenFormula::EntradaSaida:
            r.texto += textoDoTipo(a, l, posicao);
            break;
        case TokenFormula::Literal:
            r.texto += item.Texto;
            break;
        case TokenFormula::Sequencia:
            // Only the low digits are shown while the number itself runs on: with three digits, 7
            // gives 007 and 1234 gives 234.
            r.texto += QString::number(sequencia)
                           .right(item.Digitos)
                           .rightJustified(item.Digitos, QLatin1Char('0'));
            // Counted for each item, not each line, so a formula with two sequence items prints
            // two consecutive numbers.
            ++sequencia;
            break;
        case TokenFormula::Zarvo: {
            // Two digits at least, a missing terminal too.
            const QString numero = l.NumZarvo.isNull() ? QString() : l.NumZarvo.toString();
            // Padding never cuts: 7 gives 07, 105 stays 105 and a null gives 00.
            r.texto += numero.rightJustified(2, QLatin1Char('0'));
            break;
        }
        case TokenFormula::Identificador: {
            const QString id = LayoutCronvel::SemQuebras(
                l.IDExportacao.isNull() ? QString() : l.IDExportacao.toString());
            // A blank identifier keeps the line out of the file, but the loop goes on, so a
            // sequence item later in the formula still uses up a number.
            if (id.trimmed().isEmpty())
                r.gravar = false;
            else
                r.texto += id;
            break;
        }
        case TokenFormula::Local:
            r.texto += l.DescricaoLocal.isEmpty() ? textos.foraDaArea
                                                  : LayoutCronvel::SemQuebras(l.DescricaoLocal);
            break;
        }
    }
    return r;
}

} // namespace

// Starts with AND, so it must follow another condition. With two locations and ForaDaArea it gives
// " AND (Bilhetes.COD_LOCAL IN (?, ?) OR Bilhetes.COD_LOCAL IS NULL)". The null test is separate
// because IN never matches a null, and the brackets keep the OR from loosening the conditions
// around it. With neither set there is no filter on location.
QString ArquivoExportacao::CondicaoLocais() const
{
    if (!Locais.isEmpty()) {
        return QStringLiteral(" AND (Bilhetes.COD_LOCAL IN (%1)%2)")
            .arg(marcadores(Locais.size()),
                ForaDaArea ? QStringLiteral(" OR Bilhetes.COD_LOCAL IS NULL") : QString());
    }
    if (ForaDaArea)
        return QStringLiteral(" AND (Bilhetes.COD_LOCAL IS NULL)");
    return {};
}

QString ArquivoExportacao::CondicaoZarvos() const
{
    // No terminals listed means no filter. Once there is one, tickets with a null NumZarvo drop
    // out as well.
    if (Zarvos.isEmpty())
        return {};
    return QStringLiteral(" AND Bilhetes.NumZarvo IN (%1)").arg(marcadores(Zarvos.size()));
}

// Has no case for an empty list: it relies on the loader having refused a layout without ticket
// types.
QString ArquivoExportacao::CondicaoTipos() const
{
    return QStringLiteral(" AND Bilhetes.Tipo IN (%1)").arg(marcadores(TiposBilhete.size()));
}

// The order is locations, terminals, types, so the query must add the three conditions in that
// order. ForaDaArea has no placeholder and therefore no value here.
QVariantList ArquivoExportacao::ValoresCondicoes() const
{
    QVariantList v;
    v.reserve(Locais.size() + Zarvos.size() + TiposBilhete.size());
    for (qint64 l : Locais)
        v << l;
    for (qint64 z : Zarvos)
        v << z;
    for (qint32 t : TiposBilhete)
        v << t;
    return v;
}

TextosExportacao TextosExportacao::Carregar()
{
    return { modInternacional::CarregarTexto(kTextoFuncionario),
        modInternacional::CarregarTexto(kTextoVisitante),
        modInternacional::CarregarTextoParametros(kTextoForaDaArea, {}) };
}

CargaArquivoExportacao CarregarArquivoExportacao(Conexao &conexao, qint64 codArquivo)
{
    QString colunas = QStringLiteral(
        "Caminho, Formula, Marcacoes, PessoasExportar, TipoExportacao, TipoBilhetes");
    for (const char *c : kColunasTexto)
        colunas += QStringLiteral(", ") + QLatin1String(c);
    auto linha = conexao.consultar(
        QStringLiteral("SELECT %1 FROM Arquivos WHERE COD_ARQUIVO = ?").arg(colunas),
        { codArquivo });
    if (!linha.ok())
        return { std::nullopt, linha.erro() };
    if (linha.vazio())
        return falhaCarga(QStringLiteral("export layout %1 does not exist").arg(codArquivo));
    // The column list of the SELECT serves again as the list of columns to check, so both must use
    // the same separator.
    for (const QString &c : colunas.split(QStringLiteral(", "))) {
        // The type bits are checked by the list they give.
        if (c != QLatin1String("TipoBilhetes") && linha.nulo(c))
            return falhaCarga(QStringLiteral("export layout %1 has no %2").arg(codArquivo).arg(c));
    }

    ArquivoExportacao a;
    a.Caminho = linha.texto(QStringLiteral("Caminho"));
    a.Formula = linha.texto(QStringLiteral("Formula"));
    a.Marcacoes = qint32(linha.inteiro(QStringLiteral("Marcacoes")));
    a.PessoasExportar = qint32(linha.inteiro(QStringLiteral("PessoasExportar")));
    a.TipoExportacao = qint32(linha.inteiro(QStringLiteral("TipoExportacao")));
    for (std::size_t i = 0; i < a.Textos.size(); ++i)
        a.Textos[i] = linha.texto(QLatin1String(kColunasTexto[i]));

    // The distance between the two marks is the number of letters: in {CCCCCC} they stand at 1 and
    // 7, which gives 6. Without a card item both are 0 and so is the width. It is negative when
    // the end mark is missing or comes before the start.
    const qsizetype largura
        = posicao(a.Formula, QLatin1String("C}")) - posicao(a.Formula, QLatin1String("{C"));
    if (largura < 0)
        return falhaCarga(
            QStringLiteral("the card item of export layout %1 has no end").arg(codArquivo));
    a.DigitosCartao = int(largura);
    a.MascaraCartao = QString(largura, QLatin1Char('0'));

    // A null is read as no bits, so it ends in the same refusal as a zero.
    a.TiposBilhete = tiposDosBits(linha.nulo(QStringLiteral("TipoBilhetes"))
            ? 0
            : linha.inteiro(QStringLiteral("TipoBilhetes")));
    if (a.TiposBilhete.isEmpty())
        return falhaCarga(QStringLiteral("export layout %1 takes no ticket type").arg(codArquivo));

    // No rows here is a valid answer and leaves the layout open to every terminal.
    auto zarvos = conexao.consultar(
        QStringLiteral("SELECT NumZarvo FROM ArquivosZarvos WHERE COD_ARQUIVO = ?"),
        { codArquivo });
    if (!zarvos.ok())
        return { std::nullopt, zarvos.erro() };
    for (zarvos.primeiro(); !zarvos.eof(); zarvos.proximo())
        a.Zarvos << zarvos.inteiro(QStringLiteral("NumZarvo"));

    auto locais = conexao.consultar(
        QStringLiteral("SELECT Cod_Local FROM ArquivosLocais WHERE COD_ARQUIVO = ?"),
        { codArquivo });
    if (!locais.ok())
        return { std::nullopt, locais.erro() };
    for (locais.primeiro(); !locais.eof(); locais.proximo()) {
        const qint64 local = locais.inteiro(QStringLiteral("Cod_Local"));
        // The special code must not reach Locais, where it would be bound as a real location.
        if (local == kForaDaArea)
            a.ForaDaArea = true;
        else
            a.Locais << local;
    }
    return { std::move(a), {} };
}

// Fails only on a literal without its closing bracket. Everything else that is no item is passed
// over in silence, and an empty formula gives an empty list.
std::optional<QList<ItemFormula>> InterpretarFormula(const QString &formula)
{
    QList<ItemFormula> itens;
    const qsizetype n = formula.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = formula.at(i);
        if (c == QLatin1Char('[')) {
            const qsizetype fim = formula.indexOf(QLatin1Char(']'), i + 1);
            if (fim < 0)
                return std::nullopt;
            // The text is taken as it stands, so braces inside square brackets are not read as
            // items.
            itens.append({ qint32(TokenFormula::Literal), formula.mid(i + 1, fim - i - 1), 0 });
            i = fim + 1;
            continue;
        }
        // Characters outside brackets and items are dropped: a slash between two dates has to be
        // written as [/].
        if (c != QLatin1Char('{') || i + 1 >= n) {
            ++i;
            continue;
        }
        const char16_t letra = formula.at(i + 1).unicode();
        TokenFormula token {};
        switch (letra) {
        case u'D':
            token = TokenFormula::Dia;
            break;
        case u'M':
            token = TokenFormula::Mes;
            break;
        case u'A':
            // Four letters make the four-digit year; {AA} and {AAA} the two.
            token = i + 4 < n && formula.at(i + 4) == QLatin1Char('A') ? TokenFormula::Ano4
                                                                       : TokenFormula::Ano2;
            break;
        case u'H':
            token = TokenFormula::Hora;
            break;
        case u'N':
            token = TokenFormula::Minuto;
            break;
        case u'C':
            token = TokenFormula::Cartao;
            break;
        case u'T':
            token = TokenFormula::Identificador;
            break;
        case u'P':
            token = TokenFormula::TipoPessoa;
            break;
        case u'L':
            token = TokenFormula::Local;
            break;
        case u'O':
            token = TokenFormula::Nome;
            break;
        case u'I':
            token = TokenFormula::Zarvo;
            break;
        case u'E':
            token = TokenFormula::EntradaSaida;
            break;
        case u'S': {
            // The number of letters is the number of digits, so {SSSS} gives 4. Unlike the other
            // items, this one skips all its letters at once.
            qsizetype fim = i + 1;
            while (fim < n && formula.at(fim) == QLatin1Char('S'))
                ++fim;
            const auto digitos = quint8(std::min<qsizetype>(fim - i - 1, kMaxDigitosSequencia));
            itens.append({ qint32(TokenFormula::Sequencia), {}, digitos });
            i = fim;
            continue;
        }
        // Only the brace is skipped, so in {[x] the literal x is still found.
        default:
            // Not an item: whatever follows the brace is read on its own.
            ++i;
            continue;
        }
        itens.append({ qint32(token), {}, 0 });
        // Steps over the brace and the first letter only. In {DD} the second D and the closing
        // brace are then dropped as loose characters, so the item is added once.
        i += 2;
    }
    return itens;
}

LinhaExportacao MontarLinhaExportacao(const ArquivoExportacao &arquivo,
    const LinhaBilheteExportacao &linha, TipoPessoaExportada tipoPessoa, PosicaoMarcacao posicao,
    EstadoAlternancia &alternancia, qint32 &sequencia, const TextosExportacao &textos)
{
    if (arquivo.TipoExportacao == qint32(TipoExportacao::Customizavel))
        return linhaCustomizavel(arquivo, linha, tipoPessoa, posicao, sequencia, textos);

    // Counts a person's tickets within a day as 0, 1, 0, 1, starting again at 0 for another person
    // or day. Rows must therefore come grouped by person and day; mixed rows would restart the
    // count each time. For first or last tickets the state is left untouched.
    if (posicao == PosicaoMarcacao::Todas) {
        const QDate dia = linha.DataHora.date();
        if (linha.COD_PESSOA != alternancia.ultimaPessoa || dia != alternancia.ultimoDia) {
            alternancia.paridade = 0;
            alternancia.ultimaPessoa = linha.COD_PESSOA;
            alternancia.ultimoDia = dia;
        } else {
            alternancia.paridade = (alternancia.paridade + 1) % 2;
        }
    }
    LayoutCronvel::Dados dados;
    dados.tipoMarcacao = linha.TipoMarcacao;
    dados.posicao = posicao;
    dados.paridade = alternancia.paridade;
    dados.dataHora = linha.DataHora;
    dados.idExportacao = linha.IDExportacao;
    dados.numZarvo = linha.NumZarvo;
    const LayoutCronvel::Linha fixa = LayoutCronvel::Montar(LayoutCronvel::Regras::Lote(), dados);
    // The caller has to look at gravar itself, since GravarLinhaExportacao takes only the text and
    // writes whatever it is given.
    return { fixa.texto, fixa.gravar };
}

QByteArray BytesLinhaExportacao(const QString &linha, bool cripto, const cCriptaDecripta &cripta)
{
    // Converted first, because the encryption works on the bytes of the ANSI text. The line end is
    // added last and stays unencrypted.
    QByteArray bytes = platform::AnsiCodePage::fromUnicode(linha);
    if (cripto)
        bytes = cripta.CriptaXor2B(bytes);
    bytes.append("\r\n", 2);
    return bytes;
}

bool GravarLinhaExportacao(QIODevice &arquivo, const ArquivoExportacao &layout,
    const QString &linha, const cCriptaDecripta &cripta)
{
    const QByteArray bytes = BytesLinhaExportacao(
        linha, layout.TipoExportacao == qint32(TipoExportacao::CronvelCripto), cripta);
    // An error and a short write both give false, and part of the line may then already be in the
    // file. On a buffered device true only means that the bytes were accepted, so a full disk may
    // show up later, at the flush.
    return arquivo.write(bytes) == bytes.size();
}
