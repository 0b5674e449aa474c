#pragma once

#include <QDialog>

class QImage;
class QLabel;

// One photo enlarged: the picture stretched over the whole window, following
// it as the operator resizes it; a click on the picture closes the window.
// Made anew for every use; it stores and reads nothing.
class frmZoomFoto : public QDialog
{
    Q_OBJECT

public:
    explicit frmZoomFoto(QWidget *dono = nullptr);

    // Shows the picture over the owner window, modally (returning when the
    // window closes) or not (the window deletes itself when it closes). A
    // thumbnail without a picture opens nothing: false.
    static bool Mostrar(QWidget *dono, const QImage &imagem, bool modal);

    QLabel *imgZoom;

protected:
    void resizeEvent(QResizeEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};
