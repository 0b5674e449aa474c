#include "LeitorElf.h"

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

std::optional<CabecalhoSecao> secao(const uchar *e, qint64 n, const Cabecalho &c, quint32 i)
{
    const qint64 sh = qint64(c.shoff) + qint64(i) * c.shentsize;
    CabecalhoSecao s;
    if (i >= c.shnum || !lerCampo(e, n, sh, s.nome) || !lerCampo(e, n, sh + 4, s.tipo)
        || !lerCampo(e, n, sh + 0x18, s.offset) || !lerCampo(e, n, sh + 0x20, s.tamanho)
        || !lerCampo(e, n, sh + 0x28, s.link) || qint64(s.offset) < 0
        || qint64(s.offset + s.tamanho) > n)
        return std::nullopt;
    return s;
}

// The NUL-terminated name at that offset of a string table, when it is
// exactly the one asked for.
bool nomeIgual(const uchar *e, const CabecalhoSecao &tabela, quint32 deslocamento, const char *nome)
{
    const quint64 tamanhoNome = std::strlen(nome);
    if (deslocamento + tamanhoNome >= tabela.tamanho)
        return false;
    return std::memcmp(e + tabela.offset + deslocamento, nome, tamanhoNome + 1) == 0;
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

} // namespace LeitorElf
