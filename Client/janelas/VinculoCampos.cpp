#include "VinculoCampos.h"

#include "CVelBarCadastro.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

void VinculoCampos::Adicionar(const QString &coluna, QWidget *controle, Tipo tipo)
{
    m_vinculos << Vinculo { coluna, controle, tipo };
}

void VinculoCampos::Ler(const CVelBarCadastro &bar) const
{
    for (const auto &v : m_vinculos) {
        const QSignalBlocker bloqueio(v.controle);
        const QVariant valor = bar.Campo(v.coluna);
        switch (v.tipo) {
        case Tipo::Texto:
            static_cast<QLineEdit *>(v.controle)->setText(valor.toString());
            break;
        case Tipo::SimNao:
            static_cast<QCheckBox *>(v.controle)->setChecked(valor.toBool());
            break;
        }
    }
}

void VinculoCampos::Limpar() const
{
    for (const auto &v : m_vinculos) {
        const QSignalBlocker bloqueio(v.controle);
        switch (v.tipo) {
        case Tipo::Texto:
            static_cast<QLineEdit *>(v.controle)->clear();
            break;
        case Tipo::SimNao:
            static_cast<QCheckBox *>(v.controle)->setChecked(false);
            break;
        }
    }
}

void VinculoCampos::Gravar(CVelBarCadastro &bar) const
{
    for (const auto &v : m_vinculos) {
        switch (v.tipo) {
        case Tipo::Texto:
            bar.DefinirCampo(v.coluna, static_cast<QLineEdit *>(v.controle)->text());
            break;
        case Tipo::SimNao:
            bar.DefinirCampo(v.coluna, static_cast<QCheckBox *>(v.controle)->isChecked());
            break;
        }
    }
}

void VinculoCampos::Habilitar(bool habilitar) const
{
    for (const auto &v : m_vinculos)
        v.controle->setEnabled(habilitar);
}
