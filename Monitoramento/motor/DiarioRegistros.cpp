/*
 * Keeps rows that wait for the database as JSON lines in a file, mirrored in the queue
 * m_pendentes. The rows the file holds come first in it, and the last m_naMemoria entries exist in
 * memory only. carregar rebuilds the queue from the file, acrescentar adds at its end, and
 * concluirPrimeiro takes the front row off once the caller is done with it. Moving a waiting row
 * into the file just shifts the boundary between the two parts, so code that adds or removes
 * entries must keep m_naMemoria in step.
 */
#include "motor/DiarioRegistros.h"

#include "motor/ArquivoAnexo.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

#include <cerrno>
#include <optional>

namespace {

// The keys of a line: short, the file may hold a long outage's rows.
constexpr auto ChaveNumero = "n";
// A settled line carries just this key with the row's number, as in {"ok":7}.
constexpr auto ChaveConcluido = "ok";

QJsonObject paraJson(const DiarioRegistros::Registro &r)
{
    QJsonObject o;
    o.insert(QLatin1String(ChaveNumero), r.numero);
    o.insert(QStringLiteral("d"), r.dataHora.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("z"), qint32(r.numZarvo));
    if (r.tipo == DiarioRegistros::Registro::Tipo::Bilhete) {
        o.insert(QStringLiteral("k"), QStringLiteral("B"));
        o.insert(QStringLiteral("p"), r.codPessoa);
        o.insert(
            QStringLiteral("l"), r.local.isNull() ? QJsonValue() : QJsonValue(r.local.toInt()));
        o.insert(QStringLiteral("t"), r.tipoBilhete);
        o.insert(QStringLiteral("x"), r.limparPendentes);
        // Written only when set; deJson reads a missing key as false, and a missing "id" as empty.
        if (r.procurar)
            o.insert(QStringLiteral("v"), true);
        if (!r.liberacao.isEmpty())
            o.insert(QStringLiteral("id"), r.liberacao);
    } else {
        o.insert(QStringLiteral("k"), QStringLiteral("E"));
        o.insert(QStringLiteral("e"), r.tipoEvento);
        o.insert(QStringLiteral("c"), r.codLocal);
        o.insert(QStringLiteral("o"), r.observacao);
    }
    return o;
}

// Gives nullopt for a line without a positive number, a valid moment or a known kind; carregar
// then skips that line.
std::optional<DiarioRegistros::Registro> deJson(const QJsonObject &o)
{
    DiarioRegistros::Registro r;
    r.numero = o.value(QLatin1String(ChaveNumero)).toInteger(0);
    r.dataHora = QDateTime::fromString(o.value(QStringLiteral("d")).toString(), Qt::ISODateWithMs);
    r.numZarvo = quint8(o.value(QStringLiteral("z")).toInt());
    const QString tipo = o.value(QStringLiteral("k")).toString();
    if (r.numero <= 0 || !r.dataHora.isValid())
        return std::nullopt;
    if (tipo == QLatin1String("B")) {
        r.tipo = DiarioRegistros::Registro::Tipo::Bilhete;
        r.codPessoa = o.value(QStringLiteral("p")).toInt();
        const QJsonValue local = o.value(QStringLiteral("l"));
        // Location 0 comes back as 0, while a JSON null or a missing key comes back as a null
        // QVariant.
        r.local = local.isDouble() ? QVariant(local.toInt()) : QVariant();
        r.tipoBilhete = o.value(QStringLiteral("t")).toInt();
        r.limparPendentes = o.value(QStringLiteral("x")).toBool();
        r.procurar = o.value(QStringLiteral("v")).toBool(false);
        r.liberacao = o.value(QStringLiteral("id")).toString();
        return r;
    }
    if (tipo == QLatin1String("E")) {
        r.tipo = DiarioRegistros::Registro::Tipo::Evento;
        r.tipoEvento = o.value(QStringLiteral("e")).toInt();
        r.codLocal = o.value(QStringLiteral("c")).toInt();
        r.observacao = o.value(QStringLiteral("o")).toString();
        return r;
    }
    return std::nullopt;
}

} // namespace

