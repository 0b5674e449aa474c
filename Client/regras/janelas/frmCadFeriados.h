#pragma once

#include "frmCadastro.h"

class IContextoCadastro;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// The holidays (Feriados): a date, a description, and whether the holiday
// falls on that date only or on its day and month in every year.
class frmCadFeriados : public frmCadastro
{
    Q_OBJECT

public:
    explicit frmCadFeriados(IContextoCadastro &contexto, QWidget *parent = nullptr);

    QLabel *Label1;
    QDateEdit *dtpData;
    QCheckBox *chkRepete;
    QLabel *Label2;
    QLineEdit *txtDescricao;

    void Read() override;
    void Clear() override;
    void BeforeUpdate(bool &cancelar) override;

private:
    // A recurring holiday shows day and month only.
    void AplicarFormato();
};
