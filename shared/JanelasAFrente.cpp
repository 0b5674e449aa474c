#include "JanelasAFrente.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// Tells once that a dialog went (hidden or destroyed), and goes itself.
class JanelasAFrente::Espera : public QObject
{
    Q_OBJECT

public:
    Espera(QObject *dono, QWidget *janela, QWidget *dialogo)
        : QObject(dono)
        , m_dialogo(dialogo)
    {
        dialogo->installEventFilter(this);
        connect(dialogo, &QObject::destroyed, this, &Espera::terminar);
        // A window that goes first needs nothing more.
        connect(janela, &QObject::destroyed, this, &QObject::deleteLater);
    }

signals:
    void foi();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto == m_dialogo && evento->type() == QEvent::Hide)
            terminar();
        return false;
    }

private:
    void terminar()
    {
        if (m_terminou)
            return;
        m_terminou = true;
        if (m_dialogo)
            m_dialogo->removeEventFilter(this);
        emit foi();
        deleteLater();
    }

    QPointer<QWidget> m_dialogo;
    bool m_terminou = false;
};

JanelasAFrente::JanelasAFrente(QObject *dono)
    : QObject(dono)
{
    setObjectName(QStringLiteral("JanelasAFrente"));
}

void JanelasAFrente::Instalar()
{
    if (!qApp || qApp->findChild<JanelasAFrente *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new JanelasAFrente(qApp));
}

JanelasAFrente::Veredito JanelasAFrente::Decidir(const QWidget *janela, const QWidget *dialogo)
{
    if (!janela || !janela->isWindow() || !dialogo || dialogo == janela)
        return Veredito::Nada;
    // Menus, tips and the like come and go over their window; a modal
    // window of its own is brought up by the window system.
    switch (janela->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
        break;
    default:
        return Veredito::Nada;
    }
    if (janela->isModal() || janela->isAncestorOf(dialogo))
        return Veredito::Nada;
    return Veredito::AposDialogo;
}

bool JanelasAFrente::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
        auto *janela = static_cast<QWidget *>(objeto);
        if (janela->isWindow()
            && Decidir(janela, QApplication::activeModalWidget()) == Veredito::AposDialogo)
            trazerAposDialogos(janela);
    }
    return QObject::eventFilter(objeto, evento);
}

void JanelasAFrente::trazerAposDialogos(QWidget *janela)
{
    QWidget *dialogo = QApplication::activeModalWidget();
    if (!dialogo || dialogo == janela) {
        if (janela->isVisible()) {
            janela->raise();
            janela->activateWindow();
        }
        return;
    }
    // The dialog hides, or goes at once: then the next one, if any, after
    // the window system has seen it go.
    auto *espera = new Espera(this, janela, dialogo);
    connect(espera, &Espera::foi, this, [this, alvo = QPointer<QWidget>(janela)] {
        QTimer::singleShot(0, this, [this, alvo] {
            if (alvo)
                trazerAposDialogos(alvo);
        });
    });
}

#include "JanelasAFrente.moc"
