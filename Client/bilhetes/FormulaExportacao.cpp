/*
 * Builds an export line template one item at a time, with a sample line that shows how an exported
 * line would look. Adicionar turns a button into an item and its sample, asking the operator
 * through PedirTexto where the item needs a width or a text, and acrescentar adds both. Definir
 * takes a whole formula and has MontarExemplo rebuild the sample from the parsed items. Both paths
 * note the length of each sample in m_amostras, which is what lets Desfazer take the last item off
 * the formula and the example together. Apart from that, the object keeps the texts written for
 * the ticket types and the button labels made from them.
 */
#include "FormulaExportacao.h"

#include <shared/ArquivoExportacao.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QRandomGenerator>

#include <cmath>

using modInternacional::CarregarTexto;

namespace {

// These are ids that CarregarTexto turns into the text shown, so each must match an entry of the
// text table.
constexpr qint32 kFormulaCheia = 2475;
constexpr qint32 kFormulaTextoLongo = 2477;
constexpr qint32 kFormulaTextoComColchete = 2478;
constexpr qint32 kFormulaPedirTexto = 2476;
constexpr qint32 kFormulaPedirSequencia = 2482;
constexpr qint32 kFormulaPedirDigitosCartao = 2487;
constexpr qint32 kFormulaDigitosCartaoInvalidos = 2676;
constexpr qint32 kFormulaAmostraTipo = 2484;
constexpr qint32 kFormulaAmostraPessoa = 2485;
constexpr qint32 kFormulaTituloEntrada = 2461;
constexpr qint32 kFormulaTituloSaida = 2462;
constexpr qint32 kFormulaRotuloEntradaSaida = 2463;
constexpr qint32 kFormulaTituloFuncao = 2464;
constexpr qint32 kFormulaRotuloFuncao = 2465;

// The samples a button shows, and those a rebuilt example shows (its card
// sample holds 14 digits at most).
const QString kCartaoBotao = QStringLiteral("3094522460126481");
const QString kCartaoExemplo = QStringLiteral("41597300163175");
const QString kIdentificador = QStringLiteral("0015479651");
const QString kNome = QStringLiteral("João da Silva");
const QString kZarvo = QStringLiteral("01");
const QString kLocal = QStringLiteral("Portaria Central");
// The entry at n - 1 has n digits, so itemSequencial can index it with the chosen width; a wider
// sequence item needs a further entry here.
const QString kSequencias[] = { QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("186"),
    QStringLiteral("1923"), QStringLiteral("14827") };
// The upper bound equals the 16 digits of kCartaoBotao; a higher one would give the button a
// sample shorter than its item.
constexpr int kMinDigitosCartao = 4;
constexpr int kMaxDigitosCartao = 16;

QString doisDigitos(int valor)
{
    // The remainder lets a year go through the same way as a day: 2024 gives 24, and 5 is padded
    // to 05.
    return QStringLiteral("%1").arg(valor % 100, 2, 10, QLatin1Char('0'));
}

// The width of the formula's first card item, as the export reads it.
int digitosCartao(const QString &formula)
{
    const qsizetype inicio = formula.indexOf(QLatin1String("{C"));
    const qsizetype fim = formula.indexOf(QLatin1String("C}"));
    // The distance from the opening brace to the last C equals the number of Cs: in {CCCC} the
    // marks are found at 0 and 4, giving 4. A formula without a card item gives 0.
    return inicio < 0 || fim < inicio ? 0 : int(fim - inicio);
}

} // namespace

FormulaExportacao::FormulaExportacao(qint32 titulo)
    : m_titulo(titulo)
{
    // The digit source is a replaceable function, so a caller can have a fixed example.
    // MontarExemplo calls it without testing it, so it must hold a function.
    DigitoAleatorio = [] {
        return int(QRandomGenerator::global()->bounded(10));
    };
    // The labels are built here too, so CarregarTexto must already be able to deliver texts when
    // an object is constructed.
    RestaurarTextos();
}

QString FormulaExportacao::FormulaPadrao()
{
    return QStringLiteral("{DD} [/] {MM} [/] {AAAA} [ ] {HH} [:] {NN} [ ] {P} [ ] "
                          "{CCCCCCCCCCCCCC} [ ] {E/S}");
}

// Index 0 is the entry, 1 the exit, and from 2 on the functions, numbered from zero: index 2 gives
// F0 and index 5 gives F3.
QString FormulaExportacao::TextoPadrao(int indice)
{
    if (indice == 0)
        return QStringLiteral("E");
    if (indice == 1)
        return QStringLiteral("S");
    return QStringLiteral("F%1").arg(indice - 2);
}

