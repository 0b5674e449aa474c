#include "NivelNaMemoria.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <PastaTemporaria.h>

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::relatorio {

using database::ErroBanco;

namespace {

// Past this many different texts a column is taken for one of texts that
// rarely repeat (a date stored as text): its new texts go into its block
// without being looked up.
constexpr qsizetype LimiteInternos = 4096;
constexpr int BitsTamanho = 20;
constexpr qint64 MaiorTamanho = (qint64(1) << BitsTamanho) - 1;
// A block holds a longest text.
constexpr std::size_t TamanhoBloco = std::size_t(1) << BitsTamanho;
// Keys below this may be found by their position (4 MB at most).
constexpr qint64 ChavesDiretas = qint64(1) << 20;

// A date as SQLite stores it, "yyyy-MM-dd hh:mm:ss": its 14 digits as one
// number, which writes it back exactly, and orders as the text does.
constexpr char ModeloData[] = "0000-00-00 00:00:00";
constexpr qsizetype TamanhoData = sizeof(ModeloData) - 1;

char16_t unidade(QChar c)
{
    return c.unicode();
}
char16_t unidade(char c)
{
    return char16_t(static_cast<unsigned char>(c));
}

// The same of a text as QString or as the engine's UTF-8 bytes: a text of
// the date's 19 characters has 19 bytes, all ASCII, and a byte past ASCII is
// no digit.
template<typename Texto> bool comoNumeroDeData(const Texto &t, qint64 &numero)
{
    if (t.size() != TamanhoData)
        return false;
    numero = 0;
    for (qsizetype i = 0; i < TamanhoData; ++i) {
        const char16_t c = unidade(t[i]);
        if (ModeloData[i] != '0') {
            if (c != char16_t(ModeloData[i]))
                return false;
        } else if (c < u'0' || c > u'9') {
            return false;
        } else {
            numero = numero * 10 + (c - u'0');
        }
    }
    return true;
}

void escreverData(qint64 numero, char16_t *d)
{
    for (qsizetype i = TamanhoData - 1; i >= 0; --i) {
        if (ModeloData[i] != '0') {
            d[i] = char16_t(ModeloData[i]);
        } else {
            d[i] = char16_t(u'0' + numero % 10);
            numero /= 10;
        }
    }
}

QString textoDeData(qint64 numero)
{
    QString t(TamanhoData, Qt::Uninitialized);
    escreverData(numero, reinterpret_cast<char16_t *>(t.data()));
    return t;
}

template<typename T> int tres(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// The rows go to the file in writes of this size, and each stretch is read
// back through a buffer of its own of this size (grown for a longer row).
constexpr std::size_t BytesEscrita = std::size_t(1) << 20;
constexpr std::size_t BytesLeitura = std::size_t(64) << 10;
// How often the held size is looked at while reading (every row under a
// small limit, as the tests set); a power of two.
constexpr std::size_t VerificarCada = 4096;

template<typename T> void poe(std::string &saida, T v)
{
    saida.append(reinterpret_cast<const char *>(&v), sizeof(T));
}
template<typename T> T tira(const char *&p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    p += sizeof(T);
    return v;
}

// A value of a rare kind, in the form Qt keeps it in a stream.
bool blob(const QVariant &v, std::string &saida)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << v;
    if (s.status() != QDataStream::Ok)
        return false;
    poe<qint32>(saida, qint32(b.size()));
    saida.append(b.constData(), size_t(b.size()));
    return true;
}
QVariant deBlob(const char *&p)
{
    const qint32 n = tira<qint32>(p);
    QDataStream s(QByteArray::fromRawData(p, n));
    s.setVersion(QDataStream::Qt_6_0);
    QVariant v;
    s >> v;
    p += n;
    return v;
}

// How a date-time is kept in the file: local or UTC as its day's number
// times a day's milliseconds plus its time's (in the order of the values: a
// column's date-times are all of one kind), else as Qt streams it.
enum FormaData : quint8 { DataLocal, DataUtc, DataBlob };
constexpr qint64 MsDia = qint64(86400) * 1000;

} // namespace

void NivelNaMemoria::LiberarPedaco::operator()(void *p) const
{
    std::free(p);
}

NivelNaMemoria::Pedaco NivelNaMemoria::novoPedaco(bool preencher)
{
    static_assert(TamanhoBloco * sizeof(char16_t) == BytesPedaco);
    // On a boundary of its size, so that where the system backs memory
    // with large pages unasked a piece takes one page and one trap.
    Pedaco p(std::aligned_alloc(BytesPedaco, BytesPedaco));
    if (!p)
        throw std::bad_alloc();
    if (preencher) {
        // A wish only: a system that refuses it gives small pages.
        (void)madvise(p.get(), BytesPedaco, MADV_HUGEPAGE);
        preencherMemoria(p.get(), BytesPedaco);
    }
    return p;
}

void NivelNaMemoria::preencherMemoria(void *inicio, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t Pagina = 4096;
    const std::uintptr_t de
        = (reinterpret_cast<std::uintptr_t>(inicio) + Pagina - 1) & ~(Pagina - 1);
    const std::uintptr_t ate = (reinterpret_cast<std::uintptr_t>(inicio) + bytes) & ~(Pagina - 1);
    if (ate > de)
        (void)madvise(reinterpret_cast<void *>(de), ate - de, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(inicio);
    Q_UNUSED(bytes);
#endif
}

void NivelNaMemoria::Coluna::acrescentar(Tipo t, qint64 valor)
{
    const std::size_t linhas = baixos.tamanho();
    if (linhas == 0) {
        unico = t;
    } else if (!misto && t != unico) {
        for (std::size_t l = 0; l < linhas; ++l)
            tipos.acrescentar(unico);
        misto = true;
    }
    if (misto)
        tipos.acrescentar(t);
    if (!largo && valor != qint64(qint32(valor))) {
        // The rows before kept their values in 32 bits: their upper half is
        // their sign's.
        for (std::size_t l = 0; l < linhas; ++l)
            altos.acrescentar(baixos[l] < 0 ? -1 : 0);
        largo = true;
    }
    baixos.acrescentar(qint32(quint32(quint64(valor))));
    if (largo)
        altos.acrescentar(qint32(quint32(quint64(valor) >> 32)));
}

void NivelNaMemoria::Coluna::guardar(const QVariant &v)
{
    if (v.isNull()) {
        acrescentar(Nulo, v.typeId());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
        acrescentar(Inteiro, v.toInt());
        return;
    case QMetaType::LongLong:
        acrescentar(Longo, v.toLongLong());
        return;
    case QMetaType::ULongLong:
        acrescentar(SemSinal, qint64(v.toULongLong()));
        return;
    case QMetaType::Double:
        acrescentar(Real, std::bit_cast<qint64>(v.toDouble()));
        return;
    case QMetaType::QDateTime:
        acrescentar(Data, qint64(datas.size()));
        datas.push_back(v.toDateTime());
        return;
    case QMetaType::QString: {
        const QString t = v.toString();
        if (qint64 numero = 0; comoNumeroDeData(t, numero)) {
            acrescentar(DataTexto, numero);
            return;
        }
        if (internando) {
            auto onde = internos.constFind(t);
            if (onde == internos.cend()) {
                onde = internos.insert(t, qint32(textos.size()));
                textos << t;
            }
            acrescentar(Interno, *onde);
            internando = textos.size() < LimiteInternos;
            return;
        }
        if (t.size() <= MaiorTamanho) {
            guardarTexto(t);
            return;
        }
        break;
    }
    default:
        break;
    }
    acrescentar(Outro, outros.size());
    outros << v;
}

void NivelNaMemoria::Coluna::guardar(
    const database::ValorBruto &v, const database::LeitorAdiante &leitor, int c)
{
    using database::ValorBruto;
    // What the engine's reader would have made of it: from SQLite a number
    // as a qint64 and a null as a null text; from PostgreSQL a number as
    // the column's type (asked of the reader once) and a null of that type;
    // a text from its UTF-8.
    switch (v.tipo) {
    case ValorBruto::Tipo::Nulo:
        if (!leitor.daBrutos())
            break;
        acrescentar(Nulo, QMetaType::QString);
        return;
    case ValorBruto::Tipo::Inteiro:
        if (tipoInteiro == QMetaType::UnknownType)
            tipoInteiro = leitor.daBrutos() ? QMetaType::LongLong : leitor.valorDoMotor(c).typeId();
        if (tipoInteiro != QMetaType::Int && tipoInteiro != QMetaType::LongLong)
            break; // a large number's column, as the reader converts it
        acrescentar(tipoInteiro == QMetaType::Int ? Inteiro : Longo, v.inteiro);
        return;
    case ValorBruto::Tipo::Real:
        acrescentar(Real, std::bit_cast<qint64>(v.real));
        return;
    case ValorBruto::Tipo::Texto: {
        if (qint64 numero = 0; comoNumeroDeData(v.texto, numero)) {
            acrescentar(DataTexto, numero);
            return;
        }
        if (internando) {
            const std::string_view bytes(v.texto.data(), size_t(v.texto.size()));
            auto onde = internosBrutos.find(bytes);
            if (onde == internosBrutos.end()) {
                onde = internosBrutos.emplace(std::string(bytes), qint32(textos.size())).first;
                textos << QString::fromUtf8(v.texto);
            }
            acrescentar(Interno, onde->second);
            internando = textos.size() < LimiteInternos;
            return;
        }
        const QString t = QString::fromUtf8(v.texto);
        if (t.size() <= MaiorTamanho) {
            guardarTexto(t);
            return;
        }
        break;
    }
    case ValorBruto::Tipo::Outro:
        break;
    }
    guardar(leitor.valorDoMotor(c));
}

void NivelNaMemoria::Coluna::guardarTexto(const QString &t)
{
    if (blocos.empty() || usadoNoBloco + std::size_t(t.size()) > TamanhoBloco) {
        blocos.push_back(novoPedaco(!blocos.empty()));
        usadoNoBloco = 0;
    }
    std::copy_n(t.utf16(), t.size(), static_cast<char16_t *>(blocos.back().get()) + usadoNoBloco);
    acrescentar(Bloco,
        qint64(blocos.size() - 1) << (2 * BitsTamanho) | qint64(usadoNoBloco) << BitsTamanho
            | t.size());
    usadoNoBloco += std::size_t(t.size());
}

qint64 NivelNaMemoria::Coluna::bytes() const
{
    // A block's memory counts as it is written (its pages are taken as they
    // are first written).
    const std::size_t escritos
        = blocos.empty() ? 0 : (blocos.size() - 1) * BytesPedaco + usadoNoBloco * sizeof(char16_t);
    return qint64(baixos.bytes() + altos.bytes() + tipos.bytes() + escritos
        + datas.size() * sizeof(QDateTime) + size_t(outros.size()) * sizeof(QVariant));
}

void NivelNaMemoria::Coluna::esvaziar()
{
    baixos.esvaziar();
    altos.esvaziar();
    largo = false;
    tipos.esvaziar();
    unico = Nulo;
    misto = false;
    blocos.clear();
    usadoNoBloco = 0;
    datas.clear();
    datas.shrink_to_fit();
    outros = QList<QVariant>();
}

bool NivelNaMemoria::Coluna::escrever(qsizetype linha, std::string &saida) const
{
    const Tipo t = tipo(size_t(linha));
    const qint64 v = numero(size_t(linha));
    poe<quint8>(saida, t);
    switch (t) {
    case Nulo:
    case Inteiro:
    case Interno:
        poe<qint32>(saida, qint32(v));
        return true;
    case Longo:
    case SemSinal:
    case Real:
    case DataTexto:
        poe<qint64>(saida, v);
        return true;
    case Bloco: {
        const QStringView escrito = texto(linha);
        poe<qint32>(saida, qint32(escrito.size()));
        saida.append(reinterpret_cast<const char *>(escrito.utf16()), size_t(escrito.size()) * 2);
        return true;
    }
    case Data: {
        const QDateTime &d = datas[size_t(v)];
        if (d.isValid() && (d.timeSpec() == Qt::LocalTime || d.timeSpec() == Qt::UTC)) {
            // Its day and time as written, not an instant: no conversion
            // through the zone's rules either way.
            poe<quint8>(saida, d.timeSpec() == Qt::LocalTime ? DataLocal : DataUtc);
            poe<qint64>(saida, d.date().toJulianDay() * MsDia + d.time().msecsSinceStartOfDay());
            return true;
        }
        poe<quint8>(saida, DataBlob);
        return blob(QVariant(d), saida);
    }
    case Outro:
        break;
    }
    return blob(outros.at(v), saida);
}

QVariant NivelNaMemoria::Coluna::valor(qsizetype linha) const
{
    const qint64 v = numero(size_t(linha));
    switch (tipo(size_t(linha))) {
    case Nulo:
        return QVariant(QMetaType(int(v)));
    case Inteiro:
        return QVariant(int(v));
    case Longo:
        return QVariant(qlonglong(v));
    case SemSinal:
        return QVariant(qulonglong(v));
    case Real:
        return QVariant(std::bit_cast<double>(v));
    case Interno:
        return QVariant(textos.at(v));
    case Bloco:
        return QVariant(texto(linha).toString());
    case DataTexto:
        return QVariant(textoDeData(v));
    case Data:
        return QVariant(datas[size_t(v)]);
    case Outro:
        break;
    }
    return outros.at(v);
}

void NivelNaMemoria::Coluna::preencher(qsizetype linha, QVariant &alvo) const
{
    // A value of the kind the previous row's was is written over where it
    // lies within the QVariant (data() copies nothing there), not made
    // again as a new QVariant and the old one freed.
    const Tipo t = tipo(size_t(linha));
    const int tipoAlvo = alvo.typeId();
    if (t == DataTexto && tipoAlvo == QMetaType::QString) {
        // The text's own data() copies it only while another holds it.
        QString &texto = *static_cast<QString *>(alvo.data());
        if (texto.size() == TamanhoData) {
            escreverData(numero(size_t(linha)), reinterpret_cast<char16_t *>(texto.data()));
            return;
        }
    } else if (t == Inteiro && tipoAlvo == QMetaType::Int) {
        *static_cast<int *>(alvo.data()) = int(numero(size_t(linha)));
        return;
    } else if (t == Interno && tipoAlvo == QMetaType::QString) {
        *static_cast<QString *>(alvo.data()) = textos.at(numero(size_t(linha)));
        return;
    }
    alvo = valor(linha);
}

QStringView NivelNaMemoria::Coluna::texto(qsizetype linha) const
{
    const qint64 v = numero(size_t(linha));
    if (tipo(size_t(linha)) == Interno)
        return textos.at(v);
    const auto *bloco = static_cast<const char16_t *>(blocos[size_t(v >> (2 * BitsTamanho))].get());
    return QStringView(bloco + ((v >> BitsTamanho) & MaiorTamanho), qsizetype(v & MaiorTamanho));
}

bool NivelNaMemoria::chaveDe(const QVariant &v, qint64 &chave)
{
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        ok = std::isfinite(d) && d == std::trunc(d);
        chave = qint64(d);
        return ok;
    }
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        chave = v.toLongLong(&ok);
        return ok;
    default:
        return false;
    }
}

