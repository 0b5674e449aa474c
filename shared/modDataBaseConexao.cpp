/*
 * Opens the program's database and keeps the settings this takes: server, user, password and
 * provider. AbrirBanco reads them, builds the parameters and tries to open; after a failure it
 * shows a message, asks the connection window and starts again with whatever is stored by then.
 * Reading is not passive, since a blank user, password or provider is replaced by its default and
 * stored. The functions of one operation pass a Cifra along, so the cipher is made at most once
 * for it.
 */
#include "modDataBaseConexao.h"
#include "modDataBaseFalhas.h"

#include "CCifrel.h"
#include "modInternacional.h"
#include "modRegistry.h"

#include <shared/modGlobal.h>

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSysInfo>

#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcBanco, "portaris.banco")

using platform::database::Motor;
using platform::database::ParametrosConexao;

namespace modDataBase {

namespace {

// What ADO reported for a failure without a number of its own.
constexpr qint32 kFalhaGenerica = qint32(0x80004005u);

RespostaJanelaConexao perguntarJanela(const JanelaConexao &janela)
{
    if (!janela) {
        qCWarning(lcBanco) << "no connection window installed; the request counts as cancelled";
        return {};
    }
    return janela();
}

// The installation's cipher, made at its first use, so that its keys are
// read once for all the settings one opening handles.
using Cifra = std::optional<CCifrel>;

// The reference points into the caller's optional and is valid only as long as that Cifra lives.
const CCifrel &cifra(Cifra &cifrel)
{
    if (!cifrel)
        cifrel.emplace(modRegistry::NovoCifrel());
    return *cifrel;
}

// The cipher is made only for a setting marked cifrado; a plain one is stored without reading the
// keys.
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
    // Read in its stored form, still enciphered, so that a blank setting can be told from one that
    // does not decipher. The first gets the default stored; the second must be left as it is.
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
    if (!valor.trimmed().isEmpty())
        return valor;
    const QString padrao = QString::fromUtf8(configuracao.padrao);
    // A failed store is only logged: the default still serves this run, and the next read finds
    // the setting blank and tries again.
    if (platform::Outcome falha; !gravar(configuracao, padrao, cifrel, &falha))
        qCWarning(lcBanco).noquote()
            << "cannot store the default of" << configuracao.nome << ":" << falha.message;
    return padrao;
}

// The operator gave up: the program's end, when it installed one.
void desistir(ProgramaBanco &programa)
{
    if (programa.FimPrograma)
        programa.FimPrograma();
}

// The server, asking the window when none is stored. Empty when the
// operator gave up: the message has been shown and the program's end called.
QString obterServidor(ProgramaBanco &programa, Cifra &cifrel)
{
    const QString servidor = modRegistry::Ler(modRegistry::Configuracoes::DBPath, cifra(cifrel));
    if (!servidor.isEmpty())
        return servidor;
    // OK in the window has stored all four values already.
    const RespostaJanelaConexao resposta = perguntarJanela(programa.JanelaConexao);
    // With cancelarEncerra, Cancel ends the program without a message. Without it, Cancel goes on
    // to the test below like any other answer: a server in the reply is used, and an empty one
    // brings the invalid server message and then the end.
    if (resposta.botao == modGlobal::vbCancel && programa.Perfil().cancelarEncerra) {
        desistir(programa);
        return {};
    }
    if (!resposta.servidor.isEmpty())
        return resposta.servidor;
    ExibirMensagemConexao(programa.Perfil(), programa.Perfil().servidorInvalido);
    desistir(programa);
    return {};
}

void mostrarFalhaAbertura(
    const PerfilConexao &perfil, const QString &provedor, const platform::database::ErroBanco &erro)
{
    if (ProvedorAusente(provedor))
        ExibirMensagemConexao(perfil, perfil.provedorAusente);
    else
        ExibirMensagemConexao(perfil, perfil.erroAbertura, ErroDeAbertura(provedor, erro));
}

} // namespace

