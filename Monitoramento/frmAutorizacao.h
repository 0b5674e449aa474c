#pragma once

#include "console/ConsentimentoOperador.h"
#include "console/MetodoLiberacao.h"
#include "motor/COLAutorizacoes.h"

#include <QDialog>
#include <QPointer>

class ContextoMonitor;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The authorization window: an administrator types his login and password
// to let an access go on. Modeless, on top of the other windows, shown
// without taking the focus, no control box, not in the task bar.
//
// Mode 0 (one window for the whole run, owned by the queue): the oldest
// request of a terminal; OK with an administrator's login releases it, OK
// with any other, Cancel or the time limit (checked every 500 ms) refuse it.
// Mode 1 (a new window for each manual release, opened by the main window):
// OK with an administrator's login asks the main window, through Liberar,
// for the release it was opened for; OK and Cancel both end it (Encerrada)
// and it deletes itself (deleteLater) once closed.
//
// Every OK, granted or not, writes the release audit entry when that audit
// is on; Cancel and the time limit write nothing. One try per opening: a
// refused login is not reported in the window.
class frmAutorizacao : public QDialog, public IJanelaAutorizacao
{
    Q_OBJECT

public:
    // fila: the queue that mode 0 answers (none for a mode-1 window); dono:
    // the window it is centred on.
    frmAutorizacao(ContextoMonitor &contexto, COLAutorizacoes *fila, QWidget *dono = nullptr);
    ~frmAutorizacao() override;

    // Mode 1: asks consent for a release from the console, with the
    // terminal's position and, for the doors, the relay.
    void SolicitarAutorizacaoSimples(MetodoLiberacao metodo, qint32 zarvo, quint8 rele);

    // Mode 0, from the queue.
    void SolicitarAutorizacao(const CAutorizacao &pedido, qint32 segundosTimeout) override;
    void Descarregar() override;

    qint32 Modo() const { return m_modo; }
    // The id of the terminal request shown; 0 for none.
    quint64 PedidoMostrado() const { return m_pedido; }

    // The window's events (the tests call them directly).
    void cmdOK_Click();
    void cmdCancelar_Click();
    void tmrTimeout_Timer();

    QLabel *Label3;
    QLabel *lblPessoa;
    QLabel *Label5;
    QLabel *lblLocal;
    QLabel *Label1;
    QLineEdit *txtUsuario;
    QLabel *Label2;
    QLineEdit *txtSenha;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;
    QTimer *tmrTimeout;

signals:
    // Mode 1: consent given; run this release of the console.
    void Liberar(MetodoLiberacao metodo, qint32 zarvo, quint8 rele);
    // Mode 1: the window ended by OK or Cancel.
    void Encerrada();

protected:
    void reject() override; // Esc
    void closeEvent(QCloseEvent *evento) override;

private:
    void mostrar();
    void fechar();

    ContextoMonitor &m_contexto;
    COLAutorizacoes *m_fila;
    QPointer<QWidget> m_dono;
    ConsentimentoOperador m_consentimento;
    qint32 m_modo = 0;
    bool m_pedindo = false; // asking: a request shown, or a release opened
    quint64 m_pedido = 0;
    MetodoLiberacao m_metodo = MetodoLiberacao::LiberarCatraca;
    qint32 m_zarvo = 0;
    quint8 m_rele = 0;
    // The captions as the window opened, for the audit entry.
    QString m_pessoa;
    QString m_local;
};
