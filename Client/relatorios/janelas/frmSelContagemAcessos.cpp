/*
 * Lets the operator choose what an access count covers and passes the choice to m_modelo, which
 * holds the lists, checks the choice and builds the report request. The constructor lays out the
 * widgets, loads the lists and only then connects the signals. Ticks cascade downwards: a change
 * in the companies reloads departments and employees, and a change in the departments reloads
 * employees. Visitors are an alternative to those three lists, so one side or the other is
 * enabled. Confirmar reads the choice, stops at a refusal with the focus on the control to
 * correct, or runs the report.
 */
#include "frmSelContagemAcessos.h"

#include "CVelBarCadastro.h"
#include "ListaComTodosQt.h"
#include "PeriodoRelatorio.h"
#include "SeletorDataHora.h"

#include <shared/modGlobal.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The widget works on a list that belongs to the model, so the model's reloads reach the screen
// through MostrarEntradas.
ListaComTodosQt *listaContagem(ListaComTodos &modelo, const char *nome, int altura, QWidget *pai)
{
    auto *l = new ListaComTodosQt(modelo, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setMinimumSize(260, altura);
    return l;
}

} // namespace

frmSelContagemAcessos::frmSelContagemAcessos(PortarisData &dados,
    IApresentacaoRelatorio &apresentacao, const QDateTime &agora, QWidget *parent)
    : JanelaRelatorio(QStringLiteral("frmSelContagemAcessos"),
        QStringLiteral("Relatório de Estatística de Acessos"), Moldura::Dialogo, dados,
        apresentacao, parent)
    , m_modelo(dados.Conexao())
{
    auto *coluna = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grade = new QGridLayout(Frame1);
    // Read from the inside out: the lists take the rows from 0, the period the row they return,
    // and the report kind the one after. With five list rows, the period is on row 5 and the kind
    // on row 6.
    MontarTipo(grade, MontarPeriodo(grade, MontarListas(grade, 0)));
    coluna->addWidget(Frame1);

    const BotoesSelecao b = BotoesAoFim(
        coluna, QStringLiteral("cmdOK"), false, QStringLiteral("OK"), QStringLiteral("Cancelar"));
    cmdOK = b.ok;
    cmdCancelar = b.cancelar;

    // Both ends come from the same agora, so the preset period cannot straddle two readings of the
    // clock.
    DefinirPeriodo(PeriodoRelatorio::InicioDoMes(agora),
        PeriodoRelatorio::Limite(agora, PeriodoRelatorio::Precisao::Minuto));
    // The error is kept until the end of the constructor: the lists are shown and the signals
    // connected first, so the dialog is complete when the message appears.
    const auto erro = m_modelo.Carregar();
    for (ListaComTodosQt *l :
        { lstLocais, lstEmpresas, lstDepartamentos, lstFuncionarios, lstVisitantes })
        l->MostrarEntradas();
    // Called by hand to set which lists start enabled, since clicked is emitted only when the box
    // is activated, not for its initial state.
    chkVisitantes_Click();

    connect(chkVisitantes, &QCheckBox::clicked, this, &frmSelContagemAcessos::chkVisitantes_Click);
    connect(lstEmpresas, &ListaComTodosQt::contagemMudou, this,
        &frmSelContagemAcessos::lstEmpresas_ItemCheck);
    connect(lstDepartamentos, &ListaComTodosQt::contagemMudou, this,
        &frmSelContagemAcessos::lstDepartamentos_ItemCheck);
    if (!erro.ok())
        falhaListas(erro);
}

QLabel *frmSelContagemAcessos::Rotulo(const char *texto)
{
    // The texts are narrow literals with accents, such as "Período:", so they must be decoded as
    // UTF-8.
    return new QLabel(QString::fromUtf8(texto), Frame1);
}

int frmSelContagemAcessos::MontarListas(QGridLayout *grade, int linha)
{
    lstLocais = listaContagem(m_modelo.lista(ContagemAcessos::Locais), "lstLocais", 90, Frame1);
    lstEmpresas
        = listaContagem(m_modelo.lista(ContagemAcessos::Empresas), "lstEmpresas", 90, Frame1);
    lstDepartamentos = listaContagem(
        m_modelo.lista(ContagemAcessos::Departamentos), "lstDepartamentos", 90, Frame1);
    lstFuncionarios = listaContagem(
        m_modelo.lista(ContagemAcessos::Funcionarios), "lstFuncionarios", 160, Frame1);
    chkVisitantes = new QCheckBox(QStringLiteral("Visitante(s):"), Frame1);
    chkVisitantes->setObjectName(QStringLiteral("chkVisitantes"));
    lstVisitantes
        = listaContagem(m_modelo.lista(ContagemAcessos::Visitantes), "lstVisitantes", 160, Frame1);
    for (const auto &[texto, lista] :
        { std::pair { "Local(is):", lstLocais }, std::pair { "Empresa(s):", lstEmpresas },
            std::pair { "Departamento(s):", lstDepartamentos },
            std::pair { "Funcionário(s):", lstFuncionarios } }) {
        grade->addWidget(Rotulo(texto), linha, 0, Qt::AlignTop);
        // linha moves on only here, after the label has used it, so that both land on the same
        // row.
        grade->addWidget(lista, linha++, 1);
    }
    // The check box stands in the label column and serves as the label of the visitors' list.
    grade->addWidget(chkVisitantes, linha, 0, Qt::AlignTop);
    grade->addWidget(lstVisitantes, linha++, 1);
    return linha;
}

