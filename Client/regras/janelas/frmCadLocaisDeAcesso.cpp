/*
 * Builds the two-tab window for access locations and passes its clicks on to m_cadastro, which
 * holds the data and decides what is accepted. Mostrar copies the notification flag and addresses
 * from m_cadastro into the controls before the base class shows its part. An operator is edited in
 * a cycle: Incluir or EditarOperador loads the combo and opens the editor through Edicao(), and Ok
 * hands the choice to m_cadastro and closes the editor only if it returns 0. Addresses have no
 * editor: they are asked for in a box, and the list is rebuilt after each change.
 */
#include "frmCadLocaisDeAcesso.h"

#include "GradeFilhos.h"
#include "IContextoCadastro.h"
#include "modOperador.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>
#include <shared/modPortarisClientGlobal.h>

#include "TextosBotoes.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloLocais = 1601;
constexpr qint32 kDados = 1612;
constexpr qint32 kSeguranca = 1613;
constexpr qint32 kDigiteEmail = 1617;

} // namespace

frmCadLocaisDeAcesso::frmCadLocaisDeAcesso(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastroLogica(contexto, parent)
{
    setObjectName(QStringLiteral("frmCadLocaisDeAcesso"));
    modInternacional::DefinirTag(*this, kTituloLocais);
    tabPrincipal = CriarControle<QTabWidget>(fraPrincipal, QStringLiteral("tabPrincipal"));
    auto *layout = new QVBoxLayout(fraPrincipal);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabPrincipal);
    // The call order fixes the tab indexes: the data page becomes tab 0, which FocarDescricao
    // selects by number, and the security page tab 1.
    montarDados();
    montarSeguranca();

    // Cancelling yields an empty text too, so ok tells the two cases apart: cancel gives no value,
    // while OK on an empty box gives an empty string that still goes to m_cadastro.IncluirEmail.
    PedirEmail = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, windowTitle(),
            modInternacional::CarregarTexto(kDigiteEmail), QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(t) : std::nullopt;
    };

    Vinculos.Adicionar(
        QStringLiteral("SolicitarSenha"), chkSolicitarSenha, VinculoCampos::Tipo::SimNao);

    const auto operadores = modPortarisClientGlobal::PreencherCombo(
        *cboOperadores, contexto.Conexao(), modOperador::FonteOperadoresLiberacao(), false);
    if (!operadores.ok())
        MostrarErroBanco(operadores);
    Abrir(kTituloLocais, QSize(620, 420));
}

void frmCadLocaisDeAcesso::montarDados()
{
    fraTab[0] = CriarControle<QWidget>(tabPrincipal, QStringLiteral("fraTab0"));
    tabPrincipal->addTab(fraTab[0], modInternacional::CarregarTexto(kDados));
    Ui::PaginaDadosLocal::setupUi(fraTab[0]);
    VincularDescricao(txtDescricao);
    PrepararGrade(*grdOperadores, m_cadastro.Operadores());

    EditarNaGrade(*grdOperadores, m_cadastro.Operadores(), *cmdIncluir, *cmdEditar, *cmdExcluir,
        *fraEditaPermissoes, *cmdOk, *cmdCancelar);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::Incluir);
    connect(cmdEditar, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::EditarOperador);
    connect(cmdExcluir, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::ExcluirOperador);
    connect(cmdOk, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::Ok);
}

void frmCadLocaisDeAcesso::montarSeguranca()
{
    fraTab[1] = new QWidget(tabPrincipal);
    Ui::PaginaSegurancaLocal::setupUi(fraTab[1]);
    tabPrincipal->addTab(fraTab[1], modInternacional::CarregarTexto(kSeguranca));
    // toggled also fires when Mostrar calls setChecked; that only writes back the value just read
    // from m_cadastro.
    connect(chkEnviarEmail, &QCheckBox::toggled, this, [this](bool marcado) {
        m_cadastro.EnviarEmail = marcado;
        fraListaEmails->setEnabled(marcado);
    });
    connect(cmdIncluirEmail, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::IncluirEmail);
    connect(cmdExcluirEmail, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::ExcluirEmail);
}

