/*
 * Keeps the settings of the REP database in memory and opens connections to it. GetServidor fills
 * the fields from the stored row, and Connect later opens from those fields, so it has to come
 * after; TestConnect works only on the values it is given. Both openings go through abrir, which
 * replaces the one shared connection. A failed try at start clears m_habilitada, while a failed
 * Connect clears the separate IntegracaoRepHabilitada. The two Gravar functions touch only the
 * database row, so the fields keep their old values until GetServidor runs again.
 */
#include "CGerenciadorRepBD.h"

#include "CCifrel.h"
#include "modDataBaseConexao.h"
#include "modDataBaseFalhas.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRep, "portaris.cli.rep")

namespace {

constexpr qint32 kFalhaInicio = 13660;
constexpr qint32 kProvedorAusente = 13739;
constexpr qint32 kErroIniciando = 7603;
constexpr qint32 kConexaoRealizada = 13662;

// The engine the REP manager's database lives on, as the programs' own
// opening names it.
QString provedorDe(bool bancoSQL, const QString &provedor)
{
    // For a file database the provider passed in is ignored, even when it is filled.
    if (!bancoSQL)
        return QStringLiteral("SQLite");
    // Trimming serves only the blank test: "  " gives SQLOLEDB.1, but a name with spaces around it
    // is returned with them.
    return provedor.trimmed().isEmpty() ? QStringLiteral("SQLOLEDB.1") : provedor;
}

QString textoDoCampo(const platform::database::Registros &r, const char *coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    // The column's presence is tested first, so nulo and texto are asked only about a column the
    // result has. A missing column and a Null both read as empty text.
    return r.indiceCampo(nome) < 0 || r.nulo(nome) ? QString() : r.texto(nome);
}

} // namespace

CGerenciadorRepBD::CGerenciadorRepBD() = default;

CGerenciadorRepBD::~CGerenciadorRepBD()
{
    FechaConexao();
}

platform::database::ErroBanco CGerenciadorRepBD::abrir(const QString &caminho,
    const QString &usuario, const QString &senha, bool bancoSQL, const QString &nomeBD,
    const QString &provedor)
{
    // The new object is in place before any check, so after a failure Connection() returns an
    // unopened connection rather than null. Pointers taken from Connection() earlier are no longer
    // valid.
    m_conexao = std::make_unique<platform::database::Conexao>();
    const QString motor = provedorDe(bancoSQL, provedor);
    // The missing driver is caught before any opening is tried, and this path returns without a
    // log entry.
    if (modDataBase::ProvedorAusente(motor))
        return platform::database::ErroBanco::outro(
            QStringLiteral("no driver for the provider \"%1\"").arg(motor),
            platform::database::TipoErro::ConexaoPerdida);
    platform::database::ParametrosConexao p
        = modDataBase::ParametrosDaConexao(caminho, usuario, senha, motor, nomeBD);
    const platform::database::ErroBanco erro = m_conexao->abrir(p);
    if (!erro.ok())
        qCWarning(lcRep).noquote() << "cannot open the REP manager's database:" << erro.mensagem;
    return erro;
}

bool CGerenciadorRepBD::TestConnect(const QString &caminho, const QString &usuario,
    const QString &senha, bool bancoSQL, const QString &nomeBD, const QString &provedor,
    bool salvaDados, bool inicializacao)
{
    const platform::database::ErroBanco erro
        = abrir(caminho, usuario, senha, bancoSQL, nomeBD, provedor);
    const QString motor = provedorDe(bancoSQL, provedor);
    if (!erro.ok()) {
        // The start case is tested first, so a missing driver at start also shows the start text
        // with the error details, not the missing driver text.
        if (inicializacao)
            modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kFalhaInicio),
                modGlobal::vbCritical, modDataBase::ErroDeAbertura(motor, erro), {}, -1);
        else if (modDataBase::ProvedorAusente(motor))
            modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kProvedorAusente),
                modGlobal::vbCritical, std::nullopt, {}, -1);
        else
            modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kErroIniciando),
                modGlobal::vbCritical, modDataBase::ErroDeAbertura(motor, erro), {}, -1);
        return false;
    }
    if (!inicializacao && !salvaDados)
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kConexaoRealizada),
            modGlobal::vbOKOnly, std::nullopt, {}, -1);
    return true;
}

// The caller gets no result: it must look at IntegracaoRepHabilitada or at the connection
// afterwards. Neither switch is tested before opening.
void CGerenciadorRepBD::Connect()
{
    const platform::database::ErroBanco erro
        = abrir(m_caminho, m_usuario, m_senha, m_bancoSQL, m_nomeBD, m_provedor);
    if (erro.ok())
        return;
    const QString motor = provedorDe(m_bancoSQL, m_provedor);
    if (modDataBase::ProvedorAusente(motor))
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kProvedorAusente),
            modGlobal::vbCritical, std::nullopt, {}, -1);
    else
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kErroIniciando),
            modGlobal::vbCritical, modDataBase::ErroDeAbertura(motor, erro), {}, -1);
    // m_habilitada is left alone, so GetHabilitada can still answer "True" after this.
    IntegracaoRepHabilitada = false;
}

