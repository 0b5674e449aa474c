/*
 * Supplies the real waiting for a capture, built on Qt's event loop.
 */
#include "EsperaLeitor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace platform::biometria {

namespace {

class EsperaDoSistema final : public IEsperaLeitor
{
public:
    void processarEventos() override { QCoreApplication::processEvents(); }
    void aguardar(int ms) override
    {
        // A nested loop keeps events flowing while it waits, so handlers may re-enter the caller
        // before this returns.
        QEventLoop laco;
        QTimer::singleShot(ms, &laco, &QEventLoop::quit);
        laco.exec();
    }
};

} // namespace

std::shared_ptr<IEsperaLeitor> EsperaSistema()
{
    return std::make_shared<EsperaDoSistema>();
}

} // namespace platform::biometria
