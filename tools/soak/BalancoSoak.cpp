#include "BalancoSoak.h"

#include "motor/LinhasRastro.h"
#include "motor/PrazoLeitura.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace BalancoSoak {

namespace {

Linha contagem(const QString &nome, qint64 valor, bool ok)
{
    return Linha { nome, QString::number(valor), ok };
}

} // namespace

QList<Linha> Duplas(const Contagens &c)
{
    return {
        contagem(QStringLiteral("(person, Ordem) pairs stored twice"), c.ordensDuplas,
            c.ordensDuplas == 0),
        contagem(QStringLiteral("passages stored twice"), c.bilhetesDuplos, c.bilhetesDuplos == 0),
        contagem(QStringLiteral("  moments stored twice that two releases explain"),
            c.bilhetesDuplosDeLiberacoes, true),
        contagem(QStringLiteral("events stored twice (door events apart)"), c.eventosDuplos,
            c.eventosDuplos == 0),
        contagem(
            QStringLiteral("invented rows in BilhetesInvalidos"), c.invalidos, c.invalidos == 0),
    };
}

qint64 EventosDePortaAMais(const Contagens &c)
{
    qint64 r = 0;
    for (const auto &[n, p] : c.portas)
        r += std::max<qint64>(0, p.aberturasGravadas - p.aberturas)
            + std::max<qint64>(0, p.fechamentosGravados - p.fechamentos);
    return r;
}

QList<Linha> Final(const Contagens &c)
{
    QList<Linha> r = Duplas(c);
    r << contagem(QStringLiteral("rows stored beyond one per release"), c.bilhetesAlemDasLiberacoes,
        c.bilhetesAlemDasLiberacoes == 0);
    // Each release's row is told by the identity it carries: written with
    // it in one transaction, named by the release's line in its station's
    // trace.
    if (c.liberacoesDoRastro >= 0) {
        const bool semLiberacaoCerta
            = c.identidadesSemLiberacao <= c.identidadesSemLiberacaoNoLimite;
        r << contagem(
            QStringLiteral("releases the stations' traces name"), c.liberacoesDoRastro, true)
          << contagem(QStringLiteral("  of them, their identity stored with their row"),
                 c.liberacoesComLinha, true)
          << contagem(QStringLiteral("identities stored with no row in Bilhetes"),
                 c.identidadesSemBilhete, c.identidadesSemBilhete == 0)
          << contagem(QStringLiteral("identities stored that no release line names"),
                 c.identidadesSemLiberacao, semLiberacaoCerta)
          << contagem(QStringLiteral("  of them, a station's file-size limit held: by rule"),
                 std::min(c.identidadesSemLiberacao, c.identidadesSemLiberacaoNoLimite), true);
    }
    const qint64 portasAMais = EventosDePortaAMais(c);
    r << contagem(
        QStringLiteral("door events beyond the doors' own reports"), portasAMais, portasAMais == 0);
    // A card presented while its terminal had no monitor waits in the
    // terminal and is decided once the station is back, or is given up; a
    // card the monitor had queued when it was killed ends with it. Those
    // are the only cards that may lack a decision. No card gets two.
    qint64 apresentados = 0, foraDoAr = 0, decididos = 0, semDecisao = 0, terminaisErrados = 0;
    qint64 naMorte = 0, semMonitorSemDecisao = 0, antigas = 0, outras = 0, pedidos = 0;
    qint64 soNoVisor = 0;
    for (const auto &[numero, t] : c.cartoes) {
        apresentados += t.apresentados;
        foraDoAr += t.foraDoAr;
        decididos += t.decididos;
        const qint64 falta = t.apresentados - t.decididos;
        semDecisao += falta;
        // The classes of one card each first, then the cards with no
        // monitor (decided or not: an upper bound).
        const qint64 antiga = std::min(std::max<qint64>(falta, 0), t.antigasNoInicio);
        antigas += antiga;
        const qint64 pedido = std::min(std::max<qint64>(falta, 0) - antiga, t.pedidosDeNovo);
        pedidos += pedido;
        soNoVisor += std::min(pedido, t.pedidosSoNoVisor);
        const qint64 fila = std::min(std::max<qint64>(falta, 0) - antiga - pedido, t.filaNaMorte);
        naMorte += fila;
        const qint64 resto = std::max<qint64>(falta, 0) - antiga - pedido - fila;
        semMonitorSemDecisao += std::min(resto, t.foraDoAr);
        const qint64 outrasAqui = std::max({ resto - t.foraDoAr, t.outras, qint64(0) });
        outras += outrasAqui;
        if (falta < 0 || outrasAqui > 0)
            ++terminaisErrados;
    }
    const bool decisoesCertas = c.decisoesLidas && terminaisErrados == 0;
    r << contagem(QStringLiteral("cards presented"), apresentados, true)
      << contagem(QStringLiteral("  of them while their terminal had no monitor"), foraDoAr, true)
      << contagem(
             QStringLiteral("cards at a reader switched off (not presented)"), c.ignorados, true)
      << contagem(QStringLiteral("decisions stored (allowed + denied)"),
             c.decisoesLidas ? decididos : -1, decisoesCertas)
      << contagem(QStringLiteral("  cards without a decision"), c.decisoesLidas ? semDecisao : -1,
             decisoesCertas)
      << contagem(QStringLiteral("    read queued when its station ended"),
             c.decisoesLidas ? naMorte : -1, true)
      << contagem(QStringLiteral("    presented with no monitor"),
             c.decisoesLidas ? semMonitorSemDecisao : -1, true)
      << contagem(
             QStringLiteral("    left in the terminal, too old at a start or a line fault's end, "
                            "or of a person let through since"),
             c.decisoesLidas ? antigas : -1, true)
      << contagem(QStringLiteral("    asked on its terminal's display to present it again, its "
                                 "read past 5 s"),
             c.decisoesLidas ? pedidos : -1, true)
      << contagem(QStringLiteral("      of them, told by the display alone (no trace line)"),
             c.decisoesLidas ? soNoVisor : -1, true)
      << contagem(QStringLiteral("    any other"), c.decisoesLidas ? outras : -1, outras == 0)
      << contagem(QStringLiteral("  terminals with a card lost or decided twice"),
             c.decisoesLidas ? terminaisErrados : -1, decisoesCertas)
      << contagem(QStringLiteral("  allowed"), c.liberados, c.liberados >= 0);
    qint64 vistas = 0, semMonitor = 0, semConfirmacao = 0, porRegra = 0, gravadas = 0,
           divergentes = 0, perdidas = 0, linhasSemPassagem = 0;
    for (const auto &[numero, p] : c.passagens) {
        vistas += p.vistas;
        semMonitor += p.semMonitor;
        semConfirmacao += p.semConfirmacao;
        porRegra += p.porRegra;
        gravadas += p.gravadas;
        perdidas += p.perdidas;
        linhasSemPassagem += p.linhasSemPassagem;
        if (!p.certa())
            ++divergentes;
    }
    r << contagem(QStringLiteral("passages the terminals saw completed"), vistas, true)
      << contagem(QStringLiteral("  of them, their event heard by a monitor that did not release "
                                 "them"),
             semMonitor, true)
      << contagem(QStringLiteral("  of them, carried out, acknowledgement lost: not a passage by "
                                 "rule"),
             semConfirmacao, true)
      << contagem(QStringLiteral("  of them, their release's row missing: lost"), perdidas,
             perdidas == 0)
      << contagem(QStringLiteral("rows stored at a release to a door open already: by rule"),
             porRegra, true)
      << contagem(QStringLiteral("rows of a release the terminals saw no passage for"),
             linhasSemPassagem, linhasSemPassagem == 0)
      << contagem(QStringLiteral("passages stored (Bilhetes): each seen, once"), gravadas,
             divergentes == 0)
      << contagem(QStringLiteral("  terminals whose stored passages are off"), divergentes,
             divergentes == 0);
    // The export is the time-and-attendance feed: one line for each row
    // stored, none twice, the rows the next start stored included.
    // A line the file refused (a limit on its size, a full disk) waits and
    // is written once the file takes it: none is lost by rule.
    qint64 exportadas = 0, exportacoesErradas = 0;
    bool exportacaoLida = false;
    for (const auto &[numero, p] : c.passagens) {
        if (p.exportadas < 0)
            continue;
        exportacaoLida = true;
        exportadas += p.exportadas;
        if (p.exportadas != p.gravadas)
            ++exportacoesErradas;
    }
    if (exportacaoLida)
        r << contagem(QStringLiteral("passages exported: each stored, once"), exportadas,
            exportacoesErradas == 0)
          << contagem(QStringLiteral("  terminals whose exported passages are off"),
                 exportacoesErradas, exportacoesErradas == 0);
    r << contagem(
        QStringLiteral("stations with a journal left"), c.diariosPendentes, c.diariosPendentes == 0)
      << contagem(QStringLiteral("forced-door events without a forced door (\"Porta arrombada\")"),
             c.arrombamentos, c.arrombamentos == 0);
    return r;
}

