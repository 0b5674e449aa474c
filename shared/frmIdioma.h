#pragma once

#include "modInternacional.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The language window. At start (RecebeIdioma) it asks for the language of
// the run; opened on its own (from the about window) it stores the language
// for the next start and says so. Its texts come from the program's language
// profile (modInternacional::Perfil).
class frmIdioma : public QDialog
{
    Q_OBJECT

public:
    explicit frmIdioma(QWidget *parent = nullptr);

    // Shows the window modally as a step of the start and answers the offset
    // of the language chosen: Portuguese's when the window is cancelled or
    // closed with its close box.
    qint32 RecebeIdioma();

    // The language of the last OK (Portuguese after Cancelar); nullopt while
    // neither was pressed.
    std::optional<modInternacional::Idioma> IdiomaEscolhido() const { return m_escolhido; }

    QGroupBox *fraIdioma;
    QRadioButton *optPortugues;
    QRadioButton *optEspanhol;
    QRadioButton *optIngles;
    QRadioButton *optFrances;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

private:
    void montar();
    void carregar();
    void cmdOK_Click();
    void cmdCancelar_Click();
    void avisarNaoGuardado(modInternacional::Idioma idioma);

    bool m_inicio = false;
    std::optional<modInternacional::Idioma> m_escolhido;
};
