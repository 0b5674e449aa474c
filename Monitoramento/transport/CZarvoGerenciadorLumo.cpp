// The user base of a Lumo verification terminal: add, delete, locate and
// read users, count them, and set the terminal's network options. Every
// command is answered by a one-byte result (answer 240).
#include "transport/CZarvoGerenciador.h"

#include "transport/ContextoTransporte.h"

#include "comum/modGlobal.h"
#include "transport/ErroZarvo.h"
#include "transport/RelogioZarvo.h"
#include "transport/modLumo.h"

#include <modInternacional.h>

namespace {

const QString OrigemGerenciadorLumo = QStringLiteral("CZarvoGerenciador");

constexpr qint32 CmdInclui = 172;
constexpr qint32 CmdPrimeiro = 173;
constexpr qint32 CmdProximo = 174;
constexpr qint32 CmdLocaliza = 175;
constexpr qint32 CmdApaga = 176;
constexpr qint32 CmdRede = 179;
constexpr qint32 RespResultado = 240;
constexpr qint32 RespNumUsuarios = 241;
constexpr qint32 RespComTemplate = 242;
constexpr qint32 RespCurto = 244;
constexpr int TamanhoRegistroLumo = 451;
constexpr int TamanhoCurto = 11;
constexpr int LimiteResultadoMs = 5000;
constexpr quint8 Processando = 6;

// The caption of the Lumo error boxes; no string table holds it.
const char *const TituloErroLumo = "Lumo";

// Milliseconds to pause before asking for the result of a search; a format that is not listed gets
// no pause.
int esperaLocalizar(qint32 formato)
{
    if (formato == CZarvoGerenciador::LumoFormatoCurto)
        return 75;
    return formato == CZarvoGerenciador::LumoFormatoComTemplate ? 300 : 0;
}

// The digit count goes in front of the packed number. With 8 bytes for 16 digits this makes the 9
// bytes of CmdApaga, or the 10 of CmdLocaliza once the format is put before it.
QByteArray numeroComDigitos(quint8 digitos, qulonglong usuario)
{
    return QByteArray(1, char(digitos)) + CZarvoGerenciador::Lumo_Num_To_BCD(usuario, digitos);
}

} // namespace

QString CZarvoGerenciador::TextoResultadoLumo(qint16 resultado)
{
    // Results 1 to 7 take texts 3531 to 3537, so 3 gives 3533, and silence takes 3538. Any other
    // result gives an empty text.
    if ((resultado >= 1 && resultado <= 7) || resultado == LumoSemResposta)
        return modInternacional::CarregarTexto(
            resultado == LumoSemResposta ? 3538 : 3530 + resultado);
    return {};
}

// Asks for answer 240 until it is something other than 6, which means that the terminal is still
// working. The limit runs from the call, so a terminal that goes on answering 6 for more than 5000
// ms also ends as LumoSemResposta.
qint16 CZarvoGerenciador::EsperarResultadoLumo()
{
    // A monotonic clock: a wait across midnight or a clock change neither
    // hangs nor ends early.
    const qint64 inicio = m_contexto->Relogio().tick();
    for (;;) {
        QByteArray resposta(1, char(0xFF));
        if (Receber(resposta, RespResultado, 1) && !resposta.isEmpty()
            && quint8(resposta[0]) != Processando)
            return quint8(resposta[0]);
        if (m_contexto->Relogio().tick() - inicio > LimiteResultadoMs)
            return LumoSemResposta;
        m_contexto->Relogio().aguardar(100);
    }
}

// Stays silent for 0, which is success, and while m_mostraErroLumo is off; the callers return the
// result in either case.
void CZarvoGerenciador::ExibirErroLumo(qint16 resultado) const
{
    if (!m_mostraErroLumo || resultado == 0)
        return;
    modGlobal::ExibirMensagem(
        TextoResultadoLumo(resultado), modGlobal::vbCritical, QString::fromUtf8(TituloErroLumo));
}

// The common path of the commands: one sending, an optional pause, the wait for the result and the
// error box. A failed sending skips both waits and counts as LumoSemResposta.
qint16 CZarvoGerenciador::comandoLumo(
    const QByteArray &dados, qint32 comando, qint32 tamanho, int esperaMs)
{
    qint16 resultado = LumoSemResposta;
    if (Enviar(dados, comando, tamanho)) {
        if (esperaMs > 0)
            m_contexto->Relogio().aguardar(esperaMs);
        resultado = EsperarResultadoLumo();
    }
    ExibirErroLumo(resultado);
    return resultado;
}

qint16 CZarvoGerenciador::Lumo_Inclui_Usuario(const QByteArray &registro)
{
    return comandoLumo(registro, CmdInclui, TamanhoRegistroLumo, 0);
}

qint16 CZarvoGerenciador::Lumo_Apaga_Usuario(qulonglong usuario, quint8 digitos)
{
    return comandoLumo(numeroComDigitos(digitos, usuario), CmdApaga, 9, 0);
}

qint16 CZarvoGerenciador::Lumo_Localiza_Primeiro(qint32 formato)
{
    return comandoLumo(QByteArray(1, char(formato)), CmdPrimeiro, 1, esperaLocalizar(formato));
}

qint16 CZarvoGerenciador::Lumo_Localiza_Usuario(qulonglong usuario, quint8 digitos, qint32 formato)
{
    return comandoLumo(
        QByteArray(1, char(formato)) + numeroComDigitos(digitos, usuario), CmdLocaliza, 10, 0);
}