QStringList TerminaisErrados(const Contagens &c)
{
    std::set<int> numeros;
    for (const auto &[n, t] : c.cartoes)
        numeros.insert(n);
    for (const auto &[n, p] : c.passagens)
        numeros.insert(n);
    QStringList r;
    for (int n : numeros) {
        const auto ct = c.cartoes.find(n);
        const auto pt = c.passagens.find(n);
        const CartoesTerminal t = ct == c.cartoes.end() ? CartoesTerminal {} : ct->second;
        const PassagensTerminal p = pt == c.passagens.end() ? PassagensTerminal {} : pt->second;
        const qint64 falta = t.apresentados - t.decididos;
        if (falta >= 0 && falta <= t.foraDoAr + t.filaNaMorte + t.antigasNoInicio + t.pedidosDeNovo
            && t.outras == 0 && p.certa())
            continue;
        r << QStringLiteral("terminal %1: cards %2, with no monitor %3, decided %4; passages seen "
                            "%5, heard by another monitor %6, stored %7")
                    .arg(n)
                    .arg(t.apresentados)
                    .arg(t.foraDoAr)
                    .arg(t.decididos)
                    .arg(p.vistas)
                    .arg(p.semMonitor)
                    .arg(p.gravadas)
                + (p.semConfirmacao > 0
                        ? QStringLiteral(", acknowledgement lost %1").arg(p.semConfirmacao)
                        : QString())
                + (p.porRegra > 0
                        ? QStringLiteral(", stored at a release to a door open already %1")
                              .arg(p.porRegra)
                        : QString())
                + (p.perdidas > 0 ? QStringLiteral(", lost %1").arg(p.perdidas) : QString())
                + (p.linhasSemPassagem > 0
                        ? QStringLiteral(", rows of a release with no passage seen %1")
                              .arg(p.linhasSemPassagem)
                        : QString());
    }
    return r;
}

namespace {

// The indexes into `vistas` of the passages no stored row answers
// (PassagensNaoGravadas).
QList<qsizetype> naoGravadas(const QList<Passagem> &vistas, const QList<Passagem> &gravadas,
    qint64 kFolgaMs, qint64 folgaAntesMs)
{
    const qint64 antes = folgaAntesMs < 0 ? kFolgaMs : folgaAntesMs;
    // How far the stored moment is from the door's; a row before the door
    // has a positive distance.
    const auto dentro = [&](const QDateTime &gravada, const QDateTime &vista) {
        const qint64 d = gravada.msecsTo(vista);
        return d <= antes && -d <= kFolgaMs;
    };
    std::map<std::pair<int, qint64>, std::vector<QDateTime>> livres;
    for (const Passagem &g : gravadas)
        livres[{ g.terminal, g.pessoa }].push_back(g.quando);
    QList<qsizetype> r;
    for (qsizetype i = 0; i < vistas.size(); ++i) {
        const Passagem &v = vistas[i];
        std::vector<QDateTime> *melhorDe = nullptr;
        std::vector<QDateTime>::iterator melhor;
        for (const qint64 pessoa : v.pessoas.isEmpty() ? QList<qint64> { v.pessoa } : v.pessoas) {
            std::vector<QDateTime> &candidatas = livres[{ v.terminal, pessoa }];
            for (auto it = candidatas.begin(); it != candidatas.end(); ++it)
                if (dentro(*it, v.quando)
                    && (!melhorDe
                        || qAbs(it->msecsTo(v.quando)) < qAbs(melhor->msecsTo(v.quando)))) {
                    melhorDe = &candidatas;
                    melhor = it;
                }
        }
        if (!melhorDe)
            r << i;
        else
            melhorDe->erase(melhor);
    }
    return r;
}

// Whether a release for `pessoa` may be the one a passage seen was for.
bool paraPessoa(const Passagem &v, qint64 pessoa)
{
    return v.pessoas.isEmpty() ? v.pessoa == pessoa : v.pessoas.contains(pessoa);
}

// How long after its decision's second a release's door opens, as the
// terminals' clocks show it: the release goes out within the second, the
// door opens 0.3 s after it, on a clock set from the station's to the
// second.
constexpr qint64 kAberturaAposDecisaoMs = 300;

// The longest a card read can come before its release's decision, as its
// row tells it: a minute in its terminal's queue, a terminal's clock up to a
// minute behind, and slack.
constexpr qint64 kLeituraAntesDaDecisaoMs = 180000;

// The passage seen (an index into `vistas`, -1: none) a release not
// acknowledged is for, among those no other release took.
qsizetype passagemDaLiberacao(const QList<Passagem> &vistas, const std::vector<bool> &tomadas,
    const LiberacaoNaoConfirmada &l, qint64 folgaRelogioMs)
{
    if (!l.decisao.isValid() || !l.desistencia.isValid() || l.pessoa == 0)
        return -1;
    const QDateTime de = l.decisao.addMSecs(-folgaRelogioMs);
    const QDateTime ate = l.desistencia.addMSecs(999 + folgaRelogioMs);
    // Where its door most likely opened: the decision's second tells the
    // release's to within a second, and the door opens a moment after it.
    const QDateTime porta = l.decisao.addMSecs(kAberturaAposDecisaoMs);
    qsizetype melhor = -1;
    for (qsizetype i = 0; i < vistas.size(); ++i) {
        const Passagem &v = vistas[i];
        if (tomadas[size_t(i)] || v.terminal != l.terminal || !paraPessoa(v, l.pessoa)
            || v.quando < de || v.quando > ate)
            continue;
        if (melhor < 0
            || qAbs(porta.msecsTo(v.quando)) < qAbs(porta.msecsTo(vistas[melhor].quando)))
            melhor = i;
    }
    return melhor;
}

} // namespace

QList<Passagem> PassagensNaoGravadas(const QList<Passagem> &vistas, const QList<Passagem> &gravadas,
    qint64 kFolgaMs, qint64 folgaAntesMs)
{
    QList<Passagem> r;
    for (const qsizetype i : naoGravadas(vistas, gravadas, kFolgaMs, folgaAntesMs))
        r << vistas[i];
    return r;
}

QList<PassagemNaoGravada> PassagensNaoGravadasClassificadas(const QList<Passagem> &vistas,
    const QList<Passagem> &gravadas, const QList<LiberacaoNaoConfirmada> &liberacoes,
    qint64 folgaMs, qint64 folgaAntesMs, qint64 folgaRelogioMs)
{
    // Each release takes the passage it is for, stored or not.
    std::map<qsizetype, qsizetype> liberacaoDe; // passage seen -> release
    std::vector<bool> tomadas(size_t(vistas.size()), false);
    for (qsizetype li = 0; li < liberacoes.size(); ++li) {
        const qsizetype i = passagemDaLiberacao(vistas, tomadas, liberacoes[li], folgaRelogioMs);
        if (i < 0)
            continue;
        tomadas[size_t(i)] = true;
        liberacaoDe[i] = li;
    }
    // A release names its person, where a passage seen names only the cards
    // its terminal had handed over: the passages of those releases look for
    // a row of their own person first, and alone, so that a row of that
    // person answers its own passage (stored anyway) and no passage of
    // another release takes it; then the others, in the order seen. A row
    // stored for a release takes the moment its card was read, at most
    // kLeituraAntesDaDecisaoMs before its decision: an older row of that
    // person is an earlier passage's.
    QList<Passagem> livres = gravadas;
    std::set<qsizetype> nao;
    for (const auto &[i, li] : liberacaoDe) {
        const Passagem &v = vistas[i];
        const QDateTime de = liberacoes[li].decisao.addMSecs(-kLeituraAntesDaDecisaoMs);
        const QDateTime ate = v.quando.addMSecs(folgaMs);
        qsizetype melhor = -1;
        for (qsizetype g = 0; g < livres.size(); ++g) {
            const Passagem &c = livres[g];
            if (c.terminal != v.terminal || c.pessoa != liberacoes[li].pessoa || c.quando < de
                || c.quando > ate)
                continue;
            if (melhor < 0
                || qAbs(c.quando.msecsTo(v.quando)) < qAbs(livres[melhor].quando.msecsTo(v.quando)))
                melhor = g;
        }
        if (melhor < 0)
            nao.insert(i);
        else
            livres.removeAt(melhor);
    }
    QList<Passagem> outras;
    QList<qsizetype> origem;
    for (qsizetype i = 0; i < vistas.size(); ++i)
        if (!liberacaoDe.count(i)) {
            outras << vistas[i];
            origem << i;
        }
    for (const qsizetype k : naoGravadas(outras, livres, folgaMs, folgaAntesMs))
        nao.insert(origem[k]);
    QList<PassagemNaoGravada> r;
    for (const qsizetype i : nao) {
        const auto l = liberacaoDe.find(i);
        r << PassagemNaoGravada { vistas[i], l == liberacaoDe.end() ? -1 : l->second };
    }
    return r;
}

