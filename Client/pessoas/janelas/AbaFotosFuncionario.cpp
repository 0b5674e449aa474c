#include "AbaFotosFuncionario.h"

#include "Cam.h"
#include "FotosFuncionario.h"
#include "frmZoomFoto.h"

#include <shared/CFileDialog.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QEvent>

namespace {

constexpr qint32 kTituloCadastroFotos = 1201;
constexpr qint32 kTituloProgramaFotos = 1;
constexpr int kLarguraFoto = 164; // 2460 twips
constexpr int kAlturaFoto = 130; // 1950 twips

QPixmap Miniatura(const QImage &imagem)
{
    if (imagem.isNull())
        return {};
    // As large as the frame allows, its proportions kept.
    return QPixmap::fromImage(
        imagem.scaled(kLarguraFoto, kAlturaFoto, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

AbaFotosFuncionario::AbaFotosFuncionario(
    FotosFuncionario &fotos, std::unique_ptr<Cam> camera, QWidget *parent)
    : QWidget(parent)
    , m_fotos(fotos)
    , m_camera(std::move(camera))
{
    setupUi(this);
    imgFotos = { imgFotos0, imgFotos1, imgFotos2 };
    for (QLabel *img : imgFotos)
        img->installEventFilter(this);
    shpFotoSel->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(hscFotos, &QScrollBar::valueChanged, this, [this](int valor) {
        m_fotos.Rolar(valor);
        MostrarFaixa();
    });
    connect(cmdCapturaFoto, &QPushButton::clicked, this, &AbaFotosFuncionario::Capturar);
    connect(cmdIncluirFotoArq, &QPushButton::clicked, this, &AbaFotosFuncionario::IncluirDeArquivo);
    connect(cmdLimpaFoto, &QPushButton::clicked, this, &AbaFotosFuncionario::Excluir);
    connect(cmdFotoPadrao, &QPushButton::clicked, this, &AbaFotosFuncionario::Padrao);
}

AbaFotosFuncionario::~AbaFotosFuncionario()
{
    if (m_camera)
        m_camera->FinishCam();
}

void AbaFotosFuncionario::DefinirCamera(std::unique_ptr<Cam> camera)
{
    m_camera = std::move(camera);
    AtualizarBotoes();
}

void AbaFotosFuncionario::Mostrar()
{
    {
        const QSignalBlocker bloqueio(hscFotos);
        hscFotos->setRange(0, m_fotos.Maximo());
        hscFotos->setValue(m_fotos.Valor());
    }
    MostrarFaixa();
    if (imgFotoPadrao)
        imgFotoPadrao->setPixmap(Miniatura(m_fotos.Fotos().ImagemPadrao()));
}

void AbaFotosFuncionario::MostrarFaixa()
{
    for (int k = 0; k < 3; ++k)
        imgFotos.at(size_t(k))->setPixmap(Miniatura(m_fotos.Vaga(k)));
    shpFotoSel->hide();
    AtualizarBotoes();
}

void AbaFotosFuncionario::Bloquear(bool bloquear)
{
    m_bloqueado = bloquear;
    AtualizarBotoes();
}

void AbaFotosFuncionario::AtualizarBotoes()
{
    const bool selecionada = m_fotos.Selecionada() >= 0;
    cmdIncluirFotoArq->setEnabled(!m_bloqueado);
    cmdCapturaFoto->setEnabled(!m_bloqueado && m_camera && m_camera->ExisteCamera());
    cmdLimpaFoto->setEnabled(!m_bloqueado && selecionada);
    cmdFotoPadrao->setEnabled(!m_bloqueado && selecionada);
}

bool AbaFotosFuncionario::eventFilter(QObject *objeto, QEvent *evento)
{
    for (int k = 0; k < 3; ++k) {
        QLabel *img = imgFotos.at(size_t(k));
        if (objeto != img)
            continue;
        if (evento->type() == QEvent::MouseButtonPress) {
            shpFotoSel->setGeometry(img->geometry());
            shpFotoSel->show();
            shpFotoSel->raise();
            m_fotos.Selecionar(k);
            AtualizarBotoes();
        } else if (evento->type() == QEvent::MouseButtonDblClick) {
            const QImage imagem = m_fotos.Vaga(k);
            if (!imagem.isNull())
                frmZoomFoto::Mostrar(window(), imagem, false);
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void AbaFotosFuncionario::IncluirDeArquivo()
{
    CFileDialog dialogo;
    dialogo.DialogTitle(modInternacional::CarregarTexto(1252));
    dialogo.Filter(FotosFuncionario::Filtro());
    if (!dialogo.ShowOpen())
        return;
    if (const auto motivo = m_fotos.IncluirDeArquivo(dialogo.FileName())) {
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(1255) + QStringLiteral("\r\r") + *motivo,
            modGlobal::vbCritical, std::nullopt,
            modInternacional::CarregarTexto(kTituloCadastroFotos), -1);
        return;
    }
    Mostrar();
}

void AbaFotosFuncionario::Capturar()
{
    if (!m_camera)
        return;
    const auto t = [](qint32 id) {
        return modInternacional::CarregarTexto(id);
    };
    const QByteArray bytes = m_camera->BuscarFoto(t(6202), t(13774), t(3075), t(2077), window());
    if (bytes.isEmpty())
        return;
    if (!m_fotos.IncluirDeBytes(bytes)) {
        // Bytes that hold no picture add nothing, and the operator is told.
        modGlobal::ExibirMensagem(
            t(1255), modGlobal::vbCritical, std::nullopt, t(kTituloCadastroFotos), -1);
        return;
    }
    Mostrar();
}

void AbaFotosFuncionario::Excluir()
{
    const QString titulo = modInternacional::CarregarTexto(kTituloProgramaFotos);
    if (m_fotos.Selecionada() < 0) {
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(1297), modGlobal::vbCritical, titulo);
        return;
    }
    if (modGlobal::ExibirMensagem(modInternacional::CarregarTexto(1268),
            modGlobal::vbQuestion | modGlobal::vbYesNo, titulo)
        != modGlobal::vbYes)
        return;
    if (m_fotos.Excluir())
        Mostrar();
}

void AbaFotosFuncionario::Padrao()
{
    if (m_fotos.DefinirPadrao() && imgFotoPadrao)
        imgFotoPadrao->setPixmap(Miniatura(m_fotos.Fotos().ImagemPadrao()));
}
