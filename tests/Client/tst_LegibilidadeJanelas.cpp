// Every window of the administration program's registry, opened offscreen at
// its opening size in each of the four languages, as the operator reads it:
// no visible label, box or button narrower than its text, and no visible
// control lying over a sibling.
#include "../terminal/ZarvoPadrao.h"
#include "AmbienteRep.h"
#include "TesteJanela.h"

#include "CartoesMain.h"
#include "RegistroJanelas.h"
#include "frmCadEmpresas.h"
#include "frmCadFuncionarios.h"
#include "frmCadastro.h"
#include "frmSelecaoRegistro.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace {

struct Idioma
{
    qint32 deslocamento;
    const char *nome;
};
constexpr Idioma Idiomas[] = { { 0, "pt" }, { 20000, "es" }, { 35000, "en" }, { 50000, "fr" } };

// The width a control's own text needs, without its accelerator mark; 0 for
// a control that shows no single line of text.
int larguraDoTexto(const QWidget &w)
{
    QString texto;
    int extra = 0;
    if (const auto *l = qobject_cast<const QLabel *>(&w)) {
        if (l->wordWrap() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText)
            return 0;
        texto = l->text();
        extra = 2 * l->margin() + 2 * l->frameWidth();
    } else if (const auto *b = qobject_cast<const QAbstractButton *>(&w)) {
        texto = b->text();
        if (qobject_cast<const QCheckBox *>(&w) || qobject_cast<const QRadioButton *>(&w)) {
            QStyleOptionButton o;
            o.initFrom(&w);
            const bool caixa = qobject_cast<const QCheckBox *>(&w) != nullptr;
            extra = w.style()->pixelMetric(
                        caixa ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, &o,
                        &w)
                + w.style()->pixelMetric(
                    caixa ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                    &o, &w);
        }
    } else if (const auto *g = qobject_cast<const QGroupBox *>(&w)) {
        texto = g->title();
    } else if (const auto *t = qobject_cast<const QLineEdit *>(&w)) {
        // A box shows what it holds; an empty one needs no width.
        texto = t->text();
        extra = 8;
    }
    if (texto.isEmpty() || texto.contains(QLatin1Char('\n')))
        return 0;
    texto.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return QFontMetrics(w.font()).horizontalAdvance(texto) + extra;
}

// Controls a page lays out itself, whose children are no operator's
// controls (a tab bar's buttons, a spin box's line, a list's viewport).
bool interno(const QWidget &w)
{
    return w.objectName().startsWith(QLatin1String("qt_"));
}

int examinar(const QWidget &pai, const QString &janela, QStringList &falhas)
{
    int vistos = 0;
    QList<const QWidget *> filhos;
    for (const QObject *o : pai.children()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        if (!w || !w->isVisible() || w->isWindow() || interno(*w))
            continue;
        filhos << w;
        ++vistos;
        const int precisa = larguraDoTexto(*w);
        if (precisa > w->width())
            falhas << QStringLiteral("%1: %2 \"%3\" is %4 px wide, its text needs %5")
                          .arg(janela, w->objectName(), w->property("text").toString())
                          .arg(w->width())
                          .arg(precisa);
        // A box or button lower than its own least height cuts its text.
        const bool linha = qobject_cast<const QLineEdit *>(w)
            || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
            || qobject_cast<const QAbstractButton *>(w);
        if (linha && w->height() < w->minimumSizeHint().height())
            falhas << QStringLiteral("%1: %2 is %3 px high, it needs %4")
                          .arg(janela, w->objectName())
                          .arg(w->height())
                          .arg(w->minimumSizeHint().height());
        // A tool bar too narrow for its buttons hides some behind its
        // extension button.
        if (const auto *barra = qobject_cast<const QToolBar *>(w)) {
            for (const QAbstractButton *b :
                barra->findChildren<QAbstractButton *>(QStringLiteral("qt_toolbar_ext_button"))) {
                if (b->isVisible())
                    falhas << QStringLiteral("%1: the tool bar %2 hides buttons")
                                  .arg(janela, barra->objectName());
            }
        }
    }
    // Siblings of a stack or a tab lie over one another by design; only the
    // visible page shows.
    if (!qobject_cast<const QStackedWidget *>(&pai)) {
        for (int i = 0; i < filhos.size(); ++i) {
            for (int j = i + 1; j < filhos.size(); ++j) {
                if (filhos[i]->geometry().intersects(filhos[j]->geometry()))
                    falhas << QStringLiteral("%1: %2 and %3 overlap")
                                  .arg(janela, filhos[i]->objectName(), filhos[j]->objectName());
            }
        }
    }
    for (const QWidget *w : filhos)
        vistos += examinar(*w, janela, falhas);
    return vistos;
}