namespace {

// "[dd/MM/yyyy HH:mm:ss] -> " at the start of each line of a station's
// output and trace.
QDateTime momentoDaLinha(const QString &texto)
{
    return QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The answers after which the terminal may have carried the release out.
constexpr auto kSemRespostaNoPrazo = LinhasRastro::RespostaSemRespostaNoPrazo;
constexpr auto kLigacaoPerdida = LinhasRastro::RespostaLigacaoPerdida;
bool talvezCumprida(const QString &motivo)
{
    return motivo == QLatin1String(kSemRespostaNoPrazo) || motivo == QLatin1String(kLigacaoPerdida);
}

// The head of a station's trace line: its second (captured) and its tag;
// with the terminal (captured) when `comTerminal`.
QString cabecaDoRastro(bool comTerminal = true)
{
    return QStringLiteral(R"(^\[(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)\] -> \(\w+\) )")
        + (comTerminal ? QStringLiteral(R"(\(Zarvo: (\d+)\) )") : QString());
}

// Each line of a station's trace that holds `marca` and matches `linha`,
// in order; the cheap test first, since a trace runs to megabytes.
template<typename Fazer>
void paraCadaLinha(
    const QByteArray &rastro, const char *marca, const QRegularExpression &linha, Fazer fazer)
{
    for (const QByteArray &l : rastro.split('\n')) {
        if (!l.contains(marca))
            continue;
        const QRegularExpressionMatch m = linha.match(QString::fromUtf8(l));
        if (m.hasMatch())
            fazer(m);
    }
}

// The lines of a station's trace that count card reads of a terminal: when,
// the terminal and how many (the line's captures, in that order).
QList<LeiturasAntigas> contagensDoRastro(
    const QByteArray &rastro, const char *marca, const QRegularExpression &linha)
{
    QList<LeiturasAntigas> r;
    paraCadaLinha(rastro, marca, linha, [&](const QRegularExpressionMatch &m) {
        r << LeiturasAntigas { momentoDaLinha(m.captured(1)), m.captured(2).toInt(),
            m.captured(3).toLongLong() };
    });
    return r;
}

// An allowed decision's trace line: captures its second, the terminal, the
// person named and the identity its release takes (empty: none named).
const QRegularExpression &linhaDeDecisaoLiberada()
{
    static const QRegularExpression linha(
        QStringLiteral(R"(^\[(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)\] -> \(\w+\) \(Zarvo: (\d+)\) )"
                       R"(ACESSO_LIB: Pessoa: \[([^\]]*)\](?:.*)")
        + QLatin1String(LinhasRastro::PadraoIdentidadeDaLiberacao) + QStringLiteral(")?"));
    return linha;
}

// The allowed decisions of a station's trace, by terminal, in order: when,
// the person named and the identity its release takes (empty: the line
// names none).
std::map<int, QList<LiberacaoIdentificada>> decisoesLiberadas(const QByteArray &rastro)
{
    const QRegularExpression &linha = linhaDeDecisaoLiberada();
    std::map<int, QList<LiberacaoIdentificada>> r;
    paraCadaLinha(
        rastro, LinhasRastro::MarcaAcessoLiberado, linha, [&](const QRegularExpressionMatch &m) {
            r[m.captured(2).toInt()] << LiberacaoIdentificada { m.captured(4),
                m.captured(2).toInt(), momentoDaLinha(m.captured(1)), m.captured(3), 0 };
        });
    return r;
}

// How the station traces a turn its terminal reported while the
// turnstile's step waited: the site's language's words (the run's sites
// speak Portuguese), as the card reads are read.
constexpr auto kGiroOuvido = "Giro na catraca";
// A journaled release's turn heard later names the release's moment, within
// this of its decision's second.
constexpr qint64 kGiroNomeadoAposDecisaoS = 2;

// For each allowed decision at each of `catracas`, in the order of
// decisoesLiberadas: whether the trace heard a turn for it. A turn is
// reported ahead of any card read, so one heard before the terminal's next
// allowed decision is the last decision's; one heard later names its
// release's moment.
std::map<int, std::vector<bool>> girosOuvidos(
    const QByteArray &rastro, const std::set<int> &catracas)
{
    static const QRegularExpression linha(cabecaDoRastro() + QStringLiteral("(.*)$"));
    static const QRegularExpression giroNomeado(QLatin1String(LinhasRastro::PadraoGiroDaLiberacao));
    const QRegularExpression &decisao = linhaDeDecisaoLiberada();
    std::map<int, std::vector<bool>> r;
    std::map<int, std::vector<QDateTime>> quando;
    for (const QByteArray &l : rastro.split('\n')) {
        // The cheap test first, since a trace runs to megabytes.
        const bool decidida = l.contains(LinhasRastro::MarcaAcessoLiberado);
        if (!decidida && !l.contains(kGiroOuvido)
            && !l.contains(LinhasRastro::MarcaGiroDaLiberacao))
            continue;
        const QString texto = QString::fromUtf8(l);
        if (decidida) {
            const QRegularExpressionMatch d = decisao.match(texto);
            if (d.hasMatch() && catracas.count(d.captured(2).toInt()) != 0) {
                r[d.captured(2).toInt()].push_back(false);
                quando[d.captured(2).toInt()].push_back(momentoDaLinha(d.captured(1)));
            }
            continue;
        }
        const QRegularExpressionMatch m = linha.match(texto);
        if (!m.hasMatch() || catracas.count(m.captured(2).toInt()) == 0)
            continue;
        std::vector<bool> &girou = r[m.captured(2).toInt()];
        if (m.captured(3).startsWith(QLatin1String(kGiroOuvido))) {
            if (!girou.empty())
                girou.back() = true;
            continue;
        }
        const QRegularExpressionMatch g = giroNomeado.match(m.captured(3));
        if (!g.hasMatch())
            continue;
        const qint64 liberada
            = QDateTime::fromString(g.captured(2), Qt::ISODateWithMs).toSecsSinceEpoch();
        const std::vector<QDateTime> &decididas = quando[m.captured(2).toInt()];
        for (size_t k = 0; k < decididas.size(); ++k) {
            const qint64 d = decididas[k].toSecsSinceEpoch();
            if (d <= liberada && liberada - d <= kGiroNomeadoAposDecisaoS)
                girou[k] = true;
        }
    }
    return r;
}

} // namespace

QList<LiberacaoNaoConfirmada> LiberacoesNaoConfirmadas(
    const QByteArray &saida, const QByteArray &rastro, const std::set<int> &catracas)
{
    static const QRegularExpression linha(
        QStringLiteral(R"(^\[(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)\] -> )")
        + QLatin1String(LinhasRastro::PadraoLiberacaoSemResposta));
    QList<LiberacaoNaoConfirmada> lidas;
    std::vector<bool> assentadas;
    // The releases not acknowledged still waiting for their settling, by
    // terminal and number: a journal begun anew may number from 1 again.
    std::map<std::pair<int, qint64>, QList<qsizetype>> abertas;
    for (const QByteArray &l : saida.split('\n')) {
        if (!l.contains(LinhasRastro::MarcaLiberacaoSemResposta))
            continue;
        const QRegularExpressionMatch m = linha.match(QString::fromUtf8(l).trimmed());
        if (!m.hasMatch() || !talvezCumprida(m.captured(5)))
            continue;
        const int terminal = m.captured(3).toInt();
        const qint64 numero = m.captured(2).toLongLong();
        QList<qsizetype> &daLiberacao = abertas[{ terminal, numero }];
        if (m.captured(4).startsWith(QLatin1String(LinhasRastro::InicioNaoConfirmada))) {
            daLiberacao << lidas.size();
            lidas << LiberacaoNaoConfirmada { terminal, numero, m.captured(5),
                momentoDaLinha(m.captured(1)), {}, {}, 0, {}, {} };
            assentadas.push_back(false);
            continue;
        }
        // Settled for the reason it was not acknowledged for: the latest
        // such release of that number.
        for (qsizetype k = daLiberacao.size() - 1; k >= 0; --k)
            if (lidas[daLiberacao[k]].motivo == m.captured(5)) {
                assentadas[size_t(daLiberacao[k])] = true;
                daLiberacao.remove(k);
                break;
            }
    }
    const auto decisoes = decisoesLiberadas(rastro);
    const auto giros = girosOuvidos(rastro, catracas);
    QList<LiberacaoNaoConfirmada> r;
    for (qsizetype i = 0; i < lidas.size(); ++i) {
        LiberacaoNaoConfirmada l = lidas[i];
        const bool naCatraca = catracas.count(l.terminal) != 0;
        if (!assentadas[size_t(i)] && !naCatraca)
            continue;
        // A station waits seconds for an answer, and configures a silent
        // terminal again at once: its next card may be decided within the
        // second it gave the answer up. A lost link is configured again
        // only once the terminal is back.
        const QDateTime ultima = l.motivo == QLatin1String(kSemRespostaNoPrazo)
            ? l.desistencia.addSecs(-1)
            : l.desistencia;
        qsizetype qual = -1;
        if (const auto d = decisoes.find(l.terminal); d != decisoes.end())
            for (qsizetype k = 0; k < d->second.size(); ++k)
                if (const LiberacaoIdentificada &decisao = d->second[k]; decisao.quando <= ultima) {
                    l.decisao = decisao.quando;
                    l.nome = decisao.nome;
                    l.identidade = decisao.identidade;
                    qual = k;
                }
        if (naCatraca) {
            const auto g = giros.find(l.terminal);
            if (qual < 0 || g == giros.end() || size_t(qual) >= g->second.size()
                || g->second[size_t(qual)])
                continue;
        }
        r << l;
    }
    return r;
}

QList<LiberacaoIdentificada> LiberacoesIdentificadasDoRastro(const QByteArray &rastro)
{
    QList<LiberacaoIdentificada> r;
    for (const auto &[terminal, decisoes] : decisoesLiberadas(rastro))
        for (const LiberacaoIdentificada &l : decisoes)
            if (!l.identidade.isEmpty())
                r << l;
    return r;
}

std::map<int, IdentidadesTerminal> ConferirIdentidades(
    const QList<LiberacaoIdentificada> &liberacoes, const QList<IdentidadeGravada> &gravadas,
    const QList<DaPessoa> &bilhetes)
{
    std::map<int, IdentidadesTerminal> r;
    // The identities less the rows at each terminal and moment: two
    // releases of one person in one second are two identities and two rows
    // of one moment.
    std::map<std::pair<int, QDateTime>, qint64> saldo;
    for (const IdentidadeGravada &g : gravadas)
        ++saldo[{ g.terminal, g.quando }];
    for (const DaPessoa &b : bilhetes)
        --saldo[{ b.terminal, b.quando }];
    for (const auto &[chave, n] : saldo) {
        if (n > 0)
            r[chave.first].identidadesSemBilhete += n;
        else if (n < 0)
            r[chave.first].bilhetesSemIdentidade -= n;
    }
    std::set<QString> nomeadas;
    for (const LiberacaoIdentificada &l : liberacoes)
        nomeadas.insert(l.identidade);
    for (const IdentidadeGravada &g : gravadas)
        if (nomeadas.count(g.identidade) == 0)
            ++r[g.terminal].semLiberacao;
    return r;
}

namespace {

// The release a passage through a door was for (an index into
// `liberacoes`, -1: none), among its terminal's releases `daTerminal` in
// the order of their lines: the latest still free. A card decided while
// the door stands open is released at that open door, so a later release
// may be passed by before an earlier one's door is seen open. Where a
// release's line may be missing (`emOrdem`), a release older than one whose
// passage came before this one is not this one's, but for those of that
// one's second, whose lines tell no order.
qsizetype liberacaoDaPorta(const Passagem &v, const std::vector<qsizetype> &daTerminal,
    const QList<LiberacaoIdentificada> &liberacoes, const std::vector<bool> &tomada,
    qint64 janelaMs, bool emOrdem)
{
    QDateTime depoisDaTomada;
    for (auto it = daTerminal.rbegin(); it != daTerminal.rend(); ++it) {
        const LiberacaoIdentificada &liberacao = liberacoes[*it];
        if (liberacao.quando > v.real)
            continue;
        if (liberacao.quando.msecsTo(v.real) > janelaMs)
            break;
        if (depoisDaTomada.isValid()
            && liberacao.quando.toSecsSinceEpoch() < depoisDaTomada.toSecsSinceEpoch())
            break;
        if (tomada[size_t(*it)]) {
            if (emOrdem && !depoisDaTomada.isValid())
                depoisDaTomada = liberacao.quando;
            continue;
        }
        if (paraPessoa(v, liberacao.pessoa))
            return *it;
    }
    return -1;
}

// The release a turn of a turnstile was for, likewise. A turnstile serves
// one release at a time: its station decides the next card there only once
// it heard the turn (or gave the release up), often within the turn's own
// second, and a release's line holds only its second. So the release under
// way as it turned is the latest whose line is of an earlier second than
// the turn (a release goes out after its line, and the turnstile turns a
// moment after it), or, for a turn quick enough to share its release's
// second, the earliest still free of the turn's own second; none older:
// each of those was turned for, or given up, before the next went out.
// Where a release's line may be missing (`emOrdem`), that latest release
// taken already by an earlier turn leaves this one to the missing line.
qsizetype liberacaoDoGiro(const Passagem &v, const std::vector<qsizetype> &daTerminal,
    const QList<LiberacaoIdentificada> &liberacoes, const std::vector<bool> &tomada,
    qint64 janelaMs, bool emOrdem)
{
    const qint64 segundo = v.real.toSecsSinceEpoch();
    size_t inicio = 0;
    bool anterior = false;
    for (size_t k = 0; k < daTerminal.size(); ++k)
        if (liberacoes[daTerminal[k]].quando.toSecsSinceEpoch() < segundo) {
            inicio = k;
            anterior = true;
        }
    if (anterior && emOrdem && tomada[size_t(daTerminal[inicio])])
        return -1;
    for (size_t k = inicio; k < daTerminal.size(); ++k) {
        const LiberacaoIdentificada &liberacao = liberacoes[daTerminal[k]];
        if (liberacao.quando > v.real)
            break;
        if (liberacao.quando.msecsTo(v.real) <= janelaMs && !tomada[size_t(daTerminal[k])]
            && paraPessoa(v, liberacao.pessoa))
            return daTerminal[k];
    }
    return -1;
}

} // namespace

ConferenciaPassagens ConferirPassagens(const QList<Passagem> &vistas,
    const QList<LiberacaoIdentificada> &liberacoes, const std::set<QString> &comLinha,
    const std::set<QString> &semConfirmacao, qint64 janelaMs,
    const std::map<int, QList<QDateTime>> &semRastro, const std::set<int> &catracas)
{
    const auto semLinhas = [&](const Passagem &v) {
        const auto j = semRastro.find(v.terminal);
        if (j == semRastro.end())
            return false;
        for (qsizetype e = 0; e + 1 < j->second.size(); e += 2)
            if (v.real >= j->second[e] && v.real <= j->second[e + 1])
                return true;
        return false;
    };
    ConferenciaPassagens r;
    r.liberacaoDaVista = QList<qsizetype>(vistas.size(), -1);
    // Each terminal's releases in the order of their lines.
    std::map<int, std::vector<qsizetype>> daTerminal;
    for (qsizetype i = 0; i < liberacoes.size(); ++i)
        daTerminal[liberacoes[i].terminal].push_back(i);
    for (auto &[n, l] : daTerminal)
        std::stable_sort(l.begin(), l.end(),
            [&](qsizetype a, qsizetype b) { return liberacoes[a].quando < liberacoes[b].quando; });
    std::vector<qsizetype> ordem;
    for (qsizetype i = 0; i < vistas.size(); ++i)
        if (vistas[i].real.isValid())
            ordem.push_back(i);
    std::stable_sort(ordem.begin(), ordem.end(),
        [&](qsizetype a, qsizetype b) { return vistas[a].real < vistas[b].real; });
    std::vector<bool> tomada(size_t(liberacoes.size()), false);
    for (const qsizetype i : ordem) {
        const Passagem &v = vistas[i];
        const auto daLiberacao
            = catracas.count(v.terminal) != 0 ? liberacaoDoGiro : liberacaoDaPorta;
        const qsizetype li
            = daLiberacao(v, daTerminal[v.terminal], liberacoes, tomada, janelaMs, semLinhas(v));
        if (li >= 0) {
            tomada[size_t(li)] = true;
            r.liberacaoDaVista[i] = li;
        }
    }
    for (qsizetype i = 0; i < vistas.size(); ++i) {
        const Passagem &v = vistas[i];
        PassagensPorIdentidade &t = r.porTerminal[v.terminal];
        const qsizetype li = r.liberacaoDaVista[i];
        if (li < 0) {
            if (!v.aberta)
                ++t.semLiberacao;
            r.semLiberacao << i;
            continue;
        }
        const QString &identidade = liberacoes[li].identidade;
        const bool gravada = comLinha.count(identidade) != 0;
        if (v.aberta) {
            // A release whose door stood open and stored nothing waited
            // for an opening that did not come: no row, no passage.
            if (gravada)
                ++t.porRegra;
        } else if (gravada) {
            ++t.guardadas;
        } else if (semConfirmacao.count(identidade) != 0) {
            ++t.semConfirmacao;
        } else {
            ++t.perdidas;
            r.perdidas << i;
        }
    }
    for (qsizetype li = 0; li < liberacoes.size(); ++li)
        if (!tomada[size_t(li)] && comLinha.count(liberacoes[li].identidade) != 0) {
            ++r.porTerminal[liberacoes[li].terminal].linhasSemPassagem;
            r.linhasSemPassagem << li;
        }
    return r;
}

std::map<int, qint64> SegundasPalavras(
    const QList<DecisaoGuardada> &decisoes, const QStringList &razoesDeTempo, qint64 janelaMs)
{
    std::vector<const DecisaoGuardada *> ordem;
    for (const DecisaoGuardada &d : decisoes)
        ordem.push_back(&d);
    // In one second the allowed decision comes before its refusal.
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto *a, const auto *b) {
        return a->quando < b->quando || (a->quando == b->quando && a->liberada && !b->liberada);
    });
    std::vector<bool> tomada(ordem.size(), false);
    std::map<int, qint64> r;
    for (size_t i = 0; i < ordem.size(); ++i) {
        const DecisaoGuardada &lib = *ordem[i];
        if (!lib.liberada || !lib.quando.isValid())
            continue;
        // Moments are to the second: the refusal may share the allowed one's.
        const QDateTime ate = lib.quando.addMSecs(janelaMs + 999);
        for (size_t j = i + 1; j < ordem.size() && ordem[j]->quando <= ate; ++j) {
            const DecisaoGuardada &neg = *ordem[j];
            if (tomada[j] || neg.liberada || neg.terminal != lib.terminal)
                continue;
            const bool deTempo = std::any_of(
                razoesDeTempo.begin(), razoesDeTempo.end(), [&](const QString &razao) {
                    return neg.texto == razao + QStringLiteral(" - ") + lib.texto;
                });
            if (deTempo) {
                tomada[j] = true;
                ++r[lib.terminal];
                break;
            }
        }
    }
    return r;
}

