/*
 * Checks the terminal form in a fixed order and returns the first refusal, with the tab and
 * control it concerns where there is one. Validar runs the form's own checks first, then those
 * that query the database, and the external button last; warnings gathered on the way travel in
 * the same result. The check functions share a Verificacao, which reads combined reader and door
 * settings and builds the message boxes. Numeric fields go through Numerico before Valor, because
 * Valor alone accepts a text with a number at its start.
 */
#include "ValidacaoZarvo.h"

#include "modGlobal.h"
#include "modInternacional.h"

#include <QLocale>
#include <QRegularExpression>

using platform::database::Conexao;
using Z = FormularioZarvo;

QString ChaveAbaZarvo(AbaZarvo aba)
{
    // The enum's value is the index, so the keys must stand in the order of AbaZarvo, and a new
    // tab needs its key at the same place.
    static const char *const Chaves[kAbasZarvo] = { "TAB_GERAL", "TAB_SEGURANCA", "TAB_TIPOLEITOR",
        "TAB_LEITOR1", "TAB_LEITOR2", "TAB_PORTA1", "TAB_PORTA2", "TAB_LUMO", "TAB_CATRACA",
        "TAB_TORNIQUETE", "TAB_MENSAGENS", "TAB_FUNCOES", "TAB_SIRENE" };
    return QString::fromLatin1(Chaves[static_cast<int>(aba)]);
}

namespace ValidacaoZarvo {

namespace {

constexpr qint32 kTituloValidacao = 1401;
constexpr qint32 kTituloConfiguracoes = 2601;

// How a refusal's box is titled: the register's title, the window's caption
// or nothing besides the program's own.
enum class Titulo { Cadastro, Legenda, Nenhum };

// Answers the questions several checks ask of the form and builds their boxes. It holds the form
// by reference, so it must not outlive it, and it sees changes made to the form meanwhile.
class Verificacao
{
public:
    explicit Verificacao(const Z &f)
        : m_f(f)
    { }

    // An error box (the program's message helper).
    RecusaZarvo erro(qint32 id, std::optional<AbaZarvo> aba, std::optional<Z::Controle> foco,
        Titulo titulo = Titulo::Cadastro, const QString &sufixo = {}) const
    {
        // Titulo::Nenhum leaves this empty. The suffix is joined to the text without a blank, so
        // callers bring their own, as in " 1.".
        QString extra;
        if (titulo == Titulo::Cadastro)
            extra = modInternacional::CarregarTexto(kTituloValidacao);
        else if (titulo == Titulo::Legenda)
            extra = m_f.legendaJanela();
        return { { id, modInternacional::CarregarTexto(id) + sufixo, modGlobal::vbCritical, extra,
                     true },
            aba, foco };
    }
    // A plain warning box.
    static MensagemZarvo aviso(qint32 id, qint32 titulo)
    {
        return { id, modInternacional::CarregarTexto(id), modGlobal::vbExclamation,
            modInternacional::CarregarTexto(titulo), false };
    }

