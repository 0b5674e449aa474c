/*
 * Builds the dialog that picks companies, then departments of those companies, and an access
 * state. The two lists are chained: a change in the ticked companies disables OK and reloads the
 * departments, and a ticked department enables OK again. CarregarListas serves both lists, and the
 * constructor calls it for the companies once the signals are connected. Confirmar then passes the
 * choice straight to the report.
 */
#include "frmSelRelFuncionarioDepartamento.h"

#include "ListaComTodosQt.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace FuncDep = RelatoriosFuncionariosDepartamento;

namespace {

// A list's heading: the menu text without its access-key marks, and ":".
QString cabecalhoListaSelecao(qint32 id)
{
    return modInternacional::CarregarTexto(id).remove(u'&') + u':';
}

} // namespace

frmSelRelFuncionarioDepartamento::frmSelRelFuncionarioDepartamento(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime & /*agora*/, QWidget *parent)
    : JanelaRelatorio(QStringLiteral("frmSelRelFuncionarioDepartamento"),
        modInternacional::CarregarTexto(13769), Moldura::Ferramenta, dados, apresentacao, parent)
{
    m_aoMostrar = AoMostrar::Fechar;

    auto *grade = new QGridLayout(this);
    lblEmpresas = new QLabel(cabecalhoListaSelecao(3015), this);
    lstEmpresas = new ListaComTodosQt(false, this);
    lstEmpresas->setObjectName(QStringLiteral("lstEmpresas"));
    lblDepartamento = new QLabel(cabecalhoListaSelecao(3016), this);
    lstDepartamentos = new ListaComTodosQt(false, this);
    lstDepartamentos->setObjectName(QStringLiteral("lstDepartamentos"));
    for (ListaComTodosQt *l : { lstEmpresas, lstDepartamentos })
        l->setMinimumSize(320, 160);
    grade->addWidget(lblEmpresas, 0, 0);
    grade->addWidget(lstEmpresas, 1, 0);
    grade->addWidget(lblDepartamento, 2, 0);
    grade->addWidget(lstDepartamentos, 3, 0);

    auto *lado = new QVBoxLayout;
    fraAcesso = new QGroupBox(modInternacional::CarregarTexto(13715), this);
    fraAcesso->setObjectName(QStringLiteral("fraAcesso"));
    auto *opcoes = new QVBoxLayout(fraAcesso);
    optTodos = new QRadioButton(modInternacional::CarregarTexto(4404), fraAcesso);
    optTodos->setObjectName(QStringLiteral("optTodos"));
    optAtivo = new QRadioButton(modInternacional::CarregarTexto(13767), fraAcesso);
    optAtivo->setObjectName(QStringLiteral("optAtivo"));
    optBloqueado = new QRadioButton(modInternacional::CarregarTexto(1225), fraAcesso);
    optBloqueado->setObjectName(QStringLiteral("optBloqueado"));
    for (QRadioButton *o : { optTodos, optAtivo, optBloqueado })
        opcoes->addWidget(o);
    optTodos->setChecked(true);
    lado->addWidget(fraAcesso);
    lado->addStretch(1);
    const BotoesSelecao b = Botoes(BotoesSelecao(this, lado, QStringLiteral("cmdOK"), 7814));
    cmdOK = b.ok;
    cmdCancelar = b.cancelar;
    // Nothing is ticked yet; OK is enabled from the department list's count alone, never from the
    // companies.
    cmdOK->setEnabled(false);
    // The side column spans all four rows of the grid, next to both headings and both lists.
    grade->addLayout(lado, 0, 1, 4, 1);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The signal's count is dropped, since the slot takes no argument and reads the ticked
    // companies from the list's model instead.
    connect(lstEmpresas, &ListaComTodosQt::contagemMudou, this,
        &frmSelRelFuncionarioDepartamento::lstEmpresas_ItemCheck);
    connect(lstDepartamentos, &ListaComTodosQt::contagemMudou, this,
        [this](int contagem) { cmdOK->setEnabled(contagem > 0); });
    CarregarListas(0);
}

RelatoriosFuncionariosDepartamento::Escolha frmSelRelFuncionarioDepartamento::Escolha() const
{
    FuncDep::Escolha e;
    e.empresas = lstEmpresas->Modelo().Chaves();
    e.departamentos = lstDepartamentos->Modelo().Chaves();
    e.acesso = optAtivo->isChecked() ? FuncDep::Acesso::Ativo
        : optBloqueado->isChecked()  ? FuncDep::Acesso::Bloqueado
                                     : FuncDep::Acesso::Todos;
    return e;
}

// With modo 0 it queries the companies; with any other value it reloads the departments from the
// companies ticked at that moment. The list is filled before the error is reported, so a failed
// query replaces the old entries too.
void frmSelRelFuncionarioDepartamento::CarregarListas(int modo)
{
    QList<ListaComTodos::Entrada> entradas;
    platform::database::ErroBanco erro;
    if (modo == 0) {
        erro = FuncDep::Empresas(m_dados.Conexao(), entradas);
        lstEmpresas->Preencher(FuncDep::TextoTodas(), entradas);
    } else {
        const ListaComTodos &empresas = lstEmpresas->Modelo();
        QString todos;
        if (empresas.Quantidade() > 0) {
            erro = FuncDep::Departamentos(
                m_dados.Conexao(), empresas.Marcada(0), empresas.Chaves(), entradas, todos);
        }
        lstDepartamentos->Preencher(todos, entradas);
    }
    if (!erro.ok()) {
        modGlobal::ExibirMensagem(FuncDep::MensagemErroListas(erro), modGlobal::vbCritical,
            std::nullopt, QStringLiteral("Portaris"), -1);
    }
}

// OK is switched off before the reload because the departments it was enabled for are about to be
// replaced. Done the other way round, it would undo an enabling signalled by the list during the
// reload.
void frmSelRelFuncionarioDepartamento::lstEmpresas_ItemCheck()
{
    cmdOK->setEnabled(false);
    CarregarListas(1);
}

// There is no check of the choice here: OK can be pressed only while a department is ticked, and
// this report has no period to verify.
void frmSelRelFuncionarioDepartamento::Confirmar()
{
    Executar(FuncDep::Pedido(Escolha()));
}
