#pragma once

#include <QString>

#include <optional>

// The folders the updater writes into. The older platform's Windows folder is
// the program folder (PORTARIS_HOME), its system folder the folder of the
// installed libraries, where the programs look for them first
// (PORTARIS_SYSTEM_DIR, else the updater's own folder), and its Program Files
// folder PORTARIS_PROGRAMS_DIR (else /opt). Every folder ends in "/".
class CInfoSistema
{
public:
    struct MapaPastas
    {
        QString windows;
        QString system;
        QString system32Em64; // the system folder of 32-bit programs on 64-bit systems
        QString arquivosProgramas;
    };
    // The folders of this run, from the environment; Definir puts others in
    // their place (tests, tools) until Restaurar.
    static MapaPastas Mapa();
    static void Definir(const MapaPastas &mapa);
    static void Restaurar();

    QString RetornarDiretorioWindows() const;
    // Chooses the 32-bit folder when ProcessoEmWow64 says so.
    QString RetornarDiretorioSystem() const;
    QString RetornarDiretorioArquivosProgramas() const;
    // The administration program's install folder: the uninstall key's
    // "InstallLocation" when set, else the Program Files folder + "Portaris/".
    QString caminhoExecutavelCliente() const;
    // The monitor's, alike: its own key, else the Program Files folder +
    // "PortarisMon/".
    QString caminhoExecutavelMonitor() const;

    static constexpr auto ChaveDesinstalacaoCliente
        = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Portaris - Cliente_is1";
    static constexpr auto ChaveDesinstalacaoMonitor
        = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
          "Uninstall\\Portaris - Monitoramento_is1";

private:
    static std::optional<MapaPastas> &definido();
};
