/*
 * Builds a period frame with its start and end pickers, laid out in a column or a row. One
 * constructor only loads its texts by number and hands them to the other, which creates the
 * widgets.
 */
#include "QuadroPeriodo.h"

#include "SeletorDataHora.h"

#include <shared/modInternacional.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

QuadroPeriodo::QuadroPeriodo(QWidget *pai, const QString &nome, qint32 titulo, qint32 textoInicio,
    qint32 textoFim, Disposicao disposicao)
    : QuadroPeriodo(pai, nome, modInternacional::CarregarTexto(titulo),
        modInternacional::CarregarTexto(textoInicio), modInternacional::CarregarTexto(textoFim),
        disposicao)
{ }

// quadro comes first among the members, so it already exists when the labels and pickers take it
// as their parent.
QuadroPeriodo::QuadroPeriodo(QWidget *pai, const QString &nome, const QString &titulo,
    const QString &textoInicio, const QString &textoFim, Disposicao disposicao)
    : quadro(new QGroupBox(titulo, pai))
    , rotuloInicio(disposicao == Disposicao::Linha && textoInicio.isEmpty()
              ? nullptr
              : new QLabel(textoInicio, quadro))
    , inicio(new SeletorDataHora(quadro))
    , rotuloFim(new QLabel(textoFim, quadro))
    , fim(new SeletorDataHora(quadro))
{
    quadro->setObjectName(nome);
    inicio->setObjectName(QStringLiteral("dtpInicio"));
    fim->setObjectName(QStringLiteral("dtpFim"));
    if (disposicao == Disposicao::Linha) {
        auto *linha = new QHBoxLayout(quadro);
        if (rotuloInicio)
            linha->addWidget(rotuloInicio);
        linha->addWidget(inicio);
        linha->addWidget(rotuloFim);
        linha->addWidget(fim);
        return;
    }
    auto *grade = new QGridLayout(quadro);
    // In a column the start label is created even for an empty text, so it needs no null check
    // here, unlike in the row.
    grade->addWidget(rotuloInicio, 0, 0);
    grade->addWidget(inicio, 0, 1);
    grade->addWidget(rotuloFim, 1, 0);
    grade->addWidget(fim, 1, 1);
}
