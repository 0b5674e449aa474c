/*
 * Opens the monitor's database connection from the stored settings and asks the operator for new
 * ones until it opens or the operator cancels. AbrirBanco reads server, provider, user and
 * password, turns them into parameters through ParametrosDaConexao and, on a failure, shows a
 * message, calls the context's window and reads everything again. The window answers only with a
 * button and a server; the other values reach the next attempt through the settings store. The
 * cipher slot is handed down by reference, so the settings read in one attempt share one cipher.
 */
#include "modDataBase.h"

#include "CCifrel.h"
#include "ContextoMonitor.h"
#include "RegistroDebug.h"
#include "modInternacional.h"
#include "modRegistry.h"

#include <shared/modGlobal.h>

#include <QLoggingCategory>
#include <QSqlDatabase>

#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcBanco, "portaris.mon.banco")

using platform::database::Motor;
using platform::database::ParametrosConexao;

namespace modDataBase {

namespace {

constexpr qint32 kErroIniciandoBanco = 2001;
constexpr qint32 kServidorInvalido = 2005;
constexpr qint32 kTituloErro = 2006;
constexpr qint32 kProvedorAusente = 3636;

RespostaJanelaConexao perguntarJanela(const JanelaConexao &janela)
{
    // Calling an empty std::function throws, so the test comes first; the default answer is button
    // 2 with no server.
    if (!janela) {
        qCWarning(lcBanco) << "no connection window installed; the request counts as cancelled";
        return {};
    }
    return janela();
}

// The installation's cipher, made at its first use, so that its keys are
// read once for all the settings one opening handles.
using Cifra = std::optional<CCifrel>;

// The reference points into the caller's optional and is valid only while that Cifra lives.
const CCifrel &cifra(Cifra &cifrel)
{
    if (!cifrel)
        cifrel.emplace(modRegistry::NovoCifrel());
    return *cifrel;
}

bool gravar(const modRegistry::Configuracao &configuracao, const QString &valor, Cifra &cifrel,
    platform::Outcome *falha)
{
    if (configuracao.cifrado)
        return modRegistry::Gravar(configuracao, valor, cifra(cifrel), falha);
    return modRegistry::Gravar(configuracao, valor, falha);
}

// The plain value of a setting that has a default: a blank stored value is
// replaced by the default, which is stored at once.
QString lerComPadrao(const modRegistry::Configuracao &configuracao, Cifra &cifrel)
{
    // The raw text is read first, because a blank one must go to the default and not to the
    // decipherer.
    const QString guardado = modRegistry::LerRegistro(configuracao.raiz,
        QString::fromLatin1(configuracao.chave), QString::fromLatin1(configuracao.nome));
    QString valor = guardado;
    if (configuracao.cifrado && !guardado.trimmed().isEmpty()) {
        QString erro;
        valor = cifra(cifrel).DecriptText(guardado, &erro);
        if (!erro.isEmpty()) {
            // Storing the default now would destroy the site's own value.
            qCWarning(lcBanco).noquote() << "cannot decipher" << configuracao.nome << ":" << erro;
            return QString::fromUtf8(configuracao.padrao);
        }
    }
    // A stored text that deciphers to blanks also counts as unset. A value that is kept is
    // returned untrimmed.
    if (!valor.trimmed().isEmpty())
        return valor;
    const QString padrao = QString::fromUtf8(configuracao.padrao);
    // A default that cannot be stored is still returned; the next read finds the blank again and
    // tries once more.
    if (platform::Outcome falha; !gravar(configuracao, padrao, cifrel, &falha))
        qCWarning(lcBanco).noquote()
            << "cannot store the default of" << configuracao.nome << ":" << falha.message;
    return padrao;
}

QString obterServidor(Cifra &cifrel, const JanelaConexao &janela)
{
    const QString servidor = modRegistry::Ler(modRegistry::Configuracoes::DBPath, cifra(cifrel));
    if (!servidor.isEmpty())
        return servidor;
    // OK in the window has stored all four values already.
    const RespostaJanelaConexao resposta = perguntarJanela(janela);
    // The button is not looked at here: a server in the answer is enough. Without one the message
    // is shown and the empty result tells the caller to stop.
    if (!resposta.servidor.isEmpty())
        return resposta.servidor;
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kServidorInvalido),
        modGlobal::vbCritical, modInternacional::CarregarTexto(kTituloErro));
    return {};
}

// True both for a name that maps to no engine and for a known engine whose Qt SQL driver is not
// available.
bool provedorAusente(const QString &provedor)
{
    const auto motor = platform::database::motorDoProvedor(provedor);
    if (!motor)
        return true;
    return !QSqlDatabase::isDriverAvailable(
        *motor == Motor::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"));
}

// A missing driver has its own message, since a corrected server or password would not cure it.
void mostrarFalhaAbertura(const QString &provedor)
{
    if (provedorAusente(provedor))
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kProvedorAusente),
            modGlobal::vbCritical, modGlobal::TituloAplicacao());
    else
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kErroIniciandoBanco),
            modGlobal::vbCritical, modInternacional::CarregarTexto(kTituloErro));
}

} // namespace

// Data 2 gives "SQLNCLI11"; 0 or 9 matches no row and gives "SQLOLEDB.1".
QString ProvedorDoDado(qint32 dado)
{
    for (const ProvedorConexao &p : kProvedores) {
        if (p.dado == dado)
            return QString::fromLatin1(p.provedor);
    }
    return QString::fromLatin1(kProvedores[0].provedor);
}

