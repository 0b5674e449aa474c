#include "motor/PassosBiometria.h"

#include "motor/COLZarvo.h"
#include "motor/ContextoMotor.h"
#include "motor/EstadoSeguinte.h"
#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"
#include "terminal/cZarvoInformacao.h"
#include "transport/BytesZarvo.h"
#include "transport/RelogioZarvo.h"

#include <utility>

namespace {

// From this major firmware version on the board's answers carry the
// operation in front of the status (reply 240), and the model and version
// come as text.
constexpr quint8 kVersaoPacotes = 6;
constexpr quint8 kStatusNada = 0;
constexpr quint8 kStatusFeito = 1;
// Answers without data that a poll state takes before it carries on.
constexpr qint32 kTentativasNenhumDado = 10;
constexpr qint64 kIntervaloSondagemMs = 100;
// Families (codes of EquipamentoBiometria) the rules name.
constexpr qint32 kFamiliaInvalida = 4;
// Equipment whose board version is read before the settings go.
constexpr qint32 kPrimeiroEquipamentoComVersao = 5;
constexpr qint32 kUltimoEquipamentoComVersao = 8;
constexpr qint16 kVersaoComparaFamilia = 500;
constexpr const char *kSemPacotes = "not sent: built biometric packets go over the event library "
                                    "only (communication mode 2)";

int posicaoStatus(const CZarvo &z)
{
    return z.Biometria().VersaoSuperior >= kVersaoPacotes ? 1 : 0;
}

// The decimal digit a byte holds as a character; nothing for any other byte.
QString digito(const QByteArray &b, int i)
{
    const char c = char(byteEm(b, i));
    return c >= '0' && c <= '9' ? QString(QLatin1Char(c)) : QString();
}

QString hexadecimal(quint8 b)
{
    return QString::number(b, 16).toUpper();
}

} // namespace

PassosBiometria::PassosBiometria(COLZarvo &colecao)
    : m_colecao(colecao)
    , m_contexto(colecao.Contexto())
{
    m_colecao.DefinirPasso(estVerificaPlacaBio, *this, &PassosBiometria::pedeModelo);
    m_colecao.DefinirPasso(estRecebeModeloPlacaBio, *this, &PassosBiometria::sondaModelo);
    m_colecao.DefinirPasso(estVerificaBufferPlacaBio, *this, &PassosBiometria::leModelo);
    m_colecao.DefinirPasso(EstPedeVersaoPlacaBio, *this, &PassosBiometria::pedeVersao);
    m_colecao.DefinirPasso(EstAguardaVersaoPlacaBio, *this, &PassosBiometria::sondaVersao);
    m_colecao.DefinirPasso(EstTrataVersaoPlacaBio, *this, &PassosBiometria::leVersao);
    m_colecao.DefinirPasso(estEnviaConfigBiometrica, *this, &PassosBiometria::enviaAjustes);
    m_colecao.DefinirPasso(EstEnviarIdentificacaoVerificacao, *this, &PassosBiometria::enviaModos);
    m_colecao.DefinirPasso(EstAguardaRespostaAjusteBio, *this, &PassosBiometria::sondaAjustes);
    m_colecao.DefinirPasso(EstTrataRespostaAjusteBio, *this, &PassosBiometria::leAjustes);
    m_colecao.DefinirPasso(EstAguardaRespostaIdentVerificacao, *this, &PassosBiometria::sondaModos);
    m_colecao.DefinirPasso(EstTrataRespostaIdentVerificacao, *this, &PassosBiometria::leModos);
}

// --- the module family and the compatibility rule ------------------------------

