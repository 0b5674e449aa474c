#include "CConexaoPortaris.h"

#include "CCifrel.h"
#include "modRegistry.h"

#include <QRegularExpression>

using namespace platform::database;

namespace {

// The enciphered form: 16 upper-case hexadecimal digits per block.
bool pareceCifrado(const QString &texto)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]*$"));
    return texto.size() % 16 == 0 && hex.match(texto).hasMatch();
}

} // namespace

void CConexaoPortaris::SetCredenciais(const QString &usuario, const QString &senha)
{
    m_credenciais = qMakePair(usuario, senha);
}

QString CConexaoPortaris::GetDBDir() const
{
    const QString guardado
        = modRegistry::LerRegistroHKLM(QString::fromLatin1(modRegistry::kChavePortaris),
            QString::fromLatin1(modRegistry::Configuracoes::DBPath.nome));
    if (!pareceCifrado(guardado))
        return guardado;
    return modRegistry::NovoCifrel().DecriptText(guardado);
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
    m_local = m_caminho.isEmpty() ? GetDBDir() : m_caminho;
    m_erro = {};
    if (m_local.isEmpty()) {
        m_erro = ErroBanco::outro(
            QStringLiteral("no database location is known"), TipoErro::ConexaoPerdida);
        return false;
    }
    conexao = std::make_unique<Conexao>();
    m_erro = conexao->abrir(parametros());
    if (!m_erro.ok()) {
        FecharConexao(conexao);
        return false;
    }
    // Remembered enciphered for the next run and the other programs; a store
    // that cannot be written does not make the connection fail.
    modRegistry::Gravar(modRegistry::Configuracoes::DBPath, m_local);
    return true;
}

void CConexaoPortaris::FecharConexao(std::unique_ptr<Conexao> &conexao)
{
    if (conexao)
        conexao->fechar();
    conexao.reset();
}
