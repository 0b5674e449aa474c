/*
 * Puts the texts of the run's language into the controls of a window. TraduzirFormulario sets the
 * window's title, then hands the widgets below it to traduzirControle and the actions to
 * traduzirAcao. These take a text number from a tag, from item data or from the caption itself and
 * pass it to comTexto, which applies a text only when one is found. Numbers in tags and item data
 * survive a translation, while a number written as a caption or tooltip is replaced by its text.
 */
#include "modInternacionalJanelas.h"

#include "modInternacional.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTimeEdit>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace modInternacional {

namespace {

std::optional<qint32> idDe(const QVariant &tag)
{
    if (!tag.isValid() || tag.isNull())
        return std::nullopt;
    return IdNumerico(tag.toString());
}

std::optional<qint32> tagDe(const QObject *objeto)
{
    // An object without the property gives an invalid QVariant, which idDe turns into "no number".
    return idDe(objeto->property(kPropriedadeTag));
}

// Calls aplicar with the text of the id, when the id is a number with a text.
template<class Aplicar> void comTexto(const std::optional<qint32> &id, Aplicar &&aplicar)
{
    if (!id)
        return;
    // The lookup that does not throw: a number without a text leaves this control as it is and the
    // remaining ones still get their turn.
    if (auto texto = TentarCarregarTexto(*id))
        aplicar(*texto);
}

void traduzirDica(QWidget &w)
{
    comTexto(IdNumerico(w.toolTip()), [&w](const QString &t) { w.setToolTip(t); });
}

void traduzirAcao(QAction &acao)
{
    comTexto(tagDe(&acao), [&acao](const QString &t) { acao.setText(t); });
    // For entries that carry the number as their caption, such as "11802"; it reads the caption as
    // the tag's text, if there was one, has left it.
    comTexto(IdNumerico(acao.text()), [&acao](const QString &t) { acao.setText(t); });
    // Must follow the caption: an action without a tooltip of its own reports its caption as
    // tooltip, by now words and no longer a number.
    comTexto(IdNumerico(acao.toolTip()), [&acao](const QString &t) { acao.setToolTip(t); });
}

void traduzirAbas(QTabBar &abas)
{
    for (int i = 0; i < abas.count(); ++i) {
        comTexto(idDe(abas.tabData(i)), [&](const QString &t) { abas.setTabText(i, t); });
        comTexto(
            IdNumerico(abas.tabToolTip(i)), [&](const QString &t) { abas.setTabToolTip(i, t); });
    }
}

void traduzirCabecalhos(QTableWidget &grade)
{
    for (int c = 0; c < grade.columnCount(); ++c) {
        // Null for a column that was never given a header item.
        if (QTableWidgetItem *item = grade.horizontalHeaderItem(c))
            comTexto(
                idDe(item->data(Qt::UserRole)), [item](const QString &t) { item->setText(t); });
    }
    comTexto(tagDe(&grade), [&grade](const QString &t) {
        if (grade.rowCount() < 1 || grade.columnCount() < 2)
            return; // no such cell: the grid keeps its design
        // A cell has no item until one is set; the grid owns the new one.
        if (!grade.item(0, 1))
            grade.setItem(0, 1, new QTableWidgetItem);
        grade.item(0, 1)->setText(t);
        grade.setCurrentCell(0, 1);
    });
}

void traduzirCabecalhos(QTreeWidget &arvore)
{
    QTreeWidgetItem *cabecalho = arvore.headerItem();
    for (int c = 0; cabecalho && c < cabecalho->columnCount(); ++c)
        comTexto(idDe(cabecalho->data(c, Qt::UserRole)),
            [&](const QString &t) { cabecalho->setText(c, t); });
}

void traduzirControle(QWidget &w)
{
    const auto tag = tagDe(&w);
    // A menu is done after its title: its entries are actions, which traduzirAcao handles.
    if (auto *menu = qobject_cast<QMenu *>(&w)) {
        comTexto(IdNumerico(menu->title()), [menu](const QString &t) { menu->setTitle(t); });
        return;
    }
    // The first type that matches decides which property takes the text. A widget of no listed
    // type falls through to the tooltip.
    if (auto *linha = qobject_cast<QLineEdit *>(&w))
        comTexto(tag, [linha](const QString &t) { linha->setText(t); });
    else if (auto *texto = qobject_cast<QPlainTextEdit *>(&w))
        comTexto(tag, [texto](const QString &t) { texto->setPlainText(t); });
    else if (auto *rico = qobject_cast<QTextEdit *>(&w))
        comTexto(tag, [rico](const QString &t) { rico->setPlainText(t); });
    else if (auto *abas = qobject_cast<QTabBar *>(&w))
        traduzirAbas(*abas);
    else if (auto *grade = qobject_cast<QTableWidget *>(&w))
        traduzirCabecalhos(*grade);
    else if (auto *arvore = qobject_cast<QTreeWidget *>(&w))
        traduzirCabecalhos(*arvore);
    else if (qobject_cast<QDateTimeEdit *>(&w)) {
        // a date picker has no caption: only its tooltip
    } else if (auto *rotulo = qobject_cast<QLabel *>(&w))
        comTexto(tag, [rotulo](const QString &t) { rotulo->setText(t); });
    else if (auto *botao = qobject_cast<QAbstractButton *>(&w))
        comTexto(tag, [botao](const QString &t) { botao->setText(t); });
    else if (auto *moldura = qobject_cast<QGroupBox *>(&w))
        comTexto(tag, [moldura](const QString &t) { moldura->setTitle(t); });
    else if (auto *doca = qobject_cast<QDockWidget *>(&w))
        comTexto(tag, [doca](const QString &t) { doca->setWindowTitle(t); });
    traduzirDica(w);
}

} // namespace

void DefinirTag(QObject &objeto, qint32 id)
{
    objeto.setProperty(kPropriedadeTag, QString::number(id));
}

void TraduzirFormulario(QWidget &janela)
{
    comTexto(tagDe(&janela), [&janela](const QString &t) { janela.setWindowTitle(t); });
    // The search goes down through all levels but leaves out the window itself, hence the separate
    // title above.
    const QList<QWidget *> controles = janela.findChildren<QWidget *>();
    for (QWidget *controle : controles)
        traduzirControle(*controle);
    const QList<QAction *> acoes = janela.findChildren<QAction *>();
    for (QAction *acao : acoes)
        traduzirAcao(*acao);
}

} // namespace modInternacional
