#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QProcess;

namespace platform::biometria {

// The database settings the LM capture tool connects with, read once when
// the enrolment window is made.
struct DadosBancoLM
{
    QString caminho;
    QString usuario;
    QString senha;
};

// The enrolment window's LM reader: finds a Morpho device on the USB bus and
// runs the capture tool, which does the whole enrolment and writes the
// card's templates, and waits for that run.
//
// The tool PortarisUSBLM, in the program's folder, is started with the
// arguments "1", the language setting "Idioma" as stored, the card and the
// number of each chosen terminal. The database path, login and password
// come on its standard input, one line each in that order, never on its
// command line, which every local user can read.
class LeitorLM : public QObject
{
    Q_OBJECT

public:
    static constexpr auto NomeFerramenta = "PortarisUSBLM";
    static constexpr auto RaizUsb = "/sys/bus/usb/devices";

    struct Falha
    {
        int numero = 0;
        QString descricao;
    };

    // idioma is read at each run. pastaPrograma holds the tool; raizUsb the
    // USB devices' folders (each with its "product" and "manufacturer").
    LeitorLM(DadosBancoLM banco, std::function<QString()> idioma, QString pastaPrograma,
        QString raizUsb = QString::fromLatin1(RaizUsb), QObject *parent = nullptr);
    ~LeitorLM() override;

    // A USB device whose product or maker, cut to six characters and in
    // lower case, is "morpho"; or the virtual LM reader. Never fails.
    bool ExisteLeitorMorpho() const;
    // Runs the tool and returns when it ended or the run was cancelled; the
    // failure to show when the tool could not run.
    [[nodiscard]] std::optional<Falha> RealizarLeituraLM(
        const QString &cartao, const QList<int> &terminais);
    // Whether the tool this object started is still running.
    bool AppIsRunning() const;
    // Ends the waiting: the tool is asked to end, then ended.
    void Cancelar();

    // The arguments the tool is started with.
    QStringList Argumentos(const QString &cartao, const QList<int> &terminais) const;
    const DadosBancoLM &Banco() const { return m_banco; }

Q_SIGNALS:
    // The tool is running (its process id); the window stays disabled.
    void Iniciado(qint64 pid);

private:
    DadosBancoLM m_banco;
    std::function<QString()> m_idioma;
    QString m_pasta;
    QString m_raizUsb;
    QProcess *m_processo = nullptr;
    bool m_cancelado = false;
};

} // namespace platform::biometria
