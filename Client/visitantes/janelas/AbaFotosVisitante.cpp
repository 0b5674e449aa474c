/*
 * Shows three photos at a time of the list that the register service holds for the current
 * visitor, and changes that list through the service alone. The scroll bar's value is the list
 * index of the left slot, so slot k shows photo value + k and the bar's range must follow the
 * photo count. Captured photos and photos from a file meet in novaFoto. Redrawing the strip drops
 * the selection, so deleting or choosing a default needs a new click on a photo.
 */
#include "AbaFotosVisitante.h"

#include "CCadastroVisitantes.h"
#include "frmCadVisitantes.h"
#include "frmZoomFoto.h"
#include "modInternacional.h"

#include "Cam.h"
#include <shared/CFileDialog.h>
#include <shared/modGlobal.h>

#include <QEvent>

namespace {

void exibirFoto(QLabel *rotulo, const QImage &foto)
{
    rotulo->setPixmap(foto.isNull() ? QPixmap() : QPixmap::fromImage(foto));
}

} // namespace

AbaFotosVisitante::AbaFotosVisitante(CCadastroVisitantes &servico, QWidget *parent)
    : QWidget(parent)
    , m_servico(servico)
{
    setupUi(this);
    imgFotos[0] = imgFotos0;
    imgFotos[1] = imgFotos1;
    imgFotos[2] = imgFotos2;
    for (QLabel *foto : imgFotos)
        foto->installEventFilter(this);
    // Once shown, the frame lies over the chosen label; without this it would take the mouse
    // itself and the double click would not reach eventFilter.
    shpFotoSel->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(hscFotos, &QScrollBar::valueChanged, this, &AbaFotosVisitante::RedesenharFotos);
    connect(cmdCapturaFoto, &QPushButton::clicked, this, &AbaFotosVisitante::capturarFoto);
    connect(cmdIncluirFotoArq, &QPushButton::clicked, this, &AbaFotosVisitante::incluirFotoArquivo);
    connect(cmdLimpaFoto, &QPushButton::clicked, this, &AbaFotosVisitante::limparFoto);
    connect(cmdFotoPadrao, &QPushButton::clicked, this, &AbaFotosVisitante::definirFotoPadrao);
}

// Defined here, where Cam is a complete type, as the unique_ptr needs to delete it.
AbaFotosVisitante::~AbaFotosVisitante()
{
    if (m_camera)
        m_camera->FinishCam();
}

// The capture button is not refreshed here: Bloquear has to run afterwards for it to follow the
// new camera.
void AbaFotosVisitante::DefinirCamera(std::unique_ptr<Cam> camera)
{
    m_camera = std::move(camera);
}

void AbaFotosVisitante::Mostrar()
{
    const int fotos = m_servico.TotalDeFotos();
    // The maximum is the index that puts the last photo in the right slot: 5 photos give 0 to 2,
    // and value 2 shows photos 2, 3 and 4.
    hscFotos->setRange(0, fotos > 3 ? fotos - 3 : 0);
    hscFotos->setValue(0);
    // A bar already at 0 emits no valueChanged, so the redraw is asked for here.
    RedesenharFotos();
}

void AbaFotosVisitante::Limpar()
{
    for (QLabel *f : imgFotos)
        f->clear();
    hscFotos->setRange(0, 0);
}

void AbaFotosVisitante::Bloquear(bool bloquear)
{
    m_bloqueado = bloquear;
    cmdIncluirFotoArq->setEnabled(!bloquear);
    cmdCapturaFoto->setEnabled(!bloquear && m_camera && m_camera->ExisteCamera());
    // The same selection is applied again so that its two buttons take the new lock.
    SelecionarFoto(m_fotoSelecionada);
}