// A provider is missing in two cases: its name maps to no engine, or Qt has no driver for the
// engine it names.
bool ProvedorAusente(const QString &provedor)
{
    const auto motor = platform::database::motorDoProvedor(provedor);
    if (!motor)
        return true;
    return !QSqlDatabase::isDriverAvailable(
        *motor == Motor::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"));
}

// The error a failed opening shows with its details; a provider that names
// no engine reports as PostgreSQL does.
modGlobal::Erro ErroDeAbertura(const QString &provedor, const platform::database::ErroBanco &erro)
{
    return ErroNumerado(
        platform::database::motorDoProvedor(provedor).value_or(Motor::PostgreSQL), erro);
}

// The number of ADO's generic failure is 0x80004005.
modGlobal::Erro ErroNumerado(Motor motor, const platform::database::ErroBanco &erro)
{
    // Only SQLite's numeric codes become the error number: code 14 gives number 14 and the bare
    // message. PostgreSQL's 42601 also reads as a number, but it is reported under the generic one
    // as "[42601] message", as is a code with letters such as 28P01.
    const QString codigo = erro.codigo.trimmed();
    bool numero = false;
    const qint32 valor = codigo.toInt(&numero);
    if (motor == Motor::SQLite && numero)
        return { valor, erro.mensagem };
    if (codigo.isEmpty())
        return { kFalhaGenerica, erro.mensagem };
    // Both texts go into one arg call, so a "%1" or "%2" inside the engine's message is not taken
    // for a marker.
    return { kFalhaGenerica, QStringLiteral("[%1] %2").arg(codigo, erro.mensagem) };
}

// The message's own title wins; without one, the profile chooses between the box with version
// details and a plain box under the application's title. Only the box with version details shows
// erro; the other two drop it.
void ExibirMensagemConexao(const PerfilConexao &perfil, const MensagemConexao &mensagem,
    const std::optional<modGlobal::Erro> &erro)
{
    const QString texto = modInternacional::CarregarTexto(mensagem.texto);
    if (mensagem.titulo != 0)
        modGlobal::ExibirMensagem(
            texto, modGlobal::vbCritical, modInternacional::CarregarTexto(mensagem.titulo));
    else if (perfil.caixaComVersao)
        modGlobal::ExibirMensagem(texto, modGlobal::vbCritical, erro, {}, -1);
    else
        modGlobal::ExibirMensagem(texto, modGlobal::vbCritical, modGlobal::TituloAplicacao());
}

// An unknown dado falls back to the first provider, so the profile's list must hold at least one
// entry.
QString ProvedorDoDado(const PerfilConexao &perfil, qint32 dado)
{
    for (const ProvedorConexao &p : perfil.provedores) {
        if (p.dado == dado)
            return QString::fromLatin1(p.provedor);
    }
    return QString::fromLatin1(perfil.provedores[0].provedor);
}

// The reverse of ProvedorDoDado, ignoring letter case and outer spaces. It answers 0 for a
// provider not in the list, and ProvedorDoDado turns that 0 into the first provider unless an
// entry uses 0 itself.
qint32 DadoDoProvedor(const PerfilConexao &perfil, const QString &provedor)
{
    for (const ProvedorConexao &p : perfil.provedores) {
        if (provedor.trimmed().compare(QLatin1String(p.provedor), Qt::CaseInsensitive) == 0)
            return p.dado;
    }
    return 0;
}

// A name that maps to no engine compares unequal to SQLite, so it counts as a server provider.
bool ProvedorArquivo(const QString &provedor)
{
    return platform::database::motorDoProvedor(provedor) == Motor::SQLite;
}

QString CaminhoServidor()
{
    return modRegistry::Ler(modRegistry::Configuracoes::DBPath);
}

QString ObterServidor(ProgramaBanco &programa)
{
    Cifra cifrel;
    return obterServidor(programa, cifrel);
}

// Not a plain read: a blank setting is filled with its default in the registry on the way.
// ObterSenha and ObterProvedor do the same for theirs.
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

// Unlike lerComPadrao, this stores nothing and leaves blank settings empty, so it shows what is
// really stored.
DadosConexao DadosGravados()
{
    using namespace modRegistry::Configuracoes;
    Cifra cifrel;
    DadosConexao dados;
    const std::pair<const modRegistry::Configuracao *, QString *> campos[]
        = { { &DBPath, &dados.servidor }, { &User, &dados.usuario }, { &Pwd, &dados.senha } };
    for (const auto &[configuracao, valor] : campos) {
        const QString guardado = modRegistry::LerRegistro(configuracao->raiz,
            QString::fromLatin1(configuracao->chave), QString::fromLatin1(configuracao->nome));
        if (guardado.trimmed().isEmpty())
            continue;
        QString erro;
        *valor = cifra(cifrel).DecriptText(guardado, &erro);
        // One value that does not decipher empties the whole answer: with a readable server and an
        // unreadable password, the server is not returned either.
        if (!erro.isEmpty()) {
            qCWarning(lcBanco).noquote() << "cannot decipher" << configuracao->nome << ":" << erro;
            return {};
        }
    }
    return dados;
}

// A failure does not stop the loop, so the remaining settings are still stored and false can mean
// a partly stored set. Each failure adds a line to erro, after any text the caller left there.
bool GravarConexao(const QString &servidor, const QString &usuario, const QString &senha,
    const QString &provedor, QString *erro)
{
    using namespace modRegistry::Configuracoes;
    const std::pair<const modRegistry::Configuracao *, const QString *> valores[]
        = { { &DBPath, &servidor }, { &User, &usuario }, { &Pwd, &senha },
              { &Provedor, &provedor } };
    bool tudo = true;
    Cifra cifrel;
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

// Cut to 15 characters before trimming: "ATENDIMENTO-PORTARIA" becomes "ATENDIMENTO-POR".
QString NomeMaquina()
{
    return QSysInfo::machineHostName().left(15).trimmed();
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
    // A database file has no login and no network link, so for it these fields keep their initial
    // values and the user and password passed in are ignored.
    if (!ProvedorArquivo(provedor)) {
        p.maquina = NomeMaquina();
        p.usuario = usuario;
        p.senha = senha;
        // Only the start of the name counts, so "SQLNCLI11" requires TLS as "SQLNCLI" does.
        p.exigirTls = provedor.trimmed().startsWith(QLatin1String("SQLNCLI"), Qt::CaseInsensitive);
        p.modoTls = modRegistry::Ler(modRegistry::Configuracoes::ModoTlsBD).trimmed();
        p.arquivoCA = modRegistry::Ler(modRegistry::Configuracoes::ArquivoCABD).trimmed();
    }
    return p;
}

// Only logs; the connection stays open whatever the answer. An empty aviso means there is nothing
// to report.
void AvisarProtecaoLink(platform::database::Conexao &conexao)
{
    const auto protecao = conexao.protecaoLink();
    if (!protecao.ok())
        qCWarning(lcBanco).noquote()
            << "cannot tell whether the link to the database server is encrypted:"
            << protecao.erro().mensagem;
    else if (const QString aviso = protecao->aviso(); !aviso.isEmpty())
        qCWarning(lcBanco).noquote() << aviso;
}

// Loops until the database opens or the operator stops. Each OK in the window starts a new round,
// which reads the settings again, so the window has to store its values before it answers. True
// means that the connection is open.
bool AbrirBanco(ProgramaBanco &programa)
{
    for (;;) {
        programa.Conexao().fechar();
        // Made anew in each round, so the keys are read again after the window has been used.
        Cifra cifrel;
        const QString servidor = obterServidor(programa, cifrel);
        if (servidor.isEmpty())
            return false;
        // These three are read after obterServidor, because the window it may show has just stored
        // them.
        const QString provedor = lerComPadrao(modRegistry::Configuracoes::Provedor, cifrel);
        const QString usuario = lerComPadrao(modRegistry::Configuracoes::User, cifrel);
        const QString senha = lerComPadrao(modRegistry::Configuracoes::Pwd, cifrel);
        platform::database::ParametrosConexao parametros
            = ParametrosDaConexao(servidor, usuario, senha, provedor, programa.NomeBanco);
        parametros.limiteRespostaMs = programa.LimiteRespostaMs;
        const auto erro = programa.Conexao().abrir(parametros);
        if (erro.ok()) {
            // The server is stored once it has proved to work. A failed store is logged and does
            // not undo the opening.
            if (platform::Outcome falha;
                !gravar(modRegistry::Configuracoes::DBPath, servidor, cifrel, &falha))
                qCWarning(lcBanco).noquote() << "cannot store \"DB Path\":" << falha.message;
            return true;
        }
        // The engine's words name the server and the reason, never the password.
        qCWarning(lcBanco).noquote() << "cannot open the database:" << erro.mensagem;
        programa.RegistrarFalhaAbertura(erro.mensagem);
        mostrarFalhaAbertura(programa.Perfil(), provedor, erro);
        const RespostaJanelaConexao resposta = perguntarJanela(programa.JanelaConexao);
        // Cancel ends the program here whatever cancelarEncerra says, unlike in obterServidor.
        // With no window installed the request counts as cancelled, which also keeps this loop
        // from running forever.
        if (resposta.botao == modGlobal::vbCancel) {
            desistir(programa);
            return false;
        }
        // An answer that is neither OK nor Cancel gives up the opening without calling
        // FimPrograma.
        if (resposta.botao != modGlobal::vbOK)
            return false;
    }
}

} // namespace modDataBase
