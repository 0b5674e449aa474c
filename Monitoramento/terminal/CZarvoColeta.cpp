// Collection of the records a terminal stored while it worked without the
// monitor. A record leaves the terminal only once it is in the database: in
// modes 0 and 1 the reply to request 204 is read without the library's
// automatic acknowledgement and answered after the record was stored; in
// mode 2 the result is the ticket's answer. A record that could not be stored
// is refused and stays with the terminal for the next collection.
#include "terminal/CZarvo.h"

#include "comum/modBases.h"
#include "terminal/ComandosZarvo.h"
#include "terminal/ContextoTerminal.h"
#include "transport/modZarvo2K.h"

#include "comum/RegistroDebug.h"
#include <Conexao.h>

#include <QRegularExpression>

namespace {

constexpr int TentativasSerialColeta = 15;
constexpr qint32 ProtocoloPadraoColeta = 0;
constexpr quint8 Preenchimento = 0xFF;
constexpr qsizetype TamanhoRegistroTicket = 16; // a stored record as the event library gives it

quint8 byteDoRegistro(const QByteArray &registro, int posicao)
{
    return posicao <= registro.size() ? quint8(registro[posicao - 1]) : 0;
}

// Day, month and year carry into their neighbours, as do hour and minute.
QDateTime dataComTransporte(int dia, int mes, int ano, int hora, int minuto)
{
    const int meses = ano * 12 + (mes - 1);
    const QDate primeiro(meses / 12, meses % 12 + 1, 1);
    return QDateTime(primeiro.addDays(dia - 1), QTime(0, 0))
        .addSecs(qint64(hora) * 3600 + qint64(minuto) * 60);
}

// Positions primeira..primeira+7: two decimal digits a byte, 0xFF filler.
// A byte below 10 gives two characters, 10 to 15 one letter, the rest two.
QString cartaoCompactado(const QByteArray &registro, int primeira)
{
    QString texto;
    for (int p = primeira; p < primeira + 8; ++p) {
        const quint8 b = byteDoRegistro(registro, p);
        if (b == Preenchimento)
            continue;
        const QString hex = QString::number(b, 16).toUpper();
        texto += b < 10 ? QStringLiteral("0") + hex : hex;
    }
    return modBases::RetirarZerosEsquerda(texto);
}

bool textoNumerico(const QString &texto)
{
    static const QRegularExpression numero(QStringLiteral("^[0-9]+([EeDd][0-9]+)?$"));
    return numero.match(texto).hasMatch();
}

quint8 trocaSentido(quint8 tipo)
{
    switch (tipo) {
    case 10:
    case 110:
        return 11;
    case 11:
    case 111:
        return 10;
    default:
        return tipo;
    }
}

} // namespace

BilheteColetado CZarvo::DecodificarBilheteOFF(
    const QByteArray &registro, qint32 modo, bool PadraoVestrel) const
{
    BilheteColetado b;
    const int base = modo == ContextoTransporte::ComunicacaoTCPLib ? 3 : 1;
    b.Tipo = byteDoRegistro(registro, base);
    b.DataHora = dataComTransporte(byteDoRegistro(registro, base + 1),
        byteDoRegistro(registro, base + 2), 2000 + byteDoRegistro(registro, base + 3),
        byteDoRegistro(registro, base + 4), byteDoRegistro(registro, base + 5));
    if (modo == ContextoTransporte::ComunicacaoTCPLib) {
        if (PadraoVestrel) {
            b.Cartao = NumeroCartao16Bits(registro);
        } else {
            b.Cartao = cartaoCompactado(registro, 9);
            if (!textoNumerico(b.Cartao))
                b.Cartao = NumeroCartao16Bits(registro);
        }
        return b;
    }
    b.Cartao = cartaoCompactado(registro, 7);
    if (modo == ContextoTransporte::ComunicacaoSerial && m_Configuracao.BalcaoBidirecional
        && m_Configuracao.CatracaInvertida)
        b.Tipo = trocaSentido(b.Tipo);
    return b;
}

