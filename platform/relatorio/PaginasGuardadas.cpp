#include "PaginasGuardadas.h"

#include <PastaTemporaria.h>
#include <TextosOperador.h>

#include <QDataStream>
#include <QDir>
#include <QHash>
#include <QTemporaryFile>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>

namespace platform::relatorio {

namespace {

std::atomic<int> g_naMemoria { PaginasGuardadas::Limites().naMemoria };
std::atomic<int> g_cache { PaginasGuardadas::Limites().cache };
// Set by a test before its pages are made, never while a run lays them out.
QString &pastaPadrao()
{
    static QString pasta;
    return pasta;
}

// The file's layout of a page, written and read only by this process.
constexpr quint32 VersaoPagina = 1;
// An item's style: the default one, or one written in place (not among the
// run's styles); otherwise its run's styles and its place among them.
constexpr qint32 EstiloPadrao = -1;
constexpr qint32 EstiloProprio = -2;

void escreverEstilo(QDataStream &s, const EstiloItem &e)
{
    s << e.fonte.familia << e.fonte.pontos << e.fonte.negrito << qint32(e.alinhamento.toInt())
      << e.origem;
}

EstiloItem lerEstilo(QDataStream &s)
{
    EstiloItem e;
    qint32 alinhamento = 0;
    s >> e.fonte.familia >> e.fonte.pontos >> e.fonte.negrito >> alinhamento >> e.origem;
    e.alinhamento = Qt::Alignment(alinhamento);
    return e;
}

} // namespace

void PaginasGuardadas::definirLimitesPadrao(Limites limites)
{
    g_naMemoria = qMax(0, limites.naMemoria);
    g_cache = qMax(1, limites.cache);
    pastaPadrao() = limites.pasta;
}

PaginasGuardadas::Limites PaginasGuardadas::limitesPadrao()
{
    return { g_naMemoria.load(), g_cache.load(), pastaPadrao() };
}

class PaginasGuardadas::Armazem
{
public:
    Armazem()
        : m_limites(limitesPadrao())
    { }

    qsizetype tamanho() const { return m_memoria.size() + m_posicoes.size(); }

    bool acrescentar(PaginaDesenho &&p)
    {
        if (m_posicoes.isEmpty() && m_memoria.size() < m_limites.naMemoria) {
            m_memoria.append(std::move(p));
            return true;
        }
        if (!m_falhaEscrita.isEmpty() || !escrever(p)) {
            if (m_falhaEscrita.isEmpty())
                m_falhaEscrita = QStringLiteral("the temporary file could not be written");
            // Kept rather than lost: the file is no use from here on.
            m_sobras.insert(tamanho(), std::move(p));
            m_posicoes.append(-1);
            return false;
        }
        return true;
    }

    const PaginaDesenho &pagina(qsizetype i)
    {
        if (i < m_memoria.size())
            return m_memoria.at(i);
        const qsizetype noArquivo = i - m_memoria.size();
        if (auto s = m_sobras.constFind(i); s != m_sobras.constEnd())
            return *s;
        for (auto c = m_cache.begin(); c != m_cache.end(); ++c) {
            if (c->first == i) {
                m_cache.splice(m_cache.begin(), m_cache, c);
                return m_cache.front().second;
            }
        }
        PaginaDesenho lida;
        if (!ler(m_posicoes.at(noArquivo), lida)) {
            lida = PaginaDesenho();
            lida.numero = int(i + 1);
            lida.papel = m_papel;
        }
        m_cache.emplace_front(i, std::move(lida));
        while (int(m_cache.size()) > m_limites.cache)
            m_cache.pop_back();
        return m_cache.front().second;
    }

