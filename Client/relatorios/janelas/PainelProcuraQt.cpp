/*
 * Builds a search-and-pick panel from a profile and keeps its widgets in step with the model.
 * Control runs one way: a slot passes the operator's action to the model, then Espelhar() copies
 * the model's state back to the widgets, and Avisar() shows the answer of a step that returns one.
 * The widgets hold no decisions of their own, so a new action belongs in the model first and in
 * Espelhar() second. Signals are blocked while state is copied back, which keeps the mirror from
 * feeding the model.
 */
#include "PainelProcuraQt.h"

#include "Ampulheta.h"
#include "CVelBarCadastro.h"
#include "GradeTextos.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A dica of 0 means the profile has no tooltip for this grid, so no text is loaded.
QTableWidget *gradePainel(QWidget *pai, const char *nome, qint32 dica)
{
    QTableWidget *g = CriarGradeTextos(pai, nome);
    g->setMinimumSize(220, 140);
    if (dica)
        g->setToolTip(modInternacional::CarregarTexto(dica));
    return g;
}

// Id 0 stands for "no text" in the profile and gives an empty string instead of a lookup.
QString textoOuVazio(qint32 id)
{
    return id ? modInternacional::CarregarTexto(id) : QString();
}

} // namespace

PainelProcuraQt::PainelProcuraQt(
    PerfilPainelProcura perfil, platform::database::Conexao *conexao, QWidget *parent)
    : QWidget(parent)
    , m_modelo(std::move(perfil), conexao)
{
    setObjectName(QStringLiteral("PainelProcura"));
    // Read back from the model because the perfil parameter has already been moved from.
    const PerfilPainelProcura &p = m_modelo.Perfil();
    auto *colunas = new QHBoxLayout(this);
    colunas->setContentsMargins(0, 0, 0, 0);
    auto *esquerda = new QVBoxLayout;
    colunas->addLayout(esquerda, 1);

    // Without a frame title and without chkTodos the whole block is skipped: opcoes stays empty,
    // chkTodos stays null, and Espelhar() copes with both.
    if (p.txtFrameTipos || p.todos != PerfilPainelProcura::Todos::Ausente) {
        Frame1 = new QGroupBox(textoOuVazio(p.txtFrameTipos), this);
        Frame1->setObjectName(QStringLiteral("Frame1"));
        auto *linha = new QHBoxLayout(Frame1);
        // The position in opcoes is the model's type index. opcao_Click() and Espelhar() both rely
        // on it, so the buttons must be appended in the order of p.tipos.
        for (int i = 0; i < p.tipos.size(); ++i) {
            const auto &tipo = p.tipos.at(i);
            auto *o = new QRadioButton(textoOuVazio(tipo.texto), Frame1);
            o->setObjectName(tipo.nomeOpcao);
            if (tipo.dica)
                o->setToolTip(modInternacional::CarregarTexto(tipo.dica));
            linha->addWidget(o);
            opcoes.append(o);
            // clicked, unlike toggled, is not emitted by setChecked(), so Espelhar() checking an
            // option does not choose the type again.
            connect(o, &QRadioButton::clicked, this, [this, i] { opcao_Click(i); });
        }
        if (p.todos != PerfilPainelProcura::Todos::Ausente) {
            chkTodos = new QCheckBox(textoOuVazio(p.txtTodos), Frame1);
            chkTodos->setObjectName(QStringLiteral("chkTodos"));
            chkTodos->setToolTip(textoOuVazio(p.dicaTodos));
            linha->addWidget(chkTodos);
            // toggled also fires on a programmatic setChecked(), which is why Espelhar() blocks
            // this box's signals.
            connect(chkTodos, &QCheckBox::toggled, this, &PainelProcuraQt::chkTodos_Click);
        }
        linha->addStretch(1);
        esquerda->addWidget(Frame1);
    }

    Frame2 = new QGroupBox(textoOuVazio(p.txtFrameProcura), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *procura = new QGridLayout(Frame2);
    txtProcura = new QLineEdit(Frame2);
    txtProcura->setObjectName(QStringLiteral("txtProcura"));
    txtProcura->setMaxLength(50);
    txtProcura->installEventFilter(this);
    cmdLocalizar = new QPushButton(Frame2);
    cmdLocalizar->setObjectName(QStringLiteral("cmdLocalizar"));
    cmdLocalizar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdLocalizar->setToolTip(textoOuVazio(p.dicaLocalizar));
    // In a dialog an auto-default button can be pressed by Enter from another field; this one
    // answers only to its own click and to the search text's filter.
    cmdLocalizar->setAutoDefault(false);
    grdProcura = gradePainel(Frame2, "grdProcura", p.dicaProcura);
    procura->addWidget(txtProcura, 0, 0);
    procura->addWidget(cmdLocalizar, 0, 1);
    procura->addWidget(grdProcura, 1, 0, 1, 2);
    esquerda->addWidget(Frame2, 1);

    Frame3 = new QGroupBox(textoOuVazio(p.txtFrameSelecao), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *selecao = new QVBoxLayout(Frame3);
    grdSelecao = gradePainel(Frame3, "grdSelecao", p.dicaSelecao);
    selecao->addWidget(grdSelecao);
    colunas->addWidget(Frame3, 1);

    connect(cmdLocalizar, &QPushButton::clicked, this, &PainelProcuraQt::cmdLocalizar_Click);
    connect(
        grdProcura, &QTableWidget::cellDoubleClicked, this, &PainelProcuraQt::grdProcura_DblClick);
    connect(
        grdSelecao, &QTableWidget::cellDoubleClicked, this, &PainelProcuraQt::grdSelecao_DblClick);

    // Last on purpose: Espelhar() writes to both grids, the options and the search widgets, so
    // they must exist by now.
    m_modelo.Iniciar();
    Espelhar();
}

void PainelProcuraQt::AoAtivar()
{
    if (m_modelo.Perfil().focoAoAtivar && txtProcura->isEnabled())
        txtProcura->setFocus();
}

bool PainelProcuraQt::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter in the search text searches, and goes no further: it never
    // presses the dialog's OK.
    if (objeto == txtProcura && evento->type() == QEvent::KeyPress) {
        // The KeyPress test above makes this cast valid. Key_Return is the main key, Key_Enter the
        // one on the keypad.
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            cmdLocalizar_Click();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void PainelProcuraQt::opcao_Click(int tipo)
{
    m_modelo.EscolherTipo(tipo);
    Espelhar();
}

// The found grid is not refilled here, only the selection and the enabled states.
void PainelProcuraQt::chkTodos_Click(bool marcado)
{
    m_modelo.DefinirTodos(marcado);
    Espelhar(false);
}

void PainelProcuraQt::cmdLocalizar_Click()
{
    Ampulheta ampulheta;
    const auto aviso = m_modelo.Procurar(txtProcura->text());
    // Ended by hand before the message; left to its scope, it would last until Avisar() returned.
    // The grids are refreshed first too, so the result is already in view behind the message.
    ampulheta.restaurar();
    Espelhar();
    Avisar(aviso);
    if (aviso == PainelProcura::Aviso::TextoCurto)
        txtProcura->setFocus();
}

void PainelProcuraQt::grdProcura_DblClick()
{
    // The signal's row and column are dropped and the grid's current row is used, which is -1 when
    // there is none. The model has taken the pick before the message shows; the selected grid
    // follows once the message is closed.
    Avisar(m_modelo.Selecionar(grdProcura->currentRow()));
    Espelhar(false);
}

void PainelProcuraQt::grdSelecao_DblClick()
{
    m_modelo.Remover(grdSelecao->currentRow());
    Espelhar(false);
}

// Copies the model's state to the widgets. Pass false when the found rows have not changed, so
// that grdProcura is not refilled.
void PainelProcuraQt::Espelhar(bool encontrados)
{
    // The found grid keeps its current row through picks.
    if (encontrados)
        PreencherGradeTextos(grdProcura, m_modelo.Encontrados());
    PreencherGradeTextos(grdSelecao, m_modelo.Selecionados());
    for (int i = 0; i < opcoes.size(); ++i) {
        // With three options and TipoSelecao() at 1, options 0 and 2 are told false and option 1
        // true. The blocker lives for one turn of the loop.
        const QSignalBlocker bloqueio(opcoes.at(i));
        opcoes.at(i)->setChecked(i == m_modelo.TipoSelecao());
        opcoes.at(i)->setEnabled(m_modelo.TipoHabilitado(i));
    }
    if (chkTodos) {
        // Unblocked, a change here would emit toggled, run chkTodos_Click(), and send the model
        // its own value followed by another Espelhar().
        const QSignalBlocker bloqueio(chkTodos);
        chkTodos->setChecked(m_modelo.Todos());
    }
    // One flag governs the text, the button and both grids, so picks cannot be removed by double
    // click while searching is off. chkTodos is left out and stays usable, so the operator can
    // switch it back.
    const bool procura = m_modelo.ProcuraHabilitada();
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QWidget *w : { static_cast<QWidget *>(txtProcura), static_cast<QWidget *>(cmdLocalizar),
             static_cast<QWidget *>(grdProcura), static_cast<QWidget *>(grdSelecao) })
        w->setEnabled(procura);
}

void PainelProcuraQt::Avisar(PainelProcura::Aviso aviso)
{
    // The caption is that of the window holding the panel, since the panel itself is a child
    // widget.
    const QString titulo = window()->windowTitle();
    if (aviso == PainelProcura::Aviso::Falhou) {
        // The panel has no text of its own for a failed search: the
        // program's database error, with the details.
        const auto &erro = m_modelo.Erro();
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(7801), modGlobal::vbCritical,
            modGlobal::Erro { NumeroErro(erro), erro.mensagem }, titulo, -1);
        return;
    }
    // Lets callers pass on whatever the model answered without testing it first.
    if (aviso == PainelProcura::Aviso::Nenhum)
        return;
    modGlobal::CaixaMensagem().Mostrar(
        { m_modelo.Mensagem(aviso), PainelProcura::Icone(aviso), titulo, {}, -1 });
}
