/*
 * Sets up the demo in one folder: a SQLite database with the demo site, an operator who can log
 * on, and settings that point to that database. Preparar does the whole job, creating the
 * database, keeping it, restarting its site or putting an older one aside, while Resumo only reads
 * it. Both find the files through ArquivoBanco and ArquivoExportacao, so they agree on the paths.
 * The inner steps report an ErroBanco or fill a text, and Preparar turns either into its
 * Resultado.
 */
#include "DemoBanco.h"

#include "CCifrel.h"
#include "Conexao.h"
#include "CriacaoBanco.h"
#include "EsquemaAtual.h"
#include "Transacao.h"
#include "modRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iterator>

#include <sys/stat.h>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::ResultadoBanco;

namespace DemoBanco {

namespace {

// Keeps just the error of the result, so the callers can chain statements with "if (ErroBanco e =
// ...; !e.ok())".
ErroBanco executar(Conexao &c, const QString &sql, const QVariantList &valores)
{
    return c.executar(sql, valores).erro;
}

// The operator is Ana: administrator level, a password that is valid now,
// her login and password enciphered as the switch for enciphered logins asks.
ErroBanco operador(Conexao &c)
{
    const CCifrel cifrel = modRegistry::NovoCifrel();
    const QString login = cifrel.CriptText(QString::fromLatin1(kLoginOperador));
    const QString senha = cifrel.CriptText(QString::fromLatin1(kSenhaOperador));
    // An empty result is taken as a failed cipher. Going on would store a blank login or password.
    if (login.isEmpty() || senha.isEmpty())
        return ErroBanco::outro(QStringLiteral("the text cipher is not available"));
    if (ErroBanco e = executar(c,
            QStringLiteral("UPDATE PoliticaSeguranca SET HabilitarCriptoSenhaLogin = ?"), { true });
        !e.ok())
        return e;
    // The person is found through the card number, not a fixed key. The date of the last password
    // change is set to now and the invalid attempts to zero.
    return executar(c,
        QStringLiteral("UPDATE Funcionarios SET Login = ?, Senha = ?, NivelDeAcesso = 0, "
                       "CountSenhaInvalida = 0, "
                       "DtUltimaAlteracaoSenha = ?, PrecisaAlterarSenha = ?, CriptedData = ? "
                       "WHERE COD_PESSOA = (SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = ?)"),
        { login, senha, QDateTime::currentDateTime(), false, true,
            QString::fromLatin1(SiteDemo::CartaoAna) });
}

// The demo's files hold the operator's credentials and the people's data:
// the owner and the group (the station's operators) only.
bool restringir(const QString &caminho, QFileDevice::Permissions permissoes, QString *erro)
{
    // erro is written only on failure, so the caller's text is untouched otherwise.
    if (QFile::setPermissions(caminho, permissoes))
        return true;
    *erro = QStringLiteral("cannot restrict the permissions of ") + caminho;
    return false;
}

// Read and write for owner and group, which is mode 0660.
constexpr QFileDevice::Permissions kArquivo = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
// A folder also needs the execute right to be entered, which makes it 0770.
constexpr QFileDevice::Permissions kPasta
    = kArquivo | QFileDevice::ExeOwner | QFileDevice::ExeGroup;

// The schema is made before the transaction starts; the site and the operator are confirmed
// together. A return before confirmar leaves them unconfirmed, and Preparar then removes the new
// file.
ErroBanco criar(Conexao &c, const SiteDemo::Opcoes &site, const QDateTime &inicio)
{
    if (ErroBanco e = EsquemaAtual::criar(c); !e.ok())
        return e;
    platform::database::Transacao t(c);
    if (ErroBanco e = SiteDemo::Criar(c, inicio, site); !e.ok())
        return e;
    if (ErroBanco e = operador(c); !e.ok())
        return e;
    return t.confirmar();
}

// Puts the setting's name before the store's message, so the user can tell which one failed.
bool gravar(const modRegistry::Configuracao &configuracao, const QString &valor, QString *erro)
{
    platform::Outcome falha;
    if (modRegistry::Gravar(configuracao, valor, &falha))
        return true;
    *erro = QString::fromLatin1(configuracao.nome) + QStringLiteral(": ") + falha.message;
    return false;
}

ErroBanco abrir(Conexao &c, const QString &arquivo, bool criarArquivo)
{
    platform::database::ParametrosConexao p;
    p.provedor = QStringLiteral("SQLite");
    p.local = arquivo;
    p.criarArquivo = criarArquivo;
    return c.abrir(p);
}

// An existing database that does not hold this version's site (an older
// demo's) is put aside under a name of its own; answers that name, or an
// empty one when the database is kept.
ResultadoBanco<QString> afastarAntigo(const QString &arquivo)
{
    // Opened without leave to create, since the caller has seen that the file exists.
    Conexao c;
    if (ErroBanco e = abrir(c, arquivo, false); !e.ok())
        return e;
    const auto atual = SiteDemo::SiteAtual(c);
    // Closed before the rename below, so the file is not moved under an open connection.
    c.fechar();
    if (!atual.ok())
        return atual.erro();
    if (*atual)
        return QString();
    // The time in the name goes down to the second. QFile::rename does not overwrite, so a name
    // already taken ends in the error below and neither file is lost.
    const QString destino = arquivo + QStringLiteral(".")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))
        + QStringLiteral(".old");
    if (!QFile::rename(arquivo, destino))
        return ErroBanco::outro(
            QStringLiteral("cannot put the older demo database aside as ") + destino);
    return destino;
}

} // namespace

