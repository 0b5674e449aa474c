/*
 * Builds a fixed-size dialog with a read-only grid and fills it from the database. The constructor
 * lays out the controls, translates the buttons, connects them and then runs Atualizar, so the
 * grid is filled before the window is first shown. The same Atualizar answers the refresh button,
 * querying through the connection of the context, which the dialog holds by reference and which
 * must outlive it. On a database error the user gets a message and the grid stays blank.
 */
#include "frmListaIPConectado.h"

#include "ContextoCliente.h"
#include "EstacoesConectadas.h"
#include "LogonOperador.h"
#include "modInternacional.h"
#include "modInternacionalJanelas.h"

#include <shared/modGlobal.h>

#include "TextosBotoes.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr qint32 kAtualizar = 1348;

// The column headers, in Portuguese in every language, and their widths.
struct Coluna
{
    const char *titulo;
    int largura;
};
// The order here fixes the order of the cells that Atualizar builds for each station; a column
// added here needs a cell there too.
constexpr Coluna kColunas[] = { { "Usuário", 153 }, { "Endereço IP da estação", 147 },
    { "Máquina", 120 }, { "Último Acesso", 133 } };

} // namespace

frmListaIPConectado::frmListaIPConectado(ContextoCliente &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmListaIPConectado"));
    setWindowTitle(QStringLiteral("Usuários conectados ao Portaris Cliente"));
    grdIps = new QTableWidget(this);
    grdIps->setObjectName(QStringLiteral("grdIps"));
    grdIps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdIps->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdIps->verticalHeader()->hide();
    grdIps->setColumnCount(static_cast<int>(std::size(kColunas)));
    int largura = 0;
    for (int i = 0; i < grdIps->columnCount(); ++i) {
        grdIps->setHorizontalHeaderItem(
            i, new QTableWidgetItem(QString::fromUtf8(kColunas[i].titulo)));
        grdIps->setColumnWidth(i, kColunas[i].largura);
        largura += kColunas[i].largura;
    }
    cmdAtualizar = new QPushButton(this);
    cmdAtualizar->setObjectName(QStringLiteral("cmdAtualizar"));
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(grdIps, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdAtualizar);
    botoes->addWidget(cmdCancelar);
    coluna->addLayout(botoes);
    // The widths add up to 153 + 147 + 120 + 133 = 553, so the window is 593 pixels wide; the
    // extra 40 leave room around the columns.
    setFixedSize(largura + 40, 300);

    modInternacional::DefinirTag(*cmdAtualizar, kAtualizar);
    modInternacional::DefinirTag(*cmdCancelar, kCancelar);
    modInternacional::TraduzirFormulario(*this);

    connect(cmdAtualizar, &QPushButton::clicked, this, &frmListaIPConectado::Atualizar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    Atualizar();
}

void frmListaIPConectado::Atualizar()
{
    // With no station the grid keeps one empty row under its header.
    grdIps->clearContents();
    // Shrinking to one row before the query means that a failed refresh shows no stale stations
    // and that rows added afterwards start empty.
    grdIps->setRowCount(1);
    const EstacoesConectadas::Lista lista = EstacoesConectadas::Atualizar(m_contexto.Conexao());
    if (!lista.erro.ok()) {
        modGlobal::ExibirMensagem(QString(), modGlobal::vbCritical,
            modGlobal::Erro { lista.erro.codigo.toInt(), lista.erro.mensagem }, windowTitle(), -1);
        return;
    }
    if (!lista.estacoes.isEmpty())
        grdIps->setRowCount(static_cast<int>(lista.estacoes.size()));
    int linha = 0;
    for (const EstacoesConectadas::Estacao &e : lista.estacoes) {
        // The login is stored as the logon matched it: enciphered when
        // logins are.
        const QString celulas[] = { m_contexto.Logon().LoginDaChave(e.usuario), e.ipEstacao,
            e.maquina, EstacoesConectadas::FormatarUltimoLogin(e.ultimoLogin) };
        // The grid takes ownership of each item, and clearContents deletes them on the next
        // refresh.
        for (int c = 0; c < static_cast<int>(std::size(celulas)); ++c)
            grdIps->setItem(linha, c, new QTableWidgetItem(celulas[c]));
        ++linha;
    }
}
