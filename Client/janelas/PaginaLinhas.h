#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QGridLayout;
class QWidget;

// A window's page declared as rows, one setting a row: its control, a label
// on its left when the setting has one, and a label on its right
// ("segundos."). A control without a label on its left spans the label's
// column too, but for a choice that follows a choice beside a label: a
// group's choices stand together in one column, beside their label. The
// window makes each control (PaginaLinhas::Controle makes the plain one of
// its kind; a window adds its own links to it); the page lays the rows out in
// a grid and names, tags and links the labels.
namespace PaginaLinhas {

enum class Tipo {
    Rotulo, // a label
    Moldura, // a group box
    Caixa, // a check box
    Opcao, // a radio button
    Lista, // a drop-down list
    Texto, // a one-line text box
    Hora, // a time of day
    Botao, // a push button
    ListaMarcada, // a list with check boxes
    ListaSimples, // a plain list
};

struct Linha
{
    // The window's own key for the control (a member of its model, say);
    // the page only hands it back to the window.
    int controle;
    Tipo tipo;
    const char *nome;
    // The control's text: a text number, or where it is 0 the caption
    // itself (a product name, say, the same in every language).
    qint32 id;
    const char *texto;
    // A label on its left, by text number and name.
    qint32 idRotulo = 0;
    const char *nomeRotulo = nullptr;
    // A label on its right, by text number.
    qint32 idDepois = 0;
};

// The caption of a row's control.
QString Texto(const Linha &linha);

// The plain control of a kind, named and tagged with its text number, with
// its caption where the kind shows one.
QWidget *Controle(Tipo tipo, const char *nome, qint32 id, const QString &texto, QWidget *pai);

// Makes each row's control (the window's criar: the row, its caption and the
// page) and lays the rows out on the page; the page's grid, its last row and
// its second column stretching.
using Criador = std::function<QWidget *(const Linha &linha, const QString &texto, QWidget *pagina)>;
QGridLayout *Montar(QWidget *pagina, std::initializer_list<Linha> linhas, const Criador &criar);

} // namespace PaginaLinhas
