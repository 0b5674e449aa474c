#pragma once

#include "frmCadastro.h"
#include "ui_PaginaFeriado.h"

class IContextoCadastro;

// The holidays (Feriados): a date, a description, and whether the holiday
// falls on that date only or on its day and month in every year.
class frmCadFeriados : public frmCadastro, public Ui::PaginaFeriado
{
    Q_OBJECT

public:
    explicit frmCadFeriados(IContextoCadastro &contexto, QWidget *parent = nullptr);

    void Read() override;
    void Clear() override;
    void BeforeUpdate(bool &cancelar) override;

private:
    // A recurring holiday shows day and month only.
    void AplicarFormato();
};
