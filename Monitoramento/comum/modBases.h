#pragma once

#include <QString>
#include <QVariant>

#include <stdexcept>

// Conversion between decimal numbers and the bases 2, 8, 10, 16 and 60, and the
// card-number helpers built on it. Some readers send card numbers with their
// bytes reversed; the monitor undoes that through hexadecimal.
namespace modBases {

// Every conversion error carries number 13, the operation that raised it and
// one fixed description.
class Erro : public std::runtime_error
{
public:
    Erro(QString origem, QString descricao);
    int numero() const { return 13; }
    const QString &origem() const { return m_origem; }
    const QString &descricao() const { return m_descricao; }

private:
    QString m_origem;
    QString m_descricao;
};

int DigitWidth(int base);
double Floor(double x);
int DigitCount(double numero, int grupo, int base);

QString ConvertDigit(int valor, int base);
int DeconvertDigit(const QString &digito, int base);

// decimais -1 writes fraction digits until what is left is within the
// tolerance; tolerancia is replaced by its absolute value, as callers expect.
QString ConvertDec2Base(
    const QVariant &numero, int base, int decimais, double &tolerancia, int grupo);
double ConvertBase2Dec(const QString &texto, int base);
// A double when paraBase is 10, else the text of ConvertDec2Base.
QVariant ConvertBase(
    const QVariant &numero, int deBase, int paraBase, int decimais, double &tolerancia, int grupo);

QString InverterParesHex(const QString &hex);
// Replaces cartao by the decimal text of its byte-reversed value. On a failed
// conversion cartao is left as it was and false is returned.
[[nodiscard]] bool InverterBytesCartao(QString &cartao);
QString RetirarZerosEsquerda(const QString &texto);

// A double as the original programs wrote it into text: up to 15 significant
// figures, exponent form from 10^15 up ("1E+15", "1.23456789012346E+17").
QString TextoDeDouble(double valor);

} // namespace modBases