std::optional<platform::database::ErroBanco> CZarvo::lerModoColeta(bool &listaOffline)
{
    const auto r = conexao().consultar(QStringLiteral("SELECT ListaOffline FROM Configuracoes"));
    if (!r.ok())
        return r.erro();
    listaOffline = !r.vazio() && !r.nulo(QStringLiteral("ListaOffline"))
        && r.inteiro(QStringLiteral("ListaOffline")) == 2;
    return std::nullopt;
}

bool CZarvo::RecolheBilhetesOFF(const QByteArray &BufferTCPLib, bool PadraoVestrel)
{
    m_ErroColetaOFF = {};
    m_ColetaSemTempo = false;
    bool listaOffline = false;
    if (const auto erro = lerModoColeta(listaOffline)) {
        m_ErroColetaOFF = { false, ErroBanco, erro->mensagem };
        return false;
    }
    switch (m_contexto.Comunicacao()) {
    case ContextoTransporte::ComunicacaoSerial:
    case ContextoTransporte::ComunicacaoTCP:
        return recolherPorPedido(listaOffline);
    case ContextoTransporte::ComunicacaoTCPLib: {
        // A record cut short would be stored with made-up fields: refused, the
        // terminal keeps it.
        if (BufferTCPLib.size() < TamanhoRegistroTicket) {
            RegistroDebug::Gravar(QStringLiteral("Zarvo %1: stored record of %2 bytes refused: %3")
                                      .arg(m_Configuracao.Numero)
                                      .arg(BufferTCPLib.size())
                                      .arg(QString::fromLatin1(BufferTCPLib.toHex(' '))));
            return false;
        }
        const auto r
            = ArmazenarBilheteColetado(DecodificarBilheteOFF(BufferTCPLib,
                                           ContextoTransporte::ComunicacaoTCPLib, PadraoVestrel),
                listaOffline);
        if (!r.ok()) {
            m_ErroColetaOFF = { false, ErroBanco, r.erro.mensagem };
            m_ColetaSemTempo = r.erro.tipo == platform::database::TipoErro::TempoEsgotado;
        }
        return r.ok();
    }
    default:
        return false;
    }
}

bool CZarvo::receberBilhete(QByteArray &registro)
{
    int restantes = m_contexto.Comunicacao() == ContextoTransporte::ComunicacaoSerial
        ? TentativasSerialColeta
        : 1;
    while (restantes-- > 0) {
        registro = QByteArray(ComandoZarvo::TamanhoRespostaBilheteOffline, ' ');
        if (modZarvo2K::ReceberDadosSemResposta(m_contexto, m_Configuracao.Numero, registro,
                ComandoZarvo::RespostaBilheteOffline, ComandoZarvo::TamanhoRespostaBilheteOffline,
                ProtocoloPadraoColeta)
            == modZarvo2K::StatusRecebido)
            return true;
    }
    return false;
}

bool CZarvo::responderBilhete(bool aceito)
{
    return modZarvo2K::EnviarResposta(m_contexto, m_Configuracao.Numero,
               aceito ? modZarvo2K::RespostaAceita : modZarvo2K::RespostaRecusada)
        != 0;
}

// Modes 0 and 1: one record per request, each answered once it is stored.
bool CZarvo::recolherPorPedido(bool listaOffline)
{
    const qint32 modo = m_contexto.Comunicacao();
    bool algum = false;
    QByteArray registro;
    while (receberBilhete(registro)) {
        const bool jaGravado
            = !m_BilheteSemConfirmacao.isEmpty() && registro == m_BilheteSemConfirmacao;
        m_BilheteSemConfirmacao.clear();
        if (!jaGravado) {
            const auto r = ArmazenarBilheteColetado(
                DecodificarBilheteOFF(registro, modo, false), listaOffline);
            if (!r.ok()) {
                m_ErroColetaOFF = { false, ErroBanco, r.erro.mensagem };
                m_ColetaSemTempo = r.erro.tipo == platform::database::TipoErro::TempoEsgotado;
                responderBilhete(false);
                break;
            }
        }
        algum = true;
        if (!responderBilhete(true)) {
            m_BilheteSemConfirmacao = registro;
            break;
        }
        if (modo != ContextoTransporte::ComunicacaoSerial)
            break;
    }
    return algum;
}
