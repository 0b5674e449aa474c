// The configuration frames of a maintenance terminal: the 50-byte block, the
// daylight-saving period, the collection times, the display messages, the
// clock and the counters, and the sending of the whole configuration.
#include "transport/CZarvoGerenciador.h"

#include "transport/ContextoTransporte.h"

#include "comum/modGlobal.h"
#include "transport/ErroZarvo.h"
#include "transport/RelogioZarvo.h"
#include "transport/modZarvoGerenciador.h"

#include <AnsiCodePage.h>

#include <cmath>

namespace {

const QString OrigemGerenciadorConfiguracao = QStringLiteral("CZarvoGerenciador");

constexpr qint32 CmdConfiguracao = 100;
constexpr qint32 CmdRelogio = 101;
constexpr qint32 CmdMensagens = 106;
constexpr qint32 CmdHorarioVerao = 113;
constexpr qint32 CmdColetaAutomatica = 116;
constexpr qint32 CmdListaSemDigital = 124;
constexpr qint32 CmdContadores = 125;
constexpr qint32 RespContadores = 225;
constexpr int TamanhoContadores = 66;
constexpr int TamanhoListaSemDigital = 1251;
constexpr int SlotMensagem = 32;
// Eight digits are the most that four packed decimal bytes can hold.
constexpr qint32 MaiorContador = 99999999;

// The warnings of the configuration sending; no string table holds them.
const char *const AvisoVerao = "O horário de verão não foi enviado ao Zarvo.";
const char *const AvisoColeta = "Os horários de coleta automática não foram enviados ao Zarvo |1.";
const char *const AvisoLumo = "O Zarvo |1 não aceitou as opções de rede do Lumo.";
const char *const AvisoListaBio = "A lista de usuários sem digital não foi enviada ao Zarvo |1.";
const char *const ErroListaBio
    = "Não foi possível montar a lista de usuários sem digital do Zarvo |1.";
const char *const AvisoModosBio
    = "Os modos de identificação e verificação não foram configurados no Zarvo |1.";

char flag(bool valor)
{
    return valor ? 1 : 0;
}

// An invalid date and 30 December 1899 at midnight, the zero of Visual Basic dates, both count as
// not set.
bool dataZero(const QDateTime &data)
{
    return !data.isValid() || data == QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// Day, month, two-digit year, hour, minute; zeros for the zero date.
QByteArray DataParaBuffer(const QDateTime &data)
{
    if (!data.isValid() || data.date().year() == 1899)
        return QByteArray(5, '\0');
    const QDate d = data.date();
    const QTime h = data.time();
    QByteArray r;
    // The values go out as plain binary and not as packed decimal: 25 March 2024 14:30 gives 25,
    // 3, 24, 14, 30. The century is not sent.
    for (int v : { d.day(), d.month(), d.year() % 100, h.hour(), h.minute() })
        r.append(char(v));
    return r;
}

// With Cartao 2 the subtype decides: 2 and 5 give 3, 3 gives 4 and the rest give 2. Otherwise the
// reader type goes out unchanged, except that type 2 becomes 0; GetBufferConfig then puts 20 in
// byte 22 if the second reader has a function.
quint8 codigoLeitor(const CZarvoGerenciador &z)
{
    if (z.Cartao == 2) {
        if (z.SubTipoLeitor == 2 || z.SubTipoLeitor == 5)
            return 3;
        return z.SubTipoLeitor == 3 ? 4 : 2;
    }
    return z.TipoLeitor == 2 ? 0 : z.TipoLeitor;
}

// Two independent bits in one value, 1 for AcessoNeg and 2 for RegistraFalhaDigital, so both
// together give 3.
quint8 registroRecusas(const CZarvoGerenciador &z)
{
    if (z.RegistraFalhaDigital)
        return z.AcessoNeg ? 3 : 2;
    return z.AcessoNeg ? 1 : 0;
}

// -1 is the one negative value accepted, and it is sent like 65535. Others outside the range
// throw, because the conversion to 16 bits would wrap them silently: 65536 would go out as 0.
quint16 codigoEmpresa(qint32 codigo)
{
    if (codigo == -1)
        return 65535;
    if (codigo < 0 || codigo > 65535)
        throw ErroZarvo(ErroZarvo::Estouro, OrigemGerenciadorConfiguracao,
            QStringLiteral("company code %1 does not fit the configuration block").arg(codigo));
    return quint16(codigo);
}

quint16 digitosVariaveis(qint32 valor)
{
    if (valor < 0 || valor > 65535)
        throw ErroZarvo(ErroZarvo::Estouro, OrigemGerenciadorConfiguracao,
            QStringLiteral("variable digits %1 do not fit the configuration block").arg(valor));
    return quint16(valor);
}

QByteArray cartaoMaster(double master)
{
    const double inteiro = std::round(master);
    // The test is written as a negation so that NaN, for which both comparisons are false, is
    // refused too; converting it to an integer would be undefined.
    if (!(inteiro >= 0 && inteiro <= 99999999999999.0))
        throw ErroZarvo(ErroZarvo::Estouro, OrigemGerenciadorConfiguracao,
            QStringLiteral("master card %1 has no place in 14 digits").arg(master, 0, 'f', 0));
    return modGlobal::DecimalParaBCD(qulonglong(inteiro), 14);
}

QByteArray contador(qint32 valor)
{
    if (valor < 0 || valor > MaiorContador)
        throw ErroZarvo(ErroZarvo::Estouro, OrigemGerenciadorConfiguracao,
            QStringLiteral("counter %1 is not among 0 to 99999999").arg(valor));
    return modZarvoGerenciador::NumeroParaBCDInvertido(valor, 4);
}

} // namespace

// Fills the block by fixed index, and an index without an assignment stays zero. A value that does
// not fit throws ErroZarvo while the block is being built, so EnviarConfiguracao has sent nothing
// at that point.
QByteArray CZarvoGerenciador::GetBufferConfig() const
{
    const quint16 empresa = codigoEmpresa(CodigoEmpresa);
    const quint16 variaveis = digitosVariaveis(DigitosVariaveis);
    QByteArray b(50, '\0');
    b[1] = flag(TecladoLiberado);
    b[2] = char(Acionamento1);
    b[3] = char(Acionamento2);
    b[4] = char(AcionamentoTempo1);
    b[5] = char(AcionamentoTempo2);
    b[6] = char(codigoLeitor(*this));
    b[7] = char(FuncaoLeitor1);
    b[8] = char(FuncaoLeitor2);
    // The two 16-bit values differ in byte order. The company goes low byte first, so 300, which
    // is 0x012C, gives 44, 1; the variable digits in bytes 42 and 43 go high byte first and would
    // give 1, 44.
    b[9] = char(empresa & 0xFF);
    b[10] = char(empresa >> 8);
    b[11] = char(Nivel);
    b[12] = flag(SenhaChk);
    b[13] = char(Lista);
    b[14] = char(Cartao != 0 ? NumDigitos : 0);
    b[16] = char(Revista);
    b[17] = char(registroRecusas(*this));
    // Bytes 18 and 40 carry the opposite of their fields: 1 means that the option is off.
    b[18] = flag(!MasterLibera);
    b[22] = char(Cartao != 2 && TipoLeitor == 2 && FuncaoLeitor2 != 0 ? 20 : 0);
    b[23] = flag(EcoaAsteriscos);
    b[24] = char(FuncaoDefault);
    // Fourteen digits at two per byte fill indexes 25 to 31. The replacement must be exactly seven
    // bytes long, since any other length would change the size of the block and move what follows.
    b.replace(25, 7, cartaoMaster(Master));
    b[40] = flag(!LumoAceitaCad);
    b[42] = char(variaveis >> 8);
    b[43] = char(variaveis & 0xFF);
    const bool leitor2Proprio
        = Cartao == 2 && (SubTipoLeitor == 2 || SubTipoLeitor == 5) && FuncaoLeitor2 != 0;
    // Bit 0 marks a second reader with a function under subtype 2 or 5, bit 1 the messages on that
    // reader; both together give 3.
    b[44] = char((leitor2Proprio ? 1 : 0) + (ExibirMensagensLeitor2 ? 2 : 0));
    b[45] = 10;
    return b;
}

QByteArray CZarvoGerenciador::GetBufferHorarioDeVerao() const
{
    // Five bytes for each end of the period make the 10 that EnviarConfiguracao sends.
    return DataParaBuffer(VeraoInicio) + DataParaBuffer(VeraoFim);
}

// Each entry takes two bytes, so the 20-byte frame corresponds to ten entries. 06:30 gives 6, 30
// and a free place 0xFF, 0xFF, while an invalid time gives 0, 0, the same as midnight.
QByteArray CZarvoGerenciador::GetBufferHorarioColetaAutomatica() const
{
    // 1 January 1901 00:00 marks a free place.
    const QDateTime livre(QDate(1901, 1, 1), QTime(0, 0));
    QByteArray b;
    for (const QDateTime &h : m_horariosColeta) {
        if (h.isValid() && h == livre) {
            b.append(2, char(0xFF));
        } else if (!h.isValid()) {
            b.append(2, '\0');
        } else {
            b.append(char(h.time().hour()));
            b.append(char(h.time().minute()));
        }
    }
    return b;
}

// Fills m_grego, which MensagemParaGrego reads, so this must run before a message is translated. S
// and W share character 218, so the translation cannot be reversed.
void CZarvoGerenciador::InicializarMatrizCaracteresGrego()
{
    static const std::array<std::pair<char, int>, 13> tabela = { {
        { 'C', 221 },
        { 'D', 213 },
        { 'F', 220 },
        { 'G', 212 },
        { 'J', 216 },
        { 'L', 215 },
        { 'P', 217 },
        { 'Q', ';' },
        { 'R', 'P' },
        { 'S', 218 },
        { 'U', 214 },
        { 'V', 222 },
        { 'W', 218 },
    } };
    for (std::size_t i = 0; i < tabela.size(); ++i)
        m_grego[i] = { QChar(QLatin1Char(tabela[i].first)), QChar(tabela[i].second) };
}

QString CZarvoGerenciador::MensagemParaGrego(const QString &texto) const
{
    // Row order matters: P becomes its own character before R becomes "P".
    QString r = texto.toUpper();
    // Each replacement works on the result of those before it. PR becomes character 217 followed
    // by P; if R came first, both letters would end as 217.
    for (const auto &[letra, caractere] : m_grego)
        r.replace(letra, caractere);
    return r;
}

QByteArray CZarvoGerenciador::GetBufferMensagens() const
{
    // Every slot is laid into its 32 bytes, so that a shorter or longer text
    // never moves the messages after it.
    const auto slot = [](QString s) {
        return s.leftJustified(SlotMensagem, QLatin1Char(' '), true);
    };
    QString frame;
    // Thirteen messages of 32 characters give the 416 bytes that EnviarMensagens sends. No key
    // goes into the frame, so a message is known by its position alone and this order must stay.
    for (int chave : { 11, 12, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }) {
        const CZarvoMensagem &m = Mensagens().Item(QString::number(chave));
        const QString texto = m.Grego() ? MensagemParaGrego(m.Mensagem()) : m.Mensagem();
        // From key 10 up, a checked message goes into the right half of the slot: character 254,
        // 15 spaces and the last 16 characters of the text, 32 in all. Below 10 it is the
        // unchecked message that is marked, by character 255 and 31 spaces in place of its text.
        if (chave >= 10)
            frame += slot(
                m.MsgChk() ? QChar(254) + QString(15, QLatin1Char(' ')) + texto.right(16) : texto);
        else
            frame += slot(m.MsgChk() ? texto : QChar(255) + QString(31, QLatin1Char(' ')));
    }
    return platform::AnsiCodePage::fromUnicode(frame);
}

// Stops at the first success. The pause follows each attempt, including the successful one, so it
// also separates this frame from the next.
bool CZarvoGerenciador::enviarTresVezes(
    const QByteArray &dados, qint32 comando, qint32 tamanho, int esperaMs)
{
    bool enviado = false;
    for (int tentativa = 0; tentativa < 3 && !enviado; ++tentativa) {
        enviado = Enviar(dados, comando, tamanho);
        if (esperaMs > 0)
            m_contexto->Relogio().aguardar(esperaMs);
    }
    return enviado;
}

bool CZarvoGerenciador::receberTresVezes(QByteArray &dados, qint32 comando, qint32 tamanho)
{
    for (int tentativa = 0; tentativa < 3; ++tentativa)
        if (Receber(dados, comando, tamanho))
            return true;
    return false;
}

void CZarvoGerenciador::avisar(const QString &texto, bool erro) const
{
    // Puts the terminal number in place of |1 in the text.
    const QString mensagem
        = modZarvoGerenciador::SubstituirParametros(texto, { QString::number(Numero) });
    modGlobal::ExibirMensagem(
        mensagem, erro ? modGlobal::vbCritical : modGlobal::vbExclamation, QString());
}

// The result speaks for the 50-byte block alone. The other frames are sent even when the block
// failed, but most of their warnings are then held back; those for a list that cannot be built and
// for the biometric modes appear in either case.
bool CZarvoGerenciador::EnviarConfiguracao()
{
    const bool bloco = enviarTresVezes(GetBufferConfig(), CmdConfiguracao, 50, 200);
    // The period is sent only with both ends set; with one missing it is passed over without a
    // warning.
    if (!dataZero(VeraoInicio) && !dataZero(VeraoFim)) {
        if (!enviarTresVezes(GetBufferHorarioDeVerao(), CmdHorarioVerao, 10) && bloco)
            avisar(QString::fromUtf8(AvisoVerao));
    }
    // The sending must stay left of bloco in this condition. With the two exchanged, a failed
    // block would skip the frame itself and not just its warning.
    if (Disk && !enviarTresVezes(GetBufferHorarioColetaAutomatica(), CmdColetaAutomatica, 20)
        && bloco)
        avisar(QString::fromUtf8(AvisoColeta));
    if (Lumo && Lumo_Configura_Rede(LumoTransTemplates, LumoRecepTemplates, LumoTransCad) != 0
        && bloco)
        avisar(QString::fromUtf8(AvisoLumo));
    if (IsBio()) {
        // A list that could not be built completely is not sent, but the modes are configured all
        // the same.
        if (MontarBufferListaBio()) {
            if (!enviarTresVezes(
                    ListaSemDigitaisZarvoBio, CmdListaSemDigital, TamanhoListaSemDigital, 100)
                && bloco)
                avisar(QString::fromUtf8(AvisoListaBio));
        } else {
            avisar(QString::fromUtf8(ErroListaBio), true);
        }
        if (!Bio_Configurar_Modos())
            avisar(QString::fromUtf8(AvisoModosBio));
    }
    return bloco;
}

bool CZarvoGerenciador::EnviarMensagens()
{
    return enviarTresVezes(GetBufferMensagens(), CmdMensagens, 416);
}

bool CZarvoGerenciador::EnviarRelogio(const QDateTime &dataHora)
{
    return enviarTresVezes(DataParaBuffer(dataHora), CmdRelogio, 5);
}

// The second byte tells the two counter commands apart: 2 asks for the values, 1 sets them. The
// values are then fetched with RespostaRequisicaoContadores.
bool CZarvoGerenciador::RequisicaoContadores()
{
    QByteArray frame;
    frame.append(char(1)).append(char(2)).append(64, char(0xFF));
    return enviarTresVezes(frame, CmdContadores, TamanhoContadores);
}

// Two bytes, three counters of four and 52 of filling make 66. A value out of range throws before
// anything is sent.
bool CZarvoGerenciador::AtribuirContadores(qint32 contador1, qint32 contador2, qint32 contador3)
{
    QByteArray frame;
    frame.append(char(1)).append(char(1));
    frame += contador(contador1) + contador(contador2) + contador(contador3);
    frame.append(52, char(0xFF));
    return enviarTresVezes(frame, CmdContadores, TamanhoContadores);
}

// -1 stands for no answer. The status itself is read unsigned, from 0 to 255, so the two cannot be
// confused.
qint32 CZarvoGerenciador::respostaContadores(QByteArray &resposta)
{
    resposta = QByteArray(TamanhoContadores, '\0');
    if (!receberTresVezes(resposta, RespContadores, TamanhoContadores) || resposta.isEmpty())
        return -1;
    return quint8(resposta[0]);
}

// The three counters are written together, after status 0 and all checks, so the caller's values
// survive a failure. They are read from bytes 2, 6 and 10, the places where AtribuirContadores
// puts them.
qint32 CZarvoGerenciador::RespostaRequisicaoContadores(
    qint32 &contador1, qint32 &contador2, qint32 &contador3)
{
    QByteArray r;
    const qint32 status = respostaContadores(r);
    if (status != 0)
        return status;
    const auto c1 = modZarvoGerenciador::BCDInvertidoParaNumero(r.mid(2, 4));
    const auto c2 = modZarvoGerenciador::BCDInvertidoParaNumero(r.mid(6, 4));
    const auto c3 = modZarvoGerenciador::BCDInvertidoParaNumero(r.mid(10, 4));
    // The size can be tested after the reads because mid returns what there is on a short array.
    // The third counter ends at 10 + 4 = 14.
    if (r.size() < 14 || !c1 || !c2 || !c3) {
        // Counters that are no packed decimal are no answer to trust.
        return -1;
    }
    contador1 = *c1;
    contador2 = *c2;
    contador3 = *c3;
    return status;
}

qint32 CZarvoGerenciador::RespostaAtribuicaoContadores()
{
    QByteArray r;
    return respostaContadores(r);
}
