#include "modOperador.h"

#include "ContextoCliente.h"
#include "LogonOperador.h"
#include "NotaEstacao.h"
#include "Registros.h"
#include "Transacao.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>

#include <QLoggingCategory>
#include <QTime>
#include <QTimer>

#include <functional>

Q_LOGGING_CATEGORY(lcOperador, "portaris.cli.login")

namespace modOperador {

namespace {

constexpr qint32 kCredenciaisInvalidas = 2804;

// Levels that administer locations and time zones: all but "Usuário" (1)
// and "Consulta" (4).
constexpr auto kNiveisAdministradores = "NivelDeAcesso IN (0, 2, 3, 5, 6, 7)";

void mensagem(qint32 texto, qint32 icone)
{
    modGlobal::ExibirMensagem(
        modInternacional::CarregarTexto(texto), modGlobal::vbOKOnly | icone, std::nullopt, {}, -1);
}

// Any employee with a login and a password; a database that cannot say
// counts as one, so that a failure never lets anybody in unasked.
bool existemOperadores(platform::database::Conexao &conexao)
{
    platform::database::Registros r = conexao.consultar(
        QStringLiteral("SELECT COUNT(*) AS n FROM Funcionarios WHERE Login IS NOT NULL AND "
                       "Senha IS NOT NULL"));
    if (!r.ok()) {
        qCWarning(lcOperador).noquote() << "cannot count the operators:" << r.erro().mensagem;
        return true;
    }
    return r.inteiro(QStringLiteral("n")) > 0;
}

std::optional<bool> podeLiberar(
    IContextoCadastro &contexto, const QString &tabela, const QString &coluna, qint32 codigo)
{
    platform::database::Conexao &conexao = contexto.Conexao();
    platform::database::Registros n = conexao.consultar(
        QStringLiteral("SELECT COUNT(*) AS nOperadores FROM Funcionarios WHERE ")
        + QLatin1String(kNiveisAdministradores));
    if (!n.ok())
        return std::nullopt;
    if (n.inteiro(QStringLiteral("nOperadores")) == 0)
        return true;
    // Table and column are the program's own constants.
    platform::database::Registros r
        = conexao.consultar(QStringLiteral("SELECT COUNT(*) AS n FROM ") + tabela
                + QStringLiteral(" WHERE ") + coluna + QStringLiteral(" = ? AND COD_PESSOA = ?"),
            { codigo, contexto.Sessao().CodPessoa });
    if (!r.ok())
        return std::nullopt;
    return r.inteiro(QStringLiteral("n")) > 0;
}

} // namespace

QString NomeComputador()
{
    return modDataBase::NomeMaquina();
}

std::optional<SessaoOperador> ConferirCredenciais(
    ContextoCliente &contexto, const QString &nome, const QString &senha)
{
    LogonOperador &logon = contexto.Logon();
    std::optional<SessaoOperador> operador = logon.ValidarOperador(nome, senha);
    if (!operador) {
        qCInfo(lcOperador) << "logon refused: wrong user name or password";
        mensagem(kCredenciaisInvalidas, modGlobal::vbCritical);
        if (const auto erro = logon.RegistrarFalha(nome); !erro.ok())
            logon.MostrarFalhaAuditoria(QStringLiteral("BLOQ_LOGIN_TENTATIVAS_FALHAS"), erro);
        return std::nullopt;
    }
    contexto.Sessao() = *operador;
    return operador;
}

namespace {

// The station row a start could not write (another connection held the
// table, the server was away): tried again while the program runs.
struct EstacaoPendente
{
    QTimer timer;
};

} // namespace

void RegistrarEstacaoDepois(ContextoCliente &contexto, std::chrono::milliseconds intervalo)
{
    EstacaoPendente &pendente = contexto.Objetos().Obter<EstacaoPendente>();
    QTimer &timer = pendente.timer;
    timer.disconnect();
    timer.setInterval(intervalo);
    QObject::connect(&timer, &QTimer::timeout, [&contexto, &timer] {
        if (contexto.Encerrado() || contexto.EstacaoRegistrada()) {
            timer.stop();
            return;
        }
        // A window's save holds the connection: the next tick tries.
        if (contexto.Conexao().emTransacao())
            return;
        // A short wait for the table: the windows stay live while another
        // connection holds it.
        if (const auto erro = RegistrarEstacao(contexto, EsperaEstacaoPendenteMs); !erro.ok())
            return;
        qCInfo(lcOperador) << "the station is noted among the connected ones";
        timer.stop();
    });
    timer.start();
}

platform::database::ErroBanco RegistrarEstacao(ContextoCliente &contexto, int esperaMs)
{
    const SessaoOperador &sessao = contexto.Sessao();
    MaquinaConectada estacao;
    estacao.maquina = NomeComputador();
    // The login as the logon matched it (enciphered when logins are);
    // empty when nobody logged in.
    // An empty text, not Null, so that the row can be found again.
    estacao.usuario
        = sessao.Login.isEmpty() ? QStringLiteral("") : contexto.Logon().ChaveLogin(sessao.Login);
    // Whole seconds, as both engines keep them, so that the row is found
    // again by its time.
    QDateTime agora = contexto.Politica().Agora();
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    estacao.ultimoLogin = agora;
    // The rows that runs now gone left behind (closed by the lost-log guard,
    // cut from the server, killed) go first: the connected stations window
    // must not show them as working.
    const QString pasta = NotaEstacao::Pasta();
    const QString banco = NotaEstacao::IdentidadeBanco(contexto.Conexao());
    if (const auto limpeza = NotaEstacao::Limpar(contexto.Conexao(), pasta, banco);
        !limpeza.erro.ok())
        qCWarning(lcOperador).noquote()
            << "cannot delete the rows of stations gone:" << limpeza.erro.mensagem;
    else if (limpeza.removidas > 0)
        qCInfo(lcOperador) << "station rows of runs gone deleted:" << limpeza.removidas;
    platform::database::Conexao &conexao = contexto.Conexao();
    platform::database::Transacao t(conexao);
    if (!t.erro().ok())
        return t.erro();
    if (esperaMs >= 0) {
        if (const auto e = conexao.limitarEsperaNaTransacao(esperaMs); !e.ok())
            return e;
    }
    // A row is known again by its machine, login and time alone: two runs
    // of one machine and login in the same second each take a second of
    // their own, or the next start, deleting the row of the one killed,
    // would delete the live one's too. Starts on one server wait for each
    // other here, so two of them never take the same second.
    // (SQLite: a write, which takes the file's write lock, before the read.)
    const auto trava = conexao.executar(conexao.motor() == platform::database::Motor::PostgreSQL
            ? QStringLiteral("LOCK TABLE MaquinasConectadas IN SHARE ROW EXCLUSIVE MODE")
            : QStringLiteral("DELETE FROM MaquinasConectadas WHERE 1 = 0"));
    if (!trava.ok())
        return trava.erro;
    for (;;) {
        const platform::database::Registros r = conexao.consultar(
            QStringLiteral("SELECT COUNT(*) AS n FROM MaquinasConectadas WHERE Maquina = ? AND "
                           "Usuario = ? AND UltimoLogin = ?"),
            { estacao.maquina, estacao.usuario, estacao.ultimoLogin });
        if (!r.ok())
            return r.erro();
        if (r.inteiro(QStringLiteral("n")) == 0)
            break;
        estacao.ultimoLogin = estacao.ultimoLogin.addSecs(1);
    }
    QString erroNota;
    std::shared_ptr<NotaEstacao> nota = NotaEstacao::Anotar(pasta, banco, estacao, erroNota);
    if (!nota)
        qCWarning(lcOperador).noquote() << "the station row is not noted:" << erroNota;
    auto feito = conexao.executar(
        QStringLiteral("INSERT INTO MaquinasConectadas (Maquina, Usuario, UltimoLogin, IPEstacao) "
                       "VALUES (?, ?, ?, ?)"),
        { estacao.maquina, estacao.usuario, estacao.ultimoLogin, sessao.IPEstacao });
    if (feito.ok())
        feito.erro = t.confirmar();
    if (feito.ok()) {
        contexto.EstacaoRegistrada() = estacao;
        contexto.NotaDaEstacao() = std::move(nota);
    } else if (nota) {
        nota->Descartar();
    }
    return feito.erro;
}

platform::database::ErroBanco RemoverEstacao(ContextoCliente &contexto)
{
    if (!contexto.EstacaoRegistrada())
        return {};
    const MaquinaConectada &e = *contexto.EstacaoRegistrada();
    const auto feito = contexto.Conexao().executar(
        QStringLiteral("DELETE FROM MaquinasConectadas WHERE Maquina = ? AND Usuario = ? AND "
                       "UltimoLogin = ?"),
        { e.maquina, e.usuario, e.ultimoLogin });
    // A row that cannot be deleted now keeps its note: the next start on
    // this machine deletes it.
    if (feito.ok()) {
        if (contexto.NotaDaEstacao())
            contexto.NotaDaEstacao()->Descartar();
        contexto.NotaDaEstacao().reset();
        contexto.EstacaoRegistrada().reset();
    }
    return feito.erro;
}

bool EfetuarLogin(ContextoCliente &contexto, IJanelasLogin &janelas)
{
    CSecurityPolicy &politica = contexto.Politica();
    (void)contexto.Cifrel();
    const QString ip = CSecurityPolicy::GetIpAddrTable();
    if (!ip.isEmpty())
        contexto.Sessao().IPEstacao = ip;

    if (!existemOperadores(contexto.Conexao())) {
        qCInfo(lcOperador) << "no operator registered: administrator's rights without a logon";
        contexto.Sessao() = contexto.Sessao().SemOperador();
    } else {
        const bool aceito = janelas.MostrarLogon();
        if (contexto.Encerrado() || !aceito) {
            qCInfo(lcOperador) << "logon cancelled";
            return false;
        }
        // No tries left refuses before any change of password, which would
        // clear the count.
        if (politica.RemainingTriesLoged().value_or(0) < 1) {
            qCInfo(lcOperador) << "logon refused: no tries left";
            mensagem(contexto.Logon().Perfil().senhaBloqueada, modGlobal::vbCritical);
            return false;
        }
        const std::pair<qint32, std::function<std::optional<bool>()>> trocas[] = {
            { contexto.Logon().Perfil().precisaAlterarSenha,
                [&politica] {
                    return politica.NeedChangePasswd();
                } },
            { contexto.Logon().Perfil().senhaExpirada,
                [&politica] {
                    return politica.ExpiredPasswd();
                } },
        };
        for (const auto &[texto, devida] : trocas) {
            if (!devida().value_or(true))
                continue;
            mensagem(texto, modGlobal::vbInformation);
            janelas.MostrarTrocaSenha();
            if (contexto.Encerrado())
                return false;
        }
        janelas.MostrarOperadorNoTitulo();
    }

    if (const auto erro = RegistrarEstacao(contexto); !erro.ok()) {
        qCWarning(lcOperador).noquote()
            << "cannot note the station yet, tried again while the program runs:" << erro.mensagem;
        RegistrarEstacaoDepois(contexto, std::chrono::milliseconds(IntervaloEstacaoPendenteMs));
    }
    contexto.Logon().Aceitar();
    // A login that cannot be audited lets nobody work unaudited: the error
    // is shown and the start ends the program.
    if (politica.IsAuditing_Login().value_or(true)
        && !politica.AddAuditEntry(QStringLiteral("LOGIN"), QStringLiteral("Efetou Login CLI"))) {
        const platform::database::ErroBanco erro = politica.UltimoErro();
        qCWarning(lcOperador).noquote() << "cannot audit the login:" << erro.mensagem;
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(7801), modGlobal::vbCritical,
            modGlobal::Erro { erro.codigo.toInt(), erro.mensagem }, QString(), -1);
        if (const auto e = RemoverEstacao(contexto); !e.ok())
            qCWarning(lcOperador).noquote() << "cannot delete the station row:" << e.mensagem;
        return false;
    }
    qCInfo(lcOperador).noquote() << "logged in:"
                                 << (contexto.Sessao().Nome.isEmpty()
                                            ? QStringLiteral("(no operator)")
                                            : contexto.Sessao().Nome);
    return true;
}

std::optional<bool> OperadorPodeLiberarLocal(IContextoCadastro &contexto, qint32 codLocal)
{
    return podeLiberar(contexto, QStringLiteral("LocaisDeAcessoPermissoes"),
        QStringLiteral("COD_LOCAL"), codLocal);
}

std::optional<bool> OperadorPodeLiberarZonaDeTempo(IContextoCadastro &contexto, qint32 codZona)
{
    return podeLiberar(
        contexto, QStringLiteral("ZonasDeTempoPermissoes"), QStringLiteral("COD_ZT"), codZona);
}

modPortarisClientGlobal::FonteCombo FonteOperadoresLiberacao()
{
    return { "Funcionarios", "Nome", "COD_PESSOA",
        "Login IS NOT NULL AND Senha IS NOT NULL AND NivelDeAcesso IN (3, 6, 7, 2, 5)", {} };
}

} // namespace modOperador