std::optional<bool> CGerenciadorRepBD::GetServidor(
    platform::database::Conexao &principal, const CCifrel &cifrel, bool inicializacao)
{
    platform::database::Registros r
        = principal.consultar(QStringLiteral("SELECT * FROM ConfiguracoesIntegracao"));
    if (!r.ok()) {
        qCWarning(lcRep).noquote() << "cannot read ConfiguracoesIntegracao:" << r.erro().mensagem;
        // Callers must tell this apart from false: testing the optional itself asks only whether
        // the row could be read, not whether the link is on.
        return std::nullopt;
    }
    // With no row the fields stay as they were; on a fresh object m_habilitada is false, so the
    // answer is false.
    if (!r.eof()) {
        m_habilitada
            = !r.nulo(QStringLiteral("Habilitada")) && r.booleano(QStringLiteral("Habilitada"));
        // Null or 0 means a file database; any other number, such as 1 or 2, counts as a server.
        m_bancoSQL = !r.nulo(QStringLiteral("TipoBD")) && r.inteiro(QStringLiteral("TipoBD")) != 0;
        m_caminho = textoDoCampo(r, "CaminhoBD");
        m_nomeBD = textoDoCampo(r, "NomeBD");
        m_usuario = textoDoCampo(r, "Usuario");
        const CCifrel::ValorGuardado senha = cifrel.LerGuardado(textoDoCampo(r, "Senha"));
        if (senha.forma == CCifrel::ValorGuardado::Indeterminado)
            qCWarning(lcRep).noquote()
                << "cannot tell whether the stored REP password is enciphered:" << senha.erro;
        // The text is kept in the undetermined case too, so an opening is still tried with it
        // after the warning.
        m_senha = senha.texto;
        m_provedor = textoDoCampo(r, "Provedor");
        m_cpf = textoDoCampo(r, "Cpf");
    }
    if (!m_habilitada)
        return false;
    if (!inicializacao)
        return true;
    // The flags are salvaDados false and inicializacao true, so only a failure is shown. On
    // success the connection stays open until FechaConexao, another opening or the destructor.
    if (TestConnect(m_caminho, m_usuario, m_senha, m_bancoSQL, m_nomeBD, m_provedor, false, true))
        return true;
    // Keeps GetHabilitada in step with the false returned here. IntegracaoRepHabilitada is not set
    // by this function; that is left to the caller.
    m_habilitada = false;
    return false;
}

platform::database::ErroBanco CGerenciadorRepBD::GravarHabilitada(
    platform::database::Conexao &principal, const CCifrel &cifrel, const Configuracao &configuracao)
{
    QString erro;
    const QString senha = cifrel.CriptText(configuracao.senha, &erro);
    // CriptText reports failure through erro, so this must be tested before senha goes into the
    // statement.
    if (!erro.isEmpty())
        return platform::database::ErroBanco::outro(
            QStringLiteral("cannot encipher the password: ") + erro);
    // There is no WHERE because the table holds a single row; the statement updates that row and
    // never creates it. The values must follow the order of the eight placeholders.
    const platform::database::Execucao r = principal.executar(
        QStringLiteral("UPDATE ConfiguracoesIntegracao SET Habilitada = ?, TipoBD = ?, "
                       "CaminhoBD = ?, NomeBD = ?, Usuario = ?, Senha = ?, Provedor = ?, Cpf = ?"),
        { true, configuracao.bancoSQL ? 1 : 0, configuracao.caminho, configuracao.nomeBD,
            configuracao.usuario, senha, configuracao.provedor, configuracao.cpf });
    return r.erro;
}

platform::database::ErroBanco CGerenciadorRepBD::GravarDesabilitada(
    platform::database::Conexao &principal)
{
    // Empty texts, as the row holds them, not Null.
    const QString vazio = QStringLiteral("");
    const platform::database::Execucao r = principal.executar(
        QStringLiteral("UPDATE ConfiguracoesIntegracao SET Habilitada = ?, Senha = ?, NomeBD = ?, "
                       "CaminhoBD = ?, Usuario = ?"),
        { false, vazio, vazio, vazio, vazio });
    return r.erro;
}

void CGerenciadorRepBD::FechaConexao()
{
    // The test lets this be called repeatedly, as happens when the destructor runs after a user
    // has already closed the connection.
    if (m_conexao)
        m_conexao->fechar();
    m_conexao.reset();
}
