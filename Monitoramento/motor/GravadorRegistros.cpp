#include "motor/GravadorRegistros.h"

#include "ArquivosMonitor.h"
#include "CSecurityPolicy.h"
#include "ProgramFolder.h"
#include "Transacao.h"
#include "motor/ArquivoAnexo.h"
#include "motor/CExportaBilhete.h"
#include "motor/ComunsPassos.h"
#include "motor/ContextoMotor.h"
#include "motor/EventosZarvo.h"
#include "motor/LinhasRastro.h"
#include "terminal/CZarvo.h"
#include "terminal/IPessoaOnline.h"
#include "transport/RelogioZarvo.h"

#include <modInternacional.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <utility>

#include <cerrno>

#include <sys/resource.h>
#include <sys/statvfs.h>

Q_LOGGING_CATEGORY(lcGravador, "portaris.mon.gravador")

using platform::database::ErroBanco;
using platform::database::TipoErro;
using Registro = DiarioRegistros::Registro;

namespace {

// For the trace: what the terminal's library said of a release.
const char *textoDaResposta(DiarioLiberacoes::Liberacao::Resposta resposta)
{
    switch (resposta) {
    case DiarioLiberacoes::Liberacao::Resposta::Confirmada:
        return LinhasRastro::RespostaConfirmada;
    case DiarioLiberacoes::Liberacao::Resposta::SemResposta:
        return LinhasRastro::RespostaSemRespostaNoPrazo;
    case DiarioLiberacoes::Liberacao::Resposta::Perdida:
        return LinhasRastro::RespostaLigacaoPerdida;
    case DiarioLiberacoes::Liberacao::Resposta::Recusada:
        return LinhasRastro::RespostaRecusada;
    default:
        return LinhasRastro::RespostaNenhuma;
    }
}

// The start of both notices of the station's disk.
constexpr auto kAvisoDisco = "Disk full at this station";
// The start of both notices of a journal that cannot be written for
// another reason (a limit on its file's size, a disk or folder that fails).
constexpr auto kAvisoDiario = "Journal not written at this station";
// ... and of the one of a journal's room that could not be made.
constexpr auto kAvisoReserva = "Journal without its reserved room at this station";

// Only letters and digits of a server's name go into a file name.
QString paraNomeDeArquivo(const QString &texto)
{
    QString r;
    for (const QChar c : texto)
        r += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_');
    return r;
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(std::max<qint64>(bytes, 0)) / (1024 * 1024), 'f', 1)
        + QStringLiteral(" MB");
}

// What a full disk lacks for its notice to clear, for the operator who must
// make the room: a volume smaller than the journals' rooms never clears. A
// journal takes its room again once the disk has it free twice over, and
// the disk must keep a little to spare besides (ArquivoAnexo); rows that
// wait in memory need room of their own on top.
QString faltaNoDisco(const DiarioRegistros &diario, const DiarioLiberacoes *liberacoes)
{
    const qint64 registros = diario.faltaReserva();
    const qint64 doLiberacoes = liberacoes ? liberacoes->faltaReserva() : 0;
    const qint64 precisa = std::max({ 2 * registros, registros + 2 * doLiberacoes,
        registros + doLiberacoes + 2 * ArquivoAnexo::PedacoReserva });
    const qint64 livres = diario.livresNoDisco();
    return QStringLiteral(" Free on its disk: %1; needed before this clears: at least %2 (the "
                          "journals' reserved room, %3 of it missing, and as much again).")
        .arg(livres < 0 ? QStringLiteral("unknown") : megabytes(livres), megabytes(precisa),
            megabytes(registros + doLiberacoes));
}

// The limit on the size of this process's files (ulimit -f) in bytes; -1
// when there is none.
qint64 limiteTamanhoArquivo()
{
    struct rlimit limite
    {
    };
    if (::getrlimit(RLIMIT_FSIZE, &limite) != 0 || limite.rlim_cur == RLIM_INFINITY)
        return -1;
    return qint64(limite.rlim_cur);
}

} // namespace

// Why a journal's file refuses lines, in the operator's words: a size limit
// names the limit (no free space clears it), an input/output error the
// disk, anything else its reason and the room its folder has (it is no full
// disk).

QString GravadorRegistros::RazaoFalhaDiario(int codigo, const QString &erro, const QString &arquivo)
{
    const qint64 livres = [&] {
        struct statvfs s
        {
        };
        const QByteArray pasta = QFile::encodeName(QFileInfo(arquivo).absolutePath());
        return ::statvfs(pasta.constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize)
                                                     : qint64(-1);
    }();
    const QString folga = livres < 0
        ? QString()
        : QStringLiteral(", with %1 free on the disk of %2")
              .arg(megabytes(livres), QFileInfo(arquivo).absolutePath());
    if (codigo == EFBIG) {
        const qint64 limite = limiteTamanhoArquivo();
        return QStringLiteral("its file reached the size limit this program runs under (%1; "
                              "ulimit -f, or LimitFSIZE of its service)%2")
            .arg(limite < 0 ? QStringLiteral("no limit now")
                            : QStringLiteral("%1 bytes").arg(limite),
                folga);
    }
    if (codigo == EIO)
        return QStringLiteral("its disk failed the write (%1: a failing disk, or its cable or "
                              "controller; the kernel's log, dmesg, names it)%2")
            .arg(erro, folga);
    return erro + folga;
}

namespace {

Registro registroDoBilhete(const modBilhetes::LinhaBilhete &linha, bool limparPendentes)
{
    Registro r;
    r.tipo = Registro::Tipo::Bilhete;
    r.dataHora = linha.dataHora;
    r.numZarvo = linha.numZarvo;
    r.codPessoa = linha.codPessoa;
    r.local = linha.local;
    r.tipoBilhete = linha.tipo;
    r.limparPendentes = limparPendentes;
    r.liberacao = linha.liberacao;
    return r;
}

} // namespace

GravadorRegistros::GravadorRegistros(ContextoMotor &contexto)
    : m_contexto(contexto)
    , m_exportacoes([this]() -> DiarioLiberacoes & { return liberacoes(); })
{ }

GravadorRegistros::~GravadorRegistros() = default;

QString GravadorRegistros::IdentidadeEstacao()
{
    // The machine tells stations on a shared folder apart; the program
    // folder (which holds the station's own terminal list) tells apart two
    // stations installed on one machine. A digest keeps the name short and
    // the same from run to run.
    const QByteArray pasta = QCryptographicHash::hash(
        platform::ProgramFolder::path().toUtf8(), QCryptographicHash::Sha1)
                                 .toHex()
                                 .left(8);
    return paraNomeDeArquivo(QSysInfo::machineHostName()) + QLatin1Char('-')
        + QString::fromLatin1(pasta);
}

QString GravadorRegistros::ArquivoDiarioAnterior() const
{
    const platform::database::Conexao &conexao = m_contexto.Conexao();
    if (conexao.motor() != platform::database::Motor::SQLite)
        return {};
    return ArquivosMonitor::DiarioRegistrosAnterior(
        platform::database::ParametrosConexao::arquivoSQLite(conexao.parametros().local));
}

