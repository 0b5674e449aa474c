#include "SimListaSemDigital.h"

#include <QStringList>

#include <algorithm>

namespace sim {

namespace {

// The entry width: 8 bytes on the 64,002-byte list, 5 on the 40,002-byte
// one; otherwise what the terminal's module takes (its setting).
int bytesEntrada(const SimTerminal &t, int tamanho)
{
    if (tamanho == 64002)
        return 8;
    if (tamanho == 40002)
        return 5;
    return t.bytesEntradaSemDigital;
}

int bytesCabecalho(quint8 comando, int tamanho)
{
    return comando == 124 && tamanho == 1251 ? 1 : 2;
}

// The counts the header may mean, by the list kind's layout.
std::vector<int> contagensPossiveis(quint8 comando, const QByteArray &d)
{
    const int b0 = static_cast<quint8>(d.at(0)), b1 = d.size() > 1 ? static_cast<quint8>(d.at(1)) : 0;
    if (comando == 124)
        return {b0};
    switch (d.size()) {
    case 1252: return b0 == 0 ? std::vector<int>{b1} : std::vector<int>{};
    case 2502: return {b0 | b1 << 8};
    case 5002: return comando == 137 ? std::vector<int>{b0 | b1 << 8} : std::vector<int>{b0 | b1 << 8, b0 << 8 | b1};
    default: return {b0 << 8 | b1};
    }
}

// The card of an entry: its packed digits without leading zeros; none for
// a filler entry or one that is no packed decimal.
std::optional<QString> cartao(const QByteArray &entrada)
{
    if (entrada == QByteArray(entrada.size(), char(0xFF)))
        return std::nullopt;
    QString digitos;
    for (char ch : entrada) {
        const auto b = static_cast<quint8>(ch);
        if ((b >> 4) > 9 || (b & 0x0F) > 9)
            return QString();
        digitos += QChar(u'0' + (b >> 4));
        digitos += QChar(u'0' + (b & 0x0F));
    }
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    return digitos;
}

} // namespace

bool listaSemDigital(Contexto &c, quint8 comando)
{
    SimTerminal &t = c.terminal;
    const QByteArray &d = c.dados;
    const int largura = bytesEntrada(t, static_cast<int>(d.size()));
    const int cabecalho = bytesCabecalho(comando, static_cast<int>(d.size()));
    ListaSemDigitalRecebida lista;
    lista.comando = comando;
    lista.cabecalho = d.left(cabecalho);
    for (qsizetype p = cabecalho; p + largura <= d.size(); p += largura) {
        const auto numero = cartao(d.mid(p, largura));
        if (!numero)
            break; // the entries end at the first filler
        if (numero->isEmpty())
            return false; // an entry that is no packed decimal
        lista.cartoes.push_back(*numero);
    }
    const std::vector<int> contagens = contagensPossiveis(comando, d);
    if (std::find(contagens.begin(), contagens.end(), static_cast<int>(lista.cartoes.size())) == contagens.end())
        return false; // a header that does not count the entries
    t.blocos[comando] = d;
    t.listaSemDigital = lista;
    return true;
}

QString descreverListaSemDigital(const SimTerminal &t)
{
    if (!t.listaSemDigital)
        return QString();
    const ListaSemDigitalRecebida &l = *t.listaSemDigital;
    return QStringLiteral("%1:%2:%3")
        .arg(l.comando)
        .arg(QString::fromLatin1(l.cabecalho.toHex()))
        .arg(QStringList(l.cartoes.begin(), l.cartoes.end()).join(QLatin1Char(',')));
}

} // namespace sim
