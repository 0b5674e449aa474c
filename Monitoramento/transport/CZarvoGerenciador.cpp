/*
 * Implements the part of a terminal's command object that ties its settings to its link: the send
 * and receive wrappers, the copying of a configuration, the offline list capacity and the
 * descriptive name. The wrappers add Numero and hand the call to the adapter in m_conexao, which
 * stays empty until setConexaoZarvo supplies one. Tipo steers much of the rest, since IsPlus()
 * derives from it.
 */
#include "transport/CZarvoGerenciador.h"

#include "transport/ErroZarvo.h"

#include <cmath>

namespace {

const QString Origem = QStringLiteral("CZarvoGerenciador");

// Names of the models and card kinds that no string table holds.
const QString ModeloA = QStringLiteral("Standard");
const QString ModeloB = QStringLiteral("Net");
const QString ModeloC = QStringLiteral("Plus");

QString modelo(const CZarvoGerenciador &z)
{
    switch (z.Tipo) {
    case 1:
        return ModeloA;
    case 2:
        return ModeloB;
    case 3:
        // For type 3 the flags choose the name, and Disk wins when both are set.
        return z.Disk ? QStringLiteral("Disk") : z.Lumo ? QStringLiteral("Lumo") : ModeloC;
    case 4:
        return ModeloA + QLatin1Char(' ') + ModeloC;
    case 5:
        return ModeloB + QLatin1Char(' ') + ModeloC;
    case 6:
        return QStringLiteral("Disk");
    case 7:
        return QStringLiteral("Lumo");
    case 8:
        return QStringLiteral("Bio");
    case 9:
        return QStringLiteral("Bio Light");
    default:
        return {};
    }
}

QString tipoCartao(quint8 cartao)
{
    switch (cartao) {
    case 0:
        return QStringLiteral("Código de barras");
    case 1:
        return QStringLiteral("Magnético");
    case 2:
        return QStringLiteral("Proximidade");
    default:
        return {};
    }
}

QString meio(qint32 meioComunicacao)
{
    switch (meioComunicacao) {
    case 0:
        return QStringLiteral(" (serial)");
    case 1:
        return QStringLiteral(" (modem)");
    case 2:
        return QStringLiteral(" (TCP/IP)");
    // Event-library links (3) get no suffix, like unknown values.
    default:
        return {};
    }
}

} // namespace

CZarvoGerenciador::CZarvoGerenciador(ContextoTransporte &contexto)
    : m_contexto(&contexto)
    , m_mensagens(std::make_shared<CZarvoMensagens>())
{
    // Fills the Greek character table at construction, so it is there before a message is
    // converted.
    InicializarMatrizCaracteresGrego();
}

QDateTime CZarvoGerenciador::HorarioColetaAuto(qint32 indice) const
{
    if (indice < 1 || indice > HorariosColeta)
        throw ErroZarvo(ErroZarvo::ForaDoIntervalo, Origem,
            QStringLiteral("collection time %1 is not among 1 to 10").arg(indice));
    // Callers count from 1 and the array from 0: index 10 reads element 9, the last.
    return m_horariosColeta[std::size_t(indice - 1)];
}

void CZarvoGerenciador::setHorarioColetaAuto(qint32 indice, const QDateTime &horario)
{
    if (indice < 1 || indice > HorariosColeta)
        throw ErroZarvo(ErroZarvo::ForaDoIntervalo, Origem,
            QStringLiteral("collection time %1 is not among 1 to 10").arg(indice));
    m_horariosColeta[std::size_t(indice - 1)] = horario;
}

void CZarvoGerenciador::setMensagens(std::shared_ptr<CZarvoMensagens> mensagens)
{
    // Mensagens() dereferences the pointer unchecked, so a null one is refused here and the former
    // messages stay.
    if (!mensagens)
        throw ErroZarvo(
            ErroZarvo::ObjetoInexistente, Origem, QStringLiteral("a terminal needs its messages"));
    m_mensagens = std::move(mensagens);
}

bool CZarvoGerenciador::Enviar(QByteArray dados, qint32 comando, qint32 tamanho, qint32)
{
    // The null test comes first and short-circuits; the other wrappers rely on the same order.
    return m_conexao && m_conexao->Enviar(Numero, comando, std::move(dados), tamanho);
}

bool CZarvoGerenciador::EnviarDados(ZarvoBytes &dados, qint32 comando, qint32 tamanho, qint32)
{
    return m_conexao && m_conexao->EnviarBuffer(Numero, comando, dados, tamanho);
}

