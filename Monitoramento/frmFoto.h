#pragma once

#include "console/FotosExibidas.h"

#include <ErroBanco.h>

#include <QWidget>

#include <array>

class CZarvo;
class ContextoMonitor;
class QFrame;
class QLabel;
class QTimer;

// The photo window beside the main window: the default photos of the last
// persons who passed, or were refused, at terminals that show photos, at
// most four at a time, each with the person's name and the terminal's
// description, for about six seconds. A double click anywhere switches
// between a horizontal and a vertical arrangement, kept in the settings
// store as "Orientacao Foto". Closing it unticks the main window's menu
// entry (Fechada).
class frmFoto : public QWidget
{
    Q_OBJECT

public:
    explicit frmFoto(ContextoMonitor &contexto, QWidget *parent = nullptr);

    // The person at the terminal's current reader, when the terminal shows
    // photos. A database failure comes back to the caller.
    [[nodiscard]] platform::database::ErroBanco IncluirFoto(CZarvo &zarvo);

    qint32 Orientacao() const { return m_orientacao; }
    const FotosExibidas &Fotos() const { return m_fotos; }

    // The timer's tick (every second while the window exists).
    void tmrFotos_Timer();

    QFrame *fraPrincipal;
    std::array<QLabel *, FotosExibidas::kLugares> imgFoto;
    std::array<QLabel *, FotosExibidas::kLugares> lblTitZarvo;
    std::array<QLabel *, FotosExibidas::kLugares> lblZarvo;
    std::array<QLabel *, FotosExibidas::kLugares> lblPessoa;
    QTimer *tmrFotos;

signals:
    void Fechada();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void Form_Load();
    // Arranges the window for the orientation and stores it.
    void AplicarOrientacao(qint32 orientacao);
    // Only arranges: 0 horizontal, 1 vertical, any other as it is.
    void arranjar(qint32 orientacao);
    void trocarOrientacao();
    // Shows the places as the photo list holds them.
    void mostrar();

    ContextoMonitor &m_contexto;
    FotosExibidas m_fotos;
    qint32 m_orientacao = 0;
};