QString GravadorRegistros::PastaDiario()
{
    const QString pasta = qEnvironmentVariable(ArquivosMonitor::kVariavelPastaDiarios);
    if (pasta.isEmpty())
        return {};
    const QFileInfo info(pasta);
    if (!info.isAbsolute() || !info.isDir() || !info.isWritable()) {
        qCWarning(lcGravador).noquote()
            << "PORTARIS_JOURNAL_FOLDER is not a writable folder given by its full path:" << pasta
            << "; the journals stay in their usual place";
        return {};
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

QString GravadorRegistros::ArquivoDiario() const
{
    const platform::database::Conexao &conexao = m_contexto.Conexao();
    const platform::database::ParametrosConexao &p = conexao.parametros();
    // A folder of its own (another disk): one file per database and
    // station, for stations may share that folder too.
    if (const QString pasta = PastaDiario(); !pasta.isEmpty())
        return pasta + u'/'
            + ArquivosMonitor::NomeDiarioRegistros(
                { paraNomeDeArquivo(p.local), paraNomeDeArquivo(p.banco), IdentidadeEstacao() });
    // Beside the file every station opens, each station keeps a journal of
    // its own: one shared would let a station store the rows another is
    // storing at the same moment.
    if (conexao.motor() == platform::database::Motor::SQLite)
        return ArquivosMonitor::DiarioRegistros(
            platform::database::ParametrosConexao::arquivoSQLite(p.local), IdentidadeEstacao());
    // A server's database has no folder of this station beside it: the
    // station keeps its rows in its own folder, one file per database.
    return platform::ProgramFolder::filePath(ArquivosMonitor::NomeDiarioRegistros(
        { paraNomeDeArquivo(p.local), paraNomeDeArquivo(p.banco) }));
}

QString GravadorRegistros::ArquivoLiberacoes() const
{
    const platform::database::Conexao &conexao = m_contexto.Conexao();
    const platform::database::ParametrosConexao &p = conexao.parametros();
    const QString pasta = PastaDiario();
    if (pasta.isEmpty() && conexao.motor() == platform::database::Motor::SQLite)
        return ArquivosMonitor::DiarioLiberacoes(
            platform::database::ParametrosConexao::arquivoSQLite(p.local), IdentidadeEstacao());
    QStringList partes = { paraNomeDeArquivo(p.local), paraNomeDeArquivo(p.banco) };
    if (!pasta.isEmpty())
        partes << IdentidadeEstacao();
    const QString nome = ArquivosMonitor::NomeDiarioLiberacoes(partes);
    return pasta.isEmpty() ? platform::ProgramFolder::filePath(nome)
                           : pasta + QLatin1Char('/') + nome;
}

void GravadorRegistros::adotarDiarioAnterior(const QString &proprio)
{
    const QString anterior = ArquivoDiarioAnterior();
    if (anterior.isEmpty() || !QFile::exists(anterior))
        return;
    // The one name all stations shared until each kept its own: the rows
    // it holds become this station's. The rename is the claim, so that of
    // two stations starting together only one takes them.
    if (QFile::exists(proprio)) {
        qCWarning(lcGravador).noquote()
            << "a journal of kept records left by an older run stays in" << anterior
            << "because this station's own" << proprio << "is not empty";
        return;
    }
    if (QFile::rename(anterior, proprio))
        qCInfo(lcGravador).noquote() << "the journal of kept records left by an older run in"
                                     << anterior << "is this station's now:" << proprio;
}

DiarioRegistros &GravadorRegistros::diario()
{
    if (m_diario)
        return *m_diario;
    const QString arquivo = ArquivoDiario();
    adotarDiarioAnterior(arquivo);
    m_diario = std::make_unique<DiarioRegistros>(arquivo);
    if (!m_diario->carregar())
        qCWarning(lcGravador).noquote()
            << "the journal of kept records cannot be read:" << m_diario->arquivo()
            << m_diario->erro();
    m_verificarPrimeiro = !m_diario->vazio();
    if (!m_diario->vazio()) {
        qCInfo(lcGravador).noquote()
            << m_diario->pendentes().size() << "records kept by an earlier run wait in"
            << m_diario->arquivo();
        m_causaAnunciada = TipoErro::Outro;
        m_avisos << modInternacional::CarregarTextoOu(
            3691, "Passages and events kept at this station by an earlier run wait to be stored.");
    }
    return *m_diario;
}

qint64 GravadorRegistros::Pendentes()
{
    return qint64(diario().pendentes().size());
}

std::vector<DiarioRegistros::Registro> GravadorRegistros::PassagensGuardadas(qint32 codPessoa)
{
    std::vector<Registro> r;
    const std::deque<Registro> &pendentes = diario().pendentes();
    for (auto i = pendentes.begin(); i != pendentes.end(); ++i)
        if (i->tipo == Registro::Tipo::Bilhete && i->codPessoa == codPessoa) {
            r.push_back(*i);
            // Only the row on its way when a connection dropped (or a run
            // ended) may be stored already, besides one whose road could not
            // ask: every other kept row the database has never taken.
            r.back().procurar = i->procurar || (m_verificarPrimeiro && i == pendentes.begin());
        }
    // Releases not read yet are the start's to store, not a decision's.
    if (!m_liberacoes)
        return r;
    // A release's passage waits for its export (stored, or kept above) or
    // for the step that writes it; only the latter is in neither place. The
    // steps that write or keep a release's row hand the release, in that
    // same call, to its export (below) or settle it, and no decision runs
    // in between: a release counted here has no row yet, kept or stored,
    // so each passage is counted once. Nor does the start's journal leave
    // one: every release it holds that had its passage is stored as the
    // journal is first read, before any decision.
    std::set<qint64> escritas = m_exportacoes.Adiadas();
    for (const auto &[zarvo, v] : m_voos)
        if (v.aExportar != 0)
            escritas.insert(v.aExportar);
    for (const auto &[numero, noDiario] : m_liberacoes->abertas()) {
        // As this run heard it, its marks that wait for the file included.
        const Liberacao l = m_liberacoes->comoSera(numero).value_or(noDiario);
        // A release to a door that stood open had its passage as it went
        // out, when the terminal had it.
        const bool passou = l.abertura.isValid() || (l.portaAberta && l.chegouAoTerminal());
        // One the run settled (its mark waiting for the journal's file) has
        // its row stored or kept above, or no passage.
        if (l.codPessoa != codPessoa || !passou || escritas.count(numero) > 0
            || m_liberacoes->concluindo(numero))
            continue;
        Registro passagem;
        // The row's moment when a run noted it; else on the terminal's clock,
        // as its card reads and the records of its passages are: a clock
        // minutes off the computer's must not move the passage past the next
        // card.
        passagem.dataHora = l.momentoBilhete.isValid() ? l.momentoBilhete
            : l.aberturaTerminal.isValid()             ? l.aberturaTerminal
                                                       : l.abertura;
        passagem.numZarvo = l.numZarvo;
        passagem.codPessoa = l.codPessoa;
        passagem.local = l.local;
        passagem.tipoBilhete = l.tipoBilhete;
        passagem.liberacao = l.identidade;
        r.push_back(std::move(passagem));
    }
    return r;
}

bool GravadorRegistros::DiscoCheio()
{
    anunciarDisco();
    return m_discoAnunciado;
}

void GravadorRegistros::Sincronizar()
{
    diario().sincronizar();
    liberacoes().sincronizar();
}

DiarioLiberacoes &GravadorRegistros::liberacoes()
{
    if (m_liberacoes)
        return *m_liberacoes;
    m_liberacoes = std::make_unique<DiarioLiberacoes>(ArquivoLiberacoes());
    if (!m_liberacoes->carregar())
        qCWarning(lcGravador).noquote()
            << "the journal of releases cannot be read:" << m_liberacoes->arquivo()
            << m_liberacoes->erro();
    else if (!m_liberacoes->abertas().empty())
        qCInfo(lcGravador).noquote()
            << m_liberacoes->abertas().size()
            << "releases of an earlier run wait for their door or turnstile in"
            << m_liberacoes->arquivo();
    // The terminal reported these openings to the run that ended: it will
    // not report them again. A run that wrote (or kept) a release's row
    // noted its moment first: the passage is that row, whatever opening
    // the terminal reported for it.
    std::vector<Liberacao> abertas;
    for (const auto &[numero, l] : m_liberacoes->abertas())
        if (l.abertura.isValid() || (!l.semAbertura() && l.momentoBilhete.isValid()))
            abertas.push_back(l);
    for (const Liberacao &l : abertas) {
        const QDateTime quando = l.momentoBilhete.isValid() ? l.momentoBilhete : l.abertura;
        qCInfo(lcGravador).noquote()
            << "the passage of the release" << l.numero << "of terminal" << l.numZarvo << "at"
            << quando.toString(Qt::ISODateWithMs) << "(opened at"
            << l.abertura.toString(Qt::ISODateWithMs) << ") is recorded";
        gravarPassagem(l, quando);
    }
    // A door without a sensor tells no one it opened, and one that stood
    // open does not open for its release: the run that released it records
    // the passage once its granted message is over, and one that ended
    // before (killed) leaves it here; one the terminal never had (its
    // library said so: no answer, the link lost, refused) opened nothing.
    std::vector<Liberacao> semSensor;
    for (const auto &[numero, l] : m_liberacoes->abertas())
        if (l.tipo == Liberacao::Tipo::Porta && l.semAbertura())
            semSensor.push_back(l);
    for (const Liberacao &l : semSensor) {
        if (!l.chegouAoTerminal()) {
            semPassagemNaoRecebida(l);
            continue;
        }
        const QDateTime quando = l.momentoBilhete.isValid() ? l.momentoBilhete : l.momento;
        qCInfo(lcGravador).noquote()
            << "the passage of the release" << l.numero << "of terminal" << l.numZarvo
            << (l.semSensor ? "(a door without a sensor) at" : "(a door that stood open) at")
            << quando.toString(Qt::ISODateWithMs) << "is stored";
        gravarPassagem(l, quando);
    }
    return *m_liberacoes;
}

void GravadorRegistros::RegistrarLiberacao(
    CZarvo &zarvo, Liberacao::Tipo tipo, quint8 porta, qint64 janelaMs)
{
    concluirExportada(zarvo.Configuracao().Numero);
    if (!gravarPassagemInterrompida(zarvo.Configuracao().Numero))
        concluirEmCurso(zarvo.Configuracao().Numero);
    // The terminal's access begins again: an identity given to the
    // allowed access is this release's only.
    VooZarvo &v = voo(zarvo.Configuracao().Numero);
    v.respostaDe = 0;
    v.identidade.clear();
    const QString anunciada = std::exchange(v.anunciada, QString());
    const std::shared_ptr<IPessoaOnline> pessoa = modBilhetes::PessoaDoLeitor(zarvo);
    if (!pessoa)
        return;
    const modBilhetes::LinhaBilhete linha
        = modBilhetes::Linha(zarvo, *pessoa, modBilhetes::TipoBilhete(*pessoa));
    Liberacao l;
    l.tipo = tipo;
    l.numZarvo = zarvo.Configuracao().Numero;
    l.leitor = zarvo.Leitura().Leitor;
    l.porta = porta;
    l.cartao = zarvo.Leitura().Cartao().texto();
    l.sentido = zarvo.Leitura().SentidoCartao;
    // A door's or a turnstile's release is the terminal's release in
    // flight: its tick is when it went out, one moment for every rule.
    const PortasZarvo::LiberacaoEmCurso &emVoo = zarvo.Portas().Liberacao;
    const bool daLiberacaoEmVoo = tipo != Liberacao::Tipo::Urna && emVoo.tick;
    l.momento = daLiberacaoEmVoo ? emVoo.momento : m_contexto.Relogio().agora();
    l.tick = daLiberacaoEmVoo ? *emVoo.tick : m_contexto.Relogio().tick();
    l.janelaMs = janelaMs;
    l.atrasoRelogioMs = zarvo.RelogioComSegundos() ? DiarioLiberacoes::AtrasoRelogioSegundosMs
                                                   : DiarioLiberacoes::AtrasoRelogioMinutoMs;
    l.codPessoa = linha.codPessoa;
    l.local = linha.local;
    l.tipoBilhete = linha.tipo;
    l.nome = pessoa->Nome();
    l.semSensor = tipo == Liberacao::Tipo::Porta
        && ((porta == 1 && zarvo.Configuracao().Porta1Sensor == 0)
            || (porta == 2 && zarvo.Configuracao().Porta2Sensor == 0));
    // A door that stands open as the release goes out has its passage at
    // once, at the card's moment: a run killed before its row leaves the
    // next start to store it, as for a door without a sensor.
    l.portaAberta
        = tipo == Liberacao::Tipo::Porta && !l.semSensor && daLiberacaoEmVoo && emVoo.portaAberta;
    if (l.semAbertura())
        l.momentoBilhete = linha.dataHora;
    // The identity is the release's whether or not the journal takes its
    // line: a step tried again on the same opening finds its row by it. The
    // one its allowed access named in the trace, if any.
    l.identidade = anunciada.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : anunciada;
    v.identidade = l.identidade;
    const qint64 numero = liberacoes().registrar(std::move(l));
    // Its line took the journal's room, or found none; or, the disk told
    // full, went in with the room taken back.
    m_liberacaoRecusada = liberacoes().discoCheio();
    if (m_liberacaoRecusada || m_discoAnunciado)
        anunciarDisco();
    if (liberacoes().linhaRecusada())
        qCWarning(lcGravador).noquote()
            << "the release" << numero << "at terminal" << zarvo.Configuracao().Numero
            << "goes out without its journal line (this run keeps it):" << liberacoes().erro();
    v.emCurso = numero;
    ponto(PontoPassagem::LiberacaoRegistrada);
}

qint64 GravadorRegistros::decorridoMs(const Liberacao &liberacao, const QDateTime &agora) const
{
    return liberacao.tick ? m_contexto.Relogio().tick() - *liberacao.tick
                          : liberacao.momento.msecsTo(agora);
}

QString GravadorRegistros::AnunciarLiberacao(quint8 numZarvo)
{
    QString &identidade = voo(numZarvo).anunciada;
    identidade = QUuid::createUuid().toString(QUuid::Id128);
    return identidade;
}

QString GravadorRegistros::DesistirDaAnunciada(quint8 numZarvo)
{
    const auto it = m_voos.find(numZarvo);
    return it == m_voos.end() ? QString() : std::exchange(it->second.anunciada, QString());
}

QString GravadorRegistros::IdentidadeDoAcesso(quint8 numZarvo) const
{
    const auto it = m_voos.find(numZarvo);
    return it == m_voos.end() ? QString() : it->second.identidade;
}

void GravadorRegistros::LiberacaoEnviada(quint8 numZarvo, quint8 comando, bool respostaAdiante)
{
    VooZarvo &v = voo(numZarvo);
    if (v.emCurso == 0)
        return;
    v.respostaDe = respostaAdiante ? v.emCurso : 0;
    v.comando = comando;
    if (respostaAdiante)
        return;
    if (!liberacoes().marcarResposta(v.emCurso, Liberacao::Resposta::Confirmada))
        qCWarning(lcGravador).noquote()
            << "the acknowledgement of the release" << v.emCurso
            << "is noted once the journal takes its line, refused now:" << liberacoes().erro();
    ponto(PontoPassagem::LiberacaoEnviada);
}

void GravadorRegistros::RespostaDaLiberacao(
    quint8 numZarvo, std::optional<quint8> comando, Liberacao::Resposta resposta)
{
    VooZarvo &v = voo(numZarvo);
    if (v.respostaDe == 0 || (comando && *comando != v.comando))
        return;
    const qint64 numero = std::exchange(v.respostaDe, 0);
    if (resposta != Liberacao::Resposta::Confirmada)
        qCInfo(lcGravador).noquote() << LinhasRastro::LiberacaoNaoConfirmada(
            numero, numZarvo, QLatin1String(textoDaResposta(resposta)));
    if (!liberacoes().marcarResposta(numero, resposta))
        qCWarning(lcGravador).noquote()
            << "the answer to the release" << numero
            << "is noted once the journal takes its line, refused now:" << liberacoes().erro();
    ponto(PontoPassagem::LiberacaoEnviada);
}

void GravadorRegistros::semPassagemNaoRecebida(const Liberacao &l)
{
    qCInfo(lcGravador).noquote() << LinhasRastro::SemSensorSemPassagem(
        l.numero, l.numZarvo, QLatin1String(textoDaResposta(l.resposta)));
    deixarDeEstarEmCurso(l.numero);
    if (!liberacoes().concluir(l.numero))
        qCWarning(lcGravador).noquote()
            << "the release" << l.numero
            << "is settled once its mark, refused now, is written:" << liberacoes().erro();
}

void GravadorRegistros::concluirEmCurso(quint8 numZarvo, bool comPassagem)
{
    const qint64 numero = std::exchange(voo(numZarvo).emCurso, 0);
    if (numero == 0)
        return;
    if (!(comPassagem ? liberacoes().concluirComPassagem(numero) : liberacoes().concluir(numero)))
        qCWarning(lcGravador).noquote()
            << "the release" << numero << "of terminal" << numZarvo
            << "is settled once its mark, refused now, is written:" << liberacoes().erro();
}

bool GravadorRegistros::gravarPassagemInterrompida(quint8 numZarvo)
{
    // A release that did not go out is settled at once (ConcluirLiberacao),
    // and a run that reaches its state 40 records the passage: one still
    // under way when the terminal waits for a card, or when its next release
    // goes, went out and lost the rest of its access.
    const qint64 emCurso = emCursoDe(numZarvo);
    if (emCurso == 0)
        return false;
    // As this run heard it: an opening whose mark waits for the journal's
    // file is its all the same.
    const std::optional<Liberacao> aberta = liberacoes().comoSera(emCurso);
    if (!aberta || aberta->tipo != Liberacao::Tipo::Porta)
        return false;
    const Liberacao l = *aberta;
    if (!l.semAbertura()) {
        // Its door's opening was heard in its window and noted for it, and
        // its access ended before the step that reads the opening wrote
        // the row (an answer lost sent the terminal back to its
        // configuration): the door opened for it.
        if (!l.abertura.isValid())
            return false;
        qCInfo(lcGravador).noquote()
            << "the access of the release" << l.numero << "of terminal" << numZarvo
            << "ended before its record; its door opened at"
            << l.abertura.toString(Qt::ISODateWithMs) << ": its passage is stored";
        gravarPassagem(l, l.abertura);
        return true;
    }
    if (!l.chegouAoTerminal()) {
        semPassagemNaoRecebida(l);
        return true;
    }
    const QDateTime quando = l.momentoBilhete.isValid() ? l.momentoBilhete : l.momento;
    qCInfo(lcGravador).noquote() << "the access of the release" << l.numero << "of terminal"
                                 << numZarvo
                                 << "ended before its record; the door without a sensor opened: "
                                    "its passage at"
                                 << quando.toString(Qt::ISODateWithMs) << "is stored";
    gravarPassagem(l, quando);
    return true;
}

void GravadorRegistros::ConcluirLiberacao(quint8 numZarvo)
{
    concluirExportada(numZarvo);
    concluirEmCurso(numZarvo);
    voo(numZarvo).identidade.clear();
}

void GravadorRegistros::DeixarLiberacao(quint8 numZarvo)
{
    concluirExportada(numZarvo);
    VooZarvo &v = voo(numZarvo);
    v.emCurso = 0;
    v.identidade.clear();
}

void GravadorRegistros::DefinirAoGravarPassagem(const void *dono, AoGravarPassagem funcao)
{
    m_donoAoGravarPassagem = dono;
    m_aoGravarPassagem = std::move(funcao);
}

void GravadorRegistros::RetirarAoGravarPassagem(const void *dono)
{
    if (dono != m_donoAoGravarPassagem)
        return;
    m_donoAoGravarPassagem = nullptr;
    m_aoGravarPassagem = nullptr;
}

void GravadorRegistros::CarregarLiberacoes()
{
    (void)liberacoes();
}

void GravadorRegistros::aguardarExportacao(quint8 numZarvo, const QDateTime &momento)
{
    if (!m_aoGravarPassagem || emCursoDe(numZarvo) == 0) {
        concluirEmCurso(numZarvo, true);
        return;
    }
    concluirExportada(numZarvo);
    VooZarvo &v = voo(numZarvo);
    const qint64 numero = std::exchange(v.emCurso, 0);
    v.aExportar = numero;
    // A run killed before the export leaves the release open: the next
    // start finds the passage of a release whose door opened or turnstile
    // turned, or that has no sensor, stored (or kept in the journal) and
    // exports it. An opening or a turn the step read (not noted as it
    // arrived, as in modes 0 and 1) is noted now, at the record's moment, so
    // that the next start finds its row.
    const auto l = liberacoes().abertas().find(numero);
    if (l != liberacoes().abertas().end() && !l->second.semAbertura()
        && !l->second.abertura.isValid() && momento.isValid()
        && !liberacoes().marcarAbertura(numero, momento, momento))
        qCWarning(lcGravador).noquote()
            << "the passage of the release" << numero
            << "is noted once the journal takes its line, refused now:" << liberacoes().erro();
}

std::optional<LinhasRastro::DestinoPassagem> GravadorRegistros::DestinoDaPassagem(
    quint8 numZarvo) const
{
    const auto it = m_voos.find(numZarvo);
    if (it == m_voos.end())
        return std::nullopt;
    return it->second.destino;
}

void GravadorRegistros::PassagemExportada(quint8 numZarvo)
{
    if (LiberacaoAExportar(numZarvo) != 0)
        ponto(PontoPassagem::Exportada);
    concluirExportada(numZarvo);
}

qint64 GravadorRegistros::ExportacaoAdiada(quint8 numZarvo)
{
    const qint64 numero = std::exchange(voo(numZarvo).aExportar, 0);
    if (numero == 0)
        return 0;
    // The opening or turn was noted at the record's moment when the row was
    // stored (aguardarExportacao); a door without a sensor keeps its own.
    m_exportacoes.Adiar(numero, {});
    return m_exportacoes.Adiada(numero) ? numero : 0;
}

void GravadorRegistros::concluirExportada(quint8 numZarvo)
{
    const qint64 numero = std::exchange(voo(numZarvo).aExportar, 0);
    if (numero == 0)
        return;
    if (!liberacoes().concluirComPassagem(numero))
        qCWarning(lcGravador).noquote()
            << "the release" << numero << "of terminal" << numZarvo
            << "is settled once its mark, refused now, is written:" << liberacoes().erro();
    ponto(PontoPassagem::Concluida);
}

std::optional<std::pair<GravadorRegistros::Liberacao, QDateTime>>
GravadorRegistros::liberacaoDaAbertura(quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta,
    const QDateTime &momento, const QDateTime &momentoTerminal, qint64 exceto)
{
    const QDateTime momentos[]
        = { momento, momentoTerminal != momento ? momentoTerminal : QDateTime() };
    for (const QDateTime &quando : momentos) {
        if (!quando.isValid())
            continue;
        std::optional<Liberacao> l = liberacoes().daPassagem(numZarvo, tipo, porta, quando, exceto);
        // A turn may answer the release of a card urn as well as a turnstile's.
        if (!l && tipo == Liberacao::Tipo::Catraca)
            l = liberacoes().daPassagem(numZarvo, Liberacao::Tipo::Urna, 0, quando, exceto);
        // A release whose passage is stored already (its line waiting)
        // explains no other opening.
        if (l && m_exportacoes.Adiada(l->numero))
            l.reset();
        if (l)
            return std::make_pair(*l, quando);
    }
    return std::nullopt;
}

std::optional<GravadorRegistros::Liberacao> GravadorRegistros::repeticao(quint8 numZarvo,
    Liberacao::Tipo tipo, quint8 porta, const QDateTime &momento, const QDateTime &momentoTerminal)
{
    std::optional<Liberacao> l
        = liberacoes().daRepeticao(numZarvo, tipo, porta, momento, momentoTerminal);
    if (!l)
        l = m_exportacoes.RepeticaoAdiada(numZarvo, tipo, porta, momento, momentoTerminal);
    if (l)
        qCInfo(lcGravador).noquote() << "the opening at terminal" << numZarvo << "at"
                                     << momentoTerminal.toString(Qt::ISODateWithMs)
                                     << "is reported again: the passage of the release" << l->numero
                                     << "of card" << l->cartao << "is stored already";
    return l;
}

std::optional<GravadorRegistros::Liberacao> GravadorRegistros::PassagemDaLiberacao(quint8 numZarvo,
    Liberacao::Tipo tipo, quint8 porta, const QDateTime &momento, const QDateTime &momentoTerminal)
{
    concluirExportada(numZarvo);
    // A run that ended before the terminal had its answer leaves the
    // terminal to report the opening again: its passage is not stored twice
    // nor is the opening a forced door.
    if (auto l = repeticao(numZarvo, tipo, porta, momento, momentoTerminal))
        return l;
    const auto l = liberacaoDaAbertura(numZarvo, tipo, porta, momento, momentoTerminal);
    if (!l)
        return std::nullopt;
    gravarPassagemDaAbertura(l->first, l->second, momentoTerminal);
    return l->first;
}

std::optional<GravadorRegistros::Liberacao> GravadorRegistros::PassagemDeOutraLiberacao(
    quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta, const QDateTime &momento,
    const QDateTime &momentoTerminal)
{
    concluirExportada(numZarvo);
    if (auto l = repeticao(numZarvo, tipo, porta, momento, momentoTerminal))
        return l;
    const auto l
        = liberacaoDaAbertura(numZarvo, tipo, porta, momento, momentoTerminal, emCursoDe(numZarvo));
    if (!l)
        return std::nullopt;
    gravarPassagemDaAbertura(l->first, l->second, momentoTerminal);
    return l->first;
}

void GravadorRegistros::PassagemNaChegada(quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta,
    const QDateTime &momento, const QDateTime &momentoTerminal)
{
    concluirExportada(numZarvo);
    const bool repetida = repeticao(numZarvo, tipo, porta, momento, momentoTerminal).has_value();
    if (!repetida) {
        const auto achada = liberacaoDaAbertura(numZarvo, tipo, porta, momento, momentoTerminal);
        const qint64 emCurso = emCursoDe(numZarvo);
        if (!achada && emCurso == 0)
            anotarSemLiberacao(numZarvo, porta, momento, momentoTerminal);
        if (!achada || emCurso == achada->first.numero)
            return;
        const Liberacao &l = achada->first;
        qCInfo(lcGravador).noquote()
            << "the opening at terminal" << numZarvo << "at"
            << achada->second.toString(Qt::ISODateWithMs) << "is the passage of the release"
            << l.numero << "of card" << l.cartao;
        gravarPassagemDaAbertura(l, achada->second, momentoTerminal);
    }
    // The step that reads the opening later sees the event's own moment.
    m_aberturasExplicadas.emplace_back(numZarvo, porta, momento);
    constexpr size_t kMaximoExplicadas = 256;
    if (m_aberturasExplicadas.size() > kMaximoExplicadas)
        m_aberturasExplicadas.erase(m_aberturasExplicadas.begin());
}

void GravadorRegistros::anotarSemLiberacao(
    quint8 numZarvo, quint8 porta, const QDateTime &momento, const QDateTime &momentoTerminal)
{
    // Releases of the terminal left open and yet no window holds the
    // opening: the line says which, for the trace of a lost passage.
    QStringList abertas;
    for (const auto &[numero, l] : liberacoes().abertas())
        if (l.numZarvo == numZarvo)
            abertas << QStringLiteral("%1 (door %2, %3, window %4 ms, clock %5 ms behind)")
                           .arg(numero)
                           .arg(l.porta)
                           .arg(l.momento.toString(Qt::ISODateWithMs))
                           .arg(l.janelaMs)
                           .arg(l.atrasoRelogioMs);
    if (abertas.isEmpty())
        return;
    qCInfo(lcGravador).noquote() << "the opening at terminal" << numZarvo << "door" << porta << "at"
                                 << momento.toString(Qt::ISODateWithMs) << "(terminal"
                                 << momentoTerminal.toString(Qt::ISODateWithMs)
                                 << ") is no release's of" << abertas.join(QStringLiteral(", "));
}

void GravadorRegistros::GuardarReabertura(const CZarvo &zarvo)
{
    const auto aberta = liberacoes().abertas().find(emCursoDe(zarvo.Configuracao().Numero));
    if (aberta == liberacoes().abertas().end() || aberta->second.tipo != Liberacao::Tipo::Porta)
        return;
    // The card's stamp, on the setting of the clock it was heard under.
    const quint64 acertos = zarvo.Leitura().AcertosCarimbo;
    m_reaberturas.Guardar(aberta->second, zarvo.Leitura().DataHoraTerminal, acertos,
        zarvo.Portas().Liberacao.acertos == acertos ? zarvo.Portas().Liberacao.liberacao
                                                    : QDateTime());
}

bool GravadorRegistros::AberturaExplicada(quint8 numZarvo, quint8 porta, const QDateTime &momento)
{
    const auto it = std::find(m_aberturasExplicadas.begin(), m_aberturasExplicadas.end(),
        std::make_tuple(numZarvo, porta, momento));
    if (it == m_aberturasExplicadas.end())
        return false;
    m_aberturasExplicadas.erase(it);
    return true;
}

QDateTime GravadorRegistros::momentoDoBilhete(qint64 numero, const QDateTime &momento)
{
    // A moment noted before, or waiting for the journal's file, stands.
    const std::optional<Liberacao> l = liberacoes().comoSera(numero);
    if (!l)
        return momento;
    if (l->momentoBilhete.isValid())
        return l->momentoBilhete;
    // Not noted, it is said, and the row still carries its release's
    // identity: whichever road comes to the release finds it by that.
    if (!liberacoes().marcarBilhete(numero, momento))
        qCWarning(lcGravador).noquote()
            << "the moment of the passage of the release" << numero
            << "is noted once the journal takes its line, refused now:" << liberacoes().erro();
    return momento;
}

void GravadorRegistros::gravarPassagemDaAbertura(
    const Liberacao &l, const QDateTime &momento, const QDateTime &momentoTerminal)
{
    // A release settled with no opening noted is forgotten at once: the
    // terminal that reports this opening again to a run started after a
    // kill would have it taken for a forced door.
    if (!l.semAbertura() && !liberacoes().marcarAbertura(l.numero, momento, momentoTerminal))
        qCWarning(lcGravador).noquote()
            << "the opening of the release" << l.numero
            << "is noted once the journal takes its line, refused now:" << liberacoes().erro();
    gravarPassagem(l, momento);
}

void GravadorRegistros::gravarPassagem(const Liberacao &l, const QDateTime &momentoDado)
{
    // The record takes the moment the terminal reports, as a passage seen
    // by the run that released it does; unless a run wrote or kept the
    // release's row already, at the moment it noted: that row is the
    // passage, and another opening heard for the release is no second one.
    const QDateTime momento = momentoDoBilhete(l.numero, momentoDado);
    Registro registro;
    registro.tipo = Registro::Tipo::Bilhete;
    registro.dataHora = momento;
    registro.numZarvo = l.numZarvo;
    registro.codPessoa = l.codPessoa;
    registro.local = l.local;
    registro.tipoBilhete = l.tipoBilhete;
    registro.liberacao = l.identidade;
    registro.limparPendentes = l.tipo != Liberacao::Tipo::Porta
        && m_contexto.Politica().MonitoraGiroCatraca().value_or(false);
    (void)Escoar();
    // The run that released it may have stored it and ended before it
    // settled the release: in the database, or kept in the journal while the
    // database did not take it (the journal stores it once it does). The
    // database is asked even while the journal holds rows: the journal may
    // have stored this one already, with others still waiting behind it.
    bool guardada = guardadoNoDiario(registro);
    const std::optional<bool> noBanco
        = guardada ? std::optional<bool>(false) : procurarGravado(registro, false);
    const bool estava = guardada || noBanco.value_or(false);
    ErroBanco erro;
    if (!noBanco) {
        // Not asked is not found: kept, to be looked for before it is
        // stored (a lock that holds the reads, the connection dropping).
        registro.procurar = true;
        erro = ErroBanco::outro(
            QStringLiteral("the database could not tell whether the passage is stored already"),
            TipoErro::TempoEsgotado);
    } else if (!estava && diario().vazio()) {
        erro = gravarDoDiario(registro);
    } else if (!estava) {
        erro = ErroBanco::outro(
            QStringLiteral("earlier records wait in the journal"), TipoErro::TempoEsgotado);
    }
    if (!estava && !erro.ok()) {
        // Refused for a reason that does not pass (a missing table, a
        // right, a constraint) it is kept all the same: dropped, its door
        // would have opened with no record to come.
        guardada = guardar(registro, erro, diario().vazio());
        if (!guardada || !erro.passageira())
            modBilhetes::RegistrarFalha(m_contexto, l.codPessoa, erro);
    }
    // Exported and told to the console before the release is settled: a
    // run that ends before the export leaves the release to the next start,
    // which finds the row stored and exports it then; one that ends between
    // the export and the mark below exports it a second time.
    ponto(PontoPassagem::BilheteGravado);
    const bool feita = !m_aoGravarPassagem || m_aoGravarPassagem({ l, momento, guardada });
    deixarDeEstarEmCurso(l.numero);
    // The line waits: written later in this run, or by the next start from
    // this release.
    if (!feita) {
        m_exportacoes.Adiar(l.numero, momento);
        return;
    }
    m_exportacoes.Esquecer(l.numero);
    if (m_aoGravarPassagem)
        ponto(PontoPassagem::Exportada);
    if (!liberacoes().concluirComPassagem(l.numero))
        qCWarning(lcGravador).noquote()
            << "the release" << l.numero
            << "is settled once its mark, refused now, is written:" << liberacoes().erro();
    ponto(PontoPassagem::Concluida);
}

void GravadorRegistros::MarcarAbertura(quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta,
    const QDateTime &momento, const QDateTime &momentoTerminal)
{
    concluirExportada(numZarvo);
    const qint64 emCurso = emCursoDe(numZarvo);
    if (emCurso == 0)
        return;
    const auto l = liberacoes().abertas().find(emCurso);
    const qint64 depois = l == liberacoes().abertas().end()
        ? 0
        : l->second.momento.msecsTo(m_contexto.Relogio().agora());
    // The release under way is this run's own: the opening arrives now, on
    // the computer's clock (the terminal's stamp may run behind it).
    if (l == liberacoes().abertas().end()
        || (tipo == Liberacao::Tipo::Porta) != (l->second.tipo == Liberacao::Tipo::Porta)
        || (porta != 0 && l->second.porta != porta) || depois < -1000
        || depois > l->second.janelaMs + MargemVencimentoMs) {
        qCInfo(lcGravador).noquote()
            << "the opening at terminal" << numZarvo << "door" << porta << "at"
            << momento.toString(Qt::ISODateWithMs) << "is not the release under way" << emCurso
            << (l == liberacoes().abertas().end() ? "(settled)" : "") << depois << "ms after it";
        return;
    }
    if (!liberacoes().marcarAbertura(l->first, momento, momentoTerminal))
        qCWarning(lcGravador).noquote()
            << "the opening of the release" << l->first
            << "is noted once the journal takes its line, refused now:" << liberacoes().erro();
    ponto(PontoPassagem::AberturaNotada);
}

void GravadorRegistros::VencerLiberacoes(quint8 numZarvo, const QDateTime &agora)
{
    concluirExportada(numZarvo);
    DiarioLiberacoes &d = liberacoes();
    if (d.abertas().empty() && d.passadas().empty())
        return;
    (void)gravarPassagemInterrompida(numZarvo);
    const qint64 emCurso = emCursoDe(numZarvo);
    std::vector<Liberacao> vencidas;
    for (const auto &[numero, l] : d.abertas()) {
        if (l.numZarvo != numZarvo || emCurso == numero || m_exportacoes.Adiada(numero)
            || d.concluindo(numero))
            continue;
        if (decorridoMs(l, agora) > l.janelaMs + MargemVencimentoMs)
            vencidas.push_back(l);
    }
    for (const Liberacao &l : vencidas) {
        // Its row tells, whatever the journal noted of it: a run whose marks
        // the file refused (its opening, its turn) stored the passage all
        // the same, under the release's identity.
        const std::optional<QDateTime> gravada = momentoDaLinhaGravada(l);
        if (!gravada)
            continue; // asked again at the next look
        if (gravada->isValid()) {
            qCInfo(lcGravador).noquote()
                << "the release" << l.numero << "of terminal" << numZarvo << "has its row at"
                << gravada->toString(Qt::ISODateWithMs) << "by its identity: its passage";
            gravarPassagem(l, *gravada);
            continue;
        }
        qCInfo(lcGravador).noquote() << "the release" << l.numero << "of terminal" << numZarvo
                                     << "had no passage: its door did not open in its time";
        if (!d.concluir(l.numero))
            qCWarning(lcGravador).noquote()
                << "the release" << l.numero
                << "is settled once its mark, refused now, is written:" << d.erro();
    }
    // The terminal has had the answer to every report it made meanwhile:
    // the openings of passages stored are not reported again.
    std::vector<qint64> passadas;
    for (const auto &[numero, l] : d.passadas())
        if (l.numZarvo == numZarvo && decorridoMs(l, agora) > l.janelaMs + MargemVencimentoMs
            && !d.concluindo(numero))
            passadas.push_back(numero);
    for (const qint64 numero : passadas)
        if (!d.concluir(numero))
            qCWarning(lcGravador).noquote()
                << "the release" << numero
                << "is settled once its mark, refused now, is written:" << d.erro();
}

bool GravadorRegistros::LiberacaoDeOutraVez(quint8 numZarvo)
{
    concluirExportada(numZarvo);
    const qint64 emCurso = emCursoDe(numZarvo);
    for (const auto &[numero, l] : liberacoes().abertas())
        if (l.numZarvo == numZarvo && emCurso != numero && !m_exportacoes.Adiada(numero)
            && !liberacoes().concluindo(numero))
            return true;
    return false;
}

GravadorRegistros::VooZarvo &GravadorRegistros::voo(quint8 numZarvo)
{
    return m_voos[numZarvo];
}

qint64 GravadorRegistros::emCursoDe(quint8 numZarvo) const
{
    const auto it = m_voos.find(numZarvo);
    return it == m_voos.end() ? 0 : it->second.emCurso;
}

void GravadorRegistros::deixarDeEstarEmCurso(qint64 numero)
{
    for (auto &[zarvo, v] : m_voos)
        if (v.emCurso == numero)
            v.emCurso = 0;
}

qint64 GravadorRegistros::LiberacaoAExportar(quint8 numZarvo) const
{
    const auto it = m_voos.find(numZarvo);
    return it == m_voos.end() ? 0 : it->second.aExportar;
}

std::optional<QDateTime> GravadorRegistros::momentoDaLinhaGravada(const Liberacao &l)
{
    if (l.identidade.isEmpty())
        return QDateTime();
    for (const Registro &r : diario().pendentes())
        if (r.tipo == Registro::Tipo::Bilhete && r.liberacao == l.identidade)
            return r.dataHora;
    auto r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT DataHora FROM LiberacoesGravadas WHERE Liberacao = ?"),
        { l.identidade });
    if (!r.ok()) {
        qCWarning(lcGravador).noquote() << "whether the release" << l.numero
                                        << "has its row cannot be told now:" << r.erro().mensagem;
        return std::nullopt;
    }
    if (r.vazio())
        return QDateTime();
    return r.dataHora(QStringLiteral("DataHora"));
}

std::vector<GravadorRegistros::Liberacao> GravadorRegistros::LiberacoesAbertas()
{
    std::vector<Liberacao> r;
    for (const auto &[numero, l] : liberacoes().abertas())
        r.push_back(l);
    return r;
}

void GravadorRegistros::verificarDisco(qint64 agora)
{
    if (!m_discoVistoNaAbertura) {
        m_discoVistoNaAbertura = true;
        // A journal whose room the disk does not give now: full from the
        // start. An earlier run that ended told full left its mark: its
        // "Disk full" is the last word its operator and the alarm mail had.
        // This run tells it again while the disk has no room, and clears it
        // once it has, as if it had said it.
        const bool anterior = QFile::exists(marcaDiscoCheio());
        avisarReservaNaoFeita();
        m_liberacaoRecusada = liberacoes().discoCheio() || (anterior && !diario().discoComFolga());
        anunciarDisco();
        if (!m_discoAnunciado && anterior) {
            qCInfo(lcGravador).noquote()
                << "an earlier run of this station ended with its disk told full";
            m_discoAnunciado = true;
        }
    }
    // Told full: the disk is looked at again every few seconds, whether or
    // not anything is written, and whatever the database does meanwhile (a
    // lock, a lost connection): making room is all it takes to clear.
    if (!m_discoAnunciado || agora < m_proximaVerificacaoDisco)
        return;
    m_proximaVerificacaoDisco = agora + IntervaloTentativasMs;
    diario().retomarEspaco();
    liberacoes().retomarReserva();
    anunciarDisco();
}

void GravadorRegistros::avisarReservaNaoFeita()
{
    // The room a full disk falls back on was not made, for a reason no
    // free space clears (a file-size limit below it, a file system that
    // refuses it): the operator hears it now, not on the day the disk fills.
    const std::pair<QString, QString> journais[] = {
        { diario().arquivo(), diario().falhaReserva() },
        { liberacoes().arquivo(), liberacoes().falhaReserva() },
    };
    for (const auto &[arquivo, falha] : journais) {
        if (falha.isEmpty())
            continue;
        const qint64 limite = limiteTamanhoArquivo();
        const QString texto
            = QStringLiteral(
                "%1 (%2): %3 (%4 wanted; this program's file-size limit: %5). Should its disk "
                "fill, its lines have no room to fall back on.")
                  .arg(QLatin1String(kAvisoReserva), arquivo, falha,
                      megabytes(ArquivoAnexo::Reserva),
                      limite < 0 ? QStringLiteral("none") : QStringLiteral("%1 bytes").arg(limite));
        qCCritical(lcGravador).noquote() << texto;
        m_avisos << texto;
    }
}

void GravadorRegistros::anunciarDisco()
{
    // Full from the first row a journal could not write without its room
    // (or at all) until no row waits in memory, both journals have their
    // room back and the disk has room to spare besides: one journal's room
    // may serve the other's lines meanwhile, and a journal that empties
    // frees its file's bytes for its room on a disk still full.
    // The journal of releases counts until its room is taken back too: it
    // takes a line at each release, and a station whose records all go to
    // the database would otherwise clear at once and fill again at the
    // next release, a line each time.
    anunciarFalhaDiario();
    const bool liberacoesCheio = m_liberacoes && m_liberacoes->discoCheio();
    const bool cheio = m_discoAnunciado
        ? diario().discoCheio() || liberacoesCheio || !diario().discoComFolga()
        : diario().discoCheio() || m_liberacaoRecusada;
    m_liberacaoRecusada = false;
    if (cheio == m_discoAnunciado)
        return;
    m_discoAnunciado = cheio;
    // Rows kept for another reason (a lock, a lost connection) may still
    // wait for the database when the disk clears.
    QString texto = QLatin1String(kAvisoDisco);
    if (cheio)
        texto += QStringLiteral(" (%1): passages and events are kept in the room reserved for "
                                "them and in memory until it has space.")
                     .arg(diario().arquivo())
            + faltaNoDisco(diario(), m_liberacoes.get());
    else if (diario().vazio())
        texto += QStringLiteral(": cleared; the passages and events kept are stored.");
    else
        texto += QStringLiteral(": cleared; the passages and events kept are safe in this "
                                "station's journal until the database takes them.");
    m_avisos << texto;
    marcarDiscoCheio(cheio);
    if (cheio)
        qCCritical(lcGravador).noquote() << texto;
    else
        qCInfo(lcGravador).noquote() << texto;
}

void GravadorRegistros::anunciarFalhaDiario()
{
    // A journal that refuses lines for a reason no free space clears: rows
    // wait in memory (the records'), or releases go out unjournaled (the
    // releases'). Said once when it starts, once when it ends.
    const auto semEspaco = [](int codigo) {
        return codigo == ENOSPC || codigo == EDQUOT;
    };
    const int registros = diario().codigoNaMemoria();
    const int liberacoes = m_liberacoes ? m_liberacoes->codigoErro() : 0;
    const bool falha
        = (registros != 0 && !semEspaco(registros)) || (liberacoes != 0 && !semEspaco(liberacoes));
    if (falha == m_falhaDiarioAnunciada)
        return;
    m_falhaDiarioAnunciada = falha;
    QString texto = QLatin1String(kAvisoDiario);
    if (falha) {
        const bool dosRegistros = registros != 0 && !semEspaco(registros);
        const QString arquivo = dosRegistros ? diario().arquivo() : m_liberacoes->arquivo();
        texto += dosRegistros
            ? QStringLiteral(" (%1): %2. Passages and events go to the database as soon as it "
                             "takes them; until then they wait in memory, and a stop or a "
                             "failure before that loses them.")
                  .arg(arquivo, RazaoFalhaDiario(registros, diario().erro(), arquivo))
            : QStringLiteral(" (%1): %2. Releases go out without their line: a passage whose "
                             "row the monitor has not written when it ends is lost.")
                  .arg(arquivo, RazaoFalhaDiario(liberacoes, m_liberacoes->erro(), arquivo));
        qCCritical(lcGravador).noquote() << texto;
    } else {
        texto += QStringLiteral(": cleared; its file takes lines again.");
        qCInfo(lcGravador).noquote() << texto;
    }
    m_avisos << texto;
}

QString GravadorRegistros::marcaDiscoCheio()
{
    const QFileInfo info(diario().arquivo());
    return info.absolutePath() + QStringLiteral("/.") + info.fileName()
        + QStringLiteral(".disco-cheio");
}

void GravadorRegistros::marcarDiscoCheio(bool cheio)
{
    // An empty file: it takes no room on the full disk, only a name.
    const QString marca = marcaDiscoCheio();
    QFile f(marca);
    if (cheio ? f.open(QIODevice::WriteOnly) : !f.exists() || f.remove())
        return;
    qCWarning(lcGravador).noquote() << "the mark of the full disk" << marca << "is not"
                                    << (cheio ? "made:" : "removed:") << f.errorString();
}

bool GravadorRegistros::AvisoDeDisco(const QString &aviso)
{
    return aviso.startsWith(QLatin1String(kAvisoDisco))
        || aviso.startsWith(QLatin1String(kAvisoDiario))
        || aviso.startsWith(QLatin1String(kAvisoReserva));
}

QStringList GravadorRegistros::TomarAvisos()
{
    return std::exchange(m_avisos, {});
}

QString GravadorRegistros::AvisoGuardando(const ErroBanco &erro)
{
    // In the run's language: the alert list shows it beside the texts of
    // the window. The English words stand where the table lacks them.
    const auto aviso = [](qint32 id, const char *ingles) {
        return modInternacional::CarregarTextoOu(id, ingles);
    };
    if (!erro.ok() && !erro.passageira())
        return QStringLiteral("The database refuses the passages (") + erro.mensagem
            + QStringLiteral("): they are kept at this station, none is dropped, and stored once "
                             "it takes them.");
    switch (erro.tipo) {
    case TipoErro::DiscoCheio:
        return aviso(3647,
            "The database disk is full: passages and events are kept at this station and "
            "stored as soon as it takes them.");
    case TipoErro::SomenteLeitura:
        return aviso(3648,
            "The database is read-only: passages and events are kept at this station and "
            "stored as soon as it takes them.");
    case TipoErro::FalhaDisco:
        return aviso(3649,
            "The database disk failed a write: passages and events are kept at this station "
            "and stored as soon as it takes them.");
    case TipoErro::TempoEsgotado:
        return aviso(3650,
            "The database is held by another station: passages and events are kept at this "
            "station and stored as soon as it takes them.");
    case TipoErro::ConexaoPerdida:
        return aviso(3651,
            "The connection to the database is interrupted: passages and events are kept at "
            "this station and stored as soon as it takes them.");
    default:
        return aviso(3652,
            "The database does not take writes: passages and events are kept at this station "
            "and stored as soon as it takes them.");
    }
}

void GravadorRegistros::anunciarCausa(const ErroBanco &causa)
{
    // Once per cause: every passage of an outage would otherwise repeat it.
    // A refusal that does not pass is told by its own words: the earlier
    // run's rows or a lock may have been told under the same kind.
    if (!causa.passageira()) {
        if (causa.mensagem == m_recusaAnunciada)
            return;
        m_recusaAnunciada = causa.mensagem;
        m_causaAnunciada = causa.tipo;
        m_avisos << AvisoGuardando(causa);
        qCCritical(lcGravador).noquote()
            << "the database refuses the passages for a reason that does not pass; they stay in"
            << diario().arquivo() << ":" << causa.mensagem;
        return;
    }
    if (causa.tipo == m_causaAnunciada)
        return;
    m_causaAnunciada = causa.tipo;
    m_avisos << AvisoGuardando(causa);
    qCWarning(lcGravador).noquote()
        << "records kept in" << diario().arquivo() << ":" << causa.mensagem;
}

bool GravadorRegistros::guardar(Registro registro, const ErroBanco &causa, bool recusado)
{
    const bool primeiro = diario().vazio();
    const bool aceito = diario().acrescentar(std::move(registro));
    anunciarDisco();
    if (!aceito) {
        qCCritical(lcGravador).noquote()
            << "the journal of kept records refused a row:" << diario().erro();
        return false;
    }
    if (primeiro) {
        anunciarCausa(causa);
        // The link dropped during the write, perhaps after the server had
        // committed it: the row is looked for before it is stored again.
        if (causa.tipo == TipoErro::ConexaoPerdida)
            m_verificarPrimeiro = true;
    }
    // The next try waits its turn when the database has just said no. A
    // row that only joined the queue tried nothing: on a busy site one comes
    // every second, and the journal would wait for a lull that never comes.
    if (recusado)
        m_proximaTentativa = m_contexto.Relogio().tick() + IntervaloTentativasMs;
    return true;
}

modBilhetes::ResultadoBilhete GravadorRegistros::GravarBilhete(CZarvo &zarvo)
{
    return gravarBilhete(zarvo, std::nullopt);
}

modBilhetes::ResultadoBilhete GravadorRegistros::GravarBilheteTipo(CZarvo &zarvo, quint8 tipo)
{
    return gravarBilhete(zarvo, tipo);
}

modBilhetes::ResultadoBilhete GravadorRegistros::gravarBilhete(
    CZarvo &zarvo, std::optional<quint8> tipoDado)
{
    modBilhetes::ResultadoBilhete r;
    const quint8 numZarvo = zarvo.Configuracao().Numero;
    if (!tipoDado)
        voo(numZarvo).destino.reset();
    const std::shared_ptr<IPessoaOnline> pessoa = modBilhetes::PessoaDoLeitor(zarvo);
    if (!pessoa) {
        r.semPessoa = true;
        return r;
    }
    (void)Escoar();
    // A passage of its own kind; one of a given kind (a refusal on record)
    // has no pending turn and no log line.
    const bool passagem = !tipoDado;
    const quint8 tipo = tipoDado.value_or(modBilhetes::TipoBilhete(*pessoa));
    modBilhetes::LinhaBilhete linha = modBilhetes::Linha(zarvo, *pessoa, tipo);
    if (passagem) {
        // The row carries its release's identity, which settles it: a second
        // look at the same opening finds it stored (or kept) by that.
        linha.liberacao = IdentidadeDoAcesso(numZarvo);
        // The release under way notes its row's moment before the row is
        // written, and the row takes the moment noted.
        if (const qint64 emCurso = emCursoDe(numZarvo); emCurso != 0) {
            linha.dataHora = momentoDoBilhete(emCurso, linha.dataHora);
            ponto(PontoPassagem::MomentoNotado);
        }
    }
    const auto destino = [&](LinhasRastro::DestinoPassagem d) {
        if (passagem)
            voo(numZarvo).destino = d;
    };
    if (passagem && !linha.liberacao.isEmpty()) {
        Registro procurado;
        procurado.liberacao = linha.liberacao;
        if (guardadoNoDiario(procurado)) {
            // Its release's row waits in the journal already: kept once.
            r.guardado = true;
            r.repetido = true;
            destino(LinhasRastro::DestinoPassagem::Guardada);
            aguardarExportacao(numZarvo, linha.dataHora);
            ponto(PontoPassagem::BilheteGravado);
            return r;
        }
    }
    const bool tentado = diario().vazio();
    if (tentado) {
        r = passagem
            ? modBilhetes::GravarLinha(m_contexto, linha, EsperaBloqueioMs, antesDeConfirmar())
            : modBilhetes::GravarBilheteTipo(m_contexto, zarvo, tipo, EsperaBloqueioMs);
        // A row refused for a reason that does not pass is kept as well:
        // the door has let the person through.
        if (r.gravado) {
            destino(LinhasRastro::DestinoPassagem::Gravada);
            if (passagem) {
                aguardarExportacao(numZarvo, linha.dataHora);
                ponto(PontoPassagem::BilheteGravado);
            }
            return r;
        }
    } else {
        r.erro = ErroBanco::outro(
            QStringLiteral("earlier records wait in the journal"), TipoErro::TempoEsgotado);
    }
    // The turn is done whether or not its record is stored: the person's
    // pending passage goes now if it can, or with the record later.
    bool limpar = passagem && m_contexto.Politica().MonitoraGiroCatraca().value_or(false)
        && pessoa->CodPessoa() != 0;
    if (limpar)
        limpar
            = !ExecutarNaPassagem(QStringLiteral("DELETE FROM BilhetesTemp WHERE COD_PESSOA = ?"),
                { pessoa->CodPessoa() })
                   .ok();
    r.guardado = guardar(registroDoBilhete(linha, limpar), r.erro, tentado);
    destino(r.guardado ? LinhasRastro::DestinoPassagem::Guardada
                       : LinhasRastro::DestinoPassagem::NaoGravada);
    // A refusal that does not pass had its log line as it came.
    if (!r.guardado && passagem && (!tentado || r.erro.passageira()))
        modBilhetes::RegistrarFalha(m_contexto, pessoa->CodPessoa(), r.erro);
    // Kept or refused for good, the release has had its passage.
    if (passagem) {
        aguardarExportacao(numZarvo, linha.dataHora);
        ponto(PontoPassagem::BilheteGravado);
    }
    return r;
}

std::optional<GravadorRegistros::EventoGravado> GravadorRegistros::GravarEvento(
    qint32 tipo, CZarvo &zarvo, const PessoaDoEvento *daLiberacao)
{
    if (tipo < 1 || tipo > modGlobal::kTiposEventos)
        return std::nullopt;
    const modGlobal::TipoEvento &definicao = m_contexto.TiposEventos[size_t(tipo)];
    const QDateTime agora = m_contexto.Relogio().agora();
    EventoGravado r { modLinhaEvento::Montar(
                          tipo, zarvo, definicao, m_contexto.Sessao(), agora, daLiberacao),
        {}, false };
    if (!r.linha.registrar || !definicao.Gravar)
        return r;
    Registro registro;
    registro.tipo = Registro::Tipo::Evento;
    registro.dataHora = agora;
    registro.numZarvo = zarvo.Configuracao().Numero;
    registro.tipoEvento = tipo;
    registro.codLocal = r.linha.codLocal;
    registro.observacao = r.linha.observacao;
    (void)Escoar();
    const bool tentado = diario().vazio();
    if (tentado) {
        r.erro = gravarEventoAgora(registro, EsperaBloqueioMs);
        if (r.erro.ok() || !r.erro.passageira())
            return r;
    } else {
        r.erro = ErroBanco::outro(
            QStringLiteral("earlier records wait in the journal"), TipoErro::TempoEsgotado);
    }
    r.guardado = guardar(std::move(registro), r.erro, tentado);
    return r;
}

ErroBanco GravadorRegistros::gravarEventoAgora(const Registro &registro, int esperaMs)
{
    platform::database::Conexao &conexao = m_contexto.Conexao();
    platform::database::Transacao t(conexao);
    if (!t.ativa())
        return t.erro();
    if (ErroBanco e = conexao.limitarEsperaNaTransacao(esperaMs); !e.ok())
        return e;
    if (ErroBanco e = modLinhaEvento::GravarEvento(conexao, true, registro.tipoEvento,
            registro.codLocal, registro.dataHora, registro.numZarvo, registro.observacao);
        !e.ok())
        return e;
    return t.confirmar();
}

platform::database::Execucao GravadorRegistros::ExecutarNaPassagem(
    const QString &sql, const QVariantList &valores)
{
    platform::database::Conexao &conexao = m_contexto.Conexao();
    platform::database::Execucao r;
    platform::database::Transacao t(conexao, EsperaBloqueioMs);
    if (!t.ativa()) {
        r.erro = t.erro();
        return r;
    }
    r = conexao.executar(sql, valores);
    if (r.ok())
        r.erro = t.confirmar();
    return r;
}

ErroBanco GravadorRegistros::gravarDoDiario(const Registro &registro)
{
    if (registro.tipo == Registro::Tipo::Evento)
        return gravarEventoAgora(registro, EsperaBloqueioMs);
    const modBilhetes::LinhaBilhete linha { registro.codPessoa, registro.local,
        quint8(registro.tipoBilhete), registro.numZarvo, registro.dataHora, registro.liberacao };
    modBilhetes::ResultadoBilhete r
        = modBilhetes::Inserir(m_contexto.Conexao(), linha, EsperaBloqueioMs, antesDeConfirmar());
    if (r.repetido)
        qCInfo(lcGravador).noquote()
            << "the kept passage of person" << registro.codPessoa << "at terminal"
            << registro.numZarvo << "is its release's row, stored already";
    if (r.gravado && !r.repetido && registro.limparPendentes) {
        // The passage's pending turn is done; a later passage of the person
        // may be pending by now, and stays.
        const ErroBanco e = m_contexto.Conexao()
                                .executar(QStringLiteral("DELETE FROM BilhetesTemp WHERE "
                                                         "COD_PESSOA = ? AND DataHora <= ?"),
                                    { registro.codPessoa, registro.dataHora })
                                .erro;
        if (!e.ok())
            qCWarning(lcGravador).noquote()
                << "the pending passages of person" << registro.codPessoa
                << "were not removed:" << e.mensagem;
    }
    return r.erro;
}

bool GravadorRegistros::guardadoNoDiario(const Registro &registro)
{
    const std::deque<Registro> &pendentes = diario().pendentes();
    // A release's row is told by its release's identity alone; a row of an
    // older version's journal by its person, terminal and moment.
    return std::any_of(pendentes.begin(), pendentes.end(), [&](const Registro &r) {
        if (r.tipo != Registro::Tipo::Bilhete)
            return false;
        if (!registro.liberacao.isEmpty())
            return r.liberacao == registro.liberacao;
        return r.codPessoa == registro.codPessoa && r.numZarvo == registro.numZarvo
            && r.dataHora == registro.dataHora;
    });
}

std::optional<bool> GravadorRegistros::procurarGravado(const Registro &registro, bool mesmoTipo)
{
    // The look-up waits for a lock no longer than the write after it: a lock
    // that keeps even readers out (PostgreSQL's ACCESS EXCLUSIVE) keeps the
    // write out too, which then fails as soon and is tried again, and the
    // doors are not held meanwhile.
    std::optional<platform::database::Transacao> limite;
    if (!m_contexto.Conexao().emTransacao()) {
        limite.emplace(m_contexto.Conexao());
        if (limite->ativa()) {
            if (const ErroBanco e = m_contexto.Conexao().limitarEsperaNaTransacao(EsperaBloqueioMs);
                !e.ok())
                qCWarning(lcGravador).noquote()
                    << "the look-up of a kept row waits as long as the connection does:"
                    << e.mensagem;
        }
    }
    platform::database::Registros r;
    if (registro.tipo == Registro::Tipo::Bilhete && !registro.liberacao.isEmpty()) {
        r = m_contexto.Conexao().consultar(
            QStringLiteral("SELECT COUNT(*) FROM LiberacoesGravadas WHERE Liberacao = ?"),
            { registro.liberacao });
    } else if (registro.tipo == Registro::Tipo::Bilhete) {
        QVariantList valores { registro.codPessoa, qint32(registro.numZarvo), registro.dataHora };
        if (mesmoTipo)
            valores << registro.tipoBilhete;
        r = m_contexto.Conexao().consultar(
            QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE COD_PESSOA = ? AND NumZarvo = ? "
                           "AND DataHora = ?")
                + (mesmoTipo ? QStringLiteral(" AND Tipo = ?") : QString()),
            valores);
    } else {
        r = m_contexto.Conexao().consultar(
            QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Tipo = ? AND nZarvo = ? AND "
                           "DataHora = ?"),
            { registro.tipoEvento, qint32(registro.numZarvo), registro.dataHora });
    }
    std::optional<bool> achado;
    if (r.ok())
        achado = !r.vazio() && r.valor(0).toLongLong() > 0;
    if (limite && limite->ativa())
        (void)limite->confirmar(); // nothing was written
    return achado;
}

