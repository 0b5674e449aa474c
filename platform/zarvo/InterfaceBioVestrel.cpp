/*
 * Builds the packets sent to the biometric boards, reads their answers, and also composes answers,
 * which the simulated board shares. A packet is an operation byte, a model byte and a body, joined
 * in pacote; the body is a user field, a user record or a few parameter bytes. Answers come in two
 * fixed layouts, and the model decides whether status and data sit one byte further on. Nothing is
 * kept between calls: results travel in return values and reference parameters, and bad input or a
 * short answer raises ErroBiometria.
 */
#include "InterfaceBioVestrel.h"

namespace {

// Answer 240: the operation answered, the status, then the data. Answer 220
// of the older boards: the status, then the data.
constexpr int PosicaoStatus = 1;
constexpr int PosicaoDados = 2;
constexpr int PosicaoStatusAntiga = 0;
constexpr int PosicaoDadosAntiga = 1;

int posicaoStatus(int modelo)
{
    return InterfaceBioVestrel::ModeloAntigo(modelo) ? PosicaoStatusAntiga : PosicaoStatus;
}

int posicaoDados(int modelo)
{
    return InterfaceBioVestrel::ModeloAntigo(modelo) ? PosicaoDadosAntiga : PosicaoDados;
}

// The model goes out as one byte, so its range is checked before the narrowing cast; 256 would
// otherwise be sent as 0.
quint8 validaModelo(int modelo)
{
    if (modelo < ModeloEmuladoLight || modelo > ModeloSagem)
        throw ErroBiometria("biometric board model " + std::to_string(modelo) + " is not known");
    return static_cast<quint8>(modelo);
}

// Appends the low 16 bits, high byte first: 300 becomes 01 2C. Callers reject lengths above 65535
// beforehand, as higher bits would be dropped here.
void acrescenta16(QByteArray &b, int valor)
{
    b += char((valor >> 8) & 0xFF);
    b += char(valor & 0xFF);
}

// Reads what acrescenta16 writes, high byte first: 01 2C gives 300. Both bytes must exist, so the
// size is checked before each call.
quint16 le16(const QByteArray &b, int posicao)
{
    return static_cast<quint16>(
        (static_cast<quint8>(b.at(posicao)) << 8) | static_cast<quint8>(b.at(posicao + 1)));
}

// Every answer of a newer board is 18 bytes, of an older one 17; a shorter one
// cannot be read.
void exigeResposta(const QByteArray &resposta, int modelo = ModeloNitgen)
{
    const int tamanho = InterfaceBioVestrel::ModeloAntigo(modelo)
        ? InterfaceBioVestrel::TamanhoRespostaAntiga
        : InterfaceBioVestrel::TamanhoResposta;
    // This is a minimum, so a longer answer passes. The fixed indexes read after it go no higher
    // than 5.
    if (resposta.size() < tamanho)
        throw ErroBiometria("biometric board answer of " + std::to_string(resposta.size())
            + " bytes, expected " + std::to_string(tamanho));
}

// comando is set last, so a refused model leaves the caller's value alone. It becomes
// ComandoPacote for older models too.
QByteArray pacote(quint8 operacao, int modelo, const QByteArray &corpo, quint8 &comando)
{
    QByteArray p;
    p += char(operacao);
    p += char(validaModelo(modelo));
    p += corpo;
    comando = InterfaceBioVestrel::ComandoPacote;
    return p;
}

} // namespace

// Gives a field of exactly 16 bytes: "123" becomes three digits and 13 zeros. A 16-character
// number fills the field and has no closing zero, which LerCampoUsuario allows for.
QByteArray InterfaceBioVestrel::CampoUsuario(const QString &usuario)
{
    const QByteArray texto = usuario.toLatin1();
    if (texto.isEmpty() || texto.size() > TamanhoUsuario)
        throw ErroBiometria("biometric user number must have 1 to 16 characters");
    // The range leaves out the space and the zero byte, so the first zero in a field can only be
    // padding. Bytes from 0x80 up fail one of the two tests whether char is signed or not.
    for (char ch : texto)
        if (ch < '!' || ch > '~')
            throw ErroBiometria("biometric user number holds a character the board cannot store");
    return texto.leftJustified(TamanhoUsuario, '\0');
}

QString InterfaceBioVestrel::LerCampoUsuario(const QByteArray &campo)
{
    const int fim = campo.indexOf('\0');
    return QString::fromLatin1(fim >= 0 ? campo.left(fim) : campo);
}

