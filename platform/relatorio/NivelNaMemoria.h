#pragma once

#include <ErroBanco.h>
#include <LeitorAdiante.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::relatorio {

// The rows of a level read whole, in whatever order its query gives them,
// and handed out by the value of one whole-number field (a person's key),
// each key's rows in the order of some of their fields. Kept compactly, a
// few tens of bytes a row: a value of a kind a row holds by itself (a
// number, a date-time) takes four or eight bytes, a text repeated over many
// rows (a location's name) is kept once, a date stored as text as a number,
// any other text in blocks of its column. Numbers, nulls and texts go from
// the engine's reader into the columns without a QVariant each, on either
// engine (a PostgreSQL date-time is still converted).
class NivelNaMemoria
{
public:
    // Past a size the rows go on in a temporary file instead of growing in
    // memory: a year of every employee's records would hold hundreds of MB.
    // The rows held so far are put in the order the level above will ask for
    // them (its relation values, read once more from its own query by
    // ordemAcima) and written as one sorted stretch; the next rows fill
    // memory again, and so on. Handing out then merges the stretches, read
    // forward through a small buffer each.
    struct Transbordo
    {
        // Bytes of held rows past which they go to the file; 0: never.
        qint64 limite = 0;
        // Where the file goes (no name is left there); empty: the system's
        // temporary folder.
        QString pasta;
        // Fills the relation values of the level above, in the order its rows
        // will ask for theirs.
        std::function<database::ErroBanco(QVariantList &)> ordemAcima;
    };

    NivelNaMemoria();
    ~NivelNaMemoria();
    NivelNaMemoria(const NivelNaMemoria &) = delete;
    NivelNaMemoria &operator=(const NivelNaMemoria &) = delete;

    // Reads the reader to its end. chave: the position of the relation
    // field; rows whose value there is null belong to no row and are left
    // out. ordem: the positions of the fields that order a key's rows;
    // nulos primeiro: whether nulls come before every value there (SQLite)
    // or after (PostgreSQL). Ties keep the order the query gave.
    [[nodiscard]] database::ErroBanco ler(database::LeitorAdiante &leitor, int chave,
        const QList<int> &ordem, bool nulosPrimeiro, Transbordo transbordo);

    // Whether a key has rows not yet handed out. Once the rows went to the
    // file, also true for a key the level above did not give when it was read
    // again (tomar then fails: the rows above changed during the run).
    bool tem(const QVariant &chave) const;
    // Hands the rows of a key out in order, each written into valores (over
    // the previous row's: a list and a date's text no longer shared with
    // anyone are written over where they are, rather than made and freed for
    // each of a month's rows), then cadaLinha is called; false when it asked
    // to stop or on an error (erro() tells). Each key's rows are handed out
    // once, as a merge of ordered levels reads them once.
    [[nodiscard]] bool tomar(
        const QVariant &chave, QList<QVariant> &valores, const std::function<bool()> &cadaLinha);
    const database::ErroBanco &erro() const { return m_erro; }
    // The rows kept (those of a key the level above has, once in the file).
    qsizetype linhas() const
    {
        return m_transbordou ? m_linhasNoArquivo : qsizetype(m_ordem.size());
    }
    // The most bytes of rows held in memory at once while reading, and the
    // stretches written to the file.
    qint64 maiorRetido() const { return m_maiorRetido; }
    int trechos() const { return int(m_trechos.size()); }

private:
    // The rows of a key while all are in memory.
    std::span<const qint32> tomarNaMemoria(const QVariant &chave);
    // A row's values, as the reader gave them.
    QList<QVariant> valores(qint32 linha) const;
    void preencher(qint32 linha, QList<QVariant> &valores) const;

    // Memory in pieces of 2 MB, each on a boundary of that size: a month
    // of records held in one growing vector per column would be copied each
    // time it grows, and every copy touches fresh memory, whose first touch
    // of each page costs a trap into the system (a piece so placed may be
    // one large page, one trap).
    struct LiberarPedaco
    {
        void operator()(void *p) const;
    };
    using Pedaco = std::unique_ptr<void, LiberarPedaco>;
    static constexpr std::size_t BytesPedaco = std::size_t(1) << 21;
    // preencher: the piece is asked for as one large page and backed at
    // once, in one call to the system, rather than page by page as it is
    // first written: where the system gives no large pages unasked, each 4
    // KB page's first write is a trap (measured at 12 to 24 µs each on a
    // virtual machine, against a twentieth of that for a whole piece asked
    // for so). For the pieces after a column's first only (the first,
    // grown to its full size, is backed as it is copied): a level that
    // fills one piece will fill the next, and a small one takes no more
    // memory than it writes.
    static Pedaco novoPedaco(bool preencher);
    // Backs the whole pages of a stretch of memory not yet written, in one
    // call (a wish: a system that refuses it backs them as they are
    // written).
    static void preencherMemoria(void *inicio, std::size_t bytes);

