/*
 * Keeps the one clock that the monitor's code shares, created on first use and replaceable at run
 * time. Its ticks come from a monotonic timer, so changing the system's date does not move them,
 * while agora() follows the system date.
 */
#include "RelogioZarvo.h"

#include "modGlobal.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

class RelogioSistema final : public IRelogioZarvo
{
public:
    RelogioSistema() { m_inicio.start(); }
    // Counted from a start of 1 so that no tick is ever 0.
    qint64 tick() override { return m_inicio.elapsed() + 1; }
    QDateTime agora() override { return QDateTime::currentDateTime(); }
    void aguardar(int ms) override { modGlobal::Aguardar(ms); }
    void processarEventos() override
    {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents();
    }

private:
    QElapsedTimer m_inicio;
};

std::shared_ptr<IRelogioZarvo> &atual()
{
    static std::shared_ptr<IRelogioZarvo> relogio = std::make_shared<RelogioSistema>();
    return relogio;
}

} // namespace

namespace modRelogioZarvo {

IRelogioZarvo &Relogio()
{
    return *atual();
}

void DefinirRelogio(std::shared_ptr<IRelogioZarvo> relogio)
{
    // A null pointer installs a new system clock, whose ticks start over from 1.
    atual() = relogio ? std::move(relogio) : std::make_shared<RelogioSistema>();
}

} // namespace modRelogioZarvo
