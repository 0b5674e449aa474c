/*
 * Gathers the monitor's shared helpers: hexadecimal and packed decimal conversion, the clock as
 * bytes, display line alignment, a wait that keeps events running, and the one NBioBSP object. The
 * conversions depend only on their arguments, and malformed hexadecimal raises
 * std::invalid_argument. The NBioBSP object is the only state kept between calls:
 * InicializarNBioBSP must succeed before the two getters return anything, and FinalizarNBioBSP
 * ends its life.
 */
#include "comum/modGlobal.h"

#include <biometria/NBioBSP.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace modGlobal {

namespace {

int valorDoPar(const QString &hex, qsizetype posicao)
{
    bool ok = false;
    const QString par = hex.mid(posicao, 2);
    const int valor = par.toInt(&ok, 16);
    // toInt accepts a sign, so "+5" would pass as a pair without this test.
    if (!ok || par.startsWith(QLatin1Char('-')) || par.startsWith(QLatin1Char('+')))
        throw std::invalid_argument("not a hex pair: " + par.toStdString());
    return valor;
}

QByteArray porPares(const QString &hex, int acrescimo)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2 + 1);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int valor = valorDoPar(hex, i) + acrescimo;
        // Adding one to FF gives 256, which fits no byte and is refused.
        if (valor > 255)
            throw std::invalid_argument("byte value out of range");
        bytes.append(static_cast<char>(valor));
    }
    return bytes;
}

std::unique_ptr<platform::biometria::NBioBSP> &nbioBSP()
{
    // Starts empty and is shared by all the functions that handle the object.
    static std::unique_ptr<platform::biometria::NBioBSP> objeto;
    return objeto;
}

char bcd(int valor)
{
    return static_cast<char>(((valor / 10) << 4) | (valor % 10));
}

} // namespace

QByteArray HexParaTexto(const QString &hex)
{
    return porPares(hex, 0);
}

QByteArray HexParaTextoMaisUm(const QString &hex)
{
    return porPares(hex, 1);
}

QByteArray HexParaBytesMaisUm(QString &hex)
{
    // Changes the caller's text as well: "ABC" becomes "0ABC".
    if (hex.size() % 2 != 0)
        hex.prepend(QLatin1Char('0'));
    const QByteArray dados = HexParaTextoMaisUm(hex);
    QByteArray resultado;
    // The filler 01 is a zero byte plus one. "0A05" gives six 01, then 0B 06, then three zero
    // bytes: 11 in all.
    if (dados.size() < 8)
        resultado.fill('\x01', 8 - dados.size());
    resultado += dados;
    resultado.append(3, '\0');
    return resultado;
}

QString TextoParaHexMenosUm(const QByteArray &bytes)
{
    if (bytes.size() < 8)
        throw std::invalid_argument("fewer than 8 bytes");
    QString hex;
    for (int i = 0; i < 8; ++i) {
        // Undoes the added one for the first 8 bytes; what follows them is ignored. A byte 00
        // wraps round to FF through the mask.
        const auto menosUm = static_cast<quint16>(static_cast<unsigned char>(bytes.at(i)) - 1);
        hex += QStringLiteral("%1").arg(menosUm & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    }
    return hex;
}

QByteArray DataHoraParaBytes(int formato, const QDateTime &agora)
{
    const QDate data = agora.date();
    const QTime hora = agora.time();
    // The year takes two bytes: 2024 is 20 and 24, stored as 0x20 0x24 in BCD and as 0x14 0x18
    // otherwise. The eighth byte is always 0.
    const int valores[] = { data.year() / 100, data.year() % 100, data.month(), data.day(),
        hora.hour(), hora.minute(), hora.second(), 0 };
    QByteArray bytes;
    for (const int v : valores)
        bytes.append(formato == FormatoDataHoraBcd ? bcd(v) : static_cast<char>(v));
    return bytes;
}

namespace {

// The blanks that put a line in its place on the display: none for the left,
// half the free columns for the centre, all of them for the right. A line
// longer than the display gets none. Nothing for an unknown alignment.
std::optional<QString> brancosAntes(const QString &linha, int alinhamento)
{
    qsizetype antes = 0;
    switch (alinhamento) {
    case MensagemDisplay::Esquerda:
        break;
    case MensagemDisplay::Centro:
        // An odd free column falls to the right: 5 characters on 16 columns get 5 blanks in front.
        antes = (ColunasDisplay - linha.size()) / 2;
        break;
    case MensagemDisplay::Direita:
        antes = ColunasDisplay - linha.size();
        break;
    default:
        return std::nullopt;
    }
    return QString(std::max<qsizetype>(antes, 0), QLatin1Char(' '));
}

} // namespace

std::optional<QString> AlinharLinha2(const MensagemDisplay &mensagem)
{
    // The terminal itself keeps the first 16 characters of a longer line.
    const auto brancos = brancosAntes(mensagem.Linha2, mensagem.AlinhamentoL2);
    if (!brancos)
        return std::nullopt;
    // Neither cut nor filled on the right, unlike LinhaDisplay, which returns exactly the
    // display's width.
    return QString(*brancos + mensagem.Linha2);
}

std::optional<QString> LinhaDisplay(const QString &linha, int alinhamento)
{
    const auto brancos = brancosAntes(linha, alinhamento);
    if (!brancos)
        return std::nullopt;
    return QString(*brancos + linha)
        .left(ColunasDisplay)
        .leftJustified(ColunasDisplay, QLatin1Char(' '));
}

QString RemoverZerosEsquerda(const QString &texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) != QLatin1Char('0'))
            return texto.mid(i);
    }
    // Reached for empty text and for zeros alone, so the result is never empty.
    return QStringLiteral("0");
}

