/*
 * Brings the monitor from its stored settings to an open window, as a fixed chain of steps in
 * Executar. Settings and language come first, because the steps after them show messages and load
 * their texts through the language offset. The component checks follow, then the database is
 * opened and checked, and the remaining steps read or clean tables over that one connection. What
 * the steps learn is kept in the shared context: operator, language, line settings and loaded
 * tables. A step that must stop the start returns false or nullopt, and Executar or janelas turns
 * that into a FimInicio; lesser failures are logged and passed over.
 */
#include "SequenciaInicio.h"

#include "CCifrel.h"
#include "CSecurityPolicy.h"
#include "ContextoMonitor.h"
#include "comum/RegistroDebug.h"
#include "comum/TabelasGravadas.h"
#include "comum/modGlobalTabelas.h"
#include "comum/modLog.h"
#include "modComponenteEmail.h"
#include "modDataBaseConexao.h"
#include "modInternacional.h"
#include "modRegistry.h"
#include "modRenomear.h"
#include "modUpdate.h"
#include "motor/CargaTabelas.h"
#include "motor/GravadorRegistros.h"

#include <Components.h>

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThread>

#include <memory>

Q_LOGGING_CATEGORY(lcInicio, "portaris.mon.inicio")

namespace {

// Ids of texts loaded through modInternacional. The kTitulo ones are passed as the title of a
// message box, the others as its body.
constexpr qint32 kTituloPrograma = 4;
constexpr qint32 kTituloErro = 2233;
constexpr qint32 kFalhaJPEG = 2203;
constexpr qint32 kFalhaEmail = 2235;
// How often the database's log reaches the disk (SQLite): what a power cut
// can take at most.
constexpr int kSincronizacaoMs = 1000;
constexpr qint32 kFalhaCompactar = 2205;
constexpr qint32 kCompactado = 2207;
constexpr qint32 kFalhaConfiguracoes = 2210;
constexpr qint32 kPrecisaAtualizar = 2401;
constexpr qint32 kErroIniciandoBanco = 2001;
constexpr qint32 kTituloErroBanco = 2006;
constexpr qint32 kTabelaDoAtualizador = 3654;
constexpr qint32 kTabelaAusente = 3655;

// Both texts are loaded at the moment of the call, so idioma() has to run before any step that
// calls this.
void mensagemInicio(qint32 id, qint32 icone, qint32 titulo = kTituloPrograma)
{
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(id), modGlobal::vbOKOnly | icone,
        modInternacional::CarregarTexto(titulo));
}

// A database without a table the monitor writes would take every release
// and refuse its record: the doors are not served on it. Says which table,
// and whether the updater adds it.
bool tabelasGravadasPresentes(platform::database::Conexao &conexao)
{
    const TabelasGravadas::Verificacao v = TabelasGravadas::Verificar(conexao);
    if (!v.erro.ok()) {
        // The rows the database refuses are kept at the station all the same.
        qCWarning(lcInicio).noquote()
            << "cannot list the database's tables; its records are checked as they are written:"
            << v.erro.mensagem;
        // True here means only that no absent table is known of. A failure to list the tables does
        // not stop the start; abrirBanco goes on as if the check had passed.
        return true;
    }
    if (!v.falta)
        return true;
    // One flag decides the log sentence, the text and the icon together: a table the updater adds
    // gives kTabelaDoAtualizador with the information sign, any other gives kTabelaAusente with
    // the stop sign.
    const bool atualizador = v.falta->criadaPeloAtualizador;
    const QString motivo
        = QStringLiteral("the database has no table %1, which this program writes; %2")
              .arg(v.falta->tabela,
                  atualizador ? QStringLiteral("the updater AtualizaPortaris adds it")
                              : QStringLiteral("the updater does not add it"));
    qCCritical(lcInicio).noquote() << motivo << "- no door is served";
    RegistroDebug::Gravar(QStringLiteral("The database cannot be used: ") + motivo);
    modGlobal::ExibirMensagem(modInternacional::CarregarTextoParametros(
                                  atualizador ? kTabelaDoAtualizador : kTabelaAusente,
                                  { QStringLiteral("|1"), v.falta->tabela }),
        modGlobal::vbOKOnly | (atualizador ? modGlobal::vbInformation : modGlobal::vbCritical),
        modInternacional::CarregarTexto(kTituloPrograma));
    // The connection is still open at this point; abrirBanco closes it when it gets false.
    return false;
}

} // namespace

