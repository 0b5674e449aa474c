/*
 * Shows the terms of use and, when called from the start, collects their acceptance. The caller
 * sets ChamadaAbertura first; showEvent then resets the answer and shows or hides the confirmation
 * row, btnConfirma_Click records the acceptance and done marks the end. Afterwards, TerminouTela
 * with TermoAceito still false means the window was closed without accepting.
 */
#include "frmTermoUso.h"

#include "Conexao.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTermo, "portaris.cli.termo")

frmTermoUso::frmTermoUso(platform::database::Conexao &conexao, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_conexao(conexao)
{
    setObjectName(QStringLiteral("frmTermoUso"));
    setWindowTitle(QStringLiteral("Termos de Uso"));
    txtTermo = new QPlainTextEdit(this);
    txtTermo->setReadOnly(true);
    txtTermo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTermo->setPlainText(TextoTermo());
    frmConfirmacao = new QFrame(this);
    // The last section of TextoTermo quotes this caption word for word; change both together.
    chkTermoUso = new QCheckBox(QStringLiteral("Li e Concordo com o termo de uso"), frmConfirmacao);
    btnConfirma = new QPushButton(QStringLiteral("&Confirma"), frmConfirmacao);
    auto *linha = new QHBoxLayout(frmConfirmacao);
    linha->addWidget(chkTermoUso);
    linha->addStretch();
    linha->addWidget(btnConfirma);
    auto *coluna = new QVBoxLayout(this);
    // The stretch gives the text all the spare height, including the confirmation row's when that
    // is hidden.
    coluna->addWidget(txtTermo, 1);
    coluna->addWidget(frmConfirmacao);
    resize(640, 480);

    connect(chkTermoUso, &QCheckBox::toggled, btnConfirma, &QPushButton::setEnabled);
    connect(btnConfirma, &QPushButton::clicked, this, &frmTermoUso::btnConfirma_Click);
}

// Runs at each show, so a window used again does not carry over an earlier answer.
void frmTermoUso::showEvent(QShowEvent *evento)
{
    TerminouTela = false;
    TermoAceito = false;
    chkTermoUso->setChecked(false);
    // Needed besides the line above: toggled fires only on a change, so on the first show, with
    // the box already unticked, nothing else would disable the button.
    btnConfirma->setEnabled(false);
    // Without the acceptance the text reaches the bottom of the window.
    frmConfirmacao->setVisible(ChamadaAbertura);
    QDialog::showEvent(evento);
}

void frmTermoUso::btnConfirma_Click()
{
    // Without a WHERE the mark goes to every row of the table: the acceptance belongs to the
    // database, not to one operator or station.
    const auto feito
        = m_conexao.executar(QStringLiteral("UPDATE Configuracoes SET TermoAceito = ?"), { true });
    // The start goes on as accepted; the next one asks again.
    if (!feito.ok())
        qCWarning(lcTermo).noquote()
            << "cannot store the acceptance of the terms:" << feito.erro.mensagem;
    // Set before accept(), which ends a modal call, so the caller finds the answer ready.
    TermoAceito = true;
    // The same window shown again is then just the read-only view.
    ChamadaAbertura = false;
    accept();
}

// Confirma, Escape and the close box all come through here, so TerminouTela is set however the
// operator closes the window; only Confirma has set TermoAceito by then.
void frmTermoUso::done(int resultado)
{
    TerminouTela = true;
    QDialog::done(resultado);
}

QString frmTermoUso::TextoTermo()
{
    return QStringLiteral(
        "TERMOS DE USO DO PORTARIS\n"
        "\n"
        "1. OBJETO\n"
        "Estes termos regem o uso do Portaris, sistema de controle de acesso composto pelo "
        "programa de administração, pelo programa de monitoramento, pelo atualizador e pelas "
        "bibliotecas que os acompanham.\n"
        "\n"
        "2. LICENÇA DE USO\n"
        "O uso é concedido à instalação que aceitar estes termos, nas estações que acessam o "
        "banco de dados configurado. Não é permitido copiar, modificar, descompilar ou "
        "redistribuir o sistema fora dos termos da licença adquirida.\n"
        "\n"
        "3. DADOS PESSOAIS\n"
        "O sistema guarda dados de pessoas (nome, documentos, fotografias, impressões "
        "digitais e registros de passagem). A instalação é a controladora desses dados e "
        "responde pela base legal do tratamento, pela informação às pessoas cadastradas, pelo "
        "prazo de guarda e pela eliminação dos dados quando não forem mais necessários.\n"
        "\n"
        "4. SEGURANÇA\n"
        "Cabe à instalação definir a política de senhas dos operadores, conceder os níveis de "
        "acesso adequados, manter cópias de segurança do banco de dados e restringir o acesso "
        "às estações e ao servidor.\n"
        "\n"
        "5. RESPONSABILIDADE\n"
        "O sistema apoia o controle de acesso, mas não substitui a vigilância das portas e "
        "catracas. Falhas de energia, de rede ou dos equipamentos podem impedir o registro de "
        "passagens; os procedimentos de contingência são de responsabilidade da instalação.\n"
        "\n"
        "6. ACEITE\n"
        "Ao marcar \"Li e Concordo com o termo de uso\" e confirmar, o operador declara ter "
        "lido estes termos e aceita-os em nome da instalação. O aceite vale para todas as "
        "estações que usam o mesmo banco de dados.\n");
}
