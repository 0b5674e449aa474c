/*
 * Lists the visitor's visits in a grid and edits one at a time, passing each change to the
 * register service before the grid shows it. Preencher copies the service's visits to the grid;
 * editing, the conflict check and removal then read the rows back from its cells, hidden columns
 * included. incluir and editar open the editor and set m_alterando, which tells Confirmar whether
 * to add a row or rewrite the current one. The grid ends in an empty row, so its index is also the
 * number of visits. LimparGrade creates that row and has to run before the other grid methods.
 */
#include "PainelVisitas.h"

#include "CCadastroVisitantes.h"
#include "MensagensVisitantes.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>
#include <shared/modPortarisClientGlobal.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

constexpr qint32 kTituloCadastroVisitas = 2001;
constexpr int kColunaVisitado = 0;
constexpr int kColunaInicio = 1;
constexpr int kColunaFim = 2;
// The hidden columns start here: prepararGrade hides from this one to the last, so a new shown
// column must come before it.
constexpr int kColunaCodVisitado = 3;
constexpr int kColunaPassouCartao = 4;
constexpr int kColunaNumeroVisita = 5;
constexpr int kColunasVisitas = 6;
constexpr int kColunasVisiveis = 3;
// The shown columns' title text numbers and least widths.
constexpr std::pair<qint32, int> kColunasMostradas[kColunasVisiveis]
    = { { 2032, 249 }, { 2033, 120 }, { 2034, 120 } };

// The messages of a refused visit, by ResultadoValidarVisita.
constexpr qint32 kTextosVisita[] = { 2050, 2051, 2052, 2053, 2088 };

QTableWidgetItem *celulaVisita(const QString &texto, Qt::Alignment alinhamento)
{
    // It has no parent here: setItem hands it to the grid, which deletes it with the cell or when
    // another item replaces it.
    auto *item = new QTableWidgetItem(texto);
    item->setTextAlignment(alinhamento | Qt::AlignVCenter);
    return item;
}

// A cell of the empty last row: it may be current (where a new visit goes)
// but is never painted as chosen, whichever way it became current (a click,
// Add, the last visit removed).
QTableWidgetItem *celulaVazia()
{
    auto *item = celulaVisita(QString(), Qt::AlignLeft);
    item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    return item;
}

} // namespace

// The controls are copied as pointers, so setupUi must have filled controles before. The page is
// the parent and deletes the panel; the connection and the service are held by reference and must
// outlive it.
PainelVisitas::PainelVisitas(platform::database::Conexao &conexao, CCadastroVisitantes &servico,
    std::function<QDateTime()> agora, std::function<qint32()> localizarVisitado,
    const Ui::PaginaDadosVisitante &controles, QWidget *pagina)
    : QObject(pagina)
    , grdVisitas(controles.grdVisitas)
    , cmdIncluir(controles.cmdIncluir)
    , cmdEditar(controles.cmdEditar)
    , cmdExcluir(controles.cmdExcluir)
    , fraEditaVisita(controles.fraEditaVisita)
    , cboVisitado(controles.cboVisitado)
    , cmdProcurar(controles.cmdProcurar)
    , mskInicio(controles.mskInicio)
    , mskFim(controles.mskFim)
    , cmdOk(controles.cmdOk)
    , cmdCancelar(controles.cmdCancelar)
    , txtObservacaoFunc(controles.txtObservacaoFunc)
    , m_conexao(conexao)
    , m_servico(servico)
    , m_agora(std::move(agora))
    , m_localizarVisitado(std::move(localizarVisitado))
{
    prepararGrade();
    conectar();
}

