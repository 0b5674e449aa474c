// Saves what an X display shows as a PNG file, so that the README's picture
// of the demo can be taken again on a machine without a desktop (under Xvfb).
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 2 || args.size() > 3) {
        err << "usage: captura-tela ARQUIVO.png [ESPERA_MS]\n";
        return 2;
    }
    bool ok = true;
    const int espera = args.size() == 3 ? args.at(2).toInt(&ok) : 0;
    if (!ok || espera < 0) {
        err << "captura-tela: invalid wait: " << args.at(2) << '\n';
        return 2;
    }
    QTimer::singleShot(espera, &app, [&] {
        QScreen *tela = QGuiApplication::primaryScreen();
        const QPixmap imagem = tela ? tela->grabWindow(0) : QPixmap();
        if (imagem.isNull() || !imagem.save(args.at(1), "PNG")) {
            err << "captura-tela: could not save " << args.at(1) << '\n';
            app.exit(1);
            return;
        }
        app.exit(0);
    });
    return app.exec();
}