PassosBiometria::Modulo PassosBiometria::Familia(quint8 versaoSuperior, const QString &modeloBio)
{
    if (versaoSuperior < kVersaoPacotes) {
        // The older boards report a model byte, kept as its decimal text.
        static constexpr struct
        {
            const char *modelo, *nome;
            qint32 familia;
        } tabela[] = {
            { "2", "FIM10", kFamiliaInvalida },
            { "4", "FIM01", 1 },
            { "51", "FIM2030", 1 },
            { "52", "FIM2040", 1 },
            { "48", "FIM3030", 3 },
            { "64", "FIM3040", 3 },
            { "80", "FIM5060", 1 },
            { "82", "FIM5260", 1 },
            { "83", "FIM5360", 3 },
            { "96", "FIM6060", 1 },
            { "255", "Desconhecido", 0 },
        };
        for (const auto &linha : tabela)
            if (modeloBio == QLatin1String(linha.modelo))
                return { QString::fromLatin1(linha.nome), linha.familia };
        return { std::nullopt, 0 };
    }
    QString limpo = modeloBio;
    limpo.remove(QChar(0));
    qint32 familia = 0;
    if (limpo == QLatin1String("5360"))
        familia = 3;
    else if (limpo == QLatin1String("5060") || limpo == QLatin1String("6060"))
        familia = 1;
    else if (limpo == QLatin1String("SM25B-3K"))
        familia = 7;
    else if (limpo == QLatin1String("CBM-V3"))
        familia = 8;
    return { limpo, familia };
}

bool PassosBiometria::Compativel(
    qint16 versaoFW, qint32 equipamento, qint32 familia, quint8 tipoBiometria)
{
    const qint32 e = equipamento, f = familia;
    const bool incompativel = (versaoFW <= kVersaoComparaFamilia && f != e)
        || ((e == 2 || e == 7 || e == 8) && f != e) || ((f == 2 || f == 7) && f != e)
        || (f == 1 && e == 3) || (f == 3 && e == 1) || (e != 7 && tipoBiometria == 1)
        || (e == 7 && tipoBiometria == 0);
    return !incompativel;
}

// --- what the steps share --------------------------------------------------------

qint32 PassosBiometria::limite() const
{
    return m_colecao.LimiteTimeOuts();
}

void PassosBiometria::proximaVerificacao(CZarvo &z)
{
    z.setEstadoAtual(
        z.Modelo().ZarvoNet3 ? estPedeContagemBilhetesOFFZarvo3 : estVerificaSeTemBilhetesOFF);
}

bool PassosBiometria::semPacotes(CZarvo &z, const char *tag)
{
    if (m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib)
        return false;
    m_colecao.GravarDebug(QLatin1String(tag), z, QString::fromLatin1(kSemPacotes));
    proximaVerificacao(z);
    return true;
}

void PassosBiometria::sondar(CZarvo &z, qint32 respondeu, qint32 semResposta, bool zeraPing)
{
    IRelogioZarvo &relogio = m_contexto.Relogio();
    const qint32 estado = z.EstadoAtual();
    relogio.processarEventos();
    // An event of the library may have moved the terminal meanwhile.
    if (z.EstadoAtual() != estado)
        return;
    const qint64 agora = relogio.tick();
    if (qAbs(agora - z.Linha().TempoRequisicao) <= kIntervaloSondagemMs)
        return;
    // The state that follows the answer is named before the request goes, so
    // that an answer arriving while it is sent finds the terminal waiting.
    EstadoSeguinte::Nomear(z, respondeu);
    if (z.SolicitaRespostaRequisicao()) {
        if (zeraPing)
            z.Linha().NumTimeOutsPingTCP = 0;
    } else {
        EstadoSeguinte::Nomear(z, semResposta);
    }
    z.Linha().TempoRequisicao = relogio.tick();
}

bool PassosBiometria::respostaAceita(CZarvo &z)
{
    const QByteArray resposta = z.BufferRecebidoTCP();
    if (resposta.isEmpty())
        return false;
    if (z.Linha().TentativasNenhumDado > kTentativasNenhumDado
        || byteEm(resposta, posicaoStatus(z)) == kStatusFeito)
        return true;
    // The visits that bring the count to 10 and 11 judge the same answer
    // again; the one after them carries on as if the board had taken it.
    if (++z.Linha().TentativasNenhumDado < kTentativasNenhumDado)
        z.setEstadoAtual(EstAguardaRespostaAjusteBio);
    return false;
}

// --- 78 to 80: the module model ----------------------------------------------------

