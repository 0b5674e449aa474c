#pragma once

#include <QDateTime>
#include <QDialog>
#include <QImage>

#include "ui_PaginaDadosVisitante.h"

#include <functional>
#include <memory>

class AbaFotosVisitante;
class CCadastroVisitantes;
class Cam;
class ContextoCliente;
class PainelVisitas;
class QPushButton;
class QTabWidget;

// One visitor: his data, card and keypad password, rights, control
// switches, visits and photos. Modal, made anew for each use; every read and
// write goes through the visitor register service it owns, whose current
// visitor is what the window shows. The visits on the data tab are
// PainelVisitas, the photos tab AbaFotosVisitante; the defaults are
// ConfiguracoesVisitantes. The data page, its visits' controls included, is
// drawn in PaginaDadosVisitante.ui.
class frmCadVisitantes : public QDialog, public Ui::PaginaDadosVisitante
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
    PainelVisitas *visitas = nullptr;
    AbaFotosVisitante *abaFotos = nullptr;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criarControles();
    QWidget *criarPaginaDados();
    void conectar();
    void carregar();
    void preencherListas();

    void BloquearCampos(bool bloquear);
    void HabilitarBotoesEdicao(bool editando);
    void CopiarTelaParaVisitante();
    void ExibirDadosVisitante();
    void LimparTela();
    void AplicarPadroesVisitante(bool incluirZonaPerfil);
    void mostrarPagina(int pagina);
    void clicarRota();
    void cartaoMudou();

    void salvar();
    void salvo();
    void erroAoSalvar();
    void alteradoEmOutraEstacao();
    void recusado(qint32 resultado);
    QWidget *campoDaRecusa(qint32 resultado) const;
    void cancelar();
    // The visitor as stored, out of editing; false when he is stored no more.
    bool mostrarGravado();
    void editar();
    void excluir();

    void darBaixaCartao();
    void imprimirCracha();
    void habilitarCadastroBio();
    void cadastrarBio();

    void erroGeral();
    void caixaErro(qint32 texto);

    ContextoCliente &m_contexto;
    std::unique_ptr<CCadastroVisitantes> m_servico;
    qint32 m_codigoVisitante = -1;
    bool m_bloqueado = false;
    bool m_carregada = false;
    bool m_temCadastroBio = false;
};
