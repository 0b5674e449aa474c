/*
 * Takes one database from opening to a result code. Atualizar wraps executar, which opens the
 * connection, lets atualizarBanco work on it and closes it again. IdentificarVersao must run first
 * there: it leaves the version index in m_versaoOriginal, which the engine's upgrader is given
 * before it starts. A database already at the current version goes to completarAtual instead.
 * Failing paths put their reason in m_falha before they return, since Atualizar builds the shared
 * error from it.
 */
#include "CAtualizaBD.h"

#include "CAtualizaBDAccess.h"
#include "CAtualizaBDSqlServer.h"
#include "CConexaoPortaris.h"
#include "CErro.h"
#include "Esquema.h"
#include "EsquemaAtual.h"
#include "PassoAtualizacao.h"
#include "PassosAuxiliares.h"
#include "Transacao.h"
#include "VersoesBD.h"
#include "modAtualizaBD.h"

using namespace platform::database;

namespace {

// The field of that name. SQLite reports names as they were declared, and
// they must match exactly; PostgreSQL folds every unquoted name to lower
// case, so there the case cannot count.
int campo(const Registros &r, const char *nome, Motor motor)
{
    const QString procurado = QString::fromLatin1(nome);
    const auto sensivel = motor == Motor::SQLite ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < r.campos(); ++i) {
        if (r.nomeCampo(i).compare(procurado, sensivel) == 0)
            return i;
    }
    // Callers test for i >= 0, so an absent column is skipped and not taken for the first one.
    return -1;
}

qint16 inteiro16(const QVariant &v)
{
    return v.isNull() ? 0 : static_cast<qint16>(v.toInt());
}

// Copies settings of the first row into the shared object behind modAtualizaBD::Legado(). A column
// the table lacks leaves its field as it was; a NULL resets it to 0 or to an empty string.
void guardarLegado(const Registros &r, Motor motor)
{
    auto &l = modAtualizaBD::Legado();
    if (const int i = campo(r, "NumDigitos", motor); i >= 0)
        l.NumDigitos = inteiro16(r.valor(i));
    // Held one lower than stored: 3 becomes 2. NULL becomes 0, the same as a stored 1, while a
    // stored 0 becomes -1.
    if (const int i = campo(r, "TipoLeitor", motor); i >= 0)
        l.TipoLeitor = r.valor(i).isNull() ? 0 : static_cast<qint16>(r.valor(i).toInt() - 1);
    if (const int i = campo(r, "DigitosVariaveis", motor); i >= 0)
        l.DigitosVariaveis = r.valor(i).isNull() ? QString() : r.valor(i).toString();
    if (const int i = campo(r, "NomeEmpresa", motor); i >= 0)
        l.NomeEmpresa = r.valor(i).isNull() ? QString() : r.valor(i).toString();
    if (const int i = campo(r, "LocalArquivo", motor); i >= 0)
        l.LocalArquivo = r.valor(i).isNull() ? QString() : r.valor(i).toString();
    if (const int i = campo(r, "TipoCriptografia", motor); i >= 0)
        l.TipoCriptografia = inteiro16(r.valor(i));
    if (const int i = campo(r, "NaoValidaSentidoCartao", motor); i >= 0)
        l.NaoValidaSentidoCartao = !r.valor(i).isNull() && r.valor(i).toBool() ? 1 : 0;
}

} // namespace

CAtualizaBD::CAtualizaBD() = default;
CAtualizaBD::~CAtualizaBD() = default;

void CAtualizaBD::SetCredenciais(const QString &usuario, const QString &senha)
{
    m_credenciais = qMakePair(usuario, senha);
}

CAtualizaBD::Deteccao CAtualizaBD::IdentificarVersao(Conexao &conexao)
{
    // All columns are asked for, because naming Versao would make the query itself fail on a table
    // without it, and that case has its own result code.
    Registros r = conexao.consultar(QStringLiteral("SELECT * FROM Configuracoes"));
    if (!r.ok()) {
        m_falha = QStringLiteral("cannot read Configuracoes: ")
            + CConexaoPortaris::descrever(r.erro(), conexao.motor());
        return { false, rbdFalha };
    }
    if (r.vazio()) {
        m_falha = QStringLiteral("Configuracoes has no row");
        return { false, rbdFalha };
    }
    // Done before the version is judged, so these settings are kept even when the version turns
    // out to be unknown.
    guardarLegado(r, conexao.motor());
    const int iVersao = campo(r, "Versao", conexao.motor());
    if (iVersao < 0) {
        m_falha = QStringLiteral("Configuracoes has no Versao column");
        return { false, rbdVersaoDesconhecida };
    }
    const QVariant valor = r.valor(iVersao);
    if (valor.isNull()) {
        m_falha = QStringLiteral("Configuracoes.Versao is empty (NULL)");
        return { false, rbdFalha };
    }
    m_dados.Versao = valor.toString();
    Deteccao d;
    if (m_dados.Versao == QLatin1String(EsquemaAtual::Versao)) {
        m_versaoOriginal = VersoesBD::IndiceInformadoQuandoAtual;
        d = { false, rbdJaAtualizado };
    } else if (const auto indice = VersoesBD::indiceDaVersao(m_dados.Versao)) {
        m_versaoOriginal = *indice;
        // The 0 is no result code: atualizarBanco ignores codigo once atualizar is true, after
        // checking that it is not rbdJaAtualizado.
        d = { true, 0 };
    } else {
        m_falha = QStringLiteral("unknown database version \"") + m_dados.Versao + QLatin1Char('"');
        d = { false, rbdVersaoDesconhecida };
    }
    m_dados.VersaoOriginal = m_versaoOriginal;
    return d;
}

