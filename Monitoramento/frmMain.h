#pragma once

#include "IColecaoZarvos.h"
#include "frmTrocaUser.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class ContextoMonitor;
class LogonOperador;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTimer;
class QTreeWidget;

// The monitor's main window: it owns the terminal collection (made by the
// context's FabricaColecao) and its polling loop, shows the terminal tree, the alert and event
// lists and the status line, and ends the program when it closes (after an operator confirmed the
// logoff, when operators exist).
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(ContextoMonitor &contexto, QWidget *parent = nullptr);
    ~frmMain() override;

    // Rebuilds the terminal tree for the current operator's rights.
    void PreencheTreeViewPorta();
    // The change-of-operator window (the menu's command).
    void TrocarOperador();
    // The shutdown without asking: stops polling, closes the transport,
    // releases the collection, closes the other windows, writes the logoff
    // entry and ends the program. Runs once.
    void Encerrar();

    bool SaidaCancelada() const { return m_saidaCancelada; }
    void setSaidaCancelada(bool cancelada) { m_saidaCancelada = cancelada; }
    bool ExisteTipoBioInvalido() const { return m_existeTipoBioInvalido; }
    IColecaoZarvos *Zarvos() const { return m_zarvos.get(); }
    frmTrocaUser *JanelaTrocaUser() const { return m_trocaUser; }

    bool PedindoAutorizacao = false;

    QTreeWidget *tvwZarvos;
    QGroupBox *fraAlertas;
    QTreeWidget *lstViewAlertas;
    QGroupBox *fraEventos;
    QTreeWidget *lstViewEventos;
    QWidget *fraStatus;
    QLabel *lblStatus;
    QTimer *tmrStatus;

    QMenu *miArquivo;
    QAction *miTrocarUsuario;
    QAction *miSair;
    QMenu *miZarvos;
    QAction *miRelogios;
    QAction *miEnviaLista;
    QAction *miManutencaoTemplates;
    QMenu *miVisualizar;
    QAction *miFoto;
    QAction *miDebug;
    QMenu *miAjuda;
    QAction *miSobre;

protected:
    void changeEvent(QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void montar();
    void montarMenus();
    void Form_Load();
    void Form_Activate();
    void preencherArvore();
    ContextoMonitor &contexto() const;

    ContextoMonitor &m_contexto;
    LogonOperador &m_logon;
    std::unique_ptr<IColecaoZarvos> m_zarvos;
    QPointer<frmTrocaUser> m_trocaUser;
    bool m_saidaCancelada = false;
    bool m_existeTipoBioInvalido = false;
    bool m_encerrado = false;
};