namespace {

QString comZerosAEsquerda(const QString &digitos, int n)
{
    return digitos.size() >= n ? digitos : QString(n - digitos.size(), QLatin1Char('0')) + digitos;
}

} // namespace

QByteArray DecimalParaBCD(const QString &digitos, int n)
{
    QString texto = comZerosAEsquerda(digitos, n);
    if (texto.size() % 2 != 0)
        texto.prepend(QLatin1Char('0'));
    QByteArray bytes;
    // Packs from the left: "123" with n 5 is filled to "000123" and gives 00 01 23. For an even n
    // it stops after n / 2 bytes, so longer text keeps only its leading digits: "123456" with n 4
    // gives 12 34.
    for (qsizetype p = 0; p <= n && p + 1 < texto.size(); p += 2) {
        bytes.append(
            static_cast<char>(texto.at(p).digitValue() * 16 + texto.at(p + 1).digitValue()));
        if (n % 2 == 0 && bytes.size() == n / 2)
            break;
    }
    return bytes;
}

QByteArray DecimalParaBCD(qulonglong valor, int n)
{
    return DecimalParaBCD(QString::number(valor), n);
}

QByteArray FormatarBCD(const QString &digitos, int n)
{
    const QString texto = comZerosAEsquerda(digitos, n);
    QByteArray bytes;
    // Packs from the right and does not cut longer text: "123456" with n 4 gives 12 34 56. The
    // length should be even, since a first character without a partner is not packed.
    for (qsizetype p = texto.size() - 2; p >= 0; p -= 2)
        bytes.prepend(static_cast<char>(valorDoPar(texto, p)));
    return bytes;
}

QByteArray FormatarBCD(qulonglong valor, int n)
{
    return FormatarBCD(QString::number(valor), n);
}

void Aguardar(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms) {
        QThread::msleep(1);
        // Event handlers run inside this wait, so callers must expect their own state to change
        // during it; a slow handler also lengthens the wait.
        QCoreApplication::processEvents();
    }
}

bool InicializarNBioBSP(QString *erro)
{
    auto novo = platform::biometria::CriarNBioBSP(erro);
    if (!novo)
        return false;
    // Replaced only once the new object exists, so a failure keeps the previous one. Pointers
    // obtained from the old object are invalid from here on.
    nbioBSP() = std::move(novo);
    return true;
}

platform::biometria::NBioBSP *ObjetoNBioBSP()
{
    return nbioBSP().get();
}

platform::biometria::FPData *ObjetoFPData()
{
    return nbioBSP() ? nbioBSP()->Dados() : nullptr;
}

void FinalizarNBioBSP()
{
    // Pointers handed out earlier dangle after this; calling it again does nothing.
    nbioBSP().reset();
}

} // namespace modGlobal
