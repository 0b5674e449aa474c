#pragma once

#include <VolumeDisquete.h>

#include <Conexao.h>

#include <QDateTime>

#include <functional>

// The operator's command that collects an offline terminal's diskette: asks
// for the diskette, reads it, stores its records and says how it went.
namespace modDisk {

struct Coleta
{
    platform::database::Conexao &conexao;
    VolumeDisquete volume;
    // Where the dated copy of the record file goes (the program folder).
    QString pastaCopias;
    QDateTime agora;
    // The hourglass while the diskette is read.
    std::function<void(bool)> ampulheta = [](bool) {
    };
};

// The drive of this station (setting "Diskette Folder").
VolumeDisquete VolumeDaEstacao();

// The whole command; every outcome ends in a message box.
void ColetarDisquete(Coleta &coleta);

} // namespace modDisk
