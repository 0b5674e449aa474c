#include "CIntertravamento.h"

#include <Conexao.h>

using platform::database::ErroBanco;
using platform::database::Registros;

ErroBanco CIntertravamento::CarregarIntertravamentos(quint8 numero, quint8 porta)
{
    m_portas.clear();
    if (m_conexao == nullptr)
        return ErroBanco::outro(QStringLiteral("CIntertravamento: no connection (Create)"));
    Registros r = m_conexao->consultar(
        QStringLiteral("SELECT NumZarvo, Porta FROM IntertravamentosDados "
                       "WHERE COD_INTERTRAVAMENTO IN (SELECT COD_INTERTRAVAMENTO FROM "
                       "IntertravamentosDados WHERE NumZarvo = ? AND Porta = ?) "
                       "AND (NumZarvo <> ? OR Porta <> ?)"),
        { int(numero), int(porta), int(numero), int(porta) });
    if (!r.ok())
        return r.erro();
    for (r.primeiro(); !r.eof(); r.proximo()) {
        CIntertravamentoPorta p;
        p.NumeroZarvo = quint8(r.inteiro(QStringLiteral("NumZarvo")));
        p.Porta = quint8(r.inteiro(QStringLiteral("Porta")));
        m_portas.push_back(std::move(p));
    }
    return {};
}