QList<CartaoApresentado> CartoesSemDecisao(
    const QList<CartaoApresentado> &apresentados, const QList<CartaoDecidido> &decididos)
{
    // The presentations not answered yet of each card at each terminal, in
    // the order presented.
    std::map<std::pair<int, QString>, std::vector<qsizetype>> livres;
    for (qsizetype i = 0; i < apresentados.size(); ++i)
        livres[{ apresentados[i].terminal, apresentados[i].cartao }].push_back(i);
    // The decisions in the order of their moments, those of none last.
    std::vector<const CartaoDecidido *> ordem;
    for (const CartaoDecidido &d : decididos)
        ordem.push_back(&d);
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto *a, const auto *b) {
        return a->quando.isValid() && (!b->quando.isValid() || a->quando < b->quando);
    });
    std::vector<bool> respondido(size_t(apresentados.size()), false);
    for (const CartaoDecidido *d : ordem) {
        std::vector<qsizetype> &l = livres[{ d->terminal, d->cartao }];
        if (l.empty())
            continue;
        auto escolhida = l.begin();
        // Its moment is to the second: presented up to the end of it.
        const QDateTime ate = d->quando.addMSecs(999);
        if (d->quando.isValid())
            for (auto it = l.begin(); it != l.end() && apresentados[*it].quando <= ate; ++it)
                escolhida = it;
        respondido[size_t(*escolhida)] = true;
        l.erase(escolhida);
    }
    QList<CartaoApresentado> r;
    for (qsizetype i = 0; i < apresentados.size(); ++i)
        if (!respondido[size_t(i)])
            r << apresentados[i];
    return r;
}

