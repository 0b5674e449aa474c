/*
 * Reads ZIP archives from a seekable device in two steps. LerIndice finds the end record in the
 * file's tail, follows it to the central directory and lists the members; LerMembro then takes one
 * of those entries, locates its data through its local header and passes the content on in blocks,
 * inflating it where needed. Both report failure as a text, and both move the device's position,
 * so calls on one device must not overlap.
 */
#include "LeituraZip.h"

#include <QScopeGuard>

#include <zlib.h>

#include <algorithm>

namespace LeituraZip {

namespace {

constexpr quint32 AssinaturaFim = 0x06054b50;
constexpr quint32 AssinaturaCentral = 0x02014b50;
constexpr quint32 AssinaturaLocal = 0x04034b50;
// The fixed part of each record; the variable-length fields follow it.
constexpr qsizetype TamanhoFim = 22;
constexpr qsizetype TamanhoCentral = 46;
constexpr qsizetype TamanhoLocal = 30;
// The end record may be followed by a comment of up to 64 KB.
constexpr qsizetype MaiorComentario = 0xffff;
constexpr qsizetype Bloco = 64 * 1024;

// Puts the bytes together low byte first, whatever the host's byte order or the pointer's
// alignment. The unsigned view keeps bytes from 0x80 up from being sign-extended. The caller must
// have checked that the bytes are there.
quint16 u16(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return quint16(b[0] | (b[1] << 8));
}

quint32 u32(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    // Widened before shifting, since a high byte shifted by 24 would not fit a signed int.
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

// n bytes at the offset, or fewer where the file ends.
QByteArray lerEm(QIODevice &zip, qint64 onde, qint64 n)
{
    // A failed seek looks like an empty read, so callers compare the size they got with the one
    // they asked for.
    if (!zip.seek(onde))
        return {};
    return zip.read(n);
}

} // namespace

// The first member of that exact name, or null. The pointer leads into membros and holds only
// while that list is alive and unchanged.
const Membro *Indice::membro(const QString &nome) const
{
    for (const Membro &m : membros) {
        if (m.nome == nome)
            return &m;
    }
    return nullptr;
}

// On failure erro is set, and membros may still hold the entries read before the bad one, so erro
// must be checked first.
Indice LerIndice(QIODevice &zip)
{
    Indice indice;
    const qint64 tamanho = zip.size();
    // The end record can start no earlier than this: in a file of 100000 bytes, at 100000 - 22 -
    // 65535 = 34443. A smaller file is read from its start.
    const qint64 inicioCauda = std::max<qint64>(0, tamanho - TamanhoFim - MaiorComentario);
    const QByteArray cauda = lerEm(zip, inicioCauda, tamanho - inicioCauda);
    qsizetype fim = -1;
    // Searched from the back, so the match nearest the end wins. Starting 22 bytes before the end
    // keeps the whole record inside the buffer; a shorter file gives a negative start and no
    // search.
    for (qsizetype i = cauda.size() - TamanhoFim; i >= 0 && fim < 0; --i) {
        if (u32(cauda.constData() + i) == AssinaturaFim)
            fim = i;
    }
    if (fim < 0) {
        indice.erro = QStringLiteral("the archive has no central directory (it ends short)");
        return indice;
    }
    const char *r = cauda.constData() + fim;
    const quint16 total = u16(r + 10);
    const quint32 tamanhoDiretorio = u32(r + 12);
    const quint32 inicioDiretorio = u32(r + 16);
    // All bits set means that the real value is kept in ZIP64 records, which are not read here.
    if (total == 0xffff || inicioDiretorio == 0xffffffff) {
        indice.erro = QStringLiteral("the archive is a ZIP64 archive");
        return indice;
    }
    // fim counts from the start of the tail, so inicioCauda is added to compare file positions.
    // The sum is made in 64 bits because two 32-bit values could wrap round.
    if (qint64(inicioDiretorio) + tamanhoDiretorio > inicioCauda + fim) {
        indice.erro = QStringLiteral("the archive's central directory lies past its end");
        return indice;
    }
    const QByteArray diretorio = lerEm(zip, inicioDiretorio, tamanhoDiretorio);
    if (diretorio.size() != qsizetype(tamanhoDiretorio)) {
        indice.erro = QStringLiteral("the archive's central directory could not be read");
        return indice;
    }
    qsizetype p = 0;
    for (int n = 0; n < total; ++n) {
        // The fixed part must fit before its length fields are read; the check further down then
        // covers the name, extra field and comment they announce.
        if (p + TamanhoCentral > diretorio.size()
            || u32(diretorio.constData() + p) != AssinaturaCentral) {
            indice.erro = QStringLiteral("the archive's central directory is damaged at entry %1")
                              .arg(n + 1);
            return indice;
        }
        const char *e = diretorio.constData() + p;
        const qsizetype nome = u16(e + 28);
        const qsizetype extra = u16(e + 30);
        const qsizetype comentario = u16(e + 32);
        if (p + TamanhoCentral + nome + extra + comentario > diretorio.size()) {
            indice.erro = QStringLiteral("the archive's central directory is damaged at entry %1")
                              .arg(n + 1);
            return indice;
        }
        Membro m;
        m.metodo = u16(e + 10);
        m.crc = u32(e + 16);
        m.comprimido = u32(e + 20);
        m.tamanho = u32(e + 24);
        m.cabecalhoLocal = u32(e + 42);
        m.nome = QString::fromUtf8(e + TamanhoCentral, nome);
        if (m.comprimido == 0xffffffff || m.tamanho == 0xffffffff
            || m.cabecalhoLocal == 0xffffffff) {
            indice.erro = QStringLiteral("the archive is a ZIP64 archive");
            return indice;
        }
        indice.membros << m;
        // A 10-byte name with no extra field or comment moves on by 46 + 10 = 56 bytes.
        p += TamanhoCentral + nome + extra + comentario;
    }
    return indice;
}

// Returns empty both when the member was read whole and when receber stopped it by returning
// false, so the caller has to remember which it was. Size and checksum are compared only after the
// last block: what receber gets is unverified until the return.
QString LerMembro(QIODevice &zip, const Membro &membro,
    const std::function<bool(const char *, qsizetype)> &receber)
{
    const QString nome = membro.nome;
    const QByteArray local = lerEm(zip, qint64(membro.cabecalhoLocal), TamanhoLocal);
    if (local.size() != TamanhoLocal || u32(local.constData()) != AssinaturaLocal)
        return QStringLiteral("%1: its header is missing").arg(nome);
    // The lengths come from the local header because its extra field may differ from the central
    // directory's. With the header at 0, a 19-byte name and no extra field, the data starts at 49.
    const qint64 dados = qint64(membro.cabecalhoLocal) + TamanhoLocal + u16(local.constData() + 26)
        + u16(local.constData() + 28);
    if (dados + qint64(membro.comprimido) > zip.size())
        return QStringLiteral("%1: it ends short").arg(nome);
    if (membro.metodo != 0 && membro.metodo != Z_DEFLATED)
        return QStringLiteral("%1: compressed by method %2").arg(nome).arg(membro.metodo);
    if (!zip.seek(dados))
        return QStringLiteral("%1: %2").arg(nome, zip.errorString());

    z_stream z {};
    // Negative window bits select raw deflate: ZIP members carry no zlib header or trailer.
    if (membro.metodo == Z_DEFLATED && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return QStringLiteral("%1: the inflater could not start").arg(nome);
    // Set up only after a successful start, it releases the inflater on every return below.
    const auto fim = qScopeGuard([&] {
        if (membro.metodo == Z_DEFLATED)
            inflateEnd(&z);
    });
    QByteArray saida(Bloco, Qt::Uninitialized);
    uLong crc = crc32(0, nullptr, 0);
    quint64 produzido = 0;
    quint64 restante = membro.comprimido;
    // An empty stored member never enters the loop and is already complete. A deflated one is
    // complete only when its stream says so, which takes at least some input.
    bool acabou = membro.metodo != Z_DEFLATED && restante == 0;
    const auto entregar = [&](const char *b, qsizetype n) {
        crc = crc32(crc, reinterpret_cast<const Bytef *>(b), uInt(n));
        produzido += quint64(n);
        return receber(b, n);
    };
    while (restante > 0 && !acabou) {
        // Never reads beyond restante, so the bytes of the next record are not taken for this
        // member's data.
        const QByteArray entrada = zip.read(qint64(std::min<quint64>(restante, Bloco)));
        if (entrada.isEmpty())
            return QStringLiteral("%1: it ends short").arg(nome);
        restante -= quint64(entrada.size());
        if (membro.metodo != Z_DEFLATED) {
            if (!entregar(entrada.constData(), entrada.size()))
                return {};
            acabou = restante == 0;
            continue;
        }
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entrada.constData()));
        z.avail_in = uInt(entrada.size());
        // A full output block may leave more behind with the input taken.
        do {
            z.next_out = reinterpret_cast<Bytef *>(saida.data());
            z.avail_out = uInt(saida.size());
            const int e = inflate(&z, Z_NO_FLUSH);
            // Not damage: the pass before filled the output block exactly and used up the input,
            // so there was nothing left to do until more is read.
            if (e == Z_BUF_ERROR && z.avail_in == 0)
                break;
            if (e != Z_OK && e != Z_STREAM_END)
                return QStringLiteral("%1: its data is damaged").arg(nome);
            const qsizetype n = saida.size() - qsizetype(z.avail_out);
            if (n > 0 && !entregar(saida.constData(), n))
                return {};
            // Set by the stream's own end marker, which also ends the outer loop even if
            // compressed bytes remain.
            acabou = e == Z_STREAM_END;
        } while (!acabou && (z.avail_in > 0 || z.avail_out == 0));
    }
    // The compressed bytes ran out before the deflate stream reached its end.
    if (!acabou)
        return QStringLiteral("%1: its data ends short").arg(nome);
    if (produzido != membro.tamanho || crc != membro.crc)
        return QStringLiteral("%1: its data does not match its size and checksum").arg(nome);
    return {};
}

} // namespace LeituraZip
