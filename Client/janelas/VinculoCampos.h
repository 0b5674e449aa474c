#pragma once

#include <QList>
#include <QString>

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
    };

    void Adicionar(const QString &coluna, QWidget *controle, Tipo tipo = Tipo::Texto);

    // The current row into the controls, their change signals held back.
    void Ler(const CVelBarCadastro &bar) const;
    void Limpar() const;
    // The controls into the bar's edit buffer.
    void Gravar(CVelBarCadastro &bar) const;
    void Habilitar(bool habilitar) const;
    QWidget *Primeiro() const
    {
        return m_vinculos.isEmpty() ? nullptr : m_vinculos.first().controle;
    }

private:
    struct Vinculo
    {
        QString coluna;
        QWidget *controle;
        Tipo tipo;
    };
    QList<Vinculo> m_vinculos;
};