std::map<int, qint64> LinhasExportadas(const QByteArray &arquivo)
{
    std::map<int, qint64> r;
    // The fixed line: code, date, time, identifier and terminal.
    constexpr qsizetype kLinha = 39;
    constexpr qsizetype kDigitos = 3;
    for (const QByteArray &linha : arquivo.split('\n')) {
        const QByteArray l = linha.trimmed();
        if (l.size() != kLinha || l.at(kLinha - kDigitos - 1) != ' ')
            continue;
        bool ok = false;
        const int numero = l.right(kDigitos).toInt(&ok);
        if (ok)
            ++r[numero];
    }
    return r;
}

std::map<int, QList<QDateTime>> LeiturasDoRastro(const QByteArray &rastro)
{
    static const QRegularExpression linha(
        QStringLiteral(R"(^\[(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)\] -> \(\w+\) \(Zarvo: (\d+)\) )"
                       R"(Passou cartão no leitor )"));
    std::map<int, QList<QDateTime>> r;
    paraCadaLinha(rastro, "Passou cart", linha, [&](const QRegularExpressionMatch &m) {
        r[m.captured(2).toInt()] << momentoDaLinha(m.captured(1));
    });
    return r;
}

QList<LiberacaoPortaAberta> LiberacoesPortaAbertaDoRastro(const QByteArray &rastro)
{
    static const QRegularExpression linha(
        cabecaDoRastro() + QLatin1String(LinhasRastro::PadraoPortaAbertaJa));
    QList<LiberacaoPortaAberta> r;
    paraCadaLinha(
        rastro, LinhasRastro::MarcaPortaAbertaJa, linha, [&](const QRegularExpressionMatch &m) {
            // A row refused for good is no row.
            if (m.captured(4) != QLatin1String(LinhasRastro::PassagemNaoGravada))
                r << LiberacaoPortaAberta { momentoDaLinha(m.captured(1)), m.captured(2).toInt(),
                    {}, m.captured(3) };
        });
    return r;
}

QList<LiberacaoPortaAberta> PortasAbertasDepoisDoRastro(const QByteArray &rastro)
{
    static const QRegularExpression linha(
        cabecaDoRastro() + QLatin1String(LinhasRastro::PadraoAberturaDaLiberacao));
    QList<LiberacaoPortaAberta> r;
    paraCadaLinha(rastro, LinhasRastro::MarcaAberturaDaLiberacao, linha,
        [&](const QRegularExpressionMatch &m) {
            r << LiberacaoPortaAberta { QDateTime::fromString(m.captured(4), Qt::ISODateWithMs),
                m.captured(2).toInt(), { m.captured(3) }, {} };
        });
    return r;
}

std::map<int, qint64> PassagensPorRegra(const QList<LiberacaoPortaAberta> &doRastro,
    const QList<LiberacaoPortaAberta> &vistas, qint64 antesMs, qint64 folgaMs,
    const QList<LiberacaoPortaAberta> &abertasDepois)
{
    std::vector<bool> tomadas(size_t(vistas.size()), false);
    std::map<int, qint64> r;
    for (const LiberacaoPortaAberta &l : doRastro) {
        if (l.cartoes.isEmpty())
            continue;
        // The station read later that its door opened for that release: the
        // row is that passage's, whatever release found the door open then.
        const bool abriu = std::any_of(
            abertasDepois.begin(), abertasDepois.end(), [&](const LiberacaoPortaAberta &a) {
                return a.terminal == l.terminal && a.cartoes == l.cartoes
                    && a.quando >= l.quando.addMSecs(-antesMs)
                    && a.quando <= l.quando.addMSecs(999);
            });
        if (abriu)
            continue;
        const QDateTime de = l.quando.addMSecs(-antesMs);
        const QDateTime ate = l.quando.addMSecs(999 + folgaMs);
        qsizetype melhor = -1;
        for (qsizetype i = 0; i < vistas.size(); ++i) {
            const LiberacaoPortaAberta &v = vistas[i];
            if (tomadas[size_t(i)] || v.terminal != l.terminal || v.quando < de || v.quando > ate
                || !v.cartoes.contains(l.cartoes.first()))
                continue;
            if (melhor < 0
                || qAbs(l.quando.msecsTo(v.quando)) < qAbs(l.quando.msecsTo(vistas[melhor].quando)))
                melhor = i;
        }
        if (melhor < 0)
            continue;
        tomadas[size_t(melhor)] = true;
        ++r[l.terminal];
    }
    return r;
}

namespace {

// Whether the station read a card at the terminal within janelaMs before
// `fim` (its trace tells the second).
bool lendoAteOFim(const QList<QDateTime> &leituras, const QDateTime &fim, qint64 janelaMs)
{
    return std::any_of(leituras.begin(), leituras.end(),
        [&](const QDateTime &l) { return l <= fim && l.msecsTo(fim) <= janelaMs; });
}

} // namespace

