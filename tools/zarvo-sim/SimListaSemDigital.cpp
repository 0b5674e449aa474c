#include "SimListaSemDigital.h"

#include <QStringList>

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

// The card of an entry: its packed digits without leading zeros; none for
// an entry that is no packed decimal (a filler among them).
std::optional<QString> cartao(const QByteArray &entrada)
{
    QString digitos;
    for (char ch : entrada) {
        const auto b = static_cast<quint8>(ch);
        if ((b >> 4) > 9 || (b & 0x0F) > 9)
            return std::nullopt;
        digitos += QChar(u'0' + (b >> 4));
        digitos += QChar(u'0' + (b & 0x0F));
    }
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    return digitos;
}

// Entries before the first one that is no packed decimal.
int entradasPreenchidas(const QByteArray &d, int cabecalho, int largura)
{
    int n = 0;
    for (qsizetype p = cabecalho; p + largura <= d.size() && cartao(d.mid(p, largura));
         p += largura)
        ++n;
    return n;
}

// The count the header gives, by the list kind's layout. The list of 1,000
// from firmware 5 on (129 of 5,002 bytes) counts low byte first up to 510
// cards and high byte first from 511 on; where both readings are possible
// the one that matches the entries holds.
int contagem(quint8 comando, const QByteArray &d, int preenchidas)
{
    const int b0 = static_cast<quint8>(d.at(0)),
              b1 = d.size() > 1 ? static_cast<quint8>(d.at(1)) : 0;
    if (comando == 124)
        return b0;
    switch (d.size()) {
    case 1252:
        return b1;
    case 2502:
        return b0 | b1 << 8;
    case 5002: {
        const int baixo = b0 | b1 << 8, alto = b0 << 8 | b1;
        if (comando == 137 || baixo == preenchidas)
            return baixo;
        return alto == preenchidas || baixo > 510 ? alto : baixo;
    }
    default:
        return b0 << 8 | b1;
    }
}

} // namespace

bool listaSemDigital(Contexto &c, quint8 comando)
{
    SimTerminal &t = c.terminal;
    const QByteArray &d = c.dados;
    const int largura = bytesEntrada(t, static_cast<int>(d.size()));
    const int cabecalho = bytesCabecalho(comando, static_cast<int>(d.size()));
    const int preenchidas = entradasPreenchidas(d, cabecalho, largura);
    const int n = contagem(comando, d, preenchidas);
    // The terminal takes as many entries as the header counts: a count beyond
    // the entries that are cards is refused.
    if (preenchidas < n)
        return false;
    ListaSemDigitalRecebida lista;
    lista.comando = comando;
    lista.cabecalho = d.left(cabecalho);
    for (int i = 0; i < n; ++i)
        lista.cartoes.push_back(*cartao(d.mid(cabecalho + qsizetype(i) * largura, largura)));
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