    bool leitor(int i) const { return m_f.marcado(Z::Indice(Z::chkLeitorHabilitadoGeral, i)); }
    // A door some enabled reader opens.
    bool portaAberta(int porta) const
    {
        const Z::Controle opcao = porta == 1 ? Z::optPorta1 : Z::optPorta2;
        // The bare option belongs to the first reader and index 1 to the second. An option left
        // marked on a disabled reader does not count here.
        return (leitor(0) && m_f.marcado(opcao)) || (leitor(1) && m_f.marcado(Z::Indice(opcao, 1)));
    }
    // A door a reader's option chooses, enabled or not.
    bool portaEscolhida(int porta) const
    {
        const Z::Controle opcao = porta == 1 ? Z::optPorta1 : Z::optPorta2;
        return m_f.marcado(opcao) || m_f.marcado(Z::Indice(opcao, 1));
    }
    int sireneRele() const
    {
        // Relay 1 is tested first and wins; 0 means that the siren uses neither relay.
        if (m_f.marcado(Z::optSireneRele1))
            return 1;
        if (m_f.marcado(Z::optSireneRele2))
            return 2;
        return 0;
    }

private:
    const Z &m_f;
};

AbaZarvo abaLeitor(int i)
{
    return i == 0 ? AbaZarvo::Leitor1 : AbaZarvo::Leitor2;
}

AbaZarvo abaPorta(int i)
{
    return i == 0 ? AbaZarvo::Porta1 : AbaZarvo::Porta2;
}

// A time within the range [1, maximo].
bool tempoValido(const QString &texto, double maximo)
{
    // Text that Valor cannot read counts as 0 and fails; the maximum itself passes.
    const double v = Valor(texto);
    return v > 0 && v <= maximo;
}

std::optional<RecusaZarvo> portas(const Z &f, const Verificacao &v)
{
    for (int i = 0; i < 2; ++i) {
        const Z::Controle sensor = Z::Indice(Z::cboSensor, i);
        const Z::Controle rele = Z::Indice(Z::cboRele, i);
        const Z::Controle tempoBip = Z::Indice(Z::txtTempoBip, i);
        const Z::Controle tempoPorta = Z::Indice(Z::txtTempoAcPorta, i);
        // A value below 0 is refused, while 0 is accepted and switches off the check of the time
        // that goes with it. With sensor 0, relay 2 and a door time of "300", the beep time is not
        // looked at and the door time is refused with 1518, since 300 exceeds 255.
        if (f.valor(sensor) < 0)
            return v.erro(1513, abaPorta(i), sensor);
        if (f.valor(rele) < 0)
            return v.erro(1514, abaPorta(i), rele);
        if (f.valor(sensor) != 0) {
            // Must come before the range test: Valor reads "5x" as 5, which would pass as a time.
            if (!Numerico(f.texto(tempoBip)))
                return v.erro(1515, abaPorta(i), tempoBip);
            if (!tempoValido(f.texto(tempoBip), 50))
                return v.erro(1516, abaPorta(i), tempoBip);
        }
        if (f.valor(rele) != 0) {
            if (!Numerico(f.texto(tempoPorta)))
                return v.erro(1517, abaPorta(i), tempoPorta);
            if (!tempoValido(f.texto(tempoPorta), 255))
                return v.erro(1518, abaPorta(i), tempoPorta);
        }
    }
    return std::nullopt;
}

std::optional<RecusaZarvo> catraca(const Z &f, const Verificacao &v)
{
    if (!Numerico(f.texto(Z::txtTempoAcionamento)))
        return v.erro(1519, AbaZarvo::Catraca, Z::txtTempoAcionamento);
    if (!tempoValido(f.texto(Z::txtTempoAcionamento), 50))
        return v.erro(1520, AbaZarvo::Catraca, Z::txtTempoAcionamento);
    return std::nullopt;
}

// Checks 1 to 26: identity, readers, doors, turnstile, master card, cipher
// and card digits.
std::optional<RecusaZarvo> ajustes(Z &f, const Verificacao &v)
{
    if (!Numerico(f.texto(Z::txtNumero)))
        return v.erro(1506, AbaZarvo::Geral, Z::txtNumero);
    // The upper limit holds for fractions too: 99.5 is refused.
    if (const double n = Valor(f.texto(Z::txtNumero)); n < 1 || n > 99)
        return v.erro(1507, AbaZarvo::Geral, Z::txtNumero);
    if (f.texto(Z::txtDescricao).trimmed().isEmpty())
        return v.erro(1508, AbaZarvo::Geral, Z::txtDescricao);
    if (f.marcado(Z::chkAntiPassback) && f.marcado(Z::chkTempoPassBack)) {
        // The time counts only when both boxes are marked; 00:00 is refused like an unreadable
        // time, and 00:01 is the least accepted.
        const QTime t = QTime::fromString(f.texto(Z::dtpHorasPassBack), QStringLiteral("HH:mm"));
        if (!t.isValid() || t <= QTime(0, 0))
            return v.erro(1509, AbaZarvo::Seguranca, Z::dtpHorasPassBack);
    }
    if (!v.leitor(0) && !v.leitor(1))
        return v.erro(1510, AbaZarvo::Leitor1, Z::chkLeitorHabilitadoGeral);
    for (int i = 0; i < 2; ++i) {
        const Z::Controle local = Z::Indice(Z::cboLeitorLocal, i);
        if (v.leitor(i) && f.valor(local) < 0)
            return v.erro(1511, abaLeitor(i), local);
    }
    // A second loop, not a second test in the first one, so that a missing place on either reader
    // is reported before a missing access on any.
    for (int i = 0; i < 2; ++i) {
        const Z::Controle acessoA = Z::Indice(Z::cboLeitorAcessoA, i);
        if (v.leitor(i) && f.valor(acessoA) < 0)
            return v.erro(1512, abaLeitor(i), acessoA);
    }
    // With the turnstile marked, its own drive time is checked in place of the sensors, relays and
    // times of both doors. The comparisons between the doors further down run in either case.
    if (!f.marcado(Z::chkCatraca)) {
        if (auto r = portas(f, v))
            return r;
    } else if (auto r = catraca(f, v)) {
        return r;
    }
    if (f.marcado(Z::chkColetorUrna)) {
        if (!Numerico(f.texto(Z::txtTempoAcionamentoCU)))
            return v.erro(1573, AbaZarvo::Catraca, Z::txtTempoAcionamentoCU);
        if (!tempoValido(f.texto(Z::txtTempoAcionamentoCU), 50))
            return v.erro(1574, AbaZarvo::Catraca, Z::txtTempoAcionamentoCU);
    }
    // Two doors may both have 0, but they cannot share a sensor; the same holds for relays below.
    if (f.valor(Z::cboSensor) > 0 && f.valor(Z::cboSensor) == f.valor(Z::cboSensor1))
        return v.erro(1521, AbaZarvo::Porta1, Z::cboSensor);
    if (f.valor(Z::cboRele) > 0 && f.valor(Z::cboRele) == f.valor(Z::cboRele1))
        return v.erro(1522, AbaZarvo::Porta1, Z::cboRele);
    // A door that an enabled reader opens needs a relay or a sensor; one of the two is enough.
    if (v.portaAberta(1) && f.valor(Z::cboRele) == 0 && f.valor(Z::cboSensor) == 0)
        return v.erro(1523, AbaZarvo::Porta1, std::nullopt);
    if (v.portaAberta(2) && f.valor(Z::cboRele1) == 0 && f.valor(Z::cboSensor1) == 0)
        return v.erro(1524, AbaZarvo::Porta2, std::nullopt);

    const QString digitos = f.texto(Z::txtNumDigitos);
    const double numDigitos = Valor(digitos);
    // Worked out here for the master card check but refused only at the end, so the messages
    // before it keep their turn.
    const bool digitosValidos = numDigitos >= 4 && numDigitos <= 16;
    if (f.marcado(Z::chkLumoPermiteCadastramento)) {
        const QString cartao = f.texto(Z::txtCartaoMaster);
        // A number of digits the last check refuses is not compared here:
        // that check then says what is wrong.
        const bool longo = digitosValidos && cartao.size() > numDigitos;
        if (longo || (!cartao.trimmed().isEmpty() && !Numerico(cartao)))
            return v.erro(1525, AbaZarvo::Lumo, std::nullopt);
    }
    if (f.valor(Z::cboCripto) == 1) {
        if (f.texto(Z::txtCaminho).isEmpty())
            return v.erro(2735, std::nullopt, std::nullopt, Titulo::Nenhum);
        if (f.texto(Z::txtNomeEmpresa).isEmpty())
            return v.erro(2736, std::nullopt, std::nullopt, Titulo::Nenhum);
    }
    if (!digitosValidos) {
        auto r = v.erro(2676, std::nullopt, std::nullopt, Titulo::Nenhum);
        // The field is put back to 14 although the form is refused, so this check passes on the
        // next attempt unless the field is changed again. This write is why the form is not const
        // here.
        f.definirTexto(Z::txtNumDigitos, QStringLiteral("14"));
        return r;
    }
    return std::nullopt;
}

// Checks 28 to 31: the siren's relay and duration.
std::optional<RecusaZarvo> sirene(const Z &f, const Verificacao &v)
{
    const int rele = v.sireneRele();
    // Without a siren relay, nothing else about the siren is checked, not even its duration.
    if (rele == 0)
        return std::nullopt;
    auto recusa = [](qint32 id) {
        return RecusaZarvo { Verificacao::aviso(id, kTituloValidacao), AbaZarvo::Sirene,
            std::nullopt };
    };
    const QString duracao = f.texto(Z::txtDuracaoSirene);
    if (!Numerico(duracao) || !tempoValido(duracao, 255))
        return recusa(1526);
    // cboRele belongs to door 1 and cboRele1 to door 2. The door counts once a reader's option
    // chooses it, even if that reader is disabled: a siren on relay 2 with door 2 chosen and
    // cboRele1 at 2 is refused.
    if ((v.portaEscolhida(2) && f.valor(Z::cboRele1) == rele)
        || (v.portaEscolhida(1) && f.valor(Z::cboRele) == rele))
        return recusa(1527);
    if (rele == 1 && f.marcado(Z::chkCatraca))
        return recusa(1528);
    // Relay 1 with the turnstile was refused just above, so this one is reached with relay 2.
    if (f.marcado(Z::chkCatraca) && f.marcado(Z::chkUrna))
        return recusa(1529);
    return std::nullopt;
}

// Checks 35 to 40: the collector's external button.
std::optional<RecusaZarvo> botaoExterno(const Z &f, const Verificacao &v)
{
    if (f.valor(Z::cboSensor) == 1 || f.valor(Z::cboSensor1) == 1) {
        // When both sensors have the value 1, the refusal points to the second door.
        const int i = f.valor(Z::cboSensor1) == 1 ? 1 : 0;
        return v.erro(13680, abaPorta(i), Z::Indice(Z::cboSensor, i), Titulo::Legenda);
    }
    const bool rele1 = f.marcado(Z::chkRele1);
    const bool rele2 = f.marcado(Z::chkRele2);
    if (!rele1 && !rele2)
        return v.erro(13681, AbaZarvo::Seguranca, std::nullopt, Titulo::Legenda);
    if (rele1 && !v.portaAberta(1))
        return v.erro(
            13708, AbaZarvo::Leitor1, std::nullopt, Titulo::Legenda, QStringLiteral(" 1."));
    if (rele2 && !v.portaAberta(2)) {
        // The second reader's tab is named only when the first reader alone is enabled; in the
        // other cases it is the first reader's.
        const AbaZarvo aba = v.leitor(0) && !v.leitor(1) ? AbaZarvo::Leitor2 : AbaZarvo::Leitor1;
        return v.erro(13708, aba, std::nullopt, Titulo::Legenda, QStringLiteral(" 2."));
    }
    // The door is known to be opened by an enabled reader at this point; what remains is that it
    // has a relay to drive.
    if (rele1 && f.valor(Z::cboRele) == 0)
        return v.erro(13709, AbaZarvo::Porta1, std::nullopt, Titulo::Legenda);
    if (rele2 && f.valor(Z::cboRele1) == 0)
        return v.erro(13709, AbaZarvo::Porta2, std::nullopt, Titulo::Legenda);
    return std::nullopt;
}

// The address the monitor admits the terminal from: a dotted address; with
// the check on, one that no other active checked terminal has, and, when
// the site speaks TCP, one at all, since the monitor would admit nobody
// else.
std::optional<RecusaZarvo> endereco(
    const Z &f, const Verificacao &v, Conexao &conexao, platform::database::ErroBanco &erro)
{
    const QString texto = f.texto(Z::txtEnderecoIP).trimmed();
    // The form of the address is checked even for an inactive terminal or with the address check
    // off; only the tests below depend on those boxes.
    if (!texto.isEmpty() && !EnderecoIPv4(texto))
        return v.erro(13784, AbaZarvo::Geral, Z::txtEnderecoIP);
    if (f.marcado(Z::chkZarvoInativo) || !f.marcado(Z::chkVerificarEnderecoIP))
        return std::nullopt;
    if (texto.isEmpty()) {
        platform::database::Registros r
            = conexao.consultar(QStringLiteral("SELECT Comunicacao FROM Configuracoes"));
        if (!r.ok()) {
            // A failed query is told through erro and returns no refusal, so the caller must look
            // at both before going on.
            erro = r.erro();
            return std::nullopt;
        }
        // Without a configuration row the value is 0, and an empty address is accepted.
        const qint64 comunicacao = r.eof() ? 0 : r.inteiro(QStringLiteral("Comunicacao"));
        if (comunicacao == 1 || comunicacao == 2)
            return v.erro(13785, AbaZarvo::Geral, Z::txtEnderecoIP);
        return std::nullopt;
    }
    const QString proprio = EnderecoCanonico(texto);
    // The terminal's own number is left out, or a saved terminal would clash with itself. A Null
    // in ZarvoInativo counts as active.
    platform::database::Registros r = conexao.consultar(
        QStringLiteral("SELECT Numero, EnderecoIP FROM Zarvos WHERE Numero <> ? AND "
                       "VerificarEnderecoIP = ? AND (ZarvoInativo IS NULL OR ZarvoInativo = ?) "
                       "AND EnderecoIP IS NOT NULL ORDER BY Numero"),
        { static_cast<qint64>(Valor(f.texto(Z::txtNumero))), true, false });
    if (!r.ok()) {
        erro = r.erro();
        return std::nullopt;
    }
    for (; !r.eof(); r.proximo()) {
        if (EnderecoCanonico(r.texto(QStringLiteral("EnderecoIP"))) == proprio)
            return v.erro(13786, AbaZarvo::Geral, Z::txtEnderecoIP, Titulo::Cadastro,
                QStringLiteral(" %1").arg(r.inteiro(QStringLiteral("Numero"))));
    }
    return std::nullopt;
}

} // namespace

int TipoBiometria(const Z &f)
{
    const int i = f.valor(Z::cboEquipamentoBiometria);
    const auto &itens = f.itens(Z::cboEquipamentoBiometria);
    // An index outside the items, as with nothing selected, gives an empty text and therefore type
    // 1.
    const QString texto = i >= 0 && i < itens.size() ? itens.at(i).texto : QString();
    return texto.toUpper().contains(QLatin1String("LIGHT")) ? 0 : 1;
}

ResultadoValidacaoZarvo Validar(Z &f, int tipoBiometriaAnterior, Conexao &conexao)
{
    ResultadoValidacaoZarvo r;
    const Verificacao v(f);
    if ((r.recusa = ajustes(f, v)))
        return r;
    // These warnings are added before the remaining checks, so a result may carry both warnings
    // and a refusal.
    if (f.valor(Z::cboCripto) == 1)
        r.avisos << Verificacao::aviso(2744, kTituloConfiguracoes);
    else if (f.valor(Z::cboCripto) == 2)
        r.avisos << Verificacao::aviso(2767, kTituloConfiguracoes);
    if ((r.recusa = sirene(f, v)))
        return r;
    // endereco gives no refusal both when the address is accepted and when its query failed;
    // r.erro separates the two.
    if ((r.recusa = endereco(f, v, conexao, r.erro)) || !r.erro.ok())
        return r;
    const auto livre = f.VerificarCartaoMaster(conexao);
    if (!livre.ok()) {
        r.erro = livre.erro();
        return r;
    }
    if (!*livre) {
        r.recusa = RecusaZarvo { Verificacao::aviso(13553, kTituloValidacao), AbaZarvo::Lumo,
            std::nullopt };
        return r;
    }
    // Set only once the checks above have passed. The button check comes after it, so a refusal
    // from there can come with this flag set.
    r.biometriaAlterada = TipoBiometria(f) != tipoBiometriaAnterior;
    if (f.marcado(Z::chkUtilizaBotaoExterno))
        r.recusa = botaoExterno(f, v);
    return r;
}

bool EnderecoIPv4(const QString &texto)
{
    static const QRegularExpression Forma(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch m = Forma.match(texto.trimmed());
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i) {
        if (m.captured(i).toInt() > 255)
            return false;
    }
    return true;
}

QString EnderecoCanonico(const QString &texto)
{
    const QString t = texto.trimmed();
    if (!EnderecoIPv4(t))
        return t;
    QStringList partes = t.split(QLatin1Char('.'));
    for (QString &p : partes)
        p = QString::number(p.toInt());
    return partes.join(QLatin1Char('.'));
}

bool Numerico(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The point is tried as decimal sign first, then the Brazilian comma, so "2.5" and "2,5" both
    // count as numbers.
    QLocale::c().toDouble(t, &ok);
    if (!ok)
        QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    return ok;
}

double Valor(const QString &texto)
{
    // Blanks are skipped wherever they stand; the number ends at the first
    // character that cannot continue it.
    QString numero;
    // Only one point can belong to the number: "1.2.3" gives 1.2.
    bool ponto = false;
    for (const QChar c : texto) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r'))
            continue;
        // A sign is taken only before everything else: "-5" gives -5, while "5-3" ends at the sign
        // and gives 5.
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && numero.isEmpty()) {
            numero += c;
        } else if (c == QLatin1Char('.') && !ponto) {
            ponto = true;
            numero += c;
        } else if (c.unicode() >= '0' && c.unicode() <= '9') {
            numero += c;
        } else {
            break;
        }
    }
    bool ok = false;
    // "1 2x" gives 12. Text without digits, such as "" or "-", fails the conversion and gives 0,
    // so a caller that must tell it from a real 0 asks Numerico first.
    const double v = numero.toDouble(&ok);
    return ok ? v : 0;
}

} // namespace ValidacaoZarvo
