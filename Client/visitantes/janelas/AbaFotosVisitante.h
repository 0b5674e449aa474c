#pragma once

#include "ui_AbaFotosVisitante.h"

#include <QWidget>

#include <memory>

class CCadastroVisitantes;
class Cam;

// The visitor window's photos tab: a strip of three photos over the
// visitor's list with its scroll bar, the selection frame, and the buttons
// that capture, add from a file, delete and make the default. The photos
// are the current visitor's in the register service. Its controls are drawn
// in AbaFotosVisitante.ui.
class AbaFotosVisitante : public QWidget, public Ui::AbaFotosVisitante
{
    Q_OBJECT

public:
    AbaFotosVisitante(CCadastroVisitantes &servico, QWidget *parent = nullptr);
    ~AbaFotosVisitante() override;

    // imgFotos0 to imgFotos2, left to right.
    QLabel *imgFotos[3] {};
    // The default photo on the data tab.
    QLabel *imgFotoPadrao = nullptr;

    // The camera in use (another source in tests).
    void DefinirCamera(std::unique_ptr<Cam> camera);
    // After a visitor is shown: the strip from his first photo.
    void Mostrar();
    // The window cleared: no photo, nothing to scroll.
    void Limpar();
    void Bloquear(bool bloquear);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void RedesenharFotos();
    void SelecionarFoto(int posicao);
    void novaFoto(const QImage &foto);
    void capturarFoto();
    void incluirFotoArquivo();
    void limparFoto();
    void definirFotoPadrao();

    CCadastroVisitantes &m_servico;
    std::unique_ptr<Cam> m_camera;
    bool m_bloqueado = false;
    int m_fotoSelecionada = -1;
};
