#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class CVelBarCadastro;
class QObject;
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
        DataHora, // QDateTimeEdit: date and time to the minute; empty
                  // shows today at 00:00
        NaoSim, // QCheckBox: ticked = false
        AparadoOuNulo, // QLineEdit: trimmed; Null when nothing is left
        NuloSeVazio, // QLineEdit: Null when empty, else trimmed (blanks
                     // give "")
        DigitadoOuNulo, // QLineEdit: Null when blank, else as typed
        Maiusculas, // QLineEdit: as Texto, upper case while typing
        Senha, // QLineEdit: as Texto; the first key after a row is shown
               // empties the box before it is typed
        Aparado, // QLineEdit: trimmed; blanks give ""
    };
    // The text kinds take a QPlainTextEdit as well as a QLineEdit.

    void Adicionar(const QString &coluna, QWidget *controle, Tipo tipo = Tipo::Texto);
    // A value transform of the column: gravar from the control's value to
    // the stored one (a cipher), ler back. Either may be empty.
    void Transformar(const QString &coluna, std::function<QVariant(const QVariant &)> gravar,
        std::function<QVariant(const QVariant &)> ler);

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
        std::function<QVariant(const QVariant &)> gravar = {};
        std::function<QVariant(const QVariant &)> ler = {};
        // The password box's first-key watch.
        QObject *vigia = nullptr;
    };
    QVariant ValorDoControle(const Vinculo &v) const;
    void Mostrar(const Vinculo &v, const QVariant &valor) const;
    QList<Vinculo> m_vinculos;
};