// Layout: user field, length of A, A, length of B, B. The second length is written as zero when
// there is no B, so TratarTemplatesRecebidos has one form to read. With 400 bytes in A and no B
// the record is 16 + 2 + 400 + 2 = 420 bytes.
QByteArray InterfaceBioVestrel::RegistroUsuario(
    const QString &usuario, const QByteArray &templateA, const QByteArray *templateB)
{
    for (const QByteArray *t : { &templateA, templateB })
        if (t && t->size() > 0xFFFF)
            throw ErroBiometria("template longer than 65535 bytes");
    if (templateA.isEmpty())
        throw ErroBiometria("a biometric user needs at least one template");
    QByteArray r = CampoUsuario(usuario);
    acrescenta16(r, static_cast<int>(templateA.size()));
    r += templateA;
    const int tamanhoB = templateB ? static_cast<int>(templateB->size()) : 0;
    acrescenta16(r, tamanhoB);
    if (templateB)
        r += *templateB;
    return r;
}

// Reads index 1, so it fits the 240 form only; an answer that may come from an older board needs
// the overload with the model.
quint8 InterfaceBioVestrel::StatusResposta(const QByteArray &resposta)
{
    exigeResposta(resposta);
    return static_cast<quint8>(resposta.at(PosicaoStatus));
}

quint8 InterfaceBioVestrel::StatusResposta(int modelo, const QByteArray &resposta)
{
    exigeResposta(resposta, modelo);
    return static_cast<quint8>(resposta.at(posicaoStatus(modelo)));
}

// Data beyond 16 bytes is cut, since the status takes one of the 17; shorter data is followed by
// zeros.
QByteArray InterfaceBioVestrel::RespostaAntiga(quint8 status, const QByteArray &dados)
{
    QByteArray r(TamanhoRespostaAntiga, '\0');
    r[PosicaoStatusAntiga] = char(status);
    for (int i = 0; i < dados.size() && PosicaoDadosAntiga + i < TamanhoRespostaAntiga; ++i)
        r[PosicaoDadosAntiga + i] = dados.at(i);
    return r;
}

QByteArray InterfaceBioVestrel::Resposta(quint8 operacao, quint8 status, const QByteArray &dados)
{
    QByteArray r(TamanhoResposta, '\0');
    r[0] = char(operacao);
    r[PosicaoStatus] = char(status);
    for (int i = 0; i < dados.size() && PosicaoDados + i < TamanhoResposta; ++i)
        r[PosicaoDados + i] = dados.at(i);
    return r;
}

// An empty templateB is still passed on and writes a zero length, so the packet then differs from
// that of MontarInclusao1Template only in its operation byte.
QByteArray InterfaceBioVestrel::MontarInclusao(int modelo, const QString &usuario,
    const QByteArray &templateA, const QByteArray &templateB, quint8 &comando)
{
    return pacote(OpInclusao, modelo, RegistroUsuario(usuario, templateA, &templateB), comando);
}

QByteArray InterfaceBioVestrel::MontarInclusao1Template(
    int modelo, const QString &usuario, const QByteArray &templateA, quint8 &comando)
{
    return pacote(
        OpInclusao1Template, modelo, RegistroUsuario(usuario, templateA, nullptr), comando);
}

QByteArray InterfaceBioVestrel::MontarRequisicao(int modelo, int codigoRequisicao, quint8 &comando)
{
    // Operation codes start at 0x81, so the limit of 127 keeps a request from being taken for one
    // of them.
    if (codigoRequisicao < 0 || codigoRequisicao > 127)
        throw ErroBiometria(
            "biometric request code " + std::to_string(codigoRequisicao) + " out of 0-127");
    // Two parameter bytes follow the model; the caller fills them (e.g. the
    // identification and verification switches of request 60).
    return pacote(static_cast<quint8>(codigoRequisicao), modelo, QByteArray(2, '\0'), comando);
}

QByteArray InterfaceBioVestrel::MontarSolicitarListaUsuarios(
    int modelo, int indicePacote, quint8 &comando)
{
    if (indicePacote < 0 || indicePacote > 255)
        throw ErroBiometria("user-list packet index out of 0-255");
    return pacote(OpListaUsuarios, modelo, QByteArray(1, char(indicePacote)), comando);
}

