/*
 * Lets the operator tick terminals and sends one person's stored templates to them through
 * SelZarvosEnviaBio. The constructor does the whole load: it finds the person by asking the chain
 * of parent objects, loads the logic, and fills one row per item. Rows and logic items correspond
 * by position, and btnEnviar_Click depends on that when it turns the ticks into flags. The window
 * closes itself after a completed send or when there is nothing to list, and stays open with its
 * ticks when nothing was ticked or the database refused.
 */
#include "frmSelZarvosEnviaBio.h"

#include "ApoioCadastro.h"
#include "CriarControle.h"
#include "IContextoCadastro.h"
#include "TextosBotoes.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modInternacionalJanelas.h>

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Numbers of translated texts, used as control tags or passed to CarregarTexto. The enrolment
// window uses 13407 and 13732 as well, so a change to those texts shows in both windows.
constexpr qint32 kTituloEnviarBiometria = 13728;
constexpr qint32 kSelecioneEquipamentos = 13729;
constexpr qint32 kBiometriaSeraEnviada = 13730;
constexpr qint32 kUsuario = 13732;
constexpr qint32 kSemZarvoCompativel = 13734;
constexpr qint32 kEnviarPara = 13407;
constexpr qint32 kSelecioneUmZarvo = 13414;
constexpr qint32 kZarvosSemFila = 13799;

// The list's two columns, as the window was drawn.
constexpr int kLarguraZarvo = 260;
constexpr int kLarguraModelo = 110;

// The person of the window that opened this one.
struct PessoaChamador
{
    qint64 codigo = 0;
    QString nome;
};

// Climbs from the given parent to the first object that offers both methods, so it needs no
// knowledge of that window's class. Without such an object the result is code 0 and an empty name.
PessoaChamador PessoaDoChamador(QObject *dono)
{
    for (QObject *o = dono; o; o = o->parent()) {
        const QMetaObject *m = o->metaObject();
        // indexOfMethod compares full signatures, so the methods must be invokable and take no
        // arguments; an object with only one of them is passed over.
        if (m->indexOfMethod("getCodPessoa()") < 0 || m->indexOfMethod("GetPessoaNome()") < 0)
            continue;
        QString codigo;
        QString nome;
        // A direct call runs before invokeMethod returns, which is what makes the return value
        // available here; a queued call cannot give one back.
        QMetaObject::invokeMethod(
            o, "getCodPessoa", Qt::DirectConnection, Q_RETURN_ARG(QString, codigo));
        QMetaObject::invokeMethod(
            o, "GetPessoaNome", Qt::DirectConnection, Q_RETURN_ARG(QString, nome));
        // The code travels as text: " 42 " gives 42, while an empty or non-numeric text gives 0.
        return { codigo.trimmed().toLongLong(), nome };
    }
    return {};
}

} // namespace