void PassosBiometria::pedeModelo(CZarvo &z)
{
    z.Linha().TentativasNenhumDado = 0;
    qint32 modelo = 0;
    if (z.Linha().NumTimeOuts < limite()) {
        (void)z.VerificaModeloPlacaBio(modelo);
        z.Linha().NumTimeOuts = 0;
        EstadoSeguinte::Nomear(z, estRecebeModeloPlacaBio);
        return;
    }
    // Asked again without counting: the loop's rule for terminals that keep
    // failing takes it back to state 1.
    m_colecao.Console().GravarDebug(
        QStringLiteral("(EnviaConfigBiometrica) (Zarvo: %1)").arg(z.Configuracao().Numero));
    (void)z.VerificaModeloPlacaBio(modelo);
}

void PassosBiometria::sondaModelo(CZarvo &z)
{
    sondar(z, estVerificaBufferPlacaBio, estRecebeModeloPlacaBio, false);
}

void PassosBiometria::leModelo(CZarvo &z)
{
    const QByteArray resposta = z.BufferRecebidoTCP();
    if (!resposta.isEmpty()) {
        const int i = posicaoStatus(z);
        const quint8 status = byteEm(resposta, i);
        if (status == kStatusFeito) {
            if (z.Biometria().VersaoSuperior < kVersaoPacotes) {
                if (resposta.size() > 1)
                    z.Biometria().ModeloBio = QString::number(byteEm(resposta, 1));
            } else {
                // An answer the parser cannot read keeps the model known.
                (void)z.TratarModeloBio(resposta);
            }
        } else if (status == kStatusNada
            && ++z.Linha().TentativasNenhumDado < kTentativasNenhumDado) {
            z.setProximoEstadoTCPOK(estRecebeModeloPlacaBio);
            z.setEstadoAtual(estRecebeModeloPlacaBio);
            return;
        } else {
            m_colecao.Emitir(EventosZarvo::ModeloBioSemResposta, z);
        }
    }
    // ModeloBioPorNumero: the packet builders and the maintenance read it.
    m_contexto.Conhecidos().DefinirModeloBio(
        quint8(z.Configuracao().Numero), z.Biometria().ModeloBio);
    const Modulo modulo = Familia(z.Biometria().VersaoSuperior, z.Biometria().ModeloBio);
    if (modulo.nome)
        z.Informacoes().ModuloBiometrico = *modulo.nome;
    if (modulo.familia == kFamiliaInvalida) {
        m_colecao.Emitir(EventosZarvo::ModeloBioInvalido, z);
        proximaVerificacao(z);
        return;
    }
    if (Compativel(z.Modelo().versaoFW, z.Configuracao().EquipamentoBiometria, modulo.familia,
            z.Biometria().TipoBiometria)) {
        const bool comVersao
            = z.Configuracao().EquipamentoBiometria >= kPrimeiroEquipamentoComVersao
            && z.Configuracao().EquipamentoBiometria <= kUltimoEquipamentoComVersao;
        z.setEstadoAtual(comVersao ? EstPedeVersaoPlacaBio : estEnviaConfigBiometrica);
        return;
    }
    // Once per configuration pass; an unrecognised module on an access-line
    // terminal that reported none is also worth the warning.
    const bool linhaSemModulo
        = z.Configuracao().UsaBiometria && z.Modelo().ZarvoNet3 && !z.Modelo().ZarvoNet3UsaBio;
    if (!z.Biometria().Minvalidabio && (modulo.familia != 0 || linhaSemModulo)) {
        m_colecao.Emitir(EventosZarvo::TipoBioInvalido, z);
        z.Biometria().Minvalidabio = true;
    }
    proximaVerificacao(z);
}

// --- 99 to 101: the board version ----------------------------------------------------