// The context and the windows are held by reference and must outlive this object; the options are
// taken over by value.
SequenciaInicio::SequenciaInicio(
    ContextoMonitor &contexto, IJanelasInicio &janelas, OpcoesInicio opcoes)
    : m_contexto(contexto)
    , m_janelas(janelas)
    , m_opcoes(std::move(opcoes))
{ }

std::optional<qint32> SequenciaInicio::OffsetDoIdioma(const QString &idioma)
{
    // The number the text starts with ("03" and "3.0" are 3), compared as
    // the text of that number.
    static const QRegularExpression numero(QStringLiteral("^\\s*([+-]?\\d*(?:\\.\\d*)?)"));
    // Every part of the pattern is optional, so it matches any text and may capture nothing. An
    // empty capture fails the conversion below and becomes "0", which is in no entry of the table,
    // so the result is nullopt.
    const QString inicio = numero.match(idioma).captured(1);
    bool ok = false;
    const double valor = inicio.toDouble(&ok);
    // Going through a number removes leading zeros, signs and trailing zeros: " 03 x" captures
    // "03", becomes 3 and then "3", which selects deslocamentoIngles. "2.5" stays "2.5" and
    // matches nothing; it is not cut down to 2.
    const QString texto = ok ? QString::number(valor, 'g', 15) : QStringLiteral("0");
    const modInternacional::PerfilIdiomas &perfil = modInternacional::PerfilMonitor;
    const std::pair<const char *, qint32> idiomas[] = {
        { "1", perfil.deslocamentoPortugues },
        { "2", perfil.deslocamentoEspanhol },
        { "3", perfil.deslocamentoIngles },
        { "4", perfil.deslocamentoFrances },
    };
    for (const auto &[numeroIdioma, deslocamento] : idiomas) {
        if (texto == QLatin1String(numeroIdioma))
            return deslocamento;
    }
    return std::nullopt;
}

platform::database::Conexao &SequenciaInicio::conexao()
{
    return m_contexto.Conexao();
}

// The order matters: each step relies on what the earlier ones left in the context or on the open
// connection. No window of the monitor proper opens before janelas(), the last step.
FimInicio SequenciaInicio::Executar()
{
    qCInfo(lcInicio) << "PortarisMon" << modGlobal::VersaoTexto() << "starting";
    if (!migrar())
        return FimInicio::Encerrar;
    criarObjetos();
    // Placed ahead of jpeg() and email(), the first steps that can show a message.
    idioma();
    if (!jpeg() || !email())
        return FimInicio::Encerrar;
    // The whole argument list is compared, so the database is compacted only when this is the sole
    // argument, spelled exactly so; with a second argument beside it the start goes on without
    // compacting.
    if (m_opcoes.argumentos == QStringList { QString::fromLatin1(kCompactar) })
        compactar();
    // Opens the database anew even after compactar(), which closes its own connection.
    if (!abrirBanco())
        return FimInicio::Encerrar;
    // Read once and handed to both cleaning steps. When the list cannot be read both are skipped,
    // since nothing then tells this station's rows from those of the others.
    const std::optional<QList<qint16>> terminais = terminaisDaEstacao();
    limparInformacoes(terminais);
    qCInfo(lcInicio) << "renaming table:" << modRenomear::CarregarRenomear(conexao()) << "pairs";
    limparBilhetesTemp(terminais);
    if (!comunicacao())
        return FimInicio::Encerrar;
    // Has no result to test: tables loaded in part do not keep the window from opening.
    tabelas();
    return janelas();
}

