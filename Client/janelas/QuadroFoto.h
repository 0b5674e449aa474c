#pragma once

#include <QLabel>

// A photo's frame: it keeps the photo as given (what is read back from it
// is the whole photo) and draws it as large as the frame allows, centred,
// with its proportions kept.
class QuadroFoto : public QLabel
{
    Q_OBJECT

public:
    explicit QuadroFoto(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;
};
