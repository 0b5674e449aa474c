#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QWidget;
class SeletorDataHora;

// A report selection dialog's period: a titled frame holding the start and
// the end, each with its label, one above the other.
struct QuadroPeriodo
{
    QGroupBox *quadro;
    QLabel *rotuloInicio;
    SeletorDataHora *inicio;
    QLabel *rotuloFim;
    SeletorDataHora *fim;

    // nome: the frame's object name; the pickers are dtpInicio and dtpFim.
    QuadroPeriodo(
        QWidget *pai, const QString &nome, qint32 titulo, qint32 textoInicio, qint32 textoFim);
};
