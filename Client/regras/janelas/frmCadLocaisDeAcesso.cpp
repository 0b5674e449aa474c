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
#include <QGridLayout>
#include <QHBoxLayout>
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
constexpr qint32 kDescricaoLocais = 1602;
constexpr qint32 kOperadoresHabilitados = 1603;
constexpr qint32 kOperadores = 1604;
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
    montarDados();
    montarSeguranca();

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
    auto *pagina = fraTab[0];
    CriarDescricao(pagina, kDescricaoLocais, lblDescricao, txtDescricao);
    lblOperadoresHabilitados = CriarControle<QLabel>(
        pagina, QStringLiteral("lblOperadoresHabilitados"), kOperadoresHabilitados);
    grdOperadores = CriarControle<QTableView>(pagina, QStringLiteral("grdOperadores"));
    PrepararGrade(*grdOperadores, m_cadastro.Operadores());
    CriarBotoesGrade(pagina, cmdIncluir, cmdEditar, cmdExcluir);
    fraEditaPermissoes = CriarControle<QFrame>(pagina, QStringLiteral("fraEditaPermissoes"));
    lblOperadores
        = CriarControle<QLabel>(fraEditaPermissoes, QStringLiteral("lblOperadores"), kOperadores);
    cboOperadores = CriarControle<QComboBox>(fraEditaPermissoes, QStringLiteral("cboOperadores"));
    cmdOk = CriarControle<QPushButton>(fraEditaPermissoes, QStringLiteral("cmdOk"), kOk);
    cmdCancelar
        = CriarControle<QPushButton>(fraEditaPermissoes, QStringLiteral("cmdCancelar"), kCancelar);

    auto *editor = new QHBoxLayout(fraEditaPermissoes);
    editor->addWidget(lblOperadores);
    editor->addWidget(cboOperadores, 1);
    editor->addWidget(cmdOk);
    editor->addWidget(cmdCancelar);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdIncluir);
    botoes->addWidget(cmdEditar);
    botoes->addWidget(cmdExcluir);
    botoes->addStretch();
    auto *grade = new QGridLayout(pagina);
    grade->addWidget(lblDescricao, 0, 0);
    grade->addWidget(txtDescricao, 0, 1);
    grade->addWidget(lblOperadoresHabilitados, 1, 0, 1, 2);
    grade->addWidget(grdOperadores, 2, 0, 1, 2);
    grade->addLayout(botoes, 3, 0, 1, 2);
    grade->addWidget(fraEditaPermissoes, 4, 0, 1, 2);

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
    setupUi(fraTab[1]);
    tabPrincipal->addTab(fraTab[1], modInternacional::CarregarTexto(kSeguranca));
    connect(chkEnviarEmail, &QCheckBox::toggled, this, [this](bool marcado) {
        m_cadastro.EnviarEmail = marcado;
        fraListaEmails->setEnabled(marcado);
    });
    connect(cmdIncluirEmail, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::IncluirEmail);
    connect(cmdExcluirEmail, &QPushButton::clicked, this, &frmCadLocaisDeAcesso::ExcluirEmail);
}

void frmCadLocaisDeAcesso::BloquearCampos(bool bloquear)
{
    Vinculos.Habilitar(!bloquear);
    fraTab[0]->setEnabled(!bloquear);
    fraTab[1]->setEnabled(!bloquear);
}

void frmCadLocaisDeAcesso::PreencherListaEmails()
{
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
    auto *item = lstEmails->currentItem();
    if (!item || !item->isSelected())
        return;
    if (m_cadastro.ExcluirEmail(item->data(Qt::UserRole).toInt()))
        PreencherListaEmails();
}