void frmCadLocaisDeAcesso::BloquearCampos(bool bloquear)
{
    // The pages are disabled but not the tab widget, so both tabs can still be opened and read
    // while the fields are locked.
    Vinculos.Habilitar(!bloquear);
    fraTab[0]->setEnabled(!bloquear);
    fraTab[1]->setEnabled(!bloquear);
}

void frmCadLocaisDeAcesso::PreencherListaEmails()
{
    // Positions in Emails() start at 1 and some may not be listed, so each item keeps its own
    // position. With three addresses and the second not listed, rows 0 and 1 carry 1 and 3;
    // ExcluirEmail therefore reads the stored position, not the row.
    lstEmails->clear();
    const auto &emails = m_cadastro.Emails();
    for (qint32 p = 1; p <= emails.Count(); ++p) {
        if (!emails.Listado(p))
            continue;
        auto *item = new QListWidgetItem(emails.Item(p).Email, lstEmails);
        item->setData(Qt::UserRole, p);
    }
}

void frmCadLocaisDeAcesso::Mostrar()
{
    PreencherListaEmails();
    chkEnviarEmail->setChecked(m_cadastro.EnviarEmail);
    // Set here as well because toggled is emitted only on a change: a box already in the wanted
    // state would not run its handler.
    fraListaEmails->setEnabled(m_cadastro.EnviarEmail);
    frmCadastroLogica::Mostrar();
}

void frmCadLocaisDeAcesso::FocarDescricao()
{
    tabPrincipal->setCurrentIndex(0);
    txtDescricao->setFocus();
}

void frmCadLocaisDeAcesso::Incluir()
{
    cboOperadores->setCurrentIndex(-1);
    Edicao().Incluir(cboOperadores);
}

void frmCadLocaisDeAcesso::EditarOperador()
{
    const auto linha = Edicao().Filho();
    if (!linha)
        return;
    modPortarisClientGlobal::SelecionarItemCombo(*cboOperadores,
        m_cadastro.Operadores().Linha(*linha).value(QStringLiteral("COD_PESSOA")).toInt());
    Edicao().Editar(*linha, cboOperadores);
}

void frmCadLocaisDeAcesso::Ok()
{
    // An index of -1 means nothing is chosen and is passed as no value; currentData().toInt()
    // would turn it into 0, a number like any code.
    const bool escolhido = cboOperadores->currentIndex() >= 0;
    const qint32 recusa = m_cadastro.ConfirmarOperador(Edicao().LinhaEditada(),
        escolhido ? std::optional<qint32>(cboOperadores->currentData().toInt()) : std::nullopt,
        cboOperadores->currentText());
    if (recusa != 0) {
        cboOperadores->setFocus();
        return;
    }
    Edicao().Concluir();
}

void frmCadLocaisDeAcesso::ExcluirOperador()
{
    const auto linha = Edicao().Filho();
    if (!linha)
        return;
    m_cadastro.ExcluirOperador(*linha);
    // Read after the removal, the count is the row just past the last operator: with two left in
    // rows 0 and 1, row 2 is selected.
    Edicao().Selecionar(m_cadastro.Operadores().Quantidade());
}

void frmCadLocaisDeAcesso::IncluirEmail()
{
    const auto digitado = PedirEmail();
    if (!digitado || m_cadastro.IncluirEmail(*digitado) != 0)
        return;
    PreencherListaEmails();
}

void frmCadLocaisDeAcesso::ExcluirEmail()
{
    // A list can have a current item that is not selected, so both are checked before anything is
    // removed.
    auto *item = lstEmails->currentItem();
    if (!item || !item->isSelected())
        return;
    if (m_cadastro.ExcluirEmail(item->data(Qt::UserRole).toInt()))
        PreencherListaEmails();
}
