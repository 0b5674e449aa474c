#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// The users whose fingerprints a bulk send could not put in a terminal, one
// line each ("card - name", or the card alone). Borderless and centred; "OK"
// hides it and empties the list, so showing it again without a new failure
// shows nothing.
class frmListaErro : public QDialog
{
    Q_OBJECT

public:
    explicit frmListaErro(QWidget *parent = nullptr);

    // The program's one instance, created on first use.
    static frmListaErro &Instancia();

    QListWidget *lstUsuariosFalharam() const { return m_lista; }
    QLabel *lbDigitaisNaoEnviadas() const { return m_rotulo; }
    QPushButton *cmdFechar() const { return m_fechar; }

    void Acrescentar(const QStringList &linhas);
    QStringList Linhas() const;
    void cmdFechar_Click();

private:
    QLabel *m_rotulo;
    QListWidget *m_lista;
    QPushButton *m_fechar;
};