// Runs before idioma(), which reads a stored setting: a language brought over here is already in
// place when it is looked up.
bool SequenciaInicio::migrar()
{
    qCInfo(lcInicio) << "bringing older settings over";
    if (modRegistry::MigrarConfiguracoes())
        return true;
    qCWarning(lcInicio) << "the settings could not be brought over; the program ends";
    return false;
}

void SequenciaInicio::criarObjetos()
{
    (void)m_contexto.Politica();
    (void)m_contexto.Cifrel();
    // Set before any logon, on the operator kept in the context. An empty address is accepted and
    // only shows as "(none)" in the log.
    m_contexto.OperadorLogado.IPEstacao = CSecurityPolicy::GetIpAddrTable();
    qCInfo(lcInicio).noquote() << "workstation address:"
                               << (m_contexto.OperadorLogado.IPEstacao.isEmpty()
                                          ? QStringLiteral("(none)")
                                          : m_contexto.OperadorLogado.IPEstacao);
}

void SequenciaInicio::idioma()
{
    const QString guardado = modRegistry::Ler(modRegistry::Configuracoes::Idioma);
    std::optional<qint32> offset = OffsetDoIdioma(guardado);
    if (!offset) {
        // Reached for an empty text as well as for one that names none of the four languages. The
        // answer of the window is used for this run and is not written back here.
        qCInfo(lcInicio).noquote() << "no language stored (" << guardado << "): asking";
        offset = m_janelas.RecebeIdioma();
    }
    // The offset is kept in two places, the context and modInternacional. Change both together, or
    // the texts loaded and the language the context reports would differ.
    m_contexto.OffsetIdioma = *offset;
    modInternacional::DefinirDeslocamento(*offset);
    qCInfo(lcInicio) << "language offset" << *offset;
}

bool SequenciaInicio::jpeg()
{
    // An unset function counts as "not available", because calling an empty std::function throws.
    // Options left at their defaults therefore end the start at this step.
    const bool disponivel = m_opcoes.jpegDisponivel ? m_opcoes.jpegDisponivel() : false;
    if (disponivel) {
        qCInfo(lcInicio) << "JPEG writer available";
        return true;
    }
    qCWarning(lcInicio) << "the JPEG writer cannot be used; the program ends";
    mensagemInicio(kFalhaJPEG, modGlobal::vbCritical);
    return false;
}

bool SequenciaInicio::email()
{
    // Used only when the options bring no component layer; it lives until this method returns, so
    // nothing may keep a reference to it.
    platform::Components proprio;
    platform::Components &componentes = m_opcoes.componentes ? *m_opcoes.componentes : proprio;
    switch (modComponenteEmail::Verificar(componentes, m_opcoes.bibliotecaEmail)) {
    case modComponenteEmail::Verificacao::Presente:
        qCInfo(lcInicio) << "e-mail component present";
        return true;
    case modComponenteEmail::Verificacao::Registrado:
        qCInfo(lcInicio).noquote()
            << "e-mail component registered from" << m_opcoes.bibliotecaEmail;
        return true;
    case modComponenteEmail::Verificacao::NaoCarregado:
        // Nothing to install: the terminals are still monitored, without
        // alarm e-mail through the component.
        qCWarning(lcInicio)
            << "this build carries no e-mail component; alarm e-mail through it is unavailable";
        return true;
    // The one case that leaves the switch for the fatal ending below. An enumerator added later
    // without its own case would end up there too.
    case modComponenteEmail::Verificacao::Ausente:
        break;
    }
    qCWarning(lcInicio) << "the e-mail component cannot be created; the program ends";
    mensagemInicio(kFalhaEmail, modGlobal::vbCritical);
    return false;
}

