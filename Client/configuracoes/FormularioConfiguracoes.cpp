/*
 * Holds the settings being edited as a copy of the run's configuration, apart from any window. The
 * checks are static and take the texts as typed; they return nothing when all is well, or the
 * first refusal found, with its message and page. The copying methods turn the same texts into
 * stored values and replace what does not read as a number with 0, so the checks belong before
 * them. Salvar then hands the loaded and the edited configuration to modConfig, and the run takes
 * the new one only after that succeeded.
 */
#include "FormularioConfiguracoes.h"

#include "ContextoCliente.h"
#include "FerramentasMain.h"

#include <shared/modInternacional.h>

#include <QLocale>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcConfiguracoes, "portaris.cli.configuracoes")

namespace {

using Recusa = FormularioConfiguracoes::Recusa;
using Pagina = FormularioConfiguracoes::Pagina;

constexpr qint32 kEscolhaComunicacao = 2674;
constexpr qint32 kPortaInvalida = 2675;
constexpr qint32 kTempoFuncao = 2677;
constexpr qint32 kDigitosInvalidos = 13607;
constexpr qint32 kEsperaInvalida = 2712;
constexpr qint32 kBuscaInvalida = 2713;
constexpr qint32 kTamanhoSenha = 2750;
constexpr qint32 kRetentativas = 2751;
constexpr qint32 kPeriodoTroca = 2752;
constexpr qint32 kReutilizacoes = 2753;
constexpr qint32 kNoMinimo = 1323;
constexpr qint32 kNoMaximo = 1235;

Recusa recusa(qint32 id, Pagina pagina, const QString &campo = {})
{
    // With no campo given, the refusal points to its page and names no control.
    return { texto(id), pagina, campo, false };
}

// "<text> (No mínimo: 1)", "<text> (No máximo: 8)".
Recusa limite(qint32 id, bool minimo, int valor, const QString &campo)
{
    // The page is fixed because ChecarSeguranca is the one check that uses this helper.
    return { texto(id) + QStringLiteral(" (") + texto(minimo ? kNoMinimo : kNoMaximo)
            + QLatin1Char(' ') + QString::number(valor) + QLatin1Char(')'),
        FormularioConfiguracoes::Seguranca, campo, false };
}

} // namespace

// Edicao is a copy, so edits do not reach the run before Salvar. The context is kept by reference
// and must outlive this object.
FormularioConfiguracoes::FormularioConfiguracoes(ContextoCliente &contexto)
    : Edicao(contexto.Config)
    , m_contexto(contexto)
{ }

bool FormularioConfiguracoes::PodeSalvar() const
{
    // The effective level is compared, not the operator's raw one, so whatever NivelEfetivo maps
    // to the lowest level cannot save either.
    return FerramentasMain::NivelEfetivo(m_contexto.OperadorSessao.NivelDeAcesso)
        != SessaoOperador::NivelMaisBaixo;
}

bool FormularioConfiguracoes::MostraSeguranca() const
{
    return m_contexto.Politica().IsSystemAdministrator();
}

std::optional<qint64> FormularioConfiguracoes::Numero(const QString &texto)
{
    const QString t = texto.trimmed();
    // Nine characters keep the value at 999999999 or less, which fits a 32-bit integer. Leading
    // zeros count: "0000000012" has ten characters and is refused.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    // A sign is refused as well, so a result is never negative and callers often test just the
    // upper bound. The explicit range also leaves out digits of other scripts.
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return t.toLongLong();
}

std::optional<Recusa> FormularioConfiguracoes::ChecarComunicacao(
    qint32 comunicacao, int portaSerial, const QString &portaTCP)
{
    if (comunicacao < 0)
        return recusa(kEscolhaComunicacao, Zarvos);
    // Mode 0 is judged by the serial port's index, the other modes by the TCP port's text. Mode 0
    // with index 0 passes and with -1 is refused; mode 1 with "3000" passes whatever the index is.
    if (comunicacao != 0 ? !Numero(portaTCP) : portaSerial < 0)
        return recusa(kPortaInvalida, Zarvos);
    return std::nullopt;
}