// The columns: the three shown with their titles' text numbers and widths,
// the three hidden that keep a row's codes.
void PainelVisitas::prepararGrade()
{
    grdVisitas->setColumnCount(kColunasVisitas);
    for (int c = 0; c < kColunasVisiveis; ++c) {
        const auto &[tag, largura] = kColunasMostradas[c];
        // The title is just the text number until the window is translated, so the width set below
        // is only a start that AjustarColunas corrects.
        auto *titulo = new QTableWidgetItem(QString::number(tag));
        titulo->setData(Qt::UserRole, tag);
        grdVisitas->setHorizontalHeaderItem(c, titulo);
        grdVisitas->setColumnWidth(c, largura);
    }
    // Room the window gives beyond the columns goes to the last one shown,
    // not to a blank strip.
    grdVisitas->horizontalHeader()->setStretchLastSection(true);
    const char *ocultas[] = { "CodVisitado", "PassouCartao", "CodigoVisitaCol" };
    // The column runs from 3 to 5, and taking away kColunaCodVisitado gives the name's index, 0 to
    // 2.
    for (int c = kColunaCodVisitado; c < kColunasVisitas; ++c) {
        grdVisitas->setHorizontalHeaderItem(
            c, new QTableWidgetItem(QLatin1String(ocultas[c - kColunaCodVisitado])));
        grdVisitas->setColumnHidden(c, true);
    }
}

void PainelVisitas::AjustarColunas()
{
    const QFontMetrics metricas(grdVisitas->font());
    // The widest period a cell shows, with the cell's text margins.
    const int margem = 2
        * (grdVisitas->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdVisitas) + 1);
    const int periodo = metricas.horizontalAdvance(
                            GradeVisitas::Texto(QDateTime(QDate(2000, 12, 28), QTime(20, 58))))
        + 2 * margem;
    const QHeaderView *titulos = grdVisitas->horizontalHeader();
    int total = 0;
    for (int c = 0; c < kColunasVisiveis; ++c) {
        // The table's width is a floor: a translated title that needs 140 widens a column of 120,
        // and one that needs 90 leaves it at 120.
        int largura = std::max(kColunasMostradas[c].second, titulos->sectionSizeHint(c));
        if (c == kColunaInicio || c == kColunaFim)
            largura = std::max(largura, periodo);
        grdVisitas->setColumnWidth(c, largura);
        total += largura;
    }
    // Many visits bring the vertical scroll bar: its room is kept so that
    // it never pushes the last column out of view.
    const int barra = grdVisitas->style()->pixelMetric(
        QStyle::PM_ScrollBarExtent, nullptr, grdVisitas->verticalScrollBar());
    grdVisitas->setMinimumWidth(total + barra + 2 * grdVisitas->frameWidth());
}

void PainelVisitas::conectar()
{
    connect(cmdIncluir, &QPushButton::clicked, this, &PainelVisitas::incluir);
    connect(cmdEditar, &QPushButton::clicked, this, &PainelVisitas::editar);
    connect(cmdExcluir, &QPushButton::clicked, this, &PainelVisitas::excluir);
    connect(cmdOk, &QPushButton::clicked, this, &PainelVisitas::Confirmar);
    connect(cmdCancelar, &QPushButton::clicked, this, &PainelVisitas::Cancelar);
    connect(cmdProcurar, &QPushButton::clicked, this, &PainelVisitas::procurarVisitado);
    connect(grdVisitas, &QTableWidget::currentCellChanged, this, [this](int linha) {
        // Moving onto the empty row leaves no visit painted as chosen.
        if (linha >= linhaVazia())
            grdVisitas->clearSelection();
        // Edit and Delete depend on the current row, so they are worked out again at each move.
        AtualizarBotoes();
    });
    connect(cboVisitado, &QComboBox::currentIndexChanged, this, &PainelVisitas::mostrarObservacao);
}

// Runs at each change of the chosen employee, by hand or by code. No choice and a failed read both
// leave the field empty, without a message, so that one employee's observation is not left beside
// another's name.
void PainelVisitas::mostrarObservacao(int indice)
{
    QString observacao;
    if (indice >= 0) {
        const auto erro = modPortarisClientGlobal::ObterObservacao(
            m_conexao, cboVisitado->itemData(indice).toInt(), observacao);
        if (!erro.ok())
            observacao.clear();
    }
    txtObservacaoFunc->setText(observacao);
}

void PainelVisitas::LimparGrade()
{
    // Row 0 survives this with its old cells, so all its cells are replaced below.
    grdVisitas->setRowCount(1);
    for (int c = 0; c < kColunasVisitas; ++c)
        grdVisitas->setItem(0, c, celulaVazia());
    // Clear makes the first cell current and leaves nothing selected.
    grdVisitas->selectionModel()->setCurrentIndex(
        grdVisitas->model()->index(0, 0), QItemSelectionModel::Clear);
}