void examinarAbas(QWidget &janela, const QString &nome, QStringList &falhas)
{
    for (QTabWidget *aba : janela.findChildren<QTabWidget *>()) {
        for (int i = 0; i < aba->count(); ++i) {
            aba->setCurrentIndex(i);
            QApplication::processEvents();
            examinar(*aba->widget(i), nome + QStringLiteral("#%1").arg(i), falhas);
        }
    }
}

class LegibilidadeJanelas : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        TesteJanela::SetUp();
        // The ticket export closes at once when no layout can be offered.
        exec(QStringLiteral("INSERT INTO Arquivos (Descricao, Caminho, TipoExportacao, "
                            "Automatico) VALUES (?, ?, 1, 0)"),
            { QStringLiteral("Ponto"), QDir::temp().filePath(QStringLiteral("ponto.txt")) });
        // The template send closes at once when no terminal takes the
        // person's templates; opened here without the enrolment window, its
        // person is 0.
        QVariantMap zarvo = zarvoPadrao(1);
        zarvo[QStringLiteral("UsaBiometria")] = true;
        zarvo[QStringLiteral("EquipamentoBiometria")] = 1;
        zarvo[QStringLiteral("ZarvoInativo")] = false;
        inserir(QStringLiteral("Zarvos"), zarvo);
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (0, 0)"));
        exec(QStringLiteral("INSERT INTO UsuariosBio (COD_PESSOA, Template1) VALUES (0, ?)"),
            { QByteArray(404, 'x') });
    }

    void TearDown() override
    {
        modInternacional::DefinirDeslocamento(0);
        TesteJanela::TearDown();
    }
};

TEST_P(LegibilidadeJanelas, EveryWindowIsReadableAtItsOpeningSizeInEveryLanguage)
{
    const RegistroJanelas registro = RegistroJanelas::Programa();
    QStringList falhas;
    for (const Idioma &idioma : Idiomas) {
        modInternacional::DefinirDeslocamento(idioma.deslocamento);
        for (const RegistroJanelas::Declaracao &d : registro.Declaracoes()) {
            if (d.janela == QLatin1String("frmSobre") || d.modo == RegistroJanelas::Modo::Operacao)
                continue;
            // The window that only hosts the file dialog has no controls of
            // its own: the dialog it shows is Qt's.
            if (d.janela == QLatin1String("frmComDlg"))
                continue;
            std::unique_ptr<QWidget> janela = abrir<QWidget>(d.janela);
            ASSERT_NE(janela, nullptr) << d.janela.toStdString();
            janela->show();
            QApplication::processEvents();
            const QString nome = d.janela + QLatin1Char('/') + QLatin1String(idioma.nome);
            EXPECT_GT(examinar(*janela, nome, falhas), 0) << nome.toStdString();
            examinarAbas(*janela, nome, falhas);
            // A register also as it shows a new record, with the editor of
            // each of its child grids open.
            auto *cadastro = qobject_cast<frmCadastro *>(janela.get());
            if (!cadastro || !cadastro->Acao(Ferramenta::Novo)->isEnabled())
                continue;
            cadastro->Acao(Ferramenta::Novo)->trigger();
            for (QPushButton *incluir :
                janela->findChildren<QPushButton *>(QStringLiteral("cmdIncluir"))) {
                if (!incluir->isVisible() || !incluir->isEnabled())
                    continue;
                // An editor that opens as a dialog of its own is no part of
                // this window: it is closed at once.
                QTimer::singleShot(0, [] {
                    if (QWidget *modal = QApplication::activeModalWidget())
                        modal->close();
                });
                incluir->click();
            }
            QApplication::processEvents();
            examinar(*janela, nome + QStringLiteral(" (novo)"), falhas);
            examinarAbas(*janela, nome + QStringLiteral(" (novo)"), falhas);
        }
    }
    falhas.removeDuplicates();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << "\n"
                                  << falhas.join(QLatin1Char('\n')).toStdString();
}

