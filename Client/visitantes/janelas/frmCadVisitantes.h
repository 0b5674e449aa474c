#pragma once

#include "ConfiguracoesVisitantes.h"
#include "GradeVisitas.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class CCadastroVisitantes;
class Cam;
class ContextoCliente;
class CampoNumeroCartao;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTableWidget;

// One visitor: his data, card and keypad password, rights, control
// switches, visits and photos. Modal, made anew for each use; every read and
// write goes through the visitor register service it owns, whose current
// visitor is what the window shows. The rules of the visits list are
// GradeVisitas, the defaults ConfiguracoesVisitantes.
class frmCadVisitantes : public QDialog
{
    Q_OBJECT

public:
    explicit frmCadVisitantes(ContextoCliente &contexto, QWidget *parent = nullptr);
    ~frmCadVisitantes() override;

    // Puts the visitor in place (the window shows him when it opens); when
    // abrir, shows the window modally and returns when it closes. False
    // (after message 2065 or the error box) when he cannot be loaded.
    bool ExibirVisitante(qint32 CodigoVisitante, bool abrir);
    // Puts a new visitor in place; when abrir, shows the window modally.
    void InserirNovoVisitante(bool abrir = true);
    // The picture that image-file bytes hold; a null image when they hold
    // none.
    static QImage ArrayToPicture(const QByteArray &inArray, qint32 OffSet, qint32 Size);

    // "Now" of new visits (the system's clock unless a test sets it before
    // the visitor is loaded).
    std::function<QDateTime()> Relogio;
    // The camera (the machine's unless a test gives another before the
    // visitor is loaded).
    std::function<std::unique_ptr<Cam>()> FabricaCamera;

    qint32 CodigoVisitante() const { return m_codigoVisitante; }
    CCadastroVisitantes &Servico();

    QTabWidget *fraPrincipal;
    QPushButton *cmdSalvarDados;
    QPushButton *cmdCancelarDados;
    QPushButton *cmdEditarDados;
    QPushButton *cmdExcluirDados;
    QPushButton *cmdSair;
    QLineEdit *txtNome;
    CampoNumeroCartao *txtCartao;
    QLineEdit *txtDocumento;
    QLineEdit *txtEmpresa;
    QLineEdit *txtFone;
    QLineEdit *txtObservacao;
    QComboBox *cboZona;
    QComboBox *cboPerfil;
    QCheckBox *chkIgnorarRota;
    QCheckBox *chkIgnorarAntipassback;
    QCheckBox *chkIgnorarEntradas;
    QCheckBox *chkBloqueado;
    CampoNumeroCartao *txtSenhaAcesso;
    CampoNumeroCartao *txtIDExportacao;
    QLabel *imgFotoPadrao;
    QPushButton *cmdImprimirCracha;
    QPushButton *cmdDarBaixaCartao;
    QPushButton *cmdCadastrarBio;
    QTableWidget *grdVisitas;
    QPushButton *cmdIncluir;
    QPushButton *cmdEditar;
    QPushButton *cmdExcluir;
    QGroupBox *fraEditaVisita;
    QComboBox *cboVisitado;
    QPushButton *cmdProcurar;
    QLineEdit *mskInicio;
    QLineEdit *mskFim;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;
    QLineEdit *txtObservacaoFunc;
    // Photo page.
    QLabel *imgFotos[3];
    QFrame *shpFotoSel;
    QScrollBar *hscFotos;
    QPushButton *cmdCapturaFoto;
    QPushButton *cmdIncluirFotoArq;
    QPushButton *cmdLimpaFoto;
    QPushButton *cmdFotoPadrao;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criarControles();
    QWidget *criarPaginaDados();
    QWidget *criarPaginaFotos();
    void conectar();
    void carregar();

    void BloquearCampos(bool bloquear);
    void HabilitarBotoesEdicao(bool editando);
    void CopiarTelaParaVisitante();
    void ExibirDadosVisitante();
    void LimparTela();
    void LimparGradeVisitas();
    void PreencherGradeVisitas();
    void SelecionarLinhaVisita();
    void ExibirEdicaoVisita(bool exibir);
    void AplicarPadroesVisitante(bool incluirZonaPerfil);
    void atualizarBotoesVisita();
    void escreverLinha(int linha, const GradeVisitas::Linha &l);
    QList<GradeVisitas::Linha> linhasDaGrade() const;
    int linhaVazia() const;
    std::optional<qint32> visitadoSelecionado() const;
    void mostrarPagina(int pagina);
    void clicarRota();
    void cartaoMudou();

    void incluirVisita();
    void editarVisita();
    void excluirVisita();
    void okVisita();
    void cancelarVisita();
    void procurarVisitado();

    void salvar();
    void cancelar();
    void editar();
    void excluir();

    void RedesenharFotos();
    void SelecionarFoto(int posicao);
    void novaFoto(const QImage &foto);
    void capturarFoto();
    void incluirFotoArquivo();
    void limparFoto();
    void definirFotoPadrao();
    void darBaixaCartao();
    void imprimirCracha();
    void habilitarCadastroBio();
    void cadastrarBio();

    void erroGeral();
    void caixaErro(qint32 texto);

    ContextoCliente &m_contexto;
    std::unique_ptr<CCadastroVisitantes> m_servico;
    std::unique_ptr<Cam> m_camera;
    qint32 m_codigoVisitante = -1;
    bool m_alterandoVisita = false;
    qint32 m_passouCartao = 0;
    bool m_bloqueado = false;
    int m_fotoSelecionada = -1;
    bool m_carregada = false;
    bool m_temCadastroBio = false;
};