bool NivelNaMemoria::chaveDe(
    const database::ValorBruto &v, const database::LeitorAdiante &leitor, int c, qint64 &chave)
{
    using database::ValorBruto;
    switch (v.tipo) {
    case ValorBruto::Tipo::Inteiro:
        chave = v.inteiro;
        return true;
    case ValorBruto::Tipo::Real:
        return chaveDe(QVariant(v.real), chave);
    case ValorBruto::Tipo::Texto:
        return chaveDe(QVariant(QString::fromUtf8(v.texto)), chave);
    case ValorBruto::Tipo::Nulo:
    case ValorBruto::Tipo::Outro:
        break;
    }
    return chaveDe(leitor.valorDoMotor(c), chave);
}

qint32 NivelNaMemoria::grupoNovo(qint64 chave)
{
    // A key is looked up by its position while the table of positions stays
    // within some times the groups made so far: a few keys far apart (ten
    // chosen persons) would otherwise zero a table of their largest key.
    if (chave >= 0 && chave < ChavesDiretas
        && (size_t(chave) < m_gruposDiretos.size() || chave < 16 * (qint64(m_nGrupos) + 256))) {
        if (size_t(chave) >= m_gruposDiretos.size()) {
            m_gruposDiretos.resize(std::min(
                size_t(ChavesDiretas), std::max(size_t(chave) + 1, 2 * m_gruposDiretos.size())));
        }
        qint32 &g = m_gruposDiretos[size_t(chave)];
        if (g == 0) {
            // Kept by value before the table reached it.
            const auto antes = m_grupos.empty() ? m_grupos.end() : m_grupos.find(chave);
            if (antes != m_grupos.end()) {
                g = antes->second + 1;
            } else {
                g = ++m_nGrupos;
                m_chaveDoGrupo.push_back(chave);
            }
        }
        return g - 1;
    }
    const auto [g, novo] = m_grupos.try_emplace(chave, m_nGrupos);
    if (novo) {
        ++m_nGrupos;
        m_chaveDoGrupo.push_back(chave);
    }
    return g->second;
}

