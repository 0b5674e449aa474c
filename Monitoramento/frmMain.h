#pragma once

#include "console/ArvoreZarvos.h"
#include "console/ComandosOperador.h"
#include "console/MetodoLiberacao.h"
#include "frmFoto.h"
#include "frmTrocaUser.h"
#include "motor/EventosZarvo.h"
#include "motor/IColecaoZarvos.h"
#include "motor/LinhaEvento.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class CDebug;
class frmAutorizacao;
class ContextoMonitor;
class LogonOperador;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The monitor's main window: it owns the terminal collection (made by the
// context's FabricaColecao) and its polling loop, shows the terminal tree, the alert and event
// lists and the status line, and ends the program when it closes (after an operator confirmed the
// logoff, when operators exist). It is the collection's console: every event of the polling
// engine arrives here after the engine stored what it stores (GravadorRegistros), becomes a list
// row, a photo or a change of a terminal's picture, and the engine's trace lines reach the debug
// window while it is on.
class frmMain : public QMainWindow, public IConsoleZarvos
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
    // entry and ends the program with codigo. Runs once.
    void Encerrar(int codigo = 0);
    // The shutdown ran (during the window's load, the port did not open).
    bool Encerrado() const { return m_encerrado; }

    // A row of the event type (1 to 36) for the terminal, raised by an
    // operator's command: stored in Eventos through the one writer when the
    // type is recorded, then listed.
    void AdicionaEvento(qint32 teTipo, CZarvo &zarvo);
    // Rebuilds one terminal's node after a reset (index: the node's place
    // in the tree, from 0).
    void AtualizaNoZarvo(int indice, CZarvo &zarvo);
    // Switches the trace on (new file, the terminals' dump first) or off.
    void miDebug_Click();

    // The operator's commands (the menus and the tree's pop-up menu).
    void miRelogios_Click();
    void miEnviaLista_Click();
    void miManutencaoTemplates_Click();
    void miFoto_Click();
    void miSobre_Click();
    void mnuResetaZarvos_Click();
    // A click on a door or release node of the tree.
    void tvwZarvos_NodeClick(QTreeWidgetItem *no);
    // The release of the terminal at that position (from 1); the relay for
    // the doors. Run between two visits of the polling loop.
    void Liberar(MetodoLiberacao metodo, qint32 zarvo, quint8 rele);
    // The photo window is open: released and refused passages add photos.
    // The operator opened the photo window (it may also be loaded hidden,
    // holding the photo of a passage that waits for consent).
    bool JanelaFotoAberta() const { return m_fotoAberta; }
    frmFoto *JanelaFoto() const { return m_foto; }
    CDebug *PortarisDebug() const { return m_debug; }

    // --- the polling engine's console: it lists what was stored ---
    void Evento(EventosZarvo evento, CZarvo &zarvo) override;
    void EventoDaLiberacao(
        EventosZarvo evento, CZarvo &zarvo, const PessoaDoEvento &pessoa) override;
    void AcessoNegado(qint32 motivo, CZarvo &zarvo) override;
    void GravaBilheteNegadoBloqueado(CZarvo &zarvo, quint8 tipoBilhete) override;
    void GravarDebug(const QString &texto) override;
    void SetaStatus(const QString &texto, bool timer) override;
    void AdicionaEvento(qint32 tipo, CZarvo &zarvo, const QString &texto) override;
    void IncluirFoto(CZarvo &zarvo) override;
    void PausaLista(COLZarvo &colecao) override;
    void PausaTemplates(COLZarvo &colecao) override;
    void EstadoPollingMudou(EstadoPolling estado) override;
    void ZarvosCarregados() override;
    void EncerrarPrograma() override;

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
    QMenu *mnuAlertas;
    QAction *mnuLimpaAlertas;
    QMenu *mnuEventos;
    QAction *mnuLimpaEventos;
    QMenu *mnuZarvos;
    QAction *mnuResetaZarvos;

    // Where a tree node keeps what the tree rules gave it.
    static constexpr int PapelTag = Qt::UserRole;
    static constexpr int PapelFigura = Qt::UserRole + 1;
    static constexpr int PapelChave = Qt::UserRole + 2;

protected:
    void showEvent(QShowEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    // A row at the top of the alert or event list, as the row says.
    void inserirLinha(const LinhaEvento &linha);
    void montar();
    void montarMenus();
    void Form_Load();
    void Form_Activate();
    void preencherArvore(ArvoreZarvos::Preenchimento modo);
    void adicionarFilhos(QTreeWidgetItem &no, const CZarvo &zarvo, bool permitidas,
        ArvoreZarvos::Preenchimento modo);
    QTreeWidgetItem *noDoZarvo(const CZarvo &zarvo) const;
    void mudarFigura(QTreeWidgetItem &no, const QString &figura);
    // A command's status text, when it has one.
    void mostrarStatus(const std::optional<ComandosOperador::Status> &status);
    void PortarisDebug_FechouJanelaDebug();
    // The alarm e-mail of the passage just recorded at the terminal; a
    // recipient list that cannot be read leaves a trace line.
    void Zarvos_EnviarEmail(CZarvo &zarvo);
    void soltarDebug();
    // The photo window, loaded hidden when it is not.
    frmFoto &janelaFoto();
    // The photo of a passage the lists show: only while the window is open.
    void fotoDaPassagem(CZarvo &zarvo);
    // The row of the event type in its list (nothing is stored here); with
    // daLiberacao, naming that release's person.
    void listarEvento(qint32 teTipo, CZarvo &zarvo, const PessoaDoEvento *daLiberacao = nullptr);
    // Alarm recipients without an alarm account: the installer is told.
    void avisarEmailSemConta();
    ContextoMonitor &contexto() const;

    ContextoMonitor &m_contexto;
    LogonOperador &m_logon;
    std::unique_ptr<IColecaoZarvos> m_zarvos;
    // The tree's node of each terminal, by number: every visit reports
    // whether its terminal answered, and a search of the tree for each would
    // cost as much as the visits themselves on a large site.
    QHash<qint32, QTreeWidgetItem *> m_nosPorNumero;
    // This window behind the one writer, for the operator's commands that
    // add rows (releases, resets).
    std::unique_ptr<IConsoleZarvos> m_comRegistro;
    QPointer<frmTrocaUser> m_trocaUser;
    QPointer<frmFoto> m_foto;
    QPointer<frmAutorizacao> m_autorizacaoManual; // the console release awaiting consent
    bool m_saidaCancelada = false;
    bool m_existeTipoBioInvalido = false;
    bool m_encerrado = false;
    CDebug *m_debug = nullptr; // while the trace is on
    QString m_avisoEmail; // why no alarm e-mail can go; empty when it can
    bool m_fotoAberta = false;
    bool m_mostrada = false; // shown once: centred then, never again
};