void FormulaExportacao::aviso(qint32 texto) const
{
    modGlobal::ExibirMensagem(CarregarTexto(texto), modGlobal::vbExclamation, std::nullopt, {}, -1);
}

// The formula is taken as given, without the length check of AdicionarItemFormula; rebuilding the
// example also refills m_amostras, so Desfazer works on a loaded formula.
void FormulaExportacao::Definir(const QString &formula, const QDateTime &agora)
{
    m_formula = formula;
    MontarExemplo(agora);
}

// An item that does not fit is refused whole and the formula stays as it was. The single blank put
// between items is what Desfazer later removes along with the item.
bool FormulaExportacao::AdicionarItemFormula(const QString &item)
{
    if (m_formula.size() + item.size() > kLimite) {
        aviso(kFormulaCheia);
        return false;
    }
    m_formula = m_formula.isEmpty() ? item : m_formula + QLatin1Char(' ') + item;
    return true;
}

void FormulaExportacao::acrescentar(const QString &item, const QString &amostra)
{
    // The formula goes first: when it refuses the item, the example and its lengths must not grow,
    // or Desfazer would cut the wrong sample.
    if (!AdicionarItemFormula(item))
        return;
    m_exemplo += amostra;
    // An empty sample is noted as well, with length 0, because each item needs its own entry.
    m_amostras << amostra.size();
}

std::optional<QString> FormulaExportacao::itemCartao(QString &amostra)
{
    if (!PedirTexto)
        return std::nullopt;
    const auto resposta
        = PedirTexto(CarregarTexto(kFormulaPedirDigitosCartao), QStringLiteral("14"));
    // Without an answer nothing is added and no message appears; only a wrong number is worth one.
    if (!resposta || resposta->trimmed().isEmpty())
        return std::nullopt;
    // A number as the operator may type it, a decimal comma included; a
    // fraction rounds to the nearest whole number.
    bool numero = false;
    const double valor = QString(resposta->trimmed())
                             .replace(QLatin1Char(','), QLatin1Char('.'))
                             .toDouble(&numero);
    // The range is tested after rounding, so 3,5 becomes 4 and passes while 16,5 becomes 17 and is
    // refused. The parser also takes infinities and NaN, which cannot be rounded; they become 0
    // and fail the range.
    const int digitos = numero && std::isfinite(valor) ? int(std::lround(valor)) : 0;
    if (!numero || digitos < kMinDigitosCartao || digitos > kMaxDigitosCartao) {
        modGlobal::ExibirMensagem(CarregarTexto(kFormulaDigitosCartaoInvalidos),
            modGlobal::vbCritical, CarregarTexto(m_titulo));
        return std::nullopt;
    }
    amostra = kCartaoBotao.left(digitos);
    return QLatin1Char('{') + QString(digitos, QLatin1Char('C')) + QLatin1Char('}');
}

std::optional<QString> FormulaExportacao::itemSequencial(QString &amostra)
{
    if (!PedirTexto)
        return std::nullopt;
    const auto resposta = PedirTexto(CarregarTexto(kFormulaPedirSequencia), QString());
    if (!resposta || resposta->size() != 1)
        return std::nullopt;
    // Any character is turned into a distance from the digit zero, and the range test then drops
    // letters and signs as well as 0 and 6 to 9. An answer of 3 gives {SSS} with the sample 186.
    const int digitos = resposta->at(0).unicode() - u'0';
    if (digitos < 1 || digitos > 5)
        return std::nullopt;
    amostra = kSequencias[digitos - 1];
    return QLatin1Char('{') + QString(digitos, QLatin1Char('S')) + QLatin1Char('}');
}

std::optional<QString> FormulaExportacao::itemTexto(QString &amostra)
{
    if (!PedirTexto)
        return std::nullopt;
    const auto resposta = PedirTexto(CarregarTexto(kFormulaPedirTexto), QString());
    // The answer is not trimmed, since a lone blank is a valid separator between fields.
    if (!resposta || resposta->isEmpty())
        return std::nullopt;
    // Brackets delimit a literal in the formula, so one inside the text would end it early and
    // mislead the backward search in Desfazer.
    if (resposta->contains(QLatin1Char('[')) || resposta->contains(QLatin1Char(']'))) {
        aviso(kFormulaTextoComColchete);
        return std::nullopt;
    }
    if (resposta->size() > kTextoLivre) {
        aviso(kFormulaTextoLongo);
        return std::nullopt;
    }
    amostra = *resposta;
    return QLatin1Char('[') + *resposta + QLatin1Char(']');
}

