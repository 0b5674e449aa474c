/*
 * Builds the table of reports that can be asked for by name and turns text parameters into
 * requests ready to run. Each Definicao pairs names and help lines with a montar closure, which
 * reads its choices through Parametros, has the report's own module check them and returns an
 * Execucao. When montar returns nothing, the reason is either in Parametros::erro() or in recusa,
 * the refusal text. Parametros remembers which names were read, so erro() has to be asked after a
 * montar's last read. DoNome finds a definition, and Pdf writes the document, reading the rows
 * through ler when the Execucao has one and through its command otherwise.
 */
#include "CatalogoRelatorios.h"

#include <ContagemAcessos.h>
#include <ContagemPorLocal.h>
#include <RelatoriosAcessosNegados.h>
#include <RelatoriosAcessosOffline.h>
#include <RelatoriosAuditoria.h>
#include <RelatoriosCartoes.h>
#include <RelatoriosDireitosAcesso.h>
#include <RelatoriosEventos.h>
#include <RelatoriosFuncionariosDepartamento.h>
#include <RelatoriosListaFuncionarios.h>
#include <RelatoriosLocais.h>
#include <RelatoriosPresenca.h>
#include <RelatoriosRastreamento.h>
#include <RelatoriosRefeicoes.h>
#include <RelatoriosVisitas.h>
#include <modEventos.h>
#include <modInternacional.h>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::relatorio::ConsumidorNiveis;