// The path is absolute because Preparar stores it in the settings, where it must not depend on the
// folder a program starts in.
QString ArquivoBanco(const QString &pasta)
{
    return QDir(QFileInfo(pasta).absoluteFilePath())
        .filePath(QString::fromLatin1(platform::database::ParametrosConexao::NomeArquivoPadrao));
}

QString ArquivoExportacao(const QString &pasta)
{
    return QDir(QFileInfo(pasta).absoluteFilePath()).filePath(QStringLiteral("export.txt"));
}

// The order matters: the folder is restricted before a database is put in it, and the settings are
// written last, once the database they name is ready.
Resultado Preparar(const QString &pasta, const Opcoes &opcoes)
{
    Resultado r;
    // Every file made here, the engine's journal and the settings store
    // included, starts without rights for others.
    const mode_t mascaraAnterior = ::umask(007);
    // The mask belongs to the whole process, so it has to be put back on every way out, the early
    // returns included. The destructor sees to that.
    struct Restaurar
    {
        mode_t mascara;
        ~Restaurar() { ::umask(mascara); }
    } restaurar { mascaraAnterior };
    // Returns r with what was filled in so far, so the name of a database put aside is still
    // reported when a later step fails.
    const auto falha = [&r](const QString &erro) {
        r.ok = false;
        r.erro = erro;
        return r;
    };
    if (!QDir().mkpath(pasta))
        return falha(QStringLiteral("cannot make the folder ") + pasta);
    if (QString erro; !restringir(pasta, kPasta, &erro))
        return falha(erro);
    r.arquivo = ArquivoBanco(pasta);
    const QDateTime inicio = opcoes.inicio.isValid() ? opcoes.inicio : QDateTime::currentDateTime();
    SiteDemo::Opcoes site;
    site.arquivoExportacao = ArquivoExportacao(pasta);
    site.portaTcp = opcoes.portaTcp;

    if (QFileInfo::exists(r.arquivo)) {
        const auto antigo = afastarAntigo(r.arquivo);
        if (!antigo.ok())
            return falha(antigo.erro().mensagem);
        r.anterior = *antigo;
    }
    // Asked again because afastarAntigo may have moved the file away; in that case a new database
    // is built at the same path.
    const bool existia = QFileInfo::exists(r.arquivo);
    Conexao c;
    ErroBanco e = abrir(c, r.arquivo, !existia);
    // A new file gets schema, site and operator. A kept one has its site restarted only when
    // novaExecucao asks for it, and otherwise keeps its data.
    if (e.ok() && !existia) {
        e = criar(c, site, inicio);
        r.criado = e.ok();
    } else if (e.ok() && opcoes.novaExecucao) {
        platform::database::Transacao t(c);
        e = SiteDemo::Reiniciar(c, inicio, site);
        if (e.ok())
            e = t.confirmar();
    }
    // These two settings follow the options on every run, for a kept database as well as a new
    // one.
    if (e.ok())
        e = executar(c, QStringLiteral("UPDATE PoliticaSeguranca SET PedirSenhaLoginMon = ?"),
            { opcoes.pedirLogon });
    if (e.ok())
        e = executar(
            c, QStringLiteral("UPDATE Configuracoes SET PortaTCP = ?"), { opcoes.portaTcp });
    c.fechar();
    if (!e.ok()) {
        // Only a file that was not there before this run is removed, so a half-made database is
        // not mistaken for a finished one next time. One that existed stays.
        if (!existia)
            QFile::remove(r.arquivo);
        return falha(e.mensagem);
    }

    // The mask covers new files only; this also corrects a kept database that had other
    // permissions.
    if (!restringir(r.arquivo, kArquivo, &r.erro))
        return falha(r.erro);

    namespace cfg = modRegistry::Configuracoes;
    // The first failure stops the chain and leaves its text in r.erro. The language is written
    // only when none is stored, so a choice already made is kept.
    if (!gravar(cfg::Provedor, QStringLiteral("SQLite"), &r.erro)
        || !gravar(cfg::DBPath, r.arquivo, &r.erro))
        r.ok = false;
    else if (modRegistry::Ler(cfg::Idioma).trimmed().isEmpty()
        && !gravar(cfg::Idioma, QStringLiteral("1"), &r.erro))
        r.ok = false;
    return r;
}

// Creates nothing: a missing database is reported before any connection is opened.
ResultadoBanco<SiteDemo::Resumo> Resumo(const QString &pasta)
{
    const QString arquivo = ArquivoBanco(pasta);
    if (!QFileInfo::exists(arquivo))
        return ErroBanco::outro(QStringLiteral("no demo database in ") + pasta);
    Conexao c;
    if (ErroBanco e = abrir(c, arquivo, false); !e.ok())
        return e;
    auto r = SiteDemo::LerResumo(c, ArquivoExportacao(pasta));
    c.fechar();
    return r;
}

} // namespace DemoBanco