// m_anexo is built from the member, not from the moved-from parameter, so m_arquivo must stay
// declared before it.
DiarioRegistros::DiarioRegistros(QString arquivo)
    : m_arquivo(std::move(arquivo))
    , m_anexo(std::make_unique<ArquivoAnexo>(m_arquivo))
{ }

// Defined here, where ArquivoAnexo is a complete type, as the unique_ptr needs to delete it.
DiarioRegistros::~DiarioRegistros() = default;

bool DiarioRegistros::discoCheio() const
{
    // The code keeps its last value after the waiting rows are gone, so it counts only together
    // with m_naMemoria > 0.
    const bool semEspaco = m_codigoNaMemoria == ENOSPC || m_codigoNaMemoria == EDQUOT;
    return (m_naMemoria > 0 && semEspaco) || m_anexo->discoCheio();
}

const QString &DiarioRegistros::falhaReserva() const
{
    return m_anexo->falhaReserva();
}

void DiarioRegistros::retomarEspaco()
{
    // The waiting rows go in first, before the reserve claims free space again.
    descarregarMemoria();
    m_anexo->retomarReserva();
}

bool DiarioRegistros::discoComFolga() const
{
    return m_anexo->discoComFolga();
}

qint64 DiarioRegistros::faltaReserva() const
{
    return m_anexo->faltaReserva();
}

qint64 DiarioRegistros::livresNoDisco() const
{
    return m_anexo->livresNoDisco();
}

void DiarioRegistros::sincronizar()
{
    m_anexo->sincronizar();
}

