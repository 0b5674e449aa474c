#include "CConexaoPortaris.h"

#include "CCifrel.h"
#include "modRegistry.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

using namespace platform::database;

namespace {

// SQLite opens any file, and an empty one as an empty database: an empty
// file is refused by its size, and any other file that is no database fails
// SQLite's own read of its header. The file is never opened here to look:
// closing that look would drop every lock this process holds on the file,
// SQLite's included, and another program would take the database for unused
// and delete its log under this one.
ErroBanco verificarArquivoSQLite(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    if (!info.exists())
        return {}; // the connection reports the missing file
    if (info.isFile() && info.size() == 0)
        return ErroBanco::outro(
            arquivo + QStringLiteral(" is not a SQLite database"), TipoErro::ConexaoPerdida);
    return {};
}

// SQLITE_NOTADB, plain or extended.
bool naoEBanco(const ErroBanco &e)
{
    bool numero = false;
    return (e.codigo.toInt(&numero) & 0xff) == 26 && numero;
}

ErroBanco verificarCatalogo(Conexao &conexao)
{
    Registros r = conexao.consultar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    if (r.ok())
        return {};
    ErroBanco e = r.erro();
    e.mensagem
        = conexao.parametros().local + QStringLiteral(" is not a SQLite database: ") + e.mensagem;
    e.tipo = TipoErro::ConexaoPerdida;
    return e;
}

} // namespace

bool CConexaoPortaris::bancoEmUso(const ErroBanco &erro, Motor motor)
{
    // PostgreSQL: lock_not_available, what lock_timeout raises. SQLite:
    // SQLITE_BUSY or SQLITE_LOCKED, plain or extended.
    if (motor == Motor::PostgreSQL)
        return erro.codigo == QLatin1String("55P03");
    bool numero = false;
    const int codigo = erro.codigo.toInt(&numero) & 0xff;
    return numero && (codigo == 5 || codigo == 6);
}

QString CConexaoPortaris::descrever(const ErroBanco &erro, Motor motor)
{
    if (!bancoEmUso(erro, motor))
        return erro.mensagem;
    return QStringLiteral("database in use: another program holds a lock on it (close the "
                          "programs that use the database and try again): ")
        + erro.mensagem;
}

void CConexaoPortaris::SetCredenciais(const QString &usuario, const QString &senha)
{
    m_credenciais = qMakePair(usuario, senha);
}

CCifrel::ValorGuardado CConexaoPortaris::lerLocalGuardado(const CCifrel &cifrel)
{
    const QString guardado
        = modRegistry::LerRegistroHKLM(QString::fromLatin1(modRegistry::kChavePortaris),
            QString::fromLatin1(modRegistry::Configuracoes::DBPath.nome));
    return cifrel.LerGuardado(guardado);
}

QString CConexaoPortaris::GetDBDir() const
{
    // An older installation's plain value is read as it is.
    return lerLocalGuardado(modRegistry::NovoCifrel()).texto;
}

ParametrosConexao CConexaoPortaris::parametros() const
{
    ParametrosConexao p;
    p.local = m_local;
    p.esperaBloqueioMs
        = modRegistry::LerMilissegundos(modRegistry::Configuracoes::EsperaBloqueioAtualizador);
    p.limiteComandoMs
        = modRegistry::LerMilissegundos(modRegistry::Configuracoes::LimiteComandoAtualizador);
    if (m_tipo == 0) {
        p.provedor = provedorPadrao(Motor::SQLite);
        return p; // a SQLite file has no password
    }
    p.provedor = motorDoProvedor(m_provedor) == Motor::PostgreSQL
        ? m_provedor
        : provedorPadrao(Motor::PostgreSQL);
    p.banco = m_nomeBanco;
    p.modoTls = modRegistry::Ler(modRegistry::Configuracoes::ModoTlsBD).trimmed();
    p.arquivoCA = modRegistry::Ler(modRegistry::Configuracoes::ArquivoCABD).trimmed();
    if (m_credenciais) {
        p.usuario = m_credenciais->first;
        p.senha = m_credenciais->second;
    } else {
        p.usuario = modRegistry::Ler(modRegistry::Configuracoes::UsuarioAtualizador);
        p.senha = modRegistry::Ler(modRegistry::Configuracoes::SenhaAtualizador);
    }
    return p;
}

bool CConexaoPortaris::AbrirConexaoBD(std::unique_ptr<Conexao> &conexao)
{
    FecharConexao(conexao);
    const CCifrel cifrel = modRegistry::NovoCifrel();
    const CCifrel::ValorGuardado lembrado = lerLocalGuardado(cifrel);
    m_local = m_caminho.isEmpty() ? lembrado.texto : m_caminho;
    m_erro = {};
    if (m_local.isEmpty()) {
        m_erro = ErroBanco::outro(
            QStringLiteral("no database location is known"), TipoErro::ConexaoPerdida);
        return false;
    }
    if (m_tipo == 0) {
        m_erro = verificarArquivoSQLite(ParametrosConexao::arquivoSQLite(m_local));
        if (!m_erro.ok())
            return false;
    }
    conexao = std::make_unique<Conexao>();
    m_erro = conexao->abrir(parametros());
    if (!m_erro.ok() && m_tipo == 0 && naoEBanco(m_erro)) {
        m_erro.mensagem = ParametrosConexao::arquivoSQLite(m_local)
            + QStringLiteral(" is not a SQLite database: ") + m_erro.mensagem;
        m_erro.tipo = TipoErro::ConexaoPerdida;
    }
    if (m_erro.ok() && m_tipo == 0)
        m_erro = verificarCatalogo(*conexao);
    if (m_erro.ok())
        m_erro = limitarEspera(*conexao);
    if (!m_erro.ok()) {
        FecharConexao(conexao);
        return false;
    }
    // A session the server ended (a restart, an administrator) is opened
    // again by the next statement outside a transaction.
    conexao->definirReaberturaNoDiario();
    // Remembered enciphered for the next run and the other programs; a store
    // that cannot be written does not make the connection fail. A location
    // already remembered so is not stored again: a write takes the store's
    // lock and reads the file anew, for a value the store already holds.
    if (lembrado.forma == CCifrel::ValorGuardado::Cifrado && lembrado.texto == m_local)
        return true;
    if (platform::Outcome falha;
        !modRegistry::Gravar(modRegistry::Configuracoes::DBPath, m_local, cifrel, &falha))
        qWarning().noquote() << "cannot store \"DB Path\":" << falha.message;
    return true;
}

// The older server connection had no command time-out; a lock held by
// another program made the upgrade wait without end. It now waits so long
// and fails, and the upgrade rolls back.
ErroBanco CConexaoPortaris::limitarEspera(Conexao &conexao) const
{
    const QString ms = QString::number(std::max(m_esperaBloqueio, 1));
    const QString sql = conexao.motor() == Motor::SQLite
        ? QStringLiteral("PRAGMA busy_timeout = ") + ms
        : QStringLiteral("SET lock_timeout = ") + ms;
    if (conexao.motor() == Motor::SQLite) {
        // The pragma answers with the new value, as a row.
        Registros r = conexao.consultar(sql);
        return r.ok() ? ErroBanco() : r.erro();
    }
    return conexao.executar(sql).erro;
}

void CConexaoPortaris::FecharConexao(std::unique_ptr<Conexao> &conexao)
{
    if (conexao)
        conexao->fechar();
    conexao.reset();
}
