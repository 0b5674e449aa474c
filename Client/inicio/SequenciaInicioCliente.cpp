/*
 * Runs the client's start as a chain of steps, from the stored settings to the main window.
 * Executar calls them in order, and a step that returns false ends the start through encerrar,
 * which closes the splash and shuts the context down. The order matters: the language is set
 * before any message text is loaded, and the connection is opened before the version, terms,
 * renaming and configuration are read from it. The steps share the context, which holds the
 * connection, the configuration and the sign that the program has ended. The REP link is the step
 * whose failure only switches a feature off.
 */
#include "SequenciaInicioCliente.h"

#include "ContextoCliente.h"
#include "modDataBaseConexao.h"
#include "modInternacional.h"
#include "modRegistry.h"
#include "modRenomear.h"
#include "modUpdate.h"

#include <shared/modGlobal.h>

#include <QLoggingCategory>
#include <QRegularExpression>

#include <cmath>

Q_LOGGING_CATEGORY(lcInicioCli, "portaris.cli.inicio")

namespace {

constexpr qint32 kPortaris = 1;
constexpr qint32 kJpegIndisponivel = 7001;
constexpr qint32 kPrecisaAtualizar = 7201;

// The numbers the fatal message shows, as the database layer of the original
// reported these failures: no open connection, no current row, no such
// table, any other failure.
constexpr qint32 kErroSemConexao = 3704;
constexpr qint32 kErroSemLinha = 3021;
// As a signed 32-bit number this is negative: the message shows -2147217865, and -2147467259 for
// the general failure below.
constexpr qint32 kErroSemTabela = qint32(0x80040E37u);
constexpr qint32 kErroGenerico = qint32(0x80004005u);

} // namespace

SequenciaInicioCliente::SequenciaInicioCliente(
    ContextoCliente &contexto, IJanelasInicioCliente &janelas, std::function<bool()> jpegDisponivel)
    : m_contexto(contexto)
    , m_janelas(janelas)
    , m_jpegDisponivel(std::move(jpegDisponivel))
{ }

// Reads the number at the start of the text and ignores the rest: " 2abc" gives 2, while an empty
// text or "abc" gives 0, which is no language. Halves round to even, so "2.5" gives 2 and "3.5"
// gives 4.
qint32 SequenciaInicioCliente::NumeroIdioma(const QString &idioma)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*([+-]?\\d*(?:\\.\\d*)?)"));
    bool ok = false;
    const double valor = numero.match(idioma).captured(1).toDouble(&ok);
    // The limit keeps the value inside qint32, where the cast below is defined.
    if (!ok || !std::isfinite(valor) || std::fabs(valor) > 1e9)
        return 0;
    // Halves go to the even number, as the stored settings were always read.
    return static_cast<qint32>(std::nearbyint(valor));
}

// No value means the number is no known language, and idioma then asks the operator.
std::optional<qint32> SequenciaInicioCliente::OffsetDoIdioma(qint32 numero)
{
    const modInternacional::PerfilIdiomas &p = modInternacional::PerfilCliente;
    switch (numero) {
    case 1:
        return p.deslocamentoPortugues;
    case 2:
        return p.deslocamentoEspanhol;
    case 3:
        return p.deslocamentoIngles;
    case 4:
        return p.deslocamentoFrances;
    default:
        return std::nullopt;
    }
}

FimInicioCliente SequenciaInicioCliente::Executar()
{
    qCInfo(lcInicioCli) << "Portaris" << modGlobal::VersaoTexto() << "starting";
    if (!migrar())
        return encerrar();
    idioma();
    m_janelas.MostrarSplash();
    // Evaluation stops at the first failure, so the version and the terms are read only on an open
    // connection.
    if (!jpeg() || !abrirBanco() || !versao() || !termo())
        return encerrar();
    // Texts loaded from here on pass through word renaming.
    qCInfo(lcInicioCli) << "renaming table:" << modRenomear::CarregarRenomear(m_contexto.Conexao())
                        << "pairs";
    if (!configuracao())
        return encerrar();
    modEventos::CarregarTiposEventos(m_contexto.TiposEventos);
    qCInfo(lcInicioCli) << "event types loaded";
    integracaoRep();
    return login();
}

FimInicioCliente SequenciaInicioCliente::encerrar()
{
    // A failed migrar also comes here, before any splash was shown, so FecharSplash has to cope
    // with that.
    m_janelas.FecharSplash();
    m_contexto.Encerrar();
    return FimInicioCliente::Encerrar;
}

bool SequenciaInicioCliente::migrar()
{
    qCInfo(lcInicioCli) << "bringing older settings over";
    if (modRegistry::MigrarConfiguracoes())
        return true;
    qCWarning(lcInicioCli) << "the settings could not be brought over; the program ends";
    return false;
}

void SequenciaInicioCliente::idioma()
{
    const QString guardado = modRegistry::Ler(modRegistry::Configuracoes::Idioma);
    std::optional<qint32> offset = OffsetDoIdioma(NumeroIdioma(guardado));
    if (!offset) {
        qCInfo(lcInicioCli).noquote() << "no language stored (" << guardado << "): asking";
        // The answer is already an offset, not a number from 1 to 4, so it does not go through
        // OffsetDoIdioma.
        offset = m_janelas.RecebeIdioma();
    }
    modInternacional::DefinirDeslocamento(*offset);
    qCInfo(lcInicioCli) << "language offset" << *offset;
}