qint32 NivelNaMemoria::grupo(qint64 chave) const
{
    if (chave >= 0 && size_t(chave) < m_gruposDiretos.size() && m_gruposDiretos[size_t(chave)] != 0)
        return m_gruposDiretos[size_t(chave)] - 1;
    if (m_grupos.empty())
        return -1;
    const auto g = m_grupos.find(chave);
    return g == m_grupos.end() ? -1 : g->second;
}

NivelNaMemoria::NivelNaMemoria() = default;

NivelNaMemoria::~NivelNaMemoria()
{
    if (m_arquivo >= 0)
        ::close(m_arquivo);
}

ErroBanco NivelNaMemoria::ler(database::LeitorAdiante &leitor, int chave, const QList<int> &ordem,
    bool nulosPrimeiro, Transbordo transbordo)
{
    m_colunas = std::vector<Coluna>(size_t(leitor.campos()));
    m_camposOrdem = ordem;
    m_nulosPrimeiro = nulosPrimeiro;
    m_transbordo = std::move(transbordo);
    const bool podeTransbordar = m_transbordo.limite > 0 && m_transbordo.ordemAcima;
    const std::size_t cada
        = m_transbordo.limite < qint64(BytesPedaco) ? std::size_t(1) : VerificarCada;
    Pedacos<qint32> grupoDaLinha;
    const auto semChave = [&] {
        return ErroBanco::outro(
            QStringLiteral("the field %1 of a level held in memory is not a whole number")
                .arg(leitor.nomes().at(chave)));
    };
    // The row's group; once in the file, its place above (-1: none, the row
    // is left out).
    const auto grupoDe = [this](qint64 valor) {
        return m_transbordou ? lugarDe(valor) : grupoNovo(valor);
    };
    // Past the limit, the rows held go to the file.
    const auto verificar = [&]() -> ErroBanco {
        if (!podeTransbordar || (grupoDaLinha.tamanho() & (cada - 1)) != 0)
            return {};
        const qint64 bytes = retido(grupoDaLinha);
        m_maiorRetido = std::max(m_maiorRetido, bytes);
        if (bytes <= m_transbordo.limite)
            return {};
        return transbordar(grupoDaLinha);
    };
    if (leitor.daBrutosEmTodoMotor()) {
        // Each value goes straight from the engine into the columns, without
        // a QVariant (and a QString for each text) made only to be taken
        // apart here.
        while (leitor.proximoBruto()) {
            const database::ValorBruto k = leitor.bruto(chave);
            if (k.tipo == database::ValorBruto::Tipo::Nulo)
                continue;
            qint64 valor = 0;
            if (!chaveDe(k, leitor, chave, valor))
                return semChave();
            const qint32 g = grupoDe(valor);
            if (g < 0)
                continue;
            grupoDaLinha.acrescentar(g);
            for (size_t c = 0; c < m_colunas.size(); ++c)
                m_colunas[c].guardar(leitor.bruto(int(c)), leitor, int(c));
            if (ErroBanco e = verificar(); !e.ok())
                return e;
        }
    } else {
        while (leitor.proximo()) {
            const QList<QVariant> &linha = leitor.linha();
            const QVariant &k = linha.at(chave);
            if (k.isNull())
                continue;
            qint64 valor = 0;
            if (!chaveDe(k, valor))
                return semChave();
            const qint32 g = grupoDe(valor);
            if (g < 0)
                continue;
            grupoDaLinha.acrescentar(g);
            for (size_t c = 0; c < m_colunas.size(); ++c)
                m_colunas[c].guardar(linha.at(qsizetype(c)));
            if (ErroBanco e = verificar(); !e.ok())
                return e;
        }
    }
    if (!leitor.ok())
        return leitor.erro();
    m_maiorRetido = std::max(m_maiorRetido, retido(grupoDaLinha));
    if (!m_transbordou) {
        agrupar(grupoDaLinha);
        return {};
    }
    if (ErroBanco e = transbordar(grupoDaLinha); !e.ok())
        return e;
    // What is left in memory: a buffer per stretch and its first row.
    m_ordem = std::vector<qint32>();
    m_inicios = std::vector<qint32>();
    m_tomados = std::vector<bool>();
    for (Trecho &t : m_trechos) {
        t.linha.resize(m_colunas.size());
        if (!lerLinha(t) && !m_erro.ok())
            return m_erro;
    }
    return {};
}

