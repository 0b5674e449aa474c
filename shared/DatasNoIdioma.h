#pragma once

#include <QObject>

// The date and time pickers and their calendars speak the run's language
// (month and day names, the week's first day), whatever the machine's own
// conventions: a Portuguese run on a machine set to English shows "dezembro"
// and "seg", not "December" and "Mon". Each picker and calendar takes the
// language's conventions as it is first laid out, so a window made after the
// operator changes the language takes the new one; one whose code chose its
// own conventions keeps them. The rest of the program's number and date
// texts keep the conventions they had.
class DatasNoIdioma : public QObject
{
public:
    // Once per program, as it starts, before its first window; again does
    // nothing more.
    static void Instalar();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    explicit DatasNoIdioma(QObject *pai);
};
