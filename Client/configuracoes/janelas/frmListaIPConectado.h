#pragma once

#include <QDialog>

class ContextoCliente;
class QPushButton;
class QTableWidget;

// The stations whose administration program is connected to the database
// now: login, IP address, machine and last login, newest first. Every
// refresh first drops the rows of machines that hold no session (a program
// that ended without closing left them), where the engine can tell.
class frmListaIPConectado : public QDialog
{
    Q_OBJECT

public:
    explicit frmListaIPConectado(ContextoCliente &contexto, QWidget *parent = nullptr);

    QTableWidget *grdIps;
    QPushButton *cmdAtualizar;
    QPushButton *cmdCancelar;

    void Atualizar();

private:
    ContextoCliente &m_contexto;
};
