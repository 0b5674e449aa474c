#pragma once

#include <QDialog>
#include <QImage>

class FonteImagens;
class QComboBox;
class QLabel;
class QPushButton;

// The capture window: the device and the picture size to take with, the
// live picture, and the two buttons. Its four captions come from the caller.
class frmCapturaFoto : public QDialog
{
    Q_OBJECT

public:
    frmCapturaFoto(FonteImagens &fonte, const QString &strcamera, const QString &strresolucao,
        const QString &strOK, const QString &strcancelar, QWidget *dono = nullptr);
    ~frmCapturaFoto() override;

    // The picture taken with OK; empty after Cancel.
    QImage Foto() const { return m_foto; }

    QLabel *lblCamera;
    QComboBox *cboCamera;
    QLabel *lblResolucao;
    QComboBox *cboResolucao;
    QLabel *imgPrevia;
    QLabel *lblErro;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;

private:
    void escolherCamera(int indice);
    void iniciar();
    void mostrarPrevia();
    void tirar();

    FonteImagens &m_fonte;
    QImage m_foto;
};