void SequenciaInicio::compactar()
{
    qCInfo(lcInicio) << "compacting the database";
    if (!modDataBase::AbrirBanco(m_contexto))
        return; // the next opening asks again, or ends the program
    // The result is stored before the connection is closed, and the close happens on success and
    // failure alike. A failed compaction shows its message but does not end the start.
    const platform::database::ErroBanco feito = conexao().compactar();
    conexao().fechar();
    if (feito.ok()) {
        qCInfo(lcInicio) << "database compacted";
        mensagemInicio(kCompactado, modGlobal::vbInformation);
    } else {
        qCWarning(lcInicio).noquote() << "cannot compact the database:" << feito.mensagem;
        mensagemInicio(kFalhaCompactar, modGlobal::vbCritical);
    }
}

// True leaves the connection open for the steps that follow; each refusal after a successful
// opening closes it first.
bool SequenciaInicio::abrirBanco()
{
    qCInfo(lcInicio) << "opening the database";
    if (!modDataBase::AbrirBanco(m_contexto)) {
        qCWarning(lcInicio) << "no database; the program ends";
        return false;
    }
    // Checked ahead of the tables: a database of another version gets the request to upgrade, not
    // a message about whichever table it lacks.
    const modUpdate::VerificacaoVersao versao = modUpdate::VerificarVersaoBanco(conexao());
    switch (versao.estado) {
    case modUpdate::EstadoVersao::Atual:
        break;
    // A database from before the settings table is one to be upgraded.
    case modUpdate::EstadoVersao::OutraVersao:
    case modUpdate::EstadoVersao::SemTabela:
        mensagemInicio(kPrecisaAtualizar, modGlobal::vbInformation);
        break;
    // Asking for an upgrade would send the operator the wrong way: the
    // database cannot be read, or its settings are gone.
    case modUpdate::EstadoVersao::SemConfiguracoes:
        mensagemInicio(kFalhaConfiguracoes, modGlobal::vbCritical, kTituloErro);
        break;
    case modUpdate::EstadoVersao::BancoIlegivel:
        mensagemInicio(kErroIniciandoBanco, modGlobal::vbCritical, kTituloErroBanco);
        break;
    }
    // The switch above only chooses the message. Every state except Atual ends here, with the
    // reason also written to the debug file.
    if (versao.estado != modUpdate::EstadoVersao::Atual) {
        RegistroDebug::Gravar(QStringLiteral("The database cannot be used: ") + versao.motivo);
        conexao().fechar();
        qCWarning(lcInicio) << "the database cannot be used; the program ends";
        return false;
    }
    if (!tabelasGravadasPresentes(conexao())) {
        conexao().fechar();
        return false;
    }
    qCInfo(lcInicio).noquote() << "database open, version" << modGlobal::VersaoTexto();
    modDataBase::AvisarProtecaoLink(conexao());
    // The polling loop commits on the window's thread: its commits must not
    // wait for the disk there. A record committed survives the program's
    // end; the log is synced on another thread every second.
    if (const auto erro = conexao().sincronizarEmSegundoPlano(kSincronizacaoMs); !erro.ok())
        qCWarning(lcInicio).noquote()
            << "the database's commits are synced as they are made:" << erro.mensagem;
    return true;
}

// nullopt means the list could not be read, which differs from an empty list: the cleaning steps
// skip the first but pass the second on.
std::optional<QList<qint16>> SequenciaInicio::terminaisDaEstacao()
{
    const modGlobal::TerminaisEstacao t = modGlobal::LerTerminaisDaEstacao(conexao());
    if (!t.erro.ok()) {
        qCWarning(lcInicio).noquote() << "cannot read this station's terminals:" << t.erro.mensagem;
        return std::nullopt;
    }
    return t.numeros;
}