    // Values added one by one into pieces: growing never copies what is
    // there, once the first piece is whole. The first grows from a page to
    // its full size, copied as it doubles (under a piece's size in all), so
    // that a level of a few rows takes a few pages, not a piece per column.
    template<typename T> class Pedacos
    {
    public:
        static constexpr int Bits = std::countr_zero(BytesPedaco / sizeof(T));
        static constexpr std::size_t Tamanho = std::size_t(1) << Bits;

        void acrescentar(T v)
        {
            if (m_n == m_capacidade)
                crescer();
            static_cast<T *>(m_pedacos.back().get())[m_n & (Tamanho - 1)] = v;
            ++m_n;
        }
        T operator[](std::size_t i) const
        {
            return static_cast<const T *>(m_pedacos[i >> Bits].get())[i & (Tamanho - 1)];
        }
        std::size_t tamanho() const { return m_n; }
        std::size_t bytes() const { return m_capacidade * sizeof(T); }
        void esvaziar()
        {
            m_pedacos.clear();
            m_n = 0;
            m_capacidade = 0;
        }

    private:
        static constexpr std::size_t Inicial = 4096 / sizeof(T);
        void crescer()
        {
            if (m_capacidade >= Tamanho) {
                m_pedacos.push_back(novoPedaco(true));
                m_capacidade += Tamanho;
                return;
            }
            const std::size_t nova = m_capacidade == 0 ? Inicial : 2 * m_capacidade;
            Pedaco p = nova == Tamanho ? novoPedaco(false) : Pedaco(std::malloc(nova * sizeof(T)));
            if (!p)
                throw std::bad_alloc();
            if (m_n > 0) {
                // A large one is backed in one call before the copy writes
                // it page by page.
                if (nova * sizeof(T) >= 64 * 1024)
                    preencherMemoria(p.get(), nova * sizeof(T));
                std::memcpy(p.get(), m_pedacos.back().get(), m_n * sizeof(T));
            }
            m_pedacos.clear();
            m_pedacos.push_back(std::move(p));
            m_capacidade = nova;
        }

        std::vector<Pedaco> m_pedacos;
        std::size_t m_n = 0;
        std::size_t m_capacidade = 0;
    };

