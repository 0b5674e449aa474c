/*
 * Keeps releases and what is noted of them in a file of JSON lines, mirrored in memory. registrar
 * and the marking and settling methods queue a change in m_pendentes; escreverPendentes writes the
 * queue in order, and aplicar changes m_abertas and m_passadas once a line is in the file.
 * carregar rebuilds both maps by replaying the lines, so it must run before the first registrar if
 * earlier releases are to count. compactar writes the file anew from the maps. daPassagem and
 * daRepeticao search them for the release that a reported passage belongs to or repeats.
 */
#include "motor/DiarioLiberacoes.h"

#include "motor/ArquivoAnexo.h"

#include <QFile>
#include <QUuid>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

using Liberacao = DiarioLiberacoes::Liberacao;

// Each of these keys holds the release's number and tells carregar which kind of line it has. None
// may equal a field name of the release line, and changing one makes lines already on disk
// unreadable.
constexpr auto ChaveNumeroLiberacao = "n";
constexpr auto ChaveLiberacaoConcluida = "ok";
constexpr auto ChaveAberturaLiberacao = "ab";
constexpr auto ChavePassagemGravada = "gv";
constexpr auto ChaveRespostaLiberacao = "rs";
constexpr auto ChaveBilheteLiberacao = "bl";
constexpr auto ChaveExportacaoLiberacao = "ex";

// The answers as the file spells them; a letter it does not know reads as
// nothing noted.
constexpr std::pair<Liberacao::Resposta, char> LetrasDaResposta[] = {
    { Liberacao::Resposta::Confirmada, 'a' },
    { Liberacao::Resposta::SemResposta, 't' },
    { Liberacao::Resposta::Perdida, 'd' },
    { Liberacao::Resposta::Recusada, 'n' },
};

// The default letter matches liberacaoDeJson, which takes any letter other than C and U as Porta.
// A new type needs a case in both places, or it comes back from the file as Porta.
QString letraDoTipoLiberacao(Liberacao::Tipo tipo)
{
    switch (tipo) {
    case Liberacao::Tipo::Catraca:
        return QStringLiteral("C");
    case Liberacao::Tipo::Urna:
        return QStringLiteral("U");
    default:
        return QStringLiteral("P");
    }
}

