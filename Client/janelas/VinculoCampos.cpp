/*
 * Moves values between a register's columns and the controls bound to them. Adicionar records each
 * binding and Transformar may add conversions to it; Ler then sends each column through Mostrar
 * into its control, and Gravar sends each control through ValorDoControle into the bar. The kind
 * chosen at binding decides both directions and which widget class the control is cast to, so the
 * two switches must stay in step. Null skips the conversions both ways.
 */
#include "VinculoCampos.h"

#include "CVelBarCadastro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace {

// The password box's first key after a row is shown: the stored value goes
// before the key is typed, so that nobody types onto a hidden value.
class PrimeiraTeclaEsvazia : public QObject
{
public:
    // The box is the filter's parent, so the watch is destroyed together with it.
    explicit PrimeiraTeclaEsvazia(QLineEdit *caixa)
        : QObject(caixa)
        , m_caixa(caixa)
    {
        caixa->installEventFilter(this);
    }
    bool lida = false;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (lida && objeto == m_caixa && evento->type() == QEvent::KeyPress) {
            const auto *tecla = static_cast<QKeyEvent *>(evento);
            // Arrow keys carry no text, so moving the cursor neither empties the box nor disarms
            // the watch.
            if (!tecla->text().isEmpty() || tecla->key() == Qt::Key_Backspace
                || tecla->key() == Qt::Key_Delete) {
                // Disarmed at the first such key, so the following ones add to the new text.
                lida = false;
                m_caixa->clear();
            }
        }
        // The key is still passed on, so the character lands in the box just emptied.
        return QObject::eventFilter(objeto, evento);
    }

private:
    QLineEdit *m_caixa;
};

// A text box of one line or of several.
QString TextoDe(QWidget *controle)
{
    if (auto *varias = qobject_cast<QPlainTextEdit *>(controle))
        return varias->toPlainText();
    // The cast is unchecked: a control bound with a text kind has to be one of these two classes.
    return static_cast<QLineEdit *>(controle)->text();
}

void DefinirTexto(QWidget *controle, const QString &texto)
{
    if (auto *varias = qobject_cast<QPlainTextEdit *>(controle))
        varias->setPlainText(texto);
    else
        static_cast<QLineEdit *>(controle)->setText(texto);
}

bool EmBranco(const QString &texto)
{
    return texto.trimmed().isEmpty();
}

} // namespace

void VinculoCampos::Adicionar(const QString &coluna, QWidget *controle, Tipo tipo)
{
    m_vinculos << Vinculo { coluna, controle, tipo };
    if (tipo == Tipo::Senha) {
        // Mostrar uses this watch without a null test, so each Senha binding must have one.
        m_vinculos.last().vigia = new PrimeiraTeclaEsvazia(static_cast<QLineEdit *>(controle));
    } else if (tipo == Tipo::Maiusculas) {
        auto *caixa = static_cast<QLineEdit *>(controle);
        // textEdited comes from the user's editing and not from setText, so the rewrite below does
        // not trigger itself and a stored value is shown in its own case.
        QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa](const QString &texto) {
            const QString maiusculo = texto.toUpper();
            if (maiusculo == texto)
                return;
            // setText moves the cursor to the end. Typing b inside AC gives AbC with the cursor at
            // 2; restoring 2 lets typing go on before the C.
            const int cursor = caixa->cursorPosition();
            caixa->setText(maiusculo);
            caixa->setCursorPosition(cursor);
        });
    }
}

void VinculoCampos::Transformar(const QString &coluna,
    std::function<QVariant(const QVariant &)> gravar, std::function<QVariant(const QVariant &)> ler)
{
    // Reaches only bindings already added, so Adicionar must come first for the column.
    for (auto &v : m_vinculos) {
        if (v.coluna == coluna) {
            v.gravar = gravar;
            v.ler = ler;
        }
    }
}

