#pragma once

#include <QWidget>

class QLabel;

// The monitor's about box: the product's name, the program's version and
// the language in use over a picture, and a link to the maker's web site.
// Modeless and without a title bar; a click, a key or moving to another
// window closes it, and a double click on the version text opens the
// language window, whose choice applies from the next start.
class frmSobre : public QWidget
{
    Q_OBJECT

public:
    explicit frmSobre(QWidget *parent = nullptr);

    // A new about box, shown without owner and without waiting for it; it
    // deletes itself once closed.
    static frmSobre *ShowAsAbout();

    // The version label's three lines for the stored language number:
    // "Portaris", the version, the language's name.
    static QString TextoVersao(qint32 idioma);

    QLabel *lblVersao;
    QLabel *lblURL;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Form_Load();

    bool m_idiomaAberto = false; // the language window holds the focus
};