// Replaces the row's cells, so the row that was empty becomes one that can be selected. The order
// of the texts has to match the column constants, as linhasDaGrade reads them back by those.
void PainelVisitas::escreverLinha(int linha, const GradeVisitas::Linha &l)
{
    const QString celulas[] = { l.visitado, l.inicio, l.fim, QString::number(l.codigoVisitado),
        QString::number(l.passouCartao), QString::number(l.numero) };
    for (int c = 0; c < kColunasVisitas; ++c) {
        const bool centrada = c == kColunaInicio || c == kColunaFim;
        grdVisitas->setItem(
            linha, c, celulaVisita(celulas[c], centrada ? Qt::AlignHCenter : Qt::AlignLeft));
    }
}

void PainelVisitas::acrescentarLinhaVazia(int linha)
{
    grdVisitas->insertRow(linha);
    for (int c = 0; c < kColunasVisitas; ++c)
        grdVisitas->setItem(linha, c, celulaVazia());
}

void PainelVisitas::Preencher()
{
    LimparGrade();
    for (const GradeVisitas::Linha &l : GradeVisitas::LinhasDe(m_servico.Visitante())) {
        // Read before the insertion, which moves the empty row down by one: two visits take the
        // grid from one row to three, the last one empty.
        const int linha = linhaVazia();
        acrescentarLinhaVazia(linha + 1);
        escreverLinha(linha, l);
    }
}

void PainelVisitas::Mostrar()
{
    Preencher();
    grdVisitas->setCurrentCell(0, 0);
    // LimparGrade already made this cell current, so setCurrentCell may emit no change and the
    // buttons have to be updated here. With no visits, row 0 is the empty one and both go off.
    AtualizarBotoes();
}

void PainelVisitas::Limpar()
{
    LimparGrade();
    Cancelar();
}

// Relies on the empty row being there; a grid with no rows would give -1.
int PainelVisitas::linhaVazia() const
{
    return grdVisitas->rowCount() - 1;
}

// Entry n of the result is row n of the grid, which editar and Confirmar count on; the empty row
// is left out. The codes come back from the hidden columns' text, and a missing cell reads as
// empty text or 0.
QList<GradeVisitas::Linha> PainelVisitas::linhasDaGrade() const
{
    QList<GradeVisitas::Linha> linhas;
    auto texto = [this](int l, int c) {
        const QTableWidgetItem *i = grdVisitas->item(l, c);
        return i ? i->text() : QString();
    };
    for (int l = 0; l < linhaVazia(); ++l) {
        linhas.append({ texto(l, kColunaVisitado), texto(l, kColunaInicio), texto(l, kColunaFim),
            texto(l, kColunaCodVisitado).toInt(), texto(l, kColunaPassouCartao).toInt(),
            texto(l, kColunaNumeroVisita).toInt() });
    }
    return linhas;
}

QString PainelVisitas::VisitadoAtual() const
{
    const int linhaAtual = grdVisitas->currentRow();
    const QTableWidgetItem *visitado
        = linhaAtual >= 0 ? grdVisitas->item(linhaAtual, kColunaVisitado) : nullptr;
    if (linhaVazia() < 1 || !visitado)
        return {};
    return visitado->text();
}

void PainelVisitas::SelecionarLinha()
{
    const int linha = grdVisitas->currentRow();
    if (linha >= 0 && linha < linhaVazia())
        grdVisitas->selectRow(linha);
    else
        grdVisitas->clearSelection();
}

void PainelVisitas::Bloquear(bool bloquear)
{
    m_bloqueado = bloquear;
    grdVisitas->setEnabled(!bloquear);
    cmdIncluir->setEnabled(!bloquear);
    // Edit and Delete also need a visit on the current row and the editing state, so they are not
    // simply switched with the lock.
    AtualizarBotoes();
}

// Stores the state without touching the buttons; they follow at the next AtualizarBotoes, which
// Bloquear calls.
void PainelVisitas::Editando(bool editando)
{
    m_editando = editando;
}

