/*
 * Edits meals through the record bar and, apart from it, the links between a meal and its access
 * locations. The meal's own fields travel through Vinculos and are checked in BeforeUpdate before
 * the bar stores them. Links are written straight to LocaisRefeicao: RemoverLocal deletes one, and
 * frmAdicionarLocalRef inserts one and then asks the register to refill its list. BloquearCampos
 * and PreencherLocais share the state of the two link buttons, which depends on the bar and on the
 * number of locations listed.
 */
#include "frmCadRefeicao.h"

#include "CadastroRefeicoes.h"
#include "GradeFilhos.h"
#include "IContextoCadastro.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTime>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloRefeicao = 13573;
constexpr qint32 kDescricaoInvalidaRefeicao = 404;
constexpr qint32 kProcuraDescricaoRefeicao = 408;
constexpr qint32 kHorarioInvalido = 13575;
// A time of day typed digit by digit; nothing typed shows "__:__:__".
const QString HoraVazia = QStringLiteral("__:__:__");

void Recusar(qint32 id, QWidget *foco)
{
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(id), modGlobal::vbCritical,
        std::nullopt, modInternacional::CarregarTexto(kTituloRefeicao), -1);
    foco->setFocus();
}

// Every digit typed and a time of day: the meals report compares the
// stored texts, which a half-typed "13:3_:__" would put out of order.
bool HoraCompleta(const QLineEdit *caixa)
{
    // displayText() keeps the blanks of the mask, which text() would drop. "13:30:00" passes;
    // "13:3_:__", the untouched "__:__:__" and "24:00:00" do not, since hours run from 0 to 23.
    return QTime::fromString(caixa->displayText(), QStringLiteral("HH:mm:ss")).isValid();
}

} // namespace

frmCadRefeicao::frmCadRefeicao(IContextoCadastro &contexto, QWidget *parent)
    : frmCadastro(contexto.Conexao(), CadastroRefeicoes::Descricao(), parent)
    , m_contexto(contexto)
    , m_locais(
          { { QStringLiteral("COD_LOCAL"), {}, true }, { QStringLiteral("Descricao"), QString() } },
          false)
{
    setObjectName(QStringLiteral("frmCadRefeicao"));
    modInternacional::DefinirTag(*this, kTituloRefeicao);

    setupUi(fraPrincipal);
    // Column 1, Descricao, is the one shown; COD_LOCAL in column 0 stays in the model for
    // RemoverLocal to read.
    PrepararLista(*lstLocais, m_locais, 1);

    connect(btnAdicionarLocal, &QPushButton::clicked, this, &frmCadRefeicao::AdicionarLocal);
    connect(btnRemoverLocal, &QPushButton::clicked, this, &frmCadRefeicao::RemoverLocal);

    Vinculos.Adicionar(QStringLiteral("Descricao"), txtDescricao);
    Vinculos.Adicionar(
        QStringLiteral("HoraInicio"), mtxtHorarioInicio, VinculoCampos::Tipo::Mascara);
    Vinculos.Adicionar(QStringLiteral("HoraFim"), mtxtHorarioFim, VinculoCampos::Tipo::Mascara);

    IniciarBarra();
    lBar().DefinirNivelOperador(contexto.Sessao().NivelDeAcesso);
    lBar().AdicionaProcura(
        QStringLiteral("Descricao"), modInternacional::CarregarTexto(kProcuraDescricaoRefeicao));
    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kTituloRefeicao));
    resize(sizeHint().expandedTo(QSize(580, 0)));
}

void frmCadRefeicao::BloquearCampos(bool bloquear)
{
    // The fields and the link buttons work in opposition: locking the fields is what can enable
    // the buttons, and unlocking them for an edit turns both off.
    Vinculos.Habilitar(!bloquear);
    // The links change at once: only a stored meal, browsed, takes them.
    const bool refeicao = bloquear && !lBar().Editando() && lBar().Registros().temAtual();
    btnAdicionarLocal->setEnabled(refeicao);
    btnRemoverLocal->setEnabled(refeicao && m_locais.Quantidade() > 0);
}

void frmCadRefeicao::PreencherLocais()
{
    const QVariant cod = lBar().Campo(QStringLiteral("Codigo"));
    QList<QVariantMap> linhas;
    // A meal without a code yet has no links to look up, so the query is skipped and the list is
    // emptied.
    if (!cod.isNull() && cod.isValid()) {
        auto r = m_contexto.Conexao().consultar(
            QStringLiteral("SELECT LocaisDeAcesso.COD_LOCAL, LocaisDeAcesso.Descricao "
                           "FROM LocaisDeAcesso INNER JOIN LocaisRefeicao "
                           "ON LocaisDeAcesso.COD_LOCAL = LocaisRefeicao.CodLocal "
                           "WHERE LocaisRefeicao.CodRefeicao = ?"),
            { cod });
        if (!r.ok())
            MostrarErroBanco(r.erro());
        // r.ok() is tested on every turn, so a query that failed adds no rows and an error midway
        // ends the loop with the rows read so far.
        for (r.primeiro(); r.ok() && !r.eof(); r.proximo())
            linhas << QVariantMap { { QStringLiteral("COD_LOCAL"),
                                        r.inteiro(QStringLiteral("COD_LOCAL")) },
                { QStringLiteral("Descricao"), r.texto(QStringLiteral("Descricao")) } };
    }
    m_locais.Definir(linhas);
    // The add button's state stands for "links may change now"; removal needs that and at least
    // one location.
    btnRemoverLocal->setEnabled(btnAdicionarLocal->isEnabled() && m_locais.Quantidade() > 0);
}

