/*
 * Holds the editing state of the REP manager link and carries out the window's buttons, without
 * touching a widget. Each action works on m_estado, which the caller fills with DefinirCampos
 * beforehand and reads through estado() afterwards. While one engine shows, the other's texts wait
 * in m_salvosSql or m_salvosAccess. Saving an enabled link passes the blank checks, the CPF check
 * and a live connection before one transaction writes the row and its audit entry. Fechar ends a
 * connection left by a test.
 */
#include "ConfigGerenciadorRep.h"

#include "IContextoRep.h"
#include "Transacao.h"
#include "modDataBaseFalhas.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcConfigRep, "portaris.cli.rep")

namespace {

constexpr qint32 kRepDadosSalvos = 13661;
constexpr qint32 kRepBrancosAccess = 13664;
constexpr qint32 kRepBrancosSql = 13665;
constexpr qint32 kRepCpfInvalido = 13772;
constexpr qint32 kRepTarefaNaoConcluida = 3612;

constexpr auto kRepTipoAuditoria = "INTEGRACAO GERENCIADOR ZARVO REP";
constexpr auto kRepProvedorOleDb = "SQLOLEDB.1";
constexpr auto kRepProvedorNativo = "SQLNCLI11";

bool textoVazioRep(const QString &texto)
{
    return texto.trimmed().isEmpty();
}

} // namespace

ConfigGerenciadorRep::ConfigGerenciadorRep(IContextoRep &contexto)
    : m_contexto(contexto)
{
    CarregarValoresPadrao();
}

// Resets only what waits for each engine; to show it, a caller must copy one set into
// m_estado.campos, as ClicarHabilita does.
void ConfigGerenciadorRep::CarregarValoresPadrao()
{
    // No password is built in: the REP manager's is the site's own.
    m_salvosSql = { QString(), QString::fromLatin1(kNomeBDPadrao),
        QString::fromLatin1(kUsuarioPadrao), QString() };
    m_salvosAccess = { QString::fromUtf8(kArquivoPadrao), QString(),
        QString::fromLatin1(kUsuarioPadrao), QString() };
}

void ConfigGerenciadorRep::DefinirCampos(const Campos &campos, const QString &cpf)
{
    m_estado.campos = campos;
    m_estado.cpf = cpf;
}

void ConfigGerenciadorRep::Abrir()
{
    const CGerenciadorRepBD &rep = m_contexto.GerenciadorRep();
    if (!rep.IntegracaoRepHabilitada) {
        // The file layout, empty and disabled, under the server option: the
        // first tick brings the server's layout.
        m_estado = Estado {};
        return;
    }
    const bool sql = rep.GetDBRepTipo() == QLatin1String("True");
    const Campos guardados { rep.GetDBRepPath(), sql ? rep.GetDBRepNomeBD() : QString(),
        rep.GetDBRepUser(), rep.GetDBRepPwd() };
    // Must come before guardados goes into m_salvosSql or m_salvosAccess: it reloads the defaults
    // over both, and the stored values would be lost.
    ClicarHabilita(true);
    m_estado.provedor = IndiceProvedor(rep.GetDBRepProvedor());
    if (sql) {
        m_salvosSql = guardados;
        SelecionarSql();
    } else {
        m_salvosAccess = guardados;
        SelecionarAccess();
    }
    m_estado.campos = guardados;
    m_estado.cpf = rep.GetCpfResponsavel();
}

void ConfigGerenciadorRep::ClicarHabilita(bool marcado)
{
    m_estado.marcado = marcado;
    m_estado.camposHabilitados = marcado;
    // Set on a clearing click too, since OK must then store the disabled state; with no link, OK
    // waits for the first click.
    m_estado.okHabilitado = true;
    if (marcado) {
        m_estado.sql = true;
        // Has to run before the defaults are reloaded below, because it copies the boxes' texts
        // into m_salvosAccess.
        SelecionarSql();
        m_estado.accessHabilitado = false;
    }
    // Every click shows the server's defaults again.
    CarregarValoresPadrao();
    m_estado.campos = m_salvosSql;
}

