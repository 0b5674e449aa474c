#pragma once

#include "CadastroBiometria.h"

#include <QDialog>

#include <memory>

class ContextoCliente;
class ListaComTodosQt;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The fingerprint enrolment window over the run's CadastroBiometria: it
// mirrors the logic's screen state and hands it the operator's actions.
// The registers open it for one person through CadastroFuncionario before
// it is shown.
class frmHamster : public QDialog
{
    Q_OBJECT

public:
    explicit frmHamster(ContextoCliente &contexto, QWidget *parent = nullptr);
    ~frmHamster() override;

    Q_INVOKABLE void CadastroFuncionario(
        const QString &nome, const QString &cartao, const QString &codigo);
    // The person of the run, for the re-send window it opens.
    Q_INVOKABLE QString getCodPessoa() const;
    Q_INVOKABLE QString GetPessoaNome() const;
    CadastroBiometria &Logica() { return *m_logica; }

    QComboBox *cboDispositivo = nullptr;
    QGroupBox *fraCaptura = nullptr;
    QLabel *lblDispositivo = nullptr;
    QLabel *lblCartao = nullptr;
    QLineEdit *txtCartao = nullptr;
    QLabel *lblFuncionario = nullptr;
    QLineEdit *txtFuncionario = nullptr;
    QLabel *picDigital = nullptr;
    QPushButton *cmdCapturarEnviar = nullptr;
    QPushButton *cmdCapturar = nullptr;
    QPushButton *cmdEnviar = nullptr;
    QLabel *lblInfo = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *fraEnvio = nullptr;
    QLabel *lblEnvio = nullptr;
    ListaComTodosQt *lstZarvosBio = nullptr;
    QPushButton *cmdListaSemDigital = nullptr;
    QPushButton *cmdFechar = nullptr;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criarControles();
    void dispor();
    void conectar();
    void espelhar();
    void focar(CadastroBiometria::Controle controle, bool selecionarTudo);
    void abrirEnviar();
    void abrirListaSemDigital();
    void encerrar();

    ContextoCliente &m_contexto;
    std::shared_ptr<CadastroBiometria> m_logica;
    bool m_aberta = false;
    bool m_temEnviar = false;
    bool m_temListaSemDigital = false;
};