void frmCadRefeicao::Read()
{
    setWindowTitle(modInternacional::CarregarTexto(kTituloRefeicao));
    Vinculos.Ler(lBar());
    // The list is filled before BloquearCampos, which counts its rows to decide on the remove
    // button.
    PreencherLocais();
    BloquearCampos(true);
}

void frmCadRefeicao::Clear()
{
    Vinculos.Limpar();
    m_locais.Limpar();
    BloquearCampos(true);
}

void frmCadRefeicao::Editando()
{
    BloquearCampos(false);
}

void frmCadRefeicao::OnAddNewClick()
{
    BloquearCampos(false);
    txtDescricao->setFocus();
}

void frmCadRefeicao::BeforeUpdate(bool &cancelar)
{
    // Cancelled until proven valid: only the last branch lets the save go on, and just the first
    // problem found is reported.
    cancelar = true;
    // Blanks are a description; only an empty box is refused.
    if (txtDescricao->text().isEmpty())
        Recusar(kDescricaoInvalidaRefeicao, txtDescricao);
    else if (!HoraCompleta(mtxtHorarioInicio))
        Recusar(kHorarioInvalido, mtxtHorarioInicio);
    else if (!HoraCompleta(mtxtHorarioFim))
        Recusar(kHorarioInvalido, mtxtHorarioFim);
    else
        cancelar = false;
}

void frmCadRefeicao::Update()
{
    // The bar stores the row, once.
    frmCadastro::Update();
    BloquearCampos(true);
}

void frmCadRefeicao::AfterUpdate()
{
    // The meal is stored and browsed: it may take locations now.
    BloquearCampos(true);
    // Here the refill comes after BloquearCampos, because it reads the add button's state, which
    // has just been enabled for the stored meal.
    PreencherLocais();
}

void frmCadRefeicao::AfterDelete()
{
    // If no record is left current after the deletion, temAtual() is false and both link buttons
    // go off.
    BloquearCampos(true);
}

void frmCadRefeicao::AdicionarLocal()
{
    const QVariant cod = lBar().Campo(QStringLiteral("Codigo"));
    if (lBar().Editando() || cod.isNull() || !cod.isValid())
        return;
    // Only one add window stays open. It deletes itself on closing and m_adicionar is a QPointer,
    // so the pointer becomes null then instead of dangling.
    if (m_adicionar)
        m_adicionar->close();
    m_adicionar = new frmAdicionarLocalRef(m_contexto, cod.toInt(), *this);
    m_adicionar->show();
}

void frmCadRefeicao::RemoverLocal()
{
    const int linha = LinhaSelecionada(*lstLocais);
    if (linha < 0 || linha >= m_locais.Quantidade())
        return;
    // Both codes are taken before Remover, after which the same row number would mean another
    // location or none.
    const QVariant local = m_locais.Linha(linha).value(QStringLiteral("COD_LOCAL"));
    const QVariant refeicao = lBar().Campo(QStringLiteral("Codigo"));
    m_locais.Remover(linha);
    const auto e = m_contexto.Conexao().executar(
        QStringLiteral("DELETE FROM LocaisRefeicao WHERE CodLocal = ? AND CodRefeicao = ?"),
        { local, refeicao });
    if (!e.erro.ok()) {
        MostrarErroBanco(e.erro);
        // The list shows what the database holds.
        PreencherLocais();
    }
    btnRemoverLocal->setEnabled(btnAdicionarLocal->isEnabled() && m_locais.Quantidade() > 0);
}

frmAdicionarLocalRef::frmAdicionarLocalRef(
    IContextoCadastro &contexto, qint32 codRefeicao, frmCadRefeicao &cadastro)
    : QDialog(&cadastro)
    , m_contexto(contexto)
    , m_codRefeicao(codRefeicao)
    , m_cadastro(&cadastro)
{
    setupUi(this);
    // The register creates this window with new and never deletes it; closing it is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);

    connect(btnSalvar, &QPushButton::clicked, this, &frmAdicionarLocalRef::Salvar);
    connect(btnCancelar, &QPushButton::clicked, this, &QWidget::close);

    // Locations already linked to the meal are left out, so the same link is not offered twice.
    // With none left the combo is empty and saving is disabled.
    auto r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT COD_LOCAL, Descricao FROM LocaisDeAcesso "
                       "WHERE COD_LOCAL NOT IN "
                       "(SELECT CodLocal FROM LocaisRefeicao WHERE CodRefeicao = ?) "
                       "ORDER BY Descricao"),
        { m_codRefeicao });
    if (!r.ok())
        MostrarErroBanco(r.erro());
    for (r.primeiro(); r.ok() && !r.eof(); r.proximo())
        cboLocais->addItem(
            r.texto(QStringLiteral("Descricao")), r.inteiro(QStringLiteral("COD_LOCAL")));
    btnSalvar->setEnabled(cboLocais->count() > 0);
    if (cboLocais->count() > 0)
        cboLocais->setCurrentIndex(0);
    setFixedSize(sizeHint().expandedTo(QSize(255, 0)));
}

void frmAdicionarLocalRef::Salvar()
{
    if (cboLocais->currentIndex() < 0)
        return;
    const auto e = m_contexto.Conexao().executar(
        QStringLiteral("INSERT INTO LocaisRefeicao (CodLocal, CodRefeicao) VALUES (?, ?)"),
        { cboLocais->currentData(), m_codRefeicao });
    if (!e.erro.ok()) {
        MostrarErroBanco(e.erro);
        // The window stays open after a failed insert, so the operator can try again or cancel.
        return;
    }
    // The window is not modal, so the register may have moved to another meal. The link still goes
    // to m_codRefeicao, while the refill lists the meal shown now.
    if (m_cadastro)
        m_cadastro->PreencherLocais();
    close();
}