// Swaps the texts: the boxes' are set aside for the file, without a database name, then the
// server's come out.
void ConfigGerenciadorRep::SelecionarSql()
{
    m_salvosAccess
        = { m_estado.campos.caminho, QString(), m_estado.campos.usuario, m_estado.campos.senha };
    m_estado.sql = true;
    m_estado.layoutSql = true;
    m_estado.campos = m_salvosSql;
}

// The reverse swap, keeping all four texts. It trusts m_estado.campos to match the boxes, so
// DefinirCampos has to come first.
void ConfigGerenciadorRep::SelecionarAccess()
{
    m_salvosSql = m_estado.campos;
    m_estado.sql = false;
    m_estado.layoutSql = false;
    m_estado.campos = m_salvosAccess;
}

QString ConfigGerenciadorRep::ObterProvedor() const
{
    if (!m_estado.sql)
        return {};
    return QString::fromLatin1(m_estado.provedor == 1 ? kRepProvedorNativo : kRepProvedorOleDb);
}

int ConfigGerenciadorRep::IndiceProvedor(const QString &provedor)
{
    return provedor == QLatin1String(kRepProvedorNativo) ? 1 : 0;
}

QString ConfigGerenciadorRep::LimparCpf(const QString &cpf)
{
    QString limpo = cpf;
    return limpo.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
}

// Recomputes both check digits. Pass k = 0 weighs nine digits from 10 down to 2, pass k = 1 ten
// digits from 11 down to 2. For 12345678909 the first sum is 210, 210 % 11 = 1 and 11 - 1 = 10,
// which becomes 0; the second is 255, 255 % 11 = 2 and 11 - 2 = 9, giving the ending 09.
// Punctuation must be removed beforehand.
bool ConfigGerenciadorRep::ValidarCpf(const QString &cpf)
{
    if (cpf.size() != 11)
        return false;
    // -1 for a character that is no digit.
    const auto digito = [&cpf](int posicao) {
        const QChar c = cpf.at(posicao);
        return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? int(c.unicode() - u'0') : -1;
    };
    bool valido = true;
    for (int k = 0; k < 2; ++k) {
        int soma = 0;
        for (int j = 1; j <= 9 + k; ++j)
            soma += std::max(0, digito(j - 1)) * (11 + k - j);
        int esperado = 11 - soma % 11;
        if (esperado >= 10)
            esperado = 0;
        // A non-digit in a check position is -1 here and fails, as the expected value lies between
        // 0 and 9.
        valido = valido && digito(9 + k) == esperado;
    }
    return valido;
}

// Gives the refusal to return, or nothing when the boxes suffice. Spaces alone count as blank. A
// file link needs just path and password; its empty CPF is refused later, by ValidarCpf.
std::optional<ConfigGerenciadorRep::Resposta> ConfigGerenciadorRep::verificar(bool comCpf) const
{
    const Campos &c = m_estado.campos;
    if (!m_estado.sql && (textoVazioRep(c.caminho) || textoVazioRep(c.senha)))
        return Resposta { kRepBrancosAccess, std::nullopt, Foco::Caminho, false };
    if (m_estado.sql
        && (textoVazioRep(c.caminho) || textoVazioRep(c.senha) || textoVazioRep(c.nomeBD)
            || textoVazioRep(c.usuario) || (comCpf && textoVazioRep(m_estado.cpf))))
        return Resposta { kRepBrancosSql, std::nullopt, Foco::Caminho, false };
    return std::nullopt;
}

bool ConfigGerenciadorRep::testarConexao(bool salvaDados)
{
    const Campos &c = m_estado.campos;
    return m_contexto.GerenciadorRep().TestConnect(
        c.caminho, c.usuario, c.senha, m_estado.sql, c.nomeBD, ObterProvedor(), salvaDados, false);
}

ConfigGerenciadorRep::Resposta ConfigGerenciadorRep::Testar()
{
    if (auto recusa = verificar(false))
        return *recusa;
    // The test shows how it went; its connection stays open until the
    // window closes.
    (void)testarConexao(false);
    return {};
}

