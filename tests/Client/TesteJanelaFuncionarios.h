#pragma once

#include "TesteJanelaCadastro.h"

#include "frmCadFuncionarios.h"

#include <QComboBox>
#include <QLineEdit>

namespace teste {

// The employee register's window, opened as the program opens it.
class TesteJanelaFuncionarios : public TesteJanelaCadastro<frmCadFuncionarios>
{
protected:
    // The window with a new employee, Bia, typed in with what every check
    // before a save wants: the first company, department, time zone and
    // profile. Null (and a failure) when the window does not open.
    std::unique_ptr<frmCadFuncionarios> novoFuncionario()
    {
        auto j = abrir(QStringLiteral("frmCadFuncionarios"));
        if (!j)
            return j;
        clicar(*j, Ferramenta::Novo);
        digitar(j->txtNome, QStringLiteral("Bia"));
        j->cboEmpresa->setCurrentIndex(0);
        emit j->cboEmpresa->activated(0);
        j->cboDepartamento->setCurrentIndex(0);
        j->cboZonaPerfil->setCurrentIndex(0);
        j->cboPerfil->setCurrentIndex(0);
        return j;
    }
};

} // namespace teste