qint64 NivelNaMemoria::retido(const Pedacos<qint32> &grupoDaLinha) const
{
    qint64 bytes = qint64(grupoDaLinha.bytes() + m_ordem.capacity() * sizeof(qint32));
    for (const Coluna &c : m_colunas)
        bytes += c.bytes();
    return bytes;
}

ErroBanco NivelNaMemoria::falhaArquivo(const QString &oQue, int erroSistema)
{
    return ErroBanco::outro(
        QStringLiteral("the report's rows past %1 MB could not be %2 a "
                       "temporary file in %3: %4")
            .arg(QString::number(double(m_transbordo.limite) / (1 << 20), 'g', 3), oQue,
                platform::database::PastaTemporaria::ComEspaco(m_pasta),
                QString::fromLocal8Bit(std::strerror(erroSistema))));
}

ErroBanco NivelNaMemoria::abrirArquivo()
{
    using platform::database::PastaTemporaria::DosProgramas;
    const auto escolha = m_transbordo.pasta.isEmpty()
        ? DosProgramas()
        : platform::database::PastaTemporaria::Escolha { m_transbordo.pasta, {} };
    if (!escolha.recusa.isEmpty())
        return ErroBanco::outro(escolha.recusa);
    m_pasta = escolha.pasta;
    const QByteArray nome = QFile::encodeName(m_pasta);
    // A file without a name: nothing is left behind whatever ends the run.
#ifdef O_TMPFILE
    m_arquivo = ::open(nome.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_arquivo >= 0)
        return {};
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return falhaArquivo(QStringLiteral("written to"), errno);
#endif
    QByteArray modelo = nome + "/portaris-nivel-XXXXXX";
    m_arquivo = ::mkostemp(modelo.data(), O_CLOEXEC);
    if (m_arquivo < 0)
        return falhaArquivo(QStringLiteral("written to"), errno);
    ::unlink(modelo.constData());
    return {};
}

