/*
 * Keeps a small window of photo places in step with a list of recent passages. IncluirFoto reads a
 * person's photo and hands it to m_fotos, the timer ages that list, and mostrar repaints the
 * labels from it whenever either reports a change, so the labels hold no state of their own. The
 * arrangement follows a second path: Form_Load reads the stored orientation, AplicarOrientacao
 * lays the labels out and writes the value back, and a double click runs the same step with the
 * other value.
 */
#include "frmFoto.h"

#include "ContextoMonitor.h"
#include "Twips.h"
#include "modDBPicPessoa.h"
#include "modInternacionalJanelas.h"
#include "modRegistry.h"
#include "motor/modBilhetes.h"
#include "terminal/CZarvo.h"
#include "terminal/IPessoaOnline.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

namespace {

constexpr qint32 kTituloFoto = 601;
constexpr qint32 kTituloZarvo = 602;
constexpr qint32 kDica = 603;
constexpr int kTickMs = 1000;
constexpr auto kValorOrientacao = "Orientacao Foto";

struct Posicao
{
    int x, y;
};
// Per place, of the photo, the title, the terminal and the person; place 0
// is the same in both arrangements.
struct Arranjo
{
    QSize janela, quadro;
    std::array<std::array<Posicao, 4>, FotosExibidas::kLugares> lugares;
};
// In twips, as the window was designed.
const Arranjo kHorizontal { { 10005, 2865 }, { 9900, 2625 },
    { { { { { 45, 135 }, { 60, 2115 }, { 540, 2115 }, { 60, 2340 } } },
        { { { 2490, 135 }, { 2500, 2115 }, { 3015, 2115 }, { 2500, 2340 } } },
        { { { 4935, 135 }, { 4955, 2115 }, { 5460, 2115 }, { 4955, 2340 } } },
        { { { 7380, 135 }, { 7410, 2115 }, { 7905, 2115 }, { 7410, 2340 } } } } } };
const Arranjo kVertical { { 2655, 10245 }, { 2565, 10005 },
    { { { { { 45, 135 }, { 60, 2115 }, { 540, 2115 }, { 60, 2340 } } },
        { { { 45, 2580 }, { 60, 4560 }, { 540, 4590 }, { 60, 4830 } } },
        { { { 45, 5070 }, { 60, 7050 }, { 540, 7050 }, { 60, 7275 } } },
        { { { 45, 7515 }, { 60, 9495 }, { 540, 9495 }, { 60, 9720 } } } } } };
// One size serves every place in both arrangements, so the positions above must leave room for it:
// in place 0 the title starts at 60 and is 480 wide, ending at 540, where the terminal's label
// begins.
const QSize kFoto { 2460, 1950 };
const QSize kTituloTamanho { 480, 225 };
const QSize kZarvoTamanho { 1920, 225 };
const QSize kPessoaTamanho { 2400, 225 };

QRect retangulo(Posicao p, QSize tamanho)
{
    return { px(p.x), px(p.y), px(tamanho.width()), px(tamanho.height()) };
}

} // namespace

frmFoto::frmFoto(ContextoMonitor &contexto, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmFoto"));
    modInternacional::DefinirTag(*this, kTituloFoto);
    fraPrincipal = new QFrame(this);
    fraPrincipal->setObjectName(QStringLiteral("fraPrincipal"));
    fraPrincipal->setFrameShape(QFrame::StyledPanel);
    const QString dica = QString::number(kDica);
    fraPrincipal->setToolTip(dica);
    // Mouse events reach the frame and labels before the window, so each of them carries the
    // filter that makes a double click work anywhere.
    fraPrincipal->installEventFilter(this);
    const auto rotulo = [&](const char *nome, int i) {
        auto *l = new QLabel(fraPrincipal);
        l->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(nome)).arg(i));
        l->setToolTip(dica);
        l->installEventFilter(this);
        return l;
    };
    for (int i = 0; i < FotosExibidas::kLugares; ++i) {
        imgFoto[size_t(i)] = rotulo("imgFoto", i);
        // The photo is stretched to the label's fixed size; its proportions are not kept.
        imgFoto[size_t(i)]->setScaledContents(true);
        imgFoto[size_t(i)]->setFrameShape(QFrame::Box);
        lblTitZarvo[size_t(i)] = rotulo("lblTitZarvo", i);
        modInternacional::DefinirTag(*lblTitZarvo[size_t(i)], kTituloZarvo);
        lblZarvo[size_t(i)] = rotulo("lblZarvo", i);
        lblPessoa[size_t(i)] = rotulo("lblPessoa", i);
    }
    // As designed: the vertical arrangement, which an unknown stored value
    // keeps.
    fraPrincipal->move(px(45), px(15));
    // Calls arranjar and not AplicarOrientacao, which would write 1 over the stored value before
    // Form_Load has read it.
    arranjar(1);
    tmrFotos = new QTimer(this);
    tmrFotos->setInterval(kTickMs);
    connect(tmrFotos, &QTimer::timeout, this, &frmFoto::tmrFotos_Timer);
    // Last, because it translates and fills the labels and starts the timer made above.
    Form_Load();
}