void SequenciaInicio::limparInformacoes(const std::optional<QList<qint16>> &terminais)
{
    // What this station's terminals reported in the last run; they report it
    // again. Other stations' terminals on the same database are theirs.
    if (!terminais)
        return;
    const auto erro = limparDosTerminais(
        QStringLiteral("InformacaoZarvoOnline"), QStringLiteral("NumeroZarvo"), *terminais);
    // A timeout is left out because limparDosTerminais has already logged it, with the promise
    // that the rows are emptied later.
    if (!erro.ok() && erro.tipo != platform::database::TipoErro::TempoEsgotado)
        qCWarning(lcInicio).noquote() << "cannot empty InformacaoZarvoOnline:" << erro.mensagem;
}

// Does its work when passages through the turnstile are monitored or that switch cannot be read; a
// switch read as off leaves the rows alone.
void SequenciaInicio::limparBilhetesTemp(const std::optional<QList<qint16>> &terminais)
{
    // A switch that cannot be read empties the table all the same.
    if (!m_contexto.Politica().MonitoraGiroCatraca().value_or(true) || !terminais)
        return;
    // Another station's pending turn belongs to that station's run.
    const auto erro = limparDosTerminais(
        QString::fromLatin1(LimpezaEstacao::TabelaGiros), QStringLiteral("NumZarvo"), *terminais);
    // Three outcomes: cleared, failed, or timed out. The last falls through in silence, having
    // been logged by limparDosTerminais.
    if (erro.ok())
        qCInfo(lcInicio) << "pending passages of this station's terminals cleared";
    else if (erro.tipo != platform::database::TipoErro::TempoEsgotado)
        qCWarning(lcInicio).noquote() << "cannot empty BilhetesTemp:" << erro.mensagem;
}

// Logs only the timeout, the case where the cleaning is still to come, and returns the error so
// that the caller reports any other one in its own words.
platform::database::ErroBanco SequenciaInicio::limparDosTerminais(
    const QString &tabela, const QString &coluna, const QList<qint16> &terminais)
{
    // Another station's program or an office may hold the database's lock
    // for minutes: the start waits for it no longer than the records do and
    // the doors are served meanwhile; the engine empties the rows once the
    // lock ends, and no decision takes the last run's rows for this run's.
    GravadorRegistros &gravador = m_contexto.Gravador();
    platform::database::ErroBanco erro
        = gravador.Limpeza().Limpar(tabela, coluna, terminais, GravadorRegistros::EsperaBloqueioMs);
    if (erro.tipo == platform::database::TipoErro::TempoEsgotado)
        qCWarning(lcInicio).noquote()
            << "cannot empty" << tabela << "now, the database is locked (" << erro.mensagem
            << "); it is emptied while the terminals are served, once the lock ends";
    return erro;
}

bool SequenciaInicio::comunicacao()
{
    platform::database::Registros r
        = conexao().consultar(QStringLiteral("SELECT Comunicacao FROM Configuracoes"));
    // A failed query and a table without rows both end the start. Testing ok() first keeps eof()
    // from being asked of a failed result, and lets the log tell the two apart.
    if (!r.ok() || r.eof()) {
        qCWarning(lcInicio).noquote()
            << "cannot read the communication mode:"
            << (r.ok() ? QStringLiteral("no settings row") : r.erro().mensagem);
        mensagemInicio(kFalhaConfiguracoes, modGlobal::vbCritical, kTituloErro);
        return false;
    }
    // The line's settings, for the rest of the run.
    ConfiguracaoLinha linha;
    // A Null mode is taken as 0 and does not count as a failure.
    linha.Comunicacao = r.nulo(QStringLiteral("Comunicacao"))
        ? 0
        : static_cast<qint32>(r.inteiro(QStringLiteral("Comunicacao")));
    // The local value is moved from here, so the log line below reads the mode back from the
    // context.
    m_contexto.DefinirLinha(std::move(linha));
    qCInfo(lcInicio) << "communication mode" << m_contexto.Comunicacao();
    return true;
}

