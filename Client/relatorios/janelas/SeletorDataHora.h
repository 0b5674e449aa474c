#pragma once

#include <QDateTimeEdit>

// A report dialog's date-and-time picker: shows "dd/MM/yyyy HH:mm" and
// keeps the seconds of the value it was given through the operator's
// edits, as the dialogs' queries read them.
class SeletorDataHora : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit SeletorDataHora(QWidget *parent = nullptr);

    void DefinirValor(const QDateTime &valor);
    QDateTime Valor() const;

private:
    int m_segundos = 0;
};