GravadorRegistros::Escoamento GravadorRegistros::Escoar()
{
    Escoamento e;
    // The releases an earlier run left are read at the start of this one;
    // the changes of releases whose lines the file refused go in once it
    // takes lines again.
    DiarioRegistros &d = diario();
    const qint64 agora = m_contexto.Relogio().tick();
    if (liberacoes().temPendentes() && agora >= m_proximaLiberacoesPendentes
        && !liberacoes().escreverPendentes())
        m_proximaLiberacoesPendentes = agora + IntervaloTentativasMs;
    if (!d.vazio() && agora >= m_proximaTentativa)
        e = escoarLote(d, agora);
    if (m_limpeza && m_limpeza->Pendente() && agora >= m_proximaLimpeza) {
        if (!m_limpeza->Tentar(EsperaBloqueioMs))
            m_proximaLimpeza = agora + IntervaloTentativasMs;
    }
    // After the rows: a disk that clears as they are stored says so once.
    verificarDisco(agora);
    return e;
}

LimpezaEstacao &GravadorRegistros::Limpeza()
{
    if (!m_limpeza)
        m_limpeza = std::make_unique<LimpezaEstacao>(m_contexto.Conexao());
    return *m_limpeza;
}

GravadorRegistros::Escoamento GravadorRegistros::escoarLote(DiarioRegistros &d, qint64 agora)
{
    Escoamento e;
    for (int i = 0; i < LoteEscoamento && !d.vazio(); ++i) {
        // Only the row that was on its way when a run ended (or a
        // connection dropped) may be there already: nothing later was tried.
        const Registro registro = d.pendentes().front();
        const ErroBanco erro = gravarGuardado(registro, m_verificarPrimeiro, e);
        if (!erro.ok()) {
            if (erro.tipo == TipoErro::ConexaoPerdida)
                m_verificarPrimeiro = true;
            m_proximaTentativa = agora + IntervaloTentativasMs;
            if (erro.falhaDeDisco() || !erro.passageira())
                anunciarCausa(erro);
            e.erro = erro;
            return e;
        }
        if (!d.concluirPrimeiro()) {
            // Stored, not marked: the next try looks before it stores.
            m_verificarPrimeiro = true;
            m_proximaTentativa = agora + IntervaloTentativasMs;
            e.erro = ErroBanco::outro(d.erro());
            qCWarning(lcGravador).noquote()
                << "a row stored from the journal" << d.arquivo()
                << "is not marked there (it is looked for before it is stored again):" << d.erro();
            // What waits in memory only is in no file: the journal's
            // trouble does not hold it from the database.
            escoarMemoria(d, e);
            return e;
        }
        m_verificarPrimeiro = false;
    }
    anunciarDisco();
    if (d.vazio() && m_causaAnunciada != TipoErro::Nenhum) {
        m_causaAnunciada = TipoErro::Nenhum;
        m_recusaAnunciada.clear();
        m_avisos << modInternacional::CarregarTextoOu(
            3690, "The passages and events kept at this station are stored.");
    }
    return e;
}

