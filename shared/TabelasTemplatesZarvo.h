#pragma once

#include <QString>

// Which tables a biometric technology (Zarvos.EquipamentoBiometria) keeps its
// template queue and its users in: 7 the CAMA tables, 8 the Sagem tables, any
// other the plain ones. The monitor's template work and the administration
// program's removal of a person's fingerprints choose the same tables.
namespace modTemplatesZarvo {

QString NomeTabelaTemplates(qint32 equipamento);
QString NomeTabelaUsuariosBio(qint32 equipamento);
QString NomeTabelaUsuariosEspecificosBio(qint32 equipamento);

// Technology code of the board: 1 for 7 (LC), 2 for 8 (LM), 0 otherwise.
qint16 getTipoBiometria(qint32 equipamento);

} // namespace modTemplatesZarvo
