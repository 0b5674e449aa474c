#include "BotoesSelecao.h"

#include <shared/modInternacional.h>

#include <QBoxLayout>
#include <QPushButton>

BotoesSelecao::BotoesSelecao(
    QWidget *dialogo, QBoxLayout *lugar, const QString &nomeOk, qint32 textoCancelar)
    : BotoesSelecao(dialogo, lugar, nomeOk, modInternacional::CarregarTexto(8),
        modInternacional::CarregarTexto(textoCancelar), Enter::Ok)
{ }

BotoesSelecao::BotoesSelecao(QWidget *dialogo, QBoxLayout *lugar, const QString &nomeOk,
    const QString &textoOk, const QString &textoCancelar, Enter enter)
    : ok(new QPushButton(textoOk, dialogo))
    , cancelar(new QPushButton(textoCancelar, dialogo))
{
    ok->setObjectName(nomeOk);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    switch (enter) {
    case Enter::Ok:
        ok->setDefault(true);
        cancelar->setAutoDefault(false);
        break;
    case Enter::Foco:
        ok->setDefault(true);
        break;
    case Enter::Nenhum:
        ok->setAutoDefault(false);
        cancelar->setAutoDefault(false);
        break;
    }
    lugar->addWidget(ok);
    lugar->addWidget(cancelar);
}