ErroBanco GravadorRegistros::gravarGuardado(const Registro &registro, bool verificar, Escoamento &e)
{
    // A release's passage whose road could not ask the database may be
    // there, of any kind; so may a row that was on its way (verificar), of
    // its own kind. Not asked is not found: tried again later.
    std::optional<bool> estava = false;
    if (registro.procurar)
        estava = procurarGravado(registro, false);
    else if (verificar)
        estava = procurarGravado(registro, true);
    const ErroBanco erro = !estava
        ? ErroBanco::outro(
            QStringLiteral("the database could not tell whether a kept row is stored"),
            TipoErro::TempoEsgotado)
        : *estava ? ErroBanco {}
                  : gravarDoDiario(registro);
    // A passage refused for a reason that does not pass (a missing table, a
    // right, a constraint) stays first in the journal until the database
    // takes it: dropped, it would be lost for good.
    if (!erro.ok() && (erro.passageira() || registro.tipo == Registro::Tipo::Bilhete))
        return erro;
    if (!erro.ok()) {
        // An event refused for good (a constraint): it would refuse it again.
        ++e.recusados;
        qCWarning(lcGravador).noquote()
            << "the kept event of type" << registro.tipoEvento << "was refused:" << erro.mensagem;
    } else if (!*estava) {
        ++e.gravados;
    }
    return {};
}

