#include "EnviadorEmailAlarme.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>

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

} // namespace

EnviadorEmailAlarme::EnviadorEmailAlarme(std::size_t limiteFila)
    : m_limiteFila(limiteFila)
    , m_receptor(std::make_unique<QObject>())
{
    // Counted by libcurl, and safe beside other threads' use in the
    // versions we build with.
    m_curlIniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    m_trabalhador = std::thread([this] { trabalhar(); });
}

EnviadorEmailAlarme::~EnviadorEmailAlarme()
{
    {
        std::lock_guard trava(m_mutex);
        m_parar = true;
        m_fila.clear();
    }
    m_condicao.notify_all();
    m_trabalhador.join();
    if (m_curlIniciado)
        curl_global_cleanup();
}

bool EnviadorEmailAlarme::Enviar(const EmailAlarme::Conta &conta,
    const EmailAlarme::Mensagem &mensagem, QObject *dono, Resultado aoTerminar)
{
    {
        std::lock_guard trava(m_mutex);
        if (m_fila.size() >= m_limiteFila)
            return false;
        m_fila.push_back(std::make_unique<Pedido>(
            Pedido { conta, mensagem, QPointer<QObject>(dono), std::move(aoTerminar) }));
    }
    m_condicao.notify_one();
    return true;
}

std::size_t EnviadorEmailAlarme::Pendentes() const
{
    std::lock_guard trava(m_mutex);
    return m_fila.size() + (m_enviando ? 1 : 0);
}

void EnviadorEmailAlarme::trabalhar()
{
    for (;;) {
        std::unique_ptr<Pedido> pedido;
        {
            std::unique_lock trava(m_mutex);
            m_condicao.wait(trava, [this] { return m_parar || !m_fila.empty(); });
            if (m_parar)
                return;
            pedido = std::move(m_fila.front());
            m_fila.pop_front();
            m_enviando = true;
        }
        const QString erro = transmitir(*pedido);
        // The outcome goes to the receiver, which the destructor deletes only
        // after this thread ended; the owner is checked there, on its own
        // thread.
        std::shared_ptr<Pedido> feito(std::move(pedido));
        std::lock_guard trava(m_mutex);
        m_enviando = false;
        if (m_parar)
            return;
        QMetaObject::invokeMethod(
            m_receptor.get(),
            [feito, erro] {
                if (feito->dono && feito->aoTerminar)
                    feito->aoTerminar(erro);
            },
            Qt::QueuedConnection);
    }
}

QString EnviadorEmailAlarme::transmitir(const Pedido &pedido)
{
    const EmailAlarme::Conta &conta = pedido.conta;
    const std::optional<QStringList> destinatarios
        = EmailAlarme::Destinatarios(pedido.mensagem.Para);
    if (!destinatarios)
        return QStringLiteral("an address holds a character no address may hold");
    if (destinatarios->isEmpty())
        return QStringLiteral("no recipient");

    CURL *curl = curl_easy_init();
    if (!curl)
        return QStringLiteral("libcurl could not be started");
    curl_slist *rcpt = nullptr;
    for (const QString &d : *destinatarios) {
        const QByteArray caixa = QByteArray("<") + d.toUtf8() + ">";
        rcpt = curl_slist_append(rcpt, caixa.constData());
    }

    Leitura leitura;
    leitura.dados = EmailAlarme::Rfc5322(pedido.mensagem, QDateTime::currentDateTimeUtc(),
        QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@portaris");
    const QByteArray endereco = url(conta);
    const QByteArray usuario = conta.Usuario.toUtf8();
    const QByteArray senha = conta.Senha.toUtf8();
    const QByteArray de = "<" + pedido.mensagem.De.toUtf8() + ">";
    const QByteArray ca = conta.ArquivoCA.toLocal8Bit();
    char textoErro[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, endereco.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtps");
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    if (!usuario.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, lerCorpo);
    curl_easy_setopt(curl, CURLOPT_READDATA, &leitura);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(leitura.dados.size()));
    // The connection with its TLS handshake gets the configured time; after
    // that an exchange that stalls that long ends the attempt too.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(conta.TempoLimiteSegundos));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(conta.TempoLimiteSegundos));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_parar);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, textoErro);

    const CURLcode codigo = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (codigo == CURLE_OK)
        return {};
    const QString detalhe = QString::fromLocal8Bit(textoErro).trimmed();
    return detalhe.isEmpty() ? QString::fromLatin1(curl_easy_strerror(codigo)) : detalhe;
}
