#include "EstacoesConectadas.h"

#include "Conexao.h"
#include "NotaEstacao.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEstacoes, "portaris.cli.estacoes")

namespace EstacoesConectadas {

namespace {

using platform::database::Conexao;
using platform::database::Motor;
using platform::database::ParametrosConexao;
using platform::database::Registros;

// The machines that hold a session on this database, from the application
// names the programs give their sessions. A host named "." is no station.
const QString SessoesPostgreSQL
    = QStringLiteral("(SELECT substr(application_name, ?) AS Hostname FROM pg_stat_activity "
                     "WHERE datname = current_database() AND left(application_name, ?) = ? "
                     "AND trim(substr(application_name, ?)) <> '.')");

QVariantList valoresSessoes()
{
    const QString prefixo = QLatin1String(ParametrosConexao::PrefixoAplicacao);
    const qint32 inicio = static_cast<qint32>(prefixo.size()) + 1;
    return { inicio, static_cast<qint32>(prefixo.size()), prefixo, inicio };
}

} // namespace

Lista Atualizar(Conexao &conexao)
{
    Lista lista;
    // The rows runs gone from this machine left: on SQLite nothing else
    // tells them from a station at work. A station whose writes are refused
    // (the lost-log guard) still reads the list.
    if (const auto limpeza
        = NotaEstacao::Limpar(conexao, NotaEstacao::Pasta(), NotaEstacao::IdentidadeBanco(conexao));
        !limpeza.erro.ok())
        qCWarning(lcEstacoes).noquote()
            << "cannot delete the rows of stations gone:" << limpeza.erro.mensagem;
    Registros r;
    if (conexao.motor() == Motor::PostgreSQL) {
        const auto limpeza = conexao.executar(
            QStringLiteral("DELETE FROM MaquinasConectadas WHERE Maquina NOT IN ")
                + SessoesPostgreSQL,
            valoresSessoes());
        if (!limpeza.ok()) {
            lista.erro = limpeza.erro;
            return lista;
        }
        r = conexao.consultar(
            QStringLiteral("SELECT DISTINCT S.Hostname, M.UltimoLogin, M.Usuario, M.IPEstacao "
                           "FROM MaquinasConectadas M INNER JOIN ")
                + SessoesPostgreSQL
                + QStringLiteral(" S ON M.Maquina = S.Hostname ORDER BY M.UltimoLogin DESC"),
            valoresSessoes());
    } else {
        r = conexao.consultar(
            QStringLiteral("SELECT DISTINCT Maquina AS Hostname, UltimoLogin, Usuario, IPEstacao "
                           "FROM MaquinasConectadas ORDER BY UltimoLogin DESC"));
    }
    if (!r.ok()) {
        lista.erro = r.erro();
        return lista;
    }
    for (r.primeiro(); !r.eof(); r.proximo()) {
        Estacao e;
        e.usuario = r.texto(QStringLiteral("Usuario"));
        e.ipEstacao = r.texto(QStringLiteral("IPEstacao"));
        e.maquina = r.texto(QStringLiteral("Hostname"));
        if (!r.nulo(QStringLiteral("UltimoLogin")))
            e.ultimoLogin = r.dataHora(QStringLiteral("UltimoLogin"));
        lista.estacoes << e;
    }
    return lista;
}

QString FormatarUltimoLogin(const QDateTime &quando)
{
    return quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

} // namespace EstacoesConectadas