// Ler passes the stored value and Limpar passes Null, so each kind needs a way to show Null.
void VinculoCampos::Mostrar(const Vinculo &v, const QVariant &armazenado) const
{
    const QSignalBlocker bloqueio(v.controle);
    const QVariant valor = v.ler && !armazenado.isNull() ? v.ler(armazenado) : armazenado;
    switch (v.tipo) {
    case Tipo::Texto:
    case Tipo::Mascara:
    case Tipo::AparadoOuNulo:
    case Tipo::NuloSeVazio:
    case Tipo::DigitadoOuNulo:
    case Tipo::Maiusculas:
    case Tipo::Aparado:
        DefinirTexto(v.controle, valor.toString());
        break;
    case Tipo::Senha:
        static_cast<QLineEdit *>(v.controle)->setText(valor.toString());
        // Armed only when a value is shown; after Null there is nothing to empty.
        static_cast<PrimeiraTeclaEsvazia *>(v.vigia)->lida = !valor.isNull();
        break;
    case Tipo::NaoSim:
        // Null is False: ticked.
        static_cast<QCheckBox *>(v.controle)->setChecked(!valor.toBool());
        break;
    case Tipo::DataHora: {
        const QDateTime quando = valor.toDateTime();
        static_cast<QDateTimeEdit *>(v.controle)
            ->setDateTime(quando.isValid() ? quando : QDateTime(Hoje(), QTime(0, 0)));
        break;
    }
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
        // A code that no entry carries makes findData answer -1, which leaves the box without a
        // selection.
        c->setCurrentIndex(valor.isNull() ? -1 : c->findData(valor));
        break;
    }
    case Tipo::Indice: {
        auto *c = static_cast<QComboBox *>(v.controle);
        const int i = valor.isNull() ? -1 : valor.toInt();
        // With three entries, a stored 2 selects the last one and a stored 3 selects none.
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
        const QVariant valor = ValorDoControle(v);
        // A Null is stored as it is, so gravar never has to handle one.
        bar.DefinirCampo(v.coluna, v.gravar && !valor.isNull() ? v.gravar(valor) : valor);
    }
}

QVariant VinculoCampos::ValorDoControle(const Vinculo &v) const
{
    // A typed Null, which the writer binds as the column's Null.
    const QVariant nulo(QMetaType::fromType<QString>());
    // Stays invalid for an empty Inteiro or an Indice without a selection, which Gravar's isNull
    // also counts as Null.
    QVariant valor;
    switch (v.tipo) {
    case Tipo::Texto:
    case Tipo::Maiusculas:
    case Tipo::Senha:
        valor = TextoDe(v.controle);
        break;
    case Tipo::AparadoOuNulo: {
        const QString t = TextoDe(v.controle).trimmed();
        valor = t.isEmpty() ? nulo : QVariant(t);
        break;
    }
    case Tipo::NuloSeVazio: {
        const QString t = TextoDe(v.controle);
        // Emptiness was tested before trimming, so two blanks give an empty text here, while
        // AparadoOuNulo gives Null.
        valor = t.isEmpty() ? nulo : QVariant(t.trimmed());
        break;
    }
    case Tipo::DigitadoOuNulo: {
        const QString t = TextoDe(v.controle);
        // Blankness only decides on Null; otherwise the surrounding blanks are kept.
        valor = EmBranco(t) ? nulo : QVariant(t);
        break;
    }
    case Tipo::Aparado:
        valor = TextoDe(v.controle).trimmed();
        break;
    case Tipo::NaoSim:
        // Inverts the tick just as Mostrar does, so a value shown and saved unchanged comes back
        // the same.
        valor = !static_cast<QCheckBox *>(v.controle)->isChecked();
        break;
    case Tipo::DataHora: {
        const QDateTime quando = static_cast<QDateTimeEdit *>(v.controle)->dateTime();
        // Rebuilt from hour and minute alone: 14:35:52 is stored as 14:35:00.
        valor = QDateTime(quando.date(), QTime(quando.time().hour(), quando.time().minute()));
        break;
    }
    case Tipo::Mascara:
        // text() would leave out the mask's blanks; displayText() keeps them.
        valor = static_cast<QLineEdit *>(v.controle)->displayText();
        break;
    case Tipo::Inteiro: {
        // With blanks around it, 42 still becomes the number 42; 4x stays text, and blanks alone
        // leave Null.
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
    return valor;
}

void VinculoCampos::Habilitar(bool habilitar) const
{
    for (const auto &v : m_vinculos)
        v.controle->setEnabled(habilitar);
}
