/*
 * Answers questions about the password policy from the database, counts failed logons, converts
 * stored credentials and writes audit entries. Most questions go through ler, which separates a
 * failed query, a missing row and a value; simNao and numero then turn the value into a type. An
 * empty optional means the answer could not be obtained and m_erro says why, so callers must test
 * it before the value. Connection, session and cipher come from the context, and m_erro holds only
 * the latest outcome, so it has to be read before the next call.
 */
#include "CSecurityPolicy.h"

#include "CCifrel.h"
#include "Dialeto.h"
#include "IContextoSeguranca.h"
#include "Transacao.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkInterface>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPolitica, "portaris.politica")

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Registros;

namespace {

bool temDigito(const QString &s)
{
    // Only the characters 0 to 9 count; digits of other scripts do not.
    return std::any_of(
        s.cbegin(), s.cend(), [](QChar c) { return c.unicode() >= 48 && c.unicode() <= 57; });
}

// Codes 65 to 122 of the ANSI code page: the letters and the six signs
// between Z and a.
bool temLetra(const QString &s)
{
    return std::any_of(
        s.cbegin(), s.cend(), [](QChar c) { return c.unicode() >= 65 && c.unicode() <= 122; });
}

qint16 paraCurto(qint64 n)
{
    // Values outside 16 bits stop at the limit instead of wrapping: 40000 becomes 32767, where a
    // plain cast would give a negative number.
    return static_cast<qint16>(std::clamp<qint64>(n, INT16_MIN, INT16_MAX));
}

QDateTime aoSegundo(QDateTime momento)
{
    // Leaving out the milliseconds sets them to zero, so stored moments carry whole seconds.
    momento.setTime(QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
    return momento;
}

} // namespace

CSecurityPolicy::CSecurityPolicy(IContextoSeguranca &contexto, Relogio relogio)
    : m_contexto(contexto)
    , m_relogio(std::move(relogio))
{ }

Conexao &CSecurityPolicy::conexao()
{
    return m_contexto.Conexao();
}

QDateTime CSecurityPolicy::Agora() const
{
    // A clock given to the constructor replaces the system time in every date this class compares
    // or stores; an empty one is allowed.
    return aoSegundo(m_relogio ? m_relogio() : QDateTime::currentDateTime());
}

// Runs a query and reads one column of its first row. The outer optional is empty on failure,
// while a query that finds nothing gives a Leitura with linha false, so each caller can choose its
// own answer for a missing row.
std::optional<CSecurityPolicy::Leitura> CSecurityPolicy::ler(
    const QString &sql, const QString &coluna, const QVariantList &valores)
{
    const Registros r = conexao().consultar(sql, valores);
    m_erro = r.erro();
    // Reset on each read, so the flag tells whether the latest value was unusable and not that of
    // an earlier question.
    m_valorNulo = false;
    if (!r.ok())
        return std::nullopt;
    if (r.eof())
        return Leitura {};
    if (!r.temCampo(coluna)) {
        m_erro = ErroBanco::outro(QStringLiteral("no column ") + coluna);
        return std::nullopt;
    }
    return Leitura { true, r.valor(coluna) };
}

std::optional<CSecurityPolicy::Leitura> CSecurityPolicy::lerPolitica(const QString &coluna)
{
    // There is no WHERE: the policy is taken from the first row the table returns. The column name
    // is joined into the text because placeholders can stand only for values.
    return ler(
        QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM PoliticaSeguranca"), coluna);
}

std::optional<CSecurityPolicy::Leitura> CSecurityPolicy::lerOperadorAtual(const QString &coluna)
{
    return ler(QStringLiteral("SELECT ") + coluna
            + QStringLiteral(" FROM Funcionarios WHERE COD_PESSOA = ?"),
        coluna, { m_contexto.Sessao().CodPessoa });
}

// Turns a yes/no column into a bool whatever form the driver returns it in. Null is an error and
// not a "no", so an unset option is reported instead of silently read as switched off.
std::optional<bool> CSecurityPolicy::simNao(const Leitura &leitura, const QString &coluna)
{
    if (leitura.valor.isNull()) {
        m_erro = ErroBanco::outro(coluna + QStringLiteral(" is Null"));
        m_valorNulo = true;
        return std::nullopt;
    }
    if (leitura.valor.typeId() == QMetaType::QString) {
        const QString s = leitura.valor.toString().trimmed();
        // As text, "True", "t", "1" and "-1" are yes; "0", "f" and any other word are no, because
        // text that is not a number converts to 0.
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0 || s.toLongLong() != 0;
    }
    return leitura.valor.toBool();
}

std::optional<qint64> CSecurityPolicy::numero(const Leitura &leitura, const QString &coluna)
{
    bool ok = false;
    const qint64 n = leitura.valor.toLongLong(&ok);
    // Text that is not a number is treated like Null: both set m_valorNulo, which sets a bad value
    // apart from a query that failed.
    if (leitura.valor.isNull() || !ok) {
        m_erro = ErroBanco::outro(coluna + QStringLiteral(" is Null or not a number"));
        m_valorNulo = true;
        return std::nullopt;
    }
    return n;
}

std::optional<bool> CSecurityPolicy::linhaSimples(const QString &tabela, const QString &coluna)
{
    const auto l
        = ler(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela, coluna);
    if (!l)
        return std::nullopt;
    // A table without rows means the option is off, whereas a row holding Null goes on to simNao
    // and becomes an error.
    if (!l->linha)
        return false;
    return simNao(*l, coluna);
}

std::optional<bool> CSecurityPolicy::politica(const QString &coluna)
{
    return linhaSimples(QStringLiteral("PoliticaSeguranca"), coluna);
}

std::optional<bool> CSecurityPolicy::auditoria(const QString &coluna)
{
    return linhaSimples(QStringLiteral("Auditoria"), coluna);
}

std::optional<bool> CSecurityPolicy::configuracao(const QString &coluna)
{
    return linhaSimples(QStringLiteral("Configuracoes"), coluna);
}

std::optional<bool> CSecurityPolicy::VerifyPassWordLength(const QString &senha)
{
    const QString coluna = QStringLiteral("CompMinDigitSenha");
    const auto l = lerPolitica(coluna);
    if (!l)
        return std::nullopt;
    // Without a policy row no password is accepted, as in VerifyPasswordStrength; a row holding 0
    // is what switches the length rule off.
    if (!l->linha)
        return false;
    const auto minimo = numero(*l, coluna);
    if (!minimo)
        return std::nullopt;
    if (*minimo == 0)
        return true;
    // Both ends are included: with a minimum of 8, 7 characters fail and 8 pass, up to
    // kMaiorSenha. The upper limit is not applied when the minimum is 0.
    return senha.size() >= *minimo && senha.size() <= kMaiorSenha;
}

std::optional<bool> CSecurityPolicy::VerifyPasswordStrength(const QString &senha)
{
    const QString coluna = QStringLiteral("HabComplexidadeSenha");
    const auto l = lerPolitica(coluna);
    if (!l)
        return std::nullopt;
    if (!l->linha)
        return false;
    const auto ligada = simNao(*l, coluna);
    if (!ligada)
        return std::nullopt;
    // With the option off every password passes; with it on, at least one digit and one character
    // from the range of temLetra are needed.
    return !*ligada || (temDigito(senha) && temLetra(senha));
}

// Starts the password's period today for the logged-on operator. Both period methods call it when
// no change date is stored, so asking the question can write to the database.
bool CSecurityPolicy::gravarDataAlteracaoAgora()
{
    const auto feito = conexao().executar(
        QStringLiteral("UPDATE Funcionarios SET DtUltimaAlteracaoSenha = ? WHERE COD_PESSOA = ?"),
        { Agora(), m_contexto.Sessao().CodPessoa });
    m_erro = feito.erro;
    return feito.ok();
}

std::optional<bool> CSecurityPolicy::ExpiredPasswd()
{
    const QString periodo = QStringLiteral("PeriodoTrocaSenha");
    const auto p = lerPolitica(periodo);
    if (!p)
        return std::nullopt;
    // A missing policy row, like a missing operator row below, counts as expired; a period below 1
    // means passwords do not expire.
    if (!p->linha)
        return true;
    const auto dias = numero(*p, periodo);
    if (!dias)
        return std::nullopt;
    if (*dias < 1)
        return false;
    const auto d = lerOperadorAtual(QStringLiteral("DtUltimaAlteracaoSenha"));
    if (!d)
        return std::nullopt;
    if (!d->linha)
        return true;
    // Without a date there is nothing to count from, so today is stored and the password is valid.
    // If that write fails the answer is an error, since the period would not have started.
    if (d->valor.isNull())
        return gravarDataAlteracaoAgora() ? std::optional<bool>(false) : std::nullopt;
    // Calendar days are compared, not hours. With 30 days and a change on 1 March, 30 March gives
    // 29 and is valid, 31 March gives 30 and is expired.
    return d->valor.toDateTime().date().daysTo(Agora().date()) >= *dias;
}

std::optional<qint16> CSecurityPolicy::RemainingDaysToChangePasswd()
{
    const QString periodo = QStringLiteral("PeriodoTrocaSenha");
    const auto p = lerPolitica(periodo);
    if (!p)
        return std::nullopt;
    // Here -1 stands for a missing policy or operator row, but a date one day past its limit gives
    // the same number.
    if (!p->linha)
        return qint16(-1);
    const auto dias = numero(*p, periodo);
    if (!dias)
        return std::nullopt;
    const auto d = lerOperadorAtual(QStringLiteral("DtUltimaAlteracaoSenha"));
    if (!d)
        return std::nullopt;
    if (!d->linha)
        return qint16(-1);
    if (d->valor.isNull())
        return gravarDataAlteracaoAgora() ? std::optional<qint16>(1) : std::nullopt;
    // Counts from today to the last change plus the period: 30 days from 1 March end on 31 March,
    // so 21 March gives 10 and 31 March gives 0. Later days are negative. For periods from 1 up, 0
    // or less matches the days on which ExpiredPasswd answers true.
    return paraCurto(Agora().date().daysTo(d->valor.toDateTime().date().addDays(*dias)));
}

// Holds the shared arithmetic of both RemainingTries methods. The counter arrives as a function so
// that it is queried only once a limit is known to apply.
std::optional<qint16> CSecurityPolicy::tentativasRestantes(
    const std::function<std::optional<Leitura>()> &contador)
{
    const QString coluna = QStringLiteral("BloqueioAposNMalSucedidas");
    const auto b = lerPolitica(coluna);
    if (!b)
        return std::nullopt;
    if (!b->linha)
        return qint16(-1);
    const auto limite = numero(*b, coluna);
    if (!limite)
        return std::nullopt;
    // A limit of 0 switches locking off; the fixed answer 1 keeps the caller above zero however
    // many failures are stored.
    if (*limite == 0)
        return qint16(1);
    const auto c = contador();
    if (!c)
        return std::nullopt;
    if (!c->linha)
        return qint16(-1);
    // A counter nobody set is no failure yet: read as one it would lock the
    // operator out for good, since counting never starts from Null.
    if (c->valor.isNull())
        return paraCurto(*limite);
    const auto falhas = numero(*c, QStringLiteral("CountSenhaInvalida"));
    if (!falhas)
        return std::nullopt;
    // With a limit of 5, 3 failures leave 2 and 5 leave 0; further failures give negative numbers,
    // so callers should test for 0 or less.
    return paraCurto(*limite - *falhas);
}

std::optional<qint16> CSecurityPolicy::RemainingTriesLoged()
{
    return tentativasRestantes(
        [this] { return lerOperadorAtual(QStringLiteral("CountSenhaInvalida")); });
}

std::optional<qint16> CSecurityPolicy::RemainingTries(const QString &login)
{
    return tentativasRestantes([this, &login]() -> std::optional<Leitura> {
        const auto op = OperadorDoLogin(login);
        if (!op)
            return std::nullopt;
        // An unknown login becomes a reading without a row, which tentativasRestantes answers with
        // -1.
        if (!*op)
            return Leitura {};
        return Leitura { true, (*op)->contador };
    });
}

// The two optionals carry different news: the outer is empty when the query failed, the inner when
// no operator has this login. Test the outer one first.
std::optional<std::optional<CSecurityPolicy::LinhaOperador>> CSecurityPolicy::OperadorDoLogin(
    const QString &login)
{
    // The database finds the rows as it compares text; of those, the one
    // written as typed wins, so that two logins told apart only by case still
    // name their own rows.
    Registros r = conexao().consultar(
        QStringLiteral("SELECT COD_PESSOA, Login, Senha, CountSenhaInvalida, Nome, NivelDeAcesso, "
                       "COD_DEPARTAMENTO, Bloqueado, InicioBloqueio, FimBloqueio FROM Funcionarios "
                       "WHERE Login = ? ORDER BY COD_PESSOA"),
        { login });
    m_erro = r.erro();
    if (!r.ok())
        return std::nullopt;
    std::optional<LinhaOperador> escolhida;
    for (r.primeiro(); !r.eof(); r.proximo()) {
        const bool igual = r.texto(QStringLiteral("Login")) == login;
        // The first row stays as fallback until an exact match replaces it. With operators 4 "ANA"
        // and 9 "ana" both returned, typing "ana" picks 9, while "Ana" matches neither exactly and
        // picks 4.
        if (escolhida && !igual)
            continue;
        escolhida = LinhaOperador { static_cast<qint32>(r.inteiro(QStringLiteral("COD_PESSOA"))),
            r.texto(QStringLiteral("Login")), r.valor(QStringLiteral("Senha")),
            r.valor(QStringLiteral("CountSenhaInvalida")), r.valor(QStringLiteral("Nome")),
            r.valor(QStringLiteral("NivelDeAcesso")), r.valor(QStringLiteral("COD_DEPARTAMENTO")),
            r.valor(QStringLiteral("Bloqueado")), r.valor(QStringLiteral("InicioBloqueio")),
            r.valor(QStringLiteral("FimBloqueio")) };
        if (igual)
            break;
    }
    return escolhida;
}

std::optional<bool> CSecurityPolicy::PasswdBlocked()
{
    const auto l = lerOperadorAtual(QStringLiteral("Bloqueado"));
    if (!l)
        return std::nullopt;
    // Only the Bloqueado flag is read; the start and end dates of a block that OperadorDoLogin
    // returns play no part here.
    return l->linha ? simNao(*l, QStringLiteral("Bloqueado")) : std::optional<bool>(false);
}

std::optional<bool> CSecurityPolicy::NeedChangePasswd()
{
    const auto l = lerOperadorAtual(QStringLiteral("PrecisaAlterarSenha"));
    if (!l)
        return std::nullopt;
    return l->linha ? simNao(*l, QStringLiteral("PrecisaAlterarSenha"))
                    : std::optional<bool>(false);
}

// True means the password was used before and is to be refused, the opposite sense of the other
// two Verify methods.
std::optional<bool> CSecurityPolicy::VerifyReusedPasswd(const QString &senha)
{
    const QString coluna = QStringLiteral("NaoPermitirNSenhas");
    const auto n = lerPolitica(coluna);
    if (!n)
        return std::nullopt;
    // No policy row counts as a history of 0, which means that reuse is not checked.
    const auto quantas = n->linha ? numero(*n, coluna) : std::optional<qint64>(0);
    if (!quantas)
        return std::nullopt;
    if (*quantas <= 0)
        return false;
    Registros r
        = conexao().consultar(platform::database::Dialeto::comLimite(
                                  QStringLiteral("SELECT Senha, Cripted FROM HistoricoSenhas WHERE "
                                                 "COD_PESSOA = ? ORDER BY IDSenha DESC"),
                                  static_cast<int>(std::min<qint64>(*quantas, INT32_MAX))),
            { QString::number(m_contexto.Sessao().CodPessoa) });
    m_erro = r.erro();
    if (!r.ok())
        return std::nullopt;
    const CCifrel &cifrel = m_contexto.Cifrel();
    for (r.primeiro(); !r.eof(); r.proximo()) {
        const QString guardada = r.texto(QStringLiteral("Senha"));
        // Each row says how it was stored, so encrypted and plain entries can stand side by side;
        // a Null flag is read as plain text.
        const bool cifrada
            = !r.nulo(QStringLiteral("Cripted")) && r.booleano(QStringLiteral("Cripted"));
        if ((cifrada ? cifrel.DecriptText(guardada) : guardada) == senha)
            return true;
    }
    return false;
}

bool CSecurityPolicy::AddLoginFail(const QString &login)
{
    const auto op = OperadorDoLogin(login);
    if (!op)
        return false;
    // An unknown login has no counter to raise, so this is success with nothing written; false is
    // kept for database failures.
    if (!*op)
        return true;
    // One statement: two stations counting at once both count.
    const auto feito = conexao().executar(
        QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = "
                       "COALESCE(CountSenhaInvalida, 0) + 1 WHERE COD_PESSOA = ?"),
        { (*op)->codPessoa });
    m_erro = feito.erro;
    return feito.ok();
}

// Returns nothing, so a failure shows only in the log and in m_erro. It clears the session's
// operator, while AddLoginFail counts by the login typed.
void CSecurityPolicy::ClearLoginFail()
{
    const auto feito = conexao().executar(
        QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = 0 WHERE COD_PESSOA = ?"),
        { m_contexto.Sessao().CodPessoa });
    m_erro = feito.erro;
    if (!feito.ok())
        qCWarning(lcPolitica).noquote() << "cannot clear the failed logons:" << feito.erro.mensagem;
}

bool CSecurityPolicy::IsSystemAdministrator() const
{
    // Read from the session without a query, so a level changed in the database shows only when
    // the session is renewed.
    return m_contexto.Sessao().NivelDeAcesso == SessaoOperador::NivelAdministrador;
}

bool CSecurityPolicy::CriptPasswds()
{
    return converterCredenciais(true);
}

bool CSecurityPolicy::DecriptPasswds()
{
    return converterCredenciais(false);
}

// Converts every credential stored in the other form, or fails as a whole. When the caller owns
// the transaction, a false return can follow rows already updated, so the caller has to roll back.
bool CSecurityPolicy::converterCredenciais(bool cifrar)
{
    // Inside a transaction of the caller (the settings save) the conversion
    // is part of it; otherwise it is one of its own.
    std::optional<platform::database::Transacao> propria;
    if (!conexao().emTransacao()) {
        propria.emplace(conexao());
        m_erro = propria->erro();
        if (!propria->ativa())
            return false;
    }
    Registros r = conexao().consultar(
        QStringLiteral("SELECT COD_PESSOA, Login, Senha FROM Funcionarios WHERE CriptedData = ?"),
        { !cifrar });
    m_erro = r.erro();
    if (!r.ok())
        return false;
    const CCifrel &cifrel = m_contexto.Cifrel();
    for (r.primeiro(); !r.eof(); r.proximo()) {
        QVariantList valores;
        // The order matters: Login becomes the first value and Senha the second, matching the
        // placeholders of the UPDATE below.
        for (const QString &coluna : { QStringLiteral("Login"), QStringLiteral("Senha") }) {
            if (r.nulo(coluna)) {
                // Null stays Null; encrypting it as empty text would turn a missing credential
                // into a stored one.
                valores << QVariant();
                continue;
            }
            // Stored cipher text loses surrounding blanks before it is decrypted, while plain text
            // is encrypted whole, so its own spaces are kept.
            const QString texto = cifrar ? r.texto(coluna) : r.texto(coluna).trimmed();
            const QString convertido = cifrar ? cifrel.CriptText(texto) : cifrel.DecriptText(texto);
            // The cipher answers empty when it fails: never store that.
            if (convertido.isEmpty() && !texto.trimmed().isEmpty()) {
                m_erro = ErroBanco::outro(
                    QStringLiteral("the cipher refused a credential of operator ")
                    + r.texto(QStringLiteral("COD_PESSOA")));
                return false;
            }
            valores << convertido;
        }
        // With neither credential present there is nothing to convert, and the row keeps its old
        // CriptedData flag.
        if (valores.at(0).isNull() && valores.at(1).isNull())
            continue;
        // The flag is written in the same statement as the texts, so the two cannot disagree about
        // the form a row is in.
        valores << cifrar << r.valor(QStringLiteral("COD_PESSOA"));
        const auto feito
            = conexao().executar(QStringLiteral("UPDATE Funcionarios SET Login = ?, Senha = ?, "
                                                "CriptedData = ? WHERE COD_PESSOA = ?"),
                valores);
        m_erro = feito.erro;
        if (!feito.ok())
            return false;
    }
    // Only a transaction opened here is confirmed; the caller's stays open, and the conversion
    // lasts only if the caller confirms it.
    m_erro = propria ? propria->confirmar() : ErroBanco {};
    return m_erro.ok();
}

QString CSecurityPolicy::EliminaCaracterInvalido(const QString &texto)
{
    QString limpo = texto;
    // Every apostrophe is dropped, not doubled: "D'Avila" becomes "DAvila", so the result can
    // differ from the name typed.
    return limpo.remove(QLatin1Char('\''));
}

bool CSecurityPolicy::inserirAuditoria(const QString &tabela, const QString &tipo,
    const QString &descricao, const SessaoOperador &op, const QString &nome,
    const std::optional<qint16> &numZarvo)
{
    // Texts are cut to the two length constants, so a long description is shortened in the entry.
    // The values follow the column order of the INSERT, and a new column has to be added in both
    // places.
    QVariantList valores { tipo.left(kTamanhoTexto), op.Login.left(kTamanhoTexto),
        nome.left(kTamanhoTexto), QString::number(op.CodPessoa), op.IPEstacao.left(kTamanhoTexto),
        descricao.left(kTamanhoDescricao), Agora() };
    QString sql = QStringLiteral("INSERT INTO ") + tabela
        + QStringLiteral(" (TpEvento, Login, NOME, COD_PESSOA, IpEstacao, DescAlt, DataHora");
    if (numZarvo) {
        // The optional column adds its name, an eighth placeholder and its value together; the
        // three must stay in step.
        sql += QStringLiteral(", NumZarvo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        valores << *numZarvo;
    } else {
        sql += QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?)");
    }
    const auto feito = conexao().executar(sql, valores);
    m_erro = feito.erro;
    // The failure is also handed to the context with the uncut description, so the event leaves a
    // trace even if the caller ignores the result.
    if (!feito.ok())
        m_contexto.GravarFalha(QStringLiteral("Audit entry not written to ") + tabela
            + QStringLiteral(" (") + tipo + QStringLiteral(", ") + descricao + QStringLiteral("): ")
            + feito.erro.mensagem);
    return feito.ok();
}

bool CSecurityPolicy::AddAuditEntry(const QString &tipo, const QString &descricao)
{
    return inserirAuditoria(QStringLiteral("TrilhaAuditoria"), tipo, descricao, m_contexto.Sessao(),
        m_contexto.Sessao().Nome, std::nullopt);
}

bool CSecurityPolicy::AddAuditEntry(
    const QString &tipo, const QString &descricao, const SessaoOperador &operador)
{
    SessaoOperador op = operador;
    // The entry names the given operator but the station of the current session, as the event
    // happens here whatever address the passed object holds.
    op.IPEstacao = m_contexto.Sessao().IPEstacao;
    return inserirAuditoria(
        QStringLiteral("TrilhaAuditoria"), tipo, descricao, op, op.Nome, std::nullopt);
}

bool CSecurityPolicy::AddAuditEntryAcessoNegado(
    const QString &tipo, const QString &descricao, const QString &nomePessoa, qint16 numZarvo)
{
    // The name comes from the person refused, while login and code are still those of the
    // session's operator.
    return inserirAuditoria(QStringLiteral("TrilhaAuditoriaAcessosNegados"), tipo, descricao,
        m_contexto.Sessao(), nomePessoa, numZarvo);
}

QString CSecurityPolicy::GetIpAddrTable()
{
    QList<quint32> enderecos;
    QList<quint32> locais;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        (a.isLoopback() ? locais : enderecos) << a.toIPv4Address();
    }
    if (enderecos.isEmpty())
        enderecos = locais;
    if (enderecos.isEmpty())
        return {};
    // The smallest address as a number is taken, so a machine with several gives the same answer
    // whatever order the system lists them in.
    return QHostAddress(*std::min_element(enderecos.cbegin(), enderecos.cend())).toString();
}

QString CSecurityPolicy::RetrievePersonByLogin(const QString &login)
{
    const auto op = OperadorDoLogin(login);
    // Empty both when no operator has the login and when the query failed; m_erro tells the two
    // apart.
    return op && *op ? QString::number((*op)->codPessoa) : QString();
}
