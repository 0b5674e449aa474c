#pragma once

// A station's desktop for the tests that need one: a virtual X display
// (Xvfb) on a free display number, with a window manager (openbox) on it,
// as the operator has. Each step waits for a condition, bounded; both
// programs end with the object. Without either program the tests that need
// them are skipped with the reason.

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace teste {

class TelaComGerenciador
{
public:
    TelaComGerenciador() = default;
    ~TelaComGerenciador();
    TelaComGerenciador(const TelaComGerenciador &) = delete;
    TelaComGerenciador &operator=(const TelaComGerenciador &) = delete;

    // Starts the display and its manager; false with the reason.
    bool iniciar(QString *motivo);
    // ":12", for DISPLAY.
    QString display() const { return QStringLiteral(":%1").arg(m_numero); }

    // The window the manager has made the active one (_NET_ACTIVE_WINDOW);
    // 0 when none.
    std::uint32_t janelaAtiva() const;
    // Whether the manager manages the window (lists it among its clients).
    bool gerenciada(std::uint32_t janela) const;
    // The titles of the windows the manager manages, from the bottom-most
    // to the top-most, as it stacks them.
    QStringList titulosEmpilhados() const;
    // Asks the manager to close a window, as its close button does.
    void fecharPeloGerenciador(std::uint32_t janela) const;
    // Asks the manager to make a window the active one, as a click on it or
    // a task bar does.
    void ativarPeloGerenciador(std::uint32_t janela) const;
    // Waits until the display has done what it was asked so far (a window
    // shown, hidden or drawn, by any program).
    void sincronizar() const;

private:
    bool iniciarXvfb(QString *motivo);
    bool esperarGerenciador(QString *motivo);
    std::uint32_t atomo(const char *nome) const;
    // The root window's property of one window id (0 when it has none).
    std::uint32_t janelaDaRaiz(const char *propriedade) const;
    // The root window's property that lists windows.
    std::vector<std::uint32_t> janelasDaRaiz(const char *propriedade) const;

    pid_t m_xvfb = -1;
    pid_t m_openbox = -1;
    int m_numero = -1;
    xcb_connection_t *m_x = nullptr;
};

} // namespace teste
