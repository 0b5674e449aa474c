/*
 * Provides the system's implementation of the clock: ticks from a timer started with the object,
 * dates from the local system time, and pauses that go through modGlobal::Aguardar.
 */
#include "transport/RelogioZarvo.h"

#include "comum/modGlobal.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

class RelogioDoSistema final : public IRelogioZarvo
{
public:
    RelogioDoSistema() { m_inicio.start(); }
    // Counted from a start of 1 so that no tick is ever 0.
    qint64 tick() override { return m_inicio.elapsed() + 1; }
    QDateTime agora() override { return QDateTime::currentDateTime(); }
    void aguardar(int ms) override { modGlobal::Aguardar(ms); }
    void processarEventos() override
    {
        // Without an application object there are no events to handle, and the call simply
        // returns.
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents();
    }

private:
    QElapsedTimer m_inicio;
};

} // namespace

namespace modRelogioZarvo {

// Each clock counts from its own creation, so ticks of two clocks cannot be compared.
std::shared_ptr<IRelogioZarvo> RelogioSistema()
{
    return std::make_shared<RelogioDoSistema>();
}

} // namespace modRelogioZarvo
