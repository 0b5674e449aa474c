#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QWidget;
class SeletorDataHora;

// A report selection dialog's period: a titled frame holding the start and
// the end, each with its label, one above the other (a column) or side by
// side (a row).
struct QuadroPeriodo
{
    enum class Disposicao {
        Coluna, // start over end, the labels in a column of their own
        Linha, // start's label, start, end's label, end
    };

    QGroupBox *quadro;
    QLabel *rotuloInicio;
    SeletorDataHora *inicio;
    QLabel *rotuloFim;
    SeletorDataHora *fim;

    // nome: the frame's object name; the pickers are dtpInicio and dtpFim.
    QuadroPeriodo(QWidget *pai, const QString &nome, qint32 titulo, qint32 textoInicio,
        qint32 textoFim, Disposicao disposicao = Disposicao::Coluna);
    // The texts as they are; a row without a start text has no start label
    // (rotuloInicio null).
    QuadroPeriodo(QWidget *pai, const QString &nome, const QString &titulo,
        const QString &textoInicio, const QString &textoFim, Disposicao disposicao);
};
