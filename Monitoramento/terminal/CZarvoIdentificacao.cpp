// What a terminal says it is: the firmware-version answer (250), asked in
// every communication mode, and the information answer (216 below firmware
// 500, 218 from 500 on), which the event library's terminals give. Both are
// read into the object and its information record, which is published as
// the terminal's one row of InformacaoZarvoOnline.
#include "terminal/CZarvo.h"

#include "terminal/ComandosZarvo.h"

#include "comum/RegistroDebug.h"
#include <Conexao.h>
#include <Transacao.h>
#include <modInternacional.h>

namespace {

constexpr qint16 VersaoInformacoesLongas = 500;
constexpr int TextoSemBiometria = 3640;
constexpr int TextoAmbosBio = 3643;

bool linhaAcesso(quint8 linha)
{
    return linha == 14 || linha == 18 || linha == 19;
}

quint8 byteDaResposta(const QByteArray &r, int posicao)
{
    return posicao >= 1 && posicao <= r.size() ? quint8(r[posicao - 1]) : 0;
}

// Four bytes from a 1-based position as a dotted address.
QString enderecoIp(const QByteArray &r, int posicao)
{
    QStringList partes;
    for (int i = 0; i < 4; ++i)
        partes << QString::number(byteDaResposta(r, posicao + i));
    return partes.join(QLatin1Char('.'));
}

QString versao(quint8 maior, quint8 menor)
{
    return QStringLiteral("%1.%2").arg(maior).arg(menor);
}

} // namespace

bool CZarvo::RecebeVersaoFirmware(
    qint32 &prmVersaoAlta, qint32 &prmVersaoBaixa, qint32 &prmVersaoVariacao, QByteArray *resposta)
{
    QByteArray buffer(ComandoZarvo::TamanhoRespostaVersaoFirmware, ' ');
    if (!ZarvoRecebe(buffer, ComandoZarvo::RespostaVersaoFirmware,
            ComandoZarvo::TamanhoRespostaVersaoFirmware))
        return false;
    if (buffer.size() >= 5) {
        prmVersaoAlta = quint8(buffer[3]);
        prmVersaoBaixa = quint8(buffer[4]);
        prmVersaoVariacao = quint8(buffer[2]);
    }
    if (resposta != nullptr)
        *resposta = buffer;
    return true;
}

// The event library delivers the answer later as its data event; the
// synchronous modes keep it where that event would, for the step that
// decodes it.
bool CZarvo::RecebeInformacoesZarvo(qint32 comando, qint32 tamanho)
{
    QByteArray buffer(tamanho, '\0');
    if (!ZarvoRecebe(buffer, qint16(comando), tamanho))
        return false;
    if (!modoEventos())
        m_BufferRecebidoTCP = buffer;
    return true;
}

std::pair<qint32, qint32> CZarvo::ComandoInformacoes() const
{
    if (m_Modelo.versaoFW < VersaoInformacoesLongas)
        return { ComandoZarvo::RespostaInformacoes, ComandoZarvo::TamanhoRespostaInformacoes };
    return { ComandoZarvo::RespostaInformacoes500, ComandoZarvo::TamanhoRespostaInformacoes500 };
}

void CZarvo::LerVersaoFirmware(const QByteArray &resposta)
{
    const quint8 linha = byteDaResposta(resposta, 1), maior = byteDaResposta(resposta, 4),
                 menor = byteDaResposta(resposta, 5);
    m_Biometria.VersaoSuperior = maior;
    Informacoes().LinhaProduto = linha;
    Informacoes().VersaoFirmware = versao(maior, menor);
    // The major version's digits followed by the minor one in two: 5.3 is 503.
    m_Modelo.versaoFW = qint16(
        QStringLiteral("%1%2").arg(maior).arg(menor, 2, 10, QLatin1Char('0')).left(5).toInt());
    m_Modelo.ZarvoNet3 = linhaAcesso(linha);
    if (!m_Modelo.ZarvoNet3)
        return;
    m_Modelo.ZarvoAcesso2 = linha == 18;
    m_Modelo.ZarvoNet3UsaBio = byteDaResposta(resposta, 7) == 1;
    m_Biometria.TipoBiometria = byteDaResposta(resposta, 8);
    if (m_Modelo.ZarvoNet3UsaBio)
        Informacoes().TecnologiaBio = m_Biometria.TipoBiometria == 0 ? QStringLiteral("LN")
            : m_Biometria.TipoBiometria == 1                         ? QStringLiteral("LC")
                                                                     : QStringLiteral("LM");
    const quint8 complMaior = byteDaResposta(resposta, 9),
                 complMenor = byteDaResposta(resposta, 10);
    Informacoes().VersaoFWComplementar = versao(complMaior, complMenor);
    m_Modelo.isAcesso2Complementar = complMaior != 0;
    const quint8 leitores = byteDaResposta(resposta, 11);
    Informacoes().FWComplementarLeitorBio = modInternacional::CarregarTexto(
        leitores <= 2 ? TextoSemBiometria + leitores : TextoAmbosBio);
}