    int naMemoria() const { return int(m_memoria.size() + m_cache.size() + m_sobras.size()); }
    qsizetype noArquivo() const { return m_posicoes.size() - m_sobras.size(); }
    QString falha() const { return m_falha; }
    QString falhaEscrita() const { return m_falhaEscrita; }

private:
    bool abrirArquivo()
    {
        using namespace platform::database;
        const PastaTemporaria::Escolha escolha = m_limites.pasta.isEmpty()
            ? PastaTemporaria::DosProgramas()
            : PastaTemporaria::Escolha { m_limites.pasta, {} };
        if (!escolha.recusa.isEmpty()) {
            m_falhaEscrita = escolha.recusa;
            return false;
        }
        m_pasta = escolha.pasta;
        // Without a name while it is open (see semNome): whatever ends the
        // program, the pages leave nothing in the folder.
        m_arquivo = std::make_unique<QTemporaryFile>(
            m_pasta + QStringLiteral("/portaris-paginas-XXXXXX"));
        if (!m_arquivo->open()) {
            m_falhaEscrita = QDir::toNativeSeparators(m_pasta) + QStringLiteral(": ")
                + m_arquivo->errorString();
            m_arquivo.reset();
            return false;
        }
        m_fluxo.setDevice(m_arquivo.get());
        m_fluxo.setVersion(QDataStream::Qt_6_0);
        return true;
    }

    // Why the file could not take a page. Not by the file's name: asking a
    // temporary file made without one for its name links it into the
    // folder, where a crash would leave it.
    QString semNome(int erroSistema) const
    {
        using namespace platform::database;
        return TextosOperador::Dizer(TextosOperador::Texto::ArquivoDePaginas,
            { PastaTemporaria::ComEspacoNoIdioma(m_pasta),
                QString::fromLocal8Bit(std::strerror(erroSistema)) });
    }

    // The place of a style among the run's styles it belongs to.
    std::pair<qint32, qint32> lugar(const PaginaDesenho &p, const EstiloItem *e)
    {
        if (e == &EstiloItem::padrao())
            return { EstiloPadrao, 0 };
        if (!p.estilos)
            return { EstiloProprio, 0 };
        qint32 conjunto = -1;
        for (qsizetype k = 0; k < m_conjuntos.size(); ++k) {
            if (m_conjuntos.at(k).estilos == p.estilos) {
                conjunto = qint32(k);
                break;
            }
        }
        if (conjunto < 0) {
            m_conjuntos.append({ p.estilos, {} });
            conjunto = qint32(m_conjuntos.size() - 1);
        }
        Conjunto &c = m_conjuntos[conjunto];
        auto achado = c.indices.constFind(e);
        if (achado == c.indices.constEnd()) {
            // The run added styles since: index them all again (they are few).
            c.indices.clear();
            for (qsizetype k = 0; k < qsizetype(c.estilos->size()); ++k)
                c.indices.insert(&(*c.estilos)[k], qint32(k));
            achado = c.indices.constFind(e);
            if (achado == c.indices.constEnd())
                return { EstiloProprio, 0 };
        }
        return { conjunto, *achado };
    }

    bool escrever(const PaginaDesenho &p)
    {
        if (!m_arquivo && !abrirArquivo())
            return false;
        if (m_papel.isEmpty())
            m_papel = p.papel;
        m_bloco.resize(0);
        QDataStream s(&m_bloco, QIODevice::WriteOnly);
        s.setVersion(m_fluxo.version());
        s << VersaoPagina << qint32(p.numero) << p.papel << qint32(p.itens.size());
        for (const ItemDesenho &i : p.itens) {
            const auto [conjunto, indice] = lugar(p, i.estilo);
            s << quint8(i.tipo) << i.caixa << i.texto << qint32(i.espessura) << conjunto << indice;
            if (conjunto == EstiloProprio)
                escreverEstilo(s, *i.estilo);
            if (i.tipo == ItemDesenho::Tipo::Imagem)
                s << i.imagem;
        }
        if (s.status() != QDataStream::Ok) {
            m_falhaEscrita = platform::database::TextosOperador::Dizer(
                platform::database::TextosOperador::Texto::PaginaNaoGravada);
            return false;
        }
        // Straight into the file, past its buffer: a full disk shows here, on
        // this page and with the system's reason, not later on a page
        // already counted as written.
        const qint64 posicao = m_fim;
        for (qint64 feito = 0; feito < m_bloco.size();) {
            const ssize_t n = ::pwrite(m_arquivo->handle(), m_bloco.constData() + feito,
                size_t(m_bloco.size() - feito), off_t(posicao + feito));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_falhaEscrita = semNome(n < 0 ? errno : EIO);
                return false;
            }
            feito += n;
        }
        m_fim = posicao + m_bloco.size();
        m_posicoes.append(posicao);
        return true;
    }

