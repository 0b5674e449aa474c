/*
 * Replaces an installed program with the carried build when its version is in a fixed table. The
 * path is the one given or, failing that, the one caminhoInstalado works out; Atualizar then reads
 * the file, tests its name and version, and picks one of two builds by the database type. That
 * type must be set before Atualizar runs, or the server build is taken. The two static rows hold
 * what differs between the programs, while the version table is shared.
 */
#include "CAtualizaEXE.h"

#include "ArquivosCarregados.h"
#include "CInfoSistema.h"
#include "modRegistry.h"

#include <array>

namespace {

// The administration program's versions this updater replaces; the monitor
// also replaces 1.36.0.21.
constexpr std::array kVersoesCliente { "1.9.0.0", "1.9.0.1", "1.9.0.2", "1.9.0.3", "1.9.0.4",
    "1.9.0.5", "1.10.0.0", "1.11.0.0", "1.11.0.1", "1.11.0.2", "1.12.0.0", "1.13.0.0", "1.13.0.1",
    "1.13.0.2", "1.13.0.3", "1.16.0.0", "1.16.0.1", "1.17.0.0", "1.18.0.0", "1.18.0.1", "1.19.0.0",
    "1.19.0.1", "1.20.0.0", "1.21.0.0", "1.21.0.1", "1.21.0.2", "1.22.0.0", "1.23.0.0", "1.24.0.0",
    "1.24.0.1", "1.24.0.2", "1.24.0.3", "1.24.0.4", "1.24.0.5", "1.25.0.0", "1.26.0.0", "1.26.0.1",
    "1.26.0.2", "1.27.0.0", "1.27.0.1", "1.27.0.2", "1.27.0.3", "1.27.0.4", "1.27.0.5", "1.28.0.0",
    "1.29.0.0", "1.29.0.1", "1.29.0.2", "1.29.0.3", "1.29.0.4", "1.29.0.5", "1.30.0.0", "1.30.0.1",
    "1.31.0.0", "1.32.0.0", "1.32.0.1", "1.33.0.0", "1.33.0.2", "1.34.0.0", "1.34.0.2", "1.35.0.0",
    "1.35.0.1", "1.36.0.0", "1.36.0.1", "1.36.0.2", "1.36.0.3", "1.36.0.4", "1.36.0.5", "1.36.0.6",
    "1.36.0.7", "1.36.0.8", "1.36.0.9", "1.36.0.91", "1.36.0.92", "1.37.0.0", "1.37.0.1",
    "1.37.0.2", "1.37.0.3", "1.38.0.0", "1.39.0.0", "1.39.0.1", "1.40.0.0", "1.41.0.0", "1.42.0.1",
    "1.42.0.2", "1.42.0.3", "1.43.0.0", "1.44.0.0", "1.44.0.1", "1.45.0.0", "1.45.0.1", "1.46.0.0",
    "1.47.0.0", "1.47.0.1", "1.48.0.0", "1.49.0.0", "1.49.0.1", "1.49.0.2", "1.49.0.3", "1.49.0.4",
    "1.50.0.0", "1.50.0.1", "1.50.0.2", "1.50.0.3", "1.51.0.0", "1.51.0.1", "1.52.0.0", "1.53.0.0",
    "1.54.0.0", "1.55.0.0", "1.56.0.0", "1.56.0.1", "1.57.0.0", "1.57.0.1", "1.57.0.2", "1.57.0.3",
    "1.57.0.4", "1.57.0.5", "1.58.0.0", "1.58.0.1", "1.58.0.2", "1.58.0.3", "1.58.0.4", "1.58.0.5",
    "2.0.0.0", "2.0.0.1", "2.0.0.2", "2.0.0.3", "2.0.0.4", "3.0.0.0", "3.0.0.1", "3.0.0.2",
    "3.0.0.3", "3.1.0.0", "3.1.0.1", "3.2.0.0", "3.2.0.1", "3.2.0.2", "3.2.0.3", "3.3.0.0",
    "3.3.0.1", "3.3.0.2", "3.3.0.3", "3.3.0.4", "3.3.0.5", "4.0.0.0", "4.0.0.1", "4.0.0.2",
    "4.0.0.3", "4.0.0.4", "4.0.0.5", "4.0.0.6", "4.0.0.7", "4.0.0.8", "4.0.0.9", "4.0.0.10",
    "4.0.0.11", "5.0.0.0", "5.0.0.1", "5.0.0.2", "5.0.0.3", "5.0.0.4", "5.0.0.5", "5.0.0.6",
    "5.0.0.7", "5.0.0.8", "5.1.0.0", "5.1.0.1", "5.1.0.2", "5.1.0.3", "5.1.0.4", "5.1.0.5",
    "5.1.0.6", "5.1.0.7", "6.0.0.0", "6.0.0.1", "6.1.0.0", "6.2.0.0", "6.3.0.0", "6.3.0.1",
    "6.3.0.2", "6.3.0.3", "6.3.0.4", "6.3.0.5", "6.3.0.6" };

} // namespace

