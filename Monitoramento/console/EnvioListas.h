#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class ContextoTransporte;
class IColecaoZarvos;

// The sending of the offline lists while polling is paused, without its
// window: each terminal in turn gets its offline settings and its offline
// card list. The operator may cancel; the terminal being served is finished
// first. A terminal that fails is named in message 206 and the sending goes
// on with the next one. In mode 1 a terminal that is not connected is
// pinged and waited for, at most 20 seconds, then tried all the same.
class EnvioListas
{
public:
    // mostrar: puts a progress text on the window; the window's events run
    // right after it.
    EnvioListas(ContextoTransporte &contexto, IColecaoZarvos &zarvos,
        std::function<void(const QString &)> mostrar);

    // The whole sending, once.
    void Executar();
    // Asked by the window's cancel button: the sending stops after the
    // terminal being served.
    void Cancelar();
    bool Cancelado() const { return m_cancelado; }

    // The terminals served so far, and those that failed, by number.
    const std::vector<qint32> &Servidos() const { return m_servidos; }
    const std::vector<qint32> &Falhas() const { return m_falhas; }

private:
    void mostrarProgresso(const QString &texto);
    void esperarConexao(class CZarvo &zarvo);

    ContextoTransporte &m_contexto;
    IColecaoZarvos &m_zarvos;
    std::function<void(const QString &)> m_mostrar;
    bool m_cancelado = false;
    std::vector<qint32> m_servidos;
    std::vector<qint32> m_falhas;
};
