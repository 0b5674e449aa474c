#pragma once

#include "ConfigBiometrica.h"

#include <QDialog>

#include <array>

class IContextoCadastro;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// The advanced settings of a terminal's fingerprint module. It edits the
// values the run keeps for the terminal the register shows (the context's
// ConfigBio): OK takes the controls into them, Cancelar and the close box
// leave them as they were.
class frmConfigBio : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfigBio(IContextoCadastro &contexto, QWidget *parent = nullptr);

    using Controle = ConfigBiometrica::Controle;
    QSlider *Slider(Controle controle) const { return m_sliders.at(controle); }
    // Null for the check boxes, which have no label of their own.
    QLabel *Rotulo(Controle controle) const { return m_rotulos.at(controle); }

    QGroupBox *fraTabs = nullptr;
    QGroupBox *fraSensibilidade = nullptr;
    QGroupBox *fraCaptura = nullptr;
    QGroupBox *fraSeguranca = nullptr;
    QGroupBox *fraQualidade = nullptr;
    QGroupBox *fraFiltro = nullptr;
    QCheckBox *chkCaptura = nullptr;
    QCheckBox *chkFiltro = nullptr;
    QPushButton *cmdValorDefault = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QGroupBox *quadro(const char *nome, qint32 tag);
    void linhaSlider(
        QGroupBox *quadro, Controle controle, const char *rotulo, const char *slider, bool marcas);
    // The held values into the controls, their labels and the capture count's
    // state.
    void Exibir();
    void cmdValorDefault_Click();

    ConfigBiometrica &m_bio;
    std::array<QSlider *, ConfigBiometrica::kControles> m_sliders {};
    std::array<QLabel *, ConfigBiometrica::kControles> m_rotulos {};
    bool m_exibindo = false;
};
