/*
 * Holds the table of commands and replies a simulated terminal understands, with the handler of
 * each. A command handler changes the SimTerminal in the Contexto and returns false to refuse; a
 * reply handler builds bytes from that state, or returns nothing when it has none to give.
 * Biometric and Lumo work takes two steps: the command leaves its result in the terminal, and a
 * later reply such as 220 or 240 reads it. Queued records are only looked at by the reply and are
 * dropped by a separate consume function.
 */
#include "SimComandos.h"

#include "SimBiometria.h"
#include "SimListaSemDigital.h"

namespace sim {

namespace {

using Resposta = std::optional<QByteArray>;

QByteArray bytesDe(std::initializer_list<int> valores)
{
    QByteArray r;
    for (int v : valores)
        r.append(char(v & 0xFF));
    return r;
}

// A payload that is too short reads as zeros, so handlers can take fixed positions without testing
// the length first. The index must not be negative.
quint8 byteEm(const QByteArray &b, int i)
{
    return i < b.size() ? static_cast<quint8>(b[i]) : 0;
}

// --- simple actuators ------------------------------------------------------

bool nada(Contexto &)
{
    return true;
}
bool rele1Liga(Contexto &c)
{
    // The assignment yields true, which doubles as the sign that the command was accepted. The off
    // handlers need a separate return, because storing false would read as a refusal.
    return c.terminal.reles[0] = true;
}
bool rele2Liga(Contexto &c)
{
    return c.terminal.reles[1] = true;
}
bool rele1Desliga(Contexto &c)
{
    c.terminal.reles[0] = false;
    return true;
}
bool rele2Desliga(Contexto &c)
{
    c.terminal.reles[1] = false;
    return true;
}
bool bipCurto(Contexto &c)
{
    ++c.terminal.bipsCurtos;
    return true;
}
bool bipLongo(Contexto &c)
{
    ++c.terminal.bipsLongos;
    return true;
}
bool bipContinuoLiga(Contexto &c)
{
    return c.terminal.bipContinuo = true;
}
bool bipContinuoDesliga(Contexto &c)
{
    c.terminal.bipContinuo = false;
    return true;
}
bool ledVerdeLiga(Contexto &c)
{
    return c.terminal.ledVerde = true;
}
bool ledVermelhoLiga(Contexto &c)
{
    return c.terminal.ledVermelho = true;
}
bool ledVermelhoDesliga(Contexto &c)
{
    c.terminal.ledVermelho = false;
    return true;
}

bool liberaCatraca(Contexto &c, quint8 codigo)
{
    ++c.terminal.liberacoesCatraca[codigo];
    return true;
}
bool catracaSaida(Contexto &c)
{
    return liberaCatraca(c, 12);
}
bool catracaEntrada(Contexto &c)
{
    return liberaCatraca(c, 13);
}
bool catracaAmbos(Contexto &c)
{
    return liberaCatraca(c, 16);
}
bool catracaV5(Contexto &c)
{
    return liberaCatraca(c, 25);
}

// --- configuration blocks, clock, display ----------------------------------

template<quint8 Codigo> bool guardaBloco(Contexto &c)
{
    // The payload replaces the one before it. Codigo must match the code of its table row:
    // configuracao, for one, looks for block 100.
    c.terminal.blocos[Codigo] = c.dados;
    return true;
}

bool entradas(Contexto &c)
{
    c.terminal.blocos[107] = c.dados;
    c.terminal.configurarEntradas(byteEm(c.dados, 2));
    return true;
}

template<quint8 Codigo> bool listaSemDigital(Contexto &c)
{
    // The sim:: prefix picks the namespace's own function rather than this template, which only
    // adds the code that tells 124, 129 and 137 apart.
    return sim::listaSemDigital(c, Codigo);
}

// Stores an offset from c.agora, not a time of day, so the clock keeps running: set to 10:05:00 at
// 10:00:00, the offset is 300000 ms. Commands 101 and 117 share this handler and are told apart by
// length.
bool acertaRelogio(Contexto &c)
{
    // The bytes are day, month, year from 2000, hour, minute and, in command 117, second. Month 13
    // or hour 24 is refused below, before the old setting is touched.
    const QDate data(2000 + byteEm(c.dados, 2), byteEm(c.dados, 1), byteEm(c.dados, 0));
    const QTime hora(
        byteEm(c.dados, 3), byteEm(c.dados, 4), c.dados.size() >= 6 ? byteEm(c.dados, 5) : 0);
    if (!data.isValid() || !hora.isValid())
        return false; // a terminal refuses a clock it cannot show
    // A lagging clock (clockskew ... keep) lags again once set.
    c.terminal.desvioRelogioMs
        = c.agora.msecsTo(QDateTime(data, hora)) + c.terminal.atrasoRelogioMs;
    c.terminal.relogioAcertado = true;
    c.terminal.blocos[c.dados.size() == 6 ? 117 : 101] = c.dados;
    return true;
}

bool mensagem(Contexto &c)
{
    c.terminal.displayLinha1 = QString::fromLatin1(c.dados.left(16));
    c.terminal.displayLinha2 = QString::fromLatin1(c.dados.mid(16, 16));
    c.terminal.displayTempo = byteEm(c.dados, 32);
    // Counted by the trimmed lines, so the same message padded differently adds to one count; the
    // display note below keeps the padding.
    ++c.terminal.mensagensMostradas[c.terminal.displayLinha1.trimmed() + QLatin1Char('|')
        + c.terminal.displayLinha2.trimmed()];
    c.terminal.blocos[104] = c.dados;
    c.terminal.notasVisor.push_back({ SimTerminal::NotaVisor::Tipo::Mensagem,
        c.terminal.displayLinha1 + QLatin1Char('|') + c.terminal.displayLinha2 });
    return true;
}

// The extended list: whole in one command, or as packets 0 and 1 of 65,536
// bytes, the second only after the first.
bool listaEstendida(Contexto &c)
{
    SimTerminal &t = c.terminal;
    if (c.dados.size() == 131072) {
        t.blocos[136] = c.dados;
        return true;
    }
    if (c.dados.size() != 65536)
        return false;
    if (c.pacote == 0) {
        t.listaEstendidaPacote0 = c.dados;
        return true;
    }
    if (c.pacote != 1 || t.listaEstendidaPacote0.isEmpty())
        return false;
    t.blocos[136] = t.listaEstendidaPacote0 + c.dados;
    // Emptied so that packet 1 sent twice is refused the second time rather than joined to an old
    // half.
    t.listaEstendidaPacote0.clear();
    return true;
}

// Byte 0 must be 1; byte 1 is 1 to set the three counters or 2 to leave them. Either way reply 225
// is prepared here, with the counters as they stand at this command.
bool contadores(Contexto &c)
{
    SimTerminal &t = c.terminal;
    // Each byte holds two decimal digits, the lowest pair first: 0x34 0x12 0 0 gives 34 + 12 * 100
    // = 1234. Four bytes reach 99,999,999, which fits a quint32.
    const auto bcd = [&](int inicio) {
        quint32 v = 0, peso = 1;
        for (int i = 0; i < 4; ++i, peso *= 100) {
            const quint8 b = byteEm(c.dados, inicio + i);
            v += ((b >> 4) * 10 + (b & 0x0F)) * peso;
        }
        return v;
    };
    if (byteEm(c.dados, 0) != 1)
        return false;
    if (byteEm(c.dados, 1) == 1)
        t.contadores = { bcd(2), bcd(6), bcd(10) };
    else if (byteEm(c.dados, 1) != 2)
        return false;
    QByteArray r(66, char(0xFF));
    r[0] = 0;
    r[1] = byteEm(c.dados, 1);
    for (int k = 0; k < 3; ++k) {
        quint32 v = t.contadores[k];
        // The reverse of bcd: 1234 gives 0x34, then 0x12 after the division by 100.
        for (int i = 0; i < 4; ++i, v /= 100)
            r[2 + 4 * k + i] = char(((v % 100) / 10) << 4 | (v % 10));
    }
    t.respostaContadores = r;
    return true;
}

// --- biometric board -------------------------------------------------------

QByteArray usuarioDoArgumento(const QByteArray &dados, int inicio, int tamanho)
{
    // A number that fills the field has no zero after it, so the whole field is taken then; a
    // shorter one ends at the first zero.
    QByteArray u = dados.mid(inicio, tamanho);
    const int fim = u.indexOf('\0');
    return fim >= 0 ? u.left(fim) : u;
}

// Byte 0 is the status and the data follow it; bytes not given stay zero. The list must not be
// longer than 17, the size of reply 220.
QByteArray respostaBio(std::initializer_list<int> bytes)
{
    QByteArray r(17, '\0');
    int i = 0;
    for (int b : bytes)
        r[i++] = char(b);
    return r;
}

// In the 17-byte form byte 0 is the operation and its argument starts at byte 1. The outcome goes
// into respostaBio for reply 220 or 240. An operation that fails or is unknown is still an
// accepted command: status 2 in the answer tells the monitor.
bool requisicaoBio(Contexto &c)
{
    SimTerminal &t = c.terminal;
    // Any other length is a builder packet of an older board (models 0-2).
    if (c.dados.size() != 17)
        return pacoteBioAntigo(c);
    t.respostaBioPacote.clear(); // the next 240 answers this request
    t.pacoteListaBio.clear();
    const quint8 codigo = byteEm(c.dados, 0);
    // Sizes and counts go out high byte first: 876 is sent as 3 and 108, 844 as 3 and 76.
    const int tamanhoUsuario = t.perfil.versaoMaior >= 5 ? 876 : 844;
    switch (codigo) {
    case 1:
        t.respostaBio = respostaBio({ 1, t.perfil.modeloPlacaBio });
        break;
    case 2: {
        const auto [maior, menor] = t.perfil.versaoPlaca();
        t.respostaBio = respostaBio({ 1, maior, menor });
        break;
    }
    case 3: {
        const int n = static_cast<int>(t.usuariosBio.size());
        t.respostaBio = respostaBio({ 1, n >> 8, n & 0xFF });
        break;
    }
    case 10: {
        // The number is remembered even when nobody has it. Replies 221 and 231 look it up again,
        // so a user deleted in between gives no reply.
        t.usuarioPedido = usuarioDoArgumento(c.dados, 1, 16);
        const bool existe = t.usuarioBio(t.usuarioPedido) != t.usuariosBio.end();
        t.respostaBio = existe ? respostaBio({ 1, tamanhoUsuario >> 8, tamanhoUsuario & 0xFF })
                               : respostaBio({ 2 });
        break;
    }
    case 11: {
        // Each user takes 11 bytes, the width listaUsuarios writes, so the two have to change
        // together: 30 users make 330 bytes, sent as 1 and 74.
        const int bytes = static_cast<int>(t.usuariosBio.size()) * 11;
        t.respostaBio = respostaBio({ 1, 1, 1, bytes >> 8, bytes & 0xFF });
        break;
    }
    case 20:
        t.respostaBio = respostaBio({ 1 });
        break;
    case 21: {
        const auto usuario = t.usuarioBio(usuarioDoArgumento(c.dados, 1, 16));
        const bool apagou = usuario != t.usuariosBio.end();
        if (apagou)
            t.usuariosBio.erase(usuario);
        // A deletion is reported twice: in the answer to this request and, under register 21, as a
        // verdict in the next online event.
        t.vereditoBio = apagou ? 1 : 2;
        t.registroVereditoBio = 21;
        t.respostaBio = respostaBio({ apagou ? 1 : 2 });
        break;
    }
    case 60:
        t.blocos[120] = c.dados;
        t.modosBio = { byteEm(c.dados, 1) != 0, byteEm(c.dados, 2) != 0 };
        t.respostaBio = respostaBio({ 1 });
        break;
    default:
        t.respostaBio = respostaBio({ 2 });
        break;
    }
    return true;
}

void guardaUsuario(SimTerminal &t, const QByteArray &usuario, const QByteArray &registro)
{
    t.respostaBioPacote.clear();
    // Looked up before usuariosBio[usuario], which would create the entry itself. A user already
    // there keeps the old record, and the refusal goes out in both the verdict and the answer.
    const bool existia = t.usuarioBio(usuario) != t.usuariosBio.end();
    if (!existia)
        t.usuariosBio[usuario].registro = registro;
    t.vereditoBio = existia ? 4 : 1; // 4: the board already holds that user
    t.registroVereditoBio = 22;
    t.respostaBio = respostaBio({ existia ? 4 : 1 });
}

bool usuarioBioAntigo(Contexto &c)
{
    guardaUsuario(c.terminal, usuarioDoArgumento(c.dados, 1, 11), c.dados);
    return true;
}

bool usuarioBioNovo(Contexto &c)
{
    QByteArray digitos;
    // Eight bytes give sixteen digits: 0x13 in the payload is 0x12 here and adds "12". The quint8
    // wraps, so a 0 becomes 0xFF and ends up as "FF".
    for (int i = 5; i < 13; ++i) {
        const quint8 b = byteEm(c.dados, i) - 1; // each byte went out incremented by one
        digitos += QByteArray::number(b >> 4, 16) + QByteArray::number(b & 0x0F, 16);
    }
    guardaUsuario(c.terminal, digitos.toUpper(), c.dados);
    return true;
}

// --- Lumo user base ---------------------------------------------------------

void lumoComeca(SimTerminal &t)
{
    // The Lumo commands call this first, so each starts a full run of "still processing" answers
    // in reply 240. With 0 the result comes at once; a negative count is never used up.
    t.lumoProcessandoRestante = t.falhas.lumoProcessando;
}

QByteArray chaveLumo(const QByteArray &campo)
{
    return numeroLumo(campo);
}

bool lumoInclui(Contexto &c)
{
    SimTerminal &t = c.terminal;
    lumoComeca(t);
    // Byte 1 is a length with two units to a byte, rounded up: 5 takes (5 + 1) / 2 = 3 bytes from
    // position 2. A number already held gives result 2 and keeps its old record.
    const QByteArray chave = chaveLumo(c.dados.mid(2, (byteEm(c.dados, 1) + 1) / 2));
    t.resultadoLumo = t.usuariosLumo.count(chave) ? 2 : 0;
    if (t.resultadoLumo == 0)
        t.usuariosLumo[chave] = c.dados;
    return true;
}

// Puts the cursor lumoLocalizado on the lowest key; replies 242 and 244 then read the user it
// points to. Result 3 means that no user was found.
bool lumoPrimeiro(Contexto &c)
{
    SimTerminal &t = c.terminal;
    lumoComeca(t);
    if (t.usuariosLumo.empty()) {
        t.lumoLocalizado.reset();
        t.resultadoLumo = 3;
    } else {
        t.lumoLocalizado = t.usuariosLumo.begin()->first;
        t.resultadoLumo = 0;
    }
    return true;
}

bool lumoProximo(Contexto &c)
{
    SimTerminal &t = c.terminal;
    lumoComeca(t);
    // upper_bound finds the first key after the cursor, so the walk goes on even when the user
    // under the cursor has been deleted. At the end the cursor stays where it was.
    auto it
        = t.lumoLocalizado ? t.usuariosLumo.upper_bound(*t.lumoLocalizado) : t.usuariosLumo.end();
    t.resultadoLumo = it == t.usuariosLumo.end() ? 3 : 0;
    if (it != t.usuariosLumo.end())
        t.lumoLocalizado = it->first;
    return true;
}

bool lumoLocaliza(Contexto &c)
{
    SimTerminal &t = c.terminal;
    lumoComeca(t);
    const QByteArray chave = chaveLumo(c.dados.mid(2, 8));
    t.resultadoLumo = t.usuariosLumo.count(chave) ? 0 : 3;
    if (t.resultadoLumo == 0)
        t.lumoLocalizado = chave;
    return true;
}

bool lumoApaga(Contexto &c)
{
    lumoComeca(c.terminal);
    // A card written off by the polling engine comes the same way as a user
    // deleted from the maintenance window: both are kept for the tests.
    c.terminal.blocos[176] = c.dados;
    c.terminal.apagadosLumo.push_back(c.dados);
    // erase returns how many entries went, so 0 means the number was not there and gives result 3.
    // The number starts at byte 1 here, at byte 2 in lumoLocaliza.
    c.terminal.resultadoLumo = c.terminal.usuariosLumo.erase(chaveLumo(c.dados.mid(1, 8))) ? 0 : 3;
    return true;
}

bool lumoRede(Contexto &c)
{
    lumoComeca(c.terminal);
    c.terminal.blocos[179] = c.dados;
    c.terminal.resultadoLumo = 0;
    return true;
}

// --- replies ----------------------------------------------------------------

Resposta configuracao(Contexto &c, int)
{
    const auto it = c.terminal.blocos.find(100);
    if (it != c.terminal.blocos.end() && it->second.size() == 50)
        return it->second;
    QByteArray padrao(50, '\0');
    padrao[18] = 1;
    padrao[45] = 10;
    return padrao;
}

Resposta sonda(Contexto &c, int)
{
    const PerfilFirmware &p = c.terminal.perfil;
    return bytesDe({ char(c.terminal.numero & 0xFF), char(p.linhaProduto), char(p.versaoMaior),
        char(p.versaoMenor), 0 });
}

Resposta registroOffline(Contexto &c, int)
{
    if (c.terminal.registrosOffline.empty())
        return std::nullopt;
    // Only looks at the front record; consomeRegistroOffline removes it as a separate step, so
    // asking again before that gives the same record.
    return registroOfflinePolling(c.terminal.registrosOffline.front());
}
void consomeRegistroOffline(SimTerminal &t)
{
    if (!t.registrosOffline.empty())
        t.registrosOffline.pop_front();
}

QByteArray registroVeredito(quint8 registro, quint8 status)
{
    QByteArray r(22, '\0');
    r[0] = 13;
    r[1] = char(registro);
    r[2] = char(status);
    return r;
}

Resposta eventoOnlineResposta(Contexto &c, int)
{
    SimTerminal &t = c.terminal;
    // The verdict goes ahead of the queued events. consomeEvento has to test in the same order, or
    // it would drop an event that was never sent.
    if (t.vereditoBio)
        return registroVeredito(t.registroVereditoBio, *t.vereditoBio);
    if (t.eventosOnline.empty())
        return std::nullopt;
    return t.eventosOnline.front();
}
void consomeEvento(SimTerminal &t)
{
    if (t.vereditoBio)
        t.vereditoBio.reset();
    else
        sim::eventoTomado(t);
}

Resposta niveisSensores(Contexto &c, int)
{
    const auto &s = c.terminal.sensores;
    return bytesDe({ char(s[0]), char(s[1]), char(s[2]) });
}

Resposta estado(Contexto &c, int)
{
    // Has to agree with eventoOnlineResposta: 1 exactly when reply 207 has something to give.
    const bool pendente = !c.terminal.eventosOnline.empty() || c.terminal.vereditoBio.has_value();
    return QByteArray(1, char(pendente ? 1 : 0));
}

QByteArray informacoes(const SimTerminal &t, int tamanho)
{
    QByteArray r(tamanho, '\0');
    r[0] = char((t.numero - 1) & 0xFF);
    r[3] = char(t.perfil.padraoCartao);
    r[4] = char(t.perfil.tipoEquipamento);
    const char ip[]
        = { 10, 0, 0, 1, 10, 0, 0, char(t.numero & 0xFF), char(255), char(255), char(255), 0 };
    for (int i = 0; i < 12; ++i)
        r[7 + i] = ip[i];
    // The high byte goes first: 3570 is 13 * 256 + 242.
    r[19] = char(3570 >> 8);
    r[20] = char(3570 & 0xFF);
    // Positions 23 and 26 exist only in the 27-byte form; in the 23-byte one they would lie past
    // the end.
    if (tamanho >= 27) {
        r[23] = 10;
        r[26] = char(254);
    }
    return r;
}
Resposta info23(Contexto &c, int)
{
    return informacoes(c.terminal, 23);
}
Resposta info27(Contexto &c, int)
{
    return informacoes(c.terminal, 27);
}

Resposta respostaBio17(Contexto &c, int)
{
    return c.terminal.respostaBio.isEmpty() ? std::nullopt : Resposta(c.terminal.respostaBio);
}

Resposta usuarioAntigo(Contexto &c, int pedido)
{
    const auto it = c.terminal.usuarioBio(c.terminal.usuarioPedido);
    if (it == c.terminal.usuariosBio.end())
        return std::nullopt;
    // 844 for the fixed record form; a builder fetch asks for the size its
    // answer announced.
    return it->second.registro.leftJustified(pedido > 0 ? pedido : 844, '\0', true);
}

// Unlike usuarioAntigo, this passes the stored user through registroBuscado, since a board may
// hand back another layout than it was sent. The result is cut or zero-filled to the size.
Resposta usuarioNovo(Contexto &c, int pedido)
{
    const auto it = c.terminal.usuarioBio(c.terminal.usuarioPedido);
    if (it == c.terminal.usuariosBio.end())
        return std::nullopt;
    // 472 or 876 for the record forms; a builder fetch asks for the size
    // its answer announced.
    return registroBuscado(c.terminal, it->first, it->second)
        .leftJustified(pedido > 0 ? pedido : 876, '\0', true);
}

Resposta listaUsuarios(Contexto &c, int pedido)
{
    if (!c.terminal.pacoteListaBio.isEmpty())
        return c.terminal.pacoteListaBio.leftJustified(pedido, char(0xFF), true);
    QByteArray lista;
    // Each number is cut or zero-filled to 11 bytes, and 0xFF fills the rest: two users in a
    // request for 33 bytes give 22 bytes and 11 of filler.
    for (const auto &[usuario, dados] : c.terminal.usuariosBio)
        lista += usuario.leftJustified(11, '\0', true);
    return lista.leftJustified(pedido, char(0xFF), true);
}

Resposta respostaContadores(Contexto &c, int)
{
    return c.terminal.respostaContadores.isEmpty() ? std::nullopt
                                                   : Resposta(c.terminal.respostaContadores);
}

Resposta temBilhetesOffline(Contexto &c, int)
{
    const int n = static_cast<int>(c.terminal.registrosOffline.size());
    // The monitor adds the two bytes; up to 510 records are counted exactly.
    return bytesDe({ char(std::min(n, 255)), char(std::clamp(n - 255, 0, 255)) });
}

// The length asked for tells the two uses apart: 1 byte is the Lumo result, anything else a
// biometric answer. A packet's answer goes before the 17-byte one, which is why requisicaoBio
// clears it.
Resposta resposta240(Contexto &c, int pedido)
{
    if (pedido == 1) {
        SimTerminal &t = c.terminal;
        if (t.lumoProcessandoRestante != 0) {
            if (t.lumoProcessandoRestante > 0)
                --t.lumoProcessandoRestante;
            return QByteArray(1, char(6)); // still processing
        }
        return QByteArray(1, char(t.resultadoLumo));
    }
    if (!c.terminal.respostaBioPacote.isEmpty())
        return c.terminal.respostaBioPacote;
    if (c.terminal.respostaBio.isEmpty())
        return std::nullopt;
    return QByteArray(1, '\0') + c.terminal.respostaBio; // status in byte 2
}

Resposta lumoContagem(Contexto &c, int)
{
    const int n = static_cast<int>(c.terminal.usuariosLumo.size());
    return bytesDe({ char(n >> 8), char(n & 0xFF) });
}

Resposta lumoRegistro(Contexto &c, int tamanho)
{
    SimTerminal &t = c.terminal;
    // lumoApaga leaves the cursor alone, so the user under it may be gone; the count test also
    // keeps operator[] from adding an empty one. Reply 244 is the first 11 bytes of what 242
    // returns.
    if (!t.lumoLocalizado || t.usuariosLumo.count(*t.lumoLocalizado) == 0)
        return std::nullopt;
    return t.usuariosLumo[*t.lumoLocalizado].leftJustified(tamanho, '\0', true);
}

Resposta versaoFirmware(Contexto &c, int)
{
    const PerfilFirmware &p = c.terminal.perfil;
    QByteArray r(16, '\0');
    r[0] = char(p.linhaProduto);
    r[2] = char(p.variacao);
    r[3] = char(p.versaoMaior);
    r[4] = char(p.versaoMenor);
    r[6] = char(p.moduloBio);
    r[7] = char(p.tecnologiaBio);
    r[8] = char(p.complementarMaior);
    r[9] = char(p.complementarMenor);
    r[10] = char(p.leitoresBio);
    return r;
}

// Command rows leave both reply functions null. An empty length list goes with codes whose length
// varies, such as 120, where requisicaoBio sorts the payloads by size.
EntradaComando cmd(
    quint8 codigo, const char *nome, std::vector<int> tamanhos, bool (*f)(Contexto &))
{
    return { codigo, nome, false, std::move(tamanhos), f, nullptr, nullptr };
}

EntradaComando resp(quint8 codigo, const char *nome, std::vector<int> tamanhos,
    Resposta (*f)(Contexto &, int), void (*consumir)(SimTerminal &) = nullptr)
{
    return { codigo, nome, true, std::move(tamanhos), nullptr, f, consumir };
}

} // namespace

// Built on the first call and kept until the program ends, so pointers from entradaComando stay
// valid. Code 235 stands twice, as command and as reply, so a search needs the direction too.
const std::vector<EntradaComando> &tabelaComandos()
{
    static const std::vector<EntradaComando> tabela = {
        cmd(1, "relay 1 on", { 0 }, rele1Liga),
        cmd(2, "relay 2 on", { 0 }, rele2Liga),
        cmd(6, "relay 1 off", { 0 }, rele1Desliga),
        cmd(7, "relay 2 off", { 0 }, rele2Desliga),
        cmd(8, "short beep", { 0 }, bipCurto),
        cmd(9, "long beep", { 0 }, bipLongo),
        cmd(10, "ping", { 0 }, nada),
        cmd(12, "turnstile exit", { 0 }, catracaSaida),
        cmd(13, "turnstile entry", { 0 }, catracaEntrada),
        cmd(14, "green LED on", { 0 }, ledVerdeLiga),
        cmd(16, "turnstile either way", { 0 }, catracaAmbos),
        cmd(17, "continuous beep on", { 0 }, bipContinuoLiga),
        cmd(18, "continuous beep off", { 0 }, bipContinuoDesliga),
        cmd(25, "turnstile release v5", { 0 }, catracaV5),
        cmd(26, "keep-alive", { 0 }, nada),
        cmd(27, "red LED on", { 0 }, ledVermelhoLiga),
        cmd(28, "red LED off", { 0 }, ledVermelhoDesliga),
        cmd(100, "configuration block", { 50 }, guardaBloco<100>),
        cmd(101, "clock", { 5 }, acertaRelogio),
        cmd(104, "display message", { 33 }, mensagem),
        cmd(106, "offline display texts", { 416 }, guardaBloco<106>),
        cmd(107, "inputs and keypad", { 5 }, entradas),
        cmd(108, "sound signalling", { 16 }, guardaBloco<108>),
        cmd(110, "offline card list", { 45000 }, guardaBloco<110>),
        cmd(112, "siren times", { 300 }, guardaBloco<112>),
        cmd(113, "daylight-saving period", { 10 }, guardaBloco<113>),
        cmd(114, "on/off mode block", { 72 }, guardaBloco<114>),
        cmd(116, "automatic collection times", { 20 }, guardaBloco<116>),
        cmd(117, "clock with seconds", { 6 }, acertaRelogio),
        cmd(120, "biometric request", {}, requisicaoBio),
        cmd(121, "biometric user, older form", { 844 }, usuarioBioAntigo),
        cmd(124, "no-finger list of 250", { 1251 }, listaSemDigital<124>),
        cmd(125, "counters", { 66 }, contadores),
        cmd(128, "function keys", { 10 }, guardaBloco<128>),
        cmd(129, "no-finger list, extended", { 1252, 2502, 5002, 40002, 64002 },
            listaSemDigital<129>),
        cmd(131, "biometric user, newer form", { 472, 876 }, usuarioBioNovo),
        cmd(134, "arrow-key display block", { 77 }, guardaBloco<134>),
        cmd(136, "extended offline list", { 65536, 131072 }, listaEstendida),
        cmd(137, "no-finger list of 1000", { 5002 }, listaSemDigital<137>),
        cmd(140, "biometric request, newer board", {}, pacoteBio),
        cmd(151, "bar-code cipher table", { 26 }, guardaBloco<151>),
        cmd(172, "Lumo: add user", { 451 }, lumoInclui),
        cmd(173, "Lumo: first user", { 1 }, lumoPrimeiro),
        cmd(174, "Lumo: next user", { 1 }, lumoProximo),
        cmd(175, "Lumo: find user", { 10 }, lumoLocaliza),
        cmd(176, "Lumo: delete user / write a card off", { 9 }, lumoApaga),
        cmd(179, "Lumo: network options", { 1 }, lumoRede),
        cmd(235, "offline-record check", { 2 }, guardaBloco<235>),
        resp(200, "configuration block", { 50 }, configuracao),
        resp(201, "probe", { 5 }, sonda),
        resp(204, "next offline record", { 16 }, registroOffline, consomeRegistroOffline),
        resp(207, "online event", { 22 }, eventoOnlineResposta, consomeEvento),
        resp(208, "sensor levels", { 3 }, niveisSensores),
        resp(215, "status", { 1 }, estado),
        resp(216, "information, firmware below 500", { 23 }, info23),
        resp(218, "information, firmware 500 on", { 27 }, info27),
        resp(220, "biometric answer", { 17 }, respostaBio17),
        resp(221, "biometric user, older form", { 844 }, usuarioAntigo),
        resp(222, "biometric user list", {}, listaUsuarios),
        resp(225, "counters", { 66 }, respostaContadores),
        resp(231, "biometric user, newer form", {}, usuarioNovo),
        resp(235, "offline-record count", { 2 }, temBilhetesOffline),
        resp(240, "biometric answer or Lumo result", { 18, 1 }, resposta240),
        resp(241, "Lumo: number of users", { 2 }, lumoContagem),
        resp(242, "Lumo: user with template", { 451 }, lumoRegistro),
        resp(244, "Lumo: user, short form", { 11 }, lumoRegistro),
        resp(250, "firmware version", { 16 }, versaoFirmware),
    };
    return tabela;
}

const EntradaComando *entradaComando(quint8 codigo, bool resposta)
{
    for (const EntradaComando &e : tabelaComandos())
        if (e.codigo == codigo && e.resposta == resposta)
            return &e;
    return nullptr;
}

} // namespace sim