void frmFoto::Form_Load()
{
    modInternacional::TraduzirFormulario(*this);
    m_fotos.Limpar();
    mostrar();
    // Missing or not a number: horizontal.
    const qint32 orientacao = modRegistry::LerRegistroHKLM(
        QLatin1String(modRegistry::kChavePortaris), QLatin1String(kValorOrientacao))
                                  .trimmed()
                                  .toInt();
    // A number other than 0 or 1 is kept as it is: with 5 the window stays vertical, 5 is written
    // back, and the first double click turns it to 0.
    AplicarOrientacao(orientacao);
    // Runs from construction, even while the window is still hidden, so photos added before it is
    // opened age as well.
    tmrFotos->start();
}

void frmFoto::AplicarOrientacao(qint32 orientacao)
{
    arranjar(orientacao);
    m_orientacao = orientacao;
    // Written at every load too; a failed write keeps the window as it is.
    (void)modRegistry::GravarRegistro(modRegistry::HKEY_LOCAL_MACHINE,
        QLatin1String(modRegistry::kChavePortaris), QLatin1String(kValorOrientacao),
        QString::number(orientacao));
}

void frmFoto::arranjar(qint32 orientacao)
{
    // Positions come from the table in twips and are converted one by one; any other value touches
    // nothing, not even the window's size.
    if (orientacao == 0 || orientacao == 1) {
        const Arranjo &a = orientacao == 0 ? kHorizontal : kVertical;
        setFixedSize(px(a.janela.width()), px(a.janela.height()));
        fraPrincipal->resize(px(a.quadro.width()), px(a.quadro.height()));
        for (size_t i = 0; i < a.lugares.size(); ++i) {
            imgFoto[i]->setGeometry(retangulo(a.lugares[i][0], kFoto));
            lblTitZarvo[i]->setGeometry(retangulo(a.lugares[i][1], kTituloTamanho));
            lblZarvo[i]->setGeometry(retangulo(a.lugares[i][2], kZarvoTamanho));
            lblPessoa[i]->setGeometry(retangulo(a.lugares[i][3], kPessoaTamanho));
        }
    }
}

void frmFoto::trocarOrientacao()
{
    AplicarOrientacao(m_orientacao == 0 ? 1 : 0);
}

// Adds the photo of the person at the terminal's reader. A terminal that shows no photos, a reader
// without a person and a person without a photo all leave the list unchanged and are not errors;
// only a failed read is reported to the caller.
platform::database::ErroBanco frmFoto::IncluirFoto(CZarvo &zarvo)
{
    if (!zarvo.Configuracao().ExibirFoto)
        return {};
    const std::shared_ptr<IPessoaOnline> pessoa = modBilhetes::PessoaDoLeitor(zarvo);
    // The callers name a person; without one there is nobody to show.
    if (!pessoa)
        return {};
    std::optional<FotosExibidas::FotoPessoa> foto;
    const platform::database::ErroBanco erro = FotosExibidas::LerFoto(
        m_contexto.Conexao(), pessoa->TipoPessoa(), pessoa->CodPessoa(), foto);
    // Without an error but with no photo found, this returns the successful result of the read.
    if (!erro.ok() || !foto)
        return erro;
    if (m_fotos.Incluir(*foto, zarvo.Configuracao().Nome))
        mostrar();
    return {};
}

void frmFoto::tmrFotos_Timer()
{
    if (m_fotos.Tique())
        mostrar();
}

// Rewrites every place, decoding each taken photo again, so it is called only when the list says
// that something changed.
void frmFoto::mostrar()
{
    for (size_t i = 0; i < imgFoto.size(); ++i) {
        const FotosExibidas::FotoExibida &f = m_fotos.Lugares()[i];
        // A photo that cannot be read leaves its place empty but taken.
        imgFoto[i]->setPixmap(
            f.Ocupado ? QPixmap::fromImage(modDBPic::LerFotoBD(f.Foto)) : QPixmap());
        lblZarvo[i]->setText(f.NomeZarvo);
        lblPessoa[i]->setText(f.Nome);
    }
}

bool frmFoto::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::MouseButtonDblClick) {
        trocarOrientacao();
        // Consumed here: passed on, the same double click would travel up to the parents and
        // switch the arrangement again.
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Reached for a double click on the window's own margin, outside the frame, where no filtered
// child receives it.
void frmFoto::mouseDoubleClickEvent(QMouseEvent *evento)
{
    trocarOrientacao();
    evento->accept();
}

void frmFoto::closeEvent(QCloseEvent *evento)
{
    // Stopped before Fechada is emitted, as the main window forgets its pointer in that signal and
    // a later tick would serve a window already given up. Only Form_Load starts the timer again.
    tmrFotos->stop();
    emit Fechada();
    QWidget::closeEvent(evento);
}
