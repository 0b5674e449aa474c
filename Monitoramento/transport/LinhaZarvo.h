#pragma once

#include <ZarvoBibliotecas.h>

#include <QThread>

#include <memory>

// A terminal library (serial or TCP) whose calls run on a thread of their
// own, the line's: an acknowledgement wait on a terminal that does not answer
// holds that thread, never the caller's. The polling engine calls from the
// window thread, one call at a time and in order as before; while a call
// runs, the window thread waits in its event loop, so that the console,
// its timers and a stop request go on. A call from a thread without an event
// loop waits plainly.
//
// What runs during such a wait is what already runs during the engine's
// other yields (a beep, the pause between two tries): a visit of the loop
// waits for the one under way, an operator's command for the end of the
// visit. A call made during a wait (which nothing in the engine does) queues
// behind the one running, so that the library never sees two calls at once.
class LinhaZarvo final : public zarvo::BibliotecaZarvo
{
public:
    explicit LinhaZarvo(std::unique_ptr<zarvo::BibliotecaZarvo> biblioteca);
    // Waits for the call under way, then ends the line's thread.
    ~LinhaZarvo() override;
    LinhaZarvo(const LinhaZarvo &) = delete;
    LinhaZarvo &operator=(const LinhaZarvo &) = delete;

    int InicializaCom(int porta, int velocidade) override;
    int InicializaComModem(int porta, int velocidade) override;
    void FinalizaCom() override;
    int Envia_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override;
    int Recebe_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override;
    int Recebe_Dados_E_Nao_Responde(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override;
    int Envia_Resposta(int terminal, int resposta) override;
    short Modem_Str(const QByteArray &texto) override;
    short Le_Modem() override;
    int Conectado(int terminal) override;
    void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) override;
    TrafegoZarvo Trafego() override;

private:
    template<typename Chamada> auto executar(Chamada chamada) -> decltype(chamada());

    std::unique_ptr<zarvo::BibliotecaZarvo> m_biblioteca;
    QThread m_thread;
    QObject *m_executor = nullptr; // lives on m_thread
};