bool AbaFotosVisitante::eventFilter(QObject *objeto, QEvent *evento)
{
    for (int k = 0; k < 3; ++k) {
        if (objeto != imgFotos[k])
            continue;
        if (evento->type() == QEvent::MouseButtonPress) {
            shpFotoSel->setGeometry(imgFotos[k]->geometry());
            shpFotoSel->show();
            shpFotoSel->raise();
            SelecionarFoto(k);
            return true;
        }
        if (evento->type() == QEvent::MouseButtonDblClick) {
            const QPixmap foto = imgFotos[k]->pixmap();
            if (!foto.isNull())
                frmZoomFoto::Mostrar(window(), foto.toImage(), true);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void AbaFotosVisitante::RedesenharFotos()
{
    const int total = m_servico.TotalDeFotos();
    for (int k = 0; k < 3; ++k) {
        const int indice = hscFotos->value() + k;
        // A slot past the end of the list gets no photo and is drawn empty.
        const auto foto = indice < total ? m_servico.ProcurarFoto(indice) : std::nullopt;
        exibirFoto(imgFotos[k], foto.value_or(QImage()));
    }
    // The slot may now show another photo, so a kept selection would delete or promote the wrong
    // one.
    SelecionarFoto(-1);
    shpFotoSel->hide();
}

void AbaFotosVisitante::SelecionarFoto(int posicao)
{
    m_fotoSelecionada = posicao;
    cmdLimpaFoto->setEnabled(posicao != -1 && !m_bloqueado);
    cmdFotoPadrao->setEnabled(posicao != -1 && !m_bloqueado);
}

void AbaFotosVisitante::novaFoto(const QImage &foto)
{
    if (foto.isNull() || !m_servico.InserirFoto(foto))
        return;
    if (m_servico.TotalDeFotos() <= 3) {
        RedesenharFotos();
        return;
    }
    // The value moves to the new maximum, which redraws the strip through valueChanged: a fourth
    // photo takes the bar from 0 to 1 and shows photos 1, 2 and 3.
    hscFotos->setMaximum(hscFotos->maximum() + 1);
    hscFotos->setValue(hscFotos->maximum());
}

void AbaFotosVisitante::capturarFoto()
{
    if (!m_camera)
        return;
    const QByteArray bytes = m_camera->BuscarFoto(modInternacional::CarregarTexto(6202),
        modInternacional::CarregarTexto(13774), modInternacional::CarregarTexto(3075),
        modInternacional::CarregarTexto(2077), window());
    if (bytes.isEmpty())
        return;
    novaFoto(frmCadVisitantes::ArrayToPicture(bytes, 0, static_cast<qint32>(bytes.size())));
}

void AbaFotosVisitante::incluirFotoArquivo()
{
    CFileDialog dialogo;
    dialogo.DialogTitle(modInternacional::CarregarTexto(2044));
    dialogo.Filter(modInternacional::CarregarTexto(2045)
        + QStringLiteral(" (*.bmp, *.gif, *.jpg)|*.bmp;*.gif;*.jpg|")
        + modInternacional::CarregarTexto(2046) + QStringLiteral(" (*.*)|*.*"));
    if (!dialogo.ShowOpen() || dialogo.FileName().isEmpty())
        return;
    const CFotosPessoa::LeituraArquivo lida = CFotosPessoa::LerArquivo(dialogo.FileName());
    if (lida.imagem.isNull()) {
        modGlobal::ExibirMensagem(
            modInternacional::CarregarTexto(2047) + QStringLiteral("\r\r") + lida.motivo,
            modGlobal::vbCritical, std::nullopt, QString(), -1);
        return;
    }
    novaFoto(lida.imagem);
}

void AbaFotosVisitante::limparFoto()
{
    if (m_fotoSelecionada < 0) {
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(2048), modGlobal::vbCritical,
            std::nullopt, QString(), -1);
        return;
    }
    if (modGlobal::ExibirMensagem(modInternacional::CarregarTexto(2049),
            modGlobal::vbQuestion | modGlobal::vbYesNo, std::nullopt, QString(), -1)
        != modGlobal::vbYes)
        return;
    const int slot = m_fotoSelecionada;
    // The slot alone can be compared: above three photos all the slots are filled, and below that
    // the bar is at 0, so slot and index are equal.
    if (slot >= m_servico.TotalDeFotos())
        return;
    if (!m_servico.RemoverFoto(hscFotos->value() + slot))
        return;
    imgFotos[slot]->clear();
    const int total = m_servico.TotalDeFotos();
    // Lowering the maximum pulls the value down with it: with 5 photos at value 2, one removal
    // leaves both at 1.
    hscFotos->setMaximum(total > 3 ? total - 3 : 0);
    RedesenharFotos();
}

void AbaFotosVisitante::definirFotoPadrao()
{
    const int slot = m_fotoSelecionada;
    if (slot < 0 || slot >= m_servico.TotalDeFotos())
        return;
    const int indice = hscFotos->value() + slot;
    if (m_servico.DefinirFotoPadrao(indice) && imgFotoPadrao)
        exibirFoto(imgFotoPadrao, m_servico.ProcurarFoto(indice).value_or(QImage()));
}