namespace {

using ChaveCartao = std::tuple<int, QString, QDateTime>;

ChaveCartao chave(const CartaoApresentado &a)
{
    return { a.terminal, a.cartao, a.quando };
}

// The cards FilaNaMorte counts, each once.
std::set<ChaveCartao> cartoesNaFila(const QList<CartaoApresentado> &apresentados,
    const std::set<ChaveCartao> &semDecisao, const std::map<int, QList<QDateTime>> &finais,
    const std::map<int, QList<QDateTime>> &leituras, qint64 janelaMs)
{
    // Each card with the end of its station that came first after it.
    std::map<std::pair<int, QDateTime>, std::vector<const CartaoApresentado *>> porFim;
    for (const CartaoApresentado &a : apresentados) {
        if (a.nota.contains(QLatin1String("no monitor")))
            continue;
        const auto f = finais.find(a.terminal);
        if (f == finais.end())
            continue;
        for (const QDateTime &fim : f->second)
            if (fim >= a.quando) {
                porFim[{ a.terminal, fim }].push_back(&a);
                break;
            }
    }
    std::set<ChaveCartao> r;
    for (const auto &[chaveFim, cartoes] : porFim) {
        const auto &[terminal, fim] = chaveFim;
        const auto l = leituras.find(terminal);
        // A terminal silent at its station's end holds the access under way
        // (its answers never come) and every read behind it, however long:
        // its newest card came during the silence.
        const bool calado = cartoes.back()->nota.contains(QLatin1String("\"silent "));
        bool naFila = calado || (l != leituras.end() && lendoAteOFim(l->second, fim, janelaMs));
        for (auto it = cartoes.rbegin(); it != cartoes.rend(); ++it) {
            const CartaoApresentado &a = **it;
            naFila = naFila && semDecisao.count(chave(a)) != 0;
            if (a.quando.msecsTo(fim) <= janelaMs || naFila)
                r.insert(chave(a));
        }
    }
    return r;
}

std::set<ChaveCartao> chaves(const QList<CartaoApresentado> &cartoes)
{
    std::set<ChaveCartao> r;
    for (const CartaoApresentado &a : cartoes)
        r.insert(chave(a));
    return r;
}

// The card a word names by its read's stamp: of those at its terminal that
// no decision answers and no earlier word took, presented between a little
// before the stamp (a clock ahead, the stamp's second) and a minute after
// it (a clock set to the minute lags up to that), up to the word, the one
// nearest the stamp.
std::optional<ChaveCartao> nomeadoPeloCarimbo(const QList<CartaoApresentado> &apresentados,
    const std::set<ChaveCartao> &semDecisao, const std::set<ChaveCartao> &tomadas,
    const LeiturasAntigas &l, const QDateTime &ate)
{
    const QDateTime de = l.carimbo.addMSecs(-PrazoLeitura::kAdiantamentoAceitoMs - 1000);
    const QDateTime limite
        = std::min(ate, l.carimbo.addMSecs(PrazoLeitura::kAtrasoRelogioMinutoMs + 1000));
    std::optional<ChaveCartao> r;
    qint64 melhor = 0;
    for (const CartaoApresentado &a : apresentados) {
        const ChaveCartao k = chave(a);
        if (a.terminal != l.terminal || a.quando < de || a.quando > limite
            || semDecisao.count(k) == 0 || tomadas.count(k) != 0)
            continue;
        const qint64 distancia = qAbs(l.carimbo.msecsTo(a.quando));
        if (!r || distancia < melhor) {
            r = k;
            melhor = distancia;
        }
    }
    return r;
}

// The card a display's refusal to present again names (PedidoDeNovo): of
// the cards the monitor took at its terminal at least a person's time
// before it and since its station last ended (a monitor's queue ends with
// it), the one the trace's stamp is nearest when the trace said it too,
// else the oldest; each as the card presented there nearest before the
// monitor took it, that no decision answers and no earlier word took.
std::optional<ChaveCartao> nomeadoPeloVisor(const QList<CartaoApresentado> &apresentados,
    const std::set<ChaveCartao> &semDecisao, const std::set<ChaveCartao> &tomadas,
    const PedidoDeNovo &p, const QList<QDateTime> &finais)
{
    // Said on the computer's clock by both: the monitor's acknowledgement
    // of the read reaches the terminal a little after the monitor took it,
    // and the run notes its card a little before the terminal reads it.
    constexpr qint64 kVoltaMs = 1000;
    // The trace's stamp cuts its second.
    constexpr qint64 kCarimboMs = 2000;
    const QDateTime ate = p.quando.addMSecs(-PrazoLeitura::kEsperaNaFilaMs + kVoltaMs);
    // A read waits in the queue behind one decision at a time, each bounded
    // by its card's 5 s: the stations' traces show no such wait of 20 s.
    QDateTime desde = p.quando.addMSecs(-kEsperaMaisLongaNaFilaMs);
    for (const QDateTime &fim : finais)
        if (fim < p.quando && fim > desde)
            desde = fim;
    std::optional<ChaveCartao> r;
    qint64 melhor = 0;
    for (auto t = p.tomados.crbegin(); t != p.tomados.crend(); ++t) {
        if (t->second > ate || t->second < desde)
            continue;
        const CartaoApresentado *achado = nullptr;
        for (const CartaoApresentado &a : apresentados)
            if (a.terminal == p.terminal && a.cartao == t->first
                && a.quando <= t->second.addMSecs(kVoltaMs)
                && (achado == nullptr || a.quando > achado->quando))
                achado = &a;
        if (achado == nullptr)
            continue;
        const ChaveCartao k = chave(*achado);
        if (semDecisao.count(k) == 0 || tomadas.count(k) != 0)
            continue;
        if (!p.carimbo.isValid())
            return k;
        const qint64 distancia = qAbs(p.carimbo.msecsTo(t->second));
        if (distancia <= kCarimboMs && (!r || distancia < melhor)) {
            r = k;
            melhor = distancia;
        }
    }
    return r;
}

// The cards the stations' and the terminals' own words account for, each
// once.
struct Ditas
{
    std::set<ChaveCartao> antigas; // left in the terminal, or of a person let through since
    std::set<ChaveCartao> noFim; // left undecided at an end
    std::set<ChaveCartao> pedidos; // asked on the display to present it again
    std::set<ChaveCartao> soNoVisor; // of them, told by the display alone
};

// Each start's reads dropped as too old (`antigas`), each end's reads taken
// and left undecided (`noFim`) and each refusal to present again
// (`pedidos`), in the order they were said, each taking its count of the
// cards presented at its terminal before it (its second) that no decision
// answers and no earlier word took: the newest, or the one it names.
Ditas ditasPelaEstacao(const QList<CartaoApresentado> &apresentados,
    const std::set<ChaveCartao> &semDecisao, const QList<LeiturasAntigas> &antigas,
    const QList<LeiturasAntigas> &noFim, const QList<PedidoDeNovo> &pedidos,
    const std::map<int, QList<QDateTime>> &finais)
{
    enum class Tipo { Inicio, Fim, Pedido };
    struct Dita
    {
        QDateTime quando;
        Tipo tipo;
        const LeiturasAntigas *palavra;
        const PedidoDeNovo *pedido;
    };
    std::vector<Dita> ditas;
    for (const LeiturasAntigas &l : antigas)
        ditas.push_back({ l.quando, Tipo::Inicio, &l, nullptr });
    for (const LeiturasAntigas &l : noFim)
        ditas.push_back({ l.quando, Tipo::Fim, &l, nullptr });
    for (const PedidoDeNovo &p : pedidos)
        ditas.push_back({ p.quando, Tipo::Pedido, nullptr, &p });
    // Within one second an end comes before the start that follows it.
    std::stable_sort(ditas.begin(), ditas.end(), [](const Dita &a, const Dita &b) {
        return a.quando < b.quando
            || (a.quando == b.quando && a.tipo == Tipo::Fim && b.tipo != Tipo::Fim);
    });
    std::set<ChaveCartao> tomadas;
    Ditas r;
    for (const Dita &d : ditas) {
        if (d.tipo == Tipo::Pedido) {
            const PedidoDeNovo &p = *d.pedido;
            std::optional<ChaveCartao> k;
            if (!p.tomados.isEmpty()) {
                const auto f = finais.find(p.terminal);
                k = nomeadoPeloVisor(apresentados, semDecisao, tomadas, p,
                    f == finais.end() ? QList<QDateTime>() : f->second);
            }
            if (!k && p.carimbo.isValid())
                k = nomeadoPeloCarimbo(apresentados, semDecisao, tomadas,
                    LeiturasAntigas { p.quando, p.terminal, 1, {}, p.carimbo },
                    p.quando.addMSecs(999));
            if (!k)
                continue;
            tomadas.insert(*k);
            r.pedidos.insert(*k);
            if (!p.carimbo.isValid())
                r.soNoVisor.insert(*k);
            continue;
        }
        const LeiturasAntigas &l = *d.palavra;
        const bool fim = d.tipo == Tipo::Fim;
        // The trace tells the second: the moment is before the next one.
        const QDateTime ate = l.quando.addMSecs(999);
        qint64 resta = l.quantas;
        const auto tomar = [&](const QDateTime &limite) {
            for (auto it = apresentados.crbegin(); it != apresentados.crend() && resta > 0; ++it) {
                const ChaveCartao k = chave(*it);
                if (it->terminal != l.terminal || it->quando > limite
                    || (l.desde.isValid() && it->quando < l.desde) || semDecisao.count(k) == 0
                    || tomadas.count(k) != 0)
                    continue;
                tomadas.insert(k);
                (fim ? r.noFim : r.antigas).insert(k);
                --resta;
            }
        };
        if (!fim && l.carimbo.isValid())
            if (const std::optional<ChaveCartao> k
                = nomeadoPeloCarimbo(apresentados, semDecisao, tomadas, l, ate)) {
                tomadas.insert(*k);
                r.antigas.insert(*k);
                continue;
            }
        // Reads dropped as too old were presented over 5 s before the
        // word, on a terminal whose clock is right: those first, so that a
        // card read since, queued behind the door's next people, is not
        // taken for one of them; then the newest (a clock that lags makes
        // a read look older than it is).
        if (!fim)
            tomar(ate.addMSecs(-PrazoLeitura::kEsperaRespostaCartaoMs));
        tomar(ate);
    }
    return r;
}

} // namespace