// The bases keep the result codes apart: 24 to 29 for this program, 30 to 35 for the monitor.
const ProgramaCarregado CAtualizaEXE::Cliente { "Portaris.exe",
    CInfoSistema::ChaveDesinstalacaoCliente, "Portaris", "PORTARIS_CLIENTE_ACCESS.EXE",
    "PORTARIS_CLIENTE_SQL.EXE", false, 24 };
const ProgramaCarregado CAtualizaEXE::Monitor { "PortarisMon.exe",
    CInfoSistema::ChaveDesinstalacaoMonitor, "PortarisMon", "PORTARIS_MONITORAMENTO_ACCESS.EXE",
    "PORTARIS_MONITORAMENTO_SQL.EXE", true, 30 };

CAtualizaEXE::CAtualizaEXE(const ProgramaCarregado &programa)
    : m_programa(programa)
{ }

QStringList CAtualizaEXE::VersoesConhecidas() const
{
    QStringList versoes;
    for (const char *v : kVersoesCliente)
        versoes << QString::fromLatin1(v);
    // The extra version goes in just before 1.37.0.0. That entry must stay in the table: without
    // it indexOf gives -1, which is no valid position for insert.
    if (m_programa.aceitaMonitor1_36_0_21)
        versoes.insert(versoes.indexOf(QStringLiteral("1.37.0.0")), QStringLiteral("1.36.0.21"));
    return versoes;
}

// The uninstall key's folder is taken as it is written: one without its
// final separator names no file, and the operator is asked for it.
QString CAtualizaEXE::caminhoInstalado() const
{
    const QString arquivo = ArquivosCarregados::Arquivo(m_programa.nome);
    const QString local = modRegistry::LerRegistro(modRegistry::HKEY_LOCAL_MACHINE,
        QString::fromLatin1(m_programa.chaveDesinstalacao), QStringLiteral("InstallLocation"));
    // Joined as it stands: "/opt/p/" gives "/opt/p/Portaris", while "/opt/p" gives
    // "/opt/pPortaris".
    if (!local.isEmpty())
        return local + arquivo;
    // For the administration program this is the programs' folder followed by "Portaris/Portaris".
    // No separator is added after the programs' folder, so that text has to end in one.
    return CInfoSistema().RetornarDiretorioArquivosProgramas()
        + QString::fromLatin1(m_programa.pastaProgramas) + QLatin1Char('/') + arquivo;
}

// Returns the base plus 0 current, 1 write failed, 2 replaced, 3 unreadable, 4 version not listed,
// 5 wrong file name. The read comes first, so a missing file gives 3 whatever its name.
int CAtualizaEXE::Atualizar()
{
    const int b = m_programa.base;
    const QString arquivo = ArquivosCarregados::Arquivo(m_programa.nome);
    const QString atual = QString::fromLatin1(VersaoAtual);
    // A looked-up path is not stored in m_caminho here, so a later call without a given path reads
    // the uninstall key again.
    const QString caminho = m_caminho.isEmpty() ? caminhoInstalado() : m_caminho;
    m_dados.Nome = arquivo;
    m_dados.CaminhoInstalado = caminho;
    if (!m_dados.LerInfoArquivo(caminho))
        return b + 3;
    if (nomeArquivo(caminho).compare(arquivo, Qt::CaseInsensitive) != 0)
        return b + 5;
    if (m_dados.Versao == atual) {
        m_dados.AtualizadoPara = atual;
        m_dados.TamanhoAtual = m_dados.Tamanho();
        return b;
    }
    if (!VersoesConhecidas().contains(m_dados.Versao))
        return b + 4;
    // The build comes from the program's row, because the table in ArquivosCarregados has a null
    // resource for both programs. Type 0 takes the file database's build, and any other value, the
    // initial 1 included, the server's.
    const QString recurso
        = QString::fromLatin1(m_tipoBanco == 0 ? m_programa.recursoAccess : m_programa.recursoSql);
    if (gravarCarga(recurso, caminho) != Escrita::Gravada)
        return b + 1;
    // Set only after the write succeeded, so on failure this method names no target version in the
    // record.
    m_dados.AtualizadoPara = atual;
    return b + 2;
}