namespace CatalogoRelatorios {

// ---- Parametros ----

QString Parametros::texto(const QString &nome, const QString &padrao)
{
    // This mark is what keeps erro() from listing the parameter as one the report does not take,
    // so a read that bypasses this method has to mark the name itself.
    m_lidos.insert(nome);
    return m_valores.value(nome, padrao);
}

// Tries the formats in turn and takes the first that fits. A date alone gives midnight, so a
// period's end of 2024-05-31 stops at 00:00 of that day and leaves its hours out. A missing
// parameter arrives as an empty text, fits no format and is recorded as an error, which makes the
// moment mandatory wherever this is called. The caller then holds an invalid QDateTime until it
// tests erro().
QDateTime Parametros::momento(const QString &nome)
{
    const QString t = texto(nome).trimmed();
    // fromString accepts a text only when the whole of it fits the format, so the shorter formats
    // cannot swallow a longer text and lose its time.
    for (const auto &formato : { u"yyyy-MM-dd HH:mm:ss"_qs, u"yyyy-MM-dd HH:mm"_qs,
             u"dd/MM/yyyy HH:mm"_qs, u"yyyy-MM-dd"_qs }) {
        const QDateTime m = QDateTime::fromString(t, formato);
        if (m.isValid())
            return m;
    }
    falhar(u"give --param %1=yyyy-MM-dd HH:mm:ss"_qs.arg(nome));
    return {};
}

// Reads a comma-separated list of codes. "3, 7,,12" gives 3, 7 and 12: empty parts are skipped and
// blanks around a code are trimmed. Repeated codes stay repeated. An absent parameter gives an
// empty list and no error; a report that needs at least one code goes through marcados instead.
QList<qint32> Parametros::chaves(const QString &nome)
{
    QList<qint32> r;
    for (const QString &k : texto(nome).split(u',', Qt::SkipEmptyParts)) {
        bool numero = false;
        const qint32 chave = k.trimmed().toInt(&numero);
        // toInt also fails on a number beyond 32 bits. One bad code discards the whole list, so no
        // report runs on part of what was asked.
        if (!numero) {
            falhar(u"--param %1= takes codes in digits, comma-separated"_qs.arg(nome));
            return {};
        }
        r << chave;
    }
    return r;
}

// Reads a whole number between minimo and maximo, both included. On a bad value it records the
// error and still returns padrao, so a montar can go on reading and test erro() once at the end.
// With a range of 0 to 5, "7" is recorded as an error and the default comes back.
int Parametros::inteiro(const QString &nome, int minimo, int maximo, int padrao)
{
    if (!tem(nome)) {
        // This early return skips texto(), which would otherwise mark the name as read.
        m_lidos.insert(nome);
        return padrao;
    }
    bool numero = false;
    const int v = texto(nome).trimmed().toInt(&numero);
    if (!numero || v < minimo || v > maximo) {
        falhar(u"--param %1= takes %2 to %3"_qs.arg(nome).arg(minimo).arg(maximo));
        return padrao;
    }
    return v;
}

// Reads a yes or no in English, Portuguese or digits, whatever the case. Any other word is
// recorded as an error and gives padrao, so the result counts only once erro() is known to be
// empty.
bool Parametros::sim(const QString &nome, bool padrao)
{
    if (!tem(nome)) {
        m_lidos.insert(nome);
        return padrao;
    }
    const QString v = texto(nome).trimmed().toLower();
    if (v == u"1" || v == u"yes" || v == u"sim" || v == u"true")
        return true;
    if (v == u"0" || v == u"no" || v == u"nao" || v == u"false")
        return false;
    falhar(u"--param %1= takes 1 or 0"_qs.arg(nome));
    return padrao;
}

// Returns the position of the given word in palavras; "analitico" in { sintetico, analitico,
// totais } gives 1. Callers cast that position to an enum or compare it with 1, so reordering a
// word list changes what a report does. The value is lowered before the search and the list is
// not, so the words have to be written in lower case.
int Parametros::palavra(const QString &nome, const QStringList &palavras, int padrao)
{
    if (!tem(nome)) {
        m_lidos.insert(nome);
        return padrao;
    }
    const qsizetype i = palavras.indexOf(texto(nome).trimmed().toLower());
    if (i < 0) {
        falhar(u"--param %1= takes %2"_qs.arg(nome, palavras.join(u'|')));
        return padrao;
    }
    return int(i);
}

// A recorded failure comes first. Otherwise it names the parameters that were given but that
// nothing has read so far, for example an inicio given to a report that reads only locais. Asked
// too early, it would refuse parameters that the montar was still going to read.
QString Parametros::erro() const
{
    if (!m_erro.isEmpty())
        return m_erro;
    QStringList estranhos;
    for (auto i = m_valores.cbegin(); i != m_valores.cend(); ++i) {
        if (!m_lidos.contains(i.key()))
            estranhos << i.key();
    }
    if (estranhos.isEmpty())
        return {};
    // Gives the message the same order whatever order the container yields its keys in.
    estranhos.sort();
    return u"this report takes no --param %1 (see --help)"_qs.arg(estranhos.join(u", "));
}

namespace {

// Fetches an interface text by its number. Inside the montar closures, p.texto(...) reads a
// parameter while a plain texto(...) is this lookup.
QString texto(qint32 id)
{
    return modInternacional::CarregarTexto(id);
}

// The usual help lines.
const QString AjudaInicio = u"yyyy-MM-dd HH:mm:ss: the period's start"_qs;
const QString AjudaFim = u"yyyy-MM-dd HH:mm:ss: the period's end"_qs;
// Copies AjudaInicio, so it has to stay below it: objects at namespace scope are initialised in
// the order they are defined in the file.
const Opcao OpcaoInicio { u"inicio"_qs, AjudaInicio };
const Opcao OpcaoFim { u"fim"_qs, AjudaFim };
const Opcao OpcaoLocais { u"locais"_qs,
    u"the ticked locations' codes, comma-separated (at least one)"_qs };

// Wraps a request in an Execucao and leaves ler and exportacao as they are by default. Pdf then
// runs the request's own command; a report that reads its rows another way sets ler afterwards.
Execucao deCaminho(PedidoRelatorio pedido)
{
    Execucao e;
    e.pedido = std::move(pedido);
    return e;
}

// The ticked entries of a check list: at least one, as the dialog's OK
// needs.
QList<qint32> marcados(Parametros &p, const QString &nome)
{
    // An empty list is recorded as an error and returned all the same. The caller goes on reading
    // its other parameters, which marks them as known, and stops at its erro() test.
    const QList<qint32> chaves = p.chaves(nome);
    if (chaves.isEmpty())
        p.falhar(u"give --param %1=... with at least one code"_qs.arg(nome));
    return chaves;
}

// ---- The reports ----

Definicao contagem()
{
    Definicao d;
    d.nomes = { u"tolRelNumero"_qs, u"frmSelRelAcessosPorLocal"_qs };
    // Kept apart from nomes because one report shows several layouts. montar never sees the name
    // that was typed, so the layout follows from the choices in Escolha and not from the name used
    // to find the report.
    d.layouts = { u"rptNumeroAcessosFuncionario"_qs, u"rptNumeroAcessos"_qs,
        u"rptNumeroAcessosEmpresa"_qs, u"rptNumeroAcessosVisitantes"_qs,
        u"rptAcessosAnaliticoFuncionario"_qs, u"rptAcessosAnaliticoFuncionarioComTotais"_qs };
    d.descricao = u"the access counts per location"_qs;
    d.opcoes = {
        { u"local"_qs, u"a location's code, or todos for every location"_qs },
        { u"tipo"_qs,
            u"0 employees, 1 departments, 2 companies, 3 visitors (the codes in chaves), 4 every "
            "employee, 5 every visitor"_qs },
        { u"chaves"_qs, u"the chosen records' codes, comma-separated (at most 10)"_qs },
        OpcaoInicio,
        OpcaoFim,
        { u"relatorio"_qs, u"sintetico (default), analitico or totais (analytic with totals)"_qs },
    };
    d.montar = [](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        ContagemPorLocal::Escolha e;
        const QString local = p.texto(u"local"_qs).trimmed();
        if (local.compare(u"todos"_qs, Qt::CaseInsensitive) == 0) {
            e.todosLocais = true;
        } else if (!local.isEmpty()) {
            bool numero = false;
            // A text that is not a number leaves 0 in e.local, but the error recorded next ends
            // this montar before that value is used.
            e.local = local.toInt(&numero);
            if (!numero)
                p.falhar(u"--param local= takes a location's code or todos"_qs);
        }
        e.tipoSelecao = p.inteiro(u"tipo"_qs, 0, 5, 0);
        e.chaves = p.chaves(u"chaves"_qs);
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        // The cast takes the word's position as the enum's value, so these words have to stand in
        // the order of TipoRelatorio.
        e.relatorio = static_cast<ContagemPorLocal::TipoRelatorio>(
            p.palavra(u"relatorio"_qs, { u"sintetico"_qs, u"analitico"_qs, u"totais"_qs }, 0));
        // The analytic kinds take no department or company.
        if (e.relatorio != ContagemPorLocal::TipoRelatorio::Sintetico
            && (e.tipoSelecao == ContagemPorLocal::Departamento
                || e.tipoSelecao == ContagemPorLocal::Empresa))
            p.falhar(u"the analytic reports take tipo 0, 3, 4 or 5"_qs);
        if (!p.erro().isEmpty())
            return std::nullopt;
        if (const auto r = ContagemPorLocal::Conferir(e); r != ContagemPorLocal::Recusa::Nenhuma) {
            // The module answers with a reason and not with a text; the reason is turned into a
            // text number and then into the text in the interface's language.
            recusa = texto(ContagemPorLocal::TextoRecusa(r));
            return std::nullopt;
        }
        return deCaminho(ContagemPorLocal::Pedido(e));
    };
    return d;
}

// The access counts of the dialog no menu opens: its five check lists
// ticked by the records' codes (todos ticks a list's "all" entry), each tick
// cascading as the dialog's does.
Definicao contagemSemMenu()
{
    Definicao d;
    d.nomes = { u"frmSelContagemAcessos"_qs };
    d.descricao = u"the access counts of the dialog no menu opens, in Portuguese"_qs;
    const QString ajudaLista = u"the ticked codes, comma-separated, or todos"_qs;
    d.opcoes = { { u"locais"_qs, ajudaLista }, { u"empresas"_qs, ajudaLista },
        { u"departamentos"_qs, ajudaLista }, { u"funcionarios"_qs, ajudaLista },
        { u"visitantes"_qs, ajudaLista }, OpcaoInicio, OpcaoFim,
        { u"pessoas"_qs, u"funcionarios (default) or visitantes: whose accesses"_qs },
        { u"relatorio"_qs, u"sintetico (default) or analitico"_qs } };
    d.montar = [](Parametros &p, Contexto &c, QString &recusa) -> std::optional<Execucao> {
        ContagemAcessos::Escolha e;
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        e.visitantes = p.palavra(u"pessoas"_qs, { u"funcionarios"_qs, u"visitantes"_qs }, 0) == 1;
        e.analitico = p.palavra(u"relatorio"_qs, { u"sintetico"_qs, u"analitico"_qs }, 0) == 1;
        auto dialogo = std::make_shared<ContagemAcessos>(c.conexao);
        // The lists are loaded before any tick because marcar looks each code up in them. A
        // failure here ends the montar at once, ahead of any complaint about the parameters.
        if (const ErroBanco erro = dialogo->Carregar(); !erro.ok()) {
            recusa = ContagemAcessos::TextoFalhaListas() + u' ' + erro.mensagem;
            return std::nullopt;
        }
        // Ticks one of the dialog's lists from the parameter of that name. A parameter that was
        // not given leaves the list as loading and the earlier ticks made it.
        const auto marcar = [&](ContagemAcessos::Lista l, const QString &nome) {
            if (!p.tem(nome)) {
                // The value is dropped; the call only marks the name as read.
                p.texto(nome);
                return;
            }
            ListaComTodos &lista = dialogo->lista(l);
            if (p.texto(nome).trimmed().compare(u"todos"_qs, Qt::CaseInsensitive) == 0) {
                // Entry 0 is the list's "all" entry, and an empty list has none to tick.
                if (lista.Quantidade() > 0) {
                    lista.DefinirAtual(0);
                    (void)lista.Marcar(0, true);
                }
                return;
            }
            for (const qint32 chave : p.chaves(nome)) {
                // The search starts at 1 to pass over the "all" entry. In a list holding that
                // entry and the codes 4 and 9, code 9 stops at i = 2, while code 7 runs to i = 3,
                // which equals Quantidade() and means not found.
                int i = 1;
                while (i < lista.Quantidade() && lista.Item(i).chave != chave)
                    ++i;
                if (i >= lista.Quantidade()) {
                    p.falhar(
                        u"--param %1=: no entry of code %2 in that list"_qs.arg(nome).arg(chave));
                    // Ticks already made for earlier codes stay in the dialog, which does no harm
                    // because the recorded error keeps this montar from building a request.
                    return;
                }
                lista.DefinirAtual(i);
                // The entry may be ticked already, by the cascade of an earlier list or by the
                // same code given twice, and is then left alone.
                if (!lista.Marcada(i))
                    (void)lista.Marcar(i, true);
            }
        };
        marcar(ContagemAcessos::Locais, u"locais"_qs);
        marcar(ContagemAcessos::Empresas, u"empresas"_qs);
        // The order follows the cascade: companies are ticked and EmpresasMudaram runs before the
        // department codes are looked up, and DepartamentosMudaram runs before the employee codes.
        // Looked up earlier, the codes would be matched against lists that do not yet reflect the
        // ticks above them.
        ErroBanco erro = dialogo->EmpresasMudaram();
        marcar(ContagemAcessos::Departamentos, u"departamentos"_qs);
        // Once a step has failed this one is skipped, so the first error is the one reported. The
        // marcar calls still run either way and mark their names as read.
        if (erro.ok())
            erro = dialogo->DepartamentosMudaram();
        marcar(ContagemAcessos::Funcionarios, u"funcionarios"_qs);
        marcar(ContagemAcessos::Visitantes, u"visitantes"_qs);
        // Tested before p.erro() because a list that failed to refresh can also make a valid code
        // look missing; the database's message is then the useful one.
        if (!erro.ok()) {
            recusa = ContagemAcessos::TextoFalhaListas() + u' ' + erro.mensagem;
            return std::nullopt;
        }
        if (!p.erro().isEmpty())
            return std::nullopt;
        if (const auto r = dialogo->Conferir(e); r != ContagemAcessos::Recusa::Nenhuma) {
            recusa = ContagemAcessos::TextoRecusa(r);
            return std::nullopt;
        }
        return deCaminho(dialogo->Pedido(e));
    };
    return d;
}

// Serves both presence reports. alvo picks the names and the description here, and the closure
// keeps it for the request built later.
Definicao presenca(RelatoriosPresenca::Alvo alvo)
{
    const bool empresa = alvo == RelatoriosPresenca::Alvo::Empresa;
    Definicao d;
    d.nomes = empresa ? QStringList { u"tolRelPresencaLocalEmpresa"_qs,
        u"frmSelRelatorioPresencasEmpresa"_qs, u"rptPresencaEmpresa"_qs }
                      : QStringList { u"tolRelPresencaLocal"_qs, u"frmSelRelatorioPresencas"_qs,
                            u"rptPresenca"_qs };
    d.descricao = empresa ? u"who is present, per company and location"_qs
                          : u"who is present, per location"_qs;
    d.opcoes = { OpcaoLocais };
    d.montar = [alvo](Parametros &p, Contexto &, QString &) -> std::optional<Execucao> {
        const QList<qint32> locais = marcados(p, u"locais"_qs);
        if (!p.erro().isEmpty())
            return std::nullopt;
        Execucao e = deCaminho(RelatoriosPresenca::Pedido(alvo, locais));
        // A request that brings a detail lister is read through LerLinhas; without one, ler stays
        // empty and Pdf runs the command. The command and the lister are copied into the closure
        // because ler is called after this function has returned and its local e is gone.
        if (const auto listar = e.pedido.listarDetalhe) {
            const platform::relatorio::ComandoHierarquico comando = e.pedido.comando;
            e.ler = [comando, listar](Conexao &c, ConsumidorNiveis &destino) {
                return LerLinhas(c, comando, listar, destino);
            };
        }
        return e;
    };
    return d;
}

// The location dialogs: a list of locations, a period, or both.
Definicao locais(QStringList nomes, QString descricao, bool lista, bool periodo,
    bool conferePeriodo,
    std::function<PedidoRelatorio(const QList<qint32> &, const QDateTime &, const QDateTime &)>
        pedido)
{
    // One builder serves four reports. lista and periodo decide both the help lines and which
    // parameters are read, so the two always agree. conferePeriodo is a flag of its own because
    // the report of employees without accesses takes a period that is not checked here.
    Definicao d;
    d.nomes = std::move(nomes);
    d.descricao = std::move(descricao);
    if (lista)
        d.opcoes << OpcaoLocais;
    if (periodo)
        d.opcoes << OpcaoInicio << OpcaoFim;
    // The closure copies the flags and pedido, since it is called long after this function's
    // parameters are gone.
    d.montar = [=](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        // Without lista the parameter is not read, so a locais given to such a report is refused
        // by erro() as unknown and not silently ignored.
        const QList<qint32> chaves = lista ? marcados(p, u"locais"_qs) : QList<qint32>();
        QDateTime inicio;
        QDateTime fim;
        if (periodo) {
            inicio = p.momento(u"inicio"_qs);
            fim = p.momento(u"fim"_qs);
        }
        if (!p.erro().isEmpty())
            return std::nullopt;
        // Both dates are valid by now, because momento records an error for any other.
        if (conferePeriodo && RelatoriosLocais::PeriodoInvalido(inicio, fim)) {
            recusa = texto(4605);
            return std::nullopt;
        }
        // pedido takes all three arguments in every case. A report without a list gets an empty
        // one and a report without a period gets null dates; the lambdas in todas() leave those
        // parameters unnamed.
        return deCaminho(pedido(chaves, inicio, fim));
    };
    return d;
}

Definicao locaisPorFuncionario()
{
    Definicao d;
    d.nomes = { u"tolRelLocaisFuncionarios"_qs, u"frmSelRelatorioAcessosLocalFuncionario"_qs,
        u"rptAcessosLocalPorFuncionario"_qs };
    d.descricao = u"the locations and intervals of each employee's access profile"_qs;
    d.opcoes = { { u"todos"_qs, u"1: every employee"_qs },
        { u"chaves"_qs, u"the chosen employees' codes, comma-separated"_qs } };
    d.montar = [](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        RelatoriosDireitosAcesso::Escolha e;
        e.todos = p.sim(u"todos"_qs);
        e.chaves = p.chaves(u"chaves"_qs);
        if (!p.erro().isEmpty())
            return std::nullopt;
        if (RelatoriosDireitosAcesso::NadaEscolhido(e)) {
            recusa = texto(4019);
            return std::nullopt;
        }
        return deCaminho(RelatoriosDireitosAcesso::LocaisPorFuncionario(e));
    };
    return d;
}

Definicao eventos()
{
    Definicao d;
    d.nomes = { u"tolRelEventos"_qs, u"frmSelEventos"_qs, u"rptEventos"_qs };
    d.descricao = u"the terminals' events"_qs;
    d.opcoes = { OpcaoInicio, OpcaoFim,
        { u"evento"_qs,
            u"the list's choice: 0 every event, 12 the denied accesses, 25 the terminal opened "
            "and closed, or an event type's code"_qs } };
    d.montar = [](Parametros &p, Contexto &c, QString &recusa) -> std::optional<Execucao> {
        RelatoriosEventos::Escolha e;
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        // Shared with the ler closure below, which runs after this montar has returned and still
        // needs the table of event types.
        auto tipos = std::make_shared<modEventos::TabelaTiposEventos>();
        modEventos::CarregarTiposEventos(*tipos);
        // An absent evento differs from evento=0. 0 is a choice of its own, every event, while an
        // absent one leaves e.opcao untouched, so that Conferir can answer that nothing was
        // chosen.
        if (p.tem(u"evento"_qs)) {
            const int codigo = p.inteiro(u"evento"_qs, 0, 9999, 0);
            bool naLista = false;
            // The range above only bounds the number. What counts is membership in the dialog's
            // list, which is built from the loaded types and so follows the event table.
            for (const auto &o : RelatoriosEventos::Opcoes(*tipos))
                naLista = naLista || o.codigo == codigo;
            if (!naLista)
                p.falhar(u"--param evento= takes a code of the dialog's list"_qs);
            e.opcao = codigo;
        } else {
            // Only marks the name as read; there is no value to keep.
            p.texto(u"evento"_qs);
        }
        if (!p.erro().isEmpty())
            return std::nullopt;
        switch (RelatoriosEventos::Conferir(e)) {
        case RelatoriosEventos::Recusa::PeriodoInvalido:
            recusa = texto(3804);
            return std::nullopt;
        case RelatoriosEventos::Recusa::NadaEscolhido:
            recusa = texto(4818);
            return std::nullopt;
        case RelatoriosEventos::Recusa::Nenhuma:
            break;
        }
        Execucao x = deCaminho(RelatoriosEventos::Pedido(e));
        const platform::relatorio::ComandoHierarquico comando = x.pedido.comando;
        // The rows come through LerEventos and not from the command alone, because it also takes
        // the table of types. tipos and comando are captured by value so that they outlive this
        // call.
        x.ler = [tipos, comando](Conexao &conexao, ConsumidorNiveis &destino) {
            return RelatoriosEventos::LerEventos(conexao, *tipos, comando, destino);
        };
        (void)c;
        return x;
    };
    return d;
}

Definicao offline()
{
    Definicao d;
    d.nomes = { u"tolRelCartoesOffline"_qs, u"frmSelRelAcessosOffline"_qs,
        u"rptAcessosCartoesOffline"_qs };
    d.descricao = u"the accesses of the offline list's cards"_qs;
    d.opcoes = { { u"todos"_qs, u"1: every card of the list"_qs },
        { u"cartao"_qs, u"the card number, as typed"_qs }, OpcaoInicio, OpcaoFim };
    d.montar = [](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        RelatoriosAcessosOffline::Escolha e;
        e.todos = p.sim(u"todos"_qs);
        // Taken exactly as typed, with no trimming and no test for digits; whether it is
        // acceptable is for Conferir to say.
        e.cartao = p.texto(u"cartao"_qs);
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        if (!p.erro().isEmpty())
            return std::nullopt;
        if (const auto r = RelatoriosAcessosOffline::Conferir(e);
            r != RelatoriosAcessosOffline::Recusa::Nenhuma) {
            recusa = texto(RelatoriosAcessosOffline::TextoRecusa(r));
            return std::nullopt;
        }
        return deCaminho(RelatoriosAcessosOffline::Pedido(e));
    };
    return d;
}

// Builds one report for each entry the cards module lists, taking the names from that entry. Only
// the provisional cards have parameters; the other lists are a snapshot at the moment held in the
// Contexto.
Definicao cartoes(const RelatoriosCartoes::Definicao &definicao)
{
    Definicao d;
    d.nomes = { definicao.ferramenta, definicao.comando, definicao.layout };
    const bool provisorios = definicao.lista == RelatoriosCartoes::Lista::Provisorios;
    switch (definicao.lista) {
    case RelatoriosCartoes::Lista::Funcionarios:
        d.descricao = u"the cards held by employees"_qs;
        break;
    case RelatoriosCartoes::Lista::Visitantes:
        d.descricao = u"the cards held by visitors"_qs;
        break;
    case RelatoriosCartoes::Lista::Livres:
        d.descricao = u"the free cards"_qs;
        break;
    case RelatoriosCartoes::Lista::Provisorios:
        d.descricao = u"the provisional cards of a period"_qs;
        break;
    }
    if (provisorios) {
        d.opcoes = { { u"inicio"_qs, u"yyyy-MM-dd HH:mm: the period's start"_qs },
            { u"fim"_qs, u"yyyy-MM-dd HH:mm: the period's end"_qs },
            { u"por"_qs, u"funcionario (default) or cartao: what chaves holds"_qs },
            { u"chaves"_qs,
                u"employee codes or card numbers, comma-separated; none: every record"_qs } };
    }
    const RelatoriosCartoes::Lista lista = definicao.lista;
    d.montar
        = [lista, provisorios](Parametros &p, Contexto &c, QString &) -> std::optional<Execucao> {
        // These lists read no parameter at all, so any --param given makes erro() non-empty and
        // stops the report.
        if (!provisorios) {
            if (!p.erro().isEmpty())
                return std::nullopt;
            return deCaminho(RelatoriosCartoes::Pedido(lista, c.agora));
        }
        RelatoriosCartoes::EscolhaProvisorios e;
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        // Compared only when both dates are valid, since momento has already reported an invalid
        // one. A period that starts and ends at the same moment passes.
        if (e.inicio.isValid() && e.fim.isValid() && e.fim < e.inicio)
            p.falhar(u"the period's start is after its end"_qs);
        e.porCartao = p.palavra(u"por"_qs, { u"funcionario"_qs, u"cartao"_qs }, 0) == 1;
        // 2 goes with no chosen keys, which the help line describes as every record; 3 goes with
        // the keys collected below.
        e.tipoResultado = 2;
        if (p.tem(u"chaves"_qs)) {
            e.tipoResultado = 3;
            // The keys are not read with p.chaves because a card number can exceed 32 bits:
            // 3000000000 would be refused there. Here toLongLong only tests that the key is a
            // number, and the text itself is kept, so 0012 keeps its leading zeros.
            for (const QString &k : p.texto(u"chaves"_qs).split(u',', Qt::SkipEmptyParts)) {
                bool numero = false;
                k.trimmed().toLongLong(&numero);
                // Unlike Parametros::chaves, the loop goes on after a bad key and even stores it,
                // but the erro() test below ends the montar before e is used.
                if (!numero)
                    p.falhar(u"--param chaves= takes employee codes or card numbers, in digits"_qs);
                e.chaves << k.trimmed();
            }
        }
        if (!p.erro().isEmpty())
            return std::nullopt;
        return deCaminho(RelatoriosCartoes::PedidoProvisorios(e));
    };
    return d;
}

Definicao rastreamento(RelatoriosRastreamento::Alvo alvo)
{
    using RelatoriosRastreamento::Alvo;
    Definicao d;
    switch (alvo) {
    case Alvo::Funcionario:
        d.nomes = { u"tolRelRastreamentoFuncionario"_qs, u"frmSelFuncionario"_qs,
            u"rptRastreamentoF"_qs };
        d.descricao = u"every record of the chosen employees"_qs;
        break;
    case Alvo::FuncionarioEmpresa:
        d.nomes = { u"tolRelRastreamentoFuncionarioEmpresa"_qs, u"frmSelFuncionarioEmpresa"_qs,
            u"rptRastreamentoE"_qs };
        d.descricao = u"every record of the chosen employees, under company and department"_qs;
        break;
    case Alvo::Visitante:
        d.nomes
            = { u"tolRelRastreamentoVisitante"_qs, u"frmSelVisitante"_qs, u"rptRastreamentoV"_qs };
        d.descricao = u"every record of the chosen visitors"_qs;
        break;
    }
    if (alvo != Alvo::Visitante) {
        d.opcoes = { { u"todos"_qs, u"1: every employee"_qs },
            { u"tipo"_qs, u"0 employees (default), 1 departments, 2 companies"_qs } };
    }
    // Appended after the assignment above, which replaces the whole list and would drop lines
    // added before it.
    d.opcoes << Opcao { u"chaves"_qs, u"the chosen records' codes, comma-separated"_qs }
             << OpcaoInicio << OpcaoFim;
    d.montar = [alvo](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        RelatoriosRastreamento::Escolha e;
        e.alvo = alvo;
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        if (alvo != Alvo::Visitante) {
            e.todos = p.sim(u"todos"_qs);
            e.tipo = p.inteiro(u"tipo"_qs, 0, 2, 0);
        }
        // What the codes stand for depends on tipo: employees, departments or companies, and
        // visitors in the visitors' report.
        e.chaves = p.chaves(u"chaves"_qs);
        if (!p.erro().isEmpty())
            return std::nullopt;
        if (const auto r = RelatoriosRastreamento::Conferir(e);
            r != RelatoriosRastreamento::Recusa::Nenhuma) {
            // The same refusal can have a different text for each target, so alvo goes along with
            // it.
            recusa = texto(RelatoriosRastreamento::TextoRecusa(alvo, r));
            return std::nullopt;
        }
        return deCaminho(RelatoriosRastreamento::Pedido(e));
    };
    return d;
}

Definicao estatistica()
{
    Definicao d;
    d.nomes = { u"tolRelEstVisitas"_qs, u"frmSelRelEstatisticaVisitas"_qs };
    d.layouts = { u"rptEstatistica"_qs };
    d.descricao = u"how many visits each visitor made or each employee received"_qs;
    d.opcoes = { { u"tipo"_qs, u"0 visitors (default), 1 visited employees"_qs },
        { u"todos"_qs, u"1: everybody of the kind"_qs },
        { u"chaves"_qs, u"the chosen persons' codes, comma-separated"_qs }, OpcaoInicio, OpcaoFim };
    d.montar = [](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        RelatoriosVisitas::EscolhaEstatistica e;
        // The range given to inteiro guards the cast: any other number is recorded as an error and
        // becomes 0, so only 0 or 1 is ever cast.
        e.tipo = static_cast<RelatoriosVisitas::Tipo>(p.inteiro(u"tipo"_qs, 0, 1, 0));
        e.todos = p.sim(u"todos"_qs);
        e.chaves = p.chaves(u"chaves"_qs);
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        if (!p.erro().isEmpty())
            return std::nullopt;
        // The text numbers belong to each dialog. Nothing chosen is 4818 here but 4019 in
        // porVisitado, so these switches cannot be merged into one without carrying the numbers
        // along.
        switch (RelatoriosVisitas::ConferirEstatistica(e)) {
        case RelatoriosVisitas::Recusa::PeriodoInvalido:
            recusa = texto(4817);
            return std::nullopt;
        case RelatoriosVisitas::Recusa::NadaEscolhido:
            recusa = texto(4818);
            return std::nullopt;
        case RelatoriosVisitas::Recusa::Nenhuma:
            break;
        }
        return deCaminho(RelatoriosVisitas::PedidoEstatistica(e));
    };
    return d;
}

Definicao estatisticaAmbos()
{
    Definicao d;
    d.nomes = { u"frmSelEstatistica"_qs };
    d.layouts = { u"rptEstatistica"_qs };
    d.descricao = u"the visit statistics of the dialog no menu opens: ticked visitors and "
                  "visited employees at once, in Portuguese"_qs;
    d.opcoes = { { u"visitantes"_qs, u"the ticked visitors' codes"_qs },
        { u"visitados"_qs, u"the ticked employees' codes"_qs }, OpcaoInicio, OpcaoFim };
    d.montar = [](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        RelatoriosVisitas::EscolhaAmbos e;
        e.visitantes = p.chaves(u"visitantes"_qs);
        e.visitados = p.chaves(u"visitados"_qs);
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        // One of the two lists is enough. Leaving both out is treated as a mistake in the
        // parameters and not as a refusal of the dialog, so it goes through falhar.
        if (e.visitantes.isEmpty() && e.visitados.isEmpty())
            p.falhar(u"give --param visitantes=... or visitados=..."_qs);
        if (!p.erro().isEmpty())
            return std::nullopt;
        // An end equal to the start is accepted. The text is fixed in Portuguese, as this dialog's
        // are, and does not pass through the interface's language.
        if (e.fim < e.inicio) {
            recusa = u"Período inválido!"_qs;
            return std::nullopt;
        }
        return deCaminho(RelatoriosVisitas::PedidoAmbos(e));
    };
    return d;
}

Definicao porVisitado()
{
    Definicao d;
    d.nomes = { u"tolRelVisitasVisitado"_qs, u"frmSelRelVisitasPorVisitado"_qs,
        u"rptVisitantesPorVisitado"_qs };
    d.descricao = u"the visits each chosen employee received"_qs;
    d.opcoes = { { u"todos"_qs, u"1: every employee"_qs },
        { u"tipo"_qs, u"0 employees (default), 1 departments, 2 companies"_qs },
        { u"chaves"_qs, u"the chosen records' codes, comma-separated"_qs }, OpcaoInicio, OpcaoFim };
    d.montar = [](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        RelatoriosVisitas::EscolhaPorVisitado e;
        e.todos = p.sim(u"todos"_qs);
        e.tipo = p.inteiro(u"tipo"_qs, 0, 2, 0);
        e.chaves = p.chaves(u"chaves"_qs);
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        if (!p.erro().isEmpty())
            return std::nullopt;
        // Conferir's answer is mapped case by case because the two refusals have different texts;
        // only Nenhuma falls through to the request.
        switch (RelatoriosVisitas::ConferirPorVisitado(e)) {
        case RelatoriosVisitas::Recusa::NadaEscolhido:
            recusa = texto(4019);
            return std::nullopt;
        case RelatoriosVisitas::Recusa::PeriodoInvalido:
            recusa = texto(4020);
            return std::nullopt;
        case RelatoriosVisitas::Recusa::Nenhuma:
            break;
        }
        return deCaminho(RelatoriosVisitas::PedidoPorVisitado(e));
    };
    return d;
}

Definicao cadastradas()
{
    Definicao d;
    d.nomes = { u"tolRelVisitasPeriodo"_qs, u"frmSelRelVisitasCadastradas"_qs,
        u"rptVisitasCadastradas"_qs };
    d.descricao = u"the visits of a period with the visitor's entry and exit"_qs;
    d.opcoes = { OpcaoInicio, OpcaoFim,
        { u"ordem"_qs, u"datahora (default), visitante, empresa, visitado or departamento"_qs } };
    d.montar = [](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        RelatoriosVisitas::EscolhaCadastradas e;
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        // The word's position becomes the enum's value: visitado is the fourth word and gives 3.
        // New words have to follow the order of Ordem.
        e.ordem = static_cast<RelatoriosVisitas::Ordem>(p.palavra(u"ordem"_qs,
            { u"datahora"_qs, u"visitante"_qs, u"empresa"_qs, u"visitado"_qs, u"departamento"_qs },
            0));
        if (!p.erro().isEmpty())
            return std::nullopt;
        // Every refusal has the same text in this dialog, so the reason is not told apart.
        if (RelatoriosVisitas::ConferirCadastradas(e) != RelatoriosVisitas::Recusa::Nenhuma) {
            recusa = texto(5009);
            return std::nullopt;
        }
        return deCaminho(RelatoriosVisitas::PedidoCadastradas(e));
    };
    return d;
}

Definicao funcionariosDepartamento()
{
    Definicao d;
    d.nomes = { u"TolRelFuncionarioDepartamento"_qs, u"frmSelRelFuncionarioDepartamento"_qs,
        u"rptFuncionariosDepartamento"_qs, u"rptFuncionariosDepartamentos_Grouping"_qs };
    d.descricao = u"the employees of the chosen departments, by company and department"_qs;
    d.opcoes = { { u"empresas"_qs, u"the ticked companies' codes"_qs },
        { u"departamentos"_qs, u"the ticked departments' codes (at least one)"_qs },
        { u"acesso"_qs, u"todos (default), ativo or bloqueado"_qs } };
    d.montar = [](Parametros &p, Contexto &, QString &) -> std::optional<Execucao> {
        RelatoriosFuncionariosDepartamento::Escolha e;
        // Both lists go through marcados, so a company is needed as well as a department. An empty
        // list is an error in the parameters, and this montar never fills a refusal text, which is
        // why its last parameter has no name.
        e.empresas = marcados(p, u"empresas"_qs);
        e.departamentos = marcados(p, u"departamentos"_qs);
        e.acesso = static_cast<RelatoriosFuncionariosDepartamento::Acesso>(
            p.palavra(u"acesso"_qs, { u"todos"_qs, u"ativo"_qs, u"bloqueado"_qs }, 0));
        if (!p.erro().isEmpty())
            return std::nullopt;
        return deCaminho(RelatoriosFuncionariosDepartamento::Pedido(e));
    };
    return d;
}

Definicao auditoria()
{
    Definicao d;
    d.nomes = { u"tolRelTrilhasAuditorias"_qs, u"frmSelRelTrilhaAuditoria"_qs };
    d.layouts = { u"rptTrilhaAuditoriaFuncionarios"_qs, u"rptFuncionariosPerfilAcessoAlterado"_qs };
    d.descricao = u"the audit trail, one kind of entries at a time"_qs;
    d.opcoes = { OpcaoInicio, OpcaoFim,
        { u"tipo"_qs,
            u"1 operators, 2 employees, 3 fingerprints, 4 settings, 5 access-profile "
            "changes"_qs } };
    d.montar = [](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        RelatoriosAuditoria::Escolha e;
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        // An absent tipo leaves e.tipo as it started, so that Conferir can refuse for want of a
        // choice. The default of 1 passed to inteiro comes back only together with a recorded
        // error, so it never selects the operators' entries by itself.
        if (p.tem(u"tipo"_qs))
            e.tipo = static_cast<RelatoriosAuditoria::Tipo>(p.inteiro(u"tipo"_qs, 1, 5, 1));
        else
            p.texto(u"tipo"_qs);
        if (!p.erro().isEmpty())
            return std::nullopt;
        switch (RelatoriosAuditoria::Conferir(e)) {
        case RelatoriosAuditoria::Recusa::PeriodoInvalido:
            recusa = texto(4605);
            return std::nullopt;
        case RelatoriosAuditoria::Recusa::NadaEscolhido:
            recusa = texto(4818);
            return std::nullopt;
        case RelatoriosAuditoria::Recusa::Nenhuma:
            break;
        }
        Execucao x = deCaminho(RelatoriosAuditoria::Pedido(e));
        const platform::relatorio::ComandoHierarquico comando = x.pedido.comando;
        // LerEntradas needs the choices as well as the command, so both are copied into the
        // closure, which runs after this call has ended.
        x.ler = [e, comando](Conexao &conexao, ConsumidorNiveis &destino) {
            return RelatoriosAuditoria::LerEntradas(conexao, e, comando, destino);
        };
        return x;
    };
    return d;
}

Definicao negados()
{
    Definicao d;
    d.nomes
        = { u"tolRelAcessosNegados"_qs, u"frmSelRelAcessosNegados"_qs, u"rptAcessosNegados"_qs };
    d.descricao = u"the accesses the monitor denied, for the reasons ticked"_qs;
    d.opcoes = { OpcaoInicio, OpcaoFim,
        { u"motivos"_qs,
            u"the ticked reasons by their place in the list, comma-separated: 1 anti-passback, "
            "2 invalid route, 3 out of its time range, 4 user blocked"_qs } };
    d.montar = [](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        RelatoriosAcessosNegados::Escolha e;
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        const auto opcoes = RelatoriosAcessosNegados::Opcoes();
        // The numbers are places in the module's list counted from 1, not the reasons' own codes:
        // motivos=3 takes opcoes.at(2).motivo. Reordering that list changes what each number
        // means, and the help line above has to follow it.
        for (const qint32 n : p.chaves(u"motivos"_qs)) {
            // Keeps at() inside the list, since an index out of range there is a programming error
            // in Qt and not a failure it reports. A bad number is recorded and the loop goes on to
            // the next.
            if (n < 1 || n > opcoes.size())
                p.falhar(u"--param motivos= takes 1 to %1"_qs.arg(opcoes.size()));
            else
                e.motivos << opcoes.at(n - 1).motivo;
        }
        if (!p.erro().isEmpty())
            return std::nullopt;
        switch (RelatoriosAcessosNegados::Conferir(e)) {
        case RelatoriosAcessosNegados::Recusa::PeriodoInvalido:
            recusa = texto(4605);
            return std::nullopt;
        case RelatoriosAcessosNegados::Recusa::NadaEscolhido:
            recusa = texto(4818);
            return std::nullopt;
        case RelatoriosAcessosNegados::Recusa::Nenhuma:
            break;
        }
        return deCaminho(RelatoriosAcessosNegados::Pedido(e));
    };
    return d;
}

Definicao refeicoes()
{
    Definicao d;
    d.nomes = { u"tolRelRefeicaoLocal"_qs, u"frmSelRelAcessoRefeicao"_qs,
        u"rptAcessoRefeicoesLocal"_qs, u"rptRefeicoesAcessoLocal"_qs };
    d.descricao = u"the meals by location (also --csv and --xlsx)"_qs;
    d.opcoes = { OpcaoLocais, OpcaoInicio, OpcaoFim };
    d.montar = [](Parametros &p, Contexto &c, QString &recusa) -> std::optional<Execucao> {
        RelatoriosRefeicoes::Escolha e;
        e.locais = marcados(p, u"locais"_qs);
        e.inicio = p.momento(u"inicio"_qs);
        e.fim = p.momento(u"fim"_qs);
        if (!p.erro().isEmpty())
            return std::nullopt;
        if (RelatoriosRefeicoes::PeriodoInvalido(e)) {
            recusa = texto(4605);
            return std::nullopt;
        }
        // The request depends on the SQL dialect of the open connection, so an Execucao built here
        // belongs to that database engine.
        Execucao x = deCaminho(RelatoriosRefeicoes::Pedido(e, c.conexao.dialeto()));
        // Built from the same choices and dialect as the request, so the exported file and the
        // printed report answer the same question.
        x.exportacao = RelatoriosRefeicoes::Exportacao(e, c.conexao.dialeto());
        return x;
    };
    return d;
}

Definicao listaFuncionarios()
{
    Definicao d;
    d.nomes = { u"tolRelListaDeFuncionarios"_qs, u"frmSelRelatorioListaDeFuncionario"_qs,
        u"rptListaDeFuncionarios"_qs };
    d.descricao = u"the employee list (also --csv and --xlsx)"_qs;
    d.opcoes = { { u"empresas"_qs, u"the ticked companies' codes (at least one)"_qs },
        { u"tipos"_qs,
            u"the ticked kinds, comma-separated: controlado, controladoperiodo, bloqueado, "
            "bloqueadoperiodo"_qs } };
    d.montar = [](Parametros &p, Contexto &, QString &recusa) -> std::optional<Execucao> {
        RelatoriosListaFuncionarios::Escolha e;
        e.empresas = marcados(p, u"empresas"_qs);
        // The case numbers below are positions in this list, so a new kind goes at the end with a
        // case of its own. An unknown word gives -1 and lands in the default.
        const QStringList nomes { u"controlado"_qs, u"controladoperiodo"_qs, u"bloqueado"_qs,
            u"bloqueadoperiodo"_qs };
        // Each word only switches its kind on, so the kinds add up and a repeated word changes
        // nothing. With no word at all every kind keeps its initial value and Recusa judges the
        // choice.
        for (const QString &t : p.texto(u"tipos"_qs).split(u',', Qt::SkipEmptyParts)) {
            switch (nomes.indexOf(t.trimmed().toLower())) {
            case 0:
                e.tipos.controlado = true;
                break;
            case 1:
                e.tipos.controladoPorPeriodo = true;
                break;
            case 2:
                e.tipos.bloqueado = true;
                break;
            case 3:
                e.tipos.bloqueadoPorPeriodo = true;
                break;
            default:
                p.falhar(u"--param tipos= takes %1"_qs.arg(nomes.join(u',')));
            }
        }
        if (!p.erro().isEmpty())
            return std::nullopt;
        // This module returns the text's number directly, with 0 for no refusal, where the others
        // return a reason that is looked up afterwards.
        if (const qint32 r = RelatoriosListaFuncionarios::Recusa(e); r != 0) {
            recusa = texto(r);
            return std::nullopt;
        }
        Execucao x = deCaminho(RelatoriosListaFuncionarios::Pedido(e));
        x.exportacao = RelatoriosListaFuncionarios::Exportacao(e);
        return x;
    };
    return d;
}

// Lists the reports in the order the help prints them. The order also decides DoNome's answer when
// two reports share a name, so moving an entry can change which report a name finds.
QList<Definicao> todas()
{
    using RelatoriosPresenca::Alvo;
    QList<Definicao> l;
    l << contagem() << contagemSemMenu() << presenca(Alvo::Local) << presenca(Alvo::Empresa)
      << locais({ u"tolRelLocal"_qs, u"frmSelRelatorioAcessos"_qs, u"rptAcessosLocal"_qs },
             u"every access at the ticked locations"_qs, true, true, true,
             [](const QList<qint32> &ls, const QDateTime &i, const QDateTime &f) {
                 return RelatoriosLocais::Acessos(ls, i, f);
             })
      << locais({ u"tolRelLocalTotais"_qs, u"frmSelRelLocaisTotalizado"_qs,
                    u"rptAcessosLocalTotalizado"_qs },
             u"the number of persons per location"_qs, false, true, true,
             [](const QList<qint32> &, const QDateTime &i, const QDateTime &f) {
                 return RelatoriosLocais::Totalizado(i, f);
             })
      << locais({ u"tolRelFuncSemAcesso"_qs, u"frmSelRelAcessosInativos"_qs,
                    u"rptFuncionariosSemAcesso"_qs },
             u"the employees without accesses in the period"_qs, false, true, false,
             [](const QList<qint32> &, const QDateTime &i, const QDateTime &f) {
                 return RelatoriosLocais::SemAcesso(i, f);
             })
      << locais({ u"tolRelFuncionariosLocais"_qs, u"frmSelRelatorioAcessosFuncionarioLocal"_qs,
                    u"rptAcessosFuncionarioPorLocal"_qs },
             u"the employees whose access profile holds each ticked location"_qs, true, false,
             false,
             [](const QList<qint32> &ls, const QDateTime &, const QDateTime &) {
                 return RelatoriosDireitosAcesso::FuncionariosPorLocal(ls);
             })
      << locaisPorFuncionario() << eventos() << offline();
    // The cards module decides how many reports come from here; one added to its list appears
    // without a change in this loop, though a new kind of list needs a description in cartoes.
    for (const auto &c : RelatoriosCartoes::Definicoes())
        l << cartoes(c);
    l << rastreamento(RelatoriosRastreamento::Alvo::Funcionario)
      << rastreamento(RelatoriosRastreamento::Alvo::FuncionarioEmpresa)
      << rastreamento(RelatoriosRastreamento::Alvo::Visitante) << estatistica()
      << estatisticaAmbos() << porVisitado() << cadastradas() << funcionariosDepartamento()
      << auditoria() << negados() << refeicoes() << listaFuncionarios();
    return l;
}

} // namespace

// The list is built on the first call and kept until the program ends, so references to its
// entries, and the pointers DoNome gives out, stay valid. Building it runs no query: the montar
// closures touch the connection only when they are called.
const QList<Definicao> &Definicoes()
{
    static const QList<Definicao> d = todas();
    return d;
}

// Searches the names and the layouts of each report in turn, ignoring case and outer blanks, and
// returns the first match or nullptr. rptEstatistica is a layout of two reports; it finds the one
// from estatistica(), which todas() adds before estatisticaAmbos().
const Definicao *DoNome(const QString &nome)
{
    const QString n = nome.trimmed();
    for (const Definicao &d : Definicoes()) {
        if (d.nomes.contains(n, Qt::CaseInsensitive) || d.layouts.contains(n, Qt::CaseInsensitive))
            return &d;
    }
    return nullptr;
}

// Composes the help from the same definitions that DoNome searches, so a report added to todas()
// is documented without further work. The option lines are written by hand, however, and have to
// be kept in step with what each montar reads.
QString Ajuda()
{
    QString r = u"Reports (--report takes any of the names; a layout's name asks for the "
                "choices that show it):\n"_qs;
    for (const Definicao &d : Definicoes()) {
        r += u"  "_qs + (d.nomes + d.layouts).join(u", "_qs) + u": "_qs + d.descricao + u'\n';
        for (const Opcao &o : d.opcoes)
            r += u"      --param "_qs + o.nome + u"=...  "_qs + o.ajuda + u'\n';
    }
    return r;
}

// Writes one report to a PDF file. linhas and detalhes are handed to Relatorio::pdf to be filled,
// and they keep the caller's values when the check of the command fails first.
ErroBanco Pdf(Conexao &conexao, const Execucao &execucao, const QDateTime &momento,
    const QString &arquivo, qint64 &linhas, qint64 &detalhes)
{
    platform::relatorio::ExecucaoRelatorio e;
    e.momento = momento;
    const auto &comando = execucao.pedido.comando;
    // The command is checked only when it is going to be run as it stands. A report with its own
    // ler reads the rows in its own way and skips this check.
    if (!execucao.ler) {
        if (ErroBanco erro = PortarisData::Conferir(comando); !erro.ok())
            return erro;
    }
    return platform::relatorio::Relatorio::pdf(
        execucao.pedido.layout, comando, e,
        [&](ConsumidorNiveis &destino) {
            // The same test as above, so a command is run directly only after it has passed the
            // check.
            return execucao.ler ? execucao.ler(conexao, destino)
                                : comando.avaliar(conexao, destino);
        },
        arquivo, &linhas, &detalhes);
}

} // namespace CatalogoRelatorios
