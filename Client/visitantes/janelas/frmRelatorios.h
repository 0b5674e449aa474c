#pragma once

#include "CrachaVisitante.h"
#include "PreviaImpressao.h"

#include <functional>

class QLabel;
class QPrinter;
class QToolBar;

// The visitor badge's preview: the report preview with the badge's own
// tools (print, zoom, page navigation, close) and the page label. The visitor
// window makes one per badge, calls ImprimeCartaoVisitante and gets control
// back when the operator has closed it. The page comes from CrachaVisitante;
// paper and label are the settings', so the window offers no choice of them.
class frmRelatorios : public PreviaImpressao
{
    Q_OBJECT

public:
    explicit frmRelatorios(const modConfig::Configuracao &config, QWidget *dono = nullptr);

    // Draws the visitor's badge at its row and column of the sheet and shows
    // it modally, returning when the window is closed. When it cannot be
    // drawn the operator gets message 3612 with the reason, and the window is
    // not shown.
    void ImprimeCartaoVisitante(const QString &titulo, const QString &nome,
        const QString &documento, const QString &empresa, const QString &cartao,
        const QString &visitado, quint8 linha, quint8 coluna, const QImage &foto);
    // The drawing alone: false after the message.
    [[nodiscard]] bool DesenharCracha(const QString &titulo, const CrachaVisitante::Dados &dados);

    void Primeiro();
    void Anterior();
    void Proximo();
    void Ultimo();
    void ZoomUp();
    void ZoomDown();
    // The pages on the printer the operator chooses.
    void Imprimir();
    // The navigation tools and the page label after the page shown.
    void Mostra_Controles();

    // The zoom in percent.
    int Zoom() const;
    // Asks which printer; the system's print dialog unless a test sets it.
    std::function<bool(QPrinter &)> EscolherImpressora;

    QToolBar *mabToolbar;
    QAction *btnImprimir;
    QAction *btnZoomUp;
    QAction *btnZoomDown;
    QAction *btnPrimeiro;
    QAction *btnAnterior;
    QAction *btnProximo;
    QAction *btnUltimo;
    QAction *btnSair;
    QLabel *lblPagina;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criarFerramentas();
    void irPara(int pagina);
    void definirZoom(int percentual);

    // The settings as they stood when the window was made.
    const modConfig::Configuracao m_config;
};
