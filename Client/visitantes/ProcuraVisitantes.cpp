/*
 * A search by card number runs only when its text is a number; other searches go straight to the
 * service, whose last error number separates a failed search from one that found nothing.
 */
#include "ProcuraVisitantes.h"

#include "CCadastroVisitantes.h"

#include <QLocale>

bool ProcuraVisitantes::CartaoValido(const QString &texto)
{
    bool ok = false;
    QLocale().toDouble(texto, &ok);
    // A text the user's locale refuses, such as one with another decimal sign, may still be a
    // number in the C locale.
    if (!ok)
        QLocale::c().toDouble(texto, &ok);
    return ok;
}

QString ProcuraVisitantes::SemAspas(const QString &texto)
{
    QString t = texto;
    t.remove(u'\'');
    t.remove(u'"');
    return t;
}

ProcuraVisitantes::Resultado ProcuraVisitantes::Procurar(
    CCadastroVisitantes &servico, const QString &texto, qint32 criterio)
{
    Resultado r;
    if (criterio == CCadastroVisitantes::CampoCartao && !CartaoValido(texto)) {
        r.resposta = Resposta::CartaoInvalido;
        return r;
    }
    if (servico.Procurar(texto, criterio, CCadastroVisitantes::CampoNome, false, true)) {
        r.resposta = Resposta::Encontrou;
        r.visitantes = servico.ItensEncontrados();
        return r;
    }
    servico.RetornarUltimoErro(r.numeroErro, r.descricaoErro);
    r.resposta = r.numeroErro == 0 ? Resposta::NaoEncontrado : Resposta::Falhou;
    return r;
}
