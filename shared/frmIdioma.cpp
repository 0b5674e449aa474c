/*
 * Lets the operator choose one of four languages and stores the choice. It has two uses:
 * RecebeIdioma shows it at start-up and returns the text offset of the chosen language for this
 * run, while opened in any other way it only stores the choice and asks for a restart. m_inicio
 * tells the two apart and decides which message follows OK. m_escolhido carries the choice from
 * the buttons back to RecebeIdioma.
 */
#include "frmIdioma.h"

#include "modGlobal.h"
#include "modInternacionalJanelas.h"

#include <ProgramFolder.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using modInternacional::Idioma;

frmIdioma::frmIdioma(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    montar();
    carregar();
}

void frmIdioma::montar()
{
    // The captions come as text numbers from the program's language profile; they are only
    // attached as tags here, and carregar turns them into text.
    const modInternacional::PerfilIdiomas &p = modInternacional::Perfil();
    setObjectName(QStringLiteral("frmIdioma"));
    modInternacional::DefinirTag(*this, p.textoTitulo);

    fraIdioma = new QGroupBox(this);
    optPortugues = new QRadioButton(fraIdioma);
    optEspanhol = new QRadioButton(fraIdioma);
    optIngles = new QRadioButton(fraIdioma);
    optFrances = new QRadioButton(fraIdioma);
    cmdOK = new QPushButton(this);
    cmdCancelar = new QPushButton(this);
    const std::pair<QWidget *, qint32> tags[] = {
        { fraIdioma, p.textoIdioma },
        { optPortugues, p.textoPortugues },
        { optEspanhol, p.textoEspanhol },
        { optIngles, p.textoIngles },
        { optFrances, p.textoFrances },
        { cmdOK, p.textoOK },
        { cmdCancelar, p.textoCancelar },
    };
    for (const auto &[controle, id] : tags)
        modInternacional::DefinirTag(*controle, id);

    auto *opcoes = new QVBoxLayout(fraIdioma);
    // The buttons share fraIdioma as parent, which makes them exclusive: checking one clears the
    // others.
    for (QRadioButton *opcao : { optPortugues, optEspanhol, optIngles, optFrances })
        opcoes->addWidget(opcao);
    // The box only arranges the buttons for the platform. Its own accepted and rejected signals
    // are not used; the clicks are connected below.
    auto *botoes = new QDialogButtonBox(this);
    botoes->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    botoes->addButton(cmdCancelar, QDialogButtonBox::RejectRole);
    cmdOK->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraIdioma);
    layout->addWidget(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmIdioma::cmdOK_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmIdioma::cmdCancelar_Click);
}

// The window's own pass over its texts: start-up shows it before word
// renaming is loaded, and a missing text leaves the design caption.
void frmIdioma::carregar()
{
    m_inicio = false;
    // With no language stored yet, Portuguese is preselected.
    switch (modInternacional::IdiomaGravado().value_or(Idioma::Portugues)) {
    case Idioma::Espanhol:
        optEspanhol->setChecked(true);
        break;
    case Idioma::Ingles:
        optIngles->setChecked(true);
        break;
    case Idioma::Frances:
        optFrances->setChecked(true);
        break;
    case Idioma::Portugues:
        optPortugues->setChecked(true);
        break;
    }
    modInternacional::TraduzirFormulario(*this);
}

void frmIdioma::cmdOK_Click()
{
    // Portuguese is the result whenever none of the other three is checked.
    Idioma idioma = Idioma::Portugues;
    if (optEspanhol->isChecked())
        idioma = Idioma::Espanhol;
    else if (optIngles->isChecked())
        idioma = Idioma::Ingles;
    else if (optFrances->isChecked())
        idioma = Idioma::Frances;
    m_escolhido = idioma;
    // A store that cannot be written (a full program folder) loses the
    // choice for the next start: the operator is told, or he would find
    // the question again, or the former language, without a reason.
    if (!modInternacional::GravarIdioma(idioma)) {
        avisarNaoGuardado(idioma);
    } else if (!m_inicio) {
        // Only outside start-up: the running program keeps its language, so the new one needs a
        // restart. At start-up the returned offset is there to be used at once.
        const modInternacional::PerfilIdiomas &p = modInternacional::Perfil();
        modGlobal::CaixaMensagem().Mostrar(
            { modInternacional::TentarCarregarTexto(p.textoReiniciar).value_or(QString()),
                modGlobal::vbInformation,
                modInternacional::TentarCarregarTexto(p.textoTituloReiniciar).value_or(QString()),
                {}, -1 });
    }
    accept();
}

void frmIdioma::avisarNaoGuardado(Idioma idioma)
{
    // At start the run takes the chosen language at once: the message
    // speaks it. Opened later, the run keeps its own.
    const qint32 daExecucao = modInternacional::DeslocamentoIdioma();
    // The offset is shared by the whole program, so it is changed only while the two texts are
    // loaded.
    if (m_inicio)
        modInternacional::DefinirDeslocamento(modInternacional::DeslocamentoDe(idioma));
    const modInternacional::PerfilIdiomas &p = modInternacional::Perfil();
    const QString texto
        = modInternacional::CarregarTextoOu(p.textoNaoGuardado,
            "The chosen language could not be saved in the program's settings (|1). The next "
            "time the program starts, this language will not be used.")
              .replace(QStringLiteral("|1"),
                  QDir::toNativeSeparators(platform::ProgramFolder::machineStoreFile()));
    const QString titulo
        = modInternacional::TentarCarregarTexto(p.textoTituloReiniciar).value_or(QString());
    // The former offset is put back before the message box opens; the texts are already in the
    // strings. Applying the new language is left to the caller of RecebeIdioma.
    if (m_inicio)
        modInternacional::DefinirDeslocamento(daExecucao);
    modGlobal::CaixaMensagem().Mostrar({ texto, modGlobal::vbExclamation, titulo, {}, -1 });
}

// Cancelling counts as Portuguese for this run but stores nothing.
void frmIdioma::cmdCancelar_Click()
{
    m_escolhido = Idioma::Portugues;
    reject();
}

qint32 frmIdioma::RecebeIdioma()
{
    // Set after construction, because carregar clears it; without it OK would ask for a restart.
    m_inicio = true;
    m_escolhido.reset();
    setWindowModality(Qt::ApplicationModal);
    exec();
    // The close box leaves m_escolhido empty, so it gives the offset of Portuguese, just as
    // cancelling does.
    const qint32 deslocamento
        = modInternacional::DeslocamentoDe(m_escolhido.value_or(Idioma::Portugues));
    close();
    return deslocamento;
}
