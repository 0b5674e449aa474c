#include "EnviadorEmailAlarme.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <optional>

Q_LOGGING_CATEGORY(lcEnvioEmail, "portaris.mon.email.envio")

namespace {

struct Leitura
{
    QByteArray dados;
    qsizetype posicao = 0;
};

size_t lerCorpo(char *destino, size_t tamanho, size_t n, void *dados)
{
    auto *leitura = static_cast<Leitura *>(dados);
    const qsizetype cabe = static_cast<qsizetype>(tamanho * n);
    const qsizetype resta = leitura->dados.size() - leitura->posicao;
    const qsizetype copiar = std::min(cabe, resta);
    std::memcpy(
        destino, leitura->dados.constData() + leitura->posicao, static_cast<size_t>(copiar));
    leitura->posicao += copiar;
    return static_cast<size_t>(copiar);
}

// Called by libcurl about once a second and on every progress: a non-zero
// answer abandons the transfer.
int progresso(void *parar, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool> *>(parar)->load() ? 1 : 0;
}

QByteArray url(const EmailAlarme::Conta &conta)
{
    QString host = conta.Servidor;
    const QHostAddress endereco(host);
    if (endereco.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("smtps://%1:%2").arg(host).arg(conta.Porta).toUtf8();
}

struct FecharCurl
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

// One message's attempt: why it failed (empty when the server took the
// message), and the handle whose connection still has to be closed.
struct Transmissao
{
    QString erro;
    std::unique_ptr<CURL, FecharCurl> curl;
};

Transmissao transmitir(const EmailAlarme::Conta &conta, const EmailAlarme::Mensagem &mensagem,
    std::atomic<bool> &parar)
{
    const std::optional<QStringList> destinatarios = EmailAlarme::Destinatarios(mensagem.Para);
    if (!destinatarios)
        return { QStringLiteral("an address holds a character no address may hold"), {} };
    if (destinatarios->isEmpty())
        return { QStringLiteral("no recipient"), {} };

    std::unique_ptr<CURL, FecharCurl> curl(curl_easy_init());
    if (!curl)
        return { QStringLiteral("libcurl could not be started"), {} };
    CURL *c = curl.get();
    curl_slist *rcpt = nullptr;
    for (const QString &d : *destinatarios) {
        const QByteArray caixa = QByteArray("<") + d.toUtf8() + ">";
        rcpt = curl_slist_append(rcpt, caixa.constData());
    }

    Leitura leitura;
    leitura.dados = EmailAlarme::Rfc5322(mensagem, QDateTime::currentDateTimeUtc(),
        QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@portaris");
    const QByteArray endereco = url(conta);
    const QByteArray usuario = conta.Usuario.toUtf8();
    const QByteArray senha = conta.Senha.toUtf8();
    const QByteArray de = "<" + mensagem.De.toUtf8() + ">";
    const QByteArray ca = conta.ArquivoCA.toLocal8Bit();
    char textoErro[CURL_ERROR_SIZE] = {};
    const long limite = conta.TempoLimiteSegundos;

    curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, lerCorpo);
    curl_easy_setopt(c, CURLOPT_READDATA, &leitura);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(leitura.dados.size()));
    // The connection with its TLS handshake gets the configured time, and
    // so does every answer of the server: the greeting, each command's, the
    // one after the message's final dot and the one to QUIT when the
    // connection closes. A sending that stalls that long ends too.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limite);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, limite);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limite);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &parar);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, textoErro);

    const CURLcode codigo = curl_easy_perform(c);
    // The handle outlives this call's buffers and lists: it keeps none of them.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_slist_free_all(rcpt);
    if (codigo == CURLE_OK)
        return { {}, std::move(curl) };
    const QString detalhe = QString::fromLocal8Bit(textoErro).trimmed();
    return { detalhe.isEmpty() ? QString::fromLatin1(curl_easy_strerror(codigo)) : detalhe,
        std::move(curl) };
}

} // namespace

EnviadorEmailAlarme::EnviadorEmailAlarme(
    std::size_t limiteFila, std::chrono::milliseconds esperaAoFechar)
    : m_limiteFila(limiteFila)
    , m_esperaAoFechar(esperaAoFechar)
    , m_estado(std::make_shared<Estado>())
    , m_receptor(std::make_unique<QObject>())
{
    // Counted by libcurl, and safe beside other threads' use in the
    // versions we build with.
    m_curlIniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    m_estado->receptor = m_receptor.get();
    m_trabalhador = std::thread([estado = m_estado] { trabalhar(estado); });
}

EnviadorEmailAlarme::~EnviadorEmailAlarme()
{
    bool terminado = false;
    {
        std::unique_lock trava(m_estado->mutex);
        m_estado->parar = true;
        m_estado->fila.clear();
        m_estado->receptor = nullptr;
        m_estado->condicao.notify_all();
        terminado = m_estado->condicao.wait_for(
            trava, m_esperaAoFechar, [this] { return m_estado->terminado; });
    }
    if (!terminado) {
        // A server that keeps the connection silent holds the worker for up
        // to the account's time limit; the program does not wait that long.
        // libcurl stays initialised for the worker left behind.
        qCWarning(lcEnvioEmail) << "an alarm e-mail still waiting on its mail server was "
                                   "abandoned at the end";
        m_trabalhador.detach();
        return;
    }
    m_trabalhador.join();
    if (m_curlIniciado)
        curl_global_cleanup();
}

bool EnviadorEmailAlarme::Enviar(const EmailAlarme::Conta &conta,
    const EmailAlarme::Mensagem &mensagem, QObject *dono, Resultado aoTerminar)
{
    {
        std::lock_guard trava(m_estado->mutex);
        if (m_estado->fila.size() >= m_limiteFila)
            return false;
        m_estado->fila.push_back(std::make_unique<Pedido>(
            Pedido { conta, mensagem, QPointer<QObject>(dono), std::move(aoTerminar) }));
    }
    m_estado->condicao.notify_all();
    return true;
}

std::size_t EnviadorEmailAlarme::Pendentes() const
{
    std::lock_guard trava(m_estado->mutex);
    return m_estado->fila.size() + (m_estado->enviando ? 1 : 0);
}

void EnviadorEmailAlarme::trabalhar(const std::shared_ptr<Estado> &estado)
{
    const auto terminar = [&estado] {
        std::lock_guard trava(estado->mutex);
        estado->terminado = true;
        estado->enviando = false;
        estado->condicao.notify_all();
    };
    for (;;) {
        std::unique_ptr<Pedido> pedido;
        {
            std::unique_lock trava(estado->mutex);
            estado->condicao.wait(
                trava, [&estado] { return estado->parar || !estado->fila.empty(); });
            if (estado->parar)
                break;
            pedido = std::move(estado->fila.front());
            estado->fila.pop_front();
            estado->enviando = true;
        }
        Transmissao transmissao = transmitir(pedido->conta, pedido->mensagem, estado->parar);
        // The outcome goes to the receiver while the sender lives; the owner
        // is checked there, on its own thread.
        {
            std::shared_ptr<Pedido> feito(std::move(pedido));
            std::lock_guard trava(estado->mutex);
            if (estado->parar)
                break;
            QMetaObject::invokeMethod(
                estado->receptor,
                [feito, erro = transmissao.erro] {
                    if (feito->dono && feito->aoTerminar)
                        feito->aoTerminar(erro);
                },
                Qt::QueuedConnection);
        }
        // Closing says goodbye to the server, which may keep silent for up
        // to the time limit: after the outcome, not before it.
        transmissao.curl.reset();
        std::lock_guard trava(estado->mutex);
        estado->enviando = false;
    }
    terminar();
}