std::map<int, qint64> FilaNaMorte(const QList<CartaoApresentado> &apresentados,
    const QList<CartaoDecidido> &decididos, const std::map<int, QList<QDateTime>> &finais,
    const std::map<int, QList<QDateTime>> &leituras, qint64 janelaMs)
{
    std::map<int, qint64> r;
    for (const auto &[terminal, cartao, quando] : cartoesNaFila(apresentados,
             chaves(CartoesSemDecisao(apresentados, decididos)), finais, leituras, janelaMs))
        ++r[terminal];
    return r;
}

std::map<int, ClassesSemDecisao> ClassificarSemDecisao(const QList<CartaoApresentado> &apresentados,
    const QList<CartaoDecidido> &decididos, const std::map<int, QList<QDateTime>> &finais,
    const std::map<int, QList<QDateTime>> &leiturasDoRastro, const QList<LeiturasAntigas> &antigas,
    qint64 janelaMs, const QList<LeiturasAntigas> &noFim, const QList<PedidoDeNovo> &pedidos)
{
    const QList<CartaoApresentado> sem = CartoesSemDecisao(apresentados, decididos);
    const std::set<ChaveCartao> semDecisao = chaves(sem);
    const Ditas ditas = ditasPelaEstacao(apresentados, semDecisao, antigas, noFim, pedidos, finais);
    std::set<ChaveCartao> naFila
        = cartoesNaFila(apresentados, semDecisao, finais, leiturasDoRastro, janelaMs);
    naFila.insert(ditas.noFim.begin(), ditas.noFim.end());
    std::map<int, ClassesSemDecisao> r;
    for (const CartaoApresentado &a : sem) {
        ClassesSemDecisao &c = r[a.terminal];
        const ChaveCartao k = chave(a);
        if (a.nota.contains(QLatin1String("no monitor")))
            ++c.semMonitor;
        else if (ditas.antigas.count(k) != 0)
            ++c.antigas;
        else if (ditas.pedidos.count(k) != 0) {
            ++c.pedidos;
            c.pedidosSoNoVisor += ditas.soNoVisor.count(k) != 0 ? 1 : 0;
        } else if (naFila.count(k) != 0) {
            ++c.fila;
            c.naFila << a;
        } else {
            ++c.outras;
            c.semClasse << a;
        }
    }
    return r;
}

QList<LeiturasAntigas> LeiturasAntigasDoRastro(const QByteArray &rastro)
{
    static const QRegularExpression linha(
        QStringLiteral(R"(^\[(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)\] -> \(IniciaPolling\) )"
                       R"(\(Zarvo: (\d+)\) )")
        + QLatin1String(LinhasRastro::PadraoLeiturasAntigasNoInicio));
    return contagensDoRastro(rastro, LinhasRastro::MarcaLeiturasAntigasNoInicio, linha);
}

QList<LeiturasAntigas> LeiturasAntigasNaQuedaDoRastro(const QByteArray &rastro)
{
    static const QRegularExpression linha(
        cabecaDoRastro() + QLatin1String(LinhasRastro::PadraoLeiturasAntigasNaQueda));
    return contagensDoRastro(rastro, LinhasRastro::MarcaLeiturasAntigasNaQueda, linha);
}

namespace {

// The lines of a station's trace that name one kept read by its stamp:
// when, the terminal and the stamp.
QList<LeiturasAntigas> nomeadasDoRastro(
    const QByteArray &rastro, const char *marca, const char *padrao)
{
    const QRegularExpression linha(cabecaDoRastro() + QLatin1String(padrao));
    QList<LeiturasAntigas> r;
    paraCadaLinha(rastro, marca, linha, [&](const QRegularExpressionMatch &m) {
        r << LeiturasAntigas { momentoDaLinha(m.captured(1)), m.captured(2).toInt(), 1, {},
            QDateTime::fromString(m.captured(3), Qt::ISODate) };
    });
    return r;
}

} // namespace

QList<LeiturasAntigas> LeiturasNaoLiberadasDoRastro(const QByteArray &rastro)
{
    return nomeadasDoRastro(
        rastro, LinhasRastro::MarcaGuardadaNaoLiberada, LinhasRastro::PadraoGuardadaNaoLiberada);
}

QList<LeiturasAntigas> LeiturasPassadasDoPrazoDoRastro(const QByteArray &rastro)
{
    // Named by when the monitor took it (the line's moment less its wait),
    // on the computer's clock: a terminal whose clock lags minutes stamps
    // its reads far from when they were presented.
    static const QRegularExpression linha(cabecaDoRastro()
        + QStringLiteral(R"(the card read at \S+ \(terminal\) waited (\d+) ms after the )"
                         R"(monitor took it, more than \d+ s: not decided)"));
    QList<LeiturasAntigas> r;
    paraCadaLinha(rastro, LinhasRastro::MarcaLeituraPassouDoPrazo, linha,
        [&](const QRegularExpressionMatch &m) {
            const QDateTime quando = momentoDaLinha(m.captured(1));
            r << LeiturasAntigas { quando, m.captured(2).toInt(), 1, {},
                quando.addMSecs(-m.captured(3).toLongLong()) };
        });
    return r;
}

QList<PedidoDeNovo> PedidosDeNovoDoVisor(
    const QByteArray &registro, const QString &linha1, const QString &linha2)
{
    const QString procurada = linha1.trimmed() + QLatin1Char('|') + linha2.trimmed();
    std::map<int, QList<std::pair<QString, QDateTime>>> tomados; // newest first
    QList<PedidoDeNovo> r;
    for (const QByteArray &bruta : registro.split('\n')) {
        const QString linha = QString::fromUtf8(bruta);
        const QDateTime quando
            = QDateTime::fromString(linha.section(QLatin1Char(' '), 0, 0), Qt::ISODateWithMs);
        bool numero = false;
        const int terminal = linha.section(QLatin1Char(' '), 1, 1).toInt(&numero);
        const QString tipo = linha.section(QLatin1Char(' '), 2, 2);
        if (!quando.isValid() || !numero)
            continue;
        // The display's lines keep their blanks: all after the third space.
        const QString resto = linha.section(QLatin1Char(' '), 3);
        if (tipo == QLatin1String("card")) {
            QList<std::pair<QString, QDateTime>> &l = tomados[terminal];
            l.prepend({ resto.trimmed(), quando });
            if (l.size() > kTomadosNoVisor)
                l.removeLast();
        } else if (tipo == QLatin1String("display")) {
            const QString l1 = resto.section(QLatin1Char('|'), 0, 0).trimmed();
            const QString l2 = resto.section(QLatin1Char('|'), 1).trimmed();
            if (l1 + QLatin1Char('|') + l2 == procurada)
                r << PedidoDeNovo { quando, terminal, tomados[terminal], {} };
        }
    }
    return r;
}

QList<PedidoDeNovo> JuntarPedidosDeNovo(
    const QList<PedidoDeNovo> &doVisor, const QList<LeiturasAntigas> &doRastro)
{
    QList<PedidoDeNovo> r = doVisor;
    std::vector<bool> juntado(size_t(r.size()), false);
    QList<LeiturasAntigas> rastro = doRastro;
    std::stable_sort(rastro.begin(), rastro.end(),
        [](const LeiturasAntigas &a, const LeiturasAntigas &b) { return a.quando < b.quando; });
    for (const LeiturasAntigas &l : rastro) {
        // The line goes before the message to the terminal, and tells its
        // second.
        const QDateTime de = l.quando, ate = l.quando.addMSecs(999 + kFolgaVisorMs);
        qsizetype melhor = -1;
        for (qsizetype i = 0; i < r.size(); ++i)
            if (!juntado[size_t(i)] && r[i].terminal == l.terminal && r[i].quando >= de
                && r[i].quando <= ate && (melhor < 0 || r[i].quando < r[melhor].quando))
                melhor = i;
        if (melhor >= 0) {
            juntado[size_t(melhor)] = true;
            r[melhor].carimbo = l.carimbo;
        } else {
            r << PedidoDeNovo { l.quando, l.terminal, {}, l.carimbo };
            juntado.push_back(true);
        }
    }
    return r;
}

