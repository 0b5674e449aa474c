// The reports the main window runs itself (the card lists), and the
// selection dialogs of the others.
#include "CartoesMain.h"
#include "ContextoCliente.h"
#include "JanelasDoPrograma.h"
#include "PreviaRelatorio.h"
#include "RegistroJanelas.h"
#include "frmSelContagemAcessos.h"
#include "frmSelEstatistica.h"
#include "frmSelEventos.h"
#include "frmSelFuncionario.h"
#include "frmSelFuncionarioEmpresa.h"
#include "frmSelRelAcessoRefeicao.h"
#include "frmSelRelAcessosInativos.h"
#include "frmSelRelAcessosNegados.h"
#include "frmSelRelAcessosOffline.h"
#include "frmSelRelAcessosPorLocal.h"
#include "frmSelRelEstatisticaVisitas.h"
#include "frmSelRelFuncionarioDepartamento.h"
#include "frmSelRelLocaisTotalizado.h"
#include "frmSelRelTrilhaAuditoria.h"
#include "frmSelRelVisitasCadastradas.h"
#include "frmSelRelVisitasPorVisitado.h"
#include "frmSelRelatorioAcessos.h"
#include "frmSelRelatorioAcessosFuncionarioLocal.h"
#include "frmSelRelatorioAcessosLocalFuncionario.h"
#include "frmSelRelatorioListaDeFuncionario.h"
#include "frmSelRelatorioPresencas.h"
#include "frmSelRelatorioPresencasEmpresa.h"
#include "frmSelVisitante.h"
#include "frmSelecaoRegistro.h"

#include <QDateTime>
#include <QWidget>

namespace {

// The reports' data environment and previews of one run of the program:
// made at the first report, owned by the main window, which takes the
// previews with it when it goes.
class RelatoriosPrincipal : public QObject
{
public:
    RelatoriosPrincipal(ContextoCliente &contexto, QWidget *principal)
        : QObject(principal)
        , dados(contexto.Conexao())
        , apresentacao(principal)
    {
        setObjectName(QStringLiteral("RelatoriosPrincipal"));
    }
    static RelatoriosPrincipal &de(ContextoCliente &contexto, QWidget *principal)
    {
        auto *r = principal->findChild<RelatoriosPrincipal *>(
            QStringLiteral("RelatoriosPrincipal"), Qt::FindDirectChildrenOnly);
        return r ? *r : *new RelatoriosPrincipal(contexto, principal);
    }

    PortarisData dados;
    ApresentacaoRelatorioQt apresentacao;
};

RegistroJanelas::Fabrica lista(const QString &ferramenta)
{
    return [ferramenta](ContextoCliente &contexto, QWidget *principal) -> QWidget * {
        RelatoriosPrincipal &r = RelatoriosPrincipal::de(contexto, principal);
        (void)CartoesMain::Executar(
            ferramenta, r.dados, r.apresentacao,
            [principal] { return std::make_unique<frmSelecaoRegistro>(principal); },
            QDateTime::currentDateTime());
        return nullptr;
    };
}

// A report's selection dialog over the program's data environment. Without
// a main window (a window opened alone) the dialog holds its own.
template<typename Janela> RegistroJanelas::Fabrica dialogo()
{
    return [](ContextoCliente &contexto, QWidget *principal) -> QWidget * {
        if (principal) {
            RelatoriosPrincipal &r = RelatoriosPrincipal::de(contexto, principal);
            return new Janela(r.dados, r.apresentacao, QDateTime::currentDateTime(), principal);
        }
        auto *proprio = new RelatoriosPrincipal(contexto, nullptr);
        auto *j = new Janela(proprio->dados, proprio->apresentacao, QDateTime::currentDateTime());
        proprio->setParent(j);
        return j;
    };
}

} // namespace