void SequenciaInicio::tabelas()
{
    // Each loader has the same signature, so another table to load at the start needs only another
    // entry with its name for the log.
    const std::pair<const char *, modGlobal::ResultadoCarga (*)(ContextoMotor &)> cargas[] = {
        { "event types", modGlobal::CarregarTiposEventos },
        { "function keys", modGlobal::CarregarFuncoes },
        { "SMTP settings", modGlobal::CarregarConfiguracaoSMTP },
    };
    for (const auto &[nome, carregar] : cargas) {
        const modGlobal::ResultadoCarga feito = carregar(m_contexto);
        if (feito.ok)
            qCInfo(lcInicio) << nome << "loaded";
        else
            qCWarning(lcInicio).noquote() << nome << "loaded in part:" << feito.erro;
    }
    modLog::ControlarArquivoLog();
}

std::optional<bool> SequenciaInicio::logonPedido()
{
    CSecurityPolicy &politica = m_contexto.Politica();
    // Set once, outside the loop, so it limits all tries together. With 15000 ms and pauses of
    // 1000 ms, reads that fail at once give about sixteen tries.
    const QDeadlineTimer limite(kEsperaPoliticaMs);
    for (int tentativa = 1;; ++tentativa) {
        const std::optional<bool> pedido = politica.IsUsingPassOnMon();
        if (pedido)
            return pedido;
        // Null and a failed read both come back as nullopt, so this test must stay ahead of the
        // deadline. Null is an answer that reading again would not change, and it asks for the
        // logon without waiting.
        if (politica.UltimoValorNulo()) {
            qCWarning(lcInicio).noquote()
                << "the security policy's PedirSenhaLoginMon is Null: the operator's logon is "
                   "asked for";
            return true;
        }
        const QString razao = politica.UltimoErro().mensagem;
        // Tested after a try, not before: the policy is read at least once, and a slow read can
        // carry the wait past the limit.
        if (limite.hasExpired()) {
            qCCritical(lcInicio).noquote()
                << "the security policy could not be read (PoliticaSeguranca.PedirSenhaLoginMon, "
                   "whether the operator's logon is asked for at the start) in"
                << tentativa << "tries over" << kEsperaPoliticaMs / 1000 << "s:" << razao
                << "- the monitor ends as failed; its service starts it again";
            return std::nullopt;
        }
        qCWarning(lcInicio).noquote()
            << QStringLiteral("the security policy cannot be read now (try %1): %2 - read again")
                   .arg(tentativa)
                   .arg(razao);
        // Blocks the calling thread; the main window is not open yet during this wait.
        QThread::msleep(kPausaPoliticaMs);
    }
}

FimInicio SequenciaInicio::janelas()
{
    CSecurityPolicy &politica = m_contexto.Politica();
    bool logon = false;
    // Without operators nobody could pass a logon, so the policy is not even asked and the main
    // window opens directly.
    if (modGlobal::ExistemOperadores(conexao())) {
        const std::optional<bool> pedido = logonPedido();
        if (!pedido)
            return FimInicio::Encerrar;
        logon = *pedido;
    }
    // Stays true on the path without logon, since MostrarPrincipal returns nothing; only the logon
    // window can report that no main window opened.
    bool aberta = true;
    if (logon) {
        qCInfo(lcInicio) << "asking for the operator's logon";
        aberta = m_janelas.MostrarLogon();
    } else {
        qCInfo(lcInicio) << "no logon required";
        m_janelas.MostrarPrincipal();
    }
    // Leaves before the audit entry below, so a cancelled logon is not recorded as a login.
    if (!aberta) {
        qCInfo(lcInicio) << "no operator logged on; the program ends";
        return FimInicio::SemJanela;
    }
    // Only a start that let an operator in is a login.
    if (politica.IsAuditing_Login().value_or(true))
        politica.AddAuditEntry(QStringLiteral("LOGIN"), QStringLiteral("Efetou Login MON"));
    qCInfo(lcInicio).noquote() << "main window open; operator:"
                               << (m_contexto.OperadorLogado.Nome.isEmpty()
                                          ? QStringLiteral("(none)")
                                          : m_contexto.OperadorLogado.Nome);
    return FimInicio::JanelaAberta;
}
