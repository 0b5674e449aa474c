/*
 * Shows the enrolment screen and passes the operator's actions to a CadastroBiometria shared for
 * the run, which holds the real state. Control signals call the logic, the logic answers with
 * Mudou, and espelhar then copies its whole Tela into the controls, so nothing here decides by
 * itself what is enabled. The first show calls Abrir, and encerrar pairs it with Fechar on closing
 * or destruction, with m_aberta keeping the two balanced. Two further windows are opened by name
 * through RegistroJanelas, and their buttons stay disabled when the name is not registered.
 */
#include "frmHamster.h"

#include "ContextoCliente.h"
#include "CriarControle.h"
#include "ListaComTodosQt.h"
#include "RegistroJanelas.h"

#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qint32 TituloHamster = 13401;
// The two captions of cmdFechar; espelhar picks one by fecharCancela, so the button closes or
// cancels according to the logic's state.
constexpr qint32 TextoFechar = 13409;
constexpr qint32 TextoCancelar = 13410;
constexpr int LadoDigital = 150;

} // namespace

frmHamster::frmHamster(ContextoCliente &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmHamster"));
    modInternacional::DefinirTag(*this, TituloHamster);
    // One enrolment for the run: its readers' state and the LM tool's
    // settings outlive a closing.
    m_logica = m_contexto.Objetos().Compartilhado<CadastroBiometria>([this] {
        return std::make_shared<CadastroBiometria>(m_contexto, CadastroBiometria::DoSistema());
    });

    // Looked up once here; espelhar combines m_temEnviar with the logic's own flag each time it
    // runs.
    const RegistroJanelas registro = RegistroJanelas::Programa();
    m_temEnviar = registro.Existe(QStringLiteral("frmSelZarvosEnviaBio"));
    m_temListaSemDigital = registro.Existe(QStringLiteral("frmCadCartoesSemDigital"));

    // The order matters: dispor needs the controls, and m_logica must already be set because the
    // terminal list is built over its Terminais(). The mirror runs after the translation so that
    // the captions depending on state are written last.
    criarControles();
    dispor();
    modInternacional::TraduzirFormulario(*this);
    conectar();
    espelhar();
}

void frmHamster::criarControles()
{
    lblDispositivo = CriarControle<QLabel>(this, "lblDispositivo", 13402);
    cboDispositivo = CriarControle<QComboBox>(this, "cboDispositivo");
    fraCaptura = CriarControle<QGroupBox>(this, "fraCaptura", 13403);
    lblFuncionario = CriarControle<QLabel>(fraCaptura, "lblFuncionario", 13732);
    txtFuncionario = CriarControle<QLineEdit>(fraCaptura, "txtFuncionario");
    // Display only: the name comes from the logic through espelhar, never from typing.
    txtFuncionario->setEnabled(false);
    lblCartao = CriarControle<QLabel>(fraCaptura, "lblCartao", 13404);
    txtCartao = CriarControle<QLineEdit>(fraCaptura, "txtCartao");
    txtCartao->setMaxLength(16);
    // Sends the field's key presses through eventFilter, which drops characters the card number
    // cannot take.
    txtCartao->installEventFilter(this);
    picDigital = CriarControle<QLabel>(fraCaptura, "picDigital");
    picDigital->setFixedSize(LadoDigital, LadoDigital);
    picDigital->setAlignment(Qt::AlignCenter);
    // A QLabel does not fill its background by default; without this the white palette colour set
    // below would not show.
    picDigital->setAutoFillBackground(true);
    QPalette branco = picDigital->palette();
    branco.setColor(QPalette::Window, Qt::white);
    picDigital->setPalette(branco);
    cmdCapturarEnviar = CriarControle<QPushButton>(fraCaptura, "cmdCapturarEnviar", 13405);
    cmdCapturar = CriarControle<QPushButton>(fraCaptura, "cmdCapturar", 13406);
    cmdEnviar = CriarControle<QPushButton>(fraCaptura, "cmdEnviar", 13735);
    cmdEnviar->setToolTip(QStringLiteral("Este usuário possui biometria vinculada."));
    lblInfo = CriarControle<QLabel>(this, "lblInfo");
    lblInfo->setAlignment(Qt::AlignCenter);
    Label1 = CriarControle<QLabel>(this, "Label1", 13424);
    fraEnvio = CriarControle<QGroupBox>(this, "fraEnvio", 13407);
    lblEnvio = CriarControle<QLabel>(fraEnvio, "lblEnvio", 13408);
    lblEnvio->setWordWrap(true);
    // The list works on the logic's own terminal collection, not on a copy made here, so m_logica
    // has to outlive it.
    lstZarvosBio = new ListaComTodosQt(m_logica->Terminais(), fraEnvio);
    lstZarvosBio->setObjectName(QStringLiteral("lstZarvosBio"));
    cmdListaSemDigital = CriarControle<QPushButton>(this, "cmdListaSemDigital", 6306);
    cmdFechar = CriarControle<QPushButton>(this, "cmdFechar", TextoFechar);
}