void PassosBiometria::pedeVersao(CZarvo &z)
{
    z.Linha().TentativasNenhumDado = 0;
    if (z.Linha().NumTimeOuts >= limite()) {
        m_colecao.Console().GravarDebug(
            QStringLiteral("(EnviaConfigBiometrica) (Zarvo: %1)").arg(z.Configuracao().Numero));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    (void)z.RequisitaVersaoPlacaBio();
    EstadoSeguinte::Nomear(z, EstAguardaVersaoPlacaBio);
    z.Linha().NumTimeOuts = 0;
}

void PassosBiometria::sondaVersao(CZarvo &z)
{
    sondar(z, EstTrataVersaoPlacaBio, EstAguardaVersaoPlacaBio, false);
}

void PassosBiometria::leVersao(CZarvo &z)
{
    const QByteArray resposta = z.BufferRecebidoTCP();
    if (resposta.isEmpty())
        return;
    const quint8 status = byteEm(resposta, posicaoStatus(z));
    if (status == kStatusFeito) {
        if (z.Biometria().VersaoSuperior < kVersaoPacotes) {
            z.Informacoes().VersaoModuloBio = hexadecimal(byteEm(resposta, 1)) + QLatin1Char('.')
                + hexadecimal(byteEm(resposta, 2));
            proximaVerificacao(z);
        } else {
            // Four characters: the major version in bytes 2 and 3, the minor
            // in 4 and 5.
            z.Informacoes().VersaoModuloBio = digito(resposta, 2) + digito(resposta, 3)
                + QLatin1Char('.') + digito(resposta, 4) + digito(resposta, 5);
            z.setEstadoAtual(estEnviaConfigBiometrica);
        }
        return;
    }
    if (status == kStatusNada && ++z.Linha().TentativasNenhumDado < kTentativasNenhumDado) {
        z.setProximoEstadoTCPOK(EstAguardaVersaoPlacaBio);
        z.setEstadoAtual(EstAguardaVersaoPlacaBio);
        return;
    }
    m_colecao.Emitir(EventosZarvo::ModeloBioSemResposta, z);
    proximaVerificacao(z);
}

// --- 8, 106 to 110: the settings, their answer and the identification switches ---------

void PassosBiometria::enviaAjustes(CZarvo &z)
{
    if (z.Linha().NumTimeOuts >= limite()) {
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    if (semPacotes(z, "EnviaConfigBiometrica"))
        return;
    if (z.EnviaConfigBiometrica()) {
        z.Linha().NumTimeOuts = 0;
        EstadoSeguinte::Nomear(z, EstAguardaRespostaAjusteBio);
        return;
    }
    ++z.Linha().NumTimeOuts;
    m_colecao.GravarDebug(QStringLiteral("EnviaConfigBiometrica"), z,
        QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
}

void PassosBiometria::sondaAjustes(CZarvo &z)
{
    // No answer: the settings are sent again.
    sondar(z, EstTrataRespostaAjusteBio, estEnviaConfigBiometrica, true);
}

void PassosBiometria::leAjustes(CZarvo &z)
{
    if (!respostaAceita(z))
        return;
    // Tourniquets of firmware 5 on and two-housing terminals are also told
    // whether they identify or verify.
    if ((z.Biometria().VersaoSuperior > 4 && z.Configuracao().IsTorniquete)
        || z.Modelo().ZarvoAcesso2)
        z.setEstadoAtual(EstEnviarIdentificacaoVerificacao);
    else
        proximaVerificacao(z);
}

void PassosBiometria::enviaModos(CZarvo &z)
{
    z.Linha().TentativasNenhumDado = 0;
    if (z.Linha().NumTimeOuts >= limite()) {
        m_colecao.Console().GravarDebug(
            QStringLiteral("(ConfiguraIdentificacaoVerificacao) (Zarvo: %1)")
                .arg(z.Configuracao().Numero));
        z.setEstadoAtual(estEnviaConfiguracao);
        return;
    }
    if (semPacotes(z, "ConfiguraIdentificacaoVerificacao"))
        return;
    if (z.ConfiguraIdentificacaoVerificacao()) {
        z.Linha().NumTimeOuts = 0;
        z.setProximoEstadoTCPOK(EstAguardaRespostaIdentVerificacao);
        z.setEstadoAtual(EstAguardaRespostaIdentVerificacao);
        return;
    }
    ++z.Linha().NumTimeOuts;
    m_colecao.GravarDebug(QStringLiteral("EnviaConfigBiometrica"), z,
        QStringLiteral(" %1").arg(z.Linha().NumTimeOuts));
}

void PassosBiometria::sondaModos(CZarvo &z)
{
    // No answer: the switches are sent again.
    sondar(z, EstTrataRespostaIdentVerificacao, EstEnviarIdentificacaoVerificacao, true);
}

void PassosBiometria::leModos(CZarvo &z)
{
    if (respostaAceita(z))
        proximaVerificacao(z);
}
