#include "CCifrel.h"

#include "AnsiCodePage.h"

#include <Cifrel.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCaracteresBloco = 8;
constexpr int kDigitosBloco = 16;

struct Biblioteca
{
    CifrelBlocoFn encripta = nullptr;
    CifrelBlocoFn decripta = nullptr;
    QString erro;
};

QString diretorioDoPrograma()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

Biblioteca abrir(const QString &nome)
{
    Biblioteca b;
    void *handle = nullptr;
    if (nome.contains(QLatin1Char('/'))) {
        handle = dlopen(QFile::encodeName(nome).constData(), RTLD_NOW | RTLD_LOCAL);
    } else {
        const QString aoLado = QDir(diretorioDoPrograma()).filePath(nome);
        if (QFileInfo::exists(aoLado))
            handle = dlopen(QFile::encodeName(aoLado).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            handle = dlopen(QFile::encodeName(nome).constData(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!handle) {
        b.erro = QStringLiteral("cannot load the cipher library %1: %2")
                     .arg(nome, QString::fromLocal8Bit(dlerror()));
        return b;
    }
    b.encripta = reinterpret_cast<CifrelBlocoFn>(dlsym(handle, "EncriptaTexto"));
    b.decripta = reinterpret_cast<CifrelBlocoFn>(dlsym(handle, "DecriptaTexto"));
    if (!b.encripta || !b.decripta)
        b.erro = QStringLiteral("the cipher library %1 lacks EncriptaTexto or DecriptaTexto")
                     .arg(nome);
    return b;
}

// Loaded at first use and kept while the program runs. All calls come from the
// window thread, so the table needs no lock.
const Biblioteca &biblioteca(const QString &nome)
{
    static QHash<QString, Biblioteca> carregadas;
    auto it = carregadas.find(nome);
    if (it == carregadas.end())
        it = carregadas.insert(nome, abrir(nome));
    return *it;
}

// Only blanks count, as in the stored data's origin: a tab is a character.
bool soBrancos(const QString &texto)
{
    return std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c == QLatin1Char(' '); });
}

int valorHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Runs fn over each 16-digit block (a short last one padded with "0");
// empty on the first failure, never a partial result.
QByteArray porBlocos(const QByteArray &hex, CifrelBlocoFn fn, const QByteArray &chave1,
    const QByteArray &chave2, QString *erro)
{
    QByteArray resultado(hex.size() + (kDigitosBloco - hex.size() % kDigitosBloco) % kDigitosBloco,
        Qt::Uninitialized);
    char bloco[kDigitosBloco + 1] = {};
    for (qsizetype i = 0; i < hex.size(); i += kDigitosBloco) {
        const qsizetype n = std::min<qsizetype>(kDigitosBloco, hex.size() - i);
        std::memcpy(bloco, hex.constData() + i, size_t(n));
        std::memset(bloco + n, '0', size_t(kDigitosBloco - n));
        if (fn(bloco, chave1.constData(), chave2.constData(), resultado.data() + i) != 0) {
            if (erro)
                *erro = QStringLiteral("the cipher library reported a failure on a block");
            return {};
        }
    }
    return resultado;
}

// Two upper-case digits per code, "~" written as the code of a line feed.
void acrescentarHex(QByteArray &hex, const QByteArray &codigos)
{
    static constexpr char kDigitos[] = "0123456789ABCDEF";
    for (const char c : codigos) {
        const auto codigo = static_cast<unsigned char>(c == '~' ? '\n' : c);
        hex.append(kDigitos[codigo >> 4]);
        hex.append(kDigitos[codigo & 0xF]);
    }
}

// One code per pair of digits, a last digit alone read by itself, the pairs
// "00" left out when asked (the padding of a deciphered block); empty and ok
// false at the first digit that is not hexadecimal.
QByteArray codigosDeHex(const QChar *digitos, qsizetype n, bool semZeros, bool &ok)
{
    QByteArray codigos;
    codigos.reserve(n / 2 + 1);
    ok = true;
    for (qsizetype i = 0; i < n; i += 2) {
        int codigo = 0;
        for (qsizetype j = i; j < std::min(i + 2, n); ++j) {
            const int digito = valorHex(digitos[j]);
            if (digito < 0) {
                ok = false;
                return {};
            }
            codigo = codigo * 16 + digito;
        }
        if (!(semZeros && codigo == 0 && i + 1 < n))
            codigos.append(static_cast<char>(codigo));
    }
    return codigos;
}

// What an operator can have typed: printable characters, and the line feed a
// "~" is stored as.
bool textoImprimivel(const QString &texto)
{
    return std::all_of(texto.cbegin(), texto.cend(),
        [](QChar c) { return c == QLatin1Char('\n') || c.isPrint(); });
}

} // namespace

