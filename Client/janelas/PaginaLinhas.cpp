/*
 * Builds a settings page from a table of rows. Montar walks the rows in order, has the caller's
 * criar make each control and places it in a three-column grid: left label, control, right label.
 * Controle is the stock maker that a criar can call, and a non-zero text number is both the source
 * of a caption and the tag put on the widget.
 */
#include "PaginaLinhas.h"

#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

namespace PaginaLinhas {

QString Texto(const Linha &linha)
{
    return linha.id ? modInternacional::CarregarTexto(linha.id) : QString::fromUtf8(linha.texto);
}

QWidget *Controle(Tipo tipo, const char *nome, qint32 id, const QString &texto, QWidget *pai)
{
    QWidget *w = nullptr;
    switch (tipo) {
    case Tipo::Rotulo:
        w = new QLabel(texto, pai);
        break;
    case Tipo::Moldura:
        w = new QGroupBox(texto, pai);
        break;
    case Tipo::Caixa:
        w = new QCheckBox(texto, pai);
        break;
    case Tipo::Opcao:
        w = new QRadioButton(texto, pai);
        break;
    case Tipo::Lista:
        w = new QComboBox(pai);
        break;
    case Tipo::Texto:
        w = new QLineEdit(pai);
        break;
    case Tipo::Hora: {
        auto *h = new QTimeEdit(pai);
        h->setDisplayFormat(QStringLiteral("HH:mm"));
        w = h;
        break;
    }
    case Tipo::Botao:
        w = new QPushButton(texto, pai);
        break;
    // Both kinds get the same widget; check boxes show only on items that are given a check state.
    case Tipo::ListaMarcada:
    case Tipo::ListaSimples:
        w = new QListWidget(pai);
        break;
    }
    w->setObjectName(QLatin1String(nome));
    // A caption given as plain text has no number, so its control stays untagged.
    if (id)
        modInternacional::DefinirTag(*w, id);
    return w;
}

namespace {

QLabel *rotuloDaLinha(qint32 id, const char *nome, QWidget *pagina)
{
    auto *rotulo = new QLabel(modInternacional::CarregarTexto(id), pagina);
    if (nome)
        rotulo->setObjectName(QLatin1String(nome));
    modInternacional::DefinirTag(*rotulo, id);
    return rotulo;
}

} // namespace

QGridLayout *Montar(QWidget *pagina, std::initializer_list<Linha> linhas, const Criador &criar)
{
    auto *grade = new QGridLayout(pagina);
    int r = 0;
    // Whether the row above is a choice beside a label, or under one that is.
    bool grupo = false;
    for (const Linha &l : linhas) {
        QWidget *w = criar(l, Texto(l), pagina);
        const bool opcao = l.tipo == Tipo::Opcao;
        if (l.idRotulo) {
            QLabel *rotulo = rotuloDaLinha(l.idRotulo, l.nomeRotulo ? l.nomeRotulo : "", pagina);
            // As buddy, the control takes the focus when the label's mnemonic is pressed.
            rotulo->setBuddy(w);
            grade->addWidget(rotulo, r, 0);
            grade->addWidget(w, r, 1);
        } else if (opcao && grupo) {
            // A group's choices stand together in one column, beside its label.
            grade->addWidget(w, r, 1);
        } else {
            grade->addWidget(w, r, 0, 1, 2);
        }
        // Carries the group to the next row: a labelled choice, a choice, a check box and a choice
        // give true, true, false, false, so the last choice spans both columns.
        grupo = opcao && (l.idRotulo || grupo);
        if (l.idDepois)
            grade->addWidget(rotuloDaLinha(l.idDepois, nullptr, pagina), r, 2);
        ++r;
    }
    // After the loop r is one past the last row; that empty row takes the spare height and keeps
    // the settings at the top.
    grade->setRowStretch(r, 1);
    grade->setColumnStretch(1, 1);
    return grade;
}

} // namespace PaginaLinhas