QList<LeiturasAntigas> NomearAdiadas(QList<LeiturasAntigas> palavras, const QByteArray &rastro)
{
    std::stable_sort(palavras.begin(), palavras.end(),
        [](const LeiturasAntigas &a, const LeiturasAntigas &b) { return a.quando < b.quando; });
    for (const LeiturasAntigas &adiada : nomeadasDoRastro(
             rastro, LinhasRastro::MarcaGuardadaAdiada, LinhasRastro::PadraoGuardadaAdiada)) {
        // The trace tells seconds: a word of the same second may follow it.
        const auto palavra
            = std::find_if(palavras.begin(), palavras.end(), [&](const LeiturasAntigas &p) {
                  return p.terminal == adiada.terminal && p.quantas == 1 && !p.carimbo.isValid()
                      && p.quando >= adiada.quando;
              });
        if (palavra != palavras.end())
            palavra->carimbo = adiada.carimbo;
    }
    return palavras;
}

QList<LeiturasAntigas> LeiturasNaoDecididasNoFimDoRastro(const QByteArray &rastro)
{
    static const QRegularExpression linha(
        QStringLiteral(R"(^\[(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)\] -> \(EncerraPolling\) )"
                       R"(\(Zarvo: (\d+)\) )")
        + QLatin1String(LinhasRastro::PadraoLeiturasNaoDecididas));
    return contagensDoRastro(rastro, LinhasRastro::MarcaLeiturasNaoDecididas, linha);
}

qint64 RegistrosPendentes(const QByteArray &diario)
{
    std::set<qint64> abertas;
    for (const QByteArray &linha : diario.split('\n')) {
        if (linha.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(linha).object();
        if (const qint64 feito = o.value(QLatin1String("ok")).toInteger(0); feito > 0)
            abertas.erase(feito);
        else if (const QString k = o.value(QLatin1String("k")).toString();
                 k == QLatin1String("B") || k == QLatin1String("E"))
            abertas.insert(o.value(QLatin1String("n")).toInteger(0));
    }
    return qint64(abertas.size());
}

qint64 RepetidasDeLiberacoes(
    const QList<DaPessoa> &liberacoes, const QList<Repetida> &repetidas, qint64 folgaMs)
{
    std::vector<bool> usada(size_t(liberacoes.size()), false);
    qint64 r = 0;
    for (const Repetida &rep : repetidas) {
        std::vector<size_t> achadas;
        for (size_t i = 0; i < usada.size() && qint64(achadas.size()) < rep.linhas; ++i) {
            const DaPessoa &l = liberacoes[qsizetype(i)];
            if (!usada[i] && l.terminal == rep.bilhete.terminal && l.pessoa == rep.bilhete.pessoa
                && qAbs(l.quando.msecsTo(rep.bilhete.quando)) <= folgaMs)
                achadas.push_back(i);
        }
        if (qint64(achadas.size()) < rep.linhas)
            continue;
        for (const size_t i : achadas)
            usada[i] = true;
        ++r;
    }
    return r;
}

QList<LeiturasAntigas> LeiturasAntigasDeInicios(const QList<LeiturasAntigas> &todas,
    const std::map<int, QList<QDateTime>> &inicios, qint64 janelaMs)
{
    QList<LeiturasAntigas> r;
    for (const LeiturasAntigas &l : todas) {
        const auto it = inicios.find(l.terminal);
        if (it == inicios.end())
            continue;
        // The trace tells seconds: a start in the same second counts.
        if (std::any_of(it->second.begin(), it->second.end(), [&](const QDateTime &inicio) {
                const qint64 depois = inicio.msecsTo(l.quando);
                return depois >= -1000 && depois <= janelaMs;
            }))
            r << l;
    }
    return r;
}

namespace {

constexpr qint64 kLeituraEmVooMs = 1000;

// The moment of the card the monitor was held on as the link dropped (see
// LeiturasNaQuedaSemRastro); invalid: none.
QDateTime CartaoRetidoNaQueda(const QuedaLigacao &q, const QDateTime &desde,
    const QList<CartaoApresentado> &semDecisao, const QList<CartaoApresentado> &apresentados,
    const QList<CartaoDecidido> &decididos)
{
    const auto mesmo = [](const CartaoApresentado &a, const CartaoApresentado &b) {
        return a.terminal == b.terminal && a.cartao == b.cartao && a.quando == b.quando;
    };
    // The monitor takes a terminal's reads in order: the newest it took
    // before the drop is the newest decided.
    const CartaoApresentado *tomado = nullptr;
    for (const CartaoApresentado &a : apresentados)
        if (a.terminal == q.terminal && a.quando < desde
            && (tomado == nullptr || a.quando > tomado->quando)
            && std::none_of(semDecisao.begin(), semDecisao.end(),
                [&](const CartaoApresentado &s) { return mesmo(s, a); }))
            tomado = &a;
    if (tomado == nullptr)
        return {};
    // Its decision: the first of its digits there from its second on.
    const QDateTime lido = tomado->quando.addMSecs(-tomado->quando.time().msec());
    QDateTime decisao;
    for (const CartaoDecidido &d : decididos)
        if (d.terminal == q.terminal && d.cartao == tomado->cartao && d.quando.isValid()
            && d.quando >= lido && (!decisao.isValid() || d.quando < decisao))
            decisao = d.quando;
    // Decision moments tell seconds.
    const QDateTime volta = q.volta.addMSecs(-q.volta.time().msec());
    return decisao.isValid() && decisao >= volta ? tomado->quando : QDateTime();
}

} // namespace

QList<LeiturasAntigas> LeiturasNaQuedaSemRastro(const QList<QuedaLigacao> &quedas,
    const QList<QDateTime> &semRastro, const QList<CartaoApresentado> &semDecisao,
    const QList<CartaoApresentado> &apresentados, const QList<CartaoDecidido> &decididos)
{
    QList<LeiturasAntigas> r;
    for (const QuedaLigacao &q : quedas) {
        bool cego = false;
        for (qsizetype e = 0; e + 1 < semRastro.size(); e += 2)
            cego = cego || (q.volta >= semRastro[e] && q.volta <= semRastro[e + 1]);
        if (!q.volta.isValid() || !cego)
            continue;
        // A read sent as the link drops (up to a second before the run
        // dropped it) reaches the monitor only once the link is back; so do
        // those behind a card the monitor was held on.
        QDateTime desde = q.inicio.addMSecs(-kLeituraEmVooMs);
        const QDateTime retido = CartaoRetidoNaQueda(q, desde, semDecisao, apresentados, decididos);
        const auto naQueda = [&](const CartaoApresentado &c) {
            return c.terminal == q.terminal && c.quando <= q.volta
                && (retido.isValid() ? c.quando > retido : c.quando >= desde);
        };
        if (retido.isValid())
            desde = retido.addMSecs(1);
        if (const qint64 n = std::count_if(semDecisao.begin(), semDecisao.end(), naQueda); n > 0)
            r.append({ q.volta, q.terminal, n, desde });
    }
    return r;
}

qint64 EpisodiosSobLimite(const QList<QDateTime> &disco, const QDateTime &inicioLimite,
    const QDateTime &fimLimite, const QDateTime &agora)
{
    if (!inicioLimite.isValid())
        return 0;
    const QDateTime fim = fimLimite.isValid() ? fimLimite : agora;
    qint64 n = 0;
    for (qsizetype e = 0; e < disco.size(); e += 2) {
        const QDateTime fimEpisodio = e + 1 < disco.size() ? disco[e + 1] : agora;
        if (disco[e] <= fim && fimEpisodio >= inicioLimite)
            ++n;
    }
    return n;
}

QString CartaoDaDecisao(const QString &texto, qint64 primeiroCartao)
{
    // A refusal's reason comes first, the person's name after it.
    static const QRegularExpression pessoa(QStringLiteral("(?:^| - )Pessoa (\\d+)$"));
    static const QRegularExpression cartao(QStringLiteral("(?:^| - )Cartão: (\\d+)$"));
    if (const QRegularExpressionMatch m = pessoa.match(texto); m.hasMatch())
        return QString::number(primeiroCartao + m.captured(1).toLongLong());
    if (const QRegularExpressionMatch m = cartao.match(texto); m.hasMatch())
        return m.captured(1);
    return {};
}

} // namespace BalancoSoak
