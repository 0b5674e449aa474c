/*
 * Runs one step and turns whatever it throws into a debug line and a false result; what the step
 * had changed before throwing is not undone.
 */
#include "terminal/PassoProtegido.h"

#include "comum/RegistroDebug.h"

#include <exception>

namespace PassoProtegido {

bool Executar(qint32 numero, const QString &passo, const std::function<void()> &acao)
{
    QString motivo;
    try {
        acao();
        return true;
    } catch (const std::exception &e) {
        motivo = QString::fromLocal8Bit(e.what());
    } catch (...) {
        motivo = QStringLiteral("an error of unknown type");
    }
    RegistroDebug::Gravar(
        QStringLiteral("(%1) (Zarvo: %2) ERRO: %3").arg(passo).arg(numero).arg(motivo));
    return false;
}

} // namespace PassoProtegido
