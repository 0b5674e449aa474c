/*
 * Asks for the language of the run and applies each selection at once, so the window itself
 * changes language before OK is pressed. The constructor builds the controls and then calls
 * carregar, which fills the list and applies the first entry. OK stores the chosen code in
 * m_confirmado, and closeEvent reads that field to decide whether a closing window must first ask
 * about ending the program.
 */
#include "frmIdioma.h"

#include "ICaixaMensagem.h"
#include "modAtualizador.h"
#include "modGlobal.h"
#include "modInternacionalJanelas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Atualizador {

using modInternacional::DefinirTag;

frmIdioma::frmIdioma(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmIdioma"));
    setWindowTitle(QStringLiteral("Update Portaris"));
    DefinirTag(*this, 1);
    Frame1 = new QGroupBox(QStringLiteral("Escolha seu idioma"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    DefinirTag(*Frame1, 200);
    lblIdioma = new QLabel(QStringLiteral("Idioma:"), Frame1);
    lblIdioma->setObjectName(QStringLiteral("lblIdioma"));
    DefinirTag(*lblIdioma, 201);
    cboIdioma = new QComboBox(Frame1);
    cboIdioma->setObjectName(QStringLiteral("cboIdioma"));
    cboIdioma->setEditable(false);
    cboIdioma->setMinimumWidth(160);
    cmdOk = new QPushButton(QStringLiteral("&OK"), Frame1);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    DefinirTag(*cmdOk, 205);
    cmdOk->setDefault(true);

    auto *linha = new QHBoxLayout;
    linha->addWidget(lblIdioma);
    linha->addWidget(cboIdioma, 1);
    auto *quadro = new QVBoxLayout(Frame1);
    quadro->addLayout(linha);
    quadro->addWidget(cmdOk, 0, Qt::AlignRight);
    auto *janela = new QVBoxLayout(this);
    janela->addWidget(Frame1);

    connect(cboIdioma, &QComboBox::currentIndexChanged, this, &frmIdioma::cboIdioma_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmIdioma::cmdOk_Click);
    // Needs all the controls in place, because it fills the list and translates the window. The
    // fixed size is taken afterwards, so that it fits the translated texts.
    carregar();
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void frmIdioma::carregar()
{
    m_confirmado = -1;
    // Adding the first item to an empty list moves the current index to 0, which would run
    // cboIdioma_Click while the list is still being filled.
    const QSignalBlocker bloqueio(cboIdioma);
    cboIdioma->clear();
    // Each language named in itself.
    const auto entrada = [this](qint32 offset, qint32 id, int codigo) {
        // The offset is switched before each lookup so that the name comes from that language's
        // own texts. A language whose name is not found gets no entry.
        modAtualizador::DefinirOffsetIdioma(offset);
        if (auto texto = modInternacional::ProcurarTexto(id))
            cboIdioma->addItem(*texto, codigo);
    };
    entrada(modAtualizador::PerfilAtualizador.deslocamentoPortugues, 202, 1);
    entrada(modAtualizador::PerfilAtualizador.deslocamentoEspanhol, 203, 2);
    modAtualizador::DefinirOffsetIdioma(0);
    cboIdioma->setCurrentIndex(0);
    // Called by hand because the signals are blocked; it applies the first language.
    cboIdioma_Click(0);
}

void frmIdioma::cboIdioma_Click(int indice)
{
    // The index is -1 when the list has no current entry.
    if (indice < 0)
        return;
    modAtualizador::DefinirIdioma(quint8(cboIdioma->itemData(indice).toInt()));
    modInternacional::TraduzirFormulario(*this);
    modAtualizador::AtualizarTituloAplicacao();
}

void frmIdioma::cmdOk_Click()
{
    m_confirmado = cboIdioma->currentData().toInt();
    modAtualizador::DefinirIdioma(quint8(m_confirmado));
    modAtualizador::AtualizarTituloAplicacao();
    accept();
}

void frmIdioma::reject()
{
    // Escape and the close box both come here.
    close();
}

void frmIdioma::closeEvent(QCloseEvent *evento)
{
    // A code stored by OK means that the choice is made, so there is nothing to ask.
    if (m_confirmado != -1) {
        evento->accept();
        return;
    }
    PedidoMensagem pedido;
    pedido.texto = modAtualizador::CarregarTexto(206);
    pedido.botoes = modGlobal::vbQuestion | modGlobal::vbYesNo;
    pedido.titulo = modAtualizador::TituloAplicacao();
    if (modGlobal::CaixaMensagem().Mostrar(pedido) != modGlobal::vbYes) {
        // The window stays open and exec() goes on waiting for a choice.
        evento->ignore();
        return;
    }
    m_encerrar = true;
    evento->accept();
    // The base version ends exec(); this class's own reject() would only call close() again.
    QDialog::reject();
}

} // namespace Atualizador
