/*
 * Plays the biometric board of a simulated terminal: it takes a request packet, reads or changes
 * the users held in SimTerminal, and leaves the answer there for the caller to send. pacoteBio
 * picks a handler by the packet's first byte, and the handlers answer through responde;
 * pacoteBioAntigo runs the same path and then rewraps the answer in the older form. A true result
 * means an answer was left, which may itself carry a refusal status, while false means the packet
 * was not accepted. Listing users or asking for one answers only with sizes and keeps state in the
 * terminal for a later read.
 */
#include "SimBiometria.h"

#include "InterfaceBioVestrel.h"

namespace sim {

namespace {

using Bio = InterfaceBioVestrel;

// High byte first: 300 becomes 01 2C. Bits above the low 16 are dropped.
QByteArray dois(int valor)
{
    return QByteArray(1, char((valor >> 8) & 0xFF)) + char(valor & 0xFF);
}

// Reads byte 0 of the packet to echo the operation in the answer, so the packet must not be empty;
// pacoteBio lets none shorter than two bytes through.
void responde(SimTerminal &t, const QByteArray &pacote, quint8 status, const QByteArray &dados = {})
{
    t.respostaBioPacote = Bio::Resposta(static_cast<quint8>(pacote.at(0)), status, dados);
    t.vereditoBio = status;
    const quint8 operacao = static_cast<quint8>(pacote.at(0));
    // Depends on the operation alone, not on the status: a refused enrolment still gives 22.
    t.registroVereditoBio
        = operacao == Bio::OpInclusao || operacao == Bio::OpInclusao1Template ? 22 : 21;
}

// Takes the codes below 0x80 that pacoteBio does not route elsewhere. An unknown code is still
// answered, with a refusal status, so pacoteBio returns true for it.
void requisicao(SimTerminal &t, const QByteArray &p)
{
    const quint8 codigo = static_cast<quint8>(p.at(0));
    switch (codigo) {
    case 1: // the model as text, e.g. "83" or "CBM-V3"
        responde(t, p, Bio::StatusFeito, t.perfil.modeloPlacaTexto());
        break;
    case 2: { // the version as four digits, e.g. "0601" for 06.01
        const auto [maior, menor] = t.perfil.versaoPlaca();
        responde(t, p, Bio::StatusFeito, QString::asprintf("%02u%02u", maior, menor).toLatin1());
        break;
    }
    case 3:
        responde(t, p, Bio::StatusFeito, dois(static_cast<int>(t.usuariosBio.size())));
        break;
    case 20:
        responde(t, p, Bio::StatusFeito);
        break;
    case 60:
        if (p.size() < 4)
            return responde(t, p, Bio::StatusRecusado);
        // ajustes stores its packet under the same key, so the later of the two replaces the
        // earlier.
        t.blocos[140] = p;
        t.modosBio = ModosBio { p.at(2) != 0, p.at(3) != 0 };
        responde(t, p, Bio::StatusFeito);
        break;
    default:
        responde(t, p, Bio::StatusRecusado);
        break;
    }
}

// The map is touched only after parsing and both checks, so a packet that throws ErroBiometria or
// is refused leaves the users as they were. The duplicate check comes first: a known user sent to
// a full base gets StatusUsuarioExiste, not StatusBaseCheia.
void inclusao(SimTerminal &t, const QByteArray &p)
{
    QString usuario;
    QByteArray a, b;
    Bio().TratarTemplatesRecebidos(p.at(1), p.mid(2), usuario, a, b);
    const QByteArray chave = usuario.toLatin1();
    if (t.usuarioBio(chave) != t.usuariosBio.end())
        return responde(t, p, Bio::StatusUsuarioExiste);
    if (static_cast<int>(t.usuariosBio.size()) >= t.capacidadeBio)
        return responde(t, p, Bio::StatusBaseCheia);
    // operator[] creates the entry. The record is kept as received, without its first two bytes,
    // beside the parsed templates, because registroBuscado returns one or builds from the others
    // according to the technology.
    UsuarioBio &u = t.usuariosBio[chave];
    u.registro = p.mid(2);
    u.templateA = a;
    u.templateB = b;
    responde(t, p, Bio::StatusFeito);
}

// The settings block: its length (2 bytes) must be what follows it.
bool ajustes(SimTerminal &t, const QByteArray &p)
{
    // The size test must come first, as it guards the reads of bytes 2 and 3. A 10-byte packet has
    // to declare 00 06; on a mismatch nothing is stored or answered.
    if (p.size() < 4
        || ((static_cast<quint8>(p.at(2)) << 8) | static_cast<quint8>(p.at(3))) != p.size() - 4)
        return false;
    t.ajustesBio = p.mid(4);
    t.blocos[140] = p;
    responde(t, p, Bio::StatusFeito);
    return true;
}

constexpr int UsuariosPorPacote = 20;

// The 16-digit number (zero-filled) as 8 bytes, each pair read as
// hexadecimal, plus one.
QByteArray numeroEmPares(const QByteArray &usuario)
{
    // "12345" is filled to 0000000000012345, read as 00 00 00 00 00 01 23 45, and leaves as 01 01
    // 01 01 01 02 24 46. With decimal digits a byte is at most 99 hexadecimal, so adding one never
    // wraps.
    QByteArray r = QByteArray::fromHex(usuario.right(16).rightJustified(16, '0'));
    for (char &b : r)
        b = char(quint8(b) + 1);
    return r;
}

// A user's record in a list packet: on firmware 5 and later 8 bytes, each a
// pair of the 16-digit number (zero-filled) read as hexadecimal, plus one;
// before, the number as text in 11 bytes.
QByteArray registroLista(const SimTerminal &t, const QByteArray &usuario)
{
    // The final true also cuts longer numbers, so the record is exactly the 11 bytes that
    // listaUsuarios declares.
    if (t.perfil.versaoMaior < 5)
        return usuario.leftJustified(11, '\0', true);
    return numeroEmPares(usuario);
}

void listaUsuarios(SimTerminal &t, const QByteArray &p)
{
    // Packets of up to 20 users, asked for by number: the user count (2),
    // the record size (2), the records; read with 222.
    const int pedido = p.size() > 2 ? static_cast<quint8>(p.at(2)) : 0;
    const int total = static_cast<int>(t.usuariosBio.size());
    // Packets count from 0, hence the minus one: 40 users end at packet 1 and 41 at packet 2.
    const int ultimo = total == 0 ? 0 : (total - 1) / UsuariosPorPacote;
    // Must equal the length registroLista produces, since it is sent as the record size.
    const int tamanhoRegistro = t.perfil.versaoMaior < 5 ? 11 : 8;
    QByteArray registros;
    int n = 0, i = 0;
    for (const auto &entrada : t.usuariosBio) {
        // i counts skipped users too, so the division gives each one's packet: with 45 users,
        // packet 2 holds positions 40 to 44. Adding or deleting users between requests can move
        // others to another packet.
        if (i++ / UsuariosPorPacote != pedido)
            continue;
        registros += registroLista(t, entrada.first);
        ++n;
    }
    // A packet number past the last leaves an empty list, answered as done with size 0.
    t.pacoteListaBio = n == 0 ? QByteArray() : dois(n) + dois(tamanhoRegistro) + registros;
    responde(t, p, Bio::StatusFeito,
        QByteArray(1, char(pedido)) + char(ultimo)
            + dois(static_cast<int>(t.pacoteListaBio.size())));
}

// Serves both deletion and the template request. The user field must be complete, which pacoteBio
// checks before calling.
void usuario(SimTerminal &t, const QByteArray &p)
{
    const QByteArray chave = Bio::LerCampoUsuario(p.mid(2, Bio::TamanhoUsuario)).toLatin1();
    const auto it = t.usuarioBio(chave);
    if (static_cast<quint8>(p.at(0)) == Bio::OpExclusaoUsuario) {
        const bool existe = it != t.usuariosBio.end();
        if (existe)
            t.usuariosBio.erase(it);
        return responde(t, p, existe ? Bio::StatusFeito : Bio::StatusRecusado);
    }
    // Set before the lookup result is tested, so it names the last user asked for even when that
    // user is refused; deletion leaves it alone.
    t.usuarioPedido = chave;
    if (it == t.usuariosBio.end())
        return responde(t, p, Bio::StatusRecusado);
    responde(t, p, Bio::StatusFeito,
        dois(static_cast<int>(registroBuscado(t, it->first, it->second).size())));
}

} // namespace

// For technology 2 the record is rebuilt as 1 + 8 + 8 + 256 + 256 = 529 bytes, each template
// padded or cut to its field; otherwise the stored one is returned unchanged.
QByteArray registroBuscado(const SimTerminal &t, const QByteArray &usuario, const UsuarioBio &u)
{
    if (t.perfil.tecnologiaBio != 2)
        return u.registro;
    return QByteArray(1, '\0') + numeroEmPares(usuario) + QByteArray(8, '\0')
        + u.templateA.leftJustified(256, '\0', true) + u.templateB.leftJustified(256, '\0', true);
}

std::pair<QByteArray, QByteArray> templatesPreCarregados(
    const SimTerminal &t, const QString &usuario)
{
    // 256 fills the template field of registroBuscado exactly, so nothing is padded or cut there.
    const int tamanho = t.perfil.tecnologiaBio == 2 ? 256 : 404;
    // FNV-1a of the number: the same fingerprints on every run and machine.
    quint32 semente = 2166136261u;
    for (const char c : usuario.toLatin1())
        semente = (semente ^ quint8(c)) * 16777619u;
    QByteArray a(tamanho, '\0'), b(tamanho, '\0');
    for (int i = 0; i < tamanho; ++i) {
        // Only the low byte is kept, so the pattern repeats every 256 positions; a different start
        // and step make b differ from a.
        a[i] = char((semente + quint32(i) * 7u) & 0xFF);
        b[i] = char((semente / 3u + quint32(i) * 11u) & 0xFF);
    }
    return { a, b };
}

// Users already present keep their data, so repeated numbers or a second call change nothing for
// them.
void preCarregarUsuarios(SimTerminal &t, const QStringList &usuarios)
{
    for (const QString &usuario : usuarios) {
        const QByteArray chave = usuario.toLatin1();
        if (t.usuarioBio(chave) != t.usuariosBio.end())
            continue;
        const auto [a, b] = templatesPreCarregados(t, usuario);
        UsuarioBio &u = t.usuariosBio[chave];
        u.registro = Bio::RegistroUsuario(usuario, a, &b);
        u.templateA = a;
        u.templateB = b;
    }
}

bool pacoteBioAntigo(Contexto &c)
{
    SimTerminal &t = c.terminal;
    // Cleared first, so a packet that is not accepted leaves no earlier answer behind.
    t.respostaBio.clear();
    if (!pacoteBio(c))
        return false;
    // r refers to the terminal's own field, so it must be used before the clear below. Byte 0, the
    // operation, is dropped; the status and the data go into the older form.
    const QByteArray &r = t.respostaBioPacote;
    t.respostaBio = Bio::RespostaAntiga(static_cast<quint8>(r.at(1)), r.mid(2));
    t.respostaBioPacote.clear();
    return true;
}

bool pacoteBio(Contexto &c)
{
    SimTerminal &t = c.terminal;
    const QByteArray &p = c.dados;
    if (p.size() < 2)
        return false;
    try {
        const quint8 operacao = static_cast<quint8>(p.at(0));
        switch (operacao) {
        case Bio::OpInclusao:
        case Bio::OpInclusao1Template:
            inclusao(t, p);
            break;
        case Bio::OpListaUsuarios:
            listaUsuarios(t, p);
            break;
        case Bio::OpSolicitarTemplate:
        case Bio::OpExclusaoUsuario:
            if (p.size() < 2 + Bio::TamanhoUsuario)
                return false;
            usuario(t, p);
            break;
        case Bio::OpAjustes:
            if (!ajustes(t, p))
                return false;
            break;
        default:
            // Unlisted codes from 0x80 up get no answer, unlike unknown ones below it, which
            // requisicao refuses with a status.
            if (operacao >= 0x80)
                return false;
            requisicao(t, p);
        }
    } catch (const ErroBiometria &) {
        return false; // a packet the board cannot read is refused
    }
    return true;
}

} // namespace sim
