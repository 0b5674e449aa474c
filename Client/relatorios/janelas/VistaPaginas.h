#pragma once

#include <PaginasGuardadas.h>

#include <QImage>
#include <QScrollArea>

// One page of a run at a time, drawn at the zoom asked for: only the page
// shown is painted (into one picture the size of the view), and the pages
// come from the run's page store, which reads back from its file those no
// longer in memory. So the view takes the same memory whether the run has
// one page or tens of thousands.
class VistaPaginas : public QScrollArea
{
    Q_OBJECT

public:
    explicit VistaPaginas(QWidget *dono = nullptr);

    // The pages to show (shared with the run that lays them out; more may
    // come: see atualizar) and their paper, in twips.
    void definirPaginas(const platform::relatorio::PaginasGuardadas &paginas, QSize papel);
    // More pages were laid out: the count follows, the page shown stays.
    void atualizar();

    int quantidade() const { return int(m_paginas.size()); }
    // From 1; 0 when there is no page.
    int paginaAtual() const { return m_atual; }
    // Within the pages there are.
    void definirPagina(int pagina);

    // 1.0: the paper's own size on the screen.
    double zoom() const { return m_zoom; }
    void definirZoom(double zoom);
    // The zoom that fits the paper's width in the view.
    void ajustarLargura();

    // The page shown as it was last painted (for tests).
    const QImage &imagem() const { return m_imagem; }

    static constexpr double ZoomMinimo = 0.1;
    static constexpr double ZoomMaximo = 5.0;

signals:
    // The page shown, the count or the zoom changed.
    void mudou();

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    class Folha;

    void desenhar();

    platform::relatorio::PaginasGuardadas m_paginas;
    QSize m_papel;
    int m_atual = 0;
    double m_zoom = 1.0;
    bool m_ajustarLargura = true;
    QImage m_imagem;
    Folha *m_folha = nullptr;
};
