#include "VinculoCampos.h"

#include "CVelBarCadastro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalBlocker>

void VinculoCampos::Adicionar(const QString &coluna, QWidget *controle, Tipo tipo)
{
    m_vinculos << Vinculo { coluna, controle, tipo };
}

void VinculoCampos::Mostrar(const Vinculo &v, const QVariant &valor) const
{
    const QSignalBlocker bloqueio(v.controle);
    switch (v.tipo) {
    case Tipo::Texto:
    case Tipo::Mascara:
        static_cast<QLineEdit *>(v.controle)->setText(valor.toString());
        break;
    case Tipo::Inteiro:
        static_cast<QLineEdit *>(v.controle)
            ->setText(valor.isNull() ? QString() : QString::number(valor.toLongLong()));
        break;
    case Tipo::SimNao:
        static_cast<QCheckBox *>(v.controle)->setChecked(valor.toBool());
        break;
    case Tipo::Data: {
        const QDate data = valor.toDateTime().date();
        static_cast<QDateTimeEdit *>(v.controle)->setDate(data.isValid() ? data : Hoje());
        break;
    }
    case Tipo::Hora:
        static_cast<QDateTimeEdit *>(v.controle)
            ->setTime(valor.isNull() ? QTime(0, 0) : valor.toTime());
        break;
    case Tipo::ItemData: {
        auto *c = static_cast<QComboBox *>(v.controle);
        c->setCurrentIndex(valor.isNull() ? -1 : c->findData(valor));
        break;
    }
    case Tipo::Indice: {
        auto *c = static_cast<QComboBox *>(v.controle);
        const int i = valor.isNull() ? -1 : valor.toInt();
        c->setCurrentIndex(i < c->count() ? i : -1);
        break;
    }
    }
}

void VinculoCampos::Ler(const CVelBarCadastro &bar) const
{
    for (const auto &v : m_vinculos)
        Mostrar(v, bar.Campo(v.coluna));
}

void VinculoCampos::Limpar() const
{
    for (const auto &v : m_vinculos) {
        if (v.tipo == Tipo::Mascara) {
            // An empty masked box shows the mask's blanks.
            const QSignalBlocker bloqueio(v.controle);
            static_cast<QLineEdit *>(v.controle)->clear();
        } else {
            Mostrar(v, QVariant());
        }
    }
}

void VinculoCampos::Gravar(CVelBarCadastro &bar) const
{
    for (const auto &v : m_vinculos) {
        QVariant valor;
        switch (v.tipo) {
        case Tipo::Texto:
            valor = static_cast<QLineEdit *>(v.controle)->text();
            break;
        case Tipo::Mascara:
            valor = static_cast<QLineEdit *>(v.controle)->displayText();
            break;
        case Tipo::Inteiro: {
            const QString t = static_cast<QLineEdit *>(v.controle)->text().trimmed();
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            // Text that is no number goes on as typed, for the writer to
            // refuse.
            if (!t.isEmpty())
                valor = ok ? QVariant(n) : QVariant(t);
            break;
        }
        case Tipo::SimNao:
            valor = static_cast<QCheckBox *>(v.controle)->isChecked();
            break;
        case Tipo::Data:
            valor = QDateTime(static_cast<QDateTimeEdit *>(v.controle)->date(), QTime(0, 0));
            break;
        case Tipo::Hora:
            valor = static_cast<QDateTimeEdit *>(v.controle)->time();
            break;
        case Tipo::ItemData:
            valor = static_cast<QComboBox *>(v.controle)->currentData();
            break;
        case Tipo::Indice: {
            const int i = static_cast<QComboBox *>(v.controle)->currentIndex();
            if (i >= 0)
                valor = i;
            break;
        }
        }
        bar.DefinirCampo(v.coluna, valor);
    }
}

void VinculoCampos::Habilitar(bool habilitar) const
{
    for (const auto &v : m_vinculos)
        v.controle->setEnabled(habilitar);
}
