// The terminal's clock, its two-line display, the status LEDs of two models
// and the bar-code cipher table.
#include "terminal/CZarvo.h"

#include "terminal/ContextoTerminal.h"

#include "comum/RegistroDebug.h"
#include "comum/modGlobal.h"
#include "terminal/ComandosZarvo.h"
#include "transport/RelogioZarvo.h"

#include <AnsiCodePage.h>
#include <modInternacional.h>

#include <QFile>

namespace {

constexpr quint8 CaractereDataHora = 254;
constexpr quint8 TempoIndefinido = 255;

QString caractereDataHora()
{
    return QString(QChar(char16_t(CaractereDataHora))).leftJustified(16, QLatin1Char(' '));
}

// The line laid out by its alignment; the previous content for an unknown one.
QString alinhada(const QString &texto, int alinhamento, const QString &anterior)
{
    return modGlobal::LinhaDisplay(texto, alinhamento).value_or(anterior);
}

struct TextosMensagem
{
    qint32 linha1; // 0: the character 254; -1: blanks
    qint32 linha2;
    quint8 tempo;
};

// Messages 3 to 8: blocked terminal, password, function key, wait for the
// operator, entry or exit, card box full.
TextosMensagem textosDoTipo(quint8 tipo)
{
    switch (tipo) {
    case 3:
        return { 0, 2605, TempoIndefinido };
    case 4:
        return { 2606, -1, TempoIndefinido };
    case 5:
        return { 2607, -1, TempoIndefinido };
    case 6:
        return { 2611, 2612, TempoIndefinido };
    case 7:
        return { 2613, 2614, TempoIndefinido };
    default:
        return { 3617, 3618, 1 };
    }
}

QString textoLinha(qint32 id)
{
    if (id == 0)
        return caractereDataHora();
    if (id < 0)
        return QString(16, QLatin1Char(' '));
    return modInternacional::CarregarTexto(id);
}

// A line in exactly 16 bytes, whatever the code page makes of its characters.
QByteArray bytesLinha(const QString &texto, int alinhamento)
{
    const QString l = modGlobal::LinhaDisplay(texto, alinhamento).value_or(texto.left(16));
    return platform::AnsiCodePage::fromUnicode(l).leftJustified(16, ' ', true);
}

} // namespace

QByteArray CZarvo::BytesMensagemDisplay(const MensagemDisplay &m)
{
    const QByteArray linha1 = m.Linha1 == QString(QChar(char16_t(CaractereDataHora)))
        ? QByteArray(1, char(CaractereDataHora)) + QByteArray(15, ' ')
        : bytesLinha(m.Linha1, m.AlinhamentoL1);
    return linha1 + bytesLinha(m.Linha2, m.AlinhamentoL2);
}

bool CZarvo::EnviaRelogio(bool EnviarSegundos)
{
    const QDateTime agora = m_contexto.Relogio().agora();
    const QDate d = agora.date();
    const QTime t = agora.time();
    QByteArray bloco;
    for (int v : { d.day(), d.month(), d.year() % 100, t.hour(), t.minute(), t.second() })
        bloco.append(char(v));
    // Tried, the terminal may have taken it whatever the answer: stamps
    // from before do not compare with those after.
    ++m_AcertosRelogio;
    m_RelogioAcertado = {};
    const QDateTime comSegundos(d, QTime(t.hour(), t.minute(), t.second()));
    const auto acertado = [&](const QDateTime &valor, qint64 envio) {
        m_RelogioAcertado = { valor, envio, m_contexto.Relogio().tick() };
        return true;
    };
    qint64 envio = m_contexto.Relogio().tick();
    if (EnviarSegundos && m_Configuracao.HabilitarRelogioSegundos
        && ZarvoEnvia(
            bloco, ComandoZarvo::RelogioComSegundos, ComandoZarvo::TamanhoRelogioComSegundos))
        return acertado(comSegundos, envio);
    envio = m_contexto.Relogio().tick();
    QByteArray semSegundos = bloco.left(ComandoZarvo::TamanhoRelogioSemSegundos);
    if (!ZarvoEnvia(
            semSegundos, ComandoZarvo::RelogioSemSegundos, ComandoZarvo::TamanhoRelogioSemSegundos))
        return false;
    return acertado(QDateTime(d, QTime(t.hour(), t.minute())), envio);
}

QDateTime CZarvo::RelogioTerminalNoMinimo(qint64 tick) const
{
    const RelogioAcertado &a = m_RelogioAcertado;
    if (!a.valor.isValid() || tick < a.tickResposta)
        return {};
    // The terminal took the value between the command going out and its
    // answer, and may start its second on its own beat (a second less); its
    // crystal may run slow, allowed at a thousandth, far beyond any part's.
    const qint64 desde = tick - a.tickResposta;
    const qint64 deriva = (tick - a.tickEnvio) / 1000;
    return a.valor.addMSecs(desde - 1000 - deriva);
}

