#include "LeitorElf.h"

#include <QFileDevice>
#include <QtEndian>

#include <cstring>

namespace {

template<class T> bool lerCampo(const uchar *base, qint64 tamanho, qint64 pos, T &valor)
{
    if (pos < 0 || pos + qint64(sizeof(T)) > tamanho)
        return false;
    valor = qFromLittleEndian<T>(base + pos);
    return true;
}

struct Cabecalho
{
    quint64 shoff = 0;
    quint16 shentsize = 0, shnum = 0, shstrndx = 0;
};

std::optional<Cabecalho> cabecalho(const uchar *e, qint64 n)
{
    Cabecalho c;
    if (n < 64
        || std::memcmp(e,
               "\x7F"
               "ELF",
               4)
            != 0
        || e[4] != 2 || e[5] != 1)
        return std::nullopt;
    if (!lerCampo(e, n, 0x28, c.shoff) || !lerCampo(e, n, 0x3A, c.shentsize)
        || !lerCampo(e, n, 0x3C, c.shnum) || !lerCampo(e, n, 0x3E, c.shstrndx) || c.shentsize < 64)
        return std::nullopt;
    return c;
}

struct CabecalhoSecao
{
    quint32 nome = 0, tipo = 0, link = 0;
    quint64 offset = 0, tamanho = 0;
};

// The section header at pos of a table of n bytes, its contents within a file
// of tamanhoArquivo bytes.
std::optional<CabecalhoSecao> secaoEm(
    const uchar *tabela, qint64 n, qint64 pos, qint64 tamanhoArquivo)
{
    CabecalhoSecao s;
    if (!lerCampo(tabela, n, pos, s.nome) || !lerCampo(tabela, n, pos + 4, s.tipo)
        || !lerCampo(tabela, n, pos + 0x18, s.offset) || !lerCampo(tabela, n, pos + 0x20, s.tamanho)
        || !lerCampo(tabela, n, pos + 0x28, s.link) || s.tamanho > quint64(tamanhoArquivo)
        || s.offset > quint64(tamanhoArquivo) - s.tamanho)
        return std::nullopt;
    return s;
}

std::optional<CabecalhoSecao> secao(const uchar *e, qint64 n, const Cabecalho &c, quint32 i)
{
    if (i >= c.shnum)
        return std::nullopt;
    return secaoEm(e, n, qint64(c.shoff) + qint64(i) * c.shentsize, n);
}

// The NUL-terminated name at that offset of a string table of n bytes, when it
// is exactly the one asked for.
bool nomeIgual(const uchar *nomes, quint64 n, quint32 deslocamento, const char *nome)
{
    const quint64 tamanhoNome = std::strlen(nome);
    if (deslocamento + tamanhoNome >= n)
        return false;
    return std::memcmp(nomes + deslocamento, nome, tamanhoNome + 1) == 0;
}

bool nomeIgual(const uchar *e, const CabecalhoSecao &tabela, quint32 deslocamento, const char *nome)
{
    return nomeIgual(e + tabela.offset, tabela.tamanho, deslocamento, nome);
}

// Reads n bytes at pos of the file; empty when the file has not that many.
QByteArray lerTrecho(QFileDevice &arquivo, qint64 pos, qint64 n)
{
    QByteArray trecho(n, Qt::Uninitialized);
    if (!arquivo.seek(pos) || arquivo.read(trecho.data(), n) != n)
        return {};
    return trecho;
}

} // namespace

namespace LeitorElf {

bool ExportaSimbolo(const uchar *e, qint64 n, const char *simbolo)
{
    const auto c = cabecalho(e, n);
    if (!c)
        return false;
    constexpr quint32 kDynsym = 11;
    constexpr quint64 kTamanhoSimbolo = 24;
    for (quint16 i = 0; i < c->shnum; ++i) {
        const auto s = secao(e, n, *c, i);
        if (!s)
            return false;
        if (s->tipo != kDynsym)
            continue;
        const auto nomes = secao(e, n, *c, s->link);
        if (!nomes)
            return false;
        for (quint64 k = 0; k + kTamanhoSimbolo <= s->tamanho; k += kTamanhoSimbolo) {
            quint32 nome = 0;
            quint16 indice = 0;
            lerCampo(e, n, qint64(s->offset + k), nome);
            lerCampo(e, n, qint64(s->offset + k + 6), indice);
            if (indice != 0 && nomeIgual(e, *nomes, nome, simbolo))
                return true;
        }
    }
    return false;
}

std::optional<std::pair<qint64, qint64>> Secao(const uchar *e, qint64 n, const char *nome)
{
    const auto c = cabecalho(e, n);
    if (!c)
        return std::nullopt;
    const auto nomes = secao(e, n, *c, c->shstrndx);
    if (!nomes)
        return std::nullopt;
    for (quint16 i = 0; i < c->shnum; ++i) {
        const auto s = secao(e, n, *c, i);
        if (s && nomeIgual(e, *nomes, s->nome, nome))
            return std::pair { qint64(s->offset), qint64(s->tamanho) };
    }
    return std::nullopt;
}

std::optional<QByteArray> LerSecao(QFileDevice &arquivo, const char *nome)
{
    // A stamp or a name table is small; a size beyond this is a damaged file.
    constexpr qint64 kMaximoLido = 1 << 20;
    const qint64 tamanhoArquivo = arquivo.size();
    const QByteArray inicio = lerTrecho(arquivo, 0, 64);
    const auto *e = reinterpret_cast<const uchar *>(inicio.constData());
    const auto c = cabecalho(e, inicio.size());
    if (!c)
        return std::nullopt;
    const qint64 tamanhoTabela = qint64(c->shnum) * c->shentsize;
    if (tamanhoTabela > tamanhoArquivo || c->shoff > quint64(tamanhoArquivo - tamanhoTabela))
        return std::nullopt;
    const QByteArray tabela = lerTrecho(arquivo, qint64(c->shoff), tamanhoTabela);
    const auto *t = reinterpret_cast<const uchar *>(tabela.constData());
    const auto entrada = [&](quint32 i) -> std::optional<CabecalhoSecao> {
        if (i >= c->shnum)
            return std::nullopt;
        return secaoEm(t, tabela.size(), qint64(i) * c->shentsize, tamanhoArquivo);
    };
    const auto tabelaNomes = entrada(c->shstrndx);
    if (tabela.isEmpty() || !tabelaNomes || qint64(tabelaNomes->tamanho) > kMaximoLido)
        return std::nullopt;
    const QByteArray nomes
        = lerTrecho(arquivo, qint64(tabelaNomes->offset), qint64(tabelaNomes->tamanho));
    for (quint16 i = 0; i < c->shnum; ++i) {
        const auto s = entrada(i);
        if (!s
            || !nomeIgual(reinterpret_cast<const uchar *>(nomes.constData()), quint64(nomes.size()),
                s->nome, nome))
            continue;
        if (qint64(s->tamanho) > kMaximoLido)
            return std::nullopt;
        QByteArray conteudo = lerTrecho(arquivo, qint64(s->offset), qint64(s->tamanho));
        if (conteudo.size() != qint64(s->tamanho))
            return std::nullopt;
        return conteudo;
    }
    return std::nullopt;
}

} // namespace LeitorElf
