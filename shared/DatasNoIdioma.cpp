#include "DatasNoIdioma.h"

#include "LocalIdioma.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QPointer>

DatasNoIdioma::DatasNoIdioma(QObject *pai)
    : QObject(pai)
{ }

void DatasNoIdioma::Instalar()
{
    static QPointer<DatasNoIdioma> instalada;
    auto *aplicacao = QCoreApplication::instance();
    if (!aplicacao || instalada)
        return;
    instalada = new DatasNoIdioma(aplicacao);
    aplicacao->installEventFilter(instalada);
}

bool DatasNoIdioma::eventFilter(QObject *objeto, QEvent *evento)
{
    // Polished once, before it is first shown: the calendar of a picker
    // too, which its popup makes later than the picker.
    if (evento->type() == QEvent::Polish
        && (qobject_cast<QDateTimeEdit *>(objeto) || qobject_cast<QCalendarWidget *>(objeto))) {
        auto *controle = static_cast<QWidget *>(objeto);
        if (!controle->testAttribute(Qt::WA_SetLocale)) {
            const QLocale idioma = modInternacional::LocalDoIdioma();
            controle->setLocale(idioma);
            // A calendar took its week's first day from the conventions it
            // was made with.
            if (auto *calendario = qobject_cast<QCalendarWidget *>(objeto))
                calendario->setFirstDayOfWeek(idioma.firstDayOfWeek());
        }
    }
    return QObject::eventFilter(objeto, evento);
}