bool DiarioRegistros::carregar()
{
    m_pendentes.clear();
    m_naMemoria = 0;
    m_erro.clear();
    QFile f(m_arquivo);
    if (!f.exists())
        return true;
    // Opened for writing too, since the resize below needs it.
    if (!f.open(QIODevice::ReadWrite)) {
        m_erro = f.errorString();
        return false;
    }
    const QByteArray conteudo = f.readAll();
    // A crash while a line was written leaves it without its end: that row
    // was never reported kept, and the next line must start on a line of
    // its own.
    const qsizetype fimUltima = conteudo.lastIndexOf('\n') + 1;
    // With no line end at all, lastIndexOf gives -1, fimUltima is 0 and the whole content is
    // dropped.
    if (fimUltima < conteudo.size() && !f.resize(fimUltima)) {
        m_erro = f.errorString();
        return false;
    }
    // Keyed by number, so the rows come out in the order they were numbered. For lines n=1, n=2,
    // ok=1, row 2 stays pending and the next row gets 3.
    std::map<qint64, Registro> abertos;
    for (const QByteArray &linha : conteudo.left(fimUltima).split('\n')) {
        if (linha.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(linha).object();
        if (const qint64 feito = o.value(QLatin1String(ChaveConcluido)).toInteger(0); feito > 0) {
            abertos.erase(feito);
            // Settled numbers count as well, so a new row does not take a number the file already
            // mentions.
            m_ultimoNumero = std::max(m_ultimoNumero, feito);
            continue;
        }
        if (const std::optional<Registro> r = deJson(o)) {
            abertos[r->numero] = *r;
            m_ultimoNumero = std::max(m_ultimoNumero, r->numero);
        }
    }
    for (auto &[numero, registro] : abertos)
        m_pendentes.push_back(std::move(registro));
    return true;
}

bool DiarioRegistros::acrescentar(Registro registro)
{
    // The number is used up only once the row is kept; a refused row leaves m_ultimoNumero as it
    // was.
    registro.numero = m_ultimoNumero + 1;
    descarregarMemoria();
    // While older rows still wait in memory the write is not even tried, or this row would
    // overtake them in the file.
    if (m_naMemoria == 0
        && gravarLinha(QJsonDocument(paraJson(registro)).toJson(QJsonDocument::Compact))) {
        m_ultimoNumero = registro.numero;
        m_pendentes.push_back(std::move(registro));
        return true;
    }
    // Behind the rows of the file, so that the order holds.
    if (m_naMemoria >= LimiteMemoria) {
        m_erro = QStringLiteral("%1 rows wait in memory already; %2").arg(m_naMemoria).arg(m_erro);
        return false;
    }
    m_ultimoNumero = registro.numero;
    paraMemoria(std::move(registro));
    return true;
}

void DiarioRegistros::paraMemoria(Registro registro)
{
    // The file's refusal, or the one that kept the rows before it there.
    if (m_naMemoria == 0 || m_anexo->codigoErro() != 0)
        m_codigoNaMemoria = m_anexo->codigoErro();
    m_pendentes.push_back(std::move(registro));
    ++m_naMemoria;
}

const DiarioRegistros::Registro *DiarioRegistros::primeiroNaMemoria() const
{
    if (m_naMemoria == 0)
        return nullptr;
    // With 5 entries and 2 of them in memory this is index 3, the first one behind the file's
    // rows. The pointer refers into the queue and must not be used once that row is removed.
    return &m_pendentes.at(m_pendentes.size() - size_t(m_naMemoria));
}

void DiarioRegistros::concluirPrimeiroNaMemoria()
{
    if (m_naMemoria == 0)
        return;
    // Takes the entry out of the middle of the queue; the file's rows before it stay pending.
    m_pendentes.erase(m_pendentes.end() - m_naMemoria);
    --m_naMemoria;
}

// Leaves m_pendentes alone: the caller removes the first row after success. Settled lines are not
// carried over.
bool DiarioRegistros::reescreverSemPrimeiro()
{
    QByteArray conteudo;
    const size_t noArquivo = m_pendentes.size() - size_t(m_naMemoria);
    // Stops before the memory rows, which are appended later; with 5 entries and 2 in memory it
    // writes indexes 1 and 2.
    for (size_t i = 1; i < noArquivo; ++i)
        conteudo += QJsonDocument(paraJson(m_pendentes[i])).toJson(QJsonDocument::Compact) + '\n';
    if (m_anexo->substituir(conteudo))
        return true;
    m_erro = m_anexo->erro();
    return false;
}

void DiarioRegistros::descarregarMemoria()
{
    while (m_naMemoria > 0) {
        const Registro &r = m_pendentes.at(m_pendentes.size() - size_t(m_naMemoria));
        if (!gravarLinha(QJsonDocument(paraJson(r)).toJson(QJsonDocument::Compact))) {
            m_codigoNaMemoria = m_anexo->codigoErro();
            return;
        }
        // The row keeps its place in the queue and now counts as one of the file's.
        --m_naMemoria;
    }
}

bool DiarioRegistros::concluirPrimeiro()
{
    if (m_pendentes.empty())
        return true;
    if (qsizetype(m_pendentes.size()) == m_naMemoria) {
        // Never reached the file: nothing there to mark.
        m_pendentes.pop_front();
        --m_naMemoria;
        // This also retries the file for the rows still waiting, although the row just removed
        // needed no mark.
        descarregarMemoria();
        return true;
    }
    QJsonObject o;
    o.insert(QLatin1String(ChaveConcluido), m_pendentes.front().numero);
    // A file at its size limit (or on a disk without room) takes no mark;
    // written anew without the row it is smaller than it was, and the rows
    // that wait in memory go in behind.
    if (!gravarLinha(QJsonDocument(o).toJson(QJsonDocument::Compact))) {
        // Saved because a failed rewrite overwrites m_erro, and the message reports both failures.
        const QString erroMarca = m_erro;
        if (!reescreverSemPrimeiro()) {
            m_erro = QStringLiteral("%1; written anew: %2").arg(erroMarca, m_erro);
            return false;
        }
        // Removed before the flush, so that the queue matches the new file when the waiting rows
        // are appended to it.
        m_pendentes.pop_front();
        descarregarMemoria();
        // Written anew without the row: a file left in place holds no row.
        if (m_pendentes.empty())
            (void)m_anexo->remover();
        return true;
    }
    m_pendentes.pop_front();
    // Nothing pending: the file goes, so that it never grows past an
    // outage. Should removing it fail, its lines still say all is stored.
    if (m_pendentes.empty())
        (void)m_anexo->remover();
    return true;
}

bool DiarioRegistros::gravarLinha(const QByteArray &linha)
{
    if (m_anexo->escrever(linha))
        return true;
    m_erro = m_anexo->erro();
    return false;
}