void PainelVisitas::AtualizarBotoes()
{
    const bool vazia = grdVisitas->currentRow() >= linhaVazia();
    cmdEditar->setEnabled(!vazia && m_editando && !m_bloqueado);
    cmdExcluir->setEnabled(!vazia && m_editando && !m_bloqueado);
}

void PainelVisitas::ExibirEdicao(bool exibir)
{
    fraEditaVisita->setVisible(exibir);
    cmdOk->setDefault(exibir);
    // The grid is off while the editor is open, so the row being altered stays current until
    // Confirmar reads it.
    grdVisitas->setEnabled(!exibir && !m_bloqueado);
    if (exibir) {
        fraEditaVisita->raise();
        // Emitted before the focus is set, because the window answers by bringing the data tab to
        // the front, where the list can take the focus.
        emit EdicaoAberta();
        cboVisitado->setFocus();
    }
}

// Shows the editor directly and not through ExibirEdicao: the grid's state, the front tab and the
// focus stay as they were. It overwrites whatever the editor held and leaves m_alterando alone.
void PainelVisitas::AplicarPadroes(qint32 visitado, const GradeVisitas::Periodo &periodo)
{
    modPortarisClientGlobal::SelecionarItemCombo(*cboVisitado, visitado);
    mskInicio->setText(periodo.inicio);
    mskFim->setText(periodo.fim);
    fraEditaVisita->setVisible(true);
    m_servico.EditandoVisita(true);
}

std::optional<qint32> PainelVisitas::visitadoSelecionado() const
{
    if (cboVisitado->currentIndex() < 0)
        return std::nullopt;
    return cboVisitado->currentData().toInt();
}

void PainelVisitas::incluir()
{
    grdVisitas->setCurrentCell(linhaVazia(), 0);
    cboVisitado->setCurrentIndex(-1);
    txtObservacaoFunc->clear();
    const auto periodo = GradeVisitas::PeriodoNovo(m_agora(), std::nullopt);
    mskInicio->setText(periodo.inicio);
    mskFim->setText(periodo.fim);
    m_passouCartao = 0;
    ExibirEdicao(true);
    m_servico.EditandoVisita(true);
    m_alterando = false;
    // Comes last because the window answers with AplicarPadroes: sent earlier, the blank employee
    // and the period set above would overwrite the defaults.
    emit VisitaIniciada();
}

void PainelVisitas::editar()
{
    const int linha = grdVisitas->currentRow();
    // A current row of -1 is refused too, since it is no index into the list.
    if (linha < 0 || linha >= linhaVazia())
        return;
    const GradeVisitas::Linha l = linhasDaGrade().at(linha);
    auto reformatar = [](const QString &texto) {
        const auto momento = CVisitas::LerDataHora(texto);
        // A text that cannot be read as a date and time goes to the editor as it is, not blank.
        return momento ? GradeVisitas::Texto(*momento) : texto;
    };
    mskInicio->setText(reformatar(l.inicio));
    mskFim->setText(reformatar(l.fim));
    modPortarisClientGlobal::SelecionarItemCombo(*cboVisitado, l.codigoVisitado);
    m_passouCartao = l.passouCartao;
    ExibirEdicao(true);
    m_servico.EditandoVisita(true);
    // No VisitaIniciada is sent on this path, so the defaults do not replace the visit's own
    // values.
    m_alterando = true;
}

void PainelVisitas::excluir()
{
    const int linha = grdVisitas->currentRow();
    if (linha < 0 || linha >= linhaVazia())
        return;
    const QTableWidgetItem *numero = grdVisitas->item(linha, kColunaNumeroVisita);
    if (!numero)
        return;
    // A refused removal leaves the row listed and tells the operator why.
    if (!m_servico.PrepararRemoverVisita(numero->text().toInt())) {
        qint32 erro = 0;
        QString descricao;
        m_servico.RetornarUltimoErro(erro, descricao);
        MostrarErroVisitantes(erro, descricao);
        return;
    }
    grdVisitas->removeRow(linha);
    // The next visit moves up into the same index. With visits in rows 0 to 2, removing row 2
    // leaves the empty row there, and it becomes current.
    grdVisitas->setCurrentCell(qMin(linha, linhaVazia()), 0);
    AtualizarBotoes();
}

