#pragma once

#include "FerramentasMain.h"
#include "RegistroJanelas.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class ContextoCliente;
class QAction;
class QMdiArea;
class QMenu;
class QToolBar;

// The administration program's main window: a multiple-document window
// whose menu bar and toolbar are built from the tool table, with one action
// per tool id shared by every band that holds the tool. Loading it
// translates it, gives it the version caption, filters the tools by the
// operator's rights and installs the bar-code font; closing it closes its
// child windows, deletes this run's station row, writes the logoff audit
// entry and ends the program.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    frmMain(ContextoCliente &contexto, const RegistroJanelas &janelas, QWidget *parent = nullptr);
    ~frmMain() override;

    // The action of a tool by its id; null for an unknown id.
    QAction *Ferramenta(qint32 id) const { return m_acoes.value(id); }
    // A drop-down band by its name; null for an unknown name.
    QMenu *Banda(const QString &nome) const { return m_menus.value(nome); }
    QToolBar *BarraFerramentas() const { return m_barra; }
    QMdiArea *Area() const { return m_mdi; }

    // The tool-click handler: what the tool of this name does for the
    // logged-in operator.
    void Despachar(const QString &ferramenta);

    // Appends two blanks, "Operador: " and the operator's name to the
    // caption.
    void MostrarOperadorNoTitulo();
    // Its size and place as it opens: on the screen, in its centre.
    void Posicionar();

    // The open window of that name; null when it is not open.
    QWidget *JanelaAberta(const QString &janela) const { return m_abertas.value(janela); }

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void montar();
    void FiltrarMenu();
    FerramentasMain::EstadoMenu estado() const;
    void abrir(const RegistroJanelas::Declaracao &declaracao);
    void mostrarJanelas();
    void descarregar();

    ContextoCliente &m_contexto;
    const RegistroJanelas &m_janelas;
    QMdiArea *m_mdi;
    QToolBar *m_barra = nullptr;
    QHash<qint32, QAction *> m_acoes;
    QHash<QString, QMenu *> m_menus;
    QList<QAction *> m_listaJanelas;
    QHash<QString, QPointer<QWidget>> m_abertas;
    bool m_descarregada = false;
};