frmSelZarvosEnviaBio::frmSelZarvosEnviaBio(IContextoCadastro &contexto, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_contexto(contexto)
    , m_logica(contexto.Conexao())
{
    setObjectName(QStringLiteral("frmSelZarvosEnviaBio"));
    modInternacional::DefinirTag(*this, kTituloEnviarBiometria);
    lblFuncionario = CriarControle<QLabel>(this, "lblFuncionario");
    fraEnvio = CriarControle<QGroupBox>(this, "fraEnvio", kEnviarPara);
    lblEnvio = CriarControle<QLabel>(fraEnvio, "lblEnvio", kSelecioneEquipamentos);
    lblEnvio->setWordWrap(true);
    lstZarvosBio = CriarControle<QTreeWidget>(fraEnvio, "lstZarvosBio");
    lstZarvosBio->setColumnCount(2);
    lstZarvosBio->setHeaderLabels({ QStringLiteral("Zarvo Bio"), QStringLiteral("Modelo Bio:") });
    lstZarvosBio->setRootIsDecorated(false);
    lstZarvosBio->setColumnWidth(0, kLarguraZarvo);
    lstZarvosBio->setColumnWidth(1, kLarguraModelo);
    lstZarvosBio->header()->setStretchLastSection(true);
    btnEnviar = CriarControle<QPushButton>(this, "btnEnviar", kOk);
    btnEnviar->setDefault(true);
    btnCancelar = CriarControle<QPushButton>(this, "btnCancelar", kCancelar);

    auto *moldura = new QVBoxLayout(fraEnvio);
    moldura->addWidget(lblEnvio);
    moldura->addWidget(lstZarvosBio);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnEnviar);
    botoes->addWidget(btnCancelar);
    auto *janela = new QVBoxLayout(this);
    janela->addWidget(lblFuncionario);
    janela->addWidget(fraEnvio);
    janela->addLayout(botoes);

    connect(btnEnviar, &QPushButton::clicked, this, &frmSelZarvosEnviaBio::btnEnviar_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Load: the list, the person's line, the texts.
    const PessoaChamador pessoa = PessoaDoChamador(parent);
    m_nomePessoa = pessoa.nome;
    // A failed load does not stop the construction. The list stays empty, and showEvent then
    // arranges for the window to close.
    if (const auto erro = m_logica.Carregar(pessoa.codigo); !erro.ok())
        MostrarErroBanco(erro);
    CarregarListaZarvos();
    // The title and the person's line are set after the translation, because the line joins a
    // translated word with the name and no single text number covers it.
    modInternacional::TraduzirFormulario(*this);
    setWindowTitle(modInternacional::CarregarTexto(kTituloEnviarBiometria));
    lblFuncionario->setText(
        modInternacional::CarregarTexto(kUsuario) + QLatin1Char(' ') + m_nomePessoa);
    // The wider and the taller of the two sizes win separately. The minimum is 260 + 110 + 60 =
    // 430 by 320, so a hint of 300 by 400 gives 430 by 400.
    setFixedSize(sizeHint().expandedTo(QSize(kLarguraZarvo + kLarguraModelo + 60, 320)));
    // Needs the final size set just above. On a free area of 1920 by 1040 starting at 0,0, a 430
    // by 320 window goes to 959 - 214 = 745 and 519 - 159 = 360.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void frmSelZarvosEnviaBio::AbrirJanela()
{
    exec();
}

void frmSelZarvosEnviaBio::CarregarListaZarvos()
{
    lstZarvosBio->clear();
    // Rows are added in the order of Itens() and must stay so; sorting the tree would match ticks
    // to the wrong terminals.
    for (const SelZarvosEnviaBio::Item &item : m_logica.Itens()) {
        auto *linha = new QTreeWidgetItem(lstZarvosBio, { item.Texto(), item.Tag() });
        linha->setData(0, Qt::UserRole, item.numero);
        linha->setData(1, Qt::UserRole, item.Chave());
        linha->setFlags(linha->flags() | Qt::ItemIsUserCheckable);
        linha->setCheckState(0, item.marcado ? Qt::Checked : Qt::Unchecked);
    }
}

void frmSelZarvosEnviaBio::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // m_avisouVazia limits the notice to one, even if another show event arrives before the window
    // closes.
    if (lstZarvosBio->topLevelItemCount() == 0 && !m_avisouVazia) {
        m_avisouVazia = true;
        // After the show has finished: a modal run's loop must be running
        // for the close to end it.
        QTimer::singleShot(0, this, &frmSelZarvosEnviaBio::FecharSeVazia);
    }
}

void frmSelZarvosEnviaBio::FecharSeVazia()
{
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kSemZarvoCompativel),
        modGlobal::vbOKOnly, modGlobal::TituloAplicacao());
    reject();
}

void frmSelZarvosEnviaBio::btnEnviar_Click()
{
    QList<bool> marcados;
    // One flag for each row, unticked ones included, since Enviar reads them by position.
    for (int i = 0; i < lstZarvosBio->topLevelItemCount(); ++i)
        marcados << (lstZarvosBio->topLevelItem(i)->checkState(0) == Qt::Checked);
    const SelZarvosEnviaBio::Envio envio = m_logica.Enviar(marcados);
    using Resultado = SelZarvosEnviaBio::Envio::Resultado;
    switch (envio.resultado) {
    case Resultado::NadaMarcado:
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kSelecioneUmZarvo),
            modGlobal::vbExclamation, windowTitle());
        lstZarvosBio->setFocus();
        // Leaves the window open with the ticks as they were, so the operator can choose and try
        // again; a failure does the same.
        return;
    case Resultado::Falhou:
        MostrarErroBanco(envio.erro);
        return;
    case Resultado::Enviado:
        break;
    }
    // The notice that templates will go only when some row was queued; the
    // terminals that could not take the person's card are named.
    QStringList partes;
    // Every ticked terminal either adds queue rows or is in semFila, so the message has at least
    // one part. If one terminal gets 3 rows and another none, both parts appear, separated by an
    // empty line and with the exclamation icon.
    if (envio.linhasEnfileiradas > 0)
        partes << modInternacional::CarregarTexto(kBiometriaSeraEnviada);
    if (!envio.semFila.isEmpty()) {
        QStringList nomes;
        for (const SelZarvosEnviaBio::Item &item : envio.semFila)
            nomes << item.Texto();
        partes << modInternacional::CarregarTexto(kZarvosSemFila) + QLatin1Char('\n')
                + nomes.join(QLatin1Char('\n'));
    }
    modGlobal::ExibirMensagem(partes.join(QStringLiteral("\n\n")),
        envio.semFila.isEmpty() ? modGlobal::vbOKOnly : modGlobal::vbExclamation,
        modGlobal::TituloAplicacao());
    accept();
}