void frmHamster::dispor()
{
    auto *captura = new QGridLayout(fraCaptura);
    captura->addWidget(lblFuncionario, 0, 0);
    captura->addWidget(txtFuncionario, 0, 1);
    captura->addWidget(lblCartao, 1, 0);
    captura->addWidget(txtCartao, 1, 1);
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(cmdCapturarEnviar);
    botoes->addWidget(cmdEnviar);
    botoes->addWidget(cmdCapturar);
    botoes->addStretch();
    captura->addLayout(botoes, 2, 0, 1, 2);
    // Third column, spanning the name, card and button rows, so the picture stands beside all
    // three.
    captura->addWidget(picDigital, 0, 2, 3, 1);
    auto *envio = new QVBoxLayout(fraEnvio);
    envio->addWidget(lblEnvio);
    envio->addWidget(lstZarvosBio);
    auto *grade = new QGridLayout(this);
    grade->addWidget(lblDispositivo, 0, 0);
    grade->addWidget(cboDispositivo, 0, 1);
    grade->addWidget(fraCaptura, 1, 0, 1, 2);
    grade->addWidget(lblInfo, 2, 0, 1, 2);
    grade->addWidget(Label1, 3, 0, 1, 2);
    grade->addWidget(fraEnvio, 0, 2, 4, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(cmdListaSemDigital);
    rodape->addStretch();
    rodape->addWidget(cmdFechar);
    grade->addLayout(rodape, 4, 0, 1, 3);
    // The window keeps to its size hint and cannot be resized by hand. It also refits itself when
    // espelhar shows or hides the person's controls.
    grade->setSizeConstraint(QLayout::SetFixedSize);
}

void frmHamster::conectar()
{
    // activated and textEdited fire only for the operator's own actions. The values espelhar sets
    // from code therefore do not come back to the logic as new choices.
    connect(cboDispositivo, qOverload<int>(&QComboBox::activated), this,
        [this](int i) { m_logica->EscolherDispositivo(i); });
    connect(txtCartao, &QLineEdit::textEdited, this,
        [this](const QString &t) { m_logica->AlterarCartao(t); });
    connect(cmdCapturarEnviar, &QPushButton::clicked, this, [this] { m_logica->CapturarEnviar(); });
    connect(cmdCapturar, &QPushButton::clicked, this, [this] { m_logica->Capturar(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] {
        if (m_logica->FecharOuCancelar())
            close();
    });
    connect(cmdEnviar, &QPushButton::clicked, this, &frmHamster::abrirEnviar);
    connect(cmdListaSemDigital, &QPushButton::clicked, this, &frmHamster::abrirListaSemDigital);
    // The logic outlives this window; naming this as the receiver makes Qt drop the connections
    // when the window is destroyed.
    connect(m_logica.get(), &CadastroBiometria::Mudou, this, &frmHamster::espelhar);
    connect(m_logica.get(), &CadastroBiometria::Foco, this, &frmHamster::focar);
    connect(m_logica.get(), &CadastroBiometria::Bip, this, [] { QApplication::beep(); });
}

frmHamster::~frmHamster()
{
    // Covers a window destroyed without a close event; after a normal close m_aberta is already
    // false and this does nothing.
    encerrar();
}

void frmHamster::CadastroFuncionario(
    const QString &nome, const QString &cartao, const QString &codigo)
{
    m_logica->CadastroFuncionario(nome, cartao, codigo);
}

void frmHamster::showEvent(QShowEvent *evento)
{
    // A window can get more than one show event, for instance when restored from minimised, and
    // Abrir must run once per opening.
    if (!m_aberta) {
        m_aberta = true;
        m_logica->Abrir();
    }
    QDialog::showEvent(evento);
}

void frmHamster::encerrar()
{
    if (!m_aberta)
        return;
    // Cleared first, so a second call made during the closing returns at once. FecharOuCancelar
    // then stops a running capture before Fechar; its answer is ignored because the window is
    // going away in either case.
    m_aberta = false;
    (void)m_logica->FecharOuCancelar();
    m_logica->Fechar();
}

void frmHamster::closeEvent(QCloseEvent *evento)
{
    // Goes before the base call because QDialog::closeEvent calls the virtual reject on a visible
    // dialog, and that asks FecharOuCancelar again and keeps the window open on false. By then the
    // capture has already been told to stop.
    encerrar();
    QDialog::closeEvent(evento);
}

void frmHamster::reject()
{
    // Escape cancels a running capture first, as "Cancelar" does.
    if (m_logica->FecharOuCancelar())
        QDialog::reject();
}

bool frmHamster::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == txtCartao && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        const QString texto = tecla->text();
        // Navigation and editing keys carry no character; the control
        // characters copy, paste and cut do.
        if (!texto.isEmpty() && !CadastroBiometria::TeclaCartaoAceita(texto.at(0).unicode()))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Copies the whole screen state on every Mudou, so it has to be cheap to repeat and must not
// disturb what the operator is doing: the device box, the terminal list and the card text are
// compared first and rebuilt only when they differ.
void frmHamster::espelhar()
{
    const CadastroBiometria::Tela &t = m_logica->TelaAtual();
    {
        // Keeps the refill and setCurrentIndex from emitting signals about passing states of the
        // box.
        const QSignalBlocker bloqueio(cboDispositivo);
        QStringList textos;
        for (const auto &d : t.dispositivos)
            textos << d.texto;
        QStringList atuais;
        for (int i = 0; i < cboDispositivo->count(); ++i)
            atuais << cboDispositivo->itemText(i);
        if (textos != atuais) {
            cboDispositivo->clear();
            cboDispositivo->addItems(textos);
        }
        cboDispositivo->setCurrentIndex(t.dispositivoAtual);
    }
    // Counts are compared first, so the loop reads item(i) only when both sides have that row.
    // With 3 rows shown and 4 in the logic it is skipped and MostrarEntradas runs; equal texts
    // need only Espelhar.
    bool mesmaLista = lstZarvosBio->count() == m_logica->Terminais().Quantidade();
    for (int i = 0; mesmaLista && i < lstZarvosBio->count(); ++i)
        mesmaLista = lstZarvosBio->item(i)->text() == m_logica->Terminais().Item(i).texto;
    if (mesmaLista)
        lstZarvosBio->Espelhar();
    else
        lstZarvosBio->MostrarEntradas();
    // setText moves the cursor to the end, so writing an equal text would throw it there while the
    // operator edits in the middle of the number.
    if (txtCartao->text() != t.cartao)
        txtCartao->setText(t.cartao);
    txtCartao->setEnabled(t.cartaoEditavel);
    lblFuncionario->setVisible(t.modoPessoa);
    txtFuncionario->setVisible(t.modoPessoa);
    txtFuncionario->setText(t.nomePessoa);
    cmdEnviar->setVisible(t.modoPessoa);
    cmdEnviar->setEnabled(t.enviarHabilitado && m_temEnviar);
    cmdListaSemDigital->setVisible(!t.modoPessoa);
    cmdListaSemDigital->setEnabled(m_temListaSemDigital);
    lblInfo->setText(t.status);
    QPalette cor = lblInfo->palette();
    // Blue and red are fixed; any other value takes the dialog's own text colour, which also
    // undoes an earlier blue or red.
    cor.setColor(QPalette::WindowText,
        t.corStatus == CadastroBiometria::Cor::Azul ? QColor(0, 0, 255)
            : t.corStatus == CadastroBiometria::Cor::Vermelho
            ? QColor(255, 0, 0)
            : palette().color(QPalette::WindowText));
    lblInfo->setPalette(cor);
    // A null image empties the label. Otherwise the picture fits the 150 by 150 square
    // undistorted: one of 300 by 600 becomes 75 by 150.
    picDigital->setPixmap(t.imagem.isNull()
            ? QPixmap()
            : QPixmap::fromImage(t.imagem.scaled(picDigital->size(), Qt::KeepAspectRatio)));
    cmdCapturarEnviar->setEnabled(t.capturarEnviarHabilitado);
    cmdCapturar->setEnabled(t.capturarHabilitado);
    cmdFechar->setText(
        modInternacional::CarregarTexto(t.fecharCancela ? TextoCancelar : TextoFechar));
    cboDispositivo->setEnabled(t.listasHabilitadas);
    lstZarvosBio->setEnabled(t.listasHabilitadas);
    // Disabling the window blocks all its controls; enabling it again leaves disabled those that
    // were switched off one by one above.
    setEnabled(t.janelaHabilitada);
    // The status text is painted at once, before a capture holds the thread.
    lblInfo->repaint();
}

void frmHamster::focar(CadastroBiometria::Controle controle, bool selecionarTudo)
{
    switch (controle) {
    case CadastroBiometria::Controle::Dispositivo:
        cboDispositivo->setFocus();
        break;
    case CadastroBiometria::Controle::Cartao:
        txtCartao->setFocus();
        // Only the card field uses selecionarTudo, so that the next typing replaces the old
        // number.
        if (selecionarTudo)
            txtCartao->selectAll();
        break;
    case CadastroBiometria::Controle::Terminais:
        lstZarvosBio->setFocus();
        break;
    case CadastroBiometria::Controle::Capturar:
        cmdCapturar->setFocus();
        break;
    }
}

QString frmHamster::getCodPessoa() const
{
    // Called by name through the meta-object from the re-send window, as is GetPessoaNome.
    // Renaming either, or changing its return type, breaks that call at run time and not at
    // compile time.
    return m_logica->getCodPessoa();
}

QString frmHamster::GetPessoaNome() const
{
    return m_logica->GetPessoaNome();
}

void frmHamster::abrirEnviar()
{
    const RegistroJanelas registro = RegistroJanelas::Programa();
    const auto *d = registro.Procurar(QStringLiteral("frmSelZarvosEnviaBio"));
    if (!d)
        return;
    // This window is passed as parent because the re-send window climbs its parents to find the
    // person.
    QWidget *w = d->fabrica(m_contexto, this);
    if (auto *dialogo = qobject_cast<QDialog *>(w)) {
        dialogo->exec();
        delete dialogo;
    } else {
        // A widget that is not a dialog cannot be run modally and is deleted unshown; deleting a
        // null result is harmless.
        delete w;
    }
    espelhar();
}

void frmHamster::abrirListaSemDigital()
{
    const RegistroJanelas registro = RegistroJanelas::Programa();
    const auto *d = registro.Procurar(QStringLiteral("frmCadCartoesSemDigital"));
    if (!d)
        return;
    QWidget *w = d->fabrica(m_contexto, this);
    if (!w)
        return;
    // Unlike the re-send dialog, this one runs beside the enrolment window, so it has to delete
    // itself when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->raise();
    w->activateWindow();
}