// The record picker is opened by the tools that use it, not by the registry:
// the provisional cards' tool shows it with every part it has.
TEST_P(LegibilidadeJanelas, TheRecordPickerIsReadableAtItsOpeningSizeInEveryLanguage)
{
    QStringList falhas;
    for (const Idioma &idioma : Idiomas) {
        modInternacional::DefinirDeslocamento(idioma.deslocamento);
        auto dialogo = std::make_unique<frmSelecaoRegistro>();
        frmSelecaoRegistro *j = dialogo.get();
        CFormSelecaoRegistros seletor(std::move(dialogo));
        CartoesMain::PrepararSeletor(seletor, conexao());
        seletor.PeriodoVisivel = true;
        seletor.PermiteSelecionarTodos = true;
        seletor.Show(0);
        QApplication::processEvents();
        ASSERT_TRUE(j->fraPeriodo->isVisible());
        ASSERT_TRUE(j->chkSelecionarTodos->isVisible());
        const QString nome = QStringLiteral("frmSelecaoRegistro/") + QLatin1String(idioma.nome);
        EXPECT_GT(examinar(*j, nome, falhas), 10) << nome.toStdString();
        // The buttons stay below the period and inside the window.
        EXPECT_GE(j->cmdOK->y(), j->fraPeriodo->geometry().bottom()) << nome.toStdString();
        EXPECT_LE(j->cmdOK->geometry().bottom(), j->height()) << nome.toStdString();
        j->reject();
    }
    falhas.removeDuplicates();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << "\n"
                                  << falhas.join(QLatin1Char('\n')).toStdString();
}

// The employee and company registers grow a time-clock frame only while the
// REP manager link is on, which the registry's pass above never sees.
TEST_P(LegibilidadeJanelas, TheTimeClockFramesAreReadableInEveryLanguage)
{
    PORTARIS_BANCO_REP(rep, GetParam());
    exec(QString::fromLatin1(teste::kGuardarLink),
        teste::linkGuardado(*rep, contexto->Cifrel().CriptText(QStringLiteral("segredo"))));
    CGerenciadorRepBD &r = contexto->GerenciadorRep();
    r.IntegracaoRepHabilitada = r.GetServidor(conexao(), contexto->Cifrel(), false).value_or(false);
    ASSERT_TRUE(r.IntegracaoRepHabilitada);
    QStringList falhas;
    for (const Idioma &idioma : Idiomas) {
        modInternacional::DefinirDeslocamento(idioma.deslocamento);
        auto funcionarios = abrir<frmCadFuncionarios>(QStringLiteral("frmCadFuncionarios"));
        ASSERT_TRUE(funcionarios);
        funcionarios->show();
        auto empresas = abrir<frmCadEmpresas>(QStringLiteral("frmCadEmpresas"));
        ASSERT_TRUE(empresas);
        empresas->show();
        QApplication::processEvents();
        ASSERT_TRUE(funcionarios->Frame2->isVisible());
        ASSERT_TRUE(empresas->Frame1->isVisible());
        const auto *pis = funcionarios->findChild<QLabel *>(QStringLiteral("lblPis"));
        ASSERT_TRUE(pis);
        EXPECT_EQ(pis->text(), modInternacional::CarregarTexto(13698));
        EXPECT_EQ(empresas->Frame1->title(), modInternacional::CarregarTexto(13693));
        const QString sufixo = QLatin1Char('/') + QLatin1String(idioma.nome);
        EXPECT_GT(
            examinar(*funcionarios, QStringLiteral("frmCadFuncionarios") + sufixo, falhas), 0);
        EXPECT_GT(examinar(*empresas, QStringLiteral("frmCadEmpresas") + sufixo, falhas), 0);
    }
    falhas.removeDuplicates();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << "\n"
                                  << falhas.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Motores, LegibilidadeJanelas, testing::Values(teste::Motor::SQLite), teste::nomeDoMotor);

} // namespace
