#pragma once

#include "FormularioConfiguracoes.h"

#include <QDialog>
#include <QMultiHash>
#include <QSet>

#include <array>

class ContextoCliente;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTabWidget;

// The system settings: how the monitor reaches the terminals, the badge
// sheet, the events recorded, the advanced on-line settings, the ten
// function keys and, for the administrator, the password policy and the
// audit switches. The window edits a copy of the run's configuration; OK
// checks the pages in a fixed order and saves through FormularioConfiguracoes,
// Cancel (or closing the window) leaves everything as it was.
class frmConfiguracoes : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfiguracoes(ContextoCliente &contexto, QWidget *parent = nullptr);

    FormularioConfiguracoes &Formulario() { return m_formulario; }

    QTabWidget *tabConfig;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

    // Terminals
    QComboBox *cboComunicacao;
    QComboBox *cboPorta;
    QLineEdit *txtPortaTCP;
    QRadioButton *optListaLiberada;
    QRadioButton *optListaControlada;
    QRadioButton *optListaExclusiva;
    QGroupBox *frmBiometria;
    QRadioButton *opt1template;
    QRadioButton *opt2templates;
    QFrame *fraMensagem2;
    QLabel *lblMensagem2;

    // Badges
    QLineEdit *txtMargemSuperior;
    QLineEdit *txtMargemEsquerda;
    QLineEdit *txtLargura;
    QLineEdit *txtAltura;
    QLineEdit *txtLinhas;
    QLineEdit *txtColunas;
    QLineEdit *txtDistanciaColunas;
    QLineEdit *txtDistanciaLinhas;
    QComboBox *cmbTamanhoPapel;
    QLineEdit *txtLarguraPapel;
    QLineEdit *txtAlturaPapel;
    QLineEdit *txtNumeroDigitos;
    QCheckBox *chkFoto;
    QCheckBox *chkCodBarras;

    // Recorded events, bit 1 first.
    std::array<QCheckBox *, modConfig::kEventosGravados> chkEventos {};

    // Advanced
    QCheckBox *chkHabRelogioSegundos;
    QLineEdit *txtTempoEsperaAutorizacao;
    QCheckBox *chkHabCadastroDigitais;
    QCheckBox *chkSobrescreverDigitais;
    QLineEdit *txtTempoBuscaDigitais;
    QComboBox *cboTamanhoLista;
    QCheckBox *chkNaoPermiteMarcacaoMinuto;
    QCheckBox *chkMonitorarGiroCatraca;
    QCheckBox *chkPermiteGravarIDExportVazio;
    QCheckBox *ckbLiberaSaidaVisita;
    QCheckBox *chkPermissaoEntrada;
    QPushButton *btnConfigVisitantes;
    QPushButton *cmdUsuariosConectados;
    QPushButton *cmRenomearpalavras;
    QPushButton *btnIntegracaoGerenciador;
    QFrame *fraMensagem;
    QLabel *lblMensagem;

    // Function keys
    QTabBar *tabFuncoes;
    QCheckBox *chkFuncaoHabilitada;
    QLineEdit *txtDisplayL1;
    QLineEdit *txtDisplayL2;
    QCheckBox *chkFuncaoDataHora;
    QLineEdit *txtTempoFuncao;
    QCheckBox *chkPermitirVisitantes;
    QCheckBox *chkPorta1;
    QCheckBox *chkPorta2;
    QCheckBox *chkConsultaZonaDeTempo;
    QCheckBox *chkConsultaNumeroDeEntradas;
    QCheckBox *chkConsultaRota;
    QCheckBox *chkConsultaAntipassback;
    QComboBox *cboLiberaCatraca;
    QCheckBox *chkUtilizaBiometria;

    // Security
    QLineEdit *txbCompMinimo;
    QLineEdit *txbNumBloqTentativas;
    QLineEdit *txbPeriodoTroca;
    QLineEdit *txbImpedirReutilizacao;
    QCheckBox *ckbComplexidade;
    QCheckBox *ckbHabCriptoLoginSenha;
    QCheckBox *ckbPedirSenhaMon;
    // In the order of the Auditoria columns (Login to AcessoNegado).
    std::array<QCheckBox *, 15> ckbAuditoria {};
    QCheckBox *ckbOperadorLiberaPorta;
    QCheckBox *chbNaoGerarMarcacao;
    QCheckBox *chkDesabilitaWebServer;
    QLabel *lblCaminhoBDVal;

    // The function key the page shows.
    int FuncaoAtual() const { return m_funcaoAtual; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *criarZarvos();
    QGroupBox *criarComunicacao(QWidget *pagina);
    void criarQtdeTemplates(QWidget *pagina);
    QWidget *criarCrachas();
    QWidget *criarEventos();
    QWidget *criarAvancadas();
    QWidget *criarFuncoes();
    QFrame *criarVisor(QWidget *pagina);
    QList<QLabel *> criarAcoesFuncao(QWidget *pagina, QGridLayout *g);
    QWidget *criarSeguranca();
    QGroupBox *criarEnvioDigitais(QWidget *pagina);
    int criarOpcoesAvancadas(QWidget *pagina, QGridLayout *grade, int linha);
    QGroupBox *criarPoliticaSenhas(QWidget *pagina);
    QGroupBox *criarAuditoria(QWidget *pagina);
    void criarBotoesAvancadas(QWidget *pagina, QGridLayout *grade, int linha);

    void preencher();
    void preencherZarvos(const modConfig::Configuracao &c);
    void preencherEtiqueta(const modConfig::Configuracao &c);
    void preencherAvancadas(const modConfig::Configuracao &c);
    void preencherSeguranca(const modConfig::Configuracao &c);
    void preencherFuncao(int n);
    FormularioConfiguracoes::TelaFuncao telaFuncao() const;
    FormularioConfiguracoes::NumerosEtiqueta numerosEtiqueta() const;
    FormularioConfiguracoes::NumerosSeguranca numerosSeguranca() const;
    void copiarPaginas();

    void regraComunicacao();
    void habilitarFuncao(bool habilitada);
    QList<QCheckBox *> caixasFuncao() const;
    void regraHabilitada(bool marcada);
    void regraDataHora(bool marcada);
    void regraRota();
    void regraZona();
    void trocarFuncao(int indice);
    void ok();

    // Shows a refusal: its message, its page and its field.
    void recusar(const FormularioConfiguracoes::Recusa &recusa);
    // A right-aligned field of at most n digits that selects its text on
    // focus; nothing else can be typed or pasted into it.
    void numerico(QLineEdit *campo, int tamanho);
    void selecionarAoFocar(QLineEdit *campo);
    void dica(QWidget *sobre, qint32 texto, QLabel *rotulo, QFrame *painel);
    void limpaDica(QWidget *sobre, QLabel *rotulo, QFrame *painel);
    void abrirJanela(const QString &janela);

    ContextoCliente &m_contexto;
    FormularioConfiguracoes m_formulario;
    int m_funcaoAtual = 0;
    bool m_aberto = false;
    QList<QLabel *> m_rotulosFuncao;
    // The hint each control shows while the pointer is over it (0: it
    // clears the panel), with the panel it goes to.
    struct Dica
    {
        qint32 texto;
        QLabel *rotulo;
        QFrame *painel;
    };
    QMultiHash<QObject *, Dica> m_dicas;
    QSet<QObject *> m_selecionaAoFocar;
};