ErroBanco NivelNaMemoria::gravar(std::string &saida)
{
    std::size_t feito = 0;
    while (feito < saida.size()) {
        const ssize_t n = ::pwrite(m_arquivo, saida.data() + feito, saida.size() - feito,
            off_t(m_tamanhoArquivo + qint64(feito)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return falhaArquivo(QStringLiteral("written to"), n < 0 ? errno : ENOSPC);
        feito += std::size_t(n);
    }
    m_tamanhoArquivo += qint64(saida.size());
    saida.clear();
    return {};
}

qint32 NivelNaMemoria::lugarDe(qint64 chave) const
{
    if (chave >= 0 && size_t(chave) < m_lugaresDiretos.size())
        return m_lugaresDiretos[size_t(chave)] - 1;
    if (m_lugares.empty())
        return -1;
    const auto r = m_lugares.find(chave);
    return r == m_lugares.end() ? -1 : r->second;
}

ErroBanco NivelNaMemoria::transbordar(Pedacos<qint32> &grupoDaLinha)
{
    if (!m_transbordou) {
        if (ErroBanco e = abrirArquivo(); !e.ok())
            return e;
        QVariantList acima;
        if (ErroBanco e = m_transbordo.ordemAcima(acima); !e.ok())
            return e;
        for (const QVariant &v : acima) {
            qint64 k = 0;
            const qint32 r = m_nLugares++;
            if (v.isNull() || !chaveDe(v, k) || lugarDe(k) >= 0)
                continue; // a key given twice keeps its first place
            if (k >= 0 && k < ChavesDiretas) {
                if (size_t(k) >= m_lugaresDiretos.size())
                    m_lugaresDiretos.resize(size_t(k) + 1);
                m_lugaresDiretos[size_t(k)] = r + 1;
            } else {
                m_lugares.emplace(k, r);
            }
        }
        // The rows held so far move from their groups to their places above;
        // a row whose key has none goes to a last place, never written.
        Pedacos<qint32> lugarDaLinha;
        std::vector<qint32> lugarDoGrupo(static_cast<size_t>(m_nGrupos));
        for (size_t g = 0; g < lugarDoGrupo.size(); ++g) {
            const qint32 r = lugarDe(m_chaveDoGrupo[g]);
            lugarDoGrupo[g] = r < 0 ? m_nLugares : r;
        }
        for (std::size_t l = 0; l < grupoDaLinha.tamanho(); ++l)
            lugarDaLinha.acrescentar(lugarDoGrupo[size_t(grupoDaLinha[l])]);
        grupoDaLinha = std::move(lugarDaLinha);
        m_gruposDiretos = std::vector<qint32>();
        m_grupos = {};
        m_chaveDoGrupo = std::vector<qint64>();
        m_nGrupos = m_nLugares + 1;
        m_linhasDoLugar.assign(size_t(m_nLugares), 0);
        m_lugarTomado.assign(size_t(m_nLugares), false);
        m_transbordou = true;
    }
    agrupar(grupoDaLinha);
    m_maiorRetido = std::max(m_maiorRetido, retido(grupoDaLinha));
    Trecho t;
    t.posicao = m_tamanhoArquivo;
    std::string saida;
    saida.reserve(BytesEscrita + 4096);
    for (qint32 r = 0; r < m_nLugares; ++r) {
        for (qint32 k = m_inicios[size_t(r)]; k < m_inicios[size_t(r) + 1]; ++k) {
            const qint32 l = m_ordem[size_t(k)];
            const std::size_t inicio = saida.size();
            poe<quint32>(saida, 0);
            poe<qint32>(saida, r);
            for (const Coluna &c : m_colunas) {
                if (!c.escrever(l, saida))
                    return ErroBanco::outro(QStringLiteral("a value of the report's rows past "
                                                           "%1 MB cannot be written to a "
                                                           "temporary file")
                                                .arg(double(m_transbordo.limite) / (1 << 20)));
            }
            const quint32 tamanho = quint32(saida.size() - inicio);
            std::memcpy(saida.data() + inicio, &tamanho, sizeof(tamanho));
            ++m_linhasDoLugar[size_t(r)];
            ++m_linhasNoArquivo;
            if (saida.size() >= BytesEscrita) {
                if (ErroBanco e = gravar(saida); !e.ok())
                    return e;
            }
        }
    }
    if (ErroBanco e = gravar(saida); !e.ok())
        return e;
    t.fim = m_tamanhoArquivo;
    if (t.fim > t.posicao)
        m_trechos.push_back(std::move(t));
    // The next rows fill memory again from nothing; the texts kept once stay,
    // as the rows in the file refer to them.
    for (Coluna &c : m_colunas)
        c.esvaziar();
    grupoDaLinha.esvaziar();
    m_ordem.clear();
    return {};
}

bool NivelNaMemoria::garantir(Trecho &t, std::size_t bytes)
{
    if (t.lido - t.usado >= bytes)
        return true;
    // What is left goes to the front, and the rest of the buffer is filled.
    // A buffer not yet filled has no storage to move from.
    if (t.lido > t.usado)
        std::memmove(t.buffer.data(), t.buffer.data() + t.usado, t.lido - t.usado);
    t.lido -= t.usado;
    t.usado = 0;
    // A short stretch takes no more than it holds.
    const std::size_t quero
        = std::max(bytes, std::min(BytesLeitura, t.lido + std::size_t(t.fim - t.posicao)));
    if (t.buffer.size() < quero)
        t.buffer.resize(quero);
    while (t.lido < bytes && t.posicao < t.fim) {
        const std::size_t quer = std::min(t.buffer.size() - t.lido, std::size_t(t.fim - t.posicao));
        const ssize_t n = ::pread(m_arquivo, t.buffer.data() + t.lido, quer, off_t(t.posicao));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_erro = falhaArquivo(QStringLiteral("read back from"), n < 0 ? errno : EIO);
            return false;
        }
        t.lido += std::size_t(n);
        t.posicao += n;
    }
    if (t.lido >= bytes)
        return true;
    if (t.lido > 0)
        m_erro = falhaArquivo(QStringLiteral("read back from"), EIO);
    return false;
}

bool NivelNaMemoria::lerLinha(Trecho &t)
{
    t.temLinha = false;
    if (!garantir(t, sizeof(quint32)))
        return false;
    quint32 tamanho = 0;
    std::memcpy(&tamanho, t.buffer.data() + t.usado, sizeof(tamanho));
    if (tamanho < 2 * sizeof(quint32) || !garantir(t, tamanho)) {
        if (m_erro.ok())
            m_erro = falhaArquivo(QStringLiteral("read back from"), EIO);
        return false;
    }
    const char *p = t.buffer.data() + t.usado + sizeof(quint32);
    t.lugar = tira<qint32>(p);
    for (ValorLido &v : t.linha) {
        v.tipo = Tipo(tira<quint8>(p));
        switch (v.tipo) {
        case Nulo:
        case Inteiro:
        case Interno:
            v.numero = tira<qint32>(p);
            break;
        case Longo:
        case SemSinal:
        case Real:
        case DataTexto:
            v.numero = tira<qint64>(p);
            break;
        case Bloco: {
            const qint32 n = tira<qint32>(p);
            v.texto.resize(n);
            std::memcpy(v.texto.data(), p, size_t(n) * 2);
            p += size_t(n) * 2;
            break;
        }
        case Data: {
            const auto forma = FormaData(tira<quint8>(p));
            if (forma == DataBlob) {
                v.outro = deBlob(p);
                v.numero = v.outro.toDateTime().toMSecsSinceEpoch();
            } else {
                v.numero = tira<qint64>(p);
                const qint64 dia = v.numero / MsDia, ms = v.numero % MsDia;
                v.outro = QVariant(
                    QDateTime(QDate::fromJulianDay(dia), QTime::fromMSecsSinceStartOfDay(int(ms)),
                        forma == DataLocal ? Qt::LocalTime : Qt::UTC));
            }
            break;
        }
        case Outro:
            v.outro = deBlob(p);
            break;
        }
    }
    t.usado += tamanho;
    t.temLinha = true;
    return true;
}

// Values of different kinds order by kind: numbers before dates before
// texts, nulls first or last as the query asks.
int NivelNaMemoria::classeDeOrdem(Tipo t) const
{
    switch (t) {
    case Nulo:
        return m_nulosPrimeiro ? 0 : 9;
    case Inteiro:
    case Longo:
    case SemSinal:
    case Real:
        return 1;
    case Data:
        return 2;
    case Interno:
    case Bloco:
    case DataTexto:
        return 3;
    case Outro:
        break;
    }
    return 4;
}

int NivelNaMemoria::comparar(const std::vector<ValorLido> &a, const std::vector<ValorLido> &b) const
{
    // As the rows compare in memory (comparar of two rows).
    const auto classe = [this](Tipo t) {
        return classeDeOrdem(t);
    };
    const auto real = [](const ValorLido &v) {
        return v.tipo == Real    ? std::bit_cast<double>(v.numero)
            : v.tipo == SemSinal ? double(quint64(v.numero))
                                 : double(v.numero);
    };
    for (int campo : m_camposOrdem) {
        const Coluna &c = m_colunas[size_t(campo)];
        const ValorLido &va = a[size_t(campo)], &vb = b[size_t(campo)];
        const Tipo ta = va.tipo, tb = vb.tipo;
        int r = tres(classe(ta), classe(tb));
        if (r == 0) {
            switch (classe(ta)) {
            case 1:
                if ((ta == Inteiro || ta == Longo) && (tb == Inteiro || tb == Longo))
                    r = tres(va.numero, vb.numero);
                else if (ta == SemSinal && tb == SemSinal)
                    r = tres(quint64(va.numero), quint64(vb.numero));
                else
                    r = tres(real(va), real(vb));
                break;
            case 2:
                r = tres(va.numero, vb.numero);
                break;
            case 3: {
                if (ta == DataTexto && tb == DataTexto) {
                    r = tres(va.numero, vb.numero);
                    break;
                }
                const auto texto = [&c](const ValorLido &v) {
                    return v.tipo == Interno ? QString(c.textos.at(v.numero))
                        : v.tipo == Bloco    ? v.texto
                                             : textoDeData(v.numero);
                };
                r = texto(va).compare(texto(vb));
                r = r < 0 ? -1 : r > 0 ? 1 : 0;
                break;
            }
            case 4: {
                const QPartialOrdering o = QVariant::compare(va.outro, vb.outro);
                r = o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
                break;
            }
            default:
                break;
            }
        }
        if (r != 0)
            return r;
    }
    return 0;
}

void NivelNaMemoria::preencher(const ValorLido &v, const Coluna &c, QVariant &alvo) const
{
    // As a column's value is written over the previous row's.
    const int tipoAlvo = alvo.typeId();
    switch (v.tipo) {
    case Nulo:
        alvo = QVariant(QMetaType(int(v.numero)));
        return;
    case Inteiro:
        if (tipoAlvo == QMetaType::Int)
            *static_cast<int *>(alvo.data()) = int(v.numero);
        else
            alvo = QVariant(int(v.numero));
        return;
    case Longo:
        alvo = QVariant(qlonglong(v.numero));
        return;
    case SemSinal:
        alvo = QVariant(qulonglong(v.numero));
        return;
    case Real:
        alvo = QVariant(std::bit_cast<double>(v.numero));
        return;
    case Interno:
        if (tipoAlvo == QMetaType::QString)
            *static_cast<QString *>(alvo.data()) = c.textos.at(v.numero);
        else
            alvo = QVariant(c.textos.at(v.numero));
        return;
    case Bloco:
        alvo = QVariant(v.texto);
        return;
    case DataTexto:
        if (tipoAlvo == QMetaType::QString) {
            QString &texto = *static_cast<QString *>(alvo.data());
            if (texto.size() == TamanhoData) {
                escreverData(v.numero, reinterpret_cast<char16_t *>(texto.data()));
                return;
            }
        }
        alvo = QVariant(textoDeData(v.numero));
        return;
    case Data:
    case Outro:
        alvo = v.outro;
        return;
    }
}

bool NivelNaMemoria::tomarDoArquivo(
    qint32 lugar, QList<QVariant> &valores, const std::function<bool()> &cadaLinha)
{
    // Rows of places the level above did not ask for (its rows without
    // anything below) are passed over.
    for (Trecho &t : m_trechos) {
        while (t.temLinha && t.lugar < lugar) {
            if (!lerLinha(t) && !m_erro.ok())
                return false;
        }
    }
    const auto daVez = [lugar](const Trecho &t) {
        return t.temLinha && t.lugar == lugar;
    };
    // Merges the stretches' rows of this place: the least first, and of
    // equal rows the one of the earlier stretch, read earlier; each
    // stretch's rows are handed on while they stay under the next least.
    for (;;) {
        int menor = -1, segundo = -1;
        for (int i = 0; i < int(m_trechos.size()); ++i) {
            if (!daVez(m_trechos[size_t(i)]))
                continue;
            if (menor < 0
                || comparar(m_trechos[size_t(i)].linha, m_trechos[size_t(menor)].linha) < 0) {
                segundo = menor;
                menor = i;
            } else if (segundo < 0
                || comparar(m_trechos[size_t(i)].linha, m_trechos[size_t(segundo)].linha) < 0) {
                segundo = i;
            }
        }
        if (menor < 0)
            return true;
        Trecho &t = m_trechos[size_t(menor)];
        do {
            if (valores.size() != qsizetype(m_colunas.size()))
                valores = QList<QVariant>(qsizetype(m_colunas.size()));
            QVariant *v = valores.data();
            for (std::size_t k = 0; k < m_colunas.size(); ++k)
                preencher(t.linha[k], m_colunas[k], v[k]);
            if (!cadaLinha())
                return false;
            if (!lerLinha(t) && !m_erro.ok())
                return false;
        } while (daVez(t) && (segundo < 0 || [&] {
            const int r = comparar(t.linha, m_trechos[size_t(segundo)].linha);
            return r < 0 || (r == 0 && menor < segundo);
        }()));
    }
}

void NivelNaMemoria::agrupar(const Pedacos<qint32> &grupoDaLinha)
{
    // A counting sort by group keeps the query's order inside each group.
    m_inicios.assign(size_t(m_nGrupos) + 1, 0);
    const std::size_t linhas = grupoDaLinha.tamanho();
    for (std::size_t l = 0; l < linhas; ++l)
        ++m_inicios[size_t(grupoDaLinha[l]) + 1];
    for (size_t g = 1; g < m_inicios.size(); ++g)
        m_inicios[g] += m_inicios[g - 1];
    std::vector<qint32> proxima(m_inicios.begin(), m_inicios.end() - 1);
    m_ordem.reserve(linhas);
    preencherMemoria(m_ordem.data(), linhas * sizeof(qint32));
    m_ordem.resize(linhas);
    for (size_t l = 0; l < linhas; ++l)
        m_ordem[size_t(proxima[size_t(grupoDaLinha[l])]++)] = qint32(l);
    m_tomados.assign(size_t(m_nGrupos), false);
    const auto menor = [this](qint32 a, qint32 b) {
        return comparar(a, b) < 0;
    };
    for (size_t g = 0; g + 1 < m_inicios.size(); ++g) {
        const auto inicio = m_ordem.begin() + m_inicios[g];
        const auto fim = m_ordem.begin() + m_inicios[g + 1];
        // Read in time order, a person's records usually are in order already.
        if (!std::is_sorted(inicio, fim, menor))
            std::stable_sort(inicio, fim, menor);
    }
}

int NivelNaMemoria::comparar(qint32 a, qint32 b) const
{
    const auto classe = [this](Tipo t) {
        return classeDeOrdem(t);
    };
    for (int campo : m_camposOrdem) {
        const Coluna &c = m_colunas[size_t(campo)];
        const Tipo ta = c.tipo(size_t(a)), tb = c.tipo(size_t(b));
        const qint64 va = c.numero(size_t(a)), vb = c.numero(size_t(b));
        int r = tres(classe(ta), classe(tb));
        if (r == 0) {
            switch (classe(ta)) {
            case 1:
                if ((ta == Inteiro || ta == Longo) && (tb == Inteiro || tb == Longo))
                    r = tres(va, vb);
                else if (ta == SemSinal && tb == SemSinal)
                    r = tres(quint64(va), quint64(vb));
                else
                    r = tres(c.valor(a).toDouble(), c.valor(b).toDouble());
                break;
            case 2:
                r = tres(c.datas[size_t(va)], c.datas[size_t(vb)]);
                break;
            case 3:
                if (ta == DataTexto && tb == DataTexto)
                    r = tres(va, vb);
                else if (ta != DataTexto && tb != DataTexto)
                    r = c.texto(a).compare(c.texto(b));
                else
                    r = c.valor(a).toString().compare(c.valor(b).toString());
                r = r < 0 ? -1 : r > 0 ? 1 : 0;
                break;
            case 4: {
                const QPartialOrdering o = QVariant::compare(c.outros.at(va), c.outros.at(vb));
                r = o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
                break;
            }
            default:
                break;
            }
        }
        if (r != 0)
            return r;
    }
    return 0;
}

bool NivelNaMemoria::tem(const QVariant &chave) const
{
    qint64 k = 0;
    if (chave.isNull() || !chaveDe(chave, k))
        return false;
    if (m_transbordou) {
        const qint32 r = lugarDe(k);
        // A key the level above did not give when read again, or gives out
        // of its order: tomar says so.
        if (r < 0 || (r < m_proximoLugar && !m_lugarTomado[size_t(r)]))
            return true;
        return !m_lugarTomado[size_t(r)] && m_linhasDoLugar[size_t(r)] > 0;
    }
    const qint32 g = grupo(k);
    return g >= 0 && !m_tomados[size_t(g)];
}

std::span<const qint32> NivelNaMemoria::tomarNaMemoria(const QVariant &chave)
{
    if (!tem(chave))
        return {};
    qint64 k = 0;
    chaveDe(chave, k);
    const qint32 g = grupo(k);
    m_tomados[size_t(g)] = true;
    return std::span<const qint32>(m_ordem.data() + m_inicios[size_t(g)],
        size_t(m_inicios[size_t(g) + 1] - m_inicios[size_t(g)]));
}

bool NivelNaMemoria::tomar(
    const QVariant &chave, QList<QVariant> &valores, const std::function<bool()> &cadaLinha)
{
    if (!m_erro.ok())
        return false;
    if (!m_transbordou) {
        for (qint32 l : tomarNaMemoria(chave)) {
            preencher(l, valores);
            if (!cadaLinha())
                return false;
        }
        return true;
    }
    qint64 k = 0;
    if (chave.isNull() || !chaveDe(chave, k))
        return true;
    const qint32 r = lugarDe(k);
    if (r < 0 || (r < m_proximoLugar && !m_lugarTomado[size_t(r)])) {
        m_erro = ErroBanco::outro(QStringLiteral("the rows above the report's rows held in a "
                                                 "temporary file changed during the run; run "
                                                 "the report again"));
        return false;
    }
    if (m_lugarTomado[size_t(r)])
        return true;
    m_lugarTomado[size_t(r)] = true;
    m_proximoLugar = r + 1;
    if (m_linhasDoLugar[size_t(r)] == 0)
        return true;
    return tomarDoArquivo(r, valores, cadaLinha);
}

QList<QVariant> NivelNaMemoria::valores(qint32 linha) const
{
    QList<QVariant> v;
    v.reserve(qsizetype(m_colunas.size()));
    for (const Coluna &c : m_colunas)
        v << c.valor(linha);
    return v;
}

void NivelNaMemoria::preencher(qint32 linha, QList<QVariant> &valores) const
{
    if (valores.size() != qsizetype(m_colunas.size())) {
        valores = this->valores(linha);
        return;
    }
    // Copies the list first if a row handed on earlier still holds it.
    QVariant *v = valores.data();
    for (std::size_t k = 0; k < m_colunas.size(); ++k)
        m_colunas[k].preencher(linha, v[k]);
}

} // namespace platform::relatorio