    bool ler(qint64 posicao, PaginaDesenho &p)
    {
        if (posicao < 0 || !m_arquivo || !m_arquivo->seek(posicao))
            return falhou();
        QDataStream &s = m_fluxo;
        quint32 versao = 0;
        qint32 numero = 0, itens = 0;
        s >> versao >> numero >> p.papel >> itens;
        if (versao != VersaoPagina || itens < 0)
            return falhou();
        p.numero = numero;
        p.itens.reserve(itens);
        for (qint32 k = 0; k < itens && s.status() == QDataStream::Ok; ++k) {
            ItemDesenho i;
            quint8 tipo = 0;
            qint32 espessura = 0, conjunto = 0, indice = 0;
            s >> tipo >> i.caixa >> i.texto >> espessura >> conjunto >> indice;
            i.tipo = ItemDesenho::Tipo(tipo);
            i.espessura = espessura;
            if (conjunto == EstiloProprio) {
                m_proprios.push_back(lerEstilo(s));
                i.estilo = &m_proprios.back();
            } else if (conjunto >= 0 && conjunto < m_conjuntos.size()
                && indice < qint32(m_conjuntos.at(conjunto).estilos->size()) && indice >= 0) {
                p.estilos = m_conjuntos.at(conjunto).estilos;
                i.estilo = &(*p.estilos)[indice];
            }
            if (i.tipo == ItemDesenho::Tipo::Imagem)
                s >> i.imagem;
            p.itens.append(std::move(i));
        }
        if (s.status() != QDataStream::Ok)
            return falhou();
        return true;
    }

    bool falhou()
    {
        if (m_falha.isEmpty())
            m_falha = m_arquivo ? m_arquivo->errorString() : QStringLiteral("no file");
        if (m_falha.isEmpty())
            m_falha = platform::database::TextosOperador::Dizer(
                platform::database::TextosOperador::Texto::PaginaNaoLida);
        m_fluxo.resetStatus();
        return false;
    }

    struct Conjunto
    {
        std::shared_ptr<const std::deque<EstiloItem>> estilos;
        QHash<const EstiloItem *, qint32> indices;
    };

    Limites m_limites;
    QList<PaginaDesenho> m_memoria;
    // Where each page after those in memory starts in the file (-1: kept
    // among the leftovers, the file having failed).
    QList<qint64> m_posicoes;
    QHash<qsizetype, PaginaDesenho> m_sobras;
    std::list<std::pair<qsizetype, PaginaDesenho>> m_cache;
    std::unique_ptr<QTemporaryFile> m_arquivo;
    QString m_pasta;
    QDataStream m_fluxo;
    // A page as it goes to the file.
    QByteArray m_bloco;
    qint64 m_fim = 0;
    QSize m_papel;
    QList<Conjunto> m_conjuntos;
    // The styles written in place, read back: they live as long as the pages.
    std::deque<EstiloItem> m_proprios;
    // Why a page could not be read back, or written (the pages from then
    // on stay in memory).
    QString m_falha;
    QString m_falhaEscrita;
};

PaginasGuardadas::PaginasGuardadas() = default;
PaginasGuardadas::~PaginasGuardadas() = default;

PaginasGuardadas::PaginasGuardadas(std::initializer_list<PaginaDesenho> paginas)
{
    for (const PaginaDesenho &p : paginas)
        (void)append(p);
}

qsizetype PaginasGuardadas::size() const
{
    return m_armazem ? m_armazem->tamanho() : 0;
}

const PaginaDesenho &PaginasGuardadas::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    return m_armazem->pagina(i);
}

bool PaginasGuardadas::append(PaginaDesenho &&pagina)
{
    if (!m_armazem)
        m_armazem = std::make_shared<Armazem>();
    return m_armazem->acrescentar(std::move(pagina));
}

int PaginasGuardadas::paginasNaMemoria() const
{
    return m_armazem ? m_armazem->naMemoria() : 0;
}

qsizetype PaginasGuardadas::paginasNoArquivo() const
{
    return m_armazem ? m_armazem->noArquivo() : 0;
}

QString PaginasGuardadas::falhaLeitura() const
{
    return m_armazem ? m_armazem->falha() : QString();
}

QString PaginasGuardadas::falhaEscrita() const
{
    return m_armazem ? m_armazem->falhaEscrita() : QString();
}

} // namespace platform::relatorio
