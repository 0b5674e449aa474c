#include "GravadorRegistros.h"

#include "ContextoMotor.h"
#include "EventosZarvo.h"
#include "RelogioZarvo.h"

GravadorRegistros::GravadorRegistros(ContextoMotor &contexto)
    : m_contexto(contexto)
{ }

modBilhetes::ResultadoBilhete GravadorRegistros::GravarBilhete(CZarvo &zarvo)
{
    return modBilhetes::GravarBilhete(m_contexto, zarvo);
}

modBilhetes::ResultadoBilhete GravadorRegistros::GravarBilheteTipo(CZarvo &zarvo, quint8 tipo)
{
    return modBilhetes::GravarBilheteTipo(m_contexto, zarvo, tipo);
}

std::optional<GravadorRegistros::EventoGravado> GravadorRegistros::GravarEvento(
    qint32 tipo, CZarvo &zarvo)
{
    if (tipo < 1 || tipo > modGlobal::kTiposEventos)
        return std::nullopt;
    const modGlobal::TipoEvento &definicao = m_contexto.TiposEventos[size_t(tipo)];
    EventoGravado r { modLinhaEvento::Montar(tipo, zarvo, definicao, m_contexto.Sessao(),
                          m_contexto.Relogio().agora()),
        {} };
    if (r.linha.registrar)
        r.erro = modLinhaEvento::GravarEvento(m_contexto.Conexao(), definicao.Gravar, tipo,
            r.linha.codLocal, m_contexto.Relogio().agora(), zarvo.Numero, r.linha.observacao);
    return r;
}

qint32 GravadorRegistros::TipoDoEvento(EventosZarvo evento)
{
    switch (evento) {
    case EventosZarvo::PassouCartao:
        return 3;
    case EventosZarvo::AcessoLiberado:
        return 4;
    case EventosZarvo::GirouCatraca:
        return 15;
    case EventosZarvo::PortaAberta:
        return 5;
    case EventosZarvo::PortaFechada:
        return 6;
    case EventosZarvo::PortaNaoFoiAberta:
        return 16;
    case EventosZarvo::PortaEsquecidaAberta:
        return 1;
    case EventosZarvo::Arrombamento:
        return 2;
    case EventosZarvo::ZarvosAbertos:
        return 29;
    case EventosZarvo::ZarvosFechados:
        return 30;
    case EventosZarvo::ZarvoPrincipalFechado:
        return 31;
    case EventosZarvo::ZarvoPrincipalAberto:
        return 32;
    case EventosZarvo::ZarvoAuxiliarFechado:
        return 33;
    case EventosZarvo::ZarvoAuxiliarAberto:
        return 34;
    case EventosZarvo::ModeloBioSemResposta:
        return 35;
    case EventosZarvo::InicioColetaBilhetesOFF:
        return 17;
    case EventosZarvo::FimColetaBilhetesOFF:
        return 18;
    case EventosZarvo::NaoGirouCatraca:
        return 20;
    case EventosZarvo::TipoBioInvalido:
        return 25;
    case EventosZarvo::ModeloBioInvalido:
        return 26;
    case EventosZarvo::teTipoBioInvalido16DigitosInferiorFW5:
        return 27;
    case EventosZarvo::UrnaCheia:
        return 28;
    default:
        return 0;
    }
}
