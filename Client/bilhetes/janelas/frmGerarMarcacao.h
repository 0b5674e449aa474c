#pragma once

#include "GeradorMarcacao.h"

#include <QWidget>

#include <functional>
#include <memory>

class IContextoCadastro;
class IJanelaSelecaoRegistro;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// An access recorded by hand: a chosen employee or visitor entered a chosen
// location, or left the controlled area, at a chosen moment through a chosen
// terminal. The choices stay after a marking, so that the operator can make
// further ones at once.
class frmGerarMarcacao : public QWidget
{
    Q_OBJECT

public:
    explicit frmGerarMarcacao(IContextoCadastro &contexto, QWidget *parent = nullptr);
    ~frmGerarMarcacao() override;

    QGroupBox *Frame1;
    QRadioButton *optFuncionario;
    QRadioButton *optVisitante;
    QGroupBox *Frame2;
    QLabel *lblNome;
    QLineEdit *txtNome;
    QPushButton *cmdLocalizar;
    QLabel *lblLocal;
    QComboBox *cboLocal;
    QLabel *lblZarvo;
    QComboBox *cboZarvo;
    QLabel *lblDataHora;
    QDateTimeEdit *dtpDataHora;
    QPushButton *cmdGerar;
    QPushButton *cmdFechar;

    // The person picker the search button opens (the program's dialog
    // unless a test gives its own), and the present moment.
    std::function<std::unique_ptr<IJanelaSelecaoRegistro>()> Seletor;
    std::function<QDateTime()> Relogio = [] {
        return QDateTime::currentDateTime();
    };

    qint32 CodPessoa() const { return m_codPessoa; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void carregar();
    void cmdLocalizar_Click();
    void cmdGerar_Click();
    GeradorMarcacao::Escolha escolha() const;
    qint32 mensagem(const QString &texto, qint32 botoes);

    IContextoCadastro &m_contexto;
    qint32 m_codPessoa = -1;
};