// " sqlncli11 " gives 2, as case and outer blanks do not count. The 0 of an unknown name, passed
// to ProvedorDoDado, comes back as the first provider.
qint32 DadoDoProvedor(const QString &provedor)
{
    for (const ProvedorConexao &p : kProvedores) {
        if (provedor.trimmed().compare(QLatin1String(p.provedor), Qt::CaseInsensitive) == 0)
            return p.dado;
    }
    return 0;
}

bool ProvedorArquivo(const QString &provedor)
{
    // An unknown name gives an empty optional, which equals no engine, so the answer is false and
    // ParametrosDaConexao treats it as a server.
    return platform::database::motorDoProvedor(provedor) == Motor::SQLite;
}

QString CaminhoServidor()
{
    // Unlike ObterServidor, an empty value here opens no window and shows no message.
    return modRegistry::Ler(modRegistry::Configuracoes::DBPath);
}

QString ObterServidor(ContextoMonitor &contexto)
{
    Cifra cifrel;
    return obterServidor(cifrel, contexto.JanelaConexao);
}

QString ObterUsuario()
{
    Cifra cifrel;
    return lerComPadrao(modRegistry::Configuracoes::User, cifrel);
}

QString ObterSenha()
{
    Cifra cifrel;
    return lerComPadrao(modRegistry::Configuracoes::Pwd, cifrel);
}

QString ObterProvedor()
{
    Cifra cifrel;
    return lerComPadrao(modRegistry::Configuracoes::Provedor, cifrel);
}

bool GravarConexao(const QString &servidor, const QString &usuario, const QString &senha,
    const QString &provedor, QString *erro)
{
    using namespace modRegistry::Configuracoes;
    const std::pair<const modRegistry::Configuracao *, const QString *> valores[]
        = { { &DBPath, &servidor }, { &User, &usuario }, { &Pwd, &senha },
              { &Provedor, &provedor } };
    bool tudo = true;
    Cifra cifrel;
    // A refused value does not end the loop, so false can leave some of the four stored. Each
    // refusal appends a "name: reason" line to erro, which is not cleared first.
    for (const auto &[configuracao, valor] : valores) {
        platform::Outcome falha;
        if (gravar(*configuracao, *valor, cifrel, &falha))
            continue;
        tudo = false;
        if (erro)
            *erro += QString::fromLatin1(configuracao->nome) + QStringLiteral(": ") + falha.message
                + QLatin1Char('\n');
    }
    return tudo;
}

ParametrosConexao ParametrosDaConexao(const QString &servidor, const QString &usuario,
    const QString &senha, const QString &provedor, const QString &banco)
{
    ParametrosConexao p;
    p.provedor = provedor;
    p.local = servidor;
    p.banco = banco;
    p.esperaBloqueioMs
        = modRegistry::LerMilissegundos(modRegistry::Configuracoes::EsperaBloqueioBD);
    p.limiteComandoMs = modRegistry::LerMilissegundos(modRegistry::Configuracoes::LimiteComandoBD);
    // A file provider leaves login, password and TLS fields as ParametrosConexao makes them; the
    // two time limits above apply to every provider.
    if (!ProvedorArquivo(provedor)) {
        p.usuario = usuario;
        p.senha = senha;
        // "SQLNCLI11" matches the prefix and demands TLS; "SQLOLEDB.1" does not, yet the stored
        // mode and CA file are passed on for it too.
        p.exigirTls = provedor.trimmed().startsWith(QLatin1String("SQLNCLI"), Qt::CaseInsensitive);
        p.modoTls = modRegistry::Ler(modRegistry::Configuracoes::ModoTlsBD).trimmed();
        p.arquivoCA = modRegistry::Ler(modRegistry::Configuracoes::ArquivoCABD).trimmed();
    }
    return p;
}

bool AbrirBanco(ContextoMonitor &contexto)
{
    for (;;) {
        // Closed at the start of each round, so every attempt begins from a closed connection
        // while the object itself stays the same.
        contexto.Conexao().fechar();
        // A new slot for each round: the cipher is made again after the window has been shown.
        Cifra cifrel;
        const QString servidor = obterServidor(cifrel, contexto.JanelaConexao);
        if (servidor.isEmpty())
            return false;
        const QString provedor = lerComPadrao(modRegistry::Configuracoes::Provedor, cifrel);
        const QString usuario = lerComPadrao(modRegistry::Configuracoes::User, cifrel);
        const QString senha = lerComPadrao(modRegistry::Configuracoes::Pwd, cifrel);
        const auto erro = contexto.Conexao().abrir(
            ParametrosDaConexao(servidor, usuario, senha, provedor, contexto.NomeBanco));
        if (erro.ok()) {
            // A refused store is only logged, because the connection is already open and the
            // result stays true.
            if (platform::Outcome falha;
                !gravar(modRegistry::Configuracoes::DBPath, servidor, cifrel, &falha))
                qCWarning(lcBanco).noquote() << "cannot store \"DB Path\":" << falha.message;
            return true;
        }
        // The engine's words name the server and the reason, never the password.
        qCWarning(lcBanco).noquote() << "cannot open the database:" << erro.mensagem;
        RegistroDebug::Gravar(QStringLiteral("Cannot open the database: ") + erro.mensagem);
        mostrarFalhaAbertura(provedor);
        // Any button but Cancel starts a new round. The server in this answer is not used: the
        // next round reads it from the store.
        if (perguntarJanela(contexto.JanelaConexao).botao == modGlobal::vbCancel)
            return false;
    }
}

} // namespace modDataBase
