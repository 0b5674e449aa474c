#pragma once

#include "manutencao/ManutencaoTemplatesBio.h"

#include <QDialog>

#include <memory>
#include <vector>

class COLZarvo;
class ContextoMonitor;
class CZarvo;
class frmListaErro;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The biometric maintenance window: the local base and the chosen
// terminal's users side by side, the bulk operations between them, and the
// log. It shows ManutencaoTemplatesBio and hands it every click; the polling
// engine opens it modally while polling pauses (Executar).
class frmTemplatesBio : public QDialog
{
    Q_OBJECT

public:
    explicit frmTemplatesBio(ContextoMonitor &contexto, QWidget *parent = nullptr);
    ~frmTemplatesBio() override;

    // ZarvosLiberados: before the window is shown.
    void setZarvosLiberados(std::vector<CZarvo *> zarvos);
    ManutencaoTemplatesBio &Logica() { return *m_logica; }

    // The template pause: the window over the engine's terminals, modally,
    // until the operator closes it.
    static void Executar(ContextoMonitor &contexto, COLZarvo &colecao, QWidget *pai);

    QLabel *lblLumoBaseLocal, *lblNumUsuLocal, *lblLumoStatus, *lblLumoZarvo, *lblNumUsuZarvo;
    QComboBox *cboBioLocal, *cboZarvoSelecionado;
    QListWidget *lstUsersLocal, *lstUsersBio;
    QPushButton *cmdRestauraUsuarios, *cmdRecebeUsuarios, *cmdExcluiUsuariosLumo,
        *cmdExcluiUsuariosLocal, *cmdAtualiza, *cmdCancelar, *cmdOk;
    QProgressBar *prgTemplates;
    QPlainTextEdit *txtLog;
    QMenu *miBaseLocal, *miBaseBio;
    QTimer *tmrInicializaForm;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void tmrInicializaForm_Timer();
    QListWidget *lista(ManutencaoTemplatesBio::Lista lista) const;
    QMenu *criarMenu(ManutencaoTemplatesBio::Lista lista, qint32 textoDiferentes);
    void mostrarLista(ManutencaoTemplatesBio::Lista lista);
    void mostrarEstado();
    void fechar();

    ContextoMonitor &m_contexto;
    std::unique_ptr<ManutencaoTemplatesBio> m_logica;
    frmListaErro *m_listaErro;
    bool m_mostrando = false;
    bool m_fechando = false;
};
