#include "transport/modLumo.h"

#include "transport/ContextoTransporte.h"
#include "transport/ErroZarvo.h"
#include "transport/RelogioZarvo.h"
#include "transport/modZarvo2K.h"

namespace modLumo {

namespace {

constexpr int DigitosCampo = 16;
constexpr quint8 NibbleVazio = 0x0F;

bool somenteDigitos(const QString &texto)
{
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !texto.isEmpty();
}

} // namespace

std::optional<QByteArray> NumeroParaBCDLumo(const QString &cartao, quint8 n)
{
    if (!somenteDigitos(cartao))
        return std::nullopt;
    // At least n digits with leading zeros; the leading zeros of the card's
    // own text are not counted twice.
    QString digitos = cartao;
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    digitos = digitos.rightJustified(n, QLatin1Char('0'));
    if (digitos.size() > DigitosCampo)
        return std::nullopt;
    QByteArray campo;
    for (int i = 0; i < DigitosCampo; i += 2) {
        const auto nibble = [&](int j) {
            return j < digitos.size() ? quint8(digitos[j].digitValue()) : NibbleVazio;
        };
        campo.append(char(nibble(i) << 4 | nibble(i + 1)));
    }
    return campo;
}

std::optional<QByteArray> QuadroBaixaCartao(const QString &cartao, quint8 n)
{
    const std::optional<QByteArray> campo = NumeroParaBCDLumo(cartao, n);
    if (!campo)
        return std::nullopt;
    return QByteArray(1, char(n)) + *campo;
}

qint32 EnviarBaixaCartao(
    ContextoTransporte &contexto, qint32 terminal, const QString &cartao, quint8 n)
{
    std::optional<QByteArray> quadro = QuadroBaixaCartao(cartao, n);
    if (!quadro)
        return NaoEnviado;
    try {
        if (modZarvo2K::EnviarDados(contexto, terminal, *quadro, ComandoBaixaCartao,
                TamanhoBaixaCartao, 0, false, false)
            != modZarvo2K::StatusEnviado)
            return NaoEnviado;
    } catch (const ErroZarvo &) {
        // No library to send with (or no event library object): nothing went out.
        return NaoEnviado;
    }
    if (contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib) {
        // The result is asked for once; it comes back as the library's Data
        // event (reply 240), where the engine reads the terminal's answers.
        QByteArray resposta;
        modZarvo2K::ReceberDados(contexto, terminal, resposta, RespostaResultado, 1, 0);
        return RespostaPorEvento;
    }
    return AguardarRespostaLumo(contexto, terminal);
}

qint32 AguardarRespostaLumo(ContextoTransporte &contexto, qint32 terminal)
{
    IRelogioZarvo &relogio = contexto.Relogio();
    const qint64 inicio = relogio.tick();
    for (;;) {
        QByteArray resposta(1, char(0xFF));
        if (modZarvo2K::ReceberDados(contexto, terminal, resposta, RespostaResultado, 1, 0)
                == modZarvo2K::StatusRecebido
            && !resposta.isEmpty() && quint8(resposta[0]) != Processando)
            return quint8(resposta[0]);
        if (relogio.tick() - inicio >= LimiteRespostaMs)
            return SemResposta;
        relogio.aguardar(PausaMs);
    }
}

} // namespace modLumo
