/*
 * Holds a simulated terminal's firmware profiles, its rules for inputs and finger users, and the
 * byte layouts of its records. An online event is built by eventoOnline and read back by
 * eventoTomado when the monitor takes it from the head of the queue. That step also moves the
 * finished passages on and remembers the card, from which cartoesDaLiberacao later names the
 * candidates for a release. Stored records take one of two 16-byte forms, both packing card digits
 * through cartaoCompactado. The state lives in SimTerminal, and nothing here locks it.
 */
#include "SimTerminal.h"

#include <QStringList>

namespace {

PerfilFirmware perfil(const char *nome, quint8 linha, quint8 maior, quint8 menor, quint8 bio,
    quint8 tecnologia, quint8 modelo)
{
    PerfilFirmware p;
    p.nome = QString::fromLatin1(nome);
    p.linhaProduto = linha;
    p.versaoMaior = maior;
    p.versaoMenor = menor;
    p.moduloBio = bio;
    p.tecnologiaBio = tecnologia;
    p.modeloPlacaBio = modelo;
    return p;
}

// The table is built on the first call and then kept for the life of the program, so the reference
// stays valid. The numbers of each entry are positional: product line, major and minor version,
// biometric module, technology, board model.
const std::vector<PerfilFirmware> &perfis()
{
    static const std::vector<PerfilFirmware> todos = [] {
        std::vector<PerfilFirmware> v;
        v.push_back(perfil("classico", 1, 4, 10, 0, 0, 0));
        v.push_back(perfil("plus", 3, 4, 50, 0, 0, 0));
        v.push_back(perfil("bio", 8, 5, 3, 1, 0, 83));
        v.push_back(perfil("zarvonet3", 14, 5, 20, 0, 0, 0));
        PerfilFirmware acesso2 = perfil("acesso2", 18, 6, 1, 1, 1, 96);
        acesso2.complementarMaior = 1;
        acesso2.complementarMenor = 2;
        acesso2.leitoresBio = 3;
        v.push_back(acesso2);
        v.push_back(perfil("lumo", 7, 4, 0, 0, 0, 0));
        // Access-line boards of firmware 6 with the other two technologies:
        // a Nitgen board (LN) and a Sagem board (LM).
        v.push_back(perfil("nitgen", 18, 6, 1, 1, 0, 83));
        v.push_back(perfil("sagem", 18, 6, 1, 1, 2, 64));
        return v;
    }();
    return todos;
}

} // namespace