CCifrel::CCifrel(QString chave1, QString chave2, QString biblioteca)
    : m_chave1(std::move(chave1))
    , m_chave2(std::move(chave2))
    , m_biblioteca(std::move(biblioteca))
{ }

QString CCifrel::CriptText(const QString &texto, QString *erro) const
{
    if (soBrancos(texto))
        return {};
    const Biblioteca &b = biblioteca(m_biblioteca);
    if (!b.erro.isEmpty()) {
        if (erro)
            *erro = b.erro;
        return {};
    }
    // Each block of 8 characters is its codes in hex, padded with "0".
    QByteArray hex;
    hex.reserve((texto.size() + kCaracteresBloco - 1) / kCaracteresBloco * kDigitosBloco);
    for (qsizetype i = 0; i < texto.size(); i += kCaracteresBloco) {
        acrescentarHex(hex, platform::AnsiCodePage::fromUnicode(texto.mid(i, kCaracteresBloco)));
        if (const qsizetype resto = hex.size() % kDigitosBloco)
            hex.append(kDigitosBloco - resto, '0');
    }
    return QString::fromLatin1(
        porBlocos(hex, b.encripta, m_chave1.toLatin1(), m_chave2.toLatin1(), erro));
}

QString CCifrel::DecriptText(const QString &texto, QString *erro) const
{
    if (soBrancos(texto))
        return {};
    const Biblioteca &b = biblioteca(m_biblioteca);
    if (!b.erro.isEmpty()) {
        if (erro)
            *erro = b.erro;
        return {};
    }
    const QString digitos = QString::fromLatin1(
        porBlocos(texto.toLatin1(), b.decripta, m_chave1.toLatin1(), m_chave2.toLatin1(), erro));
    // Drop the zero padding one whole character at a time. Scanning for "00"
    // anywhere would also eat across pairs: "500A" would lose a real "P".
    bool ok = false;
    const QByteArray codigos = codigosDeHex(digitos.constData(), digitos.size(), true, ok);
    return ok ? platform::AnsiCodePage::toUnicode(codigos) : QString();
}

bool CCifrel::TemFormaCifrada(const QString &valor)
{
    return valor.size() % kDigitosBloco == 0
        && std::all_of(valor.cbegin(), valor.cend(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                   || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
           });
}

CCifrel::ValorGuardado CCifrel::LerGuardado(const QString &guardado) const
{
    ValorGuardado lido;
    lido.texto = guardado;
    if (guardado.isEmpty() || !TemFormaCifrada(guardado))
        return lido;
    QString erro;
    const QString claro = DecriptText(guardado, &erro);
    const bool imprimivel = erro.isEmpty() && !claro.isEmpty() && textoImprimivel(claro);
    const QString deVolta = imprimivel ? CriptText(claro, &erro) : QString();
    if (!erro.isEmpty()) {
        lido.forma = ValorGuardado::Indeterminado;
        lido.erro = erro;
    } else if (imprimivel && deVolta == guardado) {
        lido.forma = ValorGuardado::Cifrado;
        lido.texto = claro;
    }
    return lido;
}

QString CCifrel::string2hex(const QString &texto)
{
    QByteArray hex;
    acrescentarHex(hex, platform::AnsiCodePage::fromUnicode(texto));
    return QString::fromLatin1(hex);
}

QString CCifrel::HexToString(const QString &hex, bool *ok)
{
    bool valido = false;
    const QByteArray codigos = codigosDeHex(hex.constData(), hex.size(), false, valido);
    if (ok)
        *ok = valido;
    return valido ? platform::AnsiCodePage::toUnicode(codigos) : QString();
}