void DeclararJanelasRelatorios(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    for (const auto &d : RelatoriosCartoes::Definicoes())
        r.Declarar(
            { d.layout, d.ferramenta, {}, Modo::Operacao, Lugar::Livre, lista(d.ferramenta) });
    r.Declarar<frmSelFuncionario>(
        "tolRelRastreamentoFuncionario", Modo::Modal, Lugar::Livre, dialogo<frmSelFuncionario>());
    r.Declarar<frmSelFuncionarioEmpresa>("tolRelRastreamentoFuncionarioEmpresa", Modo::Modal,
        Lugar::Livre, dialogo<frmSelFuncionarioEmpresa>());
    r.Declarar<frmSelVisitante>(
        "tolRelRastreamentoVisitante", Modo::Modal, Lugar::Livre, dialogo<frmSelVisitante>());
    r.Declarar<frmSelRelatorioPresencas>(
        "tolRelPresencaLocal", Modo::Modal, Lugar::Livre, dialogo<frmSelRelatorioPresencas>());
    r.Declarar<frmSelRelatorioPresencasEmpresa>("tolRelPresencaLocalEmpresa", Modo::Modal,
        Lugar::Livre, dialogo<frmSelRelatorioPresencasEmpresa>());
    r.Declarar<frmSelRelatorioAcessos>(
        "tolRelLocal", Modo::Modal, Lugar::Livre, dialogo<frmSelRelatorioAcessos>());
    r.Declarar<frmSelRelLocaisTotalizado>(
        "tolRelLocalTotais", Modo::Modal, Lugar::Livre, dialogo<frmSelRelLocaisTotalizado>());
    r.Declarar<frmSelRelAcessosInativos>(
        "tolRelFuncSemAcesso", Modo::Modal, Lugar::Livre, dialogo<frmSelRelAcessosInativos>());
    r.Declarar<frmSelRelatorioAcessosFuncionarioLocal>("tolRelFuncionariosLocais", Modo::Modal,
        Lugar::Livre, dialogo<frmSelRelatorioAcessosFuncionarioLocal>());
    r.Declarar<frmSelRelatorioAcessosLocalFuncionario>("tolRelLocaisFuncionarios", Modo::Modal,
        Lugar::Livre, dialogo<frmSelRelatorioAcessosLocalFuncionario>());
    r.Declarar<frmSelRelAcessosPorLocal>(
        "tolRelNumero", Modo::Modal, Lugar::Livre, dialogo<frmSelRelAcessosPorLocal>());
    // Neither the menu nor another window opens it: registered by its name.
    r.Declarar({ QStringLiteral("frmSelContagemAcessos"), {}, {}, Modo::Modal, Lugar::Livre,
        dialogo<frmSelContagemAcessos>() });
    r.Declarar<frmSelEventos>("tolRelEventos", Modo::Modal, Lugar::Livre, dialogo<frmSelEventos>());
    r.Declarar<frmSelRelAcessosOffline>(
        "tolRelCartoesOffline", Modo::Modal, Lugar::Livre, dialogo<frmSelRelAcessosOffline>());
    r.Declarar<frmSelRelFuncionarioDepartamento>("TolRelFuncionarioDepartamento", Modo::Simples,
        Lugar::Livre, dialogo<frmSelRelFuncionarioDepartamento>());
    r.Declarar<frmSelRelVisitasCadastradas>(
        "tolRelVisitasPeriodo", Modo::Modal, Lugar::Livre, dialogo<frmSelRelVisitasCadastradas>());
    r.Declarar<frmSelRelEstatisticaVisitas>(
        "tolRelEstVisitas", Modo::Modal, Lugar::Livre, dialogo<frmSelRelEstatisticaVisitas>());
    r.Declarar<frmSelRelVisitasPorVisitado>(
        "tolRelVisitasVisitado", Modo::Modal, Lugar::Livre, dialogo<frmSelRelVisitasPorVisitado>());
    // Neither the menu nor another window opens it: registered by its name.
    r.Declarar({ QStringLiteral("frmSelEstatistica"), {}, {}, Modo::Modal, Lugar::Livre,
        dialogo<frmSelEstatistica>() });
    r.Declarar<frmSelRelTrilhaAuditoria>(
        "tolRelTrilhasAuditorias", Modo::Modal, Lugar::Livre, dialogo<frmSelRelTrilhaAuditoria>());
    r.Declarar<frmSelRelAcessosNegados>(
        "tolRelAcessosNegados", Modo::Modal, Lugar::Livre, dialogo<frmSelRelAcessosNegados>());
    r.Declarar<frmSelRelAcessoRefeicao>(
        "tolRelRefeicaoLocal", Modo::Frente, Lugar::Livre, dialogo<frmSelRelAcessoRefeicao>());
    r.Declarar<frmSelRelatorioListaDeFuncionario>("tolRelListaDeFuncionarios", Modo::Modal,
        Lugar::Livre, dialogo<frmSelRelatorioListaDeFuncionario>());
}