QByteArray linhaDaLiberacao(const Liberacao &l)
{
    QJsonObject o;
    o.insert(QLatin1String(ChaveNumeroLiberacao), l.numero);
    o.insert(QStringLiteral("id"), l.identidade);
    o.insert(QStringLiteral("g"), letraDoTipoLiberacao(l.tipo));
    o.insert(QStringLiteral("z"), qint32(l.numZarvo));
    o.insert(QStringLiteral("r"), qint32(l.leitor));
    o.insert(QStringLiteral("pt"), qint32(l.porta));
    o.insert(QStringLiteral("c"), l.cartao);
    o.insert(QStringLiteral("s"), l.sentido);
    o.insert(QStringLiteral("d"), l.momento.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("j"), l.janelaMs);
    o.insert(QStringLiteral("ar"), l.atrasoRelogioMs);
    o.insert(QStringLiteral("p"), l.codPessoa);
    // A null place is written as JSON null, so that it comes back as null and not as place 0.
    o.insert(QStringLiteral("l"), l.local.isNull() ? QJsonValue() : QJsonValue(l.local.toInt()));
    o.insert(QStringLiteral("t"), l.tipoBilhete);
    if (!l.nome.isEmpty())
        o.insert(QStringLiteral("nm"), l.nome);
    if (l.semSensor)
        o.insert(QStringLiteral("ns"), true);
    if (l.portaAberta)
        o.insert(QStringLiteral("pa"), true);
    // A release without an opening carries its record's moment in its own line. For the others the
    // moment comes later, in a line from linhaDoBilhete.
    if (l.semAbertura())
        o.insert(QStringLiteral("mb"), l.momentoBilhete.toString(Qt::ISODateWithMs));
    // The compact form has no line breaks, and breaks inside a text are escaped. carregar depends
    // on this, because it splits the file at each line feed.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray linhaDaAbertura(const Liberacao &l)
{
    QJsonObject o;
    o.insert(QLatin1String(ChaveAberturaLiberacao), l.numero);
    o.insert(QStringLiteral("d"), l.abertura.toString(Qt::ISODateWithMs));
    // The terminal's own time is written only when it differs from the station's. carregar fills a
    // missing "dt" with the value of "d".
    if (l.aberturaTerminal.isValid() && l.aberturaTerminal != l.abertura)
        o.insert(QStringLiteral("dt"), l.aberturaTerminal.toString(Qt::ISODateWithMs));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray linhaDoBilhete(const Liberacao &l)
{
    QJsonObject o;
    o.insert(QLatin1String(ChaveBilheteLiberacao), l.numero);
    o.insert(QStringLiteral("d"), l.momentoBilhete.toString(Qt::ISODateWithMs));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray linhaDaExportacao(const Liberacao &l)
{
    QJsonObject o;
    o.insert(QLatin1String(ChaveExportacaoLiberacao), l.numero);
    o.insert(QStringLiteral("f"), l.exportacaoArquivo);
    o.insert(QStringLiteral("o"), l.exportacaoPosicao);
    // Base64, because the exported line is raw bytes and a JSON string can hold only text.
    o.insert(QStringLiteral("x"), QString::fromLatin1(l.exportacaoLinha.toBase64()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray linhaDaResposta(const Liberacao &l)
{
    QJsonObject o;
    o.insert(QLatin1String(ChaveRespostaLiberacao), l.numero);
    for (const auto &[resposta, letra] : LetrasDaResposta)
        if (resposta == l.resposta)
            o.insert(QStringLiteral("v"), QString(QLatin1Char(letra)));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

Liberacao::Resposta respostaDeJson(const QJsonObject &o)
{
    const QString v = o.value(QStringLiteral("v")).toString();
    for (const auto &[resposta, letra] : LetrasDaResposta)
        if (v == QString(QLatin1Char(letra)))
            return resposta;
    return Liberacao::Resposta::Nenhuma;
}

// The lines that give the release as it stands now: the release, then what
// was noted of it.
QByteArray linhasDaLiberacao(const Liberacao &l)
{
    // The release must come first: carregar ignores a note whose number it has not met yet.
    QByteArray r = linhaDaLiberacao(l) + '\n';
    if (l.resposta != Liberacao::Resposta::Nenhuma)
        r += linhaDaResposta(l) + '\n';
    if (l.abertura.isValid())
        r += linhaDaAbertura(l) + '\n';
    if (!l.semAbertura() && l.momentoBilhete.isValid())
        r += linhaDoBilhete(l) + '\n';
    if (l.exportacaoNotada())
        r += linhaDaExportacao(l) + '\n';
    return r;
}

QByteArray linhaDeNumero(const char *chave, qint64 numero)
{
    QJsonObject o;
    o.insert(QLatin1String(chave), numero);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Liberacao> liberacaoDeJson(const QJsonObject &o)
{
    Liberacao l;
    l.numero = o.value(QLatin1String(ChaveNumeroLiberacao)).toInteger(0);
    l.momento = QDateTime::fromString(o.value(QStringLiteral("d")).toString(), Qt::ISODateWithMs);
    const QString tipo = o.value(QStringLiteral("g")).toString();
    // This also drops damaged lines. One cut short by a kill does not parse, gives an empty object
    // and so number 0, and the rest of the file is still read.
    if (l.numero <= 0 || !l.momento.isValid() || tipo.isEmpty())
        return std::nullopt;
    l.tipo = tipo == QLatin1String("C") ? Liberacao::Tipo::Catraca
        : tipo == QLatin1String("U")    ? Liberacao::Tipo::Urna
                                        : Liberacao::Tipo::Porta;
    l.numZarvo = quint8(o.value(QStringLiteral("z")).toInt());
    l.leitor = quint8(o.value(QStringLiteral("r")).toInt());
    l.porta = quint8(o.value(QStringLiteral("pt")).toInt());
    l.cartao = o.value(QStringLiteral("c")).toString();
    l.sentido = o.value(QStringLiteral("s")).toInt();
    l.janelaMs = o.value(QStringLiteral("j")).toInteger(0);
    // A line without "ar" gets the one-minute default, not zero, so the window before the release
    // stays wide.
    l.atrasoRelogioMs
        = o.value(QStringLiteral("ar")).toInteger(DiarioLiberacoes::AtrasoRelogioMinutoMs);
    l.codPessoa = o.value(QStringLiteral("p")).toInt();
    const QJsonValue local = o.value(QStringLiteral("l"));
    l.local = local.isDouble() ? QVariant(local.toInt()) : QVariant();
    l.tipoBilhete = o.value(QStringLiteral("t")).toInt();
    l.nome = o.value(QStringLiteral("nm")).toString();
    l.identidade = o.value(QStringLiteral("id")).toString();
    l.semSensor = o.value(QStringLiteral("ns")).toBool(false);
    l.portaAberta = o.value(QStringLiteral("pa")).toBool(false);
    // Asked after the fields above are read, so that it answers for the release this line
    // describes.
    if (l.semAbertura())
        l.momentoBilhete
            = QDateTime::fromString(o.value(QStringLiteral("mb")).toString(), Qt::ISODateWithMs);
    return l;
}

} // namespace

bool Liberacao::cobre(const QDateTime &quando) const
{
    if (!quando.isValid() || !momento.isValid())
        return false;
    // Negative when the reported time lies before the release, as with a terminal clock that runs
    // behind. With a delay of 60000 and a window of 5000, times from 60000 ms before to 6000 ms
    // after are covered. A delay below 1000 still allows one second before.
    const qint64 depois = momento.msecsTo(quando);
    return depois >= -std::max<qint64>(atrasoRelogioMs, 1000) && depois <= janelaMs + 1000;
}

// m_anexo is built from the member, since the parameter has been moved from by then. m_arquivo
// must therefore stay declared before m_anexo in the class.
DiarioLiberacoes::DiarioLiberacoes(QString arquivo)
    : m_arquivo(std::move(arquivo))
    , m_anexo(std::make_unique<ArquivoAnexo>(m_arquivo))
{ }

// Defined here because the unique_ptr needs the full ArquivoAnexo type to delete it.
DiarioLiberacoes::~DiarioLiberacoes() = default;

int DiarioLiberacoes::codigoErro() const
{
    return m_anexo->codigoErro();
}

const QString &DiarioLiberacoes::falhaReserva() const
{
    return m_anexo->falhaReserva();
}

bool DiarioLiberacoes::discoCheio() const
{
    return m_anexo->discoCheio();
}

void DiarioLiberacoes::retomarReserva()
{
    m_anexo->retomarReserva();
}

qint64 DiarioLiberacoes::faltaReserva() const
{
    return m_anexo->faltaReserva();
}

void DiarioLiberacoes::sincronizar()
{
    m_anexo->sincronizar();
}

bool DiarioLiberacoes::carregar()
{
    m_abertas.clear();
    m_passadas.clear();
    m_pendentes.clear();
    m_erro.clear();
    QFile f(m_arquivo);
    // A missing file is the normal state after removerNoFim took it away: nothing is open, and the
    // load succeeds.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_erro = f.errorString();
        return false;
    }
    for (const QByteArray &linha : f.readAll().split('\n')) {
        if (linha.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(linha).object();
        if (const qint64 feita = o.value(QLatin1String(ChaveLiberacaoConcluida)).toInteger(0);
            feita > 0) {
            // Erased from both maps, since a release can be settled plainly after it was already
            // marked as passed.
            m_abertas.erase(feita);
            m_passadas.erase(feita);
            m_ultimoNumero = std::max(m_ultimoNumero, feita);
            ++m_concluidasNoArquivo;
            continue;
        }
        if (const qint64 passou = o.value(QLatin1String(ChavePassagemGravada)).toInteger(0);
            passou > 0) {
            // The release moves over with the notes read so far. Its opening must therefore stand
            // before this line, or daRepeticao has nothing to compare.
            if (const auto l = m_abertas.find(passou); l != m_abertas.end()) {
                m_passadas[passou] = l->second;
                m_abertas.erase(l);
            }
            ++m_concluidasNoArquivo;
            continue;
        }
        if (const qint64 respondida = o.value(QLatin1String(ChaveRespostaLiberacao)).toInteger(0);
            respondida > 0) {
            if (const auto l = m_abertas.find(respondida); l != m_abertas.end())
                l->second.resposta = respostaDeJson(o);
            continue;
        }
        if (const qint64 comBilhete = o.value(QLatin1String(ChaveBilheteLiberacao)).toInteger(0);
            comBilhete > 0) {
            const QDateTime momento
                = QDateTime::fromString(o.value(QStringLiteral("d")).toString(), Qt::ISODateWithMs);
            // The first valid moment stands, as in the change that marcarBilhete queues.
            if (const auto l = m_abertas.find(comBilhete);
                l != m_abertas.end() && momento.isValid() && !l->second.momentoBilhete.isValid())
                l->second.momentoBilhete = momento;
            continue;
        }
        if (const qint64 exportada = o.value(QLatin1String(ChaveExportacaoLiberacao)).toInteger(0);
            exportada > 0) {
            // A missing position reads as -1 and the note is skipped. Of several valid notes the
            // last one wins, because the export's line may have moved.
            const qint64 posicao = o.value(QStringLiteral("o")).toInteger(-1);
            if (const auto l = m_abertas.find(exportada); l != m_abertas.end() && posicao >= 0) {
                l->second.exportacaoArquivo = o.value(QStringLiteral("f")).toString();
                l->second.exportacaoPosicao = posicao;
                l->second.exportacaoLinha
                    = QByteArray::fromBase64(o.value(QStringLiteral("x")).toString().toLatin1());
            }
            continue;
        }
        if (const qint64 aberta = o.value(QLatin1String(ChaveAberturaLiberacao)).toInteger(0);
            aberta > 0) {
            const auto l = m_abertas.find(aberta);
            if (l != m_abertas.end()) {
                l->second.abertura = QDateTime::fromString(
                    o.value(QStringLiteral("d")).toString(), Qt::ISODateWithMs);
                const QJsonValue noTerminal = o.value(QStringLiteral("dt"));
                l->second.aberturaTerminal = noTerminal.isString()
                    ? QDateTime::fromString(noTerminal.toString(), Qt::ISODateWithMs)
                    : l->second.abertura;
            }
            continue;
        }
        // Tried last, once no note key matched. A second line with the same number replaces the
        // first, together with the notes taken up to then.
        if (const std::optional<Liberacao> l = liberacaoDeJson(o)) {
            m_abertas[l->numero] = *l;
            m_ultimoNumero = std::max(m_ultimoNumero, l->numero);
        }
    }
    return true;
}

bool DiarioLiberacoes::pendente(qint64 numero, Mudanca mudanca) const
{
    return std::any_of(m_pendentes.begin(), m_pendentes.end(),
        [&](const Pendente &p) { return p.numero == numero && p.mudanca == mudanca; });
}

// Tells only that the release's own line is not waiting. A number that was never registered gives
// true as well.
bool DiarioLiberacoes::noArquivo(qint64 numero) const
{
    return !pendente(numero, Mudanca::Registro);
}

bool DiarioLiberacoes::concluindo(qint64 numero) const
{
    // Until its closing line is written, a settled release stays in the maps. Searches must ask
    // this, or they would hand it out again.
    return pendente(numero, Mudanca::Conclusao);
}

bool DiarioLiberacoes::mudar(Pendente mudanca)
{
    const qint64 numero = mudanca.numero;
    const Mudanca tipo = mudanca.mudanca;
    const auto esperando = std::find_if(m_pendentes.begin(), m_pendentes.end(),
        [&](const Pendente &p) { return p.numero == numero && p.mudanca == tipo; });
    // The export's note: the latest stands, so it takes the place of one
    // that waits (its line elsewhere now); true then says the latest is in.
    // Other changes keep the first that waits.
    if (esperando == m_pendentes.end())
        m_pendentes.push_back(std::move(mudanca));
    else if (tipo == Mudanca::Exportacao)
        *esperando = std::move(mudanca);
    (void)escreverPendentes();
    // Answers for this change alone, not for the whole queue. The write may stop at a later entry
    // after this one went in, and a waiting release line may have reached the file through
    // compactar.
    return !pendente(numero, tipo);
}

// Runs only after the line is in the file, so the maps do not run ahead of it. The exception is a
// new release, which registrar puts in m_abertas itself; its entry has no marcar and changes
// nothing here.
void DiarioLiberacoes::aplicar(const Pendente &feito)
{
    if (feito.mudanca == Mudanca::Conclusao) {
        const auto a = m_abertas.find(feito.numero);
        if (feito.comPassagem && a != m_abertas.end())
            m_passadas[feito.numero] = a->second;
        else
            m_passadas.erase(feito.numero);
        if (a != m_abertas.end())
            m_abertas.erase(a);
        ++m_concluidasNoArquivo;
        return;
    }
    if (const auto a = m_abertas.find(feito.numero); a != m_abertas.end() && feito.marcar)
        feito.marcar(a->second);
}

// Gives a copy of the release with its waiting notes applied in queue order. The entry in
// m_abertas stays as the file has it.
std::optional<Liberacao> DiarioLiberacoes::comoSera(qint64 numero) const
{
    const auto a = m_abertas.find(numero);
    if (a == m_abertas.end())
        return std::nullopt;
    Liberacao l = a->second;
    for (const Pendente &p : m_pendentes)
        if (p.numero == numero && p.marcar)
            p.marcar(l);
    return l;
}

bool DiarioLiberacoes::removerNoFim(const Pendente &p)
{
    // A release settled with its passage stays in the file as passed: a
    // start after a kill must know a repeat of its opening.
    if (p.mudanca != Mudanca::Conclusao || p.comPassagem || m_pendentes.size() != 1)
        return false;
    const size_t restam = m_abertas.size() + m_passadas.size();
    const bool dela = m_abertas.count(p.numero) + m_passadas.count(p.numero) > 0;
    // Removal is allowed only if this release is all that memory holds. With 7 alone, restam is 1
    // and dela true, so the file can go. If 8 is there too, restam is 2 and the closing line is
    // written instead.
    if (restam != (dela ? 1u : 0u))
        return false;
    // Nothing open after it: the file goes, so that it never grows. A file
    // that stays (its folder refuses) takes the line instead.
    if (!m_anexo->remover()) {
        m_erro = m_anexo->erro();
        return false;
    }
    m_concluidasNoArquivo = 0;
    return true;
}

bool DiarioLiberacoes::escreverPendentes()
{
    bool compactado = false;
    // Strictly from the front, stopping at the first entry that fails. A note thus cannot reach
    // the file before its release, and what is left waits for the next call.
    while (!m_pendentes.empty()) {
        if (!removerNoFim(m_pendentes.front()) && !m_anexo->escrever(m_pendentes.front().linha)) {
            m_erro = m_anexo->erro();
            // Written anew once: what memory holds, with the releases whose
            // own line waited; the changes that wait go in behind.
            if (compactado || !compactar())
                return false;
            // Allows one rewrite per call, so a file that keeps refusing ends the loop. The front
            // is read again afterwards, because compactar may have taken entries out or emptied
            // the queue.
            compactado = true;
            continue;
        }
        const Pendente feito = std::move(m_pendentes.front());
        m_pendentes.pop_front();
        aplicar(feito);
    }
    // Also clears what a failed removal or a refused first write left behind, since everything is
    // in by now.
    m_erro.clear();
    // Written anew now and then; a file that refuses it keeps its lines,
    // which say the same.
    if (m_concluidasNoArquivo >= ConcluidasPorCompactacao && !compactar())
        m_erro.clear();
    return true;
}

qint64 DiarioLiberacoes::registrar(Liberacao liberacao)
{
    liberacao.numero = m_ultimoNumero + 1;
    // An identity the caller brings is kept; only an empty one gets a new UUID.
    if (liberacao.identidade.isEmpty())
        liberacao.identidade = QUuid::createUuid().toString(QUuid::Id128);
    m_ultimoNumero = liberacao.numero;
    const QByteArray linha = linhaDaLiberacao(liberacao);
    // In memory at once: the release goes out whatever the file says.
    m_abertas[liberacao.numero] = std::move(liberacao);
    // The release had to be in m_abertas before this call: if the append fails, compactar writes
    // the file from that map and then drops the waiting line as done. The flag is set only when
    // both ways failed, and the number is returned even then.
    m_linhaRecusada = !mudar({ m_ultimoNumero, Mudanca::Registro, linha, {}, false });
    return m_ultimoNumero;
}

bool DiarioLiberacoes::concluir(qint64 numero)
{
    // An unknown number counts as settled and gives true. If a closing line already waits, no
    // second one is queued; the call just tries the queue again.
    if ((m_abertas.count(numero) == 0 && m_passadas.count(numero) == 0) || concluindo(numero))
        return !concluindo(numero) || escreverPendentes();
    return mudar(
        { numero, Mudanca::Conclusao, linhaDeNumero(ChaveLiberacaoConcluida, numero), {}, false });
}

// Settles the release but keeps it in m_passadas, where daRepeticao finds it by its opening.
// Without an opening, written or waiting, there would be nothing to compare, so it is then settled
// plainly through concluir.
bool DiarioLiberacoes::concluirComPassagem(qint64 numero)
{
    if (m_abertas.count(numero) == 0 || concluindo(numero))
        return !concluindo(numero) || escreverPendentes();
    // An opening that waits for the file goes in before this mark.
    if (!comoSera(numero)->abertura.isValid())
        return concluir(numero);
    return mudar(
        { numero, Mudanca::Conclusao, linhaDeNumero(ChavePassagemGravada, numero), {}, true });
}

bool DiarioLiberacoes::marcarAbertura(
    qint64 numero, const QDateTime &abertura, const QDateTime &aberturaTerminal)
{
    const auto l = m_abertas.find(numero);
    // The first opening stands, so a later one changes nothing. True means here that there is
    // nothing left to note, not that this time was stored.
    if (l == m_abertas.end() || l->second.abertura.isValid())
        return true;
    // Works on a copy, because the entry itself may change only once the line is in the file.
    Liberacao marcada = l->second;
    marcada.abertura = abertura;
    marcada.aberturaTerminal = aberturaTerminal.isValid() ? aberturaTerminal : abertura;
    return mudar({ numero, Mudanca::Abertura, linhaDaAbertura(marcada),
        [abertura = marcada.abertura, noTerminal = marcada.aberturaTerminal](Liberacao &a) {
            // Tested again when the note is applied, which can be long after it was queued.
            if (a.abertura.isValid())
                return;
            a.abertura = abertura;
            a.aberturaTerminal = noTerminal;
        } });
}

bool DiarioLiberacoes::marcarBilhete(qint64 numero, const QDateTime &momento)
{
    const auto l = m_abertas.find(numero);
    // An invalid moment is passed over with true, as is a release that already has one.
    if (l == m_abertas.end() || l->second.momentoBilhete.isValid() || !momento.isValid())
        return true;
    Liberacao marcada = l->second;
    marcada.momentoBilhete = momento;
    return mudar({ numero, Mudanca::Bilhete, linhaDoBilhete(marcada), [momento](Liberacao &a) {
                      if (!a.momentoBilhete.isValid())
                          a.momentoBilhete = momento;
                  } });
}

bool DiarioLiberacoes::marcarResposta(qint64 numero, Liberacao::Resposta resposta)
{
    // Only the first answer counts: one already noted is not replaced, and Nenhuma cannot be used
    // to take it back.
    const auto l = m_abertas.find(numero);
    if (l == m_abertas.end() || l->second.resposta != Liberacao::Resposta::Nenhuma
        || resposta == Liberacao::Resposta::Nenhuma)
        return true;
    Liberacao marcada = l->second;
    marcada.resposta = resposta;
    return mudar({ numero, Mudanca::Resposta, linhaDaResposta(marcada), [resposta](Liberacao &a) {
                      if (a.resposta == Liberacao::Resposta::Nenhuma)
                          a.resposta = resposta;
                  } });
}

bool DiarioLiberacoes::marcarExportacao(
    qint64 numero, const QString &arquivo, qint64 posicao, const QByteArray &linha)
{
    // Unlike the other marks, this has no test for an earlier note. The export's line can move, so
    // a newer place replaces the older one, both in the queue and in memory.
    const auto l = m_abertas.find(numero);
    if (l == m_abertas.end())
        return true;
    Liberacao marcada = l->second;
    marcada.exportacaoArquivo = arquivo;
    marcada.exportacaoPosicao = posicao;
    marcada.exportacaoLinha = linha;
    return mudar({ numero, Mudanca::Exportacao, linhaDaExportacao(marcada),
        [arquivo, posicao, linha](Liberacao &a) {
            a.exportacaoArquivo = arquivo;
            a.exportacaoPosicao = posicao;
            a.exportacaoLinha = linha;
        } });
}

bool DiarioLiberacoes::compactar()
{
    QByteArray conteudo;
    // Notes that still wait are not in the maps and so not in this content. They stay queued and
    // are appended behind it.
    for (const auto &[numero, liberacao] : m_abertas)
        conteudo += linhasDaLiberacao(liberacao);
    for (const auto &[numero, liberacao] : m_passadas)
        conteudo
            += linhasDaLiberacao(liberacao) + linhaDeNumero(ChavePassagemGravada, numero) + '\n';
    // m_anexo replaces the whole content. On failure the counter and the queue stay as they were,
    // and m_erro joins the earlier error with this one.
    if (!m_anexo->substituir(conteudo)) {
        m_erro = QStringLiteral("%1; written anew: %2").arg(m_erro, m_anexo->erro());
        return false;
    }
    m_concluidasNoArquivo = 0;
    // The releases whose own line waited are in the file now.
    std::erase_if(m_pendentes, [](const Pendente &p) { return p.mudanca == Mudanca::Registro; });
    return true;
}

std::optional<Liberacao> DiarioLiberacoes::daPassagem(quint8 numZarvo, Liberacao::Tipo tipo,
    quint8 porta, const QDateTime &momento, qint64 exceto) const
{
    // The newest: an older release of that door whose door never opened may
    // still be open, and a clock that runs behind widens every window.
    for (auto it = m_abertas.rbegin(); it != m_abertas.rend(); ++it) {
        // Port 0 matches any port, and exceto 0 leaves nothing out. With releases 4 and 9 both
        // covering the moment, 9 is returned, or 4 if exceto is 9. One whose closing line still
        // waits is skipped, as it is already settled.
        const Liberacao &l = it->second;
        if (l.numZarvo == numZarvo && l.tipo == tipo && (porta == 0 || l.porta == porta)
            && l.cobre(momento) && !concluindo(l.numero) && (exceto == 0 || l.numero != exceto))
            return l;
    }
    return std::nullopt;
}

std::optional<Liberacao> DiarioLiberacoes::daRepeticao(quint8 numZarvo, Liberacao::Tipo tipo,
    quint8 porta, const QDateTime &momento, const QDateTime &momentoTerminal) const
{
    const auto mesmoSegundo = [](const QDateTime &a, const QDateTime &b) {
        // The validity tests are needed because two invalid times compare equal, which would make
        // a missing time look like a repeat. The comparison is exact, milliseconds included.
        return a.isValid() && b.isValid() && a == b;
    };
    for (auto it = m_passadas.rbegin(); it != m_passadas.rend(); ++it) {
        const Liberacao &l = it->second;
        // Porta matches only Porta, while Catraca and Urna also match each other. This is looser
        // than daPassagem, which wants the same type.
        if (l.numZarvo != numZarvo
            || (tipo == Liberacao::Tipo::Porta) != (l.tipo == Liberacao::Tipo::Porta)
            || (porta != 0 && l.porta != porta))
            continue;
        // Both noted times are held against both reported ones, and one match is enough. A repeat
        // is thus found even if only the terminal's own time is the same.
        for (const QDateTime &noticiada : { l.abertura, l.aberturaTerminal })
            if (mesmoSegundo(noticiada, momento) || mesmoSegundo(noticiada, momentoTerminal))
                return l;
    }
    return std::nullopt;
}
