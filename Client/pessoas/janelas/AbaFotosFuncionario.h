#pragma once

#include "ui_AbaFotosFuncionario.h"

#include <QWidget>

#include <array>
#include <memory>

class Cam;
class FotosFuncionario;

// The employee window's photos tab: a strip of three photos over the list
// with its scroll bar, the selection frame, and the buttons that capture,
// add from a file, delete and make the default. Its rules are
// FotosFuncionario's. Its controls are drawn in AbaFotosFuncionario.ui.
class AbaFotosFuncionario : public QWidget, public Ui::AbaFotosFuncionario
{
    Q_OBJECT

public:
    AbaFotosFuncionario(
        FotosFuncionario &fotos, std::unique_ptr<Cam> camera, QWidget *parent = nullptr);
    ~AbaFotosFuncionario() override;

    // imgFotos0 to imgFotos2, left to right.
    std::array<QLabel *, 3> imgFotos {};
    // The default photo on the data tab, when the window has one.
    QLabel *imgFotoPadrao = nullptr;

    // After a row is shown or the window cleared.
    void Mostrar();
    void Bloquear(bool bloquear);
    // The camera in use (another source in tests).
    void DefinirCamera(std::unique_ptr<Cam> camera);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void MostrarFaixa();
    void Capturar();
    void IncluirDeArquivo();
    void Excluir();
    void Padrao();
    void AtualizarBotoes();

    FotosFuncionario &m_fotos;
    std::unique_ptr<Cam> m_camera;
    bool m_bloqueado = true;
};