void CZarvo::LerInformacoesZarvo(const QByteArray &resposta)
{
    cZarvoInformacao &i = Informacoes();
    i.numeroZarvo = byteDaResposta(resposta, 1) + 1;
    if (i.numeroZarvo != m_Configuracao.Numero)
        RegistroDebug::Gravar(
            QStringLiteral("Zarvo %1: the information answer names terminal %2; filed under %1")
                .arg(m_Configuracao.Numero)
                .arg(i.numeroZarvo));
    i.PadraoCartao = byteDaResposta(resposta, 4);
    i.Equipamento = cZarvoInformacao::TipoEquipamento(byteDaResposta(resposta, 5));
    i.IPservidor = enderecoIp(resposta, 8);
    i.IPequipamento = enderecoIp(resposta, 12);
    i.MascaraRede = enderecoIp(resposta, 16);
    // High byte first: the default 3570 arrives as 13, 242.
    const quint16 porta
        = quint16(byteDaResposta(resposta, 20) * 256 + byteDaResposta(resposta, 21));
    i.setPortaServidor(QString::number(porta == 0 ? PortaServidorPadrao : porta));
    if (resposta.size() >= ComandoZarvo::TamanhoRespostaInformacoes500)
        i.IPGateway = enderecoIp(resposta, 24);
}

ResultadoZarvo CZarvo::ApagarInformacoesZarvo(qint32 numeroZarvo)
{
    const auto r = conexao().executar(
        QStringLiteral("DELETE FROM InformacaoZarvoOnline WHERE NumeroZarvo = ?"), { numeroZarvo });
    if (!r.ok())
        return { false, ErroBanco, r.erro.mensagem };
    return {};
}

// The delete and the insert go together: a failed insert keeps the row the
// terminal had. The row is filed under the object's own number: the number a
// terminal reports may be misconfigured and would overwrite another's row.
// On the server both are one statement (one round trip less per terminal).
ResultadoZarvo CZarvo::GravarInformacoes(int esperaMs)
{
    const cZarvoInformacao &i = Informacoes();
    platform::database::Transacao transacao(conexao(), esperaMs);
    if (!transacao.erro().ok())
        return { false, ErroBanco, transacao.erro().mensagem };
    const bool juntos = conexao().motor() == platform::database::Motor::PostgreSQL;
    if (!juntos) {
        ResultadoZarvo apagado = ApagarInformacoesZarvo(m_Configuracao.Numero);
        if (!apagado.ok)
            return apagado;
    }
    QString versaoBio = i.VersaoModuloBio;
    versaoBio.replace(QStringLiteral(".."), QStringLiteral("."));
    QVariantList valores { int(m_Configuracao.Numero), i.LinhaProduto, i.VersaoFirmware,
        i.ModuloBiometrico, versaoBio, i.Equipamento, i.IPequipamento, i.IPservidor,
        QString::number(i.PadraoCartao), i.MascaraRede, i.PortaServidor(), i.IPGateway,
        i.VersaoFWComplementar, i.FWComplementarLeitorBio, i.TecnologiaBio };
    if (juntos)
        valores.prepend(int(m_Configuracao.Numero));
    const auto r = conexao().executar(
        (juntos ? QStringLiteral("WITH antiga AS (DELETE FROM InformacaoZarvoOnline WHERE "
                                 "NumeroZarvo = ?) ")
                : QString())
            + QStringLiteral(
                "INSERT INTO InformacaoZarvoOnline (NumeroZarvo, CodigoLinha, VersaoFirmware, "
                "ModuloBiometrico, "
                "VersaoModuloBio, Equipamento, Ip_equipamento, Ip_servidor, PadraoCartao, "
                "MascaraRede, "
                "Porta_Servidor, Gateway, VFWComplementar, FWComplementarBio, tecnologiaBio) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        valores);
    if (!r.ok())
        return { false, ErroBanco, r.erro.mensagem };
    const auto confirmado = transacao.confirmar();
    if (!confirmado.ok())
        return { false, ErroBanco, confirmado.mensagem };
    return {};
}