// With pegarSoStatus nothing is sent, and the method only waits for the result of a command that
// went out earlier.
qint16 CZarvoGerenciador::Lumo_Localiza_Proximo(qint32 formato, bool pegarSoStatus)
{
    if (!pegarSoStatus && !Enviar(QByteArray(1, char(formato)), CmdProximo, 1)) {
        ExibirErroLumo(LumoSemResposta);
        return LumoSemResposta;
    }
    if (esperaLocalizar(formato) > 0)
        m_contexto->Relogio().aguardar(esperaLocalizar(formato));
    const qint16 resultado = EsperarResultadoLumo();
    ExibirErroLumo(resultado);
    return resultado;
}

bool CZarvoGerenciador::Lumo_Le_Template(QByteArray &registro, qint32 formato)
{
    qint32 comando = 0;
    int tamanho = 0;
    if (formato == LumoFormatoCurto) {
        comando = RespCurto;
        tamanho = TamanhoCurto;
    } else if (formato == LumoFormatoComTemplate) {
        comando = RespComTemplate;
        tamanho = TamanhoRegistroLumo;
    }
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        // The buffer is made anew for each attempt, so nothing from a failed one remains in the
        // record.
        registro = QByteArray(tamanho, '\0');
        if (Receber(registro, comando, tamanho))
            return true;
    }
    ExibirErroLumo(LumoSemResposta);
    return false;
}

// Sends no request and only reads answer 241, high byte first: 0x80 0x01 is 32769. Without a full
// answer the caller's count stays as it was.
qint16 CZarvoGerenciador::Lumo_Num_Usuarios(qint32 &usuarios)
{
    QByteArray resposta(2, char(0xFF));
    if (!Receber(resposta, RespNumUsuarios, 2) || resposta.size() < 2) {
        ExibirErroLumo(LumoSemResposta);
        return LumoSemResposta;
    }
    // Read unsigned: a base of 32,768 users or more is counted as it is.
    usuarios = quint8(resposta[0]) * 256 + quint8(resposta[1]);
    return 0;
}

// Shows no error box itself; EnviarConfiguracao warns by the returned value. The fixed pauses
// alone take 100 + 300 + 1000 ms once the sending has worked, and the call blocks for that time.
qint16 CZarvoGerenciador::Lumo_Configura_Rede(
    bool transTemplates, bool recepTemplates, bool transCad)
{
    // One bit for each option: both template options give 12, and all three give 28.
    const char opcoes
        = char((transTemplates ? 4 : 0) + (recepTemplates ? 8 : 0) + (transCad ? 16 : 0));
    m_contexto->Relogio().aguardar(100);
    if (!Enviar(QByteArray(1, opcoes), CmdRede, 1))
        return LumoSemResposta;
    m_contexto->Relogio().aguardar(300);
    const qint16 resultado = EsperarResultadoLumo();
    m_contexto->Relogio().aguardar(1000);
    return resultado;
}

qint16 CZarvoGerenciador::Lumo_Apaga_Base(const QString &)
{
    return 0;
}

// The digit count is held within 0 to 255 before the cast, since 256 would otherwise wrap to 0. A
// number without a place throws, so the delete and locate commands stop before sending.
QByteArray CZarvoGerenciador::Lumo_Num_To_BCD(qulonglong numero, int digitos)
{
    // The same field as the polling engine's write-off frame.
    const std::optional<QByteArray> campo
        = modLumo::NumeroParaBCDLumo(QString::number(numero), quint8(std::clamp(digitos, 0, 255)));
    if (!campo)
        throw ErroZarvo(ErroZarvo::Estouro, OrigemGerenciadorLumo,
            QStringLiteral("user %1 with %2 digits has no place in 16 digits")
                .arg(numero)
                .arg(digitos));
    return *campo;
}

// Skips byte 0, takes the digit count from byte 1 and the packed digits from byte 2 on. A record
// without a count gives 0 for both values.
qulonglong CZarvoGerenciador::Lumo_BCD_To_Num(const QByteArray &registro, quint8 &digitos)
{
    const QByteArray campo = registro.left(10);
    digitos = campo.size() > 1 ? quint8(campo[1]) : 0;
    qulonglong numero = 0;
    // An odd count needs half a byte more: 5 digits take (5 + 1) / 2 = 3 bytes, indexes 2 to 4.
    // The size of the field limits the end, so too large a count cannot read past it.
    const int ultimo = std::min<int>((digitos + 1) / 2 + 2, int(campo.size()));
    for (int i = 2; i < ultimo; ++i) {
        const quint8 b = quint8(campo[i]);
        // The high half comes first, and halves above 9 are skipped as filling: with a count of 5,
        // 0x12 0x34 0x5F gives 12345.
        for (int n : { b >> 4, b & 0x0F })
            if (n <= 9)
                numero = numero * 10 + qulonglong(n);
    }
    return numero;
}

QString CZarvoGerenciador::Lumo_BCD_To_String(const QByteArray &registro)
{
    quint8 digitos = 0;
    const qulonglong numero = Lumo_BCD_To_Num(registro, digitos);
    // Puts back the leading zeros that the number lost: 45 with 5 digits becomes 00045.
    return QStringLiteral("%1").arg(numero, int(digitos), 10, QLatin1Char('0'));
}
