#include "BotoesSelecao.h"

#include <shared/modInternacional.h>

#include <QBoxLayout>
#include <QPushButton>

BotoesSelecao::BotoesSelecao(
    QWidget *dialogo, QBoxLayout *lugar, const QString &nomeOk, qint32 textoCancelar)
    : ok(new QPushButton(modInternacional::CarregarTexto(8), dialogo))
    , cancelar(new QPushButton(modInternacional::CarregarTexto(textoCancelar), dialogo))
{
    ok->setObjectName(nomeOk);
    ok->setDefault(true);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cancelar->setAutoDefault(false);
    lugar->addWidget(ok);
    lugar->addWidget(cancelar);
}
