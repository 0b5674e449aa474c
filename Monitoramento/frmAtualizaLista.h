#pragma once

#include <QDialog>

#include <memory>

class ContextoMonitor;
class EnvioListas;
class IColecaoZarvos;
class QLabel;
class QProgressBar;
class QPushButton;

// The offline-list window: shown modally by the main window while polling
// is paused for the lists (communication modes 0 and 1). When it first
// becomes active it sends every terminal its offline settings and list,
// showing which terminal it serves; Cancel (or Esc) stops it after that
// terminal. It closes itself at the end.
class frmAtualizaLista : public QDialog
{
    Q_OBJECT

public:
    explicit frmAtualizaLista(ContextoMonitor &contexto, QWidget *parent = nullptr);
    ~frmAtualizaLista() override;

    // The collection to serve; before the window is shown.
    void SetZarvos(IColecaoZarvos &zarvos);
    const EnvioListas *Envio() const { return m_envio.get(); }

    QLabel *lblProgresso;
    QProgressBar *pbrProgresso;
    QPushButton *cmdCancel;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    void Form_Activate();
    void cmdCancel_Click();

    ContextoMonitor &m_contexto;
    std::unique_ptr<EnvioListas> m_envio;
    bool m_ativado = false;
    bool m_enviando = false;
};