int CAtualizaBD::completarAtual(Conexao &conexao)
{
    // The condition is never true, so no row is read; only the column names matter. If the query
    // fails, the addresses do not count as lacking.
    const Registros r = conexao.consultar(QStringLiteral("SELECT * FROM Zarvos WHERE 1 = 0"));
    const bool semEnderecos = r.ok() && !r.temCampo(QStringLiteral("EnderecoIP"));
    if (!semEnderecos && !AtualizacaoBD::indicesPropriosFaltam(conexao)
        && !AtualizacaoBD::liberacoesGravadasFaltam(conexao))
        return rbdJaAtualizado;
    // Each return before confirmar leaves the transaction to its guard, which rolls back.
    Transacao transacao(conexao);
    if (!transacao.erro().ok()) {
        m_falha = CConexaoPortaris::descrever(transacao.erro(), conexao.motor());
        return rbdFalha;
    }
    // All three additions run even when only one is lacking, and their outcome is checked once, by
    // concluir.
    AtualizacaoBD::ExecutorPasso x(conexao, VersoesBD::IndiceAtual);
    AtualizacaoBD::enderecosDosTerminais(x);
    AtualizacaoBD::indicesProprios(x);
    AtualizacaoBD::liberacoesGravadas(x);
    if (!x.concluir().ok()) {
        m_falha = x.falha();
        return rbdFalha;
    }
    if (const ErroBanco e = transacao.confirmar(); !e.ok()) {
        m_falha = QStringLiteral("commit: ") + CConexaoPortaris::descrever(e, conexao.motor());
        return rbdFalha;
    }
    return rbdJaAtualizado;
}

int CAtualizaBD::atualizarBanco(Conexao &conexao)
{
    const Deteccao d = IdentificarVersao(conexao);
    if (d.codigo == rbdJaAtualizado)
        return completarAtual(conexao);
    if (!d.atualizar)
        return d.codigo;
    std::unique_ptr<AtualizadorBD> atualizador;
    if (m_tipo == 0)
        atualizador = std::make_unique<CAtualizaBDAccess>();
    else
        atualizador = std::make_unique<CAtualizaBDSqlServer>();
    atualizador->SetVersaoAlvo(m_alvo);
    atualizador->SetVersaoOriginal(m_versaoOriginal);
    atualizador->SetConexao(conexao);
    // Warnings and times are copied on failure too, before the local upgrader is destroyed.
    const bool ok = atualizador->Atualizar();
    m_avisos = atualizador->avisos();
    m_tempos = atualizador->tempos();
    if (!ok)
        m_falha = atualizador->falha();
    return ok ? rbdAtualizado : rbdFalha;
}

int CAtualizaBD::Atualizar()
{
    const int resultado = executar();
    // The two successful outcomes, rbdJaAtualizado and rbdAtualizado, leave the shared error
    // holder untouched.
    if (resultado == rbdFalha || resultado == rbdSemConexao || resultado == rbdVersaoDesconhecida)
        ErroAtualizacao().SetarErro2(
            resultado, CErro::Descrever(m_falha, QStringLiteral("CAtualizaBD::Atualizar")));
    return resultado;
}

int CAtualizaBD::executar()
{
    m_falha.clear();
    m_avisos.clear();
    m_tempos.clear();
    CConexaoPortaris conexaoPortaris;
    conexaoPortaris.SetTipoBancoDados(m_tipo);
    conexaoPortaris.SetCaminho(m_caminho);
    conexaoPortaris.Setprovedor(m_provedor);
    conexaoPortaris.SetNomeBanco(m_nomeBanco);
    // Without a value set here, CConexaoPortaris keeps its own default of 30000 ms.
    if (m_esperaBloqueio)
        conexaoPortaris.SetEsperaPorBloqueio(*m_esperaBloqueio);
    if (m_credenciais)
        conexaoPortaris.SetCredenciais(m_credenciais->first, m_credenciais->second);
    // Filled before the connection is opened, so the file data is there even when opening fails.
    // Version fields are set again by IdentificarVersao once it has read the row.
    m_dados.Nome = m_tipo == 0 ? QString::fromLatin1(ParametrosConexao::NomeArquivoPadrao)
                               : QStringLiteral("Portaris");
    m_dados.VersaoOriginal = m_versaoOriginal;
    m_dados.AtualizadoPara = QString::fromLatin1(EsquemaAtual::Versao);
    m_dados.CaminhoInstalado = m_caminho.isEmpty() ? conexaoPortaris.GetDBDir() : m_caminho;

    std::unique_ptr<Conexao> conexao;
    if (!conexaoPortaris.AbrirConexaoBD(conexao)) {
        m_falha = conexaoPortaris.erro().mensagem;
        return rbdSemConexao;
    }
    const int resultado = atualizarBanco(*conexao);
    CConexaoPortaris::FecharConexao(conexao);
    return resultado;
}