void GravadorRegistros::escoarMemoria(DiarioRegistros &d, Escoamento &e)
{
    for (int i = 0; i < LoteEscoamento; ++i) {
        const Registro *r = d.primeiroNaMemoria();
        if (!r)
            return;
        const Registro registro = *r;
        if (!gravarGuardado(registro, false, e).ok())
            return;
        d.concluirPrimeiroNaMemoria();
    }
}

qint64 GravadorRegistros::GuardarAntesDoFim(qint64 esperaMs)
{
    if (!m_diario || m_diario->naMemoria() == 0)
        return 0;
    DiarioRegistros &d = *m_diario;
    const qsizetype antes = d.naMemoria();
    qCWarning(lcGravador).noquote()
        << antes << "passages and events wait in memory only at the stop: the database is given"
        << esperaMs << "ms to take them";
    QDeadlineTimer prazo(esperaMs);
    for (;;) {
        // The file may take them now (room made, the limit raised).
        d.retomarEspaco();
        if (d.naMemoria() == 0)
            break;
        m_proximaTentativa = 0;
        (void)escoarLote(d, m_contexto.Relogio().tick());
        if (d.naMemoria() == 0 || prazo.hasExpired())
            break;
        QThread::msleep(quint32(std::clamp<qint64>(prazo.remainingTime(), 1, 200)));
    }
    const qsizetype perdidos = d.naMemoria();
    if (perdidos == 0) {
        qCInfo(lcGravador).noquote()
            << "the passages and events that waited in memory are stored or in the journal";
        return 0;
    }
    // Named one by one, for whoever enters them again by hand.
    qCCritical(lcGravador).noquote()
        << perdidos
        << "passages and events kept in memory only are lost: the database did not take them in"
        << esperaMs << "ms and the journal" << d.arquivo() << "cannot hold them ("
        << RazaoFalhaDiario(d.codigoNaMemoria(), d.erro(), d.arquivo()) << ")";
    for (size_t i = d.pendentes().size() - size_t(perdidos); i < d.pendentes().size(); ++i) {
        const Registro &r = d.pendentes()[i];
        if (r.tipo == Registro::Tipo::Bilhete)
            qCCritical(lcGravador).noquote()
                << "lost: the passage of person" << r.codPessoa << "at terminal" << r.numZarvo
                << "at" << r.dataHora.toString(Qt::ISODateWithMs) << "(record kind" << r.tipoBilhete
                << ")";
        else
            qCCritical(lcGravador).noquote()
                << "lost: the event of type" << r.tipoEvento << "at terminal" << r.numZarvo << "at"
                << r.dataHora.toString(Qt::ISODateWithMs) << r.observacao;
    }
    return qint64(perdidos);
}

