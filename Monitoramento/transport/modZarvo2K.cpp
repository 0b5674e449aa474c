/*
 * Routes transport calls by the context's communication mode: modes 0 and 1 pass them to a loaded
 * library and return its value, mode 2 turns them into calls on the event library object and maps
 * its yes or no to a status. EnviarBuffer alone skips the mode and goes straight to that object.
 * The mode is looked up anew on every call; the progress of an extended list lives in the
 * context's state and in the flags the caller passes. Such a list takes two calls of EnviarDados,
 * the second with pacote1Enviado true.
 */
#include "transport/modZarvo2K.h"

#include "transport/ContextoTransporte.h"
#include "transport/ErroZarvo.h"
#include "transport/RelogioZarvo.h"

#include <algorithm>

namespace modZarvo2K {

namespace {

const QString OrigemZarvo2K = QStringLiteral("modZarvo2K");

// The library of modes 0 and 1; null in any other mode.
std::shared_ptr<zarvo::BibliotecaZarvo> bibliotecaDoModo(ContextoTransporte &contexto)
{
    switch (contexto.Comunicacao()) {
    case ContextoTransporte::ComunicacaoSerial:
        return contexto.Serial();
    case ContextoTransporte::ComunicacaoTCP:
        return contexto.Tcp();
    default:
        return nullptr;
    }
}

IZarvo &zarvoTCPLib(ContextoTransporte &contexto)
{
    // Thrown rather than returned as a status, so that a missing object is not mistaken for a
    // refusal (21).
    if (!contexto.Estado().ObjetoEventos())
        throw ErroZarvo(ErroZarvo::ObjetoInexistente, OrigemZarvo2K,
            QStringLiteral("the event library object does not exist"));
    return *contexto.Estado().ObjetoEventos();
}

bool cabeEmByte(qint32 valor)
{
    // Tested before the cast to one byte, which would wrap: command 300 would go out as 44.
    return valor >= 0 && valor <= 255;
}

qint32 enviarPacote(ContextoTransporte &contexto, qint32 terminal, qint32 comando,
    const ZarvoBytes &pacote, std::uint8_t numero)
{
    return zarvoTCPLib(contexto).SendData(terminal, std::uint8_t(comando), pacote, numero)
        ? StatusEnviado
        : StatusRecusado;
}

// The two halves of an extended list, the second only once the engine saw
// the first acknowledged.
qint32 enviarListaEstendida(ContextoTransporte &contexto, qint32 terminal, const ZarvoBytes &bytes,
    qint32 comando, bool pacote1Enviado, bool terminouEnvioPacote1)
{
    if (!pacote1Enviado && terminouEnvioPacote1)
        return StatusNadaFeito;
    // Measured on the stated length, since the vector has tamanho elements. Both halves must be
    // there before either is cut, so even the first call needs 131,072 bytes.
    if (bytes.size() < std::size_t(2 * TamanhoPacoteLista))
        throw ErroZarvo(ErroZarvo::ForaDoIntervalo, OrigemZarvo2K,
            QStringLiteral("an extended list needs %1 bytes, got %2")
                .arg(2 * TamanhoPacoteLista)
                .arg(bytes.size()));
    // Half 0 covers bytes 0 to 65,535 and half 1 bytes 65,536 to 131,071; the same index goes out
    // as the packet number.
    const int indice = pacote1Enviado ? 1 : 0;
    const auto inicio = bytes.begin() + indice * TamanhoPacoteLista;
    const ZarvoBytes pacote(inicio, inicio + TamanhoPacoteLista);
    const qint32 status = enviarPacote(contexto, terminal, comando, pacote, std::uint8_t(indice));
    // Only the second half touches the list state: accepted, its time is recorded; refused, the
    // list is ended. A refused first half leaves the state as it was.
    if (indice == 1) {
        if (status == StatusEnviado)
            contexto.Estado().MarcarUltimoPacoteLista(contexto.Relogio().agora());
        else
            contexto.Estado().EncerrarListaEstendida();
    }
    return status;
}

} // namespace

ZarvoBytes TextoParaBytes(const QByteArray &texto, qint32 tamanho)
{
    ZarvoBytes bytes(std::size_t(std::max(tamanho, 0)), 0);
    // Index of the last byte copied, -1 for a length of 0, which then needs no text. A length of
    // 200,000 gives 131,071: the text must hold 131,072 bytes and the remaining elements stay
    // zero.
    const qint32 ultimo = std::min(tamanho, MaiorPayload) - 1;
    if (ultimo >= texto.size())
        throw ErroZarvo(ErroZarvo::ForaDoIntervalo, OrigemZarvo2K,
            QStringLiteral("payload of %1 bytes is shorter than its length %2")
                .arg(texto.size())
                .arg(tamanho));
    for (qint32 i = 0; i <= ultimo; ++i)
        bytes[std::size_t(i)] = std::uint8_t(texto[i]);
    return bytes;
}

qint32 EnviarDados(ContextoTransporte &contexto, qint32 terminal, QByteArray &dados, qint32 comando,
    qint32 tamanho, qint32 protocolo, bool pacote1Enviado, bool terminouEnvioPacote1)
{
    // A null handle falls through to the mode test below, which gives 0 in modes 0 and 1 as well.
    if (auto biblioteca = bibliotecaDoModo(contexto))
        return biblioteca->Envia_Dados(terminal, dados, comando, tamanho, protocolo);
    if (contexto.Comunicacao() != ContextoTransporte::ComunicacaoTCPLib || !cabeEmByte(comando))
        return StatusNadaFeito;
    const ZarvoBytes bytes = tamanho > 0 ? TextoParaBytes(dados, tamanho) : ZarvoBytes();
    // The split is chosen by the size of the text, while the bytes sent follow tamanho. A list
    // text of 65,535 bytes still goes as one packet, numbered 0 like a first half.
    if (dados.size() <= MaiorPacoteUnico || comando != ComandoListaEstendida)
        return enviarPacote(contexto, terminal, comando, bytes, 0);
    return enviarListaEstendida(
        contexto, terminal, bytes, comando, pacote1Enviado, terminouEnvioPacote1);
}

qint32 EnviarBuffer(ContextoTransporte &contexto, qint32 terminal, const ZarvoBytes &dados,
    qint32 comando, qint32, qint32, bool)
{
    // Gives the same 0 as a refusal by the object below, where EnviarDados would give 21 for the
    // refusal.
    if (!cabeEmByte(comando))
        return StatusNadaFeito;
    return zarvoTCPLib(contexto).SendData(terminal, std::uint8_t(comando), dados, 0)
        ? StatusEnviado
        : StatusNadaFeito;
}

qint32 ReceberDados(ContextoTransporte &contexto, qint32 terminal, QByteArray &dados,
    qint32 comando, qint32 tamanho, qint32 protocolo)
{
    if (auto biblioteca = bibliotecaDoModo(contexto))
        return biblioteca->Recebe_Dados(terminal, dados, comando, tamanho, protocolo);
    if (contexto.Comunicacao() != ContextoTransporte::ComunicacaoTCPLib || !cabeEmByte(comando))
        return StatusNadaFeito;
    if (!zarvoTCPLib(contexto).ReceiveData(terminal, std::uint8_t(comando), tamanho))
        return StatusRecusado;
    // In mode 2 the reply has not come yet; emptying the buffer keeps the caller from reading old
    // content as the answer. A refused request leaves it untouched.
    dados.clear();
    return StatusRecebido;
}

qint32 ReceberDadosSemResposta(ContextoTransporte &contexto, qint32 terminal, QByteArray &dados,
    qint32 comando, qint32 tamanho, qint32 protocolo)
{
    if (auto biblioteca = bibliotecaDoModo(contexto))
        return biblioteca->Recebe_Dados_E_Nao_Responde(
            terminal, dados, comando, tamanho, protocolo);
    return StatusNadaFeito;
}

qint32 EnviarResposta(ContextoTransporte &contexto, qint32 terminal, qint32 resposta)
{
    if (auto biblioteca = bibliotecaDoModo(contexto))
        return biblioteca->Envia_Resposta(terminal, resposta);
    return 0;
}

qint32 InicializarComunicacao(ContextoTransporte &contexto, qint32 porta, qint32 velocidade)
{
    if (auto biblioteca = bibliotecaDoModo(contexto))
        return biblioteca->InicializaCom(porta, velocidade);
    if (contexto.Comunicacao() != ContextoTransporte::ComunicacaoTCPLib)
        return 0;
    return zarvoTCPLib(contexto).InitComm(porta) ? 1 : 0;
}

QString MotivoFalhaComunicacao(ContextoTransporte &contexto)
{
    if (auto biblioteca = bibliotecaDoModo(contexto))
        return biblioteca->UltimoErro();
    // The object is tested here instead of fetched through zarvoTCPLib, so asking for a cause does
    // not throw when there is no object.
    if (contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib
        && contexto.Estado().ObjetoEventos())
        return QString::fromStdString(contexto.Estado().ObjetoEventos()->UltimoErro());
    return {};
}

void FinalizarComunicacao(ContextoTransporte &contexto)
{
    if (auto biblioteca = bibliotecaDoModo(contexto))
        biblioteca->FinalizaCom();
    else if (contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib
        && contexto.Estado().ObjetoEventos())
        contexto.Estado().ObjetoEventos()->FinishComm();
}

TrafegoZarvo Trafego(ContextoTransporte &contexto)
{
    if (auto biblioteca = bibliotecaDoModo(contexto))
        return biblioteca->Trafego();
    if (contexto.Comunicacao() == ContextoTransporte::ComunicacaoTCPLib
        && contexto.Estado().ObjetoEventos())
        return contexto.Estado().ObjetoEventos()->Trafego();
    return {};
}

qint32 VerificarConexaoZarvo(ContextoTransporte &contexto, qint32 terminal)
{
    switch (contexto.Comunicacao()) {
    case ContextoTransporte::ComunicacaoTCP:
        return contexto.Tcp()->Conectado(terminal);
    case ContextoTransporte::ComunicacaoTCPLib:
        return 1;
    default:
        return 0;
    }
}

} // namespace modZarvo2K