ConfigGerenciadorRep::Resposta ConfigGerenciadorRep::SalvarHabilitada()
{
    if (auto recusa = verificar(true))
        return *recusa;
    // Kept in the state before the check, so 123.456.789-09 shows as 12345678909 even after a
    // refusal.
    m_estado.cpf = LimparCpf(m_estado.cpf);
    if (!ValidarCpf(m_estado.cpf))
        return { kRepCpfInvalido, std::nullopt, Foco::Cpf, false };
    if (!testarConexao(true))
        return {}; // the test showed why; nothing is stored
    const Campos &c = m_estado.campos;
    const CGerenciadorRepBD::Configuracao configuracao { m_estado.sql, c.caminho, c.nomeBD,
        c.usuario, c.senha, ObterProvedor(), m_estado.cpf };
    platform::database::Conexao &principal = m_contexto.Conexao();
    platform::database::ErroBanco erro;
    {
        // The braces end t before the error is reported or GetServidor uses the same connection.
        // Each step runs only while erro is ok, so confirmar is reached only with both row and
        // audit entry written.
        platform::database::Transacao t(principal);
        erro = t.erro();
        if (erro.ok())
            erro
                = CGerenciadorRepBD::GravarHabilitada(principal, m_contexto.Cifrel(), configuracao);
        if (erro.ok()
            && !m_contexto.Politica().AddAuditEntry(QString::fromLatin1(kRepTipoAuditoria),
                QStringLiteral("Habilitou a integração utilizando o banco: ") + c.caminho))
            erro = m_contexto.Politica().UltimoErro();
        if (erro.ok())
            erro = t.confirmar();
    }
    if (!erro.ok()) {
        qCWarning(lcConfigRep).noquote() << "the REP link was not stored:" << erro.mensagem;
        return { kRepTarefaNaoConcluida, modDataBase::ErroNumerado(principal.motor(), erro),
            Foco::Nenhum, false };
    }
    CGerenciadorRepBD &rep = m_contexto.GerenciadorRep();
    // The flag follows what GetServidor reports after the store; no answer counts as off.
    rep.IntegracaoRepHabilitada
        = rep.GetServidor(principal, m_contexto.Cifrel(), false).value_or(false);
    qCInfo(lcConfigRep) << "REP manager integration enabled";
    return { kRepDadosSalvos, std::nullopt, Foco::Nenhum, true };
}

ConfigGerenciadorRep::Resposta ConfigGerenciadorRep::SalvarDesabilitada()
{
    CGerenciadorRepBD &rep = m_contexto.GerenciadorRep();
    // Done ahead of the transaction, so the integration goes off even if the store fails; that
    // failure closes the window too, unlike one in SalvarHabilitada.
    rep.SetHabilitada(false);
    platform::database::Conexao &principal = m_contexto.Conexao();
    platform::database::ErroBanco erro;
    {
        platform::database::Transacao t(principal);
        erro = t.erro();
        if (erro.ok())
            erro = CGerenciadorRepBD::GravarDesabilitada(principal);
        if (erro.ok()
            && !m_contexto.Politica().AddAuditEntry(
                QString::fromLatin1(kRepTipoAuditoria), QStringLiteral("Desabilitou a integração")))
            erro = m_contexto.Politica().UltimoErro();
        if (erro.ok())
            erro = t.confirmar();
    }
    if (!erro.ok()) {
        qCWarning(lcConfigRep).noquote()
            << "the disabled REP link was not stored:" << erro.mensagem;
        return { kRepTarefaNaoConcluida, modDataBase::ErroNumerado(principal.motor(), erro),
            Foco::Nenhum, true };
    }
    qCInfo(lcConfigRep) << "REP manager integration disabled";
    return { 0, std::nullopt, Foco::Nenhum, true };
}

void ConfigGerenciadorRep::Fechar()
{
    m_contexto.GerenciadorRep().FechaConexao();
}
