#pragma once

#include "modOperador.h"

#include <QString>

#include <functional>
#include <optional>

class ContextoCliente;

// What the administration program's start asks of the windows, besides the
// login's.
class IJanelasInicioCliente : public IJanelasLogin
{
public:
    // The language window: the offset of the language chosen.
    virtual qint32 RecebeIdioma() = 0;
    // The splash window, shown modeless until the start ends.
    virtual void MostrarSplash() = 0;
    virtual void FecharSplash() = 0;
    // The terms of use at start: true when the operator accepted them (the
    // window has stored the acceptance), false when it was closed without.
    virtual bool MostrarTermoUso() = 0;
    // The main window, shown modeless; the login may have made it already.
    virtual void MostrarPrincipal() = 0;
    // The bar-code font is removed when a database of another version ends
    // the program.
    virtual void RemoverFonteCodigoBarras() = 0;
};

// How a start ended.
enum class FimInicioCliente {
    JanelaAberta, // the main window is open: the program runs
    Encerrar, // the program ends (its message, if any, was shown)
};

// The administration program's start, from the stored settings to an open
// main window. Each step writes a line to the log; a failing step shows its
// message and ends the start.
class SequenciaInicioCliente
{
public:
    SequenciaInicioCliente(ContextoCliente &contexto, IJanelasInicioCliente &janelas,
        std::function<bool()> jpegDisponivel);

    FimInicioCliente Executar();

    // The language number of a stored "Idioma": the number the text starts
    // with, rounded; 0 for an empty or non-numeric text.
    static qint32 NumeroIdioma(const QString &idioma);
    // The offset of a language number 1 to 4; nullopt for any other.
    static std::optional<qint32> OffsetDoIdioma(qint32 numero);

    // The fixed message of a database that cannot be checked, in every
    // language, titled "Erro: " and the number.
    static constexpr auto kMensagemErroFatal
        = "Ocorreu um erro e o sistema será fechado. Por favor, tente novamente.";

private:
    bool migrar();
    void idioma();
    bool jpeg();
    bool abrirBanco();
    bool versao();
    bool termo();
    bool configuracao();
    void integracaoRep();
    FimInicioCliente login();
    FimInicioCliente encerrar();
    void erroFatal(qint32 numero, const QString &motivo);

    ContextoCliente &m_contexto;
    IJanelasInicioCliente &m_janelas;
    std::function<bool()> m_jpegDisponivel;
};
