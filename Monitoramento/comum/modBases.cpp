/*
 * Converts numbers between bases by way of a double and builds the byte reversal of card numbers
 * on top. ConvertBase reads the source text into a double with ConvertBase2Dec and writes it out
 * with ConvertDec2Base, which gets its length from DigitCount and its characters from
 * ConvertDigit. Invalid input raises Erro; InverterBytesCartao catches it and reports false
 * instead. The two last helpers, for zeros and for doubles as text, work on their own.
 */
#include "comum/modBases.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace modBases {

namespace {

const QString kDigitosHex = QStringLiteral("0123456789ABCDEF");

// A fraction in a base that does not divide a power of two never reaches a
// zero remainder in double precision; this bounds the digits instead of
// looping for ever.
constexpr int kMaximoDigitosFracao = 64;

bool ehAlgarismo(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Accepts the listed numeric types and text that reads wholly as a number. Anything else, such as
// a boolean or empty text, gives none, which the callers turn into an Erro.
std::optional<double> comoNumero(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return valor.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = valor.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// The base class is built first, so its message is composed before the two texts are moved into
// the members.
Erro::Erro(QString origem, QString descricao)
    : std::runtime_error(QString(origem + QStringLiteral(": ") + descricao).toStdString())
    , m_origem(std::move(origem))
    , m_descricao(std::move(descricao))
{ }

int DigitWidth(int base)
{
    // A base 60 digit is written as two figures and a colon, such as "05:".
    return base == 60 ? 3 : 1;
}

double Floor(double x)
{
    return std::floor(x);
}

int DigitCount(double numero, int grupo, int base)
{
    // Values below 1 have no whole digits, and grouping does not change that; ConvertDec2Base then
    // writes a single "0".
    if (numero < 1)
        return 0;
    int n = static_cast<int>(Floor(std::log(numero) / std::log(base))) + 1;
    // The quotient of logarithms can fall just short of a whole number at an
    // exact power of the base (log 1000 / log 10 = 2.9999...): settle the count
    // exactly so that no digit comes out equal to the base.
    while (std::pow(base, n) <= numero)
        ++n;
    while (n > 1 && std::pow(base, n - 1) > numero)
        --n;
    // Rounds up to a whole group: 5 digits in groups of 4 become 8, and the extra places come out
    // as leading zeros.
    if (grupo > 1 && n % grupo != 0)
        n = (n / grupo + 1) * grupo;
    return n;
}

QString ConvertDigit(int valor, int base)
{
    // ConvertDec2Base passes a count that starts at 0, so only the upper limit needs a test.
    if (valor >= base)
        throw Erro(QStringLiteral("ConvertDigit"), QStringLiteral("Invalid digit for base"));
    switch (base) {
    case 2:
    case 8:
    case 10:
        return QString::number(valor);
    case 16:
        return kDigitosHex.at(valor);
    case 60:
        return QString(QStringLiteral("00") + QString::number(valor)).right(2) + QLatin1Char(':');
    default:
        throw Erro(QStringLiteral("ConvertDigit"), QStringLiteral("Unknown base"));
    }
}

int DeconvertDigit(const QString &digito, int base)
{
    const QString origem = QStringLiteral("DeconvertDigit");
    const QString invalido = QStringLiteral("Invalid digit for base");
    switch (base) {
    case 2:
    case 8:
    case 10: {
        // The test for empty text is needed because all_of is true for an empty range.
        if (digito.isEmpty() || !std::all_of(digito.cbegin(), digito.cend(), ehAlgarismo))
            throw Erro(origem, QStringLiteral("Invalid character"));
        const int valor = digito.toInt();
        if (valor >= base)
            throw Erro(origem, invalido);
        return valor;
    }
    case 16: {
        // Only capitals are found: "A" gives 10, while "a" is refused.
        const qsizetype posicao = digito.size() == 1 ? kDigitosHex.indexOf(digito.at(0)) : -1;
        if (posicao < 0)
            throw Erro(origem, invalido);
        return static_cast<int>(posicao);
    }
    case 60: {
        if (digito.size() != 3 || !ehAlgarismo(digito.at(0)) || !ehAlgarismo(digito.at(1))
            || digito.at(2) != QLatin1Char(':'))
            throw Erro(origem, invalido);
        const int valor = digito.left(2).toInt();
        if (valor >= 60)
            throw Erro(origem, invalido);
        return valor;
    }
    default:
        throw Erro(origem, QStringLiteral("Unknown base"));
    }
}

QString ConvertDec2Base(
    const QVariant &numero, int base, int decimais, double &tolerancia, int grupo)
{
    const std::optional<double> valor = comoNumero(numero);
    if (!valor)
        throw Erro(QStringLiteral("ConvertDec2Base"), QStringLiteral("Number must be decimal"));
    if (base < 2)
        throw Erro(QStringLiteral("ConvertDec2Base"), QStringLiteral("Invalid base"));
    // Written back to the caller's variable, so a negative tolerance comes back positive.
    tolerancia = std::fabs(tolerancia);

    QString resultado;
    double resto = *valor;
    if (resto < 0) {
        resultado += QLatin1Char('-');
        resto = -resto;
    }

    auto escreverDigito = [&](int posicao) {
        const double potencia = std::pow(base, posicao);
        int contagem = 0;
        // The digit is the number of times the power can be taken away. For 255 in base 16, 16
        // goes 15 times and leaves 15, giving "FF". DigitCount guarantees that the first digit
        // stays below the base.
        while (resto >= potencia) {
            resto -= potencia;
            ++contagem;
        }
        resultado += ConvertDigit(contagem, base);
    };

    const int digitos = DigitCount(resto, grupo, base);
    if (digitos <= 0)
        resultado += QLatin1Char('0');
    for (int posicao = digitos - 1; posicao >= 0; --posicao)
        escreverDigito(posicao);

    // With decimais -1 a tolerance of 0 writes no fraction at all; a positive decimais is the
    // largest number of fraction digits.
    const bool comFracao = (decimais == -1 && tolerancia > 0) || decimais > 0;
    if (resto > tolerancia && comFracao) {
        resultado += QLatin1Char('.');
        const int limite = decimais == -1 ? kMaximoDigitosFracao : decimais;
        for (int escritos = 0; resto > tolerancia && escritos < limite; ++escritos)
            escreverDigito(-(escritos + 1));
    }
    return resultado;
}

double ConvertBase2Dec(const QString &texto, int base)
{
    const QString origem = QStringLiteral("ConvertBase2Dec");
    if (base < 2)
        throw Erro(origem, QStringLiteral("Invalid Base"));
    const int largura = DigitWidth(base);
    double valor = 0;
    // Zero means that no point was read yet, and multiplying by the base keeps it zero. After the
    // point it grows with each digit: "1.8" in base 16 gives valor 24 and escala 16, so 1.5.
    double escala = 0;
    double sinal = 1;
    qsizetype posicao = 0;
    while (posicao < texto.size()) {
        const QChar c = texto.at(posicao);
        if (c == QLatin1Char('.')) {
            if (escala != 0)
                throw Erro(origem, QStringLiteral("More than one decimal point"));
            escala = 1;
            ++posicao;
        } else if (c == QLatin1Char('-')) {
            // A minus is taken only while no point and no digit other than zero has been read.
            if (valor != 0 || escala != 0)
                throw Erro(origem, QStringLiteral("Invalid negation"));
            sinal = -sinal;
            ++posicao;
        } else {
            valor = valor * base + DeconvertDigit(texto.mid(posicao, largura), base);
            escala *= base;
            posicao += largura;
        }
    }
    // A scale of exactly 1 is a point with no digits after it, so "5." is simply 5.
    return escala > 1 ? sinal * valor / escala : sinal * valor;
}

QVariant ConvertBase(
    const QVariant &numero, int deBase, int paraBase, int decimais, double &tolerancia, int grupo)
{
    double valor;
    if (deBase != 10) {
        valor = ConvertBase2Dec(numero.toString(), deBase);
    } else {
        const std::optional<double> decimal = comoNumero(numero);
        if (!decimal)
            throw Erro(QStringLiteral("ConvertBase"), QStringLiteral("Not a decimal number"));
        valor = *decimal;
    }
    if (paraBase == 10)
        return valor;
    return ConvertDec2Base(valor, paraBase, decimais, tolerancia, grupo);
}

QString InverterParesHex(const QString &hex)
{
    QString resultado;
    qsizetype inicio = hex.size() - 2;
    // Pairs are taken from the right. "123456" becomes "563412"; with an odd length the lone first
    // digit gets a zero, so "ABC" becomes "BC0A".
    for (; inicio >= 0; inicio -= 2)
        resultado += hex.mid(inicio, 2);
    if (inicio == -1)
        resultado += QLatin1Char('0') + hex.left(1);
    return resultado;
}

bool InverterBytesCartao(QString &cartao)
{
    try {
        double tolerancia = 1e-27;
        // 4660 is "1234" in hexadecimal, reversed "3412", which is 13330. High zero bytes are not
        // written, so reversing twice need not restore the number: 256 ("100") becomes "0001",
        // which is 1, and 1 stays 1.
        const QString hex = ConvertDec2Base(cartao, 16, -1, tolerancia, 0);
        const QVariant decimal = ConvertBase(InverterParesHex(hex), 16, 10, -1, tolerancia, 0);
        // Assigned only after both conversions worked, which leaves the caller's text untouched on
        // failure.
        cartao = TextoDeDouble(decimal.toDouble());
        return true;
    } catch (const Erro &) {
        return false;
    }
}

QString RetirarZerosEsquerda(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio) == QLatin1Char(' '))
        ++inicio;
    while (fim > inicio && texto.at(fim - 1) == QLatin1Char(' '))
        --fim;
    // Blanks go first so that zeros behind them are reached: " 0012 " gives "12". Text of zeros
    // alone ends up empty, unlike modGlobal::RemoverZerosEsquerda, which gives "0".
    while (inicio < fim && texto.at(inicio) == QLatin1Char('0'))
        ++inicio;
    return texto.mid(inicio, fim - inicio);
}

QString TextoDeDouble(double valor)
{
    if (std::fabs(valor) < 1e15)
        return QString::number(valor, 'g', 15);
    // One figure before the point and 14 after it make 15. For 10^15 this is
    // "1.00000000000000E+15", and the steps below cut it to "1E+15".
    QString texto = QString::number(valor, 'E', 14);
    const qsizetype e = texto.indexOf(QLatin1Char('E'));
    QString mantissa = texto.left(e);
    QString expoente = texto.mid(e + 1);
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    const QChar sinal = expoente.at(0);
    expoente = expoente.mid(1);
    // Keeps at least two exponent digits.
    while (expoente.size() > 2 && expoente.startsWith(QLatin1Char('0')))
        expoente.remove(0, 1);
    return mantissa + QLatin1Char('E') + sinal + expoente;
}

} // namespace modBases