qint32 GravadorRegistros::TipoDoEvento(EventosZarvo evento)
{
    switch (evento) {
    case EventosZarvo::PassouCartao:
        return 3;
    case EventosZarvo::AcessoLiberado:
        return 4;
    case EventosZarvo::GirouCatraca:
        return 15;
    case EventosZarvo::PortaAberta:
        return 5;
    case EventosZarvo::PortaFechada:
        return 6;
    case EventosZarvo::PortaNaoFoiAberta:
        return 16;
    case EventosZarvo::PortaEsquecidaAberta:
        return 1;
    case EventosZarvo::Arrombamento:
        return 2;
    case EventosZarvo::ZarvosAbertos:
        return 29;
    case EventosZarvo::ZarvosFechados:
        return 30;
    case EventosZarvo::ZarvoPrincipalFechado:
        return 31;
    case EventosZarvo::ZarvoPrincipalAberto:
        return 32;
    case EventosZarvo::ZarvoAuxiliarFechado:
        return 33;
    case EventosZarvo::ZarvoAuxiliarAberto:
        return 34;
    case EventosZarvo::ModeloBioSemResposta:
        return 35;
    case EventosZarvo::InicioColetaBilhetesOFF:
        return 17;
    case EventosZarvo::FimColetaBilhetesOFF:
        return 18;
    case EventosZarvo::NaoGirouCatraca:
        return 20;
    case EventosZarvo::TipoBioInvalido:
        return 25;
    case EventosZarvo::ModeloBioInvalido:
        return 26;
    case EventosZarvo::teTipoBioInvalido16DigitosInferiorFW5:
        return 27;
    case EventosZarvo::UrnaCheia:
        return 28;
    default:
        return 0;
    }
}
