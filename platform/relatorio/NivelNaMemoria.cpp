#include "NivelNaMemoria.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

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
            g = antes != m_grupos.end() ? antes->second + 1 : ++m_nGrupos;
        }
        return g - 1;
    }
    const auto [g, novo] = m_grupos.try_emplace(chave, m_nGrupos);
    if (novo)
        ++m_nGrupos;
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

ErroBanco NivelNaMemoria::ler(
    database::LeitorAdiante &leitor, int chave, const QList<int> &ordem, bool nulosPrimeiro)
{
    m_colunas = std::vector<Coluna>(size_t(leitor.campos()));
    m_camposOrdem = ordem;
    m_nulosPrimeiro = nulosPrimeiro;
    Pedacos<qint32> grupoDaLinha;
    const auto semChave = [&] {
        return ErroBanco::outro(
            QStringLiteral("the field %1 of a level held in memory is not a whole number")
                .arg(leitor.nomes().at(chave)));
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
            grupoDaLinha.acrescentar(grupoNovo(valor));
            for (size_t c = 0; c < m_colunas.size(); ++c)
                m_colunas[c].guardar(leitor.bruto(int(c)), leitor, int(c));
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
            grupoDaLinha.acrescentar(grupoNovo(valor));
            for (size_t c = 0; c < m_colunas.size(); ++c)
                m_colunas[c].guardar(linha.at(qsizetype(c)));
        }
    }
    if (!leitor.ok())
        return leitor.erro();
    agrupar(grupoDaLinha);
    return {};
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
    const qint32 g = grupo(k);
    return g >= 0 && !m_tomados[size_t(g)];
}

std::span<const qint32> NivelNaMemoria::tomar(const QVariant &chave)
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