bool CZarvoGerenciador::Receber(QByteArray &dados, qint32 comando, qint32 tamanho, qint32)
{
    return m_conexao && m_conexao->Receber(Numero, comando, dados, tamanho);
}

bool CZarvoGerenciador::ReceberBuffer(ZarvoBytes &dados, qint32 comando, qint32 tamanho, qint32)
{
    return m_conexao && m_conexao->ReceberBuffer(Numero, comando, dados, tamanho);
}

bool CZarvoGerenciador::ReceberENaoResponder(
    QByteArray &dados, qint32 comando, qint32 tamanho, qint32 protocolo)
{
    return m_conexao && m_conexao->ReceberENaoResponder(Numero, comando, dados, tamanho, protocolo);
}

bool CZarvoGerenciador::EnviarResposta(qint16 codigo)
{
    // The link is tested before the code: 300 gives false without a link and raises only with one.
    if (!m_conexao)
        return false;
    if (codigo < 0 || codigo > 255)
        throw ErroZarvo(
            ErroZarvo::Estouro, Origem, QStringLiteral("answer code %1 is no byte").arg(codigo));
    return m_conexao->EnviarResposta(Numero, quint8(codigo));
}

qint16 CZarvoGerenciador::MaxLista() const
{
    // An entry takes half the digits, rounded down, plus one. With 14 digits that is 8, giving
    // 5625 entries on a Plus type and 1125 on the others. With 30 digits on a Plus type, 45000 /
    // 16 = 2812.5 becomes 2812.
    const double capacidade = IsPlus() ? 45000.0 : 9000.0;
    // Halves go to the even neighbour (the default rounding mode).
    const double entradas = std::nearbyint(capacidade / double(NumDigitos / 2 + 1));
    // The cap must come before the conversion: 0 or 1 digits on a Plus type give 45000, which a
    // qint16 cannot hold.
    return qint16(std::min(entradas, 32767.0));
}

void CZarvoGerenciador::CopiarConfiguracao(const CZarvoGerenciador &o)
{
    // Checked before the first assignment, so a refusal never leaves a half-copied configuration.
    // Types need not be equal: 3 and 9 are both Plus and pass if the card kinds match.
    if (IsPlus() != o.IsPlus() || Cartao != o.Cartao)
        throw ErroZarvo(ErroZarvo::ConfiguracaoIncompativel,
            QStringLiteral("CZarvoGerenciador::CopiarConfiguracao"), QString());
    // The terminal's own identity and route (Numero, Descricao, Fone, MeioComunicacao), its link,
    // messages and collection times are not copied.
    TipoLeitor = o.TipoLeitor;
    SubTipoLeitor = o.SubTipoLeitor;
    FuncaoLeitor1 = o.FuncaoLeitor1;
    FuncaoLeitor2 = o.FuncaoLeitor2;
    TecladoLiberado = o.TecladoLiberado;
    EcoaAsteriscos = o.EcoaAsteriscos;
    Acionamento1 = o.Acionamento1;
    AcionamentoTempo1 = o.AcionamentoTempo1;
    Acionamento2 = o.Acionamento2;
    AcionamentoTempo2 = o.AcionamentoTempo2;
    Revista = o.Revista;
    Master = o.Master;
    FuncaoDefault = o.FuncaoDefault;
    MasterLibera = o.MasterLibera;
    AcessoNeg = o.AcessoNeg;
    Lista = o.Lista;
    CodigoEmpresa = o.CodigoEmpresa;
    SenhaChk = o.SenhaChk;
    Nivel = o.Nivel;
    NumDigitos = o.NumDigitos;
    DigitosVariaveis = o.DigitosVariaveis;
    VeraoInicio = o.VeraoInicio;
    VeraoFim = o.VeraoFim;
    LumoTransTemplates = o.LumoTransTemplates;
    LumoRecepTemplates = o.LumoRecepTemplates;
    LumoTransCad = o.LumoTransCad;
    LumoAceitaCad = o.LumoAceitaCad;
    BioDesabilitarIdentificacao = o.BioDesabilitarIdentificacao;
    BioDesabilitarVerificacao = o.BioDesabilitarVerificacao;
}

QString CZarvoGerenciador::GetStringTipo() const
{
    QString nome = QStringLiteral("Zarvo ") + modelo(*this);
    // Type 0 has no model name, so the dash is left out: with card 0 on a serial link the result
    // is "Zarvo Código de barras (serial)". Type 2 with card 1 over the TCP library gives "Zarvo
    // Net - Magnético (TCP/IP)".
    if (Tipo != 0)
        nome += QStringLiteral(" - ");
    return nome + tipoCartao(Cartao) + meio(MeioComunicacao);
}