QByteArray InterfaceBioVestrel::MontarSolicitarTemplate(
    int modelo, const QString &usuario, quint8 &comando)
{
    return pacote(OpSolicitarTemplate, modelo, CampoUsuario(usuario), comando);
}

QByteArray InterfaceBioVestrel::MontarExclusaoUsuario(
    int modelo, const QString &usuario, quint8 &comando)
{
    return pacote(OpExclusaoUsuario, modelo, CampoUsuario(usuario), comando);
}

QByteArray InterfaceBioVestrel::MontarAjustesBiometricos(
    int modelo, const QByteArray &ajustes, quint8 &comando)
{
    if (ajustes.size() > 0xFFFF)
        throw ErroBiometria("biometric settings block longer than 65535 bytes");
    QByteArray corpo;
    acrescenta16(corpo, static_cast<int>(ajustes.size()));
    corpo += ajustes;
    return pacote(OpAjustes, modelo, corpo, comando);
}

// Only the boards of firmware 6 and later answer request 1 to a built packet
// (the older ones take the fixed request and answer 220 of their own).
QString InterfaceBioVestrel::TratarRespostaModeloPlaca(int, const QByteArray &resposta)
{
    exigeResposta(resposta);
    return QString::fromLatin1(resposta.mid(PosicaoDados)).remove(QChar(0));
}

// The bytes '6', 0, '1', '2' give "6.12", since the zero byte drops out.
QString InterfaceBioVestrel::TratarRespostaVersaoPlaca(const QByteArray &resposta)
{
    exigeResposta(resposta);
    auto digitos = [&resposta](int de, int ate) {
        QString d;
        for (int i = de; i <= ate; ++i)
            if (const char ch = resposta.at(i); ch >= '0' && ch <= '9')
                d += QLatin1Char(ch);
        return d;
    };
    return digitos(PosicaoDados, PosicaoDados + 1) + u'.'
        + digitos(PosicaoDados + 2, PosicaoDados + 3);
}

quint16 InterfaceBioVestrel::TrataNumeroUsuarios(int modelo, const QByteArray &resposta)
{
    exigeResposta(resposta, modelo);
    return le16(resposta, posicaoDados(modelo));
}

quint8 InterfaceBioVestrel::TratarRespostaListaUsuarios(int modelo, const QByteArray &resposta,
    quint8 &numeroPacote, quint8 &quantidadePacotes, quint16 &tamanhoPacote)
{
    // StatusResposta checks the length, so it must run before the direct reads below. The outputs
    // are filled whatever the status is, so the caller has to look at the status before using
    // them.
    const quint8 status = StatusResposta(modelo, resposta);
    const int dados = posicaoDados(modelo);
    numeroPacote = static_cast<quint8>(resposta.at(dados));
    quantidadePacotes = static_cast<quint8>(resposta.at(dados + 1));
    tamanhoPacote = le16(resposta, dados + 2);
    return status;
}

quint8 InterfaceBioVestrel::TratarRespostaTemplate(
    int modelo, const QByteArray &resposta, quint16 &tamanhoTemplate)
{
    const quint8 status = StatusResposta(modelo, resposta);
    tamanhoTemplate = le16(resposta, posicaoDados(modelo));
    return status;
}

// Walks the record that RegistroUsuario builds, checking that each part is present before reading
// it. With a first length of 400, it needs 18 bytes to read that length, 420 to read the second,
// then 420 plus the second length. Bytes beyond that are ignored.
void InterfaceBioVestrel::TratarTemplatesRecebidos(
    int, const QByteArray &registro, QString &usuario, QByteArray &template1, QByteArray &template2)
{
    auto falta = [&registro](qsizetype ate) {
        if (registro.size() < ate)
            throw ErroBiometria("biometric user record cut short");
    };
    falta(TamanhoUsuario + 2);
    qsizetype p = TamanhoUsuario;
    const quint16 tamanhoA = le16(registro, static_cast<int>(p));
    p += 2;
    falta(p + tamanhoA + 2);
    QByteArray a = registro.mid(p, tamanhoA);
    p += tamanhoA;
    const quint16 tamanhoB = le16(registro, static_cast<int>(p));
    p += 2;
    falta(p + tamanhoB);
    // The outputs are assigned only after the last size check, so a record cut short leaves the
    // caller's variables unchanged.
    usuario = LerCampoUsuario(registro.left(TamanhoUsuario));
    template1 = std::move(a);
    template2 = registro.mid(p, tamanhoB);
}
