#include "CInfoSistema.h"

#include "CErro.h"
#include "ProgramFolder.h"
#include "modAtualizador.h"
#include "modRegistry.h"

#include <QDir>

namespace {

QString comBarra(const QString &pasta)
{
    if (pasta.isEmpty())
        return {};
    const QString limpa = QDir::cleanPath(pasta);
    return limpa.endsWith(QLatin1Char('/')) ? limpa : limpa + QLatin1Char('/');
}

} // namespace

std::optional<CInfoSistema::MapaPastas> &CInfoSistema::definido()
{
    static std::optional<MapaPastas> mapa;
    return mapa;
}

CInfoSistema::MapaPastas CInfoSistema::Mapa()
{
    if (definido())
        return *definido();
    MapaPastas m;
    m.windows = platform::ProgramFolder::path();
    m.system = platform::ProgramFolder::systemFolder();
    m.system32Em64 = m.system;
    const QString programas = qEnvironmentVariable("PORTARIS_PROGRAMS_DIR");
    m.arquivosProgramas = QDir::isAbsolutePath(programas) ? programas : QStringLiteral("/opt");
    return m;
}

void CInfoSistema::Definir(const MapaPastas &mapa)
{
    definido() = mapa;
}

void CInfoSistema::Restaurar()
{
    definido().reset();
}

QString CInfoSistema::RetornarDiretorioWindows() const
{
    const QString pasta = Mapa().windows;
    if (pasta.isEmpty()) {
        ErroAtualizacao().SetarErro2(CErro::ErroInterno,
            CErro::Descrever(QStringLiteral("No program folder"),
                QStringLiteral("CInfoSistema::RetornarDiretorioWindows")));
        return {};
    }
    return comBarra(pasta);
}

QString CInfoSistema::RetornarDiretorioSystem() const
{
    const MapaPastas m = Mapa();
    return comBarra(modAtualizador::ProcessoEmWow64() ? m.system32Em64 : m.system);
}

QString CInfoSistema::RetornarDiretorioArquivosProgramas() const
{
    return comBarra(Mapa().arquivosProgramas);
}

QString CInfoSistema::caminhoExecutavelCliente() const
{
    const QString local = modRegistry::LerRegistro(modRegistry::HKEY_LOCAL_MACHINE,
        QString::fromLatin1(ChaveDesinstalacaoCliente), QStringLiteral("InstallLocation"));
    if (!local.isEmpty())
        return local;
    return RetornarDiretorioArquivosProgramas() + QStringLiteral("Portaris/");
}

QString CInfoSistema::caminhoExecutavelMonitor() const
{
    const QString local = modRegistry::LerRegistro(modRegistry::HKEY_LOCAL_MACHINE,
        QString::fromLatin1(ChaveDesinstalacaoMonitor), QStringLiteral("InstallLocation"));
    if (!local.isEmpty())
        return local;
    return RetornarDiretorioArquivosProgramas() + QStringLiteral("PortarisMon/");
}