bool FormulaExportacao::Adicionar(Botao botao, const QDateTime &agora)
{
    QString amostra;
    std::optional<QString> item;
    switch (botao) {
    case Botao::Dia:
        item = QStringLiteral("{DD}");
        amostra = doisDigitos(agora.date().day());
        break;
    case Botao::Mes:
        item = QStringLiteral("{MM}");
        amostra = doisDigitos(agora.date().month());
        break;
    case Botao::Ano2:
        item = QStringLiteral("{AA}");
        amostra = doisDigitos(agora.date().year());
        break;
    case Botao::Ano4:
        item = QStringLiteral("{AAAA}");
        amostra = QString::number(agora.date().year());
        break;
    case Botao::Hora:
        item = QStringLiteral("{HH}");
        amostra = doisDigitos(agora.time().hour());
        break;
    case Botao::Minuto:
        item = QStringLiteral("{NN}");
        amostra = doisDigitos(agora.time().minute());
        break;
    case Botao::Cartao:
        item = itemCartao(amostra);
        break;
    case Botao::IDExportacao:
        item = QStringLiteral("{TTTTTTTTTT}");
        amostra = kIdentificador;
        break;
    case Botao::Pessoa:
        item = QStringLiteral("{P}");
        amostra = CarregarTexto(kFormulaAmostraPessoa);
        break;
    case Botao::Nome:
        item = QStringLiteral("{OOOOOOOOOOOOO}");
        amostra = kNome;
        break;
    case Botao::Tipo:
        item = QStringLiteral("{E/S}");
        amostra = CarregarTexto(kFormulaAmostraTipo);
        break;
    case Botao::Zarvo:
        item = QStringLiteral("{II}");
        amostra = kZarvo;
        break;
    case Botao::Texto:
        item = itemTexto(amostra);
        break;
    case Botao::Sequencial:
        item = itemSequencial(amostra);
        break;
    case Botao::Local:
        item = QStringLiteral("{LLLLLLLLLLLLL}");
        amostra = kLocal;
        break;
    }
    if (!item)
        return false;
    // acrescentar returns nothing, so a longer m_amostras is the sign that the item went in; this
    // holds for an empty sample too.
    const qsizetype antes = m_amostras.size();
    acrescentar(*item, amostra);
    return m_amostras.size() > antes;
}

void FormulaExportacao::Desfazer()
{
    if (m_formula.isEmpty())
        return;
    const QChar fim = m_formula.back();
    // A formula that does not end in a closing mark has no whole item at its end, and is left
    // alone.
    if (fim != QLatin1Char('}') && fim != QLatin1Char(']'))
        return;
    const QChar abertura = fim == QLatin1Char('}') ? QLatin1Char('{') : QLatin1Char('[');
    // The search runs backwards from just before the closing mark. In {DD} [/] {MM} it finds the
    // brace at 9, the cut at 8 leaves {DD} [/], and an example of 05/11 loses its last two
    // characters.
    const qsizetype inicio = m_formula.lastIndexOf(abertura, m_formula.size() - 2);
    // The list is empty when the loaded formula could not be parsed; the example is then empty too
    // and nothing is cut from it.
    const qsizetype amostra = m_amostras.isEmpty() ? 0 : m_amostras.takeLast();
    // An opening mark at 0 means this was the only item, and none found means the rest cannot be
    // split; both clear everything.
    if (inicio <= 0) {
        Limpar();
        return;
    }
    // The blank before the item goes with it.
    m_formula.truncate(std::max<qsizetype>(inicio - 1, 0));
    m_exemplo.chop(std::min(amostra, m_exemplo.size()));
}

void FormulaExportacao::Limpar()
{
    m_formula.clear();
    m_exemplo.clear();
    m_amostras.clear();
}

