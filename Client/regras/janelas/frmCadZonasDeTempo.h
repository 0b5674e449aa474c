#pragma once

#include "CadastroZonasDeTempo.h"
#include "frmCadastroLogica.h"
#include "ui_PaginaZonaDeTempo.h"

#include <array>

class IContextoCadastro;

// The time zones (ZonasDeTempo): a description, the intervals of the day on
// which the zone holds, and the operators who may release it. The logic is
// CadastroZonasDeTempo; this window mirrors it.
class frmCadZonasDeTempo : public frmCadastroLogica<CadastroZonasDeTempo>,
                           public Ui::PaginaZonaDeTempo
{
    Q_OBJECT

public:
    explicit frmCadZonasDeTempo(IContextoCadastro &contexto, QWidget *parent = nullptr);

    // The days' boxes, Monday to Sunday and the holidays.
    std::array<QCheckBox *, 8> chkDias;

protected:
    void BloquearCampos(bool bloquear) override;

private:
    void Incluir();
    void EditarFaixa();
    void Ok();
    void ExcluirFaixa();
    void IncluirOperador();
    void ExcluirOperador();
};
