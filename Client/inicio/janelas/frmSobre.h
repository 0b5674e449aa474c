#pragma once

#include <QDialog>

class QLabel;

// The about window, which also serves as the splash window of the start:
// the product name, the program's version and the installation's language
// over a picture. As the splash it ignores clicks and keys; as the about
// window any click or key closes it, and a double-click on the version
// text opens the language window.
class frmSobre : public QDialog
{
    Q_OBJECT

public:
    explicit frmSobre(QWidget *parent = nullptr);

    // Shown modeless and painted at once; the caller closes it.
    void ShowAsSplashScreen();
    // Shown modally; the operator closes it.
    int ShowAsAbout();

    bool Splash() const { return m_splash; }

    QLabel *lblRegistro;
    QLabel *lblURL;

    // The text of lblRegistro for the stored language number.
    static QString TextoRegistro(qint32 idioma);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void carregar(bool splash);

    bool m_splash = false;
};