bool SequenciaInicioCliente::jpeg()
{
    // An empty function counts as no JPEG writer.
    if (m_jpegDisponivel && m_jpegDisponivel()) {
        qCInfo(lcInicioCli) << "JPEG writer available";
        return true;
    }
    qCWarning(lcInicioCli) << "the JPEG writer cannot be used; the program ends";
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kJpegIndisponivel),
        modGlobal::vbOKOnly | modGlobal::vbCritical, modInternacional::CarregarTexto(kPortaris));
    return false;
}

bool SequenciaInicioCliente::abrirBanco()
{
    // A connection already open is kept as it is.
    if (!m_contexto.Conexao().aberta()) {
        qCInfo(lcInicioCli) << "opening the database";
        // When the connecting itself ended the program, the start stops without a further message.
        // A failure that left the program running falls through to the fatal message below.
        if (!m_contexto.BancoDeDados().Connect() && m_contexto.Encerrado())
            return false;
    }
    if (m_contexto.Conexao().aberta()) {
        modDataBase::AvisarProtecaoLink(m_contexto.Conexao());
        return true;
    }
    erroFatal(kErroSemConexao, QStringLiteral("no database connection"));
    return false;
}

void SequenciaInicioCliente::erroFatal(qint32 numero, const QString &motivo)
{
    qCWarning(lcInicioCli).noquote() << "the program ends:" << motivo;
    modGlobal::ExibirMensagem(QString::fromUtf8(kMensagemErroFatal),
        modGlobal::vbOKOnly | modGlobal::vbInformation,
        QStringLiteral("Erro: ") + QString::number(numero));
}

bool SequenciaInicioCliente::versao()
{
    const modUpdate::VerificacaoVersao v = modUpdate::VerificarVersaoBanco(m_contexto.Conexao());
    switch (v.estado) {
    case modUpdate::EstadoVersao::Atual:
        qCInfo(lcInicioCli).noquote() << "database version" << modGlobal::VersaoTexto();
        return true;
    case modUpdate::EstadoVersao::OutraVersao:
        qCWarning(lcInicioCli).noquote() << v.motivo;
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kPrecisaAtualizar),
            modGlobal::vbOKOnly | modGlobal::vbInformation,
            modInternacional::CarregarTexto(kPortaris));
        // The connection is closed here, ahead of the shutdown in encerrar, once the operator has
        // dismissed the message.
        m_contexto.Conexao().fechar();
        m_janelas.RemoverFonteCodigoBarras();
        return false;
    case modUpdate::EstadoVersao::SemConfiguracoes:
        erroFatal(kErroSemLinha, v.motivo);
        return false;
    case modUpdate::EstadoVersao::SemTabela:
        erroFatal(kErroSemTabela, v.motivo);
        return false;
    case modUpdate::EstadoVersao::BancoIlegivel:
        erroFatal(kErroGenerico, v.motivo);
        return false;
    }
    // Reached only by a state outside the enum's listed values, which is refused like a failure.
    return false;
}

bool SequenciaInicioCliente::termo()
{
    // The filter leaves only an accepted row, so one row is enough to go on. No row covers both an
    // empty table and terms not yet accepted, and the operator is asked.
    platform::database::Registros r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT TermoAceito FROM Configuracoes WHERE TermoAceito = ?"), { true });
    if (!r.ok()) {
        qCWarning(lcInicioCli).noquote()
            << "cannot read the terms acceptance; the program ends:" << r.erro().mensagem;
        // This failure goes to the log only; no box is shown before the program ends.
        return false;
    }
    if (!r.eof())
        return true;
    qCInfo(lcInicioCli) << "asking for the terms of use";
    const bool aceito = m_janelas.MostrarTermoUso();
    qCInfo(lcInicioCli) << (aceito ? "terms of use accepted" : "terms of use not accepted");
    // Accepting is not enough if the program was ended while the terms were on show.
    return aceito && !m_contexto.Encerrado();
}

bool SequenciaInicioCliente::configuracao()
{
    const modConfig::ResultadoCarga r
        = modConfig::CarregarConfiguracoes(m_contexto.Conexao(), m_contexto.Config);
    if (r.ok) {
        qCInfo(lcInicioCli) << "configuration loaded";
        return true;
    }
    erroFatal(kErroGenerico, QStringLiteral("cannot load the configuration: ") + r.erro);
    return false;
}

void SequenciaInicioCliente::integracaoRep()
{
    CGerenciadorRepBD &rep = m_contexto.GerenciadorRep();
    // A server lookup that gives no value counts as off, and the start goes on.
    rep.IntegracaoRepHabilitada
        = rep.GetServidor(m_contexto.Conexao(), m_contexto.Cifrel(), true).value_or(false);
    // Closed whatever the answer was; the flag is what the start keeps from this step.
    rep.FechaConexao();
    qCInfo(lcInicioCli) << "REP manager integration"
                        << (rep.IntegracaoRepHabilitada ? "enabled" : "off");
}

FimInicioCliente SequenciaInicioCliente::login()
{
    if (!modOperador::EfetuarLogin(m_contexto, m_janelas)) {
        qCInfo(lcInicioCli) << "no operator logged in; the program ends";
        return encerrar();
    }
    // The main window comes up before the splash goes, so there is no moment without a window
    // between them.
    m_janelas.MostrarPrincipal();
    m_janelas.FecharSplash();
    // Opening the main window may itself have ended the program. The context is then already shut
    // down, so this returns directly instead of going through encerrar a second time.
    if (m_contexto.Encerrado())
        return FimInicioCliente::Encerrar;
    qCInfo(lcInicioCli) << "main window open";
    return FimInicioCliente::JanelaAberta;
}
