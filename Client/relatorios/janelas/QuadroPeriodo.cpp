#include "QuadroPeriodo.h"

#include "SeletorDataHora.h"

#include <shared/modInternacional.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

QuadroPeriodo::QuadroPeriodo(
    QWidget *pai, const QString &nome, qint32 titulo, qint32 textoInicio, qint32 textoFim)
    : quadro(new QGroupBox(modInternacional::CarregarTexto(titulo), pai))
    , rotuloInicio(new QLabel(modInternacional::CarregarTexto(textoInicio), quadro))
    , inicio(new SeletorDataHora(quadro))
    , rotuloFim(new QLabel(modInternacional::CarregarTexto(textoFim), quadro))
    , fim(new SeletorDataHora(quadro))
{
    quadro->setObjectName(nome);
    inicio->setObjectName(QStringLiteral("dtpInicio"));
    fim->setObjectName(QStringLiteral("dtpFim"));
    auto *grade = new QGridLayout(quadro);
    grade->addWidget(rotuloInicio, 0, 0);
    grade->addWidget(inicio, 0, 1);
    grade->addWidget(rotuloFim, 1, 0);
    grade->addWidget(fim, 1, 1);
}