bool CZarvo::EnviaMensagem(quint8 tipoMensagem)
{
    quint8 tempo = TempoIndefinido;
    if (tipoMensagem == 0) {
        const MensagemDisplay &m = m_Configuracao.MensagemPadrao;
        m_Mensagem.setMsgLinha1(m.Linha1 == QString(QChar(char16_t(CaractereDataHora)))
                ? caractereDataHora()
                : alinhada(m.Linha1, m.AlinhamentoL1, m_Mensagem.MsgLinha1()));
        m_Mensagem.setMsgLinha2(alinhada(m.Linha2, m.AlinhamentoL2, m_Mensagem.MsgLinha2()));
        m_Mensagem.MsgTempo = TempoIndefinido;
    } else if (tipoMensagem == 1 || tipoMensagem > 8) {
        // The buffer as the caller prepared it.
        tempo = m_Mensagem.MsgTempo;
    } else if (tipoMensagem == 2) {
        // The person's message stays as long as the engine measures from
        // MsgInicio; the terminal itself keeps it until the next one.
        IPessoaZarvo *pessoa
            = m_Leitura.Leitor <= 2 ? m_Leitura.Pessoa[m_Leitura.Leitor].get() : nullptr;
        if (pessoa != nullptr) {
            m_Mensagem.setMsgLinha1(pessoa->MsgDataHora()
                    ? caractereDataHora()
                    : alinhada(pessoa->MensagemL1(), pessoa->AlnL1(), m_Mensagem.MsgLinha1()));
            m_Mensagem.setMsgLinha2(
                alinhada(pessoa->MensagemL2(), pessoa->AlnL2(), m_Mensagem.MsgLinha2()));
            m_Mensagem.MsgTempo = pessoa->TempoMsg();
            pessoa->setMsgInicio(m_contexto.Relogio().tick());
        }
    } else {
        const TextosMensagem textos = textosDoTipo(tipoMensagem);
        m_Mensagem.setMsgLinha1(textoLinha(textos.linha1));
        m_Mensagem.setMsgLinha2(textoLinha(textos.linha2));
        m_Mensagem.MsgTempo = textos.tempo;
        tempo = textos.tempo;
    }
    QByteArray bloco
        = platform::AnsiCodePage::fromUnicode(m_Mensagem.MsgLinha1() + m_Mensagem.MsgLinha2());
    bloco.append(char(tempo));
    return ZarvoEnvia(bloco, ComandoZarvo::Mensagem, ComandoZarvo::TamanhoMensagem);
}

bool CZarvo::enviarSemDados(quint8 comando)
{
    QByteArray vazio;
    return ZarvoEnvia(vazio, comando, 0);
}

bool CZarvo::LigaLedVerdeZarvo2()
{
    m_contexto.Relogio().processarEventos();
    return enviarSemDados(ComandoZarvo::LigaLedVerde);
}

bool CZarvo::LigaLedVermelhoZarvoNet3()
{
    m_contexto.Relogio().processarEventos();
    return enviarSemDados(ComandoZarvo::LigaLedVermelho);
}

bool CZarvo::DesLigaLedVermelhoZarvoNet3()
{
    m_contexto.Relogio().processarEventos();
    return enviarSemDados(ComandoZarvo::DesligaLedVermelho);
}

bool CZarvo::VerificaConfiguracaoCriptografiaBarras() const
{
    return m_Configuracao.TipoCriptografia != 0 && m_Configuracao.TipoCriptografia != 2;
}

const std::array<quint8, 14> &CZarvo::ComplementoTabelaCriptografia()
{
    static const std::array<quint8, 14> complemento
        = { 0x51, 0x58, 0x42, 0x01, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x0D, 0x0A };
    return complemento;
}

// The table goes out whether or not the terminal took it: the engine moves on
// to the next configuration state.
bool CZarvo::EnviaCriptografiaBarras()
{
    QByteArray tabela;
    if (!LerTabelaCriptografiaBarras(tabela))
        return false;
    tabela = tabela.leftJustified(ComandoZarvo::TamanhoCriptografiaBarras, ' ', true);
    if (!ZarvoEnvia(
            tabela, ComandoZarvo::CriptografiaBarras, ComandoZarvo::TamanhoCriptografiaBarras))
        RegistroDebug::Gravar(
            QStringLiteral("Zarvo %1: the terminal refused the bar-code cipher table")
                .arg(m_Configuracao.Numero));
    return true;
}

namespace {

std::optional<quint8> valorHexadecimal(char c)
{
    bool ok = false;
    const int v = QByteArray(1, c).toInt(&ok, 16);
    return ok ? std::optional<quint8>(quint8(v)) : std::nullopt;
}

} // namespace

// The file's bytes 2 to 109 are scrambled with one fixed byte; after them,
// ten decimal digits sit at 85, 87, ..., 103 and two hexadecimal digits at
// 105 and 107 (positions from 1).
bool CZarvo::LerTabelaCriptografiaBarras(QByteArray &tabela) const
{
    tabela.clear();
    QFile arquivo(m_Configuracao.LocalArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    QByteArray dados = arquivo.readAll();
    if (dados.size() < 109)
        return false;
    for (int i = 1; i < 109; ++i)
        dados[i] = char(quint8(dados[i]) ^ ChaveTabelaCriptografia);
    QByteArray resultado;
    for (int posicao = 85; posicao <= 103; posicao += 2) {
        const char c = dados[posicao - 1];
        if (c < '0' || c > '9')
            return false;
        resultado.append(char(c - '0'));
    }
    for (int posicao : { 105, 107 })
        resultado.append(char(valorHexadecimal(dados[posicao - 1]).value_or(0)));
    for (quint8 b : ComplementoTabelaCriptografia())
        resultado.append(char(b));
    tabela = resultado;
    return true;
}