std::optional<float> FormularioConfiguracoes::NumeroReal(const QString &texto)
{
    bool ok = false;
    // The default locale decides the decimal sign: where it is a comma, "2,5" reads as 2.5.
    const double d = QLocale().toDouble(texto.trimmed(), &ok);
    // The range is tested while the value is still a double, because converting one that a float
    // cannot hold is undefined.
    if (!ok || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(d);
}

std::optional<Recusa> FormularioConfiguracoes::ChecarEtiquetas(const NumerosEtiqueta &n)
{
    // Lines and columns are bytes: a number outside 0 to 255 is refused
    // like one that is no number.
    const auto byte = [](const QString &t) {
        const auto v = Numero(t);
        // No lower bound is needed, as Numero gives no negative value: "255" passes, "256" and
        // "-1" do not.
        return v && *v <= 255;
    };
    const auto real = [](const QString &t) {
        return NumeroReal(t).has_value();
    };
    struct Campo
    {
        // A reference into n, which is enough because the table does not outlive the call.
        const QString &valor;
        bool (*valido)(const QString &);
        qint32 mensagem;
    };
    // The order of the rows decides which message appears when several fields are wrong. The plus
    // sign turns each captureless lambda into the plain function pointer the table holds.
    const Campo campos[] = {
        { n.margemSuperior, +real, 2678 },
        { n.margemEsquerda, +real, 2679 },
        { n.largura, +real, 2680 },
        { n.altura, +real, 2681 },
        { n.linhas, +byte, 2682 },
        { n.colunas, +byte, 2683 },
        { n.distanciaColunas, +real, 2684 },
        { n.distanciaLinhas, +real, 2685 },
    };
    for (const Campo &c : campos) {
        if (!c.valido(c.valor))
            return recusa(c.mensagem, Crachas);
    }
    // The paper size counts only when it is a custom one; otherwise its two texts may hold
    // anything, even nothing.
    if (n.personalizado) {
        if (!NumeroReal(n.larguraPapel))
            return recusa(2686, Crachas);
        if (!NumeroReal(n.alturaPapel))
            return recusa(2687, Crachas);
    }
    return std::nullopt;
}

std::optional<Recusa> FormularioConfiguracoes::ChecarDigitos(const QString &digitos)
{
    const auto n = Numero(digitos);
    // Even numbers from 4 to 16 pass: "10" is accepted, while "11", "2", "18" and an empty text
    // are refused.
    if (!n || *n < 4 || *n > 16 || *n % 2 != 0)
        return recusa(kDigitosInvalidos, Crachas);
    return std::nullopt;
}

bool FormularioConfiguracoes::ValidarSegundos(const QString &texto)
{
    const auto n = Numero(texto);
    return n && *n >= 1 && *n <= 60;
}

std::optional<Recusa> FormularioConfiguracoes::ChecarSegundos(
    const QString &espera, const QString &busca)
{
    // The wait is checked first, so its message is the one shown when both fields are wrong.
    if (!ValidarSegundos(espera))
        return recusa(kEsperaInvalida, Avancadas, QStringLiteral("txtTempoEsperaAutorizacao"));
    if (!ValidarSegundos(busca))
        return recusa(kBuscaInvalida, Avancadas, QStringLiteral("txtTempoBuscaDigitais"));
    return std::nullopt;
}

QString FormularioConfiguracoes::LimitarEspera(const QString &texto)
{
    const auto n = Numero(texto);
    // "20" becomes "15", while "7", an empty text or one that is no number comes back unchanged,
    // so half-typed input is not disturbed.
    return n && *n > 15 ? QStringLiteral("15") : texto;
}

std::optional<Recusa> FormularioConfiguracoes::ChecarSeguranca(const NumerosSeguranca &n)
{
    // A text that is not digits alone reads as no number: empty or pasted
    // letters are refused as the lowest value would be.
    const auto minimo = Numero(n.compMinimo);
    const QString campoMinimo = QStringLiteral("txbCompMinimo");
    if (!minimo || *minimo < 1)
        return limite(kTamanhoSenha, true, 1, campoMinimo);
    // 16 is the first length refused, and the message names 15, the highest one allowed.
    if (*minimo >= 16)
        return limite(kTamanhoSenha, false, 15, campoMinimo);
    // A length of 1 passes only while the complexity box is off.
    if (*minimo < 2 && n.complexidade)
        return limite(kTamanhoSenha, true, 2, campoMinimo);
    struct Campo
    {
        const QString &valor;
        qint64 maximo;
        qint32 mensagem;
        const char *controle;
    };
    // These three have an upper bound alone, so 0 is accepted in each.
    const Campo campos[] = {
        { n.numBloqueio, 8, kRetentativas, "txbNumBloqTentativas" },
        { n.periodoTroca, 600, kPeriodoTroca, "txbPeriodoTroca" },
        { n.reutilizacao, 8, kReutilizacoes, "txbImpedirReutilizacao" },
    };
    for (const Campo &c : campos) {
        const auto v = Numero(c.valor);
        // Text that is no number gets the same message as a value that is too high: for the change
        // period both "601" and an empty text are answered with the maximum of 600.
        if (!v || *v > c.maximo)
            return limite(c.mensagem, false, int(c.maximo), QString::fromLatin1(c.controle));
    }
    return std::nullopt;
}

void FormularioConfiguracoes::CopiarSeguranca(const NumerosSeguranca &n)
{
    // After ChecarSeguranca has passed, none of these four exceeds 600, so the casts to 16 bits
    // lose nothing and the 0 is not used. Without that check a longer number would not survive the
    // cast.
    Edicao.CompMinDigitSenha = static_cast<qint16>(Numero(n.compMinimo).value_or(0));
    Edicao.BloqueioAposNMalSucedidas = static_cast<qint16>(Numero(n.numBloqueio).value_or(0));
    Edicao.PeriodoTrocaSenha = static_cast<qint16>(Numero(n.periodoTroca).value_or(0));
    Edicao.NaoPermitirNSenhas = static_cast<qint16>(Numero(n.reutilizacao).value_or(0));
    Edicao.HabComplexidadeSenha = n.complexidade;
}

QString FormularioConfiguracoes::MarcadorDataHora()
{
    return QString(QChar(254));
}

FormularioConfiguracoes::TelaFuncao FormularioConfiguracoes::MostrarFuncao(
    const modConfig::DadosFuncao &f)
{
    TelaFuncao t;
    // A disabled key returns the defaults, so its stored texts and flags do not reach the
    // controls.
    if (!f.Habilitada)
        return t;
    t.habilitada = true;
    // The marker counts only when it is the whole line. The text is then left empty, so the marker
    // itself is not shown as something typed.
    t.dataHora = f.Linha1 == MarcadorDataHora();
    t.linha1 = t.dataHora ? QString() : f.Linha1;
    t.linha2 = f.Linha2;
    t.tempo = QString::number(f.Tempo);
    t.permitirVisitantes = f.PermitirVisitantes;
    t.porta1 = f.AcionaPorta1;
    t.porta2 = f.AcionaPorta2;
    t.zona = f.ConsultaZona;
    t.rota = f.ConsultaRota;
    // The two rules mask what is shown and leave f as it is: a key stored with both route and
    // anti-passback shows the route alone.
    t.antipassback = f.ConsultaAntipassback && !f.ConsultaRota;
    t.numeroEntradas = f.ConsultaNumeroEntradas && f.ConsultaZona;
    t.biometria = f.FazVerificacaoBiometrica;
    t.catraca = f.LiberaCatraca;
    return t;
}

modConfig::DadosFuncao FormularioConfiguracoes::GravarFuncao(const TelaFuncao &t)
{
    modConfig::DadosFuncao f;
    f.Habilitada = t.habilitada;
    // The reverse of MostrarFuncao: with the date and time box on, any text in linha1 is dropped
    // in favour of the marker.
    f.Linha1 = t.dataHora ? MarcadorDataHora() : t.linha1;
    f.Linha2 = t.linha2;
    // A key's time is a byte: what does not fit reads as no number.
    const auto tempo = Numero(t.tempo);
    // "12" is stored as 12; "300" or an empty text becomes 0, a time ChecarTempoFuncao refuses for
    // an enabled key.
    f.Tempo = static_cast<quint8>(tempo && *tempo <= 255 ? *tempo : 0);
    f.PermitirVisitantes = t.permitirVisitantes;
    f.AcionaPorta1 = t.porta1;
    f.AcionaPorta2 = t.porta2;
    f.ConsultaAntipassback = t.antipassback;
    f.ConsultaNumeroEntradas = t.numeroEntradas;
    f.ConsultaRota = t.rota;
    f.ConsultaZona = t.zona;
    f.FazVerificacaoBiometrica = t.biometria;
    // Held to 0 to 3 before the cast, so that -1 becomes 0 and not 255.
    f.LiberaCatraca = static_cast<quint8>(std::clamp(t.catraca, 0, 3));
    return f;
}

std::optional<Recusa> FormularioConfiguracoes::ChecarTempoFuncao(
    bool habilitada, const QString &tempo)
{
    const auto n = Numero(tempo);
    // A disabled key passes whatever its time says. For an enabled one "1" to "15" pass, and "0",
    // "16" or an empty text are refused.
    if (!habilitada || (n && *n > 0 && *n <= kTempoMaximoFuncao))
        return std::nullopt;
    return Recusa { modInternacional::CarregarTextoParametros(kTempoFuncao,
                        { QStringLiteral("|1"), QString::number(kTempoMaximoFuncao) }),
        Funcoes, QStringLiteral("txtTempoFuncao"), true };
}

FormularioConfiguracoes::Resultado FormularioConfiguracoes::Salvar(QString *erro)
{
    // Leaves before anything is written, and erro is not filled: the caller has to tell this case
    // by the result.
    if (!PodeSalvar())
        return Resultado::Recusado;
    // A separate copy, so the values put back below do not touch Edicao if the save fails and the
    // user can go on from what was entered.
    modConfig::Configuracao nova = Edicao;
    const modConfig::Configuracao &carregada = m_contexto.Config;
    // A setting added to the security page needs a line here too, or a save by someone without the
    // rights would write the value held in Edicao.
    if (!MostraSeguranca()) {
        // What the page would edit stays as the run has it.
        nova.DesabilitaWebServer = carregada.DesabilitaWebServer;
        nova.CompMinDigitSenha = carregada.CompMinDigitSenha;
        nova.HabComplexidadeSenha = carregada.HabComplexidadeSenha;
        nova.PeriodoTrocaSenha = carregada.PeriodoTrocaSenha;
        nova.NaoPermitirNSenhas = carregada.NaoPermitirNSenhas;
        nova.BloqueioAposNMalSucedidas = carregada.BloqueioAposNMalSucedidas;
        nova.HabilitarCriptoSenhaLogin = carregada.HabilitarCriptoSenhaLogin;
        nova.PedirSenhaLoginMon = carregada.PedirSenhaLoginMon;
        nova.OperadorLiberaPorta = carregada.OperadorLiberaPorta;
        nova.GerarMarcacao = carregada.GerarMarcacao;
        nova.AuditoriaLogin = carregada.AuditoriaLogin;
        nova.AuditoriaLogoff = carregada.AuditoriaLogoff;
        nova.AuditoriaAltPerfil = carregada.AuditoriaAltPerfil;
        nova.AuditoriaAltZonaTempo = carregada.AuditoriaAltZonaTempo;
        nova.AuditoriaAltLocaisAcesso = carregada.AuditoriaAltLocaisAcesso;
        nova.AuditoriaAltCadZarvos = carregada.AuditoriaAltCadZarvos;
        nova.AuditoriaAltCadFunc = carregada.AuditoriaAltCadFunc;
        nova.AuditoriaAltCadVisit = carregada.AuditoriaAltCadVisit;
        nova.AuditoriaLibAcessoMon = carregada.AuditoriaLibAcessoMon;
        nova.AuditoriaBloqLogin = carregada.AuditoriaBloqLogin;
        nova.AuditoriaMarcacoes = carregada.AuditoriaMarcacoes;
        nova.AuditoriaUsuarioBIO = carregada.AuditoriaUsuarioBIO;
        nova.AuditoriaAltCartoes = carregada.AuditoriaAltCartoes;
        nova.AuditoriaAltFeriados = carregada.AuditoriaAltFeriados;
        nova.AuditoriaAcessoNegado = carregada.AuditoriaAcessoNegado;
    }
    // carregada refers to the run's own configuration, so it must still hold the loaded values at
    // this call; assigning nova earlier would make both arguments equal.
    const auto e = modConfig::SalvarConfiguracoes(
        m_contexto.Conexao(), m_contexto.Politica(), carregada, nova);
    if (!e.ok()) {
        qCWarning(lcConfiguracoes).noquote() << "the settings were not saved:" << e.mensagem;
        if (erro)
            *erro = e.mensagem;
        return Resultado::Falhou;
    }
    m_contexto.Config = nova;
    // Edicao follows as well, so security values put back above also replace those it held.
    Edicao = nova;
    return Resultado::Salvo;
}