int frmSelContagemAcessos::MontarPeriodo(QGridLayout *grade, int linha)
{
    auto *periodo = new QHBoxLayout;
    // Created on a line of its own so that the start picker exists before the end one: C++ leaves
    // the order in which arguments are evaluated open, and Qt's default tab order follows
    // creation.
    auto *inicio = new SeletorDataHora(Frame1);
    Periodo(inicio, new SeletorDataHora(Frame1));
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    periodo->addWidget(dtpInicio);
    periodo->addWidget(Rotulo("a"));
    periodo->addWidget(dtpFim);
    periodo->addStretch(1);
    grade->addWidget(Rotulo("Período:"), linha, 0);
    grade->addLayout(periodo, linha++, 1);
    return linha;
}

int frmSelContagemAcessos::MontarTipo(QGridLayout *grade, int linha)
{
    auto *tipo = new QHBoxLayout;
    optSintetico = new QRadioButton(QStringLiteral("Sintético"), Frame1);
    optSintetico->setObjectName(QStringLiteral("optSintetico"));
    optAnalitico = new QRadioButton(QStringLiteral("Analítico"), Frame1);
    optAnalitico->setObjectName(QStringLiteral("optAnalitico"));
    // Both buttons have Frame1 as parent, which makes them exclude each other, so one is chosen
    // from the start and Escolha needs to read only optAnalitico.
    optSintetico->setChecked(true);
    tipo->addWidget(optSintetico);
    tipo->addWidget(optAnalitico);
    tipo->addStretch(1);
    grade->addWidget(Rotulo("Tipo do Relatório:"), linha, 0);
    grade->addLayout(tipo, linha++, 1);
    return linha;
}

ContagemAcessos::Escolha frmSelContagemAcessos::Escolha() const
{
    return { dtpInicio->Valor(), dtpFim->Valor(), chkVisitantes->isChecked(),
        optAnalitico->isChecked() };
}

void frmSelContagemAcessos::falhaListas(const platform::database::ErroBanco &erro)
{
    // The words alone once blamed every failure on the lists' size: the
    // database's own description follows them.
    modGlobal::ExibirMensagem(ContagemAcessos::TextoFalhaListas(), modGlobal::vbCritical,
        modGlobal::Erro { NumeroErro(erro), erro.mensagem }, QStringLiteral("Portaris"), -1);
}

void frmSelContagemAcessos::chkVisitantes_Click()
{
    const bool visitantes = chkVisitantes->isChecked();
    lstVisitantes->setEnabled(visitantes);
    // The lists are only disabled, not cleared: their ticks are still there when the box is
    // changed back.
    for (QWidget *w : { lstEmpresas, lstDepartamentos, lstFuncionarios })
        w->setEnabled(!visitantes);
}

void frmSelContagemAcessos::lstEmpresas_ItemCheck()
{
    // Departments and employees are both shown again even after an error, so the screen matches
    // what the model holds before the message opens.
    const auto erro = m_modelo.EmpresasMudaram();
    lstDepartamentos->MostrarEntradas();
    lstFuncionarios->MostrarEntradas();
    if (!erro.ok())
        falhaListas(erro);
}

void frmSelContagemAcessos::lstDepartamentos_ItemCheck()
{
    const auto erro = m_modelo.DepartamentosMudaram();
    lstFuncionarios->MostrarEntradas();
    if (!erro.ok())
        falhaListas(erro);
}

void frmSelContagemAcessos::Confirmar()
{
    // The choice is read once, so the values that Conferir accepts are the same ones the request
    // is built from.
    const ContagemAcessos::Escolha escolha = Escolha();
    const auto recusa = m_modelo.Conferir(escolha);
    if (recusa != ContagemAcessos::Recusa::Nenhuma) {
        modGlobal::ExibirMensagem(ContagemAcessos::TextoRecusa(recusa), modGlobal::vbCritical,
            std::nullopt, QString(), -1);
        switch (recusa) {
        case ContagemAcessos::Recusa::PeriodoInvalido:
            dtpFim->setFocus();
            break;
        case ContagemAcessos::Recusa::SemLocal:
            lstLocais->setFocus();
            break;
        case ContagemAcessos::Recusa::SemVisitante:
            lstVisitantes->setFocus();
            break;
        case ContagemAcessos::Recusa::SemFuncionario:
            lstFuncionarios->setFocus();
            break;
        default:
            break;
        }
        return;
    }
    Executar(m_modelo.Pedido(escolha));
}
