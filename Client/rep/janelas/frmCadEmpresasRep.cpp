/*
 * Shows the employers with check boxes and hands back the ticked ones. The constructor already
 * reads the database, so a read error is reported before the window appears, and AbrirJanela then
 * returns without showing it. Row i of the tree stands for m_empregadores[i], and incluir relies
 * on that to carry the ticks back before it fills m_escolhidos. Cancelling leaves m_escolhidos
 * unset.
 */
#include "frmCadEmpresasRep.h"

#include "IContextoRep.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>
#include <shared/modInternacionalJanelas.h>

#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr qint32 kTituloEmpresasRep = 13694;
constexpr qint32 kColunaEmpresa = 335;
constexpr qint32 kColunaDocumento = 13697;
constexpr qint32 kFalhaLeituraRep = 3612;

} // namespace

frmCadEmpresasRep::frmCadEmpresasRep(IContextoRep &contexto, QWidget *parent, qint32 codEmpresa)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmCadEmpresasRep"));
    setModal(true);
    modInternacional::DefinirTag(*this, kTituloEmpresasRep);
    setupUi(this);
    lstEmpresasRep->setColumnCount(3);
    lstEmpresasRep->setHeaderLabels({ modInternacional::CarregarTexto(kColunaEmpresa),
        modInternacional::CarregarTexto(kColunaDocumento), QStringLiteral("Cei") });
    lstEmpresasRep->setColumnWidth(0, 260);
    lstEmpresasRep->setColumnWidth(1, 140);
    setFixedSize(560, 320);

    modInternacional::TraduzirFormulario(*this);
    connect(btnIncluir, &QPushButton::clicked, this, &frmCadEmpresasRep::incluir);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    preencher(contexto, codEmpresa);
}

void frmCadEmpresasRep::preencher(IContextoRep &contexto, qint32 codEmpresa)
{
    lstEmpresasRep->clear();
    const EmpregadoresRep::Lista lista = EmpregadoresRep::Carregar(contexto, codEmpresa);
    // A connection that could not be opened leaves erro ok, so that case adds no message here.
    if (!lista.erro.ok())
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kFalhaLeituraRep),
            modGlobal::vbCritical, modGlobal::Erro { 0, lista.erro.mensagem }, windowTitle(), -1);
    m_lida = lista.lida;
    m_empregadores = lista.empregadores;
    for (const EmpregadoresRep::Empregador &e : m_empregadores) {
        // Passing the tree as parent appends the item and gives the tree its ownership.
        auto *item = new QTreeWidgetItem(lstEmpresasRep, { e.razaoSocial, e.documento, e.cei });
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state, even Unchecked, is what makes Qt draw the check box.
        item->setCheckState(0, e.marcado ? Qt::Checked : Qt::Unchecked);
    }
    // Without the employers the company's links cannot be chosen: handing
    // over an empty list would drop them all at the company's save.
    btnIncluir->setEnabled(m_lida);
}

std::optional<QList<EmpregadoresRep::Empregador>> frmCadEmpresasRep::AbrirJanela()
{
    if (!m_lida)
        return std::nullopt;
    exec();
    // Unset means nothing was chosen; a set but empty list means the user confirmed with no
    // employer ticked.
    return m_escolhidos;
}

void frmCadEmpresasRep::incluir()
{
    if (!m_lida)
        return;
    // Sorting the tree, or skipping an employer in preencher, would put ticks on the wrong
    // entries.
    for (int i = 0; i < lstEmpresasRep->topLevelItemCount(); ++i)
        m_empregadores[i].marcado = lstEmpresasRep->topLevelItem(i)->checkState(0) == Qt::Checked;
    m_escolhidos = EmpregadoresRep::Marcados(m_empregadores);
    accept();
}