// Upper and lower case count the same. The caller gets its own copy, so changing a terminal's
// profile leaves the table as it was; an unknown name gives nullopt.
std::optional<PerfilFirmware> PerfilFirmware::porNome(const QString &nome)
{
    for (const PerfilFirmware &p : perfis())
        if (p.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

QStringList PerfilFirmware::nomes()
{
    QStringList n;
    for (const PerfilFirmware &p : perfis())
        n << p.nome;
    return n;
}

namespace {

// A number of digits without its leading zeros; any other text as it is.
QByteArray valorUsuario(const QByteArray &numero)
{
    for (char c : numero)
        if (c < '0' || c > '9')
            return numero;
    // Stops one short of the end so that a number of zeros keeps a digit: "0000" becomes "0",
    // "00001234" becomes "1234".
    qsizetype i = 0;
    while (i + 1 < numero.size() && numero.at(i) == '0')
        ++i;
    return numero.mid(i);
}

} // namespace

// The exact text wins, because the map can hold "12" and "012" as separate keys. Without it every
// key is compared by value, and the first match in key order is returned. The result is end() when
// nobody matches, so check it before use.
std::map<QByteArray, UsuarioBio>::iterator SimTerminal::usuarioBio(const QByteArray &usuario)
{
    const auto exato = usuariosBio.find(usuario);
    if (exato != usuariosBio.end())
        return exato;
    const QByteArray valor = valorUsuario(usuario);
    for (auto it = usuariosBio.begin(); it != usuariosBio.end(); ++it)
        if (valorUsuario(it->first) == valor)
            return it;
    return usuariosBio.end();
}

bool SimTerminal::aceitaEntrada(quint8 tipo, quint8 sentido) const
{
    switch (tipo) {
    case 1:
        return tecladoAtivo;
    case 2:
    case 98:
    case 99:
        return leitor1Ativo;
    case 3:
        return leitor2Ativo;
    case 12:
        // Type 12 doesn't tell the reader by itself; direction 38 means reader 2, any other
        // direction reader 1.
        return sentido == 38 ? leitor2Ativo : leitor1Ativo;
    default:
        return true; // sensors, turns and the urn are always reported
    }
}

// The input selection byte of command 107 as the monitor sends it: 1 the
// keypad alone, 2 reader 1, 3 reader 2, 4 reader 1 and the keypad, 5
// reader 2 and the keypad, 6 both readers, 7 both and the keypad, 9 the
// turnstile's sensors only, 0 nothing; 11-14, 84-87 and 100-103 the same
// reader sets as 2, 4, 6, 7 with the finger reader. Any other value leaves
// every input on.
void SimTerminal::configurarEntradas(quint8 selecao)
{
    struct Conjunto
    {
        bool leitor1, leitor2, teclado;
    };
    const auto conjunto = [](quint8 v) -> std::optional<Conjunto> {
        switch (v) {
        case 0:
        case 9:
            return Conjunto { false, false, false };
        case 1:
            return Conjunto { false, false, true };
        case 2:
            return Conjunto { true, false, false };
        case 3:
            return Conjunto { false, true, false };
        case 4:
            return Conjunto { true, false, true };
        case 5:
            return Conjunto { false, true, true };
        case 6:
            return Conjunto { true, true, false };
        case 7:
            return Conjunto { true, true, true };
        default:
            return std::nullopt;
        }
    };
    // The finger-reader forms: 11-14, 84-87, 100-103 follow 2, 4, 6, 7.
    static constexpr std::array<quint8, 4> kBase { 2, 4, 6, 7 };
    std::optional<Conjunto> c = conjunto(selecao);
    // Each form covers four values in a row, and the offset picks the base selection: 86 is 84 +
    // 2, so kBase[2] = 6, both readers without the keypad.
    for (quint8 inicio : { 11, 84, 100 })
        if (selecao >= inicio && selecao < inicio + 4)
            c = conjunto(kBase[std::size_t(selecao - inicio)]);
    const Conjunto todos { true, true, true };
    leitor1Ativo = c.value_or(todos).leitor1;
    leitor2Ativo = c.value_or(todos).leitor2;
    tecladoAtivo = c.value_or(todos).teclado;
}

namespace sim {

void eventoTomado(SimTerminal &t)
{
    if (t.eventosOnline.empty())
        return;
    // A copy, since pop_front destroys the record that is still read below.
    const QByteArray r = t.eventosOnline.front();
    t.eventosOnline.pop_front();
    const quint64 evento = ++t.eventosTomados;
    // The pending passages stand in the order of their event numbers, so the loop may stop at the
    // first later one: with events 3 and 5 pending and 4 now taken, 3 moves on and 5 waits.
    while (!t.passagensPendentes.empty() && t.passagensPendentes.front().evento <= evento) {
        SimTerminal::PassagemVista p = t.passagensPendentes.front();
        t.passagensPendentes.pop_front();
        // If the link was lost between the release and this moment, the session numbers differ and
        // the passage is ready at once; otherwise it still waits for a later command over the same
        // link.
        p.mesmaSessao = p.sessaoLiberacao == t.sessao;
        (p.mesmaSessao ? t.passagensTomadas : t.passagensProntas).push_back(p);
    }
    // Keypad, readers 1 and 2, a finger, the list cards: the events a release answers.
    const auto tipo = quint8(r.at(0));
    // This return must come after the passages above, because door and turn events carry no card
    // yet still complete a passage.
    if (tipo != 1 && tipo != 2 && tipo != 3 && tipo != 12 && tipo != 98 && tipo != 99)
        return;
    QString digitos;
    // The digits are stored as values 0-9 from byte 2 on; the filler 255 ends a shorter card.
    for (int i = 2; i < 2 + kDigitosCartaoMax && i < r.size() && quint8(r.at(i)) <= 9; ++i)
        digitos += QChar(u'0' + r.at(i));
    t.cartaoTomado = digitos;
    t.notasVisor.push_back({ SimTerminal::NotaVisor::Tipo::Cartao, digitos });
    // An event without digits is queued too, as an empty text, and takes up one of the
    // kCartoesTomados places; cartoesDaLiberacao leaves it out.
    t.cartoesTomados.push_back(digitos);
    if (t.cartoesTomados.size() > SimTerminal::kCartoesTomados)
        t.cartoesTomados.pop_front();
}

// Walking backwards keeps the newest place of a repeated card: 12, 34, 12 gives "12,34".
QString cartoesDaLiberacao(const SimTerminal &t)
{
    QStringList r;
    for (auto it = t.cartoesTomados.rbegin(); it != t.cartoesTomados.rend(); ++it)
        if (!it->isEmpty() && !r.contains(*it))
            r << *it;
    return r.join(QLatin1Char(','));
}

QByteArray eventoOnline(
    quint8 tipo, quint8 sentido, const QString &digitos, const QDateTime &quando)
{
    // The 255 filler doubles as the end mark of the card, so "123" leaves 1, 2, 3 in bytes 2-4 and
    // 255 in byte 5. The date is written before the digits, since a long card has to overwrite the
    // day and month.
    QByteArray r(22, char(0xFF));
    r[0] = char(tipo);
    r[1] = char(sentido);
    const QDate d = quando.date();
    const QTime t = quando.time();
    r[16] = char(d.day());
    r[17] = char(d.month());
    r[18] = char(d.year() % 100);
    r[19] = char(t.hour());
    r[20] = char(t.minute());
    r[21] = char(t.second());
    // Cards of 15 and 16 digits run on over the day and the month: the
    // monitor reads digits up to byte 18 for them and stops at 255.
    int pos = 2;
    for (QChar c : digitos) {
        // Further digits are dropped, which keeps the year and the time in bytes 18-21 intact.
        if (pos >= 2 + kDigitosCartaoMax)
            break;
        if (c.isDigit())
            r[pos++] = char(c.digitValue());
    }
    if (pos == 1 + kDigitosCartaoMax) // 15 digits: the month's place ends them
        r[pos] = char(0xFF);
    return r;
}

QByteArray cartaoCompactado(const QString &digitos, int bytes)
{
    QString d;
    for (QChar c : digitos)
        if (c.isDigit())
            d += c;
    // Padding in front keeps the pairs aligned to the right: "12345" in 8 bytes becomes five bytes
    // of 255, then 01 23 45 in hexadecimal.
    if (d.size() % 2 != 0)
        d.prepend(QLatin1Char('0'));
    // Keeps the last digits when there are too many, so the filler count below can't go negative.
    d = d.right(bytes * 2);
    QByteArray out(bytes - d.size() / 2, char(0xFF));
    for (int i = 0; i < d.size(); i += 2)
        out.append(char((d[i].digitValue() << 4) | d[i + 1].digitValue()));
    return out;
}

// Bytes 14 and 15 stay zero. The year is one byte counted from 2000, so 2025 is stored as 25.
QByteArray registroOfflinePolling(const RegistroOffline &r)
{
    QByteArray b(16, '\0');
    b[0] = char(r.tipo);
    b[1] = char(r.quando.date().day());
    b[2] = char(r.quando.date().month());
    b[3] = char(r.quando.date().year() - 2000);
    b[4] = char(r.quando.time().hour());
    b[5] = char(r.quando.time().minute());
    b.replace(6, 8, cartaoCompactado(r.cartao, 8));
    return b;
}

QByteArray registroOfflineTicket(const RegistroOffline &r)
{
    QByteArray b(16, '\0');
    bool ok = false;
    // The conversion fails for an empty card, for text that isn't a number and for values beyond
    // 32 bits; those go packed, like numbers above 65535.
    const uint numero = r.cartao.toUInt(&ok);
    const bool curto = ok && numero <= 65535;
    b[0] = 2;
    b[1] = char(curto ? 0 : 1);
    b[2] = char(r.tipo);
    b[3] = char(r.quando.date().day());
    b[4] = char(r.quando.date().month());
    b[5] = char(r.quando.date().year() - 2000);
    b[6] = char(r.quando.time().hour());
    b[7] = char(r.quando.time().minute());
    if (curto) {
        b.replace(8, 6, QByteArray(6, char(0xFF)));
        // Low byte first: card 1234 is 0x04D2, stored as D2 then 04. Leading zeros of the card are
        // lost in this form.
        b[14] = char(numero & 0xFF);
        b[15] = char(numero >> 8);
    } else {
        b.replace(8, 8, cartaoCompactado(r.cartao, 8));
    }
    return b;
}

QByteArray numeroLumo(const QByteArray &campo)
{
    QByteArray d;
    for (char ch : campo) {
        const auto b = static_cast<quint8>(ch);
        // High nibble first; a nibble of 10 or more is filler, so FF 01 23 yields "0123" and,
        // after the loop below, "123".
        for (quint8 n : { quint8(b >> 4), quint8(b & 0x0F) })
            if (n < 10)
                d += char('0' + n);
    }
    // The last digit stays even if it is 0, while a field of filler alone gives an empty result.
    while (d.size() > 1 && d.startsWith('0'))
        d.remove(0, 1);
    return d;
}

} // namespace sim
