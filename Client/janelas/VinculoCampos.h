#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class CVelBarCadastro;
class QWidget;

// Which control shows which column of a register, and how: the generic
// filling, emptying, copying back and locking of a register window's fields.
class VinculoCampos
{
public:
    enum class Tipo {
        Texto, // QLineEdit: the column's text
        SimNao, // QCheckBox: ticked = true
        Inteiro, // QLineEdit: a whole number; empty = Null
        Mascara, // QLineEdit with an input mask: the text as shown, blanks
                 // of the mask included ("__:__:__" when nothing was typed)
        Data, // QDateTimeEdit (a date picker): the date at 00:00:00
        Hora, // QTimeEdit: the time of day
        ItemData, // QComboBox: the code its entry carries; no entry = Null
        Indice, // QComboBox: the entry's position; no entry = Null
    };

    void Adicionar(const QString &coluna, QWidget *controle, Tipo tipo = Tipo::Texto);

    // The current row into the controls, their change signals held back.
    void Ler(const CVelBarCadastro &bar) const;
    // Empty controls; a date picker shows today.
    void Limpar() const;
    // The controls into the bar's edit buffer.
    void Gravar(CVelBarCadastro &bar) const;
    void Habilitar(bool habilitar) const;
    QWidget *Primeiro() const
    {
        return m_vinculos.isEmpty() ? nullptr : m_vinculos.first().controle;
    }

    // The day an emptied date picker shows.
    std::function<QDate()> Hoje = [] {
        return QDate::currentDate();
    };

private:
    struct Vinculo
    {
        QString coluna;
        QWidget *controle;
        Tipo tipo;
    };
    void Mostrar(const Vinculo &v, const QVariant &valor) const;
    QList<Vinculo> m_vinculos;
};
