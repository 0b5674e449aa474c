#include "motor/CExportaBilhete.h"
#include "motor/COLZarvo.h"
#include "motor/ContextoMotor.h"

#include <Conexao.h>

platform::database::ErroBanco COLZarvo::ExportarBilhete(CZarvo &zarvo)
{
    auto &conexao = m_contexto.Conexao();
    auto layout = conexao.consultar(
        QStringLiteral("SELECT Automatico, TipoExportacao FROM Arquivos WHERE Automatico = ?"),
        { 1 });
    if (!layout.ok())
        return layout.erro();
    if (layout.vazio()) {
        m_exportaBilhete.reset();
        return {};
    }
    if (!m_exportaBilhete)
        m_exportaBilhete = std::make_unique<CExportaBilhete>(conexao, *m_console);
    m_exportaBilhete->objZarvo = &zarvo;
    constexpr qint64 kCronvelCripto = 3;
    return m_exportaBilhete->ExportaBilhete(!layout.nulo(QStringLiteral("TipoExportacao"))
        && layout.inteiro(QStringLiteral("TipoExportacao")) == kCronvelCripto);
}