    enum Tipo : quint8 {
        Nulo, // the value: its type's id
        Inteiro, // int
        Longo, // qint64
        SemSinal, // quint64, as PostgreSQL's reader gives a large number
        Real, // the double's bits
        Interno, // a text kept once: its position in textos
        Bloco, // a text in the column's blocks: block << 40 | position << 20 | length
        DataTexto, // a date stored as text: its digits as one number
        Data, // its position in datas
        Outro, // its position in outros
    };
    // Texts kept once, found by the engine's own bytes.
    struct HashBytes
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view t) const { return qHash(QByteArrayView(t)); }
    };
    struct Coluna
    {
        // Each row's value in 32 bits, and its upper 32 bits only once a
        // value needs them (a date's digits); each row's kind only once the
        // column holds two (a null among texts): a month's keys, orders and
        // places take 4 bytes a row, not 9.
        Pedacos<qint32> baixos;
        Pedacos<qint32> altos;
        bool largo = false;
        Pedacos<Tipo> tipos;
        Tipo unico = Nulo;
        bool misto = false;
        // The type the reader gives the column's whole numbers, from its
        // first.
        int tipoInteiro = QMetaType::UnknownType;
        QList<QString> textos;
        QHash<QString, qint32> internos;
        std::unordered_map<std::string, qint32, HashBytes, std::equal_to<>> internosBrutos;
        bool internando = true;
        // Texts that rarely repeat, one after another in blocks of a fixed
        // size (a text never spans two).
        std::vector<Pedaco> blocos;
        std::size_t usadoNoBloco = 0;
        std::deque<QDateTime> datas;
        QList<QVariant> outros;

        void guardar(const QVariant &v);
        // The same value read as the engine keeps it (column c of the
        // reader's row).
        void guardar(const database::ValorBruto &v, const database::LeitorAdiante &leitor, int c);
        void guardarTexto(const QString &t);
        // The memory its values take (not the texts kept once, which the
        // rows in the file refer to), and its values let go.
        qint64 bytes() const;
        void esvaziar();
        // A row's value as the file keeps it; false for a value that cannot
        // be written.
        bool escrever(qsizetype linha, std::string &saida) const;
        void acrescentar(Tipo t, qint64 valor);
        Tipo tipo(std::size_t linha) const { return misto ? tipos[linha] : unico; }
        qint64 numero(std::size_t linha) const
        {
            return largo ? qint64(quint64(quint32(altos[linha])) << 32 | quint32(baixos[linha]))
                         : qint64(baixos[linha]);
        }
        QVariant valor(qsizetype linha) const;
        void preencher(qsizetype linha, QVariant &alvo) const;
        QStringView texto(qsizetype linha) const;
    };
    // Whole numbers only: a key of another kind has no rows here.
    static bool chaveDe(const QVariant &v, qint64 &chave);
    static bool chaveDe(
        const database::ValorBruto &v, const database::LeitorAdiante &leitor, int c, qint64 &chave);
    // A key's group, made on its first row; -1 when it has none.
    qint32 grupoNovo(qint64 chave);
    qint32 grupo(qint64 chave) const;
    int classeDeOrdem(Tipo t) const;
    int comparar(qint32 a, qint32 b) const;
    void agrupar(const Pedacos<qint32> &grupoDaLinha);

    // A value read back from the file, and a stretch of it being read.
    struct ValorLido
    {
        Tipo tipo = Nulo;
        // As a column keeps it; a date-time's day and time as one number
        // (see FormaData).
        qint64 numero = 0;
        QString texto;
        QVariant outro;
    };
    struct Trecho
    {
        qint64 posicao = 0;
        qint64 fim = 0;
        std::vector<char> buffer;
        std::size_t lido = 0;
        std::size_t usado = 0;
        bool temLinha = false;
        qint32 lugar = 0;
        std::vector<ValorLido> linha;
    };
    qint64 retido(const Pedacos<qint32> &grupoDaLinha) const;
    // Writes the rows held as one stretch of the file, in the order the level
    // above asks for them, and lets them go.
    database::ErroBanco transbordar(Pedacos<qint32> &grupoDaLinha);
    database::ErroBanco abrirArquivo();
    database::ErroBanco gravar(std::string &saida);
    // A key's place in the order of the level above; -1 when it has none.
    qint32 lugarDe(qint64 chave) const;
    bool lerLinha(Trecho &t);
    bool garantir(Trecho &t, std::size_t bytes);
    int comparar(const std::vector<ValorLido> &a, const std::vector<ValorLido> &b) const;
    void preencher(const ValorLido &v, const Coluna &c, QVariant &alvo) const;
    bool tomarDoArquivo(
        qint32 lugar, QList<QVariant> &valores, const std::function<bool()> &cadaLinha);
    database::ErroBanco falhaArquivo(const QString &oQue, int erroSistema);

    std::vector<Coluna> m_colunas;
    // Per key, its group (a key from 0 to a million by its position, one
    // more than its group, 0 for none: a month's records look up their
    // person's group once each); per group, where its rows start in m_ordem
    // (one more for the end), and whether they were handed out.
    std::vector<qint32> m_gruposDiretos;
    std::unordered_map<qint64, qint32> m_grupos;
    qint32 m_nGrupos = 0;
    std::vector<qint32> m_inicios;
    std::vector<bool> m_tomados;
    // The rows, group after group, each group in order.
    std::vector<qint32> m_ordem;
    QList<int> m_camposOrdem;
    bool m_nulosPrimeiro = true;
    // Per group, its key (to find its place above when the rows go to the
    // file).
    std::vector<qint64> m_chaveDoGrupo;

    Transbordo m_transbordo;
    int m_arquivo = -1;
    // The folder the file was made in, as the messages name it.
    QString m_pasta;
    qint64 m_tamanhoArquivo = 0;
    bool m_transbordou = false;
    // Per key, its place above (one more; by the key's position for keys
    // under a million, else by value); per place, its rows in the file and
    // whether they were handed out; the next place the level above asks for.
    std::vector<qint32> m_lugaresDiretos;
    std::unordered_map<qint64, qint32> m_lugares;
    qint32 m_nLugares = 0;
    std::vector<qint32> m_linhasDoLugar;
    std::vector<bool> m_lugarTomado;
    qint32 m_proximoLugar = 0;
    std::vector<Trecho> m_trechos;
    qsizetype m_linhasNoArquivo = 0;
    qint64 m_maiorRetido = 0;
    database::ErroBanco m_erro;
};

} // namespace platform::relatorio
