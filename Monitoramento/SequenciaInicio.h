#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ContextoMonitor;

namespace platform {
class Components;
}
namespace platform::database {
class Conexao;
struct ErroBanco;
} // namespace platform::database

// What the start sequence asks of the windows.
class IJanelasInicio
{
public:
    virtual ~IJanelasInicio() = default;
    // The language window: the offset of the language chosen, Portuguese's
    // (0) when it was cancelled.
    virtual qint32 RecebeIdioma() = 0;
    // The logon window, modal. True when it opened the main window.
    virtual bool MostrarLogon() = 0;
    // The main window, modeless.
    virtual void MostrarPrincipal() = 0;
};

// How a start ended.
enum class FimInicio {
    JanelaAberta, // the main window is open: the program runs
    SemJanela, // no window is left (logon cancelled or refused): the program ends
    Encerrar, // a fatal failure, its message shown: the program ends
};

struct OpcoesInicio
{
    // The command line, without the program's name.
    QStringList argumentos;
    // The e-mail component this build installs beside the program; empty
    // when it carries none.
    QString bibliotecaEmail;
    // Whether the JPEG writer can be used.
    std::function<bool()> jpegDisponivel;
    // The component layer the e-mail component is created through; null for
    // the program's own.
    platform::Components *componentes = nullptr;
};

// The monitor's start: from the stored settings to an open main window. Each
// step writes a line to the log; a fatal failure shows its message and ends
// the start.
class SequenciaInicio
{
public:
    SequenciaInicio(ContextoMonitor &contexto, IJanelasInicio &janelas, OpcoesInicio opcoes);

    FimInicio Executar();

    // The command-line argument that shrinks the database before the start.
    static constexpr auto kCompactar = "/compactar";
    // The language offset of a stored "Idioma" text: the number it starts
    // with, "1" to "4"; nullopt for anything else.
    static std::optional<qint32> OffsetDoIdioma(const QString &idioma);

private:
    bool migrar();
    void criarObjetos();
    void idioma();
    bool jpeg();
    bool email();
    void compactar();
    bool abrirBanco();
    std::optional<QList<qint16>> terminaisDaEstacao();
    void limparInformacoes(const std::optional<QList<qint16>> &terminais);
    void limparBilhetesTemp(const std::optional<QList<qint16>> &terminais);
    [[nodiscard]] platform::database::ErroBanco limparDosTerminais(
        const QString &tabela, const QString &coluna, const QList<qint16> &terminais);
    bool comunicacao();
    void tabelas();
    FimInicio janelas();

    platform::database::Conexao &conexao();

    ContextoMonitor &m_contexto;
    IJanelasInicio &m_janelas;
    OpcoesInicio m_opcoes;
};