// Builds a visit from the editor and offers it to the service unless it conflicts with a listed
// one. The grid is written only after acceptance; a refusal leaves the editor open with what was
// typed. It also runs without a click, when the window opens with a default visit.
void PainelVisitas::Confirmar()
{
    auto visita = std::make_shared<CVisitas>();
    visita->Inicio(mskInicio->text());
    visita->Fim(mskFim->text());
    visita->CodigoVisitado(visitadoSelecionado().value_or(-1));
    visita->CodigoVisitante(m_servico.Visitante().CodigoDaPessoa());
    visita->PassouCartao(m_passouCartao);
    // Tells the conflict check which row is being altered; -1 stands for a new visit.
    const int alterando = m_alterando ? grdVisitas->currentRow() : -1;
    const bool conflito = GradeVisitas::Conflito(
        linhasDaGrade(), visitadoSelecionado(), { mskInicio->text(), mskFim->text() }, alterando);
    // Starting from the overlap result makes a conflict skip the service and still be reported
    // like the service's own refusal.
    qint32 resultado = CCadastroVisitantes::VisitaSobreposta;
    qint32 numero = -1;
    if (m_alterando) {
        const QTableWidgetItem *celula = grdVisitas->item(alterando, kColunaNumeroVisita);
        numero = celula ? celula->text().toInt() : 0;
        visita->CodigoVisita(numero);
        if (!conflito)
            resultado = m_servico.AlterarVisita(visita);
    } else if (!conflito) {
        // Whatever number the call leaves here goes to the hidden column, where a later change or
        // removal finds it.
        resultado = m_servico.InserirVisita(visita, numero);
    }
    if (resultado == CCadastroVisitantes::VisitaAceita) {
        int linha = alterando;
        if (!m_alterando) {
            linha = linhaVazia();
            acrescentarLinhaVazia(linha + 1);
        }
        escreverLinha(linha,
            { cboVisitado->currentText(), mskInicio->text(), mskFim->text(),
                visitadoSelecionado().value_or(-1), m_passouCartao, numero });
        grdVisitas->setCurrentCell(linha, 0);
    }
    mostrarResultado(resultado);
}

void PainelVisitas::mostrarResultado(qint32 resultado)
{
    // Both tables below are indexed by the result itself, so their order must follow the result
    // values: 1 gives text 2051 and the focus on mskFim. A new refusal needs an entry in each.
    if (resultado >= CCadastroVisitantes::InicioInvalido
        && resultado <= CCadastroVisitantes::VisitaSobreposta) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kTextosVisita[resultado]),
            modGlobal::vbCritical, std::nullopt,
            modInternacional::CarregarTexto(kTituloCadastroVisitas), -1);
        QWidget *foco[] = { mskInicio, mskFim, mskFim, cboVisitado, cboVisitado };
        foco[resultado]->setFocus();
    } else if (resultado == CCadastroVisitantes::ErroNaVisita) {
        qint32 numero = 0;
        QString descricao;
        m_servico.RetornarUltimoErro(numero, descricao);
        MostrarErroVisitantes(numero, descricao);
    } else if (resultado == CCadastroVisitantes::VisitaAceita) {
        // Closing the editor also gives the grid back, unless the panel is locked.
        ExibirEdicao(false);
        m_servico.EditandoVisita(false);
        m_alterando = false;
    }
    // After an overlap the selection is left as it was; the other results paint the current row.
    if (resultado != CCadastroVisitantes::VisitaSobreposta)
        SelecionarLinha();
    AtualizarBotoes();
}

// Drops what was typed and leaves the grid's rows alone. Limpar and the window's loading call it
// too, so it must also work with the editor closed.
void PainelVisitas::Cancelar()
{
    ExibirEdicao(false);
    m_servico.EditandoVisita(false);
    m_alterando = false;
}

void PainelVisitas::procurarVisitado()
{
    const qint32 codigo = m_localizarVisitado();
    // A picker closed without a choice keeps the employee already in the list.
    if (codigo != -1)
        modPortarisClientGlobal::SelecionarItemCombo(*cboVisitado, codigo);
}
