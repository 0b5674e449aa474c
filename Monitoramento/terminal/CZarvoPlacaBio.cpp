// The biometric board of a terminal: its model and version asked for, the
// identification and verification modes set, its answer read, the model
// answer of a newer board turned into ModeloBio. The polling engine runs
// these from its states: the request at one visit, the answer at the next.
// Packet layouts: platform/zarvo/BiometriaVestrel.md.
#include "terminal/CZarvo.h"

#include "IBiometriaVestrel.h"
#include "terminal/ComandosZarvo.h"
#include "terminal/ContextoTerminal.h"
#include "terminal/modTemplatesZarvo.h"

namespace {

constexpr quint8 RequisicaoModelo = 1;
constexpr quint8 RequisicaoVersao = 2;
constexpr quint8 RequisicaoModos = 60;
// From this firmware on the board takes built packets and answers with 240.
constexpr quint8 VersaoPacotes = 6;
// The switches of request 60 in the built packet.
constexpr int PosicaoIdentificacao = 2;
constexpr int PosicaoVerificacao = 3;
constexpr quint8 ModeloBio83 = 83;

} // namespace

qint16 CZarvo::getTipoBiometria(qint32 EquipamentoBiometrico)
{
    return modTemplatesZarvo::getTipoBiometria(EquipamentoBiometrico);
}

bool CZarvo::ligacaoLevaPacotesBio()
{
    if (m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib)
        return true;
    m_Biometria.UltimoErroBio
        = QStringLiteral("biometric packets go only over the event library (communication mode 2)");
    return false;
}

QByteArray CZarvo::pacoteRequisicaoBio(quint8 codigo, quint8 &comando)
{
    m_Biometria.RequisicaoAtual = codigo;
    comando = 0; // the builder names the command when no model is known yet
    qint32 modelo = 0;
    DefinirComunicacaoBio(comando, m_Biometria.ComandoResposta, modelo);
    try {
        if (!m_Biometria.InterfaceBio)
            throw ErroBiometria("no biometric packet builder");
        return m_Biometria.InterfaceBio->MontarRequisicao(modelo, codigo, comando);
    } catch (const ErroBiometria &erro) {
        m_Biometria.UltimoErroBio = QString::fromUtf8(erro.what());
        return {};
    }
}

bool CZarvo::requisitarPlacaBio(quint8 codigo, qint32 *prmModelo)
{
    if (m_Biometria.VersaoSuperior < VersaoPacotes) {
        QByteArray pedido = QByteArray(1, char(codigo))
            + QByteArray(ComandoZarvo::TamanhoRequisicaoBio - 1, '\0');
        ZarvoEnvia(pedido, ComandoZarvo::RequisicaoBio, ComandoZarvo::TamanhoRequisicaoBio);
        if (prmModelo)
            *prmModelo = pedido.size() > 1 ? static_cast<quint8>(pedido.at(1)) : 0;
        return true; // a request lost on the way shows as a missing answer
    }
    if (!ligacaoLevaPacotesBio())
        return false;
    quint8 comando = 0;
    const QByteArray pacote = pacoteRequisicaoBio(codigo, comando);
    if (pacote.isEmpty())
        return false;
    EnviarPacoteBio(pacote, comando);
    return true;
}

bool CZarvo::VerificaModeloPlacaBio(qint32 &prmModelo)
{
    return requisitarPlacaBio(RequisicaoModelo, &prmModelo);
}

bool CZarvo::RequisitaVersaoPlacaBio()
{
    return requisitarPlacaBio(RequisicaoVersao, nullptr);
}

bool CZarvo::ConfiguraIdentificacaoVerificacao()
{
    if (!ligacaoLevaPacotesBio())
        return false;
    quint8 comando = 0;
    QByteArray pacote = pacoteRequisicaoBio(RequisicaoModos, comando);
    if (pacote.size() <= PosicaoVerificacao) {
        if (!pacote.isEmpty())
            m_Biometria.UltimoErroBio
                = QStringLiteral("request packet of %1 bytes has no room for the modes")
                      .arg(pacote.size());
        return false;
    }
    pacote[PosicaoIdentificacao] = char(m_Configuracao.HabilitaIdentificacao ? 1 : 0);
    pacote[PosicaoVerificacao] = char(m_Configuracao.HabilitaVerificacao ? 1 : 0);
    return EnviarPacoteBio(pacote, comando);
}

bool CZarvo::SolicitaRespostaRequisicao()
{
    const bool nova = m_Biometria.VersaoSuperior >= VersaoPacotes;
    const qint32 tamanho
        = nova ? ComandoZarvo::TamanhoRespostaBioNova : ComandoZarvo::TamanhoRespostaBio;
    QByteArray resposta(ComandoZarvo::TamanhoRespostaBioNova, ' ');
    if (!ZarvoRecebe(
            resposta, nova ? ComandoZarvo::RespostaBioNova : ComandoZarvo::RespostaBio, tamanho))
        return false;
    // Mode 2 delivers the answer later as a data event into the same buffer.
    if (m_contexto.Comunicacao() != ContextoTransporte::ComunicacaoTCPLib)
        setBufferRecebidoTCP(resposta.left(tamanho));
    return true;
}

bool CZarvo::TratarModeloBio(const QByteArray &buffer)
{
    // The members RequisicaoAtual and ComandoResposta stay as they are.
    quint8 comando = 0, comandoResposta = 0;
    qint32 modelo = 0;
    DefinirComunicacaoBio(comando, comandoResposta, modelo);
    try {
        if (!m_Biometria.InterfaceBio)
            throw ErroBiometria("no biometric packet builder");
        m_Biometria.ModeloBio
            = m_Biometria.InterfaceBio->TratarRespostaModeloPlaca(modelo, buffer).remove(QChar(0));
        return true;
    } catch (const ErroBiometria &erro) {
        m_Biometria.UltimoErroBio = QString::fromUtf8(erro.what());
        return false;
    }
}

bool CZarvo::SepararTemplates(const QByteArray &TemplateMontadoBin)
{
    bool numero = false;
    const bool modelo83
        = m_Biometria.ModeloBio.trimmed().toLongLong(&numero) == ModeloBio83 && numero;
    const qsizetype inicioA = modelo83 ? 27 : 28;
    const qsizetype tamanho = modelo83 ? 400 : 404;
    const qsizetype inicioB = inicioA + tamanho;
    if (TemplateMontadoBin.size() < inicioB + tamanho) {
        m_Biometria.UltimoErroBio = QStringLiteral("user record of %1 bytes holds no two templates")
                                        .arg(TemplateMontadoBin.size());
        return false;
    }
    m_TemplateHamsterNV.TemplateA = TemplateMontadoBin.mid(inicioA, tamanho);
    m_TemplateHamsterNV.TemplateB = TemplateMontadoBin.mid(inicioB, tamanho);
    return true;
}