void FormulaExportacao::MontarExemplo(const QDateTime &agora)
{
    m_exemplo.clear();
    m_amostras.clear();
    const auto itens = InterpretarFormula(m_formula);
    // A formula that cannot be parsed keeps its text but shows an empty example.
    if (!itens)
        return;
    // The width comes from the first card item and serves every card item of the formula: {CCCC}
    // {CCCCCC} shows four digits twice.
    const int cartao = std::min<int>(digitosCartao(m_formula), int(kCartaoExemplo.size()));
    for (const ItemFormula &item : *itens) {
        QString amostra;
        switch (TokenFormula(item.Tipo)) {
        case TokenFormula::Dia:
            amostra = doisDigitos(agora.date().day());
            break;
        case TokenFormula::Mes:
            amostra = doisDigitos(agora.date().month());
            break;
        case TokenFormula::Ano2:
            amostra = doisDigitos(agora.date().year());
            break;
        case TokenFormula::Ano4:
            amostra = QString::number(agora.date().year());
            break;
        case TokenFormula::Hora:
            amostra = doisDigitos(agora.time().hour());
            break;
        case TokenFormula::Minuto:
            amostra = doisDigitos(agora.time().minute());
            break;
        case TokenFormula::Cartao:
            amostra = kCartaoExemplo.left(std::max(cartao, 0));
            break;
        case TokenFormula::TipoPessoa:
            amostra = CarregarTexto(kFormulaAmostraPessoa);
            break;
        case TokenFormula::Nome:
            amostra = kNome;
            break;
        case TokenFormula::EntradaSaida:
            amostra = CarregarTexto(kFormulaAmostraTipo);
            break;
        case TokenFormula::Literal:
            amostra = item.Texto;
            break;
        case TokenFormula::Sequencia:
            // A sequence item shows as many digits as it is wide, drawn anew at each rebuild; the
            // clamp keeps each one a single character whatever the function returns.
            for (int d = 0; d < item.Digitos; ++d)
                amostra += QChar(u'0' + std::clamp(DigitoAleatorio(), 0, 9));
            break;
        case TokenFormula::Zarvo:
            amostra = kZarvo;
            break;
        case TokenFormula::Identificador:
            amostra = kIdentificador;
            break;
        case TokenFormula::Local:
            amostra = kLocal;
            break;
        }
        m_exemplo += amostra;
        // Noted for each item, even one whose type matches no case, so that the lengths always add
        // up to the example.
        m_amostras << amostra.size();
    }
}

void FormulaExportacao::CarregarTextos(const std::array<QString, kQuantidadeTextos> &textos)
{
    // An empty text falls back to its default, so a layout stored without texts still exports a
    // mark for each type.
    for (int i = 0; i < kQuantidadeTextos; ++i)
        m_textos[i] = textos[i].isEmpty() ? TextoPadrao(i) : textos[i];
    rotular();
}

void FormulaExportacao::RestaurarTextos()
{
    for (int i = 0; i < kQuantidadeTextos; ++i)
        m_textos[i] = TextoPadrao(i);
    rotular();
}

void FormulaExportacao::rotular()
{
    m_rotulos[0] = CarregarTexto(kFormulaRotuloEntradaSaida) + m_textos[0] + QStringLiteral(" / ")
        + m_textos[1];
    // Button k shows function k - 1 and takes its text from k + 1, because entry and exit share
    // button 0 but fill two texts. m_textos therefore needs one entry more than there are buttons.
    for (int k = 1; k < kQuantidadeTipos; ++k)
        m_rotulos[k] = CarregarTexto(kFormulaRotuloFuncao) + QString::number(k - 1)
            + QStringLiteral(" - ") + m_textos[k + 1];
}

void FormulaExportacao::DefinirTextoTipoBilhete(int k)
{
    // Without a reader, or with a button out of range, texts and labels stay as they are.
    if (!LeTexto || k < 0 || k >= kQuantidadeTipos)
        return;
    if (k == 0) {
        m_textos[0] = LeTexto(CarregarTexto(kFormulaTituloEntrada), m_textos[0]);
        m_textos[1] = LeTexto(CarregarTexto(kFormulaTituloSaida), m_textos[1]);
        // The button's own label has no blanks around the slash.
        m_rotulos[0] = CarregarTexto(kFormulaRotuloEntradaSaida) + m_textos[0] + QLatin1Char('/')
            + m_textos[1];
        return;
    }
    const int funcao = k - 1;
    // The answer is stored as it comes: unlike in CarregarTextos, an empty one is not replaced by
    // the default.
    m_textos[k + 1]
        = LeTexto(CarregarTexto(kFormulaTituloFuncao) + QString::number(funcao), m_textos[k + 1]);
    m_rotulos[k] = CarregarTexto(kFormulaRotuloFuncao) + QString::number(funcao)
        + QStringLiteral(" - ") + m_textos[k + 1];
}
